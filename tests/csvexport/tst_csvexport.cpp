/*
 * Writes matches through CsvExport and reads the result back, so the checks rest on what a reader
 * of the file gets and not just on the bytes. Two readers are used: Python's csv module in a child
 * process, and readRfc4180, which can also split the same text at semicolons or tabs the way a
 * differently configured spreadsheet would. The tests build on one 2v2 fixture and mostly vary the
 * names that the NameLookup returns. initTestCase must run first, since it finds the interpreter;
 * without one the tests that need Python are skipped, while the others still run.
 */
#include "analysis/csvexport.h"
#include "scanner/match.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Player takes its numbers as text, the first one in hex and here one above the slot: slot 2 gives
// "3". Team and race are set as plain numbers afterwards.
Player participant(const char *steamId, int team, int race, int slot, int ranking)
{
    Player player(QString::number(slot + 1, 16), QString::fromLatin1(steamId),
                  QString::number(slot), QString::number(ranking));
    player.team = team;
    player.race = race;
    // Needed because a Player fresh from the constructor counts as an observer; layout() relies on
    // that when it leaves the flag alone for its watching reporter.
    player.isObserver = false;
    return player;
}

// A 2v2 on Calderis River: the reporter (slot 2, Orks) and an ally against
// two opponents, a watcher, all named by the lookup.
Match twoVersusTwo()
{
    // The numbers are picked so that each export rule shows. Id 0x1a2b must come out padded as
    // "00001a2b", and 12345 frames at ten a second as 1234 whole seconds. Winner 1 against the
    // reporter's team 0 makes the result "Lost".
    Match m;
    m.id = 0x1a2b;
    m.humans = 4;
    m.map = QStringLiteral("2p_calderis_river");
    m.frames = 12345;
    m.finished = true;
    m.winner = 1;
    // One time carries an offset of 3600 seconds and the other is UTC, so the export has to write
    // both "+01:00" and "Z". As instants they lie 30 seconds apart: 20:05:30 and 20:06:00 UTC.
    m.registeredAt = QDateTime(QDate(2026, 12, 17), QTime(21, 5, 30), Qt::OffsetFromUTC, 3600);
    m.reported = true;
    m.reportedAt = QDateTime(QDate(2026, 12, 17), QTime(20, 6, 0), Qt::UTC);
    // Added in slot order with an opponent first, whereas the export puts the reporter first, then
    // the ally, then the opponents. An export that merely kept this order would fail layout().
    m.addPlayer(participant("76561198000000020", 1, 4, 0, 1500)); // opponent, slot 0
    m.addPlayer(participant("76561198000000021", 0, 1, 1, 1400)); // ally
    // The ranking of -3 is a cell that starts with a minus yet is a plain number, so it must reach
    // the file without an apostrophe.
    Player you = participant("76561198000000001", 0, 3, 2, -3);
    you.isReporter = true;
    m.addPlayer(you);
    m.addPlayer(participant("76561198000000022", 1, 5, 3, 1300)); // opponent, slot 3
    Player watcher = participant("76561198000000030", -1, -1, 4, 0);
    watcher.isObserver = true;
    m.addPlayer(watcher);
    return m;
}

// Gives each Steam id of the fixture its own name, so that two swapped columns cannot go
// unnoticed. Ids not listed fall through to "Watcher", which here is the one ending in 030.
QString layoutName(const QByteArray &steamId)
{
    if (steamId == "76561198000000001")
        return QStringLiteral("Me");
    if (steamId == "76561198000000020")
        return QStringLiteral("Opp A");
    if (steamId == "76561198000000021")
        return QStringLiteral("Ally");
    if (steamId == "76561198000000022")
        return QStringLiteral("Opp B");
    return QStringLiteral("Watcher");
}

