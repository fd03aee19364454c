/*
 * Checks the JSON report built from a match: its members, how participants are split into players
 * and observers, who is named as reporter, and how the date is written. Matches come from
 * matchFrom(), which turns short text lines into players, and expected values are JSON literals
 * read by parse(). Most tests pass a fixed report time so the output is repeatable; one leaves it
 * out to check the default. The tests share no changing state and can run in any order.
 */
#include "reporting/matchreport.h"
#include "scanner/match.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// The 890 milliseconds are there on purpose: they must vanish from the report, which shows
// 05:06:07.
const QDateTime reportTime(QDate(2020, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);

// "relic(hex) steam slot team race sim flags": flags R reporter, A AI, O observer
// ("-" none).
Match matchFrom(const QStringList &participants)
{
    Match match;
    // 6699 in decimal, the id the expected documents contain. The aborted flag keeps its default,
    // which document() expects to be false.
    match.id = 0x1a2b;
    match.map = QStringLiteral("2p_angel_forest");
    match.frames = 18000;
    match.winner = 1;
    match.endedAt = QStringLiteral("12:34:56.78");
    match.humans = 2;
    for (const QString &line : participants) {
        // All seven fields must be present, since at() does not accept an index past the end.
        const QStringList f = line.split(QLatin1Char(' '));
        Player player(f.at(0), f.at(1), f.at(2), QStringLiteral("-7"));
        player.team = f.at(3).toInt();
        player.race = f.at(4).toInt();
        player.simId = f.at(5).toInt();
        // Flags are looked up as letters, so they combine: "RO" is an observing reporter, and "-"
        // matches none.
        player.isReporter = f.at(6).contains(QLatin1Char('R'));
        player.isAi = f.at(6).contains(QLatin1Char('A'));
        player.isObserver = f.at(6).contains(QLatin1Char('O'));
        // Neither is part of the report.
        player.name = QStringLiteral("Name");
        player.avatarUrl = QStringLiteral("http://avatar");
        match.addPlayer(player);
    }
    return match;
}

// A malformed literal is a mistake in the test itself, so qFatal ends the run instead of letting a
// comparison fail with a misleading difference.
QJsonObject parse(const char *json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad expected JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void document_data();
    void document();
    void emptyMatchWritesEveryMember();
    void dateIsUtcWithoutFraction_data();
    void dateIsUtcWithoutFraction();
    void dateDefaultsToNow();
    void indentedTextInNameOrder();
};

// Each row gives only players, observers and reporter; document() adds the members that are the
// same for all rows.
void TestReport::document_data()
{
    QTest::addColumn<QStringList>("participants");
    QTest::addColumn<QByteArray>("expected");

    // With no R flag the reporter is still written, but as an empty object without a date or
    // version.
    QTest::newRow("user not in the match")
        << QStringList{QStringLiteral("0000000a 111 0 0 3 100 -"),
                       QStringLiteral("0000000b 222 1 1 4 101 -")}
        << QByteArray(R"({"players": [
              {"relic_id": 10, "steam_id": "111", "team": 0, "race": 3, "slot": 0, "sim_id": 100},
              {"relic_id": 11, "steam_id": "222", "team": 1, "race": 4, "slot": 1, "sim_id": 101}],
            "observers": [], "reporter": {}})");
    // The observer stands between the two players in the input, yet must land in its own list,
    // with the players' order kept. The sim_id key is left out altogether, not written as -1.
    QTest::newRow("observer has no sim_id")
        << QStringList{QStringLiteral("0000000a 111 0 0 3 100 R"),
                       QStringLiteral("0000000c 333 5 -1 -1 -1 O"),
                       QStringLiteral("0000000b 222 1 1 4 101 -")}
        << QByteArray(R"({"players": [
              {"relic_id": 10, "steam_id": "111", "team": 0, "race": 3, "slot": 0, "sim_id": 100},
              {"relic_id": 11, "steam_id": "222", "team": 1, "race": 4, "slot": 1, "sim_id": 101}],
            "observers": [
              {"relic_id": 12, "steam_id": "333", "team": -1, "race": -1, "slot": 5}],
            "reporter": {"steam_id": "111", "date": "2020-03-04T05:06:07Z", "version": "0.3"}})");
    // The ai key appears on the AI player only; for a human it is absent, not false.
    QTest::newRow("AI player")
        << QStringList{QStringLiteral("0000000a 111 0 0 3 100 R"),
                       QStringLiteral("000000ff 0 1 1 2 7 A")}
        << QByteArray(R"({"players": [
              {"relic_id": 10, "steam_id": "111", "team": 0, "race": 3, "slot": 0, "sim_id": 100},
              {"relic_id": 255, "steam_id": "0", "team": 1, "race": 2, "slot": 1, "sim_id": 7,
               "ai": true}],
            "observers": [],
            "reporter": {"steam_id": "111", "date": "2020-03-04T05:06:07Z", "version": "0.3"}})");
    // The reporter is found among observers as well as players.
    QTest::newRow("observing user")
        << QStringList{QStringLiteral("0000000a 111 0 0 3 100 -"),
                       QStringLiteral("0000000c 333 2 -1 -1 -1 RO")}
        << QByteArray(R"({"players": [
              {"relic_id": 10, "steam_id": "111", "team": 0, "race": 3, "slot": 0, "sim_id": 100}],
            "observers": [
              {"relic_id": 12, "steam_id": "333", "team": -1, "race": -1, "slot": 2}],
            "reporter": {"steam_id": "333", "date": "2020-03-04T05:06:07Z", "version": "0.3"}})");
    QTest::newRow("later reporter wins")
        << QStringList{QStringLiteral("0000000a 111 0 0 3 100 R"),
                       QStringLiteral("0000000b 222 1 1 4 101 R")}
        << QByteArray(R"({"players": [
              {"relic_id": 10, "steam_id": "111", "team": 0, "race": 3, "slot": 0, "sim_id": 100},
              {"relic_id": 11, "steam_id": "222", "team": 1, "race": 4, "slot": 1, "sim_id": 101}],
            "observers": [],
            "reporter": {"steam_id": "222", "date": "2020-03-04T05:06:07Z", "version": "0.3"}})");
    // JSON numbers are held as doubles, exact for all integers only up to 2^53, about 9.0e15. This
    // odd id is about 7.7e16 and would be rounded as a number. 7fffffff also checks the largest
    // signed 32-bit relic id.
    QTest::newRow("17-digit steam id stays a string")
        << QStringList{QStringLiteral("7fffffff 76561198012345679 3 0 1 2 R")}
        << QByteArray(R"({"players": [
              {"relic_id": 2147483647, "steam_id": "76561198012345679", "team": 0, "race": 1,
               "slot": 3, "sim_id": 2}],
            "observers": [],
            "reporter": {"steam_id": "76561198012345679", "date": "2020-03-04T05:06:07Z",
                         "version": "0.3"}})");
    QTest::newRow("no participants")
        << QStringList()
        << QByteArray(R"({"players": [], "observers": [], "reporter": {}})");
}

