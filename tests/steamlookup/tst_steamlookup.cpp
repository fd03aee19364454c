/*
 * Runs SteamProfiles against an HTTP server inside the test and checks what it requests, stores
 * and logs for good, broken, slow and missing answers. A test sets the server's response for a
 * path, starts a lookup, mostly through the helper lookUp() that waits for its end, then compares
 * the stored name and avatar and the number of requests the server saw. Server, network manager
 * and table are made anew for each test, so no name or count carries over. The later tests cover
 * when a failed id is asked for again: after a rest, by timer, at a new match or on demand.
 */
#include "httpserver.h"
#include "programdebug.h"
#include "history/matchhistory.h"
#include "history/steamprofiles.h"
#include "history/steamprofile.h"
#include "scanner/match.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QtTest>

#include <memory>

// Lets a HttpResponse travel in a QVariant, which addColumn() and QFETCH need for the rows of
// missingNameIsFetchedAgain_data().
Q_DECLARE_METATYPE(HttpResponse)

namespace {

// Every message while it lives, in order.
class MessageLog
{
public:
    MessageLog()
    {
        // The list is shared by all logs, so a new one starts by dropping what an earlier one
        // collected.
        lines().clear();
        // A message handler is a plain function pointer, so the lambda can't capture the object.
        // That is why the lines are kept in a static list. Messages are held here and not passed
        // on to the previous handler.
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) {
                lines() << text;
            });
    }
    // Puts the earlier handler back, also when a failed check leaves the test early.
    ~MessageLog() { qInstallMessageHandler(previous); }

    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler previous = nullptr;
};

HttpResponse answer(int status, const QByteArray &body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.contentType = "text/xml; charset=utf-8";
    return response;
}

// Each element stands on a line of its own. That matters to the parser: the rows in lookup_data()
// show that a name broken over two lines isn't found, and that two names on one line run together.
QByteArray profile(const QByteArray &name, const QByteArray &avatar)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<profile>\n"
           "\t<steamID64>76561197960287930</steamID64>\n"
           "\t<steamID><![CDATA[" + name + "]]></steamID>\n"
           "\t<avatarIcon><![CDATA[" + avatar + "]]></avatarIcon>\n"
           "</profile>";
}

const QString steamId = QStringLiteral("76561197960287930");
const QByteArray profilePath = "/profiles/76561197960287930";

// Asks for the id and waits until its lookup has ended.
bool lookUp(SteamProfiles *table, const QString &id)
{
    // The spy has to exist before the lookup starts, or a signal sent early would be missed.
    QSignalSpy finished(table, &SteamProfiles::lookupFinished);
    table->lookUp(id);
    // Nothing was started, as happens when the name is known, the id is resting after a failure or
    // lookups are disabled. Returning at once saves waiting for a signal that won't come.
    if (table->pendingLookups() == 0)
        return false;
    // True means that the lookup ended, not that it found a name: a 404 gives true as well.
    return finished.wait(15000) && finished.last().at(0).toString() == id;
}

} // namespace

class TestSteamLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lookup_data();
    void lookup();
    void parseProfile_data();
    void parseProfile();
    void foundNameIsNotFetchedAgain();
    void missingNameIsFetchedAgain_data();
    void missingNameIsFetchedAgain();
    void failedIdRestsAMinute();
    void retriedOnTheSlowTimer();
    void retriedAtTheNextMatch();
    void redirectIsFollowed();
    void silentServerEndsWithinTimeLimit();
    void callerDoesNotWait();
    void fewLookupsAtATime();
    void noLookupOnceDisabled();

private:
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<SteamProfiles> table;
};

void TestSteamLookup::initTestCase()
{
    keepProgramDebugOn();
}

void TestSteamLookup::init()
{
    server = std::make_unique<HttpServer>();
    // If the server can't start, QtTest skips the test function instead of letting it fail on its
    // first lookup.
    QVERIFY(server->start());
    network = std::make_unique<QNetworkAccessManager>();
    table = std::make_unique<SteamProfiles>();
    table->setService(network.get(), server->url(), 1500);
}

