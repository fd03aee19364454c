/*
 * Follows matches from being handed over, through the store and the report to the league, to the
 * list a view shows. take() gathers matches until the event loop returns or flush() is called; the
 * batch is then listed and written, and what has been written is sent. Answers travel back through
 * the uploader into the history, the store and the model. init() prepares folder, server and
 * network, while start() builds the objects under test on top, so a test can fill the store or
 * change the server's answer in between. restart() replaces only what start() made, and the store
 * file and the server's request counts carry over.
 */
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/steamprofiles.h"
#include "httpserver.h"
#include "matchbuilder.h"
#include "reporting/reportuploader.h"
#include "scanner/match.h"
#include "store/matchstore.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Requests are counted by this path because the profile look-ups go to the same server.
const QByteArray reportPath = "/ostrel/ostrel-report.php";

HttpResponse answer(int status)
{
    HttpResponse response;
    response.status = status;
    response.body = "thanks";
    return response;
}

// In a participant's text the first field is the number a profile is asked by, the third the team,
// with -1 for someone watching, and R marks the user. The user is on team 0 here, so winner 0 is a
// win and winner 1 a loss.
Match userMatch(qint64 id, bool won = true)
{
    return MatchBuilder::match(id, 2, won ? 0 : 1,
                               {QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 -")});
}

QList<qint64> idsIn(const MatchHistory &history)
{
    QList<qint64> ids;
    for (int row = 0; row < history.count(); ++row)
        ids << history.at(row).id;
    return ids;
}

} // namespace

// The history with a real store in a temporary folder, a real uploader and
// real Steam look-ups against a server on 127.0.0.1.
class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registration_data();
    void registration();
    void result_data();
    void result();
    void batchStoredTogether();
    void storedBeforeSent_data();
    void storedBeforeSent();
    void reportStateWaitsForTheStore();
    void refusedForGoodAfterRestart();
    void lobbyQuitStoredOnce();
    void leagueAnswersApplied_data();
    void leagueAnswersApplied();
    void loadQueuesWaitingReports();
    void onlyRecentNamesAsked();
    void closedHistoryStoresWithoutSending();
    void modelOverTheHistory();

private:
    void start();
    void restart();
    QString storePath() const { return folder->path() + QStringLiteral("/matches.sqlite"); }
    std::vector<MatchStore::Entry> stored() const;

    // Members are destroyed in reverse order, so the history goes before the store, uploader and
    // profiles it was given as plain pointers, and the folder goes last.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<MatchStore> store;
    std::unique_ptr<ReportUploader> uploader;
    std::unique_ptr<SteamProfiles> profiles;
    std::unique_ptr<MatchHistory> history;
};

// The store is not opened yet: loadQueuesWaitingReports and onlyRecentNamesAsked write their own
// file before start(). Reports are accepted unless a test sets another answer.
void TestHistory::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    server->setResponse(reportPath, answer(200));
    network = std::make_unique<QNetworkAccessManager>();
}

void TestHistory::start()
{
    store = std::make_unique<MatchStore>(storePath());
    // Kept is expected on the first start as well, when the folder holds no store file yet.
    QCOMPARE(store->open(), MatchStore::Opened::Kept);
    ReportUploader::Settings settings;
    settings.leagueUrl = server->url();
    settings.transferTimeoutMs = 3000;
    // A minute lies far beyond the waits in these tests, so a failed report is not repeated in the
    // middle of one and the request counts stay exact.
    settings.firstPauseMs = 60000;
    uploader = std::make_unique<ReportUploader>(network.get(), settings);
    profiles = std::make_unique<SteamProfiles>();
    profiles->setService(network.get(), server->url(), 3000);
    history = std::make_unique<MatchHistory>(store.get(), uploader.get(), profiles.get());
}

// The program ends and starts again on the same store and league.
void TestHistory::restart()
{
    // Taken down from the top before start() runs. Otherwise start() would replace the store while
    // the old history still pointed to it.
    history.reset();
    profiles.reset();
    uploader.reset();
    store.reset();
    start();
    history->load();
}

