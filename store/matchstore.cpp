#include "matchstore.h"

#include "logging.h"
#include "sqlitelibrary.h"
#include "scanner/logdates.h"
#include "scanner/match.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

Q_LOGGING_CATEGORY(lcStore, "ostrel.store")

namespace {

// Schema 2: a match without its result line has no end time (ended_at
// NULL); ended_date_time is the full local date and time of the end, with
// its offset, NULL when the log gave none or the row is older.
// players_data holds the players again, in a form that reads fast at start;
// a column added without a new version, so an older copy of the program
// still reads the file (it leaves the column NULL, and players is read).
// not_sent_here marks a match imported from another machine's history whose
// report the league has not accepted: kept as reported, so that no copy of
// the program sends it, and shown as not sent from this machine.
const QString tableSchema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS %1 ("
    " match_key TEXT PRIMARY KEY NOT NULL,"
    " id INTEGER NOT NULL,"
    " map TEXT NOT NULL,"
    " humans INTEGER NOT NULL,"
    " computers INTEGER NOT NULL,"
    " frames INTEGER NOT NULL,"
    " winner INTEGER NOT NULL,"
    " reporter_won INTEGER NOT NULL,"
    " aborted INTEGER NOT NULL,"
    " ended_at TEXT,"
    " players TEXT NOT NULL,"
    " registered_at TEXT NOT NULL,"
    " report BLOB,"
    " reported INTEGER NOT NULL DEFAULT 0,"
    " reported_at INTEGER,"
    " report_error TEXT,"
    " next_try INTEGER,"
    " tries INTEGER NOT NULL DEFAULT 0,"
    " failing_since INTEGER,"
    " ended_date_time TEXT,"
    " players_data BLOB,"
    " not_sent_here INTEGER)");

// What a file says of itself beyond its schema version: "oldest_writer",
// the oldest schema whose program may still write it (a change that only
// adds, as players_data did, leaves older copies writing).
const QString metaSchema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value)");

// What the player writes about other players, by Steam id, and the replays
// he keeps whatever the retention says, by their file name in the archive.
// Tables added without a new version: an older copy of the program does not
// know them and still reads and writes its matches. Tags are a JSON array.
const QString notesSchema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS player_notes ("
    " steam_id TEXT PRIMARY KEY NOT NULL,"
    " note TEXT NOT NULL DEFAULT '',"
    " tags TEXT NOT NULL DEFAULT '[]',"
    " changed_at INTEGER NOT NULL)");
const QString pinsSchema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS replay_pins ("
    " file_name TEXT PRIMARY KEY NOT NULL,"
    " pinned_at INTEGER NOT NULL)");

// The columns schema 1 had, all kept by the step to schema 2.
const QString schema1Columns = QStringLiteral(
    "match_key, id, map, humans, computers, frames, winner, reporter_won, aborted, ended_at,"
    " players, registered_at, report, reported, reported_at, report_error, next_try, tries,"
    " failing_since");

QVariant msecs(const QDateTime &time)
{
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch()) : QVariant(QVariant::LongLong);
}

// How the last try of a report ended is kept in two columns: the reason of a
// failure with the time of its next try, or the reason alone for a refusal
// for good. A report kept for want of a league address is kept as one not
// yet tried: the next start sends it once it has an address.
void bindLastTry(QSqlQuery &query, const Match &match)
{
    const bool keepsReason = match.lastTry == Match::LastTry::Failed
                             || match.lastTry == Match::LastTry::Refused;
    query.addBindValue(keepsReason && !match.reportError.isEmpty() ? QVariant(match.reportError)
                                                                   : QVariant(QVariant::String));
    query.addBindValue(match.lastTry == Match::LastTry::Failed ? msecs(match.nextTry)
                                                               : QVariant(QVariant::LongLong));
}

// Earlier versions kept the want of an address as a reason of its own.
const char olderNoAddressReason[] = "no league address set";

void readLastTry(const QString &reason, const QDateTime &nextTry, Match &match)
{
    if (reason.isEmpty() || reason == QLatin1String(olderNoAddressReason)) {
        match.lastTry = Match::LastTry::None;
        return;
    }
    match.reportError = reason;
    match.nextTry = nextTry;
    match.lastTry = nextTry.isValid() ? Match::LastTry::Failed : Match::LastTry::Refused;
}

