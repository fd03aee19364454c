#include "logline.h"

#include "gamefolders.h"
#include "logging.h"
#include "match.h"
#include "scanstatus.h"

#include <QRegularExpression>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Patterns are searched for from this index on: the time stamp and what
// follows it are never searched.
constexpr int textStart = 15;

// A pattern together with the literal text that every match of it begins
// with, so that the many lines that match nothing are rejected by a plain
// search.
struct Pattern
{
    Pattern(const char *literal, const char *regex)
        : literal(QLatin1String(literal))
        , expression(QString::fromLatin1(regex))
    {
        expression.optimize();
    }

    QRegularExpressionMatch match(const QString &line) const
    {
        const int at = line.indexOf(literal, textStart);
        if (at < 0)
            return QRegularExpressionMatch();
        return expression.match(line, at);
    }

    QLatin1String literal;
    QRegularExpression expression;
};

struct Patterns
{
    Pattern mod{"MOD -- Initializing mod '", "MOD -- Initializing mod '(\\w+)'"};
    Pattern profile{"Found profile: /steam/", "Found profile: /steam/(\\d+)"};
    Pattern session{"Created Matchinfo for sessionID ", "Created Matchinfo for sessionID (\\d+)"};
    Pattern mission{"GAME -- *** Beginning mission ",
                    "GAME -- \\*\\*\\* Beginning mission (\\S+) \\((\\d) Humans, (\\d) Computers\\)"};
    Pattern participant{"Match Started - [",
                        "Match Started - \\[[0-9a-f]{8}:([0-9a-f]{8}) /steam/(\\d+)\\], slot =\\s+(\\d), "
                        "ranking =\\s+(-?\\d{1,4})"};
    Pattern kill{"has been killed (frame ", "has been killed \\(frame (\\d+)"};
    Pattern playerResult{"PlayerInfo - SimID:",
                         "PlayerInfo - SimID:(\\d+), raceID:(\\d), teamID:(\\d), uid:\\d:(\\d+), "
                         "result:\\d:PS_(WON|KILLED|CONCEDED|PLAYING|ABORTED)"};
    Pattern result{"ReportMatchStatsForPVP - reporting game results for match [",
                   "ReportMatchStatsForPVP - reporting game results for match "
                   "\\[[0-9a-f]+:([0-9a-f]+)\\]"};
    Pattern aiResult{"ReportMatchStatsForPVP - SimID:",
                     "ReportMatchStatsForPVP - SimID:(\\d+), raceID:(\\d), teamID:(\\d), "
                     "uid:\\[[0-9a-f]+:([0-9a-f]+)\\], AI player, ignoring"};
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

// Compiles the patterns when the program starts rather than at the first line.
const bool patternsReady = (patterns(), true);

const QLatin1String quitMarker("GameApp::Quit(0)");
const QLatin1String automatchStart(
    "WorldwideAutomatchService::OnStartComplete - detected successful game start");
const QLatin1String missionStart("GAME -- Starting mission...");
const QLatin1String notNetwork("ReportMatchStats - not a network game, nothing to do");
const QLatin1String noStats(
    "ReportMatchStats - Failed to read player stats for ranked games. Do not report.");
const QLatin1String missionEnd("GAME -- Ending mission");
const QLatin1String abortSuffix("'Abort'");
const QLatin1String recordingEnd("PerformanceRecorder::EndRecording");

int decimal(const QString &text)
{
    return text.toInt(nullptr, 10);
}

// Finds where the first of a few literals occurs in the bytes of one or many
// lines, skipping ahead by up to the shortest literal's length on three bytes
// at a time (Wu and Manber's way), so that a line of noise costs a handful of
// table looks. Each literal is looked for by the window of that length whose
// last three bytes are least like the words and spaces of ordinary lines.
class LiteralSet
{
public:
    explicit LiteralSet(std::initializer_list<const char *> texts)
    {
        for (const char *text : texts)
            literals.push_back({QByteArray(text), 0});
        window = int(literals.front().text.size());
        for (const Literal &literal : literals)
            window = qMin(window, int(literal.text.size()));
        shift.fill(quint8(window - 2));
        for (int i = 0; i < int(literals.size()); ++i) {
            Literal &literal = literals[size_t(i)];
            const char *text = literal.text.constData();
            int best = 1000;
            for (int offset = 0; offset + window <= literal.text.size(); ++offset) {
                const char *last = text + offset + window - 3;
                const int score = commonness(last[0]) + commonness(last[1]) + commonness(last[2]);
                if (score < best) {
                    best = score;
                    literal.offset = offset;
                }
            }
            const char *w = text + literal.offset;
            for (int j = 2; j < window; ++j) {
                quint8 &s = shift[hash(w + j - 2)];
                s = qMin(s, quint8(window - 1 - j));
            }
            buckets[hash(w + window - 3)].push_back(i);
        }
    }

