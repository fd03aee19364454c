#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class Match;
class QSqlError;

// The history of registered matches and the state of their reports, kept in
// an SQLite file so that nothing is lost or sent twice across restarts. Knows
// nothing of HTTP. Every change is one transaction, written before it returns.
class MatchStore
{
public:
    enum class Opened {
        Kept,        // history is read and written
        Replaced,    // the old file could not be used: moved aside, a new one started
        // The file belongs to a newer version that this one may not write:
        // left as it is and listed where it can be read; this version's
        // matches are kept in a file of its own beside it (writtenPath()).
        Beside,
        // The file cannot be opened now (held by another program): nothing is
        // kept until open() succeeds on a later try.
        NotYet,
        NotKept,     // nothing can be written: history is not kept this time
    };

    // What a stored match carries beyond the `Match` itself.
    struct Entry
    {
        std::unique_ptr<Match> match;
        QByteArray document;    // the report as sent, without the replay; only while unreported
        int tries = 0;          // failed uploads since the last accepted one
        QDateTime failingSince; // first failure of the current streak
        // Read from a newer version's file: its report is that version's to
        // send, so this one never sends it.
        bool keptByNewer = false;
    };

    static constexpr int schemaVersion = 2;
    // The oldest schema whose program may still write a file of this one;
    // kept in the file, so that an older copy knows whether it may write.
    static constexpr int oldestWriter = 2;

    explicit MatchStore(const QString &filePath);
    ~MatchStore();
    MatchStore(const MatchStore &) = delete;
    MatchStore &operator=(const MatchStore &) = delete;

    Opened open();
    bool isKept() const { return kept; }
    // open() found the file held by another program: open() again later.
    bool opensLater() const { return waiting; }
    QString filePath() const { return path; }
    // The file new matches go to: filePath(), or the one beside it when the
    // file belongs to a newer version.
    QString writtenPath() const { return written.isEmpty() ? path : written; }
    // The schema of a newer version's file that was left as it is, else 0.
    int newerVersion() const { return newer; }
    // Whether the newer version's matches could be read.
    bool newerListed() const { return newerReadable; }
    // Where an unusable file was moved by open().
    QString movedAsidePath() const { return movedAside; }
    // What the player is told when open() left a newer version's file as
    // it is (Opened::Beside).
    QString newerMessage() const;
    // What went wrong last, for the debug output.
    QString lastError() const { return error; }

    // Which of this version's rows load() reads: all, only those with the
    // compact players form (the text form is slow to read at start), or only
    // those without it.
    enum class Rows { All, Compact, NotCompact };
    // Every stored match, oldest registration first. Empty when nothing is kept
    // or the rows cannot be read. A newer version's rows are read whole with
    // Rows::All and Rows::Compact.
    std::vector<Entry> load(Rows rows = Rows::All);
    // The matches written after the row `afterRow` (lastRowId()) of this
    // version's file, oldest first.
    std::vector<Entry> loadAfter(qint64 afterRow);
    qint64 lastRowId();
    bool contains(const QString &matchKey);
    // How many matches the open file holds; -1 when it cannot be read.
    int matchCount();
    // The report document stored with the match (as sent, without the
    // replay); empty when there is none.
    QByteArray reportDocument(const QString &matchKey);

    // A new match with its report document; false when it was not written.
    bool insert(const Match &match, const QByteArray &document);
    // Several new matches with their documents in one transaction: all are
    // written or none.
    bool insertAll(const QVector<const Match *> &matches, const QVector<QByteArray> &documents);
    // Names and avatars found after the row was made.
    bool updatePlayers(const Match &match);
    // reported, reportedAt, reportError, nextTry of the match, and the streak.
    bool saveReportState(const Match &match, int tries, const QDateTime &failingSince);

    // What the player wrote about another player. Kept only here: never sent.
    struct PlayerNote
    {
        // Longer notes are cut: a note is a reminder, not a diary. The tags
        // are typed in one line of at most maxTagsLength characters.
        static constexpr int maxNoteLength = 2000;
        static constexpr int maxTagsLength = 500;

        QByteArray steamId;
        QString note;
        QStringList tags; // trimmed, none empty, none twice (ignoring case)
        QDateTime changedAt;
        bool isEmpty() const { return note.trimmed().isEmpty() && tags.isEmpty(); }
        // The note held to the limits the note dialog sets, as if typed there.
        PlayerNote limited() const;
    };
    // Every note, by Steam id. Empty when nothing is kept.
    QVector<PlayerNote> playerNotes();
    // Writes the note (its tags cleaned up); an empty one removes it. A note
    // without a time of change is given the present.
    bool savePlayerNote(const PlayerNote &note);
    // Tags as the player typed them, trimmed, without empties and repeats.
    static QStringList cleanTags(const QStringList &tags);

    // The archived replays the player keeps whatever the retention says, by
    // their file name in the archive.
    QStringList pinnedReplays();
    bool setReplayPinned(const QString &fileName, bool pinned);

    // Opens the file only to read it, whatever version of the program wrote
    // it, as it is (an older schema is read as the store reads it, never
    // changed); false with lastError() and refusal() for a damaged or
    // foreign file. The file is not trusted: one whose tables compute their
    // values, that SQLite's check finds damaged or that holds a value longer
    // than readValueLimit is refused before anything is read from it.
    bool openForReading();

