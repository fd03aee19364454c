#pragma once

#include "settingsdialog.h"
#include "trayicon.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class MainWindow;
class QAction;
class QLabel;
class QSettings;

// What makes the program a citizen of the desktop around its main window:
// the tray icon, closing into the tray, the settings dialog under "File" and
// a note in the status bar when reports go nowhere.
class DesktopShell : public QObject
{
    Q_OBJECT

public:
    struct Seams
    {
        TrayIcon::Seams tray;
        SettingsDialog::Options settings;
    };

    DesktopShell(MainWindow *window, QSettings *settings, const QUrl &leagueUrl,
                 const Seams &seams = Seams(), QObject *parent = nullptr);
    ~DesktopShell() override;

    TrayIcon *trayIcon() const { return tray; }
    QAction *settingsAction() const { return settingsEntry; }
    QLabel *leagueNote() const { return note; }
    // True when closing the window leaves the program running in the tray.
    bool keepsRunningOnClose() const;

    static QString noLeagueText();

public slots:
    // Opens the settings dialog (window-modal, returns at once).
    SettingsDialog *openSettings();

private:
    MainWindow *window;
    QSettings *settings;
    Seams seams;
    TrayIcon *tray = nullptr;
    QAction *settingsEntry = nullptr;
    QLabel *note = nullptr;
    QPointer<SettingsDialog> dialog;
    bool toldAboutTray = false;
    bool asksLeagueAddress = false; // the reports go nowhere yet
};
