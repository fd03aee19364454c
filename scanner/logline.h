#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class Match;

// The program's whole knowledge of the game's log lines.
namespace LogLine {

// What a recognised line may ask of the scanner.
struct Actions
{
    // A participant's Steam id (decimal digits) to be looked up.
    std::function<void(const QString &steamId)> requestSteamLookup;
    // The replay of the match that the log stamped at `timeStamp` is to be
    // archived as `name`.
    std::function<void(const QString &name, const QString &timeStamp)> archiveReplay;
};

// The first 11 characters of a line: the time of day "HH:MM:SS.cc".
QString timeStamp(const QString &line);

// "MOD -- Initializing mod '<name>'": the mod's name.
bool matchModLine(const QString &line, QString *modName);
// "Found profile: /steam/<digits>": the user's Steam id.
bool matchProfileLine(const QString &line, QByteArray *steamId);
// The game quits.
bool isQuitLine(const QString &line);

// Applies one line of a match wait in `state` (3 to 6) to the match and
// returns the new state.
int apply(int state, const QString &line, Match &match, const QByteArray &reporterSteamId,
          const Actions &actions);

} // namespace LogLine
