/*
 * Runs the program's main window inside a real Application and checks what a user would see:
 * menus, status texts, message bar, error boxes and the match table. A test takes the stock
 * services from testServices, changes the fields it cares about, builds the Application from them
 * and then works through its window; the fields have to be set before that construction. The
 * temporary home, the local HTTP server and the recorded seams are shared members that are rebuilt
 * around each test. Some tests also start a GameProcess, so that status, table rows and reports
 * come from a log being written rather than from direct calls.
 */
#include "app/mainwindow.h"
#include "app/messagebar.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/steamprofiles.h"
#include "gameprocess.h"
#include "httpserver.h"
#include "matchbuilder.h"
#include "programdebug.h"
#include "matchlist/matchtable.h"
#include "scanner/match.h"
#include "scanner/gamefolders.h"
#include "scanner/logdiscovery.h"
#include "scanner/scanstatus.h"
#include "temphome.h"
#include "testservices.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Records the key presses that reach it as a widget. A key taken by a shortcut elsewhere never
// arrives here, so a gap in the list shows that the shortcut consumed it.
class KeyCounter : public QLineEdit
{
public:
    QList<int> keys;

protected:
    // Notes the key first and then lets the line edit handle it, so a test can check both the key
    // list and the typed text.
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        QLineEdit::keyPressEvent(event);
    }
};

// Looks through the top-level widgets for a message box that is on screen. A box that exists but
// is hidden is passed over, and null means none is showing, which several tests use as their
// expected result.
QMessageBox *visibleMessageBox()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared here. The _data slots supply rows
// for the test of the same name, and init() and cleanup() run around each row, not just around
// each function, so rows share no home, server or seams.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndMenus();
    void statusTexts_data();
    void statusTexts();
    void errorShownOnce();
    void reportsWaitForALeagueAddress();
    void scannerErrorShownOncePerRun();
    void f5IsConsumedOtherKeysPassOn();
    void f5WorksWhileTheErrorBoxIsOpen();
    void exitActionClosesTheWindow();
    void statusFollowsTheGame();
    void shutdownIsPrompt_data();
    void shutdownIsPrompt();
    void shutdownWithErrorBoxOpen();
    void geometryIsRemembered();
    void namesArriveOnceSteamIsBack();
    void errorBoxComesWithTheWindow_data();
    void errorBoxComesWithTheWindow();
    void sightTexts_data();
    void sightTexts();
    void chooseAndForgetTheLogFile();
    void commandLineLogFileWins();
    void findsTheLogInAProtonPrefix();

private:
    // Kept for the whole run because the settings path is set once; init() empties the settings
    // instead of replacing the folder.
    QTemporaryDir settingsDir;
    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> server;
    // Handed by address to testServices(), so it has to outlive the Application. It does, since
    // the tests hold their Application in a local variable.
    TestSeams seams;
};

void TestMainWindow::initTestCase()
{
    keepProgramDebugOn();
    // A default-constructed QSettings finds its store by these two names, so they must be set
    // before init() first calls QSettings().clear().
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    // Settings of the test's own, for the whole run.
    QVERIFY(settingsDir.isValid());
    // The path applies to QSettings objects created afterwards and not to existing ones, hence its
    // place before anything reads a setting.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
}

void TestMainWindow::init()
{
    // Settings outlast an Application, so a window position or other value stored by one test
    // would otherwise change the starting state of the next.
    QSettings().clear();
    home = std::make_unique<TempHome>();
    home->createGameFolders();
    server = std::make_unique<HttpServer>();
    // If this fails, Qt Test skips the test function, so no test runs against a server that is not
    // listening.
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    server->setResponse(QByteArrayLiteral("/ostrel/ostrel-report.php"), HttpResponse());
    // Starts the recorded errors and counters afresh; tests compare them with absolute values such
    // as one error or zero update questions.
    seams = TestSeams();
}

void TestMainWindow::cleanup()
{
    // Released in the reverse order of init(). The Application of the test is gone by now, as it
    // was local to the test function.
    server.reset();
    home.reset();
}

