#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QVector>
#include <QString>

#include <atomic>
#include <functional>

class Match;
struct LoadingMatch;

// What the scanner needs of the world, passed in so that tests can point it
// at a folder of their own and make it poll faster.
struct ScanEnvironment
{
    ScanEnvironment();

    std::function<QString()> logFilePath;
    std::function<bool()> isGameRunning;
    // Copies the replay beside the followed log `log` as `name` when it fits
    // the full date and time at which the log ended the match's recording;
    // `pause` waits and tells whether to go on (GameFolders::archiveReplay).
    std::function<bool(const QString &log, const QString &name, const QDateTime &ended,
                       const std::function<bool(int ms)> &pause)>
        archiveReplay;
    // When the game's replay beside the followed log was last written
    // (invalid: none), so that of the matches in a log read after the fact
    // only the newest that fits claims it.
    std::function<QDateTime(const QString &log)> replayModified;
    int idleSleepMs = 5000; // between idle passes and after leaving the log
    int pollMs = 200;       // between looks at the end of the log
    // Between looks at the end of a log whose change notices wake the
    // scanner (see LogScanner::setWatchedLog): the looks are then only a
    // safety net.
    int watchedPollMs = 1000;
};

// Follows the game's log in its own thread and hands each finished
// player-versus-player match over by value, without waiting for its taker.
// A match of a live game goes over as soon as it is read; matches of a log
// read after the fact go over a few dozen at a time (each hand-over wakes the
// taker's thread, which costs more than reading a match).
class LogScanner : public QObject
{
    Q_OBJECT

public:
    explicit LogScanner(const ScanEnvironment &environment = ScanEnvironment());
    ~LogScanner() override;

signals:
    // Finished matches, in the order they were played; the scanner keeps no
    // part of them.
    void matchesFinished(const QVector<Match> &matches);
    // The running game loads a match whose participants are known now (told
    // again when more join while it loads). Only a match the game loads
    // while the scanner follows the log live: never one read after the fact.
    void matchLoading(const LoadingMatch &match);
    // The match last told loading ended, was abandoned, or its log was left.
    void matchLoadingEnded();
    void requestSteamLookup(QString steamId);
    void error(QString text);
    void status(int code);
    // A LogSight value, the log file it concerns (may be empty) and, for
    // another mod, the mod's name.
    void sight(int kind, QString logPath, QString modName);
    void finished();

public slots:
    void scan();
    void stop();

public:
    // New lines may wait in the log: a pause at its end ends now. Safe from
    // any thread.
    void wake();
    // The log whose changes wake() is called for (empty: none). Where such
    // notices come for every write, the scanner looks at that log's end
    // less often. Safe from any thread.
    void setWatchedLog(const QString &path);
    QString watchedLog() const;

private:
    class Run;

    ScanEnvironment environment;
    std::atomic<bool> stopRequested{false};
    mutable QMutex watchedMutex;
    QString watchedLogPath;
    // Released by stop(), so that every wait of the scanner ends at once, and
    // by wake(), which ends one.
    QSemaphore wakeUp;
};
