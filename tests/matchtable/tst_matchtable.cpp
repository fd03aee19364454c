/*
 * Drives the match table as the player sees it and checks its texts, tooltips, order and painted
 * pixels. A match goes into the history, the list model turns it into a row, and a proxy inside
 * the table sorts and filters what the view shows. Player names come from a local HTTP server that
 * answers in place of Steam's profile pages, and init() waits for four of them so that a test
 * starts with names already known. add() hands over one match and registers it at once; tests
 * about batches call take() themselves. Only the server and the network manager outlive a single
 * test.
 */
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "history/steamprofiles.h"
#include "httpserver.h"
#include "matchbuilder.h"
#include "matchlist/matchtable.h"
#include "scanner/match.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Steam ids 1 to 4 have profiles; others are answered by path (404 unless set).
const QMap<QByteArray, QByteArray> profileNames = {
    {"1", "Anna"}, {"2", "Bo"}, {"3", "Cid"}, {"4", "Dee"}};

// A participant is written as Steam id, relic number in hexadecimal, team and flag: "2 b 1 -" is
// Steam id 2, number 11, on team 1. The flag R marks the user, A an AI player and - nobody
// special.
Match matchFrom(int id, int humans, int winner, const QStringList &participants)
{
    return MatchBuilder::match(id, humans, winner, participants);
}

// "Anna, Bo vs Cid" with each name isolated, as the table writes it.
QString shown(const QString &plain)
{
    // Splitting an empty text gives one empty part, which would come out as a pair of marks around
    // nothing instead of the empty cell expected.
    if (plain.isEmpty())
        return plain;
    QStringList sides;
    for (const QString &side : plain.split(QStringLiteral(" vs "))) {
        QStringList names;
        // U+2068 opens an isolate and U+2069 closes it, so that the direction of one name cannot
        // reorder the text around it. The plain text is cut at " vs " and ", ", so the names used
        // here must not contain those.
        for (const QString &name : side.split(QStringLiteral(", ")))
            names << QChar(0x2068) + name + QChar(0x2069);
        sides << names.join(QStringLiteral(", "));
    }
    return sides.join(QStringLiteral(" vs "));
}

// The texts come in column order, so index 0 is the match id, 1 the mode, 2 the players, 3 the
// map, 4 the duration, 5 the status and 6 the time.
QStringList rowTexts(const QAbstractItemModel *model, int row)
{
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Reads the side from the model's role, not from a painted colour, so it works without showing the
// table. Whatever is neither won nor lost reads as "none".
QString colourName(const QModelIndex &index)
{
    switch (MatchFacts::Side(index.data(MatchListModel::SideRole).toInt())) {
    case MatchFacts::Side::Won:
        return QStringLiteral("won");
    case MatchFacts::Side::Lost:
        return QStringLiteral("lost");
    default:
        return QStringLiteral("none");
    }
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
    void playersText_data();
    void playersText();
    void mapNames_data();
    void mapNames();
    void laterNameUpdatesRow();
    void playerNames_data();
    void playerNames();
    void ownNameBold_data();
    void ownNameBold();
    void newRowLandsInSortOrder();
    void newestStaysInView();
    void matchTime_data();
    void matchTime();
    void sortAcrossMidnightAndDays();
    void reportState_data();
    void reportState();
    void matchTitle_data();
    void matchTitle();
    void selectedRowKeepsItsColour_data();
    void selectedRowKeepsItsColour();
    void rowColours_data();
    void rowColours();
    void modelPassesTheTester();
    void emptyListSaysWhatHappens();
    void filterLeavingNothingSaysSo_data();
    void filterLeavingNothingSaysSo();
    void batchIsOneInsertion();

private:
    void add(const Match &match);
    // The table's own model is the proxy, so row numbers here are those of the view and change
    // with sorting and filtering. This method hides the free function of the same name, which is
    // why that one is called as ::shown.
    QAbstractItemModel *shown() const { return table->model(); }

    // The server and the network manager stand before the objects that init() builds anew, so they
    // are still alive when the last of those is destroyed.
    HttpServer server;
    QNetworkAccessManager network;
    std::unique_ptr<SteamProfiles> profiles;
    std::unique_ptr<MatchHistory> history;
    std::unique_ptr<MatchListModel> model;
    std::unique_ptr<MatchTable> table;
};

void TestMatchTable::initTestCase()
{
    server.setHandler([](const HttpRequest &request) -> std::optional<HttpResponse> {
        HttpResponse response;
        // The rest of the path is the Steam id: "/profiles/3" leaves "3", which is answered with
        // Cid.
        const QByteArray id = request.path.mid(int(qstrlen("/profiles/")));
        // Returning nothing leaves the request to the answers set by path, which is how a test can
        // give id 5 a name of its own.
        if (!profileNames.contains(id))
            return std::nullopt;
        response.contentType = "text/xml; charset=utf-8";
        response.body = "<profile>\n<steamID><![CDATA[" + profileNames.value(id)
                        + "]]></steamID>\n<avatarIcon><![CDATA[http://avatars.test/" + id
                        + ".jpg]]></avatarIcon>\n</profile>\n";
        return response;
    });
    QVERIFY(server.start());
}

void TestMatchTable::init()
{
    profiles = std::make_unique<SteamProfiles>();
    profiles->setService(&network, server.url(), 5000);
    // Asks for the known profiles before a match exists, so that rows show these names from the
    // start.
    for (const QByteArray &id : profileNames.keys())
        profiles->lookUp(QString::fromLatin1(id));
    // The answers arrive through the event loop. Without this wait a row could still show a
    // placeholder, and the text checks would depend on timing.
    QTRY_COMPARE(profiles->count(), profileNames.size());
    history = std::make_unique<MatchHistory>(nullptr, nullptr, profiles.get());
    model = std::make_unique<MatchListModel>(history.get());
    table = std::make_unique<MatchTable>();
    // As the main window's form has it, so that rows may be lower than the font.
    table->verticalHeader()->setMinimumSectionSize(18);
    table->setListModel(model.get());
}

void TestMatchTable::cleanup()
{
    // From the top of the chain to the bottom: the table works on the model, the model on the
    // history and the history on the profiles, each through a plain pointer.
    table.reset();
    model.reset();
    history.reset();
    profiles.reset();
}

// Without the flush the match would be registered later, from the event loop, and a row read right
// after this call would not be there yet.
void TestMatchTable::add(const Match &match)
{
    history->take(match);
    history->flush();
}

void TestMatchTable::header()
{
    QCOMPARE(table->listModel(), model.get());
    QCOMPARE(table->proxyModel()->sourceModel(), model.get());
    QCOMPARE(shown()->rowCount(), 0);
    QCOMPARE(shown()->columnCount(), 7);

    const QStringList texts = {QStringLiteral("Match ID"), QStringLiteral("Mode"),
                               QStringLiteral("Players"),  QStringLiteral("Map"),
                               QStringLiteral("Duration"), QStringLiteral("Status"),
                               QStringLiteral("Time")};
    for (int column = 0; column < texts.size(); ++column) {
        QCOMPARE(shown()->headerData(column, Qt::Horizontal).toString(), texts.at(column));
        QCOMPARE(shown()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft));
    }
    // Widths are checked for the first four columns; the remaining three are left open.
    const QList<int> widths = {70, 50, 260, 140};
    for (int column = 0; column < widths.size(); ++column)
        QCOMPARE(table->horizontalHeader()->sectionSize(column), widths.at(column));
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), 22);

    add(matchFrom(1, 2, 0, {}));
    // The default height was checked on an empty table. An actual row has to come out at the same
    // 22 pixels, which the minimum of 18 set in init() leaves room for.
    QCOMPARE(table->rowHeight(0), 22);
}

