/*
 * Drives the application's real windows with the keyboard and asks Qt's accessibility layer what a
 * screen reader would be told about them. Each test row gets its own application, local HTTP
 * server and home folder from init(), with one finished match already in the history, and
 * cleanup() takes them down again. The keyboard and naming tests go through open(), which returns
 * a window only once it is active, because focus can't be followed in an inactive one. The list
 * tests compare what the table's cells say with what its model shows. Helpers above the class turn
 * widgets and Tab steps into names, so that a failed comparison prints readable lists.
 */
#include "analysis/matchfacts.h"
#include "app/mainwindow.h"
#include "app/settingsdialog.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "infowindow/infowindow.h"
#include "matchbuilder.h"
#include "matchlist/matchtable.h"
#include "programdebug.h"
#include "scanner/match.h"
#include "statisticswindow/statisticswindow.h"
#include "temphome.h"
#include "testservices.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The interface belongs to Qt's accessibility cache, so nothing is deleted here. An object without
// one yields a marker text instead of an empty string, which shows up in the failure output.
QString accessibleText(QObject *object, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(kind) : QStringLiteral("(no interface)");
}

// A widget as a test names it: its object name, or else what it is called.
QString nameOf(QWidget *widget)
{
    // No focus at all is a possible outcome of a Tab step, so null gets a name of its own in the
    // chain.
    if (!widget)
        return QStringLiteral("(none)");
    return widget->objectName().isEmpty() ? accessibleText(widget, QAccessible::Name)
                                          : widget->objectName();
}

// The widgets Tab visits from `first`, in order, until it comes back to it
// (or leaves the window); at most `limit` steps.
QStringList tabChain(QWidget *first, bool backwards = false, int limit = 30)
{
    // The start is entered before any key is sent and again when Tab returns to it: three stops
    // give four entries, the first and last alike.
    QStringList chain{nameOf(first)};
    first->setFocus(Qt::OtherFocusReason);
    // focusWidget() reports the application's focus, so this also fails when the window isn't
    // active. The text returned in place of a chain makes the caller's comparison fail with the
    // reason in it.
    if (QApplication::focusWidget() != first)
        return {QStringLiteral("no focus on ") + nameOf(first)};
    // The limit ends a walk that circles without meeting `first` again. The longest chain expected
    // here has 11 stops and so needs 11 steps, well below 30.
    for (int step = 0; step < limit; ++step) {
        // Asked anew at each step, since the key has to go to the widget that the previous Tab
        // reached.
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *now = QApplication::focusWidget();
        // Added before the check below, so a chain that leaves the window still names the place it
        // went to.
        chain << nameOf(now);
        // The widgets themselves are compared, not their names: two controls with the same name
        // can't end the walk early.
        if (now == first || !now || now->window() != first->window())
            break;
    }
    return chain;
}

// Every control of the window that Tab can reach and that shows.
QList<QWidget *> reachable(QWidget *window)
{
    // isVisibleTo() leaves out what is hidden within the window, such as the pages behind the
    // current tab. A widget with a focus proxy hands its focus on to another one, so it is no stop
    // of its own.
    QList<QWidget *> found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->isVisibleTo(window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
            && widget->focusProxy() == nullptr)
            found << widget;
    }
    return found;
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each row of a test's _data()
// function. No state but the settings folder is meant to carry over from one row to the next.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabOrder_data();
    void tabOrder();
    void controlsNamed_data();
    void controlsNamed();
    void listRowsSayTheirResult_data();
    void listRowsSayTheirResult();
    void ownNameSaid();
    void listFocusPainted();
    void playersSaid();
    void enterOpensMatch();

private:
    // Opens the window of that kind over the application's main window,
    // shown and active; null when it did not come up.
    QWidget *open(const QString &kind);

    // Shared by all rows and kept until the test object goes; init() clears the settings between
    // rows.
    QTemporaryDir settingsDir;
    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<Application> application;
    // The window open() made itself, for the detail and settings kinds. The statistics window is
    // found as a child of the main window and is not held here.
    std::unique_ptr<QWidget> extra;
    std::unique_ptr<QSettings> settings;
    // The application is given this object's address, so it has to stay in place as long as the
    // application lives.
    TestSeams seams;
};

