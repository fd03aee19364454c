// Windows form of the platform layer.

#include "platform.h"
#include "logging.h"
#include "win32services.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <io.h>
#include <string>

namespace Platform {

// A nonzero result code goes to the log only; the caller learns of the failure from the empty
// string.
QString documentsFolder()
{
    std::wstring path;
    const long result = Win32Services::documentsFolder(path);
    if (result != 0) {
        qCDebug(lcScanner).nospace() << "Error: " << result;
        return QString();
    }
    return QString::fromStdWString(path);
}

QString nativeSuffix(const QString &windowsSuffix)
{
    // The suffix already uses the separators of this platform.
    return windowsSuffix;
}

bool isProcessRunning(const QString &exeName)
{
    return Win32Services::processRunning(exeName.toStdWString().c_str());
}

bool changeNoticesAreReliable()
{
    return false;
}

FileStamp fileStamp(const QString &path)
{
    FileStamp stamp;
    Win32Services::FileInfo info;
    // An empty path or a failed query gives the default stamp, which sameFileAs never matches.
    if (path.isEmpty()
        || !Win32Services::fileInfo(QDir::toNativeSeparators(path).toStdWString().c_str(), info))
        return stamp;
    stamp.exists = true;
    stamp.volume = info.volume;
    stamp.index = info.index;
    stamp.size = info.size;
    stamp.modified = info.modified;
    return stamp;
}

bool openForReading(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    file.close();
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Null, for an empty path too, leads to the plain open at the end.
    void *const handle = path.isEmpty() ? nullptr : Win32Services::openForReading(name.c_str());
    if (handle) {
        // On success the descriptor owns the handle, which must then not be closed on its own.
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
        if (fd != -1) {
            // AutoCloseHandle makes the QFile close the descriptor, and the handle with it.
            if (file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                return true;
            // This closes the handle underneath as well.
            _close(fd);
        } else {
            // No descriptor took the handle over, so it is closed directly.
            Win32Services::closeHandle(handle);
        }
    }
    // Qt's own open names the reason.
    file.setFileName(path);
    return file.open(mode | QIODevice::ReadOnly);
}

} // namespace Platform
