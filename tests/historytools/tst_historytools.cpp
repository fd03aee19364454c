/*
 * Runs the tools around the match list on one small history: the statistics window, the filter
 * bar, the CSV export and copying from the table. init() builds seven matches of two accounts
 * before each test and puts a list model and a filter proxy on top. A test then sets a filter, on
 * the proxy or through a widget, and reads the outcome from models, labels, a file or the
 * clipboard. The proxy's clock stands at 17 December 2026, 15:00, so a period such as the last 7
 * days gives the same matches whenever the tests run.
 */
#include "analysis/csvexport.h"
#include "history/matchfilterproxy.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "matchlist/filterbar.h"
#include "matchlist/matchtable.h"
#include "matchlist/shownexport.h"
#include "scanner/match.h"
#include "statisticswindow/chartwidget.h"
#include "statisticswindow/opponentmodel.h"
#include "statisticswindow/statisticswindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets a MatchFilter travel in a QVariant, which the "filter" column and its QFETCH need.
Q_DECLARE_METATYPE(MatchFilter)

namespace {

const char accountA[] = "76561198000000001";
const char accountB[] = "76561198000000002";

enum class Outcome { Won, Lost, Aborted, Watched };

// A name that a CSV writer must quote: a comma, quotes, a line break and
// right-to-left text.
const QString awkwardName = QStringLiteral("Smith, \"Jo\"\nthe ") + QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");

Player participant(const QByteArray &steamId, int team, int race, const QString &name)
{
    // Counts on over the whole run, so no two players share these numbers: the first gets "101",
    // in hexadecimal, and the simId 1257.
    static int relic = 0x100;
    Player player(QString::number(++relic, 16), QString::fromLatin1(steamId), QStringLiteral("0"),
                  QStringLiteral("1000"));
    player.team = team;
    player.race = race;
    player.isObserver = false;
    player.simId = 1000 + relic;
    player.name = name;
    return player;
}

// The reporter (Orks) against one opponent (Space Marines) whose Steam id
// follows from the name; a watched match has the reporter as an observer.
Match match(qint64 id, const char *map, const char *account, const QDateTime &end,
            Outcome outcome, const QString &opponent)
{
    Match m;
    m.id = id;
    // Two humans whatever the outcome, so the matches here are all 1v1, the watched one too.
    m.humans = 2;
    m.map = QString::fromLatin1(map);
    m.frames = 6000;
    m.finished = outcome != Outcome::Aborted;
    m.aborted = outcome == Outcome::Aborted;
    m.reporterWon = outcome == Outcome::Won;
    // Team 0 is the reporter's. Anything but a win names team 1, an aborted or watched match
    // included.
    m.winner = outcome == Outcome::Won ? 0 : 1;
    m.endedAt = end.time().toString(QStringLiteral("hh:mm:ss.00"));
    m.endDateTime = end;
    m.registeredAt = end;
    Player you = participant(account, 0, 3, QStringLiteral("Me"));
    you.isReporter = true;
    if (outcome == Outcome::Watched) {
        you.isObserver = true;
        you.team = -1;
    }
    m.addPlayer(you);
    // The remainder plus 1000 lies between 1000 and 9999, so it has four digits and the id 17. One
    // name gives one id within a run, which is what adds up the games against "Bob" to one
    // opponent.
    m.addPlayer(participant("7656119800000" + QByteArray::number(qHash(opponent) % 9000 + 1000), 1,
                            4, opponent));
    // Takes the place on team 0 that the watching reporter left.
    if (outcome == Outcome::Watched)
        m.addPlayer(participant("76561198000009999", 0, 1, QStringLiteral("Other")));
    return m;
}

QDateTime at(int month, int day, int hour)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

// Handed to the proxy as its clock. The day is a Thursday, in the week of Monday, 14 December.
QDateTime now()
{
    return at(12, 17, 15);
}

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *text : list)
        result << QString::fromUtf8(text);
    return result;
}

// A row out of range, such as the -1 of rowNamed(), gives an empty list, so a comparison fails
// with texts to read.
QStringList rowTexts(const QAbstractItemModel *model, int row)
{
    QStringList texts;
    if (row < 0 || row >= model->rowCount())
        return texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Goes by the text shown in the first column and gives the first hit, or -1 if there is none.
int rowNamed(const QAbstractItemModel *model, const QString &name)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

} // namespace