void TestMatchTable::addEntry_data()
{
    QTest::addColumn<int>("winner");
    QTest::addColumn<QStringList>("participants");
    QTest::addColumn<QString>("playersText");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("reporterWon");
    QTest::addColumn<QStringList>("names");    // per participant, observers too
    QTest::addColumn<QStringList>("avatars");  // per participant

    const QString a1 = QStringLiteral("http://avatars.test/1.jpg");
    const QString a2 = QStringLiteral("http://avatars.test/2.jpg");
    const QString a3 = QStringLiteral("http://avatars.test/3.jpg");
    const QString a4 = QStringLiteral("http://avatars.test/4.jpg");

    QTest::newRow("1v1 won")
        << 0 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    // The participants are recorded with the sides mixed. The Players text groups them by side,
    // while names and avatars keep the recorded order: Anna, Cid, Bo, Dee.
    QTest::newRow("2v2 lost")
        << 0
        << QStringList{QStringLiteral("1 a 0 -"), QStringLiteral("3 c 1 R"),
                       QStringLiteral("2 b 0 -"), QStringLiteral("4 d 1 -")}
        << QStringLiteral("Anna, Bo vs Cid, Dee") << QStringLiteral("lost") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Cid"), QStringLiteral("Bo"),
                       QStringLiteral("Dee")}
        << QStringList{a1, a3, a2, a4};
    // A winner of -1 fits neither team, and a user who did play then counts as having lost.
    QTest::newRow("no winner recorded")
        << -1 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("lost") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    // Nobody carries the user flag, so the row is neutral even though team 1 won.
    QTest::newRow("user not playing")
        << 1 << QStringList{QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("none") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    // The observer's team equals the winner value, both -1, and this must not pass for a win. He
    // is missing from the Players text but stays among the match's players with name and avatar.
    QTest::newRow("user observing on team -1")
        << -1
        << QStringList{QStringLiteral("1 a 0 -"), QStringLiteral("3 c -1 R"),
                       QStringLiteral("2 b 1 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("none") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Cid"), QStringLiteral("Bo")}
        << QStringList{a1, a3, a2};
    QTest::newRow("team 0 listed first whatever the order")
        << 1 << QStringList{QStringLiteral("2 b 1 R"), QStringLiteral("1 a 0 -")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Bo"), QStringLiteral("Anna")} << QStringList{a2, a1};
    // Teams 2 and 5 are both put opposite team 0, in recorded order. Bo stands first because his
    // team is 0, not because of his place in the list.
    QTest::newRow("teams other than 0 share the second side")
        << 0
        << QStringList{QStringLiteral("1 a 2 -"), QStringLiteral("2 b 0 R"),
                       QStringLiteral("3 c 5 -")}
        << QStringLiteral("Bo vs Anna, Cid") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Cid")}
        << QStringList{a1, a2, a3};
    // With one side empty there is no "vs" text to write, but the result is still known: the user
    // is on team 0 and team 0 won.
    QTest::newRow("all on team 0")
        << 0 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 0 -")}
        << QString() << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    QTest::newRow("all on team 1")
        << 0 << QStringList{QStringLiteral("1 a 1 -"), QStringLiteral("2 b 1 -")}
        << QString() << QStringLiteral("none") << false
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")} << QStringList{a1, a2};
    // Id 9 has no profile, so the avatar stays empty and the name is a placeholder. An id this
    // short is shown whole.
    QTest::newRow("unknown steam id shows a placeholder")
        << 0 << QStringList{QStringLiteral("9 1f4 0 R"), QStringLiteral("2 b 1 -")}
        << QStringLiteral("Player 9 vs Bo") << QStringLiteral("won") << true
        << QStringList{QStringLiteral("Player 9"), QStringLiteral("Bo")}
        << QStringList{QString(), a2};
    // Two participants carry the user flag and the last one decides. Bo is on team 1 while team 0
    // won, so the row is lost although Anna's flag alone would make it won.
    QTest::newRow("later user flag wins: lost after won")
        << 0 << QStringList{QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 R")}
        << QStringLiteral("Anna vs Bo") << QStringLiteral("lost") << false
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

    // 255 becomes the key 000000ff, eight lower-case hexadecimal digits. The number of humans is 2
    // for all these rows, so the mode reads 1v1 even where four participants are listed.
    add(matchFrom(255, 2, winner, participants));

    QCOMPARE(shown()->rowCount(), 1);
    QCOMPARE(rowTexts(shown(), 0),
             (QStringList{QStringLiteral("000000ff"), QStringLiteral("1v1"), ::shown(playersText),
                          QStringLiteral("2p_battle_marshes"), QStringLiteral("10:54"),
                          QStringLiteral("not sent"), QStringLiteral("2026-03-14 21:09")}));
    // Every cell of the row carries the side its colour is painted from.
    for (int column = 0; column < shown()->columnCount(); ++column)
        QCOMPARE(colourName(shown()->index(0, column)), colour);
    // The result also in a word that needs no colour vision.
    const QModelIndex id = shown()->index(0, MatchListModel::IdColumn);
    // A match in which the user had no side is described as watched, whether he observed or was
    // not flagged at all.
    const QString word = colour == QLatin1String("won")    ? QStringLiteral("Won")
                         : colour == QLatin1String("lost") ? QStringLiteral("Lost")
                                                           : QStringLiteral("Watched");
    QCOMPARE(id.data(Qt::ToolTipRole).toString(), word);
    QCOMPARE(id.data(Qt::AccessibleDescriptionRole).toString(), word);
    QCOMPARE(id.data(MatchListModel::KeyRole).toString(), QStringLiteral("000000ff"));
    // at() gives the match as it is kept, named() a version with the names and avatars filled in
    // for display.
    QCOMPARE(history->at(0).reporterWon, reporterWon);
    const Match named = history->named(0);
    QStringList givenNames;
    QStringList givenAvatars;
    for (const Player &player : qAsConst(named.players)) {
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

    // The map text serves as input and as expectation, because none of these names has a display
    // name and the cell must repeat it unchanged.
    const auto row = [](const char *name, int id, int humans, const char *map, int frames,
                        const char *key, const char *mode, const char *duration) {
        QTest::newRow(name) << id << humans << QString::fromUtf8(map) << frames
                            << QStringList{QString::fromLatin1(key), QString::fromLatin1(mode),
                                           QString::fromUtf8(map),
                                           QString::fromLatin1(duration)};
    };
    // Zero is a valid id and gets a row; just a negative one such as -1 is dropped, as
    // batchIsOneInsertion() shows.
    row("zero", 0, 2, "a", 0, "00000000", "1v1", "00:00");
    // Ten frames make a second. 35999 frames are 3599.9 seconds, and the fraction is cut off
    // rather than rounded up to a full hour.
    row("2v2", 0x12345678, 4, "b", 35999, "12345678", "2v2", "59:59");
    // One frame more than the row above reaches 3600 seconds, where the hours appear in front.
    row("3v3", 0x7fffffff, 6, "c", 36000, "7fffffff", "3v3", "01:00:00");
    // Three humans fit none of the team modes; the mode comes from the beginning of the map name.
    // Nine frames are less than a second and give 00:00.
    row("last stand", 0xabc, 3, "survive_gardens", 9, "00000abc", "laststand", "00:00");
    // The beginning of the map name is compared with its letter case, so this one gets no mode.
    row("capital Survive", 0xabc, 3, "Survive_gardens", 9, "00000abc", "", "00:00");
    // Hours run on past 24 instead of starting again or turning into days.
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

    // Two participants are listed whatever the number of humans, since the mode is taken from the
    // number and not from the list.
    Match match = matchFrom(id, humans, 0, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")});
    match.map = map;
    match.frames = frames;
    add(match);

    const QStringList texts = rowTexts(shown(), 0);
    // Index 2, the Players text, is left out, as are the status and the time; other tests cover
    // them.
    QCOMPARE((QStringList{texts.at(0), texts.at(1), texts.at(3), texts.at(4)}), expected);
    // A map the table does not know shows as recorded, and never as markup.
    QCOMPARE(shown()->index(0, MatchListModel::MapColumn).data(Qt::DisplayRole).toString(), map);
    QCOMPARE(shown()->index(0, MatchListModel::MapColumn).data(MatchListModel::MapRole).toString(), map);
}

void TestMatchTable::playersText_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("marked");        // counted over both sides
    QTest::addColumn<QString>("markedName"); // where the text says it stands

    const QChar open(0x2068);
    const QChar close(0x2069);
    // U+202E forces the text after it to run right to left until something ends it.
    const QString rlo(QChar(0x202e));
    // Marking counts from zero through the first side and on into the second: A is 0, so B is 1.
    QTest::newRow("1v1") << QStringList{QStringLiteral("A")} << QStringList{QStringLiteral("B")}
                         << QString(open + QStringLiteral("A") + close + QStringLiteral(" vs ") + open
                                    + QStringLiteral("B") + close)
                         << 1 << QStringLiteral("B");
    // A name that turns the text right to left ends with its own isolate.
    QTest::newRow("right-to-left control in a name")
        << QStringList{rlo + QStringLiteral("evE"), QStringLiteral("Bo")}
        << QStringList{QStringLiteral("Cid")}
        << QString(open + rlo + QStringLiteral("evE") + close + QStringLiteral(", ") + open
                   + QStringLiteral("Bo") + close + QStringLiteral(" vs ") + open
                   + QStringLiteral("Cid") + close)
        << 0 << QString(rlo + QStringLiteral("evE"));
    // The first side holds two names, so index 3 is the second name of the second side.
    QTest::newRow("second name of the second side")
        << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo")}
        << QStringList{QStringLiteral("Cid"), QStringLiteral("Dee")}
        << QString(open + QStringLiteral("Anna") + close + QStringLiteral(", ") + open
                   + QStringLiteral("Bo") + close + QStringLiteral(" vs ") + open
                   + QStringLiteral("Cid") + close + QStringLiteral(", ") + open
                   + QStringLiteral("Dee") + close)
        << 3 << QStringLiteral("Dee");
    QTest::newRow("nobody marked") << QStringList{QStringLiteral("A")}
                                   << QStringList{QStringLiteral("B")}
                                   << QString(open + QStringLiteral("A") + close
                                              + QStringLiteral(" vs ") + open + QStringLiteral("B")
                                              + close)
                                   << -1 << QString();
    // Index 0 is a real name here, but without a text there is nowhere for it to stand, so no
    // place is reported.
    QTest::newRow("one side empty") << QStringList{QStringLiteral("A")} << QStringList()
                                    << QString() << 0 << QString();
}

void TestMatchTable::playersText()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, text);
    QFETCH(int, marked);
    QFETCH(QString, markedName);
    // The mark and the place can be left out, and asking for them must not change the text.
    QCOMPARE(MatchListModel::playersText(first, second), text);
    // Starts with values that are not a valid answer, so that a place left untouched is noticed.
    QPair<int, int> place(42, 42);
    QCOMPARE(MatchListModel::playersText(first, second, marked, &place), text);
    if (markedName.isEmpty()) {
        QCOMPARE(place, qMakePair(-1, 0));
    } else {
        // The place is a start and a length. In the first row the text is open, A, close, " vs ",
        // open, B, close, so B begins at index 8 with length 1, and the marks are at 7 and 9.
        QCOMPARE(text.mid(place.first, place.second), markedName);
        // The marks that isolate the name stay outside the place.
        QCOMPARE(text.at(place.first - 1), QChar(0x2068));
        QCOMPARE(text.at(place.first + place.second), QChar(0x2069));
    }
}

void TestMatchTable::mapNames_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("shown");

    // Pairs of the name a match records and the name the player reads. Apostrophes and word breaks
    // cannot be derived from the recorded name, so the pairs are written out.
    const char *const known[][2] = {
        {"1v1typhonlowlands", "Typhon Lowlands"}, {"2p_ashesoftyphon", "Ashes of Typhon"},
        {"2p_bay_of_grots", "Bay of Grots"}, {"2p_calderis_river", "Calderis River"},
        {"2p_calderisdunes", "Calderis Dunes"}, {"2p_calderisrefinery", "Calderis Refinery"},
        {"2p_catachanfort", "Catachan Fort"}, {"2p_fedrid_folly", "Fedrid's Folly"},
        {"2p_hive_city", "Hive City"}, {"2p_icestationobelis", "Ice Station Obelis"},
        {"2p_imperial_plaza", "Imperial Plaza"}, {"2p_judgmentofcarrion", "Judgment of Carrion"},
        {"2p_legishighstratum", "Legis High Stratum"}, {"2p_leviathan_eye", "Leviathan's Eye"},
        {"2p_leviathanhive", "Leviathan Hive"}, {"2p_lugganath_glacier", "Lugganath Glacier"},
        {"2p_mirage", "Mirage"}, {"2p_outerreaches", "Outer Reaches"},
        {"2p_paletoothgorge", "Paletooth Gorge"}, {"2p_plaza_primarus", "Plaza Primarus"},
        {"2p_questsdisaster", "Quest's Disaster"}, {"2p_sector95", "Sector 95"},
        {"2p_smallwhitewalls", "Small White Walls"}, {"2p_tallarnravine", "Tallarn Ravine"},
        {"2p_typhonswamp", "Typhon Swamp"}, {"2p_typhonswampredux", "Typhon Swamp Redux"},
        {"2p_wrazgotsleadfoot", "Wrazgot's Leadfoot"}, {"jarilosforge", "Jarilo's Forge"}};
    for (const auto &map : known)
        QTest::newRow(map[0]) << QString::fromLatin1(map[0]) << QString::fromLatin1(map[1]);
    // The whole name has to match: this one shares "calderis" with three known maps and is still
    // shown as recorded.
    QTest::newRow("unknown map") << QStringLiteral("6p_calderis") << QStringLiteral("6p_calderis");
    // Letter case counts as well; in lower case this would read Mirage.
    QTest::newRow("letter case differs") << QStringLiteral("2p_Mirage") << QStringLiteral("2p_Mirage");
    QTest::newRow("empty") << QString() << QString();
}

