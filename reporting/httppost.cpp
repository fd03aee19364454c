/*
 * Sends one POST request over its own TCP or TLS socket and reads the answer piece by piece.
 * start() connects, send() writes the request once the connection is ready, and readAnswer()
 * gathers bytes in `incoming` and moves through the stages: the head, then a body of known length,
 * in chunks, or up to the close. Body bytes pass through take(), which keeps the first part and
 * counts them all. Every outcome, good or bad, ends in finish(), which lets the first one stand
 * and emits finished() once. An object serves a single request.
 */
#include "httppost.h"

#include <QTcpSocket>
#ifndef QT_NO_SSL
#include <QSslSocket>
#endif

namespace {

// An answer's head (status line and headers) is a few hundred bytes.
constexpr int headLimit = 64 * 1024;
// A chunk-size line, with extensions.
constexpr int chunkLineLimit = 4 * 1024;

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

int defaultPort(const QUrl &url)
{
    return isHttps(url) ? 443 : 80;
}

// Looks for a whole item in a comma-separated list, ignoring case and blanks: "gzip, Chunked" has
// "chunked". The token itself must be given in lower case.
bool hasToken(const QByteArray &value, const QByteArray &token)
{
    const QList<QByteArray> parts = value.split(',');
    for (const QByteArray &part : parts) {
        if (part.trimmed().toLower() == token)
            return true;
    }
    return false;
}

} // namespace

// The timeout limits silence, not the whole exchange, since each sign of progress starts it again.
// Zero or less means 60000 ms.
HttpPost::HttpPost(const QUrl &url, const QByteArray &contentType, const QByteArray &body,
                   int idleTimeoutMs, qint64 answerLimit, int answerKept, QObject *parent)
    : QObject(parent)
    , url(url)
    , contentType(contentType)
    , body(body)
    , idleTimeoutMs(idleTimeoutMs > 0 ? idleTimeoutMs : 60000)
    , answerLimit(answerLimit)
    , answerKept(answerKept)
{
    idle.setSingleShot(true);
    connect(&idle, &QTimer::timeout, this,
            [this] { finish(TimedOut, QStringLiteral("timed out")); });
}

HttpPost::~HttpPost()
{
    if (socket) {
        // Disconnected first, so that abort() cannot call closed() on an object being destroyed.
        // finished() is not emitted from here.
        socket->disconnect(this);
        socket->abort();
    }
}

QByteArray HttpPost::requestHead(const QUrl &url, const QByteArray &contentType, qint64 length)
{
    // The path and query stay percent-encoded, as a request line must not contain blanks: path /up
    // with query a=1 becomes "/up?a=1".
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // Only an IPv6 address has colons in the host. QUrl returns it without the brackets that the
    // Host header needs to tell it from a port.
    if (host.contains(':'))
        host = '[' + host + ']';
    // The port is named only when it differs from the scheme's default: 8080 is added, 443 with
    // https is not.
    if (url.port() != -1 && url.port() != defaultPort(url))
        host += ':' + QByteArray::number(url.port());
    // The agent Qt's access manager named: some hosts turn away requests without one.
    return "POST " + target + " HTTP/1.1\r\n"
           "Host: " + host + "\r\n"
           "Content-Type: " + contentType + "\r\n"
           "Content-Length: " + QByteArray::number(length) + "\r\n"
           "Connection: close\r\n"
           "User-Agent: Mozilla/5.0\r\n"
           "\r\n";
}

void HttpPost::start()
{
    // A second call does nothing, nor does a call after abort().
    if (socket || done)
        return;
    const QString host = url.host();
    if (host.isEmpty() || !url.isValid()) {
        // Queued, so that finished() does not arrive while the caller is still inside start().
        QMetaObject::invokeMethod(
            this, [this] { finish(OtherError, QStringLiteral("no address")); }, Qt::QueuedConnection);
        return;
    }
#ifndef QT_NO_SSL
    if (isHttps(url))
        socket = new QSslSocket(this);
#endif
    if (!socket)
        socket = new QTcpSocket(this);
    connect(socket, &QAbstractSocket::readyRead, this, &HttpPost::readAnswer);
    // A long upload on a slow line does not time out as long as some bytes leave.
    connect(socket, &QAbstractSocket::bytesWritten, this, [this] { idle.start(idleTimeoutMs); });
    connect(socket, &QAbstractSocket::errorOccurred, this, &HttpPost::socketError);
    connect(socket, &QAbstractSocket::disconnected, this, &HttpPost::closed);
    idle.start(idleTimeoutMs);
    const quint16 port = quint16(url.port(defaultPort(url)));
#ifndef QT_NO_SSL
    // A TLS socket also emits connected, before its handshake. The request waits for encrypted
    // instead, and the early return keeps send() from being connected to both and writing twice.
    if (auto *secure = qobject_cast<QSslSocket *>(socket)) {
        connect(secure, &QSslSocket::encrypted, this, &HttpPost::send);
        secure->connectToHostEncrypted(host, port);
        return;
    }
#endif
    connect(socket, &QAbstractSocket::connected, this, &HttpPost::send);
    socket->connectToHost(host, port);
}