// In UTC: a local time costs a look-up of the zone's rules for each of a
// long history's rows. Shown, it is turned into local time.
QDateTime fromMsecs(const QVariant &value)
{
    return value.isNull() ? QDateTime()
                          : QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

// Local time with its offset, so the moment stays exact after a change of zone.
QString localText(const QDateTime &time)
{
    const QDateTime local = time.isValid() ? time.toLocalTime() : QDateTime::currentDateTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QVariant dateTimeText(const QDateTime &time)
{
    if (!time.isValid())
        return QVariant(QVariant::String);
    const QDateTime local = time.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QByteArray playersJson(const QList<Player> &players)
{
    QJsonArray array;
    for (const Player &player : players) {
        QJsonObject object;
        object.insert(QStringLiteral("relic"), player.relicId);
        object.insert(QStringLiteral("steam"), QString::fromUtf8(player.steamId));
        object.insert(QStringLiteral("sim"), player.simId);
        object.insert(QStringLiteral("race"), player.race);
        object.insert(QStringLiteral("team"), player.team);
        object.insert(QStringLiteral("slot"), player.slot);
        object.insert(QStringLiteral("ranking"), player.ranking);
        object.insert(QStringLiteral("name"), player.name);
        object.insert(QStringLiteral("avatar"), player.avatarUrl);
        object.insert(QStringLiteral("reporter"), player.isReporter);
        object.insert(QStringLiteral("ai"), player.isAi);
        object.insert(QStringLiteral("observer"), player.isObserver);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The players as players_data holds them, little-endian: a format number
// and the count, then for each player its numbers, its flags and three
// texts (Steam id, name, avatar address), each as a 32-bit length and UTF-8.
const quint8 playersDataFormat = 1;

void appendNumber(QByteArray &data, qint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data.append(char(quint64(value) >> (8 * i)));
}

void appendText(QByteArray &data, const QByteArray &utf8)
{
    appendNumber(data, utf8.size(), 4);
    data.append(utf8);
}

QByteArray playersData(const QList<Player> &players)
{
    QByteArray data;
    data.reserve(2 + players.size() * 160);
    data.append(char(playersDataFormat));
    appendNumber(data, players.size(), 2);
    for (const Player &player : players) {
        appendNumber(data, player.relicId, 8);
        for (const int number : {player.simId, player.race, player.team, player.slot, player.ranking})
            appendNumber(data, number, 4);
        data.append(char((player.isReporter ? 1 : 0) | (player.isAi ? 2 : 0)
                         | (player.isObserver ? 4 : 0)));
        appendText(data, player.steamId);
        appendText(data, player.name.toUtf8());
        appendText(data, player.avatarUrl.toUtf8());
    }
    return data;
}

// Reads what playersData() wrote, step by step, never past the end.
class DataReader
{
public:
    explicit DataReader(const QByteArray &data)
        : at(reinterpret_cast<const uchar *>(data.constData()))
        , end(at + data.size())
    {
    }
    bool ok() const { return good; }
    bool atEnd() const { return at == end; }
    qint64 number(int bytes)
    {
        if (end - at < bytes) {
            good = false;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= quint64(at[i]) << (8 * i);
        at += bytes;
        // Sign-extended from its width.
        const int unused = 64 - 8 * bytes;
        return unused == 0 ? qint64(value) : qint64(value << unused) >> unused;
    }
    QByteArray text()
    {
        const qint64 size = number(4);
        if (!good || size < 0 || end - at < size) {
            good = false;
            return QByteArray();
        }
        const QByteArray bytes(reinterpret_cast<const char *>(at), int(size));
        at += size;
        return bytes;
    }

private:
    const uchar *at;
    const uchar *end;
    bool good = true;
};

// False, with the list untouched, for anything this format does not describe.
bool readPlayersData(const QByteArray &data, QList<Player> &players)
{
    DataReader in(data);
    const qint64 format = in.number(1);
    const qint64 count = in.number(2);
    if (!in.ok() || format != playersDataFormat || count < 0)
        return false;
    QList<Player> read;
    read.reserve(int(count));
    for (qint64 i = 0; i < count && in.ok(); ++i) {
        Player player{QString(), QString(), QString(), QString()};
        player.relicId = in.number(8);
        player.simId = int(in.number(4));
        player.race = int(in.number(4));
        player.team = int(in.number(4));
        player.slot = int(in.number(4));
        player.ranking = int(in.number(4));
        const qint64 flags = in.number(1);
        player.isReporter = flags & 1;
        player.isAi = flags & 2;
        player.isObserver = flags & 4;
        player.steamId = in.text();
        player.name = QString::fromUtf8(in.text());
        player.avatarUrl = QString::fromUtf8(in.text());
        read.append(player);
    }
    if (!in.ok() || !in.atEnd())
        return false;
    players = std::move(read);
    return true;
}

// A time as this store writes it ("2026-12-17T21:04:05.123+01:00"), read
// without the general parser: a long history has two in every row. The
// time keeps the offset it was written with. Anything else goes to Qt.
QDateTime storedDateTime(const QString &text)
{
    const auto digits = [&text](int at, int count, int *value) {
        int result = 0;
        for (int i = at; i < at + count; ++i) {
            const ushort c = text.at(i).unicode();
            if (c < '0' || c > '9')
                return false;
            result = result * 10 + (c - '0');
        }
        *value = result;
        return true;
    };
    int year, month, day, hour, minute, second, msec;
    int offsetHours = 0, offsetMinutes = 0;
    // UTC itself is written "Z".
    const bool utc = text.size() == 24 && text.at(23) == QLatin1Char('Z');
    const bool withOffset = text.size() == 29
                            && (text.at(23) == QLatin1Char('+') || text.at(23) == QLatin1Char('-'))
                            && text.at(26) == QLatin1Char(':') && digits(24, 2, &offsetHours)
                            && digits(27, 2, &offsetMinutes);
    if ((utc || withOffset) && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && text.at(10) == QLatin1Char('T') && text.at(13) == QLatin1Char(':')
        && text.at(16) == QLatin1Char(':') && text.at(19) == QLatin1Char('.')
        && digits(0, 4, &year) && digits(5, 2, &month) && digits(8, 2, &day)
        && digits(11, 2, &hour) && digits(14, 2, &minute) && digits(17, 2, &second)
        && digits(20, 3, &msec)) {
        const QDate date(year, month, day);
        const QTime time(hour, minute, second, msec);
        const int offset = (text.at(23) == QLatin1Char('-') ? -1 : 1)
                           * (offsetHours * 3600 + offsetMinutes * 60);
        if (date.isValid() && time.isValid() && offset > -16 * 3600 && offset < 16 * 3600)
            return QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
}

// A row written by another version may lack members: each keeps its default.
bool readPlayers(const QByteArray &json, QList<Player> &players)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return false;
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        Player player(QString(), object.value(QStringLiteral("steam")).toString(), QString(),
                      QString());
        player.relicId = qint64(object.value(QStringLiteral("relic")).toDouble());
        player.simId = object.value(QStringLiteral("sim")).toInt(-1);
        player.race = object.value(QStringLiteral("race")).toInt(-1);
        player.team = object.value(QStringLiteral("team")).toInt(-1);
        player.slot = object.value(QStringLiteral("slot")).toInt();
        player.ranking = object.value(QStringLiteral("ranking")).toInt();
        player.name = object.value(QStringLiteral("name")).toString();
        player.avatarUrl = object.value(QStringLiteral("avatar")).toString();
        player.isReporter = object.value(QStringLiteral("reporter")).toBool();
        player.isAi = object.value(QStringLiteral("ai")).toBool();
        player.isObserver = object.value(QStringLiteral("observer")).toBool(true);
        players.append(player);
    }
    return true;
}

// The file this version keeps its matches in when the given one belongs to
// a newer version: matches.sqlite -> matches-v2.sqlite, in the same folder.
QString besidePath(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName()
           + QStringLiteral("-v%1").arg(MatchStore::schemaVersion)
           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Failures that pass: the file is held by another program, the disk is full
// or hiccups. Anything else (no access, no folder) stays.
bool passes(int code)
{
    return code == 5 || code == 6 || code == 7 || code == 10 || code == 13 || code == 15;
}

void removeConnection(const QString &name)
{
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace

MatchStore::MatchStore(const QString &filePath)
    : path(filePath)
{
    static std::atomic<int> serial{0};
    connection = QStringLiteral("ostrel-store-%1").arg(++serial);
    newerConnection = connection + QStringLiteral("-newer");
}

MatchStore::~MatchStore()
{
    close();
    closeNewer();
}

void MatchStore::close()
{
    removeConnection(connection);
    kept = false;
}

void MatchStore::closeNewer()
{
    removeConnection(newerConnection);
    newerReadable = false;
}

bool MatchStore::fail(const QString &what, const QString &why)
{
    error = what + QStringLiteral(": ") + why;
    qCDebug(lcStore).noquote() << "store:" << error;
    return false;
}

bool MatchStore::exec(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(statement))
        return fail(statement.left(40), query.lastError().text());
    return true;
}

bool MatchStore::openFile(const QString &connectionName, const QString &file, bool readOnly)
{
    removeConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!db.isValid())
        return fail(QStringLiteral("no SQLite driver"), db.lastError().text());
    db.setDatabaseName(file);
    // Another copy of the program may hold the file for a moment.
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        errorCode = db.lastError().nativeErrorCode().toInt() & 0xff;
        return fail(QStringLiteral("open ") + file, db.lastError().text());
    }
    return true;
}

MatchStore::Check MatchStore::openWritable(const QString &file)
{
    return openFile(connection, file, false) ? prepareSchema(false) : Check::Failed;
}

MatchStore::Check MatchStore::failWith(const QString &what, const QSqlError &sqlError)
{
    fail(what, sqlError.text());
    // SQLITE_CORRUPT and SQLITE_NOTADB: the file itself is bad. Anything else
    // (busy, locked, no space, no access) is no reason to move it away.
    errorCode = sqlError.nativeErrorCode().toInt() & 0xff;
    return errorCode == 11 || errorCode == 26 ? Check::Damaged : Check::Failed;
}

// Fine when the file holds our table (made here if the file is new), at a
// version this program understands.
MatchStore::Check MatchStore::prepareSchema(bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery query(db);
    // The first read tells a file that is no database at all.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failWith(QStringLiteral("read version"), query.lastError());
    const int version = query.value(0).toInt();
    query.finish();
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
        return failWith(QStringLiteral("read schema"), query.lastError());
    const bool empty = query.value(0).toInt() == 0;
    query.finish();
    if (version == 0 && !empty) {
        fail(QStringLiteral("schema"), QStringLiteral("not a match store"));
        return Check::Damaged;
    }
    fileVersion = version;
    int oldest = version;
    bool recorded = false;
    if (!empty) {
        const Check check = readOldestWriter(version, &oldest, &recorded);
        if (check != Check::Fine)
            return check;
    }
    if (oldest > schemaVersion) {
        fail(QStringLiteral("schema"), QStringLiteral("written by a newer version (%1) that only "
                                                      "versions from %2 on may write")
                                           .arg(version)
                                           .arg(oldest));
        return Check::Newer;
    }
    // A newer file that this version may write is written as it is, and
    // keeps what it says of itself.
    if (version >= schemaVersion) {
        const Check check = addAdditions(readOnly);
        if (check != Check::Fine || readOnly || recorded || version > schemaVersion)
            return check;
        return recordOldestWriter();
    }
    if (readOnly) {
        if (version == 0)
            return Check::Failed;
        return addAdditions(readOnly); // read as it is
    }
    if (version > 0) {
        const Check check = migrate(version);
        return check == Check::Fine ? recordOldestWriter() : check;
    }
    // A new file: WAL keeps a reader and a writer apart and makes each commit cheap.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return failWith(QStringLiteral("WAL"), query.lastError());
    query.finish();
    if (!db.transaction())
        return failWith(QStringLiteral("begin"), db.lastError());
    if (!query.exec(tableSchema.arg(QStringLiteral("matches"))) || !query.exec(metaSchema)
        || !query.exec(notesSchema) || !query.exec(pinsSchema)
        || !query.exec(QStringLiteral("INSERT INTO meta (key, value) VALUES ('oldest_writer', %1)")
                           .arg(oldestWriter))
        || !query.exec(QStringLiteral("PRAGMA user_version=%1").arg(schemaVersion))) {
        const QSqlError sqlError = query.lastError();
        db.rollback();
        return failWith(QStringLiteral("create"), sqlError);
    }
    if (!db.commit())
        return failWith(QStringLiteral("commit"), db.lastError());
    fileVersion = schemaVersion;
    hasPlayersData = true;
    hasNotSentHere = true;
    hasNotes = true;
    return Check::Fine;
}

// The oldest schema whose program may write the file, as the file says.
// Versions before this one wrote nothing of it: such a file is written by
// its own version and newer ones only.
MatchStore::Check MatchStore::readOldestWriter(int version, int *oldest, bool *recorded)
{
    *oldest = version;
    *recorded = false;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'"))
        || !query.next())
        return failWith(QStringLiteral("read meta"), query.lastError());
    const bool hasMeta = query.value(0).toInt() > 0;
    query.finish();
    if (!hasMeta)
        return Check::Fine;
    if (!query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'oldest_writer'")))
        return failWith(QStringLiteral("read oldest writer"), query.lastError());
    if (query.next()) {
        bool ok = false;
        const int value = query.value(0).toInt(&ok);
        if (ok && value > 0) {
            *oldest = value;
            *recorded = true;
        }
    }
    return Check::Fine;
}

// Said once in a file of this schema, so that an older copy that knows to
// ask does not write it, and a newer one that only adds leaves this one writing.
MatchStore::Check MatchStore::recordOldestWriter()
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(metaSchema)
        || !query.exec(QStringLiteral(
                           "INSERT OR IGNORE INTO meta (key, value) VALUES ('oldest_writer', %1)")
                           .arg(oldestWriter)))
        return failWith(QStringLiteral("record oldest writer"), query.lastError());
    return Check::Fine;
}

// A file of this version made before players_data, the notes or the pins
// existed gets them; one opened only for reading is read without them.
MatchStore::Check MatchStore::addAdditions(bool readOnly)
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM pragma_table_info('matches')"
                                   " WHERE name = 'players_data'"))
        || !query.next())
        return failWith(QStringLiteral("read columns"), query.lastError());
    hasPlayersData = query.value(0).toInt() > 0;
    query.finish();
    if (!query.exec(QStringLiteral("SELECT count(*) FROM pragma_table_info('matches')"
                                   " WHERE name = 'not_sent_here'"))
        || !query.next())
        return failWith(QStringLiteral("read columns"), query.lastError());
    hasNotSentHere = query.value(0).toInt() > 0;
    query.finish();
    if (readOnly)
        return readsTables();
    if (!hasPlayersData
        && !query.exec(QStringLiteral("ALTER TABLE matches ADD COLUMN players_data BLOB")))
        return failWith(QStringLiteral("add column"), query.lastError());
    hasPlayersData = true;
    if (!hasNotSentHere
        && !query.exec(QStringLiteral("ALTER TABLE matches ADD COLUMN not_sent_here INTEGER")))
        return failWith(QStringLiteral("add column"), query.lastError());
    hasNotSentHere = true;
    if (!query.exec(notesSchema) || !query.exec(pinsSchema))
        return failWith(QStringLiteral("add tables"), query.lastError());
    hasNotes = true;
    return Check::Fine;
}

