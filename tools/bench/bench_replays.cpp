// The replays window over a large archive: 10,000 archived replays (each with
// its match in the store) and 200 the history does not know, in the real
// program's objects (the application, its store, its main window). Timed from
// View > Replays... to the window on screen with every row listed and painted,
// the first time and when it is opened again.

#include "app/mainwindow.h"
#include "benchsupport.h"
#include "history/matchhistory.h"
#include "history/replaylibrary.h"
#include "matchbuilder.h"
#include "replayswindow/replayswindow.h"
#include "scanner/gamefolders.h"
#include "testservices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int archived = 10000;
const int strays = 200;
const double goalMs = 500;

// From the menu entry to the painted window with `rows` rows.
double openReplays(Application &application, int rows, bool *filled)
{
    MainWindow *window = application.window();
    auto *action = window->findChild<QAction *>(QStringLiteral("replaysAction"));
    // Every opening reads the archive anew: wait for that reading.
    int listings = 0;
    QMetaObject::Connection counting = QObject::connect(
        application.replayLibrary(), &ReplayLibrary::listed, [&listings] { ++listings; });
    QElapsedTimer timer;
    timer.start();
    action->trigger();
    auto *replays = window->findChild<ReplaysWindow *>(QStringLiteral("replaysWindow"));
    if (!replays) {
        *filled = false;
        return 0;
    }
    *filled = bench::waitFor(
        [&] {
            return replays && replays->isVisible() && listings > 0
                   && replays->table()->model()->rowCount() == rows;
        },
        10000);
    replays->repaint();
    QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(counting);
    replays->hide();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    bench::useBenchHome(home);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OSTREL"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-reporter"));

    TestSeams seams;
    const QString documents = home.path() + QStringLiteral("/Documents");
    Application::Services services = testServices(QUrl(QStringLiteral("http://127.0.0.1:9")),
                                                  QStringLiteral("/nonexistent/warnings.txt"),
                                                  &seams);
    services.storePath = home.path() + QStringLiteral("/matches.sqlite");
    const QString archive = GameFolders::archiveFolderPath(GameFolders::documentsPath());
    QDir().mkpath(archive);

    // The store and the archive as a long-time player has them.
    QElapsedTimer setup;
    setup.start();
    {
        Application filling(services);
        std::vector<Match> matches;
        const QDateTime first = QDateTime::currentDateTime().addDays(-400);
        QVector<Match> batch;
        for (int i = 0; i < archived; ++i) {
            Match match = MatchBuilder::userMatch(0x100000 + i);
            match.endDateTime = first.addSecs(qint64(i) * 3000);
            match.registeredAt = match.endDateTime;
            match.reported = true;
            batch.append(match);
            QFile file(archive + QLatin1Char('/')
                       + GameFolders::replayFileName(match.matchKey(), match.map));
            if (!file.open(QIODevice::WriteOnly) || !file.resize(100000 + qint64(i % 640) * 100000))
                return 1;
        }
        filling.matchHistory()->takeAll(batch);
        filling.matchHistory()->flush();
        for (int i = 0; i < strays; ++i) {
            QFile file(archive + QStringLiteral("/someone else %1.rec").arg(i));
            if (!file.open(QIODevice::WriteOnly) || !file.resize(2000000))
                return 1;
        }
    }
    std::printf("archive of %d replays (%d without a match) made in %.1f s\n", archived + strays,
                strays, setup.elapsed() / 1000.0);

    // A start of the program on that store.
    Application application(services);
    application.window()->show();
    QCoreApplication::processEvents();
    std::printf("history listed: %d matches\n", application.matchHistory()->count());

    bool filled = false;
    const double firstMs = openReplays(application, archived + strays, &filled);
    std::vector<double> again;
    for (int round = 0; round < 5 && filled; ++round)
        again.push_back(openReplays(application, archived + strays, &filled));
    const double againMs = bench::median(again);
    std::printf("replays window, %d replays: first opening %.1f ms, opened again (median of 5) "
                "%.1f ms, archive %s\n",
                archived + strays, firstMs, againMs,
                qPrintable(ReplayLibrary::sizeText(application.replayLibrary()->totalBytes())));
    const double worst = qMax(firstMs, againMs);
    std::printf("goal: replays window open and filled, %d archived replays | figure %.1f ms wall "
                "(first opening) | goal <= %.0f ms | ratio to goal %.2f | %s\n",
                archived, worst, goalMs, worst / goalMs,
                filled && worst <= goalMs ? "met" : "NOT met");
    return filled ? 0 : 1;
}