void TestMatchTable::mapNames()
{
    QFETCH(QString, map);
    QFETCH(QString, shown);

    Match match = matchFrom(7, 2, 0, {});
    match.map = map;
    add(match);
    // The local text named shown hides the method, so the method has to be called through this.
    const QModelIndex cell = this->shown()->index(0, MatchListModel::MapColumn);
    QCOMPARE(cell.data().toString(), shown);
    // The tooltip and the map role keep the recorded name even where the cell shows the display
    // name, so both can be read from one cell.
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), map);
    QCOMPARE(cell.data(MatchListModel::MapRole).toString(), map);
}

void TestMatchTable::laterNameUpdatesRow()
{
    HttpResponse eve;
    eve.body = "<steamID><![CDATA[Eve]]></steamID>\n<avatarIcon><![CDATA[x]]></avatarIcon>";
    // Id 5 is not among the fixed profiles, so this answer is the one that is sent.
    server.setResponse("/profiles/5", eve);
    // The new match asks for its unnamed player itself.
    QSignalSpy changed(history.get(), &MatchHistory::playersChanged);
    // Both spies are in place before the match is added, so that the change cannot slip by unseen.
    QSignalSpy cells(shown(), &QAbstractItemModel::dataChanged);
    add(matchFrom(3, 2, 0, {QStringLiteral("1 a 0 R"), QStringLiteral("5 1f 1 -")}));
    // The same index is read again after the name arrives. With a single row nothing can move, and
    // the update has to be a data change rather than a reset, which would make the index invalid.
    const QModelIndex players = shown()->index(0, MatchListModel::PlayersColumn);
    QCOMPARE(players.data().toString(), ::shown(QStringLiteral("Anna vs Player 5")));

    // Runs the event loop until the history reports the name. Before this point the answer could
    // not be processed, which is why the placeholder could be checked first.
    QVERIFY(changed.wait());
    QCOMPARE(changed.count(), 1);
    // The signal carries the row of the match whose players changed, here the first and only one.
    QCOMPARE(changed.first().at(0).toInt(), 0);
    QVERIFY(!cells.isEmpty());
    QCOMPARE(players.data().toString(), ::shown(QStringLiteral("Anna vs Eve")));
    // Kept with the match, so that a store has it for the next start.
    QCOMPARE(history->at(0).players.at(1).name, QStringLiteral("Eve"));
    QCOMPARE(history->at(0).players.at(1).avatarUrl, QStringLiteral("x"));
    QCOMPARE(profiles->name("5"), QStringLiteral("Eve"));
}

