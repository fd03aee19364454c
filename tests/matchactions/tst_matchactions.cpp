/*
 * Runs the whole application against a temporary home and a local HTTP server, and checks what its
 * match table and info windows do with a match. Before each test init() starts both, builds the
 * Application on them and hands four matches to its history; they become the table's rows, and
 * their reports go to the local server. The tests then act on a row by direct call, by menu or by
 * double click, and look at the InfoWindow children of the main window, at the requests the server
 * counted and at the files recorded in the seams. Rows are named by key, the match id as eight
 * lower-case hex digits, so id 0xff is "000000ff". A MenuDriver has to exist before the click that
 * opens a menu, since the tests read its result straight after that click.
 */
#include "app/mainwindow.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "infowindow/infowindow.h"
#include "infowindow/matchactions.h"
#include "matchlist/matchtable.h"
#include "reporting/reportuploader.h"
#include "scanner/match.h"

#include "httpserver.h"
#include "programdebug.h"
#include "temphome.h"
#include "testservices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Builds a finished two-player match, one player on each of teams 0 and 1, with slot 0 as the
// reporter. The caller owns the result and must delete it; the tests do so right after take() and
// from then on reach the match only through the history, by key.
Match *makeMatch(int id, const QString &map)
{
    auto *match = new Match;
    match->id = id;
    match->map = map;
    match->humans = 2;
    match->frames = 6000;
    match->winner = 0;
    match->endedAt = QStringLiteral("2024-05-01 20:15");
    for (int slot = 0; slot < 2; ++slot) {
        Player player(QString::number(0x2000 + slot, 16),
                      QStringLiteral("7656119800000%1").arg(slot), QString::number(slot),
                      QStringLiteral("1500"));
        player.team = slot;
        player.race = 3 + slot;
        player.isObserver = false;
        player.isReporter = slot == 0;
        match->players.append(player);
    }
    return match;
}

QString mapShownBy(const InfoWindow *window)
{
    // The label shows the display name; its tooltip the map as recorded.
    return window->findChild<QLabel *>(QStringLiteral("mapNameLabel"))->toolTip();
}

// Answers the next popup menu: triggers the action with the given text, or
// dismisses the menu when the text is empty.
class MenuDriver : public QObject
{
public:
    explicit MenuDriver(const QString &choice)
        : choice(choice)
    {
        connect(&timer, &QTimer::timeout, this, &MenuDriver::poll);
        timer.start(10);
    }

    // Stays false when no menu came up while the driver lived.
    bool menuSeen = false;
    // The texts in menu order, filled before the menu is answered, so they are complete whether an
    // action was triggered or not.
    QStringList actionTexts;

private:
    void poll()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before any key is sent: answering the menu can run more events, and a second
        // poll would then answer again and add the texts twice.
        timer.stop();
        menuSeen = true;
        QAction *chosen = nullptr;
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            actionTexts << action->text();
            if (action->text() == choice)
                chosen = action;
        }
        if (!chosen) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        // Return triggers the active action, so the chosen one has to be made active first.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    }

    QString choice;
    QTimer timer;
};

} // namespace

class TestMatchActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showInfo();
    void showInfoWithoutMatch();
    void closedInfoWindowGoes();
    void placedOverTheWindow_data();
    void placedOverTheWindow();
    void whatWasSent();
    void refusalIsShown();
    void contextMenu_data();
    void contextMenu();
    void sendAgain();
    void infoWindowMemory();
    void doubleClick_data();
    void doubleClick();

private:
    // The two point helpers return viewport coordinates. Both give (-1, -1), a point outside every
    // viewport, when there is no such place, so a contains() check by the caller catches it.
    QPoint cellCenter(const QString &key) const;
    QPoint belowLastRow() const;
    QList<InfoWindow *> infoWindows() const;

    // Declared in the order they are built: the application is given the server's address, the
    // home's log file and a bare pointer to the seams, so these three must outlive it.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<TestSeams> seams;
    std::unique_ptr<Application> application;
    // Borrowed from the application, and valid only between init() and cleanup().
    MainWindow *window = nullptr;
};

