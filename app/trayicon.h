#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class MainWindow;
class Notifier;
class QAction;
class QDateTime;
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
        // Shows a notification, in place of the last one of the same topic
        // when there is one; the default uses the desktop's service, else
        // the tray icon's balloon, else the window's bar.
        std::function<void(const QString &title, const QString &text, bool warning, const QString &topic)>
            notify;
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

    static QString toolTipFor(const QString &statusText, int waitingReports = 0);
    // The program's icon with the number of waiting reports on it.
    static QIcon iconWithBadge(int waitingReports);
    static QIcon iconWithBadge(int waitingReports, const QIcon &plain);
    // What the badge says: "2", "99+" above 99, empty when none waits.
    static QString badgeText(int waitingReports);
    // How a notification names a match: "2v2 on Hive City, 21:14".
    QString matchName(const QString &matchKey) const;
    // The program's icon in every size drawn for it.
    static QIcon programIcon();

    void notify(const QString &title, const QString &text, bool warning,
                const QString &topic = QString());
    // What the notifications about reports are filed under.
    static QString reportTopic();
    // What the notifications of a coming match are filed under.
    static QString dossierTopic();

public slots:
    void showWindow();

private:
    void notifyAccepted(const QString &matchKey);
    void notifyFailingLong(const QString &matchKey, const QDateTime &since);
    void showWaiting(int count);

    MainWindow *window;
    Seams seams;
    QSystemTrayIcon *icon = nullptr;
    Notifier *notifier = nullptr; // the desktop's service, the balloon, else the window's bar
    int waiting = 0;
    // Told once per change: a report failing for long, then getting through.
    enum class ReportsTold { Nothing, Failing, Sent };
    ReportsTold reportsTold = ReportsTold::Nothing;
    QString badgeShown;  // what the icon's badge says now ...
    bool badgeDrawn = false; // ... once it was drawn
    QIcon plainIcon;     // the program's icon, read once
    QMenu *trayMenu = nullptr;
    QAction *showAction = nullptr;
    QAction *sendAction = nullptr;
    QAction *exitAction = nullptr;
};
