/*
 * Puts a filtering and sorting proxy on top of a small match history and checks which rows stay,
 * in what order, and what summary goes with them. Data flows from the history through the list
 * model into the proxy, and the three are torn down in the opposite direction because the upper
 * ones work on pointers to the lower. init() builds that chain afresh with five fixed matches and
 * replaces the proxy's clock by a fixed moment, so that the period filters give the same rows on
 * whatever day the tests run. A match handed over with take() becomes a row once the history is
 * flushed.
 */
#include "analysis/matchfilter.h"
#include "history/matchfilterproxy.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/steamprofiles.h"
#include "httpserver.h"
#include "scanner/match.h"

#include <QAbstractItemModelTester>
#include <QNetworkAccessManager>
#include <QSortFilterProxyModel>
#include <QtTest>

#include <algorithm>
#include <memory>

// The filter travels from the data functions to QFETCH inside a QVariant, which needs the type
// declared as a meta-type.
Q_DECLARE_METATYPE(MatchFilter)

namespace {

// Two reporting accounts give the account filter something to separate: match 4 belongs to
// accountB, the other four of fill() to accountA.
const char accountA[] = "76561198000000001";
const char accountB[] = "76561198000000002";

enum class Outcome { Won, Lost, Aborted };
enum class Report { Accepted, Waiting, Refused };

// The static counter gives each participant its own relic number within the process. The first
// call makes it 0x101, so the player gets the text "101" and simId 1000 + 257 = 1257.
Player participant(const char *steamId, int team, int race, const QString &name)
{
    static int relic = 0x100;
    Player player(QString::number(++relic, 16), QString::fromLatin1(steamId), QStringLiteral("0"),
                  QStringLiteral("1000"));
    player.team = team;
    player.race = race;
    player.isObserver = false;
    player.simId = 1000 + relic;
    player.name = name;
    return player;
}

// The reporter on team 0 (Orks) and one opponent on team 1 named `opponent`;
// more humans fill both sides with unnamed players.
Match match(qint64 id, int humans, const char *map, const char *account, const QDateTime &end,
            Outcome outcome, const char *opponent, Report report)
{
    Match m;
    m.id = id;
    m.humans = humans;
    m.map = QString::fromLatin1(map);
    // Counts as ten minutes of play; two such matches add up to the 20:00 in
    // statusTextFollowsShown().
    m.frames = 6000;
    m.finished = outcome != Outcome::Aborted;
    m.aborted = outcome == Outcome::Aborted;
    m.reporterWon = outcome == Outcome::Won;
    // Has to agree with reporterWon: the reporter sits on team 0, so a win is 0, a loss 1, and an
    // aborted match has no winning team.
    m.winner = outcome == Outcome::Won ? 0 : outcome == Outcome::Lost ? 1 : -1;
    m.endedAt = end.time().toString(QStringLiteral("hh:mm:ss.00"));
    m.endDateTime = end;
    m.registeredAt = end;
    m.reported = report == Report::Accepted;
    // A waiting match gets neither flag nor error. A refusal needs both the text and lastTry,
    // since that is what separates it from a match still to be sent.
    if (report == Report::Refused) {
        m.reportError = QStringLiteral("Refused by the league (400 Bad Request)");
        m.lastTry = Match::LastTry::Refused;
    }
    Player you = participant(account, 0, 3, QStringLiteral("Me"));
    you.isReporter = true;
    m.addPlayer(you);
    m.addPlayer(participant("76561198000000010", 1, 4, QString::fromLatin1(opponent)));
    // Extra players alternate between the sides. For humans = 4 the loop runs with 2 and 3 and
    // adds one to team 0 and one to team 1, which makes a 2v2.
    for (int more = 2; more < humans; ++more)
        m.addPlayer(participant("76561198000000020", more % 2, more % 6, QStringLiteral("Mate")));
    return m;
}

QDateTime at(int month, int day, int hour)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

// "Now" for every row: 2026-12-17 15:00 local time.
QDateTime now()
{
    return at(12, 17, 15);
}

// Reads the ids back from the hexadecimal cell texts and sorts them, so that a test of the filter
// does not depend on the order of the view.
QList<qint64> shownIds(const QAbstractItemModel &model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        bool ok = false;
        ids << model.index(row, MatchListModel::IdColumn).data().toString().toLongLong(&ok, 16);
        Q_ASSERT(ok);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class TestMatchFilterProxy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filtersRows_data();
    void filtersRows();
    void sortsWhileFiltering();
    void sortsAsTheTexts_data();
    void sortsAsTheTexts();
    void judgesNewMatches();
    void judgesRowsAgainWhenNamesArrive();
    void statusTextFollowsShown();
    void shownMatchesInViewOrder();

private:
    void fill();

    // Declared from the bottom of the chain upwards, so that implicit destruction would also take
    // the proxy first and the history last.
    std::unique_ptr<MatchHistory> history;
    std::unique_ptr<MatchListModel> model;
    std::unique_ptr<MatchFilterProxy> proxy;
};

void TestMatchFilterProxy::init()
{
    // The third argument is where judgesRowsAgainWhenNamesArrive() passes a profile source; here
    // there is none, and the names are those fill() gives.
    history = std::make_unique<MatchHistory>(nullptr, nullptr, nullptr);
    fill();
    model = std::make_unique<MatchListModel>(history.get());
    proxy = std::make_unique<MatchFilterProxy>();
    // Set before the rows arrive, so that no row is judged by the real date.
    proxy->setClock(now);
    proxy->setListModel(model.get());
    // The tester listens to the proxy during the whole test and turns inconsistent signals or
    // indexes into test failures. As a child of the proxy it is deleted with it.
    new QAbstractItemModelTester(proxy.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 proxy.get());
}

void TestMatchFilterProxy::cleanup()
{
    proxy.reset();
    model.reset();
    history.reset();
}

void TestMatchFilterProxy::fill()
{
    // Shares its map with match 4 and its opponent with match 5: "calderis" or "bob" alone finds
    // two matches, both words together just this one.
    history->take(match(1, 2, "2p_calderis_river", accountA, at(12, 17, 10), Outcome::Won, "Bob",
                        Report::Accepted));
    // Ended the evening before the fixed clock, which puts it outside today but inside the last
    // seven days.
    history->take(match(2, 4, "4p_mirage", accountA, at(12, 16, 21), Outcome::Lost, "Ann",
                        Report::Waiting));
    history->take(match(3, 6, "6p_estaberg", accountA, at(12, 1, 20), Outcome::Won, "Cid",
                        Report::Refused));
    history->take(match(4, 2, "2p_calderis_river", accountB, at(12, 15, 19), Outcome::Lost, "Dee",
                        Report::Waiting));
    // Ended 46 days before the fixed clock, beyond the 30-day period, and has no result although
    // it is an ordinary 1v1.
    history->take(match(5, 2, "2p_fear", accountA, at(11, 1, 18), Outcome::Aborted, "Bob",
                        Report::Waiting));
    // Registers the matches now instead of when the event loop returns; the count then shows that
    // none was dropped.
    history->flush();
    QCOMPARE(history->count(), 5);
}

void TestMatchFilterProxy::filtersRows_data()
{
    QTest::addColumn<MatchFilter>("filter");
    QTest::addColumn<QList<qint64>>("expected");

    using M = MatchFilter;
    // Starts from an empty filter and applies the given setters, so that a row spells out just the
    // criteria it tests.
    auto make = [](std::function<void(MatchFilter &)> set) {
        MatchFilter filter;
        set(filter);
        return filter;
    };
    QTest::newRow("nothing set") << M() << QList<qint64>{1, 2, 3, 4, 5};
    QTest::newRow("a name") << make([](M &f) { f.setText(QStringLiteral("bob")); })
                            << QList<qint64>{1, 5};
    QTest::newRow("a map's display name")
        << make([](M &f) { f.setText(QStringLiteral("Calderis")); }) << QList<qint64>{1, 4};
    QTest::newRow("a map's recorded name")
        << make([](M &f) { f.setText(QStringLiteral("6p_esta")); }) << QList<qint64>{3};
    // Both words must be found, but they may stand in different fields. Match 5 has Bob on another
    // map and match 4 has Calderis with another opponent, so 1 remains.
    QTest::newRow("a name and a map") << make([](M &f) { f.setText(QStringLiteral("BOB calderis")); })
                                      << QList<qint64>{1};
    QTest::newRow("a name nobody has") << make([](M &f) { f.setText(QStringLiteral("zed")); })
                                       << QList<qint64>{};
    QTest::newRow("2v2") << make([](M &f) { f.setMode(M::Mode::TwoVsTwo); }) << QList<qint64>{2};
    QTest::newRow("1v1") << make([](M &f) { f.setMode(M::Mode::OneVsOne); })
                         << QList<qint64>{1, 4, 5};
    QTest::newRow("won") << make([](M &f) { f.setResult(M::Result::Won); }) << QList<qint64>{1, 3};
    // Match 5 has reporterWon false as well, so that flag alone cannot decide what counts as lost.
    QTest::newRow("lost, not aborted") << make([](M &f) { f.setResult(M::Result::Lost); })
                                       << QList<qint64>{2, 4};
    QTest::newRow("today") << make([](M &f) { f.setPeriod(M::Period::Today); })
                           << QList<qint64>{1};
    QTest::newRow("last 7 days") << make([](M &f) { f.setPeriod(M::Period::Last7Days); })
                                 << QList<qint64>{1, 2, 4};
    QTest::newRow("last 30 days") << make([](M &f) { f.setPeriod(M::Period::Last30Days); })
                                  << QList<qint64>{1, 2, 3, 4};
    // Match 5 ended at 18:00 on the first day and match 3 at 20:00 on the last, so the end date
    // has to count as a whole day.
    QTest::newRow("from-to, both days included")
        << make([](M &f) { f.setPeriod(M::Period::Between, QDate(2026, 11, 1), QDate(2026, 12, 1)); })
        << QList<qint64>{3, 5};
    QTest::newRow("waiting: a refusal for good is not waiting")
        << make([](M &f) { f.setReportState(M::ReportState::Waiting); })
        << QList<qint64>{2, 4, 5};
    QTest::newRow("refused") << make([](M &f) { f.setReportState(M::ReportState::Refused); })
                             << QList<qint64>{3};
    QTest::newRow("the second account")
        << make([](M &f) { f.setAccount(QByteArray(accountB)); }) << QList<qint64>{4};
    QTest::newRow("my 2v2 losses this week on one map") << make([](M &f) {
        f.setText(QStringLiteral("mirage"));
        f.setMode(M::Mode::TwoVsTwo);
        f.setResult(M::Result::Lost);
        f.setPeriod(M::Period::Last7Days);
    }) << QList<qint64>{2};
}

void TestMatchFilterProxy::filtersRows()
{
    QFETCH(MatchFilter, filter);
    QFETCH(QList<qint64>, expected);

    // Listens before the first change, so that both setting and clearing the filter are counted.
    QSignalSpy shown(proxy.get(), &MatchFilterProxy::shownChanged);
    proxy->setMatchFilter(filter);
    QCOMPARE(shownIds(*proxy), expected);
    QCOMPARE(proxy->shownMatches().size(), expected.size());
    // Clearing the filter brings every match back.
    proxy->setMatchFilter(MatchFilter());
    QCOMPARE(shownIds(*proxy), (QList<qint64>{1, 2, 3, 4, 5}));
    // No event loop runs in between, so both changes must be signalled before setMatchFilter()
    // returns. The row with an empty filter changes nothing and may stay silent.
    QVERIFY(shown.count() >= (filter.isEmpty() ? 0 : 2));
}

void TestMatchFilterProxy::sortsWhileFiltering()
{
    // The order is chosen before the filter: hiding rows must leave the rest newest first, here 17
    // December, 15 December, 1 November.
    proxy->sort(MatchListModel::TimeColumn, Qt::DescendingOrder);
    MatchFilter filter;
    filter.setMode(MatchFilter::Mode::OneVsOne);
    proxy->setMatchFilter(filter);
    QStringList order;
    for (int row = 0; row < proxy->rowCount(); ++row)
        order << proxy->index(row, MatchListModel::IdColumn).data().toString();
    QCOMPARE(order, (QStringList{Match::keyFor(1), Match::keyFor(4), Match::keyFor(5)}));
}

void TestMatchFilterProxy::sortsAsTheTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    // Data functions run before init(), when the model member is still null, so the column names
    // come from a model of their own over an empty history.
    const MatchHistory none(nullptr, nullptr, nullptr);
    const MatchListModel columns(&none);
    for (int column = 0; column < MatchListModel::ColumnCount; ++column) {
        const QByteArray name = columns.headerData(column, Qt::Horizontal).toString().toUtf8();
        QTest::newRow(name + ", ascending") << column << Qt::AscendingOrder;
        QTest::newRow(name + ", descending") << column << Qt::DescendingOrder;
    }
}