void TestMainWindow::formAndMenus()
{
    Application application(testServices(server->url(), home->logFile(), &seams));
    MainWindow &window = *application.window();
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Fraymark"));
    // Large enough for the columns of a 3v3 when nothing is remembered yet.
    QCOMPARE(window.size(), QSize(1220, 460));
    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("centralWidget"));
    QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusBar"));
    QCOMPARE(window.menuBar()->objectName(), QStringLiteral("menuBar"));
    MatchTable *table = matchTableOf(&window);
    QVERIFY(table);
    QCOMPARE(table->parentWidget(), window.centralWidget());
    QVERIFY(table->isSortingEnabled());
    QVERIFY(!table->showGrid());
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    // Several rows at once, to copy them for a spreadsheet (Ctrl+C).
    QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);

    QList<QMenu *> menus;
    for (QAction *action : window.menuBar()->actions())
        menus << action->menu();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0)->title(), QStringLiteral("&File"));
    QCOMPARE(menus.at(1)->title(), QStringLiteral("&View"));
    const QList<QAction *> file = menus.at(0)->actions();
    // Seven entries and two separators make nine; the separators sit at 3 and 7, so a new entry
    // shifts the indexes below as well as those other tests use for this menu.
    QCOMPARE(file.size(), 9);
    QCOMPARE(file.at(0)->text(), QStringLiteral("&Choose log file..."));
    QCOMPARE(file.at(1)->text(), QStringLiteral("&Find automatically"));
    QCOMPARE(file.at(2)->text(), QStringLiteral("&Export shown matches..."));
    QVERIFY(file.at(3)->isSeparator());
    QCOMPARE(file.at(4)->text(), QStringLiteral("Export &history..."));
    QCOMPARE(file.at(5)->text(), QStringLiteral("&Import history..."));
    QCOMPARE(file.at(6)->text(), QStringLiteral("&Restore history..."));
    QVERIFY(file.at(7)->isSeparator());
    QCOMPARE(file.at(8)->text(), QStringLiteral("E&xit"));
    // Compares the whole list of bindings that the platform has for Close, because the keys differ
    // between desktops.
    QCOMPARE(file.at(8)->shortcuts(), QKeySequence::keyBindings(QKeySequence::Close));
    // Each file of the history a key away.
    QCOMPARE(file.at(2)->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(file.at(4)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    QCOMPARE(file.at(5)->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QCOMPARE(file.at(6)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    const QList<QAction *> popup
        = window.findChild<QMenu *>(QStringLiteral("popupMenu"))->actions();
    QCOMPARE(popup.size(), 3);
    QCOMPARE(popup.at(0)->text(), QStringLiteral("&Show info"));
    QCOMPARE(popup.at(1)->text(), QStringLiteral("Show replay in folder"));
    QCOMPARE(popup.at(2)->text(), QStringLiteral("Send again"));

    QCOMPARE(window.statusText()->text(), QStringLiteral("Idle"));
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text().isEmpty());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("statisticsLabel"))->alignment(),
             Qt::AlignRight);
    // Building the window must not by itself ask the user about an update.
    QCOMPARE(seams.updateQuestions, 0);
}

void TestMainWindow::statusTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << "Idle";
    QTest::newRow("1") << 1 << "Initializing";
    // Rows named "changes nothing" expect the text that statusTexts() sets up beforehand, not the
    // initial "Idle".
    QTest::newRow("2 changes nothing") << 2 << "Game loading...";
    QTest::newRow("3") << 3 << "Awaiting match start...";
    QTest::newRow("4") << 4 << "Game loading...";
    QTest::newRow("5") << 5 << "Game in progress...";
    QTest::newRow("6") << 6 << "Reporting result...";
    QTest::newRow("7") << 7 << "Stopped";
    QTest::newRow("8 changes nothing") << 8 << "Game loading...";
    QTest::newRow("-1 changes nothing") << -1 << "Game loading...";
}

void TestMainWindow::statusTexts()
{
    QFETCH(int, code);
    Application application(testServices(server->url(), home->logFile(), &seams));
    MainWindow &window = *application.window();
    // Puts the window in a known state other than its first one. A code without a text of its own,
    // such as -1, then has to leave "Game loading..." standing; a fall back to "Idle" would fail.
    window.statusCode(int(ScanStatus::GameLoading));
    window.statusCode(code);
    QTEST(window.statusText()->text(), "text");
}

void TestMainWindow::errorShownOnce()
{
    Application application(testServices(server->url(), home->logFile(), &seams));
    MainWindow &window = *application.window();
    // The two texts differ, so the second is held back because a log problem has already been
    // told, not because it repeats the same words.
    window.errorString(QStringLiteral("Cannot open log file: first"));
    window.errorString(QStringLiteral("Cannot open log file: second"));
    QCOMPARE(seams.errors, QStringList{QStringLiteral("Cannot open log file: first")});
}

