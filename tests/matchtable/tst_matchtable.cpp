#include "httpserver.h"
#include "matchlist/matchtable.h"
#include "scanner/match.h"

#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QColor won(150, 240, 150, 90);
const QColor lost(240, 150, 150, 90);

// Steam ids 1 to 4 have profiles; others are answered by path (404 unless set).
const QMap<QByteArray, QByteArray> profiles = {
    {"1", "Anna"}, {"2", "Bo"}, {"3", "Cid"}, {"4", "Dee"}};

// "steam relic(hex) team flags": flag R marks the user ("-" none).
Match matchFrom(int id, int humans, int winner, const QStringList &participants)
{
    Match match;
    match.id = id;
    match.humans = humans;
    match.winner = winner;
    match.map = QStringLiteral("2p_battle_marshes");
    match.frames = 6543;
    match.endedAt = QStringLiteral("21:09:08.07");
    for (const QString &line : participants) {
        const QStringList f = line.split(QLatin1Char(' '));
        Player player(f.at(1), f.at(0), QStringLiteral("0"), QStringLiteral("0"));
        player.team = f.at(2).toInt();
        player.isReporter = f.at(3) == QLatin1String("R");
        player.isObserver = player.team == -1;
        match.addPlayer(player);
    }
    return match;
}

QString colourOf(const QStandardItem *item)
{
    const QBrush brush = item->background();
    if (brush.style() == Qt::NoBrush)
        return QStringLiteral("none");
    if (brush.style() != Qt::SolidPattern)
        return QStringLiteral("pattern %1").arg(brush.style());
    if (brush.color() == won)
        return QStringLiteral("won");
    if (brush.color() == lost)
        return QStringLiteral("lost");
    return brush.color().name(QColor::HexArgb);
}

// The colour of a whole row, or "mixed".
QString rowColour(QStandardItemModel *model, int row)
{
    const QString first = colourOf(model->item(row, 0));
    for (int column = 1; column < model->columnCount(); ++column) {
        if (colourOf(model->item(row, column)) != first)
            return QStringLiteral("mixed");
    }
    return first;
}

QStringList rowTexts(QStandardItemModel *model, int row)
{
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->item(row, column)->text();
    return texts;
}

} // namespace

class TestMatchTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void header();
    void addEntry_data();
    void addEntry();
    void cellTexts_data();
    void cellTexts();
    void laterNameLeavesRowAlone();
    void newRowLandsAtBottomAfterSorting();
    void setStatus_data();
    void setStatus();
    void ownsRegisteredMatches();

private:
    HttpServer server;
    QNetworkAccessManager network;
    std::unique_ptr<MatchTable> table;
};

void TestMatchTable::initTestCase()
{
    server.setHandler([](const HttpRequest &request) -> std::optional<HttpResponse> {
        HttpResponse response;
        const QByteArray id = request.path.mid(int(qstrlen("/profiles/")));
        if (!profiles.contains(id))
            return std::nullopt;
        response.contentType = "text/xml; charset=utf-8";
        response.body = "<profile>\n<steamID><![CDATA[" + profiles.value(id)
                        + "]]></steamID>\n<avatarIcon><![CDATA[http://avatars.test/" + id
                        + ".jpg]]></avatarIcon>\n</profile>\n";
        return response;
    });
    QVERIFY(server.start());
}

void TestMatchTable::init()
{
    table = std::make_unique<MatchTable>();
    // As the main window's form has it, so that rows may be lower than the font.
    table->verticalHeader()->setMinimumSectionSize(18);
    table->setSteamService(&network, server.url(), 5000);
    table->setupModel();
    for (const QByteArray &id : profiles.keys())
        table->sendSteamRequest(QString::fromLatin1(id));
    QCOMPARE(table->names().size(), profiles.size());
}

void TestMatchTable::cleanup()
{
    table.reset();
}

void TestMatchTable::header()
{
    QStandardItemModel *model = table->itemModel();
    QCOMPARE(static_cast<QTableView *>(table.get())->model(), model);
    QCOMPARE(model->parent(), table.get());
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 7);

    const QStringList texts = {QStringLiteral("Match ID"), QStringLiteral("Mode"),
                               QStringLiteral("Players"),  QStringLiteral("Map"),
                               QStringLiteral("Duration"), QStringLiteral("Status"),
                               QStringLiteral("Time")};
    for (int column = 0; column < texts.size(); ++column) {
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), texts.at(column));
        QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft));
    }
    const QList<int> widths = {70, 50, 260, 140};
    for (int column = 0; column < widths.size(); ++column)
        QCOMPARE(table->horizontalHeader()->sectionSize(column), widths.at(column));
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), 22);

    Match match = matchFrom(1, 2, 0, {});
    table->addEntry(&match);
    QCOMPARE(table->rowHeight(0), 22);
}

