#include "logscanner.h"

#include "gamefolders.h"
#include "logdiscovery.h"
#include "logging.h"
#include "logline.h"
#include "match.h"
#include "scanstatus.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>

namespace {

// Reads whole lines of a file that another program is still writing. A last
// line without its terminator is held back until the rest arrives, so a line
// the game flushed halfway is never taken for two lines. Line ends may be
// CRLF (the game writes them on Windows) or LF.
class LineReader
{
public:
    explicit LineReader(QFile &file)
        : file(file)
    {
    }

    void reset()
    {
        buffer.clear();
        position = 0;
    }

    // True when a complete line is waiting.
    bool hasLine() { return lineEnd() >= 0; }

    bool readLine(QString *line)
    {
        const int end = lineEnd();
        if (end < 0)
            return false;
        int length = end - position;
        if (length > 0 && buffer.at(end - 1) == '\r')
            --length;
        *line = QString::fromLocal8Bit(buffer.constData() + position, length);
        position = end + 1;
        return true;
    }

private:
    // Where the next complete line ends, reading more of the file when the
    // buffer holds none; -1 while there is none.
    int lineEnd()
    {
        const int end = buffer.indexOf('\n', position);
        if (end >= 0 || !fill())
            return end;
        return buffer.indexOf('\n', position);
    }

    // Appends what the file has gained; false when it had nothing new.
    bool fill()
    {
        if (position > 0) {
            buffer.remove(0, position);
            position = 0;
        }
        bool grew = false;
        for (;;) {
            const QByteArray chunk = file.read(chunkSize);
            if (chunk.isEmpty())
                return grew;
            buffer.append(chunk);
            grew = true;
            if (chunk.contains('\n'))
                return true;
        }
    }

    static constexpr qint64 chunkSize = 64 * 1024;
    QFile &file;
    QByteArray buffer;
    int position = 0;
};

} // namespace

ScanEnvironment::ScanEnvironment()
    : isGameRunning(GameFolders::isGameRunning)
{
    LogDiscovery().serve(*this);
}

// Everything that belongs to one run of scan().
class LogScanner::Run
{
public:
    explicit Run(LogScanner &scanner)
        : scanner(scanner)
        , env(scanner.environment)
        , logPath(env.logFilePath())
        , info(logPath)
        , file(logPath)
        , reader(file)
    {
        actions.requestSteamLookup = [this](const QString &steamId) {
            if (!stopped())
                emit this->scanner.requestSteamLookup(steamId);
        };
        actions.archiveReplay = env.archiveReplay;
    }

    void exec();

private:
    bool stopped() const { return scanner.stopRequested.load(std::memory_order_relaxed); }
    // Sleeps, waking early for a stop request.
    void sleep(int ms) const;

    // Time to leave the log: everything in it has been read, and the game has
    // ended or has started a new log over it. A scanner that fell behind
    // (waiting for a slow Steam lookup, say) still reads the matches the game
    // logged before it quit.
    bool logDone()
    {
        if (reader.hasLine())
            return false;
        if (!env.isGameRunning())
            return true;
        info.refresh();
        logReplaced = info.size() < file.pos();
        return logReplaced;
    }

    void idle();
    void initialize();
    void leaveLog();
    void runMatch();
    void handleLine(const QString &line, Match &match);

    LogScanner &scanner;
    const ScanEnvironment &env;
    const QString logPath;
    QFileInfo info;
    QDateTime lastSeen;
    QFile file;
    LineReader reader;
    int state = Idle;
    int lastReported = Idle;
    QByteArray reporterSteamId;
    LogLine::Actions actions;
    bool logReplaced = false;
};

void LogScanner::Run::exec()
{
    while (!stopped()) {
        switch (state) {
        case Idle:
            idle();
            break;
        case Initializing:
            initialize();
            break;
        case AwaitingMatchStart:
            if (logDone())
                state = Stopped;
            else
                runMatch();
            break;
        case Stopped:
            leaveLog();
            break;
        default:
            // Only the match loop stands in the other states.
            state = AwaitingMatchStart;
            break;
        }
    }
    file.close();
    qCDebug(lcScanner) << "End";
}

void LogScanner::Run::sleep(int ms) const
{
    constexpr int slice = 50;
    for (int left = ms; left > 0 && !stopped(); left -= slice)
        QThread::msleep(unsigned(qMin(left, slice)));
}

void LogScanner::Run::idle()
{
    emit scanner.status(Idle);
    info.refresh();
    if (env.isGameRunning() && (lastSeen.isNull() || lastSeen < info.lastModified()))
        state = Initializing;
    sleep(env.idleSleepMs);
}

void LogScanner::Run::initialize()
{
    reader.reset();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        qCDebug(lcScanner) << "Error: cannot open log file";
        emit scanner.error(QStringLiteral("Cannot open log file: ") + file.errorString());
        state = Idle;
        return;
    }
    emit scanner.status(Initializing);
    QString line;
    for (;;) {
        while (!reader.hasLine()) {
            qCDebug(lcScanner) << " *** AT END *** ";
            sleep(env.pollMs);
            if (stopped())
                return;
        }
        reader.readLine(&line);
        QString mod;
        if (LogLine::matchModLine(line, &mod) && mod.toLower() != QLatin1String("vantor")) {
            state = Stopped;
            return;
        }
        if (LogLine::matchProfileLine(line, &reporterSteamId)) {
            state = AwaitingMatchStart;
            return;
        }
    }
}

void LogScanner::Run::leaveLog()
{
    qCDebug(lcScanner) << "State: Stop";
    file.close();
    emit scanner.status(Stopped);
    sleep(env.idleSleepMs);
    info.refresh();
    // A new log is read from its start as soon as the game runs; an old one
    // only once the game writes to it again.
    lastSeen = logReplaced ? QDateTime() : info.lastModified();
    logReplaced = false;
    state = Idle;
}

void LogScanner::Run::runMatch()
{
    auto match = std::make_unique<Match>();
    emit scanner.status(AwaitingMatchStart);
    qCDebug(lcScanner) << " --------- New Match ----------- ";

    QString line;
    for (;;) {
        if (stopped())
            break;
        if (logDone()) {
            state = Stopped;
            break;
        }
        if (state != lastReported) {
            emit scanner.status(state);
            lastReported = state;
        }
        while (!match->finished && reader.readLine(&line))
            handleLine(line, *match);
        sleep(env.pollMs);
        if (match->finished)
            break;
    }

    if (!match->isPvp())
        return;
    if (stopped()) {
        // The window is closing and can no longer take it.
        qCDebug(lcScanner) << "match dropped at stop, players: " << match->players.size();
        return;
    }
    qCDebug(lcScanner) << "requestNewEntry, players: " << match->players.size();
    emit scanner.requestNewEntry(match.release());
}

void LogScanner::Run::handleLine(const QString &line, Match &match)
{
    if (LogLine::isQuitLine(line)) {
        qCDebug(lcScanner).noquote() << line;
        match.aborted = true;
        match.finished = true;
        state = Stopped;
        emit scanner.status(Stopped);
        return;
    }
    state = LogLine::apply(state, line, match, reporterSteamId, actions);
}

LogScanner::LogScanner(const ScanEnvironment &environment)
    : environment(environment)
{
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

void LogScanner::stop()
{
    stopRequested.store(true, std::memory_order_relaxed);
}