// A file opened only for reading may be of a copy that did not make the
// notes and pins yet: it is read without them.
MatchStore::Check MatchStore::readsTables()
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                                   " AND name IN ('player_notes', 'replay_pins')"))
        || !query.next())
        return failWith(QStringLiteral("read tables"), query.lastError());
    hasNotes = query.value(0).toInt() == 2;
    return Check::Fine;
}

// A store of an older version, brought forward in one transaction: every row
// keeps what it holds; what the old version did not know stays NULL.
MatchStore::Check MatchStore::migrate(int from)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery query(db);
    if (!db.transaction())
        return failWith(QStringLiteral("begin"), db.lastError());
    // SQLite cannot loosen NOT NULL in place: schema 1's table is copied.
    const bool done = from == 1 && query.exec(tableSchema.arg(QStringLiteral("matches_2")))
                      && query.exec(QStringLiteral("INSERT INTO matches_2 (%1) SELECT %1 FROM matches"
                                                   " ORDER BY rowid")
                                        .arg(schema1Columns))
                      && query.exec(QStringLiteral("DROP TABLE matches"))
                      && query.exec(QStringLiteral("ALTER TABLE matches_2 RENAME TO matches"))
                      && query.exec(QStringLiteral("PRAGMA user_version=%1").arg(schemaVersion));
    if (!done) {
        const QSqlError sqlError = query.lastError();
        db.rollback();
        if (from != 1) {
            fail(QStringLiteral("schema"), QStringLiteral("unknown version %1").arg(from));
            return Check::Damaged;
        }
        return failWith(QStringLiteral("migrate"), sqlError);
    }
    if (!db.commit())
        return failWith(QStringLiteral("commit"), db.lastError());
    qCDebug(lcStore) << "store: schema" << from << "brought to" << schemaVersion;
    fileVersion = schemaVersion;
    return addAdditions(false);
}

MatchStore::Opened MatchStore::open()
{
    movedAside.clear();
    written.clear();
    waiting = false;
    newer = 0;
    errorCode = 0;
    close();
    closeNewer();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool exists = QFileInfo(path).isFile();
    Check check = openWritable(path);
    if (check == Check::Newer) {
        // Left as it is, read where it can be; this version writes its own
        // file beside it.
        newer = fileVersion;
        close();
        openNewerForReading();
        written = besidePath(path);
        check = openWritable(written);
        if (check == Check::Newer) {
            close();
            return Opened::NotKept;
        }
    }
    const QString target = writtenPath();
    // SQLite opens a file it may not write for reading alone: that is no
    // access, not a failure that passes.
    if (check == Check::Fine && !QFileInfo(target).isWritable()) {
        fail(QStringLiteral("open ") + target, QStringLiteral("no write access"));
        errorCode = 8; // SQLITE_READONLY
        check = Check::Failed;
    }
    if (check == Check::Fine) {
        tune();
        kept = true;
        return newer > 0 ? Opened::Beside : Opened::Kept;
    }
    close();
    if (check == Check::Damaged && moveAside(target)) {
        if (openWritable(target) == Check::Fine) {
            tune();
            kept = true;
            return newer > 0 ? Opened::Beside : Opened::Replaced;
        }
        close();
        return Opened::NotKept;
    }
    // Held by another program, or the disk is full: tried again later.
    if (check == Check::Failed && passes(errorCode)) {
        waiting = true;
        return Opened::NotYet;
    }
    // A file we may read but not write (a read-only folder): list its
    // history, keep nothing new.
    const QString why = error;
    if (exists && newer == 0 && check != Check::Damaged
        && !(openFile(connection, path, true) && prepareSchema(true) == Check::Fine))
        close();
    error = why;
    return Opened::NotKept;
}