void TestAccessibility::initTestCase()
{
    keepProgramDebugOn();
    // A QSettings made without arguments, as in init() and open(), takes its place from these two
    // names, so they come before the first one.
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    QVERIFY(settingsDir.isValid());
    // setPath() has no effect on QSettings objects that exist already, so it is called before the
    // first is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
}

void TestAccessibility::init()
{
    // Cleared before the application is built, so that it doesn't start with what an earlier row
    // stored.
    QSettings().clear();
    home = std::make_unique<TempHome>();
    home->createGameFolders();
    server = std::make_unique<HttpServer>();
    // The server must be listening before the application is made, which gets its address from
    // url().
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    server->setResponse(QByteArrayLiteral("/ostrel/ostrel-report.php"), HttpResponse());
    // Reset while no application holds a pointer to it: cleanup() of the previous row has
    // destroyed the last one.
    seams = TestSeams();
    application = std::make_unique<Application>(testServices(server->url(), home->logFile(), &seams));
    MatchHistory *history = application->matchHistory();
    // Side 0 wins and the first player is on side 0, so this match reads as won for the user.
    // playersSaid() and ownNameSaid() rely on that order of players.
    history->take(MatchBuilder::match(0x11, 2, 0, {QStringLiteral("111 a 0 R"), QStringLiteral("222 b 1 -")}));
    history->flush();
    // Waits, with events running, until the list shows the match; the tests may then use row 0 at
    // once.
    QTRY_COMPARE(matchTableOf(application->window())->model()->rowCount(), 1);
}

void TestAccessibility::cleanup()
{
    // The order matters. The extra window is a child of the main window, which would delete it a
    // second time if the application went first, and the settings dialog holds a plain pointer to
    // `settings`, so it goes before them.
    extra.reset();
    settings.reset();
    application.reset();
    server.reset();
    home.reset();
}

QWidget *TestAccessibility::open(const QString &kind)
{
    // The main window comes up first for every kind, since the others are opened over it.
    MainWindow *window = application->window();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    QWidget *shown = window;
    if (kind == QLatin1String("statistics")) {
        window->findChild<QAction *>(QStringLiteral("statisticsAction"))->trigger();
        // Null when the action opened nothing; the check further down turns that into a failed
        // open().
        shown = window->findChild<StatisticsWindow *>();
    } else if (kind == QLatin1String("detail")) {
        extra = std::make_unique<InfoWindow>(application->matchHistory()->named(0), window);
        // As the list opens it: a window of its own over the main window.
        extra->setWindowFlags(Qt::Window);
        shown = extra.get();
    } else if (kind.startsWith(QLatin1String("settings"))) {
        // Matched by its beginning, so "settings" and "settings with a log" both come here; only
        // the second also ends in "a log" and gets a log file stored before the dialog is built.
        settings = std::make_unique<QSettings>();
        if (kind.endsWith(QLatin1String("a log")))
            settings->setValue(SettingsDialog::logFileKey, home->logFile());
        SettingsDialog::Options options;
        options.asksLeagueAddress = true;
        extra = std::make_unique<SettingsDialog>(settings.get(), options, window);
        shown = extra.get();
    }
    if (!shown)
        return nullptr;
    shown->show();
    // The main window may take the focus back once, as it comes up.
    const bool active = QTest::qWaitFor(
        [shown] {
            // Asked again on each poll for up to ten seconds, because a single request may be
            // undone by the main window.
            if (QApplication::activeWindow() != shown)
                shown->activateWindow();
            return QApplication::activeWindow() == shown;
        },
        10000);
    return active ? shown : nullptr;
}

