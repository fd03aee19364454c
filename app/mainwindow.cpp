#include "mainwindow.h"

#include "logging.h"
#include "messagebar.h"
#include "ostrelconfig.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/plaintext.h"
#include "history/replaylibrary.h"
#include "history/steamprofiles.h"
#include "matchlist/filemanager.h"
#include "infowindow/infowindow.h"
#include "infowindow/matchactions.h"
#include "history/playerdirectory.h"
#include "history/playernotes.h"
#include "players/dossierpanel.h"
#include "players/playernotedialog.h"
#include "players/playerswindow.h"
#include "matchlist/filterbar.h"
#include "matchlist/matchtable.h"
#include "matchlist/resultcolours.h"
#include "matchlist/shownexport.h"
#include "statisticswindow/statisticswindow.h"
#include "replayswindow/replayswindow.h"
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
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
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
    //: Where the game's log lies, shown as "Log (Proton)" in the status bar.
    if (path.contains(QLatin1String("/compatdata/56400/pfx/")))
        return MainWindow::tr("Proton");
    if (path.contains(QLatin1String("/drive_c/users/")))
        //: Where the game's log lies, shown as "Log (Wine)" in the status bar.
        return MainWindow::tr("Wine");
    const QFileInfo documentsLog(GameFolders::logFilePath());
    if (path == QDir::fromNativeSeparators(documentsLog.filePath())
        || (documentsLog.exists() && path == documentsLog.canonicalFilePath()))
        //: The user's Documents folder, where the game's log lies: "Log (Documents)".
        return MainWindow::tr("Documents");
    return QFileInfo(path).fileName();
}

QString countOfReports(int count)
{
    // The singular apart keeps the English right without a translation loaded.
    return count == 1 ? MainWindow::tr("1 report") : MainWindow::tr("%n reports", nullptr, count);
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
        storeLabel->setText(tr("Matches not saved yet"));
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
                                     tr("The league did not take the report: %1. "
                                                    "Its address may be wrong, or it is down for "
                                                    "maintenance. The reports wait and go again "
                                                    "by themselves, and at the next start.")
                                         .arg(reason),
                                     tr("If it lasts, ask the league whether its "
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
    createPlayerTools();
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
    reportsLabel->setText(count == 0 ? tr("Every report has been sent.")
                                     //: %1 is a count of reports, such as "3 reports".
                                     : tr("Sending %1...").arg(countOfReports(count)));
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
        //: %1 is a count of reports, such as "3 reports".
        text = tr("%1 sent.").arg(countOfReports(f5Accepted));
    else if (f5Accepted == 0)
        //: %1 is a count of reports, %2 the league's reason.
        text = tr("%1 not sent: %2.").arg(countOfReports(f5Refused), f5Reason);
    else
        //: %1 and %2 are counts of reports, %3 the league's reason.
        text = tr("%1 sent, %2 not sent: %3.")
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
    ui->exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    ui->exportHistoryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    ui->importHistoryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    ui->restoreHistoryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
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
    storeLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(ResultColours::warningText(palette()).name()));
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
    statusLabel->setText(tr("Idle"));
}

QString MainWindow::statusTextFor(int code)
{
    switch (static_cast<ScanStatus>(code)) {
    case ScanStatus::Idle:
        return tr("Idle");
    case ScanStatus::Initializing:
        return tr("Initializing");
    case ScanStatus::AwaitingMatchStart:
        return tr("Awaiting match start...");
    case ScanStatus::GameLoading:
        return tr("Game loading...");
    case ScanStatus::GameInProgress:
        return tr("Game in progress...");
    case ScanStatus::ReportingResult:
        return tr("Reporting result...");
    case ScanStatus::Stopped:
        return tr("Stopped");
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
    //: %1 is where the log lies: Proton, Wine, Documents or the file's name.
    logLabel->setText(reading ? tr("Reading log (%1)").arg(place)
                              : tr("Log (%1)").arg(place));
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
            text = tr("No game running");
            break;
        case LogSight::NoLog:
            text = tr("Game running, no log found");
            break;
        case LogSight::OtherMod:
            //: %1 is the name of the game's modification.
            text = tr("Log of another mod: %1").arg(sightMod);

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
        addNoteAction(window);
    });
}

