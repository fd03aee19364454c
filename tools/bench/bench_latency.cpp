// Report latency: from the moment the game writes a match's last log line to
// the moment its report's POST arrives at a loopback league, median over 20
// matches, with the real scanner and its real pauses and the game simulator's
// replays (0.5 to 3 MB). The last line's moment is the log's modification time.

#include "app/mainwindow.h"
#include "benchsupport.h"
#include "httpserver.h"
#include "history/matchlistmodel.h"
#include "reporting/matchreport.h"
#include "reporting/reportbody.h"
#include "reporting/reportuploader.h"
#include "scanner/match.h"
#include "scanner/gamefolders.h"
#include "testservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <ctime>
#include <cstdio>

namespace {

// The measured matches; the one that is in the log before the program starts comes on top and is
// not counted.
constexpr int matchCount = 20;

// Uses the real-time clock because its values are compared with a file's modification time, which
// also counts from the epoch; a monotonic clock could not be.
qint64 nowNs()
{
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The modification time on the same nanosecond scale as nowNs(), or -1 if the file can't be
// examined.
qint64 modifiedNs(const QString &path)
{
    struct stat info{};
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Runs the simulator for a single won 1v1 and waits for its end. The id also serves as the seed,
// so each match differs but repeats from run to run. With `append` the log is continued instead of
// begun. False if it takes over 30 s or exits with an error.
bool playMatch(const QString &home, int id, bool append)
{
    QStringList arguments{QStringLiteral("--home"), home, QStringLiteral("--first-id"),
                          QString::number(id), QStringLiteral("--seed"), QString::number(id),
                          QStringLiteral("1v1:won")};
    if (append)
        arguments.prepend(QStringLiteral("--append"));
    QProcess game;
    game.setStandardOutputFile(QProcess::nullDevice());
    game.start(QStringLiteral(OSTREL_GAMESIM_PATH), arguments);
    return game.waitForFinished(30000) && game.exitCode() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    bench::useBenchHome(home);
    QApplication app(argc, argv);

    HttpServer league;
    if (!league.start())
        return 1;
    serveCurrentVersion(league);
    // Guards the arrivals, which the league's handler fills and the waiting code below reads.
    QMutex mutex;
    QHash<int, qint64> arrivals;
    league.setHandler([&](const HttpRequest &request) -> std::optional<HttpResponse> {
        if (request.path != "/ostrel/ostrel-report.php")
            return std::nullopt;
        // The request is whole here; the body tells which match it is.
        const qint64 at = nowNs();
        // The time is taken before this, so parsing a body of several megabytes does not count as
        // latency. A report that comes twice replaces its earlier arrival.
        const int id = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("id")).toInt();
        QMutexLocker lock(&mutex);
        arrivals.insert(id, at);
        return HttpResponse();
    });
    // Requests are dropped as they come; otherwise their bodies, replays included, would pile up
    // in memory during the run.
    QObject::connect(&league, &HttpServer::requestReceived, &league,
                     [&league] { league.clearRequests(); });

    // The log exists with a first match before the program starts.
    const int firstId = 0x4000;
    if (!playMatch(home.path(), firstId, false))
        return 1;
    TestSeams seams;
    Application::Services services = testServices(league.url(), GameFolders::logFilePath(), &seams);
    // The default settings bring back the real pauses, which are a large part of what is measured.
    services.scan = ScanEnvironment();
    // The simulator exits after each match, so a real check would see the game come and go; here
    // it counts as running throughout.
    services.scan.isGameRunning = [] { return true; };
    services.storePath = home.path() + QStringLiteral("/matches.sqlite");
    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    // A row appears at the start of the registration: the hand-over.
    QHash<QString, qint64> listed;
    QAbstractItemModel *model = window.matchListModel();
    // Notes the time for each inserted row under its match key, so that the latency can be split
    // at the hand-over from the scanner.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &window,
                     [&](const QModelIndex &, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             listed.insert(model->index(row, MatchListModel::IdColumn)
                                               .data(MatchListModel::KeyRole)
                                               .toString(),
                                           nowNs());
                     });
    QHash<QString, qint64> sending;
    QObject::connect(application.reportUploader(), &ReportUploader::sending, &window,
                     [&](const QString &key) { sending.insert(key, nowNs()); });
    // Gives -1 until the match's report has come, so "greater than 0" means arrived.
    const auto arrived = [&](int id) {
        QMutexLocker lock(&mutex);
        return arrivals.value(id, -1);
    };
    // Shows that the whole way from the log to the league works, and keeps the cost of starting up
    // out of the figures.
    if (!bench::waitFor([&] { return arrived(firstId) > 0; }, 30000)) {
        std::printf("the first match never arrived\n");
        return 1;
    }

    QList<double> latencies;
    QList<double> fromHandOver;
    QList<double> fromSending;
    for (int i = 1; i <= matchCount; ++i) {
        const int id = firstId + i;
        if (!playMatch(home.path(), id, true))
            return 1;
        // Read once the simulator has ended, so no later line can move the time. The report may be
        // on its way by then, which does no harm, as both ends are recorded times.
        const qint64 lastLine = modifiedNs(GameFolders::logFilePath());
        // The next match is not played before this report is in, so no report waits behind
        // another.
        if (!bench::waitFor([&] { return arrived(id) > 0; }, 30000)) {
            std::printf("match %d never arrived\n", id);
            return 1;
        }
        // From nanoseconds to milliseconds: a difference of 180,000,000 gives 180. The two lines
        // below end at the same arrival but start later, so they are parts of this figure.
        latencies << double(arrived(id) - lastLine) / 1e6;
        fromHandOver << double(arrived(id) - listed.value(Match::keyFor(id))) / 1e6;
        fromSending << double(arrived(id) - sending.value(Match::keyFor(id))) / 1e6;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("report latency over %d matches (scanner poll %d ms)\n", matchCount,
                ScanEnvironment().pollMs);
    bench::report("  last log line to POST at the league (median)", bench::median(latencies),
                  "ms", 250);
    // Needs the sorted list: for 20 values the index is 20 * 9 / 10 = 18, the second slowest.
    bench::note("  90th percentile", latencies.at(latencies.size() * 9 / 10), "ms");
    bench::note("  of which hand-over to POST (median)", bench::median(fromHandOver), "ms");
    bench::note("  of which body built and sent (median)", bench::median(fromSending), "ms");
    {
        // The body alone, for the largest replay the simulator writes.
        QFile replay(home.path() + QStringLiteral("/big.rec"));
        replay.open(QIODevice::WriteOnly);
        replay.write(QByteArray(3 * 1024 * 1024, 'r'));
        // Closed before it is used, so all 3,145,728 bytes are in the file when the body is built
        // from it.
        replay.close();
        Match match;
        match.id = 1;
        // Built once outside the timer; the loop measures only how the document and the replay are
        // put together.
        const QByteArray document = matchReportDocument(match);
        QList<double> builds;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer timer;
            timer.start();
            const ReportBody body = buildReportBody(document, replay.fileName());
            builds << double(timer.nsecsElapsed()) / 1e6;
        }
        bench::note("  body of a 3 MB replay built in (median)", bench::median(builds), "ms");
        // The empty path comes first and stands for a report without a replay; the second round
        // sends the same kind of report with the 3 MB file.
        for (const QString &path : {QString(), replay.fileName()}) {
            ReportUploader::Settings settings;
            settings.leagueUrl = league.url();
            QNetworkAccessManager network;
            // Works without the scanner and the window, so these times hold the upload alone. The
            // network manager is declared before the uploader that uses it and so outlives it.
            ReportUploader uploader(&network, settings);
            QList<double> posts;
            for (int i = 0; i < 10; ++i) {
                // Arrivals are never removed, so each upload needs an id not used before, or the
                // wait would end at once with an old time. These are 28672 to 28681 without a
                // replay and 28772 to 28781 with one.
                const int postId = 0x7000 + i + (path.isEmpty() ? 0 : 100);
                Match one;
                one.id = postId;
                const QByteArray oneReport = matchReportDocument(one);
                const qint64 start = nowNs();
                uploader.add(one.matchKey(), oneReport, path);
                // One upload at a time, so each is measured from an empty queue.
                bench::waitFor([&] { return arrived(postId) > 0; }, 10000);
                posts << double(arrived(postId) - start) / 1e6;
            }
            // Without a replay the body is a few KB: anything near 40 ms is the
            // body waiting for the league to acknowledge the head.
            if (path.isEmpty())
                bench::report("  upload without replay, queued to arrival (median)",
                              bench::median(posts), "ms", 5);
            else
                bench::note("  upload with 3 MB replay, queued to arrival (median)",
                            bench::median(posts), "ms");
        }
    }
    // Sets the latency against the scanner's pause: a median of twice the poll time prints as 2,
    // which shows how much of it is waiting for the next look at the log.
    bench::note("  median in poll intervals", bench::median(latencies) / ScanEnvironment().pollMs,
                "");
    return 0;
}