    bool foundIn(const char *data, int size) const { return find(data, size) != nullptr; }

    // Where the first of the literals begins, or nullptr.
    const char *find(const char *data, qint64 size) const
    {
        for (qint64 end = window - 1; end < size;) {
            const int h = hash(data + end - 2);
            const int s = shift[h];
            if (s > 0) {
                end += s;
                continue;
            }
            const qint64 windowStart = end - window + 1;
            for (int i : buckets[h]) {
                const Literal &literal = literals[size_t(i)];
                const qint64 start = windowStart - literal.offset;
                if (start >= 0 && literal.text.size() <= size - start
                    && std::memcmp(data + start, literal.text.constData(),
                                   size_t(literal.text.size()))
                           == 0)
                    return data + start;
            }
            ++end;
        }
        return nullptr;
    }

private:
    struct Literal
    {
        QByteArray text;
        int offset; // of the window that is looked for
    };

    static int hash(const char *p)
    {
        return ((quint8(p[0]) << 8) ^ (quint8(p[1]) << 4) ^ quint8(p[2])) & 0xfff;
    }
    static int commonness(char c)
    {
        if ((c >= 'a' && c <= 'z') || c == ' ')
            return 2;
        if ((c >= 'A' && c <= 'Z') || c == '-')
            return 1;
        return 0;
    }

