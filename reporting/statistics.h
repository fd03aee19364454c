#pragma once

#include <QList>
#include <QString>

class Match;

// The win ratios of 1v1, 2v2 and 3v3 and the total play time. Only finished
// matches in which the user played count in a ratio; the time counts every
// match the user played, aborted ones too, and no match only watched.
class Statistics
{
public:
    void add(const Match &match);

    // "win ratio: %1/%2/%3   total time: %4" ("-" where no match counts).
    QString text() const;
    // The counts behind each ratio, one line a mode.
    QString details() const;

    int games(int bucket) const { return gameCount[bucket]; }
    int wins(int bucket) const { return winCount[bucket]; }

    // Whether the user played in the match (not only watched it).
    static bool userPlayed(const Match &match);

private:
    int gameCount[3] = {0, 0, 0};
    int winCount[3] = {0, 0, 0};
    qint64 frames = 0;
};

QString statisticsText(const QList<const Match *> &matches);
