#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class Match;
class Player;

// A player's name by Steam id. Names are kept once per Steam id, apart from
// the matches; an empty answer falls back to the name the record carries.
using NameLookup = std::function<QString(const QByteArray &steamId)>;

// The facts about a match that the filter, the statistics and the export
// share, so that the three never disagree about a match.
namespace MatchFacts {

enum class Result { Won, Lost, Aborted, Watched };
enum class Mode { OneVsOne, TwoVsTwo, ThreeVsThree, None };
enum class ReportState { Accepted, Sending, Refused, Waiting };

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

Result result(const Match &match);
// The win-ratio bucket of the status bar: two or three humans are a 1v1
// (a last stand included), four or five a 2v2, six or seven a 3v3, eight or
// nine again the first bucket; fewer than two humans no mode.
Mode mode(const Match &match);
ReportState reportState(const Match &match);

// "Chaos", "Eldar", "Imperial Guard", "Orks", "Space Marines", "Tyranids";
// empty for a race number outside 0 to 5.
QString raceName(int race);
// The name players know the map by ("Calderis River" for "2p_calderis_river").
QString mapName(const QString &map);
QString playerName(const Player &player, const NameLookup &names);

QString resultText(Result result);
QString modeText(Mode mode);
QString reportStateText(ReportState state);

} // namespace MatchFacts