// The newer version's file, read only, if its table has what a match needs.
bool MatchStore::openNewerForReading()
{
    newerReadable = false;
    if (!openFile(newerConnection, path, true))
        return false;
    QSqlQuery query(QSqlDatabase::database(newerConnection, false));
    bool readable = query.exec(QStringLiteral("SELECT %1 FROM matches LIMIT 0").arg(schema1Columns));
    query.finish();
    const auto hasColumn = [&query, &readable](const char *name) {
        readable = readable
                   && query.exec(QStringLiteral("SELECT count(*) FROM pragma_table_info('matches')"
                                                " WHERE name = '%1'")
                                     .arg(QLatin1String(name)))
                   && query.next();
        const bool has = readable && query.value(0).toInt() > 0;
        query.finish();
        return has;
    };
    newerHasDateTime = hasColumn("ended_date_time");
    newerHasPlayersData = hasColumn("players_data");
    if (!readable) {
        fail(QStringLiteral("read newer file"), query.lastError().text());
        closeNewer();
        return false;
    }
    newerReadable = true;
    return true;
}

QString MatchStore::newerMessage() const
{
    const QString file = QDir::toNativeSeparators(path);
    const QString own = QDir::toNativeSeparators(writtenPath());
    if (newerReadable) {
        return QCoreApplication::translate("MatchStore",
                   "The list of matches in %1 was written by a newer version of this program, "
                   "which this version may not change. It was left as it is: its matches are "
                   "listed, and their reports are left to the newer version. The matches played "
                   "now are kept in %2 and reported as usual. To have every match in one list "
                   "again, use the newer version.")
            .arg(file, own);
    }
    return QCoreApplication::translate("MatchStore",
               "The list of matches in %1 was written by a newer version of this program, "
               "which this version cannot read. It was left as it is, and its reports are left "
               "to the newer version. The matches played now are kept in %2 and reported as "
               "usual. To see every match again, use the newer version.")
        .arg(file, own);
}

void MatchStore::tune()
{
    // A file made by a copy (a backup put back) comes without WAL.
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // A commit survives the program's end; a power cut may lose the last one.
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Rows are written once and read once at start: a small page cache is
    // enough, and memory is not kept per match.
    exec(QStringLiteral("PRAGMA cache_size=-256"));
}

bool MatchStore::moveAside(const QString &file)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = file + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = file + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(file, target))
        return fail(QStringLiteral("move aside"), QStringLiteral("cannot rename ") + file);
    // The journal files belong to the old file: they go with it.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(file + suffix))
            QFile::rename(file + suffix, target + suffix);
    }
    movedAside = target;
    qCDebug(lcStore).noquote() << "store: moved" << file << "aside to" << target;
    return true;
}

std::vector<MatchStore::Entry> MatchStore::load(Rows rows)
{
    std::vector<Entry> entries;
    QSet<QString> newerKeys;
    if (newerReadable && rows != Rows::NotCompact) {
        entries = loadFrom(newerConnection, newerHasDateTime, newerHasPlayersData, false);
        for (Entry &entry : entries) {
            entry.keptByNewer = true;
            newerKeys.insert(entry.match->matchKey());
        }
    }
    if (!QSqlDatabase::contains(connection))
        return entries;
    if (!hasPlayersData && rows == Rows::NotCompact)
        return loadFrom(connection, fileVersion >= 2, false, hasNotSentHere);
    QString which;
    if (hasPlayersData && rows != Rows::All) {
        which = rows == Rows::Compact ? QStringLiteral("players_data IS NOT NULL")
                                      : QStringLiteral("players_data IS NULL");
    }
    std::vector<Entry> own = loadFrom(connection, fileVersion >= 2, hasPlayersData,
                                      hasNotSentHere, which);
    if (entries.empty())
        return own;
    // A match both files hold is the newer version's: it sent the report, or will.
    for (Entry &entry : own) {
        if (!newerKeys.contains(entry.match->matchKey()))
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MatchStore::Entry> MatchStore::loadFrom(const QString &connectionName,
                                                    bool withDateTime, bool withPlayersData,
                                                    bool withNotSentHere, const QString &rows,
                                                    qint64 afterRow, int count, qint64 *lastRow)
{
    std::vector<Entry> entries;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT match_key, id, map, humans, computers, frames, winner, reporter_won, aborted,"
            " ended_at, %3, registered_at, reported, reported_at, report_error, next_try,"
            " tries, failing_since, CASE WHEN reported THEN NULL ELSE report END, %1, %2, %4,"
            " rowid FROM matches WHERE rowid > %5 AND (%7) ORDER BY rowid LIMIT %6")
            .arg(withDateTime ? QStringLiteral("ended_date_time") : QStringLiteral("NULL"),
                 withPlayersData ? QStringLiteral("players_data") : QStringLiteral("NULL"),
                 // The text form only where the fast one is missing.
                 withPlayersData ? QStringLiteral("CASE WHEN players_data IS NULL THEN players END")
                                : QStringLiteral("players"),
                 withNotSentHere ? QStringLiteral("not_sent_here") : QStringLiteral("NULL"),
                 QString::number(afterRow), QString::number(count),
                 rows.isEmpty() ? QStringLiteral("1") : rows))) {
        fail(QStringLiteral("load"), query.lastError().text());
        return entries;
    }
    // A batch also ends at this many bytes, however long its rows.
    const qint64 batchBytes = 16 << 20;
    qint64 bytes = 0;
    const auto sizeOf = [](const QVariant &value) {
        return value.type() == QVariant::ByteArray ? value.toByteArray().size()
                                                   : value.toString().size();
    };
    std::vector<std::size_t> unreadable; // entries whose players_data is damaged
    while ((count < 0 || bytes < batchBytes) && query.next()) {
        if (lastRow)
            *lastRow = query.value(22).toLongLong();
        if (count >= 0) {
            for (const int column : {2, 10, 18, 20})
                bytes += sizeOf(query.value(column));
        }
        auto match = std::make_unique<Match>();
        match->id = query.value(1).toLongLong();
        if (match->matchKey() != query.value(0).toString())
            continue;
        match->map = query.value(2).toString();
        match->humans = query.value(3).toInt();
        match->computers = query.value(4).toInt();
        match->frames = query.value(5).toInt();
        match->winner = query.value(6).toInt();
        match->reporterWon = query.value(7).toBool();
        match->aborted = query.value(8).toBool();
        match->finished = true;
        match->endedAt = query.value(9).toString();
        // players_data is NULL in rows an older copy of the program wrote.
        const QVariant data = query.value(20);
        if (data.isNull()) {
            if (!readPlayers(query.value(10).toByteArray(), match->players))
                qCDebug(lcStore) << "store: players of" << match->matchKey() << "unreadable";
        } else if (!readPlayersData(data.toByteArray(), match->players)) {
            unreadable.push_back(entries.size());
        }
        match->registeredAt = storedDateTime(query.value(11).toString());
        // Imported, its report not accepted: reported in the row only so
        // that no copy of the program sends it.
        match->importedUnsent = query.value(21).toBool();
        match->reported = query.value(12).toBool() && !match->importedUnsent;
        match->reportedAt = fromMsecs(query.value(13));
        readLastTry(query.value(14).toString(), fromMsecs(query.value(15)), *match);
        Entry entry;
        entry.tries = query.value(16).toInt();
        entry.failingSince = fromMsecs(query.value(17));
        entry.document = query.value(18).toByteArray();
        // A row without the full date (older, or no end in the log) is dated
        // as before: its time of day on the day it was registered.
        match->endDateTime = query.value(19).isNull()
                                 ? LogDates::fromRegistration(match->endedAt, match->registeredAt)
                                 : storedDateTime(query.value(19).toString());
        entry.match = std::move(match);
        entries.push_back(std::move(entry));
    }
    if (query.lastError().isValid())
        fail(QStringLiteral("load"), query.lastError().text());
    query.finish();
    // Damaged fast forms are read from the text form, row by row.
    for (const std::size_t index : unreadable) {
        Match &match = *entries.at(index).match;
        query.prepare(QStringLiteral("SELECT players FROM matches WHERE match_key = ?"));
        query.addBindValue(match.matchKey());
        if (!query.exec() || !query.next() || !readPlayers(query.value(0).toByteArray(), match.players))
            qCDebug(lcStore) << "store: players of" << match.matchKey() << "unreadable";
        query.finish();
    }
    return entries;
}

