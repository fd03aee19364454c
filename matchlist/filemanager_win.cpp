// Windows form: Explorer opens the folder with the file selected.

#include "filemanager.h"

#include <QDir>
#include <QProcess>

namespace FileManager {

void revealFile(const QString &path)
{
    QProcess::startDetached(QStringLiteral("explorer"),
                            {QStringLiteral("/select,"), QDir::toNativeSeparators(path)});
}

} // namespace FileManager
