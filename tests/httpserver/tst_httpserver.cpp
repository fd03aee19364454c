/*
 * Exercises an HTTP test server from the outside, through Qt's network client and, where exact
 * bytes matter, through plain TCP sockets. Each test first tells the server what to answer for a
 * path, then sends requests, then compares both what came back and what the server recorded. A
 * fresh server and client are made before a test function or data row and torn down after it, so
 * request counts start at zero. The socket tests wait in blocking calls that run no event loop in
 * the test's thread, so the server has to answer without that loop.
 */
#include "httpserver.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

HttpResponse answer(int status, const QByteArray &body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

// Waits for the reply by running the event loop. The early return is needed because a reply that
// is already finished has emitted its signal, and a spy made now would wait out the whole timeout.
// False means the time ran out, not that the request failed: an error reply counts as finished
// too.
bool finish(QNetworkReply *reply, int timeoutMs = 10000)
{
    if (reply->isFinished())
        return true;
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return finished.wait(timeoutMs);
}

// Gives 0 when no HTTP status was received, for instance after a cancelled request, because an
// invalid QVariant converts to 0.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Appends to what the caller passes in, so leftovers of an earlier exchange must be cleared first
// or an old marker ends the wait at once. The ten seconds cover the whole loop, not a single read.
// On success the buffer may hold bytes beyond the marker.
bool readUntil(QTcpSocket &socket, QByteArray &received, const QByteArray &marker)
{
    const QDeadlineTimer deadline(10000);
    while (!received.contains(marker)) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        received += socket.readAll();
    }
    return true;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init, cleanup and the _data slots, which
// supply the rows that QFETCH reads in the slot of the same name.
class TestHttpServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fixedAnswer_data();
    void fixedAnswer();
    void largePostRecordedExactly();
    void queuedAnswers();
    void handlerComesFirst();
    void redirect_data();
    void redirect();
    void delayedAnswerDoesNotBlockOthers();
    void silentAnswerEndsInTransferTimeout();
    void destructsWithOpenConnections();
    void keepAlive_data();
    void keepAlive();
    void expectContinue();
    void rawBytesAsSent();

private:
    QNetworkReply *get(const QString &pathAndQuery);
    QNetworkReply *post(const QString &pathAndQuery, const QByteArray &body);

    // Left to the destructor, these two would go in reverse order of declaration, the client
    // first. The order wanted here is the opposite, so cleanup() resets them by hand.
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<QNetworkAccessManager> client;
};

void TestHttpServer::init()
{
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    // The addresses and the raw socket connections in the tests are built from this port, so a
    // zero would make the later failures hard to read.
    QVERIFY(server->port() != 0);
    client = std::make_unique<QNetworkAccessManager>();
}

void TestHttpServer::cleanup()
{
    // The server goes first, while the client still holds its connections.
    server.reset();
    // Takes the replies along: a QNetworkReply is a child of its manager, which is why the tests
    // don't delete the ones they get.
    client.reset();
}

// Returns before anything is sent or received; the caller has to run the event loop, as finish()
// does. The client keeps ownership of the reply.
QNetworkReply *TestHttpServer::get(const QString &pathAndQuery)
{
    return client->get(QNetworkRequest(server->url(pathAndQuery)));
}