// Reads a CSV file with Python's csv module; the rows, or an empty list and
// a failure when it could not.
QJsonArray readWithPython(const QString &python3, const QString &path)
{
    // The utf-8-sig codec drops the byte order mark, which would otherwise stick to the first
    // header cell. An empty newline argument leaves line ends to the csv module, and strict makes
    // malformed quoting an error, hence a non-zero exit. ASCII-only JSON keeps the answer
    // independent of the encoding of Python's standard output.
    const QString script
        = QStringLiteral("import csv, json, sys\n"
                         "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                         "    rows = list(csv.reader(f, strict=True))\n"
                         "sys.stdout.write(json.dumps(rows, ensure_ascii=True))\n");
    QProcess python;
    // Isolated and without site packages: it needs the standard library only
    // and starts faster.
    python.start(python3,
                 {QStringLiteral("-I"), QStringLiteral("-S"), QStringLiteral("-c"), script, path});
    // Also false when the process could not be started. The second wait lets the killed process
    // end before the QProcess is destroyed.
    if (!python.waitForFinished(60000)) {
        python.kill();
        python.waitForFinished(5000);
        qWarning("python3 did not finish");
        return QJsonArray();
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning("python3: %s", python.readAllStandardError().constData());
        return QJsonArray();
    }
    // Output that is not JSON gives an empty array as well, so callers notice each kind of failure
    // by comparing the number of rows.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// An RFC 4180 reader as spreadsheets read: a field that starts with a quote
// runs to the lone closing quote (doubled quotes inside are one), any other
// field to the next separator; a record ends at CR LF, LF or CR outside
// quotes.
QVector<QStringList> readRfc4180(const QString &text, QChar separator)
{
    // A single pass with two flags: quoted while inside quotes, atFieldStart until a field has its
    // first character. With a comma as separator, the text "a ""b""",c gives the two fields a "b"
    // and c.
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool atFieldStart = true;
    // Adds the field even when it is empty, so two separators in a row yield an empty cell and the
    // column count stays right.
    const auto endField = [&]() {
        record << field;
        field.clear();
        atFieldStart = true;
    };
    const auto endRecord = [&]() {
        endField();
        records << record;
        record.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Must be tested before the separator and the line ends, which are ordinary data inside
        // quotes.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // The index moves past the second quote of a pair; otherwise that one would be
                // taken for the closing quote.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    // atFieldStart stays false here, so whatever follows the closing quote up to
                    // the separator is appended as it stands: "a"b reads as ab.
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (atFieldStart && c == QLatin1Char('"')) {
            // A quote opens quoting only as the first character of a field. Later in an unquoted
            // field it is kept literally, which matters when the file is split at a separator it
            // was not written for.
            quoted = true;
            atFieldStart = false;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end; without the skip the LF would add a record with a
            // single empty field.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else {
            field += c;
            atFieldStart = false;
        }
    }
    // Picks up a last record that has no line end. After a final line end both are empty, so no
    // extra record appears.
    if (!field.isEmpty() || !record.isEmpty())
        endRecord();
    return records;
}

// True when a spreadsheet would take the cell for a formula: it starts,
// after blanks, with = + - or @ and is not a plain number.
bool looksLikeFormula(const QString &cell)
{
    // Blanks are cut first because a formula may follow them: "  @SUM(A1)" counts as one, while "x
    // @SUM(A1)" does not, since it starts with x.
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-')
        && first != QLatin1Char('@'))
        return false;
    // The number test spares cells such as the ranking: "-3" converts and passes, "-2+3" does not
    // convert and is reported as a formula.
    bool number = false;
    text.toDouble(&number);
    return !number;
}

// Turns a JSON row into text cells. A value that is not an array gives an empty list, which the
// comparisons of row sizes then catch.
QStringList strings(const QJsonValue &row)
{
    QStringList result;
    for (const QJsonValue &cell : row.toArray())
        result << cell.toString();
    return result;
}

} // namespace

