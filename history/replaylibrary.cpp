/*
 * Lists a folder of replay files, keeps track of which are pinned, and moves old ones to the trash
 * by the player's limits. Folder listings and the automatic clean-up run in a Worker on its own
 * thread; results come back as queued calls to takeListing and takeRetention, so the library's
 * members are changed on its own thread alone. A timer puts the clean-up off, then runRetention
 * hands the worker a snapshot of the history, and chooseForRemoval picks the files. One such run
 * is out at a time. Moves and deletions asked for by name run at once on the calling thread.
 */
#include "replaylibrary.h"

#include "logging.h"
#include "matchhistory.h"
#include "analysis/matchfacts.h"
#include "scanner/gamefolders.h"
#include "store/matchstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <atomic>

const QString RetentionRules::keepDaysKey = QStringLiteral("replays/keepDays");
const QString RetentionRules::keepGigabytesKey = QStringLiteral("replays/keepGigabytes");

RetentionRules RetentionRules::fromSettings(const QSettings &settings)
{
    RetentionRules rules;
    bool ok = false;
    const int days = settings.value(keepDaysKey).toInt(&ok);
    // The cap is 36600 days, so a stored 1000000 is read as 36600 and the later step back from
    // today stays within a plain range of dates.
    if (ok && days > 0)
        rules.keepDays = qMin(days, 100 * 366);
    const double gigabytes = settings.value(keepGigabytesKey).toDouble(&ok);
    // 1.5 becomes 1500000000 bytes. A million or more leaves the limit off instead of being cut
    // down, and the bound keeps the product below 10^15, well within qint64.
    if (ok && gigabytes > 0 && gigabytes < 1e6)
        rules.keepBytes = qint64(gigabytes * 1e9);
    return rules;
}

void RetentionRules::save(QSettings *settings) const
{
    if (keepDays > 0)
        settings->setValue(keepDaysKey, keepDays);
    else
        settings->remove(keepDaysKey);
    if (keepBytes > 0)
        settings->setValue(keepGigabytesKey, double(keepBytes) / 1e9);
    else
        settings->remove(keepGigabytesKey);
}

namespace {

// Takes only the files directly in the folder, not those in folders below it. An empty folder name
// gives an empty list.
QVector<ReplayFile> listFolder(const QString &folder)
{
    QVector<ReplayFile> files;
    if (folder.isEmpty())
        return files;
    // A copy still under way carries ".part": it is not a replay yet.
    QDirIterator it(folder, {QStringLiteral("*.rec")}, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QDateTime modified = info.lastModified();
        files.append({info.fileName(), info.size(), modified, modified.toMSecsSinceEpoch()});
    }
    return files;
}

bool defaultTrash(const QString &path)
{
    return QFile::moveToTrash(path);
}

} // namespace

// Reads the archive and moves files away in a thread of its own, so that a
// folder of thousands of replays never holds up the window.
class ReplayLibrary::Worker : public QObject
{
public:
    explicit Worker(ReplayLibrary *library)
        : library(library)
    {
    }

    void list(const QString &folder)
    {
        QVector<ReplayFile> files = listFolder(folder);
        QMetaObject::invokeMethod(library, [library = library, files, folder] {
            library->takeListing(files, folder);
        }, Qt::QueuedConnection);
    }

    // Lists the folder afresh, so the choice rests on the files there now and not on the library's
    // last listing. The arguments are copies made when the run began, since the library's own
    // members belong to another thread. The answer is sent even when nothing was moved, because
    // only takeRetention clears the library's `retaining` flag.
    void retain(const QString &folder, const QHash<QString, RetentionItem> &known,
                const RetentionRules &rules, const QDateTime &now)
    {
        QVector<ReplayFile> files = listFolder(folder);
        QVector<RetentionItem> items;
        items.reserve(files.size());
        for (const ReplayFile &file : qAsConst(files)) {
            // A file without a known match gets a default item, whose `removable` is false, so it
            // is never chosen.
            RetentionItem item = known.value(file.fileName);
            item.fileName = file.fileName;
            item.size = file.size;
            if (!item.played.isValid())
                item.played = file.modified;
            items.append(item);
        }
        const QStringList chosen = ReplayLibrary::chooseForRemoval(items, rules, now);
        QHash<QString, qint64> sizes;
        for (const RetentionItem &item : qAsConst(items))
            sizes.insert(item.fileName, item.size);
        QStringList moved;
        qint64 bytes = 0;
        bool noTrash = false;
        for (const QString &name : chosen) {
            if (stopping)
                break;
            const QString path = folder + QLatin1Char('/') + name;
            // A failed move of a file that has since vanished is passed over. If the file is still
            // there the run ends, and only a failure before the first success counts as a missing
            // trash.
            if (trash(path)) {
                moved.append(name);
                bytes += sizes.value(name);
            } else if (QFileInfo::exists(path)) {
                // No trash on this desktop: the retention never deletes.
                noTrash = moved.isEmpty();
                break;
            }
        }
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&moved](const ReplayFile &file) {
                                       return moved.contains(file.fileName);
                                   }),
                    files.end());
        QMetaObject::invokeMethod(library, [library = library, files, moved, bytes, noTrash] {
            library->takeRetention(files, moved, bytes, noTrash);
        }, Qt::QueuedConnection);
    }

    ReplayLibrary *library;
    Trash trash = defaultTrash;
    std::atomic<bool> stopping{false};
};