void TestHistory::cleanup()
{
    // Runs after every row, also a failed one. The history goes first because it points to the
    // next three, and the folder goes last so that the store file is closed before it is removed.
    history.reset();
    profiles.reset();
    uploader.reset();
    store.reset();
    network.reset();
    server.reset();
    folder.reset();
}

// Reads through a store object of its own, so the tests see what is in the file and not what the
// history holds in memory. A store that cannot be opened gives an empty list.
std::vector<MatchStore::Entry> TestHistory::stored() const
{
    MatchStore reader(storePath());
    if (reader.open() != MatchStore::Opened::Kept)
        return {};
    return reader.load();
}

// The second column is the expected order of the rows as well as their content: 7, 3, 9 stays as
// handed over and is not sorted.
void TestHistory::registration_data()
{
    QTest::addColumn<QList<qint64>>("handedOver");
    QTest::addColumn<QList<qint64>>("registered");

    QTest::newRow("one") << QList<qint64>{5} << QList<qint64>{5};
    QTest::newRow("in the order handed over") << QList<qint64>{7, 3, 9} << QList<qint64>{7, 3, 9};
    QTest::newRow("without a number") << QList<qint64>{-1, 4} << QList<qint64>{4};
    QTest::newRow("known key in one batch") << QList<qint64>{4, 4, 6} << QList<qint64>{4, 6};
    // Keys are eight hexadecimal digits, so 4294967295 is the last number that fits. It is too
    // large for an int, hence the qint64 throughout.
    QTest::newRow("largest number") << QList<qint64>{0xffffffffLL} << QList<qint64>{0xffffffffLL};
}

void TestHistory::registration()
{
    QFETCH(QList<qint64>, handedOver);
    QFETCH(QList<qint64>, registered);

    start();
    for (qint64 id : handedOver)
        history->take(userMatch(id));
    // Registered once the event loop comes back, all together.
    QCOMPARE(history->count(), 0);
    QTRY_COMPARE(idsIn(*history), registered);
    // A key already known is dropped in a later batch as well.
    for (qint64 id : handedOver)
        history->take(userMatch(id));
    // Registers the waiting batch at once instead of waiting for the event loop, so the results
    // can be compared directly below.
    history->flush();
    QCOMPARE(idsIn(*history), registered);
    QCOMPARE(int(stored().size()), registered.size());
    for (qint64 id : registered)
        QCOMPARE(history->rowOf(Match::keyFor(id)), registered.indexOf(id));
    // No row hands over number 0, so its key has to be unknown: -1 from rowOf and null from find.
    QCOMPARE(history->rowOf(QStringLiteral("00000000")), -1);
    QVERIFY(!history->find(QStringLiteral("00000000")));
}

void TestHistory::result_data()
{
    QTest::addColumn<int>("winner");
    QTest::addColumn<QStringList>("participants");
    QTest::addColumn<int>("result");

    const QString user0 = QStringLiteral("1 a 0 R");
    const QString user1 = QStringLiteral("1 a 1 R");
    const QString other0 = QStringLiteral("2 b 0 -");
    const QString other1 = QStringLiteral("2 b 1 -");
    QTest::newRow("user's team won") << 0 << QStringList{user0, other1} << int(MatchFacts::Result::Won);
    QTest::newRow("other team won") << 1 << QStringList{user0, other1} << int(MatchFacts::Result::Lost);
    QTest::newRow("user on team 1 won") << 1 << QStringList{other0, user1} << int(MatchFacts::Result::Won);
    // With no winner known, a user who played counts as having lost, not as having watched.
    QTest::newRow("no winner") << -1 << QStringList{user0, other1} << int(MatchFacts::Result::Lost);
    QTest::newRow("user watched") << 0
                                  << QStringList{QStringLiteral("1 a -1 R"), other0, other1}
                                  << int(MatchFacts::Result::Watched);
    // No participant carries the R here, so there is no team to compare with the winner.
    QTest::newRow("user not there") << 0 << QStringList{other0, QStringLiteral("3 c 1 -")}
                                    << int(MatchFacts::Result::Watched);
}