    // Why openForReading() refused the file.
    enum class Refusal {
        None,
        Missing,
        Unreadable,  // SQLite cannot open or read it
        NotAHistory, // another kind of file or database
        Newer,       // written by a newer version that this one may not read
        Damaged,     // SQLite's check of the file finds errors
        Computed,    // generated columns, views or virtual tables
        TooLarge,    // a value longer than readValueLimit
    };
    Refusal refusal() const { return refused; }
    // The refusal in words for the player, to follow "could not be ...: ".
    static QString refusalText(Refusal refusal);
    // The longest text or blob (and row, in bytes) a file opened for reading
    // may hand over; a history's longest is a few kilobytes.
    static constexpr int readValueLimit = 1 << 20;

    // Of a file opened for reading, in batches: the next matches, notes or
    // pins after the row `*afterRow` of their table, at most `count` of
    // them, and `*afterRow` moved on. Empty at the end; lastError() tells a
    // failure.
    std::vector<Entry> loadBatch(qint64 *afterRow, int count);
    QVector<PlayerNote> playerNotesBatch(qint64 *afterRow, int count);
    QStringList pinnedReplaysBatch(qint64 *afterRow, int count);
    // How many notes the open file holds; 0 when it has none or cannot be read.
    int playerNoteCount();

    // What a merge did with the matches it was given.
    struct Merged
    {
        int added = 0;   // new here
        int skipped = 0; // here already, nothing to take
        int merged = 0;  // here already, the file's accepted report taken
        QStringList accepted; // the keys of those
    };
    // Merges matches of another history in one transaction: a new one is
    // added, one here already takes an accepted report. An added match whose
    // report the league has not accepted is sent from here only when
    // `sendUnsent`; otherwise it is kept as not sent from this machine.
    bool merge(const std::vector<Entry> &entries, std::size_t first, std::size_t end,
               bool sendUnsent, Merged *merged);
    // Takes a note of another history if it is newer than the one here.
    bool mergePlayerNote(const PlayerNote &note, bool *taken);

    // Writes the compact players form of up to `batch` rows after the row
    // `*afterRow` that lack it, in one transaction, and moves `*afterRow`
    // on; how many rows were looked at, or -1 when it failed. With `rows`,
    // the matches of the rows looked at are read into it once written.
    int fillPlayersData(qint64 *afterRow, int batch, std::vector<Entry> *rows = nullptr);
    // How many rows lack the compact players form.
    int rowsWithoutPlayersData();
    // The match keys of the rows that lack it.
    QStringList keysWithoutPlayersData();

    // A consistent copy of the SQLite file at `storePath` written to
    // `target` (which must not exist) by SQLite itself, on a connection of
    // its own made in the calling thread: the store may be written meanwhile.
    // `code`: SQLite's primary result code of a failure.
    static bool copyFile(const QString &storePath, const QString &target, QString *why,
                         int *code = nullptr);

    // Caps the file at this many pages, as a full disk would (tests).
    void setPageLimit(int pages);

private:
    enum class Check { Fine, Damaged, Failed, Newer };
    bool openFile(const QString &connectionName, const QString &file, bool readOnly);
    Check openWritable(const QString &file);
    Check prepareSchema(bool readOnly);
    Check readOldestWriter(int version, int *oldest, bool *recorded);
    Check recordOldestWriter();
    Check migrate(int from);
    Check addAdditions(bool readOnly);
    Check readsTables();
    Check failWith(const QString &what, const QSqlError &sqlError);
    bool openNewerForReading();
    bool refuse(Refusal refusal, const QString &why);
    void capValues();
    Refusal checkTables();
    Refusal checkValueLengths();
    // `rows`: an SQL condition on the rows read, all when empty; at most
    // `count` rows after `afterRow` (-1: all), the last one read in `lastRow`.
    std::vector<Entry> loadFrom(const QString &connectionName, bool withDateTime,
                                bool withPlayersData, bool withNotSentHere,
                                const QString &rows = QString(), qint64 afterRow = 0,
                                int count = -1, qint64 *lastRow = nullptr);
    QVector<PlayerNote> readNotes(qint64 *afterRow, int count);
    QStringList readPins(qint64 *afterRow, int count);
    void close();
    void closeNewer();
    void tune();
    bool moveAside(const QString &file);
    bool exec(const QString &statement);
    bool fail(const QString &what, const QString &why);

    QString path;
    QString written; // the file beside a newer version's, when there is one
    QString connection;
    QString newerConnection; // read only
    QString movedAside;
    QString error;
    int errorCode = 0; // SQLite's primary result code of the last failure, 0 if none
    Refusal refused = Refusal::None;
    bool kept = false;
    bool waiting = false;
    int newer = 0;
    bool newerReadable = false;
    bool newerHasDateTime = false;
    bool newerHasPlayersData = false;
    int fileVersion = 0; // the schema of the open file
    bool hasPlayersData = false; // the open file has the players_data column
    bool hasNotes = false;       // the open file has the notes and pins tables
    bool hasNotSentHere = false; // the open file has the not_sent_here column
};
