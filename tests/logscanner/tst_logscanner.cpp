#include "gameprocess.h"
#include "namedprocess.h"
#include "scanner/gamefolders.h"
#include "scanner/logdiscovery.h"
#include "scanner/logscanner.h"
#include "scanner/match.h"
#include "scanner/platform.h"
#include "scanner/scanstatus.h"
#include "temphome.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// The status codes as the status signal carries them.
constexpr int Idle = int(ScanStatus::Idle);
constexpr int Initializing = int(ScanStatus::Initializing);
constexpr int AwaitingMatchStart = int(ScanStatus::AwaitingMatchStart);
constexpr int GameLoading = int(ScanStatus::GameLoading);
constexpr int GameInProgress = int(ScanStatus::GameInProgress);
constexpr int ReportingResult = int(ScanStatus::ReportingResult);
constexpr int Stopped = int(ScanStatus::Stopped);

// Collects what the scanner says, on the test's thread.
class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<int> statuses;
    QStringList sights; // "kind path mod"
    QStringList errors;
    QStringList lookups;
    std::vector<std::unique_ptr<Match>> matches;
    QList<int> handOvers; // how many matches each hand-over brought
    bool finished = false;

public slots:
    void onStatus(int code) { statuses << code; }
    void onSight(int kind, QString path, QString mod)
    {
        sights << QStringLiteral("%1 %2 %3").arg(kind).arg(path, mod).trimmed();
    }
    void onError(QString text) { errors << text; }
    void onLookup(QString steamId)
    {
        lookups << steamId;
    }
    void onEntries(const QVector<Match> &handed)
    {
        handOvers << int(handed.size());
        for (const Match &match : handed)
            matches.emplace_back(new Match(match));
    }
    void onFinished() { finished = true; }
};

// The scanner in a thread of its own, wired as the main window wires it.
class ScannerRun
{
public:
    explicit ScannerRun(const ScanEnvironment &environment)
        : scanner(new LogScanner(environment))
    {
        QObject::connect(scanner, &LogScanner::status, &receiver, &Receiver::onStatus);
        QObject::connect(scanner, &LogScanner::error, &receiver, &Receiver::onError);
        QObject::connect(scanner, &LogScanner::sight, &receiver, &Receiver::onSight);
        QObject::connect(scanner, &LogScanner::requestSteamLookup, &receiver, &Receiver::onLookup,
                         Qt::BlockingQueuedConnection);
        // Handed over by value: the scanner does not wait for the taker.
        QObject::connect(scanner, &LogScanner::matchesFinished, &receiver, &Receiver::onEntries,
                         Qt::QueuedConnection);
        QObject::connect(scanner, &LogScanner::finished, &receiver, &Receiver::onFinished);
        QObject::connect(scanner, &LogScanner::finished, &thread, &QThread::quit);
        QObject::connect(scanner, &LogScanner::finished, scanner, &QObject::deleteLater);
        scanner->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(scanner, "scan", Qt::QueuedConnection);
    }

    ~ScannerRun() { stop(); }

    // As the window does when the file system tells that the log changed.
    void wake() { scanner->wake(); }
    void setWatchedLog(const QString &path) { scanner->setWatchedLog(path); }

    // Asks the scanner to stop and waits for its thread; returns how long
    // that took.
    qint64 stop()
    {
        QElapsedTimer timer;
        timer.start();
        if (!stopped) {
            stopped = true;
            scanner->stop();
            while (!thread.wait(10))
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
        return timer.elapsed();
    }

    Receiver receiver;

private:
    QThread thread;
    LogScanner *scanner;
    bool stopped = false;
};

ScanEnvironment fastEnvironment(const QString &logFile)
{
    ScanEnvironment environment;
    environment.logFilePath = [logFile] { return logFile; };
    // The game is the test's own simulator, whatever else runs on the machine.
    environment.isGameRunning = GameProcess::anyRunning;
    environment.idleSleepMs = 300;
    environment.pollMs = 20;
    return environment;
}

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

void appendToLog(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(data), qint64(data.size()));
}

QByteArray line(const char *text)
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).left(11).toLatin1()
           + "    " + text + "\r\n";
}

// The statuses with repeats of the same code folded into one.
QList<int> folded(const QList<int> &statuses)
{
    QList<int> result;
    for (int code : statuses) {
        if (result.isEmpty() || result.last() != code)
            result << code;
    }
    return result;
}

const char participantA[] = "Match Started - [00000000:0000000a /steam/76561198000000001], slot =  0, ranking =   15";

// A log written by the test, each line stamped with its own time of day.
struct LogText
{
    QByteArray bytes;

    void add(const QDateTime &written, const QByteArray &text)
    {
        bytes += written.toString(QStringLiteral("HH:mm:ss.zzz")).left(11).toLatin1() + "    "
                 + text + "\r\n";
    }
    void head(const QDateTime &written)
    {
        add(written, "MOD -- Initializing mod 'Vantor'");
        add(written, "MOD -- Found profile: /steam/76561198000000001");
    }
    // A 1v1 whose result line comes at `ended` (the user's team 0 wins),
    // its recording ends a second later and its mission two; the first
    // `lines` lines of it only (-1: all). It is set up `length` seconds
    // before its end.
    void match(int session, qint64 key, const QDateTime &ended, int lines = -1, int length = 1500)
    {
        const QList<QPair<int, QByteArray>> all{
            {-length, "MMAN -- Created Matchinfo for sessionID " + QByteArray::number(session)},
            {-length + 1, "GAME -- *** Beginning mission 2p_mirage (2 Humans, 0 Computers)"},
            {-length + 2, "MMAN -- WorldwideAutomatchService::OnStartComplete - detected successful game start"},
            {-length + 3, "MMAN -- Match Started - [00000000:0000000a /steam/76561198000000001], slot =  0, ranking =   15"},
            {-length + 4, "MMAN -- Match Started - [00000000:0000000b /steam/76561198000000002], slot =  1, ranking =   -3"},
            {-length + 5, "GAME -- Starting mission..."},
            {-length + 6, "SIM -- Squad 12 has been killed (frame 900)"},
            {-1, "MOD -- PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:10, result:0:PS_WON"},
            {-1, "MOD -- PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:11, result:0:PS_KILLED"},
            {0, "MOD -- ReportMatchStatsForPVP - reporting game results for match [00000000:"
                    + QByteArray::number(key, 16).rightJustified(8, '0') + "]"},
            {1, "GAME -- PerformanceRecorder::EndRecording"},
            {2, "GAME -- Ending mission 'Win'"}};
        for (int i = 0; i < all.size() && (lines < 0 || i < lines); ++i)
            add(ended.addSecs(all.at(i).first), all.at(i).second);
    }
};