ReplayLibrary::ReplayLibrary(MatchHistory *history, MatchStore *store, QObject *parent)
    : QObject(parent)
    , history(history)
    , store(store)
    , trash(defaultTrash)
{
    readPins();
    settle.setSingleShot(true);
    settle.setInterval(10000);
    connect(&settle, &QTimer::timeout, this, &ReplayLibrary::runRetention);
    // A log caught up hands its matches over in quick batches: every batch
    // puts the retention off again, so it runs once the history is quiet.
    if (history) {
        connect(history, &MatchHistory::matchesAdded, this, [this] {
            if (retention.isOn())
                scheduleRetention();
        });
    }
    // The argument is the library to report to, not a QObject parent: an object with a parent
    // cannot be moved to another thread. The thread's finished signal is what gets the worker
    // deleted.
    worker = new Worker(this);
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.setObjectName(QStringLiteral("replay archive"));
    thread.start(QThread::LowPriority);
}

ReplayLibrary::~ReplayLibrary()
{
    // Set directly and not by a queued call, which a run in progress would reach only after its
    // last file. wait() then holds the destructor until the worker is done, as the worker uses the
    // library's pointer.
    worker->stopping = true;
    thread.quit();
    thread.wait();
}

void ReplayLibrary::setArchiveFolder(std::function<QString()> folder)
{
    archiveFolder = std::move(folder);
}

QString ReplayLibrary::folder() const
{
    return archiveFolder ? archiveFolder() : QString();
}

void ReplayLibrary::setTrash(Trash newTrash)
{
    // An empty function brings the default back. The worker has its own copy, changed by a queued
    // call, so a run under way keeps the one it began with.
    trash = newTrash ? std::move(newTrash) : Trash(defaultTrash);
    QMetaObject::invokeMethod(worker, [worker = worker, t = trash] { worker->trash = t; },
                              Qt::QueuedConnection);
}

void ReplayLibrary::setSettleMs(int ms)
{
    settle.setInterval(qMax(0, ms));
}

void ReplayLibrary::setRules(const RetentionRules &rules)
{
    const bool changed = !(rules == retention);
    retention = rules;
    qCDebug(lcHistory) << "replay retention: days" << rules.keepDays << "bytes" << rules.keepBytes;
    if (changed && rules.isOn())
        scheduleRetention();
}

void ReplayLibrary::readPins()
{
    // A store that opened late holds pins the first look did not see.
    if (!store)
        return;
    const QStringList pinned = store->pinnedReplays();
    pins = QSet<QString>(pinned.begin(), pinned.end());
}

void ReplayLibrary::refresh()
{
    readPins();
    const QString where = folder();
    QMetaObject::invokeMethod(worker, [worker = worker, where] { worker->list(where); },
                              Qt::QueuedConnection);
}

void ReplayLibrary::takeListing(const QVector<ReplayFile> &files, const QString &folder)
{
    archive = files;
    listedFolder = folder;
    total = 0;
    for (const ReplayFile &file : qAsConst(archive))
        total += file.size;
    listedOnce = true;
    emit listed();
}

// Adds only the history rows that came since the last call: with 500 built and 503 in the history,
// rows 500 to 502 are added. This counts on the history adding at its end and leaving earlier rows
// in place.
void ReplayLibrary::buildRows() const
{
    if (!history)
        return;
    for (; rowsBuilt < history->count(); ++rowsBuilt) {
        const Match &match = history->at(rowsBuilt);
        rows.insert(GameFolders::replayFileName(match.matchKey(), match.map), rowsBuilt);
    }
}

int ReplayLibrary::rowOf(const QString &fileName) const
{
    buildRows();
    return rows.value(fileName, -1);
}

