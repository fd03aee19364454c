#pragma once

#include "store/historybackups.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class HistoryTasks;
class MatchHistory;
class MatchStore;
class QProgressDialog;
class QWidget;

// File > Restore history..., Export history... and Import history...: the
// player's choices, a progress bar with a way to cancel while the tasks'
// thread works, and what came of it. The window answers throughout.
class HistoryFileActions : public QObject
{
    Q_OBJECT

public:
    // What the player is asked; the defaults are dialogs, tests set answers.
    struct Seams
    {
        Seams();
        // The history file to import, or empty.
        std::function<QString(QWidget *parent)> chooseImportFile;
        // Whether to import, and whether the imported reports go from here too.
        std::function<bool(QWidget *parent, const QString &file, bool *sendUnsent)> confirmImport;
        // Where to export, or empty; `withReplays` asks for the replays too.
        std::function<QString(QWidget *parent, const QString &suggested, bool *withReplays)>
            chooseExportFile;
        // The backup to put back, or empty.
        std::function<QString(QWidget *parent, const QVector<HistoryBackups::Backup> &backups)>
            chooseBackup;
        std::function<void(QWidget *parent, const QString &title, const QString &text)> tell;
    };

    HistoryFileActions(QWidget *window, HistoryTasks *tasks, MatchHistory *history,
                       MatchStore *store, std::function<QString()> gameDocuments,
                       QObject *parent = nullptr);
    ~HistoryFileActions() override;

    Seams &seams() { return asks; }
    // The text told after an import.
    static QString importSummary(int added, int skipped, int merged);

public slots:
    void restoreHistory();
    void exportHistory();
    void importHistory();

signals:
    // The player chose a backup to put back: the program ends, and it is
    // put in place of the store once the store is closed.
    void restoreRequested(const QString &backupPath);
    // An import or export ended (tests).
    void finished();

private:
    void startProgress(const QString &title, const QString &label);
    void endProgress();
    void offerBackups(const QVector<HistoryBackups::Backup> &backups);

    QWidget *window;
    HistoryTasks *tasks;
    MatchHistory *history;
    MatchStore *store;
    std::function<QString()> documents;
    Seams asks;
    QPointer<QProgressDialog> progress;
    bool busy = false;
    bool listing = false; // the backups are being checked for restoreHistory()
    qint64 addedAfter = 0;     // the store's last row before the import
    QStringList acceptedHere;  // matches listed whose accepted report came with it
};