void TestMainWindow::reportsWaitForALeagueAddress()
{
    const QByteArray reportPath = "/ostrel/ostrel-report.php";
    // The key is taken from the match up front, because it is how the test finds the match again
    // in the history, in the table and after a restart.
    const auto match = std::make_unique<Match>(MatchBuilder::match(0x4242, 4, 0));
    const QString key = match->matchKey();
    {
        // A build without an address: the report is kept, not sent anywhere.
        Application::Services services = testServices(server->url(), home->logFile(), &seams);
        // The .invalid domain is reserved and never resolves. The program is expected to recognise
        // it and wait, rather than try it and show a network error.
        services.leagueUrl = QUrl(QStringLiteral("http://league.invalid"));
        Application application(services);
        MainWindow &window = *application.window();
        application.matchHistory()->take(*match);
        // The history is asked anew on each poll, and the null check comes first, so the report's
        // state is read only once the match is there.
        QTRY_VERIFY(application.matchHistory()->find(key)
                    && !application.matchHistory()->find(key)->reportError.isEmpty());
        // The table can be sorted, so the row is looked up by key instead of being taken as 0.
        const int row = matchTableOf(&window)->rowOf(key);
        const QModelIndex state
            = matchTableOf(&window)->model()->index(row, MatchListModel::StatusColumn);
        QCOMPARE(state.data().toString(), QStringLiteral("not sent"));
        QCOMPARE(state.data(Qt::ToolTipRole).toString(), QStringLiteral("Waiting for a league address"));
        // Not tried again and again.
        QVERIFY(!application.matchHistory()->find(key)->nextTry.isValid());
        // Keeps the event loop running for a while, so that an unwanted attempt would have time to
        // happen before the checks.
        QTest::qWait(700);
        QCOMPARE(application.matchHistory()->find(key)->reported, false);
    }
    // Counted after the block has destroyed the first Application, so requests made while it shuts
    // down are included.
    QCOMPARE(server->requestCount(reportPath), 0);

    // Started with an address, the program sends what waited.
    Application application(testServices(server->url(), home->logFile(), &seams));
    // Found straight after construction, although this Application was never given the match: it
    // comes from what the first one stored in the same home. The block above has to end before
    // this one starts.
    QVERIFY(application.matchHistory()->find(key));
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    QTRY_VERIFY(application.matchHistory()->find(key)->reported);
}

void TestMainWindow::scannerErrorShownOncePerRun()
{
    // Nothing exists at this path, so opening the log fails on each attempt.
    Application::Services services = testServices(
        server->url(), home->path() + QStringLiteral("/missing/warnings.txt"), &seams);
    // Counts how often the scanner asks for the game, as a measure of its rounds. It is captured
    // by reference and therefore declared before the Application that calls the function.
    int tries = 0;
    services.scan.isGameRunning = [&tries] {
        ++tries;
        return true;
    };
    Application application(services);
    QTRY_VERIFY_WITH_TIMEOUT(tries >= 4, 10000); // the scanner has failed to open the log more than once
    // Gives a second error that is still on its way the time to arrive; without the pause the
    // count could be read too early.
    QTest::qWait(50);
    QCOMPARE(seams.errors.size(), 1);
    QVERIFY(seams.errors.at(0).startsWith(QStringLiteral("Cannot open log file: ")));
}

void TestMainWindow::f5IsConsumedOtherKeysPassOn()
{
    Application application(testServices(server->url(), home->logFile(), &seams));
    MainWindow &window = *application.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // F5 is the window's shortcut for the whole program: another window
    // in front does not hide it.
    KeyCounter edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    // The control case: A has to reach the edit, otherwise the missing F5 below would prove
    // nothing about the shortcut.
    QTest::keyClick(&edit, Qt::Key_A);
    // An expected message that does not appear fails the test, so this line also checks that F5
    // really triggered the refresh.
    QTest::ignoreMessage(QtDebugMsg, "refresh");
    QTest::keyClick(&edit, Qt::Key_F5);
    QCOMPARE(edit.keys, QList<int>{Qt::Key_A});
    QCOMPARE(edit.text(), QStringLiteral("a"));
    // The fresh history has no report waiting, so a refresh sends nothing.
    QCOMPARE(server->requestCount(QByteArrayLiteral("/ostrel/ostrel-report.php")), 0);
}

void TestMainWindow::f5WorksWhileTheErrorBoxIsOpen()
{
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.showError = nullptr; // the window's own box
    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This text does not concern the log, so it gets a box. Log problems go to the message bar
    // instead, as shutdownWithErrorBoxOpen() checks.
    window.errorString(QStringLiteral("The disk is on fire"));
    QMessageBox *box = nullptr;
    // The assignment inside the condition is intended: each poll searches again, and the pointer
    // keeps the box that ended the wait.
    QTRY_VERIFY((box = visibleMessageBox()));
    QApplication::setActiveWindow(box);
    QVERIFY(QTest::qWaitForWindowActive(box));
    QTest::ignoreMessage(QtDebugMsg, "refresh");
    QTest::keyClick(box, Qt::Key_F5);
    // The label's text is the visible result of the refresh; the box must survive the key press,
    // which the next check confirms.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("reportsLabel"))->text(),
             QStringLiteral("Every report has been sent."));
    QVERIFY(box->isVisible());
}

