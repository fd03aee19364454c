#include "singleinstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace {

// Ended, though its parent has not yet taken its exit status.
bool isZombie(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int name = line.lastIndexOf(')');
    return name > 0 && line.mid(name + 1).trimmed().startsWith('Z');
}

} // namespace

void SingleInstance::allowToForeground(qint64)
{
    // The desktops of Linux decide on the foreground themselves.
}

bool SingleInstance::waitForEnd(qint64 pid, int waitMs)
{
    if (pid <= 0)
        return true;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if ((::kill(pid_t(pid), 0) != 0 && errno == ESRCH) || isZombie(pid))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
