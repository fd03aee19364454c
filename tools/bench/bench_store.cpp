// What the match history costs: one registration with the store (median),
// the resident memory each registered match keeps, and the time from launch
// to a window that lists a store of 100,000 matches, with its memory.

#include "app/mainwindow.h"
#include "benchsupport.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "httpserver.h"
#include "matchbuilder.h"
#include "matchlist/matchtable.h"
#include "reporting/matchreport.h"
#include "store/matchstore.h"
#include "testservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const char childVariable[] = "OSTREL_BENCH_LIST_LEAGUE";
const int listedMatches = 100000;

// Hands the match over as the scanner does and registers it at once.
void registerMatch(Application &application, const Match &match)
{
    application.matchHistory()->take(match);
    application.matchHistory()->flush();
}

bool waitUntilSent(Application &application, int ms = 120000)
{
    return bench::waitFor([&] { return application.pendingUploads() == 0; }, ms);
}

// The child: the real window on the store of $HOME, as the program starts.
int listStore(int argc, char *argv[], const QElapsedTimer &sinceMain)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    TestSeams seams;
    Application::Services services
        = testServices(QUrl(QString::fromUtf8(qgetenv(childVariable))),
                       QStringLiteral("/nonexistent/warnings.txt"), &seams);
    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();
    const qint64 listedAt = sinceMain.elapsed();
    std::printf("listed %d %lld %lld\n", matchTableOf(&window)->model()->rowCount(), listedAt,
                bench::residentKb());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (qEnvironmentVariableIsSet(childVariable))
        return listStore(argc, argv, sinceMain);

    QTemporaryDir home;
    if (qEnvironmentVariableIsSet("BENCH_KEEP_HOME")) {
        // For a profile of the child: its store stays.
        home.setAutoRemove(false);
        std::printf("home: %s\n", qPrintable(home.path()));
    }
    bench::useBenchHome(home);
    QApplication app(argc, argv);
    HttpServer league;
    if (!league.start())
        return 1;
    serveCurrentVersion(league);
    HttpResponse accepted;
    accepted.body = "{\"result\": \"stored\"}";
    league.setResponse("/ostrel/ostrel-report.php", accepted);
    const QString log = home.path() + QStringLiteral("/warnings.txt");
    TestSeams seams;

    // Parts to run: "registration", "memory", "listing"; none given: all.
    const QStringList parts = QCoreApplication::arguments().mid(1);
    const auto runs = [&parts](const char *part) {
        return parts.isEmpty() || parts.contains(QLatin1String(part));
    };
    std::printf("store and registration (%s)\n", qPrintable(QSysInfo::prettyProductName()));
    if (runs("registration")) {
        Application::Services services = testServices(league.url(), log, &seams);
        services.storePath = home.path() + QStringLiteral("/registration.sqlite");
        Application application(services);
        QList<double> costs;
        QElapsedTimer timer;
        for (int id = 1; id <= 300; ++id) {
            const Match match = MatchBuilder::userMatch(id);
            timer.start();
            registerMatch(application, match);
            costs << double(timer.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents();
        }
        waitUntilSent(application);
        // A registration should not hold the window for longer than a frame.
        bench::report("registration with the store (median of 300)", bench::median(costs), "ms",
                      16);
        std::sort(costs.begin(), costs.end());
        bench::note("  90th percentile", costs.at(costs.size() * 9 / 10), "ms");
    }

    if (runs("memory")) {
        // What a registered match keeps: its record, its model row and its
        // share of the store's cache, registered one by one as in the program.
        {
            MatchStore store(home.path() + QStringLiteral("/kept.sqlite"));
            store.open();
            MatchHistory history(&store, nullptr, nullptr);
            MatchListModel model(&history);
            history.take(MatchBuilder::userMatch(1));
            history.flush();
            bench::giveBackMemory();
            const qint64 keptBefore = bench::residentKb();
            for (int id = 2; id <= 1001; ++id) {
                history.take(MatchBuilder::userMatch(id));
                history.flush();
            }
            bench::giveBackMemory();
            bench::report("memory a registered match keeps: record, model row, store cache (1,000)",
                          double(bench::residentKb() - keptBefore) / 1000.0, "KB", 2.0);
        }
        {
            MatchHistory history(nullptr, nullptr, nullptr);
            MatchListModel model(&history);
            bench::giveBackMemory();
            const qint64 tableBefore = bench::residentKb();
            for (int id = 1; id <= 1000; ++id)
                history.take(MatchBuilder::userMatch(id));
            history.flush();
            bench::giveBackMemory();
            bench::note("  of which the record and its model row",
                        double(bench::residentKb() - tableBefore) / 1000.0, "KB");
        }
        Application::Services services = testServices(league.url(), log, &seams);
        services.storePath = home.path() + QStringLiteral("/memory.sqlite");
        auto application = std::make_unique<Application>(services);
        registerMatch(*application, MatchBuilder::userMatch(1));
        waitUntilSent(*application);
        league.clearRequests();
        bench::giveBackMemory();
        bench::waitFor([] { return false; }, 200);
        const qint64 before = bench::residentKb();
        const qint64 heapBefore = bench::heapInUseKb();
        for (int id = 2; id <= 1001; ++id) {
            registerMatch(*application, MatchBuilder::userMatch(id));
            QCoreApplication::processEvents();
        }
        waitUntilSent(*application);
        // The stand-in league keeps every request it got: not the program's memory.
        league.clearRequests();
        bench::waitFor([] { return false; }, 200);
        bench::giveBackMemory();
        const qint64 after = bench::residentKb();
        const double wholeProgram = double(after - before) / 1000.0;
        const double wholeHeap = double(bench::heapInUseKb() - heapBefore) / 1000.0;
        if (qEnvironmentVariableIsSet("BENCH_KEEP_WINDOW")) {
            // For a heap profiler: what the program holds shows as not freed.
            (void)application.release();
            std::exit(0);
        }
        application.reset();

        bench::note("the whole program's growth per match, reports sent and window painted",
                    wholeProgram, "KB");
        bench::note("  of which live on the heap (the rest: pages the allocator keeps)", wholeHeap,
                    "KB");
    }

    if (runs("listing")) {
        const QString path = home.path() + QStringLiteral("/.local/share/OSTREL/ostrel-reporter/matches.sqlite");
        // Closed before the launches, as the program leaves it when it ends.
        auto store = std::make_unique<MatchStore>(path);
        store->open();
        std::vector<Match> batch;
        QVector<const Match *> written;
        QVector<QByteArray> documents;
        for (int id = 1; id <= listedMatches; ++id) {
            Match match = MatchBuilder::userMatch(id);
            match.registeredAt = QDateTime::currentDateTime();
            // Dated from its log, as every match this program registers.
            match.endDateTime = match.registeredAt.addSecs(-5);
            match.players[0].name = QStringLiteral("Commander 0001");
            match.players[1].name = QStringLiteral("Commander %1").arg(id);
            match.reported = true;
            match.reportedAt = match.registeredAt;
            documents << matchReportDocument(match);
            batch.push_back(std::move(match));
            if (batch.size() == 5000 || id == listedMatches) {
                for (const Match &one : batch)
                    written << &one;
                store->insertAll(written, documents);
                batch.clear();
                written.clear();
                documents.clear();
            }
        }
        store.reset();
        QList<double> launches;
        QList<double> inProcess;
        QList<double> resident;
        int rows = 0;
        for (int run = 0; run < 3; ++run) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(childVariable), league.url().toString());
            child.setProcessEnvironment(environment);
            child.setStandardErrorFile(QProcess::nullDevice());
            QElapsedTimer timer;
            timer.start();
            child.start(QCoreApplication::applicationFilePath(), QStringList());
            if (!child.waitForStarted())
                return 1;
            QByteArray line;
            while (!line.contains('\n') && child.waitForReadyRead(30000))
                line += child.readAllStandardOutput();
            const double wall = double(timer.nsecsElapsed()) / 1e6;
            child.waitForFinished(30000);
            const QList<QByteArray> words = line.trimmed().split(' ');
            if (words.value(0) != "listed")
                return 1;
            rows = words.value(1).toInt();
            launches << wall;
            inProcess << words.value(2).toDouble();
            resident << words.value(3).toDouble() / 1024.0;
        }
        if (rows != listedMatches)
            std::printf("the window listed %d rows, not %d\n", rows, listedMatches);
        bench::report("launch to listing 100,000 stored matches (median)", bench::median(launches),
                      "ms", 2000);
        bench::note("  of which inside the process", bench::median(inProcess), "ms");
        bench::report("resident memory with 100,000 matches listed (median)",
                      bench::median(resident), "MB", 300);
    }
    return 0;
}
