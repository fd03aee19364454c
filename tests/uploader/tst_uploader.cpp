// The report uploader against the real loopback league: the body on the
// wire, the queue, what each answer of the league leads to, and the pauses
// between tries, each report on its own schedule.

#include "httpserver.h"
#include "programdebug.h"
#include "reporting/httppost.h"
#include "reporting/reportbody.h"
#include "reporting/reportuploader.h"
#include "reporting/matchreport.h"
#include "scanner/match.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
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
    void finalRefusalWaitsForSendNow();
    void ownScheduleWhileOthersAreAccepted();
    void storedFinalRefusalWaits();
    void requestOnTheWire();
    void answerForms_data();
    void answerForms();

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
    QTest::addColumn<bool>("final");       // refused for good: no try by itself

    HttpResponse moved = answer(301, "moved");
    moved.location = "/elsewhere";
    HttpResponse silent;
    silent.silent = true;
    HttpResponse dropped;
    dropped.drop = true;
    HttpResponse page = answer(400, "<html><body><h1>Bad Request</h1></body></html>");
    page.contentType = "text/html";
    const QString server = QStringLiteral("server");

    QTest::newRow("200") << server << answer(200) << QString() << false;
    QTest::newRow("204") << server << answer(204, QByteArray()) << QString() << false;
    // The answer's text is not read: a refusal in it still counts as taken.
    QTest::newRow("200 with refusal text")
        << server << answer(200, "{\"result\": \"refused\", \"error\": \"unknown player\"}")
        << QString() << false;
    QTest::newRow("long answer") << server << answer(200, QByteArray(100000, 'a')) << QString()
                                 << false;
    QTest::newRow("500") << server << answer(500) << QStringLiteral("HTTP 500") << false;
    QTest::newRow("503") << server << answer(503, "busy") << QStringLiteral("HTTP 503") << false;
    QTest::newRow("408") << server << answer(408) << QStringLiteral("HTTP 408") << false;
    QTest::newRow("429") << server << answer(429) << QStringLiteral("HTTP 429") << false;
    QTest::newRow("301") << server << moved << QStringLiteral("HTTP 301") << false;
    QTest::newRow("answer without end") << server << answer(200, QByteArray(3000000, 'a'))
                                        << QStringLiteral("answer too long") << false;
    QTest::newRow("no answer") << server << silent << QStringLiteral("timed out") << false;
    QTest::newRow("connection dropped") << server << dropped << QStringLiteral("connection closed")
                                        << false;
    QTest::newRow("closed port") << QStringLiteral("closed port") << HttpResponse()
                                 << QStringLiteral("refused") << false;
    QTest::newRow("no league address") << QStringLiteral("none") << HttpResponse()
                                       << QStringLiteral("no league address set") << true;
    QTest::newRow("400 with text")
        << server << answer(400, "  unknown map\r\n  '2p_nowhere'\n")
        << QStringLiteral("Refused by the league: 400 Bad Request: unknown map '2p_nowhere'")
        << true;
    QTest::newRow("400 with a web page")
        << server << page << QStringLiteral("Refused by the league: 400 Bad Request") << true;
    QTest::newRow("403 without text") << server << answer(403, QByteArray())
                                      << QStringLiteral("Refused by the league: 403 Forbidden")
                                      << true;
    QTest::newRow("404") << server << answer(404, "Not Found")
                         << QStringLiteral("Refused by the league: 404 Not Found") << true;
    QTest::newRow("413 with a long answer")
        << server << answer(413, QByteArray(5000, 'x'))
        << QStringLiteral("Refused by the league: 413 Payload Too Large") << true;
    QTest::newRow("4xx beyond the answer limit")
        << server << answer(422, QByteArray(3000000, 'x'))
        << QStringLiteral("Refused by the league: 422 Unknown") << true;
}

