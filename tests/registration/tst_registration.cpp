/*
 * Runs the real application against a local HTTP server and checks what becomes of a match handed
 * to it: its table row, the statistics label, the posted JSON report, the retries and what is
 * stored. init() builds a temporary home and a server that answers 200; a test changes the answers
 * where needed, calls start() and passes matches through registerMatch(). Most tests then wait for
 * the requests to reach the server and after that for pendingUploads() to fall to 0, because a
 * request that has arrived is not yet an answer the program has handled. cleanup() takes the
 * application down before the server and folders it uses.
 */
#include "app/mainwindow.h"
#include "app/messagebar.h"
#include "history/matchhistory.h"
#include "history/matchlistmodel.h"
#include "httpserver.h"
#include "programdebug.h"
#include "matchlist/matchtable.h"
#include "reporting/matchreport.h"
#include "scanner/match.h"
#include "store/matchstore.h"
#include "temphome.h"
#include "testservices.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

#include <memory>

// reply_data() has a column of this type, and QtTest carries column values as QVariant, which
// needs the type declared at global scope.
Q_DECLARE_METATYPE(HttpResponse)

namespace {

const QByteArray reportPath = "/ostrel/ostrel-report.php";

// Every message while it lives, from any thread.
class MessageLog
{
public:
    // The handler is a lambda without captures, as a plain function pointer is required, so the
    // lines are kept in statics shared by every MessageLog. Creating a second log therefore
    // empties what the first had gathered. While a log lives, messages are only stored and not
    // passed on to the previous handler.
    MessageLog()
    {
        QMutexLocker lock(&mutex());
        all().clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) {
                QMutexLocker lock(&mutex());
                all() << text;
            });
    }
    ~MessageLog() { qInstallMessageHandler(previous); }

    // Copies the matching lines out under the lock, so the result stays valid while other threads
    // go on logging.
    static QStringList linesStartingWith(const QString &start)
    {
        QMutexLocker lock(&mutex());
        QStringList found;
        for (const QString &line : qAsConst(all())) {
            if (line.startsWith(start))
                found << line;
        }
        return found;
    }

private:
    static QStringList &all()
    {
        static QStringList lines;
        return lines;
    }
    static QMutex &mutex()
    {
        static QMutex lock;
        return lock;
    }
    // Logs may be nested, as in reply(), provided they are destroyed in reverse order: each one
    // puts back the handler it found.
    QtMessageHandler previous = nullptr;
};

// The default body turns up again in the error texts the tests expect, such as "League failed (500
// Internal Server Error): thanks".
HttpResponse answer(int status, const QByteArray &body = "thanks")
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

// A 1v1 on "map" between the user (team 0) and one opponent.
Match *newMatch(int id, bool userWon = true, int humans = 2, int frames = 600,
                const QString &map = QStringLiteral("2p_calderis_refinery"))
{
    // The caller owns the result and normally gives it to registerMatch(), which deletes it. The
    // winner is a team number, so 0 means the user won. Ten frames make a second, as the totals in
    // statisticsLabel() show, so the default 600 frames are a one-minute match. Only the user is
    // marked as the reporter.
    auto *match = new Match;
    match->id = id;
    match->humans = humans;
    match->frames = frames;
    match->map = map;
    match->winner = userWon ? 0 : 1;
    match->endedAt = QStringLiteral("20:15:00.10");
    Player user(QStringLiteral("0000beef"), QStringLiteral("76561198000000001"),
                QStringLiteral("0"), QStringLiteral("1"));
    user.team = 0;
    user.race = 2;
    user.simId = 1000;
    user.isObserver = false;
    user.isReporter = true;
    Player opponent(QStringLiteral("0000cafe"), QStringLiteral("76561198000000002"),
                    QStringLiteral("1"), QStringLiteral("2"));
    opponent.team = 1;
    opponent.race = 4;
    opponent.simId = 1001;
    opponent.isObserver = false;
    match->addPlayer(user);
    match->addPlayer(opponent);
    return match;
}

