// How fast the log's lines are recognised: a long session written by the game
// simulator, fed through the recognition as the scanner feeds it.

#include "scanner/logline.h"
#include "scanner/match.h"
#include "scanner/scanstatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

// The simulator writes a log, the log is read into memory, and the timer then covers five passes
// of LogLine::apply over the same lines.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int matches = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;

    QTemporaryDir home;
    QStringList arguments{QStringLiteral("--home"), home.path(), QStringLiteral("--seed"),
                          QStringLiteral("3")};
    const QStringList kinds{QStringLiteral("1v1"), QStringLiteral("2v2"), QStringLiteral("3v3"),
                            QStringLiteral("ai"), QStringLiteral("observers")};
    for (int i = 0; i < matches; ++i)
        arguments << kinds.at(i % kinds.size());
    // Blocks until the simulator has ended, so the log is complete when it is opened. A simulator
    // that cannot start or crashes gives a negative code and ends the run here too.
    if (QProcess::execute(QStringLiteral(OSTREL_GAMESIM_PATH), arguments) != 0)
        return 1;

    QFile file(home.path()
               + QStringLiteral("/Documents/My Games/Dawn of War II - Retribution/logfiles/warnings.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QStringList lines;
    QTextStream stream(&file);
    while (!stream.atEnd())
        lines << stream.readLine();

    LogLine::Actions actions;
    int lookups = 0;
    int archived = 0;
    // Both callbacks just count, so no lookup or file copy enters the time.
    actions.requestSteamLookup = [&lookups](const QString &) { ++lookups; };
    actions.archiveReplay = [&archived](const QString &, const QDateTime &) { ++archived; };

    const int rounds = 5;
    QElapsedTimer timer;
    timer.start();
    int finished = 0;
    // Each round begins with an empty match and the first state, so nothing carries over from the
    // round before.
    for (int round = 0; round < rounds; ++round) {
        Match match;
        ScanStatus state = ScanStatus::AwaitingMatchStart;
        for (const QString &line : qAsConst(lines)) {
            state = LogLine::apply(state, line, match, "76561198000000001", actions);
            // The state carries on to the next line, but a finished match must be replaced, or it
            // would be counted again on the lines after it.
            if (match.finished) {
                ++finished;
                match = Match();
            }
        }
    }
    // With 100,000 lines, `total` is 500,000; 0.5 s then gives 1,000,000 lines/s and 1.00 us/line.
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double total = double(lines.size()) * rounds;
    std::printf("%d lines x %d rounds: %.3f s, %.0f lines/s, %.2f us/line (%d matches finished)\n",
                int(lines.size()), rounds, seconds, total / seconds, seconds * 1e6 / total,
                finished / rounds);
    return 0;
}
