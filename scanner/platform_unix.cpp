// Linux form of the platform layer. The game runs here under Wine or Proton,
// where its process shows as "DOW2.exe" in /proc.

#include "platform.h"

#include <QFile>
#include <QStandardPaths>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>

// The process check reads /proc with plain POSIX calls rather than QFile or
// QDir: it runs every few seconds for as long as the program runs, and Qt's
// file classes would allocate and stat several times for each of the
// machine's hundreds of processes. Only a few small reads are needed.

namespace {

std::string readAt(int dirFd, const char *name, size_t size)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string data(size, '\0');
    const ssize_t n = ::read(fd, &data[0], size);
    ::close(fd);
    data.resize(n > 0 ? size_t(n) : 0);
    return data;
}

bool equalsIgnoringCase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string commOf(const std::string &raw)
{
    std::string comm = raw;
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0'))
        comm.pop_back();
    return comm;
}

// Whether the program line of a process names the game: under Wine the
// Windows path of the program is the first argument.
// The first word of the process's program line; empty for a kernel thread,
// and for a moment while a process starts another program (its new name is
// set before its new program line).
std::string commandOf(int dirFd)
{
    std::string cmdline = readAt(dirFd, "cmdline", 4096);
    const size_t end = cmdline.find('\0');
    if (end != std::string::npos)
        cmdline.resize(end);
    return cmdline;
}

bool commandNames(const std::string &command, const std::string &exe)
{
    const size_t slash = command.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? command : command.substr(slash + 1);
    return equalsIgnoringCase(base, exe);
}

bool commandIs(int dirFd, const std::string &exe)
{
    return commandNames(commandOf(dirFd), exe);
}

// Whether the process whose /proc folder is open as dirFd is the game: by its
// name (comm), else by its program line.
bool processIs(int dirFd, const std::string &exe)
{
    return equalsIgnoringCase(commOf(readAt(dirFd, "comm", 64)), exe) || commandIs(dirFd, exe);
}

// Whether a process has ended: once it has quit, its entry stays in /proc,
// name and all, until its parent collects it (a "zombie"); a launcher that
// is slow to do so, or never does, keeps the game looking alive. An entry
// that can no longer be read has gone as well.
bool hasEnded(int dirFd)
{
    const std::string stat = readAt(dirFd, "stat", 512);
    // "pid (name) state ...": the name may hold anything, parentheses too.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size())
        return true;
    const char state = stat[nameEnd + 2];
    return state == 'Z' || state == 'X' || state == 'x';
}

// What the last look found of each other process: its name and whether its
// program line named the game. A process keeps its name until it runs
// another program, so the program line is read again only then.
struct Judged
{
    std::string comm;
    bool isGame = false;
    bool sure = true; // false after one look at an empty program line
};
thread_local std::unordered_map<long, Judged> judged;
thread_local std::string judgedFor;

// The game found last, held by an open /proc folder: while that process
// lives, one read of its name answers. Once it has ended and been reaped, the
// read fails, so a new process that gets the same number is never taken for
// it. Per thread, as each thread asks on its own.
struct FoundGame
{
    int dirFd = -1;
    int commFd = -1;
    std::string exe;

    ~FoundGame() { forget(); }
    void remember(int dir, const std::string &name)
    {
        forget();
        dirFd = dir;
        commFd = ::openat(dir, "comm", O_RDONLY | O_CLOEXEC);
        exe = name;
    }
    void forget()
    {
        if (commFd >= 0)
            ::close(commFd);
        if (dirFd >= 0)
            ::close(dirFd);
        commFd = dirFd = -1;
    }
    bool stillRuns(const std::string &name)
    {
        if (dirFd < 0 || commFd < 0 || name != exe)
            return false;
        char comm[64];
        const ssize_t n = ::pread(commFd, comm, sizeof comm, 0);
        if (n > 0
            && (equalsIgnoringCase(commOf(std::string(comm, size_t(n))), exe)
                || processIs(dirFd, exe))
            && !hasEnded(dirFd))
            return true;
        forget();
        return false;
    }
};

thread_local FoundGame foundGame;

} // namespace

namespace Platform {

QString documentsFolder()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString nativeSuffix(const QString &windowsSuffix)
{
    QString suffix = windowsSuffix;
    return suffix.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool changeNoticesAreReliable()
{
#ifdef Q_OS_LINUX
    return true;
#else
    return false;
#endif
}

bool isProcessRunning(const QString &exeName)
{
    const std::string exe = exeName.toStdString();
    if (foundGame.stillRuns(exe))
        return true;

    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    std::unordered_map<long, Judged> seen;
    if (judgedFor != exe) {
        judged.clear();
        judgedFor = exe;
    }
    while (const dirent *entry = ::readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        const int dirFd = ::openat(::dirfd(proc), entry->d_name,
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            continue;
        const long pid = std::strtol(entry->d_name, nullptr, 10);
        Judged now;
        now.comm = commOf(readAt(dirFd, "comm", 64));
        const auto before = judged.find(pid);
        const bool sameName = before != judged.end() && before->second.comm == now.comm;
        if (equalsIgnoringCase(now.comm, exe)) {
            now.isGame = true;
        } else if (sameName && before->second.sure) {
            now.isGame = before->second.isGame;
        } else {
            const std::string command = commandOf(dirFd);
            now.isGame = commandNames(command, exe);
            // An empty line may be one caught while the process starts
            // another program: it counts once a second look finds it so.
            now.sure = !command.empty() || sameName;
        }
        seen.emplace(pid, now);
        if (now.isGame && !hasEnded(dirFd)) {
            foundGame.remember(dirFd, exe);
            found = true;
            break;
        }
        ::close(dirFd);
    }
    ::closedir(proc);
    if (!found)
        judged.swap(seen);
    return found;
}

FileStamp fileStamp(const QString &path)
{
    FileStamp stamp;
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.volume = quint64(info.st_dev);
    stamp.index = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

bool openForReading(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    file.close();
    if (file.fileName() != path)
        file.setFileName(path);
    return file.open(mode | QIODevice::ReadOnly);
}

} // namespace Platform
