#pragma once

#include "scanner/logscanner.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <functional>

class Match;
class MatchTable;
class QLabel;
class QMenu;
class QAction;
class QDateTime;
class QNetworkAccessManager;
class QNetworkReply;
struct MainWindowForm;

// The one permanent window: the list of recent matches, the scanner's state
// and the statistics. It runs the log scanner in a thread of its own.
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
        std::function<void(const QString &text)> showError;
        std::function<bool()> askForUpdate;
        std::function<void(const QUrl &url)> openUrl;
        std::function<void(const QString &path)> revealFile;
    };

    explicit MainWindow(QWidget *parent = nullptr);
    explicit MainWindow(const Services &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    MatchTable *matchTable() const;
    QLabel *statusText() const { return statusLabel; }
    QLabel *statisticsLabel() const { return statsLabel; }
    QMenu *popupMenu() const { return contextMenu; }
    int pendingUploads() const { return pendingReplies.size(); }

    static QString statusTextFor(int code);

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

public slots:
    void registerMatch(Match *match);
    void registerMatchRequestFinished(QNetworkReply *reply);
    void errorString(QString text);
    void statusCode(int code);

private slots:
    void exit();

public slots:
    void sendReports();

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createStatusBar();
    void checkVersion();
    void sendReport(Match *match);
    bool isUploading(const QString &matchKey) const;

    QThread scannerThread;
    MainWindowForm *ui = nullptr;
    QHash<QNetworkReply *, QString> pendingReplies;
    Services services;
    QNetworkAccessManager *network = nullptr; // Steam lookups and the version check
    QNetworkAccessManager *uploads = nullptr; // reports
    QPointer<LogScanner> scanner; // deletes itself in its thread when done
    bool errorShown = false;
    bool closing = false;
    bool quitting = false;
    std::function<bool()> keepRunningOnClose;

    QLabel *statusLabel = nullptr;
    QLabel *statsLabel = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *contextMenu = nullptr;
    QAction *exitAction = nullptr;
    QAction *showInfoAction = nullptr;
    QAction *showReplayAction = nullptr;
};
