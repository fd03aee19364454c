#include "mainwindow.h"

#include "logging.h"
#include "messagebar.h"
#include "ostrelconfig.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/plaintext.h"
#include "history/steamprofiles.h"
#include "matchlist/filemanager.h"
#include "infowindow/infowindow.h"
#include "infowindow/matchactions.h"
#include "matchlist/filterbar.h"
#include "matchlist/matchtable.h"
#include "matchlist/shownexport.h"
#include "statisticswindow/statisticswindow.h"
#include "reporting/reportfailure.h"
#include "reporting/reportuploader.h"
#include "reporting/version.h"
#include "scanner/gamefolders.h"
#include "scanner/logdiscovery.h"
#include "scanner/match.h"
#include "scanner/scanstatus.h"
#include "store/matchstore.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "ostrel.app")

namespace {

// With OSTREL_REPORT_EXPOSED set, the program says when its window first
// reaches the screen, so that the start-up benchmark can time it.
class ExposeReporter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            std::fputs("ostrel: window exposed\n", stdout);
            std::fflush(stdout);
            deleteLater();
            watched->removeEventFilter(this);
        }
        return false;
    }
};

// Where a log lies, in a few words.
QString placeOf(const QString &logPath)
{
    const QString path = QDir::fromNativeSeparators(logPath);
    if (path.contains(QLatin1String("/compatdata/56400/pfx/")))
        return QStringLiteral("Proton");
    if (path.contains(QLatin1String("/drive_c/users/")))
        return QStringLiteral("Wine");
    const QFileInfo documentsLog(GameFolders::logFilePath());
    if (path == QDir::fromNativeSeparators(documentsLog.filePath())
        || (documentsLog.exists() && path == documentsLog.canonicalFilePath()))
        return QStringLiteral("Documents");
    return QFileInfo(path).fileName();
}

QString countOfReports(int count)
{
    return count == 1 ? QStringLiteral("1 report") : QStringLiteral("%1 reports").arg(count);
}

} // namespace

namespace {

// Settings belong to the program, which names itself in main; a host that
// does not, such as a test, leaves none behind.
bool keepsSettings()
{
    return !QCoreApplication::organizationName().isEmpty();
}

} // namespace