bool MatchStore::contains(const QString &matchKey)
{
    for (const QString &name : {connection, newerConnection}) {
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlQuery query(QSqlDatabase::database(name, false));
        query.prepare(QStringLiteral("SELECT 1 FROM matches WHERE match_key = ?"));
        query.addBindValue(matchKey);
        if (query.exec() && query.next())
            return true;
    }
    return false;
}

QByteArray MatchStore::reportDocument(const QString &matchKey)
{
    for (const QString &name : {connection, newerConnection}) {
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlQuery query(QSqlDatabase::database(name, false));
        query.prepare(QStringLiteral("SELECT report FROM matches WHERE match_key = ?"));
        query.addBindValue(matchKey);
        if (query.exec() && query.next())
            return query.value(0).toByteArray();
    }
    return QByteArray();
}

namespace {

const char insertStatement[] =
    "INSERT INTO matches (match_key, id, map, humans, computers, frames, winner,"
    " reporter_won, aborted, ended_at, players, registered_at, report, reported,"
    " reported_at, report_error, next_try, ended_date_time, players_data)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

void bindInsert(QSqlQuery &query, const Match &match, const QByteArray &document)
{
    query.addBindValue(match.matchKey());
    query.addBindValue(match.id);
    query.addBindValue(match.map);
    query.addBindValue(match.humans);
    query.addBindValue(match.computers);
    query.addBindValue(match.frames);
    query.addBindValue(match.winner);
    query.addBindValue(match.reporterWon);
    query.addBindValue(match.aborted);
    query.addBindValue(match.endedAt);
    query.addBindValue(QString::fromUtf8(playersJson(match.players)));
    query.addBindValue(localText(match.registeredAt));
    query.addBindValue(document);
    query.addBindValue(match.reported);
    query.addBindValue(msecs(match.reportedAt));
    bindLastTry(query, match);
    query.addBindValue(dateTimeText(match.endDateTime));
    query.addBindValue(playersData(match.players));
}

} // namespace

bool MatchStore::insert(const Match &match, const QByteArray &document)
{
    if (!kept)
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery query(db);
    query.prepare(QString::fromLatin1(insertStatement));
    bindInsert(query, match, document);
    // One statement outside an explicit transaction is one transaction.
    if (!query.exec())
        return fail(QStringLiteral("insert ") + match.matchKey(), query.lastError().text());
    return true;
}

bool MatchStore::insertAll(const QVector<const Match *> &matches,
                           const QVector<QByteArray> &documents)
{
    if (!kept || matches.size() != documents.size())
        return false;
    if (matches.isEmpty())
        return true;
    if (matches.size() == 1)
        return insert(*matches.first(), documents.first());
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.transaction())
        return fail(QStringLiteral("insert all"), db.lastError().text());
    QSqlQuery query(db);
    query.prepare(QString::fromLatin1(insertStatement));
    for (int i = 0; i < matches.size(); ++i) {
        bindInsert(query, *matches.at(i), documents.at(i));
        if (!query.exec()) {
            const QString why = query.lastError().text();
            query.finish();
            db.rollback();
            return fail(QStringLiteral("insert ") + matches.at(i)->matchKey(), why);
        }
    }
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        return fail(QStringLiteral("insert all"), why);
    }
    return true;
}

bool MatchStore::updatePlayers(const Match &match)
{
    if (!kept)
        return false;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.prepare(QStringLiteral(
        "UPDATE matches SET players = ?, players_data = ?, reporter_won = ? WHERE match_key = ?"));
    query.addBindValue(QString::fromUtf8(playersJson(match.players)));
    query.addBindValue(playersData(match.players));
    query.addBindValue(match.reporterWon);
    query.addBindValue(match.matchKey());
    if (!query.exec())
        return fail(QStringLiteral("update players ") + match.matchKey(), query.lastError().text());
    return true;
}

bool MatchStore::saveReportState(const Match &match, int tries, const QDateTime &failingSince)
{
    if (!kept)
        return false;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.prepare(QStringLiteral(
        "UPDATE matches SET reported = ?, reported_at = ?, report_error = ?, next_try = ?,"
        " tries = ?, failing_since = ?, not_sent_here = ? WHERE match_key = ?"));
    const bool notSentHere = match.importedUnsent && !match.reported;
    query.addBindValue(match.reported || notSentHere);
    query.addBindValue(msecs(match.reportedAt));
    bindLastTry(query, match);
    query.addBindValue(tries);
    query.addBindValue(msecs(failingSince));
    query.addBindValue(notSentHere ? QVariant(1) : QVariant(QVariant::Int));
    query.addBindValue(match.matchKey());
    if (!query.exec())
        return fail(QStringLiteral("save state ") + match.matchKey(), query.lastError().text());
    return true;
}

void MatchStore::setPageLimit(int pages)
{
    exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
}

QStringList MatchStore::cleanTags(const QStringList &tags)
{
    QStringList clean;
    for (const QString &tag : tags) {
        const QString trimmed = tag.simplified();
        if (!trimmed.isEmpty() && !clean.contains(trimmed, Qt::CaseInsensitive))
            clean.append(trimmed);
    }
    return clean;
}

QVector<MatchStore::PlayerNote> MatchStore::playerNotes()
{
    qint64 afterRow = 0;
    return readNotes(&afterRow, -1);
}

QVector<MatchStore::PlayerNote> MatchStore::playerNotesBatch(qint64 *afterRow, int count)
{
    error.clear();
    return readNotes(afterRow, count);
}

