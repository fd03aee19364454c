/*
 * Builds a history of made-up duels, hands it through the list model and the filter proxy to a
 * StatisticsWindow, and checks what the window's tables show on screen. Data flows one way, from
 * history to model to proxy to window, and each stage is built on a pointer to the one before it.
 * The checks find the tables by object name and look at labels, column widths, sorting, closing
 * and the effect of a filter rather than at exact figures. The chain is built anew for each test,
 * because tests resize, sort and filter the window they get.
 */
#include "analysis/matchfacts.h"
#include "history/matchfilterproxy.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "scanner/match.h"
#include "statisticswindow/opponentmodel.h"
#include "statisticswindow/statisticswindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

const char account[] = "76561198000000001";

// A fixed time keeps the ages of the matches the same on every run. duel() counts back from it and
// init() gives it to the proxy as its clock, so the two must go on sharing it.
QDateTime now()
{
    return QDateTime(QDate(2026, 12, 17), QTime(15, 0));
}

// The slot keeps two players of one match apart: slot 0 gives the id "100" and simId 1000, slot 1
// gives "101" and 1001.
Player participant(const QByteArray &steamId, int team, int race, const QString &name, int slot)
{
    Player player(QString::number(0x100 + slot, 16), QString::fromLatin1(steamId),
                  QString::number(slot), QStringLiteral("1000"));
    player.team = team;
    player.race = race;
    player.isObserver = false;
    player.simId = 1000 + slot;
    player.name = name;
    return player;
}

// The user against one opponent; `won` decides the result.
Match duel(qint64 id, const QString &map, int opponent, const QString &name, int hoursAgo, bool won)
{
    Match m;
    m.id = id;
    m.humans = 2;
    m.map = map;
    m.frames = 6000;
    m.finished = true;
    m.reporterWon = won;
    // The user is added on team 0 and the opponent on team 1, so this has to agree with
    // reporterWon.
    m.winner = won ? 0 : 1;
    // Match 1 ends at 14:00 on the 17th and match 54, the last that init() makes, at 09:00 on the
    // 15th. endedAt holds the time of day alone, so the day is told by endDateTime.
    const QDateTime end = now().addSecs(-3600 * hoursAgo);
    m.endedAt = end.time().toString(QStringLiteral("hh:mm:ss.00"));
    m.endDateTime = end;
    m.registeredAt = end;
    // The user's race changes with the match id, which spreads the matches over the races. An
    // opponent's race hangs on the opponent's number and stays the same at every meeting.
    Player you = participant(account, 0, int(id % MatchFacts::raceCount), QStringLiteral("Me"), 0);
    you.isReporter = true;
    m.addPlayer(you);
    // Adding 10000 keeps the last part five digits long, so every opponent's id has 17 digits, and
    // none equals the user's.
    m.addPlayer(participant("765611980001" + QByteArray::number(10000 + opponent), 1,
                            opponent % MatchFacts::raceCount, name, 1));
    return m;
}

// Names as long as Steam allows, and longer map names than the game has.
QString longName(int opponent)
{
    return QStringLiteral("Commander of the Eternal Crusade %1 the Unbroken").arg(opponent);
}

// What the column's cells need, as the view measures them.
int contentWidth(const QTableView *view, int column)
{
    // QTableView declares sizeHintForColumn() protected while its base class has it public. The
    // cast makes the call possible, and being virtual it still runs the table's own version.
    return static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column);
}

// Compares neighbouring rows by their Qt::UserRole value, as text if the upper one is a string and
// as numbers otherwise. Equal neighbours fit either order: 5, 4, 4, 3 counts as descending. With
// no row or one row the answer is true, so callers check first that there are more.
bool ordered(const QAbstractItemModel *model, int column, Qt::SortOrder order)
{
    for (int row = 1; row < model->rowCount(); ++row) {
        const QVariant before = model->index(row - 1, column).data(Qt::UserRole);
        const QVariant after = model->index(row, column).data(Qt::UserRole);
        const bool numbers = before.type() != QVariant::String;
        const int sign = numbers ? (after.toDouble() < before.toDouble()   ? -1
                                    : after.toDouble() > before.toDouble() ? 1
                                                                           : 0)
                                 : after.toString().compare(before.toString());
        const bool wrong = order == Qt::AscendingOrder ? sign < 0 : sign > 0;
        if (wrong)
            return false;
    }
    return true;
}

} // namespace

// QtTest calls init() before and cleanup() after every test, and again for every row of a _data
// function.
class TestStatisticsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void headersLabelled_data();
    void headersLabelled();
    void fitsWithoutSideways_data();
    void fitsWithoutSideways();
    void namesGrowWithWindow();
    void sortArrowTellsOrder_data();
    void sortArrowTellsOrder();
    void escapeCloses();
    void modesWholeAndOnlyRacesPlayed();

