#include "mainwindow.h"

#include "leagueaddress.h"
#include "logging.h"
#include "messagebar.h"
#include "ostrelconfig.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/steamprofiles.h"
#include "matchlist/filemanager.h"
#include "infowindow/infowindow.h"
#include "infowindow/matchactions.h"
#include "matchlist/filterbar.h"
#include "matchlist/matchtable.h"
#include "matchlist/shownexport.h"
#include "statisticswindow/statisticswindow.h"
#include "reporting/reportuploader.h"
#include "reporting/version.h"
#include "reporting/versiondocument.h"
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
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

QString chooseWithDialog(QWidget *parent, const QString &current)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose the game's log file"), current,
                                        QStringLiteral("Game log (warnings.txt);;All files (*)"));
}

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

MainWindow::Services::Services()
    : leagueUrl(QString::fromUtf8(OSTREL_LEAGUE_URL))
    , steamUrl(QString::fromUtf8(OSTREL_STEAM_URL))
    , chooseLogFile(chooseWithDialog)
    , openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
    , revealFile(FileManager::revealFile)
    , chooseExportFile(ShownExport::chooseWithDialog)
{
}

namespace {

// Settings belong to the program, which names itself in main; a host that
// does not, such as a test, leaves none behind.
bool keepsSettings()
{
    return !QCoreApplication::organizationName().isEmpty();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(Services(), parent)
{
}

MainWindow::MainWindow(const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , services(services)
{
    ui->setupUi(this);
    bar = new MessageBar(ui->centralWidget);
    ui->verticalLayout->insertWidget(0, bar);
    network = new QNetworkAccessManager(this);
    profiles = new SteamProfiles;
    profiles->setService(network, services.steamUrl, services.lookupTimeoutMs);
    openStore();
    history = new MatchHistory(store.get(), uploader, profiles);
    history->setDocumentsFolder([this] { return gameDocuments(); });
    // A store that fails now and then is tried again: said in the status bar
    // while it lasts, never in a box that waits for an answer.
    connect(history, &MatchHistory::storeFailed, this, [this](const QString &message) {
        qCDebug(lcApp).noquote() << "store problem:" << message;
        if (!storeLabel)
            return;
        storeLabel->setText(QStringLiteral("Matches not saved yet"));
        storeLabel->setToolTip(message);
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
    // Listed before the view sees them, so that they are sorted once.
    history->load();
    listModel = new MatchListModel(history);
    ui->matchTableView->setListModel(listModel);
    connect(ui->matchTableView, &MatchTable::infoRequested, this,
            [this](const QString &key) { showInfo(key); });

    scanner = new LogScanner(services.scan);
    connect(scanner, &LogScanner::finished, &scannerThread, &QThread::quit);
    connect(scanner, &LogScanner::finished, scanner, &QObject::deleteLater);
    connect(this, &MainWindow::stopScan, scanner, &LogScanner::stop, Qt::DirectConnection);
    // Handed over by value: the scanner goes on reading at once.
    connect(scanner, &LogScanner::matchesFinished, history, &MatchHistory::takeAll,
            Qt::QueuedConnection);
    connect(scanner, &LogScanner::requestSteamLookup, profiles, &SteamProfiles::lookUp,
            Qt::QueuedConnection);
    connect(scanner, &LogScanner::error, this, &MainWindow::errorString);
    connect(scanner, &LogScanner::status, this, &MainWindow::statusCode);
    connect(scanner, &LogScanner::sight, this, &MainWindow::logSight);
    logWatcher = new QFileSystemWatcher(this);
    // The scanner is deleted only after the watcher (closeEvent, destructor).
    connect(logWatcher, &QFileSystemWatcher::fileChanged, scanner.data(), &LogScanner::wake,
            Qt::DirectConnection);
    connect(logWatcher, &QFileSystemWatcher::fileChanged, this, &MainWindow::watchLog);
    scanner->moveToThread(&scannerThread);
    scannerThread.start(QThread::InheritPriority);
    QMetaObject::invokeMethod(scanner, "scan", Qt::QueuedConnection);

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
    // The version check waits for the network: it starts once the window is
    // on screen (showEvent).
}

MainWindow::~MainWindow()
{
    closing = true;
    profiles->setEnabled(false);
    delete logWatcher;
    logWatcher = nullptr;
    history->close();
    emit stopScan();
    scannerThread.quit();
    // No wait of the scanner is longer than its stop allows.
    scannerThread.wait();
    delete scanner.data(); // only when scan() never ran
    // Every match handed over is registered and stored before the store goes;
    // its report waits there for the next start.
    QCoreApplication::sendPostedEvents(history, QEvent::MetaCall);
    history->flush();
    delete ui;
    ui = nullptr;
    delete listModel;
    delete history;
    // Uploads still under way end with the window, unanswered: they wait in
    // the store for the next start.
    delete uploader;
    uploader = nullptr;
    delete profiles;
    store.reset();
}

void MainWindow::openStore()
{
    QString path = services.storePath;
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
               + QStringLiteral("/matches.sqlite");
    }
    store = std::make_unique<MatchStore>(path);
    switch (store->open()) {
    case MatchStore::Opened::Kept:
        break;
    case MatchStore::Opened::Replaced:
        tellStoreProblem(
            QStringLiteral("The list of earlier matches could not be read, so a new one was "
                           "started. The old file was kept as %1.")
                .arg(QDir::toNativeSeparators(store->movedAsidePath())));
        break;
    case MatchStore::Opened::NotKept:
        tellStoreProblem(QString());
        break;
    }

    ReportUploader::Settings settings;
    // A build without a league address keeps its reports instead of sending
    // them to a placeholder; a start with an address sends them.
    if (!reportsGoNowhere(services.leagueUrl))
        settings.leagueUrl = services.leagueUrl;
    settings.transferTimeoutMs = services.uploadTimeoutMs;
    settings.firstPauseMs = services.firstRetryMs;
    settings.longestPauseMs = services.longestRetryMs;
    uploader = new ReportUploader(network, settings);
}

void MainWindow::tellStoreProblem(const QString &text)
{
    if (storeProblemShown)
        return;
    storeProblemShown = true;
    const QString message = text.isEmpty()
        ? QStringLiteral("Matches cannot be saved in %1, so the matches played now will not "
                         "be in the list after the program ends. Until then they are listed "
                         "and reported to the league as usual. To keep them, make that folder "
                         "writable or free some disk space, then start the program again.")
              .arg(QDir::toNativeSeparators(QFileInfo(store->filePath()).absolutePath()))
        : text;
    qCDebug(lcApp).noquote() << "store problem:" << message << store->lastError();
    if (services.showStoreProblem) {
        services.showStoreProblem(message);
        return;
    }
    // Shown once the window is up; it waits for nothing.
    QTimer::singleShot(0, this, [this, message] {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Match history"),
                                    message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setTextFormat(Qt::PlainText);
        box->open();
    });
}

int MainWindow::pendingUploads() const
{
    return uploader ? uploader->activeCount() : 0;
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

void MainWindow::watchLog(const QString &logPath)
{
    // A log written anew under its name drops out of the watch: watch it again.
    if (logWatcher && !logPath.isEmpty() && !logWatcher->files().contains(logPath)
        && QFileInfo::exists(logPath))
        logWatcher->addPath(logPath);
    // The scanner rests longer at the end of a log whose changes wake it.
    if (scanner && logWatcher)
        scanner->setWatchedLog(logWatcher->files().contains(logPath) ? logPath : QString());
}

void MainWindow::sendReports()
{
    const int count = history->sendAllNow();
    f5Waiting.clear();
    f5Accepted = 0;
    f5Refused = 0;
    f5Reason.clear();
    const QStringList keys = history->waitingKeys();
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
    exitAction = new QAction(QStringLiteral("Exit"), this);
    exitAction->setShortcuts(QKeySequence::Close);
    connect(exitAction, &QAction::triggered, this, &MainWindow::exit);
    showInfoAction = new QAction(QStringLiteral("&Show info"), this);
    showReplayAction = new QAction(QStringLiteral("Show replay in folder"), this);
    sendAgainAction = new QAction(QStringLiteral("Send again"), this);
    chooseLogAction = new QAction(QStringLiteral("Choose log file..."), this);
    connect(chooseLogAction, &QAction::triggered, this, &MainWindow::chooseLogFile);
    findLogAction = new QAction(QStringLiteral("Find automatically"), this);
    connect(findLogAction, &QAction::triggered, this, &MainWindow::findLogAutomatically);
    updateLogActions();
}

void MainWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(QStringLiteral("File"));
    contextMenu = new QMenu(this);
    fileMenu->addAction(chooseLogAction);
    fileMenu->addAction(findLogAction);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);
    contextMenu->addAction(showInfoAction);
    contextMenu->addAction(showReplayAction);
    contextMenu->addAction(sendAgainAction);
}

void MainWindow::createStatusBar()
{
    setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px solid black }; "));
    statusLabel = new QLabel(this);
    statusLabel->setStyleSheet(QStringLiteral("border: 0px;"));
    statusLabel->setIndent(2);
    statusLabel->setTextFormat(Qt::PlainText); // a mod's name comes from the log
    statsLabel = new QLabel(QString(), this);
    statsLabel->setAlignment(Qt::AlignRight);
    statsLabel->setIndent(2);
    reportsLabel = new QLabel(this);
    reportsLabel->setObjectName(QStringLiteral("reportsLabel"));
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
    QCoreApplication::instance()->installEventFilter(this);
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
        followedLog = logPath;
        if (logWatcher) {
            const QStringList watched = logWatcher->files();
            if (!watched.isEmpty() && watched != QStringList{logPath})
                logWatcher->removePaths(watched);
            watchLog(logPath);
        }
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
        sent.document = store ? store->reportDocument(matchKey) : QByteArray();
        sent.tries = uploader ? uploader->tries(matchKey) : 0;
        sent.lastRefusal = match->reportError;
        if (match->reported)
            sent.acceptedAt = match->reportedAt;
        if (GameFolders::isPlainFileName(match->map))
            sent.replayPath = GameFolders::archiveFolderPath(gameDocuments()) + QLatin1Char('/')
                              + GameFolders::replayFileName(matchKey, match->map);
        if (services.chooseReplayTarget)
            window->setReplayTarget(services.chooseReplayTarget);
        window->showSent(sent);
    });
}

