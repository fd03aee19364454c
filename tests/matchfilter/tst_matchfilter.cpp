#include "analysis/matchfilter.h"
#include "analysis/matchindex.h"
#include "scanner/match.h"

#include <QHash>
#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

const char accountA[] = "76561198000000001";
const char accountB[] = "76561198000000002";

Player participant(const char *steamId, int team, int race, const QString &name = QString())
{
    static int relic = 0x100;
    Player player(QString::number(++relic, 16), QString::fromLatin1(steamId), QStringLiteral("0"),
                  QStringLiteral("1000"));
    player.team = team;
    player.race = race;
    player.isObserver = false;
    player.name = name;
    return player;
}

Match match(qint64 id, int humans, const char *map, const char *account, const QDateTime &when)
{
    Match m;
    m.id = id;
    m.humans = humans;
    m.map = QString::fromLatin1(map);
    m.finished = true;
    m.winner = 1;
    m.registeredAt = when;
    Player you = participant(account, 0, 3);
    you.isReporter = true;
    m.addPlayer(you);
    return m;
}

QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// The fixed history every row filters; "now" is 2026-12-17 15:00 local time.
std::vector<Match> history()
{
    std::vector<Match> matches;

    Match m = match(1, 2, "2p_calderis_river", accountA, at(12, 17, 10));
    m.addPlayer(participant("76561198000000010", 1, 4)); // Bob, named by the lookup
    m.winner = 0;
    m.reporterWon = true;
    m.reported = true;
    matches.push_back(m);

    m = match(2, 4, "2p_mirage", accountA, at(12, 16, 21));
    m.addPlayer(participant("76561198000000011", 0, 1, QStringLiteral("Ann")));
    m.addPlayer(participant("76561198000000010", 1, 4));
    m.addPlayer(participant("76561198000000012", 1, 5, QStringLiteral("Carl")));
    matches.push_back(m);

    m = match(3, 6, "2p_fedrid_folly", accountA, at(12, 11, 0, 5));
    m.addPlayer(participant("76561198000000013", 1, 0, QStringLiteral("Dave")));
    m.reportError = QStringLiteral("Refused by the league (400 Bad Request)");
    m.lastTry = Match::LastTry::Refused;
    matches.push_back(m);

    m = match(4, 2, "2p_typhonswamp", accountB, at(12, 10, 23, 59));
    m.addPlayer(participant("76561198000000013", 1, 0, QStringLiteral("Dave")));
    m.winner = 0;
    m.reporterWon = true;
    m.reported = true;
    matches.push_back(m);

    m = match(5, 4, "2p_calderisrefinery", accountA, at(11, 18, 12));
    m.players.first().isObserver = true; // only watched
    m.addPlayer(participant("76561198000000014", 0, 2, QStringLiteral("Eve")));
    matches.push_back(m);

    m = match(6, 2, "2p_mirage", accountA, at(11, 17, 23, 59));
    m.addPlayer(participant("76561198000000015", 1, 2, QStringLiteral("\u03A9mega")));
    m.aborted = true;
    m.sending = true;
    matches.push_back(m);

    m = match(7, 2, "2p_sector95", accountA, QDateTime()); // no time known
    m.addPlayer(participant("76561198000000016", 1, 2, QStringLiteral("Zed")));
    matches.push_back(m);
    return matches;
}

// Names kept once per Steam id; Bob's is known only here, Ann's only in her record.
QString nameOf(const QByteArray &steamId)
{
    static const QHash<QByteArray, QString> names{
        {"76561198000000010", QStringLiteral("Bob the Builder")},
        {"76561198000000012", QStringLiteral("Carl")},
        {"76561198000000013", QStringLiteral("Dave")},
    };
    return names.value(steamId);
}

} // namespace

Q_DECLARE_METATYPE(MatchFilter::Mode)
Q_DECLARE_METATYPE(MatchFilter::Result)
Q_DECLARE_METATYPE(MatchFilter::Period)
Q_DECLARE_METATYPE(MatchFilter::ReportState)

