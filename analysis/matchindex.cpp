/*
 * Turns each match into small numbers that a filter can compare without reading the record.
 * append() gives the match a row: its map and players become positions in shared tables that only
 * grow at the end, and its local day is kept alongside. updatePlayers() later rewrites the row's
 * stretch of the shared player list, which the begin and end calls hand out.
 */
#include "matchindex.h"

#include "matchfacts.h"
#include "scanner/match.h"

qint32 MatchIndex::personOf(const Player &player)
{
    const auto latest = latestBySteamId.constFind(player.steamId);
    const qint32 head = latest == latestBySteamId.constEnd() ? -1 : *latest;
    // A Steam id is mostly met under one name: its newest entry is tried first.
    for (qint32 id = head; id >= 0; id = sameSteamId[std::size_t(id)]) {
        if (persons[std::size_t(id)].name == player.name)
            return id;
    }
    const auto id = qint32(persons.size());
    persons.push_back({player.steamId, player.name});
    // Grows in step with persons. The new entry points to the one that was newest before, or to
    // -1, which ends the chain.
    sameSteamId.push_back(head);
    latestBySteamId.insert(player.steamId, id);
    return id;
}

void MatchIndex::placePlayers(Row &row, const Match &match)
{
    const auto count = quint32(match.players.size());
    // Renamed players fill their old places; a row with more players than
    // before moves to the end.
    if (count > row.count || row.count == 0) {
        row.first = quint32(playerIds.size());
        playerIds.resize(playerIds.size() + count);
    }
    row.count = count;
    // Taken after the resize, which may move the storage. personOf() adds only to other tables, so
    // the pointer holds through the loop.
    qint32 *place = playerIds.data() + row.first;
    for (const Player &player : match.players)
        *place++ = personOf(player);
}

void MatchIndex::append(const Match &match)
{
    Row row;
    const auto known = mapIds.constFind(match.map);
    if (known == mapIds.constEnd()) {
        row.map = qint32(mapNames.size());
        mapIds.insert(match.map, row.map);
        mapNames.append(match.map);
    } else {
        row.map = *known;
    }
    placePlayers(row, match);
    rows.push_back(row);
    const QDate day = localDays.dayOf(MatchFacts::matchDateTime(match));
    days.push_back(day.isValid() ? day.toJulianDay() : noDay);
}

void MatchIndex::updatePlayers(int row, const Match &match)
{
    if (row < 0 || row >= count())
        return;
    placePlayers(rows[std::size_t(row)], match);
}

const qint32 *MatchIndex::playersBegin(int row) const
{
    return playerIds.data() + rows.at(std::size_t(row)).first;
}

const qint32 *MatchIndex::playersEnd(int row) const
{
    const Row &entry = rows.at(std::size_t(row));
    return playerIds.data() + entry.first + entry.count;
}
