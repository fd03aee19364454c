// Backups, restore, export and import of the match history: real SQLite
// files in a temporary home, the tasks' real thread, the real loopback
// league for the reports of imported matches.

#include "app/application.h"
#include "app/historyfileactions.h"
#include "app/mainwindow.h"
#include "app/messagebar.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "httpserver.h"
#include "matchbuilder.h"
#include "reporting/reportuploader.h"
#include "scanner/match.h"
#include "store/historybackups.h"
#include "store/historytasks.h"
#include "store/matchstore.h"
#include "temphome.h"
#include "testservices.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <memory>

using MatchFacts::ReportState;

namespace {

// The one path reports are posted to. init() sets the server's answer for it, and the tests count
// its requests to see how many reports went out.
const QByteArray reportPath = "/ostrel/ostrel-report.php";

// Matches `ids` written to the store at `path`; those in `reported` accepted.
void writeStore(const QString &path, const QList<qint64> &ids, const QList<qint64> &reported = {})
{
    // An existing store is added to, not replaced: several tests call this twice on the same path.
    // Opening is expected to give Kept for a new file as well. The store is closed on return, so
    // the file can be hashed, copied or opened by others afterwards. A failed QVERIFY leaves only
    // this helper; the calling test goes on with the failure recorded.
    MatchStore store(path);
    QVERIFY(store.open() == MatchStore::Opened::Kept);
    for (const qint64 id : ids) {
        Match match = MatchBuilder::userMatch(id);
        QVERIFY(store.insert(match, "{\"id\": " + QByteArray::number(id) + '}'));
        // A match outside `reported` keeps the state it was inserted with, which the tests read
        // back as Queued. An accepted one gets a time made from its id: match 7 was reported 7000
        // ms, or seven seconds, after the epoch.
        if (reported.contains(id)) {
            match.reported = true;
            match.reportedAt = QDateTime::fromMSecsSinceEpoch(1000 * id, Qt::UTC);
            QVERIFY(store.saveReportState(match, 0, QDateTime()));
        }
    }
}

// Runs `statement` on a connection of the test's own, and the first value it gives.
QVariant sql(const QString &path, const QString &statement)
{
    // Qt keeps connections by name, and adding a name again replaces the connection that has it.
    // The counter gives each call a name of its own.
    static int serial = 0;
    const QString name = QStringLiteral("test-%1").arg(++serial);
    QVariant value;
    {
        // The database and query objects live in this inner block because removeDatabase() below
        // needs them gone; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // SQLite creates a missing file when it is first written to, which the tests use to make
        // databases that are no history. If opening or the statement fails, the result stays an
        // invalid QVariant, which reads as 0 or as an empty string.
        if (db.open()) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                qWarning() << query.lastError().text();
            else if (query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// The report state each match of the store at `path` shows, by key.
QMap<QString, int> statesOf(const QString &path)
{
    // A store that cannot be opened for reading gives an empty map, so callers also compare the
    // size or look up keys they know to be there.
    QMap<QString, int> states;
    MatchStore store(path);
    if (!store.openForReading())
        return states;
    for (const MatchStore::Entry &entry : store.load())
        states.insert(entry.match->matchKey(), int(MatchFacts::reportState(*entry.match)));
    return states;
}

// Covers the main file only. With SQLite's write-ahead log, new rows may still be in the "-wal"
// file beside it, so equal hashes say nothing about that one. A file that cannot be opened gives
// an empty array, which differs from any 32-byte digest.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// What the imported signal carried. The starting values show that no signal came: a refused import
// reports 0 added, while a wait that ran out leaves -1 and an empty reason.
struct ImportOutcome
{
    bool ok = false;
    bool cancelled = false;
    int added = -1;
    int skipped = -1;
    int merged = -1;
    QString why;
};

// Runs one import to its end. The spy is connected before the import is asked for, so the signal
// cannot be missed, and the tasks object is gone on return, before the caller opens the store
// again. The signal's arguments are read by position: ok, cancelled, added, skipped, merged,
// reason.
ImportOutcome importInto(const QString &storePath, const QString &source, bool sendUnsent)
{
    HistoryTasks tasks(storePath);
    QSignalSpy done(&tasks, &HistoryTasks::imported);
    tasks.importFrom(source, sendUnsent);
    ImportOutcome outcome;
    if (!done.wait(30000))
        return outcome;
    const QList<QVariant> args = done.first();
    outcome.ok = args.at(0).toBool();
    outcome.cancelled = args.at(1).toBool();
    outcome.added = args.at(2).toInt();
    outcome.skipped = args.at(3).toInt();
    outcome.merged = args.at(4).toInt();
    outcome.why = args.at(5).toString();
    return outcome;
}

// `changed` is in milliseconds since the epoch. When both sides have a note on the same player,
// the import keeps the one with the later time, so the tests choose the winner with this number.
MatchStore::PlayerNote note(const char *steamId, const QString &text, qint64 changed)
{
    MatchStore::PlayerNote note;
    note.steamId = steamId;
    note.note = text;
    note.changedAt = QDateTime::fromMSecsSinceEpoch(changed, Qt::UTC);
    return note;
}

// Runs `statements` in one go on a connection of the test's own; false
// with a warning when one fails.
bool sqlAll(const QString &path, const QStringList &statements)
{
    // The prefix differs from the one in sql(), so the two counters can both reach the same number
    // without sharing a connection name.
    static int serial = 0;
    const QString name = QStringLiteral("test-all-%1").arg(++serial);
    bool done = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        done = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            // After the first failure, or when the file did not open, the remaining statements are
            // skipped. Nothing puts them in a transaction here, so those that ran before the
            // failure stay in effect.
            if (done && !query.exec(statement)) {
                qWarning() << statement << query.lastError().text();
                done = false;
            }
        }
        // Releases the statement before the connection is closed, since an unfinished one can hold
        // the file.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// The table `table` of the history at `path` made anew with its column
// `column` declared as `declaration` instead, its rows kept.
bool redeclare(const QString &path, const QString &table, const QString &column,
               const QString &declaration)
{
    // SQLite keeps the text of each CREATE TABLE in sqlite_master. The new table is made by
    // editing that text, so the other columns keep their types and constraints exactly as the
    // store declared them.
    const QString created = sql(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'")
                                          .arg(table))
                                .toString();
    QStringList columns;
    QString changed;
    // Takes what follows the first opening parenthesis and cuts it at every comma. Each piece
    // counts as one column whose first word is its name, so this suits only tables whose
    // declarations have no comma inside them.
    for (const QString &part : created.mid(created.indexOf(QLatin1Char('(')) + 1).split(QLatin1Char(','))) {
        const QString name = part.trimmed().section(QLatin1Char(' '), 0, 0);
        // The replaced column goes into the new declaration but not into `columns`. The tests turn
        // it into a generated column, and SQLite refuses an INSERT that names one of those.
        if (name == column) {
            changed += (changed.isEmpty() ? QString() : QStringLiteral(", ")) + declaration;
            continue;
        }
        columns << name;
        changed += (changed.isEmpty() ? QString() : QStringLiteral(", ")) + part.trimmed();
    }
    if (!changed.endsWith(QLatin1Char(')')))
        changed += QLatin1Char(')');
    // The old table is renamed first to free its name, its rows are copied over, and then it is
    // dropped. For the column report of matches, the copy names every other column on both sides
    // of INSERT ... SELECT, and report is computed by the new declaration.
    return sqlAll(path, {QStringLiteral("ALTER TABLE %1 RENAME TO plain").arg(table),
                         QStringLiteral("CREATE TABLE %1 (%2").arg(table, changed),
                         QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM plain")
                             .arg(table, columns.join(QStringLiteral(", "))),
                         QStringLiteral("DROP TABLE plain")});
}

// Overwrites part of the cells of the index of match keys of the closed
// history at `path`: SQLite still opens the file and counts its matches,
// and its check of the file finds the damage.
void damage(const QString &path)
{
    // SQLite makes this index itself for the key constraint of matches. Its root page number gives
    // the place in the file, as pages are numbered from 1 and all have the same size.
    const int page = sql(path, QStringLiteral("SELECT rootpage FROM sqlite_master"
                                              " WHERE name = 'sqlite_autoindex_matches_1'"))
                         .toInt();
    const int size = sql(path, QStringLiteral("PRAGMA page_size")).toInt();
    QVERIFY(page > 1 && size > 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Page n ends at byte n * size, and SQLite fills a page with cells from its end. With page 3
    // and a size of 4096, the page ends at 12288 and the bytes 11888 to 12087 are overwritten. The
    // page header and the table's own rows stay intact, which is why counting the matches still
    // works.
    QVERIFY(file.seek(qint64(page) * size - 400));
    QCOMPARE(file.write(QByteArray(200, 'A')), qint64(200));
}

} // namespace

// Each test has its own home folder, server and seams from init(). Most write stores with
// writeStore(), then either run HistoryTasks directly on the files or start the whole program on
// them, and read the result back from the store. Work done on the tasks' thread is awaited through
// signal spies, so a new test has to connect its spy before it starts the work.
class TestHistoryTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // A slot ending in _data fills the rows for the slot of the same name. Qt Test runs that slot
    // once for each row, with init() and cleanup() around each run, so no row sees the files of
    // another.
    void mergeReportStates_data();
    void mergeReportStates();
    void mergeNotesPinsAndOverlap();
    void importOlderSchema();
    void importRefusesOtherFiles_data();
    void importRefusesOtherFiles();
    void importRefusesHostileFiles_data();
    void importRefusesHostileFiles();
    void refusedImportTold();
    void importedNotesHeldToLimits();
    void importReadsEveryBatch();
    void importedReportsSentOnlyWhenAsked_data();
    void importedReportsSentOnlyWhenAsked();
    void acceptedElsewhereShownSent();
    void exportReadsBack();
    void exportNeverOverTheHistory_data();
    void exportNeverOverTheHistory();
    void backupsOnceADayKeepSeven_data();
    void backupsOnceADayKeepSeven();
    void backupWhileMatchesAreRegistered();
    void restoreKeepsCurrentAside();
    void damagedBackupNeverRestored();
    void failedBackupTold();
    void playersDataFilledAndResumed();

private:
    // The default delay is an hour, longer than a test runs, so the program takes no backup of its
    // own that would disturb the count of files or signals. failedBackupTold() passes 0 to get one
    // at the start.
    std::unique_ptr<Application> startProgram(const QString &storePath,
                                              int backupDelayMs = 3600 * 1000);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> server;
    TestSeams seams;
    QString storePath;
};

void TestHistoryTransfer::init()
{
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    home->createGameFolders();
    // Leaves an empty log file in place before a program is started with its path.
    QFile log(home->logFile());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    // Reports are accepted unless a test sets another answer, which it has to do before it starts
    // a program with unsent matches.
    HttpResponse accepted;
    accepted.body = "thanks";
    server->setResponse(reportPath, accepted);
    seams = TestSeams();
    // Only the path is set. The file comes into being with the first writeStore(), so each test
    // decides what the history holds.
    storePath = home->path() + QStringLiteral("/matches.sqlite");
}

// Programs, tasks and stores are locals of the test functions, so they have ended before the
// server and the home folder are let go here.
void TestHistoryTransfer::cleanup()
{
    server.reset();
    home.reset();
}

std::unique_ptr<Application> TestHistoryTransfer::startProgram(const QString &path,
                                                               int backupDelayMs)
{
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.storePath = path;
    services.backupDelayMs = backupDelayMs; // by default backups are taken by the tests themselves
    return std::make_unique<Application>(services);
}

// The rows follow one rule: a report accepted on either side makes the match Sent. Otherwise a
// match already here keeps its state, and a new one becomes Imported, or Queued when sending was
// asked for. It counts as merged only if the import changed a match that was already here.
void TestHistoryTransfer::mergeReportStates_data()
{
    QTest::addColumn<QString>("here");  // "", "unsent", "sent" or "imported"
    QTest::addColumn<bool>("thereSent");
    QTest::addColumn<bool>("sendUnsent");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("counted"); // "added", "skipped" or "merged"

    QTest::newRow("new, unsent there") << QString() << false << false << int(ReportState::Imported)
                                       << QStringLiteral("added");
    QTest::newRow("new, unsent there, sending asked")
        << QString() << false << true << int(ReportState::Queued) << QStringLiteral("added");
    QTest::newRow("new, sent there") << QString() << true << false << int(ReportState::Sent)
                                     << QStringLiteral("added");
    QTest::newRow("unsent here, sent there") << QStringLiteral("unsent") << true << false
                                             << int(ReportState::Sent) << QStringLiteral("merged");
    QTest::newRow("sent here, unsent there") << QStringLiteral("sent") << false << false
                                             << int(ReportState::Sent) << QStringLiteral("skipped");
    // Here the match is this machine's own, so it stays in the queue although the other file holds
    // it too.
    QTest::newRow("unsent in both") << QStringLiteral("unsent") << false << false
                                    << int(ReportState::Queued) << QStringLiteral("skipped");
    QTest::newRow("imported here, sent there") << QStringLiteral("imported") << true << false
                                               << int(ReportState::Sent) << QStringLiteral("merged");
    QTest::newRow("imported here, unsent there") << QStringLiteral("imported") << false << false
                                                 << int(ReportState::Imported)
                                                 << QStringLiteral("skipped");
}

void TestHistoryTransfer::mergeReportStates()
{
    QFETCH(QString, here);
    QFETCH(bool, thereSent);
    QFETCH(bool, sendUnsent);
    QFETCH(int, state);
    QFETCH(QString, counted);

    const QString other = home->path() + QStringLiteral("/other.sqlite");
    writeStore(other, {7}, thereSent ? QList<qint64>{7} : QList<qint64>{});
    // Match 1 is only here and takes no part in the merge. It has to be Queued still at the end,
    // whatever happens to match 7.
    writeStore(storePath, {1});
    // writeStore() can only make unsent and accepted matches. The state Imported comes from an
    // import, so the match is first brought in from another file without asking to send it.
    if (here == QLatin1String("imported")) {
        const QString first = home->path() + QStringLiteral("/first.sqlite");
        writeStore(first, {7});
        QVERIFY(importInto(storePath, first, false).ok);
    } else if (!here.isEmpty()) {
        writeStore(storePath, {7}, here == QLatin1String("sent") ? QList<qint64>{7} : QList<qint64>{});
    }

    const ImportOutcome outcome = importInto(storePath, other, sendUnsent);
    QVERIFY2(outcome.ok, qPrintable(outcome.why));
    // Match 7 is the only match in the other file, so exactly one of the three counts is 1.
    QCOMPARE(outcome.added, counted == QLatin1String("added") ? 1 : 0);
    QCOMPARE(outcome.skipped, counted == QLatin1String("skipped") ? 1 : 0);
    QCOMPARE(outcome.merged, counted == QLatin1String("merged") ? 1 : 0);
    const QMap<QString, int> states = statesOf(storePath);
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.value(Match::keyFor(7)), state);
    QCOMPARE(states.value(Match::keyFor(1)), int(ReportState::Queued));
    // An older copy sends every row not marked reported: a match left to the
    // other machine is marked so.
    const bool rowReported = sql(storePath, QStringLiteral("SELECT reported FROM matches WHERE "
                                                           "match_key = '%1'")
                                                .arg(Match::keyFor(7)))
                                 .toBool();
    QCOMPARE(rowReported, state != int(ReportState::Queued));
}

void TestHistoryTransfer::mergeNotesPinsAndOverlap()
{
    const QString other = home->path() + QStringLiteral("/other.sqlite");
    writeStore(storePath, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    writeStore(other, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    {
        // Player 111 has the later note there, 222 the later one here, and 333 a note only there.
        // Both stores are closed at the end of the block, before the import opens the files.
        MatchStore here(storePath);
        QCOMPARE(here.open(), MatchStore::Opened::Kept);
        QVERIFY(here.savePlayerNote(note("111", QStringLiteral("old here"), 100000)));
        QVERIFY(here.savePlayerNote(note("222", QStringLiteral("newer here"), 300000)));
        QVERIFY(here.setReplayPinned(QStringLiteral("a.rec"), true));
        MatchStore there(other);
        QCOMPARE(there.open(), MatchStore::Opened::Kept);
        QVERIFY(there.savePlayerNote(note("111", QStringLiteral("newer there"), 200000)));
        QVERIFY(there.savePlayerNote(note("222", QStringLiteral("older there"), 200000)));
        QVERIFY(there.savePlayerNote(note("333", QStringLiteral("only there"), 200000)));
        QVERIFY(there.setReplayPinned(QStringLiteral("a.rec"), true));
        QVERIFY(there.setReplayPinned(QStringLiteral("b.rec"), true));
    }

    const ImportOutcome outcome = importInto(storePath, other, false);
    QVERIFY2(outcome.ok, qPrintable(outcome.why));
    // The files share matches 6 to 10. The other five, 11 to 15, are added, which makes 10 + 5 =
    // 15 in the store below. The new pin on b.rec is taken over too but is not part of the merged
    // count.
    QCOMPARE(outcome.added, 5);
    QCOMPARE(outcome.skipped, 5);
    QCOMPARE(outcome.merged, 2); // the notes of 111 and 333
    QCOMPARE(HistoryFileActions::importSummary(outcome.added, outcome.skipped, outcome.merged),
             QStringLiteral("Added 5, skipped 5 already here, merged 2"));

    MatchStore store(storePath);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    QCOMPARE(int(store.load().size()), 15);
    QMap<QByteArray, QString> notes;
    for (const MatchStore::PlayerNote &kept : store.playerNotes())
        notes.insert(kept.steamId, kept.note);
    QCOMPARE(notes.value("111"), QStringLiteral("newer there"));
    QCOMPARE(notes.value("222"), QStringLiteral("newer here"));
    QCOMPARE(notes.value("333"), QStringLiteral("only there"));
    QCOMPARE(store.pinnedReplays(), (QStringList{QStringLiteral("a.rec"), QStringLiteral("b.rec")}));

    // The same file again adds nothing.
    const ImportOutcome again = importInto(storePath, other, false);
    QCOMPARE(again.added, 0);
    QCOMPARE(again.skipped, 10);
    // After the first import the notes of 111 and 333 carry the same time on both sides, and the
    // one of 222 is still later here. Only a later note replaces one, so nothing is merged.
    QCOMPARE(again.merged, 0);
}

void TestHistoryTransfer::importOlderSchema()
{
    const QString old = home->path() + QStringLiteral("/history-v1.sqlite");
    QVERIFY(QFile::copy(QStringLiteral(":/history-v1.sqlite"), old));
    // A file copied out of Qt's resources is read-only. With write permission given, the unchanged
    // hash below shows that the import left the file alone, not that it was kept from writing.
    QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray before = hashOf(old);
    writeStore(storePath, {1});

    const ImportOutcome outcome = importInto(storePath, old, false);
    QVERIFY2(outcome.ok, qPrintable(outcome.why));
    QCOMPARE(outcome.added, 3);
    QCOMPARE(outcome.skipped, 0);
    // Read as it is, never brought forward.
    QCOMPARE(hashOf(old), before);
    QCOMPARE(sql(old, QStringLiteral("PRAGMA user_version")).toInt(), 1);

    MatchStore store(storePath);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    const std::vector<MatchStore::Entry> entries = store.load();
    // One match of this machine and three from the old file. The last entry is one that was unsent
    // there, so it ends as Imported, while the second had been accepted and stays Sent.
    QCOMPARE(int(entries.size()), 4);
    const Match &third = *entries.back().match;
    QCOMPARE(third.matchKey(), QStringLiteral("00001003"));
    QCOMPARE(third.players.size(), 2);
    QCOMPARE(third.players.at(0).name, QStringLiteral("Anna"));
    QCOMPARE(int(MatchFacts::reportState(*entries.at(1).match)), int(ReportState::Sent));
    QCOMPARE(int(MatchFacts::reportState(third)), int(ReportState::Imported));
}

void TestHistoryTransfer::importRefusesOtherFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << QStringLiteral("text");
    QTest::newRow("other database") << QStringLiteral("foreign");
    QTest::newRow("view named matches") << QStringLiteral("view");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("the history itself") << QStringLiteral("itself");
}

void TestHistoryTransfer::importRefusesOtherFiles()
{
    QFETCH(QString, kind);
    writeStore(storePath, {1, 2});
    // For the kind "missing" nothing below creates this file, so the import is given a path with
    // nothing at it.
    QString source = home->path() + QStringLiteral("/source.sqlite");
    if (kind == QLatin1String("text")) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
    } else if (kind == QLatin1String("foreign")) {
        sql(source, QStringLiteral("CREATE TABLE songs (title TEXT)"));
    } else if (kind == QLatin1String("view")) {
        // The version number and the name matches alone make this look like a history. The refusal
        // has to come from matches being a view and not a table.
        sql(source, QStringLiteral("PRAGMA user_version=2"));
        sql(source, QStringLiteral("CREATE VIEW matches AS SELECT 1 AS match_key"));
    } else if (kind == QLatin1String("itself")) {
        source = storePath;
    }
    const ImportOutcome outcome = importInto(storePath, source, false);
    QVERIFY(!outcome.ok);
    QVERIFY(!outcome.why.isEmpty());
    // The count is 0 and not the -1 that ImportOutcome starts with, so the refusal was really
    // reported and the wait did not just run out.
    QCOMPARE(outcome.added, 0);
    QCOMPARE(sql(storePath, QStringLiteral("SELECT count(*) FROM matches")).toInt(), 2);
}

void TestHistoryTransfer::importRefusesHostileFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("refusal");

    // The refusals are held as int so that the column needs no registered metatype; the test turns
    // them back into the enum before it asks for the text.
    QTest::newRow("report computed when read")
        << QStringLiteral("generated report") << int(MatchStore::Refusal::Computed);
    QTest::newRow("note computed when read")
        << QStringLiteral("generated note") << int(MatchStore::Refusal::Computed);
    QTest::newRow("virtual table of matches")
        << QStringLiteral("virtual") << int(MatchStore::Refusal::Computed);
    QTest::newRow("map longer than any")
        << QStringLiteral("long text") << int(MatchStore::Refusal::TooLarge);
    QTest::newRow("report longer than any")
        << QStringLiteral("long blob") << int(MatchStore::Refusal::TooLarge);
    QTest::newRow("damaged") << QStringLiteral("damaged") << int(MatchStore::Refusal::Damaged);
}

// A file is taken whole or not at all: whatever it holds, the history
// stays as it was, byte for byte, when it is refused.
void TestHistoryTransfer::importRefusesHostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, refusal);
    writeStore(storePath, {1, 2});
    const QString source = home->path() + QStringLiteral("/hostile.sqlite");
    QList<qint64> ids;
    // Sixty matches give the index of keys enough cells to reach into the bytes damage()
    // overwrites. In the rows that spoil only match 22, a good row comes before it, so an import
    // that wrote as it read would leave match 21 behind.
    for (qint64 id = 21; id <= 80; ++id)
        ids << id;
    writeStore(source, ids);
    {
        // Gives player_notes a row, so there is a note to compute in the row about computed notes.
        // It also lets the end of the test see that no note came across from a refused file.
        MatchStore there(source);
        QCOMPARE(there.open(), MatchStore::Opened::Kept);
        QVERIFY(there.savePlayerNote(note("111", QStringLiteral("friendly"), 100000)));
    }
    if (kind == QLatin1String("generated report")) {
        // The file stays small, but each report read from it would be computed as 20,000,000 zero
        // bytes. For sixty matches that makes 1.2 billion bytes.
        QVERIFY(redeclare(source, QStringLiteral("matches"), QStringLiteral("report"),
                          QStringLiteral("report BLOB GENERATED ALWAYS AS (zeroblob(20000000))")));
    } else if (kind == QLatin1String("generated note")) {
        // hex() writes two characters for each byte, so reading this one note would give a text of
        // 10,000,000 characters.
        QVERIFY(redeclare(source, QStringLiteral("player_notes"), QStringLiteral("note"),
                          QStringLiteral("note TEXT GENERATED ALWAYS AS (hex(zeroblob(5000000)))")));
    } else if (kind == QLatin1String("virtual")) {
        // The same list declares the columns of the virtual table and orders the copied values, so
        // both sides of the INSERT line up. What results is a table with the right name and
        // columns whose storage belongs to the fts4 module.
        const QString columns = QStringLiteral(
            "match_key, id, map, humans, computers, frames, winner, reporter_won, aborted,"
            " ended_at, players, registered_at, report, reported, reported_at, report_error,"
            " next_try, tries, failing_since");
        QVERIFY(sqlAll(source, {QStringLiteral("ALTER TABLE matches RENAME TO plain"),
                                QStringLiteral("CREATE VIRTUAL TABLE matches USING fts4(%1)").arg(columns),
                                QStringLiteral("INSERT INTO matches SELECT %1 FROM plain").arg(columns),
                                QStringLiteral("DROP TABLE plain")}));
    } else if (kind == QLatin1String("long text")) {
        // Here the value is really stored: 600,000 bytes become 1,200,000 characters of hex in the
        // map of a single match.
        QVERIFY(sqlAll(source, {QStringLiteral(
                                   "UPDATE matches SET map = hex(zeroblob(600000)) WHERE id = 22")}));
    } else if (kind == QLatin1String("long blob")) {
        QVERIFY(sqlAll(source, {QStringLiteral(
                                   "UPDATE matches SET report = zeroblob(1100000) WHERE id = 22")}));
    } else if (kind == QLatin1String("damaged")) {
        damage(source);
    }
    // Taken once the store is closed again, so the hash covers all its rows.
    const QByteArray before = hashOf(storePath);
    const qint64 size = QFileInfo(storePath).size();

    const ImportOutcome outcome = importInto(storePath, source, false);
    QVERIFY(!outcome.ok);
    // The exact text is compared, so a file refused for another reason than the one in its row
    // fails the test.
    QCOMPARE(outcome.why, MatchStore::refusalText(MatchStore::Refusal(refusal)));
    QCOMPARE(outcome.added, 0);
    QCOMPARE(QFileInfo(storePath).size(), size);
    QCOMPARE(hashOf(storePath), before);
    QCOMPARE(sql(storePath, QStringLiteral("SELECT count(*) FROM matches")).toInt(), 2);
    QCOMPARE(sql(storePath, QStringLiteral("SELECT count(*) FROM player_notes")).toInt(), 0);
}

