// Windows form of the platform layer.

#include "platform.h"
#include "logging.h"
#include "win32services.h"

#include <string>

namespace Platform {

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
    return windowsSuffix;
}

bool isProcessRunning(const QString &exeName)
{
    return Win32Services::processRunning(exeName.toStdWString().c_str());
}

} // namespace Platform