// The first answer decides: taken, tried again after its pause, or refused
// for good and left alone for as long as the pauses would have allowed
// several tries.
void TestUploader::refusal()
{
    QFETCH(QString, league);
    QFETCH(HttpResponse, response);
    QFETCH(QString, reason);
    QFETCH(bool, final);

    server->setResponse(reportPath, response);
    ReportUploader::Settings settings = this->settings();
    settings.transferTimeoutMs = 800;
    settings.firstPauseMs = 300;
    QTcpServer closed;
    if (league == QLatin1String("none")) {
        settings.leagueUrl = QUrl();
    } else if (league == QLatin1String("closed port")) {
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        settings.leagueUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
    }
    ReportUploader uploader(settings);
    QSignalSpy sending(&uploader, &ReportUploader::sending);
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
    const QString key = QStringLiteral("00000051");
    uploader.add(key, documentOf(0x51), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count() + refused.count(), 1, 15000);
    qInstallMessageHandler(previous);
    captured = nullptr;
    QCOMPARE(sending.count(), 1);

    if (reason.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.first().at(2).toBool(), false);
        QCOMPARE(replies.size(), 1);
        // The debug line shows the start of a long answer only.
        QVERIFY(replies.first().size() <= 4200);
        QVERIFY(replies.first().startsWith(QStringLiteral("json reply: ")
                                           + QString::fromLatin1(response.body.left(100))));
        QVERIFY(uploader.waitingKeys().isEmpty());
        return;
    }
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().at(1).toString(), reason);
    QCOMPARE(replies.size(), 0);
    QCOMPARE(uploader.waitingKeys(), QStringList{key});
    QCOMPARE(uploader.tries(key), 1);
    QCOMPARE(uploader.isRefusedForGood(key), final);
    const QDateTime nextTry = refused.first().at(2).toDateTime();
    if (final) {
        QVERIFY(!nextTry.isValid());
        // The pauses of 300, 600 and 1200 ms would have allowed three more tries.
        QTest::qWait(2500);
        QCOMPARE(sending.count(), 1);
        QCOMPARE(refused.count(), 1);
    } else {
        QVERIFY(nextTry >= before.addMSecs(300));
        QVERIFY(refused.wait(10000));
        QCOMPARE(sending.count(), 2);
        QCOMPARE(uploader.tries(key), 2);
        // The second try went when its pause was over, not before.
        QVERIFY(QDateTime::currentDateTime() >= nextTry);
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

// A report the league refused with a 4xx stays put while others come and are
// taken, and goes once more for each explicit send.
void TestUploader::finalRefusalWaitsForSendNow()
{
    QAtomicInt refuse(1);
    server->setHandler([&refuse](const HttpRequest &request) -> std::optional<HttpResponse> {
        if (request.path == reportPath && idOf(request) == 0x40 && refuse.loadRelaxed())
            return answer(400, "bad report");
        return std::nullopt;
    });
    ReportUploader::Settings settings = this->settings();
    settings.firstPauseMs = 100;
    settings.longestPauseMs = 400;
    ReportUploader uploader(settings);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    const QString key = Match::keyFor(0x40);
    const auto postsOf = [this](int id) {
        int count = 0;
        for (const HttpRequest &request : server->requests(reportPath))
            count += idOf(request) == id ? 1 : 0;
        return count;
    };

    uploader.add(key, documentOf(0x40), QString());
    QVERIFY(refused.wait(10000));
    QVERIFY(!refused.first().at(2).toDateTime().isValid());
    // Two seconds of back-off would have allowed six tries; other reports
    // are taken meanwhile.
    for (int id = 0x41; id <= 0x48; ++id) {
        uploader.add(Match::keyFor(id), documentOf(id), QString());
        QTest::qWait(250);
    }
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 8, 10000);
    QCOMPARE(postsOf(0x40), 1);
    QCOMPARE(uploader.waitingKeys(), QStringList{key});

    // F5: once more, refused again, and again left alone.
    QCOMPARE(uploader.sendAllNow(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 2, 10000);
    QVERIFY(!refused.last().at(2).toDateTime().isValid());
    QCOMPARE(refused.last().at(1).toString(),
             QStringLiteral("Refused by the league: 400 Bad Request: bad report"));
    QCOMPARE(uploader.tries(key), 2);
    QTest::qWait(1500);
    QCOMPARE(postsOf(0x40), 2);

    // "Send again" once the league takes it.
    refuse.storeRelaxed(0);
    QCOMPARE(uploader.sendNow({key}), 1);
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 9, 10000);
    QCOMPARE(accepted.last().first().toString(), key);
    QCOMPARE(accepted.last().at(2).toBool(), true);
    QCOMPARE(postsOf(0x40), 3);
    QVERIFY(uploader.waitingKeys().isEmpty());
}

