#include "analysis/csvexport.h"
#include "analysis/historystatistics.h"
#include "analysis/matchfilter.h"
#include "analysis/statistics.h"
#include "history/matchfilterproxy.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "infowindow/infowindow.h"
#include "matchbuilder.h"
#include "scanner/match.h"
#include "statisticswindow/statisticswindow.h"
#include "store/matchstore.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using MatchFacts::ReportState;
using MatchFacts::Result;

const QString user0 = QStringLiteral("1 a 0 R");
const QString user1 = QStringLiteral("1 a 1 R");
const QString other0 = QStringLiteral("2 b 0 -");
const QString other1 = QStringLiteral("2 b 1 -");
const QString userSeatless = QStringLiteral("1 a -1 R");
const QString otherSeatless = QStringLiteral("2 b -1 -");

// Which result choice of the filter bar keeps the match.
enum class Kept { Won, Lost, Aborted, Neither };

int csvColumn(const QString &name)
{
    return CsvExport::header().indexOf(name);
}

// Registers the match in a history over a new store at `path` and hands the
// history and its list to `check`.
template<typename Check>
void registered(const QString &path, const Match &match, Check check)
{
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    MatchHistory history(&store, nullptr, nullptr);
    MatchListModel model(&history);
    history.take(match);
    history.flush();
    check(history, model);
}

} // namespace

// One match of each kind, through the history with a real store, read back
// by every reader of its facts: the list model, the filter, the statistics
// window's figures, the status bar's figures, the CSV line, the stored row
// and the detail window. They must all say the same.
class TestOneTruth : public QObject
{
    Q_OBJECT

private slots:
    void everyReaderAgrees_data();
    void everyReaderAgrees();
    void countsAgreeOverAHistory();
    void reportStatesAgree_data();
    void reportStatesAgree();
};

