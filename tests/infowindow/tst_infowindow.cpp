/*
 * Checks the window that shows a recorded match: its form, the rows of its player list, the map
 * and duration, and the avatars it fetches over HTTP. Tests describe players as short rows, turn
 * them into a match, build the window from it and read the result back through object names and
 * item roles. Avatars come from a local HTTP server that is started once and shared by the tests,
 * so answers and recorded requests outlive a single test, and those that look at the recorded
 * requests clear them first. A message handler can be put in place for a while to collect the
 * window's debug lines.
 */
#include "history/matchhistory.h"
#include "history/plaintext.h"
#include "infowindow/infowindow.h"
#include "infowindow/listdelegate.h"
#include "resources/ostrelresources.h"
#include "scanner/match.h"

#include "httpserver.h"
#include "programdebug.h"

#include <QBuffer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Input for makeMatch(). A row's place in the list also decides the player's ids, so moving a row
// changes the debug lines expected for it.
struct PlayerRow
{
    QString name;
    // Counts from 0, while the headings count from 1: team 0 is shown as "Team 1". The value -1
    // makes the player an observer.
    int team;
    // From 0 to 5 for chaos, eldar, ig, ork, sm and tyranid. Values outside that range, such as -1
    // or 6, are allowed and must give a row without a picture.
    int race;
    int ranking;
    QString avatar; // a path on the test server, or a whole address
};

struct ItemRow
{
    QString name;
    // Text, because the window hands the ranking on as a string: 1500 becomes "1500", and a
    // negative value keeps its sign.
    QString ranking;
    bool won;
    QString icon; // the picture the item must show, empty for none
};

using PlayerRows = QList<PlayerRow>;
using ItemRows = QList<ItemRow>;

// The caller owns the match returned and has to delete it; the callers here put it into a
// unique_ptr at once.
Match *makeMatch(const PlayerRows &rows, int winner = 1,
                 const QString &map = QStringLiteral("2p_mirage"), const QUrl &server = QUrl())
{
    auto *match = new Match;
    match->id = 0xff;
    match->map = map;
    // Ten frames make a second: 11670 frames are 1167 seconds, or 19:27.
    match->frames = 11670;
    match->winner = winner;
    for (const PlayerRow &row : rows) {
        // Relic ids count from 0x1000, Steam ids from ...0000 and slots from 0.
        const int index = match->players.size();
        // The index is taken before the player is appended. For the second row it is 1, which
        // gives the relic id "1001" in hexadecimal, the Steam id "7656119800000001", padded to
        // eight digits after the prefix, and the slot "1".
        Player player(QString::number(0x1000 + index, 16),
                      QStringLiteral("76561198%1").arg(index, 8, 10, QLatin1Char('0')),
                      QString::number(index), QString::number(row.ranking));
        player.name = row.name;
        player.team = row.team;
        player.race = row.race;
        player.isObserver = row.team == -1;
        // A path is completed with the server's address, which is known only at run time. Anything
        // else goes in unchanged, so a row can also carry an empty address or one with another
        // scheme.
        if (row.avatar.startsWith(QLatin1Char('/')))
            player.avatarUrl = server.resolved(QUrl(row.avatar)).toString();
        else
            player.avatarUrl = row.avatar;
        match->players.append(player);
    }
    return match;
}

std::unique_ptr<InfoWindow> makeWindow(const PlayerRows &rows, int winner = 1,
                                       const QString &map = QStringLiteral("2p_mirage"),
                                       const QUrl &server = QUrl())
{
    // The window copies what it needs: the match may go at once.
    std::unique_ptr<Match> match(makeMatch(rows, winner, map, server));
    return std::make_unique<InfoWindow>(*match);
}

// Returns null when the list is renamed, and the callers use the result without a check.
QListWidget *listOf(InfoWindow &window)
{
    return window.findChild<QListWidget *>(QStringLiteral("listWidget"));
}

// The list's player rows, without the teams' headings.
QList<QListWidgetItem *> playerItems(QListWidget *list)
{
    QList<QListWidgetItem *> items;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->data(InfoWindow::HeadingRole).toBool())
            items << list->item(row);
    }
    return items;
}

// The counterpart of playerItems(): the same rows of the list, with the test on the heading role
// turned round. Both keep the order in which the list shows them.
QStringList headings(QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(InfoWindow::HeadingRole).toBool())
            texts << list->item(row)->text();
    }
    return texts;
}

// A row without an avatar gives a null image, since an unset role converts to a null pixmap.
QImage avatarOf(QListWidgetItem *item)
{
    return item->data(InfoWindow::AvatarRole).value<QPixmap>().toImage();
}

QImage decorationOf(QListWidgetItem *item)
{
    return item->data(Qt::DecorationRole).value<QPixmap>().toImage();
}

// Builds the expected race icon from the program's resources. The images are compared pixel by
// pixel, so size, aspect mode and transformation here have to agree with those the window uses; a
// smooth transformation on one side alone would break the comparisons.
QImage iconImage(const QString &name)
{
    return QPixmap(name).scaled(55, 55, Qt::KeepAspectRatio, Qt::FastTransformation).toImage();
}