// A report the league could not take waits for its own next try, and its
// pauses keep growing, however many other reports are taken meanwhile.
void TestUploader::ownScheduleWhileOthersAreAccepted()
{
    server->setHandler([](const HttpRequest &request) -> std::optional<HttpResponse> {
        if (request.path == reportPath && idOf(request) == 0x71)
            return answer(503);
        return std::nullopt;
    });
    ReportUploader::Settings settings = this->settings();
    settings.firstPauseMs = 1500;
    ReportUploader uploader(settings);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QList<QDateTime> sent;
    QList<QDateTime> nextTries;
    QList<qint64> pauses;
    connect(&uploader, &ReportUploader::sending, this, [&](const QString &key) {
        if (key == Match::keyFor(0x71))
            sent << QDateTime::currentDateTime();
    });
    connect(&uploader, &ReportUploader::refused, this,
            [&](const QString &, const QString &, const QDateTime &nextTry) {
                nextTries << nextTry;
                pauses << QDateTime::currentDateTime().msecsTo(nextTry);
            });

    uploader.add(Match::keyFor(0x71), documentOf(0x71), QString());
    QTRY_COMPARE_WITH_TIMEOUT(nextTries.size(), 1, 10000);
    for (int id = 0x72; id <= 0x74; ++id)
        uploader.add(Match::keyFor(id), documentOf(id), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 3, 10000);
    QCOMPARE(sent.size(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(nextTries.size(), 2, 10000);
    uploader.add(Match::keyFor(0x75), documentOf(0x75), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 4, 10000);
    QCOMPARE(sent.size(), 2);
    QVERIFY2(sent.at(1) >= nextTries.at(0),
             qPrintable(QStringLiteral("sent %1 ms before its time")
                            .arg(sent.at(1).msecsTo(nextTries.at(0)))));
    // The second pause is twice the first, not the first again.
    QVERIFY2(pauses.at(1) > 2950 && pauses.at(1) <= 3000, qPrintable(QString::number(pauses.at(1))));
    QCOMPARE(uploader.tries(Match::keyFor(0x71)), 2);
    QCOMPARE(server->requestCount(reportPath), 6);
}

// After a restart a report refused for good waits for an explicit send.
void TestUploader::storedFinalRefusalWaits()
{
    ReportUploader uploader(settings());
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    const QDateTime since = QDateTime::currentDateTime().addDays(-1);
    uploader.addRefused(Match::keyFor(0x91), documentOf(0x91), QString(), 3, since);
    uploader.add(Match::keyFor(0x92), documentOf(0x92), QString());
    QVERIFY(accepted.wait(10000));
    QTest::qWait(300);
    QCOMPARE(server->requestCount(reportPath), 1);
    QVERIFY(uploader.isRefusedForGood(Match::keyFor(0x91)));
    QCOMPARE(uploader.tries(Match::keyFor(0x91)), 3);
    QCOMPARE(uploader.failingSince(Match::keyFor(0x91)), since);

    QCOMPARE(uploader.sendAllNow(), 1);
    QVERIFY(accepted.wait(10000));
    QCOMPARE(accepted.last().first().toString(), Match::keyFor(0x91));
    QCOMPARE(idOf(server->requests(reportPath).last()), 0x91);
}

// The league's end of one connection, written by hand: takes the whole
// request, then answers with the given pieces and, if asked, closes.
class RawLeague : public QObject
{
public:
    RawLeague(const QList<QByteArray> &pieces, bool close) : pieces(pieces), close(close)
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, &RawLeague::read);
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/ostrel/ostrel-report.php").arg(server.serverPort()));
    }

    QByteArray request;

private:
    void read()
    {
        request += socket->readAll();
        const int end = request.indexOf("\r\n\r\n");
        const int at = request.indexOf("Content-Length: ");
        if (end < 0 || at < 0 || answered)
            return;
        const int length = request.mid(at + 16, request.indexOf('\r', at) - at - 16).toInt();
        if (request.size() < end + 4 + length)
            return;
        answered = true;
        for (const QByteArray &piece : pieces) {
            socket->write(piece);
            socket->flush();
            socket->waitForBytesWritten(1000);
            QTest::qWait(5);
        }
        if (close)
            socket->disconnectFromHost();
    }

    QTcpServer server;
    QTcpSocket *socket = nullptr;
    QList<QByteArray> pieces;
    bool close;
    bool answered = false;
};