void TestMainWindow::exitActionClosesTheWindow()
{
    Application application(testServices(server->url(), home->logFile(), &seams));
    MainWindow &window = *application.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu *file = window.menuBar()->actions().at(0)->menu();
    // Both messages have to appear for the test to pass: the first shows that the action ran, the
    // second that the window went through its ordinary close event.
    QTest::ignoreMessage(QtDebugMsg, "exit triggered");
    QTest::ignoreMessage(QtDebugMsg, "close event called");
    // Exit is the last entry of the menu. The window must be hidden by the time trigger() returns,
    // since the next line does not wait.
    file->actions().last()->trigger();
    QVERIFY(!window.isVisible());
}

void TestMainWindow::statusFollowsTheGame()
{
    // Declared before the Application, so it is destroyed after it and the scanner does not lose
    // its game while the window still exists.
    GameProcess game;
    QVERIFY(game.start(home->path(), {QStringLiteral("--pace"), QStringLiteral("40"),
                                      QStringLiteral("--hold"), QStringLiteral("-1"),
                                      QStringLiteral("1v1")}));
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    // Replaces the scanner settings of testServices() by the program's defaults; the log path, the
    // game check and a shorter idle pause are then filled in again.
    services.scan = ScanEnvironment();
    services.scan.logFilePath = [this] { return home->logFile(); };
    services.scan.isGameRunning = GameProcess::anyRunning;
    services.scan.idleSleepMs = 300;
    Application application(services);
    MainWindow &window = *application.window();
    window.show();

    QStringList seen;
    // Polled by the wait below, it notes the status text whenever it differs from the last one
    // noted, and reports whether the match has its row. The text is read before the row count, so
    // the status at the final poll is recorded too.
    auto follow = [&] {
        const QString text = window.statusText()->text();
        if (seen.isEmpty() || seen.last() != text)
            seen << text;
        return matchTableOf(&window)->model()->rowCount() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(follow(), 30000);
    // Looks for single states rather than a fixed sequence, because polling can miss a short state
    // and others may come in between. The joined list is printed on failure.
    QVERIFY2(seen.contains(QStringLiteral("Game loading...")), qPrintable(seen.join(QLatin1Char('|'))));
    QVERIFY2(seen.contains(QStringLiteral("Game in progress...")), qPrintable(seen.join(QLatin1Char('|'))));
    QVERIFY2(seen.contains(QStringLiteral("Reporting result...")), qPrintable(seen.join(QLatin1Char('|'))));
    QTRY_COMPARE(window.statusText()->text(), QStringLiteral("Awaiting match start..."));
}

void TestMainWindow::shutdownIsPrompt_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("idle") << "idle";
    QTest::newRow("during a match") << "match";
    QTest::newRow("during a Steam lookup that gets no answer") << "lookup";
}

// Closes the window in one of three situations and measures the time until the Application is
// fully destroyed. The "match" row gets a Steam address that refuses connections, so no lookup
// holds up the match; the "lookup" row gets one that never answers.
void TestMainWindow::shutdownIsPrompt()
{
    QFETCH(QString, where);
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.scan = ScanEnvironment(); // the real pauses
    services.scan.logFilePath = [this] { return home->logFile(); };
    services.scan.isGameRunning = GameProcess::anyRunning;
    // Longer than the 5500 ms allowed at the end, so a shutdown that sat out the lookup's timeout
    // would fail the test.
    services.lookupTimeoutMs = 10000;
    // The idle row keeps the default pause, because ending the program during that pause is what
    // it measures. The other rows shorten it so that the game is noticed soon.
    if (where != QLatin1String("idle"))
        services.scan.idleSleepMs = 300;
    HttpResponse silent;
    silent.silent = true;
    // Profile requests are accepted and left without an answer; for other paths the handler
    // returns nullopt and so gives no response of its own.
    server->setHandler([silent](const HttpRequest &request) -> std::optional<HttpResponse> {
        if (request.path.startsWith("/profiles/"))
            return silent;
        return std::nullopt;
    });

    GameProcess game;
    if (where != QLatin1String("idle"))
        QVERIFY(game.start(home->path(), {QStringLiteral("--pace"), QStringLiteral("30"),
                                          QStringLiteral("--hold"), QStringLiteral("-1"),
                                          QStringLiteral("1v1"), QStringLiteral("1v1")}));
    if (where == QLatin1String("match"))
        services.steamUrl = QUrl(QStringLiteral("http://127.0.0.1:1")); // refused at once

    auto application = std::make_unique<Application>(services);

    MainWindow *window = application->window();
    window->show();
    if (where == QLatin1String("idle"))
        QTRY_COMPARE(window->statusText()->text(), QStringLiteral("Idle"));
    else if (where == QLatin1String("match"))
        QTRY_VERIFY_WITH_TIMEOUT(window->statusText()->text() == QStringLiteral("Game in progress..."), 30000);

    // Stays invalid until started, which the lookup case uses as a sign that its close has been
    // asked for.
    QElapsedTimer timer;
    if (where == QLatin1String("lookup")) {
        // The lookup waits in a nested event loop: close from within it, as
        // a user's click would.
        QTimer closer;
        // Checks every 10 ms whether a profile request has reached the server. It then stops
        // itself, so the window is closed once, and starts the clock before close() so that the
        // closing is measured as well.
        connect(&closer, &QTimer::timeout, [&] {
            const QList<HttpRequest> requests = server->requests();
            const bool looking = std::any_of(requests.begin(), requests.end(), [](const HttpRequest &request) {
                return request.path.startsWith("/profiles/");
            });
            if (looking) {
                closer.stop();
                timer.start();
                window->close();
            }
        });
        closer.start(10);
        // Waits for both signs: the clock was started, and the window has gone. Without the first,
        // a window hidden for another reason would pass.
        QTRY_VERIFY_WITH_TIMEOUT(timer.isValid() && !window->isVisible(), 30000);
    } else {
        timer.start();
        window->close();
    }
    // Destroying the Application is part of the measured time, since this is where it has to
    // finish its work. The window pointer must not be used afterwards.
    application.reset();
    window = nullptr;
    QVERIFY2(timer.elapsed() < 5500, qPrintable(QString::number(timer.elapsed())));
}

