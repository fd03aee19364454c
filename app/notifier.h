#pragma once

#include <QHash>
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

    // Sends a notification; `warning` marks one about something gone
    // wrong (a report that keeps failing): the balloon and the bar show it
    // so, while the desktop's service shows it with normal urgency, as the
    // program mends it by itself. A notification replaces the last one of
    // the same `topic` (a report sent replaces the one that said it was
    // not). The route is known when routed() comes, at once or once the
    // service has answered. A long title or text is cut short (routed()
    // tells what was shown).
    void notify(const QString &title, const QString &text, bool warning = false,
                const QString &topic = QString());

signals:
    void routed(Notifier::Route route, const QString &title, const QString &text);
    // Neither the service nor a tray took it: the window's bar shows it,
    // one message per topic (the title when there is none).
    void kept(const QString &title, const QString &text, bool warning, const QString &topic);

private:
    void fallBack(const QString &title, const QString &text, bool warning, const QString &topic);

    Options options;
    // The service's number of the last notification of each topic.
    QHash<QString, uint> shownIds;
};
