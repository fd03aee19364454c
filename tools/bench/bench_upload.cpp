// A catch-up of 100 matches with 2 MB replays, the league accepting and then
// refusing, and one of 400 matches without replays: how many POSTs, how long
// the burst takes, the peak memory of the program and what it keeps once the
// burst is over. Each case runs in a child process of its own, which
// registers the matches back to back as the scanner hands them over.

#include "app/mainwindow.h"
#include "benchsupport.h"
#include "history/matchhistory.h"
#include "httpserver.h"
#include "matchbuilder.h"
#include "scanner/gamefolders.h"
#include "testservices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>

namespace {

// Runs as two kinds of process from one executable: without this variable main() is the parent,
// with it the process goes straight to catchUp(). The parent writes the replays once, then for
// each case starts its own league server, removes the store and launches itself with the league's
// address, the first id and the count in the environment. The child registers the matches, waits
// until no upload is pending and prints one line of figures. The parent joins that line with its
// own count of POSTs and prints them against the goals.
const char childVariable[] = "OSTREL_BENCH_UPLOAD_LEAGUE";
const char countVariable[] = "OSTREL_BENCH_UPLOAD_COUNT";
const char firstVariable[] = "OSTREL_BENCH_UPLOAD_FIRST";
constexpr int matchCount = 100;
// Matches from here on have no replay in the archive.
constexpr int firstWithoutReplay = 1001;
constexpr int countWithoutReplay = 400;
constexpr int replaySize = 2 * 1024 * 1024;

// Parent and child must both take the map from here, because the replay's file name is built from
// it.
QString mapOf(int id)
{
    return QStringLiteral("2p_map_%1").arg(id);
}

int catchUp(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestSeams seams;
    Application::Services services = testServices(
        QUrl(QString::fromUtf8(qgetenv(childVariable))), QStringLiteral("/nonexistent/warnings.txt"),
        &seams);
    // The home directory is inherited from the parent, so this is the file the parent removes
    // between cases.
    services.storePath = QDir::homePath() + QStringLiteral("/matches.sqlite");
    services.firstRetryMs = 30 * 1000;
    services.longestRetryMs = 30 * 60 * 1000;
    Application application(services);
    // The condition never holds, so this simply runs the event loop for 300 ms and lets start-up
    // work finish before the baseline is read.
    bench::waitFor([] { return false; }, 300);
    // The order matters: spare heap pages go back first, then the baseline is read, and the peak
    // is reset last so that start-up does not count towards it.
    bench::giveBackMemory();
    const qint64 before = bench::residentKb();
    bench::resetPeak();

    QElapsedTimer timer;
    timer.start();
    const int first = qEnvironmentVariableIntValue(firstVariable);
    const int count = qEnvironmentVariableIntValue(countVariable);
    // The range is half open: first 1001 and count 400 give the ids 1001 to 1400, none of which
    // has a file in the archive.
    for (int id = first; id < first + count; ++id) {
        application.matchHistory()->take(MatchBuilder::userMatch(id, mapOf(id)));
        QCoreApplication::processEvents();
    }
    // After five minutes the wait gives up and done is false, which the parent treats as a failed
    // run.
    const bool done = bench::waitFor([&] { return application.pendingUploads() == 0; }, 300000);
    // Time and peak are read before the extra second of waiting below, which is there only to let
    // memory settle for the last figure.
    const qint64 burstMs = timer.elapsed();
    const qint64 peak = bench::peakResidentKb();
    bench::waitFor([] { return false; }, 1000);
    const qint64 after = bench::residentKb();
    // main() splits this line at single spaces and reads the fields by position: done, before,
    // peak and after in KB, then the burst in ms. The newline is what ends its reading loop.
    std::printf("%d %lld %lld %lld %lld\n", done ? 1 : 0, before, peak, after, burstMs);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // This has to come first: the child builds its own QApplication and must keep the home it
    // inherited instead of making a new one.
    if (qEnvironmentVariableIsSet(childVariable))
        return catchUp(argc, argv);

    // Removes its directory when destroyed, so it has to live until the last child has ended.
    QTemporaryDir home;
    bench::useBenchHome(home);
    QCoreApplication app(argc, argv);

    // The archive holds every match's replay, as after a catch-up.
    QDir().mkpath(GameFolders::archiveFolderPath());
    QByteArray replay(replaySize, Qt::Uninitialized);
    QRandomGenerator generator(5);
    // Writes four bytes at a time, so replaySize must stay a multiple of four or the last write
    // would run past the buffer. The fixed seed gives the same bytes on every run.
    for (int i = 0; i < replay.size(); i += 4)
        *reinterpret_cast<quint32 *>(replay.data() + i) = generator.generate();
    for (int id = 1; id <= matchCount; ++id) {
        QFile file(GameFolders::archiveFolderPath() + QLatin1Char('/')
                   + GameFolders::replayFileName(Match::keyFor(id), mapOf(id)));
        if (!file.open(QIODevice::WriteOnly) || file.write(replay) != replay.size())
            return 1;
    }

    std::printf("catch-up of %d matches with %d MB replays\n", matchCount, replaySize >> 20);
    struct Case
    {
        int status;
        int first;
        int count;
    };
    // The first two cases use the same ids, 1 to 100, and differ only in the league's answer.
    for (const Case &burst : {Case{200, 1, matchCount}, Case{503, 1, matchCount},
                              Case{200, firstWithoutReplay, countWithoutReplay}}) {
        const int status = burst.status;
        HttpServer league;
        if (!league.start())
            return 1;
        serveCurrentVersion(league);
        std::atomic<int> posts{0};
        // Counts a POST before answering, so refused ones count as well; requests for other paths
        // are left out of the figure.
        league.setHandler([&posts, status](const HttpRequest &request) -> std::optional<HttpResponse> {
            if (request.path != "/ostrel/ostrel-report.php")
                return std::nullopt;
            ++posts;
            HttpResponse response;
            response.status = status;
            return response;
        });
        // The stand-in league forgets the bodies it got.
        QObject::connect(&league, &HttpServer::requestReceived, &league,
                         [&league] { league.clearRequests(); });
        // Without this the second case would start on a store that already holds its matches from
        // the first.
        QDir(home.path()).remove(QStringLiteral("matches.sqlite"));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), league.url().toString());
        environment.insert(QString::fromLatin1(firstVariable), QString::number(burst.first));
        environment.insert(QString::fromLatin1(countVariable), QString::number(burst.count));
        child.setProcessEnvironment(environment);
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QByteArray line;
        QElapsedTimer limit;
        limit.start();
        // The limit is longer than the child's own 300 seconds, so a child that gave up can still
        // say so. Events are processed in the loop because this process also hosts the league.
        while (!line.contains('\n') && limit.elapsed() < 400000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            child.waitForReadyRead(50);
            line += child.readAllStandardOutput();
        }
        child.waitForFinished(30000);
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() < 5 || f.at(0) != "1") {
            std::printf("the catch-up did not end\n");
            return 1;
        }
        const double before = f.at(1).toDouble() / 1024;
        const double peak = f.at(2).toDouble() / 1024;
        const double after = f.at(3).toDouble() / 1024;
        const char *name = status == 200 ? "accepting" : "refusing";
        const bool replays = burst.first < firstWithoutReplay;
        std::printf("league %s, %d matches %s, burst took %lld ms\n", name, burst.count,
                    replays ? "with replays" : "without replays", f.at(4).toLongLong());
        // The goal is the burst's own count: 100 POSTs for 100 matches give a ratio of 1.00, while
        // a single repeated one gives 1.01 and misses it.
        bench::report("  POSTs (one per match)", posts.load(), "", burst.count);
        if (!replays)
            bench::note("  burst per report", f.at(4).toDouble() / burst.count, "ms");
        bench::report("  peak resident memory", peak, "MB", 150);
        // For example, 61440 KB before and 71680 KB after are 60 and 70 MB, so 10 MB is held
        // against the goal of 20.
        bench::report("  resident after the burst, above before", after - before, "MB", 20);
        bench::note("  resident before the burst", before, "MB");
    }
    return 0;
}