void TestMatchActions::initTestCase()
{
    keepProgramDebugOn();
}

// QtTest calls this before each test function and again before each data row, so no row sees
// windows, requests or revealed files left by another.
void TestMatchActions::init()
{
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    home->createGameFolders();
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    HttpResponse accepted;
    accepted.contentType = "application/json";
    accepted.body = "{}";
    // Set before the first match is taken, so that reports of the matches below meet an accepting
    // server. Tests that need a refusal replace this response before they take a match of their
    // own.
    server->setResponse("/ostrel/ostrel-report.php", accepted);

    seams = std::make_unique<TestSeams>();
    application
        = std::make_unique<Application>(testServices(server->url(), home->logFile(), seams.get()));
    window = application->window();
    // The ids 0xff and 0x100 serve as the plain rows. The last two maps carry a slash and a
    // backslash, for the menu rows which expect that no file is revealed for such names.
    for (Match *match : {makeMatch(0xff, QStringLiteral("6p_calderis")),
                         makeMatch(0x100, QStringLiteral("2p_mirage")),
                         makeMatch(0x101, QStringLiteral("maps/2p_mirage")),
                         makeMatch(0x102, QStringLiteral("maps\\2p_mirage"))}) {
        application->matchHistory()->take(*match);
        delete match;
    }
    application->matchHistory()->flush();
    QCOMPARE(matchTableOf(window)->model()->rowCount(), 4);
    window->show();
    // The right clicks go through the native window handle, so the window has to be really on
    // screen before a test starts.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestMatchActions::cleanup()
{
    // The application goes first, as it still holds the seams pointer and may use the server and
    // the home. The window pointer is cleared with it, because it came from the application.
    application.reset();
    window = nullptr;
    seams.reset();
    server.reset();
    home.reset();
}

QPoint TestMatchActions::cellCenter(const QString &key) const
{
    const MatchTable *table = matchTableOf(window);
    // A key the table does not show gives a negative row.
    const int row = table->rowOf(key);
    if (row < 0)
        return QPoint(-1, -1);
    // The map's cell: any cell of the row stands for the row.
    const QModelIndex cell = table->model()->index(row, MatchListModel::MapColumn);
    return table->visualRect(cell).center();
}

QPoint TestMatchActions::belowLastRow() const
{
    const MatchTable *table = matchTableOf(window);
    const QAbstractItemModel *model = table->model();
    const QRect last = table->visualRect(model->index(model->rowCount() - 1, 0));
    // Ten pixels under the last row. With its bottom at y = 119 the point is at y = 129, which
    // counts only if the viewport reaches that far; a viewport 120 pixels high gives (-1, -1).
    // Relies on the table having rows, which init() has checked.
    const QPoint point(last.center().x(), last.bottom() + 10);
    return table->viewport()->rect().contains(point) ? point : QPoint(-1, -1);
}

QList<InfoWindow *> TestMatchActions::infoWindows() const
{
    // Finds windows by QObject parent, open or hidden, so a closed window that was not deleted
    // still counts. Windows given another parent, as in showInfo(), are not among them.
    return window->findChildren<InfoWindow *>();
}

void TestMatchActions::showInfo()
{
    // A parent of its own, so that only windows opened here are counted. It deletes them as its
    // children when the test ends.
    QWidget parent;
    const MatchHistory &history = *application->matchHistory();
    InfoWindow *first = MatchActions::showInfo(history, QStringLiteral("00000100"), &parent);
    InfoWindow *again = MatchActions::showInfo(history, QStringLiteral("00000100"), &parent);
    InfoWindow *other = MatchActions::showInfo(history, QStringLiteral("000000ff"), &parent);

    // One window per match, that belongs to the parent; a second call
    // raises the one open.
    QVERIFY(first);
    QCOMPARE(again, first);
    QVERIFY(other && other != first);
    QList<InfoWindow *> windows = parent.findChildren<InfoWindow *>();
    QCOMPARE(windows.size(), 2);
    // Leaves just the window for "00000100", whose map the loop expects.
    windows.removeAll(other);
    for (InfoWindow *info : windows) {
        QCOMPARE(info->parentWidget(), &parent);
        QVERIFY(info->isWindow());
        QCOMPARE(info->windowType(), Qt::Window);
        QVERIFY(info->isVisible());
        QVERIFY(!info->isModal());
        QCOMPARE(mapShownBy(info), QStringLiteral("2p_mirage"));
    }
}

void TestMatchActions::showInfoWithoutMatch()
{
    QWidget parent;
    // This is an expectation as well: QtTest fails the test if the message does not arrive. It has
    // to be set up before the call that logs it.
    QTest::ignoreMessage(QtDebugMsg, "show info action");
    QVERIFY(
        !MatchActions::showInfo(*application->matchHistory(), QStringLiteral("00000042"), &parent));
    QVERIFY(parent.findChildren<InfoWindow *>().isEmpty());
}

void TestMatchActions::closedInfoWindowGoes()
{
    // Opened and closed many times, nothing stays behind.
    for (int i = 0; i < 50; ++i) {
        // QPointer turns null when the window is deleted, which tells deletion from mere hiding. A
        // plain pointer would dangle after close().
        QPointer<InfoWindow> info = MatchActions::showInfo(*application->matchHistory(),
                                                           QStringLiteral("000000ff"), window);
        QVERIFY(info);
        QVERIFY(info->isVisible());
        QVERIFY(info->close());
        // The deletion may wait for the event loop, so this keeps processing events until the
        // pointer is null.
        QTRY_VERIFY(info.isNull());
    }
    QVERIFY(infoWindows().isEmpty());
}

void TestMatchActions::placedOverTheWindow_data()
{
    QTest::addColumn<QRect>("mainWindow"); // where the main window stands

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Half of 800 by 500 is subtracted from the screen's centre, which gives the top left corner
    // of a centred window.
    QTest::newRow("in the middle") << QRect(screen.center() - QPoint(400, 250), QSize(800, 500));
    QTest::newRow("at the top left") << QRect(screen.topLeft(), QSize(700, 450));
    // On a screen 1920 pixels wide starting at 0, right() is 1919, so the window starts at x =
    // 1619 and shows 301 of its 700 columns.
    QTest::newRow("half off the right edge")
        << QRect(screen.right() - 300, screen.top() + 100, 700, 450);
    // On a screen 1080 pixels high starting at 0, bottom() is 1079, so the window starts at y =
    // 929 and shows 151 of its 450 rows.
    QTest::newRow("half below the screen")
        << QRect(screen.left() + 50, screen.bottom() - 150, 700, 450);
}

void TestMatchActions::placedOverTheWindow()
{
    QFETCH(QRect, mainWindow);

    window->setGeometry(mainWindow);
    // A window system may apply the geometry later, or adjust it. The info window is placed
    // relative to this one, so it must not be opened before the geometry has settled.
    QTRY_COMPARE(window->geometry(), mainWindow);
    InfoWindow *info = window->showInfo(QStringLiteral("000000ff"));
    QVERIFY(info);
    // The frame's size is dependable only once the window is on screen, and frameGeometry() is
    // read next.
    QVERIFY(QTest::qWaitForWindowExposed(info));
    const QRect screen = window->screen()->availableGeometry();
    const QRect placed = info->frameGeometry();
    // On the screen, whole ...
    QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(placed.x()).arg(placed.y())
                                                      .arg(placed.width()).arg(placed.height())));
    // ... and centred on the main window where the screen allows.
    const QRect wanted = InfoWindow::centredPlace(placed.size(), window->frameGeometry(), QRect());
    // Skipped where centring would leave the screen. For the window half off the right edge at x =
    // 1619 the centre is near x = 1968, beyond column 1919, so only the check for being whole on
    // the screen applies. The tolerance of one pixel covers the rounding of QRect::center() for
    // even and odd sizes.
    if (screen.contains(wanted)) {
        QVERIFY(qAbs(placed.center().x() - window->frameGeometry().center().x()) <= 1);
        QVERIFY(qAbs(placed.center().y() - window->frameGeometry().center().y()) <= 1);
    }
}

