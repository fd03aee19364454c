#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

// A plain HTTP proxy on 127.0.0.1 for the tests, in the thread that makes it:
// it takes a request in absolute form ("POST http://host:port/path HTTP/1.1"),
// passes it on in origin form to that host and the answer back, one request
// per connection. It serves while the test waits for events.
class HttpProxy : public QObject
{
    Q_OBJECT
public:
    explicit HttpProxy(QObject *parent = nullptr);
    ~HttpProxy() override;

    bool start();
    quint16 port() const { return server.serverPort(); }
    // The request lines the proxy was given, as they came.
    QList<QByteArray> requestLines() const { return lines; }

private:
    void accept();

    QTcpServer server;
    QList<QByteArray> lines;
};
