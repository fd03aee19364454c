// Before a match: over a store of 100,000 matches against 5,000 players, the
// real program follows a log the bench writes live beside a game stand-in;
// from the moment the last participant line of a loading 3v3 is written to
// the moment the dossier panel is painted. Then the players' window, from
// the menu to painted, and its filter, keystroke to painted list.

#include "app/mainwindow.h"
#include "benchmatches.h"
#include "benchsupport.h"
#include "history/matchhistory.h"
#include "history/playersmodel.h"
#include "httpserver.h"
#include "players/dossierpanel.h"
#include "players/playerswindow.h"
#include "store/matchstore.h"
#include "testservices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// Wall-clock time in nanoseconds. Both ends of the dossier latency come from this one function, so
// their difference needs no conversion between clocks.
qint64 nowNs()
{
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Puts the time of day before the text as a log line has it. The milliseconds are cut, not
// rounded, to hundredths: 18:04:09.237 becomes 18:04:09.23. The line ends in CR LF.
QByteArray stamped(const QByteArray &text)
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).left(11).toLatin1()
           + "    " + text + "\r\n";
}

// Opens and closes the file on each call, so the bytes have left Qt's buffer when it returns and
// the scanner can read them at once. If the file can't be opened nothing is written, and the waits
// in main then run into their time limits.
void append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(bytes);
}

// One player's line in the loading match. The number in brackets is the player's plus one in eight
// hex digits, so player 0 never gives zero: player 5000 becomes 00001389, with ranking 100 + 5000
// % 700 = 200.
QByteArray participantLine(int player, int slot)
{
    return stamped("MMAN -- Match Started - [00000000:"
                   + QByteArray::number(player + 1, 16).rightJustified(8, '0') + " /steam/"
                   + BenchMatches::steamIdOf(player) + "], slot =  " + QByteArray::number(slot)
                   + ", ranking =   " + QByteArray::number(100 + player % 700));
}

// The lines that come before the participants. The session number is written in decimal here,
// while rest() writes the same number in hex.
QByteArray loadingHead(int session)
{
    return stamped("MMAN -- Created Matchinfo for sessionID " + QByteArray::number(session))
           + stamped("GAME -- *** Beginning mission 2p_mirage (6 Humans, 0 Computers)")
           + stamped("MMAN -- WorldwideAutomatchService::OnStartComplete - detected successful game start");
}

// Plays the loading match to its end. The key must be the session given to loadingHead: 0x200000
// stands there as 2097152 and here as 00200000.
QByteArray rest(int key)
{
    return stamped("GAME -- Starting mission...")
           + stamped("SIM -- Squad 12 has been killed (frame 900)")
           + stamped("MOD -- ReportMatchStatsForPVP - reporting game results for match [00000000:"
                     + QByteArray::number(key, 16).rightJustified(8, '0') + "]")
           + stamped("GAME -- Ending mission 'Win'");
}

// When a widget is next painted after being shown.
class PaintWatch : public QObject
{
public:
    // Zero means not painted yet. Main sets it back to zero before each measured line, and only
    // the first paint after that is kept.
    qint64 paintedAt = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && paintedAt == 0)
            paintedAt = nowNs();
        // The event is passed on, so the watched widget still paints itself. The time is taken as
        // the paint event reaches it.
        return QObject::eventFilter(watched, event);
    }
};