private:
    QTableView *shownTable(const QString &name);

    // Each object points to the one declared above it. Members are destroyed from the last to the
    // first, so this order keeps each pointer valid until its user is gone.
    std::unique_ptr<MatchHistory> history;
    std::unique_ptr<MatchListModel> model;
    std::unique_ptr<MatchFilterProxy> proxy;
    std::unique_ptr<StatisticsWindow> window;
};

void TestStatisticsWindow::init()
{
    history = std::make_unique<MatchHistory>(nullptr, nullptr, nullptr);
    // Twenty opponents, the first ones met more often, on maps named at length.
    qint64 id = 1;
    for (int opponent = 0; opponent < 20; ++opponent) {
        // Whole-number division gives opponent 0 five games, 1 to 5 four each, 6 to 10 three, 11
        // to 15 two and 16 to 19 one, 54 in all. The unequal counts give the sorting by games
        // something to order.
        const int games = 1 + (20 - opponent) / 5;
        for (int game = 0; game < games; ++game) {
            const QString map = QStringLiteral("2p_a_very_long_map_name_nobody_shortened_%1").arg(opponent % 4);
            // The id doubles as the age in hours, so later matches in this loop are older. Ids
            // divisible by three are lost: 18 of the 54.
            history->take(duel(id, map, opponent, longName(opponent), int(id), (id % 3) != 0));
            ++id;
        }
    }
    history->flush();
    model = std::make_unique<MatchListModel>(history.get());
    proxy = std::make_unique<MatchFilterProxy>();
    proxy->setClock(now);
    proxy->setListModel(model.get());
    window = std::make_unique<StatisticsWindow>(proxy.get());
}

void TestStatisticsWindow::cleanup()
{
    // The window goes first and the history last, so that nothing outlives what it points to.
    window.reset();
    proxy.reset();
    model.reset();
    history.reset();
}

// The table of that name, its tab picked and the window shown and laid out.
QTableView *TestStatisticsWindow::shownTable(const QString &name)
{
    // Returns null if there is no such table or the window doesn't appear, so every caller has to
    // check the result before using it.
    QTableView *view = window->findChild<QTableView *>(name);
    if (!view)
        return nullptr;
    auto *tabs = window->findChild<QTabWidget *>();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // isAncestorOf() is false for the widget itself, so a table that is itself the tab's page
        // needs the second comparison.
        if (tabs->widget(tab)->isAncestorOf(view) || tabs->widget(tab) == view)
            tabs->setCurrentIndex(tab);
    }
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
    }
    // Switching tabs and showing the window post layout events. They are worked off here, or
    // callers could measure sizes from before the layout.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return view;
}

void TestStatisticsWindow::headersLabelled_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("first");
    QTest::newRow("modes") << QStringLiteral("modeTable") << QStringLiteral("Mode");
    QTest::newRow("own races") << QStringLiteral("raceTable") << QStringLiteral("Your race");
    QTest::newRow("race against race") << QStringLiteral("matrixTable") << QStringLiteral("vs\n")
                                                                            + MatchFacts::raceName(0);
    QTest::newRow("maps") << QStringLiteral("mapTable") << QStringLiteral("Map");
    QTest::newRow("opponents") << QStringLiteral("opponentTable") << QStringLiteral("Opponent");
}

void TestStatisticsWindow::headersLabelled()
{
    QFETCH(QString, table);
    QFETCH(QString, first);
    // Checked before anything is shown: the width and height that the other tests rely on as the
    // default size.
    QCOMPARE(window->size(), QSize(820, 700));
    QTableView *view = shownTable(table);
    QVERIFY(view);
    QVERIFY(view->isVisible());
    const QHeaderView *header = view->horizontalHeader();
    QVERIFY(header->isVisible());
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), first);
    // No header's text is cut.
    for (int column = 0; column < header->count(); ++column) {
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                 qPrintable(QStringLiteral("column %1: %2 < %3")
                                .arg(column)
                                .arg(header->sectionSize(column))
                                .arg(header->sectionSizeHint(column))));
    }
    if (table != QLatin1String("matrixTable"))
        return;
    // Each row of the race against race table is named by the own race.
    const QHeaderView *rows = view->verticalHeader();
    QVERIFY(rows->isVisible());
    QCOMPARE(rows->count(), MatchFacts::raceCount);
    for (int race = 0; race < MatchFacts::raceCount; ++race)
        QCOMPARE(view->model()->headerData(race, Qt::Vertical).toString(), MatchFacts::raceName(race));
    // The same check as for the columns: the race names down the side have the width they ask for.
    QVERIFY(rows->width() >= rows->sizeHint().width());
}

void TestStatisticsWindow::fitsWithoutSideways_data()
{
    // Runs over the same five tables. The column "first" is filled too, but fitsWithoutSideways()
    // doesn't fetch it.
    headersLabelled_data();
}

