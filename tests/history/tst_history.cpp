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
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QByteArray reportPath = "/ostrel/ostrel-report.php";

HttpResponse answer(int status)
{
    HttpResponse response;
    response.status = status;
    response.body = "thanks";
    return response;
}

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
    void storedBeforeSent();
    void leagueAnswersApplied_data();
    void leagueAnswersApplied();
    void loadQueuesWaitingReports();
    void onlyRecentNamesAsked();
    void closedHistoryStoresWithoutSending();
    void modelOverTheHistory();

private:
    void start();
    QString storePath() const { return folder->path() + QStringLiteral("/matches.sqlite"); }
    std::vector<MatchStore::Entry> stored() const;

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<MatchStore> store;
    std::unique_ptr<ReportUploader> uploader;
    std::unique_ptr<SteamProfiles> profiles;
    std::unique_ptr<MatchHistory> history;
};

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
    QCOMPARE(store->open(), MatchStore::Opened::Kept);
    ReportUploader::Settings settings;
    settings.leagueUrl = server->url();
    settings.transferTimeoutMs = 3000;
    settings.firstPauseMs = 60000;
    uploader = std::make_unique<ReportUploader>(settings);
    profiles = std::make_unique<SteamProfiles>();
    profiles->setService(network.get(), server->url(), 3000);
    history = std::make_unique<MatchHistory>(store.get(), uploader.get(), profiles.get());
}

void TestHistory::cleanup()
{
    history.reset();
    profiles.reset();
    uploader.reset();
    store.reset();
    network.reset();
    server.reset();
    folder.reset();
}

std::vector<MatchStore::Entry> TestHistory::stored() const
{
    MatchStore reader(storePath());
    if (reader.open() != MatchStore::Opened::Kept)
        return {};
    return reader.load();
}

void TestHistory::registration_data()
{
    QTest::addColumn<QList<qint64>>("handedOver");
    QTest::addColumn<QList<qint64>>("registered");

    QTest::newRow("one") << QList<qint64>{5} << QList<qint64>{5};
    QTest::newRow("in the order handed over") << QList<qint64>{7, 3, 9} << QList<qint64>{7, 3, 9};
    QTest::newRow("without a number") << QList<qint64>{-1, 4} << QList<qint64>{4};
    QTest::newRow("known key in one batch") << QList<qint64>{4, 4, 6} << QList<qint64>{4, 6};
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
    history->flush();
    QCOMPARE(idsIn(*history), registered);
    QCOMPARE(int(stored().size()), registered.size());
    for (qint64 id : registered)
        QCOMPARE(history->rowOf(Match::keyFor(id)), registered.indexOf(id));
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
    QTest::newRow("user's team won") << 0 << QStringList{user0, other1} << int(MatchHistory::Won);
    QTest::newRow("other team won") << 1 << QStringList{user0, other1} << int(MatchHistory::Lost);
    QTest::newRow("user on team 1 won") << 1 << QStringList{other0, user1} << int(MatchHistory::Won);
    QTest::newRow("no winner") << -1 << QStringList{user0, other1} << int(MatchHistory::Lost);
    QTest::newRow("user watched") << 0
                                  << QStringList{QStringLiteral("1 a -1 R"), other0, other1}
                                  << int(MatchHistory::NoResult);
    QTest::newRow("user not there") << 0 << QStringList{other0, QStringLiteral("3 c 1 -")}
                                    << int(MatchHistory::NoResult);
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
    QCOMPARE(history->at(0).reporterWon, result == MatchHistory::Won);
    // Who won is stored with the match.
    QCOMPARE(stored().front().match->reporterWon, result == MatchHistory::Won);
}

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
    QCOMPARE(added.first().at(1).toInt(), 50);
    QCOMPARE(statistics.count(), 1);
    QCOMPARE(history->statistics().games(0), 50);
    QCOMPARE(history->statistics().wins(0), 25);
    QCOMPARE(int(stored().size()), 50);
    QVERIFY(server->waitForRequests(50, 20000, reportPath));
}

