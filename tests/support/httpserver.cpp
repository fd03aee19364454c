/*
 * Serves canned or computed HTTP answers to a test from a second thread. HttpServer starts a
 * ServerThread whose run() stays in HttpServerPrivate::serve(), which listens, reports the result
 * to the waiting start() and makes a Connection per client. A Connection cuts its byte stream into
 * requests, has each recorded, asks answerFor() for the answer and sends it at once, late or byte
 * by byte. The test's thread and the server thread share the handler, the answers by path and the
 * recorded requests through HttpServerPrivate, under its mutex. start() has to come before the
 * port and URLs are of use.
 */
#include "httpserver.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Requests whose headers do not end within this many bytes are refused.
constexpr int maxHeaderSize = 1024 * 1024;

// A status without an entry still gets a well-formed status line, ending in "Unknown".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return QByteArrayLiteral("Continue");
    case 200: return QByteArrayLiteral("OK");
    case 201: return QByteArrayLiteral("Created");
    case 202: return QByteArrayLiteral("Accepted");
    case 204: return QByteArrayLiteral("No Content");
    case 301: return QByteArrayLiteral("Moved Permanently");
    case 302: return QByteArrayLiteral("Found");
    case 303: return QByteArrayLiteral("See Other");
    case 304: return QByteArrayLiteral("Not Modified");
    case 307: return QByteArrayLiteral("Temporary Redirect");
    case 308: return QByteArrayLiteral("Permanent Redirect");
    case 400: return QByteArrayLiteral("Bad Request");
    case 401: return QByteArrayLiteral("Unauthorized");
    case 403: return QByteArrayLiteral("Forbidden");
    case 404: return QByteArrayLiteral("Not Found");
    case 405: return QByteArrayLiteral("Method Not Allowed");
    case 408: return QByteArrayLiteral("Request Timeout");
    case 413: return QByteArrayLiteral("Payload Too Large");
    case 429: return QByteArrayLiteral("Too Many Requests");
    case 431: return QByteArrayLiteral("Request Header Fields Too Large");
    case 500: return QByteArrayLiteral("Internal Server Error");
    case 501: return QByteArrayLiteral("Not Implemented");
    case 502: return QByteArrayLiteral("Bad Gateway");
    case 503: return QByteArrayLiteral("Service Unavailable");
    case 504: return QByteArrayLiteral("Gateway Timeout");
    default: return QByteArrayLiteral("Unknown");
    }
}

// Looks for one entry in a comma-separated header value, ignoring case and spaces: "Upgrade,
// Keep-Alive" has the token "keep-alive". Only the header's side is lowered, so the token must be
// passed in lower case.
bool hasToken(const QByteArray &headerValue, const QByteArray &token)
{
    const QList<QByteArray> parts = headerValue.split(',');
    for (const QByteArray &part : parts) {
        if (part.trimmed().toLower() == token)
            return true;
    }
    return false;
}

} // namespace

class HttpServerPrivate
{
public:
    explicit HttpServerPrivate(HttpServer *q) : q(q) {}

    void record(const HttpRequest &request);
    HttpResponse answerFor(const HttpRequest &request);
    void serve();  // body of the server thread

    HttpServer *const q;
    // Held for each access to the start result, the handler, the answers, the requests and the
    // connection count. It is not recursive, so no method may call another that locks it while
    // holding it.
    mutable QMutex mutex;
    QWaitCondition started;
    bool listening = false;
    bool startDone = false;
    quint16 port = 0;
    HttpServer::Handler handler;
    QMap<QByteArray, QList<HttpResponse>> responses;
    QList<HttpRequest> requests;
    quint64 connectionCount = 0;
    QThread *thread = nullptr;
};

namespace {

// One client connection, living in the server thread. Requests on it are
// answered one after another: while an answer is pending, further data stays
// in the buffer.
class Connection : public QObject
{
public:
    Connection(QTcpSocket *socket, quint64 serial, HttpServerPrivate *d, QObject *parent)
        : QObject(parent), m_socket(socket), m_serial(serial), m_d(d)
    {
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, &Connection::readData);
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // Bytes that arrived before the connect above may bring no further readyRead, so they are
        // read now.
        if (m_socket->bytesAvailable() > 0)
            readData();
    }

private:
    void readData()
    {
        m_buffer += m_socket->readAll();
        processBuffer();
    }

