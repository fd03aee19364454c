/*
 * Runs the real LogScanner in its own thread against a log that the test writes, and checks when a
 * match still loading is reported. The test appends stamped log lines, ScannerRun starts the
 * scanner and forwards its signals by queued connections, and Receiver collects them on the test's
 * thread. A helper process plays the running game. The order of steps decides each case: whether
 * the loading lines are in the log before the scanner starts, or are added after it has handed
 * over a first finished match. The QTRY macros wait for results and deliver the queued signals
 * meanwhile.
 */
#include "gameprocess.h"
#include "scanner/loadingmatch.h"
#include "scanner/logscanner.h"
#include "scanner/match.h"
#include "scanner/scanstatus.h"
#include "temphome.h"

#include <QtTest>

namespace {

// What the scanner tells, collected on the test's thread.
class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<LoadingMatch> loading;
    int loadingEnded = 0;
    QList<Match> finished;
    // How many matches had been handed over when each loading match came.
    QList<int> finishedBeforeLoading;
    QList<int> statuses;

public slots:
    void onLoading(const LoadingMatch &match)
    {
        // These slots run on the test's thread, so the lists are filled and read there without a
        // lock.
        loading << match;
        finishedBeforeLoading << finished.size();
    }
    void onLoadingEnded() { ++loadingEnded; }
    void onStatus(int code) { statuses << code; }
    void onFinished(const QVector<Match> &matches)
    {
        // One signal can carry several matches; they are stored singly, so the size of the list
        // counts matches and not signals.
        for (const Match &match : matches)
            finished << match;
    }
};

// The real scanner in its own thread, as the application wires it.
class ScannerRun
{
public:
    explicit ScannerRun(const QString &log)
    {
        ScanEnvironment environment;
        // The path is captured by value, so the function does not depend on the constructor's
        // parameter when it is called later.
        environment.logFilePath = [log] { return log; };
        environment.isGameRunning = GameProcess::anyRunning;
        environment.idleSleepMs = 300;
        environment.pollMs = 20;
        scanner = new LogScanner(environment);
        QObject::connect(scanner, &LogScanner::matchLoading, &receiver, &Receiver::onLoading,
                         Qt::QueuedConnection);
        QObject::connect(scanner, &LogScanner::matchLoadingEnded, &receiver,
                         &Receiver::onLoadingEnded, Qt::QueuedConnection);
        QObject::connect(scanner, &LogScanner::matchesFinished, &receiver, &Receiver::onFinished,
                         Qt::QueuedConnection);
        QObject::connect(scanner, &LogScanner::status, &receiver, &Receiver::onStatus,
                         Qt::QueuedConnection);
        // The QThread object itself belongs to the test's thread, so a finished signal sent from
        // the scanner's thread reaches quit() as a queued call there. Nothing quits until the
        // test's thread handles its posted events.
        QObject::connect(scanner, &LogScanner::finished, &thread, &QThread::quit);
        QObject::connect(scanner, &LogScanner::finished, scanner, &QObject::deleteLater);
        scanner->moveToThread(&thread);
        thread.start();
        // Queued, so that scan() runs in the scanner's thread and the constructor returns at once.
        QMetaObject::invokeMethod(scanner, "scan", Qt::QueuedConnection);
    }
    ~ScannerRun()
    {
        scanner->stop();
        // A plain wait() would block for ever, because the queued quit() has to be delivered by
        // this very thread. So it waits 10 ms at a time and sends the posted calls in between.
        while (!thread.wait(10))
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // Declared before the thread, so it is destroyed after it.
    Receiver receiver;

private:
    QThread thread;
    LogScanner *scanner = nullptr;
};

QByteArray stamped(const QByteArray &text)
{
    // Cut to 11 characters, the time keeps hundredths of a second: 12:34:56.789 becomes
    // 12:34:56.78.
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).left(11).toLatin1()
           + "    " + text + "\r\n";
}

QByteArray lines(const QList<QByteArray> &texts)
{
    QByteArray bytes;
    for (const QByteArray &text : texts)
        bytes += stamped(text);
    return bytes;
}

// The profile has the same id as the player in slot 0 of loadingLines, which is why the test
// expects that player to be the reporter.
const QByteArray head = lines({"MOD -- Initializing mod 'Vantor'",
                               "MOD -- Found profile: /steam/76561198000000001"});

// A 1v1 on 2p_mirage up to its last participant line, then the rest of it.
QByteArray loadingLines(int session)
{
    // The session number is what the test expects back as the loading match's id. The padded "-3"
    // checks that a negative ranking keeps its sign.
    return lines({"MMAN -- Created Matchinfo for sessionID " + QByteArray::number(session),
                  "GAME -- *** Beginning mission 2p_mirage (2 Humans, 0 Computers)",
                  "MMAN -- WorldwideAutomatchService::OnStartComplete - detected successful game start",
                  "MMAN -- Match Started - [00000000:0000000a /steam/76561198000000001], slot =  0, ranking =   15",
                  "MMAN -- Match Started - [00000000:0000000b /steam/76561198000000002], slot =  1, ranking =   -3"});
}