void TestMatchTable::playerNames_data()
{
    QTest::addColumn<QString>("participant"); // the opponent, on team 1
    QTest::addColumn<QString>("kept");        // a name kept with the match
    QTest::addColumn<QString>("name");        // as the player reads it
    QTest::addColumn<QString>("tip");         // the opponent in the Players tooltip
    QTest::addColumn<QString>("exported");    // the name a copy for a spreadsheet carries

    const QChar open(0x2068);
    const QChar close(0x2069);
    const QString steamId = QStringLiteral("76561198012344321");
    // The match itself keeps no name for this player; what is shown comes from the profile looked
    // up in init().
    QTest::newRow("named on Steam") << QStringLiteral("2 b 1 -") << QString()
                                    << QStringLiteral("Bo") << QString(open + QStringLiteral("Bo") + close)
                                    << QStringLiteral("Bo");
    // This Steam id has no profile on the server, so the name kept with the match is what remains
    // to be shown.
    QTest::newRow("name kept with the match")
        << QStringLiteral("%1 b 1 -").arg(steamId) << QStringLiteral("Karl")
        << QStringLiteral("Karl") << QString(open + QStringLiteral("Karl") + close)
        << QStringLiteral("Karl");
    // The placeholder shows the last four digits after an ellipsis. Because these can be the same
    // for two players, the tooltip adds the full id. The export leaves the name empty, so a
    // placeholder cannot be taken for a name.
    QTest::newRow("no name yet: the end of the Steam id")
        << QStringLiteral("%1 b 1 -").arg(steamId) << QString()
        << QString(QStringLiteral("Player ") + QChar(0x2026) + QStringLiteral("4321"))
        << QString(open + QStringLiteral("Player ") + QChar(0x2026) + QStringLiteral("4321") + close
                   + QStringLiteral(" (Steam id ") + steamId + QLatin1Char(')'))
        << QString();
    // The relic number b is 11 in decimal, and the kept name is that same number, so it is treated
    // as missing. The export still carries "11", because it gives what was kept.
    QTest::newRow("a profile number kept by an older version is no name")
        << QStringLiteral("%1 b 1 -").arg(steamId) << QStringLiteral("11")
        << QString(QStringLiteral("Player ") + QChar(0x2026) + QStringLiteral("4321"))
        << QString(open + QStringLiteral("Player ") + QChar(0x2026) + QStringLiteral("4321") + close
                   + QStringLiteral(" (Steam id ") + steamId + QLatin1Char(')'))
        << QStringLiteral("11");
    // The leading space leaves the Steam id empty. 1f4 is 500 in decimal, which is the next best
    // thing to call the player by.
    QTest::newRow("no Steam id: the profile number")
        << QStringLiteral(" 1f4 1 -") << QString() << QStringLiteral("Player 500")
        << QString(open + QStringLiteral("Player 500") + close) << QString();
    // The flag A comes before the number: without it this player would read as Player 501.
    QTest::newRow("AI player") << QStringLiteral(" 1f5 1 A") << QString()
                               << QStringLiteral("AI player")
                               << QString(open + QStringLiteral("AI player") + close) << QString();
}

void TestMatchTable::playerNames()
{
    QFETCH(QString, participant);
    QFETCH(QString, kept);
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QFETCH(QString, exported);

    Match match = matchFrom(7, 2, 0, {QStringLiteral("1 a 0 R"), participant});
    // Index 1 is the opponent, index 0 is Anna, who comes first in the list above.
    match.players[1].name = kept;
    add(match);

    const QModelIndex players = shown()->index(0, MatchListModel::PlayersColumn);
    QCOMPARE(players.data().toString(), ::shown(QStringLiteral("Anna vs ") + name));
    // Teams are numbered from one in the tooltip although they are recorded from zero, and names
    // are isolated just as in the cell.
    QCOMPARE(players.data(Qt::ToolTipRole).toString(),
             QString(QStringLiteral("Team 1: ") + QChar(0x2068) + QStringLiteral("Anna")
                     + QChar(0x2069) + QStringLiteral("\nTeam 2: ") + tip));
    // The detail window reads the same name.
    QCOMPARE(history->named(0).players.at(1).name, name);
    // What is kept and reported stays as it was; a copy for a spreadsheet
    // carries the Steam id, not the placeholder.
    QCOMPARE(history->at(0).players.at(1).name, kept);
    table->selectRow(0);
    // The copy has a header line first and then a line for each selected row, with the fields
    // separated by tabs.
    const QStringList copied = table->selectedText().split(QLatin1Char('\n'));
    const QStringList header = copied.value(0).split(QLatin1Char('\t'));
    const QStringList fields = copied.value(1).split(QLatin1Char('\t'));
    // The column is found by its heading, so this test does not depend on how many columns come
    // before it. The Steam id has to follow directly after the name.
    const int column = header.indexOf(QStringLiteral("Player 2 name"));
    // Rules out -1, a heading that was not found, and also the first column.
    QVERIFY(column > 0);
    QCOMPARE(fields.value(column), exported);
    QCOMPARE(fields.value(column + 1), QString::fromUtf8(history->at(0).players.at(1).steamId));
}

namespace {

// The first and last pixel column of a cell in which text is painted.
QPair<int, int> inkSpan(const QImage &image, const QRect &cell)
{
    // The background is read near the top edge of the cell, above the letters. Taking it from the
    // cell itself makes the measurement work on tinted and on selected rows alike.
    const QColor ground(image.pixel(cell.center().x(), cell.top() + 1));
    int left = -1;
    int right = -1;
    // Starts one pixel inside the edges, so that grid lines are not taken for text.
    for (int x = cell.left() + 1; x < cell.right(); ++x) {
        for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
            // Compares lightness and asks for a clear difference, so that the faint edges of
            // smoothed letters do not count as ink.
            if (qAbs(QColor(image.pixel(x, y)).lightness() - ground.lightness()) > 80) {
                if (left < 0)
                    left = x;
                right = x;
                // One inked pixel settles this column. The left end is set once, the right end
                // moves on with each further column, and a cell without ink gives -1 for both.
                break;
            }
        }
    }
    return qMakePair(left, right);
}

} // namespace

void TestMatchTable::ownNameBold_data()
{
    QTest::addColumn<QStringList>("participants");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("rightToLeft");

    const QStringList firstSide{QStringLiteral("7 70 0 R"), QStringLiteral("8 80 1 -")};
    QTest::newRow("own name on the first side")
        << firstSide << QStringLiteral("Wolfgang Amadeus") << false << false;
    // The user is the last of four, so the bold part is at the end of the text and its place has
    // to be counted over both sides.
    QTest::newRow("own name on the second side of a 2v2")
        << QStringList{QStringLiteral("7 70 0 -"), QStringLiteral("8 80 0 -"),
                       QStringLiteral("9 90 1 -"), QStringLiteral("10 a0 1 R")}
        << QStringLiteral("Penelope Winters") << false << false;
    // The user has a row in the match but no place in the Players text, so nothing may be bold and
    // the two rows must be equally wide.
    QTest::newRow("user only watched")
        << QStringList{QStringLiteral("7 70 0 -"), QStringLiteral("9 90 -1 R"),
                       QStringLiteral("8 80 1 -")}
        << QString() << false << false;
    QTest::newRow("selected") << firstSide << QStringLiteral("Wolfgang Amadeus") << true << false;
    QTest::newRow("right to left")
        << firstSide << QStringLiteral("Wolfgang Amadeus") << false << true;
}

