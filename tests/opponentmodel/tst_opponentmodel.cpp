/*
 * Fills an OpponentModel with five hand-made opponents and checks the cell texts and roles, the
 * row order after sorting, and that a persistent index moves with its row. The sample list is
 * built so that games, wins, losses, ratios and dates each contain ties, which makes the expected
 * orders depend on a stable sort. The sort cases come from a data table and start from a freshly
 * filled model, so no case inherits the order another one left.
 */
#include "statisticswindow/opponentmodel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

HistoryStatistics::Opponent opponent(const char *name, int games, int wins, int losses,
                                     const QDateTime &last)
{
    HistoryStatistics::Opponent o;
    // Thirteen fixed digits and four from the hash: the remainder is 0 to 8999, so adding 1000
    // gives 1000 to 9999 and the id has 17 digits. The same name gives the same id within a run,
    // which the tooltip check in cells() relies on.
    o.steamId = "7656119800000" + QByteArray::number(qHash(QByteArray(name)) % 9000 + 1000);
    o.name = QString::fromUtf8(name);
    o.tally.games = games;
    o.tally.wins = wins;
    o.tally.losses = losses;
    o.lastPlayed = last;
    return o;
}

// As the statistics give them: most games first, then the latest.
QVector<HistoryStatistics::Opponent> opponents()
{
    // Order matters here: the ties in sorts_data() are expected in this order. Bob and cid share 4
    // games, Ann and ann share a date and differ only in case, and the last one has no date at
    // all.
    return {
        opponent("Bob", 4, 2, 1, QDateTime(QDate(2026, 12, 17), QTime(10, 0))),
        opponent("cid", 4, 0, 0, QDateTime(QDate(2026, 12, 1), QTime(9, 30))),
        opponent("Ann", 2, 0, 2, QDateTime(QDate(2026, 12, 9), QTime(20, 0))),
        opponent("ann", 1, 1, 0, QDateTime(QDate(2026, 12, 9), QTime(20, 0))),
        opponent("\u00C9mile", 1, 0, 0, QDateTime()),
    };
}

// Reads the names through the model in row order, so the result shows the sorted order as a view
// would get it.
QStringList names(const QAbstractItemModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.index(row, OpponentModel::Name).data().toString();
    return list;
}

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *text : list)
        result << QString::fromUtf8(text);
    return result;
}

} // namespace

class TestOpponentModel : public QObject
{
    Q_OBJECT

private slots:
    void cells();
    void sorts_data();
    void sorts();
    void selectionFollowsItsOpponent();
};

void TestOpponentModel::cells()
{
    OpponentModel model;
    // Attached before the model is filled so that it also watches the change made by
    // setOpponents(). In QtTest mode a broken model rule fails the running test. The model owns
    // it.
    new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 &model);
    model.setOpponents(opponents());
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.columnCount(), int(OpponentModel::ColumnCount));
    QCOMPARE(model.headerData(OpponentModel::Ratio, Qt::Horizontal).toString(),
             QStringLiteral("Win ratio"));
    QStringList first;
    for (int column = 0; column < model.columnCount(); ++column)
        first << model.index(0, column).data().toString();
    // The ratio leaves out the undecided game: 2 wins of 2 + 1 decided games is 0.67, not 2 of 4.
    QCOMPARE(first, texts({"Bob", "4", "2", "1", "0.67", "2026-12-17 10:00"}));
    // Undecided: a dash, and the lowest ratio to sort by.
    QCOMPARE(model.index(1, OpponentModel::Ratio).data().toString(), QString(QChar(0x2013)));
    // The sort value must lie below 0, since Ann with 0 wins and 2 losses has a real ratio of 0
    // and has to rank above cid.
    QCOMPARE(model.index(1, OpponentModel::Ratio).data(Qt::UserRole).toDouble(), -1.0);
    QCOMPARE(model.index(0, OpponentModel::Games).data(Qt::UserRole).toInt(), 4);
    QCOMPARE(model.index(0, OpponentModel::Wins).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(model.index(0, OpponentModel::Name).data(Qt::ToolTipRole).toString(),
             QString::fromLatin1(opponents().first().steamId));
    QCOMPARE(model.index(4, OpponentModel::LastPlayed).data().toString(), QString());
    // Row 5 is one past the last row and must give no data.
    QCOMPARE(model.index(5, 0).data(), QVariant());

    // One whose Steam name is not known yet reads as the list shows him.
    QVector<HistoryStatistics::Opponent> unnamed{opponent("", 1, 1, 0, QDateTime())};
    // Replaces the id the helper made from the empty name, so that the four digits in the expected
    // text are fixed.
    unnamed.first().steamId = "76561198000004321";
    model.setOpponents(unnamed);
    QCOMPARE(model.index(0, OpponentModel::Name).data().toString(),
             QStringLiteral("Player ") + QChar(0x2026) + QStringLiteral("4321"));
    QCOMPARE(model.index(0, OpponentModel::Name).data(Qt::ToolTipRole).toString(),
             QStringLiteral("76561198000004321"));

    model.setOpponents({});
    QCOMPARE(model.rowCount(), 0);
}