void TestHistoryTransfer::refusedImportTold()
{
    writeStore(storePath, {1});
    const QString source = home->path() + QStringLiteral("/hostile.sqlite");
    writeStore(source, {21, 22, 23});
    QVERIFY(redeclare(source, QStringLiteral("matches"), QStringLiteral("report"),
                      QStringLiteral("report BLOB GENERATED ALWAYS AS (zeroblob(20000000))")));

    // The same kind of file as above, now through the window's own import action. The seams answer
    // for the file dialog and the confirmation, and collect what the player would be told.
    std::unique_ptr<Application> program = startProgram(storePath);
    HistoryFileActions *actions = program->historyFileActions();
    QStringList told;
    actions->seams().chooseImportFile = [source](QWidget *) { return source; };
    actions->seams().confirmImport = [](QWidget *, const QString &, bool *) { return true; };
    actions->seams().tell = [&told](QWidget *, const QString &, const QString &text) {
        told << text;
    };
    QSignalSpy finished(actions, &HistoryFileActions::finished);
    actions->importHistory();
    QVERIFY(finished.wait(30000));
    QCOMPARE(told, QStringList{QStringLiteral("The history could not be imported: the file's "
                                              "tables compute their values (generated columns, "
                                              "views or virtual tables), which a history never "
                                              "does")});
    // None of the three matches in the refused file shows up in the running program's history.
    QCOMPARE(program->matchHistory()->count(), 1);
}

