// The report uploader against the real loopback league: the body on the
// wire, the queue, the reasons of a refusal and the pauses between tries.

#include "httpserver.h"
#include "programdebug.h"
#include "reporting/reportbody.h"
#include "reporting/reportuploader.h"
#include "reporting/matchreport.h"
#include "scanner/match.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(HttpResponse)

namespace {

const QByteArray reportPath = "/ostrel/ostrel-report.php";

HttpResponse answer(int status, const QByteArray &body = "thanks")
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

QJsonObject reportOf(int id, const QString &map)
{
    Match match;
    match.id = id;
    match.map = map;
    match.frames = 1234;
    match.winner = 1;
    match.endedAt = QStringLiteral("20:15:00.10");
    Player user(QStringLiteral("0000beef"), QStringLiteral("76561198000000001"),
                QStringLiteral("0"), QStringLiteral("1"));
    user.team = 0;
    user.isObserver = false;
    user.isReporter = true;
    match.addPlayer(user);
    Player observer(QStringLiteral("0000cafe"), QStringLiteral("76561198000000002"),
                    QStringLiteral("3"), QStringLiteral("2"));
    match.addPlayer(observer);
    return matchReport(match, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
}

QByteArray documentOf(int id, const QString &map = QStringLiteral("2p_calderis_refinery"))
{
    return QJsonDocument(reportOf(id, map)).toJson();
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(quint32(size) + 11);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

int idOf(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("id")).toInt(-2);
}

} // namespace

class TestUploader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void body_data();
    void body();
    void replayAboveTheLimit_data();
    void replayAboveTheLimit();
    void twoAtATimeAndNeverOneMatchTwice();
    void oneAtATimeWhileRefused();
    void refusal_data();
    void refusal();
    void pausesGrow();
    void successSendsWhatWaits();

private:
    ReportUploader::Settings settings() const;
    QString writeReplay(const QString &name, const QByteArray &bytes) const;

    std::unique_ptr<HttpServer> server;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestUploader::initTestCase()
{
    keepProgramDebugOn();
}

void TestUploader::init()
{
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    server->setResponse(reportPath, answer(200));
    dir = std::make_unique<QTemporaryDir>();
}

ReportUploader::Settings TestUploader::settings() const
{
    ReportUploader::Settings settings;
    settings.leagueUrl = server->url();
    settings.transferTimeoutMs = 5000;
    settings.firstPauseMs = 60000;
    return settings;
}

QString TestUploader::writeReplay(const QString &name, const QByteArray &bytes) const
{
    QFile file(dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

void TestUploader::body_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<int>("replaySize"); // -1: no replay

    QTest::newRow("no replay") << QStringLiteral("2p_calderis_refinery") << -1;
    QTest::newRow("empty replay") << QStringLiteral("2p_calderis_refinery") << 0;
    for (int size : {1, 2, 3, 4, 196607, 196608, 196609, 2 * 1024 * 1024 + 1})
        QTest::addRow("%d bytes", size) << QStringLiteral("2p_calderis_refinery") << size;
    QTest::newRow("map that looks like a member")
        << QStringLiteral("x\n    \"reporter\": {\"a\\\\\"") << 10;
    QTest::newRow("map in other scripts") << QStringLiteral("карта \u00e9 \U0001F600") << 10;
}

// The bytes on the wire are the document Qt's writer makes with "replay" in it.
void TestUploader::body()
{
    QFETCH(QString, map);
    QFETCH(int, replaySize);

    const QByteArray replay = randomBytes(qMax(0, replaySize));
    const QString path = replaySize < 0 ? dir->filePath(QStringLiteral("missing.rec"))
                                        : writeReplay(QStringLiteral("r.rec"), replay);
    QJsonObject expected = reportOf(0x77, map);
    if (replaySize >= 0)
        expected.insert(QStringLiteral("replay"), QString::fromLatin1(replay.toBase64()));

    const ReportBody body = buildReportBody(QJsonDocument(reportOf(0x77, map)).toJson(), path);
    QCOMPARE(body.replay, replaySize < 0 ? ReportBody::Missing : ReportBody::Sent);
    QCOMPARE(body.bytes, QJsonDocument(expected).toJson());

    ReportUploader uploader(settings());
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    uploader.add(QStringLiteral("00000077"), documentOf(0x77, map), path);
    QVERIFY(accepted.wait(10000));
    const HttpRequest request = server->requests(reportPath).value(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request.body, QJsonDocument(expected).toJson());
}

void TestUploader::replayAboveTheLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("sent");

    QTest::newRow("just below") << 999 << true;
    QTest::newRow("at the limit") << 1000 << false;
    QTest::newRow("far above") << 300000 << false;
}

void TestUploader::replayAboveTheLimit()
{
    QFETCH(int, size);
    QFETCH(bool, sent);

    const QByteArray document = documentOf(0x78);
    const QString path = writeReplay(QStringLiteral("big.rec"), randomBytes(size));
    const ReportBody body = buildReportBody(document, path, 1000);
    QCOMPARE(body.replay, sent ? ReportBody::Sent : ReportBody::TooLarge);
    QCOMPARE(body.bytes == document, !sent);
    QCOMPARE(body.replaySize, qint64(size));
    // The replay stays where it is.
    QCOMPARE(QFileInfo(path).size(), qint64(size));
}

void TestUploader::twoAtATimeAndNeverOneMatchTwice()
{
    HttpResponse slow = answer(200);
    slow.delayMs = 150;
    server->setResponse(reportPath, slow);
    ReportUploader uploader(settings());
    int mostOnTheWire = 0;
    connect(&uploader, &ReportUploader::sending, this,
            [&] { mostOnTheWire = qMax(mostOnTheWire, uploader.uploadsInFlight() + 1); });
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    const QString replay = writeReplay(QStringLiteral("r.rec"), randomBytes(100000));
    for (int id = 1; id <= 6; ++id)
        uploader.add(Match::keyFor(id), documentOf(id), replay);
    QCOMPARE(uploader.activeCount(), 6);
    // Pressing F5 and registering again while they go changes nothing.
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    QCOMPARE(uploader.sendAllNow(), 6);
    uploader.add(Match::keyFor(1), documentOf(1), replay);
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 6, 20000);
    QCOMPARE(mostOnTheWire, 2);
    QCOMPARE(server->requestCount(reportPath), 6);
    QList<int> ids;
    for (const HttpRequest &request : server->requests(reportPath))
        ids << idOf(request);
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(uploader.activeCount(), 0);
    QVERIFY(uploader.waitingKeys().isEmpty());
}