void TestMainWindow::shutdownWithErrorBoxOpen()
{
    // The log cannot be opened while the game runs: the bar says so, no box
    // holds up the end.
    Application::Services services = testServices(
        server->url(), home->path() + QStringLiteral("/missing/warnings.txt"), &seams);
    services.showError = nullptr; // the window's own way
    // With the game always reported as running and no log at the path, the scanner comes to the
    // log problem by itself.
    services.scan.isGameRunning = [] { return true; };
    auto application = std::make_unique<Application>(services);
    MainWindow *window = application->window();
    window->show();

    QTRY_VERIFY_WITH_TIMEOUT(window->messageBar()->hasMessage(MainWindow::logProblemKey), 10000);
    QVERIFY(window->messageBar()->text(MainWindow::logProblemKey)
                .startsWith(QStringLiteral("Cannot open log file: ")));
    // Checked once the bar has the message, so the problem has been told by then and took the bar
    // instead of a box.
    QVERIFY(!visibleMessageBox());
    window->close();
    QElapsedTimer timer;
    timer.start();
    application.reset();
    window = nullptr;
    QVERIFY(timer.elapsed() < 5500);
}

void TestMainWindow::geometryIsRemembered()
{
    // Differs in size from the 1220 x 460 that an unremembered window gets, so a matching second
    // window must have taken its size from the stored geometry.
    const QRect placed(QPoint(30, 40), QSize(640, 380));
    {
        Application application(testServices(server->url(), home->logFile(), &seams));
        MainWindow &window = *application.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(placed);
        // Window systems may apply a geometry with a delay; closing before it has arrived could
        // store the old one.
        QTRY_COMPARE(window.geometry(), placed);
        window.close();
    }
    Application againApplication(testServices(server->url(), home->logFile(), &seams));
    MainWindow &again = *againApplication.window();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.size(), placed.size());
    QCOMPARE(again.geometry().topLeft(), placed.topLeft());
}

