// Catch-up: the scanner starts while the game runs with a week of play in its
// log (about 2,000 matches written by the game simulator) and reads and
// recognises all of it, with its real pauses. Measured side by side with
// `grep -c -F` over the same file, which is the anchor: the goal is at most
// twice grep's time.
//
//   bench_catchup [MATCHES] [ROUNDS]
//
// BENCH_QUEUED=1 hands matches over without waiting for the receiver (the
// window waits today); BENCH_NO_PAUSES=1 sets the scanner's pauses to zero,
// for a profile of an older scanner that paused after every match.

#include "scanner/linereader.h"
#include "scanner/logscanner.h"
#include "scanner/match.h"
#include "scanner/matchtracker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

namespace {

const char gameSubfolder[] = "/Documents/My Games/Dawn of War II - Retribution";

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// Receives on the main thread what the scanner hands on.
class Receiver : public QObject
{
    Q_OBJECT

public:
    int matches = 0;
    int wanted = 0;
    qint64 firstAt = 0;
    qint64 lastAt = 0;
    double scannerCpuMs = 0;
    clockid_t scannerClock{};
    QElapsedTimer clock;

public slots:
    void take(const QVector<Match> &handed)
    {
        if (matches == 0)
            firstAt = clock.nsecsElapsed();
        matches += handed.size();
        if (matches == wanted) {
            lastAt = clock.nsecsElapsed();
            timespec used{};
            clock_gettime(scannerClock, &used);
            scannerCpuMs = used.tv_sec * 1e3 + used.tv_nsec / 1e6;
            QCoreApplication::exit(0);
        }
    }
    void lookup(QString) {}
};

// One catch-up: from the scanner's start to the hand-over of the last match;
// `handOversMs` is the time from the first hand-over to the last.
double catchUpMs(const QString &log, int wanted, double *scannerCpuMs, double *handOversMs)
{
    ScanEnvironment environment; // the real pauses, process check and archive
    environment.logFilePath = [log] { return log; };
    if (qEnvironmentVariableIsSet("BENCH_NO_PAUSES")) {
        // For a profile of the reading alone.
        environment.idleSleepMs = 0;
        environment.pollMs = 0;
    }
    auto *scanner = new LogScanner(environment);
    QThread thread;
    Receiver receiver;
    receiver.wanted = wanted;
    QObject::connect(scanner, &LogScanner::matchesFinished, &receiver, &Receiver::take,
                     Qt::QueuedConnection);
    QObject::connect(scanner, &LogScanner::requestSteamLookup, &receiver, &Receiver::lookup,
                     Qt::QueuedConnection);
    QObject::connect(scanner, &LogScanner::finished, &thread, &QThread::quit);
    QObject::connect(scanner, &LogScanner::finished, scanner, &QObject::deleteLater);
    QObject::connect(
        &thread, &QThread::started, &thread,
        [&receiver] { pthread_getcpuclockid(pthread_self(), &receiver.scannerClock); },
        Qt::DirectConnection);
    scanner->moveToThread(&thread);
    thread.start();
    receiver.clock.start();
    QMetaObject::invokeMethod(scanner, "scan", Qt::QueuedConnection);
    QTimer::singleShot(600000, [] { QCoreApplication::exit(1); });
    const bool done = QCoreApplication::exec() == 0;
    scanner->stop();
    while (!thread.wait(10))
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!done || receiver.matches != wanted) {
        std::fprintf(stderr, "bench_catchup: %d of %d matches handed on\n", receiver.matches,
                     wanted);
        return -1;
    }
    *scannerCpuMs = receiver.scannerCpuMs;
    *handOversMs = (receiver.lastAt - receiver.firstAt) / 1e6;
    return receiver.lastAt / 1e6;
}

// The reading and recognition alone, on this thread: no signals, no waits.
double recognitionMs(const QString &log, int *handed)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    MatchTracker::Hooks hooks;
    *handed = 0;
    hooks.handOn = [handed](std::unique_ptr<Match>) { ++*handed; };
    MatchTracker tracker(hooks);
    tracker.setState(ScanStatus::Initializing);
    LineReader reader;
    LineReader::Line line;
    const auto find = [&tracker](const char *data, qint64 size) {
        return tracker.findCandidate(data, size);
    };
    while (reader.readFrom(file) > 0) {
        while (reader.nextFound(find, &line))
            tracker.feed(line.data, line.size);
    }
    return timer.nsecsElapsed() / 1e6;
}

