// What the history's own files cost: the daily backup of a 100,000-match
// store while the window lists it, and the import of a 100,000-match file
// with half its matches in common, both off the window's thread.

#include "app/historyfileactions.h"
#include "app/mainwindow.h"
#include "benchmatches.h"
#include "benchsupport.h"
#include "history/matchhistory.h"
#include "httpserver.h"
#include "store/historytasks.h"
#include "store/matchstore.h"
#include "testservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// The size of both stores. The result lines in main spell out 100,000, so a change here has to be
// made there as well.
const int storedMatches = 100000;

// A store of `count` matches from `firstId` on, written as the program writes them.
bool writeStore(const QString &path, int firstId, int count)
{
    QHash<QByteArray, QString> names;
    std::vector<Match> matches = BenchMatches::generate(count, names);
    MatchStore store(path);
    // The file has to open as Kept; any other outcome counts as a failure, and so does a batch
    // that can't be inserted.
    if (store.open() != MatchStore::Opened::Kept)
        return false;
    const int batch = 5000;
    // Steps through the matches 5000 at a time, 20 batches for 100,000; qMin shortens the last one
    // when the count is not a multiple of 5000.
    for (int first = 0; first < count; first += batch) {
        QVector<const Match *> rows;
        QVector<QByteArray> documents;
        for (int i = first; i < qMin(count, first + batch); ++i) {
            Match &match = matches[std::size_t(i)];
            // Replaces the generated id by consecutive ones, so the caller decides which matches
            // two stores share.
            match.id = firstId + i;
            // Reports already with the league: the upload of thousands at
            // start is bench_upload's to measure, not this one's.
            match.reported = true;
            rows.append(&match);
            // One document for each row at the same position, as insertAll takes the two lists
            // side by side.
            documents.append(QByteArrayLiteral("{}"));
        }
        if (!store.insertAll(rows, documents))
            return false;
    }
    return true;
}

// The longest time the event loop went without turning, while it runs.
class StallMeter
{
public:
    // Each tick measures the time since the one before and starts it anew. While the loop is held
    // up no tick can run, so a block of 80 ms shows as a gap of about 80. The handler holds this
    // object's address, so the meter must stay where it is.
    StallMeter()
    {
        QObject::connect(&tick, &QTimer::timeout, [this] {
            longest = qMax(longest, since.restart());
        });
        // The default timer type may shift its ticks to save wake-ups, which would blur the gaps
        // measured here.
        tick.setTimerType(Qt::PreciseTimer);
    }
    // Forgets the last measurement, so one meter serves both the backup and the import. Even an
    // idle loop gives about 5 ms, the timer's interval.
    void start()
    {
        longest = 0;
        since.start();
        tick.start(5);
    }
    // Returns the longest gap between ticks in milliseconds; the time since the last tick is not
    // part of it.
    qint64 stop()
    {
        tick.stop();
        return longest;
    }

private:
    QTimer tick;
    QElapsedTimer since;
    qint64 longest = 0;
};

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
    std::printf("history backup and import (%s)\n", qPrintable(QSysInfo::prettyProductName()));

    const QString storePath = home.path() + QStringLiteral("/matches.sqlite");
    const QString otherPath = home.path() + QStringLiteral("/other.sqlite");
    // The first store holds the ids 1 to 100,000, the second 50,001 to 150,000. They share 50,001
    // to 100,000, so half of the imported file is already known.
    if (!writeStore(storePath, 1, storedMatches)
        || !writeStore(otherPath, 1 + storedMatches / 2, storedMatches)) {
        std::fprintf(stderr, "bench: stores not written\n");
        return 1;
    }

    TestSeams seams;
    Application::Services services
        = testServices(league.url(), home.path() + QStringLiteral("/warnings.txt"), &seams);
    services.storePath = storePath;
    // One day is 86,400,000 ms, which still fits an int and is far longer than the bench runs.
    services.backupDelayMs = 24 * 3600 * 1000; // taken below, measured
    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    // Stalls matter for a window that is on the screen, so nothing is measured before it is
    // exposed.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();
    HistoryTasks *tasks = application.historyTasks();
    StallMeter stalls;

    {
        // The spy is in place before the backup is asked for, so its signal can't be missed.
        QSignalSpy done(tasks, &HistoryTasks::backedUp);
        QElapsedTimer timer;
        stalls.start();
        timer.start();
        tasks->backUpIfDue(QDate::currentDate());
        if (!bench::waitFor([&] { return done.count() > 0; }, 120000))
            return 1;
        const double ms = timer.elapsed();
        const qint64 stall = stalls.stop();
        // The signal also comes for a backup that failed; its first argument tells, and a failed
        // one gives no figure.
        if (!done.first().at(0).toBool())
            return 1;
        bench::report("backup of 100,000 matches in the background", ms / 1000.0, "s", 2.0);
        bench::report("  longest stall of the window meanwhile", double(stall), "ms", 50);
    }

    {
        HistoryFileActions *actions = application.historyFileActions();
        // The questions that a person would answer in dialogs are answered here, so the import
        // runs through without waiting for a click.
        actions->seams().chooseImportFile = [otherPath](QWidget *) { return otherPath; };
        // Agrees to the import but not to sending unsent reports, so no uploads run during the
        // measurement.
        actions->seams().confirmImport = [](QWidget *, const QString &, bool *sendUnsent) {
            *sendUnsent = false;
            return true;
        };
        QString told;
        actions->seams().tell = [&told](QWidget *, const QString &, const QString &text) {
            told = text;
        };
        QSignalSpy imported(tasks, &HistoryTasks::imported);
        QSignalSpy progress(tasks, &HistoryTasks::progress);
        QSignalSpy finished(actions, &HistoryFileActions::finished);
        QElapsedTimer timer;
        // The merge is done when its rows are handed to the window, which
        // then lists them.
        double ms = 0;
        qint64 stall = 0;
        // Takes the time of the merge and ends the stall measurement at the same moment, so the
        // listing that follows counts in neither.
        QObject::connect(tasks, &HistoryTasks::importedRows, [&] {
            ms = timer.elapsed();
            stall = stalls.stop();
        });
        stalls.start();
        timer.start();
        actions->importHistory();
        // Waits for the merge and for the action around it, since the listing time below runs
        // until both are over.
        if (!bench::waitFor([&] { return imported.count() > 0 && finished.count() > 0; }, 300000))
            return 1;
        // What is left of the whole time after the merge: 7.0 s in all with the rows handed over
        // at 6.2 s gives 800 ms for the listing.
        const double reload = timer.elapsed() - ms;
        bench::report("import of 100,000 matches, half in common", ms / 1000.0, "s", 10.0);
        bench::note("  progress steps shown", progress.count(), "");
        bench::note("  longest stall of the window during the import", double(stall), "ms");
        bench::note("  the window listing the added matches afterwards", reload, "ms");
        std::printf("  %s; %d matches listed\n", qPrintable(told),
                    application.matchHistory()->count());
    }
    return 0;
}
