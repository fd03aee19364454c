// The tray icon, closing into the tray and the settings entry, on the
// offscreen platform with a main window that talks to the test's server.
#include "app/desktopshell.h"
#include "app/mainwindow.h"
#include "history/matchhistory.h"
#include "app/settingsdialog.h"
#include "httpserver.h"
#include "programdebug.h"
#include "scanner/match.h"
#include "temphome.h"
#include "testservices.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace {

const QByteArray reportPath = "/ostrel/ostrel-report.php";

struct Notification
{
    QString title;
    QString text;
    bool warning = false;
};

// A main window with its desktop shell, the tray there or not.
struct Desktop
{
    explicit Desktop(HttpServer &server, bool trayAvailable = true,
                     const QUrl &league = QUrl())
        : settings(home.path() + QStringLiteral("/settings.ini"), QSettings::IniFormat)
        , window(testServices(server.url(), home.logFile(), &seams))
    {
        DesktopShell::Seams shellSeams;
        shellSeams.tray.trayAvailable = [trayAvailable] { return trayAvailable; };
        shellSeams.tray.notify = [this](const QString &title, const QString &text, bool warning) {
            notifications.append({title, text, warning});
        };
        shellSeams.settings.chooseLogFile = [](QWidget *, const QString &) { return QString(); };
        shell = std::make_unique<DesktopShell>(&window, &settings,
                                               league.isEmpty() ? server.url() : league, shellSeams);
        window.show();
    }
    ~Desktop() { shell.reset(); }

    TrayIcon *tray() const { return shell->trayIcon(); }
    QMenu *fileMenu() const { return window.menuBar()->actions().first()->menu(); }

    TempHome home;
    TestSeams seams;
    QSettings settings;
    MainWindow window;
    std::unique_ptr<DesktopShell> shell;
    QList<Notification> notifications;
};

// A finished match; the report only needs to go out, not to make sense.
Match *newMatch(int id)
{
    auto *match = new Match;
    match->id = id;
    match->humans = 2;
    match->frames = 600;
    match->map = QStringLiteral("2p_mirage");
    return match;
}

QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result << action->text();
    return result;
}

} // namespace

class TestTray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void menus();
    void showWindowAction();
    void sendNowAction();
    void closing_data();
    void closing();
    void toolTipFollowsStatus();
    void notifications();
    void settingsEntryOpensDialog();
    void leagueNote_data();
    void leagueNote();

private:
    HttpServer server;
};

void TestTray::initTestCase()
{
    keepProgramDebugOn();
    QVERIFY(server.start());
    serveCurrentVersion(server);
}

void TestTray::init()
{
    server.clearRequests();
}

void TestTray::menus()
{
    Desktop desktop(server);
    QCOMPARE(texts(desktop.tray()->menu()->actions()),
             (QStringList{QStringLiteral("Show window"), QStringLiteral("Send reports now"),
              QStringLiteral("Statistics..."), QString(),
                          QStringLiteral("Quit")}));
    QCOMPARE(texts(desktop.fileMenu()->actions()),
             (QStringList{QStringLiteral("Choose log file..."), QStringLiteral("Find automatically"),
                          QStringLiteral("Export shown matches..."),
                          QString(), QStringLiteral("Settings..."), QStringLiteral("Exit")}));
    QVERIFY(desktop.tray()->isShown());
    QCOMPARE(TrayIcon::programIcon().availableSizes().size(), 7);
}

void TestTray::showWindowAction()
{
    Desktop desktop(server);
    desktop.settings.setValue(SettingsDialog::keepInTrayKey, true);
    desktop.window.close();
    QVERIFY(!desktop.window.isVisible());
    desktop.tray()->showWindowAction()->trigger();
    QVERIFY(desktop.window.isVisible());
}

void TestTray::sendNowAction()
{
    Desktop desktop(server);
    HttpResponse refused;
    refused.status = 503;
    server.setResponse(reportPath, refused);
    const std::unique_ptr<Match> match(newMatch(0x1234));
    desktop.window.matchHistory()->take(*match);
    QVERIFY(server.waitForRequests(1, 10000, reportPath));
    QTRY_COMPARE(desktop.window.pendingUploads(), 0);

    desktop.tray()->sendNowAction()->trigger();
    QVERIFY(server.waitForRequests(2, 10000, reportPath));
    QCOMPARE(server.requestCount(reportPath), 2);
}