double grepMs(const QString &log)
{
    QElapsedTimer timer;
    timer.start();
    QProcess grep;
    grep.start(QStringLiteral("grep"),
               {QStringLiteral("-c"), QStringLiteral("-F"),
                QStringLiteral("ReportMatchStatsForPVP - reporting game results"), log});
    grep.waitForFinished(60000);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // The archive goes under the home folder: a throw-away one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("ostrel.*.debug=false"));
    qputenv("XDG_DOCUMENTS_DIR", QByteArray(home.path().toLocal8Bit() + "/Documents"));
    // As the program's main() does.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    const int matches = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    // A week of play: the mix of a player's evenings, with the game's noise.
    const QStringList mix{QStringLiteral("1v1"),        QStringLiteral("1v1"),
                          QStringLiteral("2v2"),        QStringLiteral("3v3"),
                          QStringLiteral("1v1:absent"), QStringLiteral("observers"),
                          QStringLiteral("aborted"),    QStringLiteral("ai"),
                          QStringLiteral("laststand"),  QStringLiteral("2v2")};
    QStringList arguments{QStringLiteral("--home"),  home.path(), QStringLiteral("--seed"),
                          QStringLiteral("11"),      QStringLiteral("--noise"),
                          QStringLiteral("12"),      QStringLiteral("--replay-size"),
                          QStringLiteral("4096")};
    int wanted = 0;
    for (int i = 0; i < matches; ++i) {
        const QString kind = mix.at(i % mix.size());
        arguments << kind;
        if (kind != QLatin1String("ai") && kind != QLatin1String("laststand"))
            ++wanted;
    }
    QElapsedTimer writing;
    writing.start();
    if (QProcess::execute(QStringLiteral(OSTREL_GAMESIM_PATH), arguments) != 0)
        return 1;
    const QString log = home.path() + QLatin1String(gameSubfolder) + QStringLiteral("/logfiles/warnings.txt");
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    int lines = 0;
    qint64 bytes = 0;
    while (!file.atEnd()) {
        bytes += file.readLine().size(); // also brings the file into the page cache
        ++lines;
    }
    std::printf("log: %d matches (%d handed on), %d lines, %.1f MB, written in %.1f s\n", matches,
                wanted, lines, bytes / 1e6, writing.elapsed() / 1000.0);

    // The game keeps running while the scanner reads: a second simulator
    // that writes nothing more.
    QProcess game;
    game.start(QStringLiteral(OSTREL_GAMESIM_PATH),
               {QStringLiteral("--home"), home.path(), QStringLiteral("--append"),
                QStringLiteral("--hold"), QStringLiteral("-1")});
    if (!game.waitForStarted())
        return 1;
    QThread::msleep(300);

    std::vector<double> scans;
    std::vector<double> greps;
    std::vector<double> cpus;
    std::vector<double> scannerCpus;
    std::vector<double> recognitions;
    std::vector<double> handOvers;
    for (int round = 0; round < rounds; ++round) {
        greps.push_back(grepMs(log));
        int handed = 0;
        recognitions.push_back(recognitionMs(log, &handed));
        if (handed != wanted)
            std::fprintf(stderr, "bench_catchup: the recognition alone handed on %d\n", handed);
        const double cpuBefore = processCpuMs();
        double scannerCpu = 0;
        double handOver = 0;
        const double ms = catchUpMs(log, wanted, &scannerCpu, &handOver);
        if (ms < 0)
            return 1;
        handOvers.push_back(handOver);
        scannerCpus.push_back(scannerCpu);
        cpus.push_back(processCpuMs() - cpuBefore);
        scans.push_back(ms);
        QDir(home.path() + QLatin1String(gameSubfolder) + QStringLiteral("/playback/OSTREL"))
            .removeRecursively();
    }
    game.kill();
    game.waitForFinished();

    const double scan = median(scans);
    const double handOver = median(handOvers);
    const double grep = median(greps);
    const double ratio = handOver / grep;
    std::printf("catch-up: %.0f ms from the scanner's start to the last hand-over (median of %d; "
                "processor time %.0f ms in the scanner's thread, %.0f ms in all), grep -c -F: %.0f ms\n",
                scan, rounds, median(scannerCpus), median(cpus), grep);
    std::printf("reading and recognition alone, without the thread and its signals: %.0f ms\n",
                median(recognitions));
    std::printf("goal: catch-up, first to last hand-over | figure %.0f ms | goal <= 2x grep (%.0f ms) "
                "| ratio to grep %.2f | %s\n",
                handOver, 2 * grep, ratio, ratio <= 2.0 ? "met" : "NOT met");
    return 0;
}

#include "bench_catchup.moc"
