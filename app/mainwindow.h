#pragma once

#include "application.h"
#include "scanner/loadingmatch.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>

class DossierPanel;
class FilterBar;
class Match;
class MatchHistory;
class MatchListModel;
class MatchStore;
class MatchTable;
class PlayerDirectory;
class PlayersWindow;
class MessageBar;
class InfoWindow;
class ReplayLibrary;
class ReplaysWindow;
class ReportUploader;
class StatisticsWindow;
class SteamProfiles;
class QLabel;
class QMenu;
class QAction;
class QDateTime;
class QMessageBox;
class QTimer;

namespace Ui {
class MainWindow;
}

// The one permanent window: the list of recent matches, the scanner's state
// and the statistics, with its menus, status bar and keys. It shows what the
// application built and hands it the player's wishes.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What the window shows and acts on; the application owns them.
    struct Parts
    {
        MatchHistory *history = nullptr;
        MatchListModel *listModel = nullptr;
        SteamProfiles *profiles = nullptr;
        MatchStore *store = nullptr;
        ReportUploader *uploader = nullptr;
        // The records of the players met and the notes about them.
        PlayerDirectory *directory = nullptr;
        // The Documents folder of the log followed, where its replays lie.
        std::function<QString()> gameDocuments;
        ReplayLibrary *replays = nullptr;
    };

    MainWindow(const Application::Services &services, const Parts &parts,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    QLabel *statusText() const { return statusLabel; }
    MatchListModel *matchListModel() const { return parts.listModel; }
    // The bar above the list: what the player should know or do.
    MessageBar *messageBar() const { return bar; }
    // The key of the bar's message about a log that cannot be read.
    static const QString logProblemKey;
    // The key of the bar's message about a league that answers as if its address were wrong.
    static const QString leagueAddressKey;
    // Opens the info window of a match (one per match), with what was sent.
    InfoWindow *showInfo(const QString &matchKey);
    // Reports the league has not taken yet.
    int waitingReports() const;
    // "2 reports waiting", empty when none waits.
    static QString waitingText(int count);

    static QString statusTextFor(int code);

    void showStatisticsWindow();
    ReplayLibrary *replayLibrary() const { return parts.replays; }
    // View > Replays...: the archived replays as a library.
    ReplaysWindow *showReplaysWindow();
    // The key of the bar's message about what the replay retention did.
    static const QString replayRetentionKey;
    // View > Players...: everyone met, for the account chosen in the filter bar.
    PlayersWindow *showPlayersWindow();
    DossierPanel *dossierPanel() const { return dossier; }
    FilterBar *filterBar() const { return filters; }
    // Writes the shown matches where the seam says; false when none was written.
    bool exportShownMatches();

    // Asked when the user closes the window: true hides it and keeps the
    // program running (in the tray). Exit and quit() always end the program.
    void setKeepRunningOnClose(std::function<bool()> keepRunning);
    // Ends the program as "Exit" does, also while the window is hidden.
    void quit();

signals:
    // The window closes for good: the program stops the scanner and its work.
    void stopScan();
    // A report the league took after earlier uploads of it had failed.
    void reportAcceptedAfterFailure(const QString &matchKey);
    // A report the league has refused for a long time (first failure at `since`).
    void reportFailingLong(const QString &matchKey, const QDateTime &since);
    // The status label shows a new text.
    void statusTextChanged(const QString &text);
    // The number of reports the league has not taken yet changed.
    void waitingReportsChanged(int count);
    // The window reached the screen for the first time.
    void firstShown();
    // The player chose a log or went back to finding it: read it now.
    void logChoiceChanged();
    // The dossier of a match that loads is on screen, told in words for a
    // notification.
    void dossierShown(const QString &title, const QString &text);

public slots:
    void errorString(QString text);
    void statusCode(int code);
    // What the scanner sees: a LogSight value, the log and another mod's name.
    void logSight(int kind, const QString &logPath, const QString &modName);
    // Offers the download page of a newer version.
    void offerUpdate(const QString &available, const QUrl &downloadUrl);
    // The running game loads a match: who the user is about to play.
    void showLoadingMatch(const LoadingMatch &match);
    // That match ended or was left.
    void endLoadingMatch();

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
    void createPlayerTools();
    // The info window's players take a note from their row's menu.
    void addNoteAction(InfoWindow *window);
    void showStatistics();
    void showStatus();
    void showLogFile(const QString &logPath, bool reading);
    void updateLogActions();
    void countSentByF5(const QString &matchKey, const QString &reason);
    // F5: every waiting report now, and the names Steam still owes.
    void refresh();
    // Tells in the bar that the log cannot be read, with where it was looked for.
    void showLogProblem(const QString &text);
    // Counts the waiting reports again and keeps their note in the status bar.
    void countWaiting();
    MatchTable *matchTable() const;

    Ui::MainWindow *ui = nullptr;
    Application::Services services;
    Parts parts;
    MatchHistory *history = nullptr;
    // What F5 started and what came of it, for the status bar.
    QSet<QString> f5Waiting;
    int f5Accepted = 0;
    int f5Refused = 0;
    int waiting = -1; // reports not taken yet, -1 before the first count
    QString f5Reason;
    bool errorShown = false;
    bool closing = false;
    bool addressProblemTold = false;
    bool shownOnce = false;
    QPointer<QMessageBox> pendingError; // waits for the window to be shown
    int lastCode = 0;
    int sight = -1; // the last LogSight, -1 before the first
    QString sightMod;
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
    QMenu *contextMenu = nullptr;
    FilterBar *filters = nullptr;
    StatisticsWindow *statisticsView = nullptr;
    ReplaysWindow *replaysView = nullptr;
    DossierPanel *dossier = nullptr;
    PlayersWindow *playersView = nullptr;
    LoadingMatch loading; // the match whose dossier is shown
    bool loadingShown = false;
    qint64 dossierClosedFor = -1; // the match whose dossier the user closed
};