void TestSteamLookup::cleanup()
{
    // The table holds a pointer to the network manager, and a test such as callerDoesNotWait()
    // ends with a lookup still open. So the table goes first, while the manager is still there.
    table.reset();
    network.reset();
    server.reset();
}

void TestSteamLookup::lookup_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");    // null: none stored
    QTest::addColumn<QString>("avatar");  // null: none stored
    // True in the rows where a 200 body within the size cap holds no avatar. A missing name alone
    // doesn't count, as "avatar without name" shows.
    QTest::addColumn<bool>("noMatchLine");

    const QByteArray icon = "https://avatars.test/fe/fef49e7fa7e1997310d705b2a6158ff8dc1cdfeb.jpg";
    const QString iconText = QString::fromLatin1(icon);
    QTest::newRow("name and avatar") << 200 << profile("Gabe", icon) << QStringLiteral("Gabe")
                                     << iconText << false;
    QTest::newRow("name without avatar")
        << 200 << QByteArray("<profile>\n<steamID><![CDATA[Gabe]]></steamID>\n</profile>")
        << QStringLiteral("Gabe") << QString() << true;
    QTest::newRow("avatar without name")
        << 200 << QByteArray("<avatarIcon><![CDATA[http://a/b.jpg]]></avatarIcon>") << QString()
        << QStringLiteral("http://a/b.jpg") << false;
    QTest::newRow("error document")
        << 200
        << QByteArray("<?xml version=\"1.0\"?>\n<response><error><![CDATA[The specified "
                      "profile could not be found.]]></error></response>")
        << QString() << QString() << true;
    // The match runs to the last closing tag on the line, so the name takes in the tags between A
    // and B.
    QTest::newRow("two names on one line, greedy")
        << 200
        << QByteArray("<steamID><![CDATA[A]]></steamID><steamID><![CDATA[B]]></steamID>\n"
                      "<avatarIcon><![CDATA[i]]></avatarIcon>")
        << QStringLiteral("A]]></steamID><steamID><![CDATA[B") << QStringLiteral("i") << false;
    // Entities and spaces are neither decoded nor trimmed, because the text is stored just as it
    // stands between the CDATA marks.
    QTest::newRow("text kept as it is")
        << 200 << profile(" a &amp; <b>b</b> ", icon) << QStringLiteral(" a &amp; <b>b</b> ")
        << iconText << false;
    QTest::newRow("UTF-8 name")
        << 200 << profile("Zo\xc3\xab \xce\xa9mega \xe6\x97\xa5\xe6\x9c\xac", icon)
        << QStringLiteral("Zo\u00eb \u03a9mega \u65e5\u672c") << iconText << false;
    QTest::newRow("name split over lines")
        << 200 << QByteArray("<steamID><![CDATA[A\nB]]></steamID>") << QString() << QString()
        << true;
    QTest::newRow("404 with a profile") << 404 << profile("Gabe", icon) << QString() << QString()
                                        << false;
    QTest::newRow("500") << 500 << profile("Gabe", icon) << QString() << QString() << false;
    // The profile at the front is complete, yet nothing of it may be stored: the 300 KiB behind it
    // push the body past the cap of 256 KiB.
    QByteArray huge = profile("Gabe", icon) + "\n";
    huge += QByteArray(300 * 1024, 'x');
    QTest::newRow("body past the cap") << 200 << huge << QString() << QString() << false;
    // leftJustified() pads the profile with spaces to exactly 262144 bytes, the largest body still
    // accepted.
    QTest::newRow("body just within the cap")
        << 200 << profile("Gabe", icon).leftJustified(256 * 1024, ' ') << QStringLiteral("Gabe")
        << iconText << false;
}