void TestMatchTable::ownNameBold()
{
    QFETCH(QStringList, participants);
    QFETCH(QString, bold);
    QFETCH(bool, selected);
    QFETCH(bool, rightToLeft);

    // Ids 7 to 10 have no profile, so these names are the ones shown. The users' names are long,
    // which makes the difference between plain and bold wide enough to measure.
    const QHash<QByteArray, QString> names{{"7", QStringLiteral("Wolfgang Amadeus")},
                                           {"8", QStringLiteral("Bartholomew")},
                                           {"9", QStringLiteral("Max")},
                                           {"10", QStringLiteral("Penelope Winters")}};
    const auto named = [&names](Match match) {
        for (Player &player : match.players)
            player.name = names.value(player.steamId);
        return match;
    };
    // The twin match differs in the flags alone: "7 70 0 R" becomes "7 70 0 -". Whatever differs
    // in the drawing then comes from the user's mark.
    QStringList plain;
    for (const QString &participant : participants)
        plain << participant.left(participant.size() - 1) + QLatin1Char('-');
    if (rightToLeft)
        table->setLayoutDirection(Qt::RightToLeft);
    table->resize(1200, 200);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    // The match, and the same match with nobody marked as the user.
    add(named(matchFrom(1, 2, 0, participants)));
    add(named(matchFrom(2, 2, 0, plain)));
    // Rows are looked up by key, because the order in which the view puts the two matches is of no
    // concern here.
    const int row = table->rowOf(QStringLiteral("00000001"));
    const int plainRow = table->rowOf(QStringLiteral("00000002"));
    // Both cells must hold the same text, otherwise their widths could not be compared.
    QCOMPARE(shown()->index(row, MatchListModel::PlayersColumn).data().toString(),
             shown()->index(plainRow, MatchListModel::PlayersColumn).data().toString());
    if (selected) {
        // Makes the cell current and selects its whole row, so that the Players cell is drawn with
        // the selected look too.
        table->selectionModel()->setCurrentIndex(shown()->index(row, MatchListModel::IdColumn),
                                                 QItemSelectionModel::ClearAndSelect
                                                     | QItemSelectionModel::Rows);
    }

    // Room to spare, so that the side the text keeps to shows.
    table->setColumnWidth(MatchListModel::PlayersColumn,
                          table->columnWidth(MatchListModel::PlayersColumn) + 100);
    // The viewport is grabbed rather than the whole table, since visualRect() gives positions
    // within the viewport.
    const QImage image = table->viewport()->grab().toImage();
    const QRect cell = table->visualRect(shown()->index(row, MatchListModel::PlayersColumn));
    const QRect plainCell = table->visualRect(shown()->index(plainRow, MatchListModel::PlayersColumn));
    const QPair<int, int> ink = inkSpan(image, cell);
    const QPair<int, int> plainInk = inkSpan(image, plainCell);
    QVERIFY(ink.first >= 0 && plainInk.first >= 0);

    // Wider by what the bold name takes more, and by nothing else.
    const QFont font = table->font();
    QFont boldFont = font;
    boldFont.setBold(true);
    // The expected growth is the width of the user's name in bold minus its width in the normal
    // font. It is rounded once at the end, so that fractions of a pixel do not add up.
    const int extra = bold.isEmpty() ? 0
                                     : qRound(QFontMetricsF(boldFont).horizontalAdvance(bold)
                                              - QFontMetricsF(font).horizontalAdvance(bold));
    // Where the font has no noticeably wider bold, the comparison below would pass without proving
    // anything, so this is checked first.
    QVERIFY(bold.isEmpty() || extra >= 6);
    const int widened = (ink.second - ink.first) - (plainInk.second - plainInk.first);
    // Two pixels of play allow for rounding at both ends of the text.
    QVERIFY2(qAbs(widened - extra) <= 2,
             qPrintable(QStringLiteral("%1 pixels wider, expected %2").arg(widened).arg(extra)));
    // The text keeps to the side the layout direction puts it at, whole.
    const int before = ink.first - cell.left();
    const int after = cell.right() - ink.second;
    // The column was widened by 100 pixels, so the far side must have at least 90 free and the
    // near side at most 8. Text cut off or drawn in the middle would fail one of the two.
    QVERIFY2(qMin(before, after) <= 8 && qMax(before, after) >= 90
                 && (rightToLeft ? after < before : before < after),
             qPrintable(QStringLiteral("%1 before, %2 after").arg(before).arg(after)));
}