void TestMatchFilterProxy::sortsAsTheTexts()
{
    // Each column sorts as its sort role orders, also after a filter and
    // as new matches come.
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    // Qt's stock proxy over the same source serves as the reference for the order.
    QSortFilterProxyModel plain;
    plain.setSortRole(MatchListModel::SortRole);
    plain.setSourceModel(model.get());
    plain.sort(column, order);
    proxy->sort(column, order);
    // Compares sort keys, not match ids, so rows with equal keys may stand in either order.
    const auto keys = [column](const QAbstractItemModel &sorted) {
        QVariantList list;
        for (int row = 0; row < sorted.rowCount(); ++row)
            list << sorted.index(row, column).data(MatchListModel::SortRole);
        return list;
    };
    QCOMPARE(keys(*proxy), keys(plain));

    MatchFilter mates;
    mates.setText(QStringLiteral("mate"));
    proxy->setMatchFilter(mates);
    // Players named "Mate" exist just in matches with more than two humans, which are 2 and 3
    // here.
    QCOMPARE(proxy->rowCount(), 2);
    proxy->setMatchFilter(MatchFilter());
    // The two newcomers fall at opposite ends of the time order: match 6 is the newest of the
    // seven, match 7 the oldest.
    history->take(match(6, 2, "2p_abyss", accountB, at(12, 17, 14), Outcome::Won, "Aaron",
                        Report::Accepted));
    history->take(match(7, 8, "8p_zeta", accountA, at(10, 1, 9), Outcome::Lost, "Zoe",
                        Report::Refused));
    history->flush();
    QCOMPARE(proxy->rowCount(), 7);
    QCOMPARE(keys(*proxy), keys(plain));
    proxy->setMatchFilter(mates);
    proxy->setMatchFilter(MatchFilter());
    QCOMPARE(keys(*proxy), keys(plain));
}

