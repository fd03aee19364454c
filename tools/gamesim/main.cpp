// Writes a Dawn of War II - Retribution game log (and the replay the game
// leaves behind after each match) so the reporter can be driven without the
// game. The whole session is planned first, from the seed alone, and then
// written line by line; planning first lets an unpaced run place its time
// stamps so that the session ends at the moment the program runs.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

const char usageText[]
    = "usage: dow2.exe --home DIR [options] KIND...\n"
      "Writes DIR/Documents/My Games/Dawn of War II - Retribution/logfiles/warnings.txt\n"
      "and playback/temp.rec the way the game does.\n"
      "\n"
      "KIND: 1v1, 2v2, 3v3, laststand, ai, observers, aborted, quit, vanish,\n"
      "      optionally suffixed with :won or :lost (the reporter's side) and,\n"
      "      for 1v1/2v2/3v3/observers/aborted, :absent (reporter not playing).\n"
      "      quit and vanish end the log and must come last.\n"
      "\n"
      "options:\n"
      "  --mod NAME        mod name in the log (default Vantor)\n"
      "  --steam-id N      the profile's Steam id (default 76561198000000001)\n"
      "  --seed N          seed for everything random (default 1)\n"
      "  --first-id N      first match number, decimal or 0x-hex (default 0x1000)\n"
      "  --pace MS         pause after each line; 0 writes at once with simulated\n"
      "                    time stamps ending now (default 0)\n"
      "  --append          append to the existing log, without a new header\n"
      "  --hold MS         keep running this long after writing; -1 until stdin\n"
      "                    closes or SIGTERM (default 0)\n"
      "  --summary FILE    write a JSON description of the matches written\n"
      "  --noise N         N times as many lines of noise (default 1)\n"
      "  --replay-size N   replays of N bytes (default: 512 KB to 3 MB)\n";

enum class Kind { Duel, Team2, Team3, LastStand, Ai, Observers, Aborted, Quit, Vanish };

struct MatchRequest
{
    Kind kind = Kind::Duel;
    QString word;
    int outcome = -1; // -1: random, 0: the reporter's side loses, 1: it wins
    bool absent = false;
};

struct Options
{
    QString home;
    QString mod = QStringLiteral("Vantor");
    QString steamId = QStringLiteral("76561198000000001");
    quint64 seed = 1;
    qint64 firstId = 0x1000;
    int pace = 0;
    int hold = 0;
    bool append = false;
    QString summary;
    int noise = 1;
    int replaySize = -1;
    QVector<MatchRequest> matches;
};

struct Player
{
    quint32 relicId = 0;
    QString steamId;
    int team = 0;
    int race = 0;
    int slot = 0;
    int ranking = -1;
    int simId = 0;
    bool observer = false;
    bool ai = false;
    QString result;
};

struct MatchInfo
{
    QString kind;
    qint64 id = 0;
    QString map;
    int humans = 0;
    int computers = 0;
    qint64 frames = 0;
    int winner = -1;
    bool aborted = false;
    QString endedAt;
    bool reporterWon = false;
    bool reporterPlaying = false;
    QVector<Player> players;
    QString replaySha256;
    bool pvpFinished = false;
};

struct Action
{
    enum Type { Line, Replay, Summary, Vanish };
    Type type = Line;
    qint64 at = 0; // ms since the start of the session
    QString text;
    int match = -1; // Line/Replay: the match; Summary: how many matches to describe
    bool resultLine = false;
    quint64 replaySeed = 0;
    int replaySize = 0;
};

// Deliberately not std::uniform_int_distribution: its output differs between
// standard libraries and a seed must give the same log everywhere.
class Random
{
public:
    explicit Random(quint64 seed)
        : engine(seed)
    {
    }
    quint64 next() { return engine(); }
    qint64 between(qint64 low, qint64 high)
    {
        return low + qint64(engine() % quint64(high - low + 1));
    }
    // Durations are whole centiseconds, the resolution of the time stamps.
    qint64 ms(qint64 low, qint64 high) { return between(low / 10, high / 10) * 10; }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::mt19937_64 engine;
};

// A noise line with up to two numbers; high2 < 0 means it has only one.
struct NoiseTemplate
{
    const char *text;
    int low1;
    int high1;
    int low2 = 0;
    int high2 = -1;
};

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