QNetworkReply *TestHttpServer::post(const QString &pathAndQuery, const QByteArray &body)
{
    QNetworkRequest request(server->url(pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return client->post(request, body);
}

void TestHttpServer::fixedAnswer_data()
{
    QTest::addColumn<QByteArray>("servedPath");  // empty: nothing set
    QTest::addColumn<QString>("requested");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("version") << QByteArray("/vantor-version.php")
                             << QStringLiteral("/vantor-version.php") << 200
                             << QByteArray("1.4.2") << QByteArray("text/plain");
    QTest::newRow("path with query")
        << QByteArray("/profiles/76561198000000001")
        << QStringLiteral("/profiles/76561198000000001?xml=1") << 200
        << QByteArray("<profile><steamID>Ann</steamID></profile>")
        << QByteArray("text/xml; charset=utf-8");
    // An error status must not cost the answer its body or content type: the client reports an
    // error for 503, yet both can still be read from the reply.
    QTest::newRow("server error") << QByteArray("/vantor-version.php")
                                  << QStringLiteral("/vantor-version.php") << 503
                                  << QByteArray("busy") << QByteArray("text/html");
    QTest::newRow("unknown path") << QByteArray() << QStringLiteral("/nothing-here?a=b") << 404
                                  << QByteArray("Not Found") << QByteArray("text/plain");
}

void TestHttpServer::fixedAnswer()
{
    QFETCH(QByteArray, servedPath);
    QFETCH(QString, requested);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);

    // With an empty path nothing is registered, and the 404 with its "Not Found" text has to come
    // from the server by itself.
    if (!servedPath.isEmpty()) {
        HttpResponse response = answer(status, body);
        response.contentType = contentType;
        server->setResponse(servedPath, response);
    }
    QNetworkReply *reply = get(requested);
    QVERIFY(finish(reply));
    QCOMPARE(statusOf(reply), status);
    QCOMPARE(reply->rawHeader("Content-Type"), contentType);
    QCOMPARE(reply->readAll(), body);

    const QList<HttpRequest> requests = server->requests();
    QCOMPARE(requests.size(), 1);
    const HttpRequest &request = requests.first();
    const QByteArray target = requested.toUtf8();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, target);
    // The recorded target is split at the first question mark: "/nothing-here?a=b" gives the path
    // "/nothing-here" and the query "a=b". Without one, indexOf() returns -1, the path is the
    // whole target and the query is empty.
    const int question = target.indexOf('?');
    QCOMPARE(request.path, question < 0 ? target : target.left(question));
    QCOMPARE(request.query, question < 0 ? QByteArray() : target.mid(question + 1));
    // Header names are looked up in lower case here, whatever case the client sent them in.
    QCOMPARE(request.headers.value("host"), "127.0.0.1:" + QByteArray::number(server->port()));
    QVERIFY(request.body.isEmpty());
}

