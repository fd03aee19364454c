#include "statistics.h"

#include "matchfacts.h"

#include <QCoreApplication>
#include <QStringList>

#include <limits>

Statistics::Entry Statistics::entryOf(const Match &match)
{
    const MatchFacts::Result result = MatchFacts::result(match);
    Entry entry;
    entry.frames = MatchFacts::playedFrames(match, result);
    entry.bucket = qint8(MatchFacts::ratioOf(match.mode(), result));
    entry.won = result == MatchFacts::Result::Won;
    return entry;
}

void Statistics::add(const Entry &entry)
{
    frames += entry.frames;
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
        ratios << (gameCount[bucket] == 0
                       ? QStringLiteral("-")
                       : QString::number(double(winCount[bucket]) / gameCount[bucket], 'f', 2));
    }
    const int total = int(qMin<qint64>(frames, std::numeric_limits<int>::max()));
    // Each ratio beside its mode, so that nobody has to know the order.
    return QCoreApplication::translate("Statistics", "1v1 %1 · 2v2 %2 · 3v3 %3   total time: %4")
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
    lines << QStringLiteral("Matches you only watched, aborted ones, last stands and matches against the computer count in no ratio.");
    return lines.join(QLatin1Char('\n'));
}

QString statisticsText(const QList<const Match *> &matches)
{
    Statistics statistics;
    for (const Match *match : matches)
        statistics.add(*match);
    return statistics.text();
}
