#pragma once

#include "options.h"

#include <QSet>
#include <QString>
#include <QVector>

#include <cstddef>
#include <random>
#include <vector>

namespace GameSim {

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


struct NoiseTemplate;

// A match number or profile number as eight lower-case hexadecimal digits.
QString hex8(qint64 value);

// Plans the whole session from the options alone: every line with its time,
// every replay and every point where the summary is written.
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

} // namespace GameSim
