/*
 * Checks that LineReader cuts a byte stream into the same lines however the stream is split, and
 * that a recorded session read this way leads MatchTracker to the recorded matches. linesOf stands
 * between most tests and the reader: it appends one piece, drains the lines that piece completed,
 * and goes on. The session test passes those lines to a tracker and compares what its hooks
 * collected with JSON kept as a resource. The cap and growing-file tests also drive a reader
 * directly, since they depend on what it holds between calls.
 */
#include "scanner/linereader.h"
#include "scanner/match.h"
#include "scanner/matchtracker.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/linereader/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every line the reader gives for `data` fed in pieces of `chunk` bytes
// (0: all at once).
QList<QByteArray> linesOf(const QByteArray &data, int chunk)
{
    LineReader reader;
    QList<QByteArray> lines;
    LineReader::Line line;
    const int step = chunk > 0 ? chunk : qMax(1, data.size());
    for (int at = 0; at < data.size(); at += step) {
        reader.append(data.constData() + at, qMin(step, data.size() - at));
        // One piece can complete several lines, so the reader is drained before the next append.
        // Each line comes as a pointer and a size, and its bytes are copied into the list at once.
        while (reader.next(&line))
            lines << QByteArray(line.data, line.size);
    }
    // Bytes after the last line end stay in the reader and are dropped with it, so "one\r\ntw"
    // yields just "one".
    return lines;
}

// The keys must match those in session-matches.json, because whole objects are compared. The order
// of keys does not matter there, but the order of the players does.
QJsonObject describe(const Match &match)
{
    QJsonArray players;
    for (const Player &player : match.players)
        players.append(QJsonObject{{QStringLiteral("steam_id"), QString::fromLatin1(player.steamId)},
                                   {QStringLiteral("team"), player.team},
                                   {QStringLiteral("observer"), player.isObserver}});
    return QJsonObject{{QStringLiteral("key"), match.matchKey()},
                       {QStringLiteral("map"), match.map},
                       {QStringLiteral("humans"), match.humans},
                       {QStringLiteral("frames"), match.frames},
                       {QStringLiteral("winner"), match.winner},
                       {QStringLiteral("aborted"), match.aborted},
                       {QStringLiteral("ended_at"), match.endedAt},
                       {QStringLiteral("players"), players}};
}

} // namespace

class TestLineReader : public QObject
{
    Q_OBJECT

private slots:
    void recordedSessionInPieces_data();
    void recordedSessionInPieces();
    void lines_data();
    void lines();
    void lineWithoutEndIsCapped();
    void readsAGrowingFile();
};

void TestLineReader::recordedSessionInPieces_data()
{
    QTest::addColumn<int>("chunk");
    QTest::newRow("1 byte") << 1;
    QTest::newRow("7 bytes") << 7;
    QTest::newRow("4096 bytes") << 4096;
    QTest::newRow("all at once") << 0;
}

// The session log the game simulator wrote once, read the way the scanner
// reads it, yields the matches recorded beside it however the game flushed.
void TestLineReader::recordedSessionInPieces()
{
    QFETCH(int, chunk);
    const QByteArray log = resource(QStringLiteral("session.log"));
    const QJsonObject expected
        = QJsonDocument::fromJson(resource(QStringLiteral("session-matches.json"))).object();
    QVERIFY(!log.isEmpty());
    QVERIFY(!expected.isEmpty());

    QJsonArray matches;
    int lookups = 0;
    MatchTracker::Hooks hooks;
    hooks.actions.requestSteamLookup = [&lookups](const QString &) { ++lookups; };
    // The hook owns the match and frees it on return, so its fields are copied into JSON first.
    hooks.handOn = [&matches](std::unique_ptr<Match> match) { matches.append(describe(*match)); };
    MatchTracker tracker(hooks);
    tracker.setState(ScanStatus::Initializing);
    for (const QByteArray &line : linesOf(log, chunk))
        tracker.feed(line);

    QCOMPARE(tracker.reporterSteamId(), expected.value(QStringLiteral("reporter")).toString().toLatin1());
    // A difference in size ends the test here, so the loop below indexes two arrays of equal
    // length.
    QCOMPARE(matches.size(), expected.value(QStringLiteral("matches")).toArray().size());
    for (int i = 0; i < matches.size(); ++i)
        QCOMPARE(matches.at(i).toObject(), expected.value(QStringLiteral("matches")).toArray().at(i).toObject());
    QCOMPARE(lookups, expected.value(QStringLiteral("lookups")).toInt());
}

