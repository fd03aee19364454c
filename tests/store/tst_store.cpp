// The match history across restarts, crashes and unusable files: real SQLite
// files in a temporary home, the real loopback league, the game simulator and,
// for a crash, this program itself run as the reporter and killed.

#include "app/mainwindow.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/steamprofiles.h"
#include "gameprocess.h"
#include "httpserver.h"
#include "matchlist/matchtable.h"
#include "programdebug.h"
#include "reporting/matchreport.h"
#include "scanner/logdates.h"
#include "scanner/match.h"
#include "store/historytasks.h"
#include "store/matchstore.h"
#include "temphome.h"
#include "testservices.h"
#include "zonescope.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTcpSocket>
#include <QHostAddress>
#include <QtTest>

#include <memory>


// Drives the match store directly and through a whole Application, then reads the SQLite file back
// over separate connections to see what reached the disk. QTest calls init() before each test row,
// which makes a fresh home, an empty game log and a league that answers 200, and cleanup() after
// it. Tests of a restart destroy the Application with reset() before starting a second one on the
// same path, then compare what the server received over both runs. The same executable turns into
// the reporter when the variable named by driverVariable is set, which gives killedMidUpload() a
// real process to kill.
Q_DECLARE_METATYPE(MatchStore::Opened)

namespace {

const QByteArray reportPath = "/ostrel/ostrel-report.php";
// Its presence makes main() run the reporter instead of the tests, and its value is the address of
// the league that reporter sends to.
const char driverVariable[] = "OSTREL_STORE_TEST_LEAGUE";

HttpResponse answer(int status)
{
    HttpResponse response;
    response.status = status;
    response.body = "thanks";
    return response;
}

Match *newMatch(int id);

// Hands the match over as the scanner does and registers it at once.
void registerMatch(Application &application, Match *match)
{
    // Takes ownership of the raw pointer, so a caller can pass newMatch() straight in. The match
    // is freed when this function returns, and the pointer must not be used afterwards.
    const std::unique_ptr<Match> handedOver(match);
    application.matchHistory()->take(*handedOver);
    application.matchHistory()->flush();
}

// The caller owns the result. It is a two-player match that the user's team 0 has won, with a
// named user and an opponent without a name, so a name that shows up later must have come from
// somewhere else. The key under which the store files it is the id as eight hexadecimal digits:
// 0x1234 becomes "00001234".
Match *newMatch(int id)
{
    auto *match = new Match;
    match->id = id;
    match->humans = 2;
    match->frames = 600;
    match->map = QStringLiteral("2p_calderis_refinery");
    match->winner = 0;
    match->endedAt = QStringLiteral("20:15:00.10");
    Player user(QStringLiteral("0000beef"), QStringLiteral("76561198000000001"),
                QStringLiteral("0"), QStringLiteral("1"));
    user.team = 0;
    user.isObserver = false;
    user.isReporter = true;
    user.name = QStringLiteral("Anna");
    Player opponent(QStringLiteral("0000cafe"), QStringLiteral("76561198000000002"),
                    QStringLiteral("1"), QStringLiteral("2"));
    opponent.team = 1;
    opponent.isObserver = false;
    match->addPlayer(user);
    match->addPlayer(opponent);
    return match;
}

// Runs the statement on the file as another program would, read-only and
// without changing it, and hands each row to `row`.
template<typename Row>
void readRows(const QString &path, const QString &statement, Row row)
{
    // The polling in killedMidUpload() starts before the reporter has made its store, so a missing
    // file has to count as having no rows.
    if (!QFileInfo::exists(path))
        return;
    const QString name = QStringLiteral("peek");
    {
        // The handle and the query live in this inner block because both must be gone before
        // removeDatabase() below; Qt warns of a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only keeps the look at the file from changing it. The busy timeout lets a read wait
        // up to two seconds for a writer to finish before it gives up.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement)) {
                while (query.next() && row(query)) {
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// key -> reported.
QMap<QString, bool> storedRows(const QString &path)
{
    QMap<QString, bool> rows;
    readRows(path, QStringLiteral("SELECT match_key, reported FROM matches"),
             [&rows](const QSqlQuery &query) {
                 rows.insert(query.value(0).toString(), query.value(1).toBool());
                 return true;
             });
    return rows;
}

// A file that cannot be opened gives an empty array, the same as an empty file. A comparison of
// two results therefore means something only when the first is known not to be empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first value the statement yields.
QVariant peek(const QString &path, const QString &statement)
{
    QVariant value;
    readRows(path, statement, [&value](const QSqlQuery &query) {
        value = query.value(0);
        return false;
    });
    return value;
}

// Another program holding the store in exclusive locking mode: nobody else
// reads or writes the file until it lets go.
class ExclusiveHolder
{
public:
    explicit ExclusiveHolder(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // In exclusive locking mode SQLite keeps a lock it has once taken until the connection
        // closes, even after COMMIT. The empty transaction takes the lock without changing any
        // data, and `held` is true only if each step of the chain worked.
        held = db.open() && query.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))
               && query.exec(QStringLiteral("BEGIN EXCLUSIVE"))
               && query.exec(QStringLiteral("COMMIT"));
    }
    ~ExclusiveHolder()
    {
        // The connection is closed first and removed second. The handle used for closing is local
        // to release(), so none is left when removeDatabase() runs.
        release();
        QSqlDatabase::removeDatabase(name);
    }
    void release()
    {
        // The second argument asks for the connection as it is, without opening it. With the
        // default, a second call, such as the one from the destructor after a test has released
        // the lock, would open the file again.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    bool held = false;

private:
    const QString name = QStringLiteral("holder");
};

// A report sent twice appears once in this set, so the tests that must rule out duplicates also
// compare the number of requests. A body without an "id" counts as id 0.
QSet<int> postedIds(const HttpServer &server)
{
    QSet<int> ids;
    for (const HttpRequest &request : server.requests(reportPath))
        ids << QJsonDocument::fromJson(request.body).object().value(QStringLiteral("id")).toInt();
    return ids;
}

QSet<int> idsOf(const QJsonArray &summary)
{
    QSet<int> ids;
    for (const QJsonValue &value : summary) {
        // The simulator's summary may hold entries that are not finished player-against-player
        // matches; they are left out, so the result can be compared with the ids the league
        // received.
        if (value.toObject().value(QStringLiteral("pvp_finished")).toBool())
            ids << value.toObject().value(QStringLiteral("id")).toInt();
    }
    return ids;
}

// Run as the reporter by killedMidUpload: the real window with the real
// scanner and the store in the application data folder of $HOME.
int runAsReporter(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application data folder is built from these two names, so they must match the ones
    // killedMidUpload() passes to storePath() when it looks for the file.
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    TestSeams seams;
    const QUrl league(QString::fromUtf8(qgetenv(driverVariable)));
    Application::Services services = testServices(league, QString(), &seams);
    // Replaces the scanner settings that testServices() filled in with the default ones; the two
    // changes below are then made on top of those.
    services.scan = ScanEnvironment();
    // The test's game runs for as long as this reporter does.
    services.scan.isGameRunning = [] { return true; };
    services.scan.idleSleepMs = 200;
    // The league in killedMidUpload() stays silent at first. A minute is longer than the 30
    // seconds that test waits for the stored rows, so the report is still open when the process is
    // killed.
    services.uploadTimeoutMs = 60000;
    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    return app.exec();
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot ending in _data supplies the
// rows for the slot of the same name, and init() and cleanup() run around each of these rows, so
// no row sees the files or requests of another.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip();
    void takesEveryMatch_data();
    void takesEveryMatch();
    void storeOfSchemaOneMigrated();
    void playersInEitherForm_data();
    void playersInEitherForm();
    void timesKeepTheirMoment_data();
    void timesKeepTheirMoment();
    void fullDisk();
    void notesAndPinsKept_data();
    void notesAndPinsKept();
    void namesFoundLater();
    void historyListedAsStored();
    void unusableStore_data();
    void unusableStore();
    void newerStoreLeftAsItIs_data();
    void newerStoreLeftAsItIs();
    void lockedAtStart();
    void restartWithTheSameLog();
    void killedMidUpload();
    void stoppedDuringCatchUp();
    void batchInOneTransaction();
    void longHistoryReadWhole();
    void olderHistoryListedWhileFilled_data();
    void olderHistoryListedWhileFilled();

private:
    // With realScanner false the matches come from registerMatch(); with true they come from the
    // log that the simulated game writes.
    std::unique_ptr<Application> startProgram(const QString &storePath, bool realScanner = false);
    bool allReported(Application *application) const;

    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> server;
    // Services get a pointer to this object, so it must outlive the Application. Tests that count
    // the messages of a second start assign a fresh TestSeams first, after the first Application
    // is gone.
    TestSeams seams;
};

void TestStore::initTestCase()
{
    keepProgramDebugOn();
}

void TestStore::init()
{
    home = std::make_unique<TempHome>();
    home->createGameFolders();
    // The log exists but is empty, so a program started without a simulated game finds its log
    // file and no matches in it.
    QFile log(home->logFile());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    server->setResponse(reportPath, answer(200));
    seams = TestSeams();
}

// Application objects are local to the test functions, so they are gone by now even when a failed
// check left the test early, and nothing is still using the server or the home.
void TestStore::cleanup()
{
    server.reset();
    home.reset();
}

// Builds the program on the current server and home, so two calls in one test act as two runs of
// one installation. The first result must be reset before the second call, or two programs would
// share the store.
std::unique_ptr<Application> TestStore::startProgram(const QString &storePath, bool realScanner)
{
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.storePath = storePath;
    if (realScanner) {
        services.scan = ScanEnvironment();
        // The scanner sees the game as running while a GameProcess of this test runs.
        services.scan.isGameRunning = GameProcess::anyRunning;
        services.scan.idleSleepMs = 200;
    }
    return std::make_unique<Application>(services);
}

// An empty history counts as not reported. Otherwise a QTRY_VERIFY on this function would pass at
// once, before the first match has been listed.
bool TestStore::allReported(Application *application) const
{
    const MatchHistory &history = *application->matchHistory();
    for (int row = 0; row < history.count(); ++row) {
        if (!history.at(row).reported)
            return false;
    }
    return history.count() > 0;
}

void TestStore::roundTrip()
{
    const QString path = home->path() + QStringLiteral("/history/matches.sqlite");
    std::unique_ptr<Match> match(newMatch(0x1234));
    match->registeredAt = QDateTime(QDate(2026, 12, 1), QTime(21, 30, 5));
    match->players[1].avatarUrl = QStringLiteral("http://127.0.0.1/a.jpg");
    match->reporterWon = true;
    {
        MatchStore store(path);
        // Kept is also the answer for a file that did not exist before, not just for one that was
        // found and read.
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        QVERIFY(store.insert(*match, "{\n    \"id\": 4660\n}\n"));
        // The key is already stored, so the second insert is refused as a whole. The check of the
        // document further down shows that the text "again" did not replace the first one.
        QVERIFY(!store.insert(*match, "again"));
        match->players[1].name = QStringLiteral("Bo");
        // The opponent was inserted without a name. After loading, "Bo" can only come from this
        // update of the stored row.
        QVERIFY(store.updatePlayers(*match));
        match->reportError = QStringLiteral("HTTP 503");
        match->nextTry = QDateTime::currentDateTime().addSecs(60);
        match->lastTry = Match::LastTry::Failed;
        // The 2 and the date are kept beside the match and come back as entry.tries and
        // entry.failingSince, so that a restart carries on with the retries where the last run
        // stopped.
        QVERIFY(store.saveReportState(*match, 2, match->registeredAt));
        // Numbers past the signed 32-bit range keep their value.
        std::unique_ptr<Match> big(newMatch(0x99));
        // newMatch() takes an int, so an id this large has to be set afterwards. 0x80000099 is
        // 2147483801, above the signed 32-bit limit of 2147483647; a store reading it through an
        // int would give back a negative number.
        big->id = 0x80000099;
        big->players[1].relicId = 0xfffffff0;
        QVERIFY(store.insert(*big, "second"));
    }
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(int(entries.size()), 2);
    const MatchStore::Entry &entry = entries.front();
    const Match &loaded = *entry.match;
    QCOMPARE(loaded.matchKey(), QStringLiteral("00001234"));
    QCOMPARE(loaded.map, match->map);
    QCOMPARE(loaded.frames, 600);
    QCOMPARE(loaded.winner, 0);
    QCOMPARE(loaded.endedAt, match->endedAt);
    QVERIFY(loaded.reporterWon);
    QCOMPARE(loaded.registeredAt, match->registeredAt);
    QCOMPARE(loaded.reportError, QStringLiteral("HTTP 503"));
    QCOMPARE(loaded.nextTry.toMSecsSinceEpoch(), match->nextTry.toMSecsSinceEpoch());
    QVERIFY(!loaded.reported);
    QCOMPARE(entry.tries, 2);
    QCOMPARE(entry.failingSince, match->registeredAt);
    QCOMPARE(entry.document, QByteArray("{\n    \"id\": 4660\n}\n"));
    QCOMPARE(loaded.players.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Player &a = loaded.players.at(i);
        const Player &b = match->players.at(i);
        QCOMPARE(a, b);
        QCOMPARE(a.name, b.name);
        QCOMPARE(a.avatarUrl, b.avatarUrl);
        QCOMPARE(a.team, b.team);
        QCOMPARE(a.slot, b.slot);
        QCOMPARE(a.ranking, b.ranking);
        QCOMPARE(a.isReporter, b.isReporter);
        QCOMPARE(a.isObserver, b.isObserver);
    }
    QCOMPARE(entries.back().match->matchKey(), QStringLiteral("80000099"));
    QCOMPARE(entries.back().match->id, qint64(0x80000099));
    QCOMPARE(entries.back().match->players.at(1).relicId, qint64(0xfffffff0));

    // Accepted: the document stays in the file but is not read again.
    match->reported = true;
    match->reportedAt = QDateTime::currentDateTime();
    match->reportError.clear();
    // Zero tries and an empty date clear the retry state that the failed attempt left in the row.
    QVERIFY(store.saveReportState(*match, 0, QDateTime()));
    entries = store.load();
    QVERIFY(entries.front().match->reported);
    QVERIFY(entries.front().match->reportError.isEmpty());
    QVERIFY(entries.front().document.isEmpty());

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(path);
    QVERIFY(db.open());
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
    QCOMPARE(query.value(0).toInt(), MatchStore::schemaVersion);
    // The write-ahead mode is recorded in the database file itself, which is why a new connection
    // that never asked for it sees it.
    QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
    query.finish();
    db.close();
    // Lets go of the last handle to the connection. Without this line removeDatabase() would find
    // it still in use and warn.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// Whatever registration takes, the store takes: an end time or none, a full
// end date or none, and the full date back as it was.
void TestStore::takesEveryMatch_data()
{
    QTest::addColumn<QString>("endedAt");
    QTest::addColumn<QDateTime>("endDateTime");
    QTest::addColumn<QDateTime>("loadedDateTime"); // what the store gives back

    const QDateTime registered(QDate(2026, 12, 14), QTime(20, 40, 0));
    // Without an end time and a date there is nothing to date the match by but its registration,
    // so the moment of registration comes back as the end.
    QTest::newRow("quit in the lobby: no end time")
        << QString() << QDateTime() << registered;
    // The registration is on 14 December, so a date worked out from it and the end time alone
    // would be the 13th. Getting the 11th back shows that the full date was stored and not worked
    // out again.
    QTest::newRow("ended before midnight, dated a day before its registration")
        << QStringLiteral("23:59:58.50") << QDateTime(QDate(2026, 12, 11), QTime(23, 59, 58, 500))
        << QDateTime(QDate(2026, 12, 11), QTime(23, 59, 58, 500));
    // The end is 20:15:00.100 at three hours ahead of UTC, which is 17:15:00.100 UTC. The offset
    // differs from the registration's local time, so a store that dropped it would give back
    // another moment.
    QTest::newRow("another offset from UTC")
        << QStringLiteral("20:15:00.10")
        << QDateTime(QDate(2026, 7, 1), QTime(20, 15, 0, 100), Qt::OffsetFromUTC, 3 * 3600)
        << QDateTime(QDate(2026, 7, 1), QTime(20, 15, 0, 100), Qt::OffsetFromUTC, 3 * 3600);
    // Only the time of day is known here. 20:39:10 lies just before the registration at 20:40:00,
    // so the match is dated on the registration's own day.
    QTest::newRow("end time without its date: dated as before")
        << QStringLiteral("20:39:10.00") << QDateTime()
        << QDateTime(QDate(2026, 12, 14), QTime(20, 39, 10));
}

void TestStore::takesEveryMatch()
{
    QFETCH(QString, endedAt);
    QFETCH(QDateTime, endDateTime);
    const QString path = home->path() + QStringLiteral("/matches.sqlite");
    std::unique_ptr<Match> match(newMatch(0x77));
    match->endedAt = endedAt;
    match->endDateTime = endDateTime;
    match->registeredAt = QDateTime(QDate(2026, 12, 14), QTime(20, 40, 0));
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        // The store's own error text goes into the failure message, since a refused insert would
        // otherwise show nothing but false.
        QVERIFY2(store.insert(*match, "{}"), qPrintable(store.lastError()));
    }
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    const std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(int(entries.size()), 1);
    const Match &loaded = *entries.front().match;
    QCOMPARE(loaded.matchKey(), QStringLiteral("00000077"));
    QCOMPARE(loaded.endedAt, endedAt);
    QFETCH(QDateTime, loadedDateTime);
    QCOMPARE(loaded.endDateTime, loadedDateTime);
    QCOMPARE(loaded.endDateTime.toMSecsSinceEpoch(), loadedDateTime.toMSecsSinceEpoch());
    QCOMPARE(entries.front().document, QByteArray("{}"));
}

// A history written by the store of schema 1 (tests/store/history-v1.sqlite,
// made by that version, in UTC): brought forward, every row kept as it was,
// dated as that version dated it, and new matches of every kind taken.
void TestStore::storeOfSchemaOneMigrated()
{
    // Must come before any date is made and last for the whole test: the expected dates below are
    // in local time, and the sample file was written in UTC.
    const ZoneScope zoneScope("UTC");
    const QString path = home->path() + QStringLiteral("/matches.sqlite");
    QVERIFY(QFile::copy(QStringLiteral(":/history-v1.sqlite"), path));
    // A file copied out of Qt's resources is read-only. Without this change the store could not
    // bring it forward to the current schema.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

    // Used on the file just after its migration and again on the next opening; only the first
    // three rows, the old ones, are compared. A failed QCOMPARE leaves the lambda and not the
    // test, but the test is still marked as failed.
    const auto check = [](MatchStore &store, int rows) {
        const std::vector<MatchStore::Entry> entries = store.load();
        QCOMPARE(int(entries.size()), rows);
        const QStringList keys{QStringLiteral("00001001"), QStringLiteral("00001002"),
                               QStringLiteral("00001003")};
        const QStringList ended{QStringLiteral("21:40:12.30"), QStringLiteral("23:58:41.05"),
                                QStringLiteral("00:20:02.90")};
        // Worked out from the end time and the registration: a match that ended at 23:58:41.05 and
        // was registered after midnight belongs to the day before. The text has hundredths of a
        // second, so .05 is 50 milliseconds.
        const QList<QDateTime> dated{
            QDateTime(QDate(2026, 11, 30), QTime(21, 40, 12, 300)),
            QDateTime(QDate(2026, 11, 30), QTime(23, 58, 41, 50)), // registered after midnight
            QDateTime(QDate(2026, 12, 1), QTime(0, 20, 2, 900))};
        for (int i = 0; i < 3; ++i) {
            const Match &match = *entries.at(size_t(i)).match;
            QCOMPARE(match.matchKey(), keys.at(i));
            QCOMPARE(match.endedAt, ended.at(i));
            QCOMPARE(match.endDateTime, dated.at(i));
            // The first two old rows were accepted by the league and the third still waits, which
            // is why its report document must survive the migration. The 4099 in it is 0x1003, the
            // id of that row.
            QCOMPARE(match.reported, i < 2);
            QCOMPARE(match.players.size(), 2);
            QCOMPARE(match.players.at(0).name, QStringLiteral("Anna"));
            QCOMPARE(match.frames, 6543);
        }
        QCOMPARE(entries.at(2).document, QByteArray("{\"id\": 4099}"));
    };
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        QVERIFY(store.movedAsidePath().isEmpty());
        check(store, 3);
        // A match without an end time and one with a full end date are both added to the migrated
        // file, to show that it takes what a new file takes.
        std::unique_ptr<Match> lobby(newMatch(0x1004));
        lobby->endedAt.clear();
        QVERIFY2(store.insert(*lobby, "{}"), qPrintable(store.lastError()));
        std::unique_ptr<Match> dated(newMatch(0x1005));
        dated->endDateTime = QDateTime(QDate(2026, 12, 2), QTime(20, 15, 0, 100));
        QVERIFY(store.insert(*dated, "{}"));
    }
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    check(store, 5);
    const std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(int(entries.size()), 5);
    QVERIFY(entries.at(3).match->endedAt.isEmpty());
    QCOMPARE(entries.at(4).match->endDateTime, QDateTime(QDate(2026, 12, 2), QTime(20, 15, 0, 100)));

    // The old rows were not rewritten with a guessed date.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(path);
    QVERIFY(db.open());
    {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        QCOMPARE(query.value(0).toInt(), MatchStore::schemaVersion);
        QVERIFY(query.exec(QStringLiteral(
                    "SELECT count(*) FROM matches WHERE ended_date_time IS NULL")) && query.next());
        // The three old rows and the lobby match have no stored date; only the match inserted as
        // 0x1005 has one. Loading still dates the old rows, but the result is worked out at each
        // load and not written back.
        QCOMPARE(query.value(0).toInt(), 4);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// Runs SQL on the file as another program would.
void alterStore(const QString &path, const QString &statement)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alter"));
}

void TestStore::fullDisk()
{
    MatchStore store(home->path() + QStringLiteral("/matches.sqlite"));
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    QVERIFY(store.insert(*std::unique_ptr<Match>(newMatch(1)), QByteArray(200, 'x')));
    // The limit is set after the first insert, so that row is safely in. The second match brings a
    // document of 20000 bytes, which needs more room than the file may still take, and SQLite
    // answers with its error about a full database.
    store.setPageLimit(1);
    QVERIFY(!store.insert(*std::unique_ptr<Match>(newMatch(2)), QByteArray(20000, 'x')));
    QVERIFY2(store.lastError().contains(QLatin1String("full")), qPrintable(store.lastError()));
    // The failed insert leaves no half-written row behind, and the history stored before it can
    // still be read.
    QCOMPARE(int(store.load().size()), 1);
}


void TestStore::notesAndPinsKept_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("new file") << QString();
    // A file the previous version made has neither table: they are added.
    QTest::newRow("file of the previous version")
        << QStringLiteral("DROP TABLE player_notes; DROP TABLE replay_pins");
}

void TestStore::notesAndPinsKept()
{
    QFETCH(QString, before);
    const QString path = home->path() + QStringLiteral("/matches.sqlite");
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        QVERIFY(store.insert(*std::unique_ptr<Match>(newMatch(1)), "{}"));
    }
    // On a new file the column is empty and there is nothing to run. Without SkipEmptyParts the
    // split would still give one empty string, and alterStore() would fail on it.
    for (const QString &statement : before.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        alterStore(path, statement);
    const QDateTime changed(QDate(2026, 12, 1), QTime(20, 0), Qt::UTC);
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        // In the second data row both tables were dropped a moment ago, so this check and the
        // saves after it work only if open() has made them again.
        QVERIFY(store.playerNotes().isEmpty());
        // The note loses the spaces around it but keeps its markup as plain text. Four tags become
        // two: " rusher" is trimmed, "Rusher" is dropped as the same tag in other letters, the
        // empty one is dropped, and the double space inside "eldar  main" becomes one.
        QVERIFY2(store.savePlayerNote({"76561198000000001", QStringLiteral("  rushes <b>early</b> "),
                                       {QStringLiteral(" rusher"), QStringLiteral("Rusher"),
                                        QString(), QStringLiteral("eldar  main")},
                                       changed}),
                 qPrintable(store.lastError()));
        QVERIFY(store.savePlayerNote({"76561198000000002", QStringLiteral("gone"), {}, {}}));
        // Saving neither text nor tags deletes the player's note. The player therefore has no
        // entry in the list read later, instead of an empty one.
        QVERIFY(store.savePlayerNote({"76561198000000002", QString(), {}, {}})); // removed
        // A note must belong to a player: an empty Steam id is refused.
        QVERIFY(!store.savePlayerNote({QByteArray(), QStringLiteral("no one"), {}, {}}));
        QVERIFY(store.setReplayPinned(QStringLiteral("b.rec"), true));
        QVERIFY(store.setReplayPinned(QStringLiteral("a.rec"), true));
        // Pinning a replay again succeeds and changes nothing; "a.rec" appears once in the list.
        // The list comes back sorted by name, although "b.rec" was pinned first, and the unpinned
        // "c.rec" is gone.
        QVERIFY(store.setReplayPinned(QStringLiteral("a.rec"), true));
        QVERIFY(store.setReplayPinned(QStringLiteral("c.rec"), true));
        QVERIFY(store.setReplayPinned(QStringLiteral("c.rec"), false));
    }
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    // Matches can still be added and read after the tables for notes and pins were put back.
    QVERIFY(store.insert(*std::unique_ptr<Match>(newMatch(2)), "{}"));
    QCOMPARE(int(store.load().size()), 2);
    const QVector<MatchStore::PlayerNote> notes = store.playerNotes();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.at(0).steamId, QByteArray("76561198000000001"));
    QCOMPARE(notes.at(0).note, QStringLiteral("rushes <b>early</b>"));
    QCOMPARE(notes.at(0).tags, (QStringList{QStringLiteral("rusher"), QStringLiteral("eldar main")}));
    QCOMPARE(notes.at(0).changedAt, changed);
    QCOMPARE(store.pinnedReplays(), (QStringList{QStringLiteral("a.rec"), QStringLiteral("b.rec")}));
}

