// How fast the history answers a player: the filter over 100,000 matches for
// each keystroke of a typed word, as the list judges them (through the index
// the history keeps) and record by record, and the statistics over all of them.

#include "analysis/historystatistics.h"
#include "analysis/matchfilter.h"
#include "analysis/matchindex.h"
#include "benchmatches.h"
#include "benchsupport.h"
#include "scanner/match.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The number of matches may be given as the first argument; text that is not a number gives 0.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QHash<QByteArray, QString> nameTable;
    const std::vector<Match> matches = BenchMatches::generate(count, nameTable);
    // Holds the table by reference, so the table must live as long as the lookup. An id that is
    // not in it gives an empty name.
    const NameLookup names
        = [&nameTable](const QByteArray &steamId) { return nameTable.value(steamId); };
    // A fixed moment instead of the clock keeps the 30-day period of the last step the same from
    // run to run.
    const QDateTime now(QDate(2026, 12, 17), QTime(18, 0));

    double indexCpu = bench::threadMs();
    MatchIndex index;
    // Matches are added in the order of the vector, because the indexed filter below is asked by
    // row number and row n must be matches[n].
    for (const Match &match : matches)
        index.append(match);
    // The variable first holds the starting time and from here on the time used.
    indexCpu = bench::threadMs() - indexCpu;
    std::printf("index of %d matches built in %.1f ms cpu (%d people, %d maps)\n", count, indexCpu,
                int(index.people().size()), int(index.maps().size()));

    // A player types an opponent's name, then narrows to 2v2 losses of the
    // month with a map's name.
    const QString typed = QStringLiteral("grimtooth");
    const int rounds = 3;
    // Nine keystrokes and one step that narrows the result: steps 0 to 8 type the word, step 9
    // sets the other conditions.
    const int steps = int(typed.size()) + 1;
    const size_t stepCount = size_t(steps);
    // Ways is the number of ways, not a way itself; it sizes the arrays and ends the loop.
    enum Way { Indexed, ByRecord, Ways };
    const char *const wayNames[Ways] = {"through the index, as the list does", "record by record"};
    double worstWall[Ways] = {0, 0};
    double worstCpu[Ways] = {0, 0};
    int shown[Ways] = {0, 0};
    for (int way = Indexed; way < Ways; ++way) {
        std::vector<std::vector<double>> wall(stepCount);
        std::vector<std::vector<double>> cpu(stepCount);
        for (int round = 0; round < rounds; ++round) {
            // A new filter for each round, so the mode, result and period set in the last step do
            // not carry over to the first keystroke of the next round.
            MatchFilter filter;
            for (int step = 0; step < steps; ++step) {
                if (step < typed.size()) {
                    // Step 0 filters by "g", step 1 by "gr", and step 8 by the whole word.
                    filter.setText(typed.left(step + 1));
                } else {
                    filter.setText(typed + QStringLiteral(" calderis"));
                    filter.setMode(MatchFilter::Mode::TwoVsTwo);
                    filter.setResult(MatchFilter::Result::Lost);
                    filter.setPeriod(MatchFilter::Period::Last30Days);
                }
                // The clocks start after the filter's text is set but before the indexed filter is
                // built, since the list has to build one for each changed filter as well.
                const double cpuStart = bench::threadMs();
                QElapsedTimer timer;
                timer.start();
                int accepted = 0;
                if (way == Indexed) {
                    const IndexedFilter indexed(filter, &index, names, now);
                    // Every row is judged, with no early end, so a keystroke that accepts few
                    // matches still goes over the whole history.
                    for (int row = 0; row < count; ++row)
                        accepted += indexed.accepts(row, matches[size_t(row)]) ? 1 : 0;
                } else {
                    for (const Match &match : matches)
                        accepted += filter.accepts(match, names, now) ? 1 : 0;
                }
                wall[size_t(step)].push_back(timer.nsecsElapsed() / 1e6);
                cpu[size_t(step)].push_back(bench::threadMs() - cpuStart);
                // Kept from the last keystroke of the word, not from the narrowed step after it,
                // so that the number printed belongs to the word alone.
                if (step == typed.size() - 1)
                    shown[way] = accepted;
            }
        }
        std::printf("filter over %d matches %s, per keystroke (median of %d), wall/cpu ms:",
                    count, wayNames[way], rounds);
        for (int step = 0; step < steps; ++step) {
            const double w = bench::median(wall[size_t(step)]);
            const double c = bench::median(cpu[size_t(step)]);
            // The slowest step counts, each step by the median of its three rounds. With medians
            // of 12, 30 and 18 ms the figure is 30.
            worstWall[way] = std::max(worstWall[way], w);
            worstCpu[way] = std::max(worstCpu[way], c);
            std::printf(" %.1f/%.1f", w, c);
        }
        std::printf("; \"%s\" shows %d\n", qPrintable(typed), shown[way]);
    }
    // The index is only a faster way to the same answer. If the two ways accept different numbers
    // of matches for the whole word, the timings can't be compared, and the run fails before the
    // statistics.
    if (shown[Indexed] != shown[ByRecord]) {
        std::printf("the two ways disagree: %d and %d shown\n", shown[Indexed], shown[ByRecord]);
        return 1;
    }

    // The statistics take pointers, so the matches are not copied; they point into the vector,
    // which is constant from its creation on.
    QVector<const Match *> all;
    all.reserve(int(matches.size()));
    for (const Match &match : matches)
        all << &match;
    std::vector<double> passWall, passCpu;
    int accounts = 0;
    int opponents = 0;
    for (int round = 0; round < 5; ++round) {
        const double cpuStart = bench::threadMs();
        QElapsedTimer timer;
        timer.start();
        // Computed anew in each of the five passes, with nothing kept from the one before. The two
        // counts below are read after the clocks have stopped.
        const HistoryStatistics statistics = HistoryStatistics::compute(all, names);
        passWall.push_back(timer.nsecsElapsed() / 1e6);
        passCpu.push_back(bench::threadMs() - cpuStart);
        accounts = statistics.accounts().size();
        // A history without accounts has no first one to ask, so the number of opponents is then
        // 0.
        opponents
            = statistics.accounts().isEmpty() ? 0 : statistics.accounts().first().opponents.size();
    }
    const double statisticsWall = bench::median(passWall);
    const double statisticsCpu = bench::median(passCpu);
    std::printf("statistics over %d matches (%d accounts, %d opponents of the first): "
                "median of 5 %.1f ms wall, %.1f ms cpu\n",
                count, accounts, opponents, statisticsWall, statisticsCpu);

    // The goals count the time on a core: the machine that runs the
    // benchmarks is shared, and its wall clock counts the waits for a core.
    std::printf("goal: filter per keystroke, %d matches | figure %.1f ms cpu, %.1f ms wall "
                "(slowest keystroke) | goal <= 50 ms | ratio to goal %.2f | %s\n",
                count, worstCpu[Indexed], worstWall[Indexed], worstCpu[Indexed] / 50,
                worstCpu[Indexed] <= 50 ? "met" : "NOT met");
    std::printf("goal: statistics, %d matches | figure %.1f ms cpu, %.1f ms wall | "
                "goal <= 300 ms | ratio to goal %.2f | %s\n",
                count, statisticsCpu, statisticsWall, statisticsCpu / 300,
                statisticsCpu <= 300 ? "met" : "NOT met");
    return 0;
}