void TestHttpServer::largePostRecordedExactly()
{
    // The array starts uninitialized, so the fill must reach its end: 3145728 bytes are exactly
    // 786432 words of four bytes. The fixed seed gives the same body on each run. The later
    // replacement takes out 24 bytes and puts in 24, with the length passed explicitly because the
    // text contains a zero byte, so the size stays the same.
    QByteArray body(3 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(20240501);
    random.fillRange(reinterpret_cast<quint32 *>(body.data()), body.size() / int(sizeof(quint32)));
    // Something that looks like the end of a header must stay part of the body.
    body.replace(body.size() / 2, 24, "\r\n\r\nPOST / HTTP/1.1\r\n\r\n\0\0", 24);
    server->setResponse("/ostrel/ostrel-report.php", answer(200, "stored"));

    QNetworkReply *reply = post(QStringLiteral("/ostrel/ostrel-report.php?version=2"), body);
    QVERIFY(finish(reply, 60000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("stored"));

    const QList<HttpRequest> requests = server->requests("/ostrel/ostrel-report.php");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    QCOMPARE(requests.first().query, QByteArray("version=2"));
    QCOMPARE(requests.first().headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(requests.first().headers.value("content-length"), QByteArray::number(body.size()));
    QVERIFY(requests.first().body == body);
}

void TestHttpServer::queuedAnswers()
{
    const QByteArray path("/ostrel/ostrel-report.php");
    // Two answers are queued but three requests follow: the first gets 500, the second 200, and
    // the third 200 again, because the last queued answer stays in force once the queue has run
    // down.
    server->queueResponses(path, {answer(500, "broken"), answer(200, "ok")});

    const std::pair<int, QByteArray> expected[] = {{500, "broken"}, {200, "ok"}, {200, "ok"}};
    for (const auto &[status, body] : expected) {
        QNetworkReply *reply = post(QString::fromLatin1(path), "{}");
        QVERIFY(finish(reply));
        QCOMPARE(statusOf(reply), status);
        QCOMPARE(reply->readAll(), body);
    }
    // Replaces the answer left over from the queue. The request count goes on across the change:
    // three posts before it and one after make four.
    server->setResponse(path, answer(202, "again"));
    QNetworkReply *reply = post(QString::fromLatin1(path), "{}");
    QVERIFY(finish(reply));
    QCOMPARE(statusOf(reply), 202);
    QCOMPARE(server->requestCount(path), 4);
}

void TestHttpServer::handlerComesFirst()
{
    server->setResponse("/a", answer(200, "by path"));
    server->setResponse("/b", answer(200, "by path"));
    // The handler is asked before the answers set by path. Returning nullopt hands the request on:
    // "/b" then gets its own answer, and "/c", which has none, gets the 404. "/a" shows the
    // precedence, since its answer by path is not used.
    server->setHandler([](const HttpRequest &request) -> std::optional<HttpResponse> {
        if (request.path != "/a")
            return std::nullopt;
        return answer(202, "by handler " + request.query);
    });
    // Must exist before the first request, as a spy misses what was emitted earlier.
    QSignalSpy received(server.get(), &HttpServer::requestReceived);

    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("/a?x=1"), "by handler x=1"},
        {QStringLiteral("/b"), "by path"},
        {QStringLiteral("/c"), "Not Found"},
    };
    for (const auto &[target, body] : cases) {
        QNetworkReply *reply = get(target);
        QVERIFY(finish(reply));
        QCOMPARE(reply->readAll(), body);
    }
    // The signal may reach this thread after the client has its answer, so the count is polled
    // while events are processed. The requests were sent one after the other, which makes index 1
    // the one for "/b".
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 3, 10000);
    QCOMPARE(received.at(1).at(0).value<HttpRequest>().path, QByteArray("/b"));
}

void TestHttpServer::redirect_data()
{
    QTest::addColumn<bool>("follow");
    QTest::newRow("seen by the client") << false;
    QTest::newRow("followed by the client") << true;
}

void TestHttpServer::redirect()
{
    QFETCH(bool, follow);
    HttpResponse moved = answer(301, "moved");
    moved.location = "/new";
    server->setResponse("/old", moved);
    server->setResponse("/new", answer(200, "here"));

    QNetworkRequest request(server->url(QStringLiteral("/old")));
    // The policy is set in both rows, so that neither rests on the library's default.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         follow ? QNetworkRequest::NoLessSafeRedirectPolicy
                                : QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = client->get(request);
    QVERIFY(finish(reply));

    if (follow) {
        QCOMPARE(statusOf(reply), 200);
        QCOMPARE(reply->url(), server->url(QStringLiteral("/new")));
        QCOMPARE(reply->readAll(), QByteArray("here"));
        // Qt 5.15's client now and then sends the redirected request twice.
        QVERIFY(server->requestCount("/old") >= 1);
        QCOMPARE(server->requestCount("/new"), 1);
        QCOMPARE(server->requests().last().path, QByteArray("/new"));
    } else {
        QCOMPARE(statusOf(reply), 301);
        // The location was given without a host, and the client must see it just so, not resolved
        // against the server's address.
        QCOMPARE(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl(),
                 QUrl(QStringLiteral("/new")));
        QCOMPARE(server->requestCount(), 1);
    }
}