void TestSteamLookup::lookup()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    QFETCH(QString, avatar);
    QFETCH(bool, noMatchLine);

    // The response must be in place before the lookup starts.
    server->setResponse(profilePath, answer(status, body));
    {
        MessageLog log;
        QVERIFY(lookUp(table.get(), steamId));
        QCOMPARE(MessageLog::lines().contains(QStringLiteral("no match")), noMatchLine);
        // A failed status leaves no message at all, not just no "no match".
        if (status != 200)
            QCOMPARE(MessageLog::lines(), QStringList());
    }

    const QList<HttpRequest> requests = server->requests();
    // One lookup makes one request, whatever the answer was.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(requests.first().path, profilePath);
    QCOMPARE(requests.first().query, QByteArray("xml=1"));

    // QString compares null and empty as equal, so comparing name() alone couldn't tell a missing
    // name from an empty one. hasName() settles it.
    QCOMPARE(table->hasName(QString(steamId).toUtf8()), !name.isNull());
    QCOMPARE(table->name(QString(steamId).toUtf8()), name);
    QCOMPARE(!table->avatarUrl(steamId.toUtf8()).isNull(), !avatar.isNull());
    QCOMPARE(table->avatarUrl(steamId.toUtf8()), avatar);
    // The count goes by names: the row with an avatar and no name stores the avatar and still
    // counts 0.
    QCOMPARE(table->count(), name.isNull() ? 0 : 1);
}

void TestSteamLookup::parseProfile_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("avatar");

    QTest::newRow("both") << profile("Gabe", "i") << QStringLiteral("Gabe") << QStringLiteral("i");
    QTest::newRow("empty") << QByteArray() << QString() << QString();
    // An empty name comes out as null, the same as no name at all.
    QTest::newRow("empty CDATA") << QByteArray("<steamID><![CDATA[]]></steamID>") << QString()
                                 << QString();
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. Each of the two invalid bytes becomes one U+FFFD.
    QTest::newRow("invalid UTF-8") << QByteArray("<steamID><![CDATA[a\xff\xfe" "b]]></steamID>")
                                   << QStringLiteral("a\ufffd\ufffdb") << QString();
    // The length is given because the text would otherwise end at the NUL: 9 for the tag, 9 for
    // the CDATA mark, 3 for the name, 3 and 10 for the closing parts make 34.
    QTest::newRow("NUL in the name") << QByteArray("<steamID><![CDATA[a\0b]]></steamID>", 34)
                                     << QString::fromUtf8("a\0b", 3) << QString();
    // The element is 32 bytes long and replaces 32 spaces, so the body stays at 262145 bytes, one
    // more than the cap. It is refused although the name stands right at the start.
    QTest::newRow("past the cap") << QByteArray(256 * 1024 + 1, ' ').replace(0, 32, "<steamID><![CDATA[G]]></steamID>")
                                  << QString() << QString();
}

void TestSteamLookup::parseProfile()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    QFETCH(QString, avatar);
    const SteamProfile parsed = parseSteamProfile(body);
    QCOMPARE(parsed.name, name);
    // Checked apart from the text, since the comparison above takes null and empty for the same.
    QCOMPARE(parsed.name.isNull(), name.isNull());
    QCOMPARE(parsed.avatarUrl, avatar);
}

void TestSteamLookup::foundNameIsNotFetchedAgain()
{
    server->setResponse(profilePath, answer(200, profile("Gabe", "x")));
    QVERIFY(lookUp(table.get(), steamId));
    // A different answer is put in place, so a second fetch would show in the name as well as in
    // the request count.
    server->setResponse(profilePath, answer(200, profile("Other", "y")));
    table->lookUp(steamId);
    QCOMPARE(table->pendingLookups(), 0);
    QCOMPARE(server->requestCount(), 1);
    QCOMPARE(table->name(QString(steamId).toUtf8()), QStringLiteral("Gabe"));
    QCOMPARE(table->avatarUrl(steamId.toUtf8()), QStringLiteral("x"));

    // Another id is asked for.
    server->setResponse("/profiles/2", answer(200, profile("Two", "z")));
    QVERIFY(lookUp(table.get(), QStringLiteral("2")));
    QCOMPARE(server->requestCount(), 2);
    QCOMPARE(table->name(QString(QStringLiteral("2")).toUtf8()), QStringLiteral("Two"));
}

void TestSteamLookup::missingNameIsFetchedAgain_data()
{
    QTest::addColumn<HttpResponse>("first");

    HttpResponse silent;
    silent.silent = true;
    HttpResponse dropped;
    dropped.drop = true;
    QTest::newRow("404") << answer(404, "not here");
    QTest::newRow("503") << answer(503, profile("Gabe", "old"));
    QTest::newRow("no name in the body")
        << answer(200, "<avatarIcon><![CDATA[old]]></avatarIcon>");
    QTest::newRow("connection dropped") << dropped;
    HttpResponse loop = answer(302, profile("Loop", "loop"));
    // The path redirects to itself, so the lookup ends only when the network manager gives up
    // following.
    loop.location = profilePath + "?xml=1";
    QTest::newRow("endless redirect") << loop;
    QTest::newRow("no answer") << silent;
}