// Qt Test runs initTestCase before the other slots and calls each test once for every row its
// _data function adds. State shared between tests is limited to the temporary folder and what was
// learned about Python.
class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesReadBack_data();
    void namesReadBack();
    void layout();
    void localTimeKeepsItsInstant();
    void clipboardText_data();
    void clipboardText();
    void fields_data();
    void fields();
    void refusedWrite();
    void noFormulaWhateverTheSeparator_data();
    void noFormulaWhateverTheSeparator();

private:
    // Each test that writes uses a file name of its own in here; the folder and its content go
    // when the test object is destroyed.
    QTemporaryDir dir;
    QString python; // the interpreter itself, not a wrapper that starts it
    // Stays false unless initTestCase got a usable answer, and is checked before each use of the
    // path.
    bool havePython = false;
};

// Looks for python3 and asks it for its own path. Returning early is not a failure: it leaves
// havePython false, and the tests that need the interpreter skip themselves.
void TestCsvExport::initTestCase()
{
    QVERIFY(dir.isValid());
    const QString found = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (found.isEmpty())
        return;
    QProcess ask;
    // What the search path offers may be a wrapper, so sys.executable is asked for and that
    // program is started from then on. A kill() on a timeout then hits the interpreter itself.
    ask.start(found, {QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)")});
    if (!ask.waitForFinished(60000)) {
        ask.kill();
        ask.waitForFinished(5000);
        return;
    }
    // print() ends its line, so the path has to be trimmed before it can be started.
    python = QString::fromLocal8Bit(ask.readAllStandardOutput()).trimmed();
    havePython = ask.exitCode() == 0 && !python.isEmpty();
}

// Pairs a player's name with the cell that has to come back after the CSV quoting is undone. Where
// the two differ, the export changed the text itself: line breaks turn into blanks and formulas
// get an apostrophe.
void TestCsvExport::namesReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");

    // For names that must survive unchanged, however much quoting they need in the file.
    const auto same
        = [](const char *row, const QString &name) { QTest::newRow(row) << name << name; };
    same("plain", QStringLiteral("Bob"));
    same("comma", QStringLiteral("Smith, John"));
    same("quotes", QStringLiteral("The \"Boss\""));
    same("a quote alone", QStringLiteral("\""));
    QTest::newRow("a line feed becomes a space")
        << QStringLiteral("two\nlines") << QStringLiteral("two lines");
    // Each character is replaced by itself, so CR LF leaves two blanks and the lone CR one.
    QTest::newRow("CR LF and a lone CR become spaces")
        << QStringLiteral("a\r\nb\rc") << QStringLiteral("a  b c");
    QTest::newRow("comma, quote and line break together")
        << QStringLiteral("\",\n\"") << QStringLiteral("\", \"");
    same("semicolon", QStringLiteral("a;b"));
    same("right-to-left override", QStringLiteral("\u202Eevil\u202C.exe, ok"));
    same("Arabic and Hebrew",
         QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD"));
    same("isolates and marks", QStringLiteral("\u2067abc\u2069\u200F"));
    // Both characters take two UTF-16 units in a QString, so a conversion that handled units one
    // by one would damage them.
    same("beyond the basic plane", QStringLiteral("\U0001F600 \U0001D11E"));
    same("leading and trailing blanks", QStringLiteral("  spaced  "));
    same("a tab inside", QStringLiteral("a\tb"));
    QTest::newRow("a formula stays text") << QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")
                                          << QStringLiteral("'=HYPERLINK(\"http://x\",\"y\")");
    QTest::newRow("a leading minus stays text")
        << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
    QTest::newRow("a leading at sign stays text")
        << QStringLiteral("@SUM(1)") << QStringLiteral("'@SUM(1)");
    // The apostrophe goes inside the name, right before the equals sign, because a program that
    // splits at semicolons would start a cell there.
    QTest::newRow("a formula after a semicolon stays text")
        << QStringLiteral("a;=1+4;") << QStringLiteral("a;'=1+4;");
    // No apostrophe here: the CR has become a blank, so the equals sign stands in the middle of a
    // cell that starts with x.
    QTest::newRow("a formula after a line break stays on the line as text")
        << QStringLiteral("x\r=1+3") << QStringLiteral("x =1+3");
    // Here nothing but the blank made from the CR precedes the equals sign, so the cell would
    // count as a formula and the apostrophe goes between the two.
    QTest::newRow("a line break first")
        << QStringLiteral("\r=1+3") << QStringLiteral(" '=1+3");
}

// Puts the name into several columns of two rows and has Python read the file. An error in quoting
// would shift the cells after it, so the fixed cells on both sides of the names are compared too.
void TestCsvExport::namesReadBack()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);
    if (!havePython)
        QSKIP("python3 is not installed, so the CSV cannot be read back by its csv module");

    Match m = twoVersusTwo();
    // The reporter keeps a fixed name, while the ally, both opponents and the watcher get the one
    // under test.
    const NameLookup names = [&name](const QByteArray &steamId) {
        return steamId == "76561198000000001" ? QStringLiteral("Me") : name;
    };
    QFile file(dir.filePath(QStringLiteral("names.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(CsvExport::writeCsv(file, {&m, &m}, names));
    // Closing flushes the buffered data; Python opens the file by its path and would otherwise
    // miss what is not yet written.
    file.close();

    const QJsonArray rows = readWithPython(python, file.fileName());
    // The header and the same match twice; the second row shows that the first one ended where it
    // should.
    QCOMPARE(rows.size(), 3);
    const QStringList header = strings(rows.at(0));
    QCOMPARE(header, CsvExport::header());
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList row = strings(rows.at(r));
        QCOMPARE(row.size(), header.size());
        QCOMPARE(row.at(header.indexOf(QStringLiteral("Player 1 name"))), QStringLiteral("Me"));
        for (int player = 2; player <= 4; ++player)
            QCOMPARE(row.at(header.indexOf(QStringLiteral("Player %1 name").arg(player))), cell);
        QCOMPARE(row.at(header.indexOf(QStringLiteral("Observers"))), cell);
        QCOMPARE(row.at(header.indexOf(QStringLiteral("Report"))), QStringLiteral("accepted"));
    }
}

// Checks the order and content of the columns with two matches that differ in most respects: one
// played and accepted, one merely watched and still waiting.
void TestCsvExport::layout()
{
    if (!havePython)
        QSKIP("python3 is not installed, so the CSV cannot be read back by its csv module");

    const Match played = twoVersusTwo();
    // Starts as a copy, so it keeps the reportedAt of the accepted match. With reported cleared,
    // the "Accepted at" cell must still be empty.
    Match watched = twoVersusTwo();
    watched.id = 7;
    watched.humans = 2;
    watched.map = QStringLiteral("unknown_map");
    watched.reported = false;
    // A busy league: tried again by itself, so the report waits.
    watched.reportError = QStringLiteral("League busy (503 Service Unavailable)");
    watched.lastTry = Match::LastTry::Failed;
    // The two players are listed with team 1 first, but the row has to begin with the one of team
    // 0: "Ally" becomes player 1 and "Opp A" player 2.
    watched.players = {participant("76561198000000020", 1, 0, 1, 10),
                       participant("76561198000000021", 0, 2, 0, 20)};
    Player you(QStringLiteral("9"), QStringLiteral("76561198000000001"), QStringLiteral("5"),
               QStringLiteral("0"));
    you.isReporter = true; // and an observer: only watched
    watched.players << you;

    QFile file(dir.filePath(QStringLiteral("layout.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(CsvExport::writeCsv(file, {&played, &watched}, layoutName));
    file.close();

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The byte order mark comes first in the file, directly followed by the header. Python drops
    // the mark, so it can be checked only in the raw bytes.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "Date,Match ID,"));
    // No name in this test holds a line break, so the count equals the records: a header and two
    // matches, each ended by CR LF.
    QCOMPARE(bytes.count("\r\n"), 3);
    QVERIFY(bytes.endsWith("\r\n"));

    const QJsonArray rows = readWithPython(python, file.fileName());
    QCOMPARE(rows.size(), 3);
    const QStringList header = strings(rows.at(0));
    // Nine columns from "Date" to "Account", five per player (name, Steam id, team, race,
    // ranking), then "Observers", "Report" and "Accepted at".
    QCOMPARE(header.size(), 9 + 5 * CsvExport::playerGroups + 3);
    // Compares cells by column title, so the lists below name just the cells of interest. A failed
    // check leaves the lambda and not layout(), so the second row is still examined after the
    // first has failed.
    const auto check = [&header](const QStringList &row,
                                 const QList<QPair<const char *, const char *>> &expected) {
        QCOMPARE(row.size(), header.size());
        for (const auto &pair : expected) {
            const int column = header.indexOf(QString::fromUtf8(pair.first));
            if (column < 0)
                QFAIL(pair.first);
            const QString expected = QString::fromUtf8(pair.second);
            QVERIFY2(row.at(column) == expected,
                     qPrintable(QStringLiteral("%1: \"%2\", expected \"%3\"")
                                    .arg(QString::fromUtf8(pair.first), row.at(column), expected)));
        }
    };
    // Teams are written counting from one: the reporter's team 0 appears as 1 and the opponents'
    // as 2. Player groups without a player stay as empty cells, which keeps the later columns in
    // place.
    check(strings(rows.at(1)), {{"Date", "2026-12-17T21:05:30+01:00"},
                                {"Match ID", "00001a2b"},
                                {"Mode", "2v2"},
                                {"Map", "2p_calderis_river"},
                                {"Map name", "Calderis River"},
                                {"Duration (s)", "1234"},
                                {"Result", "Lost"},
                                {"Own race", "Orks"},
                                {"Account", "76561198000000001"},
                                {"Player 1 name", "Me"},
                                {"Player 1 Steam id", "76561198000000001"},
                                {"Player 1 team", "1"},
                                {"Player 1 race", "Orks"},
                                {"Player 1 ranking", "-3"},
                                {"Player 2 name", "Ally"},
                                {"Player 2 team", "1"},
                                {"Player 2 race", "Eldar"},
                                {"Player 3 name", "Opp A"},
                                {"Player 3 team", "2"},
                                {"Player 3 race", "Space Marines"},
                                {"Player 3 ranking", "1500"},
                                {"Player 4 name", "Opp B"},
                                {"Player 4 Steam id", "76561198000000022"},
                                {"Player 4 race", "Tyranids"},
                                {"Player 5 name", ""},
                                {"Player 6 ranking", ""},
                                {"Observers", "Watcher"},
                                {"Report", "accepted"},
                                {"Accepted at", "2026-12-17T20:06:00Z"}});
    // The reporter is an observer here, so there is no race of their own and the result is
    // "Watched", but the account is still filled in. A map the program has no name for shows its
    // raw name.
    check(strings(rows.at(2)), {{"Match ID", "00000007"},
                                {"Mode", "1v1"},
                                {"Map name", "unknown_map"},
                                {"Result", "Watched"},
                                {"Own race", ""},
                                {"Account", "76561198000000001"},
                                {"Player 1 name", "Ally"},
                                {"Player 1 team", "1"},
                                {"Player 1 race", "Imperial Guard"},
                                {"Player 2 name", "Opp A"},
                                {"Player 2 race", "Chaos"},
                                {"Player 3 name", ""},
                                {"Observers", "Me"},
                                {"Report", "waiting"},
                                {"Accepted at", ""}});
}

void TestCsvExport::localTimeKeepsItsInstant()
{
    // A local time is written with its offset, so it names one instant.
    Match m = twoVersusTwo();
    // Built without a time spec, so it is local time and the expected offset depends on the
    // machine's time zone.
    m.registeredAt = QDateTime(QDate(2026, 7, 1), QTime(12, 0));
    const QStringList row = CsvExport::row(m, layoutName);
    const QString date = row.at(CsvExport::header().indexOf(QStringLiteral("Date")));
    // Comparing the instants is not enough: a text without an offset would be parsed as local time
    // again and match on this machine. Hence the demand for a Z or an offset at the end.
    QVERIFY2(date.contains(QRegularExpression(QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)$"))),
             qPrintable(date));
    QCOMPARE(QDateTime::fromString(date, Qt::ISODate).toMSecsSinceEpoch(),
             m.registeredAt.toMSecsSinceEpoch());
}

// The same idea for tab-separated text, where tabs in names turn into blanks too, because a tab
// separates cells and a line feed rows.
void TestCsvExport::clipboardText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");

    QTest::newRow("plain") << QStringLiteral("Bob") << QStringLiteral("Bob");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a b");
    // Six kinds of break, the Unicode separators and U+0085 among them. Each character becomes one
    // blank, so only CR LF leaves two.
    QTest::newRow("line breaks of every kind")
        << QStringLiteral("a\nb\r\nc\rd\u2028e\u2029f\u0085g") << QStringLiteral("a b  c d e f g");
    // Quotes are doubled and the whole is quoted: the name's own two quotes become four, and the
    // enclosing pair makes six.
    QTest::newRow("comma and quotes are quoted")
        << QStringLiteral("\"x, y\"") << QStringLiteral("\"\"\"x, y\"\"\"");
    QTest::newRow("a formula after a semicolon")
        << QStringLiteral("a;=1+4;") << QStringLiteral("\"a;'=1+4;\"");
    QTest::newRow("a formula after a line break")
        << QStringLiteral("x\r=1+3") << QStringLiteral("x =1+3");
    QTest::newRow("bidirectional text is kept")
        << QStringLiteral("\u202Eabc") << QStringLiteral("\u202Eabc");
    QTest::newRow("a formula stays text") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
}

// Splits the text at plain line feeds and tabs without undoing any quoting, so the expected cells
// include their quotes. That works because names no longer hold either character.
void TestCsvExport::clipboardText()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);

    const Match m = twoVersusTwo();
    const NameLookup names = [&name](const QByteArray &) { return name; };
    const QString text = CsvExport::tabText({&m, &m}, names, true);
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    // The final line feed is cut off first; split() would otherwise return an empty fourth line.
    const QStringList lines = text.left(text.size() - 1).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).split(QLatin1Char('\t')), CsvExport::header());
    const int column = CsvExport::header().indexOf(QStringLiteral("Player 3 name"));
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), CsvExport::header().size());
        QCOMPARE(fields.at(column), cell);
    }
    // Without the header flag no column title may appear in the text.
    QVERIFY(!CsvExport::tabText({&m}, names, false).contains(QStringLiteral("Match ID")));
}

