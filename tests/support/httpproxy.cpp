/*
 * Relays plain HTTP requests from a test's client to the host each one names. HttpProxy accepts
 * connections and makes one Tunnel for each; the Tunnel gathers the request head, notes its first
 * line in the proxy's shared list, rewrites it and opens the second connection. From then on bytes
 * pass both ways until either side ends, when the Tunnel closes both sockets and deletes itself.
 */
#include "httpproxy.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Heads that do not end within this many bytes are dropped.
constexpr int headLimit = 64 * 1024;

// One client connection and, once its head is read, the connection to the
// host it names; bytes go both ways unchanged after the rewritten head.
class Tunnel : public QObject
{
public:
    Tunnel(QTcpSocket *client, QList<QByteArray> *lines, QObject *parent)
        : QObject(parent), client(client), lines(lines)
    {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, &Tunnel::fromClient);
        connect(client, &QTcpSocket::disconnected, this, &Tunnel::close);
    }

private:
    void fromClient()
    {
        // Once upstream exists the head has been passed on, so everything further is copied as it
        // is.
        if (upstream) {
            upstream->write(client->readAll());
            return;
        }
        head += client->readAll();
        const int end = head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (head.size() > headLimit)
                close();
            return;
        }
        const int lineEnd = head.indexOf("\r\n");
        const QByteArray line = head.left(lineEnd);
        // Noted before the checks below, so a refused request line is listed too.
        lines->append(line);
        const QList<QByteArray> parts = line.split(' ');
        const QUrl target(QString::fromLatin1(parts.value(1)));
        // The target must name a host: "GET /a HTTP/1.1" is answered with 400.
        if (parts.size() != 3 || !target.isValid() || target.host().isEmpty()) {
            client->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
        if (path.isEmpty())
            path = "/";
        if (target.hasQuery())
            path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
        const QByteArray rest = head.mid(lineEnd);
        head = parts.at(0) + ' ' + path + ' ' + parts.at(2) + rest;
        upstream = new QTcpSocket(this);
        connect(upstream, &QTcpSocket::readyRead, this,
                [this] { client->write(upstream->readAll()); });
        connect(upstream, &QTcpSocket::disconnected, this, &Tunnel::close);
        connect(upstream, &QTcpSocket::errorOccurred, this, &Tunnel::close);
        upstream->connectToHost(target.host(), quint16(target.port(80)));
        // Kept in order and sent once connected, as is what the client sends next.
        upstream->write(head);
        head.clear();
    }

    void close()
    {
        // Closing one socket can signal back into this method, and a remote close reports both an
        // error and a disconnect.
        if (closing)
            return;
        closing = true;
        if (upstream && upstream->bytesAvailable() > 0)
            client->write(upstream->readAll());
        client->disconnectFromHost();
        if (upstream)
            upstream->disconnectFromHost();
        deleteLater();
    }

    QTcpSocket *client;
    QTcpSocket *upstream = nullptr;
    QList<QByteArray> *lines;
    QByteArray head;
    bool closing = false;
};

} // namespace

HttpProxy::HttpProxy(QObject *parent) : QObject(parent)
{
    connect(&server, &QTcpServer::newConnection, this, &HttpProxy::accept);
}

HttpProxy::~HttpProxy() = default;

bool HttpProxy::start()
{
    return server.listen(QHostAddress::LocalHost, 0);
}

void HttpProxy::accept()
{
    // Takes every waiting connection; a later signal for one already taken finds none.
    while (QTcpSocket *client = server.nextPendingConnection())
        new Tunnel(client, &lines, this);
}
