// What the match history costs: one registration with the store (median),
// the resident memory each registered match keeps, and the time from launch
// to a window that lists a store of 100,000 matches, with its memory; the
// same for a store an older version wrote (its players only as JSON).

#include "app/mainwindow.h"
#include "benchmatches.h"
#include "benchsupport.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "httpserver.h"
#include "matchbuilder.h"
#include "matchlist/matchtable.h"
#include "reporting/matchreport.h"
#include "store/historytasks.h"
#include "store/matchstore.h"
#include "testservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// Doubles as the switch between the two roles: when it is set, main() runs as the child, and its
// value is the league's address.
const char childVariable[] = "OSTREL_BENCH_LIST_LEAGUE";
// Set: the child also waits until every row has its compact players form.
const char fillVariable[] = "OSTREL_BENCH_WAIT_FILL";
// The rows the child waits to see listed.
const char rowsVariable[] = "OSTREL_BENCH_ROWS";
const int listedMatches = 100000;

// Processor time of the whole process, every thread.
double processMs()
{
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2,500.
    // Threads working side by side add up, so the result can exceed the wall time.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The file as an older version left it: the same rows, without the
// players_data column.
bool writeOlderForm(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("bench-older"));
        db.setDatabaseName(to);
        QSqlQuery query(db);
        // The chain stops at the first step that fails. VACUUM rewrites the file, so the space of
        // the dropped column does not stay behind as free pages.
        done = db.open()
               && query.exec(QStringLiteral("ALTER TABLE matches DROP COLUMN players_data"))
               && query.exec(QStringLiteral("VACUUM"));
    }
    // Removed after the scope has destroyed `db` and `query`, which would otherwise still hold the
    // connection.
    QSqlDatabase::removeDatabase(QStringLiteral("bench-older"));
    return done;
}

// The store file as `original` holds it, its journal gone.
bool putInPlace(const QString &original, const QString &path)
{
    // A -wal or -shm file left by the launch before belongs to the replaced database; SQLite must
    // not find it beside the new copy.
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(file);
    // QFile::copy does not create folders, and the program's data folder may not exist before the
    // first launch.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QFile::copy(original, path);
}

// Hands the match over as the scanner does and registers it at once.
void registerMatch(Application &application, const Match &match)
{
    application.matchHistory()->take(match);
    // The flush belongs to the measured work: the registration timer stops when this function
    // returns.
    application.matchHistory()->flush();
}

bool waitUntilSent(Application &application, int ms = 120000)
{
    return bench::waitFor([&] { return application.pendingUploads() == 0; }, ms);
}