void TestMatchActions::whatWasSent()
{
    // A replay in the archive, for "Save replay as...".
    const QString replay = home->archiveFolder() + QStringLiteral("/000000ff_6p_calderis.rec");
    QDir().mkpath(home->archiveFolder());
    QFile file(replay);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("replay bytes");
    file.close();
    // Waits for the server's answer to the report from init(), so that the window opened below
    // shows an accepted match. The find() result is used directly because init() has put this
    // match in the history.
    QTRY_COMPARE(application->matchHistory()->find(QStringLiteral("000000ff"))->reported, true);

    const QString target = home->path() + QStringLiteral("/saved.rec");
    QString suggested;
    InfoWindow *info = window->showInfo(QStringLiteral("000000ff"));
    QVERIFY(info);
    // Stands in for asking the user where to save: it notes the name offered and returns a fixed
    // path. It captures suggested and target by reference, so both have to live until the click
    // below is done.
    info->setReplayTarget([&](QWidget *, const QString &offered) {
        suggested = offered;
        return target;
    });

    // The document as stored and sent: the match's own report, no replay in it.
    const QJsonDocument sent = QJsonDocument::fromJson(info->sentDocument()->toPlainText().toUtf8());
    QVERIFY(sent.isObject());
    QVERIFY(sent.object().contains(QStringLiteral("players")));
    QVERIFY(!info->sentDocument()->toPlainText().contains(QStringLiteral("replay bytes")));
    QVERIFY(info->sentDocument()->isVisible());
    const QDateTime accepted
        = application->matchHistory()->find(QStringLiteral("000000ff"))->reportedAt;
    // The time is stored once and shown in local time, so the expected text is converted the same
    // way and the test holds in any time zone.
    QVERIFY(info->sentText().startsWith(
        QStringLiteral("Accepted by the league at %1.")
            .arg(accepted.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))));
    // "1v1" matches the two players that makeMatch() puts on opposing teams.
    QVERIFY(info->headerText().startsWith(QStringLiteral("1v1 \u2013 ")));
    QVERIFY(info->headerText().contains(QStringLiteral("Reported")));

    QVERIFY(info->saveReplayButton()->isEnabled());
    info->saveReplayButton()->click();
    // Only the file name is compared, since the offered path may include a folder.
    QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("000000ff_6p_calderis.rec"));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("replay bytes"));
}

