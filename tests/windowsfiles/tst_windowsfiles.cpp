// How the program opens and looks at the game's files on a player's disk:
// while it holds the log open, the game may go on writing it, rename or
// delete it, or put a new log in its place; names with letters beyond ASCII
// and paths longer than Windows' classic 260 characters work. On Windows
// (and under Wine) these are the cases that plain file calls get wrong.

#include "scanner/gamefolders.h"
#include "scanner/platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder under `root` whose path is at least `length` characters long.
QString deepFolder(const QString &root, int length)
{
    QString path = root;
    for (int i = 0; path.size() < length; ++i)
        path += QStringLiteral("/folder %1 of a long path, Zoë").arg(i, 2, 10, QLatin1Char('0'));
    return QDir().mkpath(path) ? path : QString();
}

} // namespace

class TestWindowsFiles : public QObject
{
    Q_OBJECT

private slots:
    void gameChangesTheOpenLog_data();
    void gameChangesTheOpenLog();
    void gameWritesWhileRead();
    void namesAndLengths_data();
    void namesAndLengths();
    void archiveUnderLongPath();
    void missingFileTellsWhy();
};

void TestWindowsFiles::gameChangesTheOpenLog_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("renamed away") << "rename";
    QTest::newRow("deleted") << "delete";
    QTest::newRow("renamed away, a new log in its place") << "rotate";
}

// The game renames or deletes its old log when it starts: the program's open
// handle must not stand in its way, and still reads what it opened.
void TestWindowsFiles::gameChangesTheOpenLog()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("warnings.txt"));
    QVERIFY(writeFile(log, "first line\r\nsecond line\r\n"));

    QFile held;
    QVERIFY2(Platform::openForReading(held, log, QIODevice::ReadOnly | QIODevice::Unbuffered),
             qPrintable(held.errorString()));
    QCOMPARE(held.readLine(), QByteArray("first line\r\n"));

    if (change == QLatin1String("rename")) {
        QVERIFY(QFile::rename(log, dir.filePath(QStringLiteral("warnings.1.txt"))));
        QVERIFY(!QFile::exists(log));
    } else if (change == QLatin1String("delete")) {
        // Windows keeps the name until the last handle is closed.
        QVERIFY(QFile::remove(log));
    } else {
        QVERIFY(QFile::rename(log, dir.filePath(QStringLiteral("warnings.1.txt"))));
        QVERIFY(writeFile(log, "a new log\r\n"));
        QCOMPARE(readFile(log), QByteArray("a new log\r\n"));
    }
    // The open handle still reads the log it opened.
    QCOMPARE(held.readLine(), QByteArray("second line\r\n"));
    held.close();
    QCOMPARE(QFile::exists(log), change == QLatin1String("rotate"));
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("warnings.1.txt"))),
             change != QLatin1String("delete"));
}

// The game holds its log open for writing all the time; the program reads
// what it appends.
void TestWindowsFiles::gameWritesWhileRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("warnings.txt"));
    QFile game(log);
    QVERIFY(game.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(game.write("one\r\n"), qint64(5));

    QFile reader;
    QVERIFY2(Platform::openForReading(reader, log, QIODevice::ReadOnly | QIODevice::Unbuffered),
             qPrintable(reader.errorString()));
    // Read as the scanner reads: more than there is, so the read meets the end.
    QCOMPARE(reader.read(64 * 1024), QByteArray("one\r\n"));
    QCOMPARE(game.write("two\r\n"), qint64(5));
    // A descriptor of the C runtime may keep its end mark (Wine's does) until
    // a seek, which the scanner makes before it reads what the log gained.
    QVERIFY(reader.seek(reader.pos()));
    QCOMPARE(reader.read(64 * 1024), QByteArray("two\r\n"));
    const Platform::FileStamp stamp = Platform::fileStamp(log);
    QVERIFY(stamp.exists);
    QCOMPARE(stamp.size, qint64(10));
}

void TestWindowsFiles::namesAndLengths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("length");
    QTest::newRow("plain") << "Documents" << 0;
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Zoë Ørnsø/Документы/文档") << 0;
    QTest::newRow("longer than 260") << "Documents" << 300;
    QTest::newRow("longer than 260, beyond ASCII") << QStringLiteral("Zoë Ørnsø") << 400;
}

// The log's identity and contents are read wherever the Documents folder is.
void TestWindowsFiles::namesAndLengths()
{
    QFETCH(QString, folder);
    QFETCH(int, length);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = deepFolder(dir.filePath(folder), length);
    QVERIFY(!root.isEmpty());
    const QString log = root + QStringLiteral("/warnings.txt");
    QVERIFY(log.size() >= length);
    QVERIFY(writeFile(log, "a line\r\n"));

    const Platform::FileStamp stamp = Platform::fileStamp(log);
    QVERIFY(stamp.exists);
    QCOMPARE(stamp.size, qint64(8));
    QVERIFY(stamp.sameFileAs(Platform::fileStamp(QDir::toNativeSeparators(log))));
    QVERIFY(!stamp.sameFileAs(Platform::fileStamp(root + QStringLiteral("/other.txt"))));

    QFile file;
    QVERIFY2(Platform::openForReading(file, log), qPrintable(file.errorString()));
    QCOMPARE(file.readAll(), QByteArray("a line\r\n"));
}

// A replay is archived from and into folders whose paths pass 260 characters.
void TestWindowsFiles::archiveUnderLongPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString documents = deepFolder(dir.filePath(QStringLiteral("Zoë")), 240);
    QVERIFY(!documents.isEmpty());
    const QString playback = GameFolders::replayFolderPath(documents);
    QVERIFY(QDir().mkpath(playback));
    QVERIFY(playback.size() > 260);
    const QByteArray replay(64 * 1024, 'r');
    QVERIFY(writeFile(playback + QStringLiteral("/temp.rec"), replay));
    // The game wrote it at the end of the match, a few seconds ago.
    QFile(playback + QStringLiteral("/temp.rec"))
        .setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime);
    const QDateTime stamp = QDateTime::currentDateTime();

    QVERIFY(GameFolders::archiveReplay(QStringLiteral("0000002a_2p_mirage.rec"), stamp, documents));
    const QString archived
        = GameFolders::archiveFolderPath(documents) + QStringLiteral("/0000002a_2p_mirage.rec");
    QCOMPARE(readFile(archived), replay);
    QVERIFY(
        !GameFolders::archiveReplay(QStringLiteral("0000002a_2p:mirage.rec"), stamp, documents));
    QCOMPARE(QDir(GameFolders::archiveFolderPath(documents)).entryList(QDir::Files),
             QStringList{QStringLiteral("0000002a_2p_mirage.rec")});
}

void TestWindowsFiles::missingFileTellsWhy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file;
    QVERIFY(!Platform::openForReading(file, dir.filePath(QStringLiteral("warnings.txt"))));
    QVERIFY(!file.isOpen());
    QVERIFY(!file.errorString().isEmpty());
    QVERIFY(file.errorString() != QLatin1String("Unknown error"));
    QVERIFY(!Platform::fileStamp(dir.filePath(QStringLiteral("warnings.txt"))).exists);
}

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
