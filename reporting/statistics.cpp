#include "statistics.h"

#include "scanner/match.h"

#include <limits>

QString statisticsText(const QList<const Match *> &matches)
{
    int games[3] = {0, 0, 0};
    int wins[3] = {0, 0, 0};
    qint64 frames = 0;
    for (const Match *match : matches) {
        frames += match->frames;
        // Two humans make a 1v1, four a 2v2, six a 3v3; one human or none no mode.
        if (match->humans < 2)
            continue;
        const int bucket = (match->humans / 2 - 1) % 3;
        ++games[bucket];
        if (match->reporterWon)
            ++wins[bucket];
    }
    QStringList ratios;
    for (int bucket = 0; bucket < 3; ++bucket) {
        ratios << (games[bucket] == 0
                       ? QStringLiteral("-")
                       : QString::number(double(wins[bucket]) / games[bucket], 'f', 2));
    }
    const int total = int(qMin<qint64>(frames, std::numeric_limits<int>::max()));
    return QStringLiteral("win ratio: %1/%2/%3   total time: %4")
        .arg(ratios.at(0), ratios.at(1), ratios.at(2), Match::durationText(total));
}