namespace {

// Each kind of match once, with what every reader must say of it: its name,
// the match, its result, its side (the row's colour), the list's and the
// CSV's mode text, the status bar's ratio it counts in (-1 for none), the
// CSV's and the detail window's result word, the filter's choice that keeps
// it and whether it counts in the play time.
using KindRow = std::function<void(const char *, const Match &, Result, MatchFacts::Side,
                                   const QString &, int, const QString &, Kept, bool)>;

void everyKind(const KindRow &row)
{
    using S = MatchFacts::Side;
    row("won", MatchBuilder::match(1, 2, 0, {user0, other1}), Result::Won, S::Won,
        QStringLiteral("1v1"), 0, QStringLiteral("Won"), Kept::Won, true);
    row("lost", MatchBuilder::match(2, 4, 1, {user0, other0, other1, QStringLiteral("3 c 1 -")}),
        Result::Lost, S::Lost, QStringLiteral("2v2"), 1, QStringLiteral("Lost"), Kept::Lost, true);
    row("no winner named", MatchBuilder::match(3, 6, -1, {user1, other0}), Result::Lost, S::Lost,
        QStringLiteral("3v3"), 2, QStringLiteral("Lost"), Kept::Lost, true);

    Match abortedWon = MatchBuilder::match(4, 2, 0, {user0, other1});
    abortedWon.aborted = true;
    row("aborted, own side named winner", abortedWon, Result::AbortedWon, S::Won,
        QStringLiteral("1v1"), -1, QStringLiteral("Aborted"), Kept::Aborted, true);
    Match abortedLost = MatchBuilder::match(5, 2, 1, {user0, other1});
    abortedLost.aborted = true;
    row("aborted, other side named winner", abortedLost, Result::AbortedLost, S::Lost,
        QStringLiteral("1v1"), -1, QStringLiteral("Aborted"), Kept::Aborted, true);
    Match abortedOpen = MatchBuilder::match(6, 2, -1, {user0, other1});
    abortedOpen.aborted = true;
    row("aborted without a winner", abortedOpen, Result::Aborted, S::Lost, QStringLiteral("1v1"),
        -1, QStringLiteral("Aborted"), Kept::Aborted, true);
    // The game went away before any result line: the user played all the same.
    Match cutOff = MatchBuilder::match(7, 2, -1, {userSeatless, otherSeatless});
    row("cut off before its result", cutOff, Result::Aborted, S::None, QStringLiteral("1v1"), -1,
        QStringLiteral("Aborted"), Kept::Aborted, true);
    Match lobby = MatchBuilder::match(8, 2, -1, {userSeatless, otherSeatless});
    lobby.aborted = true;
    lobby.frames = 0;
    row("left in the lobby", lobby, Result::LobbyQuit, S::None, QStringLiteral("1v1"), -1,
        QStringLiteral("Left in the lobby"), Kept::Aborted, false);

    row("watched", MatchBuilder::match(9, 2, 0, {userSeatless, other0, other1}), Result::Watched,
        S::None, QStringLiteral("1v1"), -1, QStringLiteral("Watched"), Kept::Neither, false);
    row("not in the match", MatchBuilder::match(10, 2, 0, {other0, QStringLiteral("3 c 1 -")}),
        Result::Watched, S::None, QStringLiteral("1v1"), -1, QStringLiteral("Watched"),
        Kept::Neither, false);
    row("against the computer",
        MatchBuilder::match(11, 2, 0, {user0, QStringLiteral("4 d 1 A")}), Result::AgainstComputer,
        S::Won, QStringLiteral("1v1"), -1, QStringLiteral("Against the computer"), Kept::Neither,
        true);

    Match lastStand = MatchBuilder::match(12, 3, 0, {user0, other0, QStringLiteral("3 c 0 -")});
    lastStand.map = QStringLiteral("survive_crater");
    row("last stand", lastStand, Result::Won, S::Won, QStringLiteral("laststand"), -1,
        QStringLiteral("Won"), Kept::Won, true);
    // Eight humans: a count the game does not make has no mode anywhere.
    row("eight humans", MatchBuilder::match(13, 8, 0, {user0, other1}), Result::Won, S::Won,
        QString(), -1, QStringLiteral("Won"), Kept::Won, true);
    row("five humans", MatchBuilder::match(14, 5, 1, {user0, other1}), Result::Lost, S::Lost,
        QString(), -1, QStringLiteral("Lost"), Kept::Lost, true);
    // A full lobby of eight, four a side: won, in no ratio, yet a won match.
    row("eight humans, four a side",
        MatchBuilder::match(15, 8, 0,
                            {user0, QStringLiteral("3 c 0 -"), QStringLiteral("5 e 0 -"),
                             QStringLiteral("6 f 0 -"), other1, QStringLiteral("7 g 1 -"),
                             QStringLiteral("8 h 1 -"), QStringLiteral("9 i 1 -")}),
        Result::Won, S::Won, QString(), -1, QStringLiteral("Won"), Kept::Won, true);
}

} // namespace

void TestOneTruth::everyReaderAgrees_data()
{
    QTest::addColumn<Match>("match");
    QTest::addColumn<int>("result");   // MatchFacts::Result
    QTest::addColumn<int>("side");     // MatchFacts::Side: the row's colour
    QTest::addColumn<QString>("mode"); // the list's and the CSV's mode text
    QTest::addColumn<int>("ratio");    // the status bar's ratio it counts in, -1 for none
    QTest::addColumn<QString>("word"); // the CSV's and the detail window's result word
    QTest::addColumn<int>("kept");     // Kept
    QTest::addColumn<bool>("played");  // counts in the play time

    everyKind([](const char *name, const Match &match, Result result, MatchFacts::Side side,
                 const QString &mode, int ratio, const QString &word, Kept kept, bool played) {
        QTest::newRow(name) << match << int(result) << int(side) << mode << ratio << word
                            << int(kept) << played;
    });
}