// Notes from elsewhere are held to what the note dialog lets the player
// write, and one about no player is left out.
void TestHistoryTransfer::importedNotesHeldToLimits()
{
    writeStore(storePath, {1});
    const QString other = home->path() + QStringLiteral("/other.sqlite");
    writeStore(other, {2});
    // The tags run from tag00 to tag99. Joined with a comma and a space they take 100 * 5 + 99 * 2
    // = 698 characters, the length that the limit on tags is held against.
    QStringList tags;
    for (int i = 0; i < 100; ++i)
        tags << QStringLiteral("tag%1").arg(i, 2, 10, QLatin1Char('0'));
    {
        MatchStore there(other);
        QCOMPARE(there.open(), MatchStore::Opened::Kept);
        MatchStore::PlayerNote longNote = note("111", QString(5000, QLatin1Char('x')), 200000);
        longNote.tags = tags;
        QVERIFY(there.savePlayerNote(longNote));
        // The store itself takes this note although its id is no number; it is the import that
        // leaves it out. Only the note on 111 is expected to arrive.
        QVERIFY(there.savePlayerNote(note("no player", QStringLiteral("odd"), 200000)));
    }

    const ImportOutcome outcome = importInto(storePath, other, false);
    QVERIFY2(outcome.ok, qPrintable(outcome.why));
    MatchStore store(storePath);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    const QVector<MatchStore::PlayerNote> notes = store.playerNotes();
    QCOMPARE(notes.size(), 1);
    const MatchStore::PlayerNote &kept = notes.first();
    QCOMPARE(kept.steamId, QByteArray("111"));
    QCOMPARE(kept.note, QString(MatchStore::PlayerNote::maxNoteLength, QLatin1Char('x')));
    QVERIFY(kept.tags.join(QStringLiteral(", ")).size() <= MatchStore::PlayerNote::maxTagsLength);
    // Fifty-one tags already take 51 * 5 + 50 * 2 = 355 characters. Tags over the limit are
    // therefore dropped from the end while the rest are kept, and the list is not emptied as a
    // whole.
    QVERIFY(kept.tags.size() > 50);
    QCOMPARE(kept.tags.first(), QStringLiteral("tag00"));
}

