#pragma once

#include "scanner/match.h"

#include <QStringList>

// Matches as the scanner hands them over, for the tests and the benchmarks.
namespace MatchBuilder {

// A match of `humans` players (the Mode), 10:54 long on "2p_battle_marshes",
// ended at 21:09:08.07 on 2026-03-14. Each participant is "steam relic team
// flag": relic in hexadecimal, team -1 for an observer, flag R for the user,
// A for an AI player and - for none.
inline Match match(qint64 id, int humans, int winner, const QStringList &participants = {})
{
    Match match;
    match.id = id;
    match.humans = humans;
    match.winner = winner;
    match.map = QStringLiteral("2p_battle_marshes");
    match.frames = 6543;
    match.finished = true;
    match.endedAt = QStringLiteral("21:09:08.07");
    match.registeredAt = QDateTime(QDate(2026, 3, 14), QTime(21, 9, 30));
    int slot = 0;
    for (const QString &line : participants) {
        const QStringList f = line.split(QLatin1Char(' '));
        Player player(f.value(1), f.value(0), QString::number(slot), QStringLiteral("0"));
        player.team = f.value(2).toInt();
        player.isReporter = f.value(3) == QLatin1String("R");
        player.isAi = f.value(3) == QLatin1String("A");
        player.isObserver = player.team == -1;
        if (!player.isObserver)
            player.simId = 1000 + slot;
        player.race = slot % 6;
        ++slot;
        match.addPlayer(player);
    }
    return match;
}

// A finished 1v1 of the user against a player of its own per id.
inline Match userMatch(qint64 id, const QString &map = QStringLiteral("2p_calderis_refinery"))
{
    Match match;
    match.id = id;
    match.humans = 2;
    match.frames = 12000 + int(id % 5000);
    match.map = map;
    match.winner = int(id % 2);
    match.endedAt = QStringLiteral("20:15:00.10");
    match.finished = true;
    Player user(QStringLiteral("0000beef"), QStringLiteral("76561198000000001"),
                QStringLiteral("0"), QStringLiteral("1200"));
    user.team = 0;
    user.race = 2;
    user.simId = 1000;
    user.isObserver = false;
    user.isReporter = true;
    Player opponent(QString::number(0x1000 + id % 4000, 16),
                    QStringLiteral("76561198000%1").arg(id % 1000000, 6, 10, QLatin1Char('0')),
                    QStringLiteral("1"), QStringLiteral("1100"));
    opponent.team = 1;
    opponent.race = 4;
    opponent.simId = 1001;
    opponent.isObserver = false;
    match.addPlayer(user);
    match.addPlayer(opponent);
    return match;
}

} // namespace MatchBuilder