// Writes a file whose last write was at `modified`.
void writeFile(const QString &path, const QByteArray &data, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), qint64(data.size()));
    QVERIFY(file.flush()); // a later flush would write the time anew
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QDateTime at(const QDate &date, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(date, QTime(h, m, s, ms), Qt::LocalTime);
}

// The game, running beside a log the test wrote, writing nothing; the log's
// last write is then set to `lastWrite`.
bool startIdleGame(GameProcess &game, const TempHome &home, const QDateTime &lastWrite)
{
    if (!game.start(home.path(), {QStringLiteral("--append"), QStringLiteral("--hold"),
                                  QStringLiteral("-1")}))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!game.hasStarted() && waited.elapsed() < 10000)
        QTest::qWait(20);
    QFile log(home.logFile());
    return game.hasStarted() && log.open(QIODevice::ReadWrite)
           && log.setFileTime(lastWrite, QFileDevice::FileModificationTime);
}

// The log to follow, as the user chooses it while the scanner asks for it.
class ChosenLog
{
public:
    explicit ChosenLog(const QString &path)
        : path(path)
    {
    }
    void choose(const QString &chosen)
    {
        const QMutexLocker lock(&mutex);
        path = chosen;
    }
    QString current() const
    {
        const QMutexLocker lock(&mutex);
        return path;
    }

private:
    mutable QMutex mutex;
    QString path;
};

QStringList keysOf(const std::vector<std::unique_ptr<Match>> &matches)
{
    QStringList keys;
    for (const auto &match : matches)
        keys << match->matchKey();
    return keys;
}

} // namespace

class TestLogScanner : public QObject
{
    Q_OBJECT

private slots:
    void completeMatch_data();
    void completeMatch();
    void sessionHandsOnEveryFinishedMatch();
    void quitLineEndsTheMatch();
    void vanishedGameEndsTheMatch();
    void readsOnAfterTheGameQuits();
    void asksForEachPlayerOnceWhileLive();
    void otherModIsLeftAlone();
    void reopensAfterTheGameRestarts();
    void followsALogWrittenAnew();
    void noticesANewLogOfAnySize_data();
    void noticesANewLogOfAnySize();
    void leavesTheHeadWhenTheGameQuits();
    void logThatCannotBeOpened();
    void tellsWhatItSees();
    void stopEndsPromptly_data();
    void stopEndsPromptly();
    void datesEachMatch_data();
    void datesEachMatch();
    void replayGoesToTheNewestMatchThatFits_data();
    void replayGoesToTheNewestMatchThatFits();
    void cutOffKeepsADecidedResult_data();
    void cutOffKeepsADecidedResult();
    void decidedMatchOutlivesTheGame_data();
    void decidedMatchOutlivesTheGame();
    void followsTheNextGameIntoAnotherPrefix_data();
    void followsTheNextGameIntoAnotherPrefix();
    void readsALogLeftWithoutTheGame_data();
    void readsALogLeftWithoutTheGame();
    void readsALogChosenWithoutTheGame_data();
    void readsALogChosenWithoutTheGame();
    void wakeEndsThePauseAtTheEnd_data();
    void wakeEndsThePauseAtTheEnd();
};

void TestLogScanner::completeMatch_data()
{
    QTest::addColumn<int>("pace");
    QTest::addColumn<QList<int>>("announced"); // the folded status sequence after opening
    QTest::addColumn<bool>("asksForNames"); // the scanner asks for the players' lookups

    // Written line by line, each state is announced as it is reached and the
    // players are asked for while the match is played; written at once, the
    // whole match is read in one pass and handed on with its players, whom
    // the history asks for.
    QTest::newRow("line by line") << 60 << QList<int>{Initializing, AwaitingMatchStart, GameLoading, GameInProgress, ReportingResult, AwaitingMatchStart} << true;
    QTest::newRow("all at once") << 0 << QList<int>{Initializing, AwaitingMatchStart} << false;
}