void TestUploader::oneAtATimeWhileRefused()
{
    HttpResponse slow = answer(503);
    slow.delayMs = 100;
    server->setResponse(reportPath, slow);
    ReportUploader uploader(settings());
    bool refusedOnce = false;
    int mostWhileRefused = 0;
    connect(&uploader, &ReportUploader::refused, this, [&] { refusedOnce = true; });
    connect(&uploader, &ReportUploader::sending, this, [&] {
        if (refusedOnce)
            mostWhileRefused = qMax(mostWhileRefused, uploader.uploadsInFlight() + 1);
    });
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    for (int id = 1; id <= 5; ++id)
        uploader.add(Match::keyFor(id), documentOf(id), QString());
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 5, 20000);
    QCOMPARE(mostWhileRefused, 1);
    QCOMPARE(server->requestCount(reportPath), 5);
    QCOMPARE(uploader.waitingKeys().size(), 5);
    // Each waits for its next try, not for the next report.
    uploader.add(Match::keyFor(9), documentOf(9), QString());
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 6, 10000);
    QCOMPARE(server->requestCount(reportPath), 6);
}

void TestUploader::refusal_data()
{
    QTest::addColumn<QString>("league");   // "server", "closed port", "none"
    QTest::addColumn<HttpResponse>("response");
    QTest::addColumn<QString>("reason");   // empty: accepted

    HttpResponse moved = answer(301, "moved");
    moved.location = "/elsewhere";
    HttpResponse silent;
    silent.silent = true;
    const QString server = QStringLiteral("server");

    QTest::newRow("200") << server << answer(200) << QString();
    QTest::newRow("204") << server << answer(204, QByteArray()) << QString();
    QTest::newRow("long answer") << server << answer(200, QByteArray(100000, 'a')) << QString();
    QTest::newRow("500") << server << answer(500) << QStringLiteral("HTTP 500");
    QTest::newRow("404") << server << answer(404) << QStringLiteral("HTTP 404");
    QTest::newRow("301") << server << moved << QStringLiteral("HTTP 301");
    QTest::newRow("answer without end") << server << answer(200, QByteArray(3000000, 'a'))
                                        << QStringLiteral("answer too long");
    QTest::newRow("no answer") << server << silent << QStringLiteral("timed out");
    QTest::newRow("closed port") << QStringLiteral("closed port") << HttpResponse()
                                 << QStringLiteral("refused");
    QTest::newRow("no league address") << QStringLiteral("none") << HttpResponse()
                                       << QStringLiteral("no league address set");
}

