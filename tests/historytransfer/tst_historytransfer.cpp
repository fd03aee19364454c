// Backups, restore, export and import of the match history: real SQLite
// files in a temporary home, the tasks' real thread, the real loopback
// league for the reports of imported matches.

#include "app/historyfileactions.h"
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

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <memory>

using MatchFacts::ReportState;

namespace {

const QByteArray reportPath = "/ostrel/ostrel-report.php";

// Matches `ids` written to the store at `path`; those in `reported` accepted.
void writeStore(const QString &path, const QList<qint64> &ids, const QList<qint64> &reported = {})
{
    MatchStore store(path);
    QVERIFY(store.open() == MatchStore::Opened::Kept);
    for (const qint64 id : ids) {
        Match match = MatchBuilder::userMatch(id);
        QVERIFY(store.insert(match, "{\"id\": " + QByteArray::number(id) + '}'));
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
    static int serial = 0;
    const QString name = QStringLiteral("test-%1").arg(++serial);
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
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
    QMap<QString, int> states;
    MatchStore store(path);
    if (!store.openForReading())
        return states;
    for (const MatchStore::Entry &entry : store.load())
        states.insert(entry.match->matchKey(), int(MatchFacts::reportState(*entry.match)));
    return states;
}

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

struct ImportOutcome
{
    bool ok = false;
    bool cancelled = false;
    int added = -1;
    int skipped = -1;
    int merged = -1;
    QString why;
};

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

MatchStore::PlayerNote note(const char *steamId, const QString &text, qint64 changed)
{
    MatchStore::PlayerNote note;
    note.steamId = steamId;
    note.note = text;
    note.changedAt = QDateTime::fromMSecsSinceEpoch(changed, Qt::UTC);
    return note;
}

} // namespace

class TestHistoryTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mergeReportStates_data();
    void mergeReportStates();
    void mergeNotesPinsAndOverlap();
    void importOlderSchema();
    void importRefusesOtherFiles_data();
    void importRefusesOtherFiles();
    void importedReportsSentOnlyWhenAsked_data();
    void importedReportsSentOnlyWhenAsked();
    void acceptedElsewhereShownSent();
    void exportReadsBack();
    void backupsOnceADayKeepSeven_data();
    void backupsOnceADayKeepSeven();
    void backupWhileMatchesAreRegistered();
    void restoreKeepsCurrentAside();
    void playersDataFilledAndResumed();

private:
    std::unique_ptr<Application> startProgram(const QString &storePath);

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
    QFile log(home->logFile());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    HttpResponse accepted;
    accepted.body = "thanks";
    server->setResponse(reportPath, accepted);
    seams = TestSeams();
    storePath = home->path() + QStringLiteral("/matches.sqlite");
}

void TestHistoryTransfer::cleanup()
{
    server.reset();
    home.reset();
}

std::unique_ptr<Application> TestHistoryTransfer::startProgram(const QString &path)
{
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.storePath = path;
    services.backupDelayMs = 3600 * 1000; // backups are taken by the tests themselves
    return std::make_unique<Application>(services);
}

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
    writeStore(storePath, {1});
    if (here == QLatin1String("imported")) {
        const QString first = home->path() + QStringLiteral("/first.sqlite");
        writeStore(first, {7});
        QVERIFY(importInto(storePath, first, false).ok);
    } else if (!here.isEmpty()) {
        writeStore(storePath, {7}, here == QLatin1String("sent") ? QList<qint64>{7} : QList<qint64>{});
    }

    const ImportOutcome outcome = importInto(storePath, other, sendUnsent);
    QVERIFY2(outcome.ok, qPrintable(outcome.why));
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
    QCOMPARE(again.merged, 0);
}

