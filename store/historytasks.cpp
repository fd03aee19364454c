/*
 * Runs backups, exports, imports and the filling of the compact players column away from the
 * window's thread. HistoryTasks posts each call to a HistoryWorker living in its own low-priority
 * thread, whose event loop works them off one at a time in the order posted. Results travel back
 * as worker signals relayed by HistoryTasks signals of the same names. The two objects share three
 * atomics, two stop flags and the fill batch size, which the worker reads by reference between
 * steps. Hence the owner must wait for the thread before it goes, as its destructor does.
 */
#include "historytasks.h"

#include "historybackups.h"
#include "logging.h"
#include "matchstore.h"
#include "scanner/match.h"
#include "scanner/platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <iterator>

namespace {

// How often rows filled for the window are handed over.
const int handOverMs = 250;

} // namespace

// Lives in the tasks' thread: every MatchStore it makes is made, used and
// ended there, as Qt SQL asks.
class HistoryWorker : public QObject
{
    Q_OBJECT

public:
    // Takes no parent: Qt refuses to move an object with a parent to another thread.
    HistoryWorker(const QString &storePath, const std::atomic<bool> &stopping,
                  const std::atomic<bool> &cancelled, const std::atomic<int> &fillBatch)
        : path(storePath)
        , stopping(stopping)
        , cancelled(cancelled)
        , fillBatch(fillBatch)
    {
    }

    void backUpIfDue(const QDate &today);
    void listBackups() { emit backupsListed(HistoryBackups(path).list(true)); }
    void exportTo(const QString &target, const QStringList &replays);
    void importFrom(const QString &source, bool sendUnsent);
    void fillPlayersData(bool handOver);

signals:
    void progress(int done, int total);
    void backedUp(bool ok, const QString &file, const QString &why,
                  HistoryBackups::Problem problem);
    void backupsListed(const QVector<HistoryBackups::Backup> &backups);
    void exported(bool ok, bool cancelled, int replays, const QString &why);
    void imported(bool ok, bool cancelled, int added, int skipped, int merged, const QString &why);
    void importedRows(qint64 afterRow, const QStringList &accepted);
    void filledRows(const HistoryTasks::Entries &matches);
    void filled(int rows, bool complete);

private:
    // For export and import only. The backup and the filling look at `stopping` alone, so
    // cancelling an import does not end them.
    bool stopped() const { return stopping || cancelled; }

    QString path;
    const std::atomic<bool> &stopping;
    const std::atomic<bool> &cancelled;
    const std::atomic<int> &fillBatch;
};

void HistoryWorker::backUpIfDue(const QDate &today)
{
    // Silent when nothing is due: backedUp() is emitted only after a backup was tried.
    HistoryBackups backups(path);
    if (stopping || !backups.isDue(today))
        return;
    QString why;
    HistoryBackups::Problem problem = HistoryBackups::Problem::None;
    const bool ok = backups.backUp(today, &why, &problem);
    emit backedUp(ok, backups.fileFor(today), why, problem);
}

