#pragma once

#include <QObject>
#include <QString>

#include <functional>

class MainWindow;
class QAction;
class QDateTime;
class QIcon;
class QMenu;
class QSystemTrayIcon;

// The program's icon in the desktop's tray: the scanner's state in its
// tooltip, a menu to show the window, send the reports or quit, and a
// notification when a report gets through at last or keeps failing.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    struct Seams
    {
        Seams();
        // Whether the desktop has a tray to show the icon in.
        std::function<bool()> trayAvailable;
        // Shows a notification; the default uses the tray icon's balloon.
        std::function<void(const QString &title, const QString &text, bool warning)> notify;
    };

    explicit TrayIcon(MainWindow *window, const Seams &seams = Seams(), QObject *parent = nullptr);
    ~TrayIcon() override;

    // True while the icon is in the tray, so the window can be hidden safely.
    bool isShown() const;
    QString toolTip() const;
    QMenu *menu() const { return trayMenu; }
    QAction *showWindowAction() const { return showAction; }
    QAction *sendNowAction() const { return sendAction; }
    QAction *quitAction() const { return exitAction; }

    static QString toolTipFor(const QString &statusText);
    // The program's icon in every size drawn for it.
    static QIcon programIcon();

    void notify(const QString &title, const QString &text, bool warning);

public slots:
    void showWindow();

private:
    void notifyAccepted(const QString &matchKey);
    void notifyFailingLong(const QString &matchKey, const QDateTime &since);

    MainWindow *window;
    Seams seams;
    QSystemTrayIcon *icon = nullptr;
    QMenu *trayMenu = nullptr;
    QAction *showAction = nullptr;
    QAction *sendAction = nullptr;
    QAction *exitAction = nullptr;
};