void TestStore::playersInEitherForm_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("as written") << QString();
    // The row keeps its players in the other form only, so the reader has to fall back to that
    // one.
    QTest::newRow("written by an older copy")
        << QStringLiteral("UPDATE matches SET players_data = NULL");
    // These bytes are present but do not hold the players. Checking merely that the column is not
    // NULL would not be enough to choose this form.
    QTest::newRow("fast form damaged")
        << QStringLiteral("UPDATE matches SET players_data = X'01FFFF00'");
    // Cuts the stored bytes after the first 60, so the data begins correctly and ends too early.
    // The reader must notice the missing end and not return fewer players or half a name.
    QTest::newRow("fast form cut short")
        << QStringLiteral("UPDATE matches SET players_data = substr(players_data, 1, 60)");
    // Here the column itself is missing, so a query that names it would fail unless open() deals
    // with the older layout first.
    QTest::newRow("file from before the fast form")
        << QStringLiteral("ALTER TABLE matches DROP COLUMN players_data");
}

// Every player reads back whole, whichever form of the players a row has.
void TestStore::playersInEitherForm()
{
    QFETCH(QString, change);
    const QString path = home->path() + QStringLiteral("/matches.sqlite");
    std::unique_ptr<Match> match(newMatch(0x42));
    // Letters outside ASCII, direction marks and quotation marks are characters that a careless
    // text form would lose or escape wrongly.
    match->players[0].name = QStringLiteral("Ånna \u2068\"quoted\"\u2069");
    match->players[1].avatarUrl = QStringLiteral("https://127.0.0.1/b.jpg");
    // 0xfffffff0 is 4294967280 and does not fit a signed 32-bit integer, so both forms have to
    // carry it in a wider type.
    match->players[1].relicId = 0xfffffff0;
    match->players[1].race = 5;
    match->players[1].simId = 7;
    // The third player has no Steam id and is played by the computer, which makes the list longer
    // than two and puts an empty text in the middle of a player's data.
    Player watcher(QStringLiteral("00000abc"), QString(), QStringLiteral("2"), QStringLiteral("0"));
    watcher.isAi = true;
    match->addPlayer(watcher);
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        QVERIFY(store.insert(*match, "{}"));
        match->players[1].name = QStringLiteral("Bo");
        // The new name has to go into both forms. If only the fast one were updated, the rows that
        // lose it below would read back the opponent without a name.
        QVERIFY(store.updatePlayers(*match));
    }
    if (!change.isEmpty())
        alterStore(path, change);

    // The first pass reads the changed file and updates its players at the end; the second shows
    // that the players still read back whole after that update.
    for (int open = 0; open < 2; ++open) {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        const std::vector<MatchStore::Entry> entries = store.load();
        QCOMPARE(int(entries.size()), 1);
        const QList<Player> &players = entries.front().match->players;
        QCOMPARE(players.size(), match->players.size());
        for (int i = 0; i < players.size(); ++i) {
            const Player &a = players.at(i);
            const Player &b = match->players.at(i);
            QCOMPARE(a.relicId, b.relicId);
            QCOMPARE(a.steamId, b.steamId);
            QCOMPARE(a.name, b.name);
            QCOMPARE(a.avatarUrl, b.avatarUrl);
            QCOMPARE(a.simId, b.simId);
            QCOMPARE(a.race, b.race);
            QCOMPARE(a.team, b.team);
            QCOMPARE(a.slot, b.slot);
            QCOMPARE(a.ranking, b.ranking);
            QCOMPARE(a.isReporter, b.isReporter);
            QCOMPARE(a.isAi, b.isAi);
            QCOMPARE(a.isObserver, b.isObserver);
        }
        // A later change of names reaches whichever form is read.
        QVERIFY(store.updatePlayers(*match));
    }
}