void TestOneTruth::everyReaderAgrees()
{
    QFETCH(Match, match);
    QFETCH(int, result);
    QFETCH(int, side);
    QFETCH(QString, mode);
    QFETCH(int, ratio);
    QFETCH(QString, word);
    QFETCH(int, kept);
    QFETCH(bool, played);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/matches.sqlite");
    registered(path, match, [&](MatchHistory &history, MatchListModel &model) {
        QCOMPARE(history.count(), 1);
        QVERIFY(history.isSaved(0));

        // The core.
        QCOMPARE(int(history.result(0)), result);
        QCOMPARE(int(history.side(0)), side);
        QCOMPARE(history.at(0).reporterWon, side == int(MatchFacts::Side::Won));

        // The list: its cells, its mark and its colour.
        QCOMPARE(model.index(0, MatchListModel::ModeColumn).data().toString(), mode);
        QCOMPARE(model.index(0, 0).data(MatchListModel::ResultRole).toInt(), result);
        QCOMPARE(model.index(0, 0).data(MatchListModel::SideRole).toInt(), side);
        const QString description = model.index(0, 0).data(Qt::AccessibleDescriptionRole).toString();
        QVERIFY2(description.startsWith(word), qPrintable(description));

        // The filter bar's result choices.
        const QDateTime now = QDateTime::currentDateTime();
        const auto keeps = [&](MatchFilter::Result choice) {
            MatchFilter filter;
            filter.setResult(choice);
            return filter.accepts(history.at(0), NameLookup(), now);
        };
        QCOMPARE(keeps(MatchFilter::Result::Won), kept == int(Kept::Won));
        QCOMPARE(keeps(MatchFilter::Result::Lost), kept == int(Kept::Lost));
        QCOMPARE(keeps(MatchFilter::Result::Aborted), kept == int(Kept::Aborted));
        QVERIFY(keeps(MatchFilter::Result::All));

        // The status bar: the ratio it counts in and the play time, for the
        // whole history and for the matches shown.
        const Statistics &bar = history.statistics();
        for (int bucket = 0; bucket < 3; ++bucket) {
            QCOMPARE(bar.games(bucket), bucket == ratio ? 1 : 0);
            QCOMPARE(bar.wins(bucket), bucket == ratio && result == int(Result::Won) ? 1 : 0);
        }
        // Its totals count a won or lost match whatever its mode, as the list does.
        QCOMPARE(bar.won(), result == int(Result::Won) ? 1 : 0);
        QCOMPARE(bar.lost(), result == int(Result::Lost) ? 1 : 0);
        QCOMPARE(bar.text().endsWith(Match::durationText(played ? match.frames : 0)), true);
        MatchFilterProxy shown;
        shown.setListModel(&model);
        QVERIFY(shown.shownStatisticsText().endsWith(bar.text()));

        // The statistics window's figures.
        const HistoryStatistics stats = HistoryStatistics::compute({&history.at(0)});
        QCOMPARE(stats.accounts().size(), 1);
        const HistoryStatistics::Account &account = stats.accounts().first();
        QCOMPARE(account.playedFrames, played ? qint64(match.frames) : 0);
        QCOMPARE(account.watched, result == int(Result::Watched) ? 1 : 0);
        QCOMPARE(account.leftInLobby, result == int(Result::LobbyQuit) ? 1 : 0);
        QCOMPARE(account.againstComputer, result == int(Result::AgainstComputer) ? 1 : 0);
        QCOMPARE(account.aborted, MatchFacts::isAborted(Result(result)) ? 1 : 0);
        QCOMPARE(account.total.wins, result == int(Result::Won) ? 1 : 0);
        QCOMPARE(account.total.losses, result == int(Result::Lost) ? 1 : 0);
        for (int bucket = 0; bucket < 3; ++bucket) {
            const HistoryStatistics::Tally &tally = account.perMode[std::size_t(bucket)];
            QCOMPARE(tally.wins + tally.losses, bucket == ratio ? 1 : 0);
        }
        StatisticsWindow statisticsWindow(&shown);
        const QString summary = statisticsWindow.summaryLabel()->text();
        QVERIFY2(summary.contains(QStringLiteral("; %1 won, %2 lost")
                                      .arg(result == int(Result::Won) ? 1 : 0)
                                      .arg(result == int(Result::Lost) ? 1 : 0)),
                 qPrintable(summary));

        // The CSV line, and so Ctrl+C, which writes the same fields.
        const QStringList line = CsvExport::row(history.at(0), NameLookup());
        QCOMPARE(line.value(csvColumn(QStringLiteral("Mode"))), mode);
        QCOMPARE(line.value(csvColumn(QStringLiteral("Result"))), word);

        // The detail window says the result in a word, unless the user only watched.
        InfoWindow window(history.named(0));
        auto *header = window.findChild<QLabel *>(QStringLiteral("headerLabel"));
        QVERIFY(header);
        QCOMPARE(header->text().split(QStringLiteral(" \u2013 ")).contains(word),
                 result != int(Result::Watched));
    });
    if (QTest::currentTestFailed())
        return;

    // The stored row gives the same facts after a restart.
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    MatchHistory history(&store, nullptr, nullptr);
    history.load();
    QCOMPARE(history.count(), 1);
    QCOMPARE(int(history.result(0)), result);
    QCOMPARE(int(history.side(0)), side);
    QCOMPARE(history.at(0).modeText(), mode);
    QCOMPARE(history.at(0).reporterWon, side == int(MatchFacts::Side::Won));
}

