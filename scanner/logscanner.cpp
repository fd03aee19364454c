#include "logscanner.h"

#include "gamefolders.h"
#include "linereader.h"
#include "loadingmatch.h"
#include "logdates.h"
#include "logdiscovery.h"
#include "logging.h"
#include "match.h"
#include "matchtracker.h"
#include "platform.h"
#include "scanstatus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <optional>

ScanEnvironment::ScanEnvironment()
    : isGameRunning(GameFolders::isGameRunning)
{
    LogDiscovery().serve(*this);
}

namespace {

// How much of the log's head is kept to tell a log written anew in place.
constexpr int headLength = 512;
// A participant's Steam lookup is asked for again only after this long (a
// match later, in a live evening).
constexpr qint64 lookupRepeatMs = 5 * 60 * 1000;
// Matches of a log read after the fact go over this many at a time.
constexpr int handOverBatch = 32;

} // namespace

// Everything that belongs to one run of scan().
class LogScanner::Run
{
public:
    explicit Run(LogScanner &scanner)
        : scanner(scanner)
        , env(scanner.environment)
        , tracker(hooks())
    {
        sinceStart.start();
    }

    void exec();

private:
    MatchTracker::Hooks hooks();
    bool stopped() const { return scanner.stopRequested.load(std::memory_order_relaxed); }
    // Waits, waking at once for a stop request.
    void sleep(int ms) const;
    void see(LogSight kind, const QString &path = QString(), const QString &mod = QString());
    void announce(ScanStatus state);
    // Asks for the Steam lookups of a match still being played.
    void askForLookups();
    // Hands the finished matches over.
    void handOver();
    // At the end of the log: tells of the match the running game loads now.
    void tellLoading();
    // The match told loading is over.
    void endLoading();
    // How long to rest at the end of the log.
    int endOfLogPause() const;
    // Whether the game's replay fits the recording the log ended at `ended`
    // and no later recording in the log fits it too.
    bool fitsNewest(const QDateTime &ended);

    // Whether a complete line waits, reading what the log has gained.
    bool lineWaits();
    // The next line that can mean anything to the recognition; the lines
    // before it are skipped unseen.
    bool nextLine(LineReader::Line *line);
    // Looks whether the log's path now names another file, or the same file
    // written anew from its start.
    void lookAtLog();
    // Time to leave the log: everything in it has been read, and the game
    // has ended or has started a new log. A scanner that fell behind still
    // reads the matches the game logged before it quit.
    bool logDone();

    void idle();
    void initialize();
    void leaveLog();
    void runMatch();

    LogScanner &scanner;
    const ScanEnvironment &env;
    QString logPath;
    QFile file;
    LineReader reader;
    MatchTracker tracker;
    LogDates dates;
    qint64 lastSeen = -1; // the log's time when last left; -1: not left yet
    Platform::FileStamp opened;  // the log as it was opened
    Platform::FileStamp lastLook; // as it was at the last look
    QByteArray head;
    bool logReplaced = false;  // the path names another file now
    bool logRewritten = false; // the open file was written anew from its start
    bool triedToOpen = false;
    bool gameSeen = false;       // the game ran while the open log was read
    bool readWithoutGame = false; // the log at logPath was read while no game ran
    std::optional<ScanStatus> lastAnnounced;
    bool sightKnown = false;
    LogSight sight = LogSight::NoGame;
    QString sightPath;
    QString sightMod;
    QElapsedTimer sinceStart;
    QHash<QString, qint64> lookedUp; // Steam id -> when last asked for (sinceStart)
    QStringList pendingLookups;      // of the match in hand, not asked for yet
    QVector<Match> finishedMatches;  // not handed over yet
    bool handedOverFromLog = false;  // a match of the open log went over
    // The game's replay as last looked at, and the clock then (UTC ms).
    QDateTime replayTime;
    qint64 replayLookedAt = 0;
    // Reached the end of the open log while the game ran: what is read from
    // then on is being written now.
    bool caughtUp = false;
    quint64 staleMatch = 0; // loading already when the log was caught up with
    quint64 toldMatch = 0;  // told loading (MatchTracker::matchesBegun), 0: none
    int toldPlayers = 0;
};