class TestMatchFilter : public QObject
{
    Q_OBJECT

private slots:
    void accepts_data();
    void accepts();
    void indexedAgrees_data() { accepts_data(); }
    void indexedAgrees();
    void indexedFollowsNewNamesAndRows();
    void indexedLongText();
    void periodFollowsNow_data();
    void periodFollowsNow();
    void lookupIsAskedOnlyForText();
    void textAgreesWithQtsCaseRules();
    void equality();
};

void TestMatchFilter::accepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MatchFilter::Mode>("mode");
    QTest::addColumn<MatchFilter::Result>("result");
    QTest::addColumn<MatchFilter::Period>("period");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<MatchFilter::ReportState>("report");
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QList<int>>("expected");

    using M = MatchFilter::Mode;
    using R = MatchFilter::Result;
    using P = MatchFilter::Period;
    using S = MatchFilter::ReportState;
    const QDate none;
    const auto row
        = [=](const char *name, const QString &text, M mode, R result, P period, const QDate &from,
              const QDate &to, S report, const QByteArray &account, const QList<int> &expected) {
              QTest::newRow(name) << text << mode << result << period << from << to << report
                                  << account << expected;
          };
    const auto text = [=](const char *name, const char *words, const QList<int> &expected) {
        row(name, QString::fromUtf8(words), M::All, R::All, P::All, none, none, S::All,
            QByteArray(), expected);
    };

    text("nothing set keeps all", "", {1, 2, 3, 4, 5, 6, 7});
    text("blanks only keep all", "  \t ", {1, 2, 3, 4, 5, 6, 7});
    text("name from the lookup", "bob", {1, 2});
    text("case is ignored", "BUILDER", {1, 2});
    text("name kept in the record when the lookup has none", "ann", {2});
    text("map's recorded and display names", "calderis", {1, 5});
    text("map's display name only", "fedrid's", {3});
    text("map's recorded name only", "_river", {1});
    text("every word must be found", "bob mirage", {2});
    text("words found in different players", "carl ann", {2});
    text("a word found nowhere", "bob typhon", {});
    text("case folding beyond Latin", "\u03C9MEGA", {6});
    text("an observer's name", "eve", {5});
    text("a Steam id is no name", "76561198000000010", {});
    text("a Match ID as the list shows it", "00000003", {3});
    text("a Match ID without all its leading zeros", "004", {4});
    text("a Match ID and a name", "00000002 ann", {2});
    text("a Match ID and a name of another match", "00000003 ann", {});

    const auto mode = [=](const char *name, M m, const QList<int> &expected) {
        row(name, QString(), m, R::All, P::All, none, none, S::All, QByteArray(), expected);
    };
    mode("1v1", M::OneVsOne, {1, 4, 6, 7});
    mode("2v2", M::TwoVsTwo, {2, 5});
    mode("3v3", M::ThreeVsThree, {3});

    const auto result = [=](const char *name, R r, const QList<int> &expected) {
        row(name, QString(), M::All, r, P::All, none, none, S::All, QByteArray(), expected);
    };
    result("won", R::Won, {1, 4});
    result("lost: neither aborted nor watched ones", R::Lost, {2, 3, 7});
    result("aborted", R::Aborted, {6});

    const auto period = [=](const char *name, P p, const QDate &from, const QDate &to,
                            const QList<int> &expected) {
        row(name, QString(), M::All, R::All, p, from, to, S::All, QByteArray(), expected);
    };
    period("today", P::Today, none, none, {1});
    period("last 7 days: today and six before", P::Last7Days, none, none, {1, 2, 3});
    period("last 30 days: today and 29 before", P::Last30Days, none, none, {1, 2, 3, 4, 5});
    period("between two days, both included", P::Between, QDate(2026, 12, 10), QDate(2026, 12, 11),
           {3, 4});
    period("from a day on", P::Between, QDate(2026, 12, 16), none, {1, 2});
    period("up to a day", P::Between, none, QDate(2026, 11, 17), {6});
    period("between with no dates keeps all", P::Between, none, none, {1, 2, 3, 4, 5, 6, 7});
    period("from after to keeps none", P::Between, QDate(2026, 12, 17), QDate(2026, 12, 1), {});

    const auto report = [=](const char *name, S s, const QList<int> &expected) {
        row(name, QString(), M::All, R::All, P::All, none, none, s, QByteArray(), expected);
    };
    report("waiting: not accepted and not refused for good", S::Waiting, {2, 5, 6, 7});
    report("refused for good", S::Refused, {3});
    report("accepted", S::Accepted, {1, 4});

    row("first account, watched ones included", QString(), M::All, R::All, P::All, none, none,
        S::All, accountA, {1, 2, 3, 5, 6, 7});
    row("second account", QString(), M::All, R::All, P::All, none, none, S::All, accountB, {4});
    row("an account that played none", QString(), M::All, R::All, P::All, none, none, S::All,
        "76561198000000099", {});
    row("2v2 losses of this week on one map", QStringLiteral("mirage"), M::TwoVsTwo, R::Lost,
        P::Last7Days, none, none, S::All, QByteArray(), {2});
    row("all settings, one account", QStringLiteral("dave"), M::OneVsOne, R::Won, P::Last30Days,
        none, none, S::Accepted, accountB, {4});
    row("all settings, the other account", QStringLiteral("dave"), M::OneVsOne, R::Won,
        P::Last30Days, none, none, S::Accepted, accountA, {});
}

