// What the scanner costs while the game runs and nothing happens: the scanner
// waits at the end of the log of a running game for a while, and the CPU time
// its thread used is measured.

#include "scanner/logscanner.h"
#include "scanner/match.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>

namespace {

double threadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;

    QTemporaryDir home;
    QProcess game;
    game.start(QStringLiteral(OSTREL_GAMESIM_PATH),
               {QStringLiteral("--home"), home.path(), QStringLiteral("--hold"), QStringLiteral("-1"),
                QStringLiteral("1v1")});
    if (!game.waitForStarted())
        return 1;

    ScanEnvironment environment;
    const QString log = home.path()
                        + QStringLiteral("/Documents/My Games/Dawn of War II - Retribution/logfiles/warnings.txt");
    environment.logFilePath = [log] { return log; };
    environment.idleSleepMs = 500;

    // The scanner runs on this thread here, stopped by a second one after a while.
    LogScanner scanner(environment);
    QObject::connect(&scanner, &LogScanner::requestNewEntry, [](Match *match) { delete match; });
    QThread stopper;
    QObject::connect(&stopper, &QThread::started, [&scanner, seconds] {
        QThread::sleep(unsigned(seconds));
        scanner.stop();
    });
    stopper.start();

    QElapsedTimer wall;
    wall.start();
    const double before = threadCpuSeconds();
    scanner.scan();
    const double used = threadCpuSeconds() - before;
    stopper.quit();
    stopper.wait();
    game.kill();
    game.waitForFinished();

    std::printf("scanner thread: %.3f s CPU in %.1f s (%.3f%% of one core), following a running "
                "game's log\n",
                used, wall.elapsed() / 1000.0, 100.0 * used / (wall.elapsed() / 1000.0));
    return 0;
}