MatchTracker::Hooks LogScanner::Run::hooks()
{
    MatchTracker::Hooks h;
    h.actions.requestSteamLookup = [this](const QString &steamId) {
        // Asked for once the scanner has caught up with the log: a match
        // handed on before then brings its players to the history, which
        // asks for them itself.
        pendingLookups.append(steamId);
    };
    h.actions.dateOfLine = [this](const QString &timeStamp) {
        return dates.dateTime(reader.lineOffset(), timeStamp);
    };
    h.actions.archiveReplay = [this](const QString &name, const QDateTime &ended) {
        if (env.archiveReplay && fitsNewest(ended))
            env.archiveReplay(logPath, name, ended, [this](int ms) {
                sleep(ms);
                return !stopped();
            });
    };
    h.handOn = [this](std::unique_ptr<Match> match) {
        if (stopped()) {
            // The window is closing and can no longer take it.
            qCDebug(lcScanner) << "match dropped at stop, players: " << match->players.size();
            return;
        }
        pendingLookups.clear();
        endLoading();
        finishedMatches.push_back(std::move(*match));
        // The first match of a log goes over at once; the rest of a log read
        // after the fact a few dozen at a time.
        if (!handedOverFromLog || finishedMatches.size() >= handOverBatch)
            handOver();
    };
    return h;
}

void LogScanner::Run::exec()
{
    while (!stopped()) {
        switch (tracker.state()) {
        case ScanStatus::Idle:
            idle();
            break;
        case ScanStatus::Initializing:
            initialize();
            break;
        case ScanStatus::AwaitingMatchStart:
            if (logDone())
                tracker.setState(ScanStatus::Stopped);
            else
                runMatch();
            break;
        case ScanStatus::Stopped:
            leaveLog();
            break;
        default:
            // Only the match loop stands in the other states.
            runMatch();
            break;
        }
    }
    tracker.drop();
    endLoading();
    // What was read before the stop still goes over: the window registers
    // it before it closes.
    handOver();
    file.close();
    qCDebug(lcScanner) << "End";
}

void LogScanner::Run::sleep(int ms) const
{
    if (ms > 0 && scanner.wakeUp.tryAcquire(1, ms) && stopped())
        scanner.wakeUp.release(); // every later wait ends at once too
}

void LogScanner::Run::see(LogSight kind, const QString &path, const QString &mod)
{
    if (sightKnown && kind == sight && path == sightPath && mod == sightMod)
        return;
    sightKnown = true;
    sight = kind;
    sightPath = path;
    sightMod = mod;
    emit scanner.sight(int(kind), path, mod);
}

void LogScanner::Run::announce(ScanStatus state)
{
    // Each match of a log read after the fact begins with the same state:
    // the window hears of a state once, not once a match.
    if (lastAnnounced == state)
        return;
    lastAnnounced = state;
    emit scanner.status(int(state));
}

int LogScanner::Run::endOfLogPause() const
{
    // Woken by every change of the log, the scanner looks at it on its own
    // only as a safety net.
    if (Platform::changeNoticesAreReliable() && !logPath.isEmpty()
        && scanner.watchedLog() == logPath)
        return qMax(env.pollMs, env.watchedPollMs);
    return env.pollMs;
}

void LogScanner::Run::handOver()
{
    if (finishedMatches.isEmpty())
        return;
    handedOverFromLog = true;
    emit scanner.matchesFinished(finishedMatches);
    finishedMatches.clear();
}

void LogScanner::Run::tellLoading()
{
    const Match *match = tracker.matchInHand();
    const ScanStatus state = tracker.state();
    const quint64 number = tracker.matchesBegun();
    const bool loading = match && state == ScanStatus::GameLoading && match->isPvp()
                         && !match->players.isEmpty();
    if (!caughtUp) {
        // A match loading already when the log was first caught up with
        // was read after the fact: it may have been left long ago.
        caughtUp = true;
        if (loading)
            staleMatch = number;
    }
    const bool running = match && (state == ScanStatus::GameLoading
                                   || state == ScanStatus::GameInProgress
                                   || state == ScanStatus::ReportingResult);
    if (toldMatch != 0 && (toldMatch != number || !running))
        endLoading();
    if (!loading || number == staleMatch)
        return;
    if (toldMatch == number && toldPlayers == match->players.size())
        return;
    toldMatch = number;
    toldPlayers = match->players.size();
    LoadingMatch told;
    told.id = match->id;
    told.map = match->map;
    told.humans = match->humans;
    told.players = match->players;
    emit scanner.matchLoading(told);
}

void LogScanner::Run::endLoading()
{
    if (toldMatch == 0)
        return;
    toldMatch = 0;
    toldPlayers = 0;
    emit scanner.matchLoadingEnded();
}

