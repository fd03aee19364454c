/*
 * Keeps dated copies of a store file in a folder beside it, at most one per day, and can put one
 * back in the store's place. The file name is the only record of a backup's day: fileFor writes it
 * and list reads it back, so the two patterns must change together. A new copy is built under a
 * temporary name and renamed when complete, after which the oldest backups are pruned. Restoring
 * works from the paths it is given and sets the present store aside under a new name instead of
 * deleting it.
 */
#include "historybackups.h"

#include "logging.h"
#include "matchstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

HistoryBackups::HistoryBackups(const QString &storePath)
    : store(storePath)
{
}

QString HistoryBackups::folder() const
{
    return QFileInfo(store).absolutePath() + QStringLiteral("/backups");
}

// A store named history.sqlite gives backups/history-yyyy-MM-dd.sqlite, with the day's digits
// filled in.
QString HistoryBackups::fileFor(const QDate &day) const
{
    return folder() + QLatin1Char('/') + QFileInfo(store).completeBaseName() + QLatin1Char('-')
           + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".sqlite");
}

// Asks only whether the day's file exists; it is not opened.
bool HistoryBackups::isDue(const QDate &today) const
{
    return !QFileInfo::exists(fileFor(today));
}

bool HistoryBackups::backUp(const QDate &today, QString *why, Problem *problem)
{
    // An empty text leaves *why alone, so that the message copyFile put there is kept. Both
    // pointers may be null.
    const auto failed = [why, problem](Problem kind, const QString &text) {
        if (why && !text.isEmpty())
            *why = text;
        if (problem)
            *problem = kind;
        return false;
    };
    if (!QDir().mkpath(folder()))
        return failed(Problem::NotWritable, QStringLiteral("cannot make ") + folder());
    const QString target = fileFor(today);
    const QString part = target + QStringLiteral(".part");
    // Clears what an interrupted run may have left under this name.
    QFile::remove(part);
    int code = 0;
    if (!MatchStore::copyFile(store, part, why, &code)) {
        QFile::remove(part);
        // SQLITE_FULL; SQLITE_PERM, SQLITE_READONLY and SQLITE_CANTOPEN.
        return failed(code == 13                               ? Problem::DiskFull
                      : code == 3 || code == 8 || code == 14 ? Problem::NotWritable
                                                               : Problem::Other,
                      QString());
    }
    // QFile::rename does not overwrite, so an earlier backup of the same day has to go first. This
    // waits until the new copy is complete: a failed copy leaves the earlier one in place.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return failed(Problem::NotWritable, QStringLiteral("cannot rename ") + part);
    }
    if (problem)
        *problem = Problem::None;
    qCDebug(lcStore).noquote() << "store: backed up to" << target;
    // Reached only after a successful backup, so failed attempts do not use up the older ones.
    prune();
    return true;
}

QVector<HistoryBackups::Backup> HistoryBackups::list(bool countMatches) const
{
    QVector<Backup> backups;
    const QString base = QFileInfo(store).completeBaseName();
    // The base name is escaped because it may hold characters such as a dot or bracket that mean
    // something in a pattern. The anchors keep out unfinished .part files and the backups of
    // stores with other names.
    const QRegularExpression name(QStringLiteral("^%1-(\\d{4}-\\d{2}-\\d{2})\\.sqlite$")
                                      .arg(QRegularExpression::escape(base)));
    const QFileInfoList files = QDir(folder()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        const QRegularExpressionMatch found = name.match(file.fileName());
        if (!found.hasMatch())
            continue;
        Backup backup;
        backup.path = file.absoluteFilePath();
        backup.date = QDate::fromString(found.captured(1), QStringLiteral("yyyy-MM-dd"));
        backup.size = file.size();
        // The pattern checks digits only; a name with month 13 matches it but is no day, and is
        // left out.
        if (!backup.date.isValid())
            continue;
        // Opens every backup in turn, so callers that need only paths and dates, such as prune,
        // leave it off.
        if (countMatches) {
            MatchStore copy(backup.path);
            if (copy.openForReading()) {
                backup.matches = copy.matchCount();
            } else {
                // Held by another program or of a newer version is no damage.
                const MatchStore::Refusal refusal = copy.refusal();
                backup.damaged = refusal != MatchStore::Refusal::Unreadable
                                 && refusal != MatchStore::Refusal::Newer
                                 && refusal != MatchStore::Refusal::Missing;
            }
        }
        backups.append(backup);
    }
    // Newest first; prune counts on this order.
    std::sort(backups.begin(), backups.end(),
              [](const Backup &a, const Backup &b) { return a.date > b.date; });
    return backups;
}

void HistoryBackups::prune(int keep) const
{
    const QVector<Backup> backups = list();
    // Goes by number, not by age: with keep at 3 and five backups, indexes 3 and 4, the two
    // oldest, are removed. With no more than keep backups the loop does not run.
    for (int i = keep; i < backups.size(); ++i) {
        QFile::remove(backups.at(i).path);
        qCDebug(lcStore).noquote() << "store: old backup removed:" << backups.at(i).path;
    }
}

bool HistoryBackups::restore(const QString &storePath, const QString &backupPath, QString *aside,
                             QString *why)
{
    const auto failed = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    {
        // Only a backup this program reads, that SQLite finds whole, is put
        // in place of the history.
        MatchStore backup(backupPath);
        if (!backup.openForReading())
            return failed(MatchStore::refusalText(backup.refusal()) + QStringLiteral(" (")
                          + backup.lastError() + QLatin1Char(')'));
    }
    // A copy, so the backup itself stays in its folder. It is made beside the store, before the
    // store is touched, so that only renames within one folder remain.
    const QString part = storePath + QStringLiteral(".restoring");
    QFile::remove(part);
    if (!QFile::copy(backupPath, part))
        return failed(QStringLiteral("cannot copy ") + backupPath);
    QString target;
    if (QFileInfo::exists(storePath)) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        target = storePath + QStringLiteral(".before-restore-") + stamp;
        // A second restore within the same second finds the name taken and tries the endings -2,
        // -3 and so on until one is free.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = storePath + QStringLiteral(".before-restore-%1-%2").arg(stamp).arg(n);
        if (!QFile::rename(storePath, target)) {
            QFile::remove(part);
            return failed(QStringLiteral("cannot rename ") + storePath);
        }
        // The journal files belong to the old file: they go with it.
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            // SQLite finds these files by the database's name plus the suffix, so they take the
            // new name too; left behind, they would sit beside the restored file as if they were
            // its own.
            if (QFileInfo::exists(storePath + suffix))
                QFile::rename(storePath + suffix, target + suffix);
        }
    }
    if (!QFile::rename(part, storePath)) {
        if (!target.isEmpty())
            QFile::rename(target, storePath);
        QFile::remove(part);
        return failed(QStringLiteral("cannot put the backup in place"));
    }
    // Empty when there was no store to set aside.
    if (aside)
        *aside = target;
    qCDebug(lcStore).noquote() << "store: restored" << backupPath << "- the file before kept as"
                               << target;
    return true;
}