MainWindow::MainWindow(const Application::Services &services, const Parts &parts, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , services(services)
    , parts(parts)
    , history(parts.history)
{
    ui->setupUi(this);
    bar = new MessageBar(ui->centralWidget);
    bar->setObjectName(QStringLiteral("messageBar"));
    ui->verticalLayout->insertWidget(0, bar);
    // A store that fails now and then is tried again: said in the status bar
    // while it lasts, never in a box that waits for an answer.
    connect(history, &MatchHistory::storeFailed, this, [this](const QString &message) {
        qCDebug(lcApp).noquote() << "store problem:" << message;
        if (!storeLabel)
            return;
        storeLabel->setText(QStringLiteral("Matches not saved yet"));
        storeLabel->setToolTip(PlainText::toolTip(message));
        storeLabel->show();
    });
    connect(history, &MatchHistory::storeWritable, this, [this] {
        if (storeLabel) {
            storeLabel->clear();
            storeLabel->setToolTip(QString());
            storeLabel->hide();
        }
    });
    connect(history, &MatchHistory::statisticsChanged, this, &MainWindow::showStatistics);
    connect(history, &MatchHistory::reportAccepted, this,
            [this](const QString &key, const QDateTime &, bool afterFailure) {
                if (afterFailure)
                    emit reportAcceptedAfterFailure(key);
                countSentByF5(key, QString());
            });
    connect(history, &MatchHistory::reportRefused, this,
            [this](const QString &key, const QString &reason, const QDateTime &) {
                countSentByF5(key, reason);
            });
    connect(history, &MatchHistory::reportFailingLong, this, &MainWindow::reportFailingLong);
    // An answer that says the address or access is wrong (a league in
    // maintenance gives one too) is told once a run, with what helps; the
    // reports wait and go again by themselves.
    if (parts.uploader) {
        connect(parts.uploader, &ReportUploader::refused, this,
                [this](const QString &, const QString &reason, const QDateTime &,
                       const ReportFailure &failure) {
                    if (failure.kind != ReportFailure::AddressWrong || addressProblemTold)
                        return;
                    addressProblemTold = true;
                    bar->showMessage(leagueAddressKey,
                                     QStringLiteral("The league did not take the report: %1. "
                                                    "Its address may be wrong, or it is down for "
                                                    "maintenance. The reports wait and go again "
                                                    "by themselves, and at the next start.")
                                         .arg(reason),
                                     QStringLiteral("If it lasts, ask the league whether its "
                                                    "address has changed."));
                });
        connect(parts.uploader, &ReportUploader::accepted, this,
                [this] { bar->clearMessage(leagueAddressKey); });
    }
    ui->matchTableView->setListModel(parts.listModel);
    connect(ui->matchTableView, &MatchTable::infoRequested, this,
            [this](const QString &key) { showInfo(key); });

    createActions();
    createMenus();
    createStatusBar();
    createTools();
    errorShown = false;
    // Wide enough for a 3v3's names, the map and the time; then as the
    // player left it.
    resize(1220, 460);
    if (keepsSettings())
        restoreGeometry(QSettings().value(QStringLiteral("mainWindow/geometry")).toByteArray());
}

MainWindow::~MainWindow()
{
    closing = true;
    delete ui;
    ui = nullptr;
}

void MainWindow::showStatistics()
{
    if (!statsLabel)
        return;
    if (filters && !filters->filter().isEmpty()) {
        statsLabel->setText(matchTable()->filterProxy()->shownStatisticsText());
        return;
    }
    if (history->count() > 0)
        statsLabel->setText(history->statistics().text());
    statsLabel->setToolTip(history->statistics().details());
}

void MainWindow::sendReports()
{
    const int count = history->sendAllNow();
    f5Waiting.clear();
    f5Accepted = 0;
    f5Refused = 0;
    f5Reason.clear();
    // F5 sends those refused for good too.
    const QStringList keys = parts.uploader ? parts.uploader->waitingKeys() : QStringList();
    for (const QString &key : keys)
        f5Waiting.insert(key);
    reportsLabel->setText(count == 0 ? QStringLiteral("Every report has been sent.")
                                     : QStringLiteral("Sending %1...").arg(countOfReports(count)));
    reportsLabelClear->start();
}

void MainWindow::countSentByF5(const QString &matchKey, const QString &reason)
{
    if (!f5Waiting.remove(matchKey))
        return;
    if (reason.isEmpty()) {
        ++f5Accepted;
    } else {
        ++f5Refused;
        f5Reason = reason;
    }
    if (!f5Waiting.isEmpty())
        return;
    QString text;
    if (f5Refused == 0)
        text = QStringLiteral("%1 sent.").arg(countOfReports(f5Accepted));
    else if (f5Accepted == 0)
        text = QStringLiteral("%1 not sent: %2.").arg(countOfReports(f5Refused), f5Reason);
    else
        text = QStringLiteral("%1 sent, %2 not sent: %3.")
                   .arg(countOfReports(f5Accepted), countOfReports(f5Refused), f5Reason);
    reportsLabel->setText(text);
    reportsLabelClear->start();
}

MatchTable *MainWindow::matchTable() const
{
    return ui->matchTableView;
}

void MainWindow::createActions()
{
    // The shortcut of "Exit" is the platform's own.
    ui->exitAction->setShortcuts(QKeySequence::Close);
    connect(ui->exitAction, &QAction::triggered, this, &MainWindow::exit);
    connect(ui->chooseLogAction, &QAction::triggered, this, &MainWindow::chooseLogFile);
    connect(ui->findLogAction, &QAction::triggered, this, &MainWindow::findLogAutomatically);
    connect(ui->sendReportsAction, &QAction::triggered, this, &MainWindow::refresh);
    updateLogActions();
}

void MainWindow::createMenus()
{
    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("popupMenu"));
    contextMenu->addAction(ui->showInfoAction);
    contextMenu->addAction(ui->showReplayAction);
    contextMenu->addAction(ui->sendAgainAction);
}