// The child: the real window on the store of $HOME, as the program starts,
// until it lists every match of the store.
int listStore(int argc, char *argv[], const QElapsedTimer &sinceMain)
{
    QApplication app(argc, argv);
    // Qt builds the application data folder from these two names; under $HOME it is
    // .local/share/OSTREL/ostrel-reporter, where the parent puts the store. They have to agree
    // with `storePath` in main().
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));
    // An unset variable or an empty original gives 0, and the wait for rows below is then skipped.
    const int expected = qEnvironmentVariableIntValue(rowsVariable);
    TestSeams seams;
    Application::Services services
        = testServices(QUrl(QString::fromUtf8(qgetenv(childVariable))),
                       QStringLiteral("/nonexistent/warnings.txt"), &seams);
    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const QAbstractItemModel *model = matchTableOf(&window)->model();
    QCoreApplication::processEvents();
    // The window on screen with its list, filled or not yet.
    const qint64 shownAt = sinceMain.elapsed();
    // Taken before the wait for the remaining rows, so the three "shown" figures describe the
    // window as it first appeared, perhaps with part of its list.
    const double shownCpu = bench::threadMs();
    const int shownRows = model->rowCount();
    // A timeout is not an error here: the child reports the rows it has, and main() compares that
    // number with the expected one.
    if (model->rowCount() < expected)
        bench::waitFor([&] { return model->rowCount() >= expected; }, 120000);
    // The listing figures are fixed before the optional fill below, so its work does not enter
    // them.
    const qint64 listedAt = sinceMain.elapsed();
    const double windowCpu = bench::threadMs();
    const double processCpu = processMs();
    const int listed = model->rowCount();
    double filledMs = 0;
    double fillCpu = 0;
    if (qEnvironmentVariableIsSet(fillVariable)) {
        // Until no row lacks its compact form, started now rather than later.
        QElapsedTimer sinceListed;
        sinceListed.start();
        // The spy has to exist before the fill is started, or an early signal would be missed. The
        // signal may come several times; the wait ends when the second argument of the latest one
        // is true.
        QSignalSpy filled(application.historyTasks(), &HistoryTasks::filled);
        application.historyTasks()->fillPlayersData();
        bench::waitFor([&] { return filled.count() > 0 && filled.last().at(1).toBool(); }, 120000);
        filledMs = double(sinceListed.elapsed());
        // The processor time since the listing, on every thread, not just the window's.
        fillCpu = processMs() - processCpu;
    }
    // The parent reads these words by position: word 0 is the marker, word 1 the rows, word 10 the
    // rows when first shown. A change in order or number has to be made in launch() too. Resident
    // memory is read at this point, so it includes the fill when one was asked for.
    std::printf("listed %d %lld %lld %.1f %.1f %.1f %.1f %lld %.1f %d\n", listed, listedAt,
                bench::residentKb(), windowCpu, processCpu, filledMs, fillCpu, shownAt, shownCpu,
                shownRows);
    // Standard output is a pipe here and would hold the line back until exit. The parent stops its
    // clock when the line arrives, so flushing now keeps the closing of the application out of the
    // wall time.
    std::fflush(stdout);
    return 0;
}

// Each list gains one value per launch and main() takes medians of them. Times are in
// milliseconds, `resident` is in MB, and `rows` holds the count of the latest launch.
struct Launches
{
    QList<double> wall, inProcess, resident, windowCpu, processCpu, filled, fillCpu;
    QList<double> shown, shownCpu, shownRows; // the window on screen, its list maybe not whole
    int rows = 0;
};

