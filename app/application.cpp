#include "application.h"

#include "commandline.h"
#include "historyfileactions.h"
#include "leagueaddress.h"
#include "logchooser.h"
#include "logging.h"
#include "mainwindow.h"
#include "messagebar.h"
#include "ostrelconfig.h"
#include "versioncheck.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/playerdirectory.h"
#include "history/playernotes.h"
#include "history/steamprofiles.h"
#include "matchlist/filemanager.h"
#include "matchlist/shownexport.h"
#include "reporting/reportuploader.h"
#include "scanner/gamefolders.h"
#include "scanner/logdiscovery.h"
#include "scanner/scanstatus.h"
#include "store/historybackups.h"
#include "store/historytasks.h"
#include "store/matchstore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

Application::Services::Services()
    : leagueUrl(QString::fromUtf8(OSTREL_LEAGUE_URL))
    , steamUrl(QString::fromUtf8(OSTREL_STEAM_URL))
    , chooseLogFile(LogChooser::choose)
    , openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
    , revealFile(FileManager::revealFile)
    , chooseExportFile(ShownExport::chooseWithDialog)
{
}

Application::Services Application::servicesFor(const CommandLine &commandLine,
                                               const QSettings &settings)
{
    Services services;
    if (!commandLine.logFile.isEmpty()) {
        services.logFile = commandLine.logFile;
        LogDiscovery(commandLine.logFile).serve(services.scan);
    }
    if (!commandLine.leagueUrl.isEmpty()
        && leagueAddress(QUrl(), QVariant(), commandLine.leagueUrl).isEmpty())
        std::fprintf(stderr, "ostrel-reporter: --league-url needs an http or https address with a host.\n");
    services.replayRetention = RetentionRules::fromSettings(settings);
    services.leagueUrl = leagueAddress(services.leagueUrl, settings.value(QStringLiteral("leagueUrl")),
                                       commandLine.leagueUrl);
    return services;
}

Application::Application(const Services &services, QObject *parent)
    : QObject(parent)
    , given(services)
{
    network = new QNetworkAccessManager(this);
    openStore();
    profiles = new SteamProfiles;
    profiles->setService(network, services.steamUrl, services.lookupTimeoutMs);
    history = new MatchHistory(store.get(), uploader, profiles);
    history->setDocumentsFolder([this] { return gameDocuments(); });
    history->setStoreRetryPauses(services.firstRetryMs, services.longestRetryMs);
    // Listed before the view sees them, so that they are sorted once. Rows
    // of an older version, slow to read, follow as they are filled.
    const bool filling = history->loadCompactFirst() > 0;
    listModel = new MatchListModel(history);
    replays = new ReplayLibrary(history, store.get());
    replays->setArchiveFolder([this] {
        const QString documents = gameDocuments();
        return documents.isEmpty() ? QString() : GameFolders::archiveFolderPath(documents);
    });
    replays->setSettleMs(services.retentionSettleMs);
    if (services.trashFile)
        replays->setTrash(services.trashFile);
    // At start too, once the log read at start has been caught up.
    replays->setRules(services.replayRetention);
    notes = new PlayerNotes(store.get());
    directory = new PlayerDirectory(history, notes);

    scanner = new LogScanner(services.scan);
    connect(scanner, &LogScanner::finished, &scannerThread, &QThread::quit);
    connect(scanner, &LogScanner::finished, scanner, &QObject::deleteLater);
    // Handed over by value: the scanner goes on reading at once.
    connect(scanner, &LogScanner::matchesFinished, history, &MatchHistory::takeAll,
            Qt::QueuedConnection);
    connect(scanner, &LogScanner::requestSteamLookup, profiles, &SteamProfiles::lookUp,
            Qt::QueuedConnection);
    connect(scanner, &LogScanner::sight, this,
            [this](int kind, const QString &logPath, const QString &) { logSight(kind, logPath); });
    logWatcher = new QFileSystemWatcher(this);
    // The scanner is deleted only after the watcher (stopServices, destructor).
    connect(logWatcher, &QFileSystemWatcher::fileChanged, scanner.data(), &LogScanner::wake,
            Qt::DirectConnection);
    connect(logWatcher, &QFileSystemWatcher::fileChanged, this, &Application::watchLog);
    scanner->moveToThread(&scannerThread);

    updates = new VersionCheck(network, services.leagueUrl, services.lookupTimeoutMs, this);

    MainWindow::Parts parts;
    parts.history = history;
    parts.listModel = listModel;
    parts.profiles = profiles;
    parts.store = store.get();
    parts.uploader = uploader;
    parts.replays = replays;
    parts.directory = directory;
    parts.gameDocuments = [this] { return gameDocuments(); };
    mainWindow = new MainWindow(services, parts);
    connect(mainWindow, &MainWindow::stopScan, this, &Application::stopServices);
    connect(mainWindow, &MainWindow::logChoiceChanged, scanner.data(), &LogScanner::wake,
            Qt::DirectConnection);
    // The version check waits for the network: it starts once the window is
    // on screen.
    connect(mainWindow, &MainWindow::firstShown, updates, &VersionCheck::start,
            Qt::QueuedConnection);
    connect(updates, &VersionCheck::updateAvailable, mainWindow, &MainWindow::offerUpdate);
    connect(scanner, &LogScanner::error, mainWindow, &MainWindow::errorString);
    connect(scanner, &LogScanner::status, mainWindow, &MainWindow::statusCode);
    connect(scanner, &LogScanner::sight, mainWindow, &MainWindow::logSight);
    connect(scanner, &LogScanner::matchLoading, mainWindow, &MainWindow::showLoadingMatch,
            Qt::QueuedConnection);
    connect(scanner, &LogScanner::matchLoadingEnded, mainWindow, &MainWindow::endLoadingMatch,
            Qt::QueuedConnection);

    scannerThread.start(QThread::InheritPriority);
    QMetaObject::invokeMethod(scanner, "scan", Qt::QueuedConnection);
    startHistoryTasks();
    if (filling)
        tasks->fillPlayersData(true);
}

