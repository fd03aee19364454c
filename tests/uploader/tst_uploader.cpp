// The report uploader against the real loopback league: the body on the
// wire, the queue, what each answer of the league leads to, and the pauses
// between tries, each report on its own schedule; redirects, a proxy and a
// league that trickles its answer.

#include "httpproxy.h"
#include "httpserver.h"
#include "programdebug.h"
#include "reporting/reportbody.h"
#include "reporting/reportfailure.h"
#include "reporting/reportuploader.h"
#include "reporting/retryschedule.h"
#include "reporting/matchreport.h"
#include "scanner/match.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

// Lets a whole HttpResponse travel in a QVariant, which the response column of refusal_data() and
// its QFETCH need.
Q_DECLARE_METATYPE(HttpResponse)
Q_DECLARE_METATYPE(ReportFailure::Kind)

namespace {

// The uploader is given only the server's root address and adds this path itself; the server's
// answers and counts are registered under it.
const QByteArray reportPath = "/ostrel/ostrel-report.php";

HttpResponse answer(int status, const QByteArray &body = "thanks")
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

// Builds the same report for the same id and map every time, with a fixed end time in UTC. body()
// depends on that: it calls this once for the expected document and again for the one it sends,
// and compares them byte for byte.
QJsonObject reportOf(int id, const QString &map)
{
    Match match;
    match.id = id;
    match.map = map;
    match.frames = 1234;
    match.winner = 1;
    match.endedAt = QStringLiteral("20:15:00.10");
    Player user(QStringLiteral("0000beef"), QStringLiteral("76561198000000001"),
                QStringLiteral("0"), QStringLiteral("1"));
    user.team = 0;
    user.isObserver = false;
    user.isReporter = true;
    match.addPlayer(user);
    Player observer(QStringLiteral("0000cafe"), QStringLiteral("76561198000000002"),
                    QStringLiteral("3"), QStringLiteral("2"));
    match.addPlayer(observer);
    return matchReport(match, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
}

QByteArray documentOf(int id, const QString &map = QStringLiteral("2p_calderis_refinery"))
{
    // toJson() writes the indented form here, with members on lines of their own;
    // buildReportBody() is tested against exactly that form.
    return QJsonDocument(reportOf(id, map)).toJson();
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The seed depends on the size alone, so a given size yields the same bytes in every run and a
    // failure can be repeated.
    QRandomGenerator generator(quint32(size) + 11);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

int idOf(const HttpRequest &request)
{
    // Gives -2 for a body that is no JSON object or has no numeric id. No test uses that id, so a
    // damaged body cannot pass for a known report.
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("id")).toInt(-2);
}

} // namespace

// Each test and each data row gets a fresh server, directory and access manager from init(). The
// uploaders are locals of the tests, so they are gone before init() replaces the network they
// point to.
class TestUploader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void body_data();
    void body();
    void replayAboveTheLimit_data();
    void replayAboveTheLimit();
    void twoAtATimeAndNeverOneMatchTwice();
    void oneAtATimeWhileRefused();
    void refusal_data();
    void refusal();
    void pausesGrow();
    void finalRefusalWaitsForSendNow();
    void ownScheduleWhileOthersAreAccepted();
    void storedFinalRefusalWaits();
    void answerForms_data();
    void answerForms();
    void redirect_data();
    void redirect();
    void followsRedirect_data();
    void followsRedirect();
    void throughProxy();
    void tricklingLeagueGivesItsSlotBack();
    void tryLimitGrowsWithTheBody();
    void retrySchedule_data();
    void retrySchedule();
    void answerText_data();
    void answerText();

private:
    ReportUploader::Settings settings() const;
    QString writeReplay(const QString &name, const QByteArray &bytes) const;

    std::unique_ptr<HttpServer> server;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QNetworkAccessManager> network;
};

void TestUploader::initTestCase()
{
    keepProgramDebugOn();
}

void TestUploader::init()
{
    server = std::make_unique<HttpServer>();
    QVERIFY(server->start());
    // Reports are taken unless a test sets another answer or a handler for them.
    server->setResponse(reportPath, answer(200));
    dir = std::make_unique<QTemporaryDir>();
    // A new manager for each row keeps the proxy set in throughProxy(), and connections left open
    // to an earlier server, out of the following tests.
    network = std::make_unique<QNetworkAccessManager>();
}

ReportUploader::Settings TestUploader::settings() const
{
    // The first pause of a minute is longer than these tests wait, so a refused report is not sent
    // again by itself and requests can be counted exactly. Tests about retrying shorten it.
    ReportUploader::Settings settings;
    settings.leagueUrl = server->url();
    settings.transferTimeoutMs = 5000;
    settings.firstPauseMs = 60000;
    return settings;
}

QString TestUploader::writeReplay(const QString &name, const QByteArray &bytes) const
{
    // Returns the full path, or an empty string when the file could not be opened or written
    // whole. The file is closed when this function returns, before an uploader reads it.
    QFile file(dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

void TestUploader::body_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<int>("replaySize"); // -1: no replay

    QTest::newRow("no replay") << QStringLiteral("2p_calderis_refinery") << -1;
    QTest::newRow("empty replay") << QStringLiteral("2p_calderis_refinery") << 0;
    // The small sizes go through the paddings of base64: 1 byte ends in two equals signs, 2 bytes
    // in one, 3 in none. 196608 is 3 times 65536, so the sizes round it leave remainders of 2, 0
    // and 1 and repeat the three cases in a large replay.
    for (int size : {1, 2, 3, 4, 196607, 196608, 196609, 2 * 1024 * 1024 + 1})
        QTest::addRow("%d bytes", size) << QStringLiteral("2p_calderis_refinery") << size;
    // Qt writes members sorted by key, which puts "replay" before "reporter". This map's text
    // imitates the start of the "reporter" member, newline and indent included, so a body builder
    // that looked for it carelessly would put the replay inside the map's name.
    QTest::newRow("map that looks like a member")
        << QStringLiteral("x\n    \"reporter\": {\"a\\\\\"") << 10;
    // Letters of two, and one of four, bytes in UTF-8 must come through unchanged, and must not
    // shift the place where the replay goes.
    QTest::newRow("map in other scripts") << QStringLiteral("карта \u00e9 \U0001F600") << 10;
}

// The bytes on the wire are the document Qt's writer makes with "replay" in it.
void TestUploader::body()
{
    QFETCH(QString, map);
    QFETCH(int, replaySize);

    // The size -1 stands for no file at all, so it must not reach randomBytes(); the path then
    // names a file that was never written.
    const QByteArray replay = randomBytes(qMax(0, replaySize));
    const QString path = replaySize < 0 ? dir->filePath(QStringLiteral("missing.rec"))
                                        : writeReplay(QStringLiteral("r.rec"), replay);
    QJsonObject expected = reportOf(0x77, map);
    // A replay of 0 bytes still adds the member, with an empty string, and counts as Sent; only a
    // missing file leaves it out.
    if (replaySize >= 0)
        expected.insert(QStringLiteral("replay"), QString::fromLatin1(replay.toBase64()));

    const ReportBody body = buildReportBody(QJsonDocument(reportOf(0x77, map)).toJson(), path);
    QCOMPARE(body.replay, replaySize < 0 ? ReportBody::Missing : ReportBody::Sent);
    QCOMPARE(body.bytes, QJsonDocument(expected).toJson());

    // The builder was checked alone above; now the same report goes through the uploader, so the
    // bytes the server received can be compared with the same expected document.
    ReportUploader uploader(network.get(), settings());
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    uploader.add(QStringLiteral("00000077"), documentOf(0x77, map), path);
    QVERIFY(accepted.wait(10000));
    // value(0) gives an empty request if none came, so the comparisons fail instead of reading
    // past the end of the list.
    const HttpRequest request = server->requests(reportPath).value(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request.body, QJsonDocument(expected).toJson());
}

void TestUploader::replayAboveTheLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("sent");

    QTest::newRow("just below") << 999 << true;
    // The limit itself is already too large: with a limit of 1000 a replay of 999 bytes goes along
    // and one of 1000 does not.
    QTest::newRow("at the limit") << 1000 << false;
    QTest::newRow("far above") << 300000 << false;
}