void TestHistory::storedBeforeSent()
{
    // The store cannot take the match: it is still listed and reported.
    start();
    store->setPageLimit(1);
    QSignalSpy failed(history.get(), &MatchHistory::storeFailed);
    // Its record no longer fits the file.
    Match big = userMatch(0x42);
    big.endedAt = QString(20000, QLatin1Char('9'));
    history->take(big);
    history->flush();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(history->count(), 1);
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    const QJsonObject body = QJsonDocument::fromJson(server->requests(reportPath).first().body).object();
    QCOMPARE(body.value(QStringLiteral("id")).toInt(), 0x42);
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
    QSignalSpy &answered = accepted ? acceptedSpy : refusedSpy;
    history->take(userMatch(0x51));
    history->take(userMatch(0x52));
    history->flush();
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, 10000);
    QVERIFY(changed.count() >= 4); // sending, then the answer, of each
    for (int row = 0; row < 2; ++row) {
        const Match &match = history->at(row);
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
        QCOMPARE(entry.tries, accepted ? 0 : 1);
        QCOMPARE(entry.document.isEmpty(), accepted);
    }
}

void TestHistory::loadQueuesWaitingReports()
{
    {
        MatchStore earlier(storePath());
        QCOMPARE(earlier.open(), MatchStore::Opened::Kept);
        Match sent = userMatch(0x10);
        sent.reported = true;
        QVERIFY(earlier.insert(sent, "{}"));
        Match waiting = userMatch(0x11);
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
            match.reported = true;
            match.players[0].name = QStringLiteral("Anna");
            QVERIFY(earlier.insert(match, "{}"));
        }
    }
    start();
    history->setRecentCount(3);
    QVERIFY(!profiles->retryActive());
    history->load();
    // Anna's name was kept; of the opponents, those of the newest three are asked.
    QTRY_COMPARE(profiles->pendingLookups(), 0);
    QSet<QByteArray> asked;
    for (const HttpRequest &request : server->requests())
        asked.insert(request.path);
    QCOMPARE(asked, (QSet<QByteArray>{"/profiles/108", "/profiles/109", "/profiles/110"}));
    QCOMPARE(history->nameOf(history->at(0).players.at(0)), QStringLiteral("Anna"));
    QCOMPARE(history->nameOf(history->at(0).players.at(1)), QStringLiteral("11"));
    // Failed look-ups are asked again on a timer, which runs only for them.
    QVERIFY(profiles->retryActive());
}

void TestHistory::closedHistoryStoresWithoutSending()
{
    start();
    history->take(userMatch(0x70));
    history->close();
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
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    for (int id = 1; id <= 20; ++id) {
        Match match = userMatch(id, id % 3 == 0);
        match.registeredAt = QDateTime(QDate(2026, 3, 14), QTime(12, 0)).addSecs(60 * id);
        match.endedAt = match.registeredAt.time().toString(QStringLiteral("HH:mm:ss.00"));
        history->take(match);
    }
    QTRY_COMPARE(model.rowCount(), 20);
    QCOMPARE(inserted.count(), 1);
    // Newest first; the key and the result come from roles, not from texts.
    QCOMPARE(proxy.index(0, 0).data(MatchListModel::KeyRole).toString(), Match::keyFor(20));
    QCOMPARE(proxy.index(19, 0).data(MatchListModel::KeyRole).toString(), Match::keyFor(1));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, MatchListModel::StatusColumn);
        QCOMPARE(index.data(MatchListModel::ResultRole).toInt(), int(history->result(row)));
        QCOMPARE(&history->at(row), history->find(index.data(MatchListModel::KeyRole).toString()));
    }
    // The answers of the league reach the Status cells.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.index(0, MatchListModel::StatusColumn).data().toString(),
                              QStringLiteral("OK"), 10000);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toModelIndex().column(), int(MatchListModel::StatusColumn));
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