void TestAccessibility::tabOrder_data()
{
    // The first name of a chain must be an object name, as tabOrder() looks the start up by it.
    // Later ones may be accessible names, which nameOf() uses for widgets without an object name.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("chain");
    // The list first, then the filter bar from left to right; the boxes for
    // dates and accounts join in when they show.
    QTest::newRow("main window") << QStringLiteral("main")
                                 << QStringList{QStringLiteral("matchTableView"), QStringLiteral("filterText"),
                                                QStringLiteral("filterMode"), QStringLiteral("filterResult"),
                                                QStringLiteral("filterPeriod"), QStringLiteral("filterReport"),
                                                QStringLiteral("filterClear")};
    // The first name is the one Qt itself gives the tab bar inside a QTabWidget.
    QTest::newRow("statistics") << QStringLiteral("statistics")
                                << QStringList{QStringLiteral("qt_tabwidget_tabbar"),
                                               QStringLiteral("modeTable"), QStringLiteral("raceTable")};
    // A single stop: Tab must lead from the list straight back to it, giving the name twice.
    QTest::newRow("detail") << QStringLiteral("detail") << QStringList{QStringLiteral("listWidget")};
    QTest::newRow("settings") << QStringLiteral("settings")
                              << QStringList{QStringLiteral("keepInTrayBox"),
                                             QStringLiteral("startWithDesktopBox"),
                                             QStringLiteral("findLogButton"), QStringLiteral("leagueUrlEdit"),
                                             QStringLiteral("languageBox"), QStringLiteral("keepDaysBox"),
                                             QStringLiteral("keepSizeBox"), QStringLiteral("OK"),
                                             QStringLiteral("Cancel")};
    QTest::newRow("settings with a chosen log")
        << QStringLiteral("settings with a log")
        // Tab enters the two choices once; the arrows move between them.
        << QStringList{QStringLiteral("keepInTrayBox"), QStringLiteral("startWithDesktopBox"),
                       QStringLiteral("findLogButton"), QStringLiteral("logFileEdit"),
                       QStringLiteral("chooseLogButton"), QStringLiteral("leagueUrlEdit"),
                       QStringLiteral("languageBox"), QStringLiteral("keepDaysBox"),
                       QStringLiteral("keepSizeBox"), QStringLiteral("OK"), QStringLiteral("Cancel")};
}

void TestAccessibility::tabOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, chain);
    QWidget *window = open(kind);
    QVERIFY(window);
    QWidget *start = window->findChild<QWidget *>(chain.first());
    QVERIFY(start);
    // Round the window and back to the start, never out of it.
    QCOMPARE(tabChain(start), chain + QStringList{chain.first()});
    // Shift+Tab must make the same round the other way. For the stops A, B, C the forward walk
    // reads A, B, C, A; reversing the stops gives C, B, A, and the start put in front makes A, C,
    // B, A.
    QStringList backwards = chain;
    std::reverse(backwards.begin(), backwards.end());
    backwards.prepend(chain.first());
    QCOMPARE(tabChain(start, true), backwards);
}

void TestAccessibility::controlsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("main window") << QStringLiteral("main");
    QTest::newRow("statistics") << QStringLiteral("statistics");
    QTest::newRow("detail") << QStringLiteral("detail");
    QTest::newRow("settings") << QStringLiteral("settings with a log");
}

void TestAccessibility::controlsNamed()
{
    QFETCH(QString, kind);
    QWidget *window = open(kind);
    QVERIFY(window);
    const QList<QWidget *> controls = reachable(window);
    // Without this an empty list would pass, as the loop would check nothing.
    QVERIFY(!controls.isEmpty());
    for (QWidget *widget : controls) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        // Class and object name together, so that a failure points to the control even when it has
        // no object name.
        const QString what = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                             + widget->objectName();
        QVERIFY2(!face->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(what));
        // Client is the role of a plain widget that says nothing about its kind, so a reader
        // couldn't announce what the control is.
        QVERIFY2(face->role() != QAccessible::NoRole && face->role() != QAccessible::Client,
                 qPrintable(what));
        // A box says what it narrows or holds, beside the entry it shows
        // (Linux's readers say the entry as its name).
        if (widget->inherits("QComboBox") || widget->inherits("QAbstractItemView"))
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(what));
    }
    // The statistics window's tabs are named by their titles.
    if (kind == QLatin1String("statistics")) {
        auto *tabs = window->findChild<QTabBar *>();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tabs);
        // A tab each, then the bar's scroll buttons.
        QVERIFY(face->childCount() >= tabs->count());
        // The tabs come first among the children, so the same index serves the interface and the
        // bar.
        for (int tab = 0; tab < tabs->count(); ++tab)
            QCOMPARE(face->child(tab)->text(QAccessible::Name), tabs->tabText(tab));
    }
}

