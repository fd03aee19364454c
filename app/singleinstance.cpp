#include "singleinstance.h"

#include "logging.h"
#include "scanner/logdiscovery.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

namespace {

// One request per line, one answer line for each: "show" is answered with
// "shown" once the window is up; "log-file <path>" with "applied <text>" or
// "refused <text>"; "note <text>" with "noted"; "quit" with "quitting", and
// then the copy closes. Paths and texts are percent-encoded UTF-8.
const QByteArray showRequest = QByteArrayLiteral("show");
const QByteArray shownAnswer = QByteArrayLiteral("shown\n");
const QByteArray quitRequest = QByteArrayLiteral("quit");
const QByteArray quittingAnswer = QByteArrayLiteral("quitting\n");
const QByteArray noteRequest = QByteArrayLiteral("note ");
const QByteArray notedAnswer = QByteArrayLiteral("noted\n");
const QByteArray logFileRequest = QByteArrayLiteral("log-file ");
const QByteArray appliedAnswer = QByteArrayLiteral("applied ");
const QByteArray refusedAnswer = QByteArrayLiteral("refused ");
const int longestLine = 16384;
// A later copy says what it has to say at once; one that stays is let go.
const int connectionLimitMs = 30000;

// The socket's name must differ between users who share /tmp (or the
// Windows pipe namespace), and the data folder is each user's own.
QString serverNameFor(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(
        QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("ostrel-reporter-") + QString::fromLatin1(hash.toHex().left(16));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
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

SingleInstance::Outcome SingleInstance::start(const Request &request, int waitMs)
{
    requestAnswers.clear();
    if (!QDir().mkpath(folder))
        return Outcome::NoLock;
    if (takeLock())
        return Outcome::First;
    if (!lock || lock->error() != QLockFile::LockFailedError) {
        lock.reset();
        return Outcome::NoLock;
    }
    lock.reset();
    switch (askOther(request, waitMs)) {
    case Asked::Answered:
        return Outcome::OtherShown;
    case Asked::TookLock:
        return Outcome::First;
    case Asked::Silent:
        break;
    }
    return Outcome::OtherSilent;
}

bool SingleInstance::takeLock()
{
    lock = std::make_unique<QLockFile>(lockFilePath());
    // The program runs for hours: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    return lock->tryLock(0);
}

qint64 SingleInstance::lockOwner() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(lockFilePath()).getLockInfo(&pid, &host, &application))
        return 0;
    return pid;
}

SingleInstance::QuitOutcome SingleInstance::quitRunning(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    if (!QDir(folder).exists())
        return QuitOutcome::NoneRunning;
    if (takeLock()) {
        lock.reset();
        return QuitOutcome::NoneRunning;
    }
    lock.reset();
    const qint64 pid = lockOwner();
    // The lock goes when the copy has closed its store and its window; the
    // process ends a moment later, and its files are free only then.
    const auto whenEnded = [this, pid, &deadline, waitMs] {
        lock.reset();
        return waitForEnd(pid, int(qBound<qint64>(0, deadline.remainingTime(), waitMs))) ? QuitOutcome::Ended
                                                                                          : QuitOutcome::StillRunning;
    };
    bool asked = false;
    while (!deadline.hasExpired()) {
        if (!asked) {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (socket.waitForConnected(int(qBound<qint64>(1, deadline.remainingTime(), 1000)))) {
                socket.write(quitRequest + '\n');
                bool open = socket.waitForBytesWritten(int(qBound<qint64>(1, deadline.remainingTime(), 2000)));
                while (open && !socket.canReadLine())
                    open = socket.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), 10000)));
                const QByteArray answer = open ? socket.readLine(longestLine + 1) : QByteArray();
                socket.abort();
                if (answer == quittingAnswer)
                    asked = true;
                else if (!answer.isEmpty())
                    return QuitOutcome::StillRunning; // a copy that knows no quit request
            }
        }
        // Not listening: it is starting, or closing already.
        if (takeLock())
            return whenEnded();
        lock.reset();
        QThread::msleep(asked ? 50 : 100);
    }
    return QuitOutcome::StillRunning;
}

void SingleInstance::setLogFileHandler(std::function<Answer(const QString &path)> handler)
{
    logFileHandler = std::move(handler);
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
        delete server;
        server = nullptr;
        return false;
    }
    // A copy that is closing must not tell a later one that it has shown its
    // window: the later one would end, and then no copy would run.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::lastWindowClosed, this, [this] {
            if (QGuiApplication::quitOnLastWindowClosed())
                stopListening();
        });
    }
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening);
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(connectionLimitMs, socket, &QLocalSocket::abort);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine(longestLine + 1);
                    if (!line.endsWith('\n')) {
                        socket->abort();
                        return;
                    }
                    socket->write(answerLine(line.chopped(1)));
                }
                if (socket->bytesAvailable() > longestLine)
                    socket->abort();
            });
        }
    });
    return true;
}