void MainWindow::createStatusBar()
{
    setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px solid black }; "));
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setStyleSheet(QStringLiteral("border: 0px;"));
    statusLabel->setIndent(2);
    statusLabel->setTextFormat(Qt::PlainText); // a mod's name comes from the log
    statsLabel = new QLabel(QString(), this);
    statsLabel->setObjectName(QStringLiteral("statisticsLabel"));
    statsLabel->setAlignment(Qt::AlignRight);
    statsLabel->setIndent(2);
    reportsLabel = new QLabel(this);
    reportsLabel->setObjectName(QStringLiteral("reportsLabel"));
    reportsLabel->setTextFormat(Qt::PlainText); // may hold the league's answer
    reportsLabel->setIndent(2);
    reportsLabelClear = new QTimer(this);
    reportsLabelClear->setSingleShot(true);
    reportsLabelClear->setInterval(15000);
    // What F5 did is shown for a while; the waiting reports' note stays.
    connect(reportsLabelClear, &QTimer::timeout, this, [this] {
        reportsLabel->setText(waitingText(waiting));
    });
    logLabel = new QLabel(this);
    logLabel->setObjectName(QStringLiteral("logLabel"));
    logLabel->setTextFormat(Qt::PlainText);
    logLabel->setIndent(2);
    storeLabel = new QLabel(this);
    storeLabel->setObjectName(QStringLiteral("storeLabel"));
    storeLabel->setTextFormat(Qt::PlainText);
    storeLabel->setIndent(2);
    storeLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    storeLabel->hide();
    statusBar()->addPermanentWidget(statusLabel, 1);
    statusBar()->addPermanentWidget(storeLabel);
    statusBar()->addPermanentWidget(logLabel);
    statusBar()->addPermanentWidget(reportsLabel, 0);
    statusBar()->addPermanentWidget(statsLabel, 2);
    showStatistics();
    // Counted once per turn of the event loop: a backlog going out changes
    // hundreds of report states at a time.
    waitingRecount = new QTimer(this);
    waitingRecount->setSingleShot(true);
    waitingRecount->setInterval(0);
    connect(waitingRecount, &QTimer::timeout, this, &MainWindow::countWaiting);
    const auto recount = [this] {
        if (!waitingRecount->isActive())
            waitingRecount->start();
    };
    connect(history, &MatchHistory::reportStateChanged, this, recount);
    connect(history, &MatchHistory::matchesAdded, this, recount);
    countWaiting();
    statusLabel->setText(QStringLiteral("Idle"));
}

QString MainWindow::statusTextFor(int code)
{
    switch (static_cast<ScanStatus>(code)) {
    case ScanStatus::Idle:
        return QStringLiteral("Idle");
    case ScanStatus::Initializing:
        return QStringLiteral("Initializing");
    case ScanStatus::AwaitingMatchStart:
        return QStringLiteral("Awaiting match start...");
    case ScanStatus::GameLoading:
        return QStringLiteral("Game loading...");
    case ScanStatus::GameInProgress:
        return QStringLiteral("Game in progress...");
    case ScanStatus::ReportingResult:
        return QStringLiteral("Reporting result...");
    case ScanStatus::Stopped:
        return QStringLiteral("Stopped");
    }
    return QString();
}

void MainWindow::statusCode(int code)
{
    if (statusTextFor(code).isEmpty())
        return;
    lastCode = code;
    showStatus();
}