void TestLogScanner::completeMatch()
{
    QFETCH(int, pace);
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--pace"), QString::number(pace),
                                     QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("1v1:won")}));
    if (pace == 0)
        QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 1, 10000);

    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(folded(run.receiver.statuses).endsWith(AwaitingMatchStart), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 1, 10000);

    const QJsonObject expected = game.summary().at(0).toObject();
    const Match &match = *run.receiver.matches.at(0);
    QCOMPARE(match.id, qint64(expected.value(QStringLiteral("id")).toInt()));
    QCOMPARE(match.map, expected.value(QStringLiteral("map")).toString());
    QCOMPARE(match.humans, 2);
    QCOMPARE(match.computers, 0);
    QCOMPARE(match.frames, expected.value(QStringLiteral("frames")).toInt());
    QCOMPARE(match.winner, expected.value(QStringLiteral("winner")).toInt());
    QCOMPARE(match.endedAt, expected.value(QStringLiteral("ended_at")).toString());
    QVERIFY(match.finished);
    QVERIFY(!match.aborted);
    QCOMPARE(match.players.size(), 2);
    QStringList steamIds;
    for (const Player &player : match.players) {
        QVERIFY(!player.isObserver);
        steamIds << QString::fromLatin1(player.steamId);
    }
    QVERIFY(match.players.at(0).isReporter != match.players.at(1).isReporter);
    QFETCH(bool, asksForNames);
    QCOMPARE(run.receiver.lookups, asksForNames ? steamIds : QStringList());

    // The replay of the match lies in the archive under its name.
    const QString archived = home.archiveFolder() + QLatin1Char('/')
                             + GameFolders::replayFileName(match.matchKey(), match.map);
    QCOMPARE(sha256Of(archived), expected.value(QStringLiteral("replay_sha256")).toString().toLatin1());

    QList<int> seen = folded(run.receiver.statuses);
    QCOMPARE(seen.takeFirst(), int(Idle));
    QFETCH(QList<int>, announced);
    QCOMPARE(seen, announced);
    QVERIFY(!run.receiver.statuses.contains(2));
}

void TestLogScanner::sessionHandsOnEveryFinishedMatch()
{
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("1v1"), QStringLiteral("2v2"),
                                     QStringLiteral("3v3"), QStringLiteral("laststand"),
                                     QStringLiteral("ai"), QStringLiteral("observers"),
                                     QStringLiteral("aborted")}));
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 7, 15000);

    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 5, 30000);
    QTest::qWait(300); // nothing further comes: the last-stand and computer matches are not handed on

    QStringList expectedKeys;
    for (const QJsonValue &value : game.summary()) {
        if (value.toObject().value(QStringLiteral("pvp_finished")).toBool())
            expectedKeys << value.toObject().value(QStringLiteral("key")).toString();
    }
    QStringList keys;
    for (const auto &match : run.receiver.matches)
        keys << match->matchKey();
    QCOMPARE(keys, expectedKeys);
    QCOMPARE(int(run.receiver.matches.size()), 5);
    // Read after the fact: the first match goes over at once, the others
    // together once the log is read to its end.
    QCOMPARE(run.receiver.handOvers, (QList<int>{1, 4}));

    const Match &observed = *run.receiver.matches.at(3);
    QCOMPARE(observed.players.size(), 3);
    QVERIFY(observed.players.at(2).isObserver);
    QVERIFY(run.receiver.matches.at(4)->aborted);

    // Read after the fact, only the last match's replay is still the game's
    // temp.rec: the earlier matches keep none rather than a wrong one.
    const QStringList archive = QDir(home.archiveFolder()).entryList(QDir::Files);
    const Match &last = *run.receiver.matches.back();
    QCOMPARE(archive, QStringList{GameFolders::replayFileName(last.matchKey(), last.map)});
}

void TestLogScanner::quitLineEndsTheMatch()
{
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("1v1"), QStringLiteral("quit")}));
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 2, 10000);

    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 2, 30000);
    const Match &quit = *run.receiver.matches.at(1);
    QVERIFY(quit.aborted);
    QVERIFY(quit.finished);
    QCOMPARE(quit.id, qint64(game.summary().at(1).toObject().value(QStringLiteral("id")).toInt()));
    // The log is left and, unchanged, not read again.
    QTRY_VERIFY_WITH_TIMEOUT(folded(run.receiver.statuses).mid(-2 + folded(run.receiver.statuses).size()) == QList<int>({Stopped, Idle}), 5000);
    QTest::qWait(1000);
    QCOMPARE(run.receiver.statuses.count(Initializing), 1);
    QCOMPARE(int(run.receiver.matches.size()), 2);
}

void TestLogScanner::vanishedGameEndsTheMatch()
{
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--pace"), QStringLiteral("15"),
                                     QStringLiteral("1v1"), QStringLiteral("vanish")}));
    ScannerRun run(fastEnvironment(home.logFile()));
    // (waiting without serving events would hold up the scanner's lookups)
    QTRY_VERIFY_WITH_TIMEOUT(!game.isRunning(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 2, 10000);
    const Match &vanished = *run.receiver.matches.at(1);
    QVERIFY(!vanished.finished);
    QVERIFY(vanished.aborted); // cut off before its result line
    QCOMPARE(vanished.players.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(folded(run.receiver.statuses).mid(-2 + folded(run.receiver.statuses).size()) == QList<int>({Stopped, Idle}), 5000);
}

void TestLogScanner::readsOnAfterTheGameQuits()
{
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("1000"),
                                     QStringLiteral("1v1"), QStringLiteral("1v1"),
                                     QStringLiteral("1v1")}));
    // Slow looks at the replay hold the scanner back until long after the
    // game has gone.
    ScanEnvironment environment = fastEnvironment(home.logFile());
    const auto lookAtReplay = environment.replayModified;
    environment.replayModified = [lookAtReplay](const QString &log) {
        QThread::msleep(400);
        return lookAtReplay(log);
    };
    ScannerRun run(environment);
    QTRY_VERIFY_WITH_TIMEOUT(!game.isRunning(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.statuses.contains(Stopped), 20000);
    // (a wait for a next match that the game's end cuts short hands on an
    // empty record, which registration drops)
    int finished = 0;
    QStringList players;
    for (const auto &match : run.receiver.matches) {
        if (match->id != -1) {
            QVERIFY(match->finished);
            ++finished;
            for (const Player &player : match->players) {
                if (!players.contains(QString::fromLatin1(player.steamId)))
                    players << QString::fromLatin1(player.steamId);
            }
        }
    }
    QCOMPARE(finished, 3);
    // Matches read after the fact bring their players to the history, which
    // asks for them: the scanner does not.
    QVERIFY(run.receiver.lookups.isEmpty());
}