// In Berlin the registration at 00:10 on 1 December is still 30 November in UTC; in St. John's the
// end at 23:59:58 on 30 November is already 1 December in UTC. A store that took the day from UTC
// would show the wrong one in either zone.
void TestStore::timesKeepTheirMoment_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east of UTC") << QByteArray("Europe/Berlin");
    QTest::newRow("half hours west of UTC") << QByteArray("America/St_Johns");
}

// Dates read back as the same moment, shown with the clock time the player
// saw when they were written.
void TestStore::timesKeepTheirMoment()
{
    QFETCH(QByteArray, zone);
    // Set before the dates are made, because a QDateTime without a zone means the local time. It
    // stays in force while they are read back, as the clock times below are local too.
    const ZoneScope zoneScope(zone);
    const QString path = home->path() + QStringLiteral("/matches.sqlite");
    std::unique_ptr<Match> match(newMatch(0x43));
    match->registeredAt = QDateTime(QDate(2026, 12, 1), QTime(0, 10, 5, 7));
    match->endDateTime = QDateTime(QDate(2026, 11, 30), QTime(23, 59, 58, 990));
    match->reported = true;
    match->reportedAt = QDateTime(QDate(2026, 12, 1), QTime(0, 10, 6, 500));
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        QVERIFY(store.insert(*match, "{}"));
        QVERIFY(store.saveReportState(*match, 0, QDateTime()));
    }
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    const std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(int(entries.size()), 1);
    const Match &loaded = *entries.front().match;
    QCOMPARE(loaded.registeredAt.toMSecsSinceEpoch(), match->registeredAt.toMSecsSinceEpoch());
    QCOMPARE(loaded.endDateTime.toMSecsSinceEpoch(), match->endDateTime.toMSecsSinceEpoch());
    QCOMPARE(loaded.reportedAt.toMSecsSinceEpoch(), match->reportedAt.toMSecsSinceEpoch());
    // The evening's match stays on the evening's day.
    QCOMPARE(loaded.endDateTime.date(), QDate(2026, 11, 30));
    QCOMPARE(loaded.endDateTime.time(), QTime(23, 59, 58, 990));
    QCOMPARE(loaded.endTime().toLocalTime().time(), QTime(23, 59, 58, 990));
    QCOMPARE(loaded.reportedAt.toLocalTime().time(), QTime(0, 10, 6, 500));
}