QVector<MatchStore::PlayerNote> MatchStore::readNotes(qint64 *afterRow, int count)
{
    QVector<PlayerNote> notes;
    if (!QSqlDatabase::contains(connection) || !hasNotes)
        return notes;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT steam_id, note, tags, changed_at, rowid FROM player_notes"
                                 " WHERE rowid > ? ORDER BY rowid LIMIT ?"));
    query.addBindValue(*afterRow);
    query.addBindValue(count);
    if (!query.exec()) {
        fail(QStringLiteral("read notes"), query.lastError().text());
        return notes;
    }
    while (query.next()) {
        *afterRow = query.value(4).toLongLong();
        PlayerNote note;
        note.steamId = query.value(0).toString().toLatin1();
        note.note = query.value(1).toString();
        // Tags another program wrote oddly are read as far as they make sense.
        const QJsonArray tags = QJsonDocument::fromJson(query.value(2).toByteArray()).array();
        for (const QJsonValue &tag : tags)
            note.tags.append(tag.toString());
        note.tags = cleanTags(note.tags);
        note.changedAt = QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong());
        if (!note.steamId.isEmpty() && !note.isEmpty())
            notes.append(note);
    }
    if (query.lastError().isValid())
        fail(QStringLiteral("read notes"), query.lastError().text());
    return notes;
}

int MatchStore::playerNoteCount()
{
    if (!QSqlDatabase::contains(connection) || !hasNotes)
        return 0;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM player_notes")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

MatchStore::PlayerNote MatchStore::PlayerNote::limited() const
{
    PlayerNote held = *this;
    held.note = note.left(maxNoteLength).trimmed();
    // As the dialog's one line of tags holds them: joined, cut and split again.
    held.tags = cleanTags(cleanTags(tags)
                              .join(QStringLiteral(", "))
                              .left(maxTagsLength)
                              .split(QLatin1Char(',')));
    return held;
}

bool MatchStore::savePlayerNote(const PlayerNote &note)
{
    if (!kept || !hasNotes)
        return fail(QStringLiteral("save note"), QStringLiteral("history not kept"));
    if (note.steamId.isEmpty())
        return fail(QStringLiteral("save note"), QStringLiteral("no Steam id"));
    QSqlQuery query(QSqlDatabase::database(connection, false));
    const QStringList tags = cleanTags(note.tags);
    if (note.note.trimmed().isEmpty() && tags.isEmpty()) {
        query.prepare(QStringLiteral("DELETE FROM player_notes WHERE steam_id = ?"));
        query.addBindValue(QString::fromLatin1(note.steamId));
    } else {
        query.prepare(QStringLiteral("INSERT OR REPLACE INTO player_notes"
                                     " (steam_id, note, tags, changed_at) VALUES (?, ?, ?, ?)"));
        query.addBindValue(QString::fromLatin1(note.steamId));
        query.addBindValue(note.note.trimmed());
        query.addBindValue(QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(tags)).toJson(QJsonDocument::Compact)));
        const QDateTime changed = note.changedAt.isValid() ? note.changedAt
                                                           : QDateTime::currentDateTimeUtc();
        query.addBindValue(changed.toMSecsSinceEpoch());
    }
    if (!query.exec())
        return fail(QStringLiteral("save note"), query.lastError().text());
    return true;
}

QStringList MatchStore::pinnedReplays()
{
    qint64 afterRow = 0;
    QStringList names = readPins(&afterRow, -1);
    names.sort();
    return names;
}

QStringList MatchStore::pinnedReplaysBatch(qint64 *afterRow, int count)
{
    error.clear();
    return readPins(afterRow, count);
}

QStringList MatchStore::readPins(qint64 *afterRow, int count)
{
    QStringList names;
    if (!QSqlDatabase::contains(connection) || !hasNotes)
        return names;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT file_name, rowid FROM replay_pins WHERE rowid > ?"
                                 " ORDER BY rowid LIMIT ?"));
    query.addBindValue(*afterRow);
    query.addBindValue(count);
    if (!query.exec()) {
        fail(QStringLiteral("read pins"), query.lastError().text());
        return names;
    }
    while (query.next()) {
        *afterRow = query.value(1).toLongLong();
        names.append(query.value(0).toString());
    }
    if (query.lastError().isValid())
        fail(QStringLiteral("read pins"), query.lastError().text());
    return names;
}

bool MatchStore::setReplayPinned(const QString &fileName, bool pinned)
{
    if (!kept || !hasNotes)
        return fail(QStringLiteral("pin"), QStringLiteral("history not kept"));
    if (fileName.isEmpty())
        return fail(QStringLiteral("pin"), QStringLiteral("no file name"));
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (pinned) {
        query.prepare(QStringLiteral(
            "INSERT OR IGNORE INTO replay_pins (file_name, pinned_at) VALUES (?, ?)"));
        query.addBindValue(fileName);
        query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    } else {
        query.prepare(QStringLiteral("DELETE FROM replay_pins WHERE file_name = ?"));
        query.addBindValue(fileName);
    }
    if (!query.exec())
        return fail(QStringLiteral("pin"), query.lastError().text());
    return true;
}

bool MatchStore::openForReading()
{
    movedAside.clear();
    errorCode = 0;
    refused = Refusal::None;
    close();
    closeNewer();
    if (!QFileInfo(path).isFile())
        return refuse(Refusal::Missing, QStringLiteral("no such file"));
    if (!openFile(connection, path, true)) {
        refused = Refusal::Unreadable;
        return false;
    }
    // Nothing in the file runs: its rows are only read. Its CHECK
    // constraints would run in SQLite's check of the file, and are no
    // concern of a reader.
    exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
    exec(QStringLiteral("PRAGMA query_only=ON"));
    exec(QStringLiteral("PRAGMA ignore_check_constraints=ON"));
    capValues();
    // The tables first: SQLite's check computes what a table computes.
    Refusal refusal = checkTables();
    if (refusal != Refusal::None)
        return refuse(refusal, error);
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")) || !query.next()) {
        const QSqlError sqlError = query.lastError();
        const int code = sqlError.nativeErrorCode().toInt() & 0xff;
        return refuse(code == 26 ? Refusal::NotAHistory
                                 : code == 11 ? Refusal::Damaged : Refusal::Unreadable,
                      QStringLiteral("check: ") + sqlError.text());
    }
    if (query.value(0).toString() != QLatin1String("ok"))
        return refuse(Refusal::Damaged, QStringLiteral("check: ") + query.value(0).toString());
    query.finish();
    const Check check = prepareSchema(true);
    if (check != Check::Fine) {
        // A database without our version, or not made by a store at all.
        const bool foreign = check == Check::Damaged || fileVersion == 0;
        return refuse(check == Check::Newer ? Refusal::Newer
                      : foreign             ? Refusal::NotAHistory
                                            : Refusal::Unreadable,
                      check == Check::Newer ? QStringLiteral("written by a newer version") : error);
    }
    const bool table = query.exec(QStringLiteral(
                           "SELECT type FROM sqlite_master WHERE name = 'matches'"))
                       && query.next() && query.value(0).toString() == QLatin1String("table");
    query.finish();
    if (!table || !query.exec(QStringLiteral("SELECT %1 FROM matches LIMIT 0").arg(schema1Columns)))
        return refuse(Refusal::NotAHistory, QStringLiteral("not a match store"));
    query.finish();
    refusal = checkValueLengths();
    if (refusal != Refusal::None)
        return refuse(refusal, error);
    return true;
}

bool MatchStore::refuse(Refusal refusal, const QString &why)
{
    refused = refusal;
    close();
    return fail(QStringLiteral("read ") + path, why);
}

// SQLite's own advice for a file it may not trust: a cap on the values it
// hands over. Where the driver's SQLite is out of reach, the lengths of the
// values are looked at before anything is read (checkValueLengths).
void MatchStore::capValues()
{
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    void *sqlite = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                       ? *static_cast<void *const *>(handle.constData())
                       : nullptr;
    const SqliteLibrary::LimitFunction limit = SqliteLibrary::limitFunction();
    if (!sqlite || !limit) {
        qCDebug(lcStore) << "store: the driver's SQLite is out of reach, values not capped";
        return;
    }
    limit(sqlite, SqliteLibrary::limitLength, readValueLimit);
    QSqlQuery probe(db);
    const bool capped = !probe.exec(QStringLiteral("SELECT zeroblob(%1)").arg(readValueLimit + 1));
    qCDebug(lcStore) << "store: values read capped at" << readValueLimit << "bytes:" << capped;
}