void MainWindow::logSight(int kind, const QString &logPath, const QString &modName)
{
    sight = kind;
    sightMod = modName.left(60);
    if (kind == int(LogSight::Following) && !logPath.isEmpty()) {
        // Read at last: the problem is over, and a later one is told again.
        bar->clearMessage(logProblemKey);
        errorShown = false;
    }
    if (!logPath.isEmpty())
        showLogFile(logPath, kind == int(LogSight::Following));
    showStatus();
}

void MainWindow::showLogFile(const QString &logPath, bool reading)
{
    const QString place = placeOf(logPath);
    logLabel->setText(reading ? QStringLiteral("Reading log (%1)").arg(place)
                              : QStringLiteral("Log (%1)").arg(place));
    logLabel->setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>")
                             .arg(QDir::toNativeSeparators(logPath).toHtmlEscaped()));
}

void MainWindow::showStatus()
{
    // Outside a match, say why the scanner waits; in one, its state.
    QString text = statusTextFor(lastCode);
    if (lastCode == int(ScanStatus::Idle) || lastCode == int(ScanStatus::Stopped)) {
        switch (LogSight(sight)) {
        case LogSight::NoGame:
            text = QStringLiteral("No game running");
            break;
        case LogSight::NoLog:
            text = QStringLiteral("Game running, no log found");
            break;
        case LogSight::OtherMod:
            text = QStringLiteral("Log of another mod: %1").arg(sightMod);
            break;
        default:
            break;
        }
    }
    statusLabel->setText(text);
    emit statusTextChanged(text);
}

InfoWindow *MainWindow::showInfo(const QString &matchKey)
{
    return MatchActions::showInfo(*history, matchKey, this, [this, matchKey](InfoWindow *window) {
        const Match *match = history->find(matchKey);
        if (!match)
            return;
        // What the league was sent, and what came of it.
        InfoWindow::Sent sent;
        sent.document = parts.store ? parts.store->reportDocument(matchKey) : QByteArray();
        sent.tries = parts.uploader ? parts.uploader->tries(matchKey) : 0;
        sent.lastRefusal = match->reportError;
        if (match->reported)
            sent.acceptedAt = match->reportedAt;
        sent.replayPath = MatchHistory::replayPath(*match, parts.gameDocuments());
        if (services.chooseReplayTarget)
            window->setReplayTarget(services.chooseReplayTarget);
        window->showSent(sent);
    });
}

int MainWindow::waitingReports() const
{
    return history ? history->waitingCount() : 0;
}

QString MainWindow::waitingText(int count)
{
    if (count <= 0)
        return QString();
    return count == 1 ? QStringLiteral("1 report waiting")
                      : QStringLiteral("%1 reports waiting").arg(count);
}

void MainWindow::countWaiting()
{
    const int now = waitingReports();
    if (now == waiting)
        return;
    waiting = now;
    if (!reportsLabelClear->isActive())
        reportsLabel->setText(waitingText(waiting));
    emit waitingReportsChanged(waiting);
}

const QString MainWindow::logProblemKey = QStringLiteral("logProblem");
const QString MainWindow::leagueAddressKey = QStringLiteral("leagueAddress");