namespace {

// The filter that the current row of the accepts() table sets up.
MatchFilter filterOfRow()
{
    QFETCH(QString, text);
    QFETCH(MatchFilter::Mode, mode);
    QFETCH(MatchFilter::Result, result);
    QFETCH(MatchFilter::Period, period);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(MatchFilter::ReportState, report);
    QFETCH(QByteArray, account);

    MatchFilter filter;
    filter.setText(text);
    filter.setMode(mode);
    filter.setResult(result);
    filter.setPeriod(period, from, to);
    filter.setReportState(report);
    filter.setAccount(account);
    return filter;
}

} // namespace

void TestMatchFilter::accepts()
{
    QFETCH(QByteArray, account);
    QFETCH(QList<int>, expected);
    const MatchFilter filter = filterOfRow();

    const QDateTime now = at(12, 17, 15);
    QList<int> accepted;
    for (const Match &match : history()) {
        if (filter.accepts(match, nameOf, now))
            accepted << int(match.id);
    }
    QCOMPARE(accepted, expected);
    QCOMPARE(filter.isEmpty(), expected.size() == 7 && account.isEmpty());
}

void TestMatchFilter::indexedAgrees()
{
    // The list judges rows through the index: every setting gives the same
    // rows as the records do.
    QFETCH(QList<int>, expected);
    const MatchFilter filter = filterOfRow();

    const std::vector<Match> matches = history();
    MatchIndex index;
    for (const Match &match : matches)
        index.append(match);
    const IndexedFilter indexed(filter, &index, nameOf, at(12, 17, 15));
    QList<int> accepted;
    for (int row = 0; row < int(matches.size()); ++row) {
        if (indexed.accepts(row, matches.at(std::size_t(row))))
            accepted << int(matches.at(std::size_t(row)).id);
    }
    QCOMPARE(accepted, expected);
}