void HistoryWorker::exportTo(const QString &target, const QStringList &replays)
{
    emit progress(0, 0);
    // Checked before anything is touched, because the steps below delete and replace `target`.
    if (HistoryTasks::isHistoryFile(target, path)) {
        emit exported(false, false, 0, HistoryTasks::tr("the file is the history itself"));
        return;
    }
    // The copy grows under a name of its own, so an earlier export at `target` survives a failed
    // or cancelled copy. A leftover part file goes first, since VACUUM INTO refuses a file that
    // already has content.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QString why;
    if (!MatchStore::copyFile(path, part, &why)) {
        QFile::remove(part);
        emit exported(false, false, 0, why);
        return;
    }
    if (stopped()) {
        QFile::remove(part);
        emit exported(false, true, 0, QString());
        return;
    }
    // QFile::rename() does not overwrite, so the old file has to go before the part file can take
    // its name.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(part);
        emit exported(false, false, 0, QStringLiteral("cannot replace ") + target);
        return;
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        emit exported(false, false, 0, QStringLiteral("cannot write ") + target);
        return;
    }
    // The database is in place from here on. A stop while replays are copied therefore reports ok
    // and cancelled together, with the count reached.
    int copied = 0;
    if (!replays.isEmpty()) {
        const QString folder = HistoryTasks::replaysFolder(target);
        QDir().mkpath(folder);
        for (int i = 0; i < replays.size(); ++i) {
            if (stopped()) {
                emit exported(true, true, copied, QString());
                return;
            }
            const QFileInfo replay(replays.at(i));
            const QString copy = folder + QLatin1Char('/') + replay.fileName();
            // A file already in the folder is counted but not overwritten, and a replay that is
            // gone is passed over. Of three replays with one missing, progress still ends at 3 of
            // 3 while `copied` is 2.
            if (replay.isFile() && (QFileInfo::exists(copy) || QFile::copy(replay.filePath(), copy)))
                ++copied;
            emit progress(i + 1, replays.size());
        }
    }
    emit exported(true, false, copied, QString());
}

void HistoryWorker::importFrom(const QString &source, bool sendUnsent)
{
    emit progress(0, 0);
    if (HistoryTasks::isHistoryFile(source, path)) {
        emit imported(false, false, 0, 0, 0, HistoryTasks::tr("the file is the history itself"));
        return;
    }
    // Every check of the file comes first: a refused file leaves the
    // history as it was.
    MatchStore from(source);
    if (!from.openForReading()) {
        emit imported(false, false, 0, 0, 0, MatchStore::refusalText(from.refusal()));
        return;
    }
    MatchStore into(path);
    const MatchStore::Opened opened = into.open();
    // Beside is accepted too: `into` then writes to this version's own file next to the newer one.
    if (opened != MatchStore::Opened::Kept && opened != MatchStore::Opened::Beside) {
        emit imported(false, false, 0, 0, 0, into.lastError());
        return;
    }
    // Read and merged in batches, so that the file is never held whole and a
    // match registered meanwhile waits a moment at most.
    const int batch = 250;
    // matchCount() gives -1 when it fails, which must not eat into the notes' share. 600 matches
    // and 20 notes make a total of 620; pins are not counted.
    const int total = qMax(0, from.matchCount()) + from.playerNoteCount();
    int done = 0;
    MatchStore::Merged merged;
    // Taken before the first merge, so that each row added lies after it. A match registered while
    // the import runs gets a row after it too.
    const qint64 lastRow = into.lastRowId();
    // Whatever ends the import, the window lists what it merged.
    const auto finish = [&](bool ok, bool stoppedHere, const QString &why) {
        // Goes out before imported(), as the header promises, also after an error, because batches
        // already merged stay in the store.
        emit importedRows(lastRow, merged.accepted);
        emit imported(ok, stoppedHere, merged.added, merged.skipped, merged.merged, why);
    };
    // loadBatch() moves `after` to the last row it read, even a row it left out because its key
    // did not fit. The end is thus a cursor that stands still, not an empty batch. 600 short rows
    // take rounds of 250, 250 and 100, then one that finds nothing.
    for (qint64 after = 0;;) {
        if (stopped()) {
            finish(true, true, QString());
            return;
        }
        const qint64 before = after;
        const std::vector<MatchStore::Entry> entries = from.loadBatch(&after, batch);
        // Must come before the cursor test: a query that fails leaves the cursor where it was and
        // would pass for the end of the file.
        if (!from.lastError().isEmpty()) {
            finish(false, false, from.lastError());
            return;
        }
        if (after == before)
            break;
        // Each call is one transaction. A failure undoes this batch alone, and the counts in
        // `merged` cover committed batches only.
        if (!into.merge(entries, 0, entries.size(), sendUnsent, &merged)) {
            finish(false, false, into.lastError());
            return;
        }
        done += int(entries.size());
        emit progress(done, total);
    }
    // Starts again from 0, as row numbers count separately in each table.
    for (qint64 after = 0;;) {
        if (stopped()) {
            finish(true, true, QString());
            return;
        }
        const qint64 before = after;
        const QVector<MatchStore::PlayerNote> notes = from.playerNotesBatch(&after, batch);
        if (after == before || !from.lastError().isEmpty())
            break;
        for (const MatchStore::PlayerNote &note : notes) {
            bool taken = false;
            // A note can be turned down without an error, for instance when the one here is as new
            // or newer. Only those taken are added to the count, which they share with the
            // matches.
            if (into.mergePlayerNote(note, &taken) && taken)
                ++merged.merged;
        }
        done += notes.size();
        emit progress(done, total);
    }
    for (qint64 after = 0;;) {
        const qint64 before = after;
        const QStringList pins = from.pinnedReplaysBatch(&after, batch);
        if (after == before || !from.lastError().isEmpty() || stopped())
            break;
        // Pinning a replay that is pinned already changes nothing, so its first time stays.
        for (const QString &pin : pins)
            into.setReplayPinned(pin, true);
    }
    // `done` can end below the total, since unusable rows and empty notes are counted in it but
    // not returned.
    emit progress(total, total);
    finish(true, false, QString());
}

