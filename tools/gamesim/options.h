/*
 * Holds what the command line asks for: parseArguments fills an Options over these defaults, and
 * the planner and writer read it.
 */
#pragma once

#include <QString>
#include <QVector>

namespace GameSim {

enum class Kind { Duel, Team2, Team3, LastStand, Ai, Observers, Aborted, Quit, Vanish };

struct MatchRequest
{
    Kind kind = Kind::Duel;
    QString word;
    int outcome = -1; // -1: random, 0: the reporter's side loses, 1: it wins
    bool absent = false;
};

struct Options
{
    QString home;
    QString mod = QStringLiteral("Vantor");
    QString steamId = QStringLiteral("76561198000000001");
    quint64 seed = 1;
    qint64 firstId = 0x1000;
    int pace = 0;
    int hold = 0;
    bool append = false;
    QString summary;
    int noise = 1;
    // -1 leaves the size to the planner's random draw.
    int replaySize = -1;
    QVector<MatchRequest> matches;
};

} // namespace GameSim
