/*
 * Checks the figures HistoryStatistics works out from a list of matches, by comparing short texts.
 * Matches are built with the chained calls of Game and handed over as pointers; figure() then
 * turns a name such as "2v2" into text, to be set against an expected "2v2=1/0/1". A table of rows
 * holds the single cases. The other tests compare with Statistics over random matches, check where
 * opponent names come from, and check which local day a time falls on. The matches have to stay in
 * place while pointers to them are in use.
 */
#include "analysis/historystatistics.h"
#include "analysis/matchfacts.h"
#include "analysis/statistics.h"
#include "scanner/match.h"
#include "zonescope.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>


namespace {

// The order has to agree with MatchFacts::raceName(): a game stores Orks as 3, and figure() finds
// the cell of "race:Orks" by the number raceNumber() gets for that name.
enum Race { Chaos, Eldar, Guard, Orks, Marines, Tyranids };

QByteArray accountId(char account)
{
    // The letter is the last of the 17 characters, and the "order" figure prints just that one:
    // 'B' gives an id that shows as B.
    return QByteArrayLiteral("7656119800000000") + account;
}

QByteArray opponentId(const char *who)
{
    // The prefix is six characters long, and the "opponents" figure cuts it off again with mid(6),
    // so the two have to change together.
    return QByteArrayLiteral("steam-") + who;
}

// One match of a small history, told the way a player would tell it.
class Game
{
public:
    // The reporter is added first, since watched() and withoutReporter() reach it as
    // players.first(). Without won() or aborted() the game is a loss: Game('A', 2, Orks) alone
    // gives 1/0/1. The number of humans is what is passed here and does not follow from the
    // players added later, so Game('A', 6, Orks) is a 3v3 with nobody else in it.
    Game(char account, int humans, Race race)
    {
        // Counts on over the whole run, so no two games share an id.
        m.id = ++lastId;
        m.humans = humans;
        m.map = QStringLiteral("2p_mirage");
        m.frames = 6000;
        m.finished = true;
        m.registeredAt = QDateTime(QDate(2026, 12, 1), QTime(20, 0));
        Player you(QStringLiteral("1"), QString::fromLatin1(accountId(account)),
                   QStringLiteral("0"), QStringLiteral("1000"));
        you.isReporter = true;
        you.isObserver = false;
        you.team = 0;
        you.race = race;
        m.addPlayer(you);
    }
    Game &won()
    {
        m.reporterWon = true;
        // Team 0 is the reporter's, as set in the constructor.
        m.winner = 0;
        return *this;
    }
    Game &aborted()
    {
        // Leaves reporterWon as it is, so won().aborted() makes a match that carries both marks.
        m.aborted = true;
        return *this;
    }
    // Seated players got their results; the user did not, and only watched.
    Game &watched()
    {
        m.players.first().isObserver = true;
        m.players.first().team = -1;
        return vs("seated", Orks, 0).vs("seated2", Orks);
    }
    Game &withoutReporter()
    {
        // The player keeps the Steam id but is no longer marked as the user. Such a match falls
        // under an account with an empty id, which "order" shows as "-".
        m.players.first().isReporter = false;
        return *this;
    }
    // Team 1 faces the reporter's team 0; pass 0 for an ally, as with() does. The Steam id follows
    // from the name, so "bob" in two games is the same opponent.
    Game &vs(const char *who, Race race, int team = 1)
    {
        // Numbered from the players already there: the first one added after the reporter gets "2"
        // as its first argument and "1" as its third.
        Player player(QString::number(m.players.size() + 1), QString::fromLatin1(opponentId(who)),
                      QString::number(m.players.size()), QStringLiteral("900"));
        player.isObserver = false;
        player.team = team;
        player.race = race;
        player.name = QString::fromLatin1(who);
        m.addPlayer(player);
        return *this;
    }
    Game &with(const char *who, Race race) { return vs(who, race, 0); }
    Game &computer(Race race)
    {
        Player ai(QStringLiteral("ff"), QString(), QStringLiteral("3"), QStringLiteral("0"));
        ai.isObserver = false;
        ai.isAi = true;
        ai.team = 1;
        ai.race = race;
        m.addPlayer(ai);
        // Set, not counted up, so call this once per game. The number of humans stays as the
        // constructor got it.
        m.computers = 1;
        return *this;
    }
    Game &on(const char *map)
    {
        m.map = QString::fromLatin1(map);
        return *this;
    }
    Game &at(int year, int month, int day, int hour = 20)
    {
        // A date that does not exist makes the whole time invalid; at(0, 0, 0) is how a row gets a
        // match without a date.
        m.registeredAt = QDateTime(QDate(year, month, day), QTime(hour, 0));
        return *this;
    }
    Game &frames(int value)
    {
        m.frames = value;
        return *this;
    }
    // Lets a chain of calls stand where a Match is wanted, as in the lists of the rows. The match
    // is copied out, so the temporary Game may go.
    operator Match() const { return m; }

private:
    static inline int lastId = 0;
    Match m;
};

// Games can be more than wins and losses together: an aborted match gives 1/0/0.
QString tally(const HistoryStatistics::Tally &t)
{
    return QStringLiteral("%1/%2/%3").arg(t.games).arg(t.wins).arg(t.losses);
}

// Gives -1 for a name that no race has; figure() tests for that before it uses the number as an
// index.
int raceNumber(const QString &name)
{
    for (int race = 0; race < MatchFacts::raceCount; ++race) {
        if (MatchFacts::raceName(race) == name)
            return race;
    }
    return -1;
}

// The figure a fact names, e.g. "total", "2v2", "map:2p_mirage", "race:Orks",
// "matrix:Orks:Eldar", "opponent:bob", "last:bob", "name:bob", "day:2026-12-01",
// "week:2026-11-30", "days", "weeks", "watched", "computer", "frames", "ratio:1v1",
// "text:1v1"; with "B." in front for the second account's figures.
QString figure(const HistoryStatistics &statistics, QString fact)
{
    // This figure and "order" are about all accounts, so they are answered before one account is
    // looked up and work on an empty history too.
    if (fact == QLatin1String("accounts"))
        return QString::number(statistics.accounts().size());
    if (fact == QLatin1String("order")) {
        QStringList order;
        for (const HistoryStatistics::Account &a : statistics.accounts())
            order << (a.steamId.isEmpty() ? QStringLiteral("-")
                                          : QString(QLatin1Char(a.steamId.back())));
        return order.join(QLatin1Char(' '));
    }
    // Account A unless the fact says otherwise. "B.total" has a dot as its second character, so B
    // is looked up and "total" goes on; "2v2" has none there and stays whole.
    QByteArray account = accountId('A');
    if (fact.size() > 2 && fact.at(1) == QLatin1Char('.')) {
        account = accountId(fact.at(0).toLatin1());
        fact = fact.mid(2);
    }
    const HistoryStatistics::Account *a = statistics.account(account);
    // A text in place of a null pointer, so the comparison fails with something to read.
    if (!a)
        return QStringLiteral("no account");
    const QStringList parts = fact.split(QLatin1Char(':'));
    const QString what = parts.at(0);
    const QStringList modes{QStringLiteral("1v1"), QStringLiteral("2v2"), QStringLiteral("3v3")};
    // Goes by Steam id, not by name, so the "name" figure can show another name than the one asked
    // for. Null if there is no such opponent.
    const auto opponent = [a](const QString &who) -> const HistoryStatistics::Opponent * {
        for (const HistoryStatistics::Opponent &o : a->opponents) {
            if (o.steamId == opponentId(who.toLatin1().constData()))
                return &o;
        }
        return nullptr;
    };
    if (what == QLatin1String("matches"))
        return QString::number(a->matches);
    if (what == QLatin1String("watched"))
        return QString::number(a->watched);
    if (what == QLatin1String("computer"))
        return QString::number(a->againstComputer);
    if (what == QLatin1String("frames"))
        return QString::number(a->playedFrames);
    if (what == QLatin1String("total"))
        return tally(a->total);
    // The place in the list is the index into perMode: "1v1" is 0, "2v2" is 1, "3v3" is 2.
    if (modes.contains(what))
        return tally(a->perMode[size_t(modes.indexOf(what))]);
    if (what == QLatin1String("ratio"))
        return QString::number(a->perMode[size_t(modes.indexOf(parts.at(1)))].ratio(), 'f', 2);
    if (what == QLatin1String("text"))
        return a->perMode[size_t(modes.indexOf(parts.at(1)))].text();
    if (what == QLatin1String("maps"))
        return QString::number(a->perMap.size());
    // value() gives a default tally for a map that has no entry; "maps" tells how many entries
    // there are.
    if (what == QLatin1String("map"))
        return tally(a->perMap.value(parts.at(1)));
    if (what == QLatin1String("race") && raceNumber(parts.value(1)) >= 0)
        return tally(a->perRace[size_t(raceNumber(parts.at(1)))]);
    // A misspelt race ends here with a text of its own, before the matrix below could take -1 for
    // an index. A "race" fact with a known name has been answered above.
    if ((what == QLatin1String("race") || what == QLatin1String("matrix"))
        && (raceNumber(parts.value(1)) < 0
            || (what == QLatin1String("matrix") && raceNumber(parts.value(2)) < 0)))
        return QStringLiteral("no such race");
    // Own race first, opposing race second: Orks beating Eldar shows in "matrix:Orks:Eldar" and
    // leaves "matrix:Eldar:Orks" at 0/0/0.
    if (what == QLatin1String("matrix"))
        return tally(
            a->raceMatrix[size_t(raceNumber(parts.at(1)))][size_t(raceNumber(parts.at(2)))]);
    if (what == QLatin1String("opponents")) {
        QStringList order;
        for (const HistoryStatistics::Opponent &o : a->opponents)
            order << QString::fromLatin1(o.steamId.mid(6));
        return order.join(QLatin1Char(' '));
    }
    if (what == QLatin1String("opponent") || what == QLatin1String("last")
        || what == QLatin1String("name")) {
        const HistoryStatistics::Opponent *o = opponent(parts.at(1));
        if (!o)
            return QStringLiteral("none");
        // An invalid date turns into an empty text, hence "last:bob=" for a match without a date.
        if (what == QLatin1String("last"))
            return o->lastPlayed.date().toString(Qt::ISODate);
        return what == QLatin1String("name") ? o->name : tally(o->tally);
    }
    if (what == QLatin1String("days"))
        return QString::number(a->days.size());
    if (what == QLatin1String("weeks"))
        return QString::number(a->weeks.size());
    // Relies on the days standing oldest first, so that the last entry is the end of the series.
    if (what == QLatin1String("lastday"))
        return a->days.isEmpty() ? QString() : a->days.last().date.toString(Qt::ISODate);
    if (what == QLatin1String("first"))
        return a->days.isEmpty() ? QString() : a->days.first().date.toString(Qt::ISODate);
    // A day inside the series without a game gives 0/0/0, a day outside it gives "none"; the rows
    // about periods rest on that difference. A week is asked for by its Monday.
    if (what == QLatin1String("day") || what == QLatin1String("week")) {
        const QDate date = QDate::fromString(parts.at(1), Qt::ISODate);
        if (what == QLatin1String("day")) {
            for (const HistoryStatistics::Day &d : a->days) {
                if (d.date == date)
                    return tally(d.tally);
            }
        } else {
            for (const HistoryStatistics::Week &w : a->weeks) {
                if (w.monday == date)
                    return tally(w.tally);
            }
        }
        return QStringLiteral("none");
    }
    return QStringLiteral("unknown fact ") + fact;
}

} // namespace


// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once for each row.
class TestHistoryStatistics : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void ratiosAgreeWithStatusBar();
    void namesFromTheLookup();
    void localDaysInARow_data();
    void localDaysInARow();
};

void TestHistoryStatistics::figures_data()
{
    QTest::addColumn<QVector<Match>>("matches");
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<QDate>("lastDay");
    QTest::addColumn<QStringList>("facts"); // "fact=figure"

    // Leaves the period open on both sides unless a row gives dates. The facts are read as UTF-8,
    // so the dash in "text:1v1" comes through whole.
    const auto row = [](const char *name, const QVector<Match> &matches,
                        std::initializer_list<const char *> facts, const QDate &first = QDate(),
                        const QDate &last = QDate()) {
        QStringList texts;
        for (const char *fact : facts)
            texts << QString::fromUtf8(fact);
        QTest::newRow(name) << matches << first << last << texts;
    };

    row("no match", {}, {"accounts=0"});
    // 2026-12-01 is a Tuesday, so its week is that of Monday, 2026-11-30.
    row("one won 1v1", {Game('A', 2, Orks).vs("bob", Eldar).won().at(2026, 12, 1)},
        {"accounts=1", "matches=1", "total=1/1/0", "1v1=1/1/0", "2v2=0/0/0", "maps=1",
         "map:2p_mirage=1/1/0", "race:Orks=1/1/0", "race:Eldar=0/0/0", "matrix:Orks:Eldar=1/1/0",
         "matrix:Eldar:Orks=0/0/0", "opponent:bob=1/1/0", "last:bob=2026-12-01", "frames=6000",
         "days=1", "day:2026-12-01=1/1/0", "weeks=1", "week:2026-11-30=1/1/0"});
    row("an aborted match is a game, neither won nor lost, and its time counts",
        {Game('A', 2, Orks).vs("bob", Eldar).won().aborted().frames(1234)},
        {"total=1/0/0", "1v1=1/0/0", "race:Orks=1/0/0", "matrix:Orks:Eldar=1/0/0",
         "opponent:bob=1/0/0", "frames=1234", "text:1v1=\u2013"});
    row("a watched match counts nowhere but in watched",
        {Game('A', 2, Orks).watched().vs("bob", Eldar).vs("carl", Chaos, 0).won()},
        {"matches=1", "watched=1", "total=0/0/0", "frames=0", "opponents=", "maps=0", "days=0"});
    row("a match against the computer counts in its time only",
        {Game('A', 2, Orks).computer(Tyranids).won().frames(500)},
        {"matches=1", "computer=1", "total=0/0/0", "frames=500", "matrix:Orks:Tyranids=0/0/0",
         "maps=0"});
    row("a computer beside humans makes it a match against the computer",
        {Game('A', 4, Orks).vs("bob", Eldar).computer(Chaos).won()},
        {"computer=1", "total=0/0/0", "opponents="});
    // The total counts a match won or lost whatever its mode, as the list does.
    row("a match without a mode is a game without a ratio, won in the total",
        {Game('A', 0, Orks).vs("bob", Eldar).won()},
        {"total=1/1/0", "1v1=0/0/0", "opponent:bob=1/0/0"});
    row("three humans count in no ratio, but as a game",
        {Game('A', 3, Orks).vs("bob", Eldar).won()}, {"1v1=0/0/0", "total=1/1/0"});
    // Both matches are won and the total has both wins. Race and opponent count two games but just
    // one win, that of the 1v1.
    row("an eight-human lobby won: in no mode, won in the total",
        {Game('A', 8, Orks).vs("bob", Eldar).won(), Game('A', 2, Orks).vs("bob", Eldar).won()},
        {"total=2/2/0", "1v1=1/1/0", "2v2=0/0/0", "3v3=0/0/0", "race:Orks=2/1/0",
         "opponent:bob=2/1/0"});
    row("five humans lost: in no mode, lost in the total",
        {Game('A', 5, Orks).vs("bob", Eldar)}, {"total=1/0/1", "2v2=0/0/0", "race:Orks=1/0/0"});
    // Bob and Carl both play Eldar, yet the cell for Orks against Eldar gets one game, not two.
    row("a 2v2: the ally is no opponent, each opposing race counts once",
        {Game('A', 4, Orks).with("ann", Marines).vs("bob", Eldar).vs("carl", Eldar)},
        {"2v2=1/0/1", "matrix:Orks:Eldar=1/0/1", "matrix:Orks:Space Marines=0/0/0",
         "opponent:bob=1/0/1", "opponent:carl=1/0/1", "opponent:ann=none", "race:Orks=1/0/1"});
    row("a 3v3 against three races fills three cells",
        {Game('A', 6, Guard).vs("bob", Eldar).vs("carl", Chaos).vs("dan", Tyranids).won()},
        {"3v3=1/1/0", "matrix:Imperial Guard:Eldar=1/1/0", "matrix:Imperial Guard:Chaos=1/1/0",
         "matrix:Imperial Guard:Tyranids=1/1/0", "matrix:Imperial Guard:Orks=0/0/0"});
    // Five decided games, three of them won: 3 / 5 = 0.60. A mode with nothing decided has the
    // ratio -1.
    row("three won and two lost 3v3 give 0.60",
        {Game('A', 6, Orks).won(), Game('A', 6, Orks), Game('A', 6, Orks).won(), Game('A', 6, Orks),
         Game('A', 6, Orks).won()},
        {"3v3=5/3/2", "ratio:3v3=0.60", "text:3v3=3\u20132 (0.60)", "ratio:1v1=-1.00"});
    row("per map and per own race",
        {Game('A', 2, Orks).on("2p_mirage").won(), Game('A', 2, Eldar).on("2p_sector95"),
         Game('A', 2, Eldar).on("2p_sector95").won()},
        {"maps=2", "map:2p_mirage=1/1/0", "map:2p_sector95=2/1/1", "race:Orks=1/1/0",
         "race:Eldar=2/1/1"});
    row("two accounts never mix their you",
        {Game('A', 2, Orks).vs("bob", Eldar).won(), Game('B', 2, Marines).vs("bob", Eldar),
         Game('B', 2, Marines).vs("bob", Eldar).aborted(), Game('A', 2, Orks).watched()},
        {"accounts=2", "matches=2", "total=1/1/0", "watched=1", "opponent:bob=1/1/0",
         "race:Space Marines=0/0/0", "B.matches=2", "B.total=2/0/1", "B.opponent:bob=2/0/1",
         "B.race:Space Marines=2/0/1", "B.race:Orks=0/0/0", "B.watched=0"});
    row("the account with most matches comes first; a match without reporter has none",
        {Game('B', 2, Orks), Game('A', 2, Orks), Game('B', 2, Orks),
         Game('A', 2, Orks).vs("bob", Eldar).won().withoutReporter()},
        {"accounts=3", "order=B A -", "B.matches=2", "matches=1", "total=1/0/1", "opponents="});
    // Carl has two games. Dan and Bob have one each, and Dan's is the later, 3 November against 1
    // November.
    row("opponents by games, then by the latest",
        {Game('A', 2, Orks).vs("bob", Eldar).at(2026, 11, 1),
         Game('A', 2, Orks).vs("carl", Eldar).at(2026, 11, 2),
         Game('A', 2, Orks).vs("dan", Eldar).at(2026, 11, 3),
         Game('A', 2, Orks).vs("carl", Eldar).at(2026, 11, 4)},
        {"opponents=carl dan bob", "last:carl=2026-11-04"});
    row("last played is the latest, whatever the order",
        {Game('A', 2, Orks).vs("bob", Eldar).at(2026, 12, 5),
         Game('A', 2, Orks).vs("bob", Eldar).at(2026, 11, 20)},
        {"last:bob=2026-12-05", "opponent:bob=2/0/2"});
    // From the 1st to the 8th is eight days, six of them without a game.
    row("days without a game stay in the series",
        {Game('A', 2, Orks).won().at(2026, 12, 1), Game('A', 2, Orks).at(2026, 12, 8),
         Game('A', 2, Orks).won().at(2026, 12, 8, 22)},
        {"days=8", "day:2026-12-01=1/1/0", "day:2026-12-04=0/0/0", "day:2026-12-08=2/1/1",
         "weeks=2", "week:2026-11-30=1/1/0", "week:2026-12-07=2/1/1"});
    // Sunday to Saturday is seven days that touch two weeks. The period cuts the series alone: the
    // match of 8 December is missing there but still in the total of 2/1/1.
    row("the period bounds the series",
        {Game('A', 2, Orks).won().at(2026, 11, 30), Game('A', 2, Orks).at(2026, 12, 8)},
        {"days=7", "first=2026-11-29", "day:2026-11-30=1/1/0", "day:2026-12-08=none", "weeks=2",
         "week:2026-11-23=0/0/0", "week:2026-11-30=1/1/0", "total=2/1/1"},
        QDate(2026, 11, 29), QDate(2026, 12, 5));
    // The last match closes the open end: 29 November to 3 December is five days.
    row("a period on one side only", {Game('A', 2, Orks).won().at(2026, 12, 3)},
        {"days=5", "first=2026-11-29"}, QDate(2026, 11, 29));
    row("a match without a date counts everywhere but in the series",
        {Game('A', 2, Orks).vs("bob", Eldar).won().at(0, 0, 0)},
        {"total=1/1/0", "opponent:bob=1/1/0", "last:bob=", "days=0", "weeks=0"});
    // Written out instead of calling row(), since one fact is put together from maxSeriesDays at
    // run time. More than a thousand years lie between the two matches; the series keeps its
    // newest end, and the total keeps both matches.
    QTest::newRow("a nonsense date cannot blow up the series")
        << QVector<Match>{Game('A', 2, Orks).at(1000, 1, 1),
                          Game('A', 2, Orks).won().at(2026, 12, 1)}
        << QDate() << QDate()
        << QStringList{QStringLiteral("days=%1").arg(HistoryStatistics::maxSeriesDays),
                       QStringLiteral("total=2/1/1"), QStringLiteral("day:2026-12-01=1/1/0"),
                       QStringLiteral("lastday=2026-12-01")};
}