// PNG loses nothing and the format has no transparency, so the colour put in can be compared
// exactly after decoding, even when the picture was scaled.
QByteArray png(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

HttpResponse answer(int status, const QByteArray &body, const QByteArray &type = "image/png")
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.contentType = type;
    return response;
}

// The debug lines of the info window, collected while an object of this lives.
class DebugLines
{
public:
    // Empties the shared list before the handler goes in, so lines left by an earlier object don't
    // show up in this one.
    DebugLines()
    {
        lines().clear();
        previous = qInstallMessageHandler(&DebugLines::handler);
    }
    // Puts back the handler found at construction. Objects of this class must therefore go in the
    // reverse order of their creation, as local variables do.
    ~DebugLines() { qInstallMessageHandler(previous); }
    // Hands over the lines collected so far and leaves the list empty, so a second call returns
    // just what came after the first.
    QStringList take() { return std::exchange(lines(), QStringList()); }

private:
    // Static, because Qt takes a plain function as message handler and passes it no object. Two
    // objects alive at once would thus share one list.
    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Messages of another kind or category are dropped, not passed on to the previous handler.
        // While an object lives, warnings from elsewhere don't reach the test's log.
        if (type == QtDebugMsg && qstrcmp(context.category, "ostrel.infowindow") == 0)
            lines().append(text);
    }
    QtMessageHandler previous = nullptr;
};

} // namespace

// Needed for these types to serve as columns of test data, which are stored in QVariants. The
// macro has to stand outside a namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(HttpResponse)
Q_DECLARE_METATYPE(PlayerRows)
Q_DECLARE_METATYPE(ItemRows)

class TestInfoWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void items_data();
    void items();
    void debugLinePerListedPlayer();
    void everyPlayerInView();
    void reporterMarked();
    void escapeCloses();
    void laterNames();
    void mapAndDuration_data();
    void mapAndDuration();
    void updateAvatar_data();
    void updateAvatar();
    void unknownReplyMatchesEmptyName();
    void requestsAvatars();
    void pendingRequestsDropped_data();
    void pendingRequestsDropped();

private:
    // Shared by the test functions: an answer set for a path stays until another replaces it, and
    // "/avatar" is indeed set in more than one test.
    HttpServer server;
};

// Runs once before the tests. The server must be listening before the first test asks it for an
// address.
void TestInfoWindow::initTestCase()
{
    keepProgramDebugOn();
    initOstrelResources();
    QVERIFY(server.start());
}

void TestInfoWindow::form()
{
    const auto window = makeWindow({{QStringLiteral("Anna"), 0, 3, 1500, QString()}});
    QCOMPARE(window->objectName(), QStringLiteral("InfoWindow"));
    QVERIFY(window->width() >= 572 && window->height() >= 261);
    QCOMPARE(window->windowTitle(), QStringLiteral("Replay info"));
    // A child window as built: the caller makes it a window of its own.
    QWidget parent;
    std::unique_ptr<Match> match(makeMatch({}));
    // The temporary is destroyed at the end of the statement, before its parent, so it is not
    // deleted twice.
    QVERIFY(!InfoWindow(*match, &parent).isWindow());

    auto *outer = qobject_cast<QHBoxLayout *>(window->layout());
    QVERIFY(outer);
    QCOMPARE(outer->objectName(), QStringLiteral("horizontalLayout_2"));
    QCOMPARE(outer->itemAt(0)->layout()->objectName(), QStringLiteral("horizontalLayout"));
    QCOMPARE(outer->itemAt(1)->layout()->objectName(), QStringLiteral("verticalLayout"));
    // With stretch factors 0 and 1 the width gained on resizing goes to the players, while the
    // game info keeps its own.
    QCOMPARE(outer->stretch(0), 0);
    QCOMPARE(outer->stretch(1), 1);

    auto *gameInfo = window->findChild<QGroupBox *>(QStringLiteral("gameInfo"));
    auto *playersBox = window->findChild<QGroupBox *>(QStringLiteral("playersBox"));
    QVERIFY(gameInfo && playersBox);
    QCOMPARE(gameInfo->title(), QStringLiteral("Game info"));
    QCOMPARE(playersBox->title(), QStringLiteral("Players"));
    QCOMPARE(gameInfo->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(gameInfo->sizePolicy().verticalStretch(), 1);

    // In the order in which they stand in the layout, top to bottom; the loop compares by
    // position, so a swapped pair fails too.
    const QStringList labels
        = {QStringLiteral("mapLabel"), QStringLiteral("mapNameLabel"),
           QStringLiteral("durationLabel"), QStringLiteral("dateLabel"), QStringLiteral("label")};
    QCOMPARE(gameInfo->layout()->objectName(), QStringLiteral("verticalLayout_2"));
    for (int i = 0; i < labels.size(); ++i) {
        QWidget *label = gameInfo->layout()->itemAt(i)->widget();
        QVERIFY(qobject_cast<QLabel *>(label));
        QCOMPARE(label->objectName(), labels.at(i));
    }
    auto *mapLabel = window->findChild<QLabel *>(QStringLiteral("mapLabel"));
    QCOMPARE(mapLabel->minimumSize(), QSize(128, 128));
    QCOMPARE(mapLabel->maximumSize(), QSize(128, 128));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("dateLabel"))->text(), QString());

    QListWidget *list = listOf(*window);
    QCOMPARE(list->parentWidget(), playersBox);
    QCOMPARE(list->frameShadow(), QFrame::Raised);
    QVERIFY(dynamic_cast<ListDelegate *>(list->itemDelegate()));
    // A view doesn't take ownership of its delegate. With the list as parent, the delegate is
    // deleted along with it.
    QCOMPARE(list->itemDelegate()->parent(), list);
    QVERIFY(!list->viewport()->autoFillBackground());
}