void TestHttpServer::delayedAnswerDoesNotBlockOthers()
{
    const int delayMs = 2000;
    HttpResponse slowAnswer = answer(200, "slow");
    slowAnswer.delayMs = delayMs;
    server->setResponse("/slow", slowAnswer);
    server->setResponse("/fast", answer(200, "fast"));

    QElapsedTimer sinceSlow;
    // Started before the request is sent, so the measured time can't come out shorter than the
    // server's delay and the lower bound below holds on a slow machine too.
    sinceSlow.start();
    QNetworkReply *slow = get(QStringLiteral("/slow"));
    // Makes sure that the slow request has arrived before the fast one is sent; otherwise the fast
    // one could win merely by coming first.
    QVERIFY(server->waitForRequests(1, 10000, "/slow"));
    QNetworkReply *fast = get(QStringLiteral("/fast"));
    QVERIFY(finish(fast));
    QCOMPARE(fast->readAll(), QByteArray("fast"));
    QVERIFY(!slow->isFinished());

    QVERIFY(finish(slow, 30000));
    QVERIFY(sinceSlow.elapsed() >= delayMs);
    QCOMPARE(slow->readAll(), QByteArray("slow"));
    const QList<HttpRequest> requests = server->requests();
    QCOMPARE(requests.size(), 2);
    // Answers on one HTTP/1.1 connection come in the order of the requests, so the fast one could
    // not have overtaken the slow one there. Two connection numbers show that the client opened a
    // second connection.
    QVERIFY(requests.at(0).connection != requests.at(1).connection);
}

