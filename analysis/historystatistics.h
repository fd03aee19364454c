#pragma once

#include "matchfacts.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>

class Match;

// What a player learns from a list of matches (the ones shown), per Steam
// account that played them: "you" is the reporter of each match, and two
// accounts' matches are never mixed.
//
// What counts where (the result of each match is MatchFacts::result):
// - A match counts for the account of its reporter; a match without one
//   counts for the empty account, as watched.
// - Watched and left in the lobby: counted in `watched` or `leftInLobby`,
//   nowhere else.
// - Against the computer: counted in `againstComputer` and the play time, in
//   no tally.
// - Every other match the reporter played is a game of each tally it falls
//   in (mode, map, own race, matrix, opponent, week, day); it is a win or a
//   loss there only when it counts in a win ratio (MatchFacts::ratioOf), as
//   in the status bar. So games minus wins minus losses are the aborted
//   ones, the last stands and those without a mode. The total is the
//   exception: every match won or lost is a win or a loss there, whatever
//   its mode, as the list says "Won" or "Lost" of it.
// - Play time: MatchFacts::playedFrames, aborted matches included.
class HistoryStatistics
{
public:
    struct Tally
    {
        int games = 0;
        int wins = 0;
        int losses = 0;
        // Wins over decided games; negative when none was decided.
        double ratio() const { return wins + losses > 0 ? double(wins) / (wins + losses) : -1.0; }
        // "3–1 (0.75)", or "–" when none was decided.
        QString text() const;
    };
    struct Opponent
    {
        QByteArray steamId;
        QString name; // as the name lookup or the last match knew it
        Tally tally;
        QDateTime lastPlayed; // the latest match against them
    };
    struct Day
    {
        QDate date;
        Tally tally;
    };
    struct Week
    {
        QDate monday;
        Tally tally;
    };
    struct Account
    {
        QByteArray steamId;
        int matches = 0; // every match of the account in the list
        int watched = 0;
        int leftInLobby = 0;
        int againstComputer = 0;
        int aborted = 0; // among the games of the tallies
        qint64 playedFrames = 0; // ten a second
        Tally total; // every match won or lost is a win or a loss here
        std::array<Tally, 3> perMode; // 1v1, 2v2, 3v3 (Match::Mode's first three)
        QHash<QString, Tally> perMap; // by the map's recorded name
        std::array<Tally, MatchFacts::raceCount> perRace;
        // [own race][opposing race]: a game counts once per opposing race in it.
        std::array<std::array<Tally, MatchFacts::raceCount>, MatchFacts::raceCount> raceMatrix;
        QVector<Opponent> opponents; // most games first
        // Every day and every week (Monday first) from the first to the last
        // day of the period, days without a game included, oldest first.
        QVector<Day> days;
        QVector<Week> weeks;
    };

    // The period's first and last day bound the day and week series; a null
    // one is taken from the earliest or latest match of the account. Names
    // of opponents come from the lookup, falling back to the records.
    static HistoryStatistics compute(const QVector<const Match *> &matches,
                                     const NameLookup &names = NameLookup(),
                                     const QDate &firstDay = QDate(),
                                     const QDate &lastDay = QDate());

    // One entry per account, the one with the most matches first.
    const QVector<Account> &accounts() const { return accountList; }
    // The account of the given Steam id, or null when it played none.
    const Account *account(const QByteArray &steamId) const;

    // The day and week series span at most this many days (the latest ones),
    // so that a match with a nonsense date cannot blow them up.
    static constexpr int maxSeriesDays = 20 * 366;

private:
    QVector<Account> accountList;
};