void MainWindow::errorString(QString text)
{
    if (errorShown || closing)
        return;
    errorShown = true;
    if (services.showError) {
        services.showError(text);
        return;
    }
    // A log that cannot be read is helped by choosing it: the bar offers
    // that, and waits there while the window is hidden.
    if (text.startsWith(QLatin1String("Cannot open log file"))) {
        showLogProblem(text);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Error"), text,
                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::NoButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box blocks the window while it is open; F5 works in it all the same.
    box->addAction(ui->sendReportsAction);
    // Closing the main window closes the box too.
    connect(this, &MainWindow::stopScan, box, &QMessageBox::reject);
    // The box belongs to the window and comes after it.
    if (isVisible())
        box->open();
    else
        pendingError = box;
}

void MainWindow::showLogProblem(const QString &text)
{
    QStringList places;
    const QString chosen = LogDiscovery::chosenFile();
    if (!services.logFile.isEmpty())
        places << services.logFile;
    else if (!chosen.isEmpty())
        places << chosen;
    else
        places = LogDiscovery(services.logFile).candidates();
    for (QString &place : places)
        place = QDir::toNativeSeparators(place);
    const QString where = places.size() == 1 ? QStringLiteral("1 place")
                                             : QStringLiteral("%1 places").arg(places.size());
    QList<MessageBar::Action> actions;
    if (services.logFile.isEmpty())
        actions.append({QStringLiteral("Choose log file..."), [this] { chooseLogFile(); }});
    bar->showMessage(logProblemKey,
                     text + QStringLiteral("\nGame running, but its log was not found in ") + where
                         + QLatin1Char('.'),
                     QStringLiteral("Looked for:\n") + places.join(QLatin1Char('\n')), actions, true);
}

void MainWindow::chooseLogFile()
{
    const QString path = services.chooseLogFile(this, LogDiscovery(services.logFile).logFilePath());
    if (path.isEmpty())
        return;
    qCDebug(lcApp) << "log file chosen: " << path;
    LogDiscovery::setChosenFile(path);
    // Read now, also while no game runs: it may hold matches not seen yet.
    emit logChoiceChanged();
    updateLogActions();
    showLogFile(LogDiscovery::chosenFile(), false);
}

void MainWindow::findLogAutomatically()
{
    qCDebug(lcApp) << "log file found automatically";
    LogDiscovery::setChosenFile(QString());
    emit logChoiceChanged();
    updateLogActions();
    showLogFile(LogDiscovery(services.logFile).logFilePath(), false);
}

void MainWindow::updateLogActions()
{
    // A log named on the command line wins over both.
    const bool commandLine = !services.logFile.isEmpty();
    ui->chooseLogAction->setEnabled(!commandLine);
    ui->findLogAction->setEnabled(!commandLine && !LogDiscovery::chosenFile().isEmpty());
}

void MainWindow::refresh()
{
    qCDebug(lcApp) << "refresh";
    sendReports();
    parts.profiles->retryNow();
    history->lookUpRecentNames();
}

void MainWindow::exit()
{
    qCDebug(lcApp) << "exit triggered";
    quit();
}

void MainWindow::setKeepRunningOnClose(std::function<bool()> keepRunning)
{
    keepRunningOnClose = std::move(keepRunning);
}

void MainWindow::quit()
{
    quitting = true;
    close();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // An error that came while the window was hidden, shown with it.
    if (pendingError) {
        QTimer::singleShot(0, pendingError.data(), &QDialog::open);
        pendingError.clear();
    }
    if (shownOnce)
        return;
    shownOnce = true;
    if (qEnvironmentVariableIsSet("OSTREL_REPORT_EXPOSED") && windowHandle())
        windowHandle()->installEventFilter(new ExposeReporter(this));
    emit firstShown();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!quitting && keepRunningOnClose && keepRunningOnClose()) {
        // The tray holds the program: a detail window or a box closed later
        // is no reason to end it.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        hide();
        event->ignore();
        return;
    }
    // The program ends with this window, also when it was hidden in the tray.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    qCDebug(lcApp) << "close event called";
    closing = true;
    if (keepsSettings())
        QSettings().setValue(QStringLiteral("mainWindow/geometry"), saveGeometry());
    emit stopScan();
    // The application stops what runs: the scanner, the uploads, Steam.
    event->accept();
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    MatchTable *table = ui->matchTableView;
    const QPoint point = table->viewport()->mapFromGlobal(event->globalPos());
    const QModelIndex index = table->indexAt(point);
    const QVariant rowKey = index.sibling(index.row(), MatchListModel::IdColumn).data();
    if (!rowKey.isValid())
        return;
    qCDebug(lcApp) << "data row: " << rowKey;
    qCDebug(lcApp) << "data: " << index.data();

    // New matches may land above the row while the menu is open.
    const QPersistentModelIndex clicked(index);
    // Only a report that waits goes again: one the league refused for good
    // is sent once more when asked here.
    const int historyRow = history->rowOf(index.data(MatchListModel::KeyRole).toString());
    ui->sendAgainAction->setEnabled(historyRow >= 0 && !history->at(historyRow).reported
                                    && !history->at(historyRow).importedUnsent
                                    && history->isSaved(historyRow));
    const QAction *chosen = contextMenu->exec(event->globalPos());
    if (!clicked.isValid())
        return;
    const QString key = clicked.data(MatchListModel::KeyRole).toString();
    // The cell shows the map's display name; the file carries the recorded one.
    const QString map = clicked.sibling(clicked.row(), MatchListModel::MapColumn)
                            .data(MatchListModel::MapRole)
                            .toString();
    if (chosen == ui->showInfoAction) {
        showInfo(key);
    } else if (chosen == ui->sendAgainAction) {
        qCDebug(lcApp) << "send again:" << key;
        history->sendNow(key);
    } else if (chosen == ui->showReplayAction) {
        const QString path = GameFolders::archivedReplayPath(key, map, parts.gameDocuments());
        qCDebug(lcApp) << "filename: " << QFileInfo(path).fileName();
        if (path.isEmpty())
            return;
        services.revealFile(QDir::toNativeSeparators(path));
    }
}

