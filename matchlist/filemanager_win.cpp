// Windows form: Explorer opens the folder with the file selected.

#include "filemanager.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace FileManager {

void revealFileOrTell(const QString &path, const std::function<void(const QString &problem)> &tell)
{
    QString problem;
    // A missing file is reported without starting Explorer.
    if (!QFileInfo(path).isFile())
        problem = missingText(path);
    else if (!QProcess::startDetached(QStringLiteral("explorer"),
                                      {QStringLiteral("/select,"), QDir::toNativeSeparators(path)}))
        problem = noFileManagerText(path);
    // The zero timer calls `tell` from the event loop, after this function has returned; the
    // lambda holds copies because the references may be gone by then.
    if (!problem.isEmpty() && tell)
        QTimer::singleShot(0, [tell, problem] { tell(problem); });
}

} // namespace FileManager
