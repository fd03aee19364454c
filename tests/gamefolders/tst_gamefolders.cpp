/*
 * Checks where the game's folders lie, how a finished replay gets into the archive, and whether a
 * process of a given name is found. The path and archive tests make a temporary home first and
 * hold the answers of GameFolders against it. The process tests start a harmless real program
 * under a chosen name, look for it, end it and look again. Where the name is the test's own, it
 * has to be absent before the start, or the later answers would prove nothing.
 */
#include "scanner/gamefolders.h"
#include "scanner/platform.h"
#include "namedprocess.h"
#include "temphome.h"

#include <QtTest>

namespace {

// A failed check in here marks the test as failed but returns from this helper alone, so the
// calling test goes on. Without a valid time the file keeps the moment of writing as its
// modification time, which archiveNeverOverwrites builds on.
void writeFile(const QString &path, const QByteArray &data, const QDateTime &modified = QDateTime())
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    // QFile can set a file's time while the file is open, so this comes before the end of the
    // function closes it.
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails instead
// of the helper.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in for the game's process: a real program started under the name
// the game has.
class FakeGame
{
public:
    FakeGame(const QString &folder, const QString &fileName, const QString &shownName = QString())
    {
        const QString copy = folder + QLatin1Char('/') + fileName;
        QFile::copy(QStringLiteral("/bin/sleep"), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        // Without a shown name the copy of sleep runs itself, and its file name becomes the
        // process's name. With one, the copy stays unused: bash gets the shown name as $0, which
        // keeps its backslashes from being read as shell code, and exec turns bash itself into
        // sleep, so the kill below hits the right process.
        if (shownName.isEmpty()) {
            process.start(copy, {QStringLiteral("60")});
        } else {
            // Wine shows a Windows path as the first argument, under another name.
            process.start(QStringLiteral("/bin/bash"),
                          {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" sleep 60"), shownName});
        }
        // In the second case this waits for bash, not for the sleep that bash turns into, so a
        // test has to poll for the shown name.
        process.waitForStarted();
    }
    // Ends the program also when a failed check leaves the test early. After end() there is no
    // process left, and both calls do nothing.
    ~FakeGame()
    {
        process.kill();
        process.waitForFinished();
    }
    // Waiting lets QProcess collect the child before this returns, so processCheck can expect the
    // name to be gone at once, without polling.
    void end()
    {
        process.kill();
        process.waitForFinished();
    }

private:
    QProcess process;
};

} // namespace

class TestGameFolders : public QObject
{
    Q_OBJECT

private slots:
    void pathsLieUnderDocuments();
    void replayFileName_data();
    void replayFileName();
    void replayFits_data();
    void replayFits();
    void archiveReplay_data();
    void archiveReplay();
    void archiveNeverOverwrites();
    void processCheck_data();
    void processCheck();
    void gameIsFoundByItsName();
    void endedGameIsGone_data();
    void endedGameIsGone();
};

void TestGameFolders::pathsLieUnderDocuments()
{
    TempHome home;
    QCOMPARE(GameFolders::documentsPath(), home.documents());
    QCOMPARE(GameFolders::logFilePath(), home.logFile());
    QCOMPARE(GameFolders::replayFolderPath(), home.playbackFolder());
    QCOMPARE(GameFolders::archiveFolderPath(), home.archiveFolder());
}

// The column "plain" is the answer expected for the finished file name, not for the map alone.
void TestGameFolders::replayFileName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");

    QTest::newRow("usual") << "000000ff" << "2p_mirage" << "000000ff_2p_mirage.rec" << true;
    // Text that looks like a place marker of QString::arg has to come through unchanged.
    QTest::newRow("percent kept") << "0000002a" << "map%1%2" << "0000002a_map%1%2.rec" << true;
    QTest::newRow("slash") << "0000002a" << "../evil" << "0000002a_../evil.rec" << false;
    QTest::newRow("backslash") << "0000002a" << "..\\evil" << "0000002a_..\\evil.rec" << false;
    // A colon would write the replay into a hidden stream of "0000002a_c" on NTFS.
    QTest::newRow("colon") << "0000002a" << "c:stream" << "0000002a_c:stream.rec" << false;
    QTest::newRow("star") << "0000002a" << "map*" << "0000002a_map*.rec" << false;
    QTest::newRow("question mark") << "0000002a" << "map?" << "0000002a_map?.rec" << false;
    QTest::newRow("quote") << "0000002a" << "\"map\"" << "0000002a_\"map\".rec" << false;
    QTest::newRow("angle brackets") << "0000002a" << "<map>" << "0000002a_<map>.rec" << false;
    QTest::newRow("bar") << "0000002a" << "a|b" << "0000002a_a|b.rec" << false;
    QTest::newRow("control character") << "0000002a" << "a\tb" << "0000002a_a\tb.rec" << false;
    // Letters outside ASCII, spaces, an apostrophe and brackets are all allowed in a plain name.
    QTest::newRow("other letters") << "0000002a" << QStringLiteral("Zoë's Ørsted (2)")
                                   << QStringLiteral("0000002a_Zoë's Ørsted (2).rec") << true;
}