// Gives -2 when the body is no JSON object or has no numeric id. That keeps a malformed report
// apart from the id -1, which dropped() uses on purpose.
int idOf(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("id")).toInt(-2);
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableAtStartUp();
    void dropped_data();
    void dropped();
    void statisticsLabel();
    void uploadBody_data();
    void uploadBody();
    void reply_data();
    void reply();
    void onlyTheAnsweredRowChanges();
    void noSecondPostWhileInFlight();
    void retryTimerSendsWithoutF5();
    void addressProblemToldOnce();
    void f5PostsUnsentInKeyOrder();
    void closingWithUploadInFlight();
    void storedNotSentOnceClosed();

private:
    // Separate from init(), so that a test can set the server's answers and create archive files
    // before the program runs.
    void start(int uploadTimeoutMs = 2000, int firstRetryMs = 300);
    // The ids of the reports the server received, in ascending order: the
    // network may deliver them in any order.
    QList<int> postedIds() const;
    // The ids of the reports in the order the program posted them.
    static QList<int> postingOrder();
    // The text in the status column, or "no row" if the table does not show the match.
    QString statusOf(int id) const;
    MatchTable *table() const { return matchTableOf(window); }
    MatchHistory *history() const { return application->matchHistory(); }
    // Hands the match over as the scanner does and registers it at once.
    void registerMatch(Match *match);
    const Match *registered(int id) const { return history()->find(Match::keyFor(id)); }
    bool waitForReplies() const;

    std::unique_ptr<TempHome> home;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<Application> application;
    // Belongs to the application and is valid only as long as that lives; whoever resets the
    // application also sets this to null.
    MainWindow *window = nullptr;
    // start() passes the address of this object on, so it must stay in place while an application
    // exists. init() gives it a fresh value at a time when none does.
    TestSeams seams;
};

void TestRegistration::initTestCase()
{
    keepProgramDebugOn();
}

void TestRegistration::init()
{
    home = std::make_unique<TempHome>();
    home->createGameFolders();
    // Leaves an empty log file for the program to find at its start.
    QFile log(home->logFile());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    QVERIFY(QDir().mkpath(home->archiveFolder()));
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    serveCurrentVersion(*server);
    server->setResponse(reportPath, answer(200));
    seams = TestSeams();
}

void TestRegistration::cleanup()
{
    // The application was built with the server's address, the log path inside home and a pointer
    // to seams, so it has to be gone before any of them is taken away.
    application.reset();
    window = nullptr;
    server.reset();
    home.reset();
    // Comes last because a failing QVERIFY returns at once, which would leave the teardown undone.
    // Errors recorded while the application shuts down are caught here as well.
    QVERIFY(seams.errors.isEmpty());
}

void TestRegistration::start(int uploadTimeoutMs, int firstRetryMs)
{
    Application::Services services = testServices(server->url(), home->logFile(), &seams);
    services.uploadTimeoutMs = uploadTimeoutMs;
    services.firstRetryMs = firstRetryMs;
    // The longest delay must not be below the first one. With firstRetryMs at 600000, as
    // f5PostsUnsentInKeyOrder() sets it, the upper limit is raised along with it.
    services.longestRetryMs = qMax(firstRetryMs, services.longestRetryMs);
    application = std::make_unique<Application>(services);
    window = application->window();
}

QList<int> TestRegistration::postedIds() const
{
    QList<int> ids;
    const QList<HttpRequest> requests = server->requests(reportPath);
    for (const HttpRequest &request : requests)
        ids << idOf(request);
    // Duplicates are kept, so a report posted twice appears twice, as in {0x61, 0x61, 0x62}.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<int> TestRegistration::postingOrder()
{
    // Works on the "match json:" lines the program logs, so a MessageLog must be alive when the
    // posting happens. The pattern expects no space after the colon and takes the first id in the
    // line. A line without one would give 0, because captured(1) is then empty.
    static const QRegularExpression idMember(QStringLiteral("\"id\":(-?\\d+)"));
    QList<int> ids;
    const QStringList lines = MessageLog::linesStartingWith(QStringLiteral("match json:"));
    for (const QString &line : lines)
        ids << idMember.match(line).captured(1).toInt();
    return ids;
}

QString TestRegistration::statusOf(int id) const
{
    const QAbstractItemModel *model = table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Rows are found by key and not by position, so callers need not know how the table is
        // sorted.
        if (model->index(row, MatchListModel::IdColumn).data().toString() == Match::keyFor(id))
            return model->index(row, MatchListModel::StatusColumn).data().toString();
    }
    return QStringLiteral("no row");
}

