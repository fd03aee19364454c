#pragma once

#include <QList>
#include <QString>

class Match;

// "win ratio: %1/%2/%3   total time: %4" over the given matches: the share of
// won 1v1, 2v2 and 3v3 matches ("-" where none was played) and their total
// length.
QString statisticsText(const QList<const Match *> &matches);