void TestSteamLookup::missingNameIsFetchedAgain()
{
    QFETCH(HttpResponse, first);

    // With 0 the failed id may be asked for again at once. The long second value keeps the timed
    // retry from adding requests of its own.
    table->setRetry(0, 60000);
    server->setResponse(profilePath, first);
    QVERIFY(lookUp(table.get(), steamId));
    // In several rows the first answer carries a name or an avatar called "old" or "loop". None of
    // them may leave a name behind.
    QVERIFY(!table->hasName(QString(steamId).toUtf8()));
    // Qt itself may try a dropped request again.
    const int asked = server->requestCount(profilePath);
    QVERIFY(asked >= 1);

    server->setResponse(profilePath, answer(200, profile("Gabe", "new")));
    QVERIFY(lookUp(table.get(), steamId));
    // Counted from what the first lookup needed, since a redirect loop asks for the path many
    // times.
    QCOMPARE(server->requestCount(profilePath), asked + 1);
    QCOMPARE(table->name(QString(steamId).toUtf8()), QStringLiteral("Gabe"));
    QCOMPARE(table->avatarUrl(steamId.toUtf8()), QStringLiteral("new"));
}

void TestSteamLookup::redirectIsFollowed()
{
    HttpResponse moved;
    moved.status = 301;
    moved.location = server->url(QStringLiteral("/id/gabe/?xml=1")).toEncoded();
    // The redirect has a name in its own body, so reading that instead of following the location
    // would be noticed.
    moved.body = "<steamID><![CDATA[Wrong]]></steamID>";
    server->setResponse(profilePath, moved);
    server->setResponse("/id/gabe/", answer(200, profile("Gabe", "icon")));

    QVERIFY(lookUp(table.get(), steamId));
    QCOMPARE(table->name(QString(steamId).toUtf8()), QStringLiteral("Gabe"));
    QCOMPARE(table->avatarUrl(steamId.toUtf8()), QStringLiteral("icon"));
    QVERIFY(server->requestCount("/id/gabe/") >= 1);
}

void TestSteamLookup::failedIdRestsAMinute()
{
    server->setResponse(profilePath, answer(503, "down"));
    QVERIFY(lookUp(table.get(), steamId));
    // No setRetry() here: this test runs on the rest time the table starts with.
    const int asked = server->requestCount(profilePath);

    // The scanner asks at every participant line: Steam is left alone.
    server->setResponse(profilePath, answer(200, profile("Gabe", "icon")));
    for (int line = 0; line < 5; ++line)
        table->lookUp(steamId);
    // The server would now give the name, so a single request let through would show here or in
    // the count below.
    QCOMPARE(table->pendingLookups(), 0);
    QCOMPARE(server->requestCount(profilePath), asked);

    // F5 asks again at once.
    QSignalSpy finished(table.get(), &SteamProfiles::lookupFinished);
    // The spy is made first, as in lookUp(), so that the end of this lookup can't be missed.
    table->retryNow();
    QVERIFY(finished.wait());
    QCOMPARE(table->name(QString(steamId).toUtf8()), QStringLiteral("Gabe"));
}

void TestSteamLookup::retriedOnTheSlowTimer()
{
    table->setRetry(100, 200);
    server->setResponse(profilePath, answer(503, "down"));
    QVERIFY(lookUp(table.get(), steamId));
    server->setResponse(profilePath, answer(200, profile("Gabe", "icon")));
    // Nothing calls lookUp() after the failure, so only the timer can bring the name.
    QTRY_COMPARE(table->name(QString(steamId).toUtf8()), QStringLiteral("Gabe"));
}