void Application::startHistoryTasks()
{
    tasks = new HistoryTasks(store->writtenPath(), this);
    fileActions = new HistoryFileActions(mainWindow, tasks, history, store.get(),
                                         [this] { return gameDocuments(); }, this);
    const auto wire = [this](const char *name, void (HistoryFileActions::*slot)()) {
        if (auto *action = mainWindow->findChild<QAction *>(QLatin1String(name)))
            connect(action, &QAction::triggered, fileActions, slot);
    };
    // The matches of rows filled in the background, for the list.
    connect(tasks, &HistoryTasks::filledRows, this, [this](const HistoryTasks::Entries &matches) {
        if (!closing)
            history->listFilled(std::move(*matches));
    });
    connect(tasks, &HistoryTasks::filled, this, [this](int, bool complete) {
        if (!closing)
            history->fillingEnded(complete);
    });
    wire("restoreHistoryAction", &HistoryFileActions::restoreHistory);
    wire("exportHistoryAction", &HistoryFileActions::exportHistory);
    wire("importHistoryAction", &HistoryFileActions::importHistory);
    // Put in place once the store is closed, as the program ends.
    connect(fileActions, &HistoryFileActions::restoreRequested, this, [this](const QString &path) {
        restoreFrom = path;
        mainWindow->quit();
    });
    connect(tasks, &HistoryTasks::backedUp, this, &Application::backupEnded);
    // Once a day at most: looked at again each hour for a program that runs for days.
    backupTimer = new QTimer(this);
    backupTimer->setSingleShot(true);
    connect(backupTimer, &QTimer::timeout, this, [this] {
        if (store->isKept())
            tasks->backUpIfDue(QDate::currentDate());
        tasks->fillPlayersData();
        backupTimer->setSingleShot(false);
        backupTimer->start(3600 * 1000);
    });
    backupTimer->start(qMax(0, given.backupDelayMs));
}

const QString Application::backupProblemKey = QStringLiteral("backupProblem");

void Application::backupEnded(bool ok, const QString &file, const QString &why,
                              HistoryBackups::Problem problem)
{
    MessageBar *bar = mainWindow ? mainWindow->messageBar() : nullptr;
    if (ok) {
        backupProblemTold.clear();
        if (bar)
            bar->clearMessage(backupProblemKey);
        return;
    }
    qCDebug(lcApp).noquote() << "backup to" << file << "failed:" << why;
    QString reason;
    switch (problem) {
    case HistoryBackups::Problem::DiskFull:
        reason = tr("the disk is full");
        break;
    case HistoryBackups::Problem::NotWritable:
        reason = tr("the folder cannot be written to");
        break;
    case HistoryBackups::Problem::None:
    case HistoryBackups::Problem::Other:
        reason = why;
        break;
    }
    // Tried again each hour: the same reason is not told again.
    if (!bar || reason == backupProblemTold)
        return;
    backupProblemTold = reason;
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    //: %1 is a folder, %2 the reason (e.g. "the disk is full")
    bar->showMessage(backupProblemKey,
                     tr("The daily backup of the history could not be written to %1: %2.")
                         .arg(folder, reason),
                     tr("The history itself is unharmed. The backup is tried again each hour "
                        "while the program runs: free some disk space or make the folder "
                        "writable."),
                     {}, true);
}