// The tests share no state but the three members, which init() and cleanup() renew around each
// test and each of its data rows.
class TestHistoryTools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statisticsNumbers_data();
    void statisticsNumbers();
    void accountsNeverMix();
    void opponentsSortable();
    void windowFollowsFilter();
    void chartSeriesCoverPeriod();

    void filterBarAppliesSettings();
    void filterBarEscapeAndFind();

    void exportReadBack();
    void exportToUnwritablePlace();
    void copySelectedRows();

private:
    // Each of these stands on the one before it. Members are destroyed from the last to the first,
    // so the order of declaration matters.
    std::unique_ptr<MatchHistory> history;
    std::unique_ptr<MatchListModel> model;
    std::unique_ptr<MatchFilterProxy> proxy;
};

void TestHistoryTools::init()
{
    history = std::make_unique<MatchHistory>(nullptr, nullptr, nullptr);
    // Account A: Bob 2 wins and 1 loss, Ann 1 loss, one aborted game against
    // Bob, one watched; account B: one loss to Bob.
    history->take(match(1, "2p_calderis_river", accountA, at(12, 17, 10), Outcome::Won, QStringLiteral("Bob")));
    history->take(match(2, "2p_calderis_river", accountA, at(12, 16, 21), Outcome::Won, QStringLiteral("Bob")));
    history->take(match(3, "2p_hive_city", accountA, at(12, 10, 20), Outcome::Lost, QStringLiteral("Bob")));
    history->take(match(4, "2p_hive_city", accountA, at(12, 9, 20), Outcome::Lost, awkwardName));
    history->take(match(5, "2p_hive_city", accountA, at(12, 8, 20), Outcome::Aborted, QStringLiteral("Bob")));
    history->take(match(6, "2p_hive_city", accountA, at(12, 7, 20), Outcome::Watched, QStringLiteral("Cid")));
    history->take(match(7, "2p_calderis_river", accountB, at(12, 15, 19), Outcome::Lost, QStringLiteral("Bob")));
    history->flush();
    QCOMPARE(history->count(), 7);
    model = std::make_unique<MatchListModel>(history.get());
    proxy = std::make_unique<MatchFilterProxy>();
    // Set before the model comes in, so periods are reckoned from now() and not from the real
    // time.
    proxy->setClock(now);
    proxy->setListModel(model.get());
}

void TestHistoryTools::cleanup()
{
    // From the top down: the proxy goes before the model it shows, and the model before the
    // history it was made with.
    proxy.reset();
    model.reset();
    history.reset();
}

void TestHistoryTools::statisticsNumbers_data()
{
    QTest::addColumn<MatchFilter>("filter");
    QTest::addColumn<QStringList>("oneVsOne"); // Mode, Games, Wins, Losses, Win ratio
    QTest::addColumn<QStringList>("bob");      // the opponent row, last played left out
    QTest::addColumn<QString>("orksVsMarines");
    QTest::addColumn<QStringList>("fear");

    const QString dash(QChar(0x2013));
    // Account A has six matches; the watched one is no game, which leaves five. Two won and two
    // lost give 2 / 4 = 0.50, and the aborted one adds to the games alone. Against Bob there are
    // four games and 2 / 3 = 0.67.
    QTest::newRow("everything, account A")
        << MatchFilter() << texts({"1v1", "5", "2", "2", "0.50"})
        << texts({"Bob", "4", "2", "1", "0.67"}) << QStringLiteral("2%1%2 (0.50)").arg(dash, QStringLiteral("2"))
        << texts({"Hive City", "3", "0", "2", "0.00"});
    MatchFilter lastWeek;
    lastWeek.setPeriod(MatchFilter::Period::Last7Days);
    // Matches 1 and 2 remain. Match 3, of 10 December at 20:00, is less than 168 hours old and
    // still left out: the period counts whole days, 11 to 17 December.
    QTest::newRow("last 7 days") << lastWeek << texts({"1v1", "2", "2", "0", "1.00"})
                                 << texts({"Bob", "2", "2", "0", "1.00"})
                                 << QStringLiteral("2") + dash + QStringLiteral("0 (1.00)")
                                 << QStringList{};
    MatchFilter fear;
    fear.setText(QStringLiteral("hive"));
    // Matches 3 to 6 fit: two lost, one aborted and one watched, which makes three games and no
    // win.
    QTest::newRow("one map") << fear << texts({"1v1", "3", "0", "2", "0.00"})
                             << texts({"Bob", "2", "0", "1", "0.00"})
                             << QStringLiteral("0") + dash + QStringLiteral("2 (0.00)")
                             << texts({"Hive City", "3", "0", "2", "0.00"});
}