    std::vector<Literal> literals;
    int window = 3;
    std::array<quint8, 0x1000> shift{};
    std::array<std::vector<int>, 0x1000> buckets;
};

// What can matter in each state: the literal that every line of a test
// contains (the quit line counts in every match state).
const char sessionLiteral[] = "Created Matchinfo for sessionID ";
const char missionLiteral[] = "GAME -- *** Beginning mission ";
const char quitLiteral[] = "GameApp::Quit(0)";
struct Prechecks
{
    LiteralSet initializing{"MOD -- Initializing mod '", "Found profile: /steam/"};
    LiteralSet awaiting{sessionLiteral, missionLiteral, quitLiteral,
                        "WorldwideAutomatchService::OnStartComplete - detected successful game start"};
    LiteralSet loading{missionLiteral, quitLiteral, "Match Started - [",
                       "GAME -- Starting mission..."};
    LiteralSet inProgress{sessionLiteral, missionLiteral, quitLiteral, "Match Started - [",
                          "has been killed (frame "};
    LiteralSet reporting{sessionLiteral, missionLiteral, quitLiteral, "PlayerInfo - SimID:",
                         "ReportMatchStats", "GAME -- Ending mission",
                         "PerformanceRecorder::EndRecording"};
};

const Prechecks &prechecks()
{
    static const Prechecks sets;
    return sets;
}

const bool prechecksReady = (prechecks(), true);

bool applyMissionLine(const QString &line, Match &match)
{
    const QRegularExpressionMatch m = patterns().mission.match(line);
    if (!m.hasMatch())
        return false;
    match.map = m.captured(1);
    match.humans = decimal(m.captured(2));
    match.computers = decimal(m.captured(3));
    return true;
}

bool applyParticipantLine(const QString &line, Match &match, const QByteArray &reporterSteamId,
                          const LogLine::Actions &actions)
{
    const QRegularExpressionMatch m = patterns().participant.match(line);
    if (!m.hasMatch())
        return false;
    Player player(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
    player.isReporter = player.hasSteamId(reporterSteamId);
    match.addPlayer(player);
    if (actions.requestSteamLookup)
        actions.requestSteamLookup(m.captured(2));
    return true;
}

void applyPlayerResult(const QRegularExpressionMatch &m, Match &match)
{
    bool ok = false;
    const qint64 key = LogLine::number(m.captured(4), 10, &ok);
    if (!ok)
        return; // names nobody
    const QString result = m.captured(5);
    for (Player &player : match.players) {
        if (player.relicId != key)
            continue;
        player.isObserver = false;
        player.simId = decimal(m.captured(1));
        player.race = decimal(m.captured(2));
        player.team = decimal(m.captured(3));
        if (result == QLatin1String("WON"))
            match.winner = player.team;
        else if (result == QLatin1String("ABORTED"))
            match.aborted = true;
    }
}

void applyAiResult(const QRegularExpressionMatch &m, Match &match)
{
    bool ok = false;
    const qint64 key = LogLine::number(m.captured(4), 16, &ok);
    for (Player &player : match.players) {
        if (!ok || player.relicId != key)
            continue;
        qCDebug(lcScanner) << "id: " << key << " team: " << m.captured(3);
        player.isObserver = false;
        player.simId = decimal(m.captured(1));
        player.race = decimal(m.captured(2));
        player.team = decimal(m.captured(3));
        player.isAi = true;
    }
}

ScanStatus applyAwaiting(const QString &line, Match &match)
{
    const QRegularExpressionMatch session = patterns().session.match(line);
    if (session.hasMatch())
        match.id = LogLine::number(session.captured(1), 10);
    if (applyMissionLine(line, match))
        return ScanStatus::AwaitingMatchStart;
    if (line.endsWith(automatchStart)) {
        if (match.modeText() == QLatin1String("laststand")) {
            match.reset();
            return ScanStatus::AwaitingMatchStart;
        }
        return ScanStatus::GameLoading;
    }
    return ScanStatus::AwaitingMatchStart;
}

ScanStatus applyLoading(const QString &line, Match &match, const QByteArray &reporterSteamId,
                 const LogLine::Actions &actions)
{
    if (applyMissionLine(line, match)
        || applyParticipantLine(line, match, reporterSteamId, actions))
        return ScanStatus::GameLoading;
    if (line.endsWith(missionStart))
        return ScanStatus::GameInProgress;
    return ScanStatus::GameLoading;
}

ScanStatus applyInProgress(const QString &line, Match &match, const QByteArray &reporterSteamId,
                    const LogLine::Actions &actions)
{
    if (applyParticipantLine(line, match, reporterSteamId, actions))
        return ScanStatus::GameInProgress;
    const QRegularExpressionMatch kill = patterns().kill.match(line);
    if (kill.hasMatch()) {
        match.frames = decimal(kill.captured(1));
        return ScanStatus::ReportingResult;
    }
    return ScanStatus::GameInProgress;
}

QDateTime dateOf(const QString &line, const LogLine::Actions &actions)
{
    return actions.dateOfLine ? actions.dateOfLine(LogLine::timeStamp(line)) : QDateTime();
}

ScanStatus applyReporting(const QString &line, Match &match, const LogLine::Actions &actions)
{
    const QRegularExpressionMatch player = patterns().playerResult.match(line);
    if (player.hasMatch()) {
        applyPlayerResult(player, match);
        return ScanStatus::ReportingResult;
    }
    const QRegularExpressionMatch ai = patterns().aiResult.match(line);
    if (ai.hasMatch())
        applyAiResult(ai, match);

    const QRegularExpressionMatch result = patterns().result.match(line);
    if (result.hasMatch()) {
        match.endedAt = LogLine::timeStamp(line);
        match.endDateTime = dateOf(line, actions);
        bool ok = false;
        match.id = LogLine::number(result.captured(1), 16, &ok);
        if (!ok)
            qCDebug(lcScanner) << "error: conversion failed for value: " << result.captured(1);
        return ScanStatus::ReportingResult;
    }
    if (line.endsWith(notNetwork) || line.endsWith(noStats)) {
        qCDebug(lcScanner) << line;
        return ScanStatus::ReportingResult;
    }
    if (line.contains(missionEnd)) {
        match.finished = true;
        if (line.endsWith(abortSuffix))
            match.aborted = true;
        return ScanStatus::AwaitingMatchStart;
    }
    if (line.contains(recordingEnd) && actions.archiveReplay)
        actions.archiveReplay(GameFolders::replayFileName(match.matchKey(), match.map),
                              dateOf(line, actions));
    return ScanStatus::ReportingResult;
}

} // namespace

namespace LogLine {

QString timeStamp(const QString &line)
{
    return line.left(11);
}

bool matchModLine(const QString &line, QString *modName)
{
    const QRegularExpressionMatch m = patterns().mod.match(line);
    if (m.hasMatch() && modName)
        *modName = m.captured(1);
    return m.hasMatch();
}

bool matchProfileLine(const QString &line, QByteArray *steamId)
{
    const QRegularExpressionMatch m = patterns().profile.match(line);
    if (m.hasMatch() && steamId)
        *steamId = m.captured(1).toLatin1();
    return m.hasMatch();
}

bool isQuitLine(const QString &line)
{
    return line.contains(quitMarker);
}

ScanStatus apply(ScanStatus state, const QString &line, Match &match,
                 const QByteArray &reporterSteamId, const Actions &actions)
{
    switch (state) {
    case ScanStatus::AwaitingMatchStart:
        return applyAwaiting(line, match);
    case ScanStatus::GameLoading:
        return applyLoading(line, match, reporterSteamId, actions);
    case ScanStatus::GameInProgress:
        return applyInProgress(line, match, reporterSteamId, actions);
    case ScanStatus::ReportingResult:
        return applyReporting(line, match, actions);
    default:
        return state;
    }
}

bool mayMatter(ScanStatus state, const char *data, int size)
{
    return findCandidate(state, data, size) != nullptr;
}

const char *findCandidate(ScanStatus state, const char *data, qint64 size)
{
    const Prechecks &sets = prechecks();
    switch (state) {
    case ScanStatus::Initializing:
        return sets.initializing.find(data, size);
    case ScanStatus::AwaitingMatchStart:
        return sets.awaiting.find(data, size);
    case ScanStatus::GameLoading:
        return sets.loading.find(data, size);
    case ScanStatus::GameInProgress:
        return sets.inProgress.find(data, size);
    case ScanStatus::ReportingResult:
        return sets.reporting.find(data, size);
    default:
        return nullptr;
    }
}

bool beginsNextMatch(ScanStatus state, const QString &line)
{
    // While a match loads, a mission line only overwrites its map and
    // counts, and a session line means nothing.
    if (state != ScanStatus::GameInProgress && state != ScanStatus::ReportingResult)
        return false;
    return patterns().session.match(line).hasMatch() || patterns().mission.match(line).hasMatch();
}

QByteArray recordingEndMarker()
{
    return QByteArray(recordingEnd.data(), recordingEnd.size());
}

qint64 number(const QString &digits, int base, bool *ok)
{
    bool converted = false;
    const uint value = digits.toUInt(&converted, base);
    if (ok)
        *ok = converted;
    return converted ? qint64(value) : 0;
}

} // namespace LogLine
