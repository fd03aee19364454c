// The tray icon, closing into the tray and the settings entry, on the
// offscreen platform with a main window that talks to the test's server.
#include "app/desktopshell.h"
#include "app/mainwindow.h"
#include "app/messagebar.h"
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

// Counts and waits in these tests are narrowed to this path, so other requests the program makes
// to the same server do not change them.
const QByteArray reportPath = "/ostrel/ostrel-report.php";

// One call of the tray's notify seam. Desktop fills it by brace initialisation, so the members
// must stay in the order title, text, warning, topic.
struct Notification
{
    QString title;
    QString text;
    bool warning = false;
    QString topic;
};

// The program's window with its desktop shell, the tray there or not.
struct Desktop
{
    // An empty league means the test's own server is the league. With ownNotifications off the
    // notify seam stays unset and the shell has to deliver its messages by its own means, which
    // notificationKeptInTheBar() relies on.
    explicit Desktop(HttpServer &server, bool trayAvailable = true,
                     const QUrl &league = QUrl(), bool ownNotifications = true)
        : settings(home.path() + QStringLiteral("/settings.ini"), QSettings::IniFormat)
        , application(testServices(server.url(), home.logFile(), &seams))
        , window(*application.window())
    {
        // The seams have to be filled before the shell is made, since they are handed over in its
        // constructor.
        DesktopShell::Seams shellSeams;
        shellSeams.tray.trayAvailable = [trayAvailable] { return trayAvailable; };
        if (ownNotifications) {
            // The lambda keeps a pointer to this Desktop, so the object must stay where it was
            // built for as long as the shell lives.
            shellSeams.tray.notify = [this](const QString &title, const QString &text, bool warning,
                                            const QString &topic) {
                notifications.append({title, text, warning, topic});
            };
        }
        // Answers as if the user had cancelled, so that no file dialog can block a test.
        shellSeams.settings.chooseLogFile = [](QWidget *, const QString &) { return QString(); };
        shell = std::make_unique<DesktopShell>(&window, &settings,
                                               league.isEmpty() ? server.url() : league, shellSeams);
        window.show();
    }
    // The shell goes first, by hand. Left to the implicit order, notifications, which is declared
    // after it, would be destroyed while the shell could still call the lambda that appends to it.
    ~Desktop() { shell.reset(); }

    TrayIcon *tray() const { return shell->trayIcon(); }
    QMenu *fileMenu() const { return window.menuBar()->actions().first()->menu(); }

    // The order of these members matters, since they are initialised in it: settings and
    // application take their paths from home, application gets the address of seams, and window
    // refers into application.
    TempHome home;
    TestSeams seams;
    QSettings settings;
    Application application;
    MainWindow &window;
    std::unique_ptr<DesktopShell> shell;
    QList<Notification> notifications;
};

// A finished match; the report only needs to go out, not to make sense.
Match *newMatch(int id)
{
    // The caller owns the match; the tests hold it in a unique_ptr and pass it to the history by
    // reference.
    auto *match = new Match;
    match->id = id;
    // The number of humans decides how a notification names the match: 2 gives "1v1 on Mirage",
    // and the 4 set in notifications() gives "2v2 on Mirage".
    match->humans = 2;
    match->frames = 600;
    match->map = QStringLiteral("2p_mirage");
    return match;
}

// A separator has no text, so it shows up as an empty string in the list; the ampersands of
// mnemonics are kept.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result << action->text();
    return result;
}

} // namespace

// All tests share one server. init() clears only the recorded requests before each test and each
// data row, so a test that sends reports sets the answer it needs instead of counting on what the
// test before it left.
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
    void childWindowClosedInTray_data();
    void childWindowClosedInTray();
    void toolTipFollowsStatus();
    void notifications();
    void waitingReports();
    void notificationKeptInTheBar();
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
             (QStringList{QStringLiteral("&Choose log file..."), QStringLiteral("&Find automatically"),
                          QStringLiteral("&Export shown matches..."), QString(),
                          QStringLiteral("Export &history..."), QStringLiteral("&Import history..."),
                          QStringLiteral("&Restore history..."),
                          QString(), QStringLiteral("&Settings..."), QStringLiteral("E&xit")}));
    // Index 8 counts the two separators: three log entries, a separator, three history entries and
    // another separator take 0 to 7.
    QCOMPARE(desktop.fileMenu()->actions().at(8)->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    QVERIFY(desktop.tray()->isShown());
    QCOMPARE(TrayIcon::programIcon().availableSizes().size(), 7);
}