QString hex8(qint64 value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

class Planner
{
public:
    explicit Planner(const Options &options)
        : options(options)
        , random(options.seed)
    {
        nextMatchNumber = options.firstId;
        nextSession = random.between(1000000, 8000000);
        usedSteamIds.insert(options.steamId);
    }

    void header();
    void match(const MatchRequest &request);
    void summary() { push(Action::Summary, int(matches.size())); }

    std::vector<Action> actions;
    std::vector<MatchInfo> matches;
    qint64 now = 0;

private:
    void line(qint64 gap, const QString &text, bool resultLine = false);
    template<size_t N> void noise(const NoiseTemplate (&pool)[N], int count, qint64 span);
    Action &push(Action::Type type, int match);
    Player newPlayer(int slot, int team);
    quint32 newRelicId();
    QString newSteamId();

    const Options &options;
    Random random;
    qint64 nextMatchNumber = 0;
    qint64 nextSession = 0;
    QSet<quint32> usedRelicIds;
    QSet<QString> usedSteamIds;
};

Action &Planner::push(Action::Type type, int match)
{
    Action action;
    action.type = type;
    action.at = now;
    action.match = match;
    actions.push_back(action);
    return actions.back();
}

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
    for (int i = 0; i < count; ++i)
        offsets.push_back(random.ms(0, qMax<qint64>(0, span - 10)));
    std::sort(offsets.begin(), offsets.end());
    for (qint64 offset : offsets) {
        const NoiseTemplate &t = pool[random.between(0, N - 1)];
        QString text = QString(QLatin1String(t.text)).arg(random.between(t.low1, t.high1));
        if (t.high2 >= 0)
            text = text.arg(random.between(t.low2, t.high2));
        line(start + offset - now, text);
    }
    now = start + span;
}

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
    line(random.ms(500, 3000),
         QStringLiteral("GAME -- Found profile: /steam/%1").arg(options.steamId));
    line(random.ms(200, 2000),
         QStringLiteral("UI -- Front end loaded in %1 ms").arg(random.between(800, 5000)));
    line(random.ms(200, 2000), QStringLiteral("NET -- Matchmaking server connected, latency %1 ms")
                                   .arg(random.between(20, 200)));
    noise(menuNoise, int(random.between(4, 10)), random.ms(15000, 60000));
}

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

QString Planner::newSteamId()
{
    QString id;
    do
        id = QString::number(76561197960265728ULL + random.next() % 1000000000ULL);
    while (usedSteamIds.contains(id));
    usedSteamIds.insert(id);
    return id;
}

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

