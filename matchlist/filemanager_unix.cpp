// Linux form: asks the desktop's file manager over D-Bus to show the file;
// where none answers, opens the folder with the desktop's default handler.

#include "filemanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileManager {

void revealFile(const QString &path)
{
    const QUrl fileUrl = QUrl::fromLocalFile(path);
    const QUrl folderUrl = QUrl::fromLocalFile(QFileInfo(path).absolutePath());

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folderUrl);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl.toString()} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folderUrl](QDBusPendingCallWatcher *self) {
                         if (self->isError())
                             QDesktopServices::openUrl(folderUrl);
                         self->deleteLater();
                     });
}

} // namespace FileManager
