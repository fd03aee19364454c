/*
 * Drives the replays window, its settings group and the retention message through a real
 * Application that works on a temporary home folder and a local HTTP server. A test puts replay
 * files of chosen sizes into the archive folder, calls start() and usually openWindow(), then
 * checks table cells, buttons, labels and the files left on disk. The seams and the trashFile
 * callback stand in for the desktop, so revealed files are recorded and the trash can be switched
 * off. Listing is asynchronous, so tests wait for the library's listed signal or poll before they
 * read results.
 */
#include "app/mainwindow.h"
#include "app/messagebar.h"
#include "app/settingsdialog.h"
#include "history/matchhistory.h"
#include "history/replaylibrary.h"
#include "history/replaylistmodel.h"
#include "matchbuilder.h"
#include "replayswindow/replayswindow.h"
#include "scanner/gamefolders.h"
#include "store/matchstore.h"
#include "temphome.h"
#include "testservices.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Only the size matters to these tests, so the file is grown with resize() and no replay content
// is written. The QVERIFYs return from this helper alone; a failure is recorded, but the calling
// test runs on.
void writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

// The row of the file in the window's (sorted) table, or -1.
int rowOf(QTableView *table, const QString &fileName)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 0).data(ReplayListModel::FileNameRole).toString() == fileName)
            return row;
    }
    return -1;
}

// Reads the display text, which is what the user sees, so the expected strings include units and
// rounding.
QString cell(QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

} // namespace

// Qt Test runs all tests on one object, so state carries over between them unless init() resets
// it.
class TestReplaysWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsMatchedAndUnknownWithSizes();
    void pinByHandSurvivesRestart();
    void trashWithoutTrashAsks_data();
    void trashWithoutTrashAsks();
    void settingsGroup();
    void retentionLineInTheMessageBar();
    void escapeCloses();

private:
    void start();
    void stop();
    ReplaysWindow *openWindow();

    // Declared before the application, so even default destruction, which runs in reverse order,
    // removes the application before the folder, server and seams it uses.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> league;
    TestSeams seams;
    std::unique_ptr<Application> application;
    QString knownName;
    // Read by the trashFile callback at the moment of the call, so it also takes effect when
    // changed after start().
    bool hasTrash = true;
    bool confirm = false;
    // Collects each text passed to the confirmDelete callback; its size tells how often the user
    // was asked.
    QStringList questions;
};

// Runs before every test and every data row. The archive folder and the version answer must be
// there before start(), which each test calls itself once its files are in place.
void TestReplaysWindow::init()
{
    home = std::make_unique<TempHome>();
    home->createGameFolders();
    QDir().mkpath(home->archiveFolder());
    league = std::make_unique<HttpServer>();
    QVERIFY(league->start());
    serveCurrentVersion(*league);
    hasTrash = true;
    confirm = false;
    questions.clear();
    seams = TestSeams();
}

// The application goes first because it was given the server's URL and a log file and store inside
// the home folder.
void TestReplaysWindow::cleanup()
{
    stop();
    league.reset();
    home.reset();
}

// Can be called again after stop() within one test: the store path is the same, so the new
// Application finds what the earlier one saved.
void TestReplaysWindow::start()
{
    Application::Services services = testServices(league->url(), home->logFile(), &seams);
    services.storePath = home->path() + QStringLiteral("/matches.sqlite");
    // Success deletes the file outright. With hasTrash false the && stops before the removal, so
    // the file stays and the caller gets false, as on a system without a trash.
    services.trashFile = [this](const QString &path) { return hasTrash && QFile::remove(path); };
    application = std::make_unique<Application>(services);
}

void TestReplaysWindow::stop()
{
    application.reset();
}

// Triggers the main window's action as a user would and returns after the first listing has
// arrived. Gives nullptr if the action or window is missing, the window is hidden or no listing
// comes in 10 seconds, so callers must check the result.
ReplaysWindow *TestReplaysWindow::openWindow()
{
    MainWindow *window = application->window();
    QAction *action = window->findChild<QAction *>(QStringLiteral("replaysAction"));
    if (!action)
        return nullptr;
    // The spy has to exist before the trigger. wait() counts only signals that arrive while it
    // runs, so this relies on the listing being delivered through the event loop.
    QSignalSpy listed(application->replayLibrary(), &ReplayLibrary::listed);
    action->trigger();
    auto *replays = window->findChild<ReplaysWindow *>(QStringLiteral("replaysWindow"));
    if (!replays || !replays->isVisible() || !listed.wait(10000))
        return nullptr;
    return replays;
}

