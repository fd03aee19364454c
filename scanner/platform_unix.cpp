// Linux form of the platform layer. The game runs here under Wine or Proton,
// where its process shows as "DOW2.exe" in /proc.

#include "platform.h"

#include <QStandardPaths>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Reads up to `size` bytes of a small /proc file.
std::string readProcFile(const std::string &path, size_t size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

bool processIs(const char *pid, const std::string &exe)
{
    const std::string dir = std::string("/proc/") + pid;
    std::string comm = readProcFile(dir + "/comm", 64);
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0'))
        comm.pop_back();
    if (equalsIgnoringCase(comm, exe))
        return true;
    // Wine shows the Windows path of the program as the first argument.
    std::string cmdline = readProcFile(dir + "/cmdline", 4096);
    const size_t end = cmdline.find('\0');
    if (end != std::string::npos)
        cmdline.resize(end);
    const size_t slash = cmdline.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? cmdline : cmdline.substr(slash + 1);
    return equalsIgnoringCase(base, exe);
}

// The game found by the last check: most checks come during a match, when it
// is the same process.
std::atomic<long> lastGamePid{0};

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

bool isProcessRunning(const QString &exeName)
{
    const std::string exe = exeName.toStdString();
    const long cached = lastGamePid.load(std::memory_order_relaxed);
    if (cached > 0 && processIs(std::to_string(cached).c_str(), exe))
        return true;

    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    long found = 0;
    while (const dirent *entry = ::readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        if (processIs(entry->d_name, exe)) {
            found = std::strtol(entry->d_name, nullptr, 10);
            break;
        }
    }
    ::closedir(proc);
    lastGamePid.store(found, std::memory_order_relaxed);
    return found != 0;
}

} // namespace Platform
