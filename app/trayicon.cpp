/*
 * Ties the desktop's tray icon to the main window and turns the window's news into notifications.
 * The constructor builds the menu and the icon, connects the window's signals and fetches the
 * first count of waiting reports. After that, status texts and counts go to the tooltip and the
 * badge, and news goes out through seams.notify. The badge last drawn and the last thing told
 * about reports are remembered, so repeated signals do not redraw the icon or notify again.
 */
#include "trayicon.h"

#include "logging.h"
#include "mainwindow.h"
#include "messagebar.h"
#include "notifier.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/plaintext.h"

#include <QAction>
#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

// Leaves notify empty, which makes the constructor of TrayIcon set up its own.
TrayIcon::Seams::Seams()
    : trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable)
{
}

TrayIcon::TrayIcon(MainWindow *window, const Seams &seams, QObject *parent)
    : QObject(parent)
    , window(window)
    , seams(seams)
{
    // The menu is a child of the window, because QSystemTrayIcon does not take ownership of its
    // context menu.
    trayMenu = new QMenu(window);
    showAction = trayMenu->addAction(tr("Show window"));
    sendAction = trayMenu->addAction(tr("Send reports now"));
    trayMenu->addAction(tr("Statistics..."), window, &MainWindow::showStatisticsWindow);
    trayMenu->addSeparator();
    exitAction = trayMenu->addAction(tr("Quit"));
    connect(showAction, &QAction::triggered, this, &TrayIcon::showWindow);
    connect(sendAction, &QAction::triggered, window, &MainWindow::sendReports);
    connect(exitAction, &QAction::triggered, window, &MainWindow::quit);

    plainIcon = programIcon();
    icon = new QSystemTrayIcon(plainIcon, this);
    icon->setContextMenu(trayMenu);
    icon->setToolTip(PlainText::toolTip(toolTipFor(window->statusText()->text())));
    // The count is read from the member when the text changes, so a new status text keeps the line
    // about waiting reports.
    connect(window, &MainWindow::statusTextChanged, icon, [this](const QString &text) {
        icon->setToolTip(PlainText::toolTip(toolTipFor(text, waiting)));
    });
    connect(window, &MainWindow::waitingReportsChanged, this, &TrayIcon::showWaiting);
    // The connection brings only later counts, so the one that stands already is fetched here.
    showWaiting(window->waitingReports());
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
            showWindow();
    });
    connect(window, &MainWindow::reportAcceptedAfterFailure, this, &TrayIcon::notifyAccepted);
    connect(window, &MainWindow::reportFailingLong, this, &TrayIcon::notifyFailingLong);
    // One notification of the coming match, replaced by the next one's.
    connect(window, &MainWindow::dossierShown, this, [this](const QString &title, const QString &text) {
        notify(title, text, false, dossierTopic());
    });

    // The parameter hides the member of the same name, so this-> is needed to fill the copy kept
    // here. When the caller gave a function, no Notifier is made and the pointer stays null.
    if (!this->seams.notify) {
        // The desktop's notification service, else the tray's balloon; with
        // neither, the window's bar keeps it.
        notifier = new Notifier(Notifier::Options(), this);
        notifier->setTrayBalloon(Notifier::balloonOf(icon));
        connect(notifier, &Notifier::kept, window,
                [window](const QString &title, const QString &text, bool warning, const QString &topic) {
                    // The window shows the coming match in a panel of its own.
                    if (topic == dossierTopic())
                        return;
                    // notifyAccepted() clears the bar by this same key, "notice:report" for a
                    // report, so both must build it alike.
                    window->messageBar()->showMessage(QStringLiteral("notice:") + topic,
                                                      title + QStringLiteral(": ") + text,
                                                      QString(), {}, warning);
                });
        this->seams.notify = [this](const QString &title, const QString &text, bool warning,
                                    const QString &topic) { notifier->notify(title, text, warning, topic); };
    }
    // An empty trayAvailable counts as no tray. The icon object exists even then, so its tooltip
    // and badge are still kept up.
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

QString TrayIcon::toolTipFor(const QString &statusText, int waitingReports)
{
    //: The tray icon's tooltip: %1 is what the program is doing.
    QString tip = tr("OSTREL reporter: %1").arg(statusText);
    if (waitingReports > 0)
        tip += QLatin1Char('\n') + MainWindow::waitingText(waitingReports);
    return tip;
}

