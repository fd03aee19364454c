// A player's evening, end to end: the simulator plays a session into the log
// at a realistic pace, quits, starts again with a fresh log and plays on; the
// program lists, archives and reports every match to a league that refuses
// some reports at first.

#include "app/mainwindow.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "gameprocess.h"
#include "httpserver.h"
#include "matchlist/matchtable.h"
#include "analysis/statistics.h"
#include "scanner/gamefolders.h"
#include "scanner/match.h"
#include "temphome.h"
#include "testservices.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QtTest>

namespace {

// Uses the last four digits: an id ending in 0020 becomes "Commander 0020". The profile pages
// served below and the expected player texts both come from here, so they agree by construction.
QString steamName(const QByteArray &steamId)
{
    return QStringLiteral("Commander ") + QString::fromLatin1(steamId.right(4));
}

// Hex text, to be compared with the simulator's replay_sha256. A file that cannot be opened gives
// an empty result, so a missing replay fails the comparison.
QByteArray fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

} // namespace

// A single long test; the temporary home, the league server and the game processes are all local
// to it.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void playersEvening();
};

// The simulator's own summaries are the reference: what it says it played is compared with the
// rows in the window, the recorded matches, the archived replays and finally the requests the
// server received.
void TestEndToEnd::playersEvening()
{
    TempHome home;
    HttpServer server;
    QVERIFY(server.start());

    // The league refuses the first three reports it gets.
    QAtomicInt reportsSeen = 0;
    // Plays three services by path: the version check, the Steam profiles and the league. The
    // counter is captured by reference and therefore has to outlive the server's use of this
    // handler.
    server.setHandler([&reportsSeen](const HttpRequest &request) -> std::optional<HttpResponse> {
        HttpResponse response;
        if (request.path == "/vantor-version.php") {
            response.contentType = QByteArrayLiteral("application/json");
            response.body = currentVersionDocument();
        } else if (request.path.startsWith("/profiles/")) {
            // Whatever follows "/profiles/" is taken as the Steam id, so any player gets a page
            // without a list of them.
            const QByteArray id = request.path.mid(int(qstrlen("/profiles/")));
            response.contentType = QByteArrayLiteral("text/xml; charset=utf-8");
            response.body = "<?xml version=\"1.0\"?>\n<profile>\n<steamID64>" + id
                            + "</steamID64>\n<steamID><![CDATA[" + steamName(id).toUtf8()
                            + "]]></steamID>\n<avatarIcon><![CDATA[http://127.0.0.1/a.jpg]]></avatarIcon>\n</profile>\n";
        } else if (request.path == "/ostrel/ostrel-report.php") {
            // The counter returns its value before the addition, so the first three reports see 0,
            // 1 and 2 and get 503, and the fourth sees 3 and gets 200.
            response.status = reportsSeen.fetchAndAddRelaxed(1) < 3 ? 503 : 200;
            response.body = "{\"result\": \"stored\"}";
        } else {
            response.status = 404;
        }
        return response;
    });

    // Declared before the application, which gets a pointer to it through the services, so it is
    // still there when the application is destroyed.
    TestSeams seams;
    Application::Services services = testServices(server.url(), home.logFile(), &seams);
    // Replaces the whole scan environment from testServices, so the two settings below have to
    // come after it.
    services.scan = ScanEnvironment(); // the real game folders
    services.scan.isGameRunning = GameProcess::anyRunning;
    services.scan.idleSleepMs = 1000;
    // Held by a pointer so that it can be destroyed, and timed, before the test function ends.
    auto application = std::make_unique<Application>(services);
    MainWindow *window = application->window();
    window->show();
    MatchTable *table = matchTableOf(window);
    const QAbstractItemModel *model = table->model();
    // Makes a new index on each call, so rows that arrive in between cannot leave a stale one
    // behind.
    const auto cell = [model](int row, int column, int role = Qt::DisplayRole) {
        return model->index(row, column).data(role);
    };

    GameProcess first;
    // Matches last seconds here rather than minutes: a pace the scanner
    // keeps up with even on a busy machine, so that each replay is archived
    // before the next match overwrites the game's temp.rec.
    QVERIFY(first.start(home.path(), {QStringLiteral("--pace"), QStringLiteral("40"),
                                      QStringLiteral("--seed"), QStringLiteral("7"),
                                      QStringLiteral("1v1:won"), QStringLiteral("2v2:lost"),
                                      QStringLiteral("laststand"), QStringLiteral("ai"),
                                      QStringLiteral("aborted"), QStringLiteral("quit")}));
    // Waiting this way keeps the event loop turning, so the program goes on with its work while
    // the simulator plays.
    QTRY_VERIFY_WITH_TIMEOUT(!first.isRunning(), 120000);
    // Six games were asked for, but four rows are expected: those the summary marks as
    // pvp_finished and the one that was quit.
    const QJsonArray firstSession = first.summary();
    // The player starts the game again once the program has seen it quit.
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 4, 30000);

    // The game starts again: a fresh log, new matches.
    GameProcess second;
    // Reports are looked up by match id further down, so this session starts its ids at a number
    // of its own; a shared id would make one report hide another.
    QVERIFY(second.start(home.path(), {QStringLiteral("--pace"), QStringLiteral("40"),
                                       QStringLiteral("--seed"), QStringLiteral("8"),
                                       QStringLiteral("--first-id"), QStringLiteral("0x3000"),
                                       QStringLiteral("--hold"), QStringLiteral("-1"),
                                       QStringLiteral("observers"), QStringLiteral("3v3:lost"),
                                       QStringLiteral("1v1:won")}));
    // The summary is polled for its three matches instead of waiting for the process to end.
    QTRY_COMPARE_WITH_TIMEOUT(second.summary().size(), 3, 120000);

    QJsonArray expected;
    // Keeps the order of play, first session before second, which the row numbers below depend on.
    for (const QJsonArray &session : {firstSession, second.summary()}) {
        for (const QJsonValue &value : session) {
            const QJsonObject match = value.toObject();
            if (match.value(QStringLiteral("pvp_finished")).toBool()
                || match.value(QStringLiteral("kind")).toString() == QLatin1String("quit"))
                expected.append(match);
        }
    }
    // Four from the first session and all three of the second.
    QCOMPARE(expected.size(), 7);
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), expected.size(), 30000);

    // Refused reports go out again with the next registration, or on F5.
    QTest::keyClick(table, Qt::Key_F5);
    // Evaluated again and again while waiting. It would also hold for an empty table, so the row
    // count is checked before it.
    auto allOk = [&] {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (cell(row, MatchListModel::StatusColumn).toString() != QLatin1String("OK"))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allOk(), 30000);

    // One row per match, newest first, with its texts and colour.
    QList<const Match *> registered;
    for (int played = 0; played < expected.size(); ++played) {
        const QJsonObject match = expected.at(played).toObject();
        const QString key = match.value(QStringLiteral("key")).toString();
        const bool quit = match.value(QStringLiteral("kind")).toString() == QLatin1String("quit");
        const int row = table->rowOf(key);
        // The newest match is on top: of seven, the first one played sits in row 6 and the last in
        // row 0.
        QCOMPARE(row, expected.size() - 1 - played);
        QCOMPARE(cell(row, MatchListModel::MapColumn, MatchListModel::MapRole).toString(),
                 match.value(QStringLiteral("map")).toString());
        QVERIFY(cell(row, MatchListModel::TimeColumn, Qt::ToolTipRole).toString().contains(match.value(QStringLiteral("ended_at")).toString()));
        const Match *recorded = application->matchHistory()->find(key);
        QVERIFY(recorded);
        QVERIFY(recorded->isReported());
        // Collected in order of play for the statistics comparison after the loop.
        registered << recorded;
        // A match that was quit has no players, no side and no replay to compare, so the remaining
        // checks are skipped for it.
        if (quit) {
            QVERIFY(recorded->aborted);
            QCOMPARE(cell(row, MatchListModel::PlayersColumn).toString(), QString());
            QCOMPARE(cell(row, 0, MatchListModel::SideRole).toInt(), int(MatchFacts::Side::None));
            continue;
        }
        QCOMPARE(cell(row, MatchListModel::DurationColumn).toString(),
                 Match::durationText(match.value(QStringLiteral("frames")).toInt()));
        QStringList sides[2];
        for (const QJsonValue &player : match.value(QStringLiteral("players")).toArray()) {
            const QJsonObject p = player.toObject();
            if (p.value(QStringLiteral("observer")).toBool())
                continue;
            sides[p.value(QStringLiteral("team")).toInt() == 0 ? 0 : 1]
                << steamName(p.value(QStringLiteral("steam_id")).toString().toLatin1());
        }
        // The names come from the profile pages over HTTP, so the cell may still change and is
        // polled, not read once.
        QTRY_COMPARE(cell(row, MatchListModel::PlayersColumn).toString(),
                     MatchListModel::playersText(sides[0], sides[1]));
        QCOMPARE(cell(row, MatchListModel::TimeColumn, MatchListModel::SideRole).toInt(),
                 int(match.value(QStringLiteral("reporter_won")).toBool() ? MatchFacts::Side::Won
                                                                          : MatchFacts::Side::Lost));
        // The replay of every finished match lies in the archive.
        const QString replay = home.archiveFolder() + QLatin1Char('/')
                               + GameFolders::replayFileName(key, match.value(QStringLiteral("map")).toString());
        QCOMPARE(fileSha256(replay), match.value(QStringLiteral("replay_sha256")).toString().toLatin1());
    }
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text(),
             statisticsText(registered));
    // Works out the win ratios a second time from the summaries, because the comparison above uses
    // the program's own statisticsText and would share any error in it.
    int games[3] = {};
    int wins[3] = {};
    for (const QJsonValue &value : expected) {
        // Only finished matches the user played count in a ratio.
        const QJsonObject match = value.toObject();
        if (match.value(QStringLiteral("aborted")).toBool()
            || match.value(QStringLiteral("kind")).toString() == QLatin1String("quit")
            || !match.value(QStringLiteral("reporter_playing")).toBool())
            continue;
        // Two humans give index 0, four give 1 and six give 2. The arrays have no room for more,
        // so a larger match in the sessions needs larger arrays.
        const int bucket = match.value(QStringLiteral("humans")).toInt() / 2 - 1;
        ++games[bucket];
        wins[bucket] += match.value(QStringLiteral("reporter_won")).toBool() ? 1 : 0;
    }
    const auto ratio = [&](int bucket) {
        // Avoids dividing by zero when no match of a size counted. Otherwise two decimals: two
        // wins out of two read 1.00, one out of two 0.50.
        return games[bucket] == 0 ? QStringLiteral("-")
                                  : QString::number(double(wins[bucket]) / games[bucket], 'f', 2);
    };
    // Only the start of the label is compared, as the total time after it is covered by
    // statisticsText.
    const QString ratios = QStringLiteral("1v1 %1 · 2v2 %2 · 3v3 %3   total time: ")
                               .arg(ratio(0), ratio(1), ratio(2));
    QVERIFY2(
        window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text().startsWith(ratios),
        qPrintable(window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text()));

    // Every match reached the league with its members and its replay's exact bytes.
    QHash<int, QJsonObject> accepted;
    int posted = 0;
    for (const HttpRequest &request : server.requests("/ostrel/ostrel-report.php")) {
        ++posted;
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject report = QJsonDocument::fromJson(request.body).object();
        // A refused report is posted again under the same id, so the later copy replaces the
        // earlier one and each match is left with one report.
        accepted.insert(report.value(QStringLiteral("id")).toInt(), report);
    }
    // Seven matches plus the three refused attempts make at least ten; further repeats are
    // allowed.
    QVERIFY(posted >= expected.size() + 3);
    for (const QJsonValue &value : expected) {
        const QJsonObject match = value.toObject();
        // For an id that never arrived this is an empty object, and the comparison of the maps
        // fails.
        const QJsonObject report = accepted.value(match.value(QStringLiteral("id")).toInt());
        QCOMPARE(report.value(QStringLiteral("map")).toString(), match.value(QStringLiteral("map")).toString());
        QCOMPARE(report.value(QStringLiteral("reporter")).toObject().value(QStringLiteral("version")).toString(),
                 QStringLiteral("0.3"));
        if (match.value(QStringLiteral("kind")).toString() == QLatin1String("quit")) {
            QVERIFY(report.value(QStringLiteral("aborted")).toBool());
            QVERIFY(!report.contains(QStringLiteral("replay")));
            continue;
        }
        QCOMPARE(report.value(QStringLiteral("winner")).toInt(), match.value(QStringLiteral("winner")).toInt());
        QCOMPARE(report.value(QStringLiteral("frames")).toInt(), match.value(QStringLiteral("frames")).toInt());
        QCOMPARE(report.value(QStringLiteral("ended_at")).toString(), match.value(QStringLiteral("ended_at")).toString());
        QCOMPARE(report.value(QStringLiteral("aborted")).toBool(), match.value(QStringLiteral("aborted")).toBool());
        const QByteArray replay = QByteArray::fromBase64(report.value(QStringLiteral("replay")).toString().toLatin1());
        QCOMPARE(QCryptographicHash::hash(replay, QCryptographicHash::Sha256).toHex(),
                 match.value(QStringLiteral("replay_sha256")).toString().toLatin1());
        // Observers are counted down from the number in the report and players up from zero. One
        // reported observer and one in the summary leave 0; a surplus on either side leaves
        // another number.
        int players = 0;
        int observers = report.value(QStringLiteral("observers")).toArray().size();
        for (const QJsonValue &player : match.value(QStringLiteral("players")).toArray())
            player.toObject().value(QStringLiteral("observer")).toBool() ? --observers : ++players;
        QCOMPARE(report.value(QStringLiteral("players")).toArray().size(), players);
        QCOMPARE(observers, 0);
    }

    // And the evening ends promptly.
    QElapsedTimer timer;
    // Covers both closing the window and destroying the application, so work still waiting at the
    // end must not hold up the exit.
    timer.start();
    window->close();
    application.reset();
    // The pointer came from the application that was just destroyed and must not be used from here
    // on.
    window = nullptr;
    QVERIFY2(timer.elapsed() < 5500, qPrintable(QString::number(timer.elapsed())));
    // Read last, so errors raised while shutting down count as well.
    QCOMPARE(seams.errors, QStringList());
}

// The main window and its widgets need a full application object, not just a core one.
QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
