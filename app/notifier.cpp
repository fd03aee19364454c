#include "notifier.h"

#include "desktopnotification.h"
#include "logging.h"

#include <QPointer>
#include <QSystemTrayIcon>

Notifier::Options::Options() = default;

Notifier::Notifier(const Options &options, QObject *parent)
    : QObject(parent)
    , options(options)
{
}

Notifier::~Notifier() = default;

std::function<bool(const QString &, const QString &, bool)> Notifier::balloonOf(QSystemTrayIcon *icon)
{
    const QPointer<QSystemTrayIcon> tray(icon);
    return [tray](const QString &title, const QString &text, bool warning) {
        if (!tray || !tray->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable()
            || !QSystemTrayIcon::supportsMessages())
            return false;
        tray->showMessage(title, text, warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
        return true;
    };
}

void Notifier::setTrayBalloon(std::function<bool(const QString &, const QString &, bool)> balloon)
{
    options.trayBalloon = std::move(balloon);
}

void Notifier::notify(const QString &title, const QString &text, bool warning)
{
    if (!options.useDesktopService) {
        fallBack(title, text, warning);
        return;
    }
    DesktopNotification::send(title, text, warning, options.serviceTimeoutMs, this,
                              [this, title, text, warning](bool taken) {
                                  if (!taken) {
                                      fallBack(title, text, warning);
                                      return;
                                  }
                                  qCDebug(lcApp).noquote() << "notified:" << title;
                                  emit routed(Route::DesktopService, title, text);
                              });
}

void Notifier::fallBack(const QString &title, const QString &text, bool warning)
{
    if (options.trayBalloon && options.trayBalloon(title, text, warning)) {
        qCDebug(lcApp).noquote() << "notified at the tray:" << title;
        emit routed(Route::TrayBalloon, title, text);
        return;
    }
    qCDebug(lcApp).noquote() << "notification kept for the window:" << title;
    emit routed(Route::Kept, title, text);
    emit kept(title, text, warning);
}