void TestStore::namesFoundLater()
{
    const QString path = home->path() + QStringLiteral("/matches.sqlite");
    std::unique_ptr<Application> application = startProgram(path);
    HttpResponse bo = answer(200);
    bo.body = "<profile>\n<steamID><![CDATA[Bo the Brave]]></steamID>\n"
              "<avatarIcon><![CDATA[http://127.0.0.1/bo.jpg]]></avatarIcon>\n</profile>";
    // The profile has to be served before the match is registered, because that is when the lookup
    // of the nameless opponent starts.
    server->setResponse("/profiles/76561198000000002", bo);
    registerMatch(*application, newMatch(0x43));
    // The answer comes over the network after the match is already listed, so the name is waited
    // for. The report is waited for separately, since the two requests can finish in either order.
    QTRY_COMPARE(application->matchHistory()->at(0).players.at(1).name,
                 QStringLiteral("Bo the Brave"));
    QTRY_VERIFY(allReported(application.get()));
    // Ends the first run, so the file is read by a store of its own and not through the running
    // program.
    application.reset();

    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    const std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(int(entries.size()), 1);
    QCOMPARE(entries.front().match->players.at(1).name, QStringLiteral("Bo the Brave"));
    QCOMPARE(entries.front().match->players.at(1).avatarUrl, QStringLiteral("http://127.0.0.1/bo.jpg"));
    QVERIFY(entries.front().match->reported);
    QVERIFY(entries.front().match->registeredAt.isValid());

    // The next start shows the stored names.
    application = startProgram(path);
    QVERIFY(matchTableOf(application->window())
                ->model()
                ->index(0, MatchListModel::PlayersColumn)
                .data()
                .toString()
                .contains(QStringLiteral("Bo the Brave")));
}

