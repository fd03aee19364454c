#pragma once

#include <QtGlobal>

// The pauses between tries of something that failed and goes again by itself
// (a report, a write to the store): the first one short, then doubling, so a
// league or a disk that is away for hours is asked now and then, not hammered.
namespace RetrySchedule {

constexpr int firstPauseMs = 30 * 1000;
constexpr int longestPauseMs = 30 * 60 * 1000;

// The pause after `failures` failures in a row (1: the first pause).
constexpr int pauseAfter(int failures, int firstMs = firstPauseMs, int longestMs = longestPauseMs)
{
    qint64 pause = qMax(1, firstMs);
    for (int i = 1; i < failures && pause < longestMs; ++i)
        pause *= 2;
    return int(qMin<qint64>(pause, qMax<qint64>(longestMs, qMax(1, firstMs))));
}

} // namespace RetrySchedule
