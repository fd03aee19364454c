// What the match history costs: one registration with the store (median),
// the resident memory each registered match keeps, and the time from launch
// to a window that lists a store of 10,000 matches.

#include "app/mainwindow.h"
#include "benchmatches.h"
#include "benchsupport.h"
#include "httpserver.h"
#include "matchlist/matchtable.h"
#include "store/matchstore.h"
#include "testservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

const char childVariable[] = "OSTREL_BENCH_LIST_LEAGUE";

bool waitUntilSent(MainWindow &window, int ms = 120000)
{
    return bench::waitFor([&] { return window.pendingUploads() == 0; }, ms);
}

// The child: the real window on the store of $HOME, as the program starts.
int listStore(int argc, char *argv[], const QElapsedTimer &sinceMain)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    TestSeams seams;
    MainWindow::Services services = testServices(
        QUrl(QString::fromUtf8(qgetenv(childVariable))), QStringLiteral("/nonexistent/warnings.txt"),
        &seams);
    MainWindow window(services);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();
    std::printf("listed %d %lld\n", window.matchTable()->itemModel()->rowCount(),
                sinceMain.elapsed());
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
        MainWindow::Services services = testServices(league.url(), log, &seams);
        services.storePath = home.path() + QStringLiteral("/registration.sqlite");
        MainWindow window(services);
        QList<double> costs;
        QElapsedTimer timer;
        for (int id = 1; id <= 300; ++id) {
            Match *match = benchMatch(id);
            timer.start();
            window.registerMatch(match);
            costs << double(timer.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents();
        }
        waitUntilSent(window);
        // A registration should not hold the window for longer than a frame.
        bench::report("registration with the store (median of 300)", bench::median(costs), "ms",
                      16);
        std::sort(costs.begin(), costs.end());
        bench::note("  90th percentile", costs.at(costs.size() * 9 / 10), "ms");
    }

    if (runs("memory")) {
        MainWindow::Services services = testServices(league.url(), log, &seams);
        services.storePath = home.path() + QStringLiteral("/memory.sqlite");
        auto window = std::make_unique<MainWindow>(services);
        window->registerMatch(benchMatch(1));
        waitUntilSent(*window);
        league.clearRequests();
        bench::giveBackMemory();
        bench::waitFor([] { return false; }, 200);
        const qint64 before = bench::residentKb();
        for (int id = 2; id <= 1001; ++id) {
            window->registerMatch(benchMatch(id));
            QCoreApplication::processEvents();
        }
        waitUntilSent(*window);
        // The stand-in league keeps every request it got: not the program's memory.
        league.clearRequests();
        bench::waitFor([] { return false; }, 200);
        bench::giveBackMemory();
        const qint64 after = bench::residentKb();
        bench::report("resident memory per registered match (1,000)",
                      double(after - before) / 1000.0, "KB", 2.0);
        window.reset();

        // The share of the records and the table's rows, without the window.
        MatchTable table;
        table.setupModel();
        bench::giveBackMemory();
        const qint64 tableBefore = bench::residentKb();
        for (int id = 1; id <= 1000; ++id) {
            Match *match = benchMatch(id);
            table.matches()->insert(match->matchKey(), match);
            table.addEntry(match);
        }
        bench::giveBackMemory();
        bench::note("  of which the record and its table row",
                    double(bench::residentKb() - tableBefore) / 1000.0, "KB");
    }

    if (runs("listing")) {
        const QString path = home.path() + QStringLiteral("/.local/share/OSTREL/ostrel-reporter/matches.sqlite");
        MatchStore store(path);
        store.open();
        for (int id = 1; id <= 10000; ++id) {
            std::unique_ptr<Match> match(benchMatch(id));
            match->registeredAt = QDateTime::currentDateTime();
            match->players[0].name = QStringLiteral("Commander 0001");
            match->players[1].name = QStringLiteral("Commander %1").arg(id);
            match->reported = true;
            match->reportedAt = match->registeredAt;
            QJsonObject report;
            match->writeReport(report);
            store.insert(*match, QJsonDocument(report).toJson());
        }
        QList<double> launches;
        QList<double> inProcess;
        int rows = 0;
        for (int run = 0; run < 5; ++run) {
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
        }
        if (rows != 10000)
            std::printf("the window listed %d rows, not 10000\n", rows);
        bench::report("launch to listing 10,000 stored matches (median)", bench::median(launches),
                      "ms", 1000);
        bench::note("  of which inside the process", bench::median(inProcess), "ms");
    }
    return 0;
}
