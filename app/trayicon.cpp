#include "trayicon.h"

#include "logging.h"
#include "mainwindow.h"

#include <QAction>
#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::Seams::Seams()
    : trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable)
{
}

TrayIcon::TrayIcon(MainWindow *window, const Seams &seams, QObject *parent)
    : QObject(parent)
    , window(window)
    , seams(seams)
{
    trayMenu = new QMenu(window);
    showAction = trayMenu->addAction(QStringLiteral("Show window"));
    sendAction = trayMenu->addAction(QStringLiteral("Send reports now"));
    trayMenu->addAction(QStringLiteral("Statistics..."), window, &MainWindow::showStatisticsWindow);
    trayMenu->addSeparator();
    exitAction = trayMenu->addAction(QStringLiteral("Quit"));
    connect(showAction, &QAction::triggered, this, &TrayIcon::showWindow);
    connect(sendAction, &QAction::triggered, window, &MainWindow::sendReports);
    connect(exitAction, &QAction::triggered, window, &MainWindow::quit);

    icon = new QSystemTrayIcon(programIcon(), this);
    icon->setContextMenu(trayMenu);
    icon->setToolTip(toolTipFor(window->statusText()->text()));
    connect(window, &MainWindow::statusTextChanged, icon,
            [this](const QString &text) { icon->setToolTip(toolTipFor(text)); });
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
            showWindow();
    });
    connect(window, &MainWindow::reportAcceptedAfterFailure, this, &TrayIcon::notifyAccepted);
    connect(window, &MainWindow::reportFailingLong, this, &TrayIcon::notifyFailingLong);

    if (!this->seams.notify) {
        this->seams.notify = [this](const QString &title, const QString &text, bool warning) {
            if (icon->isVisible())
                icon->showMessage(title, text,
                                  warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
        };
    }
    if (this->seams.trayAvailable && this->seams.trayAvailable())
        icon->show();
    else
        qCDebug(lcApp) << "no system tray";
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::isShown() const
{
    return icon->isVisible();
}

QIcon TrayIcon::programIcon()
{
    QIcon result;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        result.addFile(QStringLiteral(":/icons/ostrel-reporter-%1.png").arg(size), QSize(size, size));
    return result;
}

QString TrayIcon::toolTip() const
{
    return icon->toolTip();
}

QString TrayIcon::toolTipFor(const QString &statusText)
{
    return QStringLiteral("OSTREL reporter: %1").arg(statusText);
}

void TrayIcon::showWindow()
{
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void TrayIcon::notify(const QString &title, const QString &text, bool warning)
{
    seams.notify(title, text, warning);
}

void TrayIcon::notifyAccepted(const QString &matchKey)
{
    seams.notify(QStringLiteral("Report sent"),
                 QStringLiteral("The league has taken the report of match %1 at last.").arg(matchKey),
                 false);
}

void TrayIcon::notifyFailingLong(const QString &matchKey, const QDateTime &since)
{
    const QString when = QLocale().toString(since.toLocalTime(), QLocale::ShortFormat);
    seams.notify(QStringLiteral("Report not sent"),
                 QStringLiteral("The report of match %1 has not reached the league since %2. "
                                "It is sent again by itself.")
                     .arg(matchKey, when),
                 true);
}