void TestMainWindow::namesArriveOnceSteamIsBack()
{
    // Steam of its own: first down (every connection dropped), then up.
    HttpServer steam;
    QVERIFY(steam.start());
    // Read by the server's handler and written by the test, hence atomic: the handler may then run
    // on any thread.
    QAtomicInt up = 0;
    steam.setHandler([&up](const HttpRequest &request) -> std::optional<HttpResponse> {
        HttpResponse response;
        if (!up.loadAcquire()) {
            response.drop = true;
            return response;
        }
        // What follows "/profiles/" is the Steam ID. An ID ending in 1234 gives the name
        // "Commander 1234", which the test can work out for itself from the players of the match.
        const QByteArray id = request.path.mid(int(qstrlen("/profiles/")));
        response.contentType = "text/xml; charset=utf-8";
        response.body = "<profile>\n<steamID><![CDATA[Commander " + id.right(4)
                        + "]]></steamID>\n</profile>\n";
        return response;
    });

    GameProcess game;
    QVERIFY(game.start(home->path(), {QStringLiteral("--pace"), QStringLiteral("40"),
                                      QStringLiteral("--hold"), QStringLiteral("-1"),
                                      QStringLiteral("2v2")}));
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.steamUrl = steam.url();
    services.scan = ScanEnvironment();
    services.scan.logFilePath = [this] { return home->logFile(); };
    services.scan.isGameRunning = GameProcess::anyRunning;
    services.scan.idleSleepMs = 300;
    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    MatchTable *table = matchTableOf(&window);
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 1, 30000);
    // With no lookup pending, the failed attempts are over and the names in the table are the
    // placeholders that stay until the next try.
    QTRY_COMPARE(application.steamProfiles()->pendingLookups(), 0);
    // A 2v2 has four players, and each needs at least one request.
    QVERIFY(steam.requestCount() >= 4);

    const Match *match = &application.matchHistory()->at(0);
    QStringList sides[2];
    QStringList placeholders[2];
    // Builds the expected names from the match itself, once as Steam would give them and once as
    // placeholders. Team -1 is left out, team 0 is the first side and any other team the second.
    for (const Player &player : match->players) {
        if (player.team == -1)
            continue;
        sides[player.team == 0 ? 0 : 1]
            << QStringLiteral("Commander ") + QString::fromLatin1(player.steamId.right(4));
        placeholders[player.team == 0 ? 0 : 1] << MatchHistory::placeholderName(player);
    }
    QCOMPARE(sides[0].size(), 2);
    QCOMPARE(sides[1].size(), 2);
    const QModelIndex players = table->model()->index(0, MatchListModel::PlayersColumn);
    QCOMPARE(players.data().toString(), MatchListModel::playersText(placeholders[0], placeholders[1]));

    // Back up: F5 asks again at once, without waiting out the pause.
    QSignalSpy changed(application.matchHistory(), &MatchHistory::playersChanged);
    // Has to come before the key press, or the lookups started by F5 would be dropped like the
    // first ones.
    up.storeRelease(1);
    QTest::keyClick(table, Qt::Key_F5);
    QTRY_COMPARE(players.data().toString(), MatchListModel::playersText(sides[0], sides[1]));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().at(0).toInt(), 0);
    QTRY_COMPARE(table->model()->index(0, MatchListModel::StatusColumn).data().toString(),
                 QStringLiteral("OK"));
}

void TestMainWindow::errorBoxComesWithTheWindow_data()
{
    QTest::addColumn<bool>("shownBefore");

    QTest::newRow("before the first show") << false;
    // Hidden in the tray after it was shown once.
    QTest::newRow("hidden after a show") << true;
}

void TestMainWindow::errorBoxComesWithTheWindow()
{
    QFETCH(bool, shownBefore);
    // Told while the window is hidden, the log's problem waits in the bar,
    // with the places looked in and a way to choose the log.
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.showError = nullptr; // the window's own way
    const QString picked = home->path() + QStringLiteral("/elsewhere/warnings.txt");
    int asked = 0;
    // Stands in for the file dialog: it counts the calls and answers at once with a fixed path.
    services.chooseLogFile = [&](QWidget *, const QString &) {
        ++asked;
        return picked;
    };
    Application application(services);
    MainWindow &window = *application.window();
    if (shownBefore) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.hide();
        QTest::qWait(100);
    }
    // The text begins like the scanner's own log errors, which sends it to the message bar and not
    // to a box.
    const QString designed = QStringLiteral("Cannot open log file: No such file or directory");
    window.errorString(designed);
    QVERIFY(!visibleMessageBox());

    MessageBar *bar = window.messageBar();
    QVERIFY(bar->hasMessage(MainWindow::logProblemKey));
    const QStringList lines = bar->text(MainWindow::logProblemKey).split(QLatin1Char('\n'));
    // Asks the same discovery as the program, so the expected number follows the machine the test
    // runs on: one candidate gives "1 place", three give "3 places".
    const QStringList places = LogDiscovery().candidates();
    QVERIFY(!places.isEmpty());
    const QString where = places.size() == 1 ? QStringLiteral("1 place")
                                             : QStringLiteral("%1 places").arg(places.size());
    QCOMPARE(lines, (QStringList{designed, QStringLiteral("Game running, but its log was not found "
                                                          "in %1.")
                                               .arg(where)}));
    const QString details = bar->details(MainWindow::logProblemKey);
    // Each path has to be listed in the form native to the platform, because that is how the
    // details show it.
    for (const QString &place : places)
        QVERIFY2(details.contains(QDir::toNativeSeparators(place)), qPrintable(place));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *entry = bar->entry(MainWindow::logProblemKey);
    QVERIFY(entry && entry->isVisible());
    // Leaves time for a box that might open late, after the window has been shown.
    QTest::qWait(50);
    QVERIFY(!visibleMessageBox());
    QPushButton *choose = nullptr;
    for (QPushButton *button : entry->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Choose log file..."))
            choose = button;
    }
    QVERIFY(choose);
    choose->click();
    QCOMPARE(asked, 1);
    QCOMPARE(LogDiscovery::chosenFile(), picked);
    // Undoes the choice that the click stored, as it is kept outside the window.
    LogDiscovery::setChosenFile(QString());

    // Read at last: the message goes, and a later problem is told again.
    window.logSight(int(LogSight::Following), home->logFile(), QString());
    QVERIFY(!bar->hasMessage(MainWindow::logProblemKey));
    // The same text as before is accepted again: following a log ends the old problem and with it
    // the rule of telling it once.
    window.errorString(designed);
    QVERIFY(bar->hasMessage(MainWindow::logProblemKey));
}

