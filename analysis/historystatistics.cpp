/*
 * Counts matches into tallies per account in two passes. The first goes through the matches in the
 * order given, finds or creates the working state of the reporter's account and adds the match to
 * each tally it belongs to. The second looks up opponents' names, sorts the opponents and builds
 * the day and week series from the per-day tallies. The order matters: while counting, opponents
 * are found by their position in the list, which sorting changes.
 */
#include "historystatistics.h"

#include "analysis/localformat.h"
#include "scanner/match.h"

#include <algorithm>
#include <vector>

using namespace MatchFacts;

namespace {

// The state of one account during compute(); only `account` is kept in the result. The values of
// opponentIndex are positions in account.opponents, and opponentSeen runs parallel to that list,
// so both hold only until the opponents are sorted. firstDay and lastDay mean something only once
// `dated` is set.
struct Work
{
    HistoryStatistics::Account account;
    QHash<QByteArray, int> opponentIndex;
    QVector<QDateTime> opponentSeen;                // time of the match each name was taken from
    QHash<qint64, HistoryStatistics::Tally> perDay; // by Julian day
    qint64 firstDay = 0;
    qint64 lastDay = 0;
    bool dated = false;
};

// Unlike reporterOf(), passes over an entry that only observed; null when no flagged entry played.
const Player *playingReporter(const Match &match)
{
    for (const Player &player : match.players) {
        if (player.isReporter && !player.isObserver)
            return &player;
    }
    return nullptr;
}

// `won` matters only when `decided` is set; an undecided game raises `games` alone, so games is
// never less than wins plus losses.
void add(HistoryStatistics::Tally &tally, bool decided, bool won)
{
    ++tally.games;
    if (decided)
        ++(won ? tally.wins : tally.losses);
}

void addTo(HistoryStatistics::Tally &sum, const HistoryStatistics::Tally &part)
{
    sum.games += part.games;
    sum.wins += part.wins;
    sum.losses += part.losses;
}

void buildSeries(Work &work, const QDate &periodFirst, const QDate &periodLast)
{
    HistoryStatistics::Account &account = work.account;
    qint64 first = periodFirst.isValid() ? periodFirst.toJulianDay() : work.firstDay;
    const qint64 last = periodLast.isValid() ? periodLast.toJulianDay() : work.lastDay;
    // An open end is taken from the account's own matches and needs at least one with a date. With
    // both ends given, the series is built even without such a match, with empty tallies.
    if ((!periodFirst.isValid() || !periodLast.isValid()) && !work.dated)
        return;
    if (last < first)
        return;
    // Cuts at the old end: with last = 10000 and a limit of 7320 days, first becomes 2681 at the
    // earliest.
    first = std::max(first, last - HistoryStatistics::maxSeriesDays + 1);

    account.days.reserve(int(last - first + 1));
    // value() gives an empty tally for a day without games and does not add it to the hash.
    for (qint64 day = first; day <= last; ++day)
        account.days.append({QDate::fromJulianDay(day), work.perDay.value(day)});

    // Julian day 0 is a Monday, so a day's week starts at day - day % 7.
    const auto mondayOf = [](qint64 day) { return day - ((day % 7) + 7) % 7; };
    for (const HistoryStatistics::Day &day : qAsConst(account.days)) {
        // Day 9 gives 9 - 2 = 7. The days come in ascending order, so only the last week can
        // match. The first week's Monday may lie before the period, but its tally holds only days
        // inside it.
        const qint64 monday = mondayOf(day.date.toJulianDay());
        if (account.weeks.isEmpty() || account.weeks.constLast().monday.toJulianDay() != monday)
            account.weeks.append({QDate::fromJulianDay(monday), {}});
        addTo(account.weeks.last().tally, day.tally);
    }
}

} // namespace

QString HistoryStatistics::Tally::text() const
{
    const QChar dash(0x2013);
    // Checked first because ratio() is -1 when nothing was decided. Undecided games do not show: 5
    // games with 3 wins and 1 loss read as 3–1.
    if (wins + losses == 0)
        return QString(dash);
    return QStringLiteral("%1%2%3 (%4)")
        .arg(wins)
        .arg(dash)
        .arg(losses)
        .arg(LocalFormat::number(ratio(), 2));

}