void TestRegistration::registerMatch(Match *match)
{
    // Takes ownership: the match is deleted on return, so a caller must not touch its pointer
    // afterwards and reads the result through registered() instead. The flush() makes the history
    // register the match now, which lets tests check label, row and pending uploads on the next
    // line.
    const std::unique_ptr<Match> handedOver(match);
    history()->take(*handedOver);
    history()->flush();
}

bool TestRegistration::waitForReplies() const
{
    // Runs the event loop until no upload is open, and returns false after 20 seconds. A failed
    // report waiting for its next try does not count as pending, so this also returns after a
    // refusal. It is of use only once the upload has begun; straight after registerMatch() that is
    // the case, as reply() checks.
    return QTest::qWaitFor([this] { return application->pendingUploads() == 0; }, 20000);
}

void TestRegistration::tableAtStartUp()
{
    start();
    QHeaderView *header = table()->horizontalHeader();
    QCOMPARE(header->count(), 7);
    // Only the first four of the seven columns have a fixed width checked here.
    const QList<int> widths = {70, 50, 260, 140};
    for (int column = 0; column < widths.size(); ++column)
        QCOMPARE(header->sectionSize(column), widths.at(column));

    registerMatch(newMatch(1));
    registerMatch(newMatch(2));
    QCOMPARE(table()->rowHeight(0), 22);
    QCOMPARE(table()->rowHeight(1), 22);
    QVERIFY(waitForReplies());
}

void TestRegistration::dropped_data()
{
    QTest::addColumn<int>("id");

    // The id -1 stands for a match without a usable number; 0x10 repeats the key that dropped()
    // registers first.
    QTest::newRow("no number") << -1;
    QTest::newRow("known key") << 0x10;
}

void TestRegistration::dropped()
{
    QFETCH(int, id);

    start();
    registerMatch(newMatch(0x10, true, 2, 600, QStringLiteral("first")));
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    QVERIFY(waitForReplies());
    const QString label = window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text();

    // Differs from the first match in result, number of players, length and map, so a dropped
    // match that still got through would show in the label, the table or the history.
    registerMatch(newMatch(id, false, 4, 99999, QStringLiteral("second")));
    QCOMPARE(application->pendingUploads(), 0);
    QCOMPARE(table()->model()->rowCount(), 1);
    QCOMPARE(history()->count(), 1);
    QCOMPARE(registered(0x10)->map, QStringLiteral("first"));
    QCOMPARE(table()->model()->index(0, MatchListModel::MapColumn).data().toString(),
             QStringLiteral("first"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text(), label);

    // The next real registration shows that nothing was posted in between.
    registerMatch(newMatch(0x20));
    QVERIFY(server->waitForRequests(2, 10000, reportPath));
    QVERIFY(waitForReplies());
    // A report wrongly sent for the dropped match would appear here as -1 or as a second 0x10.
    QCOMPARE(postedIds(), (QList<int>{0x10, 0x20}));
}

void TestRegistration::statisticsLabel()
{
    start();
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text().isEmpty());
    // 18000 frames at ten a second are 1800 seconds, shown as 30:00. One win in one 1v1 gives
    // 1.00, while a mode without a match shows a dash.
    registerMatch(newMatch(0x100, true, 2, 18000));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text(),
             QStringLiteral("1v1 1.00 · 2v2 - · 3v3 -   total time: 30:00"));
    QVERIFY(registered(0x100)->reporterWon);
    QTRY_COMPARE(statusOf(0x100), QStringLiteral("OK"));

    // Four humans make it a 2v2, and one loss in one match gives 0.00. The total is 18000 + 24000
    // = 42000 frames or 4200 seconds, which is 01:10:00 and brings in the hours.
    registerMatch(newMatch(0x101, false, 4, 24000));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text(),
             QStringLiteral("1v1 1.00 · 2v2 0.00 · 3v3 -   total time: 01:10:00"));
    QVERIFY(waitForReplies());
    QCOMPARE(postedIds(), (QList<int>{0x100, 0x101}));

    // 36000 frames are one hour, so this adds 23 hours. The total of 24:10:00 shows that hours run
    // on past a day and do not start again at 0. With 0 humans the match counts for the time, but
    // for none of the three ratios.
    registerMatch(newMatch(0x102, true, 0, 36000 * 23));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text(),
             QStringLiteral("1v1 1.00 · 2v2 0.00 · 3v3 -   total time: 24:10:00"));
    QVERIFY(waitForReplies());
}

