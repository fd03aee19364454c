#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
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
        NotKept,     // nothing can be written: history is not kept this time
    };

    // What a stored match carries beyond the `Match` itself.
    struct Entry
    {
        std::unique_ptr<Match> match;
        QByteArray document;    // the report as sent, without the replay; only while unreported
        int tries = 0;          // failed uploads since the last accepted one
        QDateTime failingSince; // first failure of the current streak
    };

    static constexpr int schemaVersion = 2;

    explicit MatchStore(const QString &filePath);
    ~MatchStore();
    MatchStore(const MatchStore &) = delete;
    MatchStore &operator=(const MatchStore &) = delete;

    Opened open();
    bool isKept() const { return kept; }
    QString filePath() const { return path; }
    // Where an unusable file was moved by open().
    QString movedAsidePath() const { return movedAside; }
    // What went wrong last, for the debug output.
    QString lastError() const { return error; }

    // Every stored match, oldest registration first. Empty when nothing is kept
    // or the rows cannot be read.
    std::vector<Entry> load();
    bool contains(const QString &matchKey);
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

    // Caps the file at this many pages, as a full disk would (tests).
    void setPageLimit(int pages);

private:
    enum class Check { Fine, Damaged, Failed };
    bool openFile(bool readOnly);
    Check prepareSchema(bool readOnly);
    Check migrate(int from);
    Check addPlayersData(bool readOnly);
    Check failWith(const QString &what, const QSqlError &sqlError);
    void close();
    void tune();
    bool moveAside();
    bool exec(const QString &statement);
    bool fail(const QString &what, const QString &why);

    QString path;
    QString connection;
    QString movedAside;
    QString error;
    bool kept = false;
    int fileVersion = 0; // the schema of the open file
    bool hasPlayersData = false; // the open file has the players_data column
};
