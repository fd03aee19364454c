#pragma once

#include "scanner/match.h"

// A finished 1v1 of the user, the way the scanner hands it over.
inline Match *benchMatch(int id, const QString &map = QStringLiteral("2p_calderis_refinery"))
{
    auto *match = new Match;
    match->id = id;
    match->humans = 2;
    match->frames = 12000 + id % 5000;
    match->map = map;
    match->winner = id % 2;
    match->endedAt = QStringLiteral("20:15:00.10");
    match->finished = true;
    Player user(QStringLiteral("0000beef"), QStringLiteral("76561198000000001"),
                QStringLiteral("0"), QStringLiteral("1200"));
    user.team = 0;
    user.race = 2;
    user.simId = 1000;
    user.isObserver = false;
    user.isReporter = true;
    Player opponent(QString::number(0x1000 + id % 4000, 16), QStringLiteral("76561198000%1").arg(id % 1000000, 6, 10, QLatin1Char('0')),
                    QStringLiteral("1"), QStringLiteral("1100"));
    opponent.team = 1;
    opponent.race = 4;
    opponent.simId = 1001;
    opponent.isObserver = false;
    match->addPlayer(user);
    match->addPlayer(opponent);
    return match;
}