void TestMatchFilterProxy::judgesNewMatches()
{
    MatchFilter filter;
    filter.setText(QStringLiteral("calderis"));
    proxy->setMatchFilter(filter);
    QCOMPARE(proxy->rowCount(), 2);
    QSignalSpy shown(proxy.get(), &MatchFilterProxy::shownChanged);
    // One match that fails the filter and one that passes arrive in the same batch, so each has to
    // be judged by itself.
    history->take(match(6, 2, "2p_fear", accountA, at(12, 17, 11), Outcome::Won, "Eve",
                        Report::Waiting));
    history->take(match(7, 2, "2p_calderis_river", accountA, at(12, 17, 12), Outcome::Won, "Eve",
                        Report::Waiting));
    history->flush();
    QCOMPARE(shownIds(*proxy), (QList<qint64>{1, 4, 7}));
    // Heard of once, when the event loop comes back.
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(proxy->totalCount(), 7);
}

void TestMatchFilterProxy::judgesRowsAgainWhenNamesArrive()
{
    // A typed name matches a player whose name Steam tells only after the
    // filter was set.
    HttpServer steam;
    QVERIFY(steam.start());
    const auto profile = [](const QByteArray &name) {
        HttpResponse response;
        response.contentType = "text/xml; charset=utf-8";
        response.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<profile>\n<steamID><![CDATA["
                        + name + "]]></steamID>\n</profile>";
        // The delay keeps the answers away long enough to check the rows while the names are still
        // unknown.
        response.delayMs = 100;
        return response;
    };
    steam.setResponse("/profiles/76561198000000030", profile("Grimtooth"));
    steam.setResponse("/profiles/76561198000000031", profile("Someone Else"));
    QNetworkAccessManager network;
    SteamProfiles profiles;
    profiles.setService(&network, steam.url(), 10000);
    // These locals are destroyed in reverse, so the proxy goes before its model, the model before
    // the history and the history before the profiles.
    MatchHistory named(nullptr, nullptr, &profiles);
    MatchListModel list(&named);
    MatchFilterProxy shown;
    shown.setClock(now);
    shown.setListModel(&list);
    new QAbstractItemModelTester(&shown, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 &shown);
    MatchFilter filter;
    filter.setText(QStringLiteral("grim"));
    shown.setMatchFilter(filter);

    // Both opponents are known by their profile number only, until Steam answers.
    qint64 id = 0;
    for (const char *unnamed : {"76561198000000030", "76561198000000031"}) {
        Match m = match(++id, 2, "2p_fear", accountA, at(12, 17, 10), Outcome::Won,
                        "", Report::Waiting);
        m.players[1].steamId = unnamed;
        // A name that is just the profile number counts as no name, which leaves room for the one
        // Steam tells.
        m.players[1].name = QString::number(m.players[1].relicId);
        named.take(m);
    }
    named.flush();
    QCOMPARE(named.count(), 2);
    QCOMPARE(shown.rowCount(), 0);
    // Waits for both answers, so that the next check also proves that "Someone Else" was judged
    // and stayed hidden.
    QTRY_COMPARE_WITH_TIMEOUT(profiles.pendingLookups(), 0, 20000);
    QTRY_COMPARE(shownIds(shown), QList<qint64>{1});
}

void TestMatchFilterProxy::statusTextFollowsShown()
{
    MatchFilter filter;
    // Leaves out match 4, a lost 1v1 of the other account; with it the ratio would be one win in
    // two, 0.50.
    filter.setAccount(QByteArray(accountA));
    filter.setMode(MatchFilter::Mode::OneVsOne);
    proxy->setMatchFilter(filter);
    // Matches 1 (won) and 5 (aborted): one decided 1v1, won; 20 minutes played.
    QCOMPARE(proxy->shownStatisticsText(),
             QStringLiteral("Shown: 2 of 5 matches   1v1 1.00 · 2v2 - · 3v3 -   total time: 20:00"));
}

void TestMatchFilterProxy::shownMatchesInViewOrder()
{
    proxy->sort(MatchListModel::TimeColumn, Qt::AscendingOrder);
    const QVector<const Match *> shown = proxy->shownMatches();
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown.first()->id, 5);
    QCOMPARE(shown.last()->id, 1);
    // Rows are answered in the order asked for, and row 99, beyond the end, is skipped. Row 4 is
    // the newest match, row 0 the oldest.
    const QVector<const Match *> picked = proxy->matchesAt({4, 0, 99});
    QCOMPARE(picked.size(), 2);
    QCOMPARE(picked.at(0)->id, 1);
    QCOMPARE(picked.at(1)->id, 5);
}

// The tests show no window, so a core application is enough; it still provides the event loop that
// the waits and the network replies need.
QTEST_GUILESS_MAIN(TestMatchFilterProxy)
#include "tst_matchfilterproxy.moc"