void TestTray::closing_data()
{
    QTest::addColumn<bool>("keepInTray");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("keepsRunning");

    const QString close = QStringLiteral("close");
    const QString exit = QStringLiteral("exit");
    const QString quit = QStringLiteral("quit");
    QTest::newRow("close, setting off") << false << true << close << false;
    QTest::newRow("close, setting on") << true << true << close << true;
    QTest::newRow("close, setting on, no tray") << true << false << close << false;
    QTest::newRow("File/Exit, setting on") << true << true << exit << false;
    QTest::newRow("tray Quit, setting on") << true << true << quit << false;
    QTest::newRow("tray Quit, setting off") << false << true << quit << false;
}

void TestTray::closing()
{
    QFETCH(bool, keepInTray);
    QFETCH(bool, trayAvailable);
    QFETCH(QString, how);
    QFETCH(bool, keepsRunning);

    Desktop desktop(server, trayAvailable);
    desktop.settings.setValue(SettingsDialog::keepInTrayKey, keepInTray);
    QSignalSpy stops(&desktop.window, &MainWindow::stopScan);
    if (how == QLatin1String("close")) {
        desktop.window.close();
    } else if (how == QLatin1String("exit")) {
        desktop.fileMenu()->actions().last()->trigger();
    } else {
        // Quitting from the tray works with the window hidden, too.
        desktop.window.hide();
        desktop.tray()->quitAction()->trigger();
    }
    QVERIFY(!desktop.window.isVisible());
    QCOMPARE(stops.count(), keepsRunning ? 0 : 1);
    // The first close into the tray says so; the next ones do not.
    QCOMPARE(desktop.notifications.size(), keepsRunning ? 1 : 0);
    if (keepsRunning) {
        desktop.tray()->showWindowAction()->trigger();
        desktop.window.close();
        QCOMPARE(desktop.notifications.size(), 1);
        QCOMPARE(stops.count(), 0);
    }
}

void TestTray::toolTipFollowsStatus()
{
    Desktop desktop(server);
    QCOMPARE(desktop.tray()->toolTip(),
             TrayIcon::toolTipFor(desktop.window.statusText()->text()));
    desktop.window.statusCode(5);
    QCOMPARE(desktop.tray()->toolTip(), QStringLiteral("OSTREL reporter: Game in progress..."));
    desktop.window.statusCode(2); // no text of its own: nothing changes
    QCOMPARE(desktop.tray()->toolTip(), QStringLiteral("OSTREL reporter: Game in progress..."));
}

void TestTray::notifications()
{
    Desktop desktop(server);
    emit desktop.window.reportAcceptedAfterFailure(QStringLiteral("00001234"));
    emit desktop.window.reportFailingLong(QStringLiteral("00005678"),
                                          QDateTime(QDate(2026, 3, 1), QTime(20, 15)));
    QCOMPARE(desktop.notifications.size(), 2);
    QCOMPARE(desktop.notifications.at(0).title, QStringLiteral("Report sent"));
    QVERIFY(desktop.notifications.at(0).text.contains(QStringLiteral("00001234")));
    QVERIFY(!desktop.notifications.at(0).warning);
    QCOMPARE(desktop.notifications.at(1).title, QStringLiteral("Report not sent"));
    QVERIFY(desktop.notifications.at(1).text.contains(QStringLiteral("00005678")));
    QVERIFY(desktop.notifications.at(1).text.contains(QStringLiteral("2026")));
    QVERIFY(desktop.notifications.at(1).warning);
}

void TestTray::settingsEntryOpensDialog()
{
    Desktop desktop(server);
    desktop.shell->settingsAction()->trigger();
    auto *dialog = desktop.window.findChild<SettingsDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // A second trigger brings the same dialog back instead of another one.
    desktop.shell->settingsAction()->trigger();
    QCOMPARE(desktop.window.findChildren<SettingsDialog *>().size(), 1);
    dialog->reject();
    QTRY_VERIFY(desktop.window.findChildren<SettingsDialog *>().isEmpty());
}

void TestTray::leagueNote_data()
{
    QTest::addColumn<QUrl>("league");
    QTest::addColumn<bool>("noted");

    QTest::newRow("placeholder") << QUrl(QStringLiteral("http://league.invalid")) << true;
    QTest::newRow("a real league") << QUrl() << false;
}

void TestTray::leagueNote()
{
    QFETCH(QUrl, league);
    QFETCH(bool, noted);

    Desktop desktop(server, true, league);
    auto *note = desktop.window.statusBar()->findChild<QLabel *>(QStringLiteral("leagueNoteLabel"));
    QCOMPARE(note != nullptr, noted);
    if (note) {
        QCOMPARE(note->text(), DesktopShell::noLeagueText());
        QTRY_VERIFY(note->isVisible());
    }
}

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
