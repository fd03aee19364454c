/*
 * Runs a copy of sleep under a chosen file name, as the child of a shell that prints the child's
 * id. start() reads that id, end() kills by it, and isUncollected() looks it up in /proc. The
 * shell's script decides whether the ended child is collected.
 */
#include "namedprocess.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#endif

// Process id 12345 and index 27 give "dw12345b.exe"; indexes 26 apart share a name.
QString NamedProcess::uniqueName(int index)
{
    return QStringLiteral("dw%1%2.exe")
        .arg(QCoreApplication::applicationPid())
        .arg(QChar(QLatin1Char('a' + index % 26)));
}

NamedProcess::~NamedProcess()
{
    // Comes first: killing the launcher alone would leave its child sleeping.
    end();
    if (launcher.state() != QProcess::NotRunning) {
        launcher.kill();
        launcher.waitForFinished(5000);
    }
}

bool NamedProcess::start(const QString &folder, const QString &name, Launcher how)
{
    const QString copy = folder + QLatin1Char('/') + name;
    if (!QFile::exists(copy)
        && (!QFile::copy(QStringLiteral("/bin/sleep"), copy)
            || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner)))
        return false;
    if (how == Collects) {
        // The shell waits for it and collects it when it ends.
        launcher.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("\"$0\" 600 & echo $!; wait"), copy});
    } else {
        // The shell becomes a sleep, which never collects its child.
        launcher.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("\"$0\" 600 & echo $!; exec sleep 600"),
                        copy});
    }
    if (!launcher.waitForStarted(5000))
        return false;
    // The id is printed only after the child was launched.
    if (!launcher.waitForReadyRead(5000))
        return false;
    pid = launcher.readLine().trimmed().toLongLong();
    return pid > 0;
}

void NamedProcess::end()
{
    // Once only: an id set free may be another program's by now.
    if (pid <= 0 || ended)
        return;
    ended = true;
#ifdef Q_OS_UNIX
    ::kill(pid_t(pid), SIGKILL);
#endif
}

bool NamedProcess::isUncollected() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state follows the name's closing bracket, as in "123 (a.exe) Z"; the last bracket
    // counts, since a name may contain one.
    const int nameEnd = text.lastIndexOf(')');
    return nameEnd >= 0 && text.mid(nameEnd + 2, 1) == "Z";
}