void TestMatchTable::newRowLandsInSortOrder()
{
    const auto key = [this](int row) { return shown()->index(row, 0).data().toString(); };
    // Added out of order, so that neither the order of arrival nor its reverse equals the order by
    // id.
    add(matchFrom(3, 2, 0, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")}));
    add(matchFrom(1, 2, 0, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")}));
    add(matchFrom(2, 2, 0, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 -")}));
    table->sortByColumn(MatchListModel::IdColumn, Qt::DescendingOrder);
    QCOMPARE(key(0), QStringLiteral("00000003"));
    QCOMPARE(key(2), QStringLiteral("00000001"));

    // The sorting is already set when this match arrives. 0x10 is 16, the highest id so far, and
    // must go to the top without another sort.
    add(matchFrom(0x10, 2, 1, {QStringLiteral("1 a 0 -"), QStringLiteral("2 b 1 R")}));
    QCOMPARE(shown()->rowCount(), 4);
    QCOMPARE(key(0), QStringLiteral("00000010"));
    QCOMPARE(colourName(shown()->index(0, 0)), QStringLiteral("won"));
    table->sortByColumn(MatchListModel::IdColumn, Qt::AscendingOrder);
    // 0xa is 10 and belongs between 3 and 16. The keys all have eight digits, so sorting them as
    // text gives the order of the numbers.
    add(matchFrom(0xa, 2, 1, {}));
    QStringList keys;
    for (int row = 0; row < shown()->rowCount(); ++row)
        keys << key(row);
    QCOMPARE(keys, (QStringList{QStringLiteral("00000001"), QStringLiteral("00000002"),
                                QStringLiteral("00000003"), QStringLiteral("0000000a"),
                                QStringLiteral("00000010")}));
    // rowOf() and keyAt() have to undo each other in view order, and a key that is not in the
    // table gives -1.
    QCOMPARE(table->rowOf(QStringLiteral("0000000a")), 3);
    QCOMPARE(table->keyAt(3), QStringLiteral("0000000a"));
    QCOMPARE(table->rowOf(QStringLiteral("000000ff")), -1);
}

void TestMatchTable::newestStaysInView()
{
    // At this height about nine rows of 22 pixels fit at most, so thirty matches cannot all be in
    // view.
    table->resize(600, 200);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    int count = 0;
    const QDateTime start(QDate(2026, 3, 14), QTime(12, 0));
    // Id and time rise together, so the match added last has both the highest key and the latest
    // time.
    const auto addAt = [&](int minutes) {
        Match match = matchFrom(++count, 2, 0, {});
        match.registeredAt = start.addSecs(60 * minutes);
        // The end has the same clock time as the registration, which keeps both on the same day
        // and the order by time clear.
        match.endedAt = match.registeredAt.time().toString(QStringLiteral("HH:mm:ss.00"));
        add(match);
    };
    // A row scrolled out of view has a rectangle outside the viewport. A row that is partly
    // visible counts as in view.
    const auto inView = [this](int row) {
        const QRect rect = table->visualRect(shown()->index(row, 0));
        return table->viewport()->rect().intersects(rect);
    };
    const auto key = [this](int row) { return shown()->index(row, 0).data().toString(); };
    for (int minutes = 0; minutes < 30; ++minutes)
        addAt(minutes);
    // Newest first, and in view.
    QCOMPARE(key(0), QStringLiteral("0000001e"));
    QVERIFY(inView(0));

    // The player scrolled down to older matches: a new one does not pull the view up.
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    addAt(30);
    QCOMPARE(key(0), QStringLiteral("0000001f"));
    QVERIFY(!inView(0));

    // Oldest first and at the end: the newest is followed there.
    table->sortByColumn(MatchListModel::TimeColumn, Qt::AscendingOrder);
    // Following the newest match depends on where the view stands, so it is first brought to the
    // end at which new matches now arrive.
    table->scrollToBottom();
    addAt(31);
    const int last = shown()->rowCount() - 1;
    QCOMPARE(key(last), QStringLiteral("00000020"));
    QVERIFY(inView(last));
}

void TestMatchTable::matchTime_data()
{
    QTest::addColumn<QString>("endedAt");
    QTest::addColumn<QDateTime>("registeredAt");
    QTest::addColumn<QDateTime>("expected");

    const QDate day(2026, 3, 14);
    // The digits after the point are hundredths of a second: .07 is 70 milliseconds. The
    // registration gives the date and not the time.
    QTest::newRow("same moment") << QStringLiteral("21:09:08.07")
                                 << QDateTime(day, QTime(21, 9, 10))
                                 << QDateTime(day, QTime(21, 9, 8, 70));
    // The log gives a clock time without a date. On the day of registration 23:59:58 would lie
    // almost a whole day ahead, so the match must have ended the day before.
    QTest::newRow("ended before midnight, registered after")
        << QStringLiteral("23:59:58.50") << QDateTime(day, QTime(0, 0, 3))
        << QDateTime(day.addDays(-1), QTime(23, 59, 58, 500));
    QTest::newRow("just after midnight") << QStringLiteral("00:00:01.00")
                                         << QDateTime(day, QTime(0, 0, 4))
                                         << QDateTime(day, QTime(0, 0, 1));
    // An end later than the registration does not by itself mean the day before: one minute ahead
    // stays on the same day.
    QTest::newRow("game clock a little ahead") << QStringLiteral("12:01:00.00")
                                               << QDateTime(day, QTime(12, 0, 0))
                                               << QDateTime(day, QTime(12, 1, 0));
    QTest::newRow("no time stamp: the registration")
        << QString() << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(8, 0));
    // 25:99 is not a time of day, and the result is the same as with no time stamp at all.
    QTest::newRow("damaged time stamp") << QStringLiteral("25:99:00.00")
                                        << QDateTime(day, QTime(8, 0))
                                        << QDateTime(day, QTime(8, 0));
}

void TestMatchTable::matchTime()
{
    QFETCH(QString, endedAt);
    QFETCH(QDateTime, registeredAt);
    QFETCH(QDateTime, expected);
    // Works on a bare match, without history or table, because endTime() needs just these fields.
    Match match;
    match.endedAt = endedAt;
    match.registeredAt = registeredAt;
    QCOMPARE(match.endTime(), expected);
    // The date the log gives wins over the registration's.
    match.endDateTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    QCOMPARE(match.endTime(), match.endDateTime);
}

void TestMatchTable::sortAcrossMidnightAndDays()
{
    // Played in this order over two evenings; the table gets them mixed up.
    struct Played { int id; const char *ended; int day; const char *registered; };
    // The day is that of the registration. Match 3 ended just before midnight on the 13th and was
    // registered on the 14th, so its date has to be worked out.
    const Played played[] = {
        {1, "22:30:00.00", 13, "22:30:05"}, {2, "23:58:00.00", 13, "23:58:04"},
        {3, "23:59:59.90", 14, "00:00:02"}, {4, "00:16:00.00", 14, "00:16:03"},
        {5, "02:37:00.00", 14, "02:37:02"}, {6, "21:00:00.00", 14, "21:00:03"},
        {7, "00:05:00.00", 15, "00:05:01"}};
    // Hands over ids 5, 1, 7, 3, 6, 2, 4, so an order of arrival cannot be mistaken for an order
    // of time.
    for (int index : {4, 0, 6, 2, 5, 1, 3}) {
        const Played &p = played[index];
        Match match = matchFrom(p.id, 2, 0, {});
        match.endedAt = QString::fromLatin1(p.ended);
        match.registeredAt = QDateTime(QDate(2026, 3, p.day),
                                       QTime::fromString(QString::fromLatin1(p.registered), QStringLiteral("HH:mm:ss")));
        add(match);
    }
    // The ids have a single digit, so the last character of the key is enough to name a match.
    const auto keys = [this] {
        QStringList all;
        for (int row = 0; row < shown()->rowCount(); ++row)
            all << shown()->index(row, 0).data().toString().right(1);
        return all.join(QString());
    };
    // Without a call to sort, the table already shows the newest match first.
    QCOMPARE(keys(), QStringLiteral("7654321"));
    table->sortByColumn(MatchListModel::TimeColumn, Qt::AscendingOrder);
    QCOMPARE(keys(), QStringLiteral("1234567"));
    // Row 2 is match 3, and the cell shows the day it ended, not the day it was registered.
    QCOMPARE(shown()->index(2, MatchListModel::TimeColumn).data().toString(), QStringLiteral("2026-03-13 23:59"));
    // Sorting by another column in between shows that the order by time is built anew and does not
    // rest on the earlier one.
    table->sortByColumn(MatchListModel::DurationColumn, Qt::AscendingOrder);
    table->sortByColumn(MatchListModel::TimeColumn, Qt::DescendingOrder);
    QCOMPARE(keys(), QStringLiteral("7654321"));
}

void TestMatchTable::reportState_data()
{
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QDateTime>("when");  // reportedAt or nextTry
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");

    // Today's date makes the tooltips use the short form with the time alone. The fixed date in
    // March is for the form with the date in front.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(14, 5, 9));
    const QDateTime earlier(QDate(2026, 3, 13), QTime(23, 59, 1));
    QTest::newRow("never tried") << false << false << QString() << QDateTime()
                                 << QStringLiteral("not sent") << QStringLiteral("Not sent yet");
    QTest::newRow("sending") << false << true << QString() << QDateTime()
                             << QStringLiteral("sending...")
                             << QStringLiteral("Sending the report to the league");
    // The cell stays short and the reason moves into the tooltip, together with the time of the
    // next try.
    QTest::newRow("HTTP status")
        << false << false << QStringLiteral("HTTP status 503") << today << QStringLiteral("not sent")
        << QStringLiteral("HTTP status 503, next try 14:05");
    QTest::newRow("connection refused") << false << false << QStringLiteral("Connection refused")
                                        << today << QStringLiteral("not sent")
                                        << QStringLiteral("Connection refused, next try 14:05");
    // After a refusal no next try is planned, so the tooltip says how to send again instead of
    // giving a time.
    QTest::newRow("refused by the league")
        << false << false << QStringLiteral("Refused by the league: 400 Bad Request: unknown map")
        << QDateTime() << QStringLiteral("Refused")
        << QStringLiteral("Refused by the league: 400 Bad Request: unknown map\nNot sent again by "
                          "itself: Send again (F5) tries once more.");
    QTest::newRow("league busy")
        << false << false << QStringLiteral("League busy (503 Service Unavailable)") << today
        << QStringLiteral("not sent")
        << QStringLiteral("League busy (503 Service Unavailable), next try 14:05");
    QTest::newRow("league not reachable")
        << false << false << QStringLiteral("League not reachable (connection refused)") << today
        << QStringLiteral("not sent")
        << QStringLiteral("League not reachable (connection refused), next try 14:05");
    QTest::newRow("refused by the league, with its words")
        << false << false << QStringLiteral("Refused by the league (400 Bad Request): duplicate match")
        << QDateTime() << QStringLiteral("Refused")
        << QStringLiteral("Refused by the league (400 Bad Request): duplicate match\nNot sent again "
                          "by itself: Send again (F5) tries once more.");
    // Not a refusal and without a planned try: the tooltip is the bare reason, with nothing added.
    QTest::newRow("lost for another reason") << false << false << QStringLiteral("disk full")
                                             << QDateTime() << QStringLiteral("not sent")
                                             << QStringLiteral("disk full");
    QTest::newRow("timed out, next try another day")
        << false << false << QStringLiteral("timed out") << earlier << QStringLiteral("not sent")
        << QStringLiteral("timed out, next try 2026-03-13 23:59");
    // Here the reason is replaced rather than repeated, since the player is told what the report
    // is waiting for.
    QTest::newRow("no league address")
        << false << false << QStringLiteral("no league address set") << QDateTime()
        << QStringLiteral("not sent") << QStringLiteral("Waiting for a league address");
    QTest::newRow("accepted") << true << false << QString() << today << QStringLiteral("OK")
                              << QStringLiteral("Reported at 14:05");
    QTest::newRow("accepted another day") << true << false << QString() << earlier
                                          << QStringLiteral("OK")
                                          << QStringLiteral("Reported at 2026-03-13 23:59");
    // Without a time the tooltip still says that the report arrived and leaves out the "at".
    QTest::newRow("accepted, time unknown") << true << false << QString() << QDateTime()
                                            << QStringLiteral("OK")
                                            << QStringLiteral("Reported to the league");
    // Both flags are set, and the accepted report decides the text.
    QTest::newRow("accepted wins over sending") << true << true << QString() << today
                                                << QStringLiteral("OK")
                                                << QStringLiteral("Reported at 14:05");
}

void TestMatchTable::reportState()
{
    QFETCH(bool, reported);
    QFETCH(bool, sending);
    QFETCH(QString, reason);
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);

    // A second match without any report data shows that the state of one row does not spill over
    // into another.
    Match other = matchFrom(1, 2, 0, {});
    Match match = matchFrom(2, 2, 0, {});
    match.reported = reported;
    match.sending = sending;
    match.reportError = reason;
    (reported ? match.reportedAt : match.nextTry) = when;
    // How the uploader told the last try to end, by the rows' reasons.
    match.lastTry = reason.isEmpty()                               ? Match::LastTry::None
                    : reason.startsWith(QLatin1String("Refused"))  ? Match::LastTry::Refused
                    : reason == QLatin1String("no league address set") ? Match::LastTry::NoAddress
                                                                   : Match::LastTry::Failed;
    add(other);
    add(match);

    const int row = table->rowOf(match.matchKey());
    const QModelIndex cell = shown()->index(row, MatchListModel::StatusColumn);
    QCOMPARE(cell.data().toString(), text);
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), tooltip);
    // The status column sorts by the very text it shows, so equal states stand together.
    QCOMPARE(cell.data(MatchListModel::SortRole).toString(), text);
    const QModelIndex untouched =
        shown()->index(table->rowOf(other.matchKey()), MatchListModel::StatusColumn);
    QCOMPARE(untouched.data().toString(), QStringLiteral("not sent"));
}

void TestMatchTable::matchTitle_data()
{
    QTest::addColumn<int>("humans");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QDateTime>("ended");
    QTest::addColumn<QString>("title");

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(21, 14, 37));
    const QDateTime earlier(QDate(2026, 3, 13), QTime(23, 59, 1));
    QTest::newRow("2v2 today") << 4 << QStringLiteral("2p_hive_city") << today
                               << QStringLiteral("2v2 on Hive City, 21:14");
    QTest::newRow("1v1 another day") << 2 << QStringLiteral("2p_hive_city") << earlier
                                     << QStringLiteral("1v1 on Hive City, 2026-03-13 23:59");
    QTest::newRow("map without a display name")
        << 6 << QStringLiteral("6p_unknown_ground") << today
        << QStringLiteral("3v3 on 6p_unknown_ground, 21:14");
    // Three humans on an ordinary map give no mode, and the "on" goes with it, leaving map and
    // time.
    QTest::newRow("no mode") << 3 << QStringLiteral("2p_hive_city") << today
                             << QStringLiteral("Hive City, 21:14");
    // Without mode, map and time there is nothing to put together, so a fixed phrase stands in for
    // the title.
    QTest::newRow("nothing known") << 3 << QString() << QDateTime() << QStringLiteral("A match");
}

void TestMatchTable::matchTitle()
{
    QFETCH(int, humans);
    QFETCH(QString, map);
    QFETCH(QDateTime, ended);
    QFETCH(QString, title);

    // The id 1001 gives the key 000003e9, which none of the expected titles contains by chance.
    Match match = matchFrom(1001, humans, 0, {});
    match.humans = humans;
    match.map = map;
    // The current time is passed in; whether the title shows the time alone or with the date
    // depends on comparing the day of the match with it.
    QCOMPARE(MatchListModel::matchTitle(match, ended, QDateTime::currentDateTime()), title);
    // Never the key the league knows the match by.
    QVERIFY(!title.contains(match.matchKey()));
}

void TestMatchTable::emptyListSaysWhatHappens()
{
    // Pixels in the middle of the list that differ from its background.
    const auto inkInTheMiddle = [this] {
        table->resize(900, 400);
        const QImage image = table->viewport()->grab().toImage();
        const QColor background = table->palette().color(QPalette::Base);
        int ink = 0;
        // Looks at the middle third alone. With a height near 400 that begins more than a hundred
        // pixels down, well below a single row of 22 pixels at the top.
        for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != background)
                    ++ink;
            }
        }
        return ink;
    };
    QVERIFY(MatchTable::emptyText().contains(QStringLiteral("Vantor")));
    // Asks for a fair number of pixels, so that a stray dot or line does not pass for a text.
    QVERIFY(inkInTheMiddle() > 50);
    add(matchFrom(1, 2, 0, {}));
    // Not one differing pixel may remain, so the hint has to go as soon as there is a match.
    QCOMPARE(inkInTheMiddle(), 0);
}