void TestTray::showWindowAction()
{
    Desktop desktop(server);
    // Written after the shell was built, so the test passes only if a change of the setting takes
    // effect without a restart.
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
    desktop.application.matchHistory()->take(*match);
    QVERIFY(server.waitForRequests(1, 10000, reportPath));
    // The request reaching the server does not mean its answer has been handled. Sending again
    // while the first try is still under way would change nothing, so the test waits until no
    // upload is pending. A refused report that waits for its next try does not count as pending.
    QTRY_COMPARE(desktop.application.pendingUploads(), 0);

    desktop.tray()->sendNowAction()->trigger();
    QVERIFY(server.waitForRequests(2, 10000, reportPath));
    // The exact count shows that the action sent the report once and not several times.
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
    // Without a tray the setting must not hide the window, because there would be no icon to bring
    // it back with.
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
    // The window ends up invisible in every row, so visibility cannot tell hiding from ending. The
    // stopScan signal does: it comes once when the program really closes and not at all when the
    // window goes into the tray.
    QSignalSpy stops(&desktop.window, &MainWindow::stopScan);
    if (how == QLatin1String("close")) {
        desktop.window.close();
    } else if (how == QLatin1String("exit")) {
        // Exit is the last entry of the File menu, as menus() checks.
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
    // The window is shown and closed a second time: the count of notifications stays at 1, and the
    // scan still has not been stopped.
    if (keepsRunning) {
        desktop.tray()->showWindowAction()->trigger();
        desktop.window.close();
        QCOMPARE(desktop.notifications.size(), 1);
        QCOMPARE(stops.count(), 0);
    }
}

void TestTray::childWindowClosedInTray_data()
{
    QTest::addColumn<bool>("keepInTray");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("keepsRunning");

    QTest::newRow("in the tray") << true << true << true;
    QTest::newRow("setting off") << false << true << false;
    QTest::newRow("no tray") << true << false << false;
}

void TestTray::childWindowClosedInTray()
{
    // A detail window or a box closed while the main window is hidden in the
    // tray does not end the program; the program's own event loop tells.
    QFETCH(bool, keepInTray);
    QFETCH(bool, trayAvailable);
    QFETCH(bool, keepsRunning);

    Desktop desktop(server, trayAvailable);
    desktop.settings.setValue(SettingsDialog::keepInTrayKey, keepInTray);
    // Qt::Window makes the child a top-level window of its own although the main window is its
    // parent, so it stays open when the main window is hidden.
    auto *child = new QWidget(&desktop.window, Qt::Window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->show();
    QVERIFY(QTest::qWaitForWindowExposed(child));
    desktop.window.close();
    QVERIFY(!desktop.window.isVisible());
    // The timers fire only once exec() below runs the event loop, so the child closes inside the
    // loop whose end is being tested.
    QTimer::singleShot(50, child, &QWidget::close);
    // Still running after the child closed: the loop ends only here.
    QTimer::singleShot(1500, qApp, [] { QCoreApplication::exit(42); });
    const int code = QCoreApplication::exec();
    // The code 42 comes from the test's own timer and means the loop was still running after 1500
    // ms. A 0 means that closing the child ended the program first.
    QCOMPARE(code, keepsRunning ? 42 : 0);
    if (keepsRunning) {
        // Quit from the tray ends it.
        QTimer::singleShot(50, desktop.tray()->quitAction(), &QAction::trigger);
        // A guard: if Quit did nothing, the loop would end here with 42 and fail the comparison
        // instead of hanging the test.
        QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(42); });
        QCOMPARE(QCoreApplication::exec(), 0);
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
    // Replaces the 503 that an earlier test may have left on the shared server.
    server.setResponse(reportPath, HttpResponse());
    const std::unique_ptr<Match> first(newMatch(0x1234));
    first->humans = 4;
    const std::unique_ptr<Match> second(newMatch(0x5678));
    desktop.application.matchHistory()->take(*first);
    desktop.application.matchHistory()->take(*second);
    // Both matches must be in the history before the signals below, because their names and end
    // times are looked up there by key.
    QTRY_COMPARE(desktop.application.matchHistory()->count(), 2);
    // newMatch() sets no end time, so the time expected in the text is read back from the history
    // and put into the same hours and minutes form.
    const auto ended = [&desktop](const Match &match) {
        const MatchHistory *history = desktop.application.matchHistory();
        return QDateTime::fromMSecsSinceEpoch(history->endedMsecs(history->rowOf(match.matchKey())))
            .toString(QStringLiteral("HH:mm"));
    };

    // The test emits the window's signals itself, so the outcome depends neither on real uploads
    // nor on their pauses.
    emit desktop.window.reportAcceptedAfterFailure(first->matchKey());
    emit desktop.window.reportFailingLong(second->matchKey(),
                                          QDateTime(QDate(2026, 3, 1), QTime(20, 15)));
    QCOMPARE(desktop.notifications.size(), 2);
    QCOMPARE(desktop.notifications.at(0).title, QStringLiteral("Report sent"));
    // A match is named as the player knows it, never by the league's key.
    QCOMPARE(desktop.notifications.at(0).text,
             QStringLiteral("The league has taken the report of 2v2 on Mirage, %1 at last.")
                 .arg(ended(*first)));
    QVERIFY(!desktop.notifications.at(0).warning);
    QCOMPARE(desktop.notifications.at(1).title, QStringLiteral("Report not sent"));
    // Only the start is compared word for word; the date since when the report has been failing is
    // checked below by its year alone.
    QVERIFY2(desktop.notifications.at(1).text.startsWith(
                 QStringLiteral("The report of 1v1 on Mirage, %1 has not reached").arg(ended(*second))),
             qPrintable(desktop.notifications.at(1).text));
    QVERIFY(desktop.notifications.at(1).text.contains(QStringLiteral("2026")));
    // 00005678 is the key of the match with id 0x5678, in eight hexadecimal digits.
    QVERIFY(!desktop.notifications.at(1).text.contains(QStringLiteral("00005678")));
    QVERIFY(desktop.notifications.at(1).warning);

    // One notification per change, not per report, each in place of the
    // last: more failing reports add none, the first to get through says
    // so, the rest of the backlog adds none.
    emit desktop.window.reportFailingLong(first->matchKey(),
                                          QDateTime(QDate(2026, 3, 1), QTime(20, 16)));
    QCOMPARE(desktop.notifications.size(), 2);
    emit desktop.window.reportAcceptedAfterFailure(second->matchKey());
    emit desktop.window.reportAcceptedAfterFailure(first->matchKey());
    QCOMPARE(desktop.notifications.size(), 3);
    QCOMPARE(desktop.notifications.at(2).title, QStringLiteral("Report sent"));
    QVERIFY(!desktop.notifications.at(2).warning);
    // The shared topic is what lets each notification take the place of the one before.
    for (const Notification &notification : qAsConst(desktop.notifications))
        QCOMPARE(notification.topic, TrayIcon::reportTopic());
}

void TestTray::waitingReports()
{
    Desktop desktop(server);
    HttpResponse refused;
    refused.status = 503;
    server.setResponse(reportPath, refused);
    // The icon without a badge, kept to compare with the badged one now and with a badge of zero
    // at the end.
    const QImage plain = TrayIcon::programIcon().pixmap(32, 32).toImage();
    QVERIFY(!desktop.tray()->toolTip().contains(QStringLiteral("waiting")));

    const std::unique_ptr<Match> first(newMatch(0x2001));
    const std::unique_ptr<Match> second(newMatch(0x2002));
    desktop.application.matchHistory()->take(*first);
    desktop.application.matchHistory()->take(*second);
    // Waits for both requests and then for both answers to be handled; only then are the two
    // reports waiting for another try.
    QVERIFY(server.waitForRequests(2, 10000, reportPath));
    QTRY_COMPARE(desktop.application.pendingUploads(), 0);
    QTRY_VERIFY2(desktop.tray()->toolTip().endsWith(QStringLiteral("\n2 reports waiting")),
                 qPrintable(desktop.tray()->toolTip()));
    QVERIFY(TrayIcon::iconWithBadge(2).pixmap(32, 32).toImage() != plain);
    // The window's note stays while they wait.
    QCOMPARE(desktop.window.findChild<QLabel *>(QStringLiteral("reportsLabel"))->text(),
             QStringLiteral("2 reports waiting"));

    // The answer has to change before the action is triggered, or the reports would be refused
    // once more.
    server.setResponse(reportPath, HttpResponse());
    desktop.tray()->sendNowAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!desktop.tray()->toolTip().contains(QStringLiteral("waiting")), 10000);
    QCOMPARE(desktop.window.waitingReports(), 0);
    // A badge of zero must give exactly the program's icon, pixel for pixel.
    QCOMPARE(TrayIcon::iconWithBadge(0).pixmap(32, 32).toImage(), plain);
}