void TestMatchTable::addEntry_data()
{
    QTest::addColumn<int>("winner");
    QTest::addColumn<QStringList>("participants");
    QTest::addColumn<QString>("playersText");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("reporterWon");
    QTest::addColumn<QStringList>("names");    // per participant, "" when skipped
    QTest::addColumn<QStringList>("avatars");  // per participant

    const QString a1 = QStringLiteral("http://avatars.test/1.jpg");
    const QString a2 = QStringLiteral("http://avatars.test/2.jpg");
    const QString a3 = QStringLiteral("http://avatars.test/3.jpg");
    const QString a4 = QStringLiteral("http://avatars.test/4.jpg");

    QTest::newRow("1v1 won")
        << 0 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    QTest::newRow("2v2 lost")
        << 0
        << QStringList{QStringLiteral("1 a 0 -"), QStringLiteral("3 c 1 R"),
                       QStringLiteral("2 b 0 -"), QStringLiteral("4 d 1 -")}
        << QStringLiteral("Anna, Bo vs Cid, Dee") << QStringLiteral("lost") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Cid"), QStringLiteral("Bo"),
                       QStringLiteral("Dee")}
        << QStringList{a1, a3, a2, a4};
    QTest::newRow("no winner recorded")
        << -1 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("lost") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    QTest::newRow("user not playing")
        << 1 << QStringList{QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("none") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    QTest::newRow("user observing on team -1")
        << -1
        << QStringList{QStringLiteral("1 a 0 -"), QStringLiteral("3 c -1 R"),
                       QStringLiteral("2 b 1 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("none") << false
        << QStringList{QStringLiteral("Anna"), QString(), QStringLiteral("Bo")}
        << QStringList{a1, QString(), a2};
    QTest::newRow("team 0 listed first whatever the order")
        << 1 << QStringList{QStringLiteral("2 b 1 R"), QStringLiteral("1 a 0 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Bo"), QStringLiteral("Anna")} << QStringList{a2, a1};
    QTest::newRow("teams other than 0 share the second side")
        << 0
        << QStringList{QStringLiteral("1 a 2 -"), QStringLiteral("2 b 0 R"),
                       QStringLiteral("3 c 5 -")}
        << QStringLiteral("Bo vs Anna, Cid") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Cid")}
        << QStringList{a1, a2, a3};
    QTest::newRow("all on team 0")
        << 0 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 0 -")}
        << QString() << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    QTest::newRow("all on team 1")
        << 0 << QStringList{QStringLiteral("1 a 1 -"), QStringLiteral("2 b 1 -")}
        << QString() << QStringLiteral("none") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    QTest::newRow("unknown steam id shows the relic id")
        << 0 << QStringList{QStringLiteral("9 1f4 0 R"), QStringLiteral("2 b 1 -")}
        << QStringLiteral("500 vs Bo") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("500"), QStringLiteral("Bo")}
        << QStringList{QString(), a2};
    QTest::newRow("later user flag wins: lost after won")
        << 0 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 R")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("lost") << true
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    QTest::newRow("later user flag wins: won after lost")
        << 1 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 R")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    QTest::newRow("no players") << 0 << QStringList() << QString() << QStringLiteral("none")
                                << false << QStringList() << QStringList();
}

void TestMatchTable::addEntry()
{
    QFETCH(int, winner);
    QFETCH(QStringList, participants);
    QFETCH(QString, playersText);
    QFETCH(QString, colour);
    QFETCH(bool, reporterWon);
    QFETCH(QStringList, names);
    QFETCH(QStringList, avatars);

    Match match = matchFrom(255, 2, winner, participants);
    table->addEntry(&match);

    QStandardItemModel *model = table->itemModel();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(rowTexts(model, 0),
             (QStringList{QStringLiteral("000000ff"), QStringLiteral("1v1"), playersText,
                          QStringLiteral("2p_battle_marshes"), QStringLiteral("10:54"),
                          QStringLiteral("not sent"), QStringLiteral("21:09:08.07")}));
    QCOMPARE(rowColour(model, 0), colour);
    QCOMPARE(match.reporterWon, reporterWon);
    QStringList givenNames;
    QStringList givenAvatars;
    for (const Player &player : qAsConst(match.players)) {
        givenNames << player.name;
        givenAvatars << player.avatarUrl;
    }
    QCOMPARE(givenNames, names);
    QCOMPARE(givenAvatars, avatars);
}

void TestMatchTable::cellTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("humans");
    QTest::addColumn<QString>("map");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QStringList>("expected");  // Match ID, Mode, Map, Duration

    const auto row = [](const char *name, int id, int humans, const char *map, int frames,
                        const char *key, const char *mode, const char *duration) {
        QTest::newRow(name) << id << humans << QString::fromUtf8(map) << frames
                            << QStringList{QString::fromLatin1(key), QString::fromLatin1(mode),
                                           QString::fromUtf8(map),
                                           QString::fromLatin1(duration)};
    };
    row("zero", 0, 2, "a", 0, "00000000", "1v1", "00:00");
    row("2v2", 0x12345678, 4, "b", 35999, "12345678", "2v2", "59:59");
    row("3v3", 0x7fffffff, 6, "c", 36000, "7fffffff", "3v3", "01:00:00");
    row("last stand", 0xabc, 3, "survive_gardens", 9, "00000abc", "laststand", "00:00");
    row("capital Survive", 0xabc, 3, "Survive_gardens", 9, "00000abc", "", "00:00");
    row("more than a day", 1, 2, "d", 25 * 36000, "00000001", "1v1", "25:00:00");
    row("markup in the map name", 2, 2, "<b>big</b> &amp;", 10, "00000002", "1v1", "00:01");
}

