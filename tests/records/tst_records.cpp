/*
 * Checks what a match record and a player record work out from their fields: mode, duration text,
 * key, parsed player texts, duplicates and reset. The table-driven tests come in pairs: a _data
 * slot fills named rows, and Qt Test runs the slot of the same name once for each row, reading the
 * columns by name. Every test builds its own records, so no state passes from one to the next.
 */
#include "scanner/match.h"

#include <QtTest>

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void modeText_data();
    void modeText();
    void durationText_data();
    void durationText();
    void matchKey_data();
    void matchKey();
    void playerFromLineTexts_data();
    void playerFromLineTexts();
    void addPlayerKeepsOneOfEachParticipant();
    void resetForgetsTheMatch();
    void newMatchIsHandedOn();
};

void TestRecords::modeText_data()
{
    QTest::addColumn<int>("humans");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("mode");

    QTest::newRow("two humans") << 2 << "2p_mirage" << "1v1";
    QTest::newRow("four humans") << 4 << "2p_mirage" << "2v2";
    QTest::newRow("six humans") << 6 << "2p_mirage" << "3v3";
    // Three humans give a mode only on a survive map; with two, the same map still gives 1v1.
    QTest::newRow("three on a survive map") << 3 << "survive_forest" << "laststand";
    QTest::newRow("three on another map") << 3 << "2p_mirage" << "";
    QTest::newRow("two on a survive map") << 2 << "survive_forest" << "1v1";
    // The map name is compared with case: a capital S leaves three humans without a mode, which is
    // an empty text.
    QTest::newRow("capital Survive") << 3 << "Survive_forest" << "";
    QTest::newRow("nothing known") << 0 << "" << "";
}

void TestRecords::modeText()
{
    QFETCH(int, humans);
    QFETCH(QString, map);
    Match match;
    match.humans = humans;
    match.map = map;
    QTEST(match.modeText(), "mode");
}

void TestRecords::durationText_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << 0 << "00:00";
    // Ten frames make a second and the rest is dropped: 9 frames are 0.9 s, shown as 00:00.
    QTest::newRow("below a second") << 9 << "00:00";
    QTest::newRow("half an hour") << 18000 << "30:00";
    QTest::newRow("just below an hour") << 35999 << "59:59";
    // The hours part appears from 36000 frames on; one frame less still reads 59:59.
    QTest::newRow("one hour") << 36000 << "01:00:00";
    QTest::newRow("seventy minutes") << 42000 << "01:10:00";
    // Totals over many matches pass a day: the hours are written in full.
    QTest::newRow("one day") << 24 * 36000 << "24:00:00";
    QTest::newRow("a day and an hour") << 25 * 36000 << "25:00:00";
    // 615 frames are 61.5 s, so 1 minute and 1 second follow the 100 hours.
    QTest::newRow("a hundred hours") << 100 * 36000 + 615 << "100:01:01";
}

void TestRecords::durationText()
{
    QFETCH(int, frames);
    Match match;
    match.frames = frames;
    QTEST(match.durationText(), "text");
    // The static form must agree with the member, which takes its frames from the record.
    QTEST(Match::durationText(frames), "text");
}

void TestRecords::matchKey_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("key");

    // Keys are padded to eight lower-case hex digits. The casts are needed because Qt Test checks
    // each value's type against its column, and a bare 0 is an int.
    QTest::newRow("zero") << qint64(0) << "00000000";
    QTest::newRow("255") << qint64(255) << "000000ff";
    QTest::newRow("eight digits") << qint64(0x1234abcd) << "1234abcd";
    QTest::newRow("largest signed") << qint64(0x7fffffff) << "7fffffff";
    // Above the signed 32-bit range the id must stay positive, without sign extension in the key.
    QTest::newRow("high bit set") << qint64(0x80000000) << "80000000";
    QTest::newRow("largest") << qint64(0xffffffff) << "ffffffff";
}

void TestRecords::matchKey()
{
    QFETCH(qint64, id);
    Match match;
    match.id = id;
    QTEST(match.matchKey(), "key");
}