// Every kind together in one history: the statistics window, the status
// bar's figures and the list count as many won and lost matches as the list
// has rows that say "Won" and "Lost".
void TestOneTruth::countsAgreeOverAHistory()
{
    QVector<Match> matches;
    int won = 0;
    int lost = 0;
    everyKind([&](const char *, const Match &match, Result result, MatchFacts::Side,
                  const QString &, int, const QString &, Kept, bool) {
        matches << match;
        won += result == Result::Won ? 1 : 0;
        lost += result == Result::Lost ? 1 : 0;
    });
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MatchStore store(folder.path() + QStringLiteral("/matches.sqlite"));
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    MatchHistory history(&store, nullptr, nullptr);
    MatchListModel model(&history);
    for (const Match &match : qAsConst(matches))
        history.take(match);
    history.flush();
    QCOMPARE(model.rowCount(), matches.size());

    int wonRows = 0;
    int lostRows = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QString said = index.data(Qt::AccessibleDescriptionRole).toString();
        wonRows += said.startsWith(QLatin1String("Won")) ? 1 : 0;
        lostRows += said.startsWith(QLatin1String("Lost")) ? 1 : 0;
    }
    QCOMPARE(wonRows, won);
    QCOMPARE(lostRows, lost);

    const Statistics &bar = history.statistics();
    QCOMPARE(bar.won(), wonRows);
    QCOMPARE(bar.lost(), lostRows);
    QVERIFY(bar.details().contains(QStringLiteral("In all: %1 won, %2 lost").arg(wonRows).arg(lostRows)));

    MatchFilterProxy shown;
    shown.setListModel(&model);
    StatisticsWindow window(&shown);
    // The user's account: the match without the user is another's.
    window.accountBox()->setCurrentIndex(window.accountBox()->findData(QByteArray("1")));
    const QString summary = window.summaryLabel()->text();
    QVERIFY2(summary.startsWith(QStringLiteral("All %1 matches: ").arg(matches.size())),
             qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("; %1 won, %2 lost").arg(wonRows).arg(lostRows)),
             qPrintable(summary));
    const QStandardItemModel *modes = window.modeModel();
    const int all = modes->rowCount() - 1;
    QCOMPARE(modes->index(all, 0).data().toString(), QStringLiteral("All"));
    QCOMPARE(modes->index(all, 2).data(Qt::UserRole).toInt(), wonRows);
    QCOMPARE(modes->index(all, 3).data(Qt::UserRole).toInt(), lostRows);
}

