/*
 * Carries out a planned session on disk. writeSession has the Planner build the whole list of
 * actions first, then walks it once in order, writing log lines, replays and summaries. What is
 * known only at writing time, the stamp of a result line and the hash of a replay, is stored back
 * into the plan's matches, where a later Summary action picks it up. Paced runs stamp with the
 * real clock; unpaced ones shift the planned times so that they end now.
 */
#include "logwriter.h"

#include "plan.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace GameSim {

namespace {

// Writes only the first count matches. The plan already holds the whole session when writing
// starts, so the count keeps matches whose lines are still to come out of the file.
bool writeSummary(const QString &path, const std::vector<MatchInfo> &matches, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const MatchInfo &m = matches.at(size_t(i));
        QJsonArray players;
        for (const Player &p : m.players) {
            players.append(QJsonObject{{QStringLiteral("relic_id"), qint64(p.relicId)},
                                       {QStringLiteral("steam_id"), p.steamId},
                                       {QStringLiteral("team"), p.team},
                                       {QStringLiteral("race"), p.race},
                                       {QStringLiteral("slot"), p.slot},
                                       {QStringLiteral("ranking"), p.ranking},
                                       {QStringLiteral("sim_id"), p.simId},
                                       {QStringLiteral("observer"), p.observer},
                                       {QStringLiteral("ai"), p.ai}});
        }
        list.append(QJsonObject{{QStringLiteral("kind"), m.kind},
                                {QStringLiteral("id"), m.id},
                                {QStringLiteral("key"), hex8(m.id)},
                                {QStringLiteral("map"), m.map},
                                {QStringLiteral("humans"), m.humans},
                                {QStringLiteral("computers"), m.computers},
                                {QStringLiteral("frames"), m.frames},
                                {QStringLiteral("winner"), m.winner},
                                {QStringLiteral("aborted"), m.aborted},
                                {QStringLiteral("ended_at"), m.endedAt},
                                {QStringLiteral("reporter_won"), m.reporterWon},
                                {QStringLiteral("reporter_playing"), m.reporterPlaying},
                                {QStringLiteral("players"), players},
                                {QStringLiteral("replay_sha256"), m.replaySha256},
                                {QStringLiteral("pvp_finished"), m.pvpFinished}});
    }
    // Replaced atomically: a test may read it while the program holds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check here: after a write error commit() fails and the previous file
    // stays in place.
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("matches"), list}}).toJson());
    return file.commit();
}

// The standard fixes the output of mt19937_64, so a seed and size give the same replay on each
// run. The data is filled eight bytes at a time and the last copy is cut to fit: a size of 20
// takes 8, 8 and 4.
QByteArray replayBytes(quint64 seed, int size)
{
    std::mt19937_64 engine(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; i += 8) {
        const quint64 value = engine();
        std::memcpy(data.data() + i, &value, size_t(qMin(8, size - i)));
    }
    return data;
}

// The data is flushed before the time is set, because a write that came later would move the
// modification time again. An invalid time leaves the file with the one the system gave it.
bool writeReplay(const QString &path, const QByteArray &data, const QDateTime &modified)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()
        || !file.flush())
        return false;
    return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Returns 1 for a failure while writing; a bad command line gives 2.
int fail(const QString &message)
{
    std::fprintf(stderr, "dow2.exe: %s\n", qPrintable(message));
    return 1;
}


// Keeps the process alive as the running game. A positive time sleeps, 0 returns at once, and a
// negative one reads and discards stdin until it closes.
void hold(int ms)
{
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (ms < 0) {
        char buffer[256];
        for (;;) {
            // A read interrupted by a signal is tried again; end of input or another error ends
            // the wait.
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
        }
    }
}

} // namespace