void MainWindow::offerUpdate(const QString &available, const QUrl &downloadUrl)
{
    if (closing)
        return;
    if (services.askForUpdate) {
        if (services.askForUpdate(available))
            services.openUrl(downloadUrl);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Update OSTREL reporter"),
                                QStringLiteral("There's a new version available.\n\n"
                                               "Version %1 is available; this is version %2.")
                                    .arg(available, programVersion()),
                                QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &MainWindow::stopScan, box, &QMessageBox::reject);
    connect(box, &QMessageBox::finished, this, [this, box, downloadUrl] {
        if (box->clickedButton() == box->button(QMessageBox::Ok))
            services.openUrl(downloadUrl);
    });
    box->open();
}

// The player's tools over the history: the filter bar above the list, the
// statistics window and the export of the matches shown.
void MainWindow::createTools()
{
    MatchFilterProxy *proxy = matchTable()->filterProxy();
    filters = new FilterBar(proxy, this);
    filters->setObjectName(QStringLiteral("filterBar"));
    filters->addShortcutTo(this);
    connect(matchTable(), &MatchTable::clearFilterRequested, filters, &FilterBar::clear);
    ui->verticalLayout->insertWidget(0, filters);
    connect(proxy, &MatchFilterProxy::shownChanged, this, &MainWindow::showStatistics);

    connect(ui->exportAction, &QAction::triggered, this, &MainWindow::exportShownMatches);
    connect(ui->statisticsAction, &QAction::triggered, this, &MainWindow::showStatisticsWindow);
}

void MainWindow::showStatisticsWindow()
{
    if (!statisticsView) {
        statisticsView = new StatisticsWindow(matchTable()->filterProxy(), this);
        statisticsView->setObjectName(QStringLiteral("statisticsWindow"));
    }
    statisticsView->show();
    statisticsView->raise();
    statisticsView->activateWindow();
}

bool MainWindow::exportShownMatches()
{
    if (!services.chooseExportFile)
        return false;
    const QString path = services.chooseExportFile(this, ShownExport::suggestedPath());
    if (path.isEmpty())
        return false;
    QString error;
    if (ShownExport::write(path, *matchTable()->filterProxy(), &error))
        return true;
    const QString text = QStringLiteral("The matches could not be written to %1: %2")
                             .arg(QDir::toNativeSeparators(path), error);
    if (services.showError)
        services.showError(text);
    else
        QMessageBox::warning(this, QStringLiteral("Export shown matches"), text);
    return false;
}
