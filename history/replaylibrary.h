#pragma once

#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <functional>

class MatchHistory;
class MatchStore;
class QSettings;

// One file in the replay archive.
struct ReplayFile
{
    QString fileName;
    qint64 size = 0;
    QDateTime modified;
    qint64 modifiedMs = 0; // the same in ms since the epoch, to sort by without time zones
};
Q_DECLARE_METATYPE(ReplayFile)

// What the player lets the retention remove: replays older than `keepDays`
// days, and the oldest beyond `keepBytes`; 0 leaves that limit off.
struct RetentionRules
{
    int keepDays = 0;
    qint64 keepBytes = 0;

    bool isOn() const { return keepDays > 0 || keepBytes > 0; }
    bool operator==(const RetentionRules &other) const
    {
        return keepDays == other.keepDays && keepBytes == other.keepBytes;
    }

    // "replays/keepDays" (days) and "replays/keepGigabytes" (GB, 10^9 bytes);
    // missing or not positive: off.
    static const QString keepDaysKey;
    static const QString keepGigabytesKey;
    static RetentionRules fromSettings(const QSettings &settings);
    void save(QSettings *settings) const;
};

// A replay as the retention sees it.
struct RetentionItem
{
    QString fileName;
    qint64 size = 0;
    QDateTime played; // when its match ended
    // Its match's report is with the league and the player did not pin it;
    // nothing else is ever removed.
    bool removable = false;
};
Q_DECLARE_METATYPE(RetentionItem)

// The archived replays as a library: lists the archive folder off the
// caller's thread, joins each file with its match in the history, keeps
// the player's pins in the store, moves replays to the trash, and applies
// the retention the player chose. The retention waits until no match has
// been handed over for a while, so it never runs while a log is caught up.
class ReplayLibrary : public QObject
{
    Q_OBJECT

public:
    // Moves a file to the desktop's trash; false where there is none.
    using Trash = std::function<bool(const QString &path)>;

    // The history and store outlive the library; the store may be null.
    ReplayLibrary(MatchHistory *history, MatchStore *store, QObject *parent = nullptr);
    ~ReplayLibrary() override;

    // The archive folder, asked at every listing and retention.
    void setArchiveFolder(std::function<QString()> folder);
    QString folder() const;
    void setTrash(Trash trash);
    // How long the history must stay quiet before the retention runs.
    void setSettleMs(int ms);

    RetentionRules rules() const { return retention; }
    // Takes the player's rules; rules that remove something run soon.
    void setRules(const RetentionRules &rules);

    // Lists the archive anew off this thread; listed() follows.
    void refresh();
    bool isListed() const { return listedOnce; }
    const QVector<ReplayFile> &files() const { return archive; }
    qint64 totalBytes() const { return total; }
    // The history's row of the replay's match, or -1 when it is not known.
    int rowOf(const QString &fileName) const;
    bool isPinned(const QString &fileName) const { return pins.contains(fileName); }
    // False when the store could not keep the change.
    bool setPinned(const QStringList &fileNames, bool pinned);

    struct Outcome
    {
        QStringList fileNames; // moved or deleted
        qint64 bytes = 0;
        QStringList failed;    // still there
        bool noTrash = false;  // the desktop has no trash: nothing was moved
    };
    // Moves the replays to the trash, on this thread. Where the desktop has
    // no trash nothing is moved and `noTrash` says so.
    Outcome moveToTrash(const QStringList &fileNames);
    // Deletes the replays for good (the player agreed, having no trash).
    Outcome deleteForGood(const QStringList &fileNames);

    // Runs the retention once the history has been quiet for the settle time.
    void scheduleRetention();
    bool isRetentionPending() const { return settle.isActive() || retaining; }

    // What the retention removes of `items`: every removable replay played
    // before `now` less the days, then the oldest removable ones until
    // those left weigh no more than the size limit. Oldest first.
    static QStringList chooseForRemoval(const QVector<RetentionItem> &items,
                                        const RetentionRules &rules, const QDateTime &now);
    // "1.2 GB", "340 MB", "12 KB" (powers of 1000, as the limit is given).
    static QString sizeText(qint64 bytes);
    // "Moved 3 old replays (120 MB) to the trash"
    static QString movedText(int count, qint64 bytes);
    // "12 replays, 1.2 GB"
    static QString archiveText(int count, qint64 bytes);
    static QString noTrashText();

signals:
    void listed();
    void pinsChanged(const QStringList &fileNames);
    // Files gone from the archive (trash, deletion or retention).
    void removed(const QStringList &fileNames);
    // What the retention moved, for the player.
    void retained(const QString &text);
    // The retention found no trash and left everything; said once a run of
    // the program.
    void trashMissing(const QString &text);

private:
    void takeListing(const QVector<ReplayFile> &files, const QString &folder);
    void takeRetention(const QVector<ReplayFile> &files, const QStringList &moved, qint64 bytes,
                       bool noTrash);
    void runRetention();
    // Each listed file's size, by its name.
    QHash<QString, qint64> sizesByName() const;
    void forget(const QStringList &fileNames);
    void readPins();
    void buildRows() const;

    MatchHistory *history;
    MatchStore *store;
    std::function<QString()> archiveFolder;
    Trash trash;
    RetentionRules retention;
    QVector<ReplayFile> archive;
    qint64 total = 0;
    bool listedOnce = false;
    QString listedFolder;
    QSet<QString> pins;
    mutable QHash<QString, int> rows; // file name -> history row
    mutable int rowsBuilt = 0;        // history rows already in `rows`
    QTimer settle;
    bool retaining = false;
    bool retainAgain = false;
    bool trashMissingTold = false;
    QThread thread;
    class Worker;
    Worker *worker = nullptr;
};