void TestReport::document()
{
    QFETCH(QStringList, participants);
    QFETCH(QByteArray, expected);

    const Match match = matchFrom(participants);
    QJsonObject report;
    report = matchReport(match, reportTime);

    QJsonObject wanted = parse(R"({"id": 6699, "map": "2p_angel_forest", "frames": 18000,
                                   "winner": 1, "aborted": false, "ended_at": "12:34:56.78"})");
    const QJsonObject parts = parse(expected.constData());
    // The row's three members are laid over the common ones to form the full expected document.
    for (auto it = parts.begin(); it != parts.end(); ++it)
        wanted.insert(it.key(), it.value());
    // Both sides are written out the same way with sorted keys, so the order in the literals is
    // irrelevant, while a missing or additional member still shows as a difference.
    QCOMPARE(QJsonDocument(report).toJson(), QJsonDocument(wanted).toJson());
}

void TestReport::emptyMatchWritesEveryMember()
{
    Match match = matchFrom({});
    match.id = 0;
    match.winner = -1;
    match.aborted = true;
    // clear() leaves null strings, and these must come out as "" and not as a JSON null.
    match.map.clear();
    match.endedAt.clear();
    // Every member is written, empty ones too, and nothing else.
    const QJsonObject report = matchReport(match, reportTime);
    QCOMPARE(report, parse(R"({"id": 0, "map": "", "frames": 18000, "winner": -1,
                               "aborted": true, "ended_at": "", "players": [],
                               "observers": [], "reporter": {}})"));
    // The ready-made document must be byte for byte the indented text of the same report.
    QCOMPARE(matchReportDocument(match, reportTime), QJsonDocument(report).toJson());
}

