#pragma once

#include "historybackups.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QThread>

#include "matchstore.h"

#include <atomic>
#include <memory>
#include <vector>

class HistoryWorker;

// The work on the whole history that takes longer than a moment: the daily
// backup, the export, the import of another history and the filling of the
// compact players form of older rows. Done one after the other in a thread
// of its own, each on a connection of its own to the store file, so that
// the window answers and matches are registered meanwhile (the store uses
// WAL: readers do not block its writer).
class HistoryTasks : public QObject
{
    Q_OBJECT

public:
    // Handed over by value across threads: the entries themselves only move.
    using Entries = std::shared_ptr<std::vector<MatchStore::Entry>>;

    // `storePath`: the file the program writes its matches to.
    explicit HistoryTasks(const QString &storePath, QObject *parent = nullptr);
    // Stops what runs at its next step and waits for it.
    ~HistoryTasks() override;

    QString storePath() const { return path; }

    // A copy of the store in the backups folder unless the day has one.
    void backUpIfDue(const QDate &today);
    // The backups, each checked and its matches counted (backupsListed).
    void listBackups();
    // A consistent copy of the store at `target` (replaced if it exists),
    // and the replays that exist among `replays` in a folder beside it
    // named like the file plus "-replays".
    void exportTo(const QString &target, const QStringList &replays);
    static QString replaysFolder(const QString &target);
    // Whether writing `target` would write the history at `storePath` or
    // the journal files beside it, through whatever links lead there.
    static bool isHistoryFile(const QString &target, const QString &storePath);
    // Merges the history in `source` into the store; `sendUnsent`: the
    // imported matches whose reports the league has not accepted are sent
    // from here too.
    void importFrom(const QString &source, bool sendUnsent);
    // Writes the compact players form where older rows lack it; with
    // `handOver`, the matches of the rows written are handed to the window
    // batch by batch (filledRows()), for a history listed without them.
    void fillPlayersData(bool handOver = false);
    // The export or import under way stops at its next step.
    void cancel();
    // Everything stops at its next step (the program ends).
    void stop();

    // Rows filled per transaction (tests make it small).
    void setFillBatch(int rows) { fillBatch = rows; }

signals:
    // Of the export or import under way; `total` 0 while it is not known.
    void progress(int done, int total);
    // `why` in SQLite's or the system's words; `problem` what it comes to.
    void backedUp(bool ok, const QString &file, const QString &why,
                  HistoryBackups::Problem problem);
    void backupsListed(const QVector<HistoryBackups::Backup> &backups);
    void exported(bool ok, bool cancelled, int replays, const QString &why);
    void imported(bool ok, bool cancelled, int added, int skipped, int merged, const QString &why);
    // Before imported(): the rows added come after `afterRow` of the store;
    // `accepted`: matches here whose accepted report came with the file.
    void importedRows(qint64 afterRow, const QStringList &accepted);
    // The matches of rows just given their compact form, oldest first,
    // before filled().
    void filledRows(const HistoryTasks::Entries &matches);
    // `complete`: no row lacks the compact form any more.
    void filled(int rows, bool complete);

private:
    QString path;
    QThread thread;
    HistoryWorker *worker = nullptr;
    std::atomic<bool> stopping{false};
    std::atomic<bool> cancelled{false};
    std::atomic<int> fillBatch{500};
};