void TestRegistration::uploadBody_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QStringList>("files");  // made in the archive folder; "x/" a folder
    QTest::addColumn<bool>("sent");

    // A replay is looked up as key, underscore, map and ".rec"; the id 0xabcdef in uploadBody()
    // gives the key 00abcdef. In the rows below, a file does exist at the path such a name leads
    // to, so sent being false is down to the map name and not to a missing file.
    QTest::newRow("archived replay")
        << QStringLiteral("4p_gardens_of_ruin")
        << QStringList{QStringLiteral("00abcdef_4p_gardens_of_ruin.rec")} << true;
    QTest::newRow("no archived replay") << QStringLiteral("4p_gardens_of_ruin") << QStringList()
                                        << false;
    QTest::newRow("map naming a subfolder")
        << QStringLiteral("x/y")
        << QStringList{QStringLiteral("00abcdef_x/"), QStringLiteral("00abcdef_x/y.rec")} << false;
    // The path 00abcdef_../../escape.rec enters the folder named "00abcdef_.." and leaves it
    // again, which ends at escape.rec in the archive folder. Without that oddly named folder the
    // path would lead nowhere and the row would prove nothing.
    QTest::newRow("map climbing out")
        << QStringLiteral("../../escape")
        << QStringList{QStringLiteral("00abcdef_../"), QStringLiteral("escape.rec")} << false;
    // On Unix a backslash is an ordinary character in a file name, so this file can be created
    // there, and still it is not to be sent.
    QTest::newRow("map with a backslash")
        << QStringLiteral("x\\y") << QStringList{QStringLiteral("00abcdef_x\\y.rec")}
        << false;
}

