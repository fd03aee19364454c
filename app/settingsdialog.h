#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QSettings;
class ReplayLibrary;
class RetentionGroup;
namespace Ui {
class SettingsDialog;
}

// The few settings a player may want: the tray, the start with the desktop
// and which game log to follow.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    struct Options
    {
        Options();
        QString programPath;  // what the autostart entry starts
        bool trayAvailable = true;
        // This build has no league address: the player can give one.
        bool asksLeagueAddress = false;
        // Asks for a log file; empty when the user cancels.
        std::function<QString(QWidget *parent, const QString &current)> chooseLogFile;
        // The log the program follows, or would follow: where "Choose..."
        // starts when no log is chosen. By default the one found on disk,
        // or the Documents folder's when none is there.
        std::function<QString()> followedLog;
        // The replay archive the "Replays" group measures and whose retention it sets.
        ReplayLibrary *replays = nullptr;
    };

    // Keys in `settings`: "keepInTray" (bool), "logFile" (empty: find it)
    // and "leagueUrl" (where reports go, read at the start).
    static const QString keepInTrayKey;
    static const QString logFileKey;
    static const QString leagueUrlKey;

    // "keepInTray" as stored; anything but a clear yes counts as no.
    static bool keepsInTray(const QSettings &settings);

    SettingsDialog(QSettings *settings, const Options &options, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // Writes the choices; stays open and says why when one cannot be kept.
    void accept() override;

    // Where the file chooser opens for `current`: the file itself when it
    // exists, or else the nearest folder of it that exists.
    static QString chooserStart(const QString &current);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void chooseLogFile();
    void updateLogFileWidgets();
    // "Language:": the system's, or one the program speaks; taken at the next start.
    void addLanguageRow();

    std::unique_ptr<Ui::SettingsDialog> ui;
    QSettings *settings;
    Options options;
    QComboBox *languageBox = nullptr;
    bool placed = false;
    RetentionGroup *replaysGroup = nullptr;
};