QByteArray playedLines(qint64 key)
{
    // Continues the lines of loadingLines: uid 10 and 11 here are the hexadecimal 0a and 0b there.
    // The key is written as eight hex digits, so 0x5101 becomes 00005101.
    return lines({"GAME -- Starting mission...",
                  "SIM -- Squad 12 has been killed (frame 900)",
                  "MOD -- PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:10, result:0:PS_WON",
                  "MOD -- PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:11, result:0:PS_KILLED",
                  "MOD -- ReportMatchStatsForPVP - reporting game results for match [00000000:"
                      + QByteArray::number(key, 16).rightJustified(8, '0') + "]",
                  "GAME -- Ending mission 'Win'"});
}

bool append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Append mode creates the log if it is not there yet. A short write counts as failure, and the
    // bytes are flushed before the scanner is expected to see them.
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush();
}

// The game, running beside the log the test writes, writing nothing itself.
bool startIdleGame(GameProcess &game, const TempHome &home)
{
    if (!game.start(home.path(), {QStringLiteral("--append"), QStringLiteral("--hold"),
                                  QStringLiteral("-1")}))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!game.hasStarted() && waited.elapsed() < 10000)
        QTest::qWait(20);
    // Asked once more after the loop, so that running out of the 10 seconds is reported as
    // failure.
    return game.hasStarted();
}

} // namespace

class TestLoadingMatch : public QObject
{
    Q_OBJECT

private slots:
    void handedOverOnlyWhileLive_data();
    void handedOverOnlyWhileLive();
};

void TestLoadingMatch::handedOverOnlyWhileLive_data()
{
    QTest::addColumn<bool>("gameRuns");
    QTest::addColumn<bool>("loadingBeforeStart"); // the log ends in a loading match when read
    QTest::addColumn<bool>("told");

    QTest::newRow("loaded live") << true << false << true;
    QTest::newRow("loading already when the log is caught up with") << true << true << false;
    QTest::newRow("a log read without the game") << false << true << false;
}

// A match whose participants the running game logs after the scanner has
// caught up with the log goes over while it loads, and its end is told;
// one read after the fact never does.
void TestLoadingMatch::handedOverOnlyWhileLive()
{
    QFETCH(bool, gameRuns);
    QFETCH(bool, loadingBeforeStart);
    QFETCH(bool, told);
    TempHome home;
    home.createGameFolders();
    // One finished match first: its hand-over says the catch-up is done.
    QByteArray before = head + loadingLines(100) + playedLines(0x5100);
    if (loadingBeforeStart)
        before += loadingLines(101);
    QVERIFY(append(home.logFile(), before));
    GameProcess game;
    // The game is up before the scanner is created, so the scanner can find it running from the
    // start.
    if (gameRuns)
        QVERIFY(startIdleGame(game, home));

    // Declared last, so the scanner's thread has ended before the game object and the temporary
    // home are destroyed.
    ScannerRun run(home.logFile());
    QTRY_COMPARE_WITH_TIMEOUT(run.receiver.finished.size(), 1, 15000);
    if (!loadingBeforeStart)
        QVERIFY(append(home.logFile(), loadingLines(101)));
    if (told) {
        QTRY_COMPARE_WITH_TIMEOUT(run.receiver.loading.size(), 1, 10000);
        const LoadingMatch &loading = run.receiver.loading.first();
        QCOMPARE(loading.map, QStringLiteral("2p_mirage"));
        QCOMPARE(loading.id, qint64(101));
        QCOMPARE(loading.humans, 2);
        QCOMPARE(loading.players.size(), 2);
        QVERIFY(loading.players.at(0).isReporter);
        QCOMPARE(loading.players.at(1).steamId, QByteArray("76561198000000002"));
        QCOMPARE(loading.players.at(1).ranking, -3);
        // The rest of the match is not in the log yet, so no end may have been told.
        QCOMPARE(run.receiver.loadingEnded, 0);
    }
    if (gameRuns) {
        QVERIFY(append(home.logFile(), playedLines(0x5101)));
        QTRY_COMPARE_WITH_TIMEOUT(run.receiver.finished.size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(run.receiver.loadingEnded, told ? 1 : 0, 5000);
    } else {
        // Read without the game, the log is read to its end and left.
        QTRY_VERIFY_WITH_TIMEOUT(run.receiver.statuses.contains(int(ScanStatus::Stopped)), 10000);
    }
    // Counted only now because queued signals arrive in the order they were sent: a loading match
    // told before the second finished match or the Stopped status would already be in the list.
    QCOMPARE(run.receiver.loading.size(), told ? 1 : 0);
    if (!told)
        QCOMPARE(run.receiver.loadingEnded, 0);
    if (gameRuns)
        game.kill();
}

// Queued signals and timed waits need a core application and its events, but nothing here needs a
// GUI.
QTEST_GUILESS_MAIN(TestLoadingMatch)
#include "tst_loadingmatch.moc"