void TestHttpServer::silentAnswerEndsInTransferTimeout()
{
    HttpResponse silent;
    silent.silent = true;
    server->setResponse("/ostrel/ostrel-report.php", silent);

    QNetworkRequest request(server->url(QStringLiteral("/ostrel/ostrel-report.php")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Half a second without any transfer makes the client abort, well inside the ten seconds of
    // finish(). The error is then OperationCanceledError, and the request must still have been
    // recorded with its body.
    request.setTransferTimeout(500);
    QNetworkReply *reply = client->post(request, QByteArray("{\"match\":1}"));
    QVERIFY(finish(reply));
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(server->requests().first().body, QByteArray("{\"match\":1}"));
}

// Destroys the server while three connections are open in different states: one that gets no
// answer, one whose answer is due in a minute, and one whose request has brought 9 of its 100
// announced body bytes.
void TestHttpServer::destructsWithOpenConnections()
{
    HttpResponse silent;
    silent.silent = true;
    HttpResponse late = answer(200, "late");
    late.delayMs = 60000;
    server->setResponse("/silent", silent);
    server->setResponse("/late", late);

    QNetworkReply *silentReply = get(QStringLiteral("/silent"));
    QNetworkReply *lateReply = get(QStringLiteral("/late"));
    QTcpSocket halfRequest;
    halfRequest.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(halfRequest.waitForConnected(10000));
    halfRequest.write("POST /x HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly part");
    QVERIFY(halfRequest.waitForBytesWritten(10000));
    QVERIFY(server->waitForRequests(2));

    QElapsedTimer timer;
    timer.start();
    server.reset();
    // The limit lies far below the 60 seconds of the late answer, so a destructor that waited for
    // that answer would fail here. From the reset on the pointer is null and must not be used; the
    // second reset in cleanup() does nothing.
    QVERIFY(timer.elapsed() < 10000);

    QVERIFY(finish(silentReply));
    QVERIFY(finish(lateReply));
    // The client may retry on a closed connection and then find no server.
    QVERIFY(silentReply->error() != QNetworkReply::NoError);
    QVERIFY(lateReply->error() != QNetworkReply::NoError);
    // Polled, because the socket notices the closed connection only when its events are processed.
    QTRY_COMPARE_WITH_TIMEOUT(halfRequest.state(), QAbstractSocket::UnconnectedState, 10000);
}

void TestHttpServer::keepAlive_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("keep-alive") << false;
    QTest::newRow("Connection: close") << true;
}

void TestHttpServer::keepAlive()
{
    QFETCH(bool, close);
    const int count = 5;
    server->setResponse("/vantor-version.php", answer(200, "1.4.2"));

    // Each request is finished before the next is sent. Overlapping ones would make the client
    // open more connections and spoil the count below.
    for (int i = 0; i < count; ++i) {
        QNetworkRequest request(server->url(QStringLiteral("/vantor-version.php")));
        if (close)
            request.setRawHeader("Connection", "close");
        QNetworkReply *reply = client->get(request);
        QVERIFY(finish(reply));
        QCOMPARE(reply->readAll(), QByteArray("1.4.2"));
        QCOMPARE(reply->rawHeader("Connection"), close ? QByteArray("close") : QByteArray("keep-alive"));
    }
    QSet<quint64> connections;
    const QList<HttpRequest> requests = server->requests();
    for (const HttpRequest &request : requests)
        connections.insert(request.connection);
    QCOMPARE(requests.size(), count);
    // The set keeps one entry per connection number: five requests leave a single entry when the
    // connection is reused, and five when each request asks for it to be closed.
    QCOMPARE(connections.size(), close ? count : 1);
}

// Uses a plain socket, since the interim answer has to be seen as it goes over the wire. The head
// goes out alone, and the body follows only after the server has asked for it.
void TestHttpServer::expectContinue()
{
    server->setResponse("/upload", answer(201, "stored"));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(socket.waitForConnected(10000));
    socket.write("POST /upload HTTP/1.1\r\nHost: test\r\nContent-Length: 11\r\n"
                 "Expect: 100-continue\r\n\r\n");
    QByteArray received;
    QVERIFY(readUntil(socket, received, "\r\n\r\n"));
    // Compared as a whole, so that nothing may follow the interim answer yet. The request doesn't
    // count as received until its body is there.
    QCOMPARE(received, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
    QCOMPARE(server->requestCount(), 0);

    // Sent in two parts that together make the 11 bytes announced in the head; the flush pushes
    // the first part out before the second is written.
    socket.write("hello");
    socket.flush();
    socket.write(" world");
    // Without this the buffer would still begin with the interim answer, and the check for the 201
    // line would fail.
    received.clear();
    QVERIFY(readUntil(socket, received, "stored"));
    QVERIFY(received.startsWith("HTTP/1.1 201 Created\r\n"));
    QVERIFY(received.contains("\r\nContent-Length: 6\r\n"));
    QCOMPARE(server->requests().first().body, QByteArray("hello world"));
}

// Two requests on one connection, written in pieces, with the spacing and
// case of their headers as a client may send them: each is kept byte for byte.
void TestHttpServer::rawBytesAsSent()
{
    server->setResponse("/a", answer(200, "ok"));
    const QByteArray first("POST /a?x=1 HTTP/1.1\r\nHost: test:80\r\ncontent-TYPE:  application/json \r\n"
                           "X-Twice: 1\r\nX-Twice: 2\r\nContent-Length: 9\r\n\r\n{\"k\": 1}\n");
    const QByteArray second("GET /a HTTP/1.1\r\nHost: test\r\n\r\n");
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(socket.waitForConnected(10000));
    const QByteArray both = first + second;
    // The first request is 125 bytes long, so the piece that starts at 119 carries its last six
    // bytes and the first byte of the second request. The server has to keep that byte for the
    // next request. The last piece may be shorter, as mid() stops at the end.
    for (int at = 0; at < both.size(); at += 7) {
        socket.write(both.mid(at, 7));
        QVERIFY(socket.waitForBytesWritten(10000));
    }
    QVERIFY(server->waitForRequests(2));
    const QList<HttpRequest> requests = server->requests();
    QCOMPARE(requests.at(0).raw(), first);
    // The head ends before the blank line, whereas raw() gives head, blank line and body together.
    QCOMPARE(requests.at(0).head, first.left(first.indexOf("\r\n\r\n")));
    QCOMPARE(requests.at(0).body, QByteArray("{\"k\": 1}\n"));
    QCOMPARE(requests.at(1).raw(), second);
    QCOMPARE(requests.at(1).connection, requests.at(0).connection);
}

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// itself.
QTEST_MAIN(TestHttpServer)
#include "tst_httpserver.moc"