int MainWindow::waitingReports() const
{
    return history ? int(history->waitingKeys().size()) : 0;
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
    updateLogActions();
    showLogFile(LogDiscovery::chosenFile(), false);
}

void MainWindow::findLogAutomatically()
{
    qCDebug(lcApp) << "log file found automatically";
    LogDiscovery::setChosenFile(QString());
    updateLogActions();
    showLogFile(LogDiscovery(services.logFile).logFilePath(), false);
}

void MainWindow::updateLogActions()
{
    // A log named on the command line wins over both.
    const bool commandLine = !services.logFile.isEmpty();
    chooseLogAction->setEnabled(!commandLine);
    findLogAction->setEnabled(!commandLine && !LogDiscovery::chosenFile().isEmpty());
}

QString MainWindow::gameDocuments() const
{
    // The scanner names the log it reads before it hands on a match from it.
    if (!followedLog.isEmpty())
        return LogDiscovery::documentsOf(followedLog, GameFolders::documentsPath());
    return LogDiscovery(services.logFile).documentsFolder();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        qCDebug(lcApp, "Ate key press %d", key);
        if (key == Qt::Key_F5) {
            qCDebug(lcApp) << "refresh";
            sendReports();
            profiles->retryNow();
            history->lookUpRecentNames();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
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
    QTimer::singleShot(0, this, &MainWindow::checkVersion);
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
    profiles->setEnabled(false);
    // Matches handed over from now on are stored, not sent: their reports
    // wait for the next start.
    history->close();
    delete logWatcher;
    logWatcher = nullptr;
    if (keepsSettings())
        QSettings().setValue(QStringLiteral("mainWindow/geometry"), saveGeometry());
    emit stopScan();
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
    sendAgainAction->setEnabled(historyRow >= 0 && !history->at(historyRow).reported
                                && history->isSaved(historyRow));
    const QAction *chosen = contextMenu->exec(event->globalPos());
    if (!clicked.isValid())
        return;
    const QString key = clicked.data(MatchListModel::KeyRole).toString();
    // The cell shows the map's display name; the file carries the recorded one.
    const QString map = clicked.sibling(clicked.row(), MatchListModel::MapColumn)
                            .data(MatchListModel::MapRole)
                            .toString();
    if (chosen == showInfoAction) {
        showInfo(key);
    } else if (chosen == sendAgainAction) {
        qCDebug(lcApp) << "send again:" << key;
        history->sendNow(key);
    } else if (chosen == showReplayAction) {
        const QString fileName = GameFolders::replayFileName(key, map);
        qCDebug(lcApp) << "filename: " << fileName;
        if (!GameFolders::isPlainFileName(map))
            return;
        services.revealFile(
            QDir::toNativeSeparators(GameFolders::archiveFolderPath(gameDocuments()) + QLatin1Char('/')
                                     + fileName));
    }
}

void MainWindow::checkVersion()
{
    // Without a league there is nobody to ask.
    if (closing || reportsGoNowhere(services.leagueUrl))
        return;
    const QUrl versionUrl = services.leagueUrl.resolved(
        QUrl(QStringLiteral("/vantor-version.php"), QUrl::TolerantMode));
    QUrl downloadUrl = services.leagueUrl;
    downloadUrl.setScheme(QStringLiteral("https"));
    downloadUrl.setPath(QStringLiteral("/index.php"));
    downloadUrl.setQuery(QStringLiteral("page=download"));

    QNetworkRequest request(versionUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(services.lookupTimeoutMs);
    QNetworkReply *reply = network->get(request);

    // The answer comes while the window is in use; it never waits for it.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > versionDocumentLimit || total > versionDocumentLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, downloadUrl] {
        reply->deleteLater();
        if (closing || reply->error() != QNetworkReply::NoError)
            return;
        const QByteArray body = reply->read(versionDocumentLimit + 1);
        if (body.size() > versionDocumentLimit) {
            qCDebug(lcApp) << "version document too big";
            return;
        }
        const QString available = offeredVersion(body);
        if (!available.isEmpty())
            offerUpdate(available, downloadUrl);
    });
}

void MainWindow::offerUpdate(const QString &available, const QUrl &downloadUrl)
{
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
    filters->addShortcutTo(this);
    ui->verticalLayout->insertWidget(0, filters);
    connect(proxy, &MatchFilterProxy::shownChanged, this, &MainWindow::showStatistics);

    exportMenuAction = new QAction(QStringLiteral("Export shown matches..."), this);
    connect(exportMenuAction, &QAction::triggered, this, &MainWindow::exportShownMatches);
    fileMenu->insertAction(fileMenu->actions().value(2), exportMenuAction);
    statisticsMenuAction = new QAction(QStringLiteral("Statistics..."), this);
    connect(statisticsMenuAction, &QAction::triggered, this, &MainWindow::showStatisticsWindow);
    menuBar()->addMenu(QStringLiteral("&View"))->addAction(statisticsMenuAction);
}

void MainWindow::showStatisticsWindow()
{
    if (!statisticsView)
        statisticsView = new StatisticsWindow(matchTable()->filterProxy(), this);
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