// While matches are played, the scanner asks for each player as the match
// loads, and for a player met again minutes later not again.
void TestLogScanner::asksForEachPlayerOnceWhileLive()
{
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--pace"), QStringLiteral("5"),
                                     QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("1v1"), QStringLiteral("2v2")}));
    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 2, 60000);
    QStringList players;
    for (const auto &match : run.receiver.matches) {
        for (const Player &player : match->players) {
            if (!players.contains(QString::fromLatin1(player.steamId)))
                players << QString::fromLatin1(player.steamId);
        }
    }
    QCOMPARE(players.size(), 5); // the reporter plays both
    QCOMPARE(run.receiver.lookups, players);
}

void TestLogScanner::otherModIsLeftAlone()
{
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--mod"), QStringLiteral("DOW2"),
                                     QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("1v1")}));
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 1, 10000);

    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.statuses.contains(Stopped), 10000);
    QTest::qWait(1500);
    QCOMPARE(folded(run.receiver.statuses), (QList<int>{Idle, Initializing, Stopped, Idle}));
    QVERIFY(run.receiver.matches.empty());
    QVERIFY(run.receiver.lookups.isEmpty());
}

void TestLogScanner::reopensAfterTheGameRestarts()
{
    TempHome home;
    GameProcess first;
    QVERIFY(first.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("1500"),
                                      QStringLiteral("1v1")}));
    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!first.isRunning(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(folded(run.receiver.statuses).mid(-2 + folded(run.receiver.statuses).size()) == QList<int>({Stopped, Idle}), 10000);

    // The game starts again and writes a fresh log.
    GameProcess second;
    QVERIFY(second.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                       QStringLiteral("--first-id"), QStringLiteral("0x2000"),
                                       QStringLiteral("2v2")}));
    // (the wait for a match that was cut short by the game's end hands on an
    // empty record, which registration drops)
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.matches.back()->id == 0x2000, 15000);
    QCOMPARE(run.receiver.matches.back()->humans, 4);
    QCOMPARE(run.receiver.statuses.count(Initializing), 2);
}

void TestLogScanner::followsALogWrittenAnew()
{
    TempHome home;
    GameProcess first;
    QVERIFY(first.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                      QStringLiteral("1v1"), QStringLiteral("3v3")}));
    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 2, 10000);

    // A new game writes a shorter log over the old one before the scanner
    // has seen the first one end.
    GameProcess second;
    QVERIFY(second.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                       QStringLiteral("--first-id"), QStringLiteral("0x2000"),
                                       QStringLiteral("1v1")}));
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.matches.back()->id == 0x2000, 15000);
    QCOMPARE(run.receiver.statuses.count(Initializing), 2);
}

void TestLogScanner::noticesANewLogOfAnySize_data()
{
    QTest::addColumn<bool>("byRename");
    QTest::newRow("written anew in place, longer") << false;
    QTest::newRow("put in its place by a rename") << true;
}

// A new log that is not shorter than the read position is still a new log:
// the file's identity or its first bytes tell.
void TestLogScanner::noticesANewLogOfAnySize()
{
    QFETCH(bool, byRename);
    TempHome home;
    GameProcess game; // the running game, whose log is about to be replaced
    QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("1v1")}));
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 1, 10000);
    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 10000);

    // The next log, written elsewhere: longer, with other match numbers.
    TempHome other;
    GameProcess writer;
    QVERIFY(writer.start(other.path(), {QStringLiteral("--seed"), QStringLiteral("5"),
                                        QStringLiteral("--first-id"), QStringLiteral("0x2000"),
                                        QStringLiteral("2v2"), QStringLiteral("1v1")}));
    QVERIFY(writer.waitForFinished());
    QFile next(other.logFile());
    QVERIFY(next.size() > QFileInfo(home.logFile()).size());
    if (byRename) {
        QVERIFY(QFile::remove(home.logFile()));
        QVERIFY(next.rename(home.logFile()));
    } else {
        QVERIFY(next.open(QIODevice::ReadOnly));
        QFile log(home.logFile());
        QVERIFY(log.open(QIODevice::ReadWrite)); // no truncation: written over from its start
        QCOMPARE(log.write(next.readAll()), next.size());
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 3, 15000);
    QCOMPARE(run.receiver.matches.at(1)->id, qint64(0x2000));
    QCOMPARE(run.receiver.matches.at(2)->id, qint64(0x2001));
    QCOMPARE(run.receiver.statuses.count(Initializing), 2);
}

// The game quits before its log names the profile, then starts again with a
// fresh log: the scanner leaves the head it waited in and follows the new log.
void TestLogScanner::leavesTheHeadWhenTheGameQuits()
{
    TempHome home;
    home.createGameFolders();
    {
        QFile log(home.logFile());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(line("MOD -- Initializing mod 'Vantor'"));
    }
    GameProcess first; // writes nothing, runs as the game
    QVERIFY(first.start(home.path(), {QStringLiteral("--append"), QStringLiteral("--hold"),
                                      QStringLiteral("-1")}));
    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.statuses.contains(Initializing), 10000);
    first.kill();
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.statuses.contains(Stopped), 10000);

    GameProcess second;
    QVERIFY(second.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                       QStringLiteral("--first-id"), QStringLiteral("0x2000"),
                                       QStringLiteral("1v1")}));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 15000);
    QCOMPARE(run.receiver.matches.at(0)->id, qint64(0x2000));
}

