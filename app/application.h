#pragma once

#include "history/replaylibrary.h"
#include "reporting/retryschedule.h"
#include "scanner/logscanner.h"
#include "store/historybackups.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

struct CommandLine;
class MainWindow;
class HistoryFileActions;
class HistoryTasks;
class MatchHistory;
class MatchListModel;
class MatchStore;
class PlayerDirectory;
class PlayerNotes;
class ReportUploader;
class SteamProfiles;
class VersionCheck;
class QFileSystemWatcher;
class QNetworkAccessManager;
class QSettings;
class QTimer;
class QWidget;

// The program itself: it builds the services (the network access, the store,
// the uploader, the Steam profiles, the history and its list, the log scanner
// in its thread, the version check), then the window that shows them, and
// ends them in order when the program ends.
class Application : public QObject
{
    Q_OBJECT

public:
    // The message bar's entry of a failed backup.
    static const QString backupProblemKey;

    // What the program needs of the world. The defaults are the real services;
    // tests replace them.
    struct Services
    {
        Services();

        QUrl leagueUrl;
        QUrl steamUrl;
        ScanEnvironment scan;
        int lookupTimeoutMs = 10000; // Steam lookup and version check
        int uploadTimeoutMs = 60000; // a report upload that stops moving
        // The match history; empty: "matches.sqlite" in the application data folder.
        QString storePath;
        int firstRetryMs = RetrySchedule::firstPauseMs;     // a failed report waits this long,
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
        // Which old replays the program moves to the trash by itself (off by default).
        RetentionRules replayRetention;
        // How long the history must stay quiet before the retention runs.
        int retentionSettleMs = 10000;
        // Moves a replay to the trash; unset: the desktop's (QFile::moveToTrash).
        ReplayLibrary::Trash trashFile;
        // The daily backup of the history, and the filling of the compact
        // players form of older rows, start this long after the program.
        int backupDelayMs = 60000;
    };

    // The services as the command line and the settings file ask for them.
    static Services servicesFor(const CommandLine &commandLine, const QSettings &settings);

    explicit Application(const Services &services = Services(), QObject *parent = nullptr);
    ~Application() override;

    MainWindow *window() const { return mainWindow.data(); }
    const Services &services() const { return given; }

    // The one access manager of the program.
    QNetworkAccessManager *networkAccess() const { return network; }
    MatchStore *matchStore() const { return store.get(); }
    ReportUploader *reportUploader() const { return uploader; }
    SteamProfiles *steamProfiles() const { return profiles; }
    MatchHistory *matchHistory() const { return history; }
    MatchListModel *matchListModel() const { return listModel; }
    ReplayLibrary *replayLibrary() const { return replays; }
    PlayerNotes *playerNotes() const { return notes; }
    PlayerDirectory *playerDirectory() const { return directory; }
    HistoryTasks *historyTasks() const { return tasks; }
    HistoryFileActions *historyFileActions() const { return fileActions; }
    // Reports queued, being built or on the wire.
    int pendingUploads() const;

private:
    void openStore();
    void tellStoreProblem(const QString &text);
    void startScanner();
    // The window is closing: nothing new is sent, the scanner stops.
    void stopServices();
    void logSight(int kind, const QString &logPath);
    void watchLog(const QString &logPath);
    // The Documents folder of the log followed, where its replays lie.
    QString gameDocuments() const;
    void startHistoryTasks();
    // Tells a failed daily backup once for each reason, and takes it back
    // when one is written.
    void backupEnded(bool ok, const QString &file, const QString &why,
                     HistoryBackups::Problem problem);


    Services given;
    QNetworkAccessManager *network = nullptr; // Steam look-ups and the version check
    std::unique_ptr<MatchStore> store;
    ReportUploader *uploader = nullptr;
    SteamProfiles *profiles = nullptr;
    MatchHistory *history = nullptr;
    MatchListModel *listModel = nullptr;
    ReplayLibrary *replays = nullptr;
    PlayerNotes *notes = nullptr;
    PlayerDirectory *directory = nullptr;
    QThread scannerThread;
    QPointer<LogScanner> scanner; // deletes itself in its thread when done
    // Tells the scanner at once when the log it reads has grown.
    QFileSystemWatcher *logWatcher = nullptr;
    VersionCheck *updates = nullptr;
    QPointer<MainWindow> mainWindow;
    HistoryTasks *tasks = nullptr;
    HistoryFileActions *fileActions = nullptr;
    QTimer *backupTimer = nullptr;
    QString restoreFrom; // the backup put in place of the store once it is closed
    QString followedLog; // the log the scanner reads, once it has said so
    bool storeProblemShown = false;
    QString backupProblemTold; // the reason of the failed backup told last
    bool closing = false;
};