void TestUploader::replayAboveTheLimit()
{
    QFETCH(int, size);
    QFETCH(bool, sent);

    const QByteArray document = documentOf(0x78);
    const QString path = writeReplay(QStringLiteral("big.rec"), randomBytes(size));
    // The third argument replaces the usual limit, so small files are enough to reach it.
    const ReportBody body = buildReportBody(document, path, 1000);
    QCOMPARE(body.replay, sent ? ReportBody::Sent : ReportBody::TooLarge);
    // A replay that is too large does not hold the report back: the body is then the document as
    // it was, without any "replay" member.
    QCOMPARE(body.bytes == document, !sent);
    // The size is reported even when the replay was left out.
    QCOMPARE(body.replaySize, qint64(size));
    // The replay stays where it is.
    QCOMPARE(QFileInfo(path).size(), qint64(size));
}

void TestUploader::twoAtATimeAndNeverOneMatchTwice()
{
    HttpResponse slow = answer(200);
    // The delay keeps uploads on the wire long enough to overlap; with immediate answers two at a
    // time might never be seen.
    slow.delayMs = 150;
    server->setResponse(reportPath, slow);
    ReportUploader uploader(network.get(), settings());
    int mostOnTheWire = 0;
    // The signal comes before the new upload is counted in uploadsInFlight(), hence the 1 added
    // for the one about to start.
    connect(&uploader, &ReportUploader::sending, this,
            [&] { mostOnTheWire = qMax(mostOnTheWire, uploader.uploadsInFlight() + 1); });
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    const QString replay = writeReplay(QStringLiteral("r.rec"), randomBytes(100000));
    for (int id = 1; id <= 6; ++id)
        uploader.add(Match::keyFor(id), documentOf(id), replay);
    QCOMPARE(uploader.activeCount(), 6);
    // Pressing F5 and registering again while they go changes nothing.
    QVERIFY(server->waitForRequests(1, 10000, reportPath));
    // The count covers all six reports still to be delivered, those on the wire included, yet none
    // of them is sent a second time, as the six requests below show.
    QCOMPARE(uploader.sendAllNow(), 6);
    uploader.add(Match::keyFor(1), documentOf(1), replay);
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 6, 20000);
    // Exactly 2: more would break the limit, and 1 would mean that uploads no longer overlap.
    QCOMPARE(mostOnTheWire, 2);
    QCOMPARE(server->requestCount(reportPath), 6);
    QList<int> ids;
    for (const HttpRequest &request : server->requests(reportPath))
        ids << idOf(request);
    // Two uploads run side by side, so the order of arrival is not fixed and the ids are sorted
    // before they are compared.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(uploader.activeCount(), 0);
    QVERIFY(uploader.waitingKeys().isEmpty());
}

void TestUploader::oneAtATimeWhileRefused()
{
    HttpResponse slow = answer(503);
    slow.delayMs = 100;
    server->setResponse(reportPath, slow);
    ReportUploader uploader(network.get(), settings());
    // The first two reports start together before any answer is known, so starts are measured only
    // from the first refusal on.
    bool refusedOnce = false;
    int mostWhileRefused = 0;
    connect(&uploader, &ReportUploader::refused, this, [&] { refusedOnce = true; });
    connect(&uploader, &ReportUploader::sending, this, [&] {
        if (refusedOnce)
            mostWhileRefused = qMax(mostWhileRefused, uploader.uploadsInFlight() + 1);
    });
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    for (int id = 1; id <= 5; ++id)
        uploader.add(Match::keyFor(id), documentOf(id), QString());
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 5, 20000);
    // Of the first pair, one is still on the wire when the other is refused. The maximum of 1
    // shows that the third report waited for that one as well.
    QCOMPARE(mostWhileRefused, 1);
    QCOMPARE(server->requestCount(reportPath), 5);
    QCOMPARE(uploader.waitingKeys().size(), 5);
    // Each waits for its next try, not for the next report.
    uploader.add(Match::keyFor(9), documentOf(9), QString());
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 6, 10000);
    QCOMPARE(server->requestCount(reportPath), 6);
}

