// Linux form: asks the desktop's file manager over D-Bus to show the file;
// where none answers, opens the folder with the desktop's default handler;
// where there is none either, says so.

#include "filemanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace FileManager {

void revealFileOrTell(const QString &path, const std::function<void(const QString &problem)> &tell)
{
    // Told after the caller has returned, as a D-Bus answer would be.
    const auto later = [tell](const QString &problem) {
        QTimer::singleShot(0, [tell, problem] {
            if (tell)
                tell(problem);
        });
    };
    if (!QFileInfo(path).isFile()) {
        later(missingText(path));
        return;
    }
    const QUrl fileUrl = QUrl::fromLocalFile(path);
    const QUrl folderUrl = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    // The desktop's handler for folders, else whatever the platform offers.
    const auto openFolder = [folderUrl, path, later] {
        if (!QProcess::startDetached(QStringLiteral("xdg-open"), {folderUrl.toString()})
            && !QDesktopServices::openUrl(folderUrl))
            later(noFileManagerText(path));
    };

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl.toString()} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openFolder](QDBusPendingCallWatcher *self) {
                         if (self->isError())
                             openFolder();
                         self->deleteLater();
                     });
}

} // namespace FileManager
