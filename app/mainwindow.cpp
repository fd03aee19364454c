#include "mainwindow.h"

#include "logging.h"
#include "mainwindowform.h"
#include "matchlist/filemanager.h"
#include "matchlist/matchactions.h"
#include "matchlist/matchtable.h"
#include "reporting/reportuploader.h"
#include "scanner/gamefolders.h"
#include "scanner/match.h"
#include "scanner/scanstatus.h"
#include "store/matchstore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>

Q_LOGGING_CATEGORY(lcApp, "ostrel.app")

MainWindow::Services::Services()
    : leagueUrl(QString::fromUtf8(OSTREL_LEAGUE_URL))
    , steamUrl(QString::fromUtf8(OSTREL_STEAM_URL))
    , askForUpdate([] {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Update OSTREL reporter"),
                        QStringLiteral("There's a new version available."),
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok;
    })
    , openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
    , revealFile(FileManager::revealFile)
{
}

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(Services(), parent)
{
}

MainWindow::MainWindow(const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , ui(new MainWindowForm)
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
            &MatchTable::sendSteamRequest, Qt::BlockingQueuedConnection);
    connect(scanner, &LogScanner::error, this, &MainWindow::errorString);
    connect(scanner, &LogScanner::status, this, &MainWindow::statusCode);
    scanner->moveToThread(&scannerThread);
    scannerThread.start(QThread::InheritPriority);
    QMetaObject::invokeMethod(scanner, "scan", Qt::QueuedConnection);

    createActions();
    createMenus();
    createStatusBar();
    errorShown = false;
    resize(725, 240);
    checkVersion();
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
}

void MainWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(QStringLiteral("File"));
    contextMenu = new QMenu(this);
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
    statusBar()->addPermanentWidget(statusLabel, 1);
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
    switch (code) {
    case Idle:
        return QStringLiteral("Idle");
    case Initializing:
        return QStringLiteral("Initializing");
    case AwaitingMatchStart:
        return QStringLiteral("Awaiting match start...");
    case GameLoading:
        return QStringLiteral("Game loading...");
    case GameInProgress:
        return QStringLiteral("Game in progress...");
    case ReportingResult:
        return QStringLiteral("Reporting result...");
    case Stopped:
        return QStringLiteral("Stopped");
    default:
        return QString();
    }
}

void MainWindow::statusCode(int code)
{
    const QString text = statusTextFor(code);
    if (!text.isEmpty())
        statusLabel->setText(text);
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
    QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::NoButton);
    // Closing the main window closes the box too.
    connect(this, &MainWindow::stopScan, &box, &QMessageBox::reject);
    box.exec();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        qCDebug(lcApp, "Ate key press %d", key);
        if (key == Qt::Key_F5) {
            qCDebug(lcApp) << "refresh";
            sendReports();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MainWindow::exit()
{
    qCDebug(lcApp) << "exit triggered";
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    qCDebug(lcApp) << "close event called";
    closing = true;
    ui->matchTableView->setLookupsEnabled(false);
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

    const QAction *chosen = contextMenu->exec(event->globalPos());
    const QString key = index.sibling(index.row(), MatchTable::IdColumn).data().toString();
    const QString map = index.sibling(index.row(), MatchTable::MapColumn).data().toString();
    if (chosen == showInfoAction) {
        MatchActions::showInfo(table->matches()->value(key), this);
    } else if (chosen == showReplayAction) {
        const QString fileName = key + QLatin1Char('_') + map + QStringLiteral(".rec");
        qCDebug(lcApp) << "filename: " << fileName;
        if (!GameFolders::isPlainFileName(map))
            return;
        services.revealFile(
            QDir::toNativeSeparators(GameFolders::archiveFolderPath() + QLatin1Char('/') + fileName));
    }
}