namespace {

// The tables a history holds, and the columns of each that are read.
struct KnownTable
{
    const char *name;
    QStringList columns;
};

QVector<KnownTable> knownTables()
{
    return {
        {"matches", {QStringLiteral("match_key"), QStringLiteral("map"), QStringLiteral("ended_at"),
                     QStringLiteral("players"), QStringLiteral("registered_at"),
                     QStringLiteral("report"), QStringLiteral("report_error"),
                     QStringLiteral("ended_date_time"), QStringLiteral("players_data")}},
        {"meta", {QStringLiteral("key"), QStringLiteral("value")}},
        {"player_notes", {QStringLiteral("steam_id"), QStringLiteral("note"), QStringLiteral("tags")}},
        {"replay_pins", {QStringLiteral("file_name")}},
    };
}

// The columns of a table that the reader knows, as the file names them.
QStringList readColumns(QSqlDatabase db, const KnownTable &table)
{
    QStringList columns;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_xinfo(\"%1\")").arg(QLatin1String(table.name))))
        return columns;
    while (query.next()) {
        const QString name = query.value(1).toString();
        if (table.columns.contains(name, Qt::CaseInsensitive))
            columns.append(name);
    }
    return columns;
}

} // namespace

// A table of the file that only poses as one of a history (a view, a
// virtual table, columns computed when read) is never read: its values would
// be made by SQLite at the reader's cost.
MatchStore::Refusal MatchStore::checkTables()
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery query(db);
    for (const KnownTable &table : knownTables()) {
        const QString name = QLatin1String(table.name);
        query.prepare(QStringLiteral(
            "SELECT type, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
        query.addBindValue(name);
        if (!query.exec()) {
            const QSqlError sqlError = query.lastError();
            const int code = sqlError.nativeErrorCode().toInt() & 0xff;
            fail(QStringLiteral("read schema"), sqlError.text());
            return code == 26 ? Refusal::NotAHistory
                              : code == 11 ? Refusal::Damaged : Refusal::Unreadable;
        }
        if (!query.next())
            continue; // missing: a file of an older version, or no history at all
        const QString type = query.value(0).toString();
        const QString sql = query.value(1).toString().simplified();
        query.finish();
        if (type != QLatin1String("table")
            || sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)) {
            fail(QStringLiteral("schema"), name + QStringLiteral(" is a ") + type + QStringLiteral(" of its own"));
            return Refusal::Computed;
        }
        if (!query.exec(QStringLiteral("PRAGMA table_xinfo(\"%1\")").arg(name))) {
            fail(QStringLiteral("read columns"), query.lastError().text());
            return Refusal::Unreadable;
        }
        while (query.next()) {
            const QString column = query.value(1).toString();
            // Hidden 2 and 3: generated columns, 1: a virtual table's.
            if (query.value(6).toInt() != 0) {
                fail(QStringLiteral("schema"), name + QStringLiteral(".") + column
                                                   + QStringLiteral(" is computed"));
                return Refusal::Computed;
            }
            // The rows are read in the order of their row numbers.
            if (column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0
                || column.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0
                || column.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0) {
                fail(QStringLiteral("schema"), name + QStringLiteral(" has a column ") + column);
                return Refusal::NotAHistory;
            }
        }
        query.finish();
        if (!query.exec(QStringLiteral("SELECT rowid FROM \"%1\" LIMIT 0").arg(name))) {
            fail(QStringLiteral("schema"), name + QStringLiteral(" has no row numbers"));
            return Refusal::NotAHistory;
        }
        query.finish();
    }
    return Refusal::None;
}

// Every text and blob that is read is looked at before the first is read,
// so a file is taken whole or not at all. SQLite tells a blob's length
// without reading it.
MatchStore::Refusal MatchStore::checkValueLengths()
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    for (const KnownTable &table : knownTables()) {
        const QStringList columns = readColumns(db, table);
        if (columns.isEmpty())
            continue;
        QStringList lengths{QStringLiteral("0")};
        for (const QString &column : columns)
            lengths.append(QStringLiteral("coalesce(length(\"%1\"), 0)").arg(column));
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT max(max(%1)) FROM \"%2\"")
                            .arg(lengths.join(QStringLiteral(", ")), QLatin1String(table.name)))
            || !query.next()) {
            const QSqlError sqlError = query.lastError();
            const int code = sqlError.nativeErrorCode().toInt() & 0xff;
            fail(QStringLiteral("read lengths"), sqlError.text());
            // SQLITE_TOOBIG: a value over the cap.
            return code == 18 ? Refusal::TooLarge
                              : code == 11 ? Refusal::Damaged : Refusal::Unreadable;
        }
        if (query.value(0).toLongLong() > readValueLimit) {
            fail(QStringLiteral("read lengths"), QLatin1String(table.name)
                                                     + QStringLiteral(" holds a value of %1")
                                                           .arg(query.value(0).toLongLong()));
            return Refusal::TooLarge;
        }
    }
    return Refusal::None;
}

QString MatchStore::refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::Missing:
        return QCoreApplication::translate("MatchStore", "the file does not exist");
    case Refusal::Unreadable:
        return QCoreApplication::translate("MatchStore", "the file cannot be read");
    case Refusal::NotAHistory:
        return QCoreApplication::translate("MatchStore",
                                           "the file is not a history of this program");
    case Refusal::Newer:
        return QCoreApplication::translate("MatchStore",
                                           "the file was written by a newer version of this "
                                           "program");
    case Refusal::Damaged:
        return QCoreApplication::translate("MatchStore",
                                           "the file is damaged (SQLite's check of it finds "
                                           "errors)");
    case Refusal::Computed:
        return QCoreApplication::translate("MatchStore",
                                           "the file's tables compute their values (generated "
                                           "columns, views or virtual tables), which a history "
                                           "never does");
    case Refusal::TooLarge:
        return QCoreApplication::translate("MatchStore",
                                           "the file holds a value far longer than any a history "
                                           "holds");
    }
    return QString();
}

std::vector<MatchStore::Entry> MatchStore::loadBatch(qint64 *afterRow, int count)
{
    error.clear();
    if (!QSqlDatabase::contains(connection))
        return {};
    return loadFrom(connection, fileVersion >= 2, hasPlayersData, hasNotSentHere, QString(),
                    *afterRow, qMax(1, count), afterRow);
}

namespace {

const char mergeInsertStatement[] =
    "INSERT INTO matches (match_key, id, map, humans, computers, frames, winner,"
    " reporter_won, aborted, ended_at, players, registered_at, report, reported,"
    " reported_at, report_error, next_try, ended_date_time, players_data, not_sent_here)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

} // namespace

