#pragma once

#include <QString>

// The name players know a map by, from the name the game's log records
// ("2p_calderis_river" is "Calderis River"). A map not among the known ones
// keeps its recorded name.
QString mapDisplayName(const QString &map);