bool ReplayLibrary::setPinned(const QStringList &fileNames, bool pinned)
{
    // The store is written first, and a name it refuses keeps its old state in memory too. The
    // other names still go ahead, so a false result may come with some pins changed. Without a
    // store the pins change in memory only and the result is false.
    QStringList changed;
    bool kept = true;
    for (const QString &name : fileNames) {
        if (pins.contains(name) == pinned)
            continue;
        if (store && !store->setReplayPinned(name, pinned)) {
            kept = false;
            continue;
        }
        if (pinned)
            pins.insert(name);
        else
            pins.remove(name);
        changed.append(name);
    }
    if (!changed.isEmpty())
        emit pinsChanged(changed);
    return kept && store;
}

// A failure before any success, with the file still there, is taken as a missing trash and ends
// the call. After a success it counts for that file alone: if the first file moves and the second
// does not, the second lands in `failed` and the third is still tried. A file already gone appears
// in neither list.
ReplayLibrary::Outcome ReplayLibrary::moveToTrash(const QStringList &fileNames)
{
    Outcome outcome;
    const QString where = folder();
    const QHash<QString, qint64> sizes = sizesByName();
    for (const QString &name : fileNames) {
        const QString path = where + QLatin1Char('/') + name;
        if (trash(path)) {
            outcome.fileNames.append(name);
            outcome.bytes += sizes.value(name);
        } else if (QFileInfo::exists(path)) {
            if (outcome.fileNames.isEmpty()) {
                outcome.noTrash = true;
                break;
            }
            outcome.failed.append(name);
        }
    }
    qCDebug(lcHistory) << "moved to the trash:" << outcome.fileNames.size() << "replays,"
                       << outcome.bytes << "bytes" << (outcome.noTrash ? "(no trash)" : "");
    forget(outcome.fileNames);
    return outcome;
}

ReplayLibrary::Outcome ReplayLibrary::deleteForGood(const QStringList &fileNames)
{
    Outcome outcome;
    const QString where = folder();
    const QHash<QString, qint64> sizes = sizesByName();
    for (const QString &name : fileNames) {
        if (QFile::remove(where + QLatin1Char('/') + name)) {
            outcome.fileNames.append(name);
            outcome.bytes += sizes.value(name);
        } else if (QFileInfo::exists(where + QLatin1Char('/') + name)) {
            outcome.failed.append(name);
        }
    }
    qCDebug(lcHistory) << "deleted:" << outcome.fileNames.size() << "replays," << outcome.bytes
                       << "bytes";
    forget(outcome.fileNames);
    return outcome;
}

QHash<QString, qint64> ReplayLibrary::sizesByName() const
{
    QHash<QString, qint64> sizes;
    for (const ReplayFile &file : archive)
        sizes.insert(file.fileName, file.size);
    return sizes;
}

// Brings the list in line with the disk without listing it again. Files and total are settled
// before removed() goes out, because receivers read them in reply.
void ReplayLibrary::forget(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    const QSet<QString> gone(fileNames.begin(), fileNames.end());
    archive.erase(std::remove_if(archive.begin(), archive.end(),
                                 [&gone](const ReplayFile &file) {
                                     return gone.contains(file.fileName);
                                 }),
                  archive.end());
    total = 0;
    for (const ReplayFile &file : qAsConst(archive))
        total += file.size;
    emit removed(fileNames);
}

void ReplayLibrary::scheduleRetention()
{
    // Starting a running timer begins its interval again: with 10 seconds set, calls at 0, 4 and 8
    // seconds lead to one run at 18.
    settle.start();
}

void ReplayLibrary::runRetention()
{
    if (!retention.isOn())
        return;
    if (retaining) {
        retainAgain = true;
        return;
    }
    const QString where = folder();
    if (where.isEmpty())
        return;
    // What the worker may remove: replays of matches the league has, unpinned.
    QHash<QString, RetentionItem> known;
    // Without a history the hash stays empty, so nothing is removable and the worker merely lists
    // the folder.
    if (history) {
        known.reserve(history->count());
        for (int row = 0; row < history->count(); ++row) {
            const Match &match = history->at(row);
            RetentionItem item;
            item.fileName = GameFolders::replayFileName(match.matchKey(), match.map);
            const qint64 ended = history->endedMsecs(row);
            if (ended > 0)
                item.played = QDateTime::fromMSecsSinceEpoch(ended);
            item.removable = match.reported
                             && history->reportState(row) == MatchFacts::ReportState::Sent
                             && !pins.contains(item.fileName);
            known.insert(item.fileName, item);
        }
    }
    retaining = true;
    const RetentionRules rules = retention;
    const QDateTime now = QDateTime::currentDateTime();
    qCDebug(lcHistory) << "replay retention runs over" << where;
    QMetaObject::invokeMethod(worker, [worker = worker, where, known, rules, now] {
        worker->retain(where, known, rules, now);
    }, Qt::QueuedConnection);
}