void TestLineReader::lines_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QByteArray>>("expected");

    // In pieces of 2 bytes this arrives as "on", "e\r", "\nt" and so on, so a CR and its LF can
    // come in separate appends.
    QTest::newRow("CRLF") << QByteArray("one\r\ntwo\r\n") << QList<QByteArray>{"one", "two"};
    QTest::newRow("LF") << QByteArray("one\ntwo\n") << QList<QByteArray>{"one", "two"};
    QTest::newRow("last line without its end waits") << QByteArray("one\r\ntw")
                                                     << QList<QByteArray>{"one"};
    QTest::newRow("CR alone is no line end") << QByteArray("a\rb\n") << QList<QByteArray>{"a\rb"};
    QTest::newRow("empty lines") << QByteArray("\r\n\n") << QList<QByteArray>{"", ""};
    // The length is given because the text holds a NUL, and the literal is split so that the "b"
    // is not read as another hex digit of \xfe.
    QTest::newRow("NUL and invalid bytes kept") << QByteArray("a\0\xff\xfe" "b\n", 6)
                                                << QList<QByteArray>{QByteArray("a\0\xff\xfe" "b", 5)};
}

void TestLineReader::lines()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<QByteArray>, expected);
    for (int chunk : {1, 2, 3, 0})
        QCOMPARE(linesOf(data, chunk), expected);
}

// A line that does not end keeps only its first bytes up to the cap; the
// next line comes whole.
void TestLineReader::lineWithoutEndIsCapped()
{
    const int cap = LineReader::maxLineLength;
    const QByteArray longLine = QByteArray("GAME -- ") + QByteArray(3 * cap, 'x');
    const QByteArray data = "before\r\n" + longLine + "\r\nafter\r\n";
    // With cap + 7 the first piece holds the 8 bytes of "before\r\n" and cap - 1 bytes of the long
    // line, so the second piece is the one that crosses the cap.
    for (int chunk : {1000, 4096, cap + 7, 0}) {
        const QList<QByteArray> lines = linesOf(data, chunk);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QByteArray("before"));
        QCOMPARE(lines.at(1), longLine.left(cap));
        QCOMPARE(lines.at(2), QByteArray("after"));
    }

    // 16 MB without an end: nothing comes, and the reader holds no more than the cap.
    LineReader reader;
    const QByteArray block(1024 * 1024, 'y');
    for (int i = 0; i < 16; ++i)
        reader.append(block);
    QVERIFY(!reader.hasLine());
    // The first newline ends the capped line; "z" must then come without any leftover 'y'.
    reader.append("\nz\n", 3);
    LineReader::Line line;
    QVERIFY(reader.next(&line));
    QCOMPARE(line.size, cap);
    QVERIFY(reader.next(&line));
    QCOMPARE(QByteArray(line.data, line.size), QByteArray("z"));
}

void TestLineReader::readsAGrowingFile()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    QFile log(file.fileName());
    // This second handle on the same path has its own read position. The writer flushes before
    // each read, so that its bytes have left its own buffer by then.
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    LineReader reader;
    LineReader::Line line;

    file.write("first line\r\nsecond ha");
    file.flush();
    QVERIFY(reader.readFrom(log) > 0);
    QVERIFY(reader.next(&line));
    QCOMPARE(QByteArray(line.data, line.size), QByteArray("first line"));
    // "second ha" has no end yet, so the reader must hold it until the next read brings the rest.
    QVERIFY(!reader.next(&line));

    file.write("lf\r\n");
    file.flush();
    reader.readFrom(log);
    QVERIFY(reader.next(&line));
    QCOMPARE(QByteArray(line.data, line.size), QByteArray("second half"));
    QCOMPARE(reader.readFrom(log), qint64(0));
    QVERIFY(!reader.hasLine());
}

QTEST_APPLESS_MAIN(TestLineReader)
#include "tst_linereader.moc"
