/*
 * Keeps, for each account that played, a tally of the people met in its matches: games, wins and
 * losses on the same side and on the other, the races seen and the latest meeting. add() takes one
 * match at a time and creates accounts and records when first met; the hashes hold positions in
 * the lists. Pointers handed out aim into those lists, so they do not outlive clear().
 */
#include "playerrecords.h"

#include "scanner/match.h"

#include <algorithm>

using namespace MatchFacts;

int PlayerRecords::Record::mostPlayedRace() const
{
    int best = -1;
    for (int race = 0; race < raceCount; ++race) {
        // Strictly more is needed to replace the best, so a tie keeps the lower number: counts of
        // 0, 3, 3 give race 1. With nothing counted the answer is -1.
        if (races[size_t(race)] > 0 && (best < 0 || races[size_t(race)] > races[size_t(best)]))
            best = race;
    }
    return best;
}

void PlayerRecords::add(int row, const Match &match, Result result, qint64 endedMsecs)
{
    if (result == Result::Watched || result == Result::LobbyQuit
        || result == Result::AgainstComputer)
        return;
    const Player *own = nullptr;
    for (const Player &player : match.players) {
        if (player.isReporter && !player.isObserver)
            own = &player;
    }
    // A match cut off before its results seats nobody.
    if (!own || own->team == -1)
        return;

    auto known = accountIndex.constFind(own->steamId);
    if (known == accountIndex.constEnd()) {
        // The size before the entry is added is its position, so this insert and the emplace_back
        // below belong together.
        known = accountIndex.insert(own->steamId, int(accountList.size()));
        accountList.emplace_back();
        accountList.back().steamId = own->steamId;
    }
    Account &account = accountList[size_t(*known)];
    // An aborted match, or a mode without a ratio, adds to games but to neither wins nor losses,
    // so those two may sum to less than games.
    const bool decided = ratioOf(match.mode(), result) >= 0;
    const bool won = result == Result::Won;
    bool met = false;
    for (const Player &player : match.players) {
        // The Steam id is compared besides the address, so a second entry of the same account is
        // not counted as someone met.
        if (&player == own || player.isObserver || player.isAi || player.steamId.isEmpty()
            || player.team == -1 || player.steamId == own->steamId)
            continue;
        auto at = account.index.constFind(player.steamId);
        if (at == account.index.constEnd()) {
            at = account.index.insert(player.steamId, int(account.records.size()));
            account.records.emplace_back();
            account.records.back().steamId = player.steamId;
        }
        Record &record = account.records[size_t(*at)];
        const bool opponent = player.team != own->team;
        Tally &tally = opponent ? record.against : record.with;
        ++tally.games;
        if (decided)
            ++(won ? tally.wins : tally.losses);
        // The race is used as an index, so a number out of range is left uncounted while the game
        // itself still counts.
        if (player.race >= 0 && player.race < raceCount) {
            ++record.races[size_t(player.race)];
            if (opponent)
                ++record.racesAgainst[size_t(player.race)];
        }
        // Matches may be added in any order: the later end time wins, and at equal times the
        // higher row.
        if (record.lastRow < 0 || endedMsecs > record.lastMsecs
            || (endedMsecs == record.lastMsecs && row > record.lastRow)) {
            record.lastRow = row;
            record.lastMsecs = endedMsecs;
            record.lastMap = match.map;
            record.lastResult = result;
            record.lastAsOpponent = opponent;
        }
        met = true;
    }
    // Once per match, however many people were met; a match without a countable person adds
    // nothing.
    if (met)
        ++account.matches;
}

void PlayerRecords::clear()
{
    accountList.clear();
    accountIndex.clear();
}

std::vector<const PlayerRecords::Account *> PlayerRecords::accounts() const
{
    std::vector<const Account *> list;
    list.reserve(accountList.size());
    for (const Account &account : accountList)
        list.push_back(&account);
    // The Steam id settles equal counts, which gives the same order on each call.
    std::sort(list.begin(), list.end(), [](const Account *a, const Account *b) {
        if (a->matches != b->matches)
            return a->matches > b->matches;
        return a->steamId < b->steamId;
    });
    return list;
}

const PlayerRecords::Account *PlayerRecords::account(const QByteArray &steamId) const
{
    const auto at = accountIndex.constFind(steamId);
    return at == accountIndex.constEnd() ? nullptr : &accountList[size_t(*at)];
}

const PlayerRecords::Record *PlayerRecords::find(const QByteArray &account,
                                                 const QByteArray &steamId) const
{
    const Account *found = this->account(account);
    if (!found)
        return nullptr;
    const auto at = found->index.constFind(steamId);
    return at == found->index.constEnd() ? nullptr : &found->records[size_t(*at)];
}