void TestInfoWindow::items_data()
{
    QTest::addColumn<PlayerRows>("players");
    QTest::addColumn<int>("winner");
    QTest::addColumn<ItemRows>("expected");
    QTest::addColumn<QStringList>("teams");

    // The resource names match the race numbers in the rows: 0 is chaos, 1 eldar, 2 ig, 3 ork, 4
    // sm and 5 tyranid.
    const QString chaos = QStringLiteral(":race_chaos");
    const QString eldar = QStringLiteral(":race_eldar");
    const QString ig = QStringLiteral(":race_ig");
    const QString ork = QStringLiteral(":race_ork");
    const QString sm = QStringLiteral(":race_sm");
    const QString tyranid = QStringLiteral(":race_tyranid");

    QTest::newRow("1v1, team 1 won")
        << PlayerRows{{QStringLiteral("Anna"), 0, 3, 1500, {}},
                      {QStringLiteral("Bo"), 1, 4, 1620, {}}}
        << 1
        << ItemRows{{QStringLiteral("Anna"), QStringLiteral("1500"), false, ork},
                    {QStringLiteral("Bo"), QStringLiteral("1620"), true, sm}}
        << QStringList{QStringLiteral("Team 1 - lost"), QStringLiteral("Team 2 - won")};
    QTest::newRow("every race")
        << PlayerRows{{QStringLiteral("a"), 0, 0, 1, {}}, {QStringLiteral("b"), 0, 1, 2, {}},
                      {QStringLiteral("c"), 0, 2, 3, {}}, {QStringLiteral("d"), 1, 3, 4, {}},
                      {QStringLiteral("e"), 1, 4, 5, {}}, {QStringLiteral("f"), 1, 5, -6, {}}}
        << 0
        << ItemRows{{QStringLiteral("a"), QStringLiteral("1"), true, chaos},
                    {QStringLiteral("b"), QStringLiteral("2"), true, eldar},
                    {QStringLiteral("c"), QStringLiteral("3"), true, ig},
                    {QStringLiteral("d"), QStringLiteral("4"), false, ork},
                    {QStringLiteral("e"), QStringLiteral("5"), false, sm},
                    {QStringLiteral("f"), QStringLiteral("-6"), false, tyranid}}
        << QStringList{QStringLiteral("Team 1 - won"), QStringLiteral("Team 2 - lost")};
    // Observers go below the teams in the order of their input, under a heading without a result.
    // They don't count as winners, whichever team won.
    QTest::newRow("observers listed last")
        << PlayerRows{{QStringLiteral("Watcher"), -1, 3, 900, {}},
                      {QStringLiteral("Anna"), 0, 3, 1500, {}},
                      {QStringLiteral("Other"), -1, 0, 901, {}},
                      {QStringLiteral("Bo"), 1, 4, 1620, {}}}
        << 0
        << ItemRows{{QStringLiteral("Anna"), QStringLiteral("1500"), true, ork},
                    {QStringLiteral("Bo"), QStringLiteral("1620"), false, sm},
                    {QStringLiteral("Watcher"), QStringLiteral("900"), false, ork},
                    {QStringLiteral("Other"), QStringLiteral("901"), false, chaos}}
        << QStringList{QStringLiteral("Team 1 - won"), QStringLiteral("Team 2 - lost"),
                       QStringLiteral("Observers")};
    // Grouping keeps the order within a team: b1, a1, b2, a2 becomes a1, a2, b1, b2. The winner is
    // team 1, shown as "Team 2".
    QTest::newRow("grouped by team whatever the order")
        << PlayerRows{{QStringLiteral("b1"), 1, 4, 1, {}}, {QStringLiteral("a1"), 0, 3, 2, {}},
                      {QStringLiteral("b2"), 1, 4, 3, {}}, {QStringLiteral("a2"), 0, 3, 4, {}}}
        << 1
        << ItemRows{{QStringLiteral("a1"), QStringLiteral("2"), false, ork},
                    {QStringLiteral("a2"), QStringLiteral("4"), false, ork},
                    {QStringLiteral("b1"), QStringLiteral("1"), true, sm},
                    {QStringLiteral("b2"), QStringLiteral("3"), true, sm}}
        << QStringList{QStringLiteral("Team 1 - lost"), QStringLiteral("Team 2 - won")};
    // A winner of -1 means that no result is known. The headings then leave it out instead of
    // calling both teams losers.
    QTest::newRow("no winner") << PlayerRows{{QStringLiteral("Anna"), 0, 3, 1500, {}},
                                             {QStringLiteral("Bo"), 1, 4, 1620, {}}}
                               << -1
                               << ItemRows{
                                      {QStringLiteral("Anna"), QStringLiteral("1500"), false, ork},
                                      {QStringLiteral("Bo"), QStringLiteral("1620"), false, sm}}
                               << QStringList{QStringLiteral("Team 1"), QStringLiteral("Team 2")};
    // Both sides of the valid range, 6 and -1. The rows must still be listed, with ranking and
    // result, but with an empty picture.
    QTest::newRow("race outside the icons")
        << PlayerRows{{QStringLiteral("Six"), 0, 6, 10, {}}, {QStringLiteral("None"), 1, -1, 0, {}}}
        << 1
        << ItemRows{{QStringLiteral("Six"), QStringLiteral("10"), false, QString()},
                    {QStringLiteral("None"), QStringLiteral("0"), true, QString()}}
        << QStringList{QStringLiteral("Team 1 - lost"), QStringLiteral("Team 2 - won")};
    QTest::newRow("markup in a name stays text")
        << PlayerRows{{QStringLiteral("<b>x</b>"), 0, 2, 1, {}}} << 0
        << ItemRows{{QStringLiteral("<b>x</b>"), QStringLiteral("1"), true, ig}}
        << QStringList{QStringLiteral("Team 1 - won")};
    QTest::newRow("no players") << PlayerRows{} << 0 << ItemRows{} << QStringList();
    // The winner is 0 here although nobody plays in that team; a team without players gets no
    // heading.
    QTest::newRow("only observers")
        << PlayerRows{{QStringLiteral("Watcher"), -1, 3, 900, {}}} << 0
        << ItemRows{{QStringLiteral("Watcher"), QStringLiteral("900"), false, ork}}
        << QStringList{QStringLiteral("Observers")};
}