// Three launches of the child, each on a fresh copy of `original` at `storePath`.
bool launch(const QUrl &league, const QString &original, const QString &storePath,
            bool waitFill, Launches *runs)
{
    // Counted in the original, and the store is closed again when the lambda returns, before the
    // file is copied. A store that cannot be opened counts as 0, so the child would not wait for
    // rows.
    const int expected = [&] {
        MatchStore store(original);
        return store.openForReading() ? store.matchCount() : 0;
    }();
    for (int run = 0; run < 3; ++run) {
        // Copied afresh for every run, because a launch may change its store: a filled older
        // store, for one, would leave the next run nothing to fill.
        if (!putInPlace(original, storePath)) {
            std::fprintf(stderr, "bench: %s not copied\n", qPrintable(original));
            return false;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), league.toString());
        environment.insert(QString::fromLatin1(rowsVariable), QString::number(expected));
        if (waitFill)
            environment.insert(QString::fromLatin1(fillVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        // The same executable without arguments; the variables set above make it the child.
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!child.waitForStarted())
            return false;
        QByteArray line;
        // One read may bring part of the line, so the pieces are joined until the newline. The
        // loop also ends when the child exits or stays silent for 150 s, which is longer than its
        // own 120 s wait for rows.
        while (!line.contains('\n') && child.waitForReadyRead(150000))
            line += child.readAllStandardOutput();
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        child.waitForFinished(30000);
        // value() gives an empty word for a missing position, so a child that printed nothing
        // fails the marker test instead of reading past the end.
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.value(0) != "listed") {
            std::fprintf(stderr, "bench: the window did not list %s\n", qPrintable(original));
            return false;
        }
        runs->rows = words.value(1).toInt();
        runs->wall << wall;
        runs->inProcess << words.value(2).toDouble();
        // From KB to MB: 204,800 becomes 200.
        runs->resident << words.value(3).toDouble() / 1024.0;
        runs->windowCpu << words.value(4).toDouble();
        runs->processCpu << words.value(5).toDouble();
        runs->filled << words.value(6).toDouble();
        runs->fillCpu << words.value(7).toDouble();
        runs->shown << words.value(8).toDouble();
        runs->shownCpu << words.value(9).toDouble();
        runs->shownRows << words.value(10).toDouble();
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The first statement in either role, so the child's times also cover the making of its
    // QApplication.
    QElapsedTimer sinceMain;
    sinceMain.start();
    // Decided before the temporary home and the league are made: the child uses those of its
    // parent.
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

    // Parts to run: "registration", "memory", "listing", "older"; none given: all.
    const QStringList parts = QCoreApplication::arguments().mid(1);
    // `bench_store memory older`, for example, runs those two parts and skips the others.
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
            // The timer covers the registration alone: the match is built before it, and the
            // events that follow are handled after the cost is noted.
            timer.start();
            registerMatch(application, match);
            costs << double(timer.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents();
        }
        // The application is destroyed at the end of this block, so its reports are given time to
        // go out first.
        waitUntilSent(application);
        // A registration should not hold the window for longer than a frame.
        bench::report("registration with the store (median of 300)", bench::median(costs), "ms",
                      16);
        std::sort(costs.begin(), costs.end());
        // Index 300 * 9 / 10 = 270, the 271st smallest of the 300 sorted costs.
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
            // One match goes in before the first reading, so what is set up once, at the first
            // registration, is not charged to the thousand that follow.
            history.take(MatchBuilder::userMatch(1));
            history.flush();
            bench::giveBackMemory();
            const qint64 keptBefore = bench::residentKb();
            // Ids 2 to 1001 are 1,000 matches, hence the division below: a growth of 1,500 KB is
            // reported as 1.5 KB a match.
            for (int id = 2; id <= 1001; ++id) {
                history.take(MatchBuilder::userMatch(id));
                history.flush();
            }
            bench::giveBackMemory();
            bench::report("memory a registered match keeps: record, model row, store cache (1,000)",
                          double(bench::residentKb() - keptBefore) / 1000.0, "KB", 2.0);
        }
        {
            // The same thousand matches without a store; what this figure lacks against the one
            // above is the store's share.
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
        // Held by pointer so that it can be destroyed before the figures are printed, or released
        // and left alive for a heap profiler.
        auto application = std::make_unique<Application>(services);
        registerMatch(*application, MatchBuilder::userMatch(1));
        // The first report has to be sent and its request dropped before the reading, so that
        // neither counts as growth.
        waitUntilSent(*application);
        league.clearRequests();
        bench::giveBackMemory();
        // A condition that is never true makes this a plain pause of 200 ms.
        bench::waitFor([] { return false; }, 200);
        const qint64 before = bench::residentKb();
        const qint64 heapBefore = bench::heapInUseKb();
        for (int id = 2; id <= 1001; ++id) {
            registerMatch(*application, MatchBuilder::userMatch(id));
            QCoreApplication::processEvents();
        }
        // Reports still waiting would be counted as memory the matches keep, so the queue is
        // emptied before the second reading.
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

    const QString storePath
        = home.path() + QStringLiteral("/.local/share/OSTREL/ostrel-reporter/matches.sqlite");
    if (runs("listing")) {
        // Closed before the launches, as the program leaves it when it ends.
        auto store = std::make_unique<MatchStore>(storePath);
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
            // Made from the finished match, and before the move below empties it.
            documents << matchReportDocument(match);
            batch.push_back(std::move(match));
            // Pointers into `batch` are collected once it is full, since push_back may move its
            // elements while it grows. 100,000 matches make 20 writes of 5,000; the test for the
            // last id catches a remainder if the count is changed.
            if (batch.size() == 5000 || id == listedMatches) {
                for (const Match &one : batch)
                    written << &one;
                store->insertAll(written, documents);
                // Cleared together: the pointers in `written` lead into `batch`, and `documents`
                // runs parallel to them.
                batch.clear();
                written.clear();
                documents.clear();
            }
        }
        store.reset();
        const QString original = home.path() + QStringLiteral("/listing.sqlite");
        Launches runs;
        // The copy is kept aside because launch() deletes and replaces the file at `storePath`
        // before each run.
        if (!QFile::copy(storePath, original)
            || !launch(league.url(), original, storePath, false, &runs))
            return 1;
        // A wrong count is printed but does not end the run, so the figures below should be read
        // together with this line.
        if (runs.rows != listedMatches)
            std::printf("the window listed %d rows, not %d\n", runs.rows, listedMatches);
        bench::report("launch to listing 100,000 stored matches (median)", bench::median(runs.wall),
                      "ms", 2000);
        bench::note("  of which inside the process", bench::median(runs.inProcess), "ms");
        bench::note("  processor time of the window's thread until listed",
                    bench::median(runs.windowCpu), "ms");
        bench::report("resident memory with 100,000 matches listed (median)",
                      bench::median(runs.resident), "MB", 300);
    }

    if (runs("older")) {
        // A year of play (two to six players a match) as this version
        // writes it, and the same rows as an older version left them.
        const QString compact = home.path() + QStringLiteral("/compact.sqlite");
        const QString older = home.path() + QStringLiteral("/older.sqlite");
        {
            QHash<QByteArray, QString> names;
            // The names come back through `names`, keyed by Steam id, and are put on the players
            // in the loop below.
            std::vector<Match> generated = BenchMatches::generate(listedMatches, names);
            MatchStore store(compact);
            store.open();
            QVector<const Match *> written;
            QVector<QByteArray> documents;
            for (std::size_t i = 0; i < generated.size(); ++i) {
                Match &match = generated[i];
                for (Player &player : match.players)
                    player.name = names.value(player.steamId);
                match.endDateTime = match.registeredAt;
                match.reported = true;
                match.reportedAt = match.registeredAt;
                // Unlike in the listing part, the pointer can be taken at once: `generated` is
                // complete and does not change size during the loop.
                written << &match;
                // An empty document for each match keeps the two lists equally long.
                documents << QByteArray();
                if (written.size() == 5000 || i + 1 == generated.size()) {
                    store.insertAll(written, documents);
                    written.clear();
                    documents.clear();
                }
            }
        }
        // The block above has closed the store by now, so the copy is made from a file no longer
        // being written.
        if (!writeOlderForm(compact, older)) {
            std::fprintf(stderr, "bench: older form not written\n");
            return 1;
        }
        Launches compactRuns;
        Launches olderRuns;
        // Both forms are launched at the same path, one after the other. Just the older one waits
        // for the fill, as its rows are the ones that lack the compact form.
        if (!launch(league.url(), compact, storePath, false, &compactRuns)
            || !launch(league.url(), older, storePath, true, &olderRuns))
            return 1;
        for (const Launches *one : {&compactRuns, &olderRuns}) {
            if (one->rows != listedMatches)
                std::printf("the window listed %d rows, not %d\n", one->rows, listedMatches);
        }
        bench::note("a year of 100,000 matches: window's processor time until listed",
                    bench::median(compactRuns.windowCpu), "ms");
        bench::note("  the whole process's", bench::median(compactRuns.processCpu), "ms");
        bench::note("  launch to listing", bench::median(compactRuns.wall), "ms");
        // The goal is set on the window thread's processor time until the window shows, when the
        // list may still be incomplete; the next note tells how many rows it had.
        bench::report("the same written by an older version: window's processor time until shown",
                      bench::median(olderRuns.shownCpu), "ms", 1000);
        bench::note("  matches listed then", bench::median(olderRuns.shownRows), "");
        bench::note("  launch to the window shown", bench::median(olderRuns.shown), "ms");
        bench::note("  window's processor time until every match is listed",
                    bench::median(olderRuns.windowCpu), "ms");
        bench::note("  the whole process's", bench::median(olderRuns.processCpu), "ms");
        bench::note("  launch to every match listed", bench::median(olderRuns.wall), "ms");
        // Counted from the moment the rows were listed, not from the launch.
        bench::note("  then until every row has its compact form", bench::median(olderRuns.filled),
                    "ms");
    }
    // A missed goal does not change the exit code; 1 means that a step could not be carried out.
    return 0;
}