void ReplayLibrary::takeRetention(const QVector<ReplayFile> &files, const QStringList &moved,
                                  qint64 bytes, bool noTrash)
{
    retaining = false;
    archive = files;
    total = 0;
    for (const ReplayFile &file : qAsConst(archive))
        total += file.size;
    listedOnce = true;
    if (!moved.isEmpty()) {
        const QString text = movedText(moved.size(), bytes);
        qCDebug(lcHistory).noquote() << text << moved;
        emit removed(moved);
        emit retained(text);
    } else {
        qCDebug(lcHistory) << "replay retention: nothing to move";
    }
    if (noTrash) {
        qCDebug(lcHistory) << "replay retention: the desktop has no trash, nothing removed";
        if (!trashMissingTold) {
            trashMissingTold = true;
            emit trashMissing(noTrashText());
        }
    }
    emit listed();
    // Requests made during the run collapse into this one flag. They wait out the settle time
    // again, so matches still arriving put the next run off too.
    if (retainAgain) {
        retainAgain = false;
        scheduleRetention();
    }
}

// Works on its arguments alone, so the worker can call it from its own thread. `kept` splits the
// sorted candidates: those before it are chosen, those from it on stay. The age limit moves it
// first and the size limit goes on from there, so no candidate is chosen twice.
QStringList ReplayLibrary::chooseForRemoval(const QVector<RetentionItem> &items,
                                            const RetentionRules &rules, const QDateTime &now)
{
    QVector<RetentionItem> candidates;
    for (const RetentionItem &item : items) {
        if (item.removable && item.size >= 0)
            candidates.append(item);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const RetentionItem &a, const RetentionItem &b) {
                         if (a.played != b.played)
                             return a.played < b.played;
                         return a.fileName < b.fileName;
                     });
    QStringList chosen;
    int kept = 0; // candidates[kept...] stay unless the size says otherwise
    if (rules.keepDays > 0) {
        // With 30 days on 31 March the edge is 1 March at the same time of day, and a replay from
        // exactly then stays.
        const QDateTime oldest = now.addDays(-rules.keepDays);
        while (kept < candidates.size()
               && (!candidates.at(kept).played.isValid() || candidates.at(kept).played < oldest))
            chosen.append(candidates.at(kept++).fileName);
    }
    if (rules.keepBytes > 0) {
        // Only what the retention may remove counts against the limit.
        qint64 left = 0;
        for (int i = kept; i < candidates.size(); ++i)
            left += candidates.at(i).size;
        // Candidates of 4, 3 and 5 GB under a limit of 8 GB start at 12. Dropping the oldest
        // leaves 8, which is not above the limit, so the other two stay.
        while (kept < candidates.size() && left > rules.keepBytes) {
            left -= candidates.at(kept).size;
            chosen.append(candidates.at(kept++).fileName);
        }
    }
    return chosen;
}

QString ReplayLibrary::sizeText(qint64 bytes)
{
    const QLocale locale;
    if (bytes >= 1000LL * 1000 * 1000)
        return tr("%1 GB").arg(locale.toString(double(bytes) / 1e9, 'f', 1));
    if (bytes >= 1000LL * 1000)
        return tr("%1 MB").arg(locale.toString(qRound64(double(bytes) / 1e6)));
    if (bytes >= 1000)
        return tr("%1 KB").arg(locale.toString(qRound64(double(bytes) / 1e3)));
    return tr("%1 bytes").arg(bytes);
}

QString ReplayLibrary::movedText(int count, qint64 bytes)
{
    // One has a sentence of its own because %Ln needs a loaded translation to tell singular from
    // plural. tr() fills in %Ln and leaves %1 for arg().
    if (count == 1)
        return tr("Moved 1 old replay (%1) to the trash").arg(sizeText(bytes));
    return tr("Moved %Ln old replays (%1) to the trash", nullptr, count).arg(sizeText(bytes));
}

QString ReplayLibrary::archiveText(int count, qint64 bytes)
{
    if (count == 1)
        return tr("1 replay, %1").arg(sizeText(bytes));
    return tr("%Ln replays, %1", nullptr, count).arg(sizeText(bytes));
}

QString ReplayLibrary::noTrashText()
{
    return tr("Old replays were not removed: this desktop has no trash, and replays are never "
              "deleted on their own.");
}