void TestLogScanner::logThatCannotBeOpened()
{
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1")}));
    ScannerRun run(fastEnvironment(home.path() + QStringLiteral("/no/such/warnings.txt")));
    // While the game runs, every idle pass tries again.
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.errors.size() >= 2, 10000);
    QVERIFY(run.receiver.errors.at(0).startsWith(QStringLiteral("Cannot open log file: ")));
    QVERIFY(run.receiver.errors.at(0).size() > int(qstrlen("Cannot open log file: ")));
    QVERIFY(!run.receiver.statuses.contains(Initializing));
}

// Told once each time it changes: no game, then the log of another mod,
// then the mod's own log.
void TestLogScanner::tellsWhatItSees()
{
    TempHome home;
    const QString log = home.logFile();
    ScannerRun run(fastEnvironment(log));
    const QString noGame = QString::number(int(LogSight::NoGame));
    QTRY_COMPARE_WITH_TIMEOUT(run.receiver.sights, QStringList{noGame}, 5000);

    GameProcess other;
    QVERIFY(other.start(home.path(), {QStringLiteral("--mod"), QStringLiteral("DOW2"),
                                      QStringLiteral("--hold"), QStringLiteral("-1")}));
    const QString otherMod = QStringLiteral("%1 %2 DOW2").arg(int(LogSight::OtherMod)).arg(log);
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.sights.contains(otherMod), 10000);
    QTest::qWait(1000); // idle passes with the same sight tell nothing new
    QCOMPARE(run.receiver.sights.mid(run.receiver.sights.indexOf(otherMod)), QStringList{otherMod});
    other.kill();

    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("1v1")}));
    const QString following = QStringLiteral("%1 %2").arg(int(LogSight::Following)).arg(log);
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.sights.endsWith(following), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 10000);
    QCOMPARE(run.receiver.sights.mid(run.receiver.sights.indexOf(otherMod)).count(following), 1);
}

void TestLogScanner::stopEndsPromptly_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("idle, no game") << "idle";
    QTest::newRow("at the end of the log head") << "head";
    QTest::newRow("during a match") << "match";
}

void TestLogScanner::stopEndsPromptly()
{
    QFETCH(QString, where);
    TempHome home;
    home.createGameFolders();
    ScanEnvironment environment; // the real pauses of 5 s and 200 ms
    environment.logFilePath = [&home] { return home.logFile(); };
    environment.isGameRunning = GameProcess::anyRunning;

    GameProcess game;
    if (where != QLatin1String("idle")) {
        QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1")}));
        QTRY_VERIFY_WITH_TIMEOUT(game.hasStarted(), 10000);
    }
    if (where == QLatin1String("head")) {
        // A log still without the profile line.
        QFile log(home.logFile());
        QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        log.write(line("GAME -- Starting up"));
    } else if (where == QLatin1String("match")) {
        appendToLog(home.logFile(), line("Created Matchinfo for sessionID 42")
                                        + line("GAME -- *** Beginning mission 2p_mirage (2 Humans, 0 Computers)")
                                        + line("WorldwideAutomatchService::OnStartComplete - detected successful game start")
                                        + line(participantA));
    }

    ScannerRun run(environment);
    const int reached = where == QLatin1String("idle") ? Idle
                        : where == QLatin1String("head") ? Initializing
                                                         : GameLoading;
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.statuses.contains(reached), 15000);
    QTest::qWait(100);
    QVERIFY2(run.stop() < 1000, "the scanner took too long to stop");
    QVERIFY(run.receiver.finished || QTest::qWaitFor([&] { return run.receiver.finished; }, 1000));
    // A match cut short by the stop is not handed on to a closing window.
    QVERIFY(run.receiver.matches.empty());
}

// Each match gets its own date from the log: the log's last write and the
// midnights counted back through it, however old the log is.
void TestLogScanner::datesEachMatch_data()
{
    QTest::addColumn<QList<QDateTime>>("ends"); // of the matches, in the log's order
    QTest::addColumn<QDateTime>("lastWrite");

    const QDate today = QDate::currentDate();
    const QDate d = today.addDays(-3);
    QTest::newRow("an evening and two midnights, three days ago")
        << QList<QDateTime>{at(d, 21, 30), at(d, 23, 58, 30, 10), at(d.addDays(1), 0, 40),
                            at(d.addDays(1), 22, 15), at(d.addDays(2), 0, 5, 59, 990)}
        << at(d.addDays(2), 0, 6, 30);
    QTest::newRow("last night, read today")
        << QList<QDateTime>{at(today.addDays(-1), 23, 20), at(today.addDays(-1), 23, 59, 0)}
        << at(today.addDays(-1), 23, 59, 5);
}

void TestLogScanner::datesEachMatch()
{
    QFETCH(QList<QDateTime>, ends);
    QFETCH(QDateTime, lastWrite);
    TempHome home;
    home.createGameFolders();
    LogText log;
    log.head(ends.first().addSecs(-3600));
    for (int i = 0; i < ends.size(); ++i)
        log.match(100 + i, 0x5000 + i, ends.at(i));
    writeFile(home.logFile(), log.bytes, lastWrite);
    GameProcess game;
    QVERIFY(startIdleGame(game, home, lastWrite));

    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), ends.size(), 15000);
    QList<QDateTime> dated;
    for (const auto &match : run.receiver.matches) {
        QVERIFY(!match->aborted);
        QCOMPARE(match->endedAt, match->endDateTime.toString(QStringLiteral("HH:mm:ss.zzz")).left(11));
        dated << match->endDateTime;
    }
    QCOMPARE(dated, ends);

    // Newest first, the matches come in the log's order reversed.
    std::vector<const Match *> newestFirst;
    for (const auto &match : run.receiver.matches)
        newestFirst.push_back(match.get());
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [](const Match *a, const Match *b) {
        return a->endDateTime > b->endDateTime;
    });
    for (int i = 0; i < ends.size(); ++i)
        QCOMPARE(newestFirst.at(size_t(i))->id, qint64(0x5000 + ends.size() - 1 - i));
}