QString TrayIcon::badgeText(int waitingReports)
{
    if (waitingReports <= 0)
        return QString();
    return waitingReports > 99 ? QStringLiteral("99+") : QString::number(waitingReports);
}

QIcon TrayIcon::iconWithBadge(int waitingReports)
{
    return iconWithBadge(waitingReports, programIcon());
}

QIcon TrayIcon::iconWithBadge(int waitingReports, const QIcon &plain)
{
    // The plain icon goes back with every size it has, while a badged one is made in five sizes,
    // up to 64.
    if (waitingReports <= 0)
        return plain;
    QIcon result;
    const QString number = badgeText(waitingReports);
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap = plain.pixmap(size, size);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The badge fills five eighths of the icon in its lower right corner: at size 64 the side
        // is 40 and the circle starts at 24, 24.
        const int side = qMax(9, size * 5 / 8);
        const QRectF badge(size - side, size - side, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 40, 30));
        painter.drawEllipse(badge);
        QFont font = painter.font();
        font.setBold(true);
        // Longer numbers get a smaller font to fit the circle: with a side of 40, "7" is 28 pixels
        // high and "12" is 20. At size 16 the side is 10, and the 5 pixels for "12" are raised to
        // 7.
        font.setPixelSize(qMax(7, side * (number.size() > 1 ? 5 : 7) / 10));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, number);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

void TrayIcon::showWaiting(int count)
{
    waiting = count;
    // A backlog going out changes the count hundreds of times a second; the
    // icon is drawn anew only when its badge says something else.
    const QString badge = badgeText(count);
    // badgeShown starts empty, which is also the badge of a zero count, so badgeDrawn makes the
    // first call set the icon in any case. Going from 150 to 149 leaves "99+" and draws nothing.
    if (!badgeDrawn || badge != badgeShown) {
        badgeDrawn = true;
        badgeShown = badge;
        icon->setIcon(iconWithBadge(count, plainIcon));
    }
    icon->setToolTip(PlainText::toolTip(toolTipFor(window->statusText()->text(), count)));
}

QString TrayIcon::matchName(const QString &matchKey) const
{
    const MatchListModel *model = window->matchListModel();
    // Without a model, or with a key the history does not hold, the row is -1 and a general
    // wording is used. The history's row serves as the model's row too, so both must number the
    // matches alike.
    const int row = model ? model->history()->rowOf(matchKey) : -1;
    return row < 0 ? tr("a match") : model->matchTitle(row);
}

void TrayIcon::showWindow()
{
    window->show();
    // Clearing only the minimized flag keeps a maximized window maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void TrayIcon::notify(const QString &title, const QString &text, bool warning, const QString &topic)
{
    seams.notify(title, text, warning, topic);
}

QString TrayIcon::reportTopic()
{
    return QStringLiteral("report");
}

QString TrayIcon::dossierTopic()
{
    return QStringLiteral("dossier");
}

void TrayIcon::notifyAccepted(const QString &matchKey)
{
    // The bar that said a report was not sent no longer holds, whichever
    // way the news of this one goes.
    window->messageBar()->clearMessage(QStringLiteral("notice:") + reportTopic());
    // The state stays Sent until a report fails for long again, so three reports accepted in a row
    // give one notification.
    if (reportsTold == ReportsTold::Sent)
        return; // the rest of a backlog going out after the first
    reportsTold = ReportsTold::Sent;
    seams.notify(tr("Report sent"),
                 tr("The league has taken the report of %1 at last.").arg(matchName(matchKey)),
                 false, reportTopic());
}

void TrayIcon::notifyFailingLong(const QString &matchKey, const QDateTime &since)
{
    if (reportsTold == ReportsTold::Failing)
        return; // said already; the next news is that they got through
    // This also lets notifyAccepted() speak again at the next report accepted.
    reportsTold = ReportsTold::Failing;
    const QString when = QLocale().toString(since.toLocalTime(), QLocale::ShortFormat);
    seams.notify(tr("Report not sent"),
                 tr("The report of %1 has not reached the league since %2. "
                                "It is sent again by itself.")
                     .arg(matchName(matchKey), when),
                 true, reportTopic());
}
