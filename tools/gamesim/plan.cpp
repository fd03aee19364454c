/*
 * Plans a session as a list of actions on a simulated millisecond clock, without touching a file.
 * Each line moves the clock on by its gap and is added at the new time, so lines come out in time
 * order. header() covers the start of the game and match() one request, from its creation line to
 * its closing summary; noise() fills the stretches between. The numbers come from one shared
 * random source, so adding, removing or reordering a draw changes what follows for the same seed.
 */
#include "plan.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace GameSim {

// A noise line with up to two numbers; high2 < 0 means it has only one.
struct NoiseTemplate
{
    const char *text;
    int low1;
    int high1;
    int low2 = 0;
    int high2 = -1;
};

namespace {

const NoiseTemplate menuNoise[] = {
    {"NET -- Matchmaking heartbeat %1", 1, 9999},
    {"NET -- Searching for opponents, pass %1", 1, 40},
    {"UI -- Army painter preview refreshed in %1 ms", 3, 90},
    {"NET -- Lobby member count %1", 1, 6},
    {"GAME -- Garbage collected %1 KB", 100, 9000},
    {"NET -- Steam callback queue drained (%1 entries)", 1, 30},
    {"SOUND -- Menu music track %1 started", 1, 12},
    {"UI -- Leaderboard page %1 received", 1, 20},
};

// A second range of 64 to 64 makes that number a constant, as in "chunk 7 of 64".
const NoiseTemplate loadingNoise[] = {
    {"GAME -- Loading terrain chunk %1 of %2", 1, 32, 64, 64},
    {"RENDER -- Texture pool at %1 MB", 200, 1800},
    {"SIM -- Spawning starting units for player %1", 0, 5},
    {"GAME -- Precaching %1 entity blueprints", 50, 900},
    {"SOUND -- Streaming bank %1 loaded", 1, 80},
    {"NET -- Peer %1 loading progress %2 percent", 1, 6, 5, 100},
};

const NoiseTemplate playNoise[] = {
    {"SIM -- Sync checkpoint at frame %1", 1, 30000},
    {"NET -- Peer %1 round trip %2 ms", 1, 6, 15, 250},
    {"SOUND -- Voice pool usage %1 of 64", 1, 64},
    {"SIM -- Strategic point %1 changed owner", 1, 12},
    {"SIM -- Squad %1 reinforced", 100, 999},
    {"RENDER -- Frame time spike %1 ms", 30, 400},
    {"NET -- Packet queue length %1", 0, 40},
    {"SIM -- Requisition income tick %1", 1, 2000},
};

const char *const maps[]
    = {"2p_mirage",   "2p_typhonswamp",    "2p_calderisrefinery", "2p_hive_city",
       "2p_sector95", "1v1typhonlowlands", "2p_leviathanhive",    "jarilosforge"};
const char *const survivalMaps[] = {"survive_arena", "survive_redmoon", "survive_hive"};

} // namespace

