#pragma once

#include "player.h"

#include <QList>
#include <QMetaType>
#include <QString>

// A match of the running game whose participants are known while it loads,
// handed over by the scanner as a copy before it is played.
struct LoadingMatch
{
    qint64 id = -1; // the session number while loading; -1 when none was logged
    QString map;    // as the log names it
    int humans = 0;
    // In the order the log named them; `isReporter` marks the user.
    QList<Player> players;
};

Q_DECLARE_METATYPE(LoadingMatch)