bool MatchStore::merge(const std::vector<Entry> &entries, std::size_t first, std::size_t end,
                       bool sendUnsent, Merged *merged)
{
    if (!kept)
        return fail(QStringLiteral("merge"), QStringLiteral("history not kept"));
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    // Writing from the start: a transaction that only reads first fails at
    // its first write when the program wrote meanwhile, without waiting.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery find(db);
    QSqlQuery insert(db);
    QSqlQuery update(db);
    find.prepare(QStringLiteral("SELECT reported, not_sent_here FROM matches WHERE match_key = ?"));
    insert.prepare(QString::fromLatin1(mergeInsertStatement));
    update.prepare(QStringLiteral(
        "UPDATE matches SET reported = 1, reported_at = ?, report_error = NULL, next_try = NULL,"
        " not_sent_here = NULL WHERE match_key = ?"));
    Merged counts;
    QString why;
    for (std::size_t i = first; i < end && i < entries.size() && why.isEmpty(); ++i) {
        const Match &match = *entries.at(i).match;
        const QString key = match.matchKey();
        find.addBindValue(key);
        if (!find.exec()) {
            why = find.lastError().text();
            break;
        }
        if (find.next()) {
            const bool acceptedHere = find.value(0).toBool() && !find.value(1).toBool();
            find.finish();
            // A report the league accepted from either machine is accepted.
            if (match.reported && !acceptedHere) {
                update.addBindValue(msecs(match.reportedAt));
                update.addBindValue(key);
                if (!update.exec())
                    why = update.lastError().text();
                ++counts.merged;
                counts.accepted.append(key);
            } else {
                ++counts.skipped;
            }
            continue;
        }
        find.finish();
        bindInsert(insert, match, entries.at(i).document);
        // Unless asked, its report stays with the machine that has it: the row
        // says reported, so that an older copy does not send it either.
        const bool hide = !match.reported && !sendUnsent;
        insert.addBindValue(hide ? QVariant(1) : QVariant(QVariant::Int));
        if (hide) {
            insert.bindValue(13, true);
            insert.bindValue(15, QVariant(QVariant::String));
            insert.bindValue(16, QVariant(QVariant::LongLong));
        }
        if (!insert.exec())
            why = insert.lastError().text();
        ++counts.added;
    }
    if (!why.isEmpty()) {
        find.finish();
        db.rollback();
        return fail(QStringLiteral("merge"), why);
    }
    if (!db.commit()) {
        why = db.lastError().text();
        db.rollback();
        return fail(QStringLiteral("merge"), why);
    }
    if (merged) {
        merged->added += counts.added;
        merged->skipped += counts.skipped;
        merged->merged += counts.merged;
        merged->accepted += counts.accepted;
    }
    return true;
}

bool MatchStore::mergePlayerNote(const PlayerNote &given, bool *taken)
{
    *taken = false;
    if (!kept || !hasNotes)
        return fail(QStringLiteral("merge note"), QStringLiteral("history not kept"));
    // A note from elsewhere is held to what the note dialog allows; one
    // about no player (a Steam id is a number) is not taken.
    const PlayerNote note = given.limited();
    bool number = false;
    note.steamId.toULongLong(&number);
    if (!number)
        return true;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.prepare(QStringLiteral("SELECT changed_at FROM player_notes WHERE steam_id = ?"));
    query.addBindValue(QString::fromLatin1(note.steamId));
    if (!query.exec())
        return fail(QStringLiteral("merge note"), query.lastError().text());
    // The newer note wins; the same one seen twice is not taken again.
    if (query.next() && query.value(0).toLongLong() >= note.changedAt.toMSecsSinceEpoch())
        return true;
    query.finish();
    if (note.isEmpty() || !note.changedAt.isValid())
        return true;
    if (!savePlayerNote(note))
        return false;
    *taken = true;
    return true;
}

int MatchStore::fillPlayersData(qint64 *afterRow, int batch, std::vector<Entry> *filled)
{
    if (!kept || !hasPlayersData) {
        fail(QStringLiteral("fill players"), QStringLiteral("history not kept"));
        return -1;
    }
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return -1;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT rowid, players FROM matches WHERE rowid > ?"
                                 " AND players_data IS NULL ORDER BY rowid LIMIT ?"));
    query.addBindValue(*afterRow);
    query.addBindValue(batch);
    std::vector<std::pair<qint64, QByteArray>> rows;
    if (query.exec()) {
        while (query.next())
            rows.emplace_back(query.value(0).toLongLong(), query.value(1).toByteArray());
    }
    QString why = query.lastError().isValid() ? query.lastError().text() : QString();
    query.finish();
    QSqlQuery update(db);
    update.prepare(QStringLiteral(
        "UPDATE matches SET players_data = ? WHERE rowid = ? AND players_data IS NULL"));
    for (std::size_t i = 0; i < rows.size() && why.isEmpty(); ++i) {
        QList<Player> players;
        // An unreadable text form is left as it is: it is read as before.
        if (readPlayers(rows[i].second, players)) {
            update.addBindValue(playersData(players));
            update.addBindValue(rows[i].first);
            if (!update.exec())
                why = update.lastError().text();
        }
    }
    // Read back before the commit: rows written are also handed over.
    if (why.isEmpty() && filled && !rows.empty()) {
        QStringList ids;
        ids.reserve(int(rows.size()));
        for (const auto &row : rows)
            ids.append(QString::number(row.first));
        error.clear();
        *filled = loadFrom(connection, fileVersion >= 2, hasPlayersData, hasNotSentHere,
                           QStringLiteral("rowid IN (%1)").arg(ids.join(QLatin1Char(','))));
        why = error;
    }
    if (why.isEmpty() && !db.commit())
        why = db.lastError().text();
    if (!why.isEmpty()) {
        db.rollback();
        if (filled)
            filled->clear();
        fail(QStringLiteral("fill players"), why);
        return -1;
    }
    if (!rows.empty())
        *afterRow = rows.back().first;
    return int(rows.size());
}

int MatchStore::rowsWithoutPlayersData()
{
    if (!QSqlDatabase::contains(connection) || !hasPlayersData)
        return 0;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM matches WHERE players_data IS NULL"))
        || !query.next())
        return 0;
    return query.value(0).toInt();
}

QStringList MatchStore::keysWithoutPlayersData()
{
    QStringList keys;
    if (!QSqlDatabase::contains(connection) || !hasPlayersData)
        return keys;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT match_key FROM matches WHERE players_data IS NULL"))) {
        fail(QStringLiteral("read keys"), query.lastError().text());
        return keys;
    }
    while (query.next())
        keys.append(query.value(0).toString());
    return keys;
}

bool MatchStore::copyFile(const QString &storePath, const QString &target, QString *why,
                          int *code)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("ostrel-copy-%1").arg(++serial);
    bool done = false;
    QString problem;
    int sqliteCode = 0;
    if (!QFileInfo(storePath).isFile()) {
        problem = QStringLiteral("no such file");
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(storePath);
        // The store may be writing this moment; SQLite reads one consistent state.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            problem = db.lastError().text();
            sqliteCode = db.lastError().nativeErrorCode().toInt() & 0xff;
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(target);
            done = query.exec();
            if (!done) {
                problem = query.lastError().text();
                sqliteCode = query.lastError().nativeErrorCode().toInt() & 0xff;
            }
        }
        db.close();
    }
    removeConnection(name);
    if (!done && why)
        *why = problem;
    if (!done && code)
        *code = sqliteCode;
    if (!done)
        qCDebug(lcStore).noquote() << "store: copy of" << storePath << "failed:" << problem;
    return done;
}

int MatchStore::matchCount()
{
    if (!QSqlDatabase::contains(connection))
        return -1;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM matches")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

std::vector<MatchStore::Entry> MatchStore::loadAfter(qint64 afterRow)
{
    if (!QSqlDatabase::contains(connection))
        return {};
    return loadFrom(connection, fileVersion >= 2, hasPlayersData, hasNotSentHere,
                    QStringLiteral("rowid > %1").arg(afterRow));
}

qint64 MatchStore::lastRowId()
{
    if (!QSqlDatabase::contains(connection))
        return 0;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!query.exec(QStringLiteral("SELECT max(rowid) FROM matches")) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}