void TestMatchActions::refusalIsShown()
{
    HttpResponse refused;
    refused.status = 400;
    refused.body = "unknown map";
    // Replaced before the match is taken, so that its very first report is refused and the count
    // of failed tries can be exactly one.
    server->setResponse("/ostrel/ostrel-report.php", refused);
    Match *match = makeMatch(0x200, QStringLiteral("2p_mirage"));
    application->matchHistory()->take(*match);
    delete match;
    const QString key = QStringLiteral("00000200");
    // Looks the match up anew on each poll and gives an empty text while there is none, so the
    // wait below simply goes on.
    const auto refusal = [this, &key] {
        const Match *taken = application->matchHistory()->find(key);
        return taken ? taken->reportError : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!refusal().isEmpty(), 10000);

    InfoWindow *info = window->showInfo(key);
    QVERIFY(info);
    const QStringList lines = info->sentText().split(QLatin1Char('\n'));
    // value() gives an empty string for a line that is not there, so a shorter text fails the
    // comparison and does not run past the list.
    QCOMPARE(lines.value(0), QStringLiteral("Not accepted by the league yet."));
    QCOMPARE(lines.value(1), QStringLiteral("1 failed try."));
    QVERIFY2(lines.value(2).startsWith(QStringLiteral("Last refusal: Refused by the league (400")),
             qPrintable(info->sentText()));
    QVERIFY(lines.value(2).endsWith(QStringLiteral("unknown map")));
    // The prefix is 14 characters long; what follows it, from "Refused by the league (400" to the
    // server's own "unknown map", has to close the header too.
    QVERIFY(info->headerText().endsWith(lines.value(2).mid(int(qstrlen("Last refusal: ")))));
    // No replay in the archive: nothing to save.
    QVERIFY(!info->saveReplayButton()->isEnabled());
}

