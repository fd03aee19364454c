#include "mainwindow.h"

#include "logging.h"
#include "ostrelconfig.h"
#include "matchlist/filemanager.h"
#include "matchlist/matchtable.h"
#include "reporting/reportuploader.h"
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
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>
#include <QStandardItemModel>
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

} // namespace

MainWindow::Services::Services()
    : leagueUrl(QString::fromUtf8(OSTREL_LEAGUE_URL))
    , steamUrl(QString::fromUtf8(OSTREL_STEAM_URL))
    , chooseLogFile(chooseWithDialog)
    , openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
    , revealFile(FileManager::revealFile)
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
    network = new QNetworkAccessManager(this);
    ui->matchTableView->setSteamService(network, services.steamUrl, services.lookupTimeoutMs);
    ui->matchTableView->setupModel();
    openStore();
    loadHistory();

    scanner = new LogScanner(services.scan);
    connect(scanner, &LogScanner::finished, &scannerThread, &QThread::quit);
    connect(scanner, &LogScanner::finished, scanner, &QObject::deleteLater);
    connect(this, &MainWindow::stopScan, scanner, &LogScanner::stop, Qt::DirectConnection);
    connect(scanner, &LogScanner::requestNewEntry, this, &MainWindow::registerMatch,
            Qt::BlockingQueuedConnection);
    connect(scanner, &LogScanner::requestSteamLookup, ui->matchTableView,
            &MatchTable::sendSteamRequest, Qt::QueuedConnection);
    connect(scanner, &LogScanner::error, this, &MainWindow::errorString);
    connect(scanner, &LogScanner::status, this, &MainWindow::statusCode);
    connect(scanner, &LogScanner::sight, this, &MainWindow::logSight);
    scanner->moveToThread(&scannerThread);
    scannerThread.start(QThread::InheritPriority);
    QMetaObject::invokeMethod(scanner, "scan", Qt::QueuedConnection);

    createActions();
    createMenus();
    createStatusBar();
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
    ui->matchTableView->setLookupsEnabled(false);
    emit stopScan();
    scannerThread.quit();
    // The scanner may be waiting for this thread in one of its blocking calls:
    // keep delivering them until it has finished.
    while (!scannerThread.wait(20))
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    delete scanner.data(); // only when scan() never ran
    // Uploads still under way end with the window, unanswered: they wait in
    // the store for the next start.
    delete uploader;
    uploader = nullptr;
    delete ui;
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
    connect(reportsLabelClear, &QTimer::timeout, reportsLabel, &QLabel::clear);
    logLabel = new QLabel(this);
    logLabel->setObjectName(QStringLiteral("logLabel"));
    logLabel->setTextFormat(Qt::PlainText);
    logLabel->setIndent(2);
    statusBar()->addPermanentWidget(statusLabel, 1);
    statusBar()->addPermanentWidget(logLabel);
    statusBar()->addPermanentWidget(reportsLabel, 0);
    statusBar()->addPermanentWidget(statsLabel, 2);
    if (!matchTable()->matches()->isEmpty())
        statsLabel->setText(statistics.text());
    statsLabel->setToolTip(statistics.details());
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
    if (kind == int(LogSight::Following) && !logPath.isEmpty())
        followedLog = logPath;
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

void MainWindow::errorString(QString text)
{
    if (errorShown || closing)
        return;
    errorShown = true;
    if (services.showError) {
        services.showError(text);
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
            matchTable()->retryNames();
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
    if (shownOnce)
        return;
    shownOnce = true;
    if (qEnvironmentVariableIsSet("OSTREL_REPORT_EXPOSED") && windowHandle())
        windowHandle()->installEventFilter(new ExposeReporter(this));
    if (pendingError)
        QTimer::singleShot(0, pendingError.data(), &QDialog::open);
    QTimer::singleShot(0, this, &MainWindow::checkVersion);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!quitting && keepRunningOnClose && keepRunningOnClose()) {
        hide();
        event->ignore();
        return;
    }
    qCDebug(lcApp) << "close event called";
    closing = true;
    ui->matchTableView->setLookupsEnabled(false);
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
    const QVariant rowKey = index.sibling(index.row(), MatchTable::IdColumn).data();
    if (!rowKey.isValid())
        return;
    qCDebug(lcApp) << "data row: " << rowKey;
    qCDebug(lcApp) << "data: " << index.data();

    // New matches may land above the row while the menu is open.
    const QPersistentModelIndex clicked(index);
    const QAction *chosen = contextMenu->exec(event->globalPos());
    if (!clicked.isValid())
        return;
    const QString key = clicked.sibling(clicked.row(), MatchTable::IdColumn).data().toString();
    // The cell shows the map's display name; the file carries the recorded one.
    const QString map =
        clicked.sibling(clicked.row(), MatchTable::MapColumn).data(MatchTable::MapRole).toString();
    if (chosen == showInfoAction) {
        table->showInfo(key, this);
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