void TestInfoWindow::items()
{
    QFETCH(PlayerRows, players);
    QFETCH(int, winner);
    QFETCH(ItemRows, expected);
    QFETCH(QStringList, teams);

    const auto window = makeWindow(players, winner);
    QListWidget *list = listOf(*window);
    QCOMPARE(headings(list), teams);
    const QList<QListWidgetItem *> items = playerItems(list);
    // The sizes have to agree before the loop, which reads both lists by the same index.
    QCOMPARE(items.size(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        QListWidgetItem *item = items.at(row);
        const ItemRow &want = expected.at(row);
        QCOMPARE(item->type(), int(QListWidgetItem::Type));
        QCOMPARE(item->data(Qt::DisplayRole), QVariant(want.name));
        QCOMPARE(item->data(InfoWindow::RankingRole), QVariant(want.ranking));
        QCOMPARE(item->data(InfoWindow::WonRole), QVariant(want.won));
        const QVariant decoration = item->data(Qt::DecorationRole);
        // The role holds a pixmap even when there is no icon to show, so an unset role fails here;
        // whether the pixmap is null is checked afterwards.
        QCOMPARE(decoration.userType(), int(QMetaType::QPixmap));
        if (want.icon.isEmpty()) {
            QVERIFY(decoration.value<QPixmap>().isNull());
        } else {
            QCOMPARE(decoration.value<QPixmap>().size(), QSize(55, 55));
            QCOMPARE(decorationOf(item), iconImage(want.icon));
        }
    }
}

// The lines follow the order of the list, not that of the match: the observer comes first in the
// input and last here. The relic id was given in hexadecimal and is printed in decimal, so "1001"
// appears as 4097.
void TestInfoWindow::debugLinePerListedPlayer()
{
    // Must be in place before the window is made, because the lines are written while it is being
    // built.
    DebugLines debug;
    const auto window = makeWindow({{QStringLiteral("Watcher"), -1, 3, 900, {}},
                                    {QStringLiteral("Anna"), 0, 3, 1500, {}},
                                    {QStringLiteral("Bo"), 1, -1, 1620, {}}});
    QCOMPARE(debug.take(),
             QStringList({QStringLiteral("relic id: 4097 steam id: 7656119800000001 slot: 1 "
                                         "team id: 0 race id: 3"),
                          QStringLiteral("relic id: 4098 steam id: 7656119800000002 slot: 2 "
                                         "team id: 1 race id: -1"),
                          QStringLiteral("relic id: 4096 steam id: 7656119800000000 slot: 0 "
                                         "team id: -1 race id: 3")}));
}

void TestInfoWindow::everyPlayerInView()
{
    // A 3v3 with two observers: nothing to scroll.
    PlayerRows rows;
    // Dividing by 3 puts the first three players into team 0 and the next three into team 1. The
    // long names and six different races make the rows as demanding as in a real match.
    for (int i = 0; i < 6; ++i)
        rows.append({QStringLiteral("Player %1 with a long name").arg(i), i / 3, i % 6, 1000 + i, {}});
    rows.append({QStringLiteral("Watcher"), -1, 3, -1, {}});
    rows.append({QStringLiteral("Other watcher"), -1, 1, 5, {}});
    const auto window = makeWindow(rows, 0);
    window->show();
    // Positions of the rows and the state of the scroll bar mean something only once the window
    // has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QListWidget *list = listOf(*window);
    // Six players, two observers and three headings: two for the teams and one for the observers.
    QCOMPARE(list->count(), 11);
    QVERIFY(!list->verticalScrollBar()->isVisible());
    for (int row = 0; row < list->count(); ++row) {
        const QRect rect = list->visualItemRect(list->item(row));
        QVERIFY2(list->viewport()->rect().contains(rect), qPrintable(QString::number(row)));
    }
}

void TestInfoWindow::reporterMarked()
{
    std::unique_ptr<Match> match(makeMatch({{QStringLiteral("Anna"), 0, 3, 1500, {}},
                                            {QStringLiteral("Bo"), 1, 4, 1620, {}}}));
    // Has to be set before the window is built, as the window reads the match in its constructor.
    // Both players are in team order already, so index 1 in the match is also row 1 in the list.
    match->players[1].isReporter = true;
    InfoWindow window(*match);
    const QList<QListWidgetItem *> items = playerItems(listOf(window));
    QCOMPARE(items.at(0)->data(InfoWindow::ReporterRole).toBool(), false);
    QCOMPARE(items.at(1)->data(InfoWindow::ReporterRole).toBool(), true);
}

void TestInfoWindow::escapeCloses()
{
    const auto window = makeWindow({{QStringLiteral("Anna"), 0, 3, 1500, {}}});
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The key goes to the list, not to the window: a list that kept Escape to itself would leave
    // the window open.
    QTest::keyClick(listOf(*window), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

// A window is opened while a player's name is still unknown and is then given the completed match.
// The row must change in place: name, tooltip and avatar are new, the race icon and the other
// player stay as they were.
void TestInfoWindow::laterNames()
{
    server.setResponse("/late-avatar", answer(200, png(QSize(55, 55), Qt::green)));
    std::unique_ptr<Match> match(makeMatch({{QStringLiteral("4096"), 0, 3, 1500, {}},
                                            {QStringLiteral("Bo"), 1, 4, 1620, {}}}));
    // Shown under a placeholder until the name is found: the Steam id is in the tooltip.
    match->players[0].name = MatchHistory::placeholderName(match->players[0]);
    InfoWindow window(*match);
    // Neither player has an avatar address yet, so nothing may have been requested.
    QVERIFY(window.pendingAvatars().isEmpty());
    const QListWidgetItem *first = playerItems(listOf(window)).at(0);
    // The placeholder is made of an ellipsis and the last four digits of the Steam id, here
    // 7656119800000000.
    QCOMPARE(first->text(), QString(QStringLiteral("Player ") + QChar(0x2026) + QStringLiteral("0000")));
    QCOMPARE(first->toolTip(), QStringLiteral("Orks\nSteam id 7656119800000000, name not known yet"));
    QCOMPARE(playerItems(listOf(window)).at(1)->toolTip(), QStringLiteral("Space Marines"));

    match->players[0].name = QStringLiteral("Anna");
    match->players[0].avatarUrl = server.url(QStringLiteral("/late-avatar")).toString();
    // The ids in the match are the same as before; just the name and the address of the first
    // player differ.
    window.updatePlayers(*match);
    const QList<QListWidgetItem *> items = playerItems(listOf(window));
    QCOMPARE(items.at(0)->text(), QStringLiteral("Anna"));
    QCOMPARE(items.at(0)->toolTip(), QStringLiteral("Orks"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("Bo"));
    // One request, for the player who has an address now. It is checked before events are
    // processed again, while the reply can't have been handled yet.
    QCOMPARE(window.pendingAvatars().size(), 1);
    QTRY_VERIFY(window.pendingAvatars().isEmpty());
    QCOMPARE(avatarOf(items.at(0)).pixelColor(27, 27), QColor(Qt::green));
    QCOMPARE(decorationOf(items.at(0)), iconImage(QStringLiteral(":race_ork")));
}

void TestInfoWindow::mapAndDuration_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("shown");

    // The expected durations follow from ten frames per second: 600 frames give 01:00, and 10 give
    // 00:01. From an hour on a third field appears, so 36000 frames give 01:00:00.
    QTest::newRow("map with picture") << QStringLiteral("2p_mirage") << 11670 << true
                                      << QStringLiteral("19:27") << QStringLiteral("Mirage");
    QTest::newRow("another map") << QStringLiteral("jarilosforge") << 600 << true
                                 << QStringLiteral("01:00") << QStringLiteral("Jarilo's Forge");
    QTest::newRow("map without picture") << QStringLiteral("6p_calderis") << 36000 << false
                                         << QStringLiteral("01:00:00")
                                         << QStringLiteral("6p_calderis");
    // The picture and the readable name are looked up with exact case. A name that differs in case
    // counts as unknown and is shown as recorded.
    QTest::newRow("letter case differs") << QStringLiteral("2P_Mirage") << 0 << false
                                         << QStringLiteral("00:00") << QStringLiteral("2P_Mirage");
    QTest::newRow("markup in the map name")
        << QStringLiteral("<i>2p_mirage</i>") << 10 << false << QStringLiteral("00:01")
        << QStringLiteral("<i>2p_mirage</i>");
}

void TestInfoWindow::mapAndDuration()
{
    QFETCH(QString, map);
    QFETCH(int, frames);
    QFETCH(bool, hasPicture);
    QFETCH(QString, duration);
    QFETCH(QString, shown);

    std::unique_ptr<Match> match(makeMatch({{QStringLiteral("Anna"), 0, 3, 1500, {}}}, 0, map));
    // Replaces the frame count set by makeMatch() and must come before the window is built.
    match->frames = frames;
    match->endedAt = QStringLiteral("2024-05-01 20:15");
    InfoWindow window(*match);
    // The match is destroyed before the first check, so a window that kept a pointer into it would
    // be found out here.
    match.reset();

    auto *mapLabel = window.findChild<QLabel *>(QStringLiteral("mapLabel"));
    auto *mapNameLabel = window.findChild<QLabel *>(QStringLiteral("mapNameLabel"));
    QCOMPARE(mapNameLabel->text(), shown);
    // The recorded name as it is: made rich text on purpose, escaped, when
    // Qt would take it for markup.
    QCOMPARE(mapNameLabel->toolTip(), PlainText::toolTip(map));
    QCOMPARE(mapNameLabel->textFormat(), Qt::PlainText);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("durationLabel"))->text(), duration);
    // The date stays empty although the match has one.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("dateLabel"))->text(), QString());

    // The argument picks the overload that returns the pixmap by value; a label without a picture
    // then gives a null pixmap, not a null pointer.
    const QPixmap picture = mapLabel->pixmap(Qt::ReturnByValue);
    if (hasPicture) {
        QCOMPARE(picture.size(), QSize(128, 128));
        QCOMPARE(picture.toImage(), QPixmap(QLatin1Char(':') + map).toImage());
    } else {
        QVERIFY(picture.isNull());
    }
    // The picture's place keeps its size either way.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(mapLabel->size(), QSize(128, 128));
}

void TestInfoWindow::updateAvatar_data()
{
    QTest::addColumn<HttpResponse>("response");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QSize>("storedSize");

    // Pictures are fitted into 55 by 55 with their proportions kept. At 110 by 80 the width
    // decides: halved, it gives 55 by 40. At 64 by 184 the height does: 64 * 55 / 184 is about 19.
    // A picture of 32 by 32 is enlarged to the full square.
    QTest::newRow("large picture")
        << answer(200, png(QSize(110, 80), Qt::red)) << true << QSize(55, 40);
    QTest::newRow("tall picture") << answer(200, png(QSize(64, 184), Qt::red)) << true
                                  << QSize(19, 55);
    QTest::newRow("small picture")
        << answer(200, png(QSize(32, 32), Qt::red)) << true << QSize(55, 55);
    QTest::newRow("not an image") << answer(200, "<html>gone</html>", "text/html") << false
                                  << QSize();
    // The body is a valid picture on purpose: the status alone must keep it from being used.
    QTest::newRow("not found") << answer(404, png(QSize(32, 32), Qt::red)) << false << QSize();
    HttpResponse dropped;
    dropped.drop = true;
    QTest::newRow("connection dropped") << dropped << false << QSize();
}

void TestInfoWindow::updateAvatar()
{
    QFETCH(HttpResponse, response);
    QFETCH(bool, changes);
    QFETCH(QSize, storedSize);

    server.setResponse("/avatar", response);
    // Two players share the name "Anna", and one differs from them just in case, which shows that
    // the picture goes to rows by exact name.
    const auto window = makeWindow({{QStringLiteral("Anna"), 0, 3, 1500, {}},
                                    {QStringLiteral("Bo"), 1, 4, 1620, {}},
                                    {QStringLiteral("Anna"), 1, 0, 1400, {}},
                                    {QStringLiteral("anna"), 1, 1, 1300, {}}});
    QListWidget *list = listOf(*window);
    const QList<QListWidgetItem *> items = playerItems(list);
    // Taken before the request, so that the icons can be compared afterwards: an avatar must leave
    // the race icon alone.
    QList<QImage> before;
    for (QListWidgetItem *item : items)
        before << decorationOf(item);

    DebugLines debug;
    QNetworkAccessManager network;
    // Connected before the request is sent. The window gets the finished reply through this
    // signal, just as it would from a manager of its own.
    connect(&network, &QNetworkAccessManager::finished, window.get(), &InfoWindow::updateAvatar);
    QNetworkReply *reply = network.get(QNetworkRequest(server.url(QStringLiteral("/avatar"))));
    // Tells the window whose picture this reply brings. It has to be done before the reply
    // finishes, since updateAvatar() finds the name by the reply.
    window->addAvatarReply(reply, QStringLiteral("Anna"));
    // The window disposes of the reply when it is done with it, so its destruction marks the end
    // of the work. After the wait the pointer is dangling and must not be used.
    QSignalSpy released(reply, &QObject::destroyed);
    QVERIFY(released.wait(10000));
    QVERIFY(window->pendingAvatars().isEmpty());

    // Both items named exactly "Anna" take the picture beside their race
    // icon; the others have none.
    for (int row = 0; row < items.size(); ++row) {
        QListWidgetItem *item = items.at(row);
        QCOMPARE(decorationOf(item), before.at(row));
        const QPixmap stored = item->data(InfoWindow::AvatarRole).value<QPixmap>();
        if (item->text() != QLatin1String("Anna") || !changes) {
            QVERIFY(stored.isNull());
        } else {
            QCOMPARE(stored.size(), storedSize);
            QCOMPARE(stored.toImage().pixelColor(0, 0), QColor(Qt::red));
        }
    }

    const QStringList lines = debug.take();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), QStringLiteral("updateAvatar id: Anna"));
    QVERIFY2(lines.last().startsWith(QStringLiteral("id : Anna reply: ")),
             qPrintable(lines.last()));
    QVERIFY(lines.last().contains(QStringLiteral("QHash(")));
    // One such line is expected per player once the server has answered with 200, even if the body
    // turns out not to be a picture: four lines for the HTML answer, none for the 404 or the
    // dropped connection.
    const int rankLines = lines.filter(QRegularExpression(QStringLiteral("^userole "))).size();
    const bool answered = response.status == 200 && !response.drop;
    QCOMPARE(rankLines, answered ? items.size() : 0);
}

