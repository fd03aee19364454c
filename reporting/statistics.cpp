/*
 * Boils each match down to an entry and sums the entries into play time and per-mode win counts.
 * entryOf decides what counts, add only tallies it, and text and details format the running
 * counters without changing them.
 */
#include "statistics.h"

#include "scanner/match.h"

#include <QStringList>

#include <limits>

bool Statistics::userPlayed(const Match &match)
{
    for (const Player &player : match.players) {
        if (player.isReporter && !player.isObserver)
            return true;
    }
    return false;
}

Statistics::Entry Statistics::entryOf(const Match &match)
{
    Entry entry;
    entry.played = userPlayed(match);
    if (!entry.played)
        return entry;
    entry.frames = qMax(0, match.frames);
    // Two humans make a 1v1, four a 2v2, six a 3v3; one human or none no mode.
    if (match.humans < 2 || match.aborted)
        return entry;
    // Integer division drops an odd player: 5 humans give 5 / 2 - 1 = 1, the 2v2 slot. The
    // remainder keeps the index within the three counters.
    entry.bucket = qint8((match.humans / 2 - 1) % 3);
    entry.won = match.reporterWon;
    return entry;
}

void Statistics::add(const Entry &entry)
{
    if (!entry.played)
        return;
    frames += entry.frames;
    // The frames are already added here, so a match without a mode still counts as play time; a
    // negative bucket must not index the arrays.
    if (entry.bucket < 0)
        return;
    ++gameCount[entry.bucket];
    if (entry.won)
        ++winCount[entry.bucket];
}

QString Statistics::text() const
{
    QStringList ratios;
    for (int bucket = 0; bucket < 3; ++bucket) {
        // The cast comes before the division: 1 win in 3 games gives 0.33, not 0.
        ratios << (gameCount[bucket] == 0
                       ? QStringLiteral("-")
                       : QString::number(double(winCount[bucket]) / gameCount[bucket], 'f', 2));
    }
    // The 64-bit sum is capped, since a plain cast could wrap.
    const int total = int(qMin<qint64>(frames, std::numeric_limits<int>::max()));
    return QStringLiteral("win ratio: %1/%2/%3   total time: %4")
        .arg(ratios.at(0), ratios.at(1), ratios.at(2), Match::durationText(total));
}

QString Statistics::details() const
{
    const char *const modes[3] = {"1v1", "2v2", "3v3"};
    QStringList lines;
    for (int bucket = 0; bucket < 3; ++bucket) {
        lines << QStringLiteral("%1: %2 won of %3 played")
                     .arg(QLatin1String(modes[bucket]))
                     .arg(winCount[bucket])
                     .arg(gameCount[bucket]);
    }
    lines << QStringLiteral("Matches you only watched and aborted ones count in no ratio.");
    return lines.join(QLatin1Char('\n'));
}

QString statisticsText(const QList<const Match *> &matches)
{
    Statistics statistics;
    for (const Match *match : matches)
        statistics.add(*match);
    return statistics.text();
}
