// The bytes the league's web service receives, held to the requests recorded
// with the Qt 5.15 build in golden/: a report of each kind of match, sent by
// the real uploader to the loopback league, and the version check.
//
// Compared exactly, byte for byte:
// - the request line (method, path and query, HTTP version);
// - the body;
// - every header line except the four below, name and value as written:
//   Content-Type, Content-Length and Host (its port normalised, see below)
//   among them; a header the request gains or loses fails too.
// Not compared, though recorded in the files for the reader: the headers Qt's
// network stack writes of its own accord, which another Qt version may write
// otherwise without the league's script reading them (Accept-Encoding,
// Accept-Language, User-Agent, Connection), and the order of the header lines.
// The body is also read as JSON, each value's path and type in the order
// written, so that a change reads as the member it concerns.
//
// Pinned, not normalised: the report's "reporter"."date" (when the report was
// written) comes from the time matchReportDocument takes, and the replays are
// fixed bytes. Normalised, in normalisedHead() alone: the Host header's port,
// which the loopback server picks anew each run, is written "{port}".
//
// OSTREL_RECORD_GOLDEN=1 writes the files again from this build: only after a
// change meant to reach the league (a new version number is one), so that the
// diff of golden/ shows what the league will see.

#include "app/versioncheck.h"
#include "httpserver.h"
#include "programdebug.h"
#include "reporting/matchreport.h"
#include "reporting/reportuploader.h"
#include "scanner/match.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QByteArray reportPath = QByteArrayLiteral("/ostrel/ostrel-report.php");
const QByteArray versionPath = QByteArrayLiteral("/vantor-version.php");
const QByteArray blankLine = QByteArrayLiteral("\r\n\r\n");

// Written by Qt, not by the program, and not read by the league.
bool isWrittenByQt(const QByteArray &headerName)
{
    static const QList<QByteArray> names = {"accept-encoding", "accept-language", "user-agent",
                                            "connection"};
    return names.contains(headerName.toLower());
}

QDateTime reportTime()
{
    return QDateTime(QDate(2026, 3, 14), QTime(21, 9, 30), Qt::UTC);
}

Player player(qint64 relicId, const QByteArray &steamId, int slot, int team, int race,
              const QString &name)
{
    Player player;
    player.relicId = relicId;
    player.steamId = steamId;
    player.slot = slot;
    player.team = team;
    player.race = race;
    player.ranking = 1200 + slot;
    player.name = name;
    player.isObserver = team < 0;
    if (!player.isObserver)
        player.simId = 1000 + slot;
    return player;
}

Player reporter(Player player)
{
    player.isReporter = true;
    return player;
}

Match match(qint64 id, const QString &map, int frames, int winner, bool aborted,
            const QList<Player> &players)
{
    Match match;
    match.id = id;
    match.map = map;
    match.frames = frames;
    match.winner = winner;
    match.aborted = aborted;
    match.finished = true;
    match.endedAt = QStringLiteral("21:09:08.07");
    match.registeredAt = QDateTime(QDate(2026, 3, 14), QTime(22, 9, 30));
    for (const Player &player : players) {
        match.addPlayer(player);
        if (!player.isObserver)
            ++match.humans;
    }
    return match;
}

QByteArray replayBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) & 0xff);
    return bytes;
}

// The members of a report as Qt's writer orders them (by name).
QStringList playerShape(const QString &path, bool observer)
{
    QStringList shape{path + QStringLiteral(": object"), path + QStringLiteral(".race: number"),
                      path + QStringLiteral(".relic_id: number")};
    if (!observer)
        shape << path + QStringLiteral(".sim_id: number");
    shape << path + QStringLiteral(".slot: number") << path + QStringLiteral(".steam_id: string")
          << path + QStringLiteral(".team: number");
    return shape;
}

QStringList reportShape(int players, int observers, bool replay)
{
    QStringList shape{QStringLiteral("(body): object"), QStringLiteral("aborted: bool"),
                      QStringLiteral("ended_at: string"), QStringLiteral("frames: number"),
                      QStringLiteral("id: number"), QStringLiteral("map: string"),
                      QStringLiteral("observers: array")};
    for (int i = 0; i < observers; ++i)
        shape << playerShape(QStringLiteral("observers[%1]").arg(i), true);
    shape << QStringLiteral("players: array");
    for (int i = 0; i < players; ++i)
        shape << playerShape(QStringLiteral("players[%1]").arg(i), false);
    if (replay)
        shape << QStringLiteral("replay: string");
    shape << QStringLiteral("reporter: object") << QStringLiteral("reporter.date: string")
          << QStringLiteral("reporter.steam_id: string")
          << QStringLiteral("reporter.version: string") << QStringLiteral("winner: number");
    return shape;
}

