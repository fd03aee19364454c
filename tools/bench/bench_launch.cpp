// A new player's first launch with a week of play (about 2,000 matches) in
// the game's log and a league that answers at once: the real program is
// started, and timed until its store holds every match and until the league
// has received the last report.
//
//   bench_launch [MATCHES]

#include "benchsupport.h"
#include "gameprocess.h"
#include "httpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QByteArray reportPath = "/ostrel/ostrel-report.php";

// Rows in the store, read as another program would; -1 while it cannot be read.
int storedCount(const QString &path)
{
    // The -1 survives a failed open or a failed query, so a caller's `>= matches` stays false
    // until the table can be read.
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        // Read-only, so a poll that comes before the program has made its store cannot create the
        // file itself; the 50 ms limit keeps a locked store from stalling the poll.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=50"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT count(*) FROM matches")) && query.next())
                count = query.value(0).toInt();
        }
    }
    // `db` and `query` have to be gone before the connection is removed, hence the inner scope; Qt
    // warns about a connection still in use otherwise. The name is then free for the next poll.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    bench::useBenchHome(home);
    QCoreApplication app(argc, argv);
    const int matches = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;

    HttpServer league;
    if (!league.start())
        return 1;
    HttpResponse accepted;
    accepted.body = "{\"result\": \"stored\"}";
    league.setResponse(reportPath, accepted);
    HttpResponse version;
    version.body = "{\"ostrel_reporter\": {\"version\": \"0.3\"}}";
    league.setResponse("/vantor-version.php", version);

    // The week, written by the game, which goes on running.
    QStringList arguments{QStringLiteral("--pace"), QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("11"), QStringLiteral("--noise"),
                          QStringLiteral("12"), QStringLiteral("--replay-size"),
                          QStringLiteral("4096"), QStringLiteral("--hold"), QStringLiteral("-1")};
    const QStringList mix{QStringLiteral("1v1"), QStringLiteral("2v2"), QStringLiteral("3v3"),
                          QStringLiteral("1v1")};
    // The mix repeats every four matches, so half are 1v1: 2,000 matches are 1,000 of 1v1, 500 of
    // 2v2 and 500 of 3v3.
    for (int i = 0; i < matches; ++i)
        arguments << mix.at(i % mix.size());
    GameProcess game;
    if (!game.start(home.path(), arguments))
        return 1;
    // The whole log has to be there before the program starts, or the time the game takes to write
    // would count as the program's.
    if (!bench::waitFor([&] { return game.summary().size() == matches; }, 300000)) {
        std::printf("the game wrote %d of %d matches\n", int(game.summary().size()), matches);
        return 1;
    }

    const QString store = home.path() + QStringLiteral("/.local/share/OSTREL/ostrel-reporter/matches.sqlite");
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // Started before the process, so the figures include the launch itself.
    clock.start();
    program.start(QStringLiteral(OSTREL_PROGRAM_PATH),
                  {QStringLiteral("--league-url"), league.url().toString()});
    if (!program.waitForStarted(10000))
        return 1;
    qint64 storedAt = -1;
    qint64 postedAt = -1;
    // Each mark is set once, at the first poll that sees its count reached, and the two may come
    // in either order. A program that ends early stops the wait instead of using up the 120 s.
    bench::waitFor(
        [&] {
            if (storedAt < 0 && storedCount(store) >= matches)
                storedAt = clock.elapsed();
            if (postedAt < 0 && league.requestCount(reportPath) >= matches)
                postedAt = clock.elapsed();
            return (storedAt >= 0 && postedAt >= 0) || program.state() == QProcess::NotRunning;
        },
        120000);
    // Counted again while the program still runs, so that after a timeout the printed line shows
    // how far it got.
    const int stored = storedCount(store);
    const int posted = league.requestCount(reportPath);
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    game.kill();

    std::printf("first launch with %d matches in the log (%d stored, %d reports received)\n",
                matches, stored, posted);
    // 1e9 stands for a mark that was not reached, a figure far beyond the goal.
    bench::report("launch to every match stored", storedAt < 0 ? 1e9 : double(storedAt), "ms",
                  1000);
    bench::report("launch to the last report at the league", postedAt < 0 ? 1e9 : double(postedAt),
                  "ms", 5000);
    // The exit code tells whether both marks were reached, not whether the goals were met.
    return storedAt >= 0 && postedAt >= 0 ? 0 : 1;
}
