#include "desktopnotification.h"

#include <QTimer>

namespace DesktopNotification {

// Windows shows notifications at the tray icon.
void send(const QString &, const QString &, uint, int, QObject *context,
          std::function<void(bool taken, uint id)> done)
{
    QTimer::singleShot(0, context, [done] { done(false, 0); });
}

} // namespace DesktopNotification