int writeSession(const Options &options)
{
    const QString gameDir
        = options.home + QStringLiteral("/Documents/My Games/Dawn of War II - Retribution");
    const QString logDir = gameDir + QStringLiteral("/logfiles");
    const QString playbackDir = gameDir + QStringLiteral("/playback");
    if (!QDir().mkpath(logDir) || !QDir().mkpath(playbackDir))
        return fail(QStringLiteral("cannot create the folders under %1").arg(gameDir));

    const QString logPath = logDir + QStringLiteral("/warnings.txt");
    // Appending to a missing or empty log still writes the header, since the size is 0 in both
    // cases.
    const bool continuing = options.append && QFileInfo(logPath).size() > 0;

    Planner plan(options);
    if (!continuing)
        plan.header();
    // Planned ahead of the matches, so the summary file exists before the first match line is
    // written.
    plan.summary();
    for (const MatchRequest &request : options.matches)
        plan.match(request);

    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly
                  | (options.append ? QIODevice::Append : QIODevice::Truncate)))
        return fail(QStringLiteral("cannot open %1: %2").arg(logPath, log.errorString()));

    // Unpaced, the simulated clock is placed so the last line is stamped now.
    const qint64 current = QDateTime::currentMSecsSinceEpoch();
    // Later actions that are not lines do not count: the last line is what must carry the present
    // time.
    qint64 lastLine = 0;
    for (const Action &action : plan.actions) {
        if (action.type == Action::Line)
            lastLine = action.at;
    }
    // With a clock at 1000457 ms and a last line planned at 12000, base is 988450 and that line is
    // stamped 1000450. The odd milliseconds are dropped because a stamp shows only hundredths.
    const qint64 base = current - current % 10 - lastLine;
    const auto stampTime = [&](qint64 at) {
        return options.pace > 0 ? QDateTime::currentDateTime()
                                : QDateTime::fromMSecsSinceEpoch(base + at);
    };

    for (const Action &action : plan.actions) {
        switch (action.type) {
        case Action::Line: {
            // Cutting the twelve characters to eleven drops the last digit: 14:03:07.456 becomes
            // 14:03:07.45.
            const QString stamp
                = stampTime(action.at).toString(QStringLiteral("hh:mm:ss.zzz")).left(11);
            const QByteArray bytes
                = (stamp + QStringLiteral("    ") + action.text + QStringLiteral("\r\n")).toUtf8();
            // Flushed line by line, so that a program following the log sees each line when it is
            // written and not when a buffer fills.
            if (log.write(bytes) != bytes.size() || !log.flush())
                return fail(QStringLiteral("cannot write %1: %2").arg(logPath, log.errorString()));
            // The file's time follows this game's clock, as its stamps do,
            // also when that clock is set apart from the system's (the demo).
            if (options.pace > 0)
                log.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
            if (action.resultLine)
                plan.matches[size_t(action.match)].endedAt = stamp;
            if (options.pace > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(options.pace));
            break;
        }
        case Action::Replay: {
            // The plan carries only seed and size; the bytes exist just while this action runs.
            // Each replay overwrites the one before it.
            const QByteArray data = replayBytes(action.replaySeed, action.replaySize);
            const QDateTime modified = stampTime(action.at);
            const QString path = playbackDir + QStringLiteral("/temp.rec");
            if (!writeReplay(path, data, modified))
                return fail(QStringLiteral("cannot write %1").arg(path));
            plan.matches[size_t(action.match)].replaySha256 = QString::fromLatin1(
                QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
            break;
        }
        // Here action.match is a count of matches, not an index as in the other actions.
        case Action::Summary:
            if (!options.summary.isEmpty()
                && !writeSummary(options.summary, plan.matches, action.match))
                return fail(QStringLiteral("cannot write %1").arg(options.summary));
            break;
        // Ends at once, without the hold: the log just stops, with no line to say that the game
        // quit.
        case Action::Vanish:
            return 0;
        }
    }
    // Closed before the hold, so the waiting process no longer has the log open.
    log.close();
    hold(options.hold);
    return 0;
}

} // namespace GameSim