void TestUploader::refusal_data()
{
    QTest::addColumn<QString>("league");   // "server", "closed port", "none"
    QTest::addColumn<HttpResponse>("response");
    // Compared as a prefix, so a row may leave out how the reason goes on.
    QTest::addColumn<QString>("reason");   // the start of the reason; empty: accepted
    QTest::addColumn<bool>("final");       // refused for good: no try by itself

    HttpResponse moved = answer(301, "moved");
    moved.location = "/elsewhere";
    HttpResponse silent;
    silent.silent = true;
    HttpResponse dropped;
    dropped.drop = true;
    HttpResponse page = answer(400, "<html><body><h1>Bad Request</h1></body></html>");
    page.contentType = "text/html";
    // The words of the page must come out without its title, its style and its tags, with the
    // headings and paragraphs parted by a space and &amp; turned back into &.
    HttpResponse maintenance = answer(
        404, "<!DOCTYPE html><html><head><title>404</title><style>p {}</style></head>"
             "<body><h1>Closed</h1><p>Back at 22:00 &amp; later</p></body></html>");
    maintenance.contentType = "text/html";
    HttpResponse duplicate = answer(409, "{\"result\": \"refused\", \"message\": \"duplicate match\"}");
    duplicate.contentType = "application/json";
    const QString server = QStringLiteral("server");

    QTest::newRow("200") << server << answer(200) << QString() << false;
    QTest::newRow("204") << server << answer(204, QByteArray()) << QString() << false;
    // The answer's text is not read: a refusal in it still counts as taken.
    QTest::newRow("200 with refusal text")
        << server << answer(200, "{\"result\": \"refused\", \"error\": \"unknown player\"}")
        << QString() << false;
    // 100000 bytes are within what the uploader reads of an answer; the row with 3000000 bytes
    // further down is not.
    QTest::newRow("long answer") << server << answer(200, QByteArray(100000, 'a')) << QString()
                                 << false;
    // Tried again after the pause.
    QTest::newRow("500") << server << answer(500, "db down")
                         << QStringLiteral("League failed (500 Internal Server Error): db down")
                         << false;
    QTest::newRow("502") << server << answer(502) << QStringLiteral("League busy (502 Bad Gateway)")
                         << false;
    QTest::newRow("503") << server << answer(503, "busy")
                         << QStringLiteral("League busy (503 Service Unavailable)") << false;
    QTest::newRow("408") << server << answer(408) << QStringLiteral("League busy (408 Request Timeout)")
                         << false;
    QTest::newRow("429") << server << answer(429)
                         << QStringLiteral("League busy (429 Too Many Requests)") << false;
    // A 301 lets a client turn the POST into a GET, so it is not followed. The new address goes
    // into the reason instead, and the report is tried again later.
    QTest::newRow("301") << server << moved
                         << QStringLiteral("League address wrong (301 Moved Permanently): the "
                                           "league's address has moved to http://127.0.0.1:")
                         << false;
    // A refused access does not say anything about the report itself, so it keeps its automatic
    // retries; the same goes for the address errors below.
    QTest::newRow("401") << server << answer(401, QByteArray())
                         << QStringLiteral("League refuses access (401 Unauthorized)") << false;
    QTest::newRow("403 without text") << server << answer(403, QByteArray())
                                      << QStringLiteral("League refuses access (403 Forbidden)")
                                      << false;
    QTest::newRow("404") << server << answer(404, "Not Found")
                         << QStringLiteral("League address wrong or league closed (404 Not Found)")
                         << false;
    QTest::newRow("404 page in maintenance")
        << server << maintenance
        << QStringLiteral("League address wrong or league closed (404 Not Found): Closed Back at "
                          "22:00 & later")
        << false;
    QTest::newRow("405") << server << answer(405, QByteArray())
                         << QStringLiteral("League address wrong or league closed (405 Method Not Allowed)")
                         << false;
    // The words after the code are taken from the status line the server sends, as "422 Nope" in
    // answerForms_data() shows; "Unknown" is what the test's server writes there.
    QTest::newRow("410") << server << answer(410, QByteArray())
                         << QStringLiteral("League address wrong or league closed (410 Unknown)")
                         << false;
    QTest::newRow("other 4xx") << server << answer(418, QByteArray())
                               << QStringLiteral("League address wrong or league closed (418 Unknown)")
                               << false;
    // The status 200 alone is not enough: an answer that exceeds the limit is not counted as
    // taken, and the report is tried again.
    QTest::newRow("answer without end") << server << answer(200, QByteArray(3000000, 'a'))
                                        << QStringLiteral("League answer not understood (answer too long)")
                                        << false;
    QTest::newRow("no answer") << server << silent
                               << QStringLiteral("League not reachable (no answer in time)") << false;
    QTest::newRow("connection dropped")
        << server << dropped << QStringLiteral("League not reachable (connection closed)") << false;
    // The response is not used in this row, since nobody listens at the address that refusal()
    // sets.
    QTest::newRow("closed port") << QStringLiteral("closed port") << HttpResponse()
                                 << QStringLiteral("League not reachable (connection refused)") << false;
    // Refused for good.
    QTest::newRow("no league address") << QStringLiteral("none") << HttpResponse()
                                       << QStringLiteral("no league address set") << true;
    // Line breaks and runs of blanks shrink to single spaces, so the reason stays on one line.
    QTest::newRow("400 with text")
        << server << answer(400, "  unknown map\r\n  '2p_nowhere'\n")
        << QStringLiteral("Refused by the league (400 Bad Request): unknown map '2p_nowhere'")
        << true;
    QTest::newRow("400 with a web page")
        << server << page << QStringLiteral("Refused by the league (400 Bad Request)") << true;
    QTest::newRow("409 with JSON")
        << server << duplicate
        << QStringLiteral("Refused by the league (409 Unknown): duplicate match") << true;
    // Only ten of the 5000 letters are expected here; that the text is cut at all is checked by
    // the length limit in refusal().
    QTest::newRow("413 with a long answer")
        << server << answer(413, QByteArray(5000, 'x'))
        << QStringLiteral("Refused by the league (413 Payload Too Large): xxxxxxxxxx") << true;
    // Unlike the 200 that is too long, this one stays a final refusal: the status decides, though
    // the text could not be read to its end.
    QTest::newRow("4xx beyond the answer limit")
        << server << answer(422, QByteArray(3000000, 'x'))
        << QStringLiteral("Refused by the league (422 Unknown)") << true;
}