void TestRegistration::uploadBody()
{
    QFETCH(QString, map);
    QFETCH(QStringList, files);
    QFETCH(bool, sent);

    QByteArray replay(150000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run. They cover the whole range of byte values,
    // so treating the replay as text anywhere on the way would damage it.
    QRandomGenerator generator(7);
    for (char &byte : replay)
        byte = char(generator.bounded(256));
    const QString archive = home->archiveFolder() + QLatin1Char('/');
    for (const QString &file : qAsConst(files)) {
        if (file.endsWith(QLatin1Char('/'))) {
            // A folder has to come before the files inside it in the list, because opening a file
            // does not create its folder.
            QVERIFY(QDir(archive).mkdir(file));
            continue;
        }
        QFile replayFile(archive + file);
        QVERIFY(replayFile.open(QIODevice::WriteOnly));
        QCOMPARE(replayFile.write(replay), qint64(replay.size()));
    }
    // Another match's replay is not taken.
    QFile other(archive + QStringLiteral("00abcdee_") + map + QStringLiteral(".rec"));
    // Cannot be opened where the map names a folder that does not exist, such as 00abcdee_x/y.rec.
    // Those rows simply go without this extra file.
    if (other.open(QIODevice::WriteOnly))
        other.write("other");
    other.close();

    start();
    MessageLog log;
    Match *match = newMatch(0xabcdef, true, 4, 1234, map);
    // Has to be worked out before registerMatch(), which deletes the match.
    QJsonObject expected = matchReport(*match);
    registerMatch(match);
    QVERIFY(server->waitForRequests(1, 10000, reportPath));

    const HttpRequest request = server->requests(reportPath).first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, reportPath);
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Compares the bytes and not just the content: the body must be exactly what Qt writes as
    // indented JSON.
    QCOMPARE(request.body, document.toJson());
    QJsonObject body = document.object();
    QCOMPARE(body.contains(QStringLiteral("replay")), sent);
    if (sent) {
        const QByteArray text = body.value(QStringLiteral("replay")).toString().toLatin1();
        // The strict decoding stops at a character outside the Base64 alphabet instead of skipping
        // it. The next check also fixes padding and the absence of line breaks by comparing with
        // Qt's own encoding.
        QCOMPARE(QByteArray::fromBase64(text, QByteArray::AbortOnBase64DecodingErrors), replay);
        QCOMPARE(text, replay.toBase64());
    }
    body.remove(QStringLiteral("replay"));
    // The date is the moment of writing; everything else is the match.
    QJsonObject reporter = body.value(QStringLiteral("reporter")).toObject();
    QVERIFY(reporter.value(QStringLiteral("date")).toString().endsWith(QLatin1Char('Z')));
    reporter.insert(QStringLiteral("date"),
                    expected.value(QStringLiteral("reporter")).toObject().value(QStringLiteral("date")));
    body.insert(QStringLiteral("reporter"), reporter);
    QCOMPARE(body, expected);

    const QStringList lines = MessageLog::linesStartingWith(QStringLiteral("match json:"));
    QCOMPARE(lines.size(), 1);
    // 11259375 is 0xabcdef in decimal, as the id stands in the JSON. The logged line must leave
    // out the replay even where the posted body has one, since that text alone is 200000
    // characters long.
    QVERIFY2(lines.first().contains(QStringLiteral("11259375")), qPrintable(lines.first()));
    QVERIFY2(!lines.first().contains(QStringLiteral("replay")), qPrintable(lines.first()));
    QVERIFY(waitForReplies());
    // Sending a replay only reads it: the file is still in the archive at its full size.
    for (const QString &file : qAsConst(files)) {
        if (!file.endsWith(QLatin1Char('/')))
            QCOMPARE(QFileInfo(archive + file).size(), qint64(replay.size()));
    }
}

void TestRegistration::reply_data()
{
    QTest::addColumn<HttpResponse>("response");
    QTest::addColumn<bool>("accepted");

    // Both redirects point to a path that reply() sets up to answer 200. If the program followed
    // one, the report would wrongly count as accepted.
    HttpResponse moved = answer(301, "moved");
    moved.location = "/elsewhere";
    HttpResponse found = answer(302, "found");
    found.location = "/elsewhere";
    HttpResponse silent;
    silent.silent = true;
    HttpResponse dropped;
    dropped.drop = true;
    // A delay of 300 ms is well within the 1500 ms that reply() allows an upload, so this one must
    // still be accepted.
    HttpResponse slow = answer(200, "slowly");
    slow.delayMs = 300;

    QTest::newRow("200") << answer(200, "{\"result\": \"stored\"}") << true;
    QTest::newRow("201, empty body") << answer(201, QByteArray()) << true;
    QTest::newRow("200 after a while") << slow << true;
    QTest::newRow("500") << answer(500, "broken") << false;
    QTest::newRow("408") << answer(408, "too slow") << false; // a 4xx other than this is final
    QTest::newRow("301") << moved << false;
    QTest::newRow("302") << found << false;
    QTest::newRow("no answer") << silent << false;
    QTest::newRow("connection dropped") << dropped << false;
}