void TestHistory::result()
{
    QFETCH(int, winner);
    QFETCH(QStringList, participants);
    QFETCH(int, result);

    start();
    history->take(MatchBuilder::match(1, 2, winner, participants));
    history->flush();
    QCOMPARE(int(history->result(0)), result);
    // The flag is true for Won alone; Lost and Watched both leave it false.
    QCOMPARE(history->at(0).reporterWon, result == int(MatchFacts::Result::Won));
    // Who won is stored with the match.
    QCOMPARE(stored().front().match->reporterWon, result == int(MatchFacts::Result::Won));
}

// Fifty matches handed over before the event loop returns have to arrive as one batch, with one
// signal for the rows and one for the statistics. Odd numbers are wins, which makes 25 of the 50.
void TestHistory::batchStoredTogether()
{
    start();
    QSignalSpy added(history.get(), &MatchHistory::matchesAdded);
    QSignalSpy statistics(history.get(), &MatchHistory::statisticsChanged);
    for (qint64 id = 1; id <= 50; ++id)
        history->take(userMatch(id, id % 2));
    QTRY_COMPARE(history->count(), 50);
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().at(0).toInt(), 0);
    // The signal carries 50, the number of rows added, and not 49, the last row.
    QCOMPARE(added.first().at(1).toInt(), 50);
    QCOMPARE(statistics.count(), 1);
    QCOMPARE(history->statistics().games(0), 50);
    QCOMPARE(history->statistics().wins(0), 25);
    QCOMPARE(int(stored().size()), 50);
    QVERIFY(server->waitForRequests(50, 20000, reportPath));
}

namespace {

// Another connection holding the store's file locked for writing, as another
// program would.
class StoreLock
{
public:
    explicit StoreLock(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // EXCLUSIVE takes the write lock at once, where a plain BEGIN would wait for the first
        // write. If another connection holds the file, this fails and locked stays false.
        locked = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~StoreLock()
    {
        // Also lets go of the local connection handle when it returns. Qt wants no QSqlDatabase
        // copy of a connection alive when the connection is removed.
        release();
        QSqlDatabase::removeDatabase(name);
    }
    void release()
    {
        {
            // False keeps this call from opening the connection. When the destructor follows a
            // test's own release(), it finds the connection closed and does nothing.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
        }
    }
    // Tells whether the constructor got the lock. release() leaves it as it is, so it does not
    // show the present state.
    bool locked = false;

private:
    // The name is fixed, so two of these must not exist at the same time: they would share one
    // connection.
    const QString name = QStringLiteral("test-lock");
};

} // namespace

void TestHistory::storedBeforeSent_data()
{
    QTest::addColumn<bool>("full");

    QTest::newRow("full store") << true;
    QTest::newRow("locked store") << false;
}

void TestHistory::storedBeforeSent()
{
    // The store cannot take the match for a while: it is listed, not sent,
    // written on a later try and only then reported, once.
    QFETCH(bool, full);

    start();
    // Milliseconds, short enough for several tries to fall into the wait of 2500 below.
    history->setStoreRetryPauses(300, 600);
    std::unique_ptr<StoreLock> lock;
    Match match = userMatch(0x42);
    if (full) {
        // The limit keeps the file from growing, but a small record might still find room in the
        // pages it has; hence the text of 20000 characters.
        store->setPageLimit(1);
        // Its record no longer fits the file.
        match.endedAt = QString(20000, QLatin1Char('9'));
    } else {
        lock = std::make_unique<StoreLock>(storePath());
        QVERIFY(lock->locked);
    }
    QSignalSpy failed(history.get(), &MatchHistory::storeFailed);
    QSignalSpy writable(history.get(), &MatchHistory::storeWritable);
    history->take(match);
    history->flush();
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.first().at(0).toString().isEmpty());
    // A match the store refused is still listed, so the player sees it, but it counts as unsaved.
    QCOMPARE(history->count(), 1);
    QVERIFY(!history->isSaved(0));
    QVERIFY(history->isStoreFailing());
    MatchListModel model(history.get());
    QCOMPARE(model.index(0, MatchListModel::StatusColumn).data(MatchListModel::SavedRole).toBool(),
             false);
    QVERIFY(model.index(0, MatchListModel::StatusColumn)
                .data(Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("Not yet saved")));
    // Several tries fail; the player is told once, nothing is sent.
    QTest::qWait(2500);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(server->requestCount(reportPath), 0);
    QCOMPARE(writable.count(), 0);