void TestHistoryTools::statisticsNumbers()
{
    QFETCH(MatchFilter, filter);
    QFETCH(QStringList, oneVsOne);
    QFETCH(QStringList, bob);
    QFETCH(QString, orksVsMarines);
    QFETCH(QStringList, fear);

    proxy->setMatchFilter(filter);
    // This window is not shown, so refresh() is called by hand; windowFollowsFilter() covers one
    // on the screen.
    StatisticsWindow window(proxy.get());
    window.refresh();
    // The account with the most matches comes first: A.
    QCOMPARE(window.accountBox()->currentData().toByteArray(), QByteArray(accountA));
    QCOMPARE(rowTexts(window.modeModel(), 0), oneVsOne);
    const int bobRow = rowNamed(window.opponentModel(), QStringLiteral("Bob"));
    QVERIFY(bobRow >= 0);
    // Leaves out the column after the ratio, last played.
    QCOMPARE(rowTexts(window.opponentModel(), bobRow).mid(0, 5), bob);
    // Orks (own race) against Space Marines.
    QCOMPARE(window.matrixModel()->item(3, 4)->text(), orksVsMarines);
    // Chaos against Chaos was not played, and such a cell shows a dash.
    QCOMPARE(window.matrixModel()->item(0, 0)->text(), QString(QChar(0x2013)));
    const int fearRow = rowNamed(window.mapModel(), QStringLiteral("Hive City"));
    // An empty list stands for a map that must not be listed at all.
    if (fear.isEmpty())
        QCOMPARE(fearRow, -1);
    else
        QCOMPARE(rowTexts(window.mapModel(), fearRow), fear);
}

void TestHistoryTools::accountsNeverMix()
{
    StatisticsWindow window(proxy.get());
    window.refresh();
    QComboBox *accounts = window.accountBox();
    QCOMPARE(accounts->count(), 2);
    // isHidden() tells the state of the box itself; isVisible() would be false in any case, as the
    // window is not shown.
    QVERIFY(!accounts->isHidden());
    // Found by the account id stored with the entry, so the test does not depend on where B
    // stands. B has one match, the loss to Bob.
    accounts->setCurrentIndex(accounts->findData(QByteArray(accountB)));
    QCOMPARE(rowTexts(window.modeModel(), 0), (texts({"1v1", "1", "0", "1", "0.00"})));
    QCOMPARE(window.opponentModel()->rowCount(), 1);
    QCOMPARE(rowTexts(window.opponentModel(), 0).mid(0, 5),
             (texts({"Bob", "1", "0", "1", "0.00"})));
    QVERIFY2(window.summaryLabel()->text().contains(QStringLiteral("0 won, 1 lost")),
             qPrintable(window.summaryLabel()->text()));

    // With one account's matches shown, there is nothing to pick.
    MatchFilter onlyA;
    onlyA.setAccount(QByteArray(accountA));
    proxy->setMatchFilter(onlyA);
    window.refresh();
    QCOMPARE(accounts->count(), 1);
    QVERIFY(accounts->isHidden());
    QVERIFY2(window.summaryLabel()->text().contains(QStringLiteral("1 watched")),
             qPrintable(window.summaryLabel()->text()));
}

void TestHistoryTools::opponentsSortable()
{
    StatisticsWindow window(proxy.get());
    window.refresh();
    QAbstractItemModel *opponents = window.opponentModel();
    // Bob and the awkward name. Cid and Other come from the watched match, so they are no
    // opponents.
    QCOMPARE(opponents->rowCount(), 2);
    // One game against four puts the awkward name first. By last played, Bob's 17 December comes
    // before 9 December; by ratio, 0 / 1 comes before 2 / 3.
    opponents->sort(StatisticsWindow::OpponentGames, Qt::AscendingOrder);
    QCOMPARE(opponents->index(0, 0).data().toString(), awkwardName);
    opponents->sort(StatisticsWindow::OpponentLastPlayed, Qt::DescendingOrder);
    QCOMPARE(opponents->index(0, 0).data().toString(), QStringLiteral("Bob"));
    QCOMPARE(opponents->index(0, StatisticsWindow::OpponentLastPlayed).data().toString(),
             QStringLiteral("2026-12-17 10:00"));
    opponents->sort(StatisticsWindow::OpponentRatio, Qt::AscendingOrder);
    QCOMPARE(opponents->index(0, StatisticsWindow::OpponentRatio).data().toString(),
             QStringLiteral("0.00"));
}

