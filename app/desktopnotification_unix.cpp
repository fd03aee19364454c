/*
 * Sends a notification as an asynchronous D-Bus call and reports the outcome through a callback.
 * Without a session bus the callback is queued with a failure, otherwise a watcher waits for the
 * reply; in both cases send() returns before the callback runs, and the end of the context object
 * cancels it.
 */
#include "desktopnotification.h"

#include "logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

namespace DesktopNotification {

void send(const QString &title, const QString &text, uint replacesId, int timeoutMs, QObject *context,
          std::function<void(bool taken, uint id)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Queued and not called here, so that the caller meets one order of events whether there
        // is a bus or not.
        QTimer::singleShot(0, context, [done] { done(false, 0); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    // Normal urgency: a critical one stays until dismissed, even after the
    // program has mended what it told of.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("ostrel-reporter"));
    // The arguments must keep this order and these types, as D-Bus matches a call by its
    // signature: the number is unsigned, the timeout signed, and the urgency above a byte.
    call << QStringLiteral("OSTREL reporter") // app_name
         << replacesId
         << QStringLiteral("ostrel-reporter") // app_icon
         // The body may hold the service's markup; names come from strangers.
         << title << text.toHtmlEscaped()
         << QStringList()                     // actions
         << hints
         << int(-1);                          // expire_timeout: the service decides
    // When timeoutMs runs out the watcher finishes with an error reply, so a silent service also
    // ends in done(false, 0).
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done](QDBusPendingCallWatcher *self) {
                         const QDBusPendingReply<uint> reply = *self;
                         if (reply.isError())
                             qCDebug(lcApp).noquote() << "notification service:" << reply.error().message();
                         // Comes before done(), whose code may do away with the context that owns
                         // the watcher.
                         self->deleteLater();
                         done(!reply.isError(), reply.isError() ? 0 : reply.value());
                     });
}

} // namespace DesktopNotification