    if (full)
        store->setPageLimit(1000000);
    else
        lock->release();
    QTRY_COMPARE_WITH_TIMEOUT(writable.count(), 1, 10000);
    QVERIFY(history->isSaved(0));
    QVERIFY(!history->isStoreFailing());
    QCOMPARE(int(stored().size()), 1);
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    // The report carries the number itself, 66 for 0x42, not the key in hexadecimal digits.
    const QJsonObject body = QJsonDocument::fromJson(server->requests(reportPath).first().body).object();
    QCOMPARE(body.value(QStringLiteral("id")).toInt(), 0x42);
    QTRY_VERIFY(history->at(0).reported);
    // The accepted state has to be in the file before the restart, because a match loaded as not
    // reported is queued again.
    QTRY_VERIFY(stored().at(0).match->reported);

    // After a restart with the same match handed over again: not sent twice.
    restart();
    history->take(match);
    history->flush();
    QCOMPARE(history->count(), 1);
    // A report that should not come cannot be polled for, so the test gives a wrong one half a
    // second to arrive and then counts.
    QTest::qWait(500);
    QCOMPARE(server->requestCount(reportPath), 1);
}

void TestHistory::reportStateWaitsForTheStore()
{
    // The league accepts while the store is locked: the accepted state is
    // written on a later try, so the next start does not send it again.
    HttpResponse slow = answer(200);
    // The server has the request but holds its answer back for 800 ms. That leaves time to lock
    // the store after the report has gone out and before the accepted state has to be written.
    slow.delayMs = 800;
    server->setResponse(reportPath, slow);
    start();
    history->setStoreRetryPauses(300, 600);
    QSignalSpy failed(history.get(), &MatchHistory::storeFailed);
    QSignalSpy writable(history.get(), &MatchHistory::storeWritable);
    history->take(userMatch(0x61));
    history->flush();
    // The match itself has to be in the store before the lock, or the test would be about a match
    // not saved instead of a state not saved.
    QVERIFY(history->isSaved(0));
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    StoreLock lock(storePath());
    QVERIFY(lock.locked);
    // The list shows the acceptance right away, although the store cannot take it yet.
    QTRY_VERIFY_WITH_TIMEOUT(history->at(0).reported, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    lock.release();
    QTRY_COMPARE_WITH_TIMEOUT(writable.count(), 1, 10000);
    QVERIFY(stored().at(0).match->reported);
    restart();
    QTest::qWait(500);
    QCOMPARE(server->requestCount(reportPath), 1);
}

void TestHistory::refusedForGoodAfterRestart()
{
    // A report the league refused for good is not sent again on its own
    // after a restart, only when asked to.
    server->setResponse(reportPath, answer(400));
    start();
    QSignalSpy refused(history.get(), &MatchHistory::reportRefused);
    history->take(userMatch(0x71));
    history->take(userMatch(0x72));
    history->flush();
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 2, 10000);
    QCOMPARE(server->requestCount(reportPath), 2);

    restart();
    QCOMPARE(history->count(), 2);
    for (const QString &key : {QStringLiteral("00000071"), QStringLiteral("00000072")}) {
        // The uploader is a new object since the restart, so it can know of the refusal only from
        // what load() read in the store.
        QVERIFY(uploader->isRefusedForGood(key));
        QVERIFY(history->find(key)->reportError.startsWith(QStringLiteral("Refused by the league")));
    }
    QTest::qWait(1000);
    QCOMPARE(server->requestCount(reportPath), 2);
    server->setResponse(reportPath, answer(200));
    QCOMPARE(history->sendAllNow(), 2);
    // Four in all: the two refused before the restart and the two sendAllNow() has just sent.
    QVERIFY(server->waitForRequests(4, 10000, reportPath));
    QTRY_VERIFY(history->at(0).reported && history->at(1).reported);
}