void TestMatchTable::cellTexts()
{
    QFETCH(int, id);
    QFETCH(int, humans);
    QFETCH(QString, map);
    QFETCH(int, frames);
    QFETCH(QStringList, expected);

    Match match = matchFrom(id, humans, 0, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")});
    match.map = map;
    match.frames = frames;
    table->addEntry(&match);

    QStandardItemModel *model = table->itemModel();
    const QStringList texts = rowTexts(model, 0);
    QCOMPARE((QStringList{texts.at(0), texts.at(1), texts.at(3), texts.at(4)}), expected);
    // Cells are plain items: the display text is the whole of their data.
    QCOMPARE(model->index(0, MatchTable::MapColumn).data(Qt::DisplayRole).toString(), map);
}

void TestMatchTable::laterNameLeavesRowAlone()
{
    Match match = matchFrom(3, 2, 0, {QStringLiteral("1 a 0 R"), QStringLiteral("5 1f 1 -")});
    table->addEntry(&match);
    HttpResponse eve;
    eve.body = "<steamID><![CDATA[Eve]]></steamID>\n<avatarIcon><![CDATA[x]]></avatarIcon>";
    server.setResponse("/profiles/5", eve);
    table->sendSteamRequest(QStringLiteral("5"));
    QCOMPARE(table->names().value(QStringLiteral("5")), QStringLiteral("Eve"));
    QCOMPARE(table->itemModel()->item(0, MatchTable::PlayersColumn)->text(),
             QStringLiteral("Anna vs 31"));
    QCOMPARE(match.players.at(1).name, QStringLiteral("31"));
}

void TestMatchTable::newRowLandsAtBottomAfterSorting()
{
    table->setSortingEnabled(true);
    QStandardItemModel *model = table->itemModel();
    Match first = matchFrom(3, 2, 0, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")});
    Match second = matchFrom(1, 2, 0, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")});
    Match third = matchFrom(2, 2, 0, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")});
    table->addEntry(&first);
    table->addEntry(&second);
    table->addEntry(&third);
    table->sortByColumn(MatchTable::IdColumn, Qt::DescendingOrder);
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("00000003"));
    QCOMPARE(model->item(2, 0)->text(), QStringLiteral("00000001"));

    Match fresh = matchFrom(0x10, 2, 1, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 R")});
    table->addEntry(&fresh);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->item(3, 0)->text(), QStringLiteral("00000010"));
    QCOMPARE(table->indexAt(QPoint(1, table->rowViewportPosition(3) + 1)).row(), 3);
    QCOMPARE(rowColour(model, 3), QStringLiteral("won"));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(rowColour(model, row), QStringLiteral("none"));
}

void TestMatchTable::setStatus_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("statuses");

    const QString no = QStringLiteral("not sent");
    const QString ok = QStringLiteral("OK");
    QTest::newRow("every row of the key") << QList<int>{0xff, 0xfff, 0xff}
                                          << QStringLiteral("000000ff") << QStringList{ok, no, ok};
    QTest::newRow("one row") << QList<int>{0xff, 0xfff, 0xff} << QStringLiteral("00000fff")
                             << QStringList{no, ok, no};
    QTest::newRow("no prefix match") << QList<int>{0xff, 0xfff} << QStringLiteral("ff")
                                     << QStringList{no, no};
    QTest::newRow("no rows") << QList<int>() << QStringLiteral("000000ff") << QStringList();
}

void TestMatchTable::setStatus()
{
    QFETCH(QList<int>, ids);
    QFETCH(QString, key);
    QFETCH(QStringList, statuses);

    std::vector<Match> matches;
    matches.reserve(size_t(ids.size()));
    for (int id : ids) {
        matches.push_back(matchFrom(id, 2, 0, {}));
        table->addEntry(&matches.back());
    }
    table->setStatus(key, QStringLiteral("OK"));

    QStandardItemModel *model = table->itemModel();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->item(row, MatchTable::StatusColumn)->text();
    QCOMPARE(texts, statuses);
}

void TestMatchTable::ownsRegisteredMatches()
{
    // The table deletes what it holds (checked by the leak sanitizer).
    for (int id = 1; id <= 3; ++id) {
        auto *match = new Match(matchFrom(id, 2, 0, {QStringLiteral("1 a 0 R")}));
        match->players.first().name = QStringLiteral("some text to leak");
        table->matches()->insert(match->matchKey(), match);
    }
    QCOMPARE(table->matches(), table->matches());
    QCOMPARE(table->matches()->size(), 3);
    table.reset();
}

QTEST_MAIN(TestMatchTable)
#include "tst_matchtable.moc"