// A week of play read after the fact: the game's temp.rec goes to the one
// match whose recording ended when the file was written, on that day, and of
// two that fit, to the newer.
void TestLogScanner::replayGoesToTheNewestMatchThatFits_data()
{
    QTest::addColumn<QDateTime>("replayWritten");
    QTest::addColumn<int>("claimant"); // index of the match that keeps it; -1: none

    const QDate first = QDate::currentDate().addDays(-7);
    const QDate last = first.addDays(6);
    // Matches 0 to 6 end at 20:00:00 on each day, match 7 at 20:01:30 on the last.
    QTest::newRow("the last match's replay") << at(last, 20, 1, 33) << 7;
    QTest::newRow("two fit: the newer keeps it") << at(last, 20, 0, 5) << 7;
    QTest::newRow("the same hour three days earlier") << at(first.addDays(3), 20, 0, 4) << 3;
    QTest::newRow("no match ended then") << at(last, 15, 0) << -1;
}

void TestLogScanner::replayGoesToTheNewestMatchThatFits()
{
    QFETCH(QDateTime, replayWritten);
    QFETCH(int, claimant);
    TempHome home;
    home.createGameFolders();
    const QDate first = QDate::currentDate().addDays(-7);
    LogText log;
    log.head(at(first, 18, 0));
    for (int day = 0; day < 7; ++day)
        log.match(200 + day, 0x6000 + day, at(first.addDays(day), 20, 0));
    log.match(207, 0x6007, at(first.addDays(6), 20, 1, 30), -1, 80);
    writeFile(home.logFile(), log.bytes, at(first.addDays(6), 20, 1, 40));
    writeFile(home.playbackFolder() + QStringLiteral("/temp.rec"), "the game's replay", replayWritten);
    GameProcess game;
    QVERIFY(startIdleGame(game, home, at(first.addDays(6), 20, 1, 40)));

    ScannerRun run(fastEnvironment(home.logFile()));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 8, 15000);
    const QStringList archived = QDir(home.archiveFolder()).entryList(QDir::Files);
    QStringList expected;
    if (claimant >= 0)
        expected << GameFolders::replayFileName(Match::keyFor(0x6000 + claimant), QStringLiteral("2p_mirage"));
    QCOMPARE(archived, expected);
}

// Cut off by the game's end or by a new log: a match whose result line was
// read is handed on with its winner and is no aborted match; one cut off
// before it is.
void TestLogScanner::cutOffKeepsADecidedResult_data()
{
    QTest::addColumn<bool>("newLog"); // else the game ends
    QTest::addColumn<int>("lines");   // of the match written before the cut
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<int>("winner");

    QTest::newRow("game ends after the kill line") << false << 7 << true << -1;
    QTest::newRow("game ends after the result line") << false << 10 << false << 0;
    QTest::newRow("game ends after the recording end") << false << 11 << false << 0;
    QTest::newRow("new log after the kill line") << true << 7 << true << -1;
    QTest::newRow("new log after the result line") << true << 10 << false << 0;
}

void TestLogScanner::cutOffKeepsADecidedResult()
{
    QFETCH(bool, newLog);
    QFETCH(int, lines);
    TempHome home;
    home.createGameFolders();
    const QDateTime now = QDateTime::currentDateTime();
    LogText log;
    log.head(now.addSecs(-1600));
    log.match(300, 0x7000, now.addSecs(-2), lines);
    writeFile(home.logFile(), log.bytes, now);
    GameProcess game;
    QVERIFY(startIdleGame(game, home, now));

    // The game ends when the test says so.
    auto running = std::make_shared<std::atomic<bool>>(true);
    ScanEnvironment environment = fastEnvironment(home.logFile());
    environment.isGameRunning = [running] { return running->load(); };
    ScannerRun run(environment);
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.statuses.contains(ReportingResult), 15000);
    QTest::qWait(100);
    QVERIFY(run.receiver.matches.empty());
    if (newLog) {
        QVERIFY(QFile::remove(home.logFile()));
        LogText next;
        next.head(now);
        writeFile(home.logFile(), next.bytes, QDateTime::currentDateTime());
    } else {
        game.kill();
        running->store(false);
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 15000);
    const Match &match = *run.receiver.matches.front();
    QCOMPARE(match.matchKey(), Match::keyFor(lines >= 10 ? 0x7000 : 300));
    QTEST(match.aborted, "aborted");
    QTEST(match.winner, "winner");
}

// The program's own game check, on a real process of this test's own: a game
// that has quit is gone, also while its launcher has not collected it yet.
ScanEnvironment withRealGameCheck(ScanEnvironment environment, const QString &name)
{
    environment.isGameRunning = [name] { return Platform::isProcessRunning(name); };
    return environment;
}

void TestLogScanner::decidedMatchOutlivesTheGame_data()
{
    QTest::addColumn<int>("launcher");
    QTest::newRow("game collected") << int(NamedProcess::Collects);
    QTest::newRow("game left uncollected") << int(NamedProcess::LeavesUncollected);
}