void TestHistoryTools::windowFollowsFilter()
{
    StatisticsWindow window(proxy.get());
    // Shown, and without a call of refresh(): the window has to fill itself and then follow the
    // filter.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.modeModel()->item(0, 1)->text(), QStringLiteral("5"));
    MatchFilter won;
    won.setResult(MatchFilter::Result::Won);
    proxy->setMatchFilter(won);
    // The update may wait for the event loop, so the cell is read again until it fits or the time
    // runs out.
    QTRY_COMPARE(window.modeModel()->item(0, 1)->text(), QStringLiteral("2"));
    // Seven is the whole history with both accounts; the two are matches 1 and 2.
    QVERIFY2(window.summaryLabel()->text().startsWith(QStringLiteral("The 2 of 7 matches")),
             qPrintable(window.summaryLabel()->text()));
}

void TestHistoryTools::chartSeriesCoverPeriod()
{
    MatchFilter lastMonth;
    lastMonth.setPeriod(MatchFilter::Period::Last30Days);
    proxy->setMatchFilter(lastMonth);
    StatisticsWindow window(proxy.get());
    window.refresh();
    const ChartWidget *chart = window.chart();
    // Thirty days up to today, days without a match included.
    QCOMPARE(chart->days().size(), 30);
    // 18 November to 17 December makes the thirty days, and the last of them has match 1 in it.
    QCOMPARE(chart->days().last().date, QDate(2026, 12, 17));
    QCOMPARE(chart->days().last().tally.games, 1);
    QVERIFY(!chart->weeks().isEmpty());
    QCOMPARE(chart->weeks().last().monday, QDate(2026, 12, 14));
    // The wins of 16 and 17 December both fall in the week of that Monday.
    QCOMPARE(chart->weeks().last().tally.wins, 2);
    // It paints without trouble at any size.
    for (const QSize &size : {QSize(320, 240), QSize(1600, 900)}) {
        // Declared before the chart, so it is destroyed after it. The other way round the parent
        // would delete a child that lives on the stack.
        QWidget holder;
        ChartWidget painted(&holder);
        painted.setSeries(chart->days(), chart->weeks());
        painted.resize(size);
        QVERIFY(!painted.grab().isNull());
    }
}

void TestHistoryTools::filterBarAppliesSettings()
{
    // The account box has one entry more than there are accounts, hence the 3 below.
    FilterBar bar(proxy.get());
    // Two accounts played here: the bar offers them.
    QCOMPARE(bar.accountBox()->count(), 3);
    QVERIFY(!bar.accountBox()->isHidden());
    // Each setting narrows what the ones before it left: five matches against Bob, two of them
    // lost, one of those by account B, and none once the period starts on 16 December, a day after
    // that match.
    QTest::keyClicks(bar.textEdit(), QStringLiteral("bob"));
    QCOMPARE(proxy->rowCount(), 5);
    // Looked up by the stored value, not by position, so entries can be added or moved without
    // touching the test.
    bar.resultBox()->setCurrentIndex(bar.resultBox()->findData(int(MatchFilter::Result::Lost)));
    QCOMPARE(proxy->rowCount(), 2);
    bar.accountBox()->setCurrentIndex(bar.accountBox()->findData(QByteArray(accountB)));
    QCOMPARE(proxy->rowCount(), 1);
    QCOMPARE(proxy->shownMatches().first()->id, 7);
    bar.periodBox()->setCurrentIndex(bar.periodBox()->findData(int(MatchFilter::Period::Between)));
    QVERIFY(!bar.fromEdit()->isHidden());
    bar.fromEdit()->setDate(QDate(2026, 12, 16));
    bar.toEdit()->setDate(QDate(2026, 12, 17));
    QCOMPARE(proxy->rowCount(), 0);
    QCOMPARE(proxy->matchFilter(), bar.filter());
}

void TestHistoryTools::filterBarEscapeAndFind()
{
    QWidget window;
    // The bar and the line edit are children of the window, which deletes them.
    auto *bar = new FilterBar(proxy.get(), &window);
    auto *other = new QLineEdit(&window);
    other->move(0, 100);
    bar->addShortcutTo(&window);
    window.show();
    // Key focus and shortcuts need an active window; without this wait the key press could come
    // too early.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts in the other field, so it has to be the shortcut that moves it to the bar.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(bar->textEdit()->hasFocus());
    QTest::keyClicks(bar->textEdit(), QStringLiteral("calderis"));
    // Matches 1, 2 and 7 are on that map, and being 1v1 they all stay when the mode is picked.
    bar->modeBox()->setCurrentIndex(1);
    QCOMPARE(proxy->rowCount(), 3);
    // One key press has to put back the text and the mode alike, which brings back all seven
    // matches.
    QTest::keyClick(bar->textEdit(), Qt::Key_Escape);
    QCOMPARE(bar->textEdit()->text(), QString());
    QCOMPARE(bar->modeBox()->currentIndex(), 0);
    QVERIFY(proxy->matchFilter().isEmpty());
    QCOMPARE(proxy->rowCount(), 7);
}