Application::~Application()
{
    closing = true;
    // A long task stops at its next step; the rest is done at the next start.
    tasks->stop();
    updates->stop();
    profiles->setEnabled(false);
    delete logWatcher;
    logWatcher = nullptr;
    history->close();
    if (scanner)
        scanner->stop();
    scannerThread.quit();
    // No wait of the scanner is longer than its stop allows.
    scannerThread.wait();
    delete scanner.data(); // only when scan() never ran
    // Every match handed over is registered and stored before the store goes;
    // its report waits there for the next start.
    QCoreApplication::sendPostedEvents(history, QEvent::MetaCall);
    history->flush();
    // The window goes before what it shows.
    delete mainWindow.data();
    delete replays;
    delete directory;
    delete notes;
    delete listModel;
    delete history;
    // Uploads still under way end with the program, unanswered: they wait in
    // the store for the next start.
    delete uploader;
    uploader = nullptr;
    delete profiles;
    delete fileActions;
    delete tasks;
    const QString storePath = store->writtenPath();
    store.reset();
    if (!restoreFrom.isEmpty()) {
        QString aside;
        QString why;
        if (HistoryBackups::restore(storePath, restoreFrom, &aside, &why))
            qCDebug(lcApp).noquote() << "history restored from" << restoreFrom << "- kept aside:" << aside;
        else
            std::fprintf(stderr, "ostrel-reporter: the history could not be restored from %s: %s\n",
                         qPrintable(restoreFrom), qPrintable(why));
    }
}

void Application::stopServices()
{
    if (closing)
        return;
    closing = true;
    updates->stop();
    profiles->setEnabled(false);
    // Matches handed over from now on are stored, not sent: their reports
    // wait for the next start.
    history->close();
    delete logWatcher;
    logWatcher = nullptr;
    if (scanner)
        scanner->stop();
}

void Application::openStore()
{
    QString path = given.storePath;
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
            tr("The list of earlier matches could not be read, so a new one was "
                           "started. The old file was kept as %1.")
                .arg(QDir::toNativeSeparators(store->movedAsidePath())));
        break;
    case MatchStore::Opened::Beside:
        tellStoreProblem(store->newerMessage());
        break;
    case MatchStore::Opened::NotYet: // tried again by the history, said in the status bar
        break;
    case MatchStore::Opened::NotKept:
        tellStoreProblem(QString());
        break;
    }

    ReportUploader::Settings settings;
    // A build without a league address keeps its reports instead of sending
    // them to a placeholder; a start with an address sends them.
    if (!reportsGoNowhere(given.leagueUrl))
        settings.leagueUrl = given.leagueUrl;
    settings.transferTimeoutMs = given.uploadTimeoutMs;
    settings.firstPauseMs = given.firstRetryMs;
    settings.longestPauseMs = given.longestRetryMs;
    uploader = new ReportUploader(network, settings);
}

void Application::tellStoreProblem(const QString &text)
{
    if (storeProblemShown)
        return;
    storeProblemShown = true;
    const QString message = text.isEmpty()
        ? tr("Matches cannot be saved in %1, so the matches played now will not "
                         "be in the list after the program ends. Until then they are listed "
                         "and reported to the league as usual. To keep them, make that folder "
                         "writable or free some disk space, then start the program again.")
              .arg(QDir::toNativeSeparators(QFileInfo(store->filePath()).absolutePath()))
        : text;
    qCDebug(lcApp).noquote() << "store problem:" << message << store->lastError();
    if (given.showStoreProblem) {
        given.showStoreProblem(message);
        return;
    }
    // Shown once the window is up; it waits for nothing.
    QTimer::singleShot(0, this, [this, message] {
        if (!mainWindow)
            return;
        auto *box = new QMessageBox(QMessageBox::Warning, tr("Match history"),
                                    message, QMessageBox::Ok, mainWindow);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setTextFormat(Qt::PlainText);
        box->open();
    });
}

int Application::pendingUploads() const
{
    return uploader ? uploader->activeCount() : 0;
}

void Application::logSight(int kind, const QString &logPath)
{
    if (kind != int(LogSight::Following) || logPath.isEmpty())
        return;
    followedLog = logPath;
    if (logWatcher) {
        const QStringList watched = logWatcher->files();
        if (!watched.isEmpty() && watched != QStringList{logPath})
            logWatcher->removePaths(watched);
        watchLog(logPath);
    }
}

void Application::watchLog(const QString &logPath)
{
    // A log written anew under its name drops out of the watch: watch it again.
    if (logWatcher && !logPath.isEmpty() && !logWatcher->files().contains(logPath)
        && QFileInfo::exists(logPath))
        logWatcher->addPath(logPath);
    // The scanner rests longer at the end of a log whose changes wake it.
    if (scanner && logWatcher)
        scanner->setWatchedLog(logWatcher->files().contains(logPath) ? logPath : QString());
}

QString Application::gameDocuments() const
{
    // The scanner names the log it reads before it hands on a match from it.
    if (!followedLog.isEmpty())
        return LogDiscovery::documentsOf(followedLog, GameFolders::documentsPath());
    return LogDiscovery(given.logFile).documentsFolder();
}