void TestStore::historyListedAsStored()
{
    // Names found in earlier runs are shown as they were and asked of Steam no
    // more; the list comes sorted newest first.
    const QString path = home->path() + QStringLiteral("/history/matches.sqlite");
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        std::unique_ptr<Match> older(newMatch(0x10));
        older->registeredAt = QDateTime(QDate(2026, 12, 1), QTime(21, 0));
        older->players[1].name = QStringLiteral("Bo");
        // Both matches are marked as accepted, so the program has no reports to send and the
        // status column reads "OK" from the start.
        older->reported = true;
        QVERIFY(store.insert(*older, "{}"));
        // This match is stored without the opponent's name. The list must still show "Bo" for it,
        // taken from the older match with the same Steam id, as the loop below checks for both
        // rows.
        std::unique_ptr<Match> newer(newMatch(0x11));
        newer->registeredAt = QDateTime(QDate(2026, 12, 2), QTime(21, 0));
        newer->reported = true;
        QVERIFY(store.insert(*newer, "{}"));
    }
    std::unique_ptr<Application> application = startProgram(path);
    const QAbstractItemModel *model = matchTableOf(application->window())->model();
    const auto cell = [model](int row, int column) { return model->index(row, column).data().toString(); };
    QCOMPARE(model->rowCount(), 2);
    // The newer match is on top although it was inserted last, so the order comes from the model
    // and not from the file.
    QCOMPARE(cell(0, MatchListModel::IdColumn), QStringLiteral("00000011"));
    QCOMPARE(cell(1, MatchListModel::IdColumn), QStringLiteral("00000010"));
    for (int row = 0; row < 2; ++row) {
        const QString players = cell(row, MatchListModel::PlayersColumn);
        QVERIFY2(players.contains(QStringLiteral("Anna")) && players.contains(QStringLiteral("Bo")),
                 qPrintable(players));
        QCOMPARE(cell(row, MatchListModel::StatusColumn), QStringLiteral("OK"));
    }
    // The names kept with the matches are as good as found: Steam is not asked.
    QCOMPARE(application->steamProfiles()->pendingLookups(), 0);
}

void TestStore::unusableStore_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("kept");       // the history outlives the window
    QTest::addColumn<bool>("movedAside"); // the old file was kept under a new name

    QTest::newRow("no database") << QStringLiteral("garbage") << true << true;
    QTest::newRow("another program's database") << QStringLiteral("foreign") << true << true;
    // Without a folder for the file there is nothing to move aside, and the matches live only as
    // long as the program.
    QTest::newRow("folder cannot be made") << QStringLiteral("parent is a file") << false << false;
}

