#pragma once

#include "matchfacts.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <limits>
#include <vector>

class Match;
class Player;

// What the filter reads of every match of a history, kept once per match
// as it is registered, so that a keystroke over a long history reads small
// numbers instead of records: each player of a match as an entry in a table
// of the distinct people met (a Steam id with the name its record keeps),
// the map as an entry in a table of the distinct maps, and the local day
// the match was played. Rows are the history's rows; entries of the tables
// keep their number for good.
class MatchIndex
{
public:
    struct Person
    {
        QByteArray steamId;
        QString name; // as the match record keeps it
    };

    // Julian day of a match whose time is not known.
    static constexpr qint64 noDay = std::numeric_limits<qint64>::min();

    // Adds the match as the next row.
    void append(const Match &match);
    // The players of the row were renamed (or changed otherwise).
    void updatePlayers(int row, const Match &match);

    int count() const { return int(rows.size()); }
    const std::vector<Person> &people() const { return persons; }
    const QVector<QString> &maps() const { return mapNames; }

    // The entries in people() of the row's players, in the record's order.
    const qint32 *playersBegin(int row) const;
    const qint32 *playersEnd(int row) const;
    // The entry in maps() of the row's map.
    int mapOf(int row) const { return rows.at(std::size_t(row)).map; }
    // The Julian day of the local day the match ended (MatchFacts::localDay
    // of MatchFacts::matchDateTime), or noDay.
    qint64 dayOf(int row) const { return days.at(std::size_t(row)); }

private:
    struct Row
    {
        quint32 first = 0; // in playerIds
        quint32 count = 0;
        qint32 map = 0;
    };

    qint32 personOf(const Player &player);
    void placePlayers(Row &row, const Match &match);

    std::vector<Row> rows;
    std::vector<qint32> playerIds;
    std::vector<qint64> days;
    std::vector<Person> persons;
    // A Steam id's people, newest first, chained through sameSteamId.
    QHash<QByteArray, qint32> latestBySteamId;
    std::vector<qint32> sameSteamId;
    QVector<QString> mapNames;
    QHash<QString, qint32> mapIds;
    MatchFacts::LocalDays localDays;
};