// Each value of a JSON text as "path: type", in the order the text writes
// them (a parsed QJsonObject has forgotten its order); empty for a text that
// is not one JSON value. Keys are taken as written, escapes and all.
class JsonShape
{
public:
    static QStringList of(const QByteArray &text)
    {
        JsonShape reader(text);
        if (!reader.value(QString()))
            return {};
        reader.skipBlanks();
        return reader.at == text.size() ? reader.lines : QStringList();
    }

private:
    explicit JsonShape(const QByteArray &text) : text(text) {}

    bool value(const QString &path)
    {
        skipBlanks();
        if (at >= text.size())
            return false;
        const QString name = path.isEmpty() ? QStringLiteral("(body)") : path;
        const char c = text.at(at);
        if (c == '{') {
            lines << name + QStringLiteral(": object");
            ++at;
            if (take('}'))
                return true;
            do {
                skipBlanks();
                QByteArray key;
                if (!string(&key) || !take(':'))
                    return false;
                const QString member = QString::fromUtf8(key);
                if (!value(path.isEmpty() ? member : path + QLatin1Char('.') + member))
                    return false;
            } while (take(','));
            return take('}');
        }
        if (c == '[') {
            lines << name + QStringLiteral(": array");
            ++at;
            if (take(']'))
                return true;
            int index = 0;
            do {
                if (!value(path + QStringLiteral("[%1]").arg(index++)))
                    return false;
            } while (take(','));
            return take(']');
        }
        if (c == '"') {
            lines << name + QStringLiteral(": string");
            return string(nullptr);
        }
        for (const char *word : {"true", "false", "null"}) {
            if (text.mid(at).startsWith(word)) {
                at += int(qstrlen(word));
                lines << name + (word[0] == 'n' ? QStringLiteral(": null") : QStringLiteral(": bool"));
                return true;
            }
        }
        const int start = at;
        while (at < text.size() && QByteArray("-+.eE0123456789").contains(text.at(at)))
            ++at;
        lines << name + QStringLiteral(": number");
        return at > start;
    }

    bool string(QByteArray *content)
    {
        if (!take('"'))
            return false;
        for (; at < text.size(); ++at) {
            const char c = text.at(at);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c == '\\')
                ++at;
            if (content && at < text.size())
                content->append(text.at(at));
        }
        return false;
    }

    bool take(char c)
    {
        skipBlanks();
        if (at >= text.size() || text.at(at) != c)
            return false;
        ++at;
        return true;
    }

    void skipBlanks()
    {
        while (at < text.size() && QByteArray(" \t\r\n").contains(text.at(at)))
            ++at;
    }

    const QByteArray text;
    int at = 0;
    QStringList lines;
};

// The one place where a request is made independent of the run: the Host
// header's port, new with every loopback server, becomes "{port}". Nothing
// else is touched.
QByteArray normalisedHead(const QByteArray &head, quint16 port)
{
    const QByteArray portSuffix = ':' + QByteArray::number(port);
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        const bool cr = line.endsWith('\r');
        QByteArray content = cr ? line.left(line.size() - 1) : line;
        if (content.toLower().startsWith("host:") && content.endsWith(portSuffix)) {
            content.chop(portSuffix.size());
            line = content + ":{port}" + (cr ? "\r" : "");
        }
    }
    return lines.join('\n');
}

QByteArray shortened(const QByteArray &text)
{
    return text.size() <= 100 ? text : text.left(100) + "...";
}

