/*
 * Ties the main window to the tray, the settings dialog and the status bar. The constructor builds
 * the tray icon, gives the window a function to ask when it is closed, adds the settings entry to
 * the first menu and, when reports have nowhere to go, a note to the status bar. The window and
 * the settings are borrowed: the window must outlive this object, whose destructor still calls it.
 */
#include "desktopshell.h"

#include "leagueaddress.h"
#include "mainwindow.h"
#include "matchlist/resultcolours.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>

DesktopShell::DesktopShell(MainWindow *window, QSettings *settings, const QUrl &leagueUrl,
                           const Seams &seams, QObject *parent)
    : QObject(parent)
    , window(window)
    , settings(settings)
    , seams(seams)
{
    tray = new TrayIcon(window, seams.tray, this);
    // The answer is worked out at each close, so a changed setting or a tray icon that has gone
    // counts at once. False means that closing is not turned into hiding in the tray.
    window->setKeepRunningOnClose([this] {
        if (!keepsRunningOnClose())
            return false;
        // Say it once, so a closed window is not taken for a stopped program.
        if (!toldAboutTray) {
            toldAboutTray = true;
            tray->notify(QStringLiteral("OSTREL reporter"),
                         tr("Still running in the tray: matches are listed and reported."),
                         false);
        }
        return true;
    });

    // "Settings..." goes above "Exit" in the window's File menu.
    settingsEntry = new QAction(tr("&Settings..."), window);
    settingsEntry->setObjectName(QStringLiteral("settingsAction"));
    settingsEntry->setMenuRole(QAction::PreferencesRole);
    settingsEntry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settingsEntry, &QAction::triggered, this, &DesktopShell::openSettings);
    const QList<QAction *> menus = window->menuBar()->actions();
    // The first menu is taken to be File and its last entry to be Exit. In an empty menu the null
    // position appends the entry; with no menu at all the action exists but hangs in none.
    if (QMenu *fileMenu = menus.isEmpty() ? nullptr : menus.first()->menu()) {
        const QList<QAction *> entries = fileMenu->actions();
        fileMenu->insertAction(entries.isEmpty() ? nullptr : entries.last(), settingsEntry);
    }

    // Judged once, from the address this run started with: an address entered later does not take
    // the note away, in line with the tooltip's "at the next start".
    asksLeagueAddress = reportsGoNowhere(leagueUrl);
    if (asksLeagueAddress) {
        note = new QLabel(noLeagueText(), window);
        note->setObjectName(QStringLiteral("leagueNoteLabel"));
        note->setStyleSheet(QStringLiteral("border: 0px; color: %1;")
                                .arg(ResultColours::warningText(window->palette()).name()));
        note->setIndent(2);
        // Where the settings are: a file on Linux, the registry on Windows.
        note->setToolTip(tr("This build has no league address, so finished matches are "
                                        "listed and their reports kept, not sent. Give the league's "
                                        "address in File > Settings (it is kept as \"leagueUrl\" in "
                                        "%1) or start the program with --league-url, and they are sent "
                                        "at the next start.")
                             .arg(QDir::toNativeSeparators(settings->fileName())));
        window->statusBar()->insertPermanentWidget(0, note);
    }
}

DesktopShell::~DesktopShell()
{
    // The function given to the window captures this object and must not be called after it is
    // gone.
    window->setKeepRunningOnClose({});
}

QString DesktopShell::noLeagueText()
{
    return tr("No league address yet: reports are kept until one is set");
}

bool DesktopShell::keepsRunningOnClose() const
{
    return tray->isShown() && SettingsDialog::keepsInTray(*settings);
}

SettingsDialog *DesktopShell::openSettings()
{
    // The dialog deletes itself when closed, which empties this QPointer. So a second call while
    // it is open brings it to the front, and a call after that builds a new one.
    if (dialog) {
        dialog->raise();
        dialog->activateWindow();
        return dialog;
    }
    // A copy, so that what is filled in below is found out afresh at each opening and the seams
    // stay as they were given. A replay library set in the seams goes before the window's.
    SettingsDialog::Options options = seams.settings;
    options.trayAvailable = tray->isShown();
    if (!options.replays)
        options.replays = window->replayLibrary();
    // Also where a setting gave one: it can be corrected or taken away.
    options.asksLeagueAddress = asksLeagueAddress || settings->contains(SettingsDialog::leagueUrlKey);
    dialog = new SettingsDialog(settings, options, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}