void TestHistory::lobbyQuitStoredOnce()
{
    // A match quit in the lobby has no result line and so no end time.
    Match quit = userMatch(0x81);
    quit.endedAt.clear();
    quit.endDateTime = QDateTime();
    // No result line also means no winner, and the stored record has to take all three gaps: no
    // text, no date and no winner.
    quit.winner = -1;
    start();
    QSignalSpy failed(history.get(), &MatchHistory::storeFailed);
    history->take(quit);
    history->flush();
    QCOMPARE(failed.count(), 0);
    QVERIFY(history->isSaved(0));
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    QTRY_VERIFY(history->at(0).reported);
    QTRY_VERIFY(!stored().empty() && stored().at(0).match->reported);
    restart();
    // Has to be recognised as the match loaded from the store, although neither of the two has an
    // end time.
    history->take(quit);
    history->flush();
    QCOMPARE(history->count(), 1);
    QTest::qWait(500);
    QCOMPARE(server->requestCount(reportPath), 1);
}

void TestHistory::leagueAnswersApplied_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("accepted") << 200 << true;
    QTest::newRow("server error") << 503 << false;
}

void TestHistory::leagueAnswersApplied()
{
    QFETCH(int, status);
    QFETCH(bool, accepted);

    server->setResponse(reportPath, answer(status));
    start();
    QSignalSpy changed(history.get(), &MatchHistory::reportStateChanged);
    QSignalSpy acceptedSpy(history.get(), &MatchHistory::reportAccepted);
    QSignalSpy refusedSpy(history.get(), &MatchHistory::reportRefused);
    // Lets one wait below serve both rows, by listening to the signal the row expects.
    QSignalSpy &answered = accepted ? acceptedSpy : refusedSpy;
    history->take(userMatch(0x51));
    history->take(userMatch(0x52));
    history->flush();
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, 10000);
    QVERIFY(changed.count() >= 4); // sending, then the answer, of each
    for (int row = 0; row < 2; ++row) {
        const Match &match = history->at(row);
        // One flag decides all four values. After a 503 the match is not reported, has no report
        // time and carries an error text; after a 200 it is the other way round. Either way
        // nothing is left marked as sending.
        QCOMPARE(match.reported, accepted);
        QVERIFY(!match.sending);
        QCOMPARE(match.reportedAt.isValid(), accepted);
        QCOMPARE(match.reportError.isEmpty(), accepted);
    }
    // The store has the same state, for the next start.
    const std::vector<MatchStore::Entry> entries = stored();
    QCOMPARE(int(entries.size()), 2);
    for (const MatchStore::Entry &entry : entries) {
        QCOMPARE(entry.match->reported, accepted);
        // An accepted report leaves no failed tries and no document behind. A failed one counts
        // its try and keeps the document, which load() needs to queue it again after a restart.
        QCOMPARE(entry.tries, accepted ? 0 : 1);
        QCOMPARE(entry.document.isEmpty(), accepted);
    }
}

void TestHistory::loadQueuesWaitingReports()
{
    {
        // Lives in a block of its own, so this store is gone before start() opens the same file.
        MatchStore earlier(storePath());
        QCOMPARE(earlier.open(), MatchStore::Opened::Kept);
        Match sent = userMatch(0x10);
        sent.reported = true;
        QVERIFY(earlier.insert(sent, "{}"));
        Match waiting = userMatch(0x11);
        // The document is what gets sent, so the 17 looked for in the request below comes from
        // here; it is 0x11 in decimal.
        QVERIFY(earlier.insert(waiting, R"({"id": 17})"));
    }
    start();
    QSignalSpy added(history.get(), &MatchHistory::matchesAdded);
    history->load();
    QCOMPARE(added.count(), 1);
    QCOMPARE(idsIn(*history), (QList<qint64>{0x10, 0x11}));
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    QTRY_VERIFY(history->at(1).reported);
    // Only the waiting one, as it was stored.
    QCOMPARE(server->requestCount(reportPath), 1);
    const QJsonObject body = QJsonDocument::fromJson(server->requests(reportPath).first().body).object();
    QCOMPARE(body.value(QStringLiteral("id")).toInt(), 17);
    // A match handed over again after a restart is not registered twice.
    history->take(userMatch(0x11));
    history->flush();
    QCOMPARE(history->count(), 2);
}