// Covers the quoting step alone. Line breaks and tabs are kept here and no apostrophe is added, so
// those changes belong to other steps of the export.
void TestCsvExport::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << QStringLiteral("Bob") << QStringLiteral("Bob");
    QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
    QTest::newRow("quote doubled")
        << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("\"a\rb\"");
    QTest::newRow("blanks need no quotes") << QStringLiteral(" a b ") << QStringLiteral(" a b ");
    // Semicolons and tabs are quoted as well, although the file's own separator is the comma.
    QTest::newRow("semicolon") << QStringLiteral("a;=1") << QStringLiteral("\"a;=1\"");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("\"a\tb\"");
}

void TestCsvExport::fields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CsvExport::csvField(text), field);
}

void TestCsvExport::refusedWrite()
{
    // A device that takes no bytes makes the export say so.
    Match m = twoVersusTwo();
    QFile file(dir.filePath(QStringLiteral("readonly.csv")));
    // Opening for reading needs an existing file, so an empty one is made first.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Must be registered before the write. It keeps Qt's warning out of the log and also fails the
    // test if the warning does not come, so the text has to match Qt's own exactly.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QFile, \"" + file.fileName().toUtf8()
                                           + "\"): ReadOnly device");
    QVERIFY(!CsvExport::writeCsv(file, {&m}, layoutName));
}