void LogScanner::Run::askForLookups()
{
    // A live evening names the same few players match after match: each is
    // asked for once in a while, not at every match.
    const qint64 now = sinceStart.elapsed();
    for (const QString &steamId : qAsConst(pendingLookups)) {
        if (stopped())
            break;
        const auto asked = lookedUp.find(steamId);
        if (asked != lookedUp.end() && now - *asked < lookupRepeatMs)
            continue;
        lookedUp.insert(steamId, now);
        emit scanner.requestSteamLookup(steamId);
    }
    pendingLookups.clear();
}

bool LogScanner::Run::fitsNewest(const QDateTime &ended)
{
    if (!env.replayModified)
        return true; // the archive decides alone
    // A replay that does not fit is not asked for again: of a long log read
    // after the fact, most matches lost theirs long ago.
    //
    // The replay is looked at once for all the matches that ended well before
    // that look: whatever the game writes later is too new for them, so the
    // replay as it was then answers for them exactly.
    const qint64 margin = 3 * 60 * 1000; // beyond the fit's 2 minutes
    if (!ended.isValid() || replayLookedAt == 0
        || ended.toMSecsSinceEpoch() >= replayLookedAt - margin) {
        replayLookedAt = QDateTime::currentMSecsSinceEpoch();
        replayTime = env.replayModified(logPath);
    }
    if (!GameFolders::replayFits(replayTime, ended))
        return false;
    const QList<QDateTime> later =
        dates.linesWith(LogLine::recordingEndMarker(), reader.lineOffset());
    for (const QDateTime &other : later) {
        if (GameFolders::replayFits(replayTime, other))
            return false;
    }
    return true;
}

bool LogScanner::Run::nextLine(LineReader::Line *line)
{
    const auto find = [this](const char *data, qint64 size) {
        return tracker.findCandidate(data, size);
    };
    while (lineWaits()) {
        if (reader.nextFound(find, line))
            return true;
    }
    return false;
}

bool LogScanner::Run::lineWaits()
{
    if (reader.hasLine())
        return true;
    lookAtLog();
    // Past the read position, a log written anew holds the new log's bytes.
    // A log that has not grown is not read (one call less at rest), unless
    // the path names another file now: the old one may still hold lines.
    if (!logRewritten && (logReplaced || lastLook.size > file.pos())) {
        // On Windows the log is read through a C runtime descriptor (see
        // Platform::openForReading), which may keep an end mark from the last
        // read that met the end; a seek to where it stands clears it.
        file.seek(file.pos());
        reader.readFrom(file);
    }
    return reader.hasLine();
}

void LogScanner::Run::lookAtLog()
{
    const Platform::FileStamp now = Platform::fileStamp(logPath);
    if (now == lastLook)
        return;
    lastLook = now;
    if (!now.sameFileAs(opened)) {
        logReplaced = true;
        return;
    }
    if (now.size < file.pos()) {
        logRewritten = true;
        return;
    }
    QFile again;
    if (!Platform::openForReading(again, logPath))
        return;
    const QByteArray start = again.read(headLength);
    if (!start.startsWith(head))
        logRewritten = true;
    else
        head = start;
}

bool LogScanner::Run::logDone()
{
    if (lineWaits())
        return false;
    if (!env.isGameRunning())
        return true;
    gameSeen = true;
    return logReplaced || logRewritten;
}

void LogScanner::Run::idle()
{
    announce(ScanStatus::Idle);
    // The answer may change while the program runs: a game started later
    // can write its log somewhere else.
    const QString path = env.logFilePath();
    if (path != logPath) {
        logPath = path;
        file.setFileName(path);
        lastSeen = -1;
        readWithoutGame = false;
    }
    if (!env.isGameRunning()) {
        // Matches played while the program was not running live only in
        // this log, until the game writes it anew at its next start: a log
        // not read yet is read now, once. Its matches that went over before
        // are dropped by the history.
        if (lastSeen < 0 && !readWithoutGame && !path.isEmpty() && QFileInfo::exists(path)) {
            readWithoutGame = true;
            gameSeen = false;
            tracker.setState(ScanStatus::Initializing);
            return;
        }
        see(LogSight::NoGame);
        sleep(env.idleSleepMs);
        return;
    }
    gameSeen = true;
    const Platform::FileStamp stamp = Platform::fileStamp(logPath);
    if (path.isEmpty()) {
        see(LogSight::NoLog);
    } else if (lastSeen < 0 || (stamp.exists && lastSeen < stamp.modified)) {
        // Read at once: the pauses belong to the end of the log.
        tracker.setState(ScanStatus::Initializing);
        return;
    }
    sleep(env.idleSleepMs);
}