void TestReplaysWindow::listsMatchedAndUnknownWithSizes()
{
    start();
    Match match = MatchBuilder::userMatch(0x4242, QStringLiteral("2p_calderis_river"));
    match.registeredAt = QDateTime::currentDateTime();
    match.endDateTime = match.registeredAt;
    // The match has to be in the history before the window lists the archive, or its file would
    // show up as unknown.
    application->matchHistory()->take(match);
    application->matchHistory()->flush();
    // The file name is built from the match key and map, and this is what ties the file to the
    // match.
    knownName = GameFolders::replayFileName(match.matchKey(), match.map);
    // 2,500,000 bytes must show as 3 MB and 1,200 bytes as 1 KB: units are decimal and rounded to
    // nearest. With 1024-based units the first would be 2.38 and show as 2 MB. The total of
    // 2,501,200 also gives 3 MB.
    writeFile(home->archiveFolder() + QLatin1Char('/') + knownName, 2500000);
    writeFile(home->archiveFolder() + QStringLiteral("/someone else's.rec"), 1200);

    ReplaysWindow *window = openWindow();
    QVERIFY(window);
    QTableView *table = window->table();
    QCOMPARE(table->model()->rowCount(), 2);
    const int known = rowOf(table, knownName);
    const int stray = rowOf(table, QStringLiteral("someone else's.rec"));
    QVERIFY(known >= 0 && stray >= 0);
    QCOMPARE(cell(table, known, ReplayListModel::ModeColumn), QStringLiteral("1v1"));
    QCOMPARE(cell(table, known, ReplayListModel::MapColumn), QStringLiteral("Calderis River"));
    QCOMPARE(cell(table, known, ReplayListModel::SizeColumn), QStringLiteral("3 MB"));
    // The history holds just this one match, so index 0 is the match taken above.
    QCOMPARE(cell(table, known, ReplayListModel::ResultColumn),
             MatchFacts::resultText(application->matchHistory()->result(0)));
    QVERIFY(cell(table, known, ReplayListModel::PlayersColumn).contains(QLatin1String(", ")));
    QCOMPARE(cell(table, stray, ReplayListModel::SizeColumn), QStringLiteral("1 KB"));
    QCOMPARE(cell(table, stray, ReplayListModel::ResultColumn), QStringLiteral("No match known"));
    auto *summary = window->findChild<QLabel *>(QStringLiteral("archiveLabel"));
    QVERIFY(summary->text().contains(QStringLiteral("2 replays, 3 MB")));

    // Show in folder and save as act on the one selected.
    table->selectRow(known);
    window->findChild<QPushButton *>(QStringLiteral("showInFolderButton"))->click();
    QCOMPARE(seams.revealedFiles,
             QStringList{QDir::toNativeSeparators(home->archiveFolder() + QLatin1Char('/') + knownName)});
}

void TestReplaysWindow::pinByHandSurvivesRestart()
{
    writeFile(home->archiveFolder() + QStringLiteral("/a.rec"), 10);
    writeFile(home->archiveFolder() + QStringLiteral("/b.rec"), 10);
    start();
    ReplaysWindow *window = openWindow();
    QVERIFY(window);
    QTableView *table = window->table();
    table->selectAll();
    auto *pin = window->findChild<QPushButton *>(QStringLiteral("pinButton"));
    auto *unpin = window->findChild<QPushButton *>(QStringLiteral("unpinButton"));
    QVERIFY(pin->isEnabled());
    // Neither file is pinned yet, so there is nothing to unpin; after the click below the same
    // selection must enable the button.
    QVERIFY(!unpin->isEnabled());
    pin->click();
    QCOMPARE(cell(table, 0, ReplayListModel::PinnedColumn), QStringLiteral("Pinned"));
    QVERIFY(unpin->isEnabled());
    // Leaves b.rec as the sole selected row, so unpinning must not touch a.rec.
    table->clearSelection();
    table->selectRow(rowOf(table, QStringLiteral("b.rec")));
    unpin->click();

    // A new Application on the same home shows whether the pins were stored. Window and table
    // pointers from before belong to the old one and must be fetched again.
    stop();
    start();
    window = openWindow();
    QVERIFY(window);
    table = window->table();
    QCOMPARE(cell(table, rowOf(table, QStringLiteral("a.rec")), ReplayListModel::PinnedColumn),
             QStringLiteral("Pinned"));
    QCOMPARE(cell(table, rowOf(table, QStringLiteral("b.rec")), ReplayListModel::PinnedColumn),
             QString());
}

void TestReplaysWindow::trashWithoutTrashAsks_data()
{
    QTest::addColumn<bool>("trash");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("left");

    // Three files exist and two are selected, so 1 is left after a removal and 3 after a refusal.
    // The first row has confirmed false yet still removes, which shows that a working trash asks
    // nothing.
    QTest::newRow("trash") << true << false << 0 << 1;
    QTest::newRow("no trash, declined") << false << false << 1 << 3;
    QTest::newRow("no trash, confirmed") << false << true << 1 << 1;
}