void TestHistoryTools::exportReadBack()
{
    MatchFilter fear;
    fear.setText(QStringLiteral("hive"));
    proxy->setMatchFilter(fear);
    // The export has to follow the order of the proxy, so the ids read back below depend on this
    // sort.
    proxy->sort(MatchListModel::TimeColumn, Qt::DescendingOrder);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("shown.csv"));
    QString error;
    QVERIFY2(ShownExport::write(path, *proxy, &error), qPrintable(error));

    // Python's csv module reads it back, as a spreadsheet would.
    QProcess python;
    // utf-8-sig drops a byte order mark, which would otherwise stick to the first header cell, and
    // newline='' leaves line breaks to the csv reader. json.dumps() writes plain ASCII by default,
    // so the output does not depend on the encoding of the console.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  path});
    // Also false if python3 cannot be started, so the test needs it in the path.
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // The header and matches 3 to 6.
    QCOMPARE(rows.size(), 1 + 4);
    QStringList header;
    for (const auto &cell : rows.at(0).toArray())
        header << cell.toString();
    QCOMPARE(header, CsvExport::header());
    const int idColumn = header.indexOf(QStringLiteral("Match ID"));
    QStringList ids;
    QStringList names;
    for (int row = 1; row < rows.size(); ++row) {
        const QJsonArray cells = rows.at(row).toArray();
        // A comma left unquoted in the awkward name would split it and give its row a cell too
        // many.
        QCOMPARE(cells.size(), header.size());
        ids << cells.at(idColumn).toString();
        for (const auto &cell : cells)
            names << cell.toString();
    }
    // In the list's order, newest first, and only the shown ones.
    QCOMPARE(ids, (QStringList{Match::keyFor(3), Match::keyFor(4), Match::keyFor(5),
                               Match::keyFor(6)}));
    // The name whole, its line break a space: a record stays one line.
    QVERIFY(names.contains(QString(awkwardName).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

void TestHistoryTools::exportToUnwritablePlace()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString error;
    // The folders in between do not exist and are not to be created: writing has to fail and say
    // why.
    QVERIFY(!ShownExport::write(folder.filePath(QStringLiteral("no/such/folder/x.csv")), *proxy,
                                &error));
    QVERIFY(!error.isEmpty());
}

void TestHistoryTools::copySelectedRows()
{
    MatchTable table;
    // The table shares the model from init() but filters for itself, so the filter goes to the
    // proxy it hands out.
    table.setListModel(model.get());
    proxy.reset(); // the table has a proxy of its own
    MatchFilterProxy *shown = table.filterProxy();
    MatchFilter bob;
    bob.setText(QStringLiteral("bob"));
    shown->setMatchFilter(bob);
    QCOMPARE(shown->rowCount(), 5);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Text left on the clipboard from before must not pass for the copy.
    QApplication::clipboard()->clear();

    // Rows picked out of order are copied in the order shown.
    table.selectionModel()->select(shown->index(3, 0), QItemSelectionModel::Select
                                                           | QItemSelectionModel::Rows);
    table.selectionModel()->select(shown->index(1, 0), QItemSelectionModel::Select
                                                           | QItemSelectionModel::Rows);
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    // Built from rows 1 and 3 in that order, though row 3 was selected first.
    const QString expected = CsvExport::tabText(shown->matchesAt({1, 3}), shown->names(), true);
    QTRY_COMPARE(QApplication::clipboard()->text(), expected);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'),
                                                                      Qt::SkipEmptyParts);
    // The header and the two rows picked.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).split(QLatin1Char('\t')), CsvExport::header());
    QVERIFY(lines.at(1).contains(table.keyAt(1)));
    QVERIFY(lines.at(2).contains(table.keyAt(3)));

    // Select all takes only the rows the filter shows.
    table.selectAll();
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    // Six line breaks are for the header and five rows, so the last line ends with one too. The
    // two matches the filter hides are not among them.
    QTRY_COMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 1 + 5);
}

// Widgets and the clipboard need a full QApplication, which this main function creates.
QTEST_MAIN(TestHistoryTools)
#include "tst_historytools.moc"