void TestRecords::playerFromLineTexts_data()
{
    QTest::addColumn<QString>("relic");
    QTest::addColumn<QString>("ranking");
    QTest::addColumn<qint64>("relicId");
    QTest::addColumn<int>("rankingValue");

    // The profile number is read as hexadecimal, the ranking as decimal: "0000000a" gives 10, "15"
    // gives 15.
    QTest::newRow("plain") << "0000000a" << "15" << qint64(10) << 15;
    QTest::newRow("negative ranking") << "0000000b" << "-3" << qint64(11) << -3;
    QTest::newRow("largest") << "ffffffff" << "0" << qint64(0xffffffff) << 0;
    QTest::newRow("high bit set") << "80000000" << "0" << qint64(0x80000000) << 0;
    QTest::newRow("largest signed") << "7fffffff" << "9999" << qint64(0x7fffffff) << 9999;
}

void TestRecords::playerFromLineTexts()
{
    QFETCH(QString, relic);
    QFETCH(QString, ranking);
    // All four arguments are strings, so the compiler can't catch a swap: profile number, Steam
    // id, slot, ranking.
    const Player player(relic, QStringLiteral("76561198000000001"), QStringLiteral("3"), ranking);
    QTEST(player.relicId, "relicId");
    QTEST(player.ranking, "rankingValue");
    QCOMPARE(player.steamId, QByteArray("76561198000000001"));
    QCOMPARE(player.slot, 3);
    // None of the four texts gives these values, so they start at -1 and the player starts as an
    // observer.
    QCOMPARE(player.simId, -1);
    QCOMPARE(player.race, -1);
    QCOMPARE(player.team, -1);
    QVERIFY(player.isObserver);
    QVERIFY(!player.isReporter);
    QVERIFY(!player.isAi);
    QVERIFY(player.hasSteamId("76561198000000001"));
    // One digit short: a mere prefix of the Steam id must not match.
    QVERIFY(!player.hasSteamId("7656119800000000"));
}

void TestRecords::addPlayerKeepsOneOfEachParticipant()
{
    Match match;
    const Player first(QStringLiteral("0000000a"), QStringLiteral("7"), QStringLiteral("0"),
                       QStringLiteral("1"));
    Player again = first;
    again.slot = 5; // only the profile number and Steam id tell participants apart
    const Player otherProfile(QStringLiteral("0000000b"), QStringLiteral("7"), QStringLiteral("1"),
                              QStringLiteral("1"));
    match.addPlayer(first);
    match.addPlayer(again);
    match.addPlayer(otherProfile);
    // The repeat is dropped and the first entry stays, with slot 0 rather than 5. The same Steam
    // id under profile 11 counts as another participant.
    QCOMPARE(match.players.size(), 2);
    QCOMPARE(match.players.at(0).slot, 0);
    QCOMPARE(match.players.at(1).relicId, qint64(11));
}

void TestRecords::resetForgetsTheMatch()
{
    Match match;
    // Each value differs from the one expected after the reset, so a field left alone would show.
    match.id = 42;
    match.winner = 1;
    match.aborted = true;
    match.finished = true;
    match.map = QStringLiteral("survive_forest");
    match.humans = 3;
    match.computers = 1;
    match.frames = 900;
    match.addPlayer(Player(QStringLiteral("0000000a"), QStringLiteral("7"), QStringLiteral("0"),
                           QStringLiteral("1")));
    match.reset();
    QCOMPARE(match.id, -1);
    QCOMPARE(match.winner, -1);
    QVERIFY(!match.aborted);
    QVERIFY(!match.finished);
    QVERIFY(match.map.isEmpty());
    QCOMPARE(match.humans, 0);
    QCOMPARE(match.computers, 0);
    QVERIFY(match.players.isEmpty());
    // The frame count outlives the reset, so code that reuses a record can't count on finding 0
    // here.
    QCOMPARE(match.frames, 900);
}

void TestRecords::newMatchIsHandedOn()
{
    Match match;
    QVERIFY(match.isPvp());
    QVERIFY(!match.isReported());
    // A single computer player is enough to end PvP.
    match.computers = 1;
    QVERIFY(!match.isPvp());
}

// No application object is created, so a test that needs an event loop can't run under this macro.
QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