// A reply that was not announced through addAvatarReply() has no name, so it is treated as one for
// the empty name. A row with an empty name then takes its picture, and a pending request for
// someone else stays untouched.
void TestInfoWindow::unknownReplyMatchesEmptyName()
{
    server.setResponse("/avatar", answer(200, png(QSize(55, 55), Qt::blue)));
    HttpResponse silent;
    silent.silent = true;
    server.setResponse("/slow", silent);

    const auto window
        = makeWindow({{QString(), 0, 3, 1500, {}}, {QStringLiteral("Anna"), 1, 4, 1620, {}}});
    const QList<QListWidgetItem *> items = playerItems(listOf(*window));

    QNetworkAccessManager network;
    QNetworkReply *pending = network.get(QNetworkRequest(server.url(QStringLiteral("/slow"))));
    window->addAvatarReply(pending, QStringLiteral("Anna"));
    QNetworkReply *unknown = network.get(QNetworkRequest(server.url(QStringLiteral("/avatar"))));
    QSignalSpy finished(unknown, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    // Set up before the call, since the window releases the reply in the course of it. The manager
    // isn't connected to the window here, so the call is the only way the reply gets there.
    QSignalSpy released(unknown, &QObject::destroyed);
    window->updateAvatar(unknown);
    QVERIFY(released.wait(10000));

    QCOMPARE(avatarOf(items.at(0)).pixelColor(0, 0), QColor(Qt::blue));
    QVERIFY(avatarOf(items.at(1)).isNull());
    QCOMPARE(window->pendingAvatars().size(), 1);
    QCOMPARE(window->pendingAvatars().value(pending), QStringLiteral("Anna"));
}

void TestInfoWindow::requestsAvatars()
{
    // Earlier tests have left requests on the shared server, which would spoil the comparison of
    // paths at the end.
    server.clearRequests();
    server.setResponse("/a/anna.png", answer(200, png(QSize(184, 184), Qt::red)));
    server.setResponse("/a/bo.png", answer(200, png(QSize(32, 32), Qt::green)));
    HttpResponse moved = answer(302, QByteArray(), "text/html");
    // A complete address this time, which the window's client has to follow to reach the green
    // picture.
    moved.location = server.url(QStringLiteral("/a/bo.png")).toEncoded();
    server.setResponse("/a/moved", moved);
    // Were it read, this would decode to nothing and take the race icon away.
    server.setResponse("/a/huge.png", answer(200, QByteArray(6 * 1024 * 1024, '\0')));

    const QUrl base = server.url();
    const auto window
        = makeWindow({{QStringLiteral("Anna"), 0, 3, 1500, QStringLiteral("/a/anna.png")},
                      {QStringLiteral("Bo"), 1, 4, 1620, QStringLiteral("/a/moved")},
                      {QStringLiteral("Anna"), 1, 5, 1400, QStringLiteral("/a/anna.png")},
                      {QStringLiteral("Watcher"), -1, 0, 1, QStringLiteral("/a/watcher.png")},
                      {QStringLiteral("Cid"), 0, 0, 1, QString()},
                      {QStringLiteral("Dee"), 0, 1, 1, QStringLiteral("file:///etc/hostname")},
                      {QStringLiteral("Eve"), 1, 2, 1, QStringLiteral("ftp://127.0.0.1/eve.png")},
                      {QStringLiteral("Fay"), 1, 3, 1, QStringLiteral("/a/huge.png")}},
                     1, QStringLiteral("2p_mirage"), base);
    // Each reply is recorded as soon as its request goes out.
    QCOMPARE(window->pendingAvatars().size(), 4);
    // Eight players lead to four requests. The two called Anna share one, Cid has no address, and
    // the addresses of Dee and Eve are neither http nor https, so nothing may be fetched for them.
    const QStringList wanted = window->pendingAvatars().values();
    QCOMPARE(QSet<QString>(wanted.begin(), wanted.end()),
             QSet<QString>({QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Fay"),
                            QStringLiteral("Watcher")}));

    QTRY_VERIFY_WITH_TIMEOUT(window->pendingAvatars().isEmpty(), 10000);
    // By team, observers last; every row keeps its race icon.
    const QList<QListWidgetItem *> items = playerItems(listOf(*window));
    QCOMPARE(items.size(), 8);
    const char *const names[] = {"Anna", "Cid", "Dee", "Bo", "Anna", "Eve", "Fay", "Watcher"};
    const char *const races[] = {":race_ork", ":race_chaos", ":race_eldar", ":race_sm",
                                 ":race_tyranid", ":race_ig", ":race_ork", ":race_chaos"};
    // An invalid colour stands for a row without an avatar. That covers the players for whom
    // nothing was requested, Watcher, whose path has no answer set, and Fay, whose answer is too
    // large.
    const QColor avatars[] = {Qt::red, QColor(), QColor(), Qt::green, Qt::red,
                              QColor(), QColor(), QColor()};
    for (int row = 0; row < items.size(); ++row) {
        QCOMPARE(items.at(row)->text(), QString::fromLatin1(names[row]));
        QCOMPARE(decorationOf(items.at(row)), iconImage(QString::fromLatin1(races[row])));
        const QPixmap stored = items.at(row)->data(InfoWindow::AvatarRole).value<QPixmap>();
        if (!avatars[row].isValid()) {
            QVERIFY(stored.isNull());
            continue;
        }
        QCOMPARE(stored.size(), QSize(55, 55));
        // The centre is compared, where scaling a picture of a single colour can't leave a blended
        // edge.
        QCOMPARE(stored.toImage().pixelColor(27, 27), avatars[row]);
    }
    // The window's own requests were counted above, one per name; the server
    // sees the redirect followed and nothing else. A busy machine may see Qt
    // send an idempotent GET again on another connection, which is not ours
    // to count.
    QSet<QByteArray> asked;
    for (const HttpRequest &request : server.requests())
        asked.insert(request.path);
    QCOMPARE(asked, QSet<QByteArray>({"/a/anna.png", "/a/moved", "/a/bo.png", "/a/watcher.png",
                                      "/a/huge.png"}));
}

// The two ways in which a window can go while its requests are under way. In the second row it is
// destroyed without having been closed.
void TestInfoWindow::pendingRequestsDropped_data()
{
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("window closed") << true;
    QTest::newRow("window destroyed") << false;
}

void TestInfoWindow::pendingRequestsDropped()
{
    QFETCH(bool, closeFirst);

    server.clearRequests();
    HttpResponse silent;
    silent.silent = true;
    server.setResponse("/never.png", silent);
    // The function is called on the spot, and its result is what gets registered. The delay leaves
    // time to close or destroy the window before the picture arrives.
    server.setResponse("/late.png", [] {
        HttpResponse late = answer(200, png(QSize(55, 55), Qt::red));
        late.delayMs = 300;
        return late;
    }());

    auto window = makeWindow({{QStringLiteral("Anna"), 0, 3, 1500, QStringLiteral("/never.png")},
                              {QStringLiteral("Bo"), 1, 4, 1620, QStringLiteral("/late.png")}},
                             1, QStringLiteral("2p_mirage"), server.url());
    window->show();
    // Both requests have to be on the server before the window goes, or the test would not cover
    // replies that are still pending.
    QVERIFY(server.waitForRequests(2, 10000));
    const QList<QListWidgetItem *> items = playerItems(listOf(*window));

    if (closeFirst) {
        // Closing empties the list of pending requests at once but must not delete the window: the
        // unique_ptr still owns it, and the rows are read just below.
        QVERIFY(window->close());
        QVERIFY(window->pendingAvatars().isEmpty());
        QVERIFY(avatarOf(items.at(0)).isNull());
        QVERIFY(avatarOf(items.at(1)).isNull());
    }
    QPointer<InfoWindow> guard(window.get());
    window.reset();
    QVERIFY(guard.isNull());

    // Let the late answer arrive where the window was: nothing may pick it up.
    QNetworkAccessManager network;
    // Asks for the same delayed path again. This request starts after the window's own, so by the
    // time its answer is here, the earlier one would have been due as well; the wait meanwhile
    // keeps events running.
    QNetworkReply *probe = network.get(QNetworkRequest(server.url(QStringLiteral("/late.png"))));
    QSignalSpy finished(probe, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    // Carries out deletions still queued by deleteLater(), so that an error in them shows up
    // within this test and not in a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete probe;
}

// Widgets and pixmaps need an application object, which this macro creates before it runs the
// tests.
QTEST_MAIN(TestInfoWindow)
#include "tst_infowindow.moc"
