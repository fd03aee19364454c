#pragma once

#include "scanner/match.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// A player's name by Steam id. Names are kept once per Steam id, apart from
// the matches; an empty answer falls back to the name the record carries.
using NameLookup = std::function<QString(const QByteArray &steamId)>;

// The facts about a match, decided here once and read by every view, the
// export and the store: the list, the filter, the statistics, the status
// bar, the tray, the CSV and the detail window never decide them again.
namespace MatchFacts {

// What the match was for the user (the reporter, whose log it is).
enum class Result : quint8 {
    Won,             // the user's side was named the winner
    Lost,            // another side was, or the match ended without a winner
    AbortedWon,      // abandoned, the user's side named the winner all the same
    AbortedLost,     // abandoned, another side named the winner
    Aborted,         // abandoned or cut off before any result: nobody won
    Watched,         // the user only watched, or is not in the match
    AgainstComputer, // an AI player took part: won or lost, it counts in no ratio
    LobbyQuit,       // the game was left before the match got going
};

// Whose side the game named the winner, from the user's seat; the row's
// colour follows it: a user who played on the winning team won, one who
// played on another team (or with no winner named) lost.
enum class Side : quint8 { None, Won, Lost };

// Where the report of a match stands.
enum class ReportState : quint8 {
    Unsaved,   // listed, not stored yet: handed to the uploader once stored
    Queued,    // waiting for its (next) try; a failed one has a reason and a time
    Sending,   // on its way
    Sent,      // the league has it
    Refused,   // the league refused it for good; goes again only when asked
    NoAddress, // kept until the program is given a league address
    // Imported from another machine's history, not accepted by the league:
    // left to that machine, never sent from this one.
    Imported,
};
constexpr int reportStateCount = 7;

using Mode = Match::Mode;

constexpr int raceCount = 6;

// When the match was played.
QDateTime matchDateTime(const Match &match);
// The local day of a time; a local time is read without asking the time zone.
QDate localDay(const QDateTime &time);

// localDay() for many times in a row: the local day's bounds are kept, so
// only a time outside the last day found asks the time zone.
class LocalDays
{
public:
    QDate dayOf(const QDateTime &time);

private:
    qint64 dayStart = 0; // ms since the epoch, the first of the day
    qint64 dayEnd = 0;   // ms since the epoch, the first of the next day
    QDate day;
};

// The participant whose log this is ("you"), or null when none is marked.
const Player *reporterOf(const Match &match);
// Whose Steam profile played the match: the reporter's Steam id, or empty.
QByteArray accountOf(const Match &match);
// Whether the reporter took part as a player, not only watched.
bool reporterPlayed(const Match &match);
// A match against no computer player: no computer seat and no AI participant.
bool isAgainstHumans(const Match &match);

Side ownSide(const Match &match);
Result result(const Match &match);
// Abandoned, with or without a winner.
bool isAborted(Result result);
// Won or lost in a match that was played to its end against humans.
bool isDecided(Result result);
// The user played (not only watched, not left in the lobby): the match's
// time counts in the play time.
bool userPlayed(Result result);

// Which win ratio the match counts in: 0, 1 or 2 for 1v1, 2v2 and 3v3; -1
// for none. Only decided matches of those three modes count; aborted ones,
// last stands, matches against the computer and odd counts of humans do not.
int ratioOf(Mode mode, Result result);
// The frames of the match that count in the user's play time, given its result.
int playedFrames(const Match &match, Result result);

// `saved`: the match has been written to the store (MatchHistory::isSaved).
ReportState reportState(const Match &match, bool saved = true);
// Not yet with the league and still to be sent by itself: what "reports
// waiting" counts. A report refused for good is not waiting.
bool isWaiting(ReportState state);

// "Chaos", "Eldar", "Imperial Guard", "Orks", "Space Marines", "Tyranids";
// empty for a race number outside 0 to 5.
QString raceName(int race);
// The name players know the map by ("Calderis River" for "2p_calderis_river").
QString mapName(const QString &map);
QString playerName(const Player &player, const NameLookup &names);

// "Won", "Lost", "Aborted", "Watched", "Against the computer", "Left in the lobby".
QString resultText(Result result);
QString modeText(Mode mode);
// The report state in a word, as the CSV writes it: "unsaved", "waiting",
// "sending", "accepted", "refused", "no address", "imported".
QString reportStateText(ReportState state);

// The texts above as the window shows them, in the player's language; the
// CSV and the report keep the fixed English ones.
QString shownRaceName(int race);
QString shownResultText(Result result);
QString shownModeText(Mode mode);


} // namespace MatchFacts
