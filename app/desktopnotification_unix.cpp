#include "desktopnotification.h"

#include "logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

namespace DesktopNotification {

void send(const QString &title, const QString &text, bool warning, int timeoutMs, QObject *context,
          std::function<void(bool taken)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, context, [done] { done(false); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    // Urgency: 1 normal, 2 critical (stays until the player sees it).
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(warning ? 2 : 1)));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("ostrel-reporter"));
    call << QStringLiteral("OSTREL reporter") // app_name
         << uint(0)                           // replaces_id
         << QStringLiteral("ostrel-reporter") // app_icon
         << title << text
         << QStringList()                     // actions
         << hints
         << int(-1);                          // expire_timeout: the service decides
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done](QDBusPendingCallWatcher *self) {
                         const QDBusPendingReply<uint> reply = *self;
                         if (reply.isError())
                             qCDebug(lcApp).noquote() << "notification service:" << reply.error().message();
                         self->deleteLater();
                         done(!reply.isError());
                     });
}

} // namespace DesktopNotification