namespace {

// The resident memory of this process in bytes, or -1 where it cannot be read.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field is the number of resident pages, counted here as 4096 bytes each: 2500
    // pages give 10240000 bytes. simplified() drops the line break at the end, and too few fields
    // give -1.
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields.at(1).toLongLong() * 4096;
}

} // namespace

void TestMatchActions::infoWindowMemory()
{
    // A tray program opens and closes detail windows for weeks: 300 of them
    // leave the memory within a few MB of where it was.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer keeps freed memory aside");
#endif
    if (residentBytes() < 0)
        QSKIP("no /proc/self/statm here");
    // Returns false as soon as a window fails to open, to close or to be deleted, so growth is
    // measured only over complete rounds.
    const auto openAndClose = [this](int times) {
        for (int i = 0; i < times; ++i) {
            QPointer<InfoWindow> info = MatchActions::showInfo(*application->matchHistory(),
                                                               QStringLiteral("000000ff"), window);
            if (!info || !info->close())
                return false;
            // processEvents() alone does not promise to carry out a deleteLater(), so the deferred
            // deletions are sent explicitly. Without this, windows could pile up until the test
            // returns to the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            if (!info.isNull())
                return false;
        }
        return true;
    };
    // Caches of fonts, styles and icons fill on the first windows.
    QVERIFY(openAndClose(30));
    // Taken after the 30 warm-up windows, so that filling caches is not counted as growth.
    const qint64 before = residentBytes();
    QVERIFY(openAndClose(300));
    const qint64 grown = residentBytes() - before;
    qDebug() << "memory after 300 detail windows:" << grown / 1024 << "KB more";
    // The limit is 12582912 bytes, about 41900 for each of the 300 windows. A steady loss of 42000
    // bytes a window would add up to 12600000 and fail; memory that shrank gives a negative number
    // and passes.
    QVERIFY2(grown < 12 * 1024 * 1024, qPrintable(QString::number(grown)));
}

void TestMatchActions::contextMenu_data()
{
    QTest::addColumn<QString>("key");    // empty: below the last row
    QTest::addColumn<QString>("choice"); // empty: the menu is dismissed
    QTest::addColumn<bool>("menuShown");
    QTest::addColumn<QString>("infoMap");  // the map an info window must show
    QTest::addColumn<QString>("revealed"); // the archived replay's name

    const QString info = QStringLiteral("&Show info");
    const QString replay = QStringLiteral("Show replay in folder");

    QTest::newRow("show info") << QStringLiteral("000000ff") << info << true
                               << QStringLiteral("6p_calderis") << QString();
    QTest::newRow("show info, another row")
        << QStringLiteral("00000100") << info << true << QStringLiteral("2p_mirage") << QString();
    // This test writes no replay itself. The row checks the path handed over for revealing, as the
    // seams recorded it.
    QTest::newRow("show replay") << QStringLiteral("000000ff") << replay << true << QString()
                                 << QStringLiteral("000000ff_6p_calderis.rec");
    QTest::newRow("show replay, map shown by its display name")
        << QStringLiteral("00000100") << replay << true << QString()
        << QStringLiteral("00000100_2p_mirage.rec");
    // In this row and the next the menu appears and the entry is chosen, yet nothing may be
    // revealed: the recorded map holds a path separator, which would turn the file name into a
    // path.
    QTest::newRow("show replay, map with slash")
        << QStringLiteral("00000101") << replay << true << QString() << QString();
    QTest::newRow("show replay, map with backslash")
        << QStringLiteral("00000102") << replay << true << QString() << QString();
    QTest::newRow("menu dismissed")
        << QStringLiteral("000000ff") << QString() << true << QString() << QString();
    QTest::newRow("below the last row") << QString() << info << false << QString() << QString();
}

