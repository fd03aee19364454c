#include "singleinstance.h"

#include "logging.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
const QByteArray shownAnswer = QByteArrayLiteral("shown\n");

// The socket's name must differ between users who share /tmp (or the
// Windows pipe namespace), and the data folder is each user's own.
QString serverNameFor(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(
        QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("ostrel-reporter-") + QString::fromLatin1(hash.toHex().left(16));
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , folder(folder)
    , name(serverNameFor(folder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath() const
{
    return QDir(folder).filePath(QStringLiteral("ostrel-reporter.lock"));
}

SingleInstance::Outcome SingleInstance::start(int waitMs)
{
    if (!QDir().mkpath(folder))
        return Outcome::NoLock;
    lock = std::make_unique<QLockFile>(lockFilePath());
    // The program runs for hours: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return Outcome::First;
    const QLockFile::LockError error = lock->error();
    lock.reset();
    if (error != QLockFile::LockFailedError)
        return Outcome::NoLock;
    return askOtherToShow(waitMs) ? Outcome::OtherShown : Outcome::OtherSilent;
}

bool SingleInstance::listen()
{
    if (!lock || !lock->isLocked() || server)
        return false;
    // Holding the lock, any socket left under the name is a dead copy's.
    QLocalServer::removeServer(name);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        qCDebug(lcApp).noquote() << "cannot listen for other copies:" << server->errorString();
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > 64)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(64);
                if (line == showRequest) {
                    qCDebug(lcApp) << "shown on request of a second copy";
                    emit showRequested();
                    socket->write(shownAnswer);
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askOtherToShow(int waitMs)
{
    // The first copy takes its lock a moment before it listens: try again
    // until it answers or the time is up.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(qBound<qint64>(1, deadline.remainingTime(), 1000)))) {
            socket.write(showRequest);
            // The answer comes once the first copy's event loop has shown
            // the window; a modal dialog of its own still lets it answer.
            bool shown = socket.waitForBytesWritten(int(qBound<qint64>(1, deadline.remainingTime(), 2000)));
            while (shown && !socket.canReadLine())
                shown = socket.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), 60000)));
            shown = shown && socket.readLine(64) == shownAnswer;
            socket.abort();
            if (shown)
                return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}