// What differs between the recorded request and the one sent, in the terms
// of the head comment; empty when they agree.
QStringList differences(const QByteArray &golden, const QByteArray &sent)
{
    struct Parts
    {
        QByteArray requestLine;
        QList<QByteArray> compared; // header lines, sorted by name
        QByteArray body;
    };
    const auto split = [](const QByteArray &request) {
        Parts parts;
        const int end = request.indexOf(blankLine);
        const QByteArray head = end < 0 ? request : request.left(end);
        parts.body = end < 0 ? QByteArray() : request.mid(end + blankLine.size());
        QList<QByteArray> lines = head.split('\n');
        for (QByteArray &line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        parts.requestLine = lines.value(0);
        for (int i = 1; i < lines.size(); ++i) {
            if (!isWrittenByQt(lines.at(i).left(lines.at(i).indexOf(':')).trimmed()))
                parts.compared << lines.at(i);
        }
        std::stable_sort(parts.compared.begin(), parts.compared.end(),
                         [](const QByteArray &a, const QByteArray &b) {
                             return a.left(a.indexOf(':')).toLower() < b.left(b.indexOf(':')).toLower();
                         });
        return parts;
    };
    const Parts was = split(golden);
    const Parts is = split(sent);
    QStringList found;
    if (was.requestLine != is.requestLine) {
        found << QStringLiteral("request line: recorded \"%1\", sent \"%2\"")
                     .arg(QString::fromUtf8(was.requestLine), QString::fromUtf8(is.requestLine));
    }
    for (const QByteArray &line : was.compared) {
        if (!is.compared.contains(line))
            found << QStringLiteral("header not sent as recorded: \"%1\"").arg(QString::fromUtf8(line));
    }
    for (const QByteArray &line : is.compared) {
        if (!was.compared.contains(line))
            found << QStringLiteral("header sent, not recorded: \"%1\"").arg(QString::fromUtf8(line));
    }
    if (was.compared.size() != is.compared.size() && found.size() == 0)
        found << QStringLiteral("a header sent a different number of times than recorded");
    if (was.body != is.body) {
        const QList<QByteArray> wasLines = was.body.split('\n');
        const QList<QByteArray> isLines = is.body.split('\n');
        int line = 0;
        while (line < wasLines.size() && line < isLines.size() && wasLines.at(line) == isLines.at(line))
            ++line;
        found << QStringLiteral("body (%1 bytes recorded, %2 sent) differs from line %3: "
                                "recorded \"%4\", sent \"%5\"")
                     .arg(was.body.size())
                     .arg(is.body.size())
                     .arg(line + 1)
                     .arg(QString::fromUtf8(shortened(wasLines.value(line))),
                          QString::fromUtf8(shortened(isLines.value(line))));
    }
    return found;
}

// Holds the request to its recorded form, or records it when asked to.
void compareWithGolden(const QString &fileName, const HttpRequest &request, quint16 port)
{
    const QByteArray sent = normalisedHead(request.head, port) + blankLine + request.body;
    QFile file(QDir(QStringLiteral(OSTREL_GOLDEN_DIR)).filePath(fileName));
    if (qEnvironmentVariableIntValue("OSTREL_RECORD_GOLDEN") == 1) {
        QVERIFY(QDir().mkpath(QStringLiteral(OSTREL_GOLDEN_DIR)));
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
        QCOMPARE(file.write(sent), qint64(sent.size()));
        file.close();
        qInfo("recorded %s", qPrintable(file.fileName()));
    }
    QVERIFY2(file.open(QIODevice::ReadOnly),
             qPrintable(QStringLiteral("no recorded request %1 (OSTREL_RECORD_GOLDEN=1 records it)")
                            .arg(file.fileName())));
    const QStringList found = differences(file.readAll(), sent);
    QVERIFY2(found.isEmpty(), qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
}

} // namespace

class TestLeagueBytes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void report_data();
    void report();
    void versionCheck();
};

void TestLeagueBytes::initTestCase()
{
    keepProgramDebugOn();
    qRegisterMetaType<QNetworkReply *>();
}