// Names that would yield a formula if the file were split at another character. The apostrophe is
// expected after each separator character and any blanks that follow it, but not after a former
// line break.
void TestCsvExport::noFormulaWhateverTheSeparator_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");

    QTest::newRow("formula between semicolons")
        << QStringLiteral("a;=1+4;") << QStringLiteral("a;'=1+4;");
    QTest::newRow("formula after a carriage return")
        << QStringLiteral("x\r=1+3") << QStringLiteral("x =1+3");
    // The line feed becomes a blank and joins the two already there, so three blanks follow the x,
    // with no apostrophe.
    QTest::newRow("formula after a line feed and blanks")
        << QStringLiteral("x\n  @SUM(A1)") << QStringLiteral("x   @SUM(A1)");
    QTest::newRow("formula after a comma")
        << QStringLiteral("a, -2+3") << QStringLiteral("a, '-2+3");
    QTest::newRow("formula after a tab")
        << QStringLiteral("a\t+1") << QStringLiteral("a\t'+1");
    QTest::newRow("quotes around a formula")
        << QStringLiteral("\";=1+2;\"") << QStringLiteral("\";'=1+2;\"");
}

// Reads one file three times, split at commas, semicolons and tabs, and demands that no cell
// counts as a formula in any of them. It uses the reader above, so it runs without Python.
void TestCsvExport::noFormulaWhateverTheSeparator()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);

    const Match m = twoVersusTwo();
    const NameLookup names = [&name](const QByteArray &steamId) {
        return steamId == "76561198000000001" ? QStringLiteral("Me") : name;
    };
    QFile file(dir.filePath(QStringLiteral("separators.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(CsvExport::writeCsv(file, {&m, &m}, names));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the mark; left in, it would become part of the first header cell
    // and the comparison with the header would fail.
    const QString text = QString::fromUtf8(bytes.mid(3));

    // Read as written: every column stays in place and holds the name.
    const QStringList header = CsvExport::header();
    const QVector<QStringList> rows = readRfc4180(text, QLatin1Char(','));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0), header);
    for (int r = 1; r < rows.size(); ++r) {
        QCOMPARE(rows.at(r).size(), header.size());
        QCOMPARE(rows.at(r).at(header.indexOf(QStringLiteral("Player 1 name"))),
                 QStringLiteral("Me"));
        for (int player = 2; player <= 4; ++player)
            QCOMPARE(rows.at(r).at(header.indexOf(QStringLiteral("Player %1 name").arg(player))),
                     cell);
        QCOMPARE(rows.at(r).at(header.indexOf(QStringLiteral("Report"))),
                 QStringLiteral("accepted"));
        // Goes over each cell, not just the names, so the ranking of -3 passes through the
        // exception for plain numbers.
        for (const QString &field : rows.at(r))
            QVERIFY2(!looksLikeFormula(field), qPrintable(field));
    }

    // Read where the list separator is a semicolon: cells fall apart, but
    // none is a formula and no record is split.
    for (const QChar separator : {QLatin1Char(';'), QLatin1Char('\t')}) {
        const QVector<QStringList> cells = readRfc4180(text, separator);
        QVERIFY(!cells.isEmpty());
        // Fewer than three is allowed: a quote that follows a semicolon within a name opens a
        // quoted field for this reader, and that can run on past a line end.
        QVERIFY(cells.size() <= 3);
        for (const QStringList &record : cells) {
            for (const QString &field : record)
                QVERIFY2(!looksLikeFormula(field), qPrintable(field));
        }
    }
}

// No window is needed, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
