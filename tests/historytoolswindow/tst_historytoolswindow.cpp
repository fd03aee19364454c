/*
 * Drives the filter bar, status bar, CSV export and statistics window through one complete
 * application, to check that they all follow the same filter. init() sets up a new temporary home
 * and a local HTTP server, and the test then feeds four finished matches straight into the
 * history. From there each section starts from the filter the one before it left, so the order of
 * the sections matters. A callback answers in place of the file dialog, and errors are collected
 * in the shared seams, where the test counts them.
 */
#include "analysis/csvexport.h"
#include "app/mainwindow.h"
#include "history/matchhistory.h"
#include "matchlist/filterbar.h"
#include "matchlist/matchtable.h"
#include "statisticswindow/statisticswindow.h"
#include "temphome.h"
#include "testservices.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A finished 1v1 of account 1 against account 2 on `map`, won when `won`.
Match played(qint64 id, const QString &map, bool won)
{
    Match m;
    m.id = id;
    m.humans = 2;
    m.map = map;
    // By the status bar's sum this is ten minutes of play: three such matches are expected to show
    // as 30:00.
    m.frames = 6000;
    m.finished = true;
    m.reporterWon = won;
    // The winner is a team number, 0 for the reporter and 1 for the rival, so it has to agree with
    // reporterWon.
    m.winner = won ? 0 : 1;
    // The id gives the minute, so ids 1 to 4 end at 20:01 to 20:04, each later than the one
    // before.
    m.endDateTime = QDateTime(QDate(2026, 12, 10), QTime(20, int(id % 60)));
    m.endedAt = m.endDateTime.time().toString(QStringLiteral("hh:mm:ss.00"));
    Player you(QStringLiteral("a1"), QStringLiteral("76561198000000001"), QStringLiteral("0"),
               QStringLiteral("1000"));
    you.team = 0;
    you.race = 3;
    you.simId = 1000;
    you.isObserver = false;
    you.isReporter = true;
    you.name = QStringLiteral("Me");
    Player other(QStringLiteral("b2"), QStringLiteral("76561198000000002"), QStringLiteral("1"),
                 QStringLiteral("1000"));
    other.team = 1;
    other.race = 4;
    other.simId = 1001;
    other.isObserver = false;
    other.name = QStringLiteral("Rival");
    m.addPlayer(you);
    m.addPlayer(other);
    return m;
}

} // namespace

// The tools as the main window wires them: the bar above the list, the
// status bar over what is shown, View > Statistics... and the export seam.
class TestHistoryToolsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void toolsInTheWindow();

private:
    QTemporaryDir settingsDir;
    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> server;
    TestSeams seams;
};

void TestHistoryToolsWindow::initTestCase()
{
    QVERIFY(settingsDir.isValid());
    // Comes before the application is built, because Qt does not move QSettings objects that
    // already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
}

void TestHistoryToolsWindow::init()
{
    home = std::make_unique<TempHome>();
    home->createGameFolders();
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    server->setResponse(QByteArrayLiteral("/ostrel/ostrel-report.php"), HttpResponse());
    seams = TestSeams();
}

void TestHistoryToolsWindow::cleanup()
{
    server.reset();
    home.reset();
}