void TestMatchFilter::indexedFollowsNewNamesAndRows()
{
    // Names and rows that reach the index after the filter was made ready
    // are judged as the records are.
    std::vector<Match> matches = history();
    MatchIndex index;
    for (const Match &match : matches)
        index.append(match);
    MatchFilter filter;
    filter.setText(QStringLiteral("ann mira"));
    const QDateTime now = at(12, 17, 15);
    const IndexedFilter indexed(filter, &index, nameOf, now);
    const auto shown = [&](QList<int> *byRecords) {
        QList<int> rows;
        for (int row = 0; row < index.count(); ++row) {
            const Match &match = matches.at(std::size_t(row));
            if (indexed.accepts(row, match))
                rows << int(match.id);
            if (filter.accepts(match, nameOf, now))
                *byRecords << int(match.id);
        }
        return rows;
    };
    QList<int> expected;
    QCOMPARE(shown(&expected), QList<int>{2});
    QCOMPARE(expected, QList<int>{2});

    // Zed, in the last row, is renamed: a person the filter has not met yet.
    matches.at(6).players[1].name = QStringLiteral("Annika Mirakova");
    index.updatePlayers(6, matches.at(6));
    expected.clear();
    QCOMPARE(shown(&expected), (QList<int>{2, 7}));
    QCOMPARE(expected, (QList<int>{2, 7}));
    // A new row on a map and with a player the index has not seen.
    Match later = matches.at(1);
    later.id = 8;
    later.map = QStringLiteral("4p_mirage_new");
    later.players[1].steamId = "76561198000000077";
    later.players[1].name = QStringLiteral("Joanna");
    matches.push_back(later);
    index.append(later);
    expected.clear();
    QCOMPARE(shown(&expected), (QList<int>{2, 7, 8}));
    QCOMPARE(expected, (QList<int>{2, 7, 8}));
    // Ann leaves the second row, and a player with more companions takes
    // the last: rows whose players change keep being judged right.
    matches.at(1).players[1].name = QStringLiteral("Bea");
    index.updatePlayers(1, matches.at(1));
    matches.at(6).players[1].name = QStringLiteral("Zed");
    matches.at(6).addPlayer(participant("76561198000000078", 1, 2, QStringLiteral("Hannah")));
    index.updatePlayers(6, matches.at(6));
    expected.clear();
    QCOMPARE(shown(&expected), QList<int>{8});
    QCOMPARE(expected, QList<int>{8});
}

void TestMatchFilter::indexedLongText()
{
    // More words than the index tells apart are judged from the records:
    // every piece of the second match's map and names, then one more that
    // no match has.
    QStringList words;
    for (const QString &text : {QStringLiteral("2p_mirage"), QStringLiteral("builder"),
                                QStringLiteral("carl"), QStringLiteral("ann")}) {
        for (int from = 0; from < text.size(); ++from) {
            for (int length = 1; from + length <= text.size(); ++length)
                words << text.mid(from, length);
        }
    }
    words.removeDuplicates();
    QVERIFY(words.size() > 64);
    const std::vector<Match> matches = history();
    MatchIndex index;
    for (const Match &match : matches)
        index.append(match);
    const QDateTime now = at(12, 17, 15);
    for (const QString &extra : {QString(), QStringLiteral("zed")}) {
        MatchFilter filter;
        filter.setText(words.join(QLatin1Char(' ')) + QLatin1Char(' ') + extra);
        const IndexedFilter indexed(filter, &index, nameOf, now);
        QList<int> accepted;
        for (int row = 0; row < index.count(); ++row) {
            const Match &match = matches.at(std::size_t(row));
            if (indexed.accepts(row, match))
                accepted << int(match.id);
        }
        QCOMPARE(accepted, extra.isEmpty() ? QList<int>{2} : QList<int>{});
    }
}

void TestMatchFilter::periodFollowsNow_data()
{
    QTest::addColumn<MatchFilter::Period>("period");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("played");
    QTest::addColumn<bool>("expected");

    using P = MatchFilter::Period;
    QTest::newRow("today, just after midnight, a match of last evening")
        << P::Today << at(12, 18, 0, 1) << at(12, 17, 23, 59) << false;
    QTest::newRow("today, a match at the first minute")
        << P::Today << at(12, 18, 23, 59) << at(12, 18, 0, 0) << true;
    QTest::newRow("last 7 days, the first of the seven")
        << P::Last7Days << at(12, 18, 0, 1) << at(12, 12, 0, 0) << true;
    QTest::newRow("last 7 days, the day before them")
        << P::Last7Days << at(12, 18, 0, 1) << at(12, 11, 23, 59) << false;
    QTest::newRow("last 30 days across a year's end")
        << P::Last30Days << QDateTime(QDate(2027, 1, 10), QTime(9, 0)) << at(12, 12, 8) << true;
    QTest::newRow("a match dated after now still counts as recent")
        << P::Last7Days << at(12, 18, 12) << at(12, 19, 12) << true;
    QTest::newRow("a match dated in UTC counts by its local day")
        << P::Today << at(12, 17, 12) << at(12, 17, 12).toUTC() << true;
    QTest::newRow("a match without a time is in no period")
        << P::Last30Days << at(12, 17, 12) << QDateTime() << false;
}