void TestHistoryTransfer::importOlderSchema()
{
    const QString old = home->path() + QStringLiteral("/history-v1.sqlite");
    QVERIFY(QFile::copy(QStringLiteral(":/history-v1.sqlite"), old));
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
    QString source = home->path() + QStringLiteral("/source.sqlite");
    if (kind == QLatin1String("text")) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
    } else if (kind == QLatin1String("foreign")) {
        sql(source, QStringLiteral("CREATE TABLE songs (title TEXT)"));
    } else if (kind == QLatin1String("view")) {
        sql(source, QStringLiteral("PRAGMA user_version=2"));
        sql(source, QStringLiteral("CREATE VIEW matches AS SELECT 1 AS match_key"));
    } else if (kind == QLatin1String("itself")) {
        source = storePath;
    }
    const ImportOutcome outcome = importInto(storePath, source, false);
    QVERIFY(!outcome.ok);
    QVERIFY(!outcome.why.isEmpty());
    QCOMPARE(outcome.added, 0);
    QCOMPARE(sql(storePath, QStringLiteral("SELECT count(*) FROM matches")).toInt(), 2);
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
    QTRY_VERIFY_WITH_TIMEOUT(history->count() == 1 && history->at(0).reported, 15000);
    QCOMPARE(server->requestCount(reportPath), 1);

    HistoryFileActions *actions = program->historyFileActions();
    QStringList told;
    actions->seams().chooseImportFile = [other](QWidget *) { return other; };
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
        QVERIFY(server->waitForRequests(4, 15000, reportPath));
        QTRY_COMPARE_WITH_TIMEOUT(history->reportCount(ReportState::Sent), 5, 15000);
        return;
    }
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
    QCOMPARE(server->requestCount(reportPath), 1);
}

// A report the league refused here for good, accepted from the other
// machine: the window's row says sent once the file is merged in.
void TestHistoryTransfer::acceptedElsewhereShownSent()
{
    HttpResponse refused;
    refused.status = 400;
    refused.body = "no";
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
    actions->seams().confirmImport = [](QWidget *, const QString &, bool *) { return true; };
    actions->seams().tell = [&told](QWidget *, const QString &, const QString &text) {
        told << text;
    };
    QSignalSpy finished(actions, &HistoryFileActions::finished);
    actions->importHistory();
    QVERIFY(finished.wait(30000));
    QCOMPARE(told, QStringList{QStringLiteral("Added 1, skipped 0 already here, merged 1")});
    QCOMPARE(history->count(), 3);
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
    replays << home->path() + QStringLiteral("/missing.rec");
    const QString target = home->path() + QStringLiteral("/export/history.sqlite");
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));

    HistoryTasks tasks(storePath);
    QSignalSpy done(&tasks, &HistoryTasks::exported);
    tasks.exportTo(target, replays);
    QVERIFY(done.wait(30000));
    QVERIFY2(done.first().at(0).toBool(), qPrintable(done.first().at(3).toString()));
    QCOMPARE(done.first().at(2).toInt(), 2);
    QCOMPARE(QDir(home->path() + QStringLiteral("/export/history-replays"))
                 .entryList(QDir::Files),
             (QStringList{QStringLiteral("one.rec"), QStringLiteral("two.rec")}));

    MatchStore copy(target);
    QVERIFY(copy.openForReading());
    QCOMPARE(int(copy.load().size()), 3);
    QCOMPARE(copy.playerNotes().size(), 1);
    QCOMPARE(copy.pinnedReplays(), QStringList{QStringLiteral("a.rec")});
    QCOMPARE(statesOf(target), statesOf(storePath));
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
        QCOMPARE(due, !taken.contains(day));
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
    QCOMPARE(QDir(HistoryBackups(storePath).folder()).entryList(QDir::Files).size(), kept.size());
}