void TestStore::unusableStore()
{
    QFETCH(QString, damage);
    QFETCH(bool, kept);
    QFETCH(bool, movedAside);

    QString path = home->path() + QStringLiteral("/store/matches.sqlite");
    QVERIFY(QDir().mkpath(home->path() + QStringLiteral("/store")));
    QByteArray before;
    if (damage == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // No SQLite database begins with these bytes, so the file cannot be opened as one. They
        // are kept in `before` to compare with the file that was moved aside.
        before = QByteArray(5000, '\x5a');
        file.write(before);
    } else if (damage == QLatin1String("foreign")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            // A valid SQLite database, but with a table that is not the store's. It must be
            // recognised by its contents, since opening it gives no error.
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read after the connection is closed and removed, when the table is completely written to
        // the file.
        before = file.readAll();
    } else {
        QFile file(home->path() + QStringLiteral("/store/blocker"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The path uses a regular file as if it were a folder, so creating the folder for the
        // store must fail.
        path = file.fileName() + QStringLiteral("/matches.sqlite");
    }

    std::unique_ptr<Application> application = startProgram(path);
    // The user is told once for each start and not once for each failed step.
    QCOMPARE(seams.storeProblems.size(), 1);
    const QString told = seams.storeProblems.first();
    QVERIFY2(told.contains(kept ? QStringLiteral("new one was started")
                                : QStringLiteral("will not be in the list after the program ends")),
             qPrintable(told));
    QCOMPARE(application->matchStore()->isKept(), kept);
    const QString aside = application->matchStore()->movedAsidePath();
    QCOMPARE(!aside.isEmpty(), movedAside);
    if (movedAside) {
        QVERIFY(told.contains(QDir::toNativeSeparators(aside)));
        QFile old(aside);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The foreign file must be unchanged under its new name: nothing was written into it
        // before it was moved.
        QCOMPARE(old.readAll(), before);
    }

    // The match is listed and reported either way.
    registerMatch(*application, newMatch(0x42));
    QCOMPARE(matchTableOf(application->window())->model()->rowCount(), 1);
    QTRY_VERIFY(allReported(application.get()));
    application.reset();

    // Clears the messages of the first run, so that the next count covers the second start alone.
    seams = TestSeams();
    application = startProgram(path);
    // Where a new file replaced the old one, the second start is silent and lists the match. Where
    // no file could be made, the user is told again and the list is empty.
    QCOMPARE(seams.storeProblems.size(), kept ? 0 : 1);
    QCOMPARE(matchTableOf(application->window())->model()->rowCount(), kept ? 1 : 0);
    // One report over both runs: a stored match is known to be accepted, and a match that was not
    // kept is not there to be sent.
    QCOMPARE(server->requestCount(reportPath), 1);
    if (kept) {
        QCOMPARE(matchTableOf(application->window())
                     ->model()
                     ->index(0, MatchListModel::StatusColumn)
                     .data()
                     .toString(),
                 QStringLiteral("OK"));
    }
}

void TestStore::newerStoreLeftAsItIs_data()
{
    // The files get user_version 3. With that, a writer value of 2 lets this version write and 3
    // does not; with 0 the test drops the whole meta table, and silence is taken as a no.
    QTest::addColumn<int>("oldestWriter"); // what the file says of its writers; 0: nothing
    QTest::addColumn<bool>("readable");    // its table has what this version reads
    QTest::addColumn<bool>("writtenHere"); // this version may write the file

    QTest::newRow("only newer versions may write") << 3 << true << false;
    QTest::newRow("says nothing of its writers") << 0 << true << false;
    QTest::newRow("table this version cannot read") << 3 << false << false;
    QTest::newRow("the newer change only added: written as usual") << 2 << true << true;
}

// A history written by a newer version is never moved aside nor replaced:
// where this version may not write it, it stays byte for byte as it was,
// this version's matches go to a file beside it, and both are listed.
void TestStore::newerStoreLeftAsItIs()
{
    QFETCH(int, oldestWriter);
    QFETCH(bool, readable);
    QFETCH(bool, writtenHere);

    const QString path = home->path() + QStringLiteral("/store/matches.sqlite");
    const QString beside = home->path() + QStringLiteral("/store/matches-v2.sqlite");
    {
        // What the newer version kept: one match reported, one waiting.
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        std::unique_ptr<Match> sent(newMatch(0x31));
        sent->reported = true;
        sent->reportedAt = QDateTime::currentDateTime();
        QVERIFY(store.insert(*sent, "{}"));
        // The id in this document is 50, which is 0x32. Its report is still waiting, which matters
        // below: it is sent only where this version may write the file.
        QVERIFY(store.insert(*std::unique_ptr<Match>(newMatch(0x32)), "{\"id\": 50}"));
    }
    alterStore(path, QStringLiteral("PRAGMA user_version=3"));
    // Stands for the newer version's change. A column this version does not know must not keep it
    // from reading the table.
    alterStore(path, QStringLiteral("ALTER TABLE matches ADD COLUMN rating INTEGER"));
    alterStore(path, oldestWriter > 0
                         ? QStringLiteral("UPDATE meta SET value = %1").arg(oldestWriter)
                         : QStringLiteral("DROP TABLE meta"));
    // A column that this version asks for by name is no longer there, so the table cannot be read
    // and its two matches stay off the list.
    if (!readable)
        alterStore(path, QStringLiteral("ALTER TABLE matches RENAME COLUMN map TO map_name"));
    // Taken when the connections that changed the file are closed. SQLite then folds the
    // write-ahead file back into the database, so these bytes hold the whole content.
    const QByteArray before = fileBytes(path);
    QVERIFY(!before.isEmpty());

    std::unique_ptr<Application> application = startProgram(path);
    const MatchStore *store = application->matchStore();
    QVERIFY(store->isKept());
    QVERIFY(store->movedAsidePath().isEmpty());
    // New matches go to the file itself or to the one beside it, never to both. In either case
    // nothing is moved aside and the store counts as kept.
    QCOMPARE(store->writtenPath(), writtenHere ? path : beside);
    QCOMPARE(seams.storeProblems.size(), writtenHere ? 0 : 1);
    if (!writtenHere) {
        const QString told = seams.storeProblems.first();
        QVERIFY2(told.contains(QStringLiteral("newer version"))
                     && told.contains(QDir::toNativeSeparators(path))
                     && told.contains(QDir::toNativeSeparators(beside)),
                 qPrintable(told));
    }
    QCOMPARE(application->matchHistory()->count(), readable ? 2 : 0);
    registerMatch(*application, newMatch(0x42));
    QCOMPARE(application->matchHistory()->count(), readable ? 3 : 1);
    QTRY_VERIFY(application->matchHistory()->find(QStringLiteral("00000042"))->reported);
    // The newer version's waiting report is that version's to send, unless
    // the file is shared.
    QSet<int> sent{0x42};
    if (writtenHere)
        sent << 0x32;
    QTRY_COMPARE(postedIds(*server), sent);
    // Taken by the league and known to be: a report cut off at close goes again.
    for (int id : qAsConst(sent))
        QTRY_VERIFY(application->matchHistory()->find(Match::keyFor(id))->reported);
    application.reset();
    if (writtenHere) {
        QVERIFY(!QFileInfo::exists(beside));
        QVERIFY(storedRows(path).value(QStringLiteral("00000042")));
        // Writing the shared file must not lower its version number, or the newer program would
        // take it for an older layout.
        QCOMPARE(peek(path, QStringLiteral("PRAGMA user_version")).toInt(), 3);
        QCOMPARE(peek(path, QStringLiteral("SELECT value FROM meta WHERE key = 'oldest_writer'"))
                     .toInt(),
                 2);
    } else {
        // Reading the file, listing its matches and running a whole session beside it have left no
        // trace in it.
        QCOMPARE(fileBytes(path), before);
        // The file beside holds this version's own match alone. The newer version's matches are
        // listed from their file and not copied over.
        QCOMPARE(storedRows(beside), (QMap<QString, bool>{{QStringLiteral("00000042"), true}}));
    }

    // Started again, the log hands the same matches over: none is listed
    // twice nor sent again; a new one shows that the rest went through.
    seams = TestSeams();
    application = startProgram(path);
    // Both files are read at this start: two matches from the newer file and one from the file
    // beside it, or just the last where the newer table is unreadable.
    QCOMPARE(application->matchHistory()->count(), readable ? 3 : 1);
    registerMatch(*application, newMatch(0x42));
    // Where the newer file cannot be read, this version cannot know these two matches and would
    // take them as new, so they are handed over only in the readable cases.
    if (readable) {
        registerMatch(*application, newMatch(0x31));
        registerMatch(*application, newMatch(0x32));
    }
    registerMatch(*application, newMatch(0x43));
    QCOMPARE(application->matchHistory()->count(), readable ? 4 : 2);
    QTRY_VERIFY(application->matchHistory()->find(QStringLiteral("00000043"))->reported);
    application.reset();
    QCOMPARE(postedIds(*server), sent + QSet<int>{0x43});
    // The set above would hide a second sending, so the requests are counted too. In the shared
    // file it is two plus one, otherwise one plus one.
    QCOMPARE(server->requestCount(reportPath), sent.size() + 1);
    if (!writtenHere)
        QCOMPARE(fileBytes(path), before);
}

// Another program holds the store in exclusive locking mode as the program
// starts: the matches are listed, their reports wait, and once the file is
// free what it holds is listed, the rest stored and sent, each once.
void TestStore::lockedAtStart()
{
    const QString path = home->path() + QStringLiteral("/store/matches.sqlite");
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        std::unique_ptr<Match> earlier(newMatch(0x31));
        earlier->reported = true;
        QVERIFY(store.insert(*earlier, "{}"));
    }
    auto holder = std::make_unique<ExclusiveHolder>(path);
    QVERIFY(holder->held);
    // The program's own attempt to open the file would fail in the same way. The read may wait up
    // to two seconds for the lock before it gives up.
    QVERIFY(!peek(path, QStringLiteral("PRAGMA user_version")).isValid());

    std::unique_ptr<Application> application = startProgram(path);
    QVERIFY(seams.storeProblems.isEmpty()); // said in the status bar, not in a box
    QVERIFY(application->matchStore()->opensLater());
    QTRY_VERIFY(!application->window()->findChild<QLabel *>(QStringLiteral("storeLabel"))->text().isEmpty());
    QVERIFY2(application->window()->findChild<QLabel *>(QStringLiteral("storeLabel"))->toolTip().contains(QStringLiteral("could not be opened")),
             qPrintable(application->window()->findChild<QLabel *>(QStringLiteral("storeLabel"))->toolTip()));
    // The log read at start hands over a match the store holds and a new one.
    registerMatch(*application, newMatch(0x31));
    registerMatch(*application, newMatch(0x42));
    const MatchHistory &history = *application->matchHistory();
    QCOMPARE(history.count(), 2);
    // Even 0x31, which the file does hold, counts as not saved, because the program cannot look
    // inside while the lock is there.
    QVERIFY(!history.isSaved(0) && !history.isSaved(1));
    // Tries come and fail while the file is held; nothing is sent.
    QTest::qWait(1500);
    // No report may leave before the store has been read: 0x31 was accepted in an earlier run, and
    // sending it now would report it twice.
    QCOMPARE(server->requestCount(reportPath), 0);
    QCOMPARE(seams.storeProblems.size(), 0);

    holder->release();
    // The program opens the store at one of its own later tries, so the wait allows for the pause
    // between them as well as for the upload.
    QTRY_VERIFY_WITH_TIMEOUT(history.find(QStringLiteral("00000042"))->reported, 20000);
    QVERIFY(application->matchStore()->isKept());
    QCOMPARE(history.count(), 2);
    QVERIFY(history.isSaved(0) && history.isSaved(1));
    // The stored state wins for a match that both the file and the log know: 0x31 takes over the
    // accepted mark from the file and is not listed a second time.
    QVERIFY(history.find(QStringLiteral("00000031"))->reported);
    QTRY_VERIFY(application->window()->findChild<QLabel *>(QStringLiteral("storeLabel"))->text().isEmpty());
    QCOMPARE(server->requestCount(reportPath), 1);
    QCOMPARE(postedIds(*server), QSet<int>{0x42});
    application.reset();
    QCOMPARE(storedRows(path), (QMap<QString, bool>{{QStringLiteral("00000031"), true},
                                                    {QStringLiteral("00000042"), true}}));

    // Started again with the same log: nothing is reported a second time.
    application = startProgram(path);
    QCOMPARE(application->matchHistory()->count(), 2);
    registerMatch(*application, newMatch(0x31));
    registerMatch(*application, newMatch(0x42));
    registerMatch(*application, newMatch(0x43));
    QTRY_VERIFY(application->matchHistory()->find(QStringLiteral("00000043"))->reported);
    application.reset();
    // Counted over both runs: one report for 0x42 and one for 0x43. The match 0x31 was accepted
    // before the test began and is never sent.
    QCOMPARE(server->requestCount(reportPath), 2);
    QCOMPARE(postedIds(*server), (QSet<int>{0x42, 0x43}));
}

void TestStore::restartWithTheSameLog()
{
    const QString path = home->storePath(QStringLiteral("history"));
    GameProcess game;
    QVERIFY(game.start(home->path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                      QStringLiteral("1v1:won"), QStringLiteral("2v2:lost"),
                                      QStringLiteral("1v1:lost")}));
    // The three matches are complete in the log before the program starts, so it meets them as a
    // log left from earlier play.
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 3, 30000);
    const QSet<int> played = idsOf(game.summary());
    QCOMPARE(played.size(), 3);

    std::unique_ptr<Application> application = startProgram(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(matchTableOf(application->window())->model()->rowCount(), 3, 30000);
    QTRY_VERIFY(allReported(application.get()));
    // Kept to compare with the second run, where the same text must come from the stored matches.
    const QString statistics
        = application->window()->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text();
    application.reset();
    QCOMPARE(postedIds(*server), played);
    QCOMPARE(server->requestCount(reportPath), 3);

    // The same log again: the history is listed at once and nothing is sent.
    application = startProgram(path, true);
    const QAbstractItemModel *model = matchTableOf(application->window())->model();
    // Checked without waiting: the history comes from the file as the program is built, before the
    // scanner has read the log again.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(application->window()->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text(),
             statistics);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model->index(row, MatchListModel::StatusColumn).data().toString(), QStringLiteral("OK"));
    QCOMPARE(application->pendingUploads(), 0);

    // A match played after the restart shows that the scanner read past the old ones.
    GameProcess next;
    QVERIFY(next.start(home->path(), {QStringLiteral("--append"), QStringLiteral("--first-id"),
                                      QStringLiteral("0x5000"), QStringLiteral("1v1:won")}));
    QVERIFY(next.waitForFinished());
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 4, 30000);
    QTRY_VERIFY(allReported(application.get()));
    application.reset();
    // Three reports from the first run and one for the new match. A repeated report of an old
    // match would raise the count.
    QCOMPARE(server->requestCount(reportPath), 4);
    QCOMPARE(storedRows(path).size(), 4);
}

