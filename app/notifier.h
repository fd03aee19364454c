#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSystemTrayIcon;

// Tells the player something outside the window: through the desktop's
// notification service when it is there, the tray icon's balloon
// otherwise; when neither exists the notification is handed back (kept())
// for the window to show in its bar, so nothing is lost. The texts are the
// caller's.
class Notifier : public QObject
{
    Q_OBJECT

public:
    enum class Route {
        DesktopService, // org.freedesktop.Notifications took it
        TrayBalloon,    // the tray icon showed it
        Kept,           // neither exists: handed back by kept()
    };
    Q_ENUM(Route)

    struct Options
    {
        Options();
        // Shows a balloon at the tray icon; false when there is no tray to
        // show it in. Unset: no tray. balloonOf() gives the real one.
        std::function<bool(const QString &title, const QString &text, bool warning)> trayBalloon;
        // How long the notification service may take to answer.
        int serviceTimeoutMs = 5000;
        // Skips the notification service (a desktop without one, Windows).
        bool useDesktopService = true;
    };

    explicit Notifier(const Options &options = Options(), QObject *parent = nullptr);
    ~Notifier() override;

    // The tray route through this icon's balloon, while it is in the tray.
    static std::function<bool(const QString &, const QString &, bool)> balloonOf(QSystemTrayIcon *icon);
    void setTrayBalloon(std::function<bool(const QString &, const QString &, bool)> balloon);

    // Sends a notification; `warning` marks one that needs the player's
    // attention (a report that keeps failing). The route is known when
    // routed() comes, at once or once the service has answered.
    void notify(const QString &title, const QString &text, bool warning = false);

signals:
    void routed(Notifier::Route route, const QString &title, const QString &text);
    // Neither the service nor a tray took it: the window's bar shows it.
    void kept(const QString &title, const QString &text, bool warning);

private:
    void fallBack(const QString &title, const QString &text, bool warning);

    Options options;
};