void TestMainWindow::sightTexts_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mod");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("log");

    // The label depends on the path: a prefix under compatdata reads as Proton, another path with
    // drive_c as Wine, and a file outside both goes by its name, so /tmp/my.log becomes "my.log".
    const QString proton = QStringLiteral("/g/steamapps/compatdata/56400/pfx/drive_c/users/steamuser/Documents/"
                                          "My Games/Dawn of War II - Retribution/logfiles/warnings.txt");
    const QString wine = QStringLiteral("/w/drive_c/users/me/Documents/My Games/Dawn of War II - Retribution/"
                                        "logfiles/warnings.txt");
    // The rows fix which text wins. While the scanner is idle or stopped, a missing game, a
    // missing log or another mod explains why; a state such as initializing, awaiting or in
    // progress keeps its own text, as does idle while a log is followed.
    const int noGame = int(LogSight::NoGame);
    const int noLog = int(LogSight::NoLog);
    const int otherMod = int(LogSight::OtherMod);
    const int following = int(LogSight::Following);
    const int idle = int(ScanStatus::Idle);
    const int stopped = int(ScanStatus::Stopped);
    const int initializing = int(ScanStatus::Initializing);
    QTest::newRow("no game") << QList<int>{idle} << noGame << QString() << QString() << "No game running" << "";
    QTest::newRow("no game, told before the state")
        << QList<int>{} << noGame << proton << QString() << "No game running" << "Log (Proton)";
    QTest::newRow("no log") << QList<int>{idle} << noLog << wine << QString() << "Game running, no log found"
                            << "Log (Wine)";
    // The mod's name carries markup, and the expected status has it unchanged, as plain
    // characters.
    QTest::newRow("another mod") << QList<int>{stopped} << otherMod << proton << "<b>Elite</b>"
                                 << "Log of another mod: <b>Elite</b>" << "Log (Proton)";
    QTest::newRow("reading") << QList<int>{initializing} << following << proton << QString() << "Initializing"
                             << "Reading log (Proton)";
    QTest::newRow("a match while reading")
        << QList<int>{initializing, int(ScanStatus::GameInProgress)} << following << wine << QString()
        << "Game in progress..." << "Reading log (Wine)";
    QTest::newRow("a match state wins over an old sight")
        << QList<int>{int(ScanStatus::AwaitingMatchStart)} << noGame << QString() << QString()
        << "Awaiting match start..." << "";
    QTest::newRow("idle while following") << QList<int>{idle} << following << QStringLiteral("/tmp/my.log")
                                          << QString() << "Idle" << "Reading log (my.log)";
}

void TestMainWindow::sightTexts()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(QString, mod);
    Application application(testServices(server->url(), home->logFile(), &seams));
    MainWindow &window = *application.window();
    window.logSight(kind, path, mod);
    // The sight is told first and the codes follow in order, so the last code decides the state.
    // The row without codes shows what the sight does alone.
    for (const int code : qAsConst(codes))
        window.statusCode(code);
    QTEST(window.statusText()->text(), "status");
    QTEST(window.findChild<QLabel *>(QStringLiteral("logLabel"))->text(), "log");
    if (!path.isEmpty()) {
        // The tooltip holds the path in HTML-escaped form, so the expected text is escaped in the
        // same way; rows without a path skip this check.
        QVERIFY2(window.findChild<QLabel *>(QStringLiteral("logLabel"))
                     ->toolTip()
                     .contains(path.toHtmlEscaped()),
                 qPrintable(window.findChild<QLabel *>(QStringLiteral("logLabel"))->toolTip()));
    }
}

void TestMainWindow::chooseAndForgetTheLogFile()
{
    const QString chosen = home->path() + QStringLiteral("/elsewhere/warnings.txt");
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    QString offered;
    // Notes the path offered as the starting point and returns the file only if a parent widget
    // was passed. The checks on the chosen file therefore also show that the window gives the
    // dialog a parent.
    services.chooseLogFile = [&](QWidget *parent, const QString &current) {
        offered = current;
        return parent ? chosen : QString();
    };
    Application application(services);
    MainWindow &window = *application.window();
    const QList<QAction *> file = window.menuBar()->actions().at(0)->menu()->actions();
    QAction *choose = file.at(0);
    QAction *automatic = file.at(1);
    QVERIFY(choose->isEnabled());
    // There is no choice to forget yet, so the way back to automatic search is disabled until one
    // is made.
    QVERIFY(!automatic->isEnabled());

    choose->trigger();
    QCOMPARE(offered, home->logFile());
    QCOMPARE(LogDiscovery::chosenFile(), chosen);
    // A newly built discovery returns the choice as well, so it is stored and not merely held by
    // the window. The test creates no file there; the path is taken as given.
    QCOMPARE(LogDiscovery().logFilePath(), chosen);
    QVERIFY(automatic->isEnabled());
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("logLabel"))->toolTip().contains(chosen));

    automatic->trigger();
    QVERIFY(LogDiscovery::chosenFile().isEmpty());
    QVERIFY(!automatic->isEnabled());
}