void TestRegistration::reply()
{
    QFETCH(HttpResponse, response);
    QFETCH(bool, accepted);

    server->setResponse(reportPath, response);
    server->setResponse("/elsewhere", answer(200));
    start(1500);
    MessageLog log;
    registerMatch(newMatch(0x51));
    // Checked before the event loop runs again, so no answer can have been handled yet.
    QCOMPARE(statusOf(0x51), QStringLiteral("sending..."));
    QCOMPARE(application->pendingUploads(), 1);
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    QVERIFY(waitForReplies());

    QCOMPARE(registered(0x51)->reported, accepted);
    QCOMPARE(statusOf(0x51), accepted ? QStringLiteral("OK") : QStringLiteral("not sent"));
    // The server's answer is logged only for an accepted report, and that with an empty body too.
    const QStringList replies = MessageLog::linesStartingWith(QStringLiteral("json reply:"));
    QCOMPARE(replies.size(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(replies.first(), QStringLiteral("json reply: ") + QString::fromUtf8(response.body));
    QCOMPARE(server->requestCount("/elsewhere"), 0);

    // The next registration posts only its own report; a refused one goes at
    // its next try, without F5.
    server->setResponse(reportPath, answer(200));
    // Forgets the first round, so the counts below cover only what is posted from here on.
    server->clearRequests();
    MessageLog again;
    registerMatch(newMatch(0x52));
    // The new log has cleared the shared lines, and a retry of 0x51 would need the event loop,
    // which has not run since. Only the new report can be listed here; a refused 0x51 follows when
    // its timer fires.
    QCOMPARE(postingOrder(), QList<int>{0x52});
    const QList<int> expected = accepted ? QList<int>{0x52} : QList<int>{0x51, 0x52};
    QVERIFY(server->waitForRequests(expected.size(), 10000, reportPath));
    QVERIFY(waitForReplies());
    QCOMPARE(postedIds(), expected);
    QCOMPARE(statusOf(0x51), QStringLiteral("OK"));
    QCOMPARE(statusOf(0x52), QStringLiteral("OK"));
    QVERIFY(registered(0x51)->reported);
}

void TestRegistration::onlyTheAnsweredRowChanges()
{
    // Refuses one report by its id, whatever order the three arrive in. For other requests the
    // empty result leaves the answer to the one set in init().
    server->setHandler([](const HttpRequest &request) -> std::optional<HttpResponse> {
        if (request.path == reportPath && idOf(request) == 0xfff)
            return answer(503);
        return std::nullopt;
    });
    start();
    // The three ids share their hex digits: ff is contained in both fff and ff0. Finding the row
    // by part of the key would change the wrong one.
    registerMatch(newMatch(0xff));
    registerMatch(newMatch(0xfff));
    registerMatch(newMatch(0xff0));
    QVERIFY(server->waitForRequests(3, 10000, reportPath));
    QVERIFY(waitForReplies());
    QCOMPARE(statusOf(0xff), QStringLiteral("OK"));
    QCOMPARE(statusOf(0xfff), QStringLiteral("not sent"));
    QCOMPARE(statusOf(0xff0), QStringLiteral("OK"));
    QVERIFY(registered(0xff)->reported);
    QVERIFY(!registered(0xfff)->reported);
}

void TestRegistration::noSecondPostWhileInFlight()
{
    // The first upload hangs until its time limit, the others are accepted.
    HttpResponse silent;
    silent.silent = true;
    server->queueResponses(reportPath, {silent, answer(200)});
    start(3000);
    // F5 is the shortcut of a window on screen.
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));

    registerMatch(newMatch(0x61));
    // Waiting here makes sure that 0x61 takes the silent answer from the queue. If both reports
    // were under way at once, 0x62 might get it instead.
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    registerMatch(newMatch(0x62));
    // At this point 0x61 is still open, so F5 must not post it again; the list of posted ids below
    // would show a second entry.
    QTest::keyClick(table()->viewport(), Qt::Key_F5);
    QTRY_COMPARE(statusOf(0x62), QStringLiteral("OK"));
    QCOMPARE(application->pendingUploads(), 1);
    QCOMPARE(postedIds(), (QList<int>{0x61, 0x62}));
    QCOMPARE(statusOf(0x61), QStringLiteral("sending..."));

    // Once it has failed, it is sent again.
    QVERIFY(waitForReplies());
    QCOMPARE(statusOf(0x61), QStringLiteral("not sent"));
    QTest::keyClick(table()->viewport(), Qt::Key_F5);
    QTRY_COMPARE(statusOf(0x61), QStringLiteral("OK"));
    QCOMPARE(postedIds(), (QList<int>{0x61, 0x61, 0x62}));
}