void TestMatchActions::contextMenu()
{
    QFETCH(QString, key);
    QFETCH(QString, choice);
    QFETCH(bool, menuShown);
    QFETCH(QString, infoMap);
    QFETCH(QString, revealed);

    MatchTable *table = matchTableOf(window);
    const QPoint inViewport = key.isEmpty() ? belowLastRow() : cellCenter(key);
    // Stops here if the row is missing or there is no free space under the last one, before a
    // click goes to the wrong place.
    QVERIFY(table->viewport()->rect().contains(inViewport));

    // A right click as the platform delivers it: the press asks for the menu.
    MenuDriver driver(choice);
    // Sent to the native window and not to the viewport widget: QTest's widget clicks deliver
    // mouse events only, whereas here Qt makes the context menu request from the press. The point
    // therefore has to be mapped from the viewport to the window.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      table->viewport()->mapTo(window, inViewport));

    // Read straight after the click, which is enough only because the menu has been answered by
    // the time the click returns.
    QCOMPARE(driver.menuSeen, menuShown);
    if (menuShown) {
        QCOMPARE(driver.actionTexts, QStringList({QStringLiteral("&Show info"),
                                                  QStringLiteral("Show replay in folder"),
                                                  QStringLiteral("Send again")}));
    }
    const QList<InfoWindow *> windows = infoWindows();
    // Dismissing the menu or choosing the replay entry must open no info window, hence zero for an
    // empty infoMap.
    QCOMPARE(windows.size(), infoMap.isEmpty() ? 0 : 1);
    if (!infoMap.isEmpty()) {
        QCOMPARE(windows.first()->parentWidget(), window);
        QVERIFY(windows.first()->isWindow());
        QVERIFY(windows.first()->isVisible());
        QCOMPARE(mapShownBy(windows.first()), infoMap);
    }
    if (revealed.isEmpty()) {
        QVERIFY(seams->revealedFiles.isEmpty());
    } else {
        QCOMPARE(seams->revealedFiles, QStringList(QDir::toNativeSeparators(
                                           home->archiveFolder() + QLatin1Char('/') + revealed)));
    }
}

void TestMatchActions::sendAgain()
{
    // A report the league refused for good goes again only from the row's
    // menu, once; an accepted one does not go again.
    HttpResponse refused;
    refused.status = 400;
    refused.body = "bad report";
    server->setResponse("/ostrel/ostrel-report.php", refused);
    Match *match = makeMatch(0x200, QStringLiteral("2p_mirage"));
    application->matchHistory()->take(*match);
    delete match;
    application->matchHistory()->flush();
    const QString key = QStringLiteral("00000200");
    // Waits for the final state and not merely for a first error, as a report still due for
    // another try would spoil the count taken next.
    QTRY_VERIFY_WITH_TIMEOUT(application->reportUploader()->isRefusedForGood(key), 10000);
    // Includes the requests for the matches from init(), so the later checks compare with this
    // number and not with fixed totals.
    const int before = server->requestCount("/ostrel/ostrel-report.php");
    // Time for a retry to show itself; the count has to stand still for 300 ms.
    QTest::qWait(300);
    QCOMPARE(server->requestCount("/ostrel/ostrel-report.php"), before);

    HttpResponse accepted;
    accepted.contentType = "application/json";
    accepted.body = "{}";
    // Switched before the menu is used, so that the one report sent again is accepted.
    server->setResponse("/ostrel/ostrel-report.php", accepted);
    MatchTable *table = matchTableOf(window);
    {
        MenuDriver driver(QStringLiteral("Send again"));
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          table->viewport()->mapTo(window, cellCenter(key)));
        QVERIFY(driver.menuSeen);
    }
    // The request reaches the server before its answer reaches the history, so the two are waited
    // for one after the other.
    QVERIFY(server->waitForRequests(before + 1, 10000, "/ostrel/ostrel-report.php"));
    const MatchHistory *history = application->matchHistory();
    QTRY_VERIFY_WITH_TIMEOUT(history->find(key)->reported, 10000);

    // Sent: the menu's entry is off.
    {
        MenuDriver driver{QString()};
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          table->viewport()->mapTo(window, cellCenter(key)));
        QVERIFY(driver.menuSeen);
    }
    // The menu is still there after being dismissed, as a child of the main window, and its
    // entries keep the state they had when it opened for this row.
    const QList<QAction *> entries
        = window->findChild<QMenu *>(QStringLiteral("popupMenu"))->actions();
    QCOMPARE(entries.last()->text(), QStringLiteral("Send again"));
    QVERIFY(!entries.last()->isEnabled());
    QTest::qWait(300);
    // Exactly one request more: neither the accepted report nor the dismissed menu has sent
    // another.
    QCOMPARE(server->requestCount("/ostrel/ostrel-report.php"), before + 1);
}