void TestAccessibility::listRowsSayTheirResult_data()
{
    QTest::addColumn<int>("humans");
    QTest::addColumn<int>("winner");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<QStringList>("players");
    QTest::addColumn<QString>("word");

    // The user is on side 0 here, so the winner's number alone decides between won and lost.
    const QStringList duel{QStringLiteral("111 a 0 R"), QStringLiteral("222 b 1 -")};
    QTest::newRow("won") << 2 << 0 << false << duel << QStringLiteral("Won");
    QTest::newRow("lost") << 2 << 1 << false << duel << QStringLiteral("Lost");
    // Winner 0 would otherwise read as won: being aborted takes precedence over a named winner.
    QTest::newRow("aborted, named the winner") << 2 << 0 << true << duel << QStringLiteral("Aborted");
    QTest::newRow("aborted, no winner") << 2 << -1 << true << duel << QStringLiteral("Aborted");
    // The user's side is -1, on neither team, so the result is neither won nor lost although side
    // 0 won.
    QTest::newRow("watched") << 2 << 0 << false
                             << QStringList{QStringLiteral("111 a -1 R"), QStringLiteral("222 b 0 -"),
                                            QStringLiteral("333 c 1 -")}
                             << QStringLiteral("Watched");
    // One human only: the word is not "Won", even though the user's side 0 is the winner.
    QTest::newRow("against the computer")
        << 1 << 0 << false << QStringList{QStringLiteral("111 a 0 R"), QStringLiteral("0 c 1 A")}
        << QStringLiteral("Against the computer");
}

void TestAccessibility::listRowsSayTheirResult()
{
    QFETCH(int, humans);
    QFETCH(int, winner);
    QFETCH(bool, aborted);
    QFETCH(QStringList, players);
    QFETCH(QString, word);

    // A number other than the 0x11 of init() makes this a second match, hence the two rows awaited
    // below.
    Match match = MatchBuilder::match(0x22, humans, winner, players);
    match.aborted = aborted;
    MatchHistory *history = application->matchHistory();
    history->take(match);
    history->flush();
    MatchTable *table = matchTableOf(application->window());
    QTRY_COMPARE(table->model()->rowCount(), 2);
    // Looked up by key, so the test doesn't depend on how the list is sorted.
    const int row = table->rowOf(match.matchKey());
    QVERIFY(row >= 0);
    const int result = table->model()->index(row, 0).data(MatchListModel::ResultRole).toInt();

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(table);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Table);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Recent matches"));
    QAccessibleTableInterface *cells = face->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->columnCount(), int(MatchListModel::ColumnCount));
    QCOMPARE(cells->columnDescription(MatchListModel::MapColumn), QStringLiteral("Map"));

    // The mark's cell says the result in a word, beside the Match ID.
    QAccessibleInterface *id = cells->cellAt(row, MatchListModel::IdColumn);
    QVERIFY(id);
    QCOMPARE(id->role(), QAccessible::Cell);
    // For the lost match this is the key followed by ", Lost".
    QCOMPARE(id->text(QAccessible::Name), match.matchKey() + QStringLiteral(", ") + word);
    QCOMPARE(id->tableCellInterface()->rowIndex(), row);
    // Every cell of the row tells it in full, as the tooltip does.
    for (int column = 0; column < MatchListModel::ColumnCount; ++column) {
        QAccessibleInterface *cell = cells->cellAt(row, column);
        QVERIFY(cell);
        // The model's own text is not enough as a measure, since it would agree with a wrongly
        // judged result too; the row's expected word is therefore checked as well.
        QCOMPARE(cell->text(QAccessible::Description), MatchListModel::resultDescription(result));
        QVERIFY(cell->text(QAccessible::Description).startsWith(word));
    }
    // Outside the Match ID column the name is just the text shown; the result is left to the
    // description.
    QCOMPARE(cells->cellAt(row, MatchListModel::MapColumn)->text(QAccessible::Name),
             table->model()->index(row, MatchListModel::MapColumn).data().toString());
}

void TestAccessibility::ownNameSaid()
{
    MatchTable *table = matchTableOf(application->window());
    QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(table)->tableInterface();
    const QString shown = table->model()->index(0, MatchListModel::PlayersColumn).data().toString();
    const QString said = cells->cellAt(0, MatchListModel::PlayersColumn)->text(QAccessible::Name);
    // Bold on the screen, said in words: the user's own name, first of the first side.
    const QString own = application->matchHistory()->named(0).players.at(0).name;
    // A name may be wrapped in Unicode direction isolates. U+2069 closes one, and then stands
    // between the name and the mark.
    QVERIFY2(said.contains(own + QStringLiteral(" (you)")) || said.contains(own + QChar(0x2069) + QStringLiteral(" (you)")),
             qPrintable(said));
    // With the mark taken out, the spoken text must equal the shown one exactly, so nothing else
    // was added or lost. The copy is needed because remove() changes the string it is called on.
    QCOMPARE(QString(said).remove(QStringLiteral(" (you)")), shown);
}