void TestHistory::onlyRecentNamesAsked()
{
    // Ten stored matches, each against an opponent still without a name.
    {
        MatchStore earlier(storePath());
        QCOMPARE(earlier.open(), MatchStore::Opened::Kept);
        for (int id = 1; id <= 10; ++id) {
            Match match = MatchBuilder::match(
                id, 2, 0, {QStringLiteral("1 a 0 R"), QStringLiteral("%1 b 1 -").arg(100 + id)});
            // Marked as reported, so load() sends nothing to the league and the set of paths below
            // holds profile look-ups alone.
            match.reported = true;
            match.players[0].name = QStringLiteral("Anna");
            QVERIFY(earlier.insert(match, "{}"));
        }
    }
    start();
    // Set before load(), which starts the look-ups. Three of ten matches leave numbers 8, 9 and
    // 10, whose opponents are 108, 109 and 110.
    history->setRecentCount(3);
    // Checked before anything has failed, so that the same question at the end shows the timer was
    // started by the failed look-ups.
    QVERIFY(!profiles->retryActive());
    history->load();
    // Anna's name was kept; of the opponents, those of the newest three are asked.
    QTRY_COMPARE(profiles->pendingLookups(), 0);
    QSet<QByteArray> asked;
    for (const HttpRequest &request : server->requests())
        asked.insert(request.path);
    QCOMPARE(asked, (QSet<QByteArray>{"/profiles/108", "/profiles/109", "/profiles/110"}));
    QCOMPARE(history->nameOf(history->at(0).players.at(0)), QStringLiteral("Anna"));
    // An opponent from an older match is not asked for, so a name made from the number stands in.
    QCOMPARE(history->nameOf(history->at(0).players.at(1)), QStringLiteral("Player 101"));
    // Failed look-ups are asked again on a timer, which runs only for them.
    QVERIFY(profiles->retryActive());
}

void TestHistory::closedHistoryStoresWithoutSending()
{
    start();
    history->take(userMatch(0x70));
    history->close();
    // close() came before the batch was registered. The match still has to be listed and stored,
    // so that it is not lost, but its report stays unsent.
    history->flush();
    QCOMPARE(history->count(), 1);
    QCOMPARE(int(stored().size()), 1);
    QCOMPARE(uploader->activeCount(), 0);
    QTest::qWait(100);
    QCOMPARE(server->requestCount(reportPath), 0);
}

void TestHistory::modelOverTheHistory()
{
    start();
    MatchListModel model(history.get());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(MatchListModel::SortRole);
    proxy.sort(MatchListModel::TimeColumn, Qt::DescendingOrder);
    // The testers check the rules for item models at each change, so they have to be in place
    // before the first row arrives.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    for (int id = 1; id <= 20; ++id) {
        Match match = userMatch(id, id % 3 == 0);
        // One minute apart: match 1 gets 12:01 and match 20 gets 12:20. The source model lists
        // them in the order handed over, so the proxy has to turn that order round.
        match.registeredAt = QDateTime(QDate(2026, 3, 14), QTime(12, 0)).addSecs(60 * id);
        match.endedAt = match.registeredAt.time().toString(QStringLiteral("HH:mm:ss.00"));
        history->take(match);
    }
    QTRY_COMPARE(model.rowCount(), 20);
    // The batch reaches the view as one insertion of twenty rows, not as twenty insertions.
    QCOMPARE(inserted.count(), 1);
    // Newest first; the key and the result come from roles, not from texts.
    QCOMPARE(proxy.index(0, 0).data(MatchListModel::KeyRole).toString(), Match::keyFor(20));
    QCOMPARE(proxy.index(19, 0).data(MatchListModel::KeyRole).toString(), Match::keyFor(1));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, MatchListModel::StatusColumn);
        QCOMPARE(index.data(MatchListModel::ResultRole).toInt(), int(history->result(row)));
        // Compares addresses: find() has to return the very object in that row, not an equal copy.
        QCOMPARE(&history->at(row), history->find(index.data(MatchListModel::KeyRole).toString()));
    }
    // The answers of the league reach the Status cells.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 0 of the proxy is match 20, the newest, so its text is reached through the sorting as a
    // view would see it.
    QTRY_COMPARE_WITH_TIMEOUT(proxy.index(0, MatchListModel::StatusColumn).data().toString(),
                              QStringLiteral("OK"), 10000);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toModelIndex().column(), int(MatchListModel::StatusColumn));
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