// The first answer decides: taken, tried again after its pause, or refused
// for good and left alone for as long as the pauses would have allowed
// several tries.
void TestUploader::refusal()
{
    QFETCH(QString, league);
    QFETCH(HttpResponse, response);
    QFETCH(QString, reason);
    QFETCH(bool, final);

    server->setResponse(reportPath, response);
    ReportUploader::Settings settings = this->settings();
    // The short time-out ends the row without an answer quickly, and the short first pause brings
    // the second try within the test's waits.
    settings.transferTimeoutMs = 800;
    settings.firstPauseMs = 300;
    QTcpServer closed;
    if (league == QLatin1String("none")) {
        settings.leagueUrl = QUrl();
    } else if (league == QLatin1String("closed port")) {
        // Listening for a moment gets a free port from the system; once it is closed again, a
        // connection to it is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        settings.leagueUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
    }
    ReportUploader uploader(network.get(), settings);
    QSignalSpy sending(&uploader, &ReportUploader::sending);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    // A message handler is a plain function pointer, so the lambda cannot capture anything and
    // reaches the list through statics. The mutex is there because messages can come from other
    // threads.
    static QMutex mutex;
    static QStringList *captured = nullptr;
    QStringList replies;
    captured = &replies;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) {
            QMutexLocker lock(&mutex);
            // Keeps only the lines that show a league's answer and drops all other output while
            // the handler is installed. They are debug lines, which initTestCase() keeps switched
            // on.
            if (captured && text.startsWith(QLatin1String("json reply: ")))
                *captured << text;
        });
    const QDateTime before = QDateTime::currentDateTime();
    const QString key = QStringLiteral("00000051");
    uploader.add(key, documentOf(0x51), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count() + refused.count(), 1, 15000);
    // Set back once the first try is over, so replies holds the lines of that try only; what the
    // second try logs goes to the usual handler.
    qInstallMessageHandler(previous);
    captured = nullptr;
    // True for the row without a league address as well, so a try is announced there too.
    QCOMPARE(sending.count(), 1);

    if (reason.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        // The third argument tells whether the report had been refused before; here it was taken
        // at the first try. finalRefusalWaitsForSendNow() sees it true.
        QCOMPARE(accepted.first().at(2).toBool(), false);
        QCOMPARE(replies.size(), 1);
        // The debug line shows the start of a long answer only.
        QVERIFY(replies.first().size() <= 4200);
        QVERIFY(replies.first().startsWith(QStringLiteral("json reply: ")
                                           + QString::fromLatin1(response.body.left(100))));
        QVERIFY(uploader.waitingKeys().isEmpty());
        return;
    }
    QCOMPARE(refused.count(), 1);
    const QString given = refused.first().at(1).toString();
    QVERIFY2(given.startsWith(reason), qPrintable(given));
    // Never more of the league's words than a line.
    QVERIFY2(given.size() <= reason.size() + 170, qPrintable(given));
    const ReportFailure failure = refused.first().at(3).value<ReportFailure>();
    // The text in the second argument and the failure in the fourth must agree, since receivers
    // may use either one.
    QCOMPARE(failure.text(), given);
    QCOMPARE(failure.isFinal(), final);
    QCOMPARE(replies.size(), 0);
    // A refused report stays with the uploader in both cases; only the planned next try differs.
    QCOMPARE(uploader.waitingKeys(), QStringList{key});
    QCOMPARE(uploader.tries(key), 1);
    QCOMPARE(uploader.isRefusedForGood(key), final);
    const QDateTime nextTry = refused.first().at(2).toDateTime();
    if (final) {
        // An invalid time is how the signal says that no try will follow by itself.
        QVERIFY(!nextTry.isValid());
        // The pauses of 300, 600 and 1200 ms would have allowed three more tries.
        QTest::qWait(2500);
        QCOMPARE(sending.count(), 1);
        QCOMPARE(refused.count(), 1);
    } else {
        // Measured from before add(), so the bound holds however long the answer took: the pause
        // of 300 ms starts no earlier than that.
        QVERIFY(nextTry >= before.addMSecs(300));
        QVERIFY(refused.wait(10000));
        QCOMPARE(sending.count(), 2);
        QCOMPARE(uploader.tries(key), 2);
        // The second try went when its pause was over, not before.
        QVERIFY(QDateTime::currentDateTime() >= nextTry);
    }
}

void TestUploader::pausesGrow()
{
    server->setResponse(reportPath, answer(500));
    ReportUploader::Settings settings = this->settings();
    // Each pause doubles the one before until the longest is reached: 100, 200, 400, then 400
    // again instead of 800.
    settings.firstPauseMs = 100;
    settings.longestPauseMs = 400;
    settings.longFailureTries = 3;
    ReportUploader uploader(network.get(), settings);
    QList<qint64> pauses;
    connect(&uploader, &ReportUploader::refused, this,
            [&](const QString &, const QString &, const QDateTime &nextTry) {
                // Measured as soon as the signal arrives. Some of the pause may have passed by
                // then, so the check allows up to 50 ms less than the full value but nothing above
                // it.
                pauses << QDateTime::currentDateTime().msecsTo(nextTry);
            });
    QSignalSpy failingLong(&uploader, &ReportUploader::failingLong);
    uploader.add(QStringLiteral("00000061"), documentOf(0x61), QString());
    // No F5: the retry timer sends it again and again.
    QTRY_COMPARE_WITH_TIMEOUT(pauses.size(), 5, 15000);
    const QList<qint64> expected{100, 200, 400, 400, 400};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(pauses.at(i) > expected.at(i) - 50 && pauses.at(i) <= expected.at(i),
                 qPrintable(QString::number(pauses.at(i))));
    // Five tries fail in a row with the threshold at three, yet the signal comes once and not
    // again for each failure after it.
    QCOMPARE(failingLong.count(), 1);
    QCOMPARE(failingLong.first().first().toString(), QStringLiteral("00000061"));
    QCOMPARE(server->requestCount(reportPath), 5);
}

// A report the league refused with a 4xx stays put while others come and are
// taken, and goes once more for each explicit send.
void TestUploader::finalRefusalWaitsForSendNow()
{
    // Atomic, so the test can switch the answer whichever thread the handler runs in.
    QAtomicInt refuse(1);
    server->setHandler([&refuse](const HttpRequest &request) -> std::optional<HttpResponse> {
        if (request.path == reportPath && idOf(request) == 0x40 && refuse.loadRelaxed())
            return answer(400, "bad report");
        // Without a value the server falls back on the answer set in init(), so all other reports
        // are taken.
        return std::nullopt;
    });
    ReportUploader::Settings settings = this->settings();
    settings.firstPauseMs = 100;
    settings.longestPauseMs = 400;
    ReportUploader uploader(network.get(), settings);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    const QString key = Match::keyFor(0x40);
    // Counts by the id in the body, because all reports go to the same path.
    const auto postsOf = [this](int id) {
        int count = 0;
        for (const HttpRequest &request : server->requests(reportPath))
            count += idOf(request) == id ? 1 : 0;
        return count;
    };

    uploader.add(key, documentOf(0x40), QString());
    QVERIFY(refused.wait(10000));
    QVERIFY(!refused.first().at(2).toDateTime().isValid());
    // Two seconds of back-off would have allowed six tries; other reports
    // are taken meanwhile.
    for (int id = 0x41; id <= 0x48; ++id) {
        uploader.add(Match::keyFor(id), documentOf(id), QString());
        // Eight waits of 250 ms make the two seconds. With pauses of 100, 200 and then 400 ms,
        // tries would have been due at about 100, 300, 700, 1100, 1500 and 1900 ms.
        QTest::qWait(250);
    }
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 8, 10000);
    QCOMPARE(postsOf(0x40), 1);
    QCOMPARE(uploader.waitingKeys(), QStringList{key});

    // F5: once more, refused again, and again left alone.
    QCOMPARE(uploader.sendAllNow(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 2, 10000);
    QVERIFY(!refused.last().at(2).toDateTime().isValid());
    QCOMPARE(refused.last().at(1).toString(),
             QStringLiteral("Refused by the league (400 Bad Request): bad report"));
    // Tries are counted across explicit sends; the second refusal raises the count and does not
    // start it again.
    QCOMPARE(uploader.tries(key), 2);
    QTest::qWait(1500);
    QCOMPARE(postsOf(0x40), 2);

    // "Send again" once the league takes it.
    refuse.storeRelaxed(0);
    // Unlike sendAllNow() this names the reports to send; here it is the same single one.
    QCOMPARE(uploader.sendNow({key}), 1);
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 9, 10000);
    QCOMPARE(accepted.last().first().toString(), key);
    // True because the report had been refused before it was taken.
    QCOMPARE(accepted.last().at(2).toBool(), true);
    QCOMPARE(postsOf(0x40), 3);
    QVERIFY(uploader.waitingKeys().isEmpty());
}