// A player quits at the score screen: the log ends with the recording, the
// game ends, and the decided match goes over with its result.
void TestLogScanner::decidedMatchOutlivesTheGame()
{
    QFETCH(int, launcher);
    TempHome home;
    home.createGameFolders();
    const QDateTime now = QDateTime::currentDateTime();
    LogText log;
    log.head(now.addSecs(-1600));
    log.match(300, 0x7000, now.addSecs(-2), 11); // up to the recording's end
    writeFile(home.logFile(), log.bytes, now);
    const QString name = NamedProcess::uniqueName(0);
    NamedProcess game;
    QVERIFY(game.start(home.path(), name, NamedProcess::Launcher(launcher)));

    ScannerRun run(withRealGameCheck(fastEnvironment(home.logFile()), name));
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.statuses.contains(ReportingResult), 15000);
    QTest::qWait(100);
    QVERIFY(run.receiver.matches.empty());
    game.end();
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 5000);
    const Match &match = *run.receiver.matches.front();
    QCOMPARE(match.matchKey(), Match::keyFor(0x7000));
    QVERIFY(!match.aborted);
    QCOMPARE(match.winner, 0);
    QTRY_VERIFY_WITH_TIMEOUT(folded(run.receiver.statuses).endsWith(Idle), 5000);
}

void TestLogScanner::followsTheNextGameIntoAnotherPrefix_data()
{
    decidedMatchOutlivesTheGame_data();
}

// The game is played in one Proton prefix, quits, and is started in another:
// the log written there is followed, and its match's replay archived beside it.
void TestLogScanner::followsTheNextGameIntoAnotherPrefix()
{
    QFETCH(int, launcher);
    TempHome home;
    const auto documentsIn = [&home](const QString &prefix) {
        return home.path() + QLatin1Char('/') + prefix + QStringLiteral("/drive_c/users/steamuser/Documents");
    };
    const QString game = QStringLiteral("/My Games/Dawn of War II - Retribution");
    const QString firstLog = documentsIn(QStringLiteral(".wine")) + game + QStringLiteral("/logfiles/warnings.txt");
    const QString secondGame = documentsIn(QStringLiteral("second")) + game;
    for (const QString &folder : {QFileInfo(firstLog).path(), secondGame + QStringLiteral("/logfiles"),
                                  secondGame + QStringLiteral("/playback")})
        QVERIFY(QDir().mkpath(folder));

    LogDiscovery::Places places;
    places.home = home.path();
    places.winePrefix = home.path() + QStringLiteral("/second");
    places.documents = home.documents();
    ScanEnvironment environment = fastEnvironment(QString());
    LogDiscovery(QString(), places).serve(environment);
    const QString name = NamedProcess::uniqueName(0);
    environment = withRealGameCheck(environment, name);

    const QDateTime now = QDateTime::currentDateTime();
    LogText first;
    first.head(now.addSecs(-1700));
    first.match(310, 0x7100, now.addSecs(-62));
    writeFile(firstLog, first.bytes, now.addSecs(-60));
    auto firstGame = std::make_unique<NamedProcess>();
    QVERIFY(firstGame->start(home.path(), name, NamedProcess::Launcher(launcher)));
    ScannerRun run(environment);
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 15000);
    firstGame->end();
    QTRY_VERIFY_WITH_TIMEOUT(folded(run.receiver.statuses).endsWith(Idle), 5000);

    // The next start, in the other prefix.
    NamedProcess secondRun;
    QVERIFY(secondRun.start(home.path(), name, NamedProcess::Collects));
    LogText second;
    second.head(now.addSecs(-1500));
    second.match(320, 0x7200, now.addSecs(-3));
    writeFile(secondGame + QStringLiteral("/playback/temp.rec"), "the second prefix's replay",
              now.addSecs(-2));
    writeFile(secondGame + QStringLiteral("/logfiles/warnings.txt"), second.bytes, now);
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 2, 15000);
    QCOMPARE(run.receiver.matches.back()->matchKey(), Match::keyFor(0x7200));
    const QString archived = secondGame + QStringLiteral("/playback/OSTREL/")
                             + GameFolders::replayFileName(Match::keyFor(0x7200), QStringLiteral("2p_mirage"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(archived), 5000);
}

// Matches played while the program was not running are read from the log the
// game left, although no game runs: at its next start the game writes the log
// anew and they are gone. Each goes over once; a match the log holds without
// its result does not go over at all.
void TestLogScanner::readsALogLeftWithoutTheGame_data()
{
    QTest::addColumn<int>("lastLines"); // of a third match at the log's end: 0 none
    QTest::addColumn<QStringList>("keys"); // the matches handed over

    const QStringList two{Match::keyFor(0x5100), Match::keyFor(0x5101)};
    QTest::newRow("two finished matches") << 0 << two;
    QTest::newRow("and one cut off in play") << 7 << two;
    QTest::newRow("and one cut off after its result")
        << 10 << (two + QStringList{Match::keyFor(0x5102)});
}

void TestLogScanner::readsALogLeftWithoutTheGame()
{
    QFETCH(int, lastLines);
    QFETCH(QStringList, keys);
    TempHome home;
    home.createGameFolders();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime secondEnd = now.addSecs(-2 * 3600);
    LogText log;
    log.head(now.addSecs(-4 * 3600));
    log.match(100, 0x5100, now.addSecs(-3 * 3600));
    log.match(101, 0x5101, secondEnd);
    QDateTime lastWrite = secondEnd.addSecs(2);
    if (lastLines > 0) {
        lastWrite = now.addSecs(-3600);
        log.match(102, 0x5102, lastWrite, lastLines);
    }
    writeFile(home.logFile(), log.bytes, lastWrite);
    // The game's replay is the second match's: the only one archived.
    writeFile(home.playbackFolder() + QStringLiteral("/temp.rec"), "the second match's replay",
              secondEnd.addSecs(1));

    QVERIFY(!GameProcess::anyRunning());
    ScannerRun run(fastEnvironment(home.logFile()));
    const QString following = QStringLiteral("%1 %2").arg(int(LogSight::Following)).arg(home.logFile());
    const QString noGame = QString::number(int(LogSight::NoGame));
    QTRY_COMPARE_WITH_TIMEOUT(run.receiver.sights, (QStringList{following, noGame}), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), keys.size(), 5000);
    // Idle passes go by without reading the log again.
    QTest::qWait(1000);
    QCOMPARE(keysOf(run.receiver.matches), keys);
    for (const auto &match : run.receiver.matches) {
        QVERIFY(!match->aborted);
        QCOMPARE(match->winner, 0);
    }
    QCOMPARE(run.receiver.statuses.count(Initializing), 1);
    QVERIFY(run.receiver.errors.isEmpty());
    QVERIFY(run.receiver.lookups.isEmpty()); // the history asks for the players
    QCOMPARE(QDir(home.archiveFolder()).entryList(QDir::Files),
             QStringList{GameFolders::replayFileName(Match::keyFor(0x5101), QStringLiteral("2p_mirage"))});

    // The game starts again and writes its log anew: only its own match comes.
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("--first-id"), QStringLiteral("0x2000"),
                                     QStringLiteral("1v1")}));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), keys.size() + 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(folded(run.receiver.statuses).endsWith(AwaitingMatchStart), 5000);
    QTest::qWait(500);
    QCOMPARE(keysOf(run.receiver.matches), keys + QStringList{Match::keyFor(0x2000)});
    QCOMPARE(run.receiver.statuses.count(Initializing), 2);
}