    // Handles as many complete requests as the buffer holds, since one read may bring part of a
    // request or several. m_haveHeader remembers between reads that the head is already parsed and
    // only the body is awaited. The loop stops when bytes are missing or when an answer sets
    // m_busy; whoever clears m_busy must call this again, or requests already buffered would wait
    // for new data.
    void processBuffer()
    {
        while (!m_busy) {
            if (!m_haveHeader) {
                const int end = m_buffer.indexOf("\r\n\r\n");
                if (end < 0) {
                    if (m_buffer.size() > maxHeaderSize)
                        refuse(431);
                    return;
                }
                const QByteArray head = m_buffer.left(end);
                m_buffer.remove(0, end + 4);
                if (!parseHead(head))
                    return;
                m_haveHeader = true;
                // The client may be holding the body back until it is told to go on; if the whole
                // body is already here, no interim answer is needed.
                if (m_buffer.size() < m_contentLength
                    && hasToken(m_request.headers.value("expect"), "100-continue")) {
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
            }
            if (m_buffer.size() < m_contentLength)
                return;
            m_request.body = m_buffer.left(int(m_contentLength));
            m_buffer.remove(0, int(m_contentLength));
            m_haveHeader = false;
            // Leaves an empty request behind, so nothing of this one leaks into the next.
            answer(std::exchange(m_request, HttpRequest()));
        }
    }

    // Fills m_request and the length, keep-alive and HEAD settings from the head. On false the
    // request has already been answered by refuse(), and the caller must stop.
    bool parseHead(const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
            refuse(400);
            return false;
        }
        HttpRequest request;
        request.method = requestLine.at(0);
        request.target = requestLine.at(1);
        // A target "/a?b=1" gives the path "/a" and the query "b=1"; without a question mark the
        // query is empty.
        const int question = request.target.indexOf('?');
        request.path = question < 0 ? request.target : request.target.left(question);
        request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
        request.connection = m_serial;
        request.head = head;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            // Refuses a line without a colon or with nothing before it.
            if (colon <= 0) {
                refuse(400);
                return false;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            QByteArray &stored = request.headers[name];
            stored = stored.isEmpty() ? value : stored + ", " + value;
        }
        // Only Content-Length tells processBuffer() where a body ends; the bytes of a chunked one
        // would be taken for the next request.
        if (request.headers.contains("transfer-encoding")) {
            refuse(501);
            return false;
        }
        bool ok = true;
        const QByteArray length = request.headers.value("content-length", "0");
        m_contentLength = length.toLongLong(&ok);
        // The upper limit, 1073741823, keeps the casts to int in processBuffer() in range. A
        // length of 3000000000 gets 413, while "abc", -1 or a repeated header joined to "5, 5"
        // gets 400.
        if (!ok || m_contentLength < 0 || m_contentLength > std::numeric_limits<int>::max() / 2) {
            refuse(length.isEmpty() || !ok || m_contentLength < 0 ? 400 : 413);
            return false;
        }
        const QByteArray connection = request.headers.value("connection");
        // HTTP/1.0 closes after the answer unless keep-alive is asked for; later versions stay
        // open unless close is asked for.
        m_keepAlive = requestLine.at(2) == "HTTP/1.0" ? hasToken(connection, "keep-alive")
                                                       : !hasToken(connection, "close");
        m_headOnly = request.method == "HEAD";
        m_request = std::move(request);
        return true;
    }

    // Records the request before looking up its answer, so a client that has its answer can rely
    // on the request being in the list. Of the special answers, drop wins over silent, silent over
    // raw, and raw over a delay. Each of these sets m_busy, which ends the loop in
    // processBuffer().
    void answer(const HttpRequest &request)
    {
        m_d->record(request);
        const HttpResponse response = m_d->answerFor(request);
        if (response.drop) {
            m_busy = true;
            m_socket->abort();
            deleteLater();
            return;
        }
        if (response.silent) {
            m_busy = true;
            return;
        }
        if (!response.raw.isEmpty()) {
            m_busy = true;
            m_socket->write(response.raw);
            m_socket->disconnectFromHost();
            return;
        }
        const bool keepAlive = m_keepAlive;
        const bool headOnly = m_headOnly;
        if (response.delayMs > 0) {
            m_busy = true;
            // A precise timer: a coarse one may fire up to 5 % early.
            QTimer::singleShot(response.delayMs, Qt::PreciseTimer, this,
                               [this, response, keepAlive, headOnly] {
                // Cleared before sending, because send() may set it again for a trickled body or a
                // closing connection. Requests that came in during the delay are then taken from
                // the buffer. The timer is bound to this object, so nothing is sent if the
                // connection has gone by then.
                m_busy = false;
                send(response, keepAlive, headOnly);
                processBuffer();
            });
            return;
        }
        send(response, keepAlive, headOnly);
    }