void HttpPost::abort()
{
    // Emits finished() before returning, unless the request has already ended.
    finish(Cancelled, QStringLiteral("cancelled"));
}

void HttpPost::send()
{
    // Turns off the delay in which TCP collects small writes.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    idle.start(idleTimeoutMs);
    socket->write(requestHead(url, contentType, body.size()));
    socket->write(body);
    // The socket holds the bytes now.
    body.clear();
    // As much as the connection takes leaves now, not at the next turn of
    // the event loop.
    socket->flush();
}

void HttpPost::readAnswer()
{
    if (done)
        return;
    idle.start(idleTimeoutMs);
    incoming += socket->readAll();
    // One read can bring the head together with part of the body, so a finished head goes round
    // again at its new stage. The other stages take what there is and return.
    for (;;) {
        switch (stage) {
        case Stage::Head:
            if (!readHead())
                return;
            break;
        case Stage::Body: {
            // With a length of 10 and 6 bytes here, 4 remain and the next read goes on from there.
            // Bytes beyond the length are not taken.
            const qint64 size = qMin<qint64>(remaining, incoming.size());
            take(incoming.constData(), size);
            incoming.remove(0, int(size));
            remaining -= size;
            if (done)
                return;
            // Also ends an answer of length 0, which reaches this stage straight from its head.
            if (remaining == 0)
                finish(NoError);
            return;
        }
        case Stage::Chunks:
            readChunks();
            return;
        case Stage::UntilClose:
            take(incoming.constData(), incoming.size());
            incoming.clear();
            return;
        case Stage::Done:
            return;
        }
    }
}

// True when the head was read and the body may follow.
bool HttpPost::readHead()
{
    // The blank line may be split between two reads, so the search runs over all that has been
    // gathered.
    const int end = incoming.indexOf("\r\n\r\n");
    if (end < 0) {
        if (incoming.size() > headLimit)
            finish(BadAnswer, QStringLiteral("answer without end of head"));
        return false;
    }
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = incoming.left(end).split('\n');
    incoming.remove(0, end + 4);
    const QByteArray statusLine = lines.value(0).trimmed();
    const int firstBlank = statusLine.indexOf(' ');
    bool ok = false;
    // In "HTTP/1.1 200 OK" the first blank is at 8, the code at 9 to 11 and the phrase from 13 on.
    const int code = statusLine.mid(firstBlank + 1, 3).toInt(&ok);
    if (!statusLine.startsWith("HTTP/1.") || firstBlank < 0 || !ok || code < 100 || code > 999) {
        finish(BadAnswer, QStringLiteral("not an HTTP answer"));
        return false;
    }
    // The stage is still Head, so the loop in readAnswer() calls this method again for the next
    // head.
    if (code < 200 && code != 101) {
        // "100 Continue" and other interim answers: the final one follows.
        return true;
    }
    statusCode = code;
    phrase = statusLine.mid(firstBlank + 5).trimmed();
    QByteArray transferEncoding;
    qint64 length = -1;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            length = value.toLongLong(&ok);
            if (!ok || length < 0) {
                finish(BadAnswer, QStringLiteral("bad length of the answer"));
                return false;
            }
        } else if (name == "transfer-encoding") {
            transferEncoding += transferEncoding.isEmpty() ? value : ", " + value;
        }
    }
    // These answers have no body whatever their headers say; waiting for one would end in a
    // timeout or a closed connection. Below 200 only 101 gets this far.
    if (code == 204 || code == 304 || code < 200) {
        finish(NoError);
        return false;
    }
    // Chunked encoding takes precedence over a length. The total is not known in advance then, so
    // the limit is checked in take() as the bytes come.
    if (!transferEncoding.isEmpty() && hasToken(transferEncoding, "chunked")) {
        stage = Stage::Chunks;
        remaining = -1;
    } else if (length >= 0) {
        if (length > answerLimit) {
            finish(AnswerTooLong, QStringLiteral("answer too long"));
            return false;
        }
        stage = Stage::Body;
        remaining = length;
    } else {
        // With neither a length nor chunks, the end of the connection is the end of the body.
        stage = Stage::UntilClose;
    }
    return true;
}