// Rows, notes and pins come in batches; every one of them arrives.
void TestHistoryTransfer::importReadsEveryBatch()
{
    writeStore(storePath, {1});
    const QString other = home->path() + QStringLiteral("/other.sqlite");
    QList<qint64> ids;
    // 600 matches here, with 260 notes and 260 pins below. Losing or repeating rows where one
    // batch ends and the next begins would change the counts at the end.
    for (qint64 id = 1001; id <= 1600; ++id)
        ids << id;
    writeStore(other, ids);
    {
        MatchStore there(other);
        QCOMPARE(there.open(), MatchStore::Opened::Kept);
        for (int i = 0; i < 260; ++i) {
            // The named array keeps the bytes alive while note() copies them out of the bare
            // pointer.
            const QByteArray steamId = QByteArray::number(7656119800000000LL + i);
            QVERIFY(there.savePlayerNote(note(steamId.constData(), QStringLiteral("n"), 100000)));
            QVERIFY(there.setReplayPinned(QStringLiteral("%1.rec").arg(i), true));
        }
    }

    HistoryTasks tasks(storePath);
    QSignalSpy progress(&tasks, &HistoryTasks::progress);
    QSignalSpy done(&tasks, &HistoryTasks::imported);
    tasks.importFrom(other, false);
    QVERIFY(done.wait(30000));
    QVERIFY2(done.first().at(0).toBool(), qPrintable(done.first().at(5).toString()));
    QCOMPARE(done.first().at(2).toInt(), 600);
    QCOMPARE(done.first().at(4).toInt(), 260);
    // The last progress says that all is done: 600 matches and 260 notes make 860. The pins are
    // copied as well but are not counted in it.
    QCOMPARE(progress.last().at(0).toInt(), 860);
    QCOMPARE(progress.last().at(1).toInt(), 860);
    // The 600 imported matches and the one that was here before.
    QCOMPARE(sql(storePath, QStringLiteral("SELECT count(*) FROM matches")).toInt(), 601);
    QCOMPARE(sql(storePath, QStringLiteral("SELECT count(*) FROM player_notes")).toInt(), 260);
    QCOMPARE(sql(storePath, QStringLiteral("SELECT count(*) FROM replay_pins")).toInt(), 260);
}

