#pragma once

#include <QString>

#include <functional>

class QObject;

// The desktop's notification service: org.freedesktop.Notifications on the
// session bus on Linux; none on Windows, where the tray shows them.
namespace DesktopNotification {

// Asks the service to show a notification, in place of the one numbered
// `replacesId` when that is not 0; `text` is plain text. `done` runs once,
// later, in the caller's thread while `context` lives: true and the
// notification's number when the service took it, false when there is no
// service or it did not answer within `timeoutMs`.
void send(const QString &title, const QString &text, uint replacesId, int timeoutMs, QObject *context,
          std::function<void(bool taken, uint id)> done);

} // namespace DesktopNotification