void TestLeagueBytes::report_data()
{
    QTest::addColumn<Match>("match");
    QTest::addColumn<int>("replaySize"); // -1: none
    QTest::addColumn<QStringList>("shape");

    // The data tag names the file in golden/.
    QTest::newRow("duel-won-with-replay")
        << match(0x2f41c7d3, QStringLiteral("2p_calderis_refinery"), 14321, 0, false,
                 {reporter(player(0xbeef, "76561198000000001", 0, 0, 2, QStringLiteral("Ostrel"))),
                  player(0x1a2b, "76561198000000002", 1, 1, 4, QStringLiteral("Opponent"))})
        << 300 << reportShape(2, 0, true);
    QTest::newRow("2v2-with-observer")
        << match(0x2f41c801, QStringLiteral("4p_tiala_lowlands"), 30457, 1, false,
                 {player(0x1101, "76561198000000011", 0, 0, 0, QStringLiteral("Ally")),
                  reporter(player(0xbeef, "76561198000000001", 1, 0, 1, QStringLiteral("Ostrel"))),
                  player(0x1103, "76561198000000013", 2, 1, 3, QStringLiteral("Foe one")),
                  player(0x1104, "76561198000000014", 3, 1, 5, QStringLiteral("Foe two")),
                  player(0x1105, "76561198000000015", 4, -1, 0, QStringLiteral("Watcher"))})
        << 100 << reportShape(4, 1, true);
    QTest::newRow("aborted-without-replay")
        << match(0x2f41c9aa, QStringLiteral("2p_battle_marshes"), 850, -1, true,
                 {reporter(player(0xbeef, "76561198000000001", 0, 0, 2, QStringLiteral("Ostrel"))),
                  player(0x1c3d, "76561198000000003", 1, 1, 1, QStringLiteral("Leaver"))})
        << -1 << reportShape(2, 0, false);
    // The report carries no player names; the map's name is its only free text.
    QTest::newRow("non-ascii-names")
        << match(0x2f41cb07, QStringLiteral("2p_forêt_de_Zoë_Ørnsø_Город_\U0001F600"), 9001, 1,
                 false,
                 {reporter(player(0xbeef, "76561198000000001", 0, 0, 2,
                                  QStringLiteral("Zoë Ørnsø"))),
                  player(0x1e4f, "76561198000000004", 1, 1, 3,
                         QStringLiteral("Дмитрий \"Δ\" 李 \U0001F600"))})
        << 2 << reportShape(2, 0, true);
}

void TestLeagueBytes::report()
{
    QFETCH(Match, match);
    QFETCH(int, replaySize);
    QFETCH(QStringList, shape);

    HttpServer server;
    QVERIFY(server.start());
    HttpResponse thanks;
    thanks.contentType = QByteArrayLiteral("application/json");
    thanks.body = QByteArrayLiteral("{\"status\": \"ok\"}");
    server.setResponse(reportPath, thanks);

    QTemporaryDir dir;
    QString replayPath;
    if (replaySize >= 0) {
        QFile replay(dir.filePath(QStringLiteral("replay.rec")));
        QVERIFY(replay.open(QIODevice::WriteOnly));
        QCOMPARE(replay.write(replayBytes(replaySize)), qint64(replaySize));
        replayPath = replay.fileName();
    }

    QNetworkAccessManager network;
    ReportUploader::Settings settings;
    settings.leagueUrl = server.url();
    settings.transferTimeoutMs = 10000;
    ReportUploader uploader(&network, settings);
    QSignalSpy accepted(&uploader, &ReportUploader::accepted);
    uploader.add(match.matchKey(), matchReportDocument(match, reportTime()), replayPath);
    QVERIFY(accepted.wait(20000));

    QCOMPARE(server.requestCount(), 1);
    const HttpRequest request = server.requests(reportPath).value(0);
    QJsonParseError error;
    QVERIFY(QJsonDocument::fromJson(request.body, &error).isObject());
    QCOMPARE(error.errorString(), QJsonParseError().errorString());
    QCOMPARE(JsonShape::of(request.body), shape);
    compareWithGolden(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".http"),
                      request, server.port());
}

void TestLeagueBytes::versionCheck()
{
    HttpServer server;
    QVERIFY(server.start());
    HttpResponse current;
    current.contentType = QByteArrayLiteral("application/json");
    current.body = QByteArrayLiteral("{\"ostrel_reporter\": {\"version\": \"0.3\"}}");
    server.setResponse(versionPath, current);

    QNetworkAccessManager network;
    QSignalSpy answered(&network, &QNetworkAccessManager::finished);
    VersionCheck check(&network, server.url(), 10000);
    check.start();
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 20000);

    QCOMPARE(server.requestCount(), 1);
    const HttpRequest request = server.requests(versionPath).value(0);
    QVERIFY(request.body.isEmpty());
    compareWithGolden(QStringLiteral("version-check.http"), request, server.port());
}

QTEST_MAIN(TestLeagueBytes)
#include "tst_leaguebytes.moc"