// Building a name and judging it are two steps: replayFileName puts even "../evil" in unchanged,
// and isPlainFileName is what turns the result down.
void TestGameFolders::replayFileName()
{
    QFETCH(QString, key);
    QFETCH(QString, map);
    QFETCH(QString, name);
    QCOMPARE(GameFolders::replayFileName(key, map), name);
    QTEST(GameFolders::isPlainFileName(name), "plain");
}

// The rows close in on the tolerance from both sides: a file 119 seconds older than the line fits,
// one 183 seconds older does not. Around midnight the distance has to come from date and time
// together: 23:59:30 to 00:00:40.100 is 70.1 seconds, though the clock times alone lie almost a
// day apart.
void TestGameFolders::replayFits_data()
{
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<QDateTime>("ended");
    QTest::addColumn<bool>("fits");

    const QDate day(2026, 12, 17);
    const auto at = [](const QDate &date, int h, int m, int s, int ms = 0) {
        return QDateTime(date, QTime(h, m, s, ms), Qt::LocalTime);
    };
    QTest::newRow("same second") << at(day, 21, 19, 3) << at(day, 21, 19, 3) << true;
    QTest::newRow("written just before") << at(day, 21, 18, 58) << at(day, 21, 19, 3) << true;
    QTest::newRow("within two minutes") << at(day, 21, 17, 4) << at(day, 21, 19, 3) << true;
    QTest::newRow("older than two minutes") << at(day, 21, 16, 0) << at(day, 21, 19, 3) << false;
    QTest::newRow("newer match") << at(day, 23, 40, 0) << at(day, 21, 19, 3) << false;
    QTest::newRow("across midnight, line after")
        << at(day, 23, 59, 30) << at(day.addDays(1), 0, 0, 40, 100) << true;
    QTest::newRow("across midnight, file after")
        << at(day.addDays(1), 0, 0, 20) << at(day, 23, 59, 50, 990) << true;
    QTest::newRow("across midnight, too far")
        << at(day, 23, 55, 0) << at(day.addDays(1), 0, 0, 40, 100) << false;
    // Both clock times are equal here, so a comparison that left out the date would take the
    // replay for a fit.
    QTest::newRow("same hour, the day before") << at(day, 21, 19, 3) << at(day.addDays(-1), 21, 19, 3) << false;
    QTest::newRow("same hour, a week later") << at(day, 21, 19, 3) << at(day.addDays(7), 21, 19, 10) << false;
    // A missing time on either side means no fit, since there is nothing to compare.
    QTest::newRow("no date of the line") << at(day, 21, 19, 3) << QDateTime() << false;
    QTest::newRow("no replay") << QDateTime() << at(day, 21, 19, 3) << false;
}

void TestGameFolders::replayFits()
{
    QFETCH(QDateTime, modified);
    QFETCH(QDateTime, ended);
    QTEST(GameFolders::replayFits(modified, ended), "fits");
}

void TestGameFolders::archiveReplay_data()
{
    QTest::addColumn<bool>("hasReplay");
    QTest::addColumn<int>("ageSeconds"); // how long before the line temp.rec was written
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("copied");

    QTest::newRow("fresh replay") << true << 5 << "000000ff_2p_mirage.rec" << true;
    QTest::newRow("no replay") << false << 0 << "000000ff_2p_mirage.rec" << false;
    // A negative age puts the file after the line: -3600 makes it an hour newer.
    QTest::newRow("replay of a later match") << true << -3600 << "000000ff_2p_mirage.rec" << false;
    QTest::newRow("replay of an earlier match") << true << 1800 << "000000ff_2p_mirage.rec" << false;
    QTest::newRow("replay of the day before, same hour") << true << 86400 << "000000ff_2p_mirage.rec" << false;
    QTest::newRow("name with a slash") << true << 5 << "000000ff_../escape.rec" << false;
    QTest::newRow("name with a backslash") << true << 5 << "000000ff_..\\escape.rec" << false;
}

void TestGameFolders::archiveReplay()
{
    QFETCH(bool, hasReplay);
    QFETCH(int, ageSeconds);
    QFETCH(QString, name);

    TempHome home;
    home.createGameFolders();
    // Ten minutes back, so the moment of writing differs from the line's time and the age in the
    // row has to come from the file time set below.
    const QDateTime lineTime = QDateTime::currentDateTime().addSecs(-600);
    // 716800 bytes of one letter, then the age as text, so "5" ends the fresh replay. Comparing
    // the whole content shows a copy that was cut short.
    const QByteArray replay = QByteArray(700 * 1024, 'r') + QByteArray::number(ageSeconds);
    if (hasReplay)
        writeFile(home.playbackFolder() + QStringLiteral("/temp.rec"), replay,
                  lineTime.addSecs(-ageSeconds));

    QFETCH(bool, copied);
    QCOMPARE(GameFolders::archiveReplay(name, lineTime), copied);
    // The archive folder is made by every attempt.
    QVERIFY(QFileInfo(home.archiveFolder()).isDir());
    const QStringList archived = QDir(home.archiveFolder()).entryList(QDir::Files);
    QCOMPARE(archived.size(), copied ? 1 : 0);
    if (copied)
        QCOMPARE(readFile(home.archiveFolder() + QLatin1Char('/') + name), replay);
    // Nothing lands outside the archive.
    QCOMPARE(QDir(home.playbackFolder()).entryList(QDir::Files).size(), hasReplay ? 1 : 0);
    QVERIFY(!QFile::exists(home.playbackFolder() + QStringLiteral("/escape.rec")));
}