// Head and body as the league gets them.
void TestUploader::requestOnTheWire()
{
    RawLeague league({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, false);
    const QByteArray body = documentOf(0x33);
    HttpPost post(league.url(), "application/json", body, 5000, 1000, 100);
    QSignalSpy finished(&post, &HttpPost::finished);
    post.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(post.error(), HttpPost::NoError);
    QCOMPARE(post.status(), 200);
    const QByteArray head = QByteArrayLiteral("POST /ostrel/ostrel-report.php HTTP/1.1\r\n")
        + "Host: 127.0.0.1:" + QByteArray::number(league.url().port()) + "\r\n"
        + "Content-Type: application/json\r\n"
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
        + "Connection: close\r\n"
        + "User-Agent: Mozilla/5.0\r\n\r\n";
    QCOMPARE(league.request, head + body);
    QCOMPARE(HttpPost::requestHead(QUrl(QStringLiteral("http://league.example/a%20b?x=1")),
                                   "text/plain", 0),
             QByteArray("POST /a%20b?x=1 HTTP/1.1\r\nHost: league.example\r\n"
                        "Content-Type: text/plain\r\nContent-Length: 0\r\n"
                        "Connection: close\r\nUser-Agent: Mozilla/5.0\r\n\r\n"));
    QCOMPARE(HttpPost::requestHead(QUrl(QStringLiteral("http://[::1]:8080")), "a/b", 5)
                 .split('\r').value(1),
             QByteArray("\nHost: [::1]:8080"));
}

void TestUploader::answerForms_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("close");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "5;name=x\r\nstore\r\n2\r\nd.\r\n0\r\nX-Trailer: 1\r\n\r\n";
    QList<QByteArray> bytes;
    for (char c : chunked)
        bytes << QByteArray(1, c);

    QTest::newRow("content length") << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nstored"}
                                    << false << int(HttpPost::NoError) << 200 << QByteArray("stored");
    QTest::newRow("head and body apart")
        << QList<QByteArray>{"HTTP/1.1 201 Cre", "ated\r\nContent-Length: 6\r\n", "\r\nsto", "red"}
        << false << int(HttpPost::NoError) << 201 << QByteArray("stored");
    QTest::newRow("chunked") << QList<QByteArray>{chunked} << false << int(HttpPost::NoError) << 200
                             << QByteArray("stored.");
    QTest::newRow("chunked a byte at a time") << bytes << false << int(HttpPost::NoError) << 200
                                              << QByteArray("stored.");
    QTest::newRow("until closed") << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\nsto", "red"} << true
                                  << int(HttpPost::NoError) << 200 << QByteArray("stored");
    QTest::newRow("interim answer first")
        << QList<QByteArray>{"HTTP/1.1 100 Continue\r\n\r\n",
                             "HTTP/1.1 400 Bad Request\r\nContent-Length: 2\r\n\r\nno"}
        << false << int(HttpPost::NoError) << 400 << QByteArray("no");
    QTest::newRow("no content") << QList<QByteArray>{"HTTP/1.1 204 No Content\r\n\r\n"} << false
                                << int(HttpPost::NoError) << 204 << QByteArray();
    QTest::newRow("closed in the head") << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-"} << true
                                        << int(HttpPost::ConnectionClosed) << 0 << QByteArray();
    QTest::newRow("closed in the body")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nstored"} << true
        << int(HttpPost::ConnectionClosed) << 200 << QByteArray("stored");
    QTest::newRow("closed in a chunk")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nst"} << true
        << int(HttpPost::ConnectionClosed) << 200 << QByteArray("st");
    QTest::newRow("no HTTP") << QList<QByteArray>{"SSH-2.0-OpenSSH\r\n\r\n"} << false
                             << int(HttpPost::BadAnswer) << 0 << QByteArray();
    QTest::newRow("bad chunk size")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"} << false
        << int(HttpPost::BadAnswer) << 200 << QByteArray();
    QTest::newRow("bad length") << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n"}
                                << false << int(HttpPost::BadAnswer) << 200 << QByteArray();
    QTest::newRow("announced too long")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n"} << false
        << int(HttpPost::AnswerTooLong) << 200 << QByteArray();
    QTest::newRow("chunks too long")
        << QList<QByteArray>{"HTTP/1.1 422 Nope\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n"
                             + QByteArray(1001, 'x')}
        << false << int(HttpPost::AnswerTooLong) << 422 << QByteArray(100, 'x');
    QTest::newRow("head without end") << QList<QByteArray>{"HTTP/1.1 200 OK\r\n"} << false
                                      << int(HttpPost::TimedOut) << 0 << QByteArray();
}

// Whatever the league's end sends, the post ends, and tells what it got.
void TestUploader::answerForms()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, close);
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);

    RawLeague league(pieces, close);
    HttpPost post(league.url(), "application/json", documentOf(0x34), 1000, 1000, 100);
    QSignalSpy finished(&post, &HttpPost::finished);
    post.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(post.isFinished());
    QCOMPARE(int(post.error()), error);
    QCOMPARE(post.status(), status);
    QCOMPARE(post.answer(), answer);
    QVERIFY(!post.errorString().isEmpty() || error == HttpPost::NoError);
}

QTEST_GUILESS_MAIN(TestUploader)
#include "tst_uploader.moc"