// firstDay and lastDay limit only the series; the other tallies count every match passed in,
// whatever its date.
HistoryStatistics HistoryStatistics::compute(const QVector<const Match *> &matches,
                                             const NameLookup &names, const QDate &firstDay,
                                             const QDate &lastDay)
{
    std::vector<Work> works;
    QHash<QByteArray, int> accountIndex;
    MatchFacts::LocalDays localDays;
    for (const Match *match : matches) {
        if (!match)
            continue;
        const Player *reporter = reporterOf(*match);
        const QByteArray steamId = reporter ? reporter->steamId : QByteArray();
        auto known = accountIndex.constFind(steamId);
        if (known == accountIndex.constEnd()) {
            known = accountIndex.insert(steamId, int(works.size()));
            works.emplace_back();
            works.back().account.steamId = steamId;
        }
        // Taken only after a new entry was added, since growing the vector may move its elements.
        // For the same reason the hash keeps positions, not pointers.
        Work &work = works[size_t(*known)];
        Account &account = work.account;
        ++account.matches;

        const Result outcome = result(*match);
        if (outcome == Result::Watched) {
            ++account.watched;
            continue;
        }
        if (outcome == Result::LobbyQuit) {
            ++account.leftInLobby;
            continue;
        }
        // Added before the computer matches leave the loop, so that their play time counts.
        account.playedFrames += playedFrames(*match, outcome);
        if (outcome == Result::AgainstComputer) {
            ++account.againstComputer;
            continue;
        }
        // No `continue` here: an aborted match goes on as an undecided game.
        if (isAborted(outcome))
            ++account.aborted;
        // A cut-off match may list the user without a seat: no race, no side.
        const Player *own = playingReporter(*match);
        // Stands in for the missing entry, and lives until the end of this round because `own`
        // points to it.
        const Player cutOff;
        if (!own)
            own = &cutOff;

        const Mode matchMode = match->mode();
        const bool decided = ratioOf(matchMode, outcome) >= 0;
        const bool won = outcome == Result::Won;
        // A won last stand is a win in the total, but only a game without a decision in the
        // tallies below, as ratioOf() gives -1 for its mode.
        add(account.total, isDecided(outcome), won);
        if (matchMode == Mode::OneVsOne || matchMode == Mode::TwoVsTwo
            || matchMode == Mode::ThreeVsThree)
            add(account.perMode[size_t(matchMode)], decided, won);
        add(account.perMap[match->map], decided, won);
        const bool raceKnown = own->race >= 0 && own->race < raceCount;
        if (raceKnown)
            add(account.perRace[size_t(own->race)], decided, won);

        const QDateTime when = matchDateTime(*match);
        // One bit per race, so a race met twice counts once: opponents with races 3, 3 and 5 give
        // 8 | 32 = 40, hence two cells of the matrix.
        unsigned opposingRaces = 0;
        if (own->team != -1) {
            for (const Player &player : match->players) {
                if (player.isObserver || player.isReporter || player.team == -1
                    || player.team == own->team)
                    continue;
                if (player.race >= 0 && player.race < raceCount)
                    opposingRaces |= 1u << unsigned(player.race);
                // Comes after the race is noted, so a player without a Steam id still counts in
                // the matrix, though not as an opponent.
                if (player.isAi || player.steamId.isEmpty())
                    continue;
                auto index = work.opponentIndex.constFind(player.steamId);
                if (index == work.opponentIndex.constEnd()) {
                    // The size before the append is the new entry's position; both lists must grow
                    // together.
                    index = work.opponentIndex.insert(player.steamId, account.opponents.size());
                    account.opponents.append({player.steamId, player.name, {}, when});
                    work.opponentSeen.append(when);
                }
                Opponent &opponent = account.opponents[*index];
                add(opponent.tally, decided, won);
                // Matches may come in any order, so the latest time is kept, not the last one
                // read.
                if (when.isValid()
                    && (!opponent.lastPlayed.isValid() || when > opponent.lastPlayed))
                    opponent.lastPlayed = when;
                QDateTime &seen = work.opponentSeen[*index];
                // A later match renames the opponent, an earlier one does not: "A" on 10 March
                // stays when "B" on 5 March is read next. A match without a valid time only fills
                // in a missing name.
                if (!player.name.isEmpty()
                    && (opponent.name.isEmpty() || (when.isValid() && when >= seen))) {
                    opponent.name = player.name;
                    seen = when;
                }
            }
        }
        if (raceKnown) {
            for (int race = 0; race < raceCount; ++race) {
                if (opposingRaces & (1u << unsigned(race)))
                    add(account.raceMatrix[size_t(own->race)][size_t(race)], decided, won);
            }
        }

        const QDate day = localDays.dayOf(when);
        // A match without a valid date stays in the other tallies but is left out of the series.
        if (day.isValid()) {
            const qint64 julian = day.toJulianDay();
            add(work.perDay[julian], decided, won);
            if (!work.dated || julian < work.firstDay)
                work.firstDay = julian;
            if (!work.dated || julian > work.lastDay)
                work.lastDay = julian;
            work.dated = true;
        }
    }

    HistoryStatistics statistics;
    statistics.accountList.reserve(int(works.size()));
    for (Work &work : works) {
        Account &account = work.account;
        if (names) {
            for (Opponent &opponent : account.opponents) {
                // An empty answer keeps the name taken from the matches.
                const QString name = names(opponent.steamId);
                if (!name.isEmpty())
                    opponent.name = name;
            }
        }
        std::stable_sort(account.opponents.begin(), account.opponents.end(),
                         [](const Opponent &a, const Opponent &b) {
                             if (a.tally.games != b.tally.games)
                                 return a.tally.games > b.tally.games;
                             return a.lastPlayed > b.lastPlayed;
                         });
        // Must run before the account is moved out of `work` on the next line.
        buildSeries(work, firstDay, lastDay);
        statistics.accountList.append(std::move(account));
    }
    // Accounts with equally many matches keep the order in which they first appeared.
    std::stable_sort(statistics.accountList.begin(), statistics.accountList.end(),
                     [](const Account &a, const Account &b) { return a.matches > b.matches; });
    return statistics;
}

// The pointer leads into this object's own list, so it must not outlive the object.
const HistoryStatistics::Account *HistoryStatistics::account(const QByteArray &steamId) const
{
    for (const Account &entry : accountList) {
        if (entry.steamId == steamId)
            return &entry;
    }
    return nullptr;
}