// A report the league could not take waits for its own next try, and its
// pauses keep growing, however many other reports are taken meanwhile.
void TestUploader::ownScheduleWhileOthersAreAccepted()
{
    // Only the report 0x71 is answered with 503; the others get the usual 200.
    server->setHandler([](const HttpRequest &request) -> std::optional<HttpResponse> {
        if (request.path == reportPath && idOf(request) == 0x71)
            return answer(503);
        return std::nullopt;
    });
    ReportUploader::Settings settings = this->settings();
    // Long enough for three other reports to be taken before the second try of 0x71 is due, which
    // the check of a single send below needs.
    settings.firstPauseMs = 1500;
    ReportUploader uploader(network.get(), settings);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QList<QDateTime> sent;
    QList<QDateTime> nextTries;
    QList<qint64> pauses;
    // Records when each try of 0x71 starts, to hold it against the time announced with the refusal
    // before.
    connect(&uploader, &ReportUploader::sending, this, [&](const QString &key) {
        if (key == Match::keyFor(0x71))
            sent << QDateTime::currentDateTime();
    });
    connect(&uploader, &ReportUploader::refused, this,
            [&](const QString &, const QString &, const QDateTime &nextTry) {
                nextTries << nextTry;
                pauses << QDateTime::currentDateTime().msecsTo(nextTry);
            });

    uploader.add(Match::keyFor(0x71), documentOf(0x71), QString());
    QTRY_COMPARE_WITH_TIMEOUT(nextTries.size(), 1, 10000);
    for (int id = 0x72; id <= 0x74; ++id)
        uploader.add(Match::keyFor(id), documentOf(id), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 3, 10000);
    // Three reports were taken since the refusal, and none of them pulled the waiting one forward.
    QCOMPARE(sent.size(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(nextTries.size(), 2, 10000);
    uploader.add(Match::keyFor(0x75), documentOf(0x75), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 4, 10000);
    QCOMPARE(sent.size(), 2);
    // The try may start late but not early: its time has to be at or after the one given with the
    // first refusal.
    QVERIFY2(sent.at(1) >= nextTries.at(0),
             qPrintable(QStringLiteral("sent %1 ms before its time")
                            .arg(sent.at(1).msecsTo(nextTries.at(0)))));
    // The second pause is twice the first, not the first again.
    QVERIFY2(pauses.at(1) > 2950 && pauses.at(1) <= 3000, qPrintable(QString::number(pauses.at(1))));
    QCOMPARE(uploader.tries(Match::keyFor(0x71)), 2);
    // Two tries of 0x71 and one request for each of the four others.
    QCOMPARE(server->requestCount(reportPath), 6);
}

// After a restart a report refused for good waits for an explicit send.
void TestUploader::storedFinalRefusalWaits()
{
    ReportUploader uploader(network.get(), settings());
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    const QDateTime since = QDateTime::currentDateTime().addDays(-1);
    // Hands over what was known before the restart: three tries so far and failing since a day
    // ago. Both must be kept as given, as the checks below show.
    uploader.addRefused(Match::keyFor(0x91), documentOf(0x91), QString(), 3, since);
    uploader.add(Match::keyFor(0x92), documentOf(0x92), QString());
    QVERIFY(accepted.wait(10000));
    // The second report has been taken, so the uploader is working; the extra wait gives a wrongly
    // sent first report time to show up in the count.
    QTest::qWait(300);
    QCOMPARE(server->requestCount(reportPath), 1);
    QVERIFY(uploader.isRefusedForGood(Match::keyFor(0x91)));
    QCOMPARE(uploader.tries(Match::keyFor(0x91)), 3);
    QCOMPARE(uploader.failingSince(Match::keyFor(0x91)), since);

    QCOMPARE(uploader.sendAllNow(), 1);
    QVERIFY(accepted.wait(10000));
    QCOMPARE(accepted.last().first().toString(), Match::keyFor(0x91));
    QCOMPARE(idOf(server->requests(reportPath).last()), 0x91);
}

// The league's end of one connection, written by hand: takes the whole
// request, then answers with the given pieces and, if asked, closes.
class RawLeague : public QObject
{
public:
    // Serves a single try: once a request has been answered, later data is collected but not
    // answered again. It has no Q_OBJECT because it declares no signals or slots of its own.
    RawLeague(const QList<QByteArray> &pieces, bool close) : pieces(pieces), close(close)
    {
        // No port is given, so the system picks a free one, which url() then reads back.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, &RawLeague::read);
        });
    }

    QUrl url() const
    {
        // Names the full path; answerForms() takes it off again, because the uploader adds it
        // itself.
        return QUrl(QStringLiteral("http://127.0.0.1:%1/ostrel/ostrel-report.php").arg(server.serverPort()));
    }

    // Everything received so far, head and body, public so that the test can check that the report
    // arrived whole.
    QByteArray request;

private:
    void read()
    {
        // A request may arrive in any number of parts, so they are collected and the checks below
        // start over with each one until the request is complete.
        request += socket->readAll();
        const int end = request.indexOf("\r\n\r\n");
        const int at = request.indexOf("Content-Length: ");
        if (end < 0 || at < 0 || answered)
            return;
        // The number starts 16 characters after the start of the header's name and ends before the
        // carriage return: with the header at 100 and the return at 119, three digits are taken
        // from 116.
        const int length = request.mid(at + 16, request.indexOf('\r', at) - at - 16).toInt();
        // The whole request is the head, the 4 characters of the blank line that ends it, and the
        // announced length.
        if (request.size() < end + 4 + length)
            return;
        // Set before the pieces go out: the qWait() below runs the event loop, which could enter
        // read() again and send them twice.
        answered = true;
        for (const QByteArray &piece : pieces) {
            // The uploader may hang up before all pieces are sent, for instance when the answer is
            // too long; the rest is then dropped.
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            socket->write(piece);
            // Pushing each piece out and pausing a little makes it likely that it arrives as a
            // read of its own, which is what the rows with split answers are about.
            socket->flush();
            socket->waitForBytesWritten(1000);
            QTest::qWait(5);
        }
        // When the connection stays open, the uploader has to find the end of the answer from the
        // answer itself, or run into its time-out.
        if (close)
            socket->disconnectFromHost();
    }

    QTcpServer server;
    // Belongs to the server, which deletes it; only the latest connection is kept here.
    QTcpSocket *socket = nullptr;
    QList<QByteArray> pieces;
    bool close;
    bool answered = false;
};

