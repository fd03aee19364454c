#include "statistics.h"

#include "analysis/localformat.h"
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
    entry.lost = result == MatchFacts::Result::Lost;
    return entry;
}

void Statistics::add(const Entry &entry)
{
    frames += entry.frames;
    wonCount += entry.won ? 1 : 0;
    lostCount += entry.lost ? 1 : 0;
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
                       : LocalFormat::number(double(winCount[bucket]) / gameCount[bucket], 2));
    }
    const int total = int(qMin<qint64>(frames, std::numeric_limits<int>::max()));
    // Each ratio beside its mode, so that nobody has to know the order.
    //: In the status bar: the win ratios of 1v1, 2v2 and 3v3, then the time played.
    return tr("1v1 %1 · 2v2 %2 · 3v3 %3   total time: %4")
        .arg(ratios.at(0), ratios.at(1), ratios.at(2), Match::durationText(total));
}

QString Statistics::details() const
{
    const MatchFacts::Mode modes[3] = {MatchFacts::Mode::OneVsOne, MatchFacts::Mode::TwoVsTwo,
                                       MatchFacts::Mode::ThreeVsThree};
    QStringList lines;
    for (int bucket = 0; bucket < 3; ++bucket) {
        //: %1 is the mode (1v1, 2v2 or 3v3).
        lines << tr("%1: %2 won of %3 played")
                     .arg(MatchFacts::shownModeText(modes[bucket]))
                     .arg(winCount[bucket])
                     .arg(gameCount[bucket]);
    }
    //: Every match won or lost, of any mode, in a ratio or not.
    lines << tr("In all: %1 won, %2 lost").arg(wonCount).arg(lostCount);
    lines << tr("Matches you only watched, aborted ones, last stands and matches against the computer count in no ratio.");
    return lines.join(QLatin1Char('\n'));
}

QString statisticsText(const QList<const Match *> &matches)
{
    Statistics statistics;
    for (const Match *match : matches)
        statistics.add(*match);
    return statistics.text();
}