void TestMatchTable::filterLeavingNothingSaysSo_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("height");
    QTest::newRow("small font") << 8 << 400;
    QTest::newRow("usual font") << 10 << 400;
    QTest::newRow("large font") << 20 << 400;
    // A low list leaves little room for the text and its button, which must still fit above each
    // other.
    QTest::newRow("low list") << 10 << 160;
}

void TestMatchTable::filterLeavingNothingSaysSo()
{
    QFETCH(int, pointSize);
    QFETCH(int, height);
    QFont font = table->font();
    font.setPointSize(pointSize);
    // Set before the table is shown, so that text and button are laid out with this font from the
    // start.
    table->setFont(font);
    table->resize(900, height);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    QPushButton *clear = table->clearFilterButton();
    QVERIFY(clear);
    QVERIFY(!clear->isVisible()); // an empty history: the first-start hint
    // A table with rows needs neither the hint nor the button, so the button must stay hidden
    // after this.
    add(matchFrom(1, 2, 0, {QStringLiteral("1 1000 0 R"), QStringLiteral("2 1001 1 -")}));
    QTRY_COMPARE(shown()->rowCount(), 1);
    QVERIFY(!clear->isVisible());

    // The match stays in the history and is just hidden by the filter. That is what separates this
    // state from the empty history above.
    MatchFilter filter;
    filter.setText(QStringLiteral("nobody-by-this-name"));
    table->filterProxy()->setMatchFilter(filter);
    QTRY_COMPARE(shown()->rowCount(), 0);
    // The button may appear a little after the rows have gone, so this waits instead of checking
    // once.
    QTRY_VERIFY(clear->isVisible());
    QCOMPARE(clear->text(), QStringLiteral("Clear the filter"));
    QCOMPARE(MatchTable::noMatchText(), QStringLiteral("No match fits the filter."));
    QVERIFY(table->viewport()->rect().contains(clear->geometry()));
    // The text stands above its button, whole, never under it.
    const QRect text = table->noMatchTextRect();
    QVERIFY(table->viewport()->rect().contains(text));
    // Strictly above: the last line of the text may not share a pixel row with the button.
    QVERIFY2(text.bottom() < clear->geometry().top(),
             qPrintable(QStringLiteral("text ends at %1, button begins at %2")
                            .arg(text.bottom())
                            .arg(clear->geometry().top())));
    // A rectangle squeezed flatter than one line would pass the checks above and still cut the
    // text off.
    QVERIFY(text.height() >= table->fontMetrics().height());
    QSignalSpy cleared(table.get(), &MatchTable::clearFilterRequested);
    // The click asks for the filter to be cleared and nothing more. The table does not clear it by
    // itself here; the test does so below.
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(cleared.size(), 1);

    // A filter that fits again: the button goes.
    table->filterProxy()->setMatchFilter(MatchFilter());
    QTRY_COMPARE(shown()->rowCount(), 1);
    QTRY_VERIFY(!clear->isVisible());
}