void Planner::match(const MatchRequest &request)
{
    const Kind kind = request.kind;
    const bool pvp = kind == Kind::Duel || kind == Kind::Team2 || kind == Kind::Team3
                     || kind == Kind::Observers || kind == Kind::Aborted;
    const bool midway = kind == Kind::Quit || kind == Kind::Vanish;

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

    const int perTeam = kind == Kind::LastStand || kind == Kind::Ai ? humans : humans / 2;
    const int reporterSlot = m.reporterPlaying ? int(random.between(0, perTeam - 1)) : -1;
    for (int slot = 0; slot < humans; ++slot) {
        Player player = newPlayer(slot, slot < perTeam ? 0 : 1);
        if (slot == reporterSlot) {
            usedSteamIds.remove(player.steamId);
            player.steamId = options.steamId;
        }
        m.players.append(player);
    }
    if (kind == Kind::Observers) {
        Player observer = newPlayer(humans, -1);
        observer.observer = true;
        observer.race = -1;
        observer.simId = -1;
        m.players.append(observer);
    }
    if (kind == Kind::Ai) {
        Player computer = newPlayer(humans, 1);
        computer.steamId.clear();
        computer.ai = true;
        computer.ranking = -1;
        m.players.append(computer);
    }

    const bool reporterWins = request.outcome < 0 ? random.chance(50) : request.outcome == 1;
    if (pvp || kind == Kind::Ai)
        m.winner = m.reporterPlaying ? (reporterWins ? 0 : 1) : int(random.between(0, 1));
    m.reporterWon = m.reporterPlaying && m.winner == 0;
    m.aborted = kind == Kind::Aborted;
    m.pvpFinished = pvp && m.reporterPlaying;
    for (Player &player : m.players) {
        if (player.observer)
            continue;
        if (player.team == m.winner)
            player.result = QStringLiteral("WON");
        else if (m.aborted)
            player.result = QStringLiteral("ABORTED");
        else
            player.result = QStringLiteral("KILLED");
    }

    const bool hasResult = pvp || kind == Kind::LastStand;
    m.id = hasResult ? nextMatchNumber++ : session;
    if (kind == Kind::LastStand)
        m.frames = random.between(3000, 12000);
    else if (kind == Kind::Team2 || kind == Kind::Team3)
        m.frames = random.between(6000, 24000);
    else
        m.frames = random.between(3600, 18000);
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
            summary();
            push(Action::Vanish, index);
        }
        return;
    }

    noise(playNoise, int(random.between(10, 25)), m.frames * 100);
    qint64 frame = m.frames;
    const int kills = int(random.between(3, 8));
    for (int i = 0; i < kills; ++i) {
        qint64 gap = 0;
        if (i > 0) {
            gap = random.ms(50, 500);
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

    const size_t replay = actions.size();
    push(Action::Replay, index);
    actions[replay].replaySeed = random.next();
    actions[replay].replaySize = int(random.between(512 * 1024, 3 * 1024 * 1024));
    if (options.replaySize >= 0)
        actions[replay].replaySize = options.replaySize;
    line(
        random.ms(100, 600),
        QStringLiteral("GAME -- PerformanceRecorder::EndRecording - %1 frames written").arg(frame));
    // The replay's modification time is that of the line announcing it.
    actions[replay].at = now;
    line(random.ms(100, 800), QStringLiteral("GAME -- Ending mission '%1'")
                                  .arg(m.aborted       ? QStringLiteral("Abort")
                                       : m.reporterWon ? QStringLiteral("Win")
                                                       : QStringLiteral("Loss")));
    summary();
    noise(menuNoise, int(random.between(6, 16)), random.ms(20000, 90000));
}

bool parseKind(const QString &argument, MatchRequest *request)
{
    static const struct
    {
        const char *word;
        Kind kind;
    } kinds[] = {{"1v1", Kind::Duel},        {"2v2", Kind::Team2},
                 {"3v3", Kind::Team3},       {"laststand", Kind::LastStand},
                 {"ai", Kind::Ai},           {"observers", Kind::Observers},
                 {"aborted", Kind::Aborted}, {"quit", Kind::Quit},
                 {"vanish", Kind::Vanish}};
    const QStringList parts = argument.split(QLatin1Char(':'));
    bool known = false;
    for (const auto &k : kinds) {
        if (parts.first() == QLatin1String(k.word)) {
            request->kind = k.kind;
            known = true;
        }
    }
    if (!known)
        return false;
    request->word = parts.first();
    const bool canBeAbsent = request->kind == Kind::Duel || request->kind == Kind::Team2
                             || request->kind == Kind::Team3 || request->kind == Kind::Observers
                             || request->kind == Kind::Aborted;
    for (int i = 1; i < parts.size(); ++i) {
        if (parts.at(i) == QLatin1String("won") && request->outcome != 0)
            request->outcome = 1;
        else if (parts.at(i) == QLatin1String("lost") && request->outcome != 1)
            request->outcome = 0;
        else if (parts.at(i) == QLatin1String("absent") && canBeAbsent)
            request->absent = true;
        else
            return false;
    }
    return true;
}

bool isDecimal(const QString &text)
{
    if (text.isEmpty() || text.size() > 19)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Returns 0 when the arguments are usable, 1 when help was asked for and 2
// (with a message printed) when they are not.
int parseArguments(const QStringList &arguments, Options *options)
{
    auto fail = [](const QString &message) {
        std::fprintf(stderr, "dow2.exe: %s\n\n%s", qPrintable(message), usageText);
        return 2;
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("-"))) {
            MatchRequest request;
            if (!parseKind(argument, &request))
                return fail(QStringLiteral("unknown match kind '%1'").arg(argument));
            if (!options->matches.isEmpty()
                && (options->matches.last().kind == Kind::Quit
                    || options->matches.last().kind == Kind::Vanish))
                return fail(QStringLiteral("nothing can follow quit or vanish"));
            options->matches.append(request);
            continue;
        }
        QString name = argument;
        QString value;
        bool hasValue = false;
        const int equals = argument.indexOf(QLatin1Char('='));
        if (equals > 0) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
            hasValue = true;
        }
        if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            return 1;
        if (name == QLatin1String("--append")) {
            if (hasValue)
                return fail(QStringLiteral("--append takes no value"));
            options->append = true;
            continue;
        }
        static const QStringList valued{QStringLiteral("--home"),     QStringLiteral("--mod"),
                                        QStringLiteral("--steam-id"), QStringLiteral("--seed"),
                                        QStringLiteral("--first-id"), QStringLiteral("--pace"),
                                        QStringLiteral("--hold"),     QStringLiteral("--summary"),
                                        QStringLiteral("--noise"),    QStringLiteral("--replay-size")};
        if (!valued.contains(name))
            return fail(QStringLiteral("unknown option '%1'").arg(name));
        if (!hasValue) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("%1 needs a value").arg(name));
            value = arguments.at(++i);
        }
        bool ok = true;
        if (name == QLatin1String("--home")) {
            options->home = value;
            ok = !value.isEmpty();
        } else if (name == QLatin1String("--mod")) {
            options->mod = value;
            ok = !value.isEmpty() && !value.contains(QLatin1Char('\n'))
                 && !value.contains(QLatin1Char('\r'));
        } else if (name == QLatin1String("--steam-id")) {
            options->steamId = value;
            ok = isDecimal(value);
        } else if (name == QLatin1String("--seed")) {
            options->seed = value.toULongLong(&ok, 10);
        } else if (name == QLatin1String("--first-id")) {
            options->firstId = value.toLongLong(&ok, 0);
            ok = ok && options->firstId >= 0 && options->firstId < 0x7fff0000;
        } else if (name == QLatin1String("--pace")) {
            options->pace = value.toInt(&ok, 10);
            ok = ok && options->pace >= 0;
        } else if (name == QLatin1String("--hold")) {
            options->hold = value.toInt(&ok, 10);
            ok = ok && options->hold >= -1;
        } else if (name == QLatin1String("--noise")) {
            options->noise = value.toInt(&ok, 10);
            ok = ok && options->noise >= 1 && options->noise <= 1000;
        } else if (name == QLatin1String("--replay-size")) {
            options->replaySize = value.toInt(&ok, 10);
            ok = ok && options->replaySize >= 0;
        } else if (name == QLatin1String("--summary")) {
            options->summary = value;
            ok = !value.isEmpty();
        }
        if (!ok)
            return fail(QStringLiteral("bad value '%1' for %2").arg(value, name));
    }
    if (options->home.isEmpty())
        return fail(QStringLiteral("--home is required"));
    return 0;
}

