#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// One HTTP/1.1 POST on a connection of its own. Head and body are handed to
// the socket together with Nagle's algorithm off, so the body leaves right
// behind the head. (Qt's access manager writes the head first and fetches
// the body from another thread; the body then waits for the league to
// acknowledge the head, which a delayed acknowledgement holds back ~40 ms.)
// Every wait ends: with no byte going either way for `idleTimeoutMs`, the
// post ends as timed out.
class HttpPost : public QObject
{
    Q_OBJECT

public:
    enum Error {
        NoError,
        ConnectionRefused,
        HostNotFound,
        TimedOut,
        ConnectionClosed, // before the answer was whole
        BadAnswer,        // not an HTTP answer
        AnswerTooLong,    // above `answerLimit`: the status is still known
        Cancelled,
        OtherError,
    };

    HttpPost(const QUrl &url, const QByteArray &contentType, const QByteArray &body,
             int idleTimeoutMs, qint64 answerLimit, int answerKept, QObject *parent = nullptr);
    ~HttpPost() override;

    void start();
    // Ends the post as Cancelled; finished() follows.
    void abort();

    bool isFinished() const { return done; }
    Error error() const { return failure; }
    QString errorString() const { return failureText; }
    // 0 until a status line has been read.
    int status() const { return statusCode; }
    QByteArray reasonPhrase() const { return phrase; }
    // The first `answerKept` bytes of the answer's body, and its whole size.
    QByteArray answer() const { return kept; }
    qint64 answerSize() const { return received; }

    // The head of the request, as it goes on the wire.
    static QByteArray requestHead(const QUrl &url, const QByteArray &contentType, qint64 length);

signals:
    void finished();

private:
    enum class Stage { Head, Body, Chunks, UntilClose, Done };

    void send();
    void readAnswer();
    bool readHead();
    bool readChunks();
    void take(const char *data, qint64 size);
    void closed();
    void socketError();
    void finish(Error error, const QString &text = QString());

    QUrl url;
    QByteArray contentType;
    QByteArray body;
    int idleTimeoutMs;
    qint64 answerLimit;
    int answerKept;

    QTcpSocket *socket = nullptr;
    QTimer idle;
    QByteArray incoming;
    Stage stage = Stage::Head;
    qint64 remaining = 0; // of the body, or of the current chunk
    bool done = false;
    Error failure = NoError;
    QString failureText;
    int statusCode = 0;
    QByteArray phrase;
    QByteArray kept;
    qint64 received = 0;
};