void TestHistoryStatistics::figures()
{
    QFETCH(QVector<Match>, matches);
    QFETCH(QDate, firstDay);
    QFETCH(QDate, lastDay);
    QFETCH(QStringList, facts);

    // These point into matches, which must neither change nor go away while they are used.
    QVector<const Match *> list;
    for (const Match &match : qAsConst(matches))
        list << &match;
    const HistoryStatistics statistics
        = HistoryStatistics::compute(list, NameLookup(), firstDay, lastDay);
    for (const QString &fact : qAsConst(facts)) {
        // The name is what stands before the first '='. The whole text is compared, so a failure
        // shows the fact along with both figures.
        const QString name = fact.section(QLatin1Char('='), 0, 0);
        QCOMPARE(name + QLatin1Char('=') + figure(statistics, name), fact);
    }
}

void TestHistoryStatistics::ratiosAgreeWithStatusBar()
{
    // Over a mixed history of one account, the decided games and wins per
    // mode are the status bar's, and the time is its time.
    QRandomGenerator random(20);
    std::vector<Match> matches;
    for (int i = 0; i < 2000; ++i) {
        // Zero to nine humans, so numbers without a mode turn up beside 2, 4 and 6.
        Game game('A', int(random.bounded(10)), Race(random.bounded(6)));
        game.vs("bob", Race(random.bounded(6))).frames(int(random.bounded(20000)));
        switch (random.bounded(5)) {
        case 0:
            game.won();
            break;
        case 1:
            game.aborted();
            break;
        case 2:
            game.watched();
            break;
        case 3:
            // Carries both marks, so the two counts have to agree on which one prevails.
            game.won().aborted();
            break;
        default:
            break;
        }
        matches.push_back(game);
    }
    // Filled once the vector is complete: push_back() may move the matches, and pointers taken
    // before that would dangle.
    QVector<const Match *> list;
    Statistics statusBar;
    for (const Match &match : matches) {
        list << &match;
        statusBar.add(match);
    }
    const HistoryStatistics statistics = HistoryStatistics::compute(list);
    QCOMPARE(statistics.accounts().size(), 1);
    const HistoryStatistics::Account &account = statistics.accounts().first();
    for (int bucket = 0; bucket < 3; ++bucket) {
        const HistoryStatistics::Tally &tally = account.perMode[size_t(bucket)];
        // The status bar's games are the decided ones, while tally.games has the aborted ones too;
        // hence the sum of wins and losses.
        QCOMPARE(tally.wins + tally.losses, statusBar.games(bucket));
        QCOMPARE(tally.wins, statusBar.wins(bucket));
    }
    QVERIFY(statusBar.text().endsWith(Match::durationText(int(account.playedFrames))));
    // Makes sure the random history had watched and undecided matches in it, without which the
    // comparison above would show little.
    QVERIFY(account.watched > 0 && account.total.games > account.total.wins + account.total.losses);
}