bool writeSummary(const QString &path, const std::vector<MatchInfo> &matches, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const MatchInfo &m = matches.at(size_t(i));
        QJsonArray players;
        for (const Player &p : m.players) {
            players.append(QJsonObject{{QStringLiteral("relic_id"), qint64(p.relicId)},
                                       {QStringLiteral("steam_id"), p.steamId},
                                       {QStringLiteral("team"), p.team},
                                       {QStringLiteral("race"), p.race},
                                       {QStringLiteral("slot"), p.slot},
                                       {QStringLiteral("ranking"), p.ranking},
                                       {QStringLiteral("sim_id"), p.simId},
                                       {QStringLiteral("observer"), p.observer},
                                       {QStringLiteral("ai"), p.ai}});
        }
        list.append(QJsonObject{{QStringLiteral("kind"), m.kind},
                                {QStringLiteral("id"), m.id},
                                {QStringLiteral("key"), hex8(m.id)},
                                {QStringLiteral("map"), m.map},
                                {QStringLiteral("humans"), m.humans},
                                {QStringLiteral("computers"), m.computers},
                                {QStringLiteral("frames"), m.frames},
                                {QStringLiteral("winner"), m.winner},
                                {QStringLiteral("aborted"), m.aborted},
                                {QStringLiteral("ended_at"), m.endedAt},
                                {QStringLiteral("reporter_won"), m.reporterWon},
                                {QStringLiteral("reporter_playing"), m.reporterPlaying},
                                {QStringLiteral("players"), players},
                                {QStringLiteral("replay_sha256"), m.replaySha256},
                                {QStringLiteral("pvp_finished"), m.pvpFinished}});
    }
    // Replaced atomically: a test may read it while the program holds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("matches"), list}}).toJson());
    return file.commit();
}

