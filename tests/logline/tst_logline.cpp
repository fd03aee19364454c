/*
 * Checks how lines of a game log become match records. Most tests hand lines to LogLine::apply,
 * which changes a Match, asks for side effects through callbacks and returns the state the next
 * line has to be read in, so a test that plays a sequence passes that state back in. The tests of
 * broken-off matches go one level up and feed raw bytes to a MatchTracker, which hands on finished
 * or abandoned matches. The rest compare the quick byte reading with the full patterns and check
 * the search that skips noise. Recorder collects lookups and archive requests, so nothing outside
 * the process is touched.
 */
#include "scanner/logline.h"
#include "scanner/match.h"
#include "scanner/matchtracker.h"
#include "scanner/scanstatus.h"

#include <QtTest>

namespace {

// A line as the game writes it: an 11-character time stamp and a 15-character
// prefix before the text.
QString logLine(const QString &text, const QString &stamp = QStringLiteral("21:05:13.42"))
{
    // Four spaces after the 11-character stamp put the text at index 15. Many rows below depend on
    // that number, because most literals count only from index 15 on.
    return stamp + QStringLiteral("    ") + text;
}

// The day the lines of these tests were written on.
const QDate logDay(2026, 12, 16);

// Collects what LogLine asks of its surroundings, so a test can compare the requests and their
// order afterwards. The callbacks hold a pointer to this object, which therefore has to stay in
// place and outlive every copy of the actions.
struct Recorder
{
    QStringList lookups;
    // Names and dates are appended together, so entry n of archiveDates belongs to entry n of
    // archived.
    QStringList archived;
    QList<QDateTime> archiveDates;