void TestHistoryToolsWindow::toolsInTheWindow()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString csvPath = out.filePath(QStringLiteral("export.csv"));
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    QString suggested;
    services.chooseExportFile = [&](QWidget *, const QString &proposed) {
        suggested = proposed;
        return csvPath;
    };
    Application application(services);
    MainWindow &window = *application.window();
    MatchHistory *history = application.matchHistory();
    // Ids 1 to 3 share one map and id 4 has another; all but id 2 are won. The counts, the win
    // rate and the exported row expected below rest on this.
    for (int id = 1; id <= 4; ++id)
        history->take(played(id, id <= 3 ? QStringLiteral("2p_hive_city")
                                         : QStringLiteral("2p_mirage"), id != 2));
    history->flush();
    QCOMPARE(matchTableOf(&window)->model()->rowCount(), 4);

    // The bar sits above the list.
    FilterBar *bar = window.findChild<FilterBar *>(QStringLiteral("filterBar"));
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget(), window.centralWidget());
    QLayout *column = window.centralWidget()->layout();
    QCOMPARE(column->indexOf(bar), 0);
    // indexOf() gives -1 for a widget outside the layout, so a value above 0 shows that the table
    // is in the same column and below the bar.
    QVERIFY(column->indexOf(matchTableOf(&window)) > 0);

    // The status bar counts what is shown, and says so.
    bar->textEdit()->setText(QStringLiteral("hive"));
    QCOMPARE(matchTableOf(&window)->model()->rowCount(), 3);
    // Three matches are left and ids 1 and 3 were won, so the 1v1 rate is 2 / 3 = 0.67; the other
    // modes have no match and show a dash.
    QTRY_COMPARE(window.findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text(),
                 QStringLiteral("Shown: 3 of 4 matches   1v1 0.67 · 2v2 - · 3v3 -   total time: 30:00"));
    bar->clear();
    QTRY_VERIFY(!window.findChild<QLabel *>(QStringLiteral("statisticsLabel"))
                     ->text()
                     .startsWith(QStringLiteral("Shown")));

    // A Match ID finds its match; a filter that leaves nothing says so, and
    // the list's button clears the bar.
    bar->textEdit()->setText(Match::keyFor(2));
    QCOMPARE(matchTableOf(&window)->model()->rowCount(), 1);
    QCOMPARE(matchTableOf(&window)->keyAt(0), Match::keyFor(2));
    bar->textEdit()->setText(QStringLiteral("nobody-plays-here"));
    QCOMPARE(matchTableOf(&window)->model()->rowCount(), 0);
    matchTableOf(&window)->clearFilterButton()->click();
    QCOMPARE(bar->textEdit()->text(), QString());
    QCOMPARE(matchTableOf(&window)->model()->rowCount(), 4);

    // Leaves only match 4, and stays set for both the export and the statistics window below.
    bar->textEdit()->setText(QStringLiteral("mirage"));

    // File > Export shown matches... writes only those, through the seam.
    QVERIFY(window.findChild<QAction *>(QStringLiteral("exportAction")));
    window.findChild<QAction *>(QStringLiteral("exportAction"))->trigger();
    QVERIFY(suggested.endsWith(QStringLiteral(".csv")));
    QFile file(csvPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 1 + 1 + 1); // header, one match, the empty end
    QVERIFY(lines.at(1).contains(Match::keyFor(4).toLatin1()));
    QVERIFY(seams.errors.isEmpty());

    // A place that cannot be written is told, not hidden.
    services.chooseExportFile = [&](QWidget *, const QString &) {
        return out.filePath(QStringLiteral("missing/folder/x.csv"));
    };
    // This program reports into the same seams as the first. They were still empty a moment ago,
    // so the single error counted is the one from this failed export.
    Application secondApplication(services);
    MainWindow &second = *secondApplication.window();
    QVERIFY(!second.exportShownMatches());
    QCOMPARE(seams.errors.size(), 1);

    // View > Statistics... opens the window over the one shown match.
    QAction *statistics = window.findChild<QAction *>(QStringLiteral("statisticsAction"));
    QVERIFY(statistics);
    bool inViewMenu = false;
    for (QAction *menu : window.menuBar()->actions()) {
        // The ampersand marks the shortcut letter in a menu title and is taken out before
        // comparing.
        if (menu->text().remove(QLatin1Char('&')) == QLatin1String("View") && menu->menu())
            inViewMenu = menu->menu()->actions().contains(statistics);
    }
    QVERIFY(inViewMenu);
    QCOMPARE(statistics->text(), QStringLiteral("&Statistics..."));
    statistics->trigger();
    StatisticsWindow *shown
        = window.findChild<StatisticsWindow *>(QStringLiteral("statisticsWindow"));
    QVERIFY(shown && shown->isVisible());
    QCOMPARE(shown->modeModel()->index(0, 1).data().toString(), QStringLiteral("1"));
    bar->clear();
    // The statistics window stays open and follows the bar: its count goes from one match to all
    // four without the action being triggered again.
    QTRY_COMPARE(shown->modeModel()->index(0, 1).data().toString(), QStringLiteral("4"));
}

QTEST_MAIN(TestHistoryToolsWindow)
#include "tst_historytoolswindow.moc"