void TestUploader::answerForms_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("reason"); // its start; empty: accepted

    // Two chunks of 5 and 2 bytes make "stored.". The name after the semicolon and the trailer
    // after the last chunk are allowed by HTTP and must be skipped, not taken for content.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "5;name=x\r\nstore\r\n2\r\nd.\r\n0\r\nX-Trailer: 1\r\n\r\n";
    // The same answer cut after every byte, so each place where a read can end is covered, even
    // between a carriage return and its line feed.
    QList<QByteArray> bytes;
    for (char c : chunked)
        bytes << QByteArray(1, c);
    const QString closed = QStringLiteral("League not reachable (");

    QTest::newRow("content length")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nstored"} << false << QString();
    // The cuts fall inside the status text, before the blank line and inside the body.
    QTest::newRow("head and body apart")
        << QList<QByteArray>{"HTTP/1.1 201 Cre", "ated\r\nContent-Length: 6\r\n", "\r\nsto", "red"}
        << false << QString();
    QTest::newRow("chunked") << QList<QByteArray>{chunked} << false << QString();
    QTest::newRow("chunked a byte at a time") << bytes << false << QString();
    // With neither a length nor chunks the closing of the connection is the regular end of the
    // body, so here it does not count as a failure.
    QTest::newRow("until closed") << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\nsto", "red"} << true
                                  << QString();
    // The 100 is no final answer; the try has to go on reading and report the 400 after it.
    QTest::newRow("interim answer first")
        << QList<QByteArray>{"HTTP/1.1 100 Continue\r\n\r\n",
                             "HTTP/1.1 400 Bad Request\r\nContent-Length: 2\r\n\r\nno"}
        << false << QStringLiteral("Refused by the league (400 Bad Request): no");
    // A 204 has no body by definition. The connection stays open, so waiting for one would end in
    // a time-out.
    QTest::newRow("no content") << QList<QByteArray>{"HTTP/1.1 204 No Content\r\n\r\n"} << false
                                << QString();
    QTest::newRow("closed in the head") << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-"} << true
                                        << closed;
    // Ten bytes are announced and six arrive, so the status 200 does not count and the report will
    // be tried again.
    QTest::newRow("closed in the body")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nstored"} << true << closed;
    QTest::newRow("closed in a chunk")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nst"} << true
        << closed;
    // An answer from some other kind of server counts as not reachable, like a connection that
    // broke off.
    QTest::newRow("no HTTP") << QList<QByteArray>{"SSH-2.0-OpenSSH\r\n\r\n"} << true << closed;
    // The announced length is enough to give up: no byte of the body is sent and the connection
    // stays open, yet the reason is the length and not a time-out.
    QTest::newRow("announced too long")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n"} << false
        << QStringLiteral("League answer not understood (answer too long)");
    // 493e1 is 300001 in hexadecimal, the size of the chunk. The answer is too long to be read,
    // but its status still makes it a refusal by the league.
    QTest::newRow("chunks too long")
        << QList<QByteArray>{"HTTP/1.1 422 Nope\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "493e1\r\n" + QByteArray(300001, 'x')}
        << false << QStringLiteral("Refused by the league (422 Nope)");
    // The blank line never comes and the connection stays open, so only the time-out can end this
    // try.
    QTest::newRow("head without end") << QList<QByteArray>{"HTTP/1.1 200 OK\r\n"} << false
                                      << QStringLiteral("League not reachable (no answer in time)");
}

// Whatever the league's end sends, the try ends, and tells what it got.
void TestUploader::answerForms()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, close);
    QFETCH(QString, reason);

    RawLeague league(pieces, close);
    ReportUploader::Settings settings = this->settings();
    settings.leagueUrl = league.url().adjusted(QUrl::RemovePath);
    settings.transferTimeoutMs = 1000;
    ReportUploader uploader(network.get(), settings);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    uploader.add(QStringLiteral("00000034"), documentOf(0x34), QString());
    // Exactly one outcome for each try, whatever the pieces were; the one-minute pause from
    // settings() keeps a second try out.
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count() + refused.count(), 1, 10000);
    // Checked in every row: the league had the whole document before it answered, so each outcome
    // is due to the answer alone.
    QVERIFY(league.request.endsWith(documentOf(0x34)));
    if (reason.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        return;
    }
    QCOMPARE(refused.count(), 1);
    const QString given = refused.first().at(1).toString();
    QVERIFY2(given.startsWith(reason), qPrintable(given));
}