void TestMatchTable::selectedRowKeepsItsColour_data()
{
    QTest::addColumn<int>("winner");
    QTest::addColumn<QColor>("selected");

    // The user is on team 0, so winner 0 is a win and winner 1 a loss. The values are those of the
    // selected look, which is different from the light tint of an unselected row.
    QTest::newRow("won") << 0 << QColor(40, 115, 40);
    QTest::newRow("lost") << 1 << QColor(150, 40, 40);
}

void TestMatchTable::selectedRowKeepsItsColour()
{
    QFETCH(int, winner);
    QFETCH(QColor, selected);

    table->resize(900, 200);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    add(matchFrom(1, 2, winner, {QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 -")}));
    table->selectRow(0);
    const QImage image = table->viewport()->grab().toImage();
    // The right end of the Mode cell holds no text.
    const QRect mode = table->visualRect(shown()->index(0, MatchListModel::ModeColumn));
    // Compared exactly, with no tolerance, since the selected colour is expected to cover the
    // background completely.
    QCOMPARE(QColor(image.pixel(mode.right() - 3, mode.center().y())), selected);
    // The stripe at the row's start marks it as well.
    const QRect id = table->visualRect(shown()->index(0, MatchListModel::IdColumn));
    // Read one pixel from the left edge, inside the stripe and before the text of the cell begins.
    QCOMPARE(QColor(image.pixel(id.left() + 1, id.center().y())), selected);
}

void TestMatchTable::rowColours_data()
{
    QTest::addColumn<int>("winner");
    QTest::addColumn<QString>("reporter");  // participant flag of player 1
    QTest::addColumn<QString>("colour");

    QTest::newRow("won") << 0 << QStringLiteral("R") << QStringLiteral("won");
    QTest::newRow("lost") << 1 << QStringLiteral("R") << QStringLiteral("lost");
    QTest::newRow("watched") << 0 << QStringLiteral("-") << QStringLiteral("none");
}

void TestMatchTable::rowColours()
{
    QFETCH(int, winner);
    QFETCH(QString, reporter);
    QFETCH(QString, colour);

    table->resize(900, 200);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    add(matchFrom(1, 2, winner, {QStringLiteral("1 a 0 ") + reporter, QStringLiteral("2 b 1 -")}));
    const QImage image = table->viewport()->grab().toImage();
    const QColor base = table->palette().color(QPalette::Base);
    // A watched match gets a fully transparent tint, so the blending below returns the plain base
    // colour and needs no case of its own.
    const QColor tint = colour == QLatin1String("won")    ? MatchTable::rowColour(int(MatchFacts::Side::Won), false, table->palette())
                        : colour == QLatin1String("lost") ? MatchTable::rowColour(int(MatchFacts::Side::Lost), false, table->palette())
                                                          : QColor(Qt::transparent);
    // The tint laid over the view's base, in every cell of the row.
    const auto over = [&](int channel, int tinted) {
        // Ordinary blending of one channel. With a tint of 40 at alpha 60 over a base of 255 it
        // gives (40 * 60 + 255 * 195) / 255 = 204.
        return (tinted * tint.alpha() + channel * (255 - tint.alpha())) / 255;
    };
    const QColor expected(over(base.red(), tint.red()), over(base.green(), tint.green()),
                          over(base.blue(), tint.blue()));
    // Begins at the Mode column, because the first column also carries the stripe at the row's
    // start.
    for (int column = MatchListModel::ModeColumn; column < MatchListModel::ColumnCount; ++column) {
        const QRect cell = table->visualRect(shown()->index(0, column));
        if (cell.right() >= image.width())
            break; // out of view
        // The bottom right corner, two pixels in, is clear of the text and of the cell's edge.
        const QColor painted(image.pixel(cell.right() - 2, cell.bottom() - 2));
        // Two steps per channel allow for different rounding in the painting and in the
        // calculation above.
        QVERIFY2(qAbs(painted.red() - expected.red()) <= 2
                     && qAbs(painted.green() - expected.green()) <= 2
                     && qAbs(painted.blue() - expected.blue()) <= 2,
                 qPrintable(QStringLiteral("column %1: %2, expected %3")
                                .arg(column)
                                .arg(painted.name(), expected.name())));
    }
}

void TestMatchTable::modelPassesTheTester()
{
    QAbstractItemModelTester tester(model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The model and the proxy send their own signals, so each gets a tester. Both are there before
    // the first row, so that insertions are watched as well.
    QAbstractItemModelTester proxyTester(shown(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    add(matchFrom(1, 2, 0, {QStringLiteral("1 a 0 R"), QStringLiteral("2 b 1 -")}));
    // Ids 2 to 11 are ten matches with player 5, registered in one batch. Match 1, added before,
    // does not have him.
    for (int id = 2; id < 12; ++id)
        history->take(matchFrom(id, 4, id % 2, {QStringLiteral("1 a 0 R"), QStringLiteral("5 c 1 -")}));
    history->flush();
    // The rows are sorted by the text that the arriving name is about to change, so they may have
    // to move while the tester is watching.
    table->sortByColumn(MatchListModel::PlayersColumn, Qt::AscendingOrder);
    HttpResponse eve;
    eve.body = "<steamID><![CDATA[Eve]]></steamID>\n";
    server.setResponse("/profiles/5", eve);
    QSignalSpy changed(history.get(), &MatchHistory::playersChanged);
    profiles->lookUp(QStringLiteral("5"));
    // One signal for each match with player 5. Match 1 must not be reported, so the count is 10
    // although there are 11 rows.
    QTRY_COMPARE(changed.count(), 10);
    QCOMPARE(model->rowCount(), 11);
}

void TestMatchTable::batchIsOneInsertion()
{
    // Listens to the source model, since the proxy could break up an insertion to fit its own
    // order.
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    history->take(matchFrom(1, 2, 0, {}));
    // A match without a number and one already handed over are dropped.
    history->take(matchFrom(-1, 2, 0, {}));
    // Of the five matches handed over, 1, 2 and 3 remain, so the batch makes three rows.
    history->take(matchFrom(2, 2, 0, {}));
    history->take(matchFrom(1, 2, 0, {}));
    history->take(matchFrom(3, 2, 0, {}));
    // Registered together once the event loop comes back.
    QCOMPARE(model->rowCount(), 0);
    QTRY_COMPARE(model->rowCount(), 3);
    QCOMPARE(inserted.count(), 1);
    // The signal carries the parent, the first and the last new row: 0 to 2 covers the three
    // matches in one step.
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 2);
    // Match 2 is already in the history, so a repeat is dropped in a later batch too and just
    // match 4 makes a row.
    history->take(matchFrom(2, 2, 0, {}));
    history->take(matchFrom(4, 2, 0, {}));
    QTRY_COMPARE(model->rowCount(), 4);
    QCOMPARE(inserted.count(), 2);
    QVERIFY(table->rowOf(QStringLiteral("00000004")) >= 0);
}

// Tables, fonts and painting need a full widget application, not just an event loop.
QTEST_MAIN(TestMatchTable)
#include "tst_matchtable.moc"