// Both files are written within moments of the end time, so their age gives no reason to refuse.
// What stops the second attempt is the name already taken in the archive.
void TestGameFolders::archiveNeverOverwrites()
{
    TempHome home;
    home.createGameFolders();
    const QDateTime ended = QDateTime::currentDateTime();
    const QString temp = home.playbackFolder() + QStringLiteral("/temp.rec");
    const QString name = QStringLiteral("0000002a_2p_mirage.rec");
    writeFile(temp, "first match");
    QVERIFY(GameFolders::archiveReplay(name, ended));
    writeFile(temp, "second match, same number and map");
    QVERIFY(!GameFolders::archiveReplay(name, ended));
    QCOMPARE(readFile(home.archiveFolder() + QLatin1Char('/') + name), QByteArray("first match"));
}

namespace {

// A name no other program on the machine has: the check looks for this
// test's own process alone. Short enough to be the process's whole name.
QString uniqueExeName()
{
    // Linux keeps 15 characters of a process's name. A process id of seven digits still gives 2 +
    // 7 + 4 = 13.
    return QStringLiteral("dw%1.exe").arg(QCoreApplication::applicationPid());
}

} // namespace

void TestGameFolders::processCheck_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<bool>("found");

    const QString name = uniqueExeName();
    QTest::newRow("same name") << name << "" << true;
    QTest::newRow("upper case") << name.toUpper() << "" << true;
    // The copied file is called "unused", so the name can be found through the first argument
    // alone: the part after the last backslash, compared without regard to case.
    QTest::newRow("under wine") << "unused" << QStringLiteral("C:\\Games\\DOW2\\") + name.toUpper() << true;
    QTest::newRow("another program") << name + QStringLiteral(".bak") << "" << false;
}

void TestGameFolders::processCheck()
{
    QFETCH(QString, fileName);
    QFETCH(QString, shownName);

    const QString name = uniqueExeName();
    // Declared before the game, so it is destroyed after it: the program has ended by the time its
    // folder is removed.
    QTemporaryDir folder;
    QVERIFY(!Platform::isProcessRunning(name));
    FakeGame game(folder.path(), fileName, shownName);
    QFETCH(bool, found);
    if (found) {
        // bash takes a moment to become the program it starts
        QTRY_VERIFY_WITH_TIMEOUT(Platform::isProcessRunning(name), 15000);
        QVERIFY(Platform::isProcessRunning(name)); // this look starts at the process found last
    } else {
        // No polling here: the copy runs under its own name as soon as it has started, so a wrong
        // match would show at once.
        QVERIFY(!Platform::isProcessRunning(name));
    }
    game.end();
    QVERIFY(!Platform::isProcessRunning(name));
}

// The game's own name: found while a process of that name runs. (Whether it
// is gone afterwards depends on the rest of the machine, which may run one
// too.)
void TestGameFolders::gameIsFoundByItsName()
{
    QTemporaryDir folder;
    FakeGame game(folder.path(), QStringLiteral("dow2.exe"));
    QTRY_VERIFY_WITH_TIMEOUT(GameFolders::isGameRunning(), 15000);
}

// A game that has quit is gone at once, whether or not whoever started it has
// collected it yet (a process left uncollected keeps its name in /proc).
void TestGameFolders::endedGameIsGone_data()
{
    QTest::addColumn<int>("launcher");
    QTest::newRow("collected") << int(NamedProcess::Collects);
    QTest::newRow("left uncollected") << int(NamedProcess::LeavesUncollected);
}

void TestGameFolders::endedGameIsGone()
{
    QFETCH(int, launcher);
    const QString name = NamedProcess::uniqueName(1);
    QTemporaryDir folder;
    QVERIFY(!Platform::isProcessRunning(name));
    NamedProcess game;
    QVERIFY(game.start(folder.path(), name, NamedProcess::Launcher(launcher)));
    QTRY_VERIFY_WITH_TIMEOUT(Platform::isProcessRunning(name), 15000);
    QVERIFY(Platform::isProcessRunning(name)); // the process found last, looked at again
    game.end();
    // The process has to have ended and still be uncollected before the next look. Otherwise that
    // look might meet a process still on its way out, and the row would not test what it is for.
    if (launcher == NamedProcess::LeavesUncollected)
        QTRY_VERIFY_WITH_TIMEOUT(game.isUncollected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!Platform::isProcessRunning(name), 2000);
    QVERIFY(!Platform::isProcessRunning(name)); // also on a look through all of /proc
}

// A QCoreApplication is enough for files and processes, so the test runs without a display.
QTEST_GUILESS_MAIN(TestGameFolders)
#include "tst_gamefolders.moc"