// Pads to eight lower-case digits, so 0x1000 gives "00001000". It does not shorten a value that
// needs more.
QString hex8(qint64 value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

// Adds an action at the current time. Callers finish with the returned reference before pushing
// again; match() keeps an index for the replay, which it changes after a further line.
Action &Planner::push(Action::Type type, int match)
{
    Action action;
    action.type = type;
    action.at = now;
    action.match = match;
    actions.push_back(action);
    return actions.back();
}

// The gap counts from the current planned time. The line is tied to the latest match, or to -1
// while there is none, as in the header. With resultLine set, the writer records the line's stamp
// as the end of that match.
void Planner::line(qint64 gap, const QString &text, bool resultLine)
{
    now += gap;
    Action &action = push(Action::Line, int(matches.size()) - 1);
    action.text = text;
    action.resultLine = resultLine;
}

// Spreads count noise lines over the next span milliseconds, strictly before
// its end, so that a line planned with no gap afterwards lands on the end.
template<size_t N> void Planner::noise(const NoiseTemplate (&pool)[N], int count, qint64 span)
{
    const qint64 start = now;
    count *= options.noise;
    std::vector<qint64> offsets;
    // The offsets stop 10 ms short of the end, and qMax keeps the range valid for spans shorter
    // than that.
    for (int i = 0; i < count; ++i)
        offsets.push_back(random.ms(0, qMax<qint64>(0, span - 10)));
    // Sorted because line() takes the distance from the line before. From a start of 1000, offsets
    // 200 and 500 become gaps of 200 and 300.
    std::sort(offsets.begin(), offsets.end());
    for (qint64 offset : offsets) {
        const NoiseTemplate &t = pool[random.between(0, N - 1)];
        QString text = QString(QLatin1String(t.text)).arg(random.between(t.low1, t.high1));
        // The first arg() has used up %1, so this one fills %2.
        if (t.high2 >= 0)
            text = text.arg(random.between(t.low2, t.high2));
        line(start + offset - now, text);
    }
    // The clock moves to the end of the span whatever the number of lines, so --noise changes how
    // full the log is and not how long the session lasts.
    now = start + span;
}

// Plans the lines of a game starting up and then a stretch in the menu. The order is fixed, and
// only the gaps and some numbers are random.
void Planner::header()
{
    static const char *const startup[] = {
        "GAME -- Dawn of War II - Retribution, build 3.19.2.11811",
        "GAME -- Command line: -novsync -nomovies",
        "GAME -- Working directory: C:\\Program Files (x86)\\Steam\\steamapps\\common\\Dawn of War "
        "II - Retribution",
        "SYS -- Processor: 8 logical cores, 16384 MB physical memory",
        "FS -- Mounting archive 'GameAssets\\Archives\\GameArt.sga'",
        "FS -- Mounting archive 'GameAssets\\Archives\\GameAttrib.sga'",
        "FS -- Mounting archive 'GameAssets\\Archives\\GameSounds.sga'",
        "FS -- Mounting archive 'GameAssets\\Archives\\GameData.sga'",
        "FS -- Mounting archive 'GameAssets\\Archives\\Maps.sga'",
        "RENDER -- Adapter 0: 'Generic display adapter', 4096 MB video memory",
        "RENDER -- Display mode 1920x1080 @ 60 Hz, windowed",
        "SOUND -- Output device opened: 48000 Hz, 2 channels",
        "INPUT -- Keyboard layout 00000409",
        "NET -- Steam client interface ready",
    };
    for (const char *text : startup)
        line(random.ms(0, 300), QLatin1String(text));
    line(
        random.ms(100, 900),
        QStringLiteral("RENDER -- Shader cache loaded, %1 entries").arg(random.between(500, 4000)));
    line(random.ms(100, 900), QStringLiteral("MOD -- Initializing mod '%1'").arg(options.mod));
    line(random.ms(200, 1500),
         QStringLiteral("FS -- Mod archives mounted in %1 ms").arg(random.between(40, 900)));
    // The same Steam id is given to the reporter's player in match(), which ties the profile to
    // one of the players.
    line(random.ms(500, 3000),
         QStringLiteral("GAME -- Found profile: /steam/%1").arg(options.steamId));
    line(random.ms(200, 2000),
         QStringLiteral("UI -- Front end loaded in %1 ms").arg(random.between(800, 5000)));
    line(random.ms(200, 2000), QStringLiteral("NET -- Matchmaking server connected, latency %1 ms")
                                   .arg(random.between(20, 200)));
    noise(menuNoise, int(random.between(4, 10)), random.ms(15000, 60000));
}

// Draws again until the id is new, so no two players of a session share one, computers and
// observers included.
quint32 Planner::newRelicId()
{
    // Below 2^31 so the id is also a positive 32-bit integer.
    quint32 id;
    do
        id = quint32(random.between(0x00100000, 0x7fffffff));
    while (usedRelicIds.contains(id));
    usedRelicIds.insert(id);
    return id;
}

// Adds less than a thousand million to a fixed base, which keeps the ids at 17 digits, and draws
// again while the id is in use.
QString Planner::newSteamId()
{
    QString id;
    do
        id = QString::number(76561197960265728ULL + random.next() % 1000000000ULL);
    while (usedSteamIds.contains(id));
    usedSteamIds.insert(id);
    return id;
}

// Fills all the fields by random draw, and match() then overwrites some for the reporter, an
// observer or a computer. The simId follows the slot: slot 3 gets 1003.
Player Planner::newPlayer(int slot, int team)
{
    Player player;
    player.relicId = newRelicId();
    player.steamId = newSteamId();
    player.team = team;
    player.race = int(random.between(0, 5));
    player.slot = slot;
    player.ranking = random.chance(10) ? -1 : int(random.between(1, 2500));
    player.simId = 1000 + slot;
    return player;
}

// Plans one match in the order the log shows it: creation, players, loading, play, kills, player
// results, the match's result, replay and end. Players and outcome are settled before the first
// line, so the lines and the summary draw on the same facts. Quit and vanish leave after the play
// stretch, with no result and no replay.
void Planner::match(const MatchRequest &request)
{
    const Kind kind = request.kind;
    const bool pvp = kind == Kind::Duel || kind == Kind::Team2 || kind == Kind::Team3
                     || kind == Kind::Observers || kind == Kind::Aborted;
    const bool midway = kind == Kind::Quit || kind == Kind::Vanish;

    // Added before any line is planned, since line() takes the match's index from the size of this
    // list. The contents follow once m is complete.
    matches.emplace_back();
    const int index = int(matches.size()) - 1;
    MatchInfo m;
    m.kind = request.word;
    m.reporterPlaying = !request.absent;
    const qint64 session = nextSession;
    nextSession += random.between(1, 400);

    int humans = 2;
    if (kind == Kind::Team2)
        humans = 4;
    else if (kind == Kind::Team3)
        humans = 6;
    else if (kind == Kind::LastStand)
        humans = 3;
    else if (kind == Kind::Ai)
        humans = 1;
    m.humans = humans;
    m.computers = kind == Kind::Ai ? 1 : 0;
    m.map = kind == Kind::LastStand
                ? QLatin1String(survivalMaps[random.between(0, std::size(survivalMaps) - 1)])
                : QLatin1String(maps[random.between(0, std::size(maps) - 1)]);

    // Last stand and AI matches put all humans in team 0; the others split them in half, so 3v3
    // has slots 0 to 2 in team 0 and 3 to 5 in team 1.
    const int perTeam = kind == Kind::LastStand || kind == Kind::Ai ? humans : humans / 2;
    // The reporter is placed in team 0, which is why winner 0 can stand for the reporter's side
    // below. An absent reporter gets -1, which equals no slot.
    const int reporterSlot = m.reporterPlaying ? int(random.between(0, perTeam - 1)) : -1;
    for (int slot = 0; slot < humans; ++slot) {
        Player player = newPlayer(slot, slot < perTeam ? 0 : 1);
        if (slot == reporterSlot) {
            // The drawn id is given back, as this player takes the one from the options instead.
            usedSteamIds.remove(player.steamId);
            player.steamId = options.steamId;
        }
        m.players.append(player);
    }
    // The observer takes the slot after the players and is not counted in humans. It is listed
    // among those who started the match but gets no result and no statistics line.
    if (kind == Kind::Observers) {
        Player observer = newPlayer(humans, -1);
        observer.observer = true;
        observer.race = -1;
        observer.simId = -1;
        m.players.append(observer);
    }
    // The computer is the only member of team 1. Without a Steam id it is left out of the start
    // lines, and it has a statistics line of its own.
    if (kind == Kind::Ai) {
        Player computer = newPlayer(humans, 1);
        computer.steamId.clear();
        computer.ai = true;
        computer.ranking = -1;
        m.players.append(computer);
    }

    const bool reporterWins = request.outcome < 0 ? random.chance(50) : request.outcome == 1;
    // With the reporter absent the winner is drawn at random, whatever :won or :lost asked for.
    if (pvp || kind == Kind::Ai)
        m.winner = m.reporterPlaying ? (reporterWins ? 0 : 1) : int(random.between(0, 1));
    m.reporterWon = m.reporterPlaying && m.winner == 0;
    m.aborted = kind == Kind::Aborted;
    m.pvpFinished = pvp && m.reporterPlaying;
    for (Player &player : m.players) {
        if (player.observer)
            continue;
        // In an aborted match the winning team still gets WON; only the others are marked ABORTED.
        if (player.team == m.winner)
            player.result = QStringLiteral("WON");
        else if (m.aborted)
            player.result = QStringLiteral("ABORTED");
        else
            player.result = QStringLiteral("KILLED");
    }

    const bool hasResult = pvp || kind == Kind::LastStand;
    // Only a match that reports a result uses up a match number; the others go by their session.
    // In "1v1 ai 2v2" the first and last get consecutive numbers.
    m.id = hasResult ? nextMatchNumber++ : session;
    if (kind == Kind::LastStand)
        m.frames = random.between(3000, 12000);
    else if (kind == Kind::Team2 || kind == Kind::Team3)
        m.frames = random.between(6000, 24000);
    else
        m.frames = random.between(3600, 18000);
    // From here on m is a separate copy: a later change meant for the summary has to go to
    // matches.back().
    matches.back() = m;

    line(random.ms(1000, 5000),
         QStringLiteral("MMAN -- Created Matchinfo for sessionID %1").arg(session));
    line(random.ms(300, 2000),
         QStringLiteral("GAME -- *** Beginning mission %1 (%2 Humans, %3 Computers)")
             .arg(m.map)
             .arg(m.humans)
             .arg(m.computers));
    line(random.ms(100, 800), QStringLiteral("MMAN -- WorldwideAutomatchService::OnStartComplete - "
                                             "detected successful game start"));
    for (const Player &player : qAsConst(m.players)) {
        if (player.ai)
            continue;
        line(random.ms(0, 40), QStringLiteral("MMAN -- Match Started - [00000000:%1 /steam/%2], "
                                              "slot =  %3, ranking =   %4")
                                   .arg(hex8(player.relicId), player.steamId)
                                   .arg(player.slot)
                                   .arg(player.ranking));
    }
    noise(loadingNoise, int(random.between(6, 14)), random.ms(15000, 45000));
    line(random.ms(200, 900), QStringLiteral("GAME -- Starting mission..."));

    if (midway) {
        // Ten frames make a second, so 60000 ms of play is 600 frames. This replaces the frame
        // count drawn above.
        const qint64 played = random.ms(60000, 300000);
        matches.back().frames = played / 100;
        matches.back().id = session;
        noise(playNoise, int(random.between(3, 8)), played);
        if (kind == Kind::Quit) {
            line(random.ms(100, 600), QStringLiteral("GAME -- GameApp::Quit(0)"));
            summary();
        } else {
            line(0, QStringLiteral("SIM -- Squad %1 has been killed (frame %2)")
                        .arg(random.between(100, 999))
                        .arg(played / 100));
            // The summary must come before Vanish, because the writer stops at that action.
            summary();
            push(Action::Vanish, index);
        }
        return;
    }

    // 3600 frames take 360000 ms, or six minutes. The noise ends before this span does, so the
    // first kill, planned with no gap, is stamped exactly at frame m.frames.
    noise(playNoise, int(random.between(10, 25)), m.frames * 100);
    qint64 frame = m.frames;
    const int kills = int(random.between(3, 8));
    for (int i = 0; i < kills; ++i) {
        qint64 gap = 0;
        if (i > 0) {
            gap = random.ms(50, 500);
            // A gap of 350 ms adds 3 frames, and one of 50 ms still adds 1, so the frame numbers
            // keep rising. Only the local count moves on; the summary keeps m.frames, the frame of
            // the first kill.
            frame += qMax<qint64>(1, gap / 100);
        }
        line(gap, QStringLiteral("SIM -- %1 %2 has been killed (frame %3)")
                      .arg(random.chance(70) ? QStringLiteral("Squad") : QStringLiteral("Entity"))
                      .arg(random.between(100, 999))
                      .arg(frame));
    }

    bool first = true;
    for (const Player &player : qAsConst(m.players)) {
        if (player.observer || player.ai)
            continue;
        // A result's position in this list is the number logged with it, so the order matters: WON
        // is written as "1:PS_WON" and ABORTED as "4:PS_ABORTED".
        static const QStringList codes{QStringLiteral("PLAYING"), QStringLiteral("WON"),
                                       QStringLiteral("KILLED"), QStringLiteral("CONCEDED"),
                                       QStringLiteral("ABORTED")};
        line(
            first ? random.ms(200, 1000) : random.ms(0, 30),
            QStringLiteral("MOD -- ReportMatchStats - PlayerInfo - SimID:%1, raceID:%2, teamID:%3, "
                           "uid:0:%4, result:%5:PS_%6")
                .arg(player.simId)
                .arg(player.race)
                .arg(player.team)
                .arg(player.relicId)
                .arg(codes.indexOf(player.result))
                .arg(player.result));
        first = false;
    }
    // A second pass, so the computer's line follows those of all the humans.
    for (const Player &player : qAsConst(m.players)) {
        if (!player.ai)
            continue;
        line(random.ms(0, 30),
             QStringLiteral("MOD -- ReportMatchStatsForPVP - SimID:%1, raceID:%2, "
                            "teamID:%3, uid:[00000000:%4], AI player, ignoring")
                 .arg(player.simId)
                 .arg(player.race)
                 .arg(player.team)
                 .arg(hex8(player.relicId)));
    }
    if (hasResult)
        line(random.ms(0, 50),
             QStringLiteral("MOD -- ReportMatchStatsForPVP - reporting game results "
                            "for match [00000000:%1]")
                 .arg(hex8(m.id)),
             true);
    else
        line(random.ms(0, 50),
             QStringLiteral("MOD -- ReportMatchStats - not a network game, nothing to do"));

    // Placed ahead of the line announcing it, so the file is complete by the time that line is in
    // the log.
    const size_t replay = actions.size();
    push(Action::Replay, index);
    actions[replay].replaySeed = random.next();
    // Drawn even when --replay-size overrides it, so that the option leaves the later draws as
    // they were.
    actions[replay].replaySize = int(random.between(512 * 1024, 3 * 1024 * 1024));
    if (options.replaySize >= 0)
        actions[replay].replaySize = options.replaySize;
    line(
        random.ms(100, 600),
        QStringLiteral("GAME -- PerformanceRecorder::EndRecording - %1 frames written").arg(frame));
    // The replay's modification time is that of the line announcing it.
    actions[replay].at = now;
    // Aborted is tested first, so such a match ends in "Abort" even if the reporter's side won.
    // With the reporter absent reporterWon is false, and the line says "Loss".
    line(random.ms(100, 800), QStringLiteral("GAME -- Ending mission '%1'")
                                  .arg(m.aborted       ? QStringLiteral("Abort")
                                       : m.reporterWon ? QStringLiteral("Win")
                                                       : QStringLiteral("Loss")));
    // Comes after the result line and the replay, so the end time and the hash are filled in when
    // the writer gets here.
    summary();
    noise(menuNoise, int(random.between(6, 16)), random.ms(20000, 90000));
}

} // namespace GameSim