void TestHistoryTransfer::importedReportsSentOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("send");
    QTest::newRow("not asked") << false;
    QTest::newRow("asked") << true;
}

void TestHistoryTransfer::importedReportsSentOnlyWhenAsked()
{
    QFETCH(bool, send);
    // This machine's own match, accepted at start; the other machine's three
    // unsent and one accepted.
    writeStore(storePath, {1});
    const QString other = home->path() + QStringLiteral("/other.sqlite");
    writeStore(other, {21, 22, 23, 24}, {24});

    std::unique_ptr<Application> program = startProgram(storePath);
    MatchHistory *history = program->matchHistory();
    // Waits until this machine's own match has been accepted. From then on the server has seen one
    // report, and whatever comes on top was caused by the import.
    QTRY_VERIFY_WITH_TIMEOUT(history->count() == 1 && history->at(0).reported, 15000);
    QCOMPARE(server->requestCount(reportPath), 1);

    HistoryFileActions *actions = program->historyFileActions();
    QStringList told;
    actions->seams().chooseImportFile = [other](QWidget *) { return other; };
    // The confirmation answers in two ways: the return value lets the import go on, and the
    // pointer says whether the unsent matches may be sent from here.
    actions->seams().confirmImport = [send](QWidget *, const QString &, bool *sendUnsent) {
        *sendUnsent = send;
        return true;
    };
    actions->seams().tell = [&told](QWidget *, const QString &, const QString &text) {
        told << text;
    };
    QSignalSpy finished(actions, &HistoryFileActions::finished);
    actions->importHistory();
    QVERIFY(finished.wait(30000));
    QCOMPARE(told, QStringList{QStringLiteral("Added 4, skipped 0 already here, merged 0")});
    // The window's history lists them at once.
    QCOMPARE(history->count(), 5);
    QCOMPARE(program->matchListModel()->rowCount(), 5);

    if (send) {
        // One report from the start and three for matches 21 to 23 make four. Match 24 was
        // accepted from the other machine and is not posted again, yet it counts as Sent, which
        // gives five.
        QVERIFY(server->waitForRequests(4, 15000, reportPath));
        QTRY_COMPARE_WITH_TIMEOUT(history->reportCount(ReportState::Sent), 5, 15000);
        return;
    }
    // Not asked for, the three unsent matches are kept out of every queue: the history's, the
    // uploader's and the program's count of pending uploads.
    QCOMPARE(history->reportCount(ReportState::Imported), 3);
    QCOMPARE(history->waitingCount(), 0);
    QVERIFY(program->reportUploader()->waitingKeys().isEmpty());
    QCOMPARE(program->pendingUploads(), 0);
    const int row = history->rowOf(Match::keyFor(21));
    const QModelIndex status = program->matchListModel()->index(row, MatchListModel::StatusColumn);
    QCOMPARE(status.data().toString(), QStringLiteral("Imported"));
    QVERIFY(status.data(Qt::ToolTipRole).toString().contains(QStringLiteral("Not sent from this machine")));

    // Nor by the next start.
    program.reset();
    program = startProgram(storePath);
    QCOMPARE(program->matchHistory()->count(), 5);
    QCOMPARE(program->matchHistory()->reportCount(ReportState::Imported), 3);
    QVERIFY(program->reportUploader()->waitingKeys().isEmpty());
    // Still the one report from the very first start: neither the import nor the restart sent
    // another.
    QCOMPARE(server->requestCount(reportPath), 1);
}

// A report the league refused here for good, accepted from the other
// machine: the window's row says sent once the file is merged in.
void TestHistoryTransfer::acceptedElsewhereShownSent()
{
    HttpResponse refused;
    refused.status = 400;
    refused.body = "no";
    // Set before the program starts, so both of its matches are posted, answered with 400 and end
    // as Refused.
    server->setResponse(reportPath, refused);
    writeStore(storePath, {1, 2});
    const QString other = home->path() + QStringLiteral("/other.sqlite");
    writeStore(other, {2, 3}, {2});

    std::unique_ptr<Application> program = startProgram(storePath);
    MatchHistory *history = program->matchHistory();
    QTRY_COMPARE_WITH_TIMEOUT(history->reportCount(ReportState::Refused), 2, 15000);

    HistoryFileActions *actions = program->historyFileActions();
    QStringList told;
    actions->seams().chooseImportFile = [other](QWidget *) { return other; };
    // Leaves the pointer about sending untouched, so match 3, which was unsent there, ends as
    // Imported.
    actions->seams().confirmImport = [](QWidget *, const QString &, bool *) { return true; };
    actions->seams().tell = [&told](QWidget *, const QString &, const QString &text) {
        told << text;
    };
    QSignalSpy finished(actions, &HistoryFileActions::finished);
    actions->importHistory();
    QVERIFY(finished.wait(30000));
    // Match 3 is new and is added. Match 2 is known here but was accepted there, so it is merged
    // and not skipped.
    QCOMPARE(told, QStringList{QStringLiteral("Added 1, skipped 0 already here, merged 1")});
    QCOMPARE(history->count(), 3);
    // Only match 2 changes. Match 1 is not in the other file and keeps its refusal.
    QCOMPARE(int(history->reportState(history->rowOf(Match::keyFor(2)))), int(ReportState::Sent));
    QCOMPARE(int(history->reportState(history->rowOf(Match::keyFor(1)))), int(ReportState::Refused));
    QCOMPARE(int(history->reportState(history->rowOf(Match::keyFor(3)))), int(ReportState::Imported));
}

