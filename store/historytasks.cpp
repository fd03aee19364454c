#include "historytasks.h"

#include "historybackups.h"
#include "logging.h"
#include "matchstore.h"
#include "scanner/match.h"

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
    HistoryWorker(const QString &storePath, const std::atomic<bool> &stopping,
                  const std::atomic<bool> &cancelled, const std::atomic<int> &fillBatch)
        : path(storePath)
        , stopping(stopping)
        , cancelled(cancelled)
        , fillBatch(fillBatch)
    {
    }

    void backUpIfDue(const QDate &today);
    void exportTo(const QString &target, const QStringList &replays);
    void importFrom(const QString &source, bool sendUnsent);
    void fillPlayersData(bool handOver);

signals:
    void progress(int done, int total);
    void backedUp(bool ok, const QString &file, const QString &why);
    void exported(bool ok, bool cancelled, int replays, const QString &why);
    void imported(bool ok, bool cancelled, int added, int skipped, int merged, const QString &why);
    void importedRows(qint64 afterRow, const QStringList &accepted);
    void filledRows(const HistoryTasks::Entries &matches);
    void filled(int rows, bool complete);

private:
    bool stopped() const { return stopping || cancelled; }

    QString path;
    const std::atomic<bool> &stopping;
    const std::atomic<bool> &cancelled;
    const std::atomic<int> &fillBatch;
};

void HistoryWorker::backUpIfDue(const QDate &today)
{
    HistoryBackups backups(path);
    if (stopping || !backups.isDue(today))
        return;
    QString why;
    const bool ok = backups.backUp(today, &why);
    emit backedUp(ok, backups.fileFor(today), why);
}

void HistoryWorker::exportTo(const QString &target, const QStringList &replays)
{
    emit progress(0, 0);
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
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
        emit imported(false, false, 0, 0, 0, QStringLiteral("the file is this history"));
        return;
    }
    MatchStore from(source);
    if (!from.openForReading()) {
        emit imported(false, false, 0, 0, 0, from.lastError());
        return;
    }
    std::vector<MatchStore::Entry> entries = from.load();
    const QVector<MatchStore::PlayerNote> notes = from.playerNotes();
    const QStringList pins = from.pinnedReplays();
    if (entries.empty() && notes.isEmpty() && pins.isEmpty() && !from.lastError().isEmpty()) {
        emit imported(false, false, 0, 0, 0, from.lastError());
        return;
    }
    MatchStore into(path);
    const MatchStore::Opened opened = into.open();
    if (opened != MatchStore::Opened::Kept && opened != MatchStore::Opened::Beside) {
        emit imported(false, false, 0, 0, 0, into.lastError());
        return;
    }
    // Batches short enough that a match registered meanwhile waits a moment at most.
    const std::size_t batch = 250;
    const int total = int(entries.size()) + notes.size();
    MatchStore::Merged merged;
    const qint64 lastRow = into.lastRowId();
    // Whatever ends the import, the window lists what it merged.
    const auto finish = [&](bool ok, bool stoppedHere, const QString &why) {
        emit importedRows(lastRow, merged.accepted);
        emit imported(ok, stoppedHere, merged.added, merged.skipped, merged.merged, why);
    };
    for (std::size_t first = 0; first < entries.size(); first += batch) {
        if (stopped()) {
            finish(true, true, QString());
            return;
        }
        if (!into.merge(entries, first, std::min(entries.size(), first + batch), sendUnsent,
                        &merged)) {
            finish(false, false, into.lastError());
            return;
        }
        emit progress(int(std::min(entries.size(), first + batch)), total);
    }
    for (const MatchStore::PlayerNote &note : notes) {
        bool taken = false;
        if (into.mergePlayerNote(note, &taken) && taken)
            ++merged.merged;
    }
    for (const QString &pin : pins)
        into.setReplayPinned(pin, true);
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
        const int done = store.fillPlayersData(&after, qMax(1, fillBatch.load()),
                                               handOver ? &batch : nullptr);
        if (done < 0) {
            handOverNow();
            emit filled(rows, false);
            return;
        }
        if (done == 0)
            break;
        rows += done;
        std::move(batch.begin(), batch.end(), std::back_inserter(*matches));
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
    qRegisterMetaType<HistoryTasks::Entries>("HistoryTasks::Entries");
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &HistoryWorker::progress, this, &HistoryTasks::progress);
    connect(worker, &HistoryWorker::backedUp, this, &HistoryTasks::backedUp);
    connect(worker, &HistoryWorker::exported, this, &HistoryTasks::exported);
    connect(worker, &HistoryWorker::importedRows, this, &HistoryTasks::importedRows);
    connect(worker, &HistoryWorker::imported, this, &HistoryTasks::imported);
    connect(worker, &HistoryWorker::filledRows, this, &HistoryTasks::filledRows);
    connect(worker, &HistoryWorker::filled, this, &HistoryTasks::filled);
    thread.setObjectName(QStringLiteral("history tasks"));
    thread.start(QThread::LowPriority);
}

HistoryTasks::~HistoryTasks()
{
    stop();
    thread.quit();
    thread.wait();
}

void HistoryTasks::backUpIfDue(const QDate &today)
{
    QMetaObject::invokeMethod(worker, [this, today] { worker->backUpIfDue(today); },
                              Qt::QueuedConnection);
}

void HistoryTasks::exportTo(const QString &target, const QStringList &replays)
{
    cancelled = false;
    QMetaObject::invokeMethod(worker, [this, target, replays] { worker->exportTo(target, replays); },
                              Qt::QueuedConnection);
}

QString HistoryTasks::replaysFolder(const QString &target)
{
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
    stopping = true;
}

#include "historytasks.moc"