void TestOpponentModel::sorts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("expected");

    // Equal ones keep the order they had.
    QTest::newRow("name, ignoring case") << int(OpponentModel::Name) << Qt::AscendingOrder
                                         << texts({"Ann", "ann", "Bob", "cid", "\u00C9mile"});
    // Ann stays ahead of ann here as well: descending order turns the comparison round, not the
    // order of equal rows.
    QTest::newRow("name, descending") << int(OpponentModel::Name) << Qt::DescendingOrder
                                      << texts({"\u00C9mile", "cid", "Bob", "Ann", "ann"});
    QTest::newRow("games") << int(OpponentModel::Games) << Qt::AscendingOrder
                           << texts({"ann", "\u00C9mile", "Ann", "Bob", "cid"});
    QTest::newRow("games, descending") << int(OpponentModel::Games) << Qt::DescendingOrder
                                       << texts({"Bob", "cid", "Ann", "ann", "\u00C9mile"});
    // 2, 1, then three with no wins: cid, Ann and Émile follow in the order they were given.
    QTest::newRow("wins") << int(OpponentModel::Wins) << Qt::DescendingOrder
                          << texts({"Bob", "ann", "cid", "Ann", "\u00C9mile"});
    QTest::newRow("losses") << int(OpponentModel::Losses) << Qt::AscendingOrder
                            << texts({"cid", "ann", "\u00C9mile", "Bob", "Ann"});
    // By sort value: -1 for cid and Émile, 0 for Ann, 0.67 for Bob, 1 for ann.
    QTest::newRow("ratio, undecided lowest") << int(OpponentModel::Ratio) << Qt::AscendingOrder
                                             << texts({"cid", "\u00C9mile", "Ann", "Bob", "ann"});
    QTest::newRow("last played, unknown oldest")
        << int(OpponentModel::LastPlayed) << Qt::AscendingOrder
        << texts({"\u00C9mile", "cid", "Ann", "ann", "Bob"});
    QTest::newRow("last played, newest first")
        << int(OpponentModel::LastPlayed) << Qt::DescendingOrder
        << texts({"Bob", "Ann", "ann", "cid", "\u00C9mile"});
    // An unknown column must leave the rows as they were given.
    QTest::newRow("no such column") << 99 << Qt::AscendingOrder
                                    << texts({"Bob", "cid", "Ann", "ann", "\u00C9mile"});
}

void TestOpponentModel::sorts()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, expected);

    OpponentModel model;
    new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 &model);
    model.setOpponents(opponents());
    model.sort(column, order);
    QCOMPARE(names(model), expected);
}

void TestOpponentModel::selectionFollowsItsOpponent()
{
    // A view's selection and current row stay on the opponent picked.
    OpponentModel model;
    model.setOpponents(opponents());
    // Row 2 is Ann, with 2 losses, the highest number in the list. A plain QModelIndex would not
    // be updated by the sort; a persistent one is, if the model reports the move.
    const QPersistentModelIndex picked = model.index(2, OpponentModel::Losses);
    QCOMPARE(picked.data().toString(), QStringLiteral("2"));
    model.sort(OpponentModel::Losses, Qt::DescendingOrder);
    QCOMPARE(picked.row(), 0);
    QCOMPARE(picked.column(), int(OpponentModel::Losses));
    // The row number alone could be right by chance; the name shows that row 0 really holds Ann
    // after the sort.
    QCOMPARE(model.index(picked.row(), OpponentModel::Name).data().toString(),
             QStringLiteral("Ann"));
}

QTEST_MAIN(TestOpponentModel)
#include "tst_opponentmodel.moc"