void TestMatchActions::doubleClick_data()
{
    QTest::addColumn<QString>("key"); // empty: below the last row
    QTest::addColumn<int>("button");
    // Counts double clicks, not single presses, so 2 means two full double clicks.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("infoMap"); // the map every info window must show

    QTest::newRow("left button") << QStringLiteral("00000100") << int(Qt::LeftButton) << 1
                                 << QStringLiteral("2p_mirage");
    QTest::newRow("left button, another row")
        << QStringLiteral("000000ff") << int(Qt::LeftButton) << 1 << QStringLiteral("6p_calderis");
    QTest::newRow("twice on the same row")
        << QStringLiteral("00000100") << int(Qt::LeftButton) << 2 << QStringLiteral("2p_mirage");
    QTest::newRow("right button") << QStringLiteral("00000100") << int(Qt::RightButton) << 1
                                  << QString();
    QTest::newRow("middle button")
        << QStringLiteral("00000100") << int(Qt::MiddleButton) << 1 << QString();
    QTest::newRow("below the last row") << QString() << int(Qt::LeftButton) << 1 << QString();
}

void TestMatchActions::doubleClick()
{
    QFETCH(QString, key);
    QFETCH(int, button);
    QFETCH(int, clicks);
    QFETCH(QString, infoMap);

    MatchTable *table = matchTableOf(window);
    const QPoint inViewport = key.isEmpty() ? belowLastRow() : cellCenter(key);
    QVERIFY(table->viewport()->rect().contains(inViewport));

    // Nothing here may open a menu; one that did would be dismissed.
    MenuDriver driver{QString()};
    // Sent straight to the viewport, so the second double click reaches the table even if the info
    // window opened by the first now covers it.
    for (int i = 0; i < clicks; ++i)
        QTest::mouseDClick(table->viewport(), Qt::MouseButton(button), Qt::NoModifier, inViewport);

    QVERIFY(!driver.menuSeen);
    const QList<InfoWindow *> windows = infoWindows();
    // The same row twice raises the window open.
    QCOMPARE(windows.size(), infoMap.isEmpty() ? 0 : 1);
    for (InfoWindow *info : windows) {
        QCOMPARE(info->parentWidget(), window);
        QVERIFY(info->isWindow());
        QVERIFY(info->isVisible());
        QCOMPARE(mapShownBy(info), infoMap);
    }
    // A double click must not reveal a replay, whichever button is used.
    QVERIFY(seams->revealedFiles.isEmpty());
}

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// here, after the class; without it the Q_OBJECT class does not link.
QTEST_MAIN(TestMatchActions)
#include "tst_matchactions.moc"