// A chunked body: `remaining` is the rest of the current chunk; -1 waits for
// a size line, -2 for the line end after a chunk, -3 for the end of trailers.
bool HttpPost::readChunks()
{
    // For "5", "hello", "0" and an empty line, `remaining` goes from -1 to 5, then -2 after the
    // data, -1 after its line end, and -3 at the zero size; the empty line finishes the answer.
    // The state outlives the call, so the bytes may be split anywhere.
    while (!done) {
        if (remaining > 0) {
            const qint64 size = qMin<qint64>(remaining, incoming.size());
            if (size == 0)
                return false;
            take(incoming.constData(), size);
            incoming.remove(0, int(size));
            remaining -= size;
            if (remaining == 0)
                remaining = -2;
            continue;
        }
        const int lineEnd = incoming.indexOf("\r\n");
        if (lineEnd < 0) {
            // An unfinished line may wait for more bytes, but not grow without end.
            if (incoming.size() > chunkLineLimit)
                finish(BadAnswer, QStringLiteral("bad chunk in the answer"));
            return false;
        }
        const QByteArray line = incoming.left(lineEnd);
        incoming.remove(0, lineEnd + 2);
        if (remaining == -2) {
            if (!line.isEmpty()) {
                finish(BadAnswer, QStringLiteral("bad chunk in the answer"));
                return false;
            }
            remaining = -1;
        } else if (remaining == -3) {
            // Trailer lines that are not empty are dropped.
            if (line.isEmpty()) {
                finish(NoError);
                return true;
            }
        } else {
            const int extension = line.indexOf(';');
            bool ok = false;
            // The size is hexadecimal, and anything after a semicolon is ignored: "1a;x=y" means
            // 26 bytes.
            const qint64 size = (extension < 0 ? line : line.left(extension)).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                finish(BadAnswer, QStringLiteral("bad chunk in the answer"));
                return false;
            }
            remaining = size == 0 ? -3 : size;
        }
    }
    return done;
}

void HttpPost::take(const char *data, qint64 size)
{
    if (size <= 0)
        return;
    // With room for 100 bytes, pieces of 80 and 50 store 80 and then 20, while `received` reaches
    // 130. The limit therefore covers the whole answer, not just the kept part.
    if (kept.size() < answerKept)
        kept.append(data, int(qMin<qint64>(size, answerKept - kept.size())));
    received += size;
    if (received > answerLimit)
        finish(AnswerTooLong, QStringLiteral("answer too long"));
}

void HttpPost::closed()
{
    if (done)
        return;
    // The last bytes can still be waiting in the socket when the close is reported, and they may
    // complete the answer.
    if (socket->bytesAvailable() > 0)
        readAnswer();
    if (done)
        return;
    // A close is the proper end only for a body without a stated length; at any other stage the
    // answer was cut short.
    if (stage == Stage::UntilClose)
        finish(NoError);
    else
        finish(ConnectionClosed, QStringLiteral("connection closed"));
}

void HttpPost::socketError()
{
    if (done)
        return;
    switch (socket->error()) {
    // Qt reports the other side's close as an error, yet it may be the normal end of an answer, so
    // closed() decides.
    case QAbstractSocket::RemoteHostClosedError:
        closed();
        return;
    case QAbstractSocket::ConnectionRefusedError:
        finish(ConnectionRefused, QStringLiteral("refused"));
        return;
    case QAbstractSocket::HostNotFoundError:
        finish(HostNotFound, QStringLiteral("host not found"));
        return;
    case QAbstractSocket::SocketTimeoutError:
        finish(TimedOut, QStringLiteral("timed out"));
        return;
    default:
        finish(OtherError, socket->errorString());
        return;
    }
}

void HttpPost::finish(Error error, const QString &text)
{
    if (done)
        return;
    // Set before the socket is touched and before the signal, so that a nested call returns at
    // once.
    done = true;
    stage = Stage::Done;
    failure = error;
    failureText = text;
    idle.stop();
    body.clear();
    incoming.clear();
    if (socket) {
        // abort() can emit disconnected; with the connections gone it does not lead back into
        // closed().
        socket->disconnect(this);
        socket->abort();
    }
    // Methods such as readAnswer() still read `done` after this returns, so a directly connected
    // slot must use deleteLater() and not delete the object.
    emit finished();
}