void TestOneTruth::reportStatesAgree_data()
{
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("lastTry"); // Match::LastTry
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("state");   // MatchFacts::ReportState
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<bool>("waiting");

    const QString refusal = QStringLiteral("Refused by the league (400 Bad Request): duplicate match");
    QTest::newRow("sent") << true << int(Match::LastTry::None) << QString() << int(ReportState::Sent)
                          << QStringLiteral("OK") << QStringLiteral("accepted") << false;
    QTest::newRow("not tried yet") << false << int(Match::LastTry::None) << QString()
                                   << int(ReportState::Queued) << QStringLiteral("not sent")
                                   << QStringLiteral("waiting") << true;
    QTest::newRow("failed, tried again")
        << false << int(Match::LastTry::Failed)
        << QStringLiteral("League not reachable (connection refused)") << int(ReportState::Queued)
        << QStringLiteral("not sent") << QStringLiteral("waiting") << true;
    QTest::newRow("refused for good") << false << int(Match::LastTry::Refused) << refusal
                                      << int(ReportState::Refused) << QStringLiteral("Refused")
                                      << QStringLiteral("refused") << false;
}

void TestOneTruth::reportStatesAgree()
{
    QFETCH(bool, reported);
    QFETCH(int, lastTry);
    QFETCH(QString, reason);
    QFETCH(int, state);
    QFETCH(QString, cell);
    QFETCH(QString, csv);
    QFETCH(bool, waiting);

    Match match = MatchBuilder::match(0x2a, 2, 0, {user0, other1});
    match.reported = reported;
    if (reported)
        match.reportedAt = QDateTime::currentDateTimeUtc();
    match.lastTry = Match::LastTry(lastTry);
    match.reportError = reason;
    if (match.lastTry == Match::LastTry::Failed)
        match.nextTry = QDateTime::currentDateTimeUtc().addSecs(60);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/matches.sqlite");
    const auto check = [&](const MatchHistory &history, const MatchListModel &model) {
        QCOMPARE(int(history.reportState(0)), state);
        QCOMPARE(model.index(0, MatchListModel::StatusColumn).data().toString(), cell);
        QCOMPARE(model.index(0, 0).data(MatchListModel::ReportStateRole).toInt(), state);
        if (!reason.isEmpty())
            QVERIFY(model.index(0, MatchListModel::StatusColumn).data(Qt::ToolTipRole).toString().contains(reason));
        // The status bar and the tray count what waits; a refusal is not among them.
        QCOMPARE(history.waitingCount(), waiting ? 1 : 0);
        QCOMPARE(history.waitingKeys(), waiting ? QStringList{match.matchKey()} : QStringList());
        QCOMPARE(history.reportCount(ReportState::Refused), state == int(ReportState::Refused) ? 1 : 0);
        const QStringList line = CsvExport::row(history.at(0), NameLookup());
        QCOMPARE(line.value(csvColumn(QStringLiteral("Report"))), csv);
        const auto keeps = [&](MatchFilter::ReportState choice) {
            MatchFilter filter;
            filter.setReportState(choice);
            return filter.accepts(history.at(0), NameLookup(), QDateTime::currentDateTime());
        };
        QCOMPARE(keeps(MatchFilter::ReportState::Accepted), state == int(ReportState::Sent));
        QCOMPARE(keeps(MatchFilter::ReportState::Waiting), waiting);
        QCOMPARE(keeps(MatchFilter::ReportState::Refused), state == int(ReportState::Refused));
    };
    registered(path, match, check);
    if (QTest::currentTestFailed())
        return;
    // The same after a restart, from the stored row.
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    MatchHistory history(&store, nullptr, nullptr);
    MatchListModel model(&history);
    history.load();
    check(history, model);
}

QTEST_MAIN(TestOneTruth)
#include "tst_onetruth.moc"