void TestReport::dateIsUtcWithoutFraction_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("expected");

    QTest::newRow("UTC with milliseconds") << reportTime << QStringLiteral("2020-03-04T05:06:07Z");
    // 01:30 at two hours ahead is 23:30 UTC the day before, so day, month and year all change.
    QTest::newRow("east of Greenwich")
        << QDateTime(QDate(2021, 1, 1), QTime(1, 30, 0), Qt::OffsetFromUTC, 2 * 3600)
        << QStringLiteral("2020-12-31T23:30:00Z");
    // 22:00:59.999 at five hours behind is 03:00:59 UTC on the next day. The .999 is cut off;
    // rounding would give 03:01:00.
    QTest::newRow("west of Greenwich")
        << QDateTime(QDate(2019, 12, 31), QTime(22, 0, 59, 999), Qt::OffsetFromUTC, -5 * 3600)
        << QStringLiteral("2020-01-01T03:00:59Z");
}

void TestReport::dateIsUtcWithoutFraction()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, expected);

    QJsonObject report;
    // The participant needs the R flag, because the date is written only when there is a reporter.
    report = matchReport(matchFrom({QStringLiteral("0000000a 111 0 0 3 100 R")}), time);
    QCOMPARE(report.value(QStringLiteral("reporter")).toObject().value(QStringLiteral("date")),
             QJsonValue(expected));
}

void TestReport::dateDefaultsToNow()
{
    // The report drops the fraction, so its date can lie almost a second before the real time.
    // Called at 12:00:00.900 it says 12:00:00, which would be too early without this one-second
    // margin.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QJsonObject report;
    report = matchReport(matchFrom({QStringLiteral("0000000a 111 0 0 3 100 R")}));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    const QString text =
        report.value(QStringLiteral("reporter")).toObject().value(QStringLiteral("date")).toString();
    QVERIFY2(text.endsWith(QLatin1Char('Z')), qPrintable(text));
    // The trailing Z makes the parsed time UTC, so it can be compared directly with the two
    // limits.
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    QVERIFY2(date.isValid() && date >= before && date <= after, qPrintable(text));
}

void TestReport::indentedTextInNameOrder()
{
    // R and A together: the same player must carry the ai key and also be named as reporter.
    Match match = matchFrom({QStringLiteral("0000000a 111 0 0 3 100 RA"),
                             QStringLiteral("0000000c 333 2 -1 -1 -1 O")});
    match.aborted = true;
    QJsonObject report;
    report = matchReport(match, reportTime);

    // Keys are sorted by name at each level, so observers come before players, with four spaces
    // per level. The literal starts right after the parenthesis and ends with a newline because
    // the comparison is on exact bytes.
    const QByteArray expected = R"({
    "aborted": true,
    "ended_at": "12:34:56.78",
    "frames": 18000,
    "id": 6699,
    "map": "2p_angel_forest",
    "observers": [
        {
            "race": -1,
            "relic_id": 12,
            "slot": 2,
            "steam_id": "333",
            "team": -1
        }
    ],
    "players": [
        {
            "ai": true,
            "race": 3,
            "relic_id": 10,
            "sim_id": 100,
            "slot": 0,
            "steam_id": "111",
            "team": 0
        }
    ],
    "reporter": {
        "date": "2020-03-04T05:06:07Z",
        "steam_id": "111",
        "version": "0.3"
    },
    "winner": 1
}
)";
    QCOMPARE(QJsonDocument(report).toJson(), expected);
}

// No application object is created; the report needs only plain Qt value types and no event loop.
QTEST_APPLESS_MAIN(TestReport)
#include "tst_report.moc"