void TestReplaysWindow::trashWithoutTrashAsks()
{
    QFETCH(bool, trash);
    QFETCH(bool, confirmed);
    QFETCH(int, asked);
    QFETCH(int, left);

    for (const char *name : {"a.rec", "b.rec", "c.rec"})
        writeFile(home->archiveFolder() + QLatin1Char('/') + QLatin1String(name), 100);
    hasTrash = trash;
    start();
    ReplaysWindow *window = openWindow();
    QVERIFY(window);
    // The seam the main window does not set: the test answers the question.
    ReplaysWindow::Seams own;
    own.confirmDelete = [this, confirmed](QWidget *, const QString &question) {
        questions << question;
        return confirmed;
    };
    // A second window on the same library, beside the one already open, so the test can also check
    // that both tables follow a removal.
    auto *asking = new ReplaysWindow(application->replayLibrary(), application->matchHistory(),
                                     own, application->window());
    QSignalSpy listed(application->replayLibrary(), &ReplayLibrary::listed);
    QVERIFY(listed.wait(10000));
    QTableView *table = asking->table();
    table->selectRow(rowOf(table, QStringLiteral("a.rec")));
    // Select without Clear adds b.rec to the row already selected, and Rows widens the single
    // index to the full row.
    table->selectionModel()->select(table->model()->index(rowOf(table, QStringLiteral("b.rec")), 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(asking->selectedFiles().size(), 2);
    asking->findChild<QPushButton *>(QStringLiteral("trashButton"))->click();
    QCOMPARE(questions.size(), asked);
    if (asked)
        QVERIFY(questions.first().contains(QStringLiteral("no trash")));
    QCOMPARE(QDir(home->archiveFolder()).entryList({QStringLiteral("*.rec")}, QDir::Files).size(),
             left);
    QCOMPARE(table->model()->rowCount(), left);
    QCOMPARE(window->table()->model()->rowCount(), left);
    // Deleted while the library and history it was given still exist.
    delete asking;
}

void TestReplaysWindow::settingsGroup()
{
    writeFile(home->archiveFolder() + QStringLiteral("/a.rec"), 2000000);
    start();
    QSettings settings(home->path() + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    SettingsDialog::Options options;
    options.replays = application->replayLibrary();
    // Set up before the dialog is built, so the size label is read only after a listing has come
    // in.
    QSignalSpy listed(application->replayLibrary(), &ReplayLibrary::listed);
    SettingsDialog dialog(&settings, options, application->window());
    auto *group = dialog.findChild<QWidget *>(QStringLiteral("replaysGroup"));
    QVERIFY(group);
    auto *days = dialog.findChild<QCheckBox *>(QStringLiteral("keepDaysBox"));
    auto *size = dialog.findChild<QCheckBox *>(QStringLiteral("keepSizeBox"));
    QVERIFY(!days->isChecked()); // off by default
    QVERIFY(!size->isChecked());
    QVERIFY(listed.wait(10000));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("archiveSizeLabel"))->text(),
             QStringLiteral("Archive: 1 replay, 2 MB"));

    days->setChecked(true);
    auto *daysSpin = dialog.findChild<QSpinBox *>(QStringLiteral("keepDaysSpin"));
    daysSpin->setValue(1);
    // The unit must follow the number: singular for 1, plural for 45.
    QCOMPARE(daysSpin->text(), QStringLiteral("1 day"));
    daysSpin->setValue(45);
    QCOMPARE(daysSpin->text(), QStringLiteral("45 days"));
    size->setChecked(true);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("keepSizeSpin"))->setValue(1.5);
    dialog.accept();
    // The size box counts in units of 1,000,000,000 bytes, so 1.5 becomes 1500000000. accept()
    // must both write the settings and hand the rules to the running library before it returns.
    const RetentionRules expected{45, 1500000000};
    QCOMPARE(RetentionRules::fromSettings(settings), expected);
    QCOMPARE(application->replayLibrary()->rules(), expected);
}

void TestReplaysWindow::retentionLineInTheMessageBar()
{
    start();
    Match match = MatchBuilder::userMatch(0x777);
    // The file itself is written today, so its own date cannot make it old. The 100 days have to
    // come from the match's end, which is past the limit of 30 set below.
    match.endDateTime = QDateTime::currentDateTime().addDays(-100);
    match.registeredAt = match.endDateTime;
    match.reported = true;
    application->matchHistory()->take(match);
    application->matchHistory()->flush();
    const QString name = GameFolders::replayFileName(match.matchKey(), match.map);
    writeFile(home->archiveFolder() + QLatin1Char('/') + name, 120000000);
    ReplayLibrary *library = application->replayLibrary();
    // Set ahead of the rules, so the settle time is already 0 when they take effect.
    library->setSettleMs(0);
    library->setRules({30, 0});
    MessageBar *bar = application->window()->messageBar();
    // Nothing else starts the clean-up; setting the rules must be enough. The move and its message
    // come later through the event loop, hence the polling.
    QTRY_VERIFY_WITH_TIMEOUT(bar->hasMessage(MainWindow::replayRetentionKey), 10000);
    QCOMPARE(bar->text(MainWindow::replayRetentionKey),
             QStringLiteral("Moved 1 old replay (120 MB) to the trash"));
    QVERIFY(!QFileInfo::exists(home->archiveFolder() + QLatin1Char('/') + name));
}

void TestReplaysWindow::escapeCloses()
{
    start();
    ReplaysWindow *window = openWindow();
    QVERIFY(window);
    // Without an active window there may be no focus widget, and the key would not take the path
    // it takes for a user.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Sent to the focused child where there is one, so Escape has to reach the window even from
    // inside it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                    Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
}

// Creates the QApplication that the widgets need, then runs the private slots as tests.
QTEST_MAIN(TestReplaysWindow)
#include "tst_replayswindow.moc"