void TestRegistration::retryTimerSendsWithoutF5()
{
    // The answers are used up in this order: the first try fails, the retry fails in another way,
    // and the third try is accepted.
    server->queueResponses(reportPath, {answer(500), answer(503), answer(200)});
    start();
    QSignalSpy acceptedAfterFailure(window, &MainWindow::reportAcceptedAfterFailure);
    registerMatch(newMatch(0x81));
    const Match *match = registered(0x81);
    QTRY_COMPARE(match->reportError,
                 QStringLiteral("League failed (500 Internal Server Error): thanks"));
    QVERIFY(!match->reported);
    // The next try lies ahead of the moment of failure. The 100 ms allow for the time that passes
    // before the polling above notices the error.
    QVERIFY(match->nextTry > QDateTime::currentDateTime().addMSecs(-100));
    QCOMPARE(statusOf(0x81), QStringLiteral("not sent"));
    // Here the text is made from the status alone, while the 500 above also quotes the body.
    QTRY_COMPARE(match->reportError, QStringLiteral("League busy (503 Service Unavailable)"));
    QTRY_VERIFY_WITH_TIMEOUT(match->reported, 10000);
    QVERIFY(match->reportError.isEmpty());
    QVERIFY(match->reportedAt.isValid());
    QCOMPARE(statusOf(0x81), QStringLiteral("OK"));
    QCOMPARE(postedIds(), (QList<int>{0x81, 0x81, 0x81}));
    // Two failures came before the success, yet the signal is sent once and carries the key of the
    // match.
    QCOMPARE(acceptedAfterFailure.count(), 1);
    QCOMPARE(acceptedAfterFailure.first().first().toString(), Match::keyFor(0x81));
}

// A league in maintenance answers 404: the report is not refused for good,
// the player is told once what happened and what helps, and the bar goes
// once a report gets through.
void TestRegistration::addressProblemToldOnce()
{
    HttpResponse missing = answer(404);
    missing.body = "<html><body><h1>Not Found</h1></body></html>";
    // The two reports share the four 404s in whatever order their tries arrive. After those there
    // is one 200 for each.
    server->queueResponses(reportPath, {missing, missing, missing, missing, answer(200), answer(200)});
    start(60000, 200);
    MessageBar *bar = window->messageBar();
    registerMatch(newMatch(0x91));
    registerMatch(newMatch(0x92));
    QTRY_VERIFY(bar->hasMessage(MainWindow::leagueAddressKey));
    QVERIFY2(bar->text(MainWindow::leagueAddressKey).contains(QStringLiteral("404 Not Found")),
             qPrintable(bar->text(MainWindow::leagueAddressKey)));
    QVERIFY(registered(0x91)->lastTry != Match::LastTry::Refused);
    // Closed by the player, it does not come back with the next 404s.
    bar->clearMessage(MainWindow::leagueAddressKey);
    // With two reports, four requests mean that at least two were repeats, so 404s have come again
    // since the message was closed.
    QTRY_VERIFY_WITH_TIMEOUT(server->requestCount(reportPath) >= 4, 15000);
    QVERIFY(!bar->hasMessage(MainWindow::leagueAddressKey));
    QTRY_VERIFY_WITH_TIMEOUT(registered(0x91)->reported && registered(0x92)->reported, 15000);
}