void TestAccessibility::listFocusPainted()
{
    MainWindow *window = application->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    MatchTable *table = matchTableOf(window);
    const QModelIndex index = table->model()->index(0, MatchListModel::MapColumn);
    const QRect cell = table->visualRect(index);
    QVERIFY(cell.isValid());
    // Paints the cell off screen with a margin of two pixels on each side, so that a frame at its
    // edge isn't cut off. Both pictures have the selected state, so a difference can come only
    // from the focus flags.
    const auto painted = [&](QStyle::State extra) {
        QImage image(cell.size() + QSize(4, 4), QImage::Format_RGB32);
        image.fill(table->palette().color(QPalette::Base));
        QPainter painter(&image);
        QStyleOptionViewItem option;
        // Called first, because it fills in the rectangle and state of the whole table, which the
        // lines below replace with the cell's.
        option.initFrom(table);
        option.widget = table;
        option.rect = QRect(QPoint(2, 2), cell.size());
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected | extra;
        table->itemDelegate()->paint(&painter, option, index);
        return image;
    };
    // The cell the keys are on is framed when the list has the focus.
    QVERIFY(painted(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange) != painted({}));
}

void TestAccessibility::playersSaid()
{
    QWidget *window = open(QStringLiteral("detail"));
    QVERIFY(window);
    auto *list = window->findChild<QWidget *>(QStringLiteral("listWidget"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Players"));
    QAccessibleTableInterface *rows = face->tableInterface();
    QVERIFY(rows);
    QStringList names;
    QStringList descriptions;
    // Both lists grow by one in each round, so an index found in the names also fits the
    // descriptions.
    for (int row = 0; row < rows->rowCount(); ++row) {
        names << rows->cellAt(row, 0)->text(QAccessible::Name);
        descriptions << rows->cellAt(row, 0)->text(QAccessible::Description);
    }
    const Match match = application->matchHistory()->named(0);
    // Headings, then the players: the user's own row says so, and each
    // player's row says his side's result, his race and his ranking, as the
    // colours, the heading and the picture show them.
    const int you = names.indexOf(match.players.at(0).name + QStringLiteral(" (you)"));
    QVERIFY2(you >= 0, qPrintable(names.join(QLatin1Char('|'))));
    // Sides count from 0 in the match and from 1 in the text: side 0, the winner in init(), is
    // "Team 1 - won", and side 1 is "Team 2 - lost".
    QCOMPARE(descriptions.at(you), QStringLiteral("Team 1 - won, %1, rank: 0").arg(MatchFacts::raceName(0)));
    const int other = names.indexOf(match.players.at(1).name);
    QVERIFY(other >= 0);
    QCOMPARE(descriptions.at(other), QStringLiteral("Team 2 - lost, %1, rank: 0").arg(MatchFacts::raceName(1)));
}

void TestAccessibility::enterOpensMatch()
{
    QWidget *window = open(QStringLiteral("main"));
    QVERIFY(window);
    MatchTable *table = matchTableOf(window);
    table->setFocus(Qt::TabFocusReason);
    QVERIFY(table->hasFocus());
    table->setCurrentIndex(table->model()->index(0, MatchListModel::MapColumn));
    // None may be open beforehand, so that the one counted below is known to come from the key.
    QVERIFY(window->findChildren<InfoWindow *>().isEmpty());
    // Enter on the current row opens it in detail, as a double click does.
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_COMPARE(window->findChildren<InfoWindow *>().size(), 1);
    InfoWindow *info = window->findChildren<InfoWindow *>().first();
    QTRY_VERIFY(info->isVisible());
    // It is found among the main window's children and yet has to be a window of its own, not a
    // panel inside it.
    QVERIFY(info->isWindow());
}

// Creates the QApplication that widgets need before the test object is run. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
