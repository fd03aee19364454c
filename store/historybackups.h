#pragma once

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVector>

// The daily copies of the match history in a "backups" folder beside the
// store file (matches-2026-12-18.sqlite), the newest few kept, and putting
// one back in place of the store. Knows files only: the copy itself is
// SQLite's (MatchStore::copyFile).
class HistoryBackups
{
public:
    struct Backup
    {
        QString path;
        QDate date;
        qint64 size = 0;
        int matches = -1; // -1 when the file cannot be read
        // SQLite's check of the file finds errors, or it is no history:
        // never put in place of the store.
        bool damaged = false;
    };

    // Why a backup could not be written.
    enum class Problem { None, DiskFull, NotWritable, Other };

    static constexpr int kept = 7;

    explicit HistoryBackups(const QString &storePath);

    QString folder() const;
    QString fileFor(const QDate &day) const;
    // No backup of that day yet: once a day at most.
    bool isDue(const QDate &today) const;
    // Writes the day's copy (through a file of its own first, so that a cut
    // leaves no half backup under the day's name) and removes the oldest
    // beyond `kept`.
    bool backUp(const QDate &today, QString *why, Problem *problem = nullptr);
    // The backups, newest first; `countMatches` checks each and counts its
    // matches.
    QVector<Backup> list(bool countMatches = false) const;
    // Removes the oldest backups beyond `keep`.
    void prune(int keep = kept) const;

    // Puts the backup in place of the store file, which must be closed: the
    // current file (with its journal files) is renamed aside with a time
    // stamp and never deleted. `aside` tells where it went. A backup that
    // MatchStore::openForReading() refuses (damaged) replaces nothing.
    static bool restore(const QString &storePath, const QString &backupPath, QString *aside,
                        QString *why);

private:
    QString store;
};

Q_DECLARE_METATYPE(HistoryBackups::Problem)
Q_DECLARE_METATYPE(HistoryBackups::Backup)