void TestHistoryStatistics::namesFromTheLookup()
{
    const QVector<Match> matches{Game('A', 2, Orks).vs("bob", Eldar).at(2026, 11, 1),
                                 Game('A', 2, Orks).vs("carl", Eldar).at(2026, 11, 1)};
    Match renamed = Game('A', 2, Orks).vs("carl", Eldar).at(2026, 11, 2);
    renamed.players.last().name = QStringLiteral("Carl the Second");
    // The oldest match stands last in the list, so taking the name from the last one met would
    // give "Carl the First".
    Match older = Game('A', 2, Orks).vs("carl", Eldar).at(2026, 10, 1);
    older.players.last().name = QStringLiteral("Carl the First");
    QVector<const Match *> list{&matches.at(0), &matches.at(1), &renamed, &older};

    // Knows Bob alone, and its answer has to win over the "bob" in the match. The empty text for
    // others leaves the name to the matches.
    const NameLookup names = [](const QByteArray &steamId) {
        return steamId == opponentId("bob") ? QStringLiteral("Bobby") : QString();
    };
    const HistoryStatistics statistics = HistoryStatistics::compute(list, names);
    QCOMPARE(figure(statistics, QStringLiteral("name:bob")), QStringLiteral("Bobby"));
    // Without a name kept apart, the latest match's record names the opponent.
    QCOMPARE(figure(statistics, QStringLiteral("name:carl")), QStringLiteral("Carl the Second"));
}