    LogLine::Actions actions()
    {
        LogLine::Actions a;
        a.requestSteamLookup = [this](const QString &id) { lookups << id; };
        a.archiveReplay = [this](const QString &name, const QDateTime &ended) {
            archived << name;
            archiveDates << ended;
        };
        // Turns a stamp into a date on the fixed day: "21:19:02.10" gives 21:19:02 from the first
        // eight characters, and the "10" at index 9 counts hundredths, so 100 ms are added. The
        // fixed day keeps the expected dates independent of the clock.
        a.dateOfLine = [](const QString &stamp) {
            return QDateTime(logDay, QTime::fromString(stamp.left(8), QStringLiteral("HH:mm:ss"))
                                         .addMSecs(10 * stamp.mid(9, 2).toInt()));
        };
        return a;
    }
};

// The first number is the profile in hexadecimal, as participant lines write it. PlayerInfo lines
// give the same number in decimal, so "0000000b" here is the player a line with uid:1:11 speaks
// of.
Player participant(const char *relic, const char *steam)
{
    return Player(QLatin1String(relic), QLatin1String(steam), QStringLiteral("0"), QStringLiteral("0"));
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", which supplies its rows. Renaming one of a pair without the other leaves the test
// without its data.
class TestLogLine : public QObject
{
    Q_OBJECT

private slots:
    void completeOneVersusOne();
    void lineKinds_data();
    void lineKinds();
    void laterResultsOverwriteEarlier();
    void aiResultMarksTheComputer();
    void recordingEndNamesReplayByCurrentNumber();
    void initializingLines_data();
    void initializingLines();
    void largeNumbersStayApart();
    void matchLeftWithoutItsEnd_data();
    void matchLeftWithoutItsEnd();
    void cutOffMatch_data();
    void cutOffMatch();
    void bothReadingsAgree_data();
    void bothReadingsAgree();
    void firstLineWithACandidate_data();
    void firstLineWithACandidate();
};

void TestLogLine::completeOneVersusOne()
{
    // These two lines belong to the phase before any match. They are tested through their own
    // matchers, since apply() is used here from AwaitingMatchStart on.
    const QStringList head = {
        logLine(QStringLiteral("MOD -- Initializing mod 'Vantor'")),
        logLine(QStringLiteral("Found profile: /steam/7")),
    };
    QString mod;
    QVERIFY(LogLine::matchModLine(head.at(0), &mod));
    // The matcher returns the name in the case of the log, 'Vantor', so the comparison lowers it
    // first.
    QCOMPARE(mod.toLower(), QStringLiteral("vantor"));
    QByteArray reporter;
    // A failed match leaves the output alone; the profile comes from the second line and is then
    // passed to apply() as the reporter.
    QVERIFY(!LogLine::matchProfileLine(head.at(0), &reporter));
    QVERIFY(LogLine::matchProfileLine(head.at(1), &reporter));
    QCOMPARE(reporter, QByteArray("7"));

    // Pairs a line with the state expected after it. Three lines move the match forward (automatch
    // start, mission start, first kill) and the mission end takes it back to the beginning; the
    // others fill in data without a change of state. The last lines but one carry later stamps, so
    // it can be seen which line a date was taken from.
    const QList<QPair<QString, ScanStatus>> lines = {
        {logLine(QStringLiteral("MMAN -- Created Matchinfo for sessionID 42")), ScanStatus::AwaitingMatchStart},
        {logLine(QStringLiteral("GAME -- *** Beginning mission 2p_mirage (2 Humans, 0 Computers)")),
         ScanStatus::AwaitingMatchStart},
        {logLine(QStringLiteral("MMAN -- WorldwideAutomatchService::OnStartComplete - detected "
                                "successful game start")),
         ScanStatus::GameLoading},
        {logLine(QStringLiteral("MMAN -- Match Started - [00000000:0000000a /steam/7], slot =  0, "
                                "ranking =   15")),
         ScanStatus::GameLoading},
        {logLine(QStringLiteral("MMAN -- Match Started - [00000000:0000000b /steam/9], slot =  1, "
                                "ranking =   -3")),
         ScanStatus::GameLoading},
        {logLine(QStringLiteral("GAME -- Starting mission...")), ScanStatus::GameInProgress},
        {logLine(QStringLiteral("SIM -- Squad 12 has been killed (frame 900)")), ScanStatus::ReportingResult},
        {logLine(QStringLiteral("MOD -- PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:10, "
                                "result:0:PS_WON")),
         ScanStatus::ReportingResult},
        {logLine(QStringLiteral("MOD -- PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:11, "
                                "result:0:PS_KILLED")),
         ScanStatus::ReportingResult},
        {logLine(QStringLiteral("MOD -- ReportMatchStatsForPVP - reporting game results for match "
                                "[00000000:000000ff]"),
                 QStringLiteral("21:19:02.10")),
         ScanStatus::ReportingResult},
        {logLine(QStringLiteral("GAME -- PerformanceRecorder::EndRecording"),
                 QStringLiteral("21:19:03.00")),
         ScanStatus::ReportingResult},
        {logLine(QStringLiteral("GAME -- Ending mission 'Win'")), ScanStatus::AwaitingMatchStart},
    };

    Match match;
    Recorder recorder;
    ScanStatus state = ScanStatus::AwaitingMatchStart;
    for (const auto &line : lines) {
        // The returned state decides how the next line is read, so the loop must keep it. Checking
        // it after each line names the first step that goes wrong instead of a wrong match at the
        // end.
        state = LogLine::apply(state, line.first, match, reporter, recorder.actions());
        QCOMPARE(state, line.second);
    }

    // The session number 42 has been replaced by the number of the result line, hexadecimal ff,
    // which is 255.
    QCOMPARE(match.id, qint64(255));
    QCOMPARE(match.map, QStringLiteral("2p_mirage"));
    QCOMPARE(match.humans, 2);
    QCOMPARE(match.computers, 0);
    // Comes from the kill line, "(frame 900)", the last frame number this log mentions.
    QCOMPARE(match.frames, 900);
    // The teamID of the line with PS_WON, not the SimID, which is 1 for the same player.
    QCOMPARE(match.winner, 0);
    QVERIFY(!match.aborted);
    QVERIFY(match.finished);
    QVERIFY(match.isPvp());
    // The end is the stamp of the result line, not of the recording end a second later nor of the
    // mission end, which has the default stamp 21:05:13.42.
    QCOMPARE(match.endedAt, QStringLiteral("21:19:02.10"));
    QCOMPARE(match.players.size(), 2);
    const Player &first = match.players.at(0);
    const Player &second = match.players.at(1);
    QCOMPARE(first.relicId, qint64(10));
    QCOMPARE(first.steamId, QByteArray("7"));
    QCOMPARE(first.slot, 0);
    QCOMPARE(first.ranking, 15);
    // Steam id 7 equals the profile found in the head of the log; this is what makes the first
    // player the reporter.
    QVERIFY(first.isReporter);
    // A player counts as an observer until a result line names him. Both had a PlayerInfo line, so
    // neither is one.
    QVERIFY(!first.isObserver);
    QCOMPARE(first.simId, 1);
    QCOMPARE(first.race, 3);
    QCOMPARE(first.team, 0);
    QCOMPARE(second.relicId, qint64(11));
    // Rankings can be negative, and the log pads them with spaces: "ranking =   -3".
    QCOMPARE(second.ranking, -3);
    QVERIFY(!second.isReporter);
    QVERIFY(!second.isObserver);
    QCOMPARE(second.team, 1);
    QCOMPARE(recorder.lookups, QStringList({QStringLiteral("7"), QStringLiteral("9")}));
    // The result line came before the recording end, so the name holds the match number as eight
    // hexadecimal digits and not the session number.
    QCOMPARE(recorder.archived, QStringList{QStringLiteral("000000ff_2p_mirage.rec")});
    QCOMPARE(match.endDateTime, QDateTime(logDay, QTime(21, 19, 2, 100)));
    // The replay gets the time of the recording end line, 21:19:03.00, while the match keeps that
    // of its result line, 21:19:02.10.
    QCOMPARE(recorder.archiveDates, QList<QDateTime>{QDateTime(logDay, QTime(21, 19, 3))});
}

// Each row applies one line to a match that stands at session 42 on
// 2p_mirage (2 humans) with the participants 0000000a (Steam 7) and
// 0000000b (Steam 9).
void TestLogLine::lineKinds_data()
{
    // The states are given as numbers and cast to ScanStatus in lineKinds(): 3 waits for a match,
    // 4 is loading, 5 is running, 6 reports the result. The row names start with the same number.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("newState");
    QTest::addColumn<QString>("expected"); // the match afterwards, see describe()
    // How many lookups the one line asks for, not how many players the match has.
    QTest::addColumn<int>("lookups");
    QTest::addColumn<QString>("archived");

    // Must equal what describe() prints for the match lineKinds() sets up, letter for letter. Rows
    // derive their expectation by replacing one field, and a replace whose search text is absent
    // changes nothing, so a new field or another order in describe() has to be carried over here.
    // "ended=" stands last and empty so that a stamp can be put behind it.
    const QString before = QStringLiteral("id=42 map=2p_mirage h=2 c=0 frames=0 winner=-1 "
                                          "players=2 finished=0 aborted=0 ended=");
    const QString automatch = QStringLiteral(
        "MMAN -- WorldwideAutomatchService::OnStartComplete - detected successful game start");
    const QString newParticipant = QStringLiteral(
        "Match Started - [00000000:0000000c /steam/12], slot =  2, ranking =    7");
    const QString knownParticipant = QStringLiteral(
        "Match Started - [00000000:0000000a /steam/7], slot =  0, ranking =   15");

    // 4294967295 is the largest 32-bit number. It has to arrive whole, where a signed 32-bit
    // number would turn it into -1.
    QTest::newRow("3: session number with the high bit") << 3 << logLine(QStringLiteral("Created Matchinfo for sessionID 4294967295"))
                                     << 3 << QString(before).replace(QStringLiteral("id=42"), QStringLiteral("id=4294967295")) << 0 << "";
    QTest::newRow("3: session line") << 3 << logLine(QStringLiteral("Created Matchinfo for sessionID 77"))
                                     << 3 << QString(before).replace(QStringLiteral("id=42"), QStringLiteral("id=77")) << 0 << "";
    // The map name itself contains underscores and ends at the space before the bracket; both
    // counts are replaced along with it.
    QTest::newRow("3: mission line")
        << 3 << logLine(QStringLiteral("GAME -- *** Beginning mission 2p_hive_city (4 Humans, 1 Computers)"))
        << 3 << QStringLiteral("id=42 map=2p_hive_city h=4 c=1 frames=0 winner=-1 players=2 finished=0 aborted=0 ended=")
        << 0 << "";
    QTest::newRow("3: automatch start") << 3 << logLine(automatch) << 4 << before << 0 << "";
    // The automatch marker is found at index 0 too, unlike the session line two rows on, which
    // needs its prefix.
    QTest::newRow("3: automatch start, marker at line start") << 3 << automatch << 4 << before << 0 << "";
    // Participants are read from state 4 on. A line that comes earlier adds no player and asks for
    // no lookup.
    QTest::newRow("3: participant not looked for") << 3 << logLine(newParticipant) << 3 << before << 0 << "";
    QTest::newRow("3: session without time stamp prefix")
        << 3 << QStringLiteral("Created Matchinfo for sessionID 77") << 3 << before << 0 << "";
    // One space after the stamp puts the literal at index 12, three short of where the search for
    // it begins, so the session number stays 42.
    QTest::newRow("3: session starting before index 15")
        << 3 << QStringLiteral("21:05:13.42 Created Matchinfo for sessionID 77") << 3 << before << 0 << "";

    // A mission line still counts while the match loads, so the map named last is the one kept.
    QTest::newRow("4: mission line overwrites")
        << 4 << logLine(QStringLiteral("GAME -- *** Beginning mission 2p_sector95 (6 Humans, 0 Computers)"))
        << 4 << QStringLiteral("id=42 map=2p_sector95 h=6 c=0 frames=0 winner=-1 players=2 finished=0 aborted=0 ended=")
        << 0 << "";
    QTest::newRow("4: new participant") << 4 << logLine(newParticipant) << 4
                                        << QString(before).replace(QStringLiteral("players=2"), QStringLiteral("players=3")) << 1 << "";
    // The player is recognised by his number and not added twice, yet the lookup is requested
    // again. Whoever receives the requests has to cope with repeated ids.
    QTest::newRow("4: known participant asks again") << 4 << logLine(knownParticipant) << 4 << before << 1 << "";
    QTest::newRow("4: mission start") << 4 << logLine(QStringLiteral("GAME -- Starting mission...")) << 5 << before << 0 << "";
    // Kill lines count in state 5 alone; here neither the state nor the frame number moves.
    QTest::newRow("4: kill line too early") << 4 << logLine(QStringLiteral("Squad has been killed (frame 5)")) << 4 << before << 0 << "";

    // Participants may still join after the mission start, with the same effect as in state 4.
    QTest::newRow("5: late participant") << 5 << logLine(newParticipant) << 5
                                         << QString(before).replace(QStringLiteral("players=2"), QStringLiteral("players=3")) << 1 << "";
    // The first kill does two things at once: it sets the frame number and moves the match on to
    // 6.
    QTest::newRow("5: first kill") << 5 << logLine(QStringLiteral("SIM -- Squad 3 has been killed (frame 12345)")) << 6
                                   << QString(before).replace(QStringLiteral("frames=0"), QStringLiteral("frames=12345")) << 0 << "";
    QTest::newRow("5: kill before index 15") << 5 << QStringLiteral("has been killed (frame 12345)") << 5 << before << 0 << "";

    // The frame number is that of the first kill. By now the state is 6, where kill lines are no
    // longer read, so 99999 is not taken over.
    QTest::newRow("6: later kill ignored") << 6 << logLine(QStringLiteral("Squad has been killed (frame 99999)")) << 6 << before << 0 << "";
    // uid:1:11 is decimal for the participant 0000000b, and winner takes the teamID of the line,
    // 1.
    QTest::newRow("6: won") << 6 << logLine(QStringLiteral("PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:11, result:0:PS_WON"))
                            << 6 << QString(before).replace(QStringLiteral("winner=-1"), QStringLiteral("winner=1")) << 0 << "";
    // One player's PS_ABORTED marks the whole match as aborted, but does not finish it; that is
    // left to the mission end.
    QTest::newRow("6: aborted player") << 6 << logLine(QStringLiteral("PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:11, result:0:PS_ABORTED"))
                                       << 6 << QString(before).replace(QStringLiteral("aborted=0"), QStringLiteral("aborted=1")) << 0 << "";
    // Profile 99 is no participant, so the line is dropped as a whole: no player is added and the
    // win is not counted.
    QTest::newRow("6: result of a stranger") << 6 << logLine(QStringLiteral("PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:99, result:0:PS_WON"))
                                             << 6 << before << 0 << "";
    // Sets two fields: the number after the colon, read as hexadecimal, becomes the id, and the
    // stamp of the line becomes the end. The part before the colon plays no role.
    QTest::newRow("6: result line") << 6 << logLine(QStringLiteral("ReportMatchStatsForPVP - reporting game results for match [1a2b:000000ff]"))
                                    << 6 << QString(before).replace(QStringLiteral("id=42"), QStringLiteral("id=255")).replace(QStringLiteral("ended="), QStringLiteral("ended=21:05:13.42")) << 0 << "";
    // 80000001 is 2147483649, one more than 2 to the power of 31, and must not come out negative.
    QTest::newRow("6: match number with the high bit") << 6 << logLine(QStringLiteral("ReportMatchStatsForPVP - reporting game results for match [1a2b:80000001]"))
                                    << 6 << QString(before).replace(QStringLiteral("id=42"), QStringLiteral("id=2147483649")).replace(QStringLiteral("ended="), QStringLiteral("ended=21:05:13.42")) << 0 << "";
    // 1ffffffff needs 33 bits. The line still counts as a result line and sets the end, but the
    // number that does not fit becomes 0 rather than a cut-off ffffffff.
    QTest::newRow("6: match number too big") << 6 << logLine(QStringLiteral("ReportMatchStatsForPVP - reporting game results for match [1a2b:1ffffffff]"))
                                             << 6 << QString(before).replace(QStringLiteral("id=42"), QStringLiteral("id=0")).replace(QStringLiteral("ended="), QStringLiteral("ended=21:05:13.42")) << 0 << "";
    QTest::newRow("6: not a network game") << 6 << logLine(QStringLiteral("MOD -- ReportMatchStats - not a network game, nothing to do")) << 6 << before << 0 << "";
    QTest::newRow("6: no stats") << 6 << logLine(QStringLiteral("MOD -- ReportMatchStats - Failed to read player stats for ranked games. Do not report."))
                                 << 6 << before << 0 << "";
    // The end of the mission marks the match as finished and returns to 3, ready for the next one.
    QTest::newRow("6: mission end") << 6 << logLine(QStringLiteral("GAME -- Ending mission 'Win'")) << 3
                                    << QString(before).replace(QStringLiteral("finished=0"), QStringLiteral("finished=1")) << 0 << "";
    // 'Abort' as the last thing on the line sets both flags in one step.
    QTest::newRow("6: mission end with abort") << 6 << logLine(QStringLiteral("GAME -- Ending mission 'Abort'")) << 3
                                               << QString(before).replace(QStringLiteral("finished=0 aborted=0"), QStringLiteral("finished=1 aborted=1")) << 0 << "";
    // The mission end is recognised at index 0 as well, and without a reason in quotes.
    QTest::newRow("6: mission end anywhere") << 6 << QStringLiteral("GAME -- Ending mission") << 3
                                             << QString(before).replace(QStringLiteral("finished=0"), QStringLiteral("finished=1")) << 0 << "";
    // The word in quotes counts only at the end of the line. With text behind it the match is
    // finished but not aborted.
    QTest::newRow("6: abort not at the end") << 6 << logLine(QStringLiteral("GAME -- Ending mission 'Abort' (by host)")) << 3
                                             << QString(before).replace(QStringLiteral("finished=0"), QStringLiteral("finished=1")) << 0 << "";
    // No result line has come yet, so the name is built from the session number: 42 is 2a in
    // hexadecimal, filled up to eight digits.
    QTest::newRow("6: recording end") << 6 << logLine(QStringLiteral("GAME -- PerformanceRecorder::EndRecording")) << 6 << before << 0
                                      << "0000002a_2p_mirage.rec";
    QTest::newRow("6: participant ignored") << 6 << logLine(newParticipant) << 6 << before << 0 << "";

    // Damaged lines change nothing, or only what they still carry.
    QTest::newRow("4: participant line cut short") << 4 << logLine(newParticipant.left(45)) << 4 << before << 0 << "";
    // Profile numbers are accepted in lower-case hexadecimal only; the capital C makes the whole
    // line no match.
    QTest::newRow("4: participant with an upper-case profile") << 4
        << logLine(QStringLiteral("Match Started - [00000000:0000000C /steam/12], slot =  2, ranking =    7"))
        << 4 << before << 0 << "";
    // The line is still a kill line, so the state moves to 6, but a number that does not fit
    // leaves frames at 0.
    QTest::newRow("5: frame number too big") << 5 << logLine(QStringLiteral("Squad has been killed (frame 99999999999)")) << 6
                                             << before << 0 << "";
    // Without digits after the colon this is no result line at all, so the end stays empty too.
    // The row with the number too big differs in that.
    QTest::newRow("6: result line without a number") << 6 << logLine(QStringLiteral("ReportMatchStatsForPVP - reporting game results for match [1a2b:]"))
                                                     << 6 << before << 0 << "";
    // The race is a single digit in the pattern. With 14 the whole line fails, including its
    // PS_WON.
    QTest::newRow("6: player result with a two-digit race") << 6
        << logLine(QStringLiteral("PlayerInfo - SimID:2, raceID:14, teamID:1, uid:1:11, result:0:PS_WON")) << 6 << before << 0 << "";
    QTest::newRow("6: unknown result") << 6
        << logLine(QStringLiteral("PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:11, result:0:PS_SURRENDERED")) << 6 << before << 0 << "";
    QTest::newRow("3: empty line") << 3 << QString() << 3 << before << 0 << "";
    // Forty characters reach well past index 15, so this line is not passed over for its length as
    // the empty one may be.
    QTest::newRow("3: line of control characters") << 3 << QString(40, QChar(1)) << 3 << before << 0 << "";
}

namespace {

// Puts the match into one string, so that a single comparison also catches a field that changed
// though it should not have. Flags are printed as 0 or 1. Players are merely counted; tests that
// care about their fields check them separately.
QString describe(const Match &m)
{
    return QStringLiteral("id=%1 map=%2 h=%3 c=%4 frames=%5 winner=%6 players=%7 finished=%8 aborted=%9 ended=")
               .arg(m.id)
               .arg(m.map)
               .arg(m.humans)
               .arg(m.computers)
               .arg(m.frames)
               .arg(m.winner)
               .arg(m.players.size())
               .arg(int(m.finished))
               .arg(int(m.aborted))
           + m.endedAt;
}

} // namespace

void TestLogLine::lineKinds()
{
    QFETCH(int, state);
    QFETCH(QString, line);
    QFETCH(int, newState);
    QFETCH(int, lookups);
    QFETCH(QString, archived);

    Match match;
    match.id = 42;
    match.map = QStringLiteral("2p_mirage");
    match.humans = 2;
    // Two known players let the rows tell a new participant from a known one, and a result for a
    // player from one for a stranger.
    match.addPlayer(participant("0000000a", "7"));
    match.addPlayer(participant("0000000b", "9"));
    Recorder recorder;
    // Taken before the line is applied; the last check needs it to tell whether anything changed.
    const QString before = describe(match);

    QTEST(int(LogLine::apply(ScanStatus(state), line, match, QByteArray("7"), recorder.actions())),
          "newState");
    QTEST(describe(match), "expected");
    QTEST(int(recorder.lookups.size()), "lookups");
    QTEST(recorder.archived.join(QLatin1Char(',')), "archived");

    // A line the byte pre-check dismisses must be one that changes nothing.
    const QByteArray bytes = line.toLocal8Bit();
    // The condition runs one way only. mayMatter() may let a useless line through, which costs
    // time, but dismissing a line that changes the state, the match or a request would lose it
    // unread.
    if (newState != state || describe(match) != before || lookups > 0 || !archived.isEmpty())
        QVERIFY(LogLine::mayMatter(ScanStatus(state), bytes.constData(), bytes.size()));
}

// A win, a second win and then a second line for the same player. The winner is overwritten by the
// second PS_WON and becomes 1; PS_KILLED does not touch it. Player 11 takes SimID, race and team
// of his last line, so he ends on team 0 while the winner stays 1: it is not worked out anew from
// the players.
void TestLogLine::laterResultsOverwriteEarlier()
{
    Match match;
    match.addPlayer(participant("0000000a", "7"));
    match.addPlayer(participant("0000000b", "9"));
    Recorder recorder;
    const QStringList lines = {
        QStringLiteral("PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:10, result:0:PS_WON"),
        QStringLiteral("PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:11, result:0:PS_WON"),
        QStringLiteral("PlayerInfo - SimID:5, raceID:1, teamID:0, uid:1:11, result:0:PS_KILLED"),
    };
    for (const QString &text : lines)
        LogLine::apply(ScanStatus::ReportingResult, logLine(text), match, "7", recorder.actions());
    QCOMPARE(match.winner, 1);
    QCOMPARE(match.players.at(1).simId, 5);
    QCOMPARE(match.players.at(1).race, 1);
    QCOMPARE(match.players.at(1).team, 0);
}

// The line about a computer player writes the profile in hexadecimal and in brackets, 000000ab,
// where PlayerInfo writes decimals. It fills SimID, race and team as a player result does.
void TestLogLine::aiResultMarksTheComputer()
{
    Match match;
    match.addPlayer(participant("0000000a", "7"));
    match.addPlayer(participant("000000ab", "9"));
    Recorder recorder;
    const ScanStatus state = LogLine::apply(
        ScanStatus::ReportingResult,
        logLine(QStringLiteral("ReportMatchStatsForPVP - SimID:4, raceID:5, teamID:1, "
                               "uid:[00000000:000000ab], AI player, ignoring")),
        match, "7", recorder.actions());
    QCOMPARE(state, ScanStatus::ReportingResult);
    const Player &ai = match.players.at(1);
    QVERIFY(ai.isAi);
    QVERIFY(!ai.isObserver);
    QCOMPARE(ai.simId, 4);
    QCOMPARE(ai.race, 5);
    QCOMPARE(ai.team, 1);
    // No result line named this player, so he keeps the observer mark he started with.
    QVERIFY(match.players.at(0).isObserver);
    QVERIFY(!match.players.at(0).isAi);
}

// Applies the same recording end line before and after the result line. The name is built from the
// id at that moment, and a second recording end is not held back as a repeat.
void TestLogLine::recordingEndNamesReplayByCurrentNumber()
{
    Match match;
    match.id = 42; // the session number until the result line comes
    match.map = QStringLiteral("2p_mirage");
    Recorder recorder;
    const QString recording = logLine(QStringLiteral("PerformanceRecorder::EndRecording"));
    LogLine::apply(ScanStatus::ReportingResult, recording, match, "7", recorder.actions());
    LogLine::apply(ScanStatus::ReportingResult,
                   logLine(QStringLiteral("ReportMatchStatsForPVP - reporting game results for "
                                          "match [0:000000ff]")),
                   match, "7", recorder.actions());
    LogLine::apply(ScanStatus::ReportingResult, recording, match, "7", recorder.actions());
    QCOMPARE(recorder.archived, QStringList({QStringLiteral("0000002a_2p_mirage.rec"),
                                             QStringLiteral("000000ff_2p_mirage.rec")}));
}

void TestLogLine::initializingLines_data()
{
    // A row gives one line and what each of the two matchers should find in it; an empty value
    // means that the matcher does not apply.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("mod");
    QTest::addColumn<QByteArray>("profile");

    QTest::newRow("vantor") << logLine(QStringLiteral("MOD -- Initializing mod 'Vantor'")) << "Vantor" << QByteArray();
    QTest::newRow("unmodded game") << logLine(QStringLiteral("MOD -- Initializing mod 'DOW2'")) << "DOW2" << QByteArray();
    QTest::newRow("profile") << logLine(QStringLiteral("Found profile: /steam/76561198000000001"))
                             << "" << QByteArray("76561198000000001");
    QTest::newRow("noise") << logLine(QStringLiteral("GAME -- Loading textures")) << "" << QByteArray();
    // The phrase starts before index 15 for lack of a stamp, so no mod is found although the text
    // is the same as above.
    QTest::newRow("mod before index 15") << QStringLiteral("MOD -- Initializing mod 'DOW2'") << "" << QByteArray();
}

void TestLogLine::initializingLines()
{
    QFETCH(QString, line);
    QString mod;
    QByteArray profile;
    // Both matchers run on every line and their return values are not looked at. Untouched outputs
    // stay empty, which shows that a matcher neither fires on the other's line nor writes on
    // failure.
    LogLine::matchModLine(line, &mod);
    LogLine::matchProfileLine(line, &profile);
    QTEST(mod, "mod");
    QTEST(profile, "profile");
}

// Profile and match numbers with the high bit set must stay exact and distinct. Participant lines
// give them in hexadecimal, result lines in decimal: 80000001 is 2147483649 and ffffffff is
// 4294967295. Were both squeezed to the same limit or to 0, the two players would merge into one,
// or the results would land on the wrong player.
void TestLogLine::largeNumbersStayApart()
{
    Match match;
    Recorder recorder;
    // Starts while loading, since participant lines are not read before that; the later lines
    // carry the state on to the result.
    ScanStatus state = ScanStatus::GameLoading;
    for (const char *text : {"Match Started - [00000000:80000001 /steam/7], slot =  0, ranking =   15",
                             "Match Started - [00000000:ffffffff /steam/9], slot =  1, ranking =   15",
                             "GAME -- Starting mission...", "Squad has been killed (frame 900)",
                             "PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:2147483649, result:0:PS_WON",
                             "PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:4294967295, result:0:PS_KILLED",
                             "ReportMatchStatsForPVP - reporting game results for match [0:fffffffe]"})
        state = LogLine::apply(state, logLine(QLatin1String(text)), match, "7", recorder.actions());
    QCOMPARE(match.id, qint64(0xfffffffe));
    // The key is the id as eight lower-case hexadecimal digits, the same form the replay names
    // begin with.
    QCOMPARE(match.matchKey(), QStringLiteral("fffffffe"));
    QCOMPARE(match.players.size(), 2);
    QCOMPARE(match.players.at(0).relicId, qint64(0x80000001));
    QCOMPARE(match.players.at(0).team, 0);
    QCOMPARE(match.players.at(1).relicId, qint64(0xffffffff));
    QCOMPARE(match.players.at(1).team, 1);
    QCOMPARE(match.winner, 0);
}

// A log whose match is left without its end lines: once it is past its
// start, the next session or mission line ends it and begins the next match,
// which is read whole. While a match loads, such lines only set it up anew.
void TestLogLine::matchLeftWithoutItsEnd_data()
{
    // The first match stops after these lines, then the line in "next" follows without any mission
    // end in between.
    QTest::addColumn<QStringList>("cut"); // the first match's lines after its set-up
    QTest::addColumn<QString>("next");    // the line that begins the next match
    QTest::addColumn<QStringList>("handed"); // "key aborted players map" of each match handed on

    const QStringList loading;
    const QStringList running{QStringLiteral("GAME -- Starting mission...")};
    const QStringList killed{QStringLiteral("GAME -- Starting mission..."),
                             QStringLiteral("Squad has been killed (frame 900)")};
    // Built on the kill lines, as the player and match results are read only after the first kill.
    const QStringList reported = killed + QStringList{
        QStringLiteral("PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:10, result:0:PS_WON"),
        QStringLiteral("ReportMatchStatsForPVP - reporting game results for match [0:000000ff]")};
    const QString session = QStringLiteral("Created Matchinfo for sessionID 77");
    const QString mission = QStringLiteral("GAME -- *** Beginning mission 2p_sector95 (2 Humans, 0 Computers)");
    const QString sameMission = QStringLiteral("GAME -- *** Beginning mission 2p_mirage (2 Humans, 0 Computers)");
    // The match that follows in full: result number 100 in hexadecimal, not aborted, one
    // participant, on the second map.
    const QString next = QStringLiteral("00000100 0 1 2p_sector95");

    // While loading: one match, with every participant, on the map named last.
    QTest::newRow("loading, session line: ignored")
        << loading << session << QStringList{QStringLiteral("00000100 0 3 2p_sector95")};
    QTest::newRow("loading, mission line of another map: overwrites")
        << loading << mission << QStringList{QStringLiteral("00000100 0 3 2p_sector95")};
    // The next line already is a mission line, so the test adds none of its own and the map stays
    // 2p_mirage.
    QTest::newRow("loading, the same mission line again")
        << loading << sameMission << QStringList{QStringLiteral("00000100 0 3 2p_mirage")};
    // Two matches are handed on. The first had no result line, so it goes out aborted under its
    // session number, 42 or 2a.
    QTest::newRow("running, session line: aborted")
        << running << session << QStringList{QStringLiteral("0000002a 1 2 2p_mirage"), next};
    QTest::newRow("after the first kill, mission line: aborted")
        << killed << mission << QStringList{QStringLiteral("0000002a 1 2 2p_mirage"), next};
    // With the result line read, the first match goes out under its real number ff and is not
    // aborted, though its mission end never came.
    QTest::newRow("with its result, session line: kept")
        << reported << session << QStringList{QStringLiteral("000000ff 0 2 2p_mirage"), next};
}

namespace {

// Hands on "key aborted players map" (and " winner" with `withWinner`).
MatchTracker::Hooks listing(QStringList *handed, Recorder *recorder, bool withWinner = false)
{
    MatchTracker::Hooks hooks;
    hooks.actions = recorder->actions();
    hooks.handOn = [handed, withWinner](std::unique_ptr<Match> match) {
        QString text = QStringLiteral("%1 %2 %3 %4")
                           .arg(match->matchKey())
                           .arg(int(match->aborted))
                           .arg(match->players.size())
                           .arg(match->map);
        if (withWinner)
            text += QStringLiteral(" %1").arg(match->winner);
        *handed << text;
    };
    return hooks;
}

// Takes a tracker from Initializing to a loading match: session 42 on 2p_mirage with players a and
// b. The profile line comes first because the tracker starts in the phase that looks for it; no
// mod line is needed. Whatever a test appends is read in state GameLoading.
const QStringList setUp{
    QStringLiteral("Found profile: /steam/7"),
    QStringLiteral("Created Matchinfo for sessionID 42"),
    QStringLiteral("GAME -- *** Beginning mission 2p_mirage (2 Humans, 0 Computers)"),
    QStringLiteral("WorldwideAutomatchService::OnStartComplete - detected successful game start"),
    QStringLiteral("Match Started - [00000000:0000000a /steam/7], slot =  0, ranking =   15"),
    QStringLiteral("Match Started - [00000000:0000000b /steam/9], slot =  1, ranking =   -3")};

} // namespace

void TestLogLine::matchLeftWithoutItsEnd()
{
    QFETCH(QStringList, cut);
    QFETCH(QString, next);

    QStringList handed;
    Recorder recorder;
    MatchTracker tracker(listing(&handed, &recorder));
    tracker.setState(ScanStatus::Initializing);

    QStringList lines = setUp;
    lines += cut;
    lines << next;
    // A session line names no map, so the mission line is added here. When "next" is itself a
    // mission line, a second one would change the map the rows expect.
    if (!next.contains(QLatin1String("mission")))
        lines << QStringLiteral("GAME -- *** Beginning mission 2p_sector95 (2 Humans, 0 Computers)");
    lines << QStringLiteral("WorldwideAutomatchService::OnStartComplete - detected successful game start")
          << QStringLiteral("Match Started - [00000000:0000000c /steam/7], slot =  0, ranking =   15")
          << QStringLiteral("GAME -- Starting mission...")
          << QStringLiteral("Squad has been killed (frame 500)")
          << QStringLiteral("PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:12, result:0:PS_WON")
          << QStringLiteral("ReportMatchStatsForPVP - reporting game results for match [0:00000100]")
          << QStringLiteral("GAME -- Ending mission 'Win'");
    // The tracker takes raw bytes, as they stand in the log, and goes through the states by
    // itself; the test never sets one after the start.
    for (const QString &text : qAsConst(lines))
        tracker.feed(logLine(text).toLatin1());
    QTEST(handed, "handed");
    // The final mission end has handed on the last match, so the tracker waits for a new one.
    QCOMPARE(tracker.state(), ScanStatus::AwaitingMatchStart);
}

// A match cut off before its end: aborted only when its result line was not
// read; once read, the match keeps its winner and is no aborted one.
void TestLogLine::cutOffMatch_data()
{
    QTest::addColumn<QStringList>("played"); // the lines after the set-up
    QTest::addColumn<int>("how");            // 0 quit line, 1 game gone or new log, 2 next session
    QTest::addColumn<QString>("handed");     // "key aborted players map winner"

    // What is added at each point, not the whole match up to there; the loop below piles the
    // entries up.
    const QStringList points[] = {
        {QStringLiteral("GAME -- Starting mission...")},
        {QStringLiteral("Squad has been killed (frame 900)")},
        {QStringLiteral("PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:10, result:0:PS_WON")},
        {QStringLiteral("PlayerInfo - SimID:2, raceID:4, teamID:1, uid:1:11, result:0:PS_KILLED"),
         QStringLiteral("ReportMatchStatsForPVP - reporting game results for match [0:000000ff]")},
        {QStringLiteral("GAME -- PerformanceRecorder::EndRecording")},
    };
    const char *pointNames[] = {"before the kill line", "after the kill line",
                                "after a player result line", "after the result line",
                                "after the recording end"};
    const char *hows[] = {"quit line", "game gone or new log", "next session line"};
    // One value per point, shared by the three ways of cutting off, as these must not make a
    // difference. At the third point the winner 0 is already known, but without the result line
    // the match is still aborted and keeps the session key 2a. From the fourth on it has the key
    // ff and is complete.
    const QStringList expected = {
        QStringLiteral("0000002a 1 2 2p_mirage -1"), QStringLiteral("0000002a 1 2 2p_mirage -1"),
        QStringLiteral("0000002a 1 2 2p_mirage 0"), QStringLiteral("000000ff 0 2 2p_mirage 0"),
        QStringLiteral("000000ff 0 2 2p_mirage 0")};
    QStringList played;
    // Five points times three ways gives fifteen rows. The bounds are written out, so a new entry
    // in one of the lists needs its bound, its name and, for a point, its expected value.
    for (int point = 0; point < 5; ++point) {
        // Grows from point to point: at point 2 it holds the mission start, the kill and the first
        // player result.
        played += points[point];
        for (int how = 0; how < 3; ++how) {
            QTest::addRow("%s, %s", pointNames[point], hows[how])
                << played << how << expected.at(point);
        }
    }
}

void TestLogLine::cutOffMatch()
{
    QFETCH(QStringList, played);
    QFETCH(int, how);

    QStringList handed;
    Recorder recorder;
    MatchTracker tracker(listing(&handed, &recorder, true));
    tracker.setState(ScanStatus::Initializing);
    for (const QString &text : setUp + played)
        tracker.feed(logLine(text).toLatin1());
    // Nothing may go out while the match is merely under way, not even after its result line or
    // the recording end.
    QVERIFY(handed.isEmpty());
    // Two of the ways are lines the tracker reads, and feed() has to return true for them; the
    // third is a call from outside, for an end that leaves no line in the log.
    if (how == 0)
        QVERIFY(tracker.feed(logLine(QStringLiteral("GAME -- GameApp::Quit(0)")).toLatin1()));
    else if (how == 1)
        tracker.cutOff();
    else
        QVERIFY(tracker.feed(logLine(QStringLiteral("Created Matchinfo for sessionID 77")).toLatin1()));
    // One match exactly: the one cut off is not handed on twice, and the one a session line has
    // just begun is not handed on yet.
    QCOMPARE(handed.size(), 1);
    QTEST(handed.at(0), "handed");
    // One request for each recording end line played, so 1 at the last point and 0 before it.
    // Cutting a match off asks for no replay on its own.
    QCOMPARE(recorder.archived.size(), played.join(QLatin1Char('\n')).count(QLatin1String("EndRecording")));
}

// A plain line is read from its bytes; the full patterns are the reference.
// Each row is one line, read in every match state both ways.
void TestLogLine::bothReadingsAgree_data()
{
    QTest::addColumn<QString>("line");

    // Rows sit at the borders of the patterns: digits missing or too many, numbers past 32 or 64
    // bits, unusual white space, a damaged phrase followed by a whole one, two phrases on one
    // line. They state no expected result, just that both readings give the same, so changing a
    // pattern means changing the byte reading with it.
    const char *const rows[][2] = {
        {"two participants, the first damaged",
         "Match Started - [0000000:0000000a /steam/7], slot =  0, ranking =   15 Match Started - "
         "[00000000:0000000c /steam/12], slot =\t2, ranking =\t-12345"},
        {"minus sign without digits", "Match Started - [00000000:0000000a /steam/7], slot =  0, ranking = -x"},
        {"five-digit ranking", "Match Started - [00000000:0000000a /steam/7], slot =  0, ranking = 12345"},
        {"space before the slot missing", "Match Started - [00000000:0000000a /steam/7], slot =0, ranking = 5"},
        {"upper-case profile", "Match Started - [00000000:0000000A /steam/7], slot =  0, ranking = 5"},
        {"Steam id past 64 bits",
         "Match Started - [00000000:0000000a /steam/99999999999999999999], slot =  0, ranking = 5"},
        {"vertical tab and form feed as spaces",
         "Match Started - [00000000:0000000a /steam/7], slot =\v0, ranking =\f5"},
        {"mission without a map, then one",
         "GAME -- *** Beginning mission  (2 Humans, 0 Computers) GAME -- *** Beginning mission "
         "a(b)c (6 Humans, 1 Computers)"},
        {"tab in the map", "GAME -- *** Beginning mission 2p\tmirage (2 Humans, 0 Computers)"},
        {"carriage return in the map", "GAME -- *** Beginning mission 2p\rmirage (2 Humans, 0 Computers)"},
        {"two-digit humans", "GAME -- *** Beginning mission 2p_mirage (12 Humans, 0 Computers)"},
        {"numbers past their range",
         "PlayerInfo - SimID:99999999999, raceID:3, teamID:0, uid:1:4294967296, result:0:PS_WONDER"},
        {"biggest profile number", "PlayerInfo - SimID:1, raceID:3, teamID:1, uid:1:4294967295, result:0:PS_ABORTED"},
        {"known profile wins", "PlayerInfo - SimID:1, raceID:3, teamID:1, uid:1:0011, result:0:PS_WON"},
        {"unknown result", "PlayerInfo - SimID:1, raceID:3, teamID:0, uid:1:10, result:0:PS_SURRENDERED"},
        {"kill without a number, then one",
         "has been killed (frame ) has been killed (frame 4294967295"},
        {"match number past 32 bits", "ReportMatchStatsForPVP - reporting game results for match [1a2b:1ffffffff]"},
        {"result damaged, then whole",
         "ReportMatchStatsForPVP - reporting game results for match [:ff] ReportMatchStatsForPVP - "
         "reporting game results for match [0:0]"},
        {"AI result", "ReportMatchStatsForPVP - SimID:4, raceID:5, teamID:1, uid:[0:0000000b], AI player, ignoring"},
        {"AI result cut short", "ReportMatchStatsForPVP - SimID:4, raceID:5, teamID:1, uid:[0:0000000b], AI pla"},
        {"session number of leading zeros", "Created Matchinfo for sessionID 00000000000000000000042"},
        {"session and quit", "Created Matchinfo for sessionID 77 GameApp::Quit(0)"},
        {"recording end and mission end",
         "PerformanceRecorder::EndRecording GAME -- Ending mission 'Abort'"},
        {"not a network game", "ReportMatchStats - not a network game, nothing to do"},
        {"automatch start", "WorldwideAutomatchService::OnStartComplete - detected successful game start"},
    };
    for (const auto &row : rows) {
        QTest::newRow(row[0]) << logLine(QString::fromLatin1(row[1]));
    }
    // The next rows leave out the usual prefix. Here the literal starts at index 0; in the row
    // after it starts at index 6 and runs across index 15, where a search from the wrong place
    // would find a part or the whole of it.
    QTest::newRow("literal before index 15") << QStringLiteral("Created Matchinfo for sessionID 77");
    QTest::newRow("literal across index 15") << QStringLiteral("21:05 Created Matchinfo for sessionID 77");
    QTest::newRow("short line") << QStringLiteral("GameApp::Quit(0)");
    QTest::newRow("empty line") << QString();
    // The zero lies between two digits, so a reading that stopped at a terminator instead of going
    // by the length would see a shorter line than the patterns do.
    QTest::newRow("line with a zero byte")
        << logLine(QStringLiteral("Created Matchinfo for sessionID 7") + QChar(0) + QStringLiteral("7"));
}

void TestLogLine::bothReadingsAgree()
{
    QFETCH(QString, line);
    const LogLine::Text fromBytes(line);
    // Both checks on isPlain() make sure that two different readings are compared. If the line
    // fell back to the patterns, the test would compare them with themselves and pass without
    // proving anything.
    QVERIFY(fromBytes.isPlain());
    const LogLine::Text byPatterns = LogLine::Text::patternsOnly(line);
    QVERIFY(!byPatterns.isPlain());
    QCOMPARE(LogLine::isQuitLine(fromBytes), LogLine::isQuitLine(byPatterns));
    // Which phrases count depends on the state, so one line is tried in all four match states.
    for (ScanStatus state : {ScanStatus::AwaitingMatchStart, ScanStatus::GameLoading,
                             ScanStatus::GameInProgress, ScanStatus::ReportingResult}) {
        QCOMPARE(LogLine::beginsNextMatch(state, fromBytes),
                 LogLine::beginsNextMatch(state, byPatterns));
        QStringList read[2];
        const LogLine::Text *readings[2] = {&fromBytes, &byPatterns};
        for (int i = 0; i < 2; ++i) {
            // Each reading gets a fresh match and recorder; otherwise the second would start from
            // what the first had changed.
            Match match;
            match.id = 42;
            match.map = QStringLiteral("2p_mirage");
            match.addPlayer(participant("0000000a", "7"));
            match.addPlayer(participant("0000000b", "9"));
            Recorder recorder;
            const ScanStatus next =
                LogLine::apply(state, *readings[i], match, "7", recorder.actions());
            read[i] << QString::number(int(next)) << describe(match) << recorder.lookups
                    << recorder.archived;
            // describe() gives no more than the number of players, so their fields are listed here
            // to catch a value put into the wrong one.
            for (const Player &p : match.players) {
                read[i] << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                               .arg(QString::fromLatin1(p.steamId))
                               .arg(p.relicId)
                               .arg(p.slot)
                               .arg(p.ranking)
                               .arg(p.simId)
                               .arg(p.race)
                               .arg(p.team)
                               .arg(int(p.isAi))
                               .arg(int(p.isObserver));
            }
        }
        QCOMPARE(read[0], read[1]);
    }
}

// The search for what can matter skips through long stretches of noise:
// wherever a literal lies, it is found, and the first line that holds one is
// the one found.
void TestLogLine::firstLineWithACandidate_data()
{
    // Byte offsets, each standing for the line it falls in: 3000 lies in the line that starts at
    // 2960, as lines are 80 bytes long.
    QTest::addColumn<QList<int>>("at"); // where literals are put, in noise of 40,000 bytes
    QTest::addColumn<int>("found");     // which of them is found first; -1 none

    QTest::newRow("none") << QList<int>{} << -1;
    QTest::newRow("at the start") << QList<int>{0} << 0;
    // One literal far into the log, after 162 lines that hold none.
    QTest::newRow("after a stretch of noise") << QList<int>{13000} << 0;
    // 39950 falls in the last of 500 lines, the one from 39920 to the end, so the search must not
    // give up short of the end.
    QTest::newRow("at the very end") << QList<int>{39950} << 0;
    QTest::newRow("two far apart") << QList<int>{3000, 12100} << 0;
    // 5000 and 5080 give the lines at 4960 and 5040, which touch; the earlier one has to win.
    QTest::newRow("two in neighbouring lines") << QList<int>{5000, 5080} << 0;
}

void TestLogLine::firstLineWithACandidate()
{
    QFETCH(QList<int>, at);
    QFETCH(int, found);
    // Lines of noise 80 bytes long, longer than a line with a literal; each
    // literal gets a line of its own, the one its place lies in.
    const QByteArray noise =
        QByteArray("12:00:00.00    SIM -- Squad 12 moved to 4, 9 ok").leftJustified(79, ' ') + '\n';
    QByteArray log;
    // 40000 is a multiple of 80, so the log holds exactly 500 whole lines.
    while (log.size() < 40000)
        log += noise;
    QList<int> lineStarts;
    const QByteArray literals[] = {"SIM -- Squad 3 has been killed (frame 12)",
                                   "GAME -- GameApp::Quit(0)"};
    for (int i = 0; i < at.size(); ++i) {
        // Integer division rounds down to the start of the line: 12100 / 80 is 151, times 80 is
        // 12080.
        const int start = (at.at(i) / noise.size()) * noise.size();
        const QByteArray line = "12:00:00.00    " + literals[i % 2];
        // The new line is filled up to the same 80 bytes as the one it replaces, so the size of
        // the log and the starts of the other lines stay put.
        log.replace(start, noise.size(), line.leftJustified(noise.size() - 1, ' ') + '\n');
        lineStarts << start;
    }
    // In this state both a kill line and a quit line can matter, so both literals are valid finds.
    // The result points into the bytes of the log, which must stay unchanged while it is used.
    const char *hit = LogLine::findCandidate(ScanStatus::GameInProgress, log.constData(), log.size());
    if (found < 0) {
        QCOMPARE(hit, nullptr);
        return;
    }
    QVERIFY(hit);
    // The hit may lie anywhere inside the line, so it is rounded down to the line start before it
    // is compared: 2960 to 3039 all give 2960.
    const int line = int(hit - log.constData()) / noise.size() * noise.size();
    QCOMPARE(line, lineStarts.at(found));
}

// No application object is created, as nothing here needs an event loop. The include below it is
// required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestLogLine)
#include "tst_logline.moc"
