#include "logline.h"

#include "gamefolders.h"
#include "logging.h"
#include "match.h"
#include "scanstatus.h"

#include <QRegularExpression>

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
    const int key = decimal(m.captured(4));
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
    const int key = m.captured(4).toInt(nullptr, 16);
    for (Player &player : match.players) {
        if (player.relicId != key)
            continue;
        qCDebug(lcScanner) << "id: " << key << " team: " << m.captured(3);
        player.isObserver = false;
        player.simId = decimal(m.captured(1));
        player.race = decimal(m.captured(2));
        player.team = decimal(m.captured(3));
        player.isAi = true;
    }
}

int applyAwaiting(const QString &line, Match &match)
{
    const QRegularExpressionMatch session = patterns().session.match(line);
    if (session.hasMatch())
        match.id = decimal(session.captured(1));
    if (applyMissionLine(line, match))
        return AwaitingMatchStart;
    if (line.endsWith(automatchStart)) {
        if (match.modeText() == QLatin1String("laststand")) {
            match.reset();
            return AwaitingMatchStart;
        }
        return GameLoading;
    }
    return AwaitingMatchStart;
}

int applyLoading(const QString &line, Match &match, const QByteArray &reporterSteamId,
                 const LogLine::Actions &actions)
{
    if (applyMissionLine(line, match)
        || applyParticipantLine(line, match, reporterSteamId, actions))
        return GameLoading;
    if (line.endsWith(missionStart))
        return GameInProgress;
    return GameLoading;
}

int applyInProgress(const QString &line, Match &match, const QByteArray &reporterSteamId,
                    const LogLine::Actions &actions)
{
    if (applyParticipantLine(line, match, reporterSteamId, actions))
        return GameInProgress;
    const QRegularExpressionMatch kill = patterns().kill.match(line);
    if (kill.hasMatch()) {
        match.frames = decimal(kill.captured(1));
        return ReportingResult;
    }
    return GameInProgress;
}

int applyReporting(const QString &line, Match &match, const LogLine::Actions &actions)
{
    const QRegularExpressionMatch player = patterns().playerResult.match(line);
    if (player.hasMatch()) {
        applyPlayerResult(player, match);
        return ReportingResult;
    }
    const QRegularExpressionMatch ai = patterns().aiResult.match(line);
    if (ai.hasMatch())
        applyAiResult(ai, match);

    const QRegularExpressionMatch result = patterns().result.match(line);
    if (result.hasMatch()) {
        match.endedAt = LogLine::timeStamp(line);
        bool ok = false;
        match.id = result.captured(1).toInt(&ok, 16);
        if (!ok)
            qCDebug(lcScanner) << "error: conversion failed for value: " << result.captured(1);
        return ReportingResult;
    }
    if (line.endsWith(notNetwork) || line.endsWith(noStats)) {
        qCDebug(lcScanner) << line;
        return ReportingResult;
    }
    if (line.contains(missionEnd)) {
        match.finished = true;
        if (line.endsWith(abortSuffix))
            match.aborted = true;
        return AwaitingMatchStart;
    }
    if (line.contains(recordingEnd) && actions.archiveReplay)
        actions.archiveReplay(GameFolders::replayFileName(match.matchKey(), match.map),
                              LogLine::timeStamp(line));
    return ReportingResult;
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

int apply(int state, const QString &line, Match &match, const QByteArray &reporterSteamId,
          const Actions &actions)
{
    switch (state) {
    case AwaitingMatchStart:
        return applyAwaiting(line, match);
    case GameLoading:
        return applyLoading(line, match, reporterSteamId, actions);
    case GameInProgress:
        return applyInProgress(line, match, reporterSteamId, actions);
    case ReportingResult:
        return applyReporting(line, match, actions);
    default:
        return state;
    }
}

} // namespace LogLine