void TestHistoryTransfer::exportReadsBack()
{
    writeStore(storePath, {1, 2, 3}, {1});
    {
        MatchStore store(storePath);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        QVERIFY(store.savePlayerNote(note("111", QStringLiteral("friendly"), 100000)));
        QVERIFY(store.setReplayPinned(QStringLiteral("a.rec"), true));
    }
    QStringList replays;
    for (const QString &name : {QStringLiteral("one.rec"), QStringLiteral("two.rec")}) {
        QFile replay(home->path() + QLatin1Char('/') + name);
        QVERIFY(replay.open(QIODevice::WriteOnly));
        replay.write("replay");
        replays << replay.fileName();
    }
    // A replay that is no longer on disk does not make the export fail. It is left out, and the
    // count in the signal is 2 for the three paths given.
    replays << home->path() + QStringLiteral("/missing.rec");
    const QString target = home->path() + QStringLiteral("/export/history.sqlite");
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));

    HistoryTasks tasks(storePath);
    QSignalSpy done(&tasks, &HistoryTasks::exported);
    tasks.exportTo(target, replays);
    QVERIFY(done.wait(30000));
    QVERIFY2(done.first().at(0).toBool(), qPrintable(done.first().at(3).toString()));
    QCOMPARE(done.first().at(2).toInt(), 2);
    // The replays go into a folder beside the exported file, named after it: history.sqlite gives
    // history-replays.
    QCOMPARE(QDir(home->path() + QStringLiteral("/export/history-replays"))
                 .entryList(QDir::Files),
             (QStringList{QStringLiteral("one.rec"), QStringLiteral("two.rec")}));

    MatchStore copy(target);
    QVERIFY(copy.openForReading());
    QCOMPARE(int(copy.load().size()), 3);
    QCOMPARE(copy.playerNotes().size(), 1);
    QCOMPARE(copy.pinnedReplays(), QStringList{QStringLiteral("a.rec")});
    // The report states travel with the copy: match 1 is Sent in both files, and 2 and 3 are still
    // Queued.
    QCOMPARE(statesOf(target), statesOf(storePath));
}

void TestHistoryTransfer::exportNeverOverTheHistory_data()
{
    QTest::addColumn<QString>("target"); // below the home folder; "linked" leads to it

    QTest::newRow("the file itself") << QStringLiteral("matches.sqlite");
    QTest::newRow("through a linked folder") << QStringLiteral("linked/matches.sqlite");
    QTest::newRow("its journal through a linked folder")
        << QStringLiteral("linked/matches.sqlite-wal");
    QTest::newRow("a link to the file") << QStringLiteral("link.sqlite");
}

void TestHistoryTransfer::exportNeverOverTheHistory()
{
    QFETCH(QString, target);
    writeStore(storePath, {1, 2, 3});
    // This link leads back to the home folder itself, so linked/matches.sqlite is the history
    // under another path. Comparing the paths as text would not find that out; the links have to
    // be followed.
    QVERIFY(QFile::link(home->path(), home->path() + QStringLiteral("/linked")));
    QVERIFY(QFile::link(storePath, home->path() + QStringLiteral("/link.sqlite")));
    const QString file = home->path() + QLatin1Char('/') + target;
    const QByteArray before = hashOf(storePath);

    {
        // First the task on its own, without the window's check before it. The block ends the
        // tasks object before a program is started on the same store.
        HistoryTasks tasks(storePath);
        QSignalSpy done(&tasks, &HistoryTasks::exported);
        tasks.exportTo(file, {});
        QVERIFY(done.wait(30000));
        QVERIFY(!done.first().at(0).toBool());
        QVERIFY(!done.first().at(3).toString().isEmpty());
    }
    QCOMPARE(hashOf(storePath), before);
    // A "-wal" file left behind would mean that something had been opened for writing at the
    // history's place, even with the main file unchanged.
    QVERIFY(!QFileInfo::exists(storePath + QStringLiteral("-wal")));

    // The window says so before anything is written.
    std::unique_ptr<Application> program = startProgram(storePath);
    HistoryFileActions *actions = program->historyFileActions();
    QStringList told;
    actions->seams().chooseExportFile = [file](QWidget *, const QString &, bool *withReplays) {
        *withReplays = false;
        return file;
    };
    actions->seams().tell = [&told](QWidget *, const QString &, const QString &text) {
        told << text;
    };
    QSignalSpy finished(actions, &HistoryFileActions::finished);
    actions->exportHistory();
    // The window may refuse at once, before this line is reached. QSignalSpy::wait() waits for a
    // further signal, so it is called only if nothing has been told yet.
    if (told.isEmpty())
        QVERIFY(finished.wait(30000));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("The history cannot be exported onto itself")),
             qPrintable(told.first()));
    // Ends the program, and with it its hold on the store, before the file is opened again to
    // count its matches.
    program.reset();

    MatchStore store(storePath);
    QVERIFY2(store.openForReading(), qPrintable(store.lastError()));
    QCOMPARE(store.matchCount(), 3);
}