void TestUploader::refusal()
{
    QFETCH(QString, league);
    QFETCH(HttpResponse, response);
    QFETCH(QString, reason);

    server->setResponse(reportPath, response);
    ReportUploader::Settings settings = this->settings();
    settings.transferTimeoutMs = 800;
    if (league == QLatin1String("none")) {
        settings.leagueUrl = QUrl();
    } else if (league == QLatin1String("closed port")) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        settings.leagueUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    }
    ReportUploader uploader(settings);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    static QMutex mutex;
    static QStringList *captured = nullptr;
    QStringList replies;
    captured = &replies;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) {
            QMutexLocker lock(&mutex);
            if (captured && text.startsWith(QLatin1String("json reply: ")))
                *captured << text;
        });
    const QDateTime before = QDateTime::currentDateTime();
    uploader.add(QStringLiteral("00000051"), documentOf(0x51), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count() + refused.count(), 1, 15000);
    qInstallMessageHandler(previous);
    captured = nullptr;

    if (reason.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.first().at(2).toBool(), false);
        QCOMPARE(replies.size(), 1);
        // The debug line shows the start of a long answer only.
        QVERIFY(replies.first().size() <= 4200);
        QVERIFY(replies.first().startsWith(QStringLiteral("json reply: ")
                                           + QString::fromLatin1(response.body.left(100))));
        QVERIFY(uploader.waitingKeys().isEmpty());
    } else {
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().at(1).toString(), reason);
        QVERIFY(refused.first().at(2).toDateTime() >= before.addMSecs(60000));
        QCOMPARE(replies.size(), 0);
        QCOMPARE(uploader.waitingKeys(), QStringList{QStringLiteral("00000051")});
        QCOMPARE(uploader.tries(QStringLiteral("00000051")), 1);
    }
}

void TestUploader::pausesGrow()
{
    server->setResponse(reportPath, answer(500));
    ReportUploader::Settings settings = this->settings();
    settings.firstPauseMs = 100;
    settings.longestPauseMs = 400;
    settings.longFailureTries = 3;
    ReportUploader uploader(settings);
    QList<qint64> pauses;
    connect(&uploader, &ReportUploader::refused, this,
            [&](const QString &, const QString &, const QDateTime &nextTry) {
                pauses << QDateTime::currentDateTime().msecsTo(nextTry);
            });
    QSignalSpy failingLong(&uploader, &ReportUploader::failingLong);
    uploader.add(QStringLiteral("00000061"), documentOf(0x61), QString());
    // No F5: the retry timer sends it again and again.
    QTRY_COMPARE_WITH_TIMEOUT(pauses.size(), 5, 15000);
    const QList<qint64> expected{100, 200, 400, 400, 400};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(pauses.at(i) > expected.at(i) - 50 && pauses.at(i) <= expected.at(i),
                 qPrintable(QString::number(pauses.at(i))));
    QCOMPARE(failingLong.count(), 1);
    QCOMPARE(failingLong.first().first().toString(), QStringLiteral("00000061"));
    QCOMPARE(server->requestCount(reportPath), 5);
}

void TestUploader::successSendsWhatWaits()
{
    server->setResponse(reportPath, answer(500));
    ReportUploader uploader(settings()); // a minute between tries
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    uploader.add(QStringLiteral("00000071"), documentOf(0x71), QString());
    QVERIFY(refused.wait(10000));

    server->setResponse(reportPath, answer(200));
    uploader.add(QStringLiteral("00000072"), documentOf(0x72), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 2, 10000);
    QCOMPARE(accepted.at(0).first().toString(), QStringLiteral("00000072"));
    QCOMPARE(accepted.at(1).first().toString(), QStringLiteral("00000071"));
    QCOMPARE(accepted.at(1).at(2).toBool(), true);
    QCOMPARE(server->requestCount(reportPath), 3);
}

QTEST_GUILESS_MAIN(TestUploader)
#include "tst_uploader.moc"