void TestHistoryStatistics::localDaysInARow_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("from"); // UTC
    // In all rows the start lies less than a day before a local midnight, so the two days of the
    // test cross two of them.
    QTest::newRow("UTC") << QByteArray("UTC") << QDateTime(QDate(2026, 11, 30), QTime(20, 0), Qt::UTC);
    // Starts at 22:00 local time. The clocks go back that night, so Sunday has 25 hours: it begins
    // at 22:00 UTC, the day after it at 23:00 UTC.
    QTest::newRow("clocks go back") << QByteArray("Europe/Berlin")
                                    << QDateTime(QDate(2026, 10, 24), QTime(20, 0), Qt::UTC);
    // Midnight itself is skipped: 8 March begins at 01:00 local time, so code that looks for 00:00
    // of that day finds none.
    QTest::newRow("clocks go forward at midnight")
        << QByteArray("America/Havana") << QDateTime(QDate(2026, 3, 7), QTime(20, 0), Qt::UTC);
    // The start is 21:30 on 31 October in local time, and the next local midnight falls on a half
    // hour, 02:30 UTC.
    QTest::newRow("half hours west") << QByteArray("America/St_Johns")
                                     << QDateTime(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC);
}

// Times met one after another, newest last or not, get the day the time
// zone gives each of them, across midnights and changes of the clocks.
void TestHistoryStatistics::localDaysInARow()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, from);
    // A named object, so it lasts to the end of the test: the expected days come from
    // toLocalTime(), which needs the same zone as dayOf().
    const ZoneScope zoneScope(zone);
    // One object for all the times, so anything it kept from one of them would show at the next.
    MatchFacts::LocalDays days;
    // Every 7 minutes over two days, then a step back and forth.
    QVector<QDateTime> times;
    // 2880 minutes in steps of 7 make 412 times.
    for (int minutes = 0; minutes < 2 * 24 * 60; minutes += 7)
        times << from.addSecs(minutes * 60);
    times << from << from.addDays(1) << from.addSecs(-1) << QDateTime()
          << from.toOffsetFromUtc(3600) << from.toLocalTime();
    for (const QDateTime &time : qAsConst(times)) {
        // An invalid time has no day, and a time with an offset of its own keeps the date it
        // states. In the St. John's row the start at an offset of one hour reads 01:00 on 1
        // November and must stay there, though the local day is 31 October.
        const QDate expected = !time.isValid() ? QDate()
                               : time.timeSpec() == Qt::OffsetFromUTC ? time.date()
                                                                      : time.toLocalTime().date();
        QCOMPARE(days.dayOf(time), expected);
    }
}

// No widget is used, so a core application is enough. The moc include below is needed because a
// class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestHistoryStatistics)
#include "tst_historystatistics.moc"