    void send(const HttpResponse &response, bool keepAlive, bool headOnly)
    {
        const int status = response.status;
        // Statuses below 200, 204 and 304 have no body, so the content headers are left out and
        // any body set is ignored.
        const bool hasBody = !(status < 200 || status == 204 || status == 304);
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
                         + "\r\n";
        if (hasBody) {
            out += "Content-Type: " + response.contentType + "\r\n";
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        }
        if (!response.location.isEmpty())
            out += "Location: " + response.location + "\r\n";
        for (const auto &header : response.headers)
            out += header.first + ": " + header.second + "\r\n";
        out += keepAlive ? QByteArrayLiteral("Connection: keep-alive\r\n")
                         : QByteArrayLiteral("Connection: close\r\n");
        out += "\r\n";
        // The head goes out at once and only the body is slowed. A HEAD request skips this: it
        // gets the length of the body but not the body.
        if (hasBody && !headOnly && response.trickleMs > 0 && !response.body.isEmpty()) {
            m_socket->write(out);
            trickle(response.body, response.trickleMs, keepAlive);
            return;
        }
        if (hasBody && !headOnly)
            out += response.body;
        m_socket->write(out);
        if (!keepAlive) {
            // Keeps later data from being answered on a connection that is closing;
            // disconnectFromHost() still writes out what is pending.
            m_busy = true;
            m_socket->disconnectFromHost();
        }
    }

    // A league that keeps the connection busy with a byte now and then.
    void trickle(const QByteArray &body, int intervalMs, bool keepAlive)
    {
        m_busy = true;
        auto *timer = new QTimer(this);
        // Shared, because the lambda cannot change its own captured copies. The body "abc" at 50
        // ms goes out at about 50, 100 and 150 ms, and the third tick ends the timer.
        auto sent = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, this, [this, timer, body, sent, keepAlive] {
            m_socket->write(body.mid(*sent, 1));
            if (++*sent < body.size())
                return;
            timer->deleteLater();
            if (!keepAlive) {
                m_socket->disconnectFromHost();
                return;
            }
            m_busy = false;
            processBuffer();
        });
        timer->start(intervalMs);
    }

    // Answers a request that cannot be served and gives up the connection.
    void refuse(int status)
    {
        HttpResponse response;
        response.status = status;
        response.body = reasonPhrase(status);
        // What follows a bad request cannot be told apart into requests, so it is thrown away. A
        // refused request never reaches answer() and is therefore not recorded.
        m_buffer.clear();
        send(response, false, false);
    }

    QTcpSocket *const m_socket;
    const quint64 m_serial;
    HttpServerPrivate *const m_d;
    QByteArray m_buffer;
    HttpRequest m_request;
    qint64 m_contentLength = 0;
    bool m_haveHeader = false;
    bool m_keepAlive = true;
    bool m_headOnly = false;
    // Set while an answer is pending or the connection is being given up; it keeps the answers in
    // the order of the requests.
    bool m_busy = false;
};

// Runs serve() as the whole thread, so the server and sockets made in it belong to that thread and
// its event loop.
class ServerThread : public QThread
{
public:
    explicit ServerThread(HttpServerPrivate *d) : m_d(d) {}

protected:
    void run() override { m_d->serve(); }

private:
    HttpServerPrivate *const m_d;
};

} // namespace

void HttpServerPrivate::serve()
{
    QTcpServer server;
    const bool ok = server.listen(QHostAddress::LocalHost, 0);
    {
        // Result and flag are set under one lock, so start() wakes to a complete result, also when
        // listening failed.
        QMutexLocker locker(&mutex);
        listening = ok;
        port = ok ? server.serverPort() : 0;
        startDone = true;
        started.wakeAll();
    }
    if (!ok)
        return;

    // Declared after the server so that connections go first.
    QObject connections;
    QObject::connect(&server, &QTcpServer::newConnection, &connections, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            quint64 serial;
            {
                QMutexLocker locker(&mutex);
                serial = ++connectionCount;
            }
            new Connection(socket, serial, this, &connections);
        }
    });
    QEventLoop loop;
    loop.exec();
}

// Stores the request first and only then queues the signal to the thread of q, so a slot finds the
// request already in the list.
void HttpServerPrivate::record(const HttpRequest &request)
{
    {
        QMutexLocker locker(&mutex);
        requests.append(request);
    }
    QMetaObject::invokeMethod(
        q, [q = q, request] { emit q->requestReceived(request); }, Qt::QueuedConnection);
}

