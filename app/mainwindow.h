#pragma once

#include "reporting/retryschedule.h"
#include "scanner/logscanner.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

class FilterBar;
class Match;
class MatchHistory;
class MatchListModel;
class MatchStore;
class MatchTable;
class MessageBar;
class InfoWindow;
class ReportUploader;
class StatisticsWindow;
class SteamProfiles;
class QFileSystemWatcher;
class QLabel;
class QMenu;
class QAction;
class QDateTime;
class QNetworkAccessManager;
class QNetworkReply;
class QMessageBox;
class QTimer;

namespace Ui {
class MainWindow;
}

// The one permanent window: the list of recent matches, the scanner's state
// and the statistics, with its menus, status bar and keys. It runs the log
// scanner in a thread of its own and wires it to the match history.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What the window needs of the world. The defaults are the real services;
    // tests replace them.
    struct Services
    {
        Services();

        QUrl leagueUrl;
        QUrl steamUrl;
        ScanEnvironment scan;
        int lookupTimeoutMs = 10000;  // Steam lookup and version check
        int uploadTimeoutMs = 60000;  // a report upload that stops moving
        // The match history; empty: "matches.sqlite" in the application data folder.
        QString storePath;
        int firstRetryMs = RetrySchedule::firstPauseMs;     // a refused report waits this long,
        int longestRetryMs = RetrySchedule::longestPauseMs; // doubling up to this
        // Tells the user that the history was replaced or is not kept.
        std::function<void(const QString &text)> showStoreProblem;
        QString logFile; // named on the command line: followed whatever else is found
        std::function<void(const QString &text)> showError;
        // Whether to open the download page of version `available`; unset, the
        // window asks in a box of its own.
        std::function<bool(const QString &available)> askForUpdate;
        // The log file the user picks, or an empty string.
        std::function<QString(QWidget *parent, const QString &current)> chooseLogFile;
        std::function<void(const QUrl &url)> openUrl;
        std::function<void(const QString &path)> revealFile;
        // Where to save a replay from the info window; unset, a file dialog asks.
        std::function<QString(QWidget *parent, const QString &suggested)> chooseReplayTarget;
        // Where to export the shown matches (a save dialog), or an empty string.
        std::function<QString(QWidget *parent, const QString &suggested)> chooseExportFile;
    };

    explicit MainWindow(QWidget *parent = nullptr);
    explicit MainWindow(const Services &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    MatchTable *matchTable() const;
    QLabel *statusText() const { return statusLabel; }
    QLabel *statisticsLabel() const { return statsLabel; }
    QLabel *logFileLabel() const { return logLabel; }
    QMenu *popupMenu() const { return contextMenu; }
    // Reports queued, being built or on the wire.
    int pendingUploads() const;
    MatchStore *matchStore() const { return store.get(); }
    ReportUploader *reportUploader() const { return uploader; }
    MatchHistory *matchHistory() const { return history; }
    SteamProfiles *steamProfiles() const { return profiles; }
    MatchListModel *matchListModel() const { return listModel; }
    QLabel *reportsText() const { return reportsLabel; }
    // The bar above the list: what the player should know or do.
    MessageBar *messageBar() const { return bar; }
    // The key of the bar's message about a log that cannot be read.
    static const QString logProblemKey;
    // Opens the info window of a match (one per match), with what was sent.
    InfoWindow *showInfo(const QString &matchKey);
    // Reports the league has not taken yet.
    int waitingReports() const;
    // "2 reports waiting", empty when none waits.
    static QString waitingText(int count);
    // What the player is told while the store cannot be written; hidden otherwise.
    QLabel *storeText() const { return storeLabel; }

    static QString statusTextFor(int code);

    // The player's tools over the history: the filter bar, the statistics
    // window and the export of what is shown.
    FilterBar *filterBar() const { return filters; }
    QAction *statisticsAction() const { return statisticsMenuAction; }
    QAction *exportAction() const { return exportMenuAction; }
    StatisticsWindow *statisticsWindow() const { return statisticsView; }
    void showStatisticsWindow();
    // Writes the shown matches where the seam says; false when none was written.
    bool exportShownMatches();

    // Asked when the user closes the window: true hides it and keeps the
    // program running (in the tray). Exit and quit() always end the program.
    void setKeepRunningOnClose(std::function<bool()> keepRunning);
    // Ends the program as "Exit" does, also while the window is hidden.
    void quit();

signals:
    void stopScan();
    // A report the league took after earlier uploads of it had failed.
    void reportAcceptedAfterFailure(const QString &matchKey);
    // A report the league has refused for a long time (first failure at `since`).
    void reportFailingLong(const QString &matchKey, const QDateTime &since);
    // The status label shows a new text.
    void statusTextChanged(const QString &text);
    // The number of reports the league has not taken yet changed.
    void waitingReportsChanged(int count);

public slots:
    void errorString(QString text);
    void statusCode(int code);
    // What the scanner sees: a LogSight value, the log and another mod's name.
    void logSight(int kind, const QString &logPath, const QString &modName);

private slots:
    void exit();

public slots:
    void sendReports();
    void chooseLogFile();
    void findLogAutomatically();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createStatusBar();
    void createTools();
    void checkVersion();
    void showStatistics();
    void watchLog(const QString &logPath);
    void offerUpdate(const QString &available, const QUrl &downloadUrl);
    void showStatus();
    void showLogFile(const QString &logPath, bool reading);
    void updateLogActions();
    // The Documents folder of the log followed, where its replays lie.
    QString gameDocuments() const;
    void openStore();
    void tellStoreProblem(const QString &text);
    void countSentByF5(const QString &matchKey, const QString &reason);
    // Tells in the bar that the log cannot be read, with where it was looked for.
    void showLogProblem(const QString &text);
    // Counts the waiting reports again and keeps their note in the status bar.
    void countWaiting();

    QThread scannerThread;
    Ui::MainWindow *ui = nullptr;
    Services services;
    QNetworkAccessManager *network = nullptr; // Steam lookups and the version check
    std::unique_ptr<MatchStore> store;
    ReportUploader *uploader = nullptr;
    SteamProfiles *profiles = nullptr;
    MatchHistory *history = nullptr;
    MatchListModel *listModel = nullptr;
    // Tells the scanner at once when the log it reads has grown.
    QFileSystemWatcher *logWatcher = nullptr;
    bool storeProblemShown = false;
    // What F5 started and what came of it, for the status bar.
    QSet<QString> f5Waiting;
    int f5Accepted = 0;
    int f5Refused = 0;
    int waiting = -1; // reports not taken yet, -1 before the first count
    QString f5Reason;
    QPointer<LogScanner> scanner; // deletes itself in its thread when done
    bool errorShown = false;
    bool closing = false;
    bool shownOnce = false;
    QPointer<QMessageBox> pendingError; // waits for the window to be shown
    int lastCode = 0;
    int sight = -1; // the last LogSight, -1 before the first
    QString sightMod;
    QString followedLog; // the log the scanner reads, once it has said so
    bool quitting = false;
    std::function<bool()> keepRunningOnClose;

    MessageBar *bar = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *statsLabel = nullptr;
    QLabel *reportsLabel = nullptr;
    QTimer *reportsLabelClear = nullptr;
    QTimer *waitingRecount = nullptr;
    QLabel *storeLabel = nullptr;
    QLabel *logLabel = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *contextMenu = nullptr;
    QAction *exitAction = nullptr;
    QAction *chooseLogAction = nullptr;
    QAction *findLogAction = nullptr;
    QAction *showInfoAction = nullptr;
    QAction *showReplayAction = nullptr;
    QAction *sendAgainAction = nullptr;
    FilterBar *filters = nullptr;
    StatisticsWindow *statisticsView = nullptr;
    QAction *statisticsMenuAction = nullptr;
    QAction *exportMenuAction = nullptr;
};
