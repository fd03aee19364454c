// How long the program takes to put its window on screen, whatever the league
// and the log do: the real program is started against a league that takes
// the connection and never answers, and timed until it says its window was
// first exposed (OSTREL_REPORT_EXPOSED). Runs under QT_QPA_PLATFORM=offscreen
// unless a display is given.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const qint64 goalMs = 500;

// Starts the program once; the milliseconds until its window was exposed, or
// -1 when it did not say so within 10 s.
qint64 timeOneStart(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    qint64 exposedAt = -1;
    QElapsedTimer clock;
    QObject::connect(&program, &QProcess::readyReadStandardOutput, [&] {
        while (program.canReadLine()) {
            if (program.readLine().startsWith("ostrel: window exposed") && exposedAt < 0) {
                exposedAt = clock.elapsed();
                loop.quit();
            }
        }
    });
    QObject::connect(&program, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    clock.start();
    program.start(QStringLiteral(OSTREL_PROGRAM_PATH), arguments);
    loop.exec();
    program.kill();
    program.waitForFinished(5000);
    return exposedAt;
}

struct Scenario
{
    const char *name;
    bool game = false;       // a game process runs
    bool gameLogged = false; // ... and it has written a long log where the program looks
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;

    // The league: every connection is taken and left unanswered.
    QTcpServer league;
    QList<QTcpSocket *> held;
    QObject::connect(&league, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = league.nextPendingConnection())
            held << socket;
    });
    if (!league.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "bench_startup: cannot listen\n");
        return 1;
    }
    const QStringList arguments{QStringLiteral("--league-url"),
                                QStringLiteral("http://127.0.0.1:%1").arg(league.serverPort())};

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("OSTREL_REPORT_EXPOSED"), QStringLiteral("1"));
    base.remove(QStringLiteral("WINEPREFIX"));
    if (!base.contains(QStringLiteral("QT_QPA_PLATFORM")) && !base.contains(QStringLiteral("DISPLAY")))
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::printf("bench_startup: %d starts per case, platform %s, silent league on port %d\n", runs,
                qPrintable(base.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"))),
                int(league.serverPort()));

    const Scenario scenarios[] = {
        {"no game", false, false},
        {"game running, no log", true, false},
        {"game running, an evening's log", true, true},
    };
    bool allMet = true;
    for (const Scenario &scenario : scenarios) {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QProcess game;
        if (scenario.game) {
            // The game writes where the program does not look unless it is
            // the log to find.
            QStringList gameArguments{QStringLiteral("--home"),
                                      scenario.gameLogged ? home.path() : elsewhere.path(),
                                      QStringLiteral("--hold"), QStringLiteral("-1")};
            for (int i = 0; i < 40; ++i)
                gameArguments << QStringLiteral("1v1") << QStringLiteral("2v2");
            game.start(QStringLiteral(OSTREL_GAMESIM_PATH), gameArguments);
            if (!game.waitForStarted()) {
                std::fprintf(stderr, "bench_startup: cannot start the game simulator\n");
                return 1;
            }
            // Ready once it holds: its log no longer grows.
            const QString log = (scenario.gameLogged ? home.path() : elsewhere.path())
                                + QStringLiteral("/Documents/My Games/Dawn of War II - Retribution/logfiles/warnings.txt");
            qint64 size = -1;
            for (int look = 0; look < 120; ++look) {
                QEventLoop settle;
                QTimer::singleShot(250, &settle, &QEventLoop::quit);
                settle.exec();
                const qint64 now = QFileInfo(log).size();
                if (now > 0 && now == size)
                    break;
                size = now;
            }
        }
        QProcessEnvironment environment = base;
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));

        QList<qint64> times;
        for (int run = 0; run < runs; ++run) {
            const qint64 ms = timeOneStart(arguments, environment);
            if (ms < 0) {
                std::fprintf(stderr, "bench_startup: the window never showed (%s)\n", scenario.name);
                times << 10000;
            } else {
                times << ms;
            }
        }
        if (scenario.game) {
            game.kill();
            game.waitForFinished(5000);
        }
        std::sort(times.begin(), times.end());
        const qint64 median = times.at(times.size() / 2);
        allMet = allMet && median <= goalMs;
        std::printf("start-up, %s: window on screen after %lld ms (median; min %lld, max %lld); "
                    "goal %lld ms; ratio %.2f\n",
                    scenario.name, median, times.first(), times.last(), goalMs,
                    double(median) / double(goalMs));
    }
    qDeleteAll(held);
    std::printf("start-up goal %s\n", allMet ? "met" : "NOT met");
    return 0;
}