// Asks the handler first, then the answers by path, and falls back to 404, also for a path given
// an empty list.
HttpResponse HttpServerPrivate::answerFor(const HttpRequest &request)
{
    HttpServer::Handler currentHandler;
    {
        QMutexLocker locker(&mutex);
        currentHandler = handler;
    }
    // Called without the lock so that the handler may use the server.
    if (currentHandler) {
        if (std::optional<HttpResponse> response = currentHandler(request))
            return *response;
    }
    QMutexLocker locker(&mutex);
    const auto it = responses.find(request.path);
    if (it == responses.end() || it->isEmpty()) {
        HttpResponse notFound;
        notFound.status = 404;
        notFound.body = QByteArrayLiteral("Not Found");
        return notFound;
    }
    // The last answer is returned but not taken: with A and B queued, three requests get A, B and
    // B.
    return it->size() > 1 ? it->takeFirst() : it->first();
}

HttpServer::HttpServer(QObject *parent) : QObject(parent), d(new HttpServerPrivate(this))
{
    qRegisterMetaType<HttpRequest>();
}

HttpServer::~HttpServer()
{
    if (d->thread) {
        // Ends the thread's event loop; the thread then closes every connection.
        d->thread->quit();
        // Deleting a QThread that still runs is fatal, and serve() uses the private object until
        // it returns.
        d->thread->wait();
        delete d->thread;
    }
}

bool HttpServer::start()
{
    // A second call starts nothing new: it reports whether the first one got a port, which stays 0
    // after a failed listen.
    if (d->thread)
        return port() != 0;
    d->thread = new ServerThread(d.get());
    d->thread->start();
    QMutexLocker locker(&d->mutex);
    // The flag covers both a thread that finished listening before this wait and a wake-up without
    // cause.
    while (!d->startDone)
        d->started.wait(&d->mutex);
    return d->listening;
}

quint16 HttpServer::port() const
{
    QMutexLocker locker(&d->mutex);
    return d->port;
}

QUrl HttpServer::url() const
{
    QUrl result;
    result.setScheme(QStringLiteral("http"));
    result.setHost(QStringLiteral("127.0.0.1"));
    result.setPort(port());
    return result;
}

QUrl HttpServer::url(const QString &pathAndQuery) const
{
    return url().resolved(QUrl(pathAndQuery));
}

void HttpServer::setHandler(Handler handler)
{
    QMutexLocker locker(&d->mutex);
    d->handler = std::move(handler);
}

// A queue of one, so the answer stays for every further request to the path.
void HttpServer::setResponse(const QByteArray &path, const HttpResponse &response)
{
    queueResponses(path, {response});
}

void HttpServer::queueResponses(const QByteArray &path, const QList<HttpResponse> &responses)
{
    QMutexLocker locker(&d->mutex);
    // Replaces what was left of an earlier queue for this path.
    d->responses.insert(path, responses);
}

QList<HttpRequest> HttpServer::requests() const
{
    QMutexLocker locker(&d->mutex);
    return d->requests;
}

QList<HttpRequest> HttpServer::requests(const QByteArray &path) const
{
    QMutexLocker locker(&d->mutex);
    QList<HttpRequest> result;
    for (const HttpRequest &request : qAsConst(d->requests)) {
        if (request.path == path)
            result.append(request);
    }
    return result;
}

int HttpServer::requestCount(const QByteArray &path) const
{
    QMutexLocker locker(&d->mutex);
    if (path.isEmpty())
        return d->requests.size();
    return int(std::count_if(d->requests.cbegin(), d->requests.cend(),
                             [&path](const HttpRequest &request) { return request.path == path; }));
}

// Counts everything recorded since the last clearRequests(), not just what arrives during the
// call.
bool HttpServer::waitForRequests(int count, int timeoutMs, const QByteArray &path)
{
    if (requestCount(path) >= count)
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // requestReceived arrives after the request was recorded, so no arrival is missed.
    connect(this, &HttpServer::requestReceived, &loop, [&] {
        if (requestCount(path) >= count)
            loop.quit();
    });
    timeout.start(timeoutMs);
    loop.exec();
    // Counted afresh, so a request that came in just as the time ran out still counts.
    return requestCount(path) >= count;
}

// Leaves the handler, the queued answers and the connection serials as they are.
void HttpServer::clearRequests()
{
    QMutexLocker locker(&d->mutex);
    d->requests.clear();
}