void TestStatisticsWindow::fitsWithoutSideways()
{
    QFETCH(QString, table);
    QTableView *view = shownTable(table);
    QVERIFY(view);
    // Long names and all: nothing to scroll sideways at the default size.
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    QVERIFY(view->horizontalHeader()->length() <= view->viewport()->width());
    // The numbers are never cut.
    const int first = table == QLatin1String("matrixTable") ? 0 : 1;
    for (int column = first; column < view->model()->columnCount(); ++column)
        QVERIFY2(view->columnWidth(column) >= contentWidth(view, column),
                 qPrintable(QStringLiteral("column %1").arg(column)));
}

void TestStatisticsWindow::namesGrowWithWindow()
{
    QTableView *view = shownTable(QStringLiteral("opponentTable"));
    QVERIFY(view);
    const int narrow = view->columnWidth(OpponentModel::Name);
    window->resize(1600, 700);
    // The new size may reach the columns only after more events, so this tries again until it does
    // or the time runs out.
    QTRY_VERIFY(view->columnWidth(OpponentModel::Name) > narrow);
    // With room enough, the longest name is shown whole, and still nothing scrolls.
    QTRY_VERIFY(view->columnWidth(OpponentModel::Name) >= contentWidth(view, OpponentModel::Name));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
}

void TestStatisticsWindow::sortArrowTellsOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("clicked");
    // The column clicked must not be 1, the one sorted at first, or the arrow would have nowhere
    // to move.
    QTest::newRow("own races") << QStringLiteral("raceTable") << 0;
    QTest::newRow("maps") << QStringLiteral("mapTable") << 4;
    QTest::newRow("opponents") << QStringLiteral("opponentTable") << int(OpponentModel::LastPlayed);
}

void TestStatisticsWindow::sortArrowTellsOrder()
{
    QFETCH(QString, table);
    QFETCH(int, clicked);
    QTableView *view = shownTable(table);
    QVERIFY(view);
    const QHeaderView *header = view->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    // At first most games first, and the arrow is on Games, pointing down.
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(view->model()->rowCount() > 1);
    QVERIFY(ordered(view->model(), 1, Qt::DescendingOrder));

    // A click on another column orders by it, and the arrow moves there.
    const QRect section(header->sectionViewportPosition(clicked), 0, header->sectionSize(clicked),
                        header->height());
    // sectionViewportPosition() counts from the header's viewport, so the click has to go to the
    // viewport and not to the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section.center());
    QCOMPARE(header->sortIndicatorSection(), clicked);
    // Which direction a first click gives is left open. The rows only have to agree with the
    // arrow.
    QVERIFY(ordered(view->model(), clicked, header->sortIndicatorOrder()));

    // Figures computed anew keep the order the arrow shows.
    window->refresh();
    QCOMPARE(header->sortIndicatorSection(), clicked);
    QVERIFY(view->model()->rowCount() > 1);
    QVERIFY(ordered(view->model(), clicked, header->sortIndicatorOrder()));
}

void TestStatisticsWindow::escapeCloses()
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The key goes to the widget with the focus, as a typed key would, so that widget must let
    // Escape through to the window. The window is made active first because there is no focus
    // widget without an active window.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                    Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
}

// At the default size the three modes and their sum are all in sight, with
// nothing to scroll; the races table lists only the races played.
void TestStatisticsWindow::modesWholeAndOnlyRacesPlayed()
{
    QTableView *modes = shownTable(QStringLiteral("modeTable"));
    QVERIFY(modes);
    QCOMPARE(modes->model()->rowCount(), 4);
    QCOMPARE(modes->verticalScrollBar()->maximum(), 0);
    const int last = modes->model()->rowCount() - 1;
    // The scroll bar alone wouldn't show by how much a row is cut, so the bottom edge of the last
    // row is measured too.
    QVERIFY2(modes->rowViewportPosition(last) + modes->rowHeight(last) <= modes->viewport()->height(),
             qPrintable(QStringLiteral("the last row ends at %1 of %2")
                            .arg(modes->rowViewportPosition(last) + modes->rowHeight(last))
                            .arg(modes->viewport()->height())));

    // A match or two shown: as many races played at the most.
    MatchFilter filter;
    // Opponent 19 has a single game in init(), so this text leaves one match in the proxy.
    filter.setText(longName(19));
    proxy->setMatchFilter(filter);
    QTRY_VERIFY(proxy->rowCount() > 0 && proxy->rowCount() < 3);
    QTableView *races = shownTable(QStringLiteral("raceTable"));
    QVERIFY(races);
    // The window may take up the filter a little later than the proxy, hence the repeated try. One
    // match can't show more than one race of the user's.
    QTRY_VERIFY(races->model()->rowCount() > 0 && races->model()->rowCount() <= proxy->rowCount());
    for (int row = 0; row < races->model()->rowCount(); ++row)
        QVERIFY(races->model()->index(row, 1).data().toInt() > 0);
}

// Makes the application object, without which no widget can be created.
QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