void MainWindow::addNoteAction(InfoWindow *window)
{
    auto *list = window->findChild<QListWidget *>(QStringLiteral("listWidget"));
    if (!parts.directory || !list || list->property("noteAction").toBool())
        return;
    list->setProperty("noteAction", true);
    auto *note = new QAction(tr("Note about the player..."), list);
    note->setObjectName(QStringLiteral("playerNoteAction"));
    list->addAction(note);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(note, &QAction::triggered, window, [this, list, window] {
        const QListWidgetItem *item = list->currentItem();
        if (!item || item->data(InfoWindow::HeadingRole).toBool())
            return;
        const QByteArray steamId = item->data(InfoWindow::SteamIdRole).toString().toLatin1();
        if (steamId.isEmpty())
            return;
        QString name = item->data(Qt::DisplayRole).toString();
        if (name.isEmpty())
            name = MatchHistory::placeholderName(steamId);
        PlayerNoteDialog::openFor(parts.directory->notes(), steamId, name, window);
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
    return count == 1 ? tr("1 report waiting") : tr("%n reports waiting", nullptr, count);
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
const QString MainWindow::replayRetentionKey = QStringLiteral("replayRetention");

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
    // The scanner's words stay as it gives them to the debug lines; the bar
    // says them in the player's language.
    const QLatin1String cannotOpen("Cannot open log file: ");
    if (text.startsWith(cannotOpen)) {
        //: %1 is the system's reason, such as "No such file or directory".
        showLogProblem(tr("Cannot open log file: %1").arg(text.mid(cannotOpen.size())));
        return;
    }

    auto *box = new QMessageBox(QMessageBox::Information, tr("Error"), text,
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
    const QString where = places.size() == 1 ? tr("1 place")
                                             : tr("%n places", nullptr, places.size());
    QList<MessageBar::Action> actions;
    if (services.logFile.isEmpty())
        actions.append({tr("Choose log file..."), [this] { chooseLogFile(); }});
    //: %1 is the reason the log could not be read, %2 how many places were looked in.
    bar->showMessage(logProblemKey,
                     tr("%1\nGame running, but its log was not found in %2.").arg(text, where),
                     tr("Looked for:\n") + places.join(QLatin1Char('\n')), actions, true);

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
    QModelIndex index = table->indexAt(table->viewport()->mapFromGlobal(event->globalPos()));
    QPoint menuAt = event->globalPos();
    // From the keyboard (the menu key, Shift+F10): the current row's menu, beside it.
    if (event->reason() == QContextMenuEvent::Keyboard && table->hasFocus()) {
        index = table->currentIndex();
        const QRect row = table->visualRect(index);
        menuAt = table->viewport()->mapToGlobal(QPoint(row.left() + 8, row.bottom()));
    }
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
    const QAction *chosen = contextMenu->exec(menuAt);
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
    auto *box = new QMessageBox(QMessageBox::NoIcon, tr("Update OSTREL reporter"),
                                tr("There's a new version available.\n\n"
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

    connect(ui->replaysAction, &QAction::triggered, this, &MainWindow::showReplaysWindow);
    ui->replaysAction->setEnabled(parts.replays != nullptr);
    if (parts.replays) {
        // What the retention did, in a line the player can close.
        connect(parts.replays, &ReplayLibrary::retained, this, [this](const QString &text) {
            bar->showMessage(replayRetentionKey, text);
        });
        connect(parts.replays, &ReplayLibrary::trashMissing, this, [this](const QString &text) {
            bar->showMessage(replayRetentionKey, text);
        });
    }
}

ReplaysWindow *MainWindow::showReplaysWindow()
{
    if (!parts.replays)
        return nullptr;
    if (!replaysView) {
        ReplaysWindow::Seams seams;
        seams.revealFile = services.revealFile;
        seams.chooseTarget = services.chooseReplayTarget;
        if (services.showError)
            seams.showError = [this](QWidget *, const QString &text) { services.showError(text); };
        replaysView = new ReplaysWindow(parts.replays, history, seams, this);
        replaysView->setObjectName(QStringLiteral("replaysWindow"));
    } else {
        parts.replays->refresh();
    }
    replaysView->show();
    replaysView->raise();
    replaysView->activateWindow();
    return replaysView;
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

void MainWindow::createPlayerTools()
{
    if (!parts.directory) {
        ui->playersAction->setEnabled(false);
        return;
    }
    dossier = new DossierPanel(ui->centralWidget);
    ui->verticalLayout->insertWidget(ui->verticalLayout->indexOf(ui->matchTableView), dossier);
    connect(dossier, &DossierPanel::noteRequested, this,
            [this](const QByteArray &steamId, const QString &name) {
                PlayerNoteDialog::openFor(parts.directory->notes(), steamId, name, this);
            });
    connect(dossier->closeButton(), &QToolButton::clicked, this,
            [this] { dossierClosedFor = loading.id; });
    // A note written while the match loads shows in its dossier at once.
    connect(parts.directory->notes(), &PlayerNotes::changed, this, [this] {
        if (loadingShown && dossier->isVisible())
            dossier->showDossier(parts.directory->dossier(loading));
    });
    connect(ui->playersAction, &QAction::triggered, this, &MainWindow::showPlayersWindow);
}

void MainWindow::showLoadingMatch(const LoadingMatch &match)
{
    if (!dossier || closing)
        return;
    if (match.id != -1 && match.id == dossierClosedFor)
        return;
    loading = match;
    loadingShown = true;
    const Dossier told = parts.directory->dossier(match);
    // Shown without raising the window: the game has the focus.
    dossier->showDossier(told);
    //: the title of the notification of a match that loads
    emit dossierShown(tr("Coming up: %1").arg(told.title()), told.text());
}

void MainWindow::endLoadingMatch()
{
    loadingShown = false;
    if (dossier)
        dossier->hide();
}

PlayersWindow *MainWindow::showPlayersWindow()
{
    if (!parts.directory)
        return nullptr;
    if (!playersView) {
        playersView = new PlayersWindow(parts.directory, this);
        playersView->setAccount(filters->filter().account());
        connect(filters, &FilterBar::filterChanged, playersView,
                [this](const MatchFilter &filter) { playersView->setAccount(filter.account()); });
        connect(playersView, &PlayersWindow::playerOpened, this,
                [this](const QByteArray &steamId, const QString &name) {
                    filters->setPlayer(steamId, name);
                    raise();
                    activateWindow();
                });
    }
    playersView->show();
    playersView->raise();
    playersView->activateWindow();
    return playersView;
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
    const QString text = tr("The matches could not be written to %1: %2")
                             .arg(QDir::toNativeSeparators(path), error);
    if (services.showError)
        services.showError(text);
    else
        QMessageBox::warning(this, tr("Export shown matches"), text);
    return false;
}