void TestTray::notificationKeptInTheBar()
{
    // No notification service and no tray: the window's bar keeps it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ostrel-test-bus");
    Desktop desktop(server, false, QUrl(), false);
    desktop.window.hide();
    // No match with this key is in the history, so only the start of the message is compared
    // below.
    emit desktop.window.reportFailingLong(QStringLiteral("00009999"),
                                          QDateTime(QDate(2026, 3, 1), QTime(20, 15)));
    MessageBar *bar = desktop.window.messageBar();
    // The bar's key is built from the topic, so messages of one topic share an entry and a later
    // one replaces the earlier.
    const QString key = QStringLiteral("notice:") + TrayIcon::reportTopic();
    QTRY_VERIFY_WITH_TIMEOUT(bar->hasMessage(key), 10000);
    QVERIFY2(bar->text(key).startsWith(QStringLiteral("Report not sent: The report of ")),
             qPrintable(bar->text(key)));
    // Still there when the window is shown again.
    desktop.tray()->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop.window));
    QVERIFY(bar->entry(key)->isVisible());

    // The report gets through: the bar says so in place of the failure.
    emit desktop.window.reportAcceptedAfterFailure(QStringLiteral("00009999"));
    QTRY_VERIFY_WITH_TIMEOUT(bar->text(key).startsWith(QStringLiteral("Report sent: ")), 10000);
    // Exactly one notice is left: the success was written into the failure's entry and not added
    // beside it.
    QCOMPARE(bar->keys().filter(QStringLiteral("notice:")), QStringList(key));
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
    // The dialog is a child of the window and is deleted after it is closed, though not
    // necessarily at once, hence the repeated check.
    dialog->reject();
    QTRY_VERIFY(desktop.window.findChildren<SettingsDialog *>().isEmpty());
}

void TestTray::leagueNote_data()
{
    QTest::addColumn<QUrl>("league");
    QTest::addColumn<bool>("noted");

    // The .invalid domain is reserved and never belongs to a real host, so it marks a league that
    // has not been set.
    QTest::newRow("placeholder") << QUrl(QStringLiteral("http://league.invalid")) << true;
    // An empty address makes Desktop use the test server's, which is not a placeholder.
    QTest::newRow("a real league") << QUrl() << false;
}

void TestTray::leagueNote()
{
    QFETCH(QUrl, league);
    QFETCH(bool, noted);

    Desktop desktop(server, true, league);
    auto *note = desktop.window.statusBar()->findChild<QLabel *>(QStringLiteral("leagueNoteLabel"));
    // The label exists only when there is something to note; with a real league there is none at
    // all, not a hidden one.
    QCOMPARE(note != nullptr, noted);
    if (note) {
        QCOMPARE(note->text(), DesktopShell::noLeagueText());
        QTRY_VERIFY(note->isVisible());
    }
}

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