void TestMainWindow::commandLineLogFileWins()
{
    // A stored choice would normally enable "Find automatically". With it in place, the disabled
    // entries below show that the file from the command line takes precedence.
    LogDiscovery::setChosenFile(home->path() + QStringLiteral("/chosen.txt"));
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.logFile = home->path() + QStringLiteral("/cli/warnings.txt");
    Application application(services);
    MainWindow &window = *application.window();
    const QList<QAction *> file = window.menuBar()->actions().at(0)->menu()->actions();
    QVERIFY(!file.at(0)->isEnabled());
    QVERIFY(!file.at(1)->isEnabled());
    LogDiscovery::setChosenFile(QString());
}

void TestMainWindow::findsTheLogInAProtonPrefix()
{
    // A second Steam library, named in the native install's libraryfolders.vdf,
    // holds the game's Proton prefix; the desktop's Documents has an old log.
    qunsetenv("WINEPREFIX");
    const QString library = home->path() + QStringLiteral("/games/SteamLibrary");
    const QString user = library + QStringLiteral("/steamapps/compatdata/56400/pfx/drive_c/users/steamuser");
    QVERIFY(QDir().mkpath(user));
    const QString steam = home->path() + QStringLiteral("/.local/share/Steam/steamapps");
    QVERIFY(QDir().mkpath(steam));
    QFile vdf(steam + QStringLiteral("/libraryfolders.vdf"));
    QVERIFY(vdf.open(QIODevice::WriteOnly));
    // Writes two libraries: "0" is the Steam folder itself, "1" the second library, which lists
    // app 56400. That is the same number as in the compatdata path above, so the search can get
    // from the one to the other.
    vdf.write("\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + QFile::encodeName(home->path())
              + "/.local/share/Steam\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + QFile::encodeName(library)
              + "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"56400\"\t\t\"1\"\n\t\t}\n\t}\n}\n");
    vdf.close();
    QFile old(home->logFile());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an old log\r\n");
    // Written out before the time is set, because a later write of buffered data would give the
    // file the current time again.
    old.flush();
    // Three days back makes this log clearly older than the one the game is about to write in the
    // prefix.
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    old.close();

    GameProcess game;
    QVERIFY(game.start(user, {QStringLiteral("--pace"), QStringLiteral("20"), QStringLiteral("--hold"),
                              QStringLiteral("-1"), QStringLiteral("1v1")}));
    QTRY_VERIFY_WITH_TIMEOUT(game.hasStarted(), 10000);

    // The program's own discovery, nothing set up; the game is the test's.
    Application::Services services = testServices(server->url(), QString(), &seams);
    // Unlike in the other game tests, no log path is filled in, so the default search has to find
    // it.
    services.scan = ScanEnvironment();
    services.scan.isGameRunning = GameProcess::anyRunning;
    services.scan.idleSleepMs = 300;
    Application application(services);
    MainWindow &window = *application.window();
    window.show();

    QTRY_VERIFY_WITH_TIMEOUT(matchTableOf(&window)->model()->rowCount() == 1, 30000);
    // Waits for the request before the first one is read below; the row in the table may appear
    // before the report has gone out.
    QVERIFY(server->waitForRequests(1, 10000, QByteArrayLiteral("/ostrel/ostrel-report.php")));
    const QJsonObject report
        = QJsonDocument::fromJson(server->requests(QByteArrayLiteral("/ostrel/ostrel-report.php")).at(0).body).object();
    // The game process tells which match it played, so the map in the report is compared with that
    // and not with a fixed name.
    const QJsonObject match = game.summary().at(0).toObject();
    QCOMPARE(report.value(QStringLiteral("map")).toString(), match.value(QStringLiteral("map")).toString());
    // The replay was archived in the prefix and went with the report.
    const QString archive = GameFolders::archiveFolderPath(user + QStringLiteral("/Documents"));
    QCOMPARE(QDir(archive).entryList(QDir::Files).size(), 1);
    QVERIFY(report.contains(QStringLiteral("replay")));
    // Nothing may have been archived in the desktop's own folder. It may be missing or empty, and
    // both count as unused.
    QVERIFY(!QDir(home->archiveFolder()).exists() || QDir(home->archiveFolder()).isEmpty());
}

// Creates the application object, runs the slots and returns the result. The class is declared in
// a .cpp file, so its moc output has to be included at the end.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