void TestHistoryTransfer::backupsOnceADayKeepSeven_data()
{
    QTest::addColumn<QList<int>>("days");   // days after 2026-12-01 the program backs up on
    QTest::addColumn<QList<int>>("kept");   // the days of the backups left, newest first

    QTest::newRow("first day") << QList<int>{0} << QList<int>{0};
    QTest::newRow("same day twice") << QList<int>{0, 0} << QList<int>{0};
    QTest::newRow("seven days") << QList<int>{0, 1, 2, 3, 4, 5, 6} << QList<int>{6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("ten days") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
                              << QList<int>{9, 8, 7, 6, 5, 4, 3};
    // What counts is the number of backups, not their age: after thirty days the first is still
    // there, because only three were made.
    QTest::newRow("days apart") << QList<int>{0, 10, 10, 30} << QList<int>{30, 10, 0};
}

void TestHistoryTransfer::backupsOnceADayKeepSeven()
{
    QFETCH(QList<int>, days);
    QFETCH(QList<int>, kept);
    writeStore(storePath, {1, 2});
    const QDate start(2026, 12, 1);
    HistoryTasks tasks(storePath);
    QSignalSpy backedUp(&tasks, &HistoryTasks::backedUp);
    QList<int> taken;
    for (const int day : days) {
        const bool due = HistoryBackups(storePath).isDue(start.addDays(day));
        // A day is due exactly when no backup has been taken for it yet, which the list of days
        // taken so far tells independently.
        QCOMPARE(due, !taken.contains(day));
        // Called on days that are not due as well, where it has to do nothing. The test waits only
        // on due days, as no signal would come on the others.
        tasks.backUpIfDue(start.addDays(day));
        if (due) {
            QVERIFY(backedUp.wait(30000));
            QVERIFY(backedUp.last().at(0).toBool());
            taken << day;
        }
    }
    // A day that had its backup asks for none: nothing more comes.
    QSignalSpy fills(&tasks, &HistoryTasks::filled);
    tasks.fillPlayersData();
    QVERIFY(fills.wait(30000));
    QCOMPARE(backedUp.count(), taken.size());

    const QVector<HistoryBackups::Backup> backups = HistoryBackups(storePath).list(true);
    QList<int> left;
    for (const HistoryBackups::Backup &backup : backups) {
        left << int(start.daysTo(backup.date));
        QCOMPARE(backup.matches, 2);
        QVERIFY(backup.size > 0);
        QCOMPARE(QFileInfo(backup.path).fileName(),
                 QStringLiteral("matches-%1.sqlite").arg(backup.date.toString(Qt::ISODate)));
    }
    QCOMPARE(left, kept);
    // Looks at the folder itself, so a temporary or outdated file that list() passes over would
    // show here.
    QCOMPARE(QDir(HistoryBackups(storePath).folder()).entryList(QDir::Files).size(), kept.size());
}

void TestHistoryTransfer::backupWhileMatchesAreRegistered()
{
    QList<qint64> ids;
    // Enough rows to give the backup some work while another connection keeps adding to the same
    // file.
    for (qint64 id = 1; id <= 2000; ++id)
        ids << id;
    writeStore(storePath, ids);
    {
        MatchStore store(storePath);
        QCOMPARE(store.open(), MatchStore::Opened::Kept); // WAL, as the program keeps it
    }
    const int before = sql(storePath, QStringLiteral("SELECT count(*) FROM matches")).toInt();

    // Both are shared between the test and the writer thread, so they are atomic: one tells the
    // writer to stop, the other counts what it has stored.
    std::atomic<bool> writing{true};
    std::atomic<int> written{0};
    std::unique_ptr<QThread> writer(QThread::create([this, &writing, &written] {
        // The thread opens a store of its own, because a Qt SQL connection may be used only in the
        // thread that created it.
        MatchStore store(storePath);
        if (store.open() != MatchStore::Opened::Kept)
            return;
        // Starts far above the ids 1 to 2000 already stored, so that no insert meets an existing
        // key.
        for (qint64 id = 100000; writing; ++id) {
            if (store.insert(MatchBuilder::userMatch(id), "{}"))
                ++written;
        }
    }));
    writer->start();
    // Lets the writer store more than ten matches before the backup begins, so the copy has to
    // hold more than the 2000 counted before.
    QTRY_VERIFY_WITH_TIMEOUT(written > 10, 15000);

    HistoryTasks tasks(storePath);
    QSignalSpy backedUp(&tasks, &HistoryTasks::backedUp);
    tasks.backUpIfDue(QDate(2026, 12, 18));
    QVERIFY(backedUp.wait(60000));
    const int during = written;
    // Lets it store more than ten again after the backup is done. The final count is then surely
    // higher than the copy's, and the writer is seen to have gone on working.
    QTRY_VERIFY_WITH_TIMEOUT(written > during + 10, 15000);
    writing = false;
    // The thread has to be finished before its object is deleted and before the final count is
    // taken.
    QVERIFY(writer->wait(30000));
    QVERIFY2(backedUp.first().at(0).toBool(), qPrintable(backedUp.first().at(2).toString()));
    const int after = sql(storePath, QStringLiteral("SELECT count(*) FROM matches")).toInt();

    MatchStore copy(backedUp.first().at(1).toString());
    QVERIFY2(copy.openForReading(), qPrintable(copy.lastError()));
    const int rows = int(copy.load().size());
    // The copy lies strictly between the two counts: it holds rows written while the program was
    // running, but none from after the backup had ended.
    QVERIFY2(rows > before && rows < after,
             qPrintable(QStringLiteral("%1 < %2 < %3").arg(before).arg(rows).arg(after)));
    QCOMPARE(sql(backedUp.first().at(1).toString(), QStringLiteral("PRAGMA integrity_check"))
                 .toString(),
             QStringLiteral("ok"));
}

void TestHistoryTransfer::restoreKeepsCurrentAside()
{
    // All matches are marked as accepted, here and below, so the program has nothing to send and
    // any request at the end would come from the restore.
    writeStore(storePath, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
    QString why;
    QVERIFY2(HistoryBackups(storePath).backUp(QDate(2026, 12, 17), &why), qPrintable(why));
    // Added after the backup, so the current history has eight matches and the backup five. The
    // two numbers tell the files apart from here on.
    writeStore(storePath, {6, 7, 8}, {6, 7, 8});

    std::unique_ptr<Application> program = startProgram(storePath);
    QCOMPARE(program->matchHistory()->count(), 8);
    HistoryFileActions *actions = program->historyFileActions();
    QVector<HistoryBackups::Backup> offered;
    actions->seams().chooseBackup = [&offered](QWidget *, const QVector<HistoryBackups::Backup> &backups) {
        offered = backups;
        // Chooses the first backup offered, and an empty path when there is none.
        return backups.isEmpty() ? QString() : backups.first().path;
    };
    QSignalSpy requested(actions, &HistoryFileActions::restoreRequested);
    actions->restoreHistory();
    QVERIFY(requested.wait(30000)); // the backups are checked beside the window
    QCOMPARE(requested.count(), 1);
    QCOMPARE(offered.size(), 1);
    QCOMPARE(offered.first().date, QDate(2026, 12, 17));
    QCOMPARE(offered.first().matches, 5);
    // The program ends, and the backup is put in place once the store is closed.
    program.reset();

    const QStringList aside = QDir(home->path())
                                  .entryList({QStringLiteral("matches.sqlite.before-restore-*")},
                                             QDir::Files);
    QCOMPARE(aside.size(), 1);
    // The history that was replaced is kept beside the store under a new name, with all eight
    // matches, so a restore can be undone by hand.
    QCOMPARE(statesOf(home->path() + QLatin1Char('/') + aside.first()).size(), 8);

    program = startProgram(storePath);
    QCOMPARE(program->matchHistory()->count(), 5);
    QCOMPARE(program->matchHistory()->reportCount(ReportState::Sent), 5);
    // The states came back with the matches: all five are Sent, so the restored program posts
    // nothing.
    QCOMPARE(server->requestCount(reportPath), 0);
}

void TestHistoryTransfer::damagedBackupNeverRestored()
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= 60; ++id)
        ids << id;
    writeStore(storePath, ids, ids);
    QString why;
    QVERIFY2(HistoryBackups(storePath).backUp(QDate(2026, 12, 17), &why), qPrintable(why));
    QVERIFY2(HistoryBackups(storePath).backUp(QDate(2026, 12, 18), &why), qPrintable(why));
    const QString damaged = HistoryBackups(storePath).fileFor(QDate(2026, 12, 18));
    // Only the newer of the two backups is damaged, so the list has a good one to set against it.
    damage(damaged);
    // What a damaged file looks like: it opens and counts its matches.
    QCOMPARE(sql(damaged, QStringLiteral("SELECT count(*) FROM matches")).toInt(), 60);
    QVERIFY(sql(damaged, QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"));
    // The current history now has 62 matches against 60 in the backups, so a restore that went
    // through would show in the count at the end.
    writeStore(storePath, {61, 62});
    const QByteArray before = hashOf(storePath);

    const QVector<HistoryBackups::Backup> backups = HistoryBackups(storePath).list(true);
    QCOMPARE(backups.size(), 2);
    // The newest comes first. A damaged backup stays in the list, but with -1 in place of a number
    // of matches, although counting its rows would still give 60.
    QVERIFY(backups.at(0).damaged);
    QCOMPARE(backups.at(0).matches, -1);
    QVERIFY(!backups.at(1).damaged);
    QCOMPARE(backups.at(1).matches, 60);

    // Put in place of nothing, even when asked.
    QString aside;
    QVERIFY(!HistoryBackups::restore(storePath, damaged, &aside, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(hashOf(storePath), before);
    // The backup is checked before anything is moved: the current file is not even set aside for
    // one that is refused.
    QVERIFY(QDir(home->path()).entryList({QStringLiteral("*.before-restore-*")}).isEmpty());

    std::unique_ptr<Application> program = startProgram(storePath);
    HistoryFileActions *actions = program->historyFileActions();
    QSignalSpy requested(actions, &HistoryFileActions::restoreRequested);
    QStringList told;
    actions->seams().tell = [&told](QWidget *, const QString &, const QString &text) {
        told << text;
    };
    // The player sees it in the list as damaged, and cannot choose it.
    QStringList shown;
    bool chosenDisabled = false;
    // The dialog is modal and runs an event loop of its own, so the test cannot go on to the next
    // line to answer it. This timer fires inside that loop every 20 ms until the dialog with the
    // list is open.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *list = dialog ? dialog->findChild<QTreeWidget *>(QStringLiteral("backupList")) : nullptr;
        if (!list)
            return;
        // Stopped first, so that a later tick does not read the list a second time.
        answer.stop();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            shown << list->topLevelItem(row)->text(1);
        chosenDisabled = list->topLevelItem(0)->isDisabled();
        // Closes the dialog without a choice, which must not lead to a restore request.
        dialog->reject();
    });
    answer.start();
    actions->restoreHistory();
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 30000);
    QCOMPARE(shown, (QStringList{QStringLiteral("damaged"), QStringLiteral("60")}));
    QVERIFY(chosenDisabled);
    QCOMPARE(requested.count(), 0);

    // Chosen all the same, it is refused there too.
    actions->seams().chooseBackup = [damaged](QWidget *, const QVector<HistoryBackups::Backup> &) {
        return damaged;
    };
    actions->restoreHistory();
    QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 30000);
    QCOMPARE(requested.count(), 0);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("is damaged")), qPrintable(told.first()));
    program.reset();
    // 60 + 2 matches, so the history is still the one from before both attempts.
    QCOMPARE(statesOf(storePath).size(), 62);
}