QByteArray replayBytes(quint64 seed, int size)
{
    std::mt19937_64 engine(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; i += 8) {
        const quint64 value = engine();
        std::memcpy(data.data() + i, &value, size_t(qMin(8, size - i)));
    }
    return data;
}

bool writeReplay(const QString &path, const QByteArray &data, const QDateTime &modified)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()
        || !file.flush())
        return false;
    return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "dow2.exe: %s\n", qPrintable(message));
    return 1;
}

void onTerminate(int)
{
    _exit(0);
}

void hold(int ms)
{
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (ms < 0) {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
        }
    }
}

int run(const Options &options)
{
    const QString gameDir
        = options.home + QStringLiteral("/Documents/My Games/Dawn of War II - Retribution");
    const QString logDir = gameDir + QStringLiteral("/logfiles");
    const QString playbackDir = gameDir + QStringLiteral("/playback");
    if (!QDir().mkpath(logDir) || !QDir().mkpath(playbackDir))
        return fail(QStringLiteral("cannot create the folders under %1").arg(gameDir));

    const QString logPath = logDir + QStringLiteral("/warnings.txt");
    const bool continuing = options.append && QFileInfo(logPath).size() > 0;

    Planner plan(options);
    if (!continuing)
        plan.header();
    plan.summary();
    for (const MatchRequest &request : options.matches)
        plan.match(request);

    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly
                  | (options.append ? QIODevice::Append : QIODevice::Truncate)))
        return fail(QStringLiteral("cannot open %1: %2").arg(logPath, log.errorString()));

    // Unpaced, the simulated clock is placed so the last line is stamped now.
    const qint64 current = QDateTime::currentMSecsSinceEpoch();
    qint64 lastLine = 0;
    for (const Action &action : plan.actions) {
        if (action.type == Action::Line)
            lastLine = action.at;
    }
    const qint64 base = current - current % 10 - lastLine;
    const auto stampTime = [&](qint64 at) {
        return options.pace > 0 ? QDateTime::currentDateTime()
                                : QDateTime::fromMSecsSinceEpoch(base + at);
    };

    for (const Action &action : plan.actions) {
        switch (action.type) {
        case Action::Line: {
            const QString stamp
                = stampTime(action.at).toString(QStringLiteral("hh:mm:ss.zzz")).left(11);
            const QByteArray bytes
                = (stamp + QStringLiteral("    ") + action.text + QStringLiteral("\r\n")).toUtf8();
            if (log.write(bytes) != bytes.size() || !log.flush())
                return fail(QStringLiteral("cannot write %1: %2").arg(logPath, log.errorString()));
            if (action.resultLine)
                plan.matches[size_t(action.match)].endedAt = stamp;
            if (options.pace > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(options.pace));
            break;
        }
        case Action::Replay: {
            const QByteArray data = replayBytes(action.replaySeed, action.replaySize);
            const QDateTime modified = options.pace > 0 ? QDateTime() : stampTime(action.at);
            const QString path = playbackDir + QStringLiteral("/temp.rec");
            if (!writeReplay(path, data, modified))
                return fail(QStringLiteral("cannot write %1").arg(path));
            plan.matches[size_t(action.match)].replaySha256 = QString::fromLatin1(
                QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
            break;
        }
        case Action::Summary:
            if (!options.summary.isEmpty()
                && !writeSummary(options.summary, plan.matches, action.match))
                return fail(QStringLiteral("cannot write %1").arg(options.summary));
            break;
        case Action::Vanish:
            return 0;
        }
    }
    log.close();
    hold(options.hold);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    Options options;
    const int parsed = parseArguments(arguments, &options);
    if (parsed == 1) {
        std::fputs(usageText, stderr);
        return 0;
    }
    if (parsed != 0)
        return parsed;
    std::signal(SIGTERM, onTerminate);
    return run(options);
}
