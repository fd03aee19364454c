#include "desktopnotification.h"

#include <QTimer>

namespace DesktopNotification {

// Windows shows notifications at the tray icon.
void send(const QString &, const QString &, bool, int, QObject *context, std::function<void(bool taken)> done)
{
    QTimer::singleShot(0, context, [done] { done(false); });
}

} // namespace DesktopNotification