// A log chosen while no game runs is read at once, whether or not the log
// followed before was there.
void TestLogScanner::readsALogChosenWithoutTheGame_data()
{
    QTest::addColumn<bool>("firstExists");
    QTest::newRow("after a log that is not there") << false;
    QTest::newRow("after another log") << true;
}

void TestLogScanner::readsALogChosenWithoutTheGame()
{
    QFETCH(bool, firstExists);
    TempHome home;
    home.createGameFolders();
    const QDateTime now = QDateTime::currentDateTime();
    QStringList keys;
    if (firstExists) {
        LogText first;
        first.head(now.addSecs(-7200));
        first.match(100, 0x5200, now.addSecs(-3600));
        writeFile(home.logFile(), first.bytes, now.addSecs(-3590));
        keys << Match::keyFor(0x5200);
    }
    const QString chosen = home.path() + QStringLiteral("/proton/warnings.txt");
    QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
    LogText other;
    other.head(now.addSecs(-3600));
    other.match(200, 0x5300, now.addSecs(-1800));
    other.match(201, 0x5301, now.addSecs(-600));
    writeFile(chosen, other.bytes, now.addSecs(-590));

    auto log = std::make_shared<ChosenLog>(home.logFile());
    ScanEnvironment environment = fastEnvironment(QString());
    environment.logFilePath = [log] { return log->current(); };
    environment.idleSleepMs = 60000; // the choice wakes the scanner, as the window does
    ScannerRun run(environment);
    // At rest: idle, or in the pause after leaving the first log.
    const auto resting = [&run] {
        const QList<int> &statuses = run.receiver.statuses;
        return !statuses.isEmpty() && (statuses.last() == Idle || statuses.last() == Stopped);
    };
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), keys.size(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(resting(), 5000);

    log->choose(chosen);
    run.wake();
    keys << Match::keyFor(0x5300) << Match::keyFor(0x5301);
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), keys.size(), 10000);
    QTest::qWait(300);
    QCOMPARE(keysOf(run.receiver.matches), keys);
    QCOMPARE(run.receiver.statuses.count(Initializing), firstExists ? 2 : 1);
    QVERIFY(run.receiver.errors.isEmpty());
}

// At rest at the log's end, the scanner looks again only after its pause,
// unless woken. A log whose changes wake it is looked at on the scanner's own
// only now and then; any other log at every short pause.
void TestLogScanner::wakeEndsThePauseAtTheEnd_data()
{
    QTest::addColumn<int>("pollMs");
    QTest::addColumn<QString>("watched"); // the log watched: "" none, "this" or "other"
    QTest::addColumn<bool>("rests");      // the new match waits for the wake

    QTest::newRow("long pause") << 120000 << "" << true;
    QTest::newRow("this log watched") << 20 << "this" << true;
    QTest::newRow("another log watched") << 20 << "other" << false;
}

void TestLogScanner::wakeEndsThePauseAtTheEnd()
{
    QFETCH(int, pollMs);
    QFETCH(QString, watched);
    QFETCH(bool, rests);
    if (!watched.isEmpty() && !Platform::changeNoticesAreReliable())
        QSKIP("change notices do not come for every write here: the short pause stays");
    TempHome home;
    GameProcess game;
    QVERIFY(game.start(home.path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                     QStringLiteral("1v1")}));
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 1, 10000);
    ScanEnvironment environment = fastEnvironment(home.logFile());
    environment.pollMs = pollMs;
    environment.watchedPollMs = 120000; // far longer than the test
    ScannerRun run(environment);
    if (!watched.isEmpty())
        run.setWatchedLog(watched == QLatin1String("this") ? home.logFile()
                                                           : home.path() + QStringLiteral("/other.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(folded(run.receiver.statuses).endsWith(AwaitingMatchStart), 5000);
    QTest::qWait(100); // at rest at the log's end

    GameProcess next;
    QVERIFY(next.start(home.path(), {QStringLiteral("--append"), QStringLiteral("--first-id"),
                                     QStringLiteral("0x2000"), QStringLiteral("1v1")}));
    QVERIFY(next.waitForFinished());
    if (rests) {
        // Unwoken, the scanner still rests.
        QTest::qWait(500);
        QCOMPARE(int(run.receiver.matches.size()), 1);
        run.wake();
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(run.receiver.matches.size()), 2, 10000);
    QCOMPARE(run.receiver.matches.back()->id, qint64(0x2000));
    // Stopping still ends every wait at once.
    QVERIFY(run.stop() < 5000);
}

QTEST_GUILESS_MAIN(TestLogScanner)
#include "tst_logscanner.moc"