// A backup that cannot be written is told in the window once for its
// reason, with the folder; the hourly tries do not tell it again.
void TestHistoryTransfer::failedBackupTold()
{
    writeStore(storePath, {1, 2});
    const QString folder = HistoryBackups(storePath).folder();
    {
        QFile blocking(folder); // a file where the folder should be
        QVERIFY(blocking.open(QIODevice::WriteOnly));
    }
    // With a delay of 0 the program tries its first backup right after starting, and the file in
    // the folder's place makes it fail.
    std::unique_ptr<Application> program = startProgram(storePath, 0);
    HistoryTasks *tasks = program->historyTasks();
    QSignalSpy backedUp(tasks, &HistoryTasks::backedUp);
    QVERIFY(backedUp.wait(30000));
    QVERIFY(!backedUp.last().at(0).toBool());
    MessageBar *bar = program->window()->messageBar();
    // Polled, because the window may show its message only after the signal has been seen by the
    // spy.
    QTRY_VERIFY(bar->hasMessage(Application::backupProblemKey));
    const QString text = bar->text(Application::backupProblemKey);
    QVERIFY2(text.contains(QDir::toNativeSeparators(folder)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("cannot be written to")), qPrintable(text));

    // Closed by the player; the next try fails the same way.
    bar->clearMessage(Application::backupProblemKey);
    // The failed try left no backup for today, so the day is still due and the same failure
    // happens again.
    tasks->backUpIfDue(QDate::currentDate());
    QVERIFY(backedUp.wait(30000));
    QVERIFY(!backedUp.last().at(0).toBool());
    // Gives a message that is on its way the chance to arrive; without this its absence would
    // prove nothing.
    QCoreApplication::processEvents();
    QVERIFY(!bar->hasMessage(Application::backupProblemKey));

    // Once one is written, the next failure is told again.
    QVERIFY(QFile::remove(folder));
    tasks->backUpIfDue(QDate::currentDate());
    QVERIFY(backedUp.wait(30000));
    QVERIFY(backedUp.last().at(0).toBool());
    // Today's backup goes with the folder, which makes the day due again. The next try therefore
    // really runs and fails, and does not just find its work done.
    QVERIFY(QDir(folder).removeRecursively());
    {
        QFile blocking(folder);
        QVERIFY(blocking.open(QIODevice::WriteOnly));
    }
    tasks->backUpIfDue(QDate::currentDate());
    QVERIFY(backedUp.wait(30000));
    QTRY_VERIFY(bar->hasMessage(Application::backupProblemKey));
}

void TestHistoryTransfer::playersDataFilledAndResumed()
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= 300; ++id)
        ids << id;
    writeStore(storePath, ids);
    // The players as first stored, kept to compare with what is read after the column was emptied
    // and filled again.
    std::vector<QList<Player>> players;
    {
        MatchStore store(storePath);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        for (const MatchStore::Entry &entry : store.load())
            players.push_back(entry.match->players);
    }
    // As an older copy of the program writes its rows.
    sql(storePath, QStringLiteral("UPDATE matches SET players_data = NULL"));
    {
        MatchStore store(storePath);
        QCOMPARE(store.open(), MatchStore::Opened::Kept);
        QCOMPARE(store.rowsWithoutPlayersData(), 300);
        // Part of the way, then the program ended.
        qint64 after = 0;
        // Fills one batch of 100 rows and leaves 200. The store is then closed, which is the state
        // a program leaves behind when it ends halfway.
        QCOMPARE(store.fillPlayersData(&after, 100), 100);
        QCOMPARE(store.rowsWithoutPlayersData(), 200);
    }

    HistoryTasks tasks(storePath);
    // The 200 remaining rows take seven batches of at most 30, six full ones and one of 20.
    tasks.setFillBatch(30);
    QSignalSpy filled(&tasks, &HistoryTasks::filled);
    tasks.fillPlayersData();
    QVERIFY(filled.wait(30000));
    // The total over all batches, not the size of the last one. It is 200 and not 300, so the rows
    // filled before the interruption were not done again.
    QCOMPARE(filled.first().at(0).toInt(), 200);
    QVERIFY(filled.first().at(1).toBool());

    MatchStore store(storePath);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    QCOMPARE(store.rowsWithoutPlayersData(), 0);
    const std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(entries.size(), players.size());
    // Both lists come from load() on the same rows, so equal positions are the same match, and the
    // players within it have to come in the same order too.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QList<Player> &read = entries.at(i).match->players;
        QCOMPARE(read.size(), players.at(i).size());
        for (int p = 0; p < read.size(); ++p) {
            QCOMPARE(read.at(p).steamId, players.at(i).at(p).steamId);
            QCOMPARE(read.at(p).relicId, players.at(i).at(p).relicId);
            QCOMPARE(read.at(p).team, players.at(i).at(p).team);
            QCOMPARE(read.at(p).isReporter, players.at(i).at(p).isReporter);
        }
    }
}

QTEST_MAIN(TestHistoryTransfer)
#include "tst_historytransfer.moc"