void TestSteamLookup::retriedAtTheNextMatch()
{
    // No rest for the failed id, and an hour until the timed retry, which leaves the match as the
    // one thing that can start the second lookup.
    table->setRetry(0, 60 * 60 * 1000);
    server->setResponse(profilePath, answer(503, "down"));
    QVERIFY(lookUp(table.get(), steamId));
    server->setResponse(profilePath, answer(200, profile("Gabe", "icon")));

    Match match;
    match.id = 1;
    match.humans = 2;
    match.winner = 0;
    // The player carries the id whose lookup just failed and has no name of its own set here.
    Player player(QStringLiteral("a"), steamId, QStringLiteral("1"), QStringLiteral("0"));
    player.team = 0;
    match.addPlayer(player);
    // A match handed over asks for its unnamed players.
    MatchHistory history(nullptr, nullptr, table.get());
    QSignalSpy finished(table.get(), &SteamProfiles::lookupFinished);
    // The history was given the table, and taking the match makes it start the lookup. The history
    // is a local object, so it is gone before cleanup() frees the table.
    history.take(match);
    QVERIFY(finished.wait());
    QCOMPARE(table->name(QString(steamId).toUtf8()), QStringLiteral("Gabe"));
}

void TestSteamLookup::silentServerEndsWithinTimeLimit()
{
    HttpResponse silent;
    silent.silent = true;
    server->setResponse(profilePath, silent);

    MessageLog log;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(lookUp(table.get(), steamId));
    const qint64 elapsed = timer.elapsed();
    // Well below the 15 seconds that lookUp() is ready to wait, so the lookup has to end by its
    // own limit.
    QVERIFY2(elapsed < 8000, QByteArray::number(elapsed));
    QVERIFY(table->count() == 0);
    QVERIFY(table->avatarUrl(steamId.toUtf8()).isNull());
    // Without an answer there was no body to search, so the message for a body without a match
    // must not appear.
    QVERIFY(!MessageLog::lines().contains(QStringLiteral("no match")));
}

void TestSteamLookup::callerDoesNotWait()
{
    HttpResponse silent;
    silent.silent = true;
    server->setResponse(profilePath, silent);
    table->lookUp(steamId);
    // Back at once, the lookup under way.
    QCOMPARE(table->pendingLookups(), 1);
    QVERIFY(table->count() == 0);
    QVERIFY(server->waitForRequests(1));
}

void TestSteamLookup::fewLookupsAtATime()
{
    HttpResponse slow = answer(200, profile("Someone", "icon"));
    // The delay keeps each lookup open long enough for others to overlap with it. Two at a time,
    // six ids take about 600 ms.
    slow.delayMs = 200;
    server->setHandler([slow](const HttpRequest &) -> std::optional<HttpResponse> { return slow; });
    for (int id = 1; id <= 6; ++id)
        table->lookUp(QString::number(id));
    // Lookups waiting for their turn count as pending too, not just the open ones.
    QCOMPARE(table->pendingLookups(), 6);
    QTRY_COMPARE_WITH_TIMEOUT(table->count(), 6, 15000);
    QCOMPARE(server->requestCount(), 6);
    // Never more than two open at once, so never more than two connections.
    const QList<HttpRequest> requests = server->requests();
    QSet<quint64> connections;
    for (const HttpRequest &request : requests)
        connections.insert(request.connection);
    // Connections stand in for lookups open at once. The network manager would open up to six to
    // one host, so six lookups let loose together would show as more than two.
    QVERIFY2(connections.size() <= 2, QByteArray::number(connections.size()));
}

void TestSteamLookup::noLookupOnceDisabled()
{
    server->setResponse(profilePath, answer(200, profile("Gabe", "icon")));
    table->setEnabled(false);
    table->lookUp(steamId);
    QCOMPARE(table->pendingLookups(), 0);
    QVERIFY(table->count() == 0);
    table->setEnabled(true);
    QVERIFY(lookUp(table.get(), steamId));
    // The call made while disabled was dropped, not kept for later, or there would be a second
    // request.
    QCOMPARE(server->requestCount(), 1);
    QCOMPARE(table->name(QString(steamId).toUtf8()), QStringLiteral("Gabe"));
}


// Provides the application object that the network manager, the timers and the waiting for signals
// depend on.
QTEST_MAIN(TestSteamLookup)
#include "tst_steamlookup.moc"