void HistoryWorker::fillPlayersData(bool handOver)
{
    MatchStore store(path);
    if (stopping)
        return;
    if (store.open() != MatchStore::Opened::Kept) {
        // The rows waited for are listed another way.
        if (handOver)
            emit filled(0, false);
        return;
    }
    qint64 after = 0;
    int rows = 0;
    // Handed over a few times a second rather than per transaction: the
    // window lists and paints each batch it gets.
    auto matches = std::make_shared<std::vector<MatchStore::Entry>>();
    QElapsedTimer sinceHandedOver;
    sinceHandedOver.start();
    const auto handOverNow = [&] {
        if (matches->empty())
            return;
        emit filledRows(matches);
        // A new vector instead of clearing the old one: the receiver in the other thread now
        // shares that one.
        matches = std::make_shared<std::vector<MatchStore::Entry>>();
        sinceHandedOver.restart();
    };
    for (;;) {
        // Cancelled at quit: the rows left are filled at the next start.
        if (stopping) {
            emit filled(rows, false);
            return;
        }
        std::vector<MatchStore::Entry> batch;
        // One transaction per call, with the batch size read afresh each round. The lower bound of
        // 1 matters: a limit of 0 would find no rows and look like the end.
        const int done = store.fillPlayersData(&after, qMax(1, fillBatch.load()),
                                               handOver ? &batch : nullptr);
        // The failed transaction was rolled back, but rows from earlier ones are committed and are
        // still handed over.
        if (done < 0) {
            handOverNow();
            emit filled(rows, false);
            return;
        }
        // The count includes rows whose text form could not be read. The cursor moves past them,
        // so they cannot keep the loop going.
        if (done == 0)
            break;
        rows += done;
        std::move(batch.begin(), batch.end(), std::back_inserter(*matches));
        // With transactions of 100 ms each, the test fails at 100 and 200 and passes at 300: three
        // batches go out together.
        if (sinceHandedOver.elapsed() >= handOverMs)
            handOverNow();
    }
    handOverNow();
    if (rows > 0)
        qCDebug(lcStore) << "store: compact players form written for" << rows << "rows";
    emit filled(rows, true);
}

