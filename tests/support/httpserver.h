#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

struct HttpRequest
{
    QByteArray method;
    QByteArray target;  // path and query as sent
    QByteArray path;
    QByteArray query;   // without the '?'
    QMap<QByteArray, QByteArray> headers;  // names in lower case; repeated headers joined by ", "
    QByteArray body;
    quint64 connection = 0;  // serial number of the TCP connection it came on, from 1
    // The request line and header lines exactly as received, up to the blank
    // line that ends them (not included).
    QByteArray head;
    // The request as it came on the wire: head, blank line and body.
    QByteArray raw() const { return head + "\r\n\r\n" + body; }
};

struct HttpResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("text/plain");
    QByteArray location;  // sets a Location header (for 3xx)
    QList<QPair<QByteArray, QByteArray>> headers;  // further headers
    int delayMs = 0;      // answer after this delay; other connections are served meanwhile
    bool silent = false;  // never answer; the connection stays open until the server stops
    bool drop = false;    // close the connection instead of answering
    int trickleMs = 0;    // the body one byte at a time, one each this many ms
    QByteArray raw;       // sent as it is instead of an answer, then the connection closes
};

class HttpServerPrivate;

// An HTTP/1.1 server on 127.0.0.1 that serves from a thread of its own, so it
// answers even while the test's thread sits in a nested event loop. Keep-alive,
// Content-Length bodies of any size and "Expect: 100-continue" are supported;
// chunked request bodies are not. All public functions are thread-safe.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    // Return std::nullopt to leave a request to the answers set by path.
    using Handler = std::function<std::optional<HttpResponse>(const HttpRequest &)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool start();
    quint16 port() const;
    QUrl url() const;  // http://127.0.0.1:<port>
    QUrl url(const QString &pathAndQuery) const;

    // Called in the server's thread for every request; takes precedence over
    // the answers by path. Without either a request is answered with 404.
    void setHandler(Handler handler);
    // Answers by exact path (without query). Each request takes the next
    // queued answer; the last one stays for all further requests.
    void setResponse(const QByteArray &path, const HttpResponse &response);
    void queueResponses(const QByteArray &path, const QList<HttpResponse> &responses);

    // Every complete request so far, in order of arrival.
    QList<HttpRequest> requests() const;
    QList<HttpRequest> requests(const QByteArray &path) const;
    int requestCount(const QByteArray &path = QByteArray()) const;
    // Runs the caller's event loop until that many requests (to the path, if
    // given) have arrived; false on timeout.
    bool waitForRequests(int count, int timeoutMs = 10000, const QByteArray &path = QByteArray());
    void clearRequests();

signals:
    // Emitted in this object's thread once the request has been recorded.
    void requestReceived(const HttpRequest &request);

private:
    friend class HttpServerPrivate;
    std::unique_ptr<HttpServerPrivate> d;
};

Q_DECLARE_METATYPE(HttpRequest)