void LogScanner::Run::initialize()
{
    reader.clear();
    const bool firstTry = !triedToOpen;
    triedToOpen = true;
    if (!Platform::openForReading(file, logPath, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        qCDebug(lcScanner) << "Error: cannot open log file";
        if (gameSeen)
            see(LogSight::NoLog, logPath);
        else
            see(LogSight::NoGame);
        // The first try comes at once, while the window may still be
        // starting: the error is told from the next try on, one idle pause
        // later, when the scanner used to make its first try.
        if (!firstTry)
            emit scanner.error(QStringLiteral("Cannot open log file: ") + file.errorString());
        tracker.setState(ScanStatus::Idle);
        sleep(env.idleSleepMs);
        return;
    }
    opened = lastLook = Platform::fileStamp(logPath);
    replayLookedAt = 0; // the replay of this log's game is looked at anew
    dates.open(logPath, QFileInfo(logPath).lastModified());
    caughtUp = false;
    staleMatch = 0;
    head = file.peek(headLength);
    logReplaced = logRewritten = false;
    see(LogSight::Following, logPath);
    announce(ScanStatus::Initializing);
    LineReader::Line line;
    while (tracker.state() == ScanStatus::Initializing) {
        if (nextLine(&line)) {
            tracker.feed(line.data, line.size);
            continue;
        }
        if (logDone()) {
            // The game quit, or began another log, before naming the profile.
            tracker.setState(ScanStatus::Stopped);
            return;
        }
        if (lineWaits())
            continue;
        caughtUp = true;
        qCDebug(lcScanner) << " *** AT END *** ";
        sleep(endOfLogPause());
        if (stopped())
            return;
    }
    if (tracker.state() == ScanStatus::Stopped)
        see(LogSight::OtherMod, logPath, tracker.otherMod());
}

void LogScanner::Run::leaveLog()
{
    qCDebug(lcScanner) << "State: Stop";
    handOver();
    endLoading();
    handedOverFromLog = false;
    pendingLookups.clear(); // of a match dropped with the log
    file.close();
    dates.close();
    reader.clear();
    announce(ScanStatus::Stopped);
    tracker.setState(ScanStatus::Idle);
    if (logReplaced || logRewritten) {
        // A new log is read from its start at once.
        lastSeen = -1;
        logReplaced = logRewritten = false;
        return;
    }
    // An old one only once the game writes to it again, also while this
    // pause lasts.
    lastSeen = Platform::fileStamp(logPath).modified;
    sleep(env.idleSleepMs);
}

void LogScanner::Run::runMatch()
{
    if (!tracker.hasMatch())
        tracker.beginMatch();
    announce(ScanStatus::AwaitingMatchStart);

    LineReader::Line line;
    for (;;) {
        if (stopped())
            return;
        if (logDone()) {
            tracker.cutOff(gameSeen);
            tracker.setState(ScanStatus::Stopped);
            return;
        }
        announce(tracker.state());
        bool ended = false;
        while (!ended && nextLine(&line))
            ended = tracker.feed(line.data, line.size);
        if (ended) {
            if (tracker.state() == ScanStatus::Stopped)
                announce(ScanStatus::Stopped); // the quit line
            return;
        }
        // Only here, at the end of the log: no pause while lines wait.
        handOver();
        // Read while no game runs, the log ends here: nobody plays the match
        // in hand now (unless the game has just started: the loop head asks).
        if (!gameSeen)
            continue;
        tellLoading();
        askForLookups();
        sleep(endOfLogPause());
    }
}

LogScanner::LogScanner(const ScanEnvironment &environment)
    : environment(environment)
{
    qRegisterMetaType<Match>();
    qRegisterMetaType<QVector<Match>>();
    qRegisterMetaType<LoadingMatch>();
}

LogScanner::~LogScanner() = default;

void LogScanner::scan()
{
    {
        Run run(*this);
        run.exec();
    }
    emit finished();
}

void LogScanner::wake()
{
    // One wake-up is enough for any number of notices.
    if (wakeUp.available() == 0)
        wakeUp.release();
}

void LogScanner::setWatchedLog(const QString &path)
{
    const QMutexLocker lock(&watchedMutex);
    watchedLogPath = path;
}

QString LogScanner::watchedLog() const
{
    const QMutexLocker lock(&watchedMutex);
    return watchedLogPath;
}

void LogScanner::stop()
{
    stopRequested.store(true, std::memory_order_relaxed);
    wakeUp.release();
}