void TestStore::killedMidUpload()
{
    // The league takes every report and never answers.
    HttpResponse silent;
    silent.silent = true;
    server->setResponse(reportPath, silent);
    GameProcess game;
    QVERIFY(game.start(home->path(), {QStringLiteral("--hold"), QStringLiteral("-1"),
                                      QStringLiteral("1v1:won"), QStringLiteral("2v2:lost"),
                                      QStringLiteral("3v3:won")}));
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 3, 30000);
    const QSet<int> played = idsOf(game.summary());
    // The reporter finds this path by itself from the two names set in runAsReporter(); the test
    // only needs it to look into the file from outside.
    const QString path = home->storePath(QStringLiteral("ostrel-reporter"), QStringLiteral("OSTREL"));

    QProcess reporter;
    reporter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This is what turns the child into the reporter: main() sees the variable before it would
    // start any test.
    environment.insert(QString::fromLatin1(driverVariable), server->url().toString());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    reporter.setProcessEnvironment(environment);
    reporter.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(reporter.waitForStarted(10000));
    // The matches must be in the file before their reports are answered, since the league never
    // answers here. If they were stored only after an answer, this would wait in vain.
    QTRY_COMPARE_WITH_TIMEOUT(storedRows(path).size(), 3, 30000);
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    // Ends the process without giving it a chance to close the store or finish the upload, as in a
    // crash or a power cut. Qt reports such an end as CrashExit.
    reporter.kill();
    QVERIFY(reporter.waitForFinished(10000));
    QCOMPARE(reporter.exitStatus(), QProcess::CrashExit);
    const QMap<QString, bool> before = storedRows(path);
    // No report was answered, so none may be marked as accepted. Otherwise the next start would
    // leave it out and the league would miss it.
    for (bool reported : before)
        QVERIFY(!reported);

    // A request the killed copy had on its way may still reach the server:
    // the second run's reports come on connections opened after a probe's.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(probe.waitForConnected(5000));
    probe.write("GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QVERIFY(server->waitForRequests(1, 10000, QByteArrayLiteral("/probe")));
    // Later connections have larger numbers, so a request with a number above the probe's belongs
    // to the second run. What the killed copy sent came in on connections opened earlier.
    const quint64 cut = server->requests(QByteArrayLiteral("/probe")).constFirst().connection;
    const auto reportsSince = [this, cut] {
        QList<HttpRequest> later;
        for (const HttpRequest &request : server->requests(reportPath)) {
            if (request.connection > cut)
                later << request;
        }
        return later;
    };

    // Started again with the league back: every report arrives once.
    server->setResponse(reportPath, answer(200));
    reporter.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(reporter.waitForStarted(10000));
    // Asks for the number of rows as well, because a file that is locked or missing gives an empty
    // map, which holds no unreported match either.
    const auto allStoredReported = [&path](int count) {
        const QMap<QString, bool> rows = storedRows(path);
        return rows.size() == count && !rows.values().contains(false);
    };
    QTRY_VERIFY_WITH_TIMEOUT(allStoredReported(3), 30000);
    // A duplicate would come from the log the scanner reads again at start;
    // a match played now shows that it has read past the old ones.
    GameProcess next;
    QVERIFY(next.start(home->path(), {QStringLiteral("--append"), QStringLiteral("--first-id"),
                                      QStringLiteral("0x6000"), QStringLiteral("1v1:won")}));
    QVERIFY(next.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(allStoredReported(4), 30000);
    reporter.kill();
    QVERIFY(reporter.waitForFinished(10000));
    const QList<HttpRequest> sent = reportsSince();
    // Three old matches and the new one. The number shows that none was sent twice, and the ids
    // below that none was left out.
    QCOMPARE(sent.size(), 4);
    QSet<int> ids;
    for (const HttpRequest &request : sent)
        ids << QJsonDocument::fromJson(request.body).object().value(QStringLiteral("id")).toInt();
    QCOMPARE(ids, played + idsOf(next.summary()));
}

void TestStore::stoppedDuringCatchUp()
{
    // A long log waits at start; the window closes while the scanner is
    // still handing its matches over.
    QStringList plan = {QStringLiteral("--hold"), QStringLiteral("-1")};
    // Alternates two kinds of match, thirty of each, to make a log long enough that closing falls
    // among its matches.
    for (int i = 0; i < 60; ++i)
        plan << (i % 2 ? QStringLiteral("1v1:won") : QStringLiteral("2v2:lost"));
    GameProcess game;
    QVERIFY(game.start(home->path(), plan));
    QTRY_COMPARE_WITH_TIMEOUT(game.summary().size(), 60, 60000);
    const QSet<int> played = idsOf(game.summary());
    const QString path = home->storePath(QStringLiteral("history"));

    std::unique_ptr<Application> application = startProgram(path, true);
    // One listed match is enough to go on, so the program is closed as soon as the scanner has
    // begun to hand over.
    QTRY_VERIFY_WITH_TIMEOUT(application->matchHistory()->count() > 0, 30000);
    application.reset();
    const QMap<QString, bool> first = storedRows(path);
    QVERIFY(!first.isEmpty());
    QSet<int> acceptedFirst;
    for (auto row = first.cbegin(); row != first.cend(); ++row) {
        // The key is the id in hexadecimal, so it is read back with base 16. These ids are on file
        // as accepted and must not be posted again.
        if (row.value())
            acceptedFirst.insert(row.key().toInt(nullptr, 16));
    }
    const QList<HttpRequest> firstPosts = server->requests(reportPath);
    // From here the server holds the second run's reports only. The first run's are kept in
    // firstPosts for the total at the end.
    server->clearRequests();

    // Started again: every match is there once, and none the league took is sent again.
    application = startProgram(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(application->matchHistory()->count(), 60, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(allReported(application.get()), 60000);
    application.reset();
    const QMap<QString, bool> second = storedRows(path);
    QCOMPARE(second.size(), 60);
    QSet<int> stored;
    for (auto row = second.cbegin(); row != second.cend(); ++row) {
        QVERIFY2(row.value(), qPrintable(row.key()));
        stored.insert(row.key().toInt(nullptr, 16));
    }
    QCOMPARE(stored, played);
    const QSet<int> postedAgain = postedIds(*server);
    QVERIFY((postedAgain & acceptedFirst).isEmpty());
    // Not an exact 60: the league may have taken a report whose answer the closing program did not
    // record, and that one rightly goes again. Fewer than 60 would mean that a match was never
    // sent.
    QVERIFY(firstPosts.size() + server->requestCount(reportPath) >= 60);
}

void TestStore::batchInOneTransaction()
{
    const QString path = home->path() + QStringLiteral("/batch.sqlite");
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    std::vector<std::unique_ptr<Match>> matches;
    QVector<const Match *> batch;
    QVector<QByteArray> documents;
    for (int id = 1; id <= 3; ++id) {
        matches.emplace_back(newMatch(id));
        batch << matches.back().get();
        documents << QByteArray("{}");
    }
    QVERIFY(store.insertAll(batch, documents));
    // Read over a second connection while the store is still open, so the rows are committed and
    // not just visible to the store itself.
    QCOMPARE(storedRows(path).size(), 3);
    // One already stored spoils the batch: none of it is written.
    std::unique_ptr<Match> fresh(newMatch(4));
    std::unique_ptr<Match> again(newMatch(2));
    // Match 4 is new and would go in alone, but match 2 is already stored. The insert fails as
    // one, and the count stays at 3.
    QVERIFY(!store.insertAll({fresh.get(), again.get()}, {"{}", "{}"}));
    QCOMPARE(storedRows(path).size(), 3);
    // Match 4 goes in now, which would fail on its key if the refused batch had left it behind.
    QVERIFY(store.insertAll({fresh.get()}, {"{}"}));
    QCOMPARE(storedRows(path).size(), 4);
    // Documents that do not fit the matches are refused.
    QVERIFY(!store.insertAll({fresh.get()}, {}));
}

// A long history comes back whole: every row in its place, with its own
// players, dates and report state, old rows without the full date among them.
void TestStore::longHistoryReadWhole()
{
    const QString path = home->path() + QStringLiteral("/long.sqlite");
    const int rows = 5003;
    const QDateTime first(QDate(2026, 1, 1), QTime(12, 0));
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        std::vector<std::unique_ptr<Match>> matches;
        QVector<const Match *> batch;
        QVector<QByteArray> documents;
        for (int id = 1; id <= rows; ++id) {
            matches.emplace_back(newMatch(id));
            Match &match = *matches.back();
            // The matches are registered a minute apart, so a date that ends up in a neighbouring
            // row is noticed.
            match.registeredAt = first.addSecs(id * 60);
            // Every third without the full date, as rows of older versions.
            if (id % 3 != 0)
                match.endDateTime = match.registeredAt.addSecs(-30);
            match.players[1].name = QStringLiteral("Rival %1").arg(id);
            // The name, the team and the document depend on the id, so players or texts read into
            // the wrong row fail the comparison below.
            match.players[1].team = id % 2;
            if (id % 5 == 0) {
                match.reported = true;
                match.reportedAt = match.registeredAt.addSecs(2);
            }
            batch << &match;
            documents << QByteArray::number(id);
        }
        QVERIFY(store.insertAll(batch, documents));
    }
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    const std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(int(entries.size()), rows);
    for (int i = 0; i < rows; ++i) {
        // Rows come back in the order they were inserted, so position 0 holds id 1.
        const int id = i + 1;
        const Match &match = *entries.at(std::size_t(i)).match;
        QCOMPARE(match.id, qint64(id));
        const QDateTime registered = first.addSecs(id * 60);
        QCOMPARE(match.registeredAt, registered);
        QCOMPARE(match.players.size(), 2);
        QCOMPARE(match.players.at(1).name, QStringLiteral("Rival %1").arg(id));
        QCOMPARE(match.players.at(1).team, id % 2);
        QVERIFY(match.players.at(0).isReporter);
        if (id % 3 != 0)
            QCOMPARE(match.endDateTime, registered.addSecs(-30));
        else
            QCOMPARE(match.endDateTime, LogDates::fromRegistration(match.endedAt, registered));
        QCOMPARE(match.reported, id % 5 == 0);
        QCOMPARE(match.reportedAt, id % 5 == 0 ? registered.addSecs(2) : QDateTime());
        // An accepted match comes back without its document, as in roundTrip(); the others still
        // need it for sending.
        QCOMPARE(entries.at(std::size_t(i)).document,
                 id % 5 == 0 ? QByteArray() : QByteArray::number(id));
    }
}

void TestStore::olderHistoryListedWhileFilled_data()
{
    QTest::addColumn<QString>("change");
    // The number of rows without the compact form after the change. Of the ids 1 to 1203 every
    // third one is hit, which makes 401; the other two changes hit all 1203.
    QTest::addColumn<int>("older");
    QTest::newRow("rows of an older copy") << QStringLiteral("UPDATE matches SET players_data = NULL")
                                           << 1203;
    QTest::newRow("some rows of an older copy")
        << QStringLiteral("UPDATE matches SET players_data = NULL WHERE id % 3 = 0") << 401;
    QTest::newRow("file from before the compact form")
        << QStringLiteral("ALTER TABLE matches DROP COLUMN players_data") << 1203;
}

// A history whose players are only in the text form is listed whole, each
// match once with its players, while the compact form is written in the
// background; a match of the log that the store holds is not taken again.
void TestStore::olderHistoryListedWhileFilled()
{
    QFETCH(QString, change);
    QFETCH(int, older);
    const QString path = home->path() + QStringLiteral("/older.sqlite");
    const int rows = 1203;
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        std::vector<std::unique_ptr<Match>> matches;
        QVector<const Match *> batch;
        QVector<QByteArray> documents;
        for (int id = 1; id <= rows; ++id) {
            matches.emplace_back(newMatch(id));
            Match &match = *matches.back();
            match.players[1].name = QStringLiteral("Rival %1").arg(id);
            match.players[1].race = id % 6;
            // Every fiftieth match still waits for its report. In 1203 rows these are 50, 100 and
            // so on up to 1200, 24 in all.
            match.reported = id % 50 != 0;
            batch << &match;
            // The real report text is stored here instead of a placeholder, because the waiting
            // ones are sent to the league from it and counted.
            documents << matchReportDocument(match);
        }
        QVERIFY(store.insertAll(batch, documents));
    }
    alterStore(path, change);
    {
        MatchStore store(path);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        // Opening the store brings back a dropped column but does not fill it; the filling is left
        // to the running program.
        QCOMPARE(store.rowsWithoutPlayersData(), older);
    }

    std::unique_ptr<Application> application = startProgram(path);
    HistoryTasks *tasks = application->historyTasks();
    // Set before the event loop gets to run the filling. With batches of 100 the 1203 rows take 13
    // steps, so the registrations and the listing fall among them.
    tasks->setFillBatch(100);
    // Created before the waiting starts, so the signal cannot be missed.
    QSignalSpy filled(tasks, &HistoryTasks::filled);
    MatchHistory *history = application->matchHistory();
    // The log read at start brings a stored match and a new one.
    registerMatch(*application, newMatch(3));
    registerMatch(*application, newMatch(rows + 1));
    // Started with the program, not with the daily backup a minute later.
    QVERIFY(filled.wait(30000));
    QVERIFY(filled.first().at(1).toBool());
    // The signal gives the number of rows filled and whether it went well. The new match is not
    // among them, since it is stored with its compact form from the start.
    QCOMPARE(filled.first().at(0).toInt(), older);

    const QAbstractItemModel *model = matchTableOf(application->window())->model();
    QTRY_COMPARE(model->rowCount(), rows + 1);
    QCOMPARE(history->count(), rows + 1);
    QSet<qint64> ids;
    for (int row = 0; row < history->count(); ++row) {
        const Match &match = history->at(row);
        // The ids are collected in a set, so the comparison of its size with the count after the
        // loop shows that no match is listed twice.
        ids.insert(match.id);
        QCOMPARE(match.players.size(), 2);
        if (match.id <= rows) {
            QCOMPARE(match.players.at(1).name, QStringLiteral("Rival %1").arg(match.id));
            QCOMPARE(match.players.at(1).race, int(match.id % 6));
        }
        QVERIFY(match.players.at(0).isReporter);
    }
    QCOMPARE(ids.size(), rows + 1);
    QVERIFY(!history->isStoreFailing());
    QCOMPARE(application->matchStore()->rowsWithoutPlayersData(), 0);
    QCOMPARE(application->matchStore()->matchCount(), rows + 1);
    // The reports that waited in the older rows go, each once.
    const int unsent = rows / 50 + 1;
    QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(reportPath), unsent, 30000);
    QTRY_VERIFY(allReported(application.get()));
    // Counted again once everything is marked as accepted, so a second sending that came after the
    // expected number was reached still shows.
    QCOMPARE(server->requestCount(reportPath), unsent);
}

int main(int argc, char *argv[])
{
    // Decided before the QApplication below is made, because a process can have only one and
    // runAsReporter() makes its own.
    if (qEnvironmentVariableIsSet(driverVariable))
        return runAsReporter(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store.moc"