HistoryTasks::HistoryTasks(const QString &storePath, QObject *parent)
    : QObject(parent)
    , path(storePath)
{
    worker = new HistoryWorker(storePath, stopping, cancelled, fillBatch);
    // Arguments of signals that cross threads are queued as copies, which Qt can make only of
    // registered types.
    qRegisterMetaType<HistoryBackups::Problem>();
    qRegisterMetaType<QVector<HistoryBackups::Backup>>();
    qRegisterMetaType<HistoryTasks::Entries>("HistoryTasks::Entries");
    worker->moveToThread(&thread);
    // Deletes the worker in its own thread as that thread ends.
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &HistoryWorker::progress, this, &HistoryTasks::progress);
    connect(worker, &HistoryWorker::backedUp, this, &HistoryTasks::backedUp);
    connect(worker, &HistoryWorker::backupsListed, this, &HistoryTasks::backupsListed);
    connect(worker, &HistoryWorker::exported, this, &HistoryTasks::exported);
    connect(worker, &HistoryWorker::importedRows, this, &HistoryTasks::importedRows);
    connect(worker, &HistoryWorker::imported, this, &HistoryTasks::imported);
    connect(worker, &HistoryWorker::filledRows, this, &HistoryTasks::filledRows);
    connect(worker, &HistoryWorker::filled, this, &HistoryTasks::filled);
    thread.setObjectName(QStringLiteral("history tasks"));
    thread.start(QThread::LowPriority);
}

// The flag is looked at between steps only, so a file copy SQLite has begun runs to its end before
// wait() returns.
HistoryTasks::~HistoryTasks()
{
    stop();
    thread.quit();
    thread.wait();
}

void HistoryTasks::backUpIfDue(const QDate &today)
{
    // With the worker as context the lambda runs in its thread. Arguments are captured by value
    // because the caller's are gone by then.
    QMetaObject::invokeMethod(worker, [this, today] { worker->backUpIfDue(today); },
                              Qt::QueuedConnection);
}

void HistoryTasks::listBackups()
{
    QMetaObject::invokeMethod(worker, [this] { worker->listBackups(); }, Qt::QueuedConnection);
}

void HistoryTasks::exportTo(const QString &target, const QStringList &replays)
{
    // Cleared when the export is asked for, not when it starts, so a cancel() that arrives while
    // it is still queued counts.
    cancelled = false;
    QMetaObject::invokeMethod(worker, [this, target, replays] { worker->exportTo(target, replays); },
                              Qt::QueuedConnection);
}

namespace {

// The file a path leads to, also when it does not exist yet (its folder
// resolved).
QString resolvedPath(const QString &file)
{
    const QFileInfo info(file);
    if (info.exists())
        return info.canonicalFilePath();
    // A missing file has no canonical path, but its folder may. If `link` leads to `/data`, a new
    // `link/a.sqlite` becomes `/data/a.sqlite`.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

} // namespace

bool HistoryTasks::isHistoryFile(const QString &target, const QString &storePath)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity names = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity names = Qt::CaseSensitive;
#endif
    const Platform::FileStamp stamp = Platform::fileStamp(target);
    const QString where = resolvedPath(target);
    // Comparing paths as well covers journal files that do not exist at the moment, such as a
    // "-wal" SQLite would create later.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = storePath + QLatin1String(suffix);
        if (Platform::fileStamp(file).sameFileAs(stamp)
            || where.compare(resolvedPath(file), names) == 0)
            return true;
    }
    return false;
}

QString HistoryTasks::replaysFolder(const QString &target)
{
    // Only the last suffix is dropped: `my.history.sqlite` gives `my.history-replays`.
    const QFileInfo file(target);
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
           + QStringLiteral("-replays");
}

void HistoryTasks::importFrom(const QString &source, bool sendUnsent)
{
    cancelled = false;
    QMetaObject::invokeMethod(worker, [this, source, sendUnsent] {
        worker->importFrom(source, sendUnsent);
    }, Qt::QueuedConnection);
}

void HistoryTasks::fillPlayersData(bool handOver)
{
    QMetaObject::invokeMethod(worker, [this, handOver] { worker->fillPlayersData(handOver); },
                              Qt::QueuedConnection);
}

void HistoryTasks::cancel()
{
    cancelled = true;
}

void HistoryTasks::stop()
{
    // Never set back, unlike `cancelled`: tasks still queued see it as well.
    stopping = true;
}

#include "historytasks.moc"