void TestMatchFilter::periodFollowsNow()
{
    QFETCH(MatchFilter::Period, period);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, played);
    QFETCH(bool, expected);

    Match m = match(1, 2, "2p_mirage", accountA, played);
    MatchFilter filter;
    filter.setPeriod(period);
    QCOMPARE(filter.accepts(m, nameOf, now), expected);
}

void TestMatchFilter::lookupIsAskedOnlyForText()
{
    // The lookup answers per keystroke for every row: a filter without text
    // must not ask it, and no lookup at all falls back to the records.
    int asked = 0;
    const NameLookup counting = [&asked](const QByteArray &steamId) {
        ++asked;
        return nameOf(steamId);
    };
    MatchFilter filter;
    filter.setMode(MatchFilter::Mode::OneVsOne);
    const QDateTime now = at(12, 17, 15);
    for (const Match &match : history())
        filter.accepts(match, counting, now);
    QCOMPARE(asked, 0);

    filter.setText(QStringLiteral("carl"));
    const std::vector<Match> matches = history();
    QVERIFY(!filter.accepts(matches.at(1), NameLookup(), now)); // Carl is 2v2
    filter.setMode(MatchFilter::Mode::All);
    QVERIFY(filter.accepts(matches.at(1), NameLookup(), now)); // his record's name
    QVERIFY(!filter.accepts(matches.at(0), NameLookup(), now));
}

void TestMatchFilter::textAgreesWithQtsCaseRules()
{
    // The filter's own search must find what QString's case-insensitive
    // search finds, for ASCII and beyond, in thousands of random cases.
    const QString letters = QStringLiteral("aAbBzZ_09 \u00E9\u00C9\u00DF\u03A9\u03C9\u0416\u0436"
                                           "\u0130\u0131iI\u01C5\u2126");
    QRandomGenerator random(7);
    const auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += letters.at(int(random.bounded(letters.size())));
        return text;
    };
    int found = 0;
    for (int round = 0; round < 5000; ++round) {
        const QString map = randomText(int(random.bounded(12)));
        QString word = random.bounded(2) && !map.isEmpty()
                           ? map.mid(int(random.bounded(map.size())), 1 + int(random.bounded(4)))
                           : randomText(1 + int(random.bounded(3)));
        // Flip the case of some letters of the word.
        for (QChar &c : word) {
            if (random.bounded(2))
                c = c.isUpper() ? c.toLower() : c.toUpper();
        }
        if (word.trimmed() != word || word.contains(QLatin1Char(' ')))
            continue; // blanks separate words
        Match m = match(1, 2, "", accountA, at(12, 17, 10));
        m.map = map;
        MatchFilter filter;
        filter.setText(word);
        const bool expected = map.contains(word, Qt::CaseInsensitive);
        found += expected ? 1 : 0;
        QVERIFY2(filter.accepts(m, nameOf, at(12, 17, 15)) == expected,
                 qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(word, map)));
    }
    QVERIFY(found > 500);
}

void TestMatchFilter::equality()
{
    MatchFilter a;
    MatchFilter b;
    QVERIFY(a == b);
    QVERIFY(a.isEmpty());
    b.setText(QStringLiteral("bob"));
    QVERIFY(a != b);
    a.setText(QStringLiteral("bob"));
    QVERIFY(a == b);
    b.setPeriod(MatchFilter::Period::Between, QDate(2026, 1, 1), QDate());
    QVERIFY(a != b);
    QVERIFY(!b.isEmpty());
    // Dates belong to the from-to period only.
    b.setPeriod(MatchFilter::Period::Today, QDate(2026, 1, 1), QDate());
    QVERIFY(!b.from().isValid());
    b.setPeriod(MatchFilter::Period::All);
    QVERIFY(a == b);
}

QTEST_GUILESS_MAIN(TestMatchFilter)
#include "tst_matchfilter.moc"