void TestUploader::redirect_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location"); // %1: this league's port, %2: another league's,
                                           // %3: a closed port
    QTest::addColumn<QString>("outcome");  // "accepted", "elsewhere" (taken at the other
                                           // league), "not followed", "secure"

    for (int status : {307, 308}) {
        // 307 and 308 require the method and body to be kept, so the report can go on as the same
        // POST.
        QTest::addRow("%d on the same host", status) << status << QStringLiteral("/new/report.php")
                                                     << QStringLiteral("accepted");
        QTest::addRow("%d to the same origin in full", status)
            << status << QStringLiteral("http://127.0.0.1:%1/new/report.php")
            << QStringLiteral("accepted");
        QTest::addRow("%d to another port", status)
            << status << QStringLiteral("http://127.0.0.1:%2/new/report.php")
            << QStringLiteral("not followed");
        QTest::addRow("%d to another host", status)
            << status << QStringLiteral("http://localhost:%1/new/report.php")
            << QStringLiteral("not followed");
        // Followed, to a port where nobody listens: the try fails there.
        QTest::addRow("%d from http to https", status)
            << status << QStringLiteral("https://127.0.0.1:%3/new/report.php")
            << QStringLiteral("secure");
    }
    // These three allow or demand a GET at the new address, which would lose the report's body, so
    // they are not followed even on the same host.
    for (int status : {301, 302, 303})
        QTest::addRow("%d on the same host", status) << status << QStringLiteral("/new/report.php")
                                                     << QStringLiteral("not followed");
    // The address redirects to itself, so following has to stop after a few rounds.
    QTest::newRow("307 in a loop") << 307 << QStringLiteral("/ostrel/ostrel-report.php")
                                   << QStringLiteral("not followed");
}

// A report follows only what keeps it a POST to the league's own host.
void TestUploader::redirect()
{
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(QString, outcome);

    // Stands for somebody else's server. It would take the report, so a redirect wrongly followed
    // to it would show in its count of requests.
    HttpServer other;
    QVERIFY(other.start());
    other.setResponse("/new/report.php", answer(200));
    HttpResponse moved = answer(status, "moved");
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    // Each row uses at most one of the marks; the ports are known only now, which is why the rows
    // cannot contain them.
    moved.location = QString(location)
                         .replace(QLatin1String("%1"), QString::number(server->port()))
                         .replace(QLatin1String("%2"), QString::number(other.port()))
                         .replace(QLatin1String("%3"), QString::number(closedPort))
                         .toUtf8();
    server->setResponse(reportPath, moved);
    server->setResponse("/new/report.php", answer(200));
    ReportUploader uploader(network.get(), settings());
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    uploader.add(QStringLiteral("00000035"), documentOf(0x35), QString());
    QTRY_COMPARE_WITH_TIMEOUT(accepted.count() + refused.count(), 1, 10000);

    // Holds for every row: the report does not reach the other server.
    QCOMPARE(other.requestCount(), 0);
    if (outcome == QLatin1String("accepted")) {
        QCOMPARE(accepted.count(), 1);
        const HttpRequest request = server->requests("/new/report.php").value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(request.body, documentOf(0x35));
        return;
    }
    QCOMPARE(refused.count(), 1);
    const ReportFailure failure = refused.first().at(3).value<ReportFailure>();
    // A redirect that is not followed is no refusal of the report, so another try is planned.
    QVERIFY(!failure.isFinal());
    QVERIFY(refused.first().at(2).toDateTime().isValid());
    QCOMPARE(server->requestCount("/new/report.php"), 0);
    if (outcome == QLatin1String("secure")) {
        // Unreachable tells that the redirect was followed, to a port where nothing listens; had
        // it not been followed, the kind would be AddressWrong as below.
        QCOMPARE(failure.kind, ReportFailure::Unreachable);
        QCOMPARE(server->requestCount(reportPath), 1);
        return;
    }
    QCOMPARE(failure.kind, ReportFailure::AddressWrong);
    // The status kept is that of the redirect itself.
    QCOMPARE(failure.httpStatus, status);
    QVERIFY2(failure.text().contains(QLatin1String("the league's address has moved")),
             qPrintable(failure.text()));
    // A loop is followed a few times, then given up.
    QVERIFY(server->requestCount(reportPath) <= 4);
}

// These rows ask the rule directly, without a server, and so can use hosts and ports that the
// loopback tests cannot.
void TestUploader::followsRedirect_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("follows");

    const QString http = QStringLiteral("http://league.example/ostrel/ostrel-report.php");
    const QString https = QStringLiteral("https://league.example/ostrel/ostrel-report.php");
    QTest::newRow("same origin") << http << QStringLiteral("http://league.example/r.php") << true;
    QTest::newRow("host in capitals") << http << QStringLiteral("http://LEAGUE.example/r.php") << true;
    // Port 80 is the default of http, so naming it does not make another origin.
    QTest::newRow("default port named") << http << QStringLiteral("http://league.example:80/r") << true;
    QTest::newRow("http to https") << http << QStringLiteral("https://league.example/r.php") << true;
    // Going from http to https always changes the port, if only from 80 to 443, so the ports are
    // not compared in that case; the host still has to be the same.
    QTest::newRow("http to https on its port")
        << QStringLiteral("http://league.example:8080/r") << QStringLiteral("https://league.example:8443/r")
        << true;
    QTest::newRow("https to https") << https << QStringLiteral("https://league.example/r.php") << true;
    // Never from https back to http, where the report would travel unencrypted.
    QTest::newRow("https to http") << https << QStringLiteral("http://league.example/r.php") << false;
    // Without a change of scheme the ports must match: 443 by default against 8443 here.
    QTest::newRow("https to another port")
        << https << QStringLiteral("https://league.example:8443/r.php") << false;
    QTest::newRow("http to another port") << http << QStringLiteral("http://league.example:81/r") << false;
    QTest::newRow("another host") << http << QStringLiteral("http://other.example/r.php") << false;
    QTest::newRow("a sub-domain") << http << QStringLiteral("http://www.league.example/r") << false;
    QTest::newRow("another scheme") << http << QStringLiteral("ftp://league.example/r") << false;
    QTest::newRow("no address") << http << QString() << false;
}

void TestUploader::followsRedirect()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, follows);

    QCOMPARE(ReportUploader::followsRedirect(QUrl(from), QUrl(to)), follows);
}

// Reports go through the proxy the access manager is given.
void TestUploader::throughProxy()
{
    HttpProxy proxy;
    QVERIFY(proxy.start());
    // Set on the manager, not on the uploader, which has to use whatever proxy its manager has.
    network->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                    proxy.port()));
    ReportUploader uploader(network.get(), settings());
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    const QString replay = writeReplay(QStringLiteral("r.rec"), randomBytes(50000));
    uploader.add(QStringLiteral("00000036"), documentOf(0x36), replay);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    QVERIFY2(accepted.wait(10000),
             qPrintable(refused.isEmpty() ? QString() : refused.first().at(1).toString()));
    // A client talking to a proxy names the full address in its request line, not just the path;
    // that is how this check knows the report took the way through the proxy, and only once.
    QCOMPARE(proxy.requestLines(),
             QList<QByteArray>{"POST " + server->url(QStringLiteral("/ostrel/ostrel-report.php"))
                                             .toEncoded() + " HTTP/1.1"});
    const HttpRequest request = server->requests(reportPath).value(0);
    // The proxy must not change the body, replay included.
    QCOMPARE(request.body, buildReportBody(documentOf(0x36), replay).bytes);
}