void SingleInstance::stopListening()
{
    if (!server)
        return;
    qCDebug(lcApp) << "closing: no longer answering other copies";
    const QList<QLocalSocket *> sockets = server->findChildren<QLocalSocket *>();
    for (QLocalSocket *socket : sockets) {
        // An answer written a moment ago (to "quit") still goes out.
        if (socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(1000);
        socket->abort();
    }
    server->close();
    server->deleteLater();
    server = nullptr;
}

QByteArray SingleInstance::answerLine(const QByteArray &line)
{
    if (line == showRequest) {
        qCDebug(lcApp) << "shown on request of a second copy";
        emit showRequested();
        return shownAnswer;
    }
    if (line == quitRequest) {
        qCDebug(lcApp) << "quitting on request of a second copy";
        // The answer goes out before the socket closes with the server.
        QTimer::singleShot(0, this, [this] {
            stopListening();
            emit quitRequested();
        });
        return quittingAnswer;
    }
    if (line.startsWith(noteRequest)) {
        const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(noteRequest.size())));
        if (!text.trimmed().isEmpty())
            emit noteReceived(text);
        return notedAnswer;
    }
    Answer answer;
    if (line.startsWith(logFileRequest)) {
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(logFileRequest.size())));
        if (!QDir::isAbsolutePath(path))
            //: --log-file is a command-line option, not translated; %1 is the path given.
            answer.text = tr("--log-file was not applied: \"%1\" is not a full path.").arg(path);
        else if (!logFileHandler)
            answer.text = tr("--log-file was not applied: the running copy cannot change its log.");
        else
            answer = logFileHandler(QDir::cleanPath(path));
        qCDebug(lcApp).noquote() << "log file asked for by a second copy:" << path << "-" << answer.text;
        emit noteReceived(answer.text);
    } else {
        answer.text = tr("The running copy does not know this request.");
    }
    return (answer.applied ? appliedAnswer : refusedAnswer) + answer.text.toUtf8().toPercentEncoding() + '\n';
}

SingleInstance::Answer SingleInstance::followLogFile(const QString &commandLineLog, const QString &path)
{
    if (!commandLineLog.isEmpty()) {
        return {false, tr("--log-file was not applied: the running copy follows %1, named when it "
                                      "was started. Quit it and start again to follow another log.")
                           .arg(native(QFileInfo(commandLineLog).absoluteFilePath()))};
    }
    if (!QFileInfo(path).isFile())
        return {false, tr("--log-file was not applied: %1 is not a file.").arg(native(path))};
    // As "Choose log file..." does: the scanner takes it at its next look.
    LogDiscovery::setChosenFile(path);
    return {true, tr("The running copy follows %1 now; it stays the chosen log until "
                                 "File > Find automatically.")
                      .arg(native(path))};
}

SingleInstance::Asked SingleInstance::askOther(const Request &request, int waitMs)
{
    QByteArray message = showRequest + '\n';
    const bool logFileAsked = !request.logFile.isEmpty();
    if (logFileAsked) {
        // The running copy may have another working folder.
        message += logFileRequest
                   + QFileInfo(request.logFile).absoluteFilePath().toUtf8().toPercentEncoding() + '\n';
    }
    // After the log file, so that the answers come in the order asked.
    for (const QString &note : request.notes)
        message += noteRequest + note.toUtf8().toPercentEncoding() + '\n';
    // Windows lets the running copy take the foreground only when the
    // program the player just started allows it.
    if (const qint64 pid = lockOwner())
        allowToForeground(pid);

    // The first copy takes its lock a moment before it listens: try again
    // until it answers or the time is up.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(qBound<qint64>(1, deadline.remainingTime(), 1000)))) {
            socket.write(message);
            bool open = socket.waitForBytesWritten(int(qBound<qint64>(1, deadline.remainingTime(), 2000)));
            // The answer to "show" comes once the first copy's event loop has
            // shown the window; a modal dialog of its own still lets it answer.
            const auto readAnswer = [&socket, &open, &deadline](int longestWaitMs) {
                while (open && !socket.canReadLine())
                    open = socket.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), longestWaitMs)));
                return open ? socket.readLine(longestLine + 1) : QByteArray();
            };
            if (readAnswer(60000) == shownAnswer) {
                if (logFileAsked) {
                    const QByteArray line = readAnswer(10000);
                    Answer answer;
                    answer.applied = line.startsWith(appliedAnswer);
                    if (line.endsWith('\n') && (answer.applied || line.startsWith(refusedAnswer))) {
                        answer.text = QString::fromUtf8(QByteArray::fromPercentEncoding(
                            line.mid(answer.applied ? appliedAnswer.size() : refusedAnswer.size()).chopped(1)));
                    } else {
                        // An older copy answers "show" and nothing else.
                        answer.applied = false;
                        answer.text = tr("--log-file was not applied: the running copy takes no "
                                                     "options from a later start. Quit it and start again "
                                                     "with them.");
                    }
                    requestAnswers << answer;
                }
                // The notes are answered in turn; the running copy has them
                // once they are written.
                int noted = 0;
                while (noted < request.notes.size() && readAnswer(2000) == notedAnswer)
                    ++noted;
                socket.abort();
                return Asked::Answered;
            }
            socket.abort();
        }
        // A copy that closes stops answering and ends: then this one runs.
        if (takeLock())
            return Asked::TookLock;
        lock.reset();
        if (deadline.hasExpired()) {
            if (logFileAsked)
                requestAnswers << Answer{false, tr("--log-file was not applied: the running copy "
                                                               "does not answer.")};
            return Asked::Silent;
        }
        QThread::msleep(100);
    }
}
