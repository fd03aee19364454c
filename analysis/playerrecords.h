#pragma once

#include "matchfacts.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

class Match;

// The user's record with and against every player met, per Steam account
// that played here (two accounts' records are never mixed), built in one
// pass over the history and then match by match as they come, so that the
// record of any player is at hand at once.
//
// What counts is what the statistics count (MatchFacts): a match the user
// watched, left in the lobby or played against the computer meets nobody; a
// player who got no result line (an observer) is not met; the others on the
// user's team are allies, those on another team opponents. A meeting is a
// win or a loss only when the match counts in a win ratio
// (MatchFacts::ratioOf), as in the status bar.
class PlayerRecords
{
public:
    struct Tally
    {
        int games = 0;
        int wins = 0;
        int losses = 0;
    };
    struct Record
    {
        QByteArray steamId;
        Tally against; // as an opponent
        Tally with;    // as an ally
        // The last meeting: the history's row of the match, when it ended
        // (ms since the epoch, 0 when unknown), its map as the log names it,
        // what it was for the user and on which side they were.
        int lastRow = -1;
        qint64 lastMsecs = 0;
        QString lastMap;
        MatchFacts::Result lastResult = MatchFacts::Result::Aborted;
        bool lastAsOpponent = false;
        // The races they played: against the user, and in every meeting.
        std::array<int, MatchFacts::raceCount> racesAgainst{};
        std::array<int, MatchFacts::raceCount> races{};

        int games() const { return against.games + with.games; }
        // The race they played most, -1 when none is known; a tie goes to
        // the lower number.
        int mostPlayedRace() const;
    };
    struct Account
    {
        QByteArray steamId;
        int matches = 0; // of the account's matches that met somebody
        std::vector<Record> records;
        QHash<QByteArray, int> index; // Steam id -> records
    };

    // Adds the match in history row `row`, whose result for the user is
    // `result` and which ended at `endedMsecs` (0: unknown). Rows come in
    // any order; the latest meeting is the one that ended last (the higher
    // row when equal).
    void add(int row, const Match &match, MatchFacts::Result result, qint64 endedMsecs);
    void clear();

    // The accounts, most matches first (ties: by Steam id).
    std::vector<const Account *> accounts() const;
    const Account *account(const QByteArray &steamId) const;
    // The account's record of the player, or null when never met.
    const Record *find(const QByteArray &account, const QByteArray &steamId) const;

private:
    std::vector<Account> accountList;
    QHash<QByteArray, int> accountIndex;
};