// A league that answers a byte at a time, each in time for the transfer
// time-out, still ends the try: the slots go to the next reports.
void TestUploader::tricklingLeagueGivesItsSlotBack()
{
    QAtomicInt trickle(1);
    server->setHandler([&trickle](const HttpRequest &) -> std::optional<HttpResponse> {
        if (!trickle.loadRelaxed())
            return std::nullopt;
        // 1000 bytes at 200 ms each. Every byte comes well within the transfer time-out of 1000
        // ms, so only a limit on the whole try can end it.
        HttpResponse slow = answer(200, QByteArray(1000, 'a'));
        slow.trickleMs = 200;
        return slow;
    });
    ReportUploader::Settings settings = this->settings();
    settings.transferTimeoutMs = 1000;
    ReportUploader uploader(network.get(), settings);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    QSignalSpy refused(&uploader, &ReportUploader::refused);
    QElapsedTimer clock;
    clock.start();
    // Two reports, because two may be on the wire at once: together they take up all the slots.
    for (int id = 1; id <= 2; ++id)
        uploader.add(Match::keyFor(id), documentOf(id), QString());
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 2, 15000);
    // The whole answer would have taken 200 s.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    for (const QList<QVariant> &signal : refused) {
        const ReportFailure failure = signal.at(3).value<ReportFailure>();
        QCOMPARE(failure.kind, ReportFailure::TimedOut);
        QVERIFY(signal.at(2).toDateTime().isValid());
    }
    // Both slots are free again, which the third report needs in order to start at all.
    QCOMPARE(uploader.uploadsInFlight(), 0);
    // From now on the handler leaves the answer to the server, which takes the report. The first
    // two stay in their pause of a minute, so the only one accepted is the third.
    trickle.storeRelaxed(0);
    uploader.add(Match::keyFor(3), documentOf(3), QString());
    QVERIFY(accepted.wait(10000));
    QCOMPARE(accepted.first().first().toString(), Match::keyFor(3));
}

void TestUploader::tryLimitGrowsWithTheBody()
{
    // With a time-out of 60000 ms the limit starts at twice that, 120000 ms; a body of 5000 bytes
    // adds less than a second to it.
    const qint64 small = ReportUploader::tryLimitMs(5000, 60000);
    // 3 MB are 3072 KB, which take about 154 s at 20 KB/s and 384 s at 8 KB/s. The checks below
    // round these to 150 s and 400 s on top of the 120 s.
    const qint64 replay = ReportUploader::tryLimitMs(3 * 1024 * 1024, 60000);
    QVERIFY2(small >= 120000 && small < 121000, qPrintable(QString::number(small)));
    // A 3 MB report over a slow uplink (20 KB/s) still has the time it needs...
    QVERIFY2(replay >= 120000 + 150000, qPrintable(QString::number(replay)));
    // ...and a bound (8 KB/s).
    QVERIFY2(replay <= 120000 + 400000, qPrintable(QString::number(replay)));
}

void TestUploader::retrySchedule_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("pauseMs");

    QTest::newRow("first") << 1 << 30000;
    // No failure at all is treated like the first and gives the shortest pause, not zero or half
    // of it.
    QTest::newRow("none yet") << 0 << 30000;
    QTest::newRow("second") << 2 << 60000;
    // The pause doubles with each failure: 30000 times 2 to the power of 5 is 960000. The seventh
    // would give 1920000 and is held at the cap of 1800000.
    QTest::newRow("sixth") << 6 << 960000;
    QTest::newRow("seventh, at the cap") << 7 << 1800000;
    // Doubling a million times would overflow an int, so the cap has to be applied before the
    // number can grow that far.
    QTest::newRow("many") << 1000000 << 1800000;
}

void TestUploader::retrySchedule()
{
    QFETCH(int, failures);
    QFETCH(int, pauseMs);

    QCOMPARE(RetrySchedule::pauseAfter(failures), pauseMs);
    // The same rows serve a schedule of 100 ms up to 400 ms, since 30000 divided by 300 is 100.
    // The second failure gives 200; the sixth would give 3200 and is held at 400.
    QCOMPARE(RetrySchedule::pauseAfter(failures, 100, 400), qMin(400, pauseMs / 300));
}

void TestUploader::answerText_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");

    // An answer of nothing but white space has no text, so no colon with nothing behind it ends up
    // in a reason.
    QTest::newRow("empty") << QByteArray("  \r\n") << QString();
    QTest::newRow("text") << QByteArray("unknown\r\n map ") << QStringLiteral("unknown map");
    QTest::newRow("JSON message") << QByteArray("{\"result\": \"refused\", \"message\": \"duplicate match\"}")
                                  << QStringLiteral("duplicate match");
    QTest::newRow("JSON error") << QByteArray("{\"error\": \"unknown player\"}")
                                << QStringLiteral("unknown player");
    // The error may be an object of its own, and then its message is what counts, not the code.
    QTest::newRow("JSON error object") << QByteArray("{\"error\": {\"code\": 7, \"message\": \"late\"}}")
                                       << QStringLiteral("late");
    // JSON without a message or an error gives no text at all; its source is not shown in place of
    // words.
    QTest::newRow("JSON without words") << QByteArray("{\"result\": 3}") << QString();
    // The title, the script and the note are dropped. The entities are turned back only after the
    // tags are gone, so the <b> they spell stays in the text.
    QTest::newRow("HTML page")
        << QByteArray("<html><head><title>Error</title><script>x()</script></head><body>"
                      "<h1>Closed</h1><!-- a note --><p>a &lt;b&gt; &amp; c</p></body></html>")
        << QStringLiteral("Closed a <b> & c");
    // A tag is dropped even when the answer is no full page, which leaves only the word after it.
    QTest::newRow("markup stays text") << QByteArray("<img src=x> hi") << QStringLiteral("hi");
    // A long text is cut to 160 characters, the last of which is the ellipsis: 159 letters and
    // U+2026.
    QTest::newRow("long") << QByteArray(500, 'y') << QString(159, QLatin1Char('y')) + QChar(0x2026);
}

void TestUploader::answerText()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);

    QCOMPARE(ReportFailure::answerText(answer), text);
}

// Runs without a GUI application, since nothing here needs a window; the event loop of the core
// application is enough for the network and the timers.
QTEST_GUILESS_MAIN(TestUploader)
#include "tst_uploader.moc"
