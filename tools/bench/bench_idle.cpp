// What following the game costs at rest: the processor time of the scanner's
// thread while the game runs and its log does not change, and while no game
// runs; then the same for the whole program (ostrel-reporter, without a
// screen), read from /proc/PID/stat. The goal is at most 0.1 % of one core.
//
//   bench_idle [SECONDS]   (60 by default; the scanner alone for half as long)

#include "scanner/logscanner.h"
#include "scanner/match.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {

const double goalPercent = 0.1;

const unsigned settleSeconds = 5; // start-up and the first passes

double cpuSeconds(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// The scanner runs on this thread; a second one measures it for `seconds`
// once it has settled, then stops it.
double scannerPercent(const QString &log, int seconds)
{
    ScanEnvironment environment; // the real pauses and process check
    environment.logFilePath = [log] { return log; };
    LogScanner scanner(environment);
    QObject::connect(&scanner, &LogScanner::matchesFinished, [](const QVector<Match> &) {});
    clockid_t scannerClock{};
    pthread_getcpuclockid(pthread_self(), &scannerClock);
    double percent = -1;
    QThread stopper;
    QObject::connect(&stopper, &QThread::started, [&] {
        QThread::sleep(settleSeconds);
        const double before = cpuSeconds(scannerClock);
        QElapsedTimer wall;
        wall.start();
        QThread::sleep(unsigned(seconds));
        percent = 100.0 * (cpuSeconds(scannerClock) - before) / (wall.elapsed() / 1000.0);
        scanner.stop();
    });
    stopper.start();
    scanner.scan();
    stopper.quit();
    stopper.wait();
    return percent;
}

// utime + stime of a process, in seconds.
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The real program, started in the home, measured after it has settled.
double programPercent(const QString &home, int seconds)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(OSTREL_PROGRAM_PATH), QStringList());
    if (!program.waitForStarted())
        return -1;
    QThread::sleep(settleSeconds);
    const double before = processCpuSeconds(program.processId());
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(unsigned(seconds));
    const double used = processCpuSeconds(program.processId()) - before;
    const double elapsed = wall.elapsed() / 1000.0;
    program.kill();
    program.waitForFinished();
    return before < 0 ? -1 : 100.0 * used / elapsed;
}

void report(const char *what, double percent, int seconds)
{
    std::printf("goal: rest, %s | figure %.4f %% of one core over %d s | goal <= %.1f %% | "
                "ratio to goal %.2f | %s\n",
                what, percent, seconds, goalPercent, percent / goalPercent,
                percent >= 0 && percent <= goalPercent ? "met" : "NOT met");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;

    QTemporaryDir home;
    const QString log = home.path()
                        + QStringLiteral("/Documents/My Games/Dawn of War II - Retribution/logfiles/warnings.txt");

    // No game: the scanner looks for it every 5 s.
    report("scanner, no game", scannerPercent(log, seconds / 2), seconds / 2);
    report("program, no game", programPercent(home.path(), seconds), seconds);

    QProcess game;
    game.start(QStringLiteral(OSTREL_GAMESIM_PATH),
               {QStringLiteral("--home"), home.path(), QStringLiteral("--hold"),
                QStringLiteral("-1"), QStringLiteral("--replay-size"), QStringLiteral("4096"),
                QStringLiteral("1v1")});
    if (!game.waitForStarted())
        return 1;
    QThread::sleep(1);
    report("scanner, game running", scannerPercent(log, seconds / 2), seconds / 2);
    report("program, game running", programPercent(home.path(), seconds), seconds);
    game.kill();
    game.waitForFinished();
    return 0;
}