void TestRegistration::f5PostsUnsentInKeyOrder()
{
    server->setResponse(reportPath, answer(500));
    // No retry comes between the presses.
    start(2000, 600000);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Registered as 0x30, 0x10, 0x20, so the order of arrival differs from the key order expected
    // from F5. Each one is left to fail before the next, which makes all three unsent.
    registerMatch(newMatch(0x30));
    QVERIFY(waitForReplies());
    registerMatch(newMatch(0x10));
    QVERIFY(waitForReplies());
    registerMatch(newMatch(0x20));
    QVERIFY(waitForReplies());
    const QString label = window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text();
    const int managers = application->findChildren<QNetworkAccessManager *>().size();
    server->clearRequests();

    // F5 anywhere: on the table, on the status bar, in another window.
    QLineEdit elsewhere;
    QWidget *targets[] = {table()->viewport(), window->statusBar(), &elsewhere};
    for (QWidget *target : targets) {
        MessageLog log;
        QTest::keyClick(target, Qt::Key_F5);
        // Read straight after the key press, so all three reports must have been posted within it.
        // The log is created anew for each target and starts empty.
        QCOMPARE(postingOrder(), (QList<int>{0x10, 0x20, 0x30}));
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("reportsLabel"))->text(),
                 QStringLiteral("Sending 3 reports..."));
        QVERIFY(server->waitForRequests(3, 10000, reportPath));
        QVERIFY(waitForReplies());
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("reportsLabel"))->text(),
                 QStringLiteral("3 reports not sent: League failed (500 Internal Server "
                                "Error): thanks."));
        QCOMPARE(postedIds(), (QList<int>{0x10, 0x20, 0x30}));
        QCOMPARE(statusOf(0x10), QStringLiteral("not sent"));
        // Without this, waitForRequests(3) in the next pass would be met at once by the requests
        // of this one.
        server->clearRequests();
    }
    QVERIFY(elsewhere.text().isEmpty());
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("statisticsLabel"))->text(), label);
    QCOMPARE(table()->model()->rowCount(), 3);

    server->setResponse(reportPath, answer(200));
    // With the server accepting again, a single press sends all three reports and the label
    // changes to the success text.
    QTest::keyClick(window, Qt::Key_F5);
    QVERIFY(server->waitForRequests(3, 10000, reportPath));
    QVERIFY(waitForReplies());
    QCOMPARE(statusOf(0x10), QStringLiteral("OK"));
    QCOMPARE(statusOf(0x20), QStringLiteral("OK"));
    QCOMPARE(statusOf(0x30), QStringLiteral("OK"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("reportsLabel"))->text(),
             QStringLiteral("3 reports sent."));
    server->clearRequests();

    // Nothing left to send: the next registration posts only its own match.
    QTest::keyClick(table()->viewport(), Qt::Key_F5);
    QCOMPARE(application->pendingUploads(), 0);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("reportsLabel"))->text(),
             QStringLiteral("Every report has been sent."));
    // Its key is lower than the others, and still no report already accepted is posted along with
    // it.
    registerMatch(newMatch(0x05));
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    QVERIFY(waitForReplies());
    QCOMPARE(postedIds(), QList<int>{0x05});
    // One access manager serves every upload.
    QCOMPARE(application->findChildren<QNetworkAccessManager *>().size(), managers);
}

void TestRegistration::closingWithUploadInFlight()
{
    HttpResponse silent;
    silent.silent = true;
    server->setResponse(reportPath, silent);
    // The upload could stay open for 60 seconds, so finishing in under 10 shows that closing does
    // not wait for it.
    start(60000);
    registerMatch(newMatch(0x70));
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    QCOMPARE(application->pendingUploads(), 1);

    QElapsedTimer timer;
    timer.start();
    // The measured time covers both closing the window and destroying the application, since
    // either could block on the open request.
    window->close();
    application.reset();
    window = nullptr;
    QVERIFY2(timer.elapsed() < 10000, QByteArray::number(timer.elapsed()));
}

void TestRegistration::storedNotSentOnceClosed()
{
    start();
    window->close();
    // Handed over while the window closes: kept for the next start, not sent.
    history()->take(*std::unique_ptr<Match>(newMatch(0x71)));
    // Asked for while the application still exists, as the store object goes with it. There is no
    // flush() after take() here: the match has to reach the file by the time the application is
    // destroyed.
    const QString path = application->matchStore()->filePath();
    application.reset();
    window = nullptr;
    QCOMPARE(server->requestCount(reportPath), 0);
    // Opens the file afresh, as the next start would. Kept means that the existing database was
    // taken over, and the one entry must still be marked as not reported.
    MatchStore store(path);
    QCOMPARE(store.open(), MatchStore::Opened::Kept);
    const std::vector<MatchStore::Entry> entries = store.load();
    QCOMPARE(entries.size(), std::size_t(1));
    QCOMPARE(entries.front().match->id, qint64(0x71));
    QVERIFY(!entries.front().match->reported);
    QVERIFY(!entries.front().document.isEmpty());
}


// Creates a full QApplication, which the widgets need. The generated moc file is included because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