void TestHistoryTransfer::backupWhileMatchesAreRegistered()
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= 2000; ++id)
        ids << id;
    writeStore(storePath, ids);
    {
        MatchStore store(storePath);
        QCOMPARE(store.open(), MatchStore::Opened::Kept); // WAL, as the program keeps it
    }
    const int before = sql(storePath, QStringLiteral("SELECT count(*) FROM matches")).toInt();

    std::atomic<bool> writing{true};
    std::atomic<int> written{0};
    std::unique_ptr<QThread> writer(QThread::create([this, &writing, &written] {
        MatchStore store(storePath);
        if (store.open() != MatchStore::Opened::Kept)
            return;
        for (qint64 id = 100000; writing; ++id) {
            if (store.insert(MatchBuilder::userMatch(id), "{}"))
                ++written;
        }
    }));
    writer->start();
    QTRY_VERIFY_WITH_TIMEOUT(written > 10, 15000);

    HistoryTasks tasks(storePath);
    QSignalSpy backedUp(&tasks, &HistoryTasks::backedUp);
    tasks.backUpIfDue(QDate(2026, 12, 18));
    QVERIFY(backedUp.wait(60000));
    const int during = written;
    QTRY_VERIFY_WITH_TIMEOUT(written > during + 10, 15000);
    writing = false;
    QVERIFY(writer->wait(30000));
    QVERIFY2(backedUp.first().at(0).toBool(), qPrintable(backedUp.first().at(2).toString()));
    const int after = sql(storePath, QStringLiteral("SELECT count(*) FROM matches")).toInt();

    MatchStore copy(backedUp.first().at(1).toString());
    QVERIFY2(copy.openForReading(), qPrintable(copy.lastError()));
    const int rows = int(copy.load().size());
    QVERIFY2(rows > before && rows < after,
             qPrintable(QStringLiteral("%1 < %2 < %3").arg(before).arg(rows).arg(after)));
    QCOMPARE(sql(backedUp.first().at(1).toString(), QStringLiteral("PRAGMA integrity_check"))
                 .toString(),
             QStringLiteral("ok"));
}

void TestHistoryTransfer::restoreKeepsCurrentAside()
{
    writeStore(storePath, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
    QString why;
    QVERIFY2(HistoryBackups(storePath).backUp(QDate(2026, 12, 17), &why), qPrintable(why));
    writeStore(storePath, {6, 7, 8}, {6, 7, 8});

    std::unique_ptr<Application> program = startProgram(storePath);
    QCOMPARE(program->matchHistory()->count(), 8);
    HistoryFileActions *actions = program->historyFileActions();
    QVector<HistoryBackups::Backup> offered;
    actions->seams().chooseBackup = [&offered](QWidget *, const QVector<HistoryBackups::Backup> &backups) {
        offered = backups;
        return backups.isEmpty() ? QString() : backups.first().path;
    };
    QSignalSpy requested(actions, &HistoryFileActions::restoreRequested);
    actions->restoreHistory();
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
    QCOMPARE(statesOf(home->path() + QLatin1Char('/') + aside.first()).size(), 8);

    program = startProgram(storePath);
    QCOMPARE(program->matchHistory()->count(), 5);
    QCOMPARE(program->matchHistory()->reportCount(ReportState::Sent), 5);
    QCOMPARE(server->requestCount(reportPath), 0);
}

void TestHistoryTransfer::playersDataFilledAndResumed()
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= 300; ++id)
        ids << id;
    writeStore(storePath, ids);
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
        QCOMPARE(store.fillPlayersData(&after, 100), 100);
        QCOMPARE(store.rowsWithoutPlayersData(), 200);
    }

    HistoryTasks tasks(storePath);
    tasks.setFillBatch(30);
    QSignalSpy filled(&tasks, &HistoryTasks::filled);
    tasks.fillPlayersData();
    QVERIFY(filled.wait(30000));
    QCOMPARE(filled.first().at(0).toInt(), 200);
    QVERIFY(filled.first().at(1).toBool());

    MatchStore store(storePath);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    QCOMPARE(store.rowsWithoutPlayersData(), 0);
    const std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(entries.size(), players.size());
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