// Sends the press and the release straight to the widget, so both have been handled on return. The
// key code is 0 because a line edit inserts the event's text, not its code.
void type(QWidget *target, QChar character)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Brings the window to a painted state before returning: the first pass handles what is pending,
// repaint() paints at once instead of queueing, and the last pass handles what the painting set
// off.
void settle(QWidget *window)
{
    QApplication::processEvents();
    window->repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first and so destroyed last: the application, the store and the log all keep their
    // files in this folder.
    QTemporaryDir home;
    bench::useBenchHome(home);
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int user = 5000; // BenchMatches' main account

    // The store, as a year of play leaves it.
    const QString storePath = home.path() + QStringLiteral("/matches.sqlite");
    {
        QHash<QByteArray, QString> names;
        std::vector<Match> generated = BenchMatches::generate(count, names);
        MatchStore store(storePath);
        store.open();
        QVector<const Match *> written;
        QVector<QByteArray> documents;
        for (size_t i = 0; i < generated.size(); ++i) {
            Match &match = generated[i];
            // Generated players carry only their Steam ids; the names come from the table that
            // generate() filled.
            for (Player &player : match.players)
                player.name = names.value(player.steamId);
            match.endDateTime = match.registeredAt;
            // Marked as reported, so that the stored matches are not waiting for an upload while
            // the latencies are measured.
            match.reported = true;
            match.reportedAt = match.registeredAt;
            written << &match;
            documents << QByteArray();
            // Rows go in by batches of 5000, 20 of them for 100,000 matches; the second condition
            // writes a last batch that is not full. The pointers stay valid because the vector of
            // matches no longer changes size. The block's end closes the store before the program
            // opens the same file.
            if (written.size() == 5000 || i + 1 == generated.size()) {
                store.insertAll(written, documents);
                written.clear();
                documents.clear();
            }
        }
    }

    HttpServer league;
    if (!league.start())
        return 1;
    serveCurrentVersion(league);
    // The matches played below end with a reported result, so the loopback league needs an answer
    // for their reports too.
    league.setResponse(QByteArrayLiteral("/ostrel/ostrel-report.php"), HttpResponse());

    // The game stand-in runs beside the log the bench writes.
    const QString log = home.path() + QStringLiteral("/warnings.txt");
    // The log has to name the main account before the program starts, as the stored matches and
    // the loading ones below are seen from that account.
    append(log, stamped("MOD -- Initializing mod 'Vantor'")
                    + stamped("MOD -- Found profile: /steam/" + BenchMatches::steamIdOf(user)));
    QProcess game;
    game.setStandardOutputFile(QProcess::nullDevice());
    game.start(QStringLiteral(OSTREL_GAMESIM_PATH),
               {QStringLiteral("--home"), home.path() + QStringLiteral("/game"),
                QStringLiteral("--hold"), QStringLiteral("-1")});
    game.waitForStarted(10000);
    // Read by the scanner's check and changed at the end of main, hence atomic. The check holds a
    // reference to it, so it is declared before the application and outlives it.
    std::atomic<bool> gameRuns{true};

    TestSeams seams;
    Application::Services services = testServices(league.url(), log, &seams);
    // Replaces the scan settings made for tests by the default ones, so the latency includes the
    // program's real pauses. Only the log's path and the check for the game are then set.
    services.scan = ScanEnvironment();
    services.scan.logFilePath = [log] { return log; };
    services.scan.isGameRunning = [&gameRuns] { return gameRuns.load(); };
    services.storePath = storePath;
    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    settle(&window);
    MatchHistory *history = application.matchHistory();
    std::printf("store of %d matches, %d players met by the main account\n", history->count(),
                int(application.playerDirectory()->records().account(BenchMatches::steamIdOf(user))
                        ->records.size()));

    // A first match tells that the scanner has caught up with the log.
    int session = 0x200000; // above every stored match number
    append(log, loadingHead(session) + participantLine(user, 0) + participantLine(1, 1)
                    + rest(session));
    // One match more than the store held proves that the stored matches are loaded and that the
    // log is being followed; without it the first round would also measure the start.
    if (!bench::waitFor([&] { return history->count() == count + 1; }, 30000)) {
        std::printf("the first match never arrived\n");
        return 1;
    }

    DossierPanel *panel = window.dossierPanel();
    PaintWatch watch;
    panel->installEventFilter(&watch);
    QList<double> latencies;
    // A fixed seed picks the same opponents in every run.
    QRandomGenerator random(7);
    for (int round = 0; round < 10; ++round) {
        ++session;
        // At most 4993, so the five opponents first + 1 to first + 5 end at 4998 and never include
        // the main account, 5000.
        const int first = int(random.bounded(5000 - 6));
        QByteArray before = loadingHead(session) + participantLine(user, 0);
        for (int slot = 1; slot < 5; ++slot)
            before += participantLine(first + slot, slot);
        append(log, before);
        // The condition never holds, so this simply waits 300 ms. Only the sixth participant is
        // then still unread when the measured line is written.
        bench::waitFor([] { return false; }, 300); // the scanner reads them
        watch.paintedAt = 0;
        append(log, participantLine(first + 5, 5));
        // Taken after the append has returned, so the bench's own writing is not counted.
        const qint64 written = nowNs();
        // The paint's time comes from the watch, not from this loop, so the pace at which the
        // condition is checked does not add to the latency.
        if (!bench::waitFor([&] { return watch.paintedAt != 0 && panel->isVisible(); }, 10000)) {
            std::printf("no dossier for session %d\n", session);
            return 1;
        }
        latencies << double(watch.paintedAt - written) / 1e6;
        append(log, rest(session));
        // The panel has to be gone before the next round, or a repaint of the old dossier could be
        // taken for the new one.
        bench::waitFor([&] { return !panel->isVisible(); }, 10000);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("dossier latency over %zu loading 3v3s\n", size_t(latencies.size()));
    bench::report("  last participant line to dossier painted (median)", bench::median(latencies),
                  "ms", 100);
    bench::note("  slowest", latencies.last(), "ms");

    // The players' window, from the menu to painted.
    double cpuStart = bench::threadMs();
    QElapsedTimer timer;
    timer.start();
    PlayersWindow *players = window.showPlayersWindow();
    settle(players);
    const double openWall = timer.nsecsElapsed() / 1e6;
    const double openCpu = bench::threadMs() - cpuStart;
    std::printf("players' window: %d players\n", players->model()->rowCount());
    // On a machine shared with other work the wall clock also counts the
    // waits for a core: the goal is judged on the core's time, as bench_tools does.
    bench::report("  players' window opened and painted (cpu)", openCpu, "ms", 300);
    bench::note("  wall", openWall, "ms");

    // A name typed into its filter, one key at a time, three times over.
    const QString typed = QStringLiteral("grimtooth");
    // One list of samples for each of the nine characters, since a short text leaves more players
    // to list than a long one. Each list gets three samples.
    std::vector<std::vector<double>> keys(size_t(typed.size()));
    std::vector<std::vector<double>> keysCpu(size_t(typed.size()));
    for (int round = 0; round < 3; ++round) {
        // Each round starts from the unfiltered list, and emptying the filter is done before the
        // timers start.
        players->filterEdit()->clear();
        settle(players);
        for (int key = 0; key < typed.size(); ++key) {
            timer.restart();
            cpuStart = bench::threadMs();
            type(players->filterEdit(), typed.at(key));
            settle(players);
            keys[size_t(key)].push_back(timer.nsecsElapsed() / 1e6);
            keysCpu[size_t(key)].push_back(bench::threadMs() - cpuStart);
        }
    }
    double worst = 0;
    double worstCpu = 0;
    for (size_t key = 0; key < keys.size(); ++key) {
        // The median of a key's three rounds comes first, then the slowest key, so one disturbed
        // sample does not decide the figure.
        worst = std::max(worst, bench::median(keys[key]));
        worstCpu = std::max(worstCpu, bench::median(keysCpu[key]));
    }
    bench::report("  players' filter, keystroke to painted (cpu, slowest key)", worstCpu, "ms", 50);
    bench::note("  wall", worst, "ms");

    gameRuns = false;
    game.kill();
    game.waitForFinished(5000);
    return 0;
}
