/*
 * Builds a small home folder for each test and checks which warnings.txt LogDiscovery settles on
 * there. init() gives each test and data row a fresh home and fresh settings, write() fills the
 * home with files of a given age, and places() hands its paths to LogDiscovery. Among several logs
 * the age decides, unless a file was chosen by setting or command line. The chosen file lives in
 * QSettings, so a change reaches LogDiscovery objects made earlier. The last test goes on through
 * a ScanEnvironment to archive a replay beside the log that was found.
 */
#include "scanner/gamefolders.h"
#include "scanner/logdiscovery.h"
#include "scanner/logscanner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <type_traits>

namespace {

// Relative to a Documents folder; the rows join it to each Documents folder where a log may lie.
const QString gameLog = QStringLiteral("My Games/Dawn of War II - Retribution/logfiles/warnings.txt");
// Relative to the root of a Steam library, so the same text serves the native, Flatpak, Snap and
// second libraries.
const QString protonDocuments
    = QStringLiteral("steamapps/compatdata/56400/pfx/drive_c/users/steamuser/Documents");

// A file of the home folder, written `age` seconds ago.
struct HomeFile
{
    QString path; // relative to the home; @HOME@ in `content` stands for the home
    int age = 0;
    QByteArray content;
};

// Calls the scanner's archive hook, with no pause of its own when it takes one.
template <typename Archive>
bool archive(const Archive &hook, const QString &log, const QString &name, const QDateTime &ended)
{
    // The braces give the hook a default value for its last parameter, whatever type that has, so
    // the type need not be named here.
    return hook(log, name, ended, {});
}

} // namespace

// Declaring the element is enough: Qt derives the meta type of QList<HomeFile>, the type of the
// column, from it.
Q_DECLARE_METATYPE(HomeFile)

class TestLogDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void picksTheLog_data();
    void picksTheLog();
    void libraryPaths_data();
    void libraryPaths();
    void chosenFileComesFirst();
    void damagedSettingIsPassedOver_data();
    void damagedSettingIsPassedOver();
    void documentsOfALog_data();
    void documentsOfALog();
    void archiveFollowsTheLog();

private:
    void write(const HomeFile &file) const;
    LogDiscovery::Places places(const QString &winePrefix = QString()) const;

    // Held by pointer so that init() can put a new folder in place for each row and cleanup() can
    // delete the old one.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QTemporaryDir> config;
};

void TestLogDiscovery::init()
{
    home = std::make_unique<QTemporaryDir>();
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid() && config->isValid());
    // Keeps the user's real settings out of the tests, and a file chosen in one test out of the
    // next. setPath() does not affect QSettings objects that exist already, so it has to come
    // before the first one is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config->path());
}

// Deleting a QTemporaryDir removes its folder with all that was written there. Qt Test calls this
// after a failed test as well.
void TestLogDiscovery::cleanup()
{
    home.reset();
    config.reset();
}

// Creates the folders on the way, then the file. A failed QVERIFY returns from this method only,
// so the failure is recorded while the calling test runs on.
void TestLogDiscovery::write(const HomeFile &file) const
{
    const QString path = home->filePath(file.path);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QByteArray content = file.content;
    // The home has a new name on each run, so a libraryfolders.vdf can name a library below it
    // only by way of this mark.
    content.replace("@HOME@", QFile::encodeName(home->path()));
    out.write(content);
    // Bytes still in the buffer would be written when the file closes and would set its time to
    // the present, so they go out before the time is set.
    out.flush();
    QVERIFY(out.setFileTime(QDateTime::currentDateTime().addSecs(-file.age),
                            QFileDevice::FileModificationTime));
}

// An empty prefix is passed on empty, as when WINEPREFIX is not set. Joined to the home it would
// name the home itself.
LogDiscovery::Places TestLogDiscovery::places(const QString &winePrefix) const
{
    LogDiscovery::Places where;
    where.home = home->path();
    where.documents = home->filePath(QStringLiteral("Documents"));
    where.winePrefix = winePrefix.isEmpty() ? QString() : home->filePath(winePrefix);
    return where;
}

void TestLogDiscovery::picksTheLog_data()
{
    QTest::addColumn<QList<HomeFile>>("files");
    QTest::addColumn<QString>("winePrefix");
    QTest::addColumn<QString>("expected"); // relative to the home

    const QString documents = QStringLiteral("Documents/") + gameLog;
    const QString native = QStringLiteral(".local/share/Steam/");
    const QString nativeProton = native + protonDocuments + QLatin1Char('/') + gameLog;
    const QString secondLibrary = QStringLiteral("games/SteamLibrary/");
    const QString secondProton = secondLibrary + protonDocuments + QLatin1Char('/') + gameLog;
    const QString flatpak = QStringLiteral(".var/app/com.valvesoftware.Steam/.local/share/Steam/");
    const QString snap = QStringLiteral("snap/steam/common/.local/share/Steam/");
    const QString wine = QStringLiteral("wineprefix/drive_c/users/alice/Documents/") + gameLog;
    const QString dotWine = QStringLiteral(".wine/drive_c/users/bob/Documents/") + gameLog;
    // Library 0 lies in a folder that is not there and must do no harm, and library 1 is below the
    // test's home. The numbers under "apps" are keys and values too, but not paths.
    const QByteArray libraries = "\"libraryfolders\"\n{\n"
                                 "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/nowhere/Steam\"\n"
                                 "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"123\"\n\t\t}\n\t}\n"
                                 "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"@HOME@/games/SteamLibrary\"\n"
                                 "\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"56400\"\t\t\"9\"\n"
                                 "\t\t}\n\t}\n}\n";

    // Even with no log at all the answer is a path, the one in the desktop's Documents.
    QTest::newRow("nothing anywhere") << QList<HomeFile>{} << QString() << documents;
    QTest::newRow("plain Documents") << QList<HomeFile>{{documents, 5, "log"}} << QString() << documents;
    QTest::newRow("Proton prefix in the native Steam")
        << QList<HomeFile>{{nativeProton, 5, "log"}} << QString() << nativeProton;
    QTest::newRow("Proton prefix in a second library")
        << QList<HomeFile>{{native + QStringLiteral("steamapps/libraryfolders.vdf"), 100, libraries},
                           {secondProton, 5, "log"}}
        << QString() << secondProton;
    // The same list and the same library as in the row before, but without a file in steamapps to
    // name them.
    QTest::newRow("second library named only in the config folder")
        << QList<HomeFile>{{native + QStringLiteral("config/libraryfolders.vdf"), 100, libraries},
                           {secondProton, 5, "log"}}
        << QString() << secondProton;
    QTest::newRow("Flatpak Steam")
        << QList<HomeFile>{{flatpak + protonDocuments + QLatin1Char('/') + gameLog, 5, "log"}}
        << QString() << flatpak + protonDocuments + QLatin1Char('/') + gameLog;
    // In the old form the numbered key holds the path directly, beside keys whose values are no
    // paths.
    QTest::newRow("Snap Steam, second library in the old form")
        << QList<HomeFile>{{snap + QStringLiteral("steamapps/libraryfolders.vdf"), 100,
                            "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n"
                            "\t\"1\"\t\"@HOME@/games/SteamLibrary\"\n}\n"},
                           {secondProton, 5, "log"}}
        << QString() << secondProton;
    QTest::newRow("WINEPREFIX") << QList<HomeFile>{{wine, 5, "log"}} << QStringLiteral("wineprefix") << wine;
    QTest::newRow("~/.wine") << QList<HomeFile>{{dotWine, 5, "log"}} << QString() << dotWine;
    // The ages are 10, 300, 400 and 600 seconds, and the smallest wins wherever its folder stands
    // in the search.
    QTest::newRow("several: the Proton log is newest")
        << QList<HomeFile>{{documents, 600, "old"}, {nativeProton, 10, "new"}, {wine, 300, "older"},
                           {dotWine, 400, "older"}}
        << QStringLiteral("wineprefix") << nativeProton;
    QTest::newRow("several: the Wine log is newest")
        << QList<HomeFile>{{documents, 600, "old"}, {nativeProton, 100, "old"}, {wine, 3, "new"}}
        << QStringLiteral("wineprefix") << wine;
    // Documents is the last candidate, but at 1 second against 100 its log is the newest.
    QTest::newRow("several: the desktop's log is newest")
        << QList<HomeFile>{{documents, 1, "new"}, {secondProton, 100, "old"},
                           {native + QStringLiteral("steamapps/libraryfolders.vdf"), 100, libraries}}
        << QString() << documents;
    // The text ends inside a string, after the path of library 1 is complete. That library still
    // counts, and its log of 5 seconds ago beats the one of 50.
    QTest::newRow("damaged libraryfolders.vdf: cut off")
        << QList<HomeFile>{{native + QStringLiteral("steamapps/libraryfolders.vdf"), 100,
                            libraries.left(libraries.indexOf("\"label\"")) + "\"label\" \"my dri"},
                           {secondProton, 5, "log"}, {documents, 50, "old"}}
        << QString() << secondProton;
    // The length of 19 has to be given because the first byte is NUL, where a plain C string would
    // already end. The list yields nothing usable, yet the native Steam folder is still searched.
    QTest::newRow("damaged libraryfolders.vdf: binary")
        << QList<HomeFile>{{native + QStringLiteral("steamapps/libraryfolders.vdf"), 100,
                            QByteArray("\0\x01\xff\"{{{}}}\"\"\x80\x90}}}}\"", 19)},
                           {nativeProton, 5, "log"}, {documents, 50, "old"}}
        << QString() << nativeProton;
    // This log is the newest at 1 second, but it lies under 15620 and not 56400, so the older one
    // in Documents is taken.
    QTest::newRow("another game's prefix is no candidate")
        << QList<HomeFile>{{native + QStringLiteral("steamapps/compatdata/15620/pfx/drive_c/users/steamuser/Documents/") + gameLog, 1, "other"},
                           {documents, 50, "log"}}
        << QString() << documents;
    // Writing warnings.txt/inside turns warnings.txt into a folder. That the path exists is not
    // enough; it has to be a file.
    QTest::newRow("a folder where the log should be")
        << QList<HomeFile>{{nativeProton + QStringLiteral("/inside"), 1, "x"}, {documents, 50, "log"}}
        << QString() << documents;
}

void TestLogDiscovery::picksTheLog()
{
    QFETCH(QList<HomeFile>, files);
    QFETCH(QString, winePrefix);
    for (const HomeFile &file : qAsConst(files))
        write(file);
    // The usual link from ~/.steam/steam to the native install.
    QDir().mkpath(home->filePath(QStringLiteral(".local/share/Steam")));
    QDir().mkpath(home->filePath(QStringLiteral(".steam")));
    // The native install can now be reached by two paths, and the rows expect the answer below
    // .local/share/Steam, not below the link. The target was created above, so the link also leads
    // somewhere in rows without Steam files.
    QFile::link(home->filePath(QStringLiteral(".local/share/Steam")),
                home->filePath(QStringLiteral(".steam/steam")));

    const LogDiscovery discovery(QString(), places(winePrefix));
    QStringList candidates = discovery.candidates();
    // The desktop's Documents closes the list in every row, whatever else was found.
    QCOMPARE(candidates.last(), home->filePath(QStringLiteral("Documents/") + gameLog));
    // removeDuplicates() gives the number of entries it took out, so 0 means that no candidate was
    // listed twice. It changes the list, which is why the last entry is checked first.
    QCOMPARE(candidates.removeDuplicates(), 0);
    QTEST(QDir(home->path()).relativeFilePath(discovery.logFilePath()), "expected");
}

void TestLogDiscovery::libraryPaths_data()
{
    QTest::addColumn<QByteArray>("vdf");
    QTest::addColumn<QStringList>("paths");

    // Paths come back in the order of the file, and the "56400" key inside "apps" adds none.
    QTest::newRow("current form")
        << QByteArray("\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/u/.local/share/Steam\"\n"
                      "\t\t\"apps\"\n\t\t{\n\t\t\t\"56400\"\t\t\"1\"\n\t\t}\n\t}\n"
                      "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games\"\n\t}\n}\n")
        << QStringList{QStringLiteral("/home/u/.local/share/Steam"), QStringLiteral("/mnt/games")};
    QTest::newRow("old form")
        << QByteArray("\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1690000000\"\n"
                      "\t\"ContentStatsID\"\t\"-123\"\n\t\"1\"\t\"/mnt/games\"\n}\n")
        << QStringList{QStringLiteral("/mnt/games")};
    // Behind the C++ quoting the text holds an escaped quote, which becomes a plain one, and a
    // backslash before c, which is no escape and stays as it is. PATH counts like path.
    QTest::newRow("comments, escapes, unquoted words, odd case")
        << QByteArray("// written by hand\nlibraryfolders { 1 { PATH \"/mnt/my \\\"games\\\"\" } // x\n"
                      "2 { \"path\" \"/mnt/b\\\\c\" } }")
        << QStringList{QStringLiteral("/mnt/my \"games\""), QStringLiteral("/mnt/b\\c")};
    // A relative path, a Windows drive and an empty value are all left out, so three entries give
    // an empty list.
    QTest::newRow("not absolute paths")
        << QByteArray("\"libraryfolders\" { \"0\" { \"path\" \"relative/dir\" } "
                      "\"1\" { \"path\" \"D:\\\\SteamLibrary\" } \"2\" { \"path\" \"\" } }")
        << QStringList{};
    QTest::newRow("path outside a library entry") << QByteArray("\"path\" \"/top\"") << QStringList{};
    // A string without its closing quote gives no path, since /b may be just the start of a longer
    // name.
    QTest::newRow("cut off in a string")
        << QByteArray("\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" { \"path\" \"/b")
        << QStringList{QStringLiteral("/a")};
    // Closing braces with nothing open are passed over; counted below zero, they would put the
    // later blocks at the wrong depth. The second block is named "x" and still gives its path.
    QTest::newRow("too many closing braces")
        << QByteArray("}}} \"libraryfolders\" { \"0\" { \"path\" \"/a\" } } } } \"x\" { \"1\" { \"path\" \"/b\" } }")
        << QStringList{QStringLiteral("/a"), QStringLiteral("/b")};
    // A path counts once its value is complete, without waiting for the end of its block.
    QTest::newRow("never closed")
        << QByteArray("\"libraryfolders\" { \"0\" { \"path\" \"/a\" \"1\" { { { {")
        << QStringList{QStringLiteral("/a")};
    // The closing slash makes no difference: /a/ and /a are one library, listed once as /a.
    QTest::newRow("the same library twice")
        << QByteArray("\"libraryfolders\" { \"0\" { \"path\" \"/a/\" } \"1\" { \"path\" \"/a\" } }")
        << QStringList{QStringLiteral("/a")};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    // An array, so that sizeof counts past the NUL bytes inside; the one taken off is the
    // terminator. The parser has to read on after a NUL as well.
    static const char withNul[] = "\"libraryfolders\"\0{\0\"0\"{\"path\"\"/a\"}}";
    QTest::newRow("NUL bytes") << QByteArray(withNul, sizeof(withNul) - 1)
                               << QStringList{QStringLiteral("/a")};
}

void TestLogDiscovery::libraryPaths()
{
    QFETCH(QByteArray, vdf);
    QTEST(LogDiscovery::libraryPaths(vdf), "paths");
}

void TestLogDiscovery::chosenFileComesFirst()
{
    const QString proton = QStringLiteral(".local/share/Steam/") + protonDocuments + QLatin1Char('/') + gameLog;
    write({proton, 1, "newest"});
    write({QStringLiteral("elsewhere/warnings.txt"), 500, "old"});
    const QString chosen = home->filePath(QStringLiteral("elsewhere/warnings.txt"));

    // Made before any file is chosen and asked again after each change below, which shows that the
    // setting is read on each call and not kept from the start.
    const LogDiscovery automatic(QString(), places());
    QCOMPARE(automatic.logFilePath(), home->filePath(proton));

    LogDiscovery::setChosenFile(chosen);
    QCOMPARE(LogDiscovery::chosenFile(), chosen);
    // A chosen file is the only candidate, so the Proton log no longer competes although it is 499
    // seconds newer.
    QCOMPARE(automatic.candidates(), QStringList{chosen});
    QCOMPARE(automatic.logFilePath(), chosen);
    // A file that is not there yet stays the answer: the user said so.
    LogDiscovery::setChosenFile(home->filePath(QStringLiteral("missing/warnings.txt")));
    QCOMPARE(automatic.logFilePath(), home->filePath(QStringLiteral("missing/warnings.txt")));

    // The command line wins over the setting.
    const LogDiscovery commandLine(home->filePath(QStringLiteral("cli.txt")), places());
    // The setting still names a file at this point, but it does not appear in the list. cli.txt
    // need not exist either.
    QCOMPARE(commandLine.candidates(), QStringList{home->filePath(QStringLiteral("cli.txt"))});

    // "Find automatically".
    LogDiscovery::setChosenFile(QString());
    // An empty path takes the choice back, and the search by age applies again.
    QVERIFY(LogDiscovery::chosenFile().isEmpty());
    QCOMPARE(automatic.logFilePath(), home->filePath(proton));
}

void TestLogDiscovery::damagedSettingIsPassedOver_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("relative path") << QVariant(QStringLiteral("warnings.txt"));
    // A list or a number can stand in a settings file edited by hand; neither may be read as a
    // path.
    QTest::newRow("a list") << QVariant(QStringList{QStringLiteral("/a"), QStringLiteral("/b")});
    QTest::newRow("a number") << QVariant(12);
    QTest::newRow("empty") << QVariant(QString());
}

void TestLogDiscovery::damagedSettingIsPassedOver()
{
    QFETCH(QVariant, value);
    {
        // Written past setChosenFile(), so the names and the key must match those LogDiscovery
        // reads, or the rows would prove nothing. The block ends the QSettings object, which
        // stores the value before it is read back.
        QSettings settings(QStringLiteral("OSTREL"), QStringLiteral("ostrel-reporter"));
        settings.setValue(QStringLiteral("logFile"), value);
    }
    write({QStringLiteral("Documents/") + gameLog, 1, "log"});
    QVERIFY(LogDiscovery::chosenFile().isEmpty());
    QCOMPARE(LogDiscovery(QString(), places()).logFilePath(),
             home->filePath(QStringLiteral("Documents/") + gameLog));
}

void TestLogDiscovery::documentsOfALog_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("documents");

    QTest::newRow("Proton prefix")
        << QStringLiteral("/lib/steamapps/compatdata/56400/pfx/drive_c/users/steamuser/Documents/") + gameLog
        << QStringLiteral("/lib/steamapps/compatdata/56400/pfx/drive_c/users/steamuser/Documents");
    // Backslashes match the slashes of the known ending, and the part in front comes back with the
    // separators it had.
    QTest::newRow("Windows separators")
        << QStringLiteral("C:\\Users\\me\\Documents\\My Games\\Dawn of War II - Retribution\\logfiles\\warnings.txt")
        << QStringLiteral("C:\\Users\\me\\Documents");
    // The ending is compared without regard to case.
    QTest::newRow("other case") << QStringLiteral("/d/my games/dawn of war ii - retribution/LogFiles/WARNINGS.TXT")
                                << QStringLiteral("/d");
    QTest::newRow("a file elsewhere") << QStringLiteral("/tmp/warnings.txt") << QStringLiteral("FALLBACK");
    // Nothing but the root stands before the ending, so there is no Documents folder to name and
    // the fallback is given.
    QTest::newRow("only the suffix") << QStringLiteral("/") + gameLog << QStringLiteral("FALLBACK");
    QTest::newRow("empty") << QString() << QStringLiteral("FALLBACK");
}

void TestLogDiscovery::documentsOfALog()
{
    QFETCH(QString, log);
    QTEST(LogDiscovery::documentsOf(log, QStringLiteral("FALLBACK")), "documents");
}

void TestLogDiscovery::archiveFollowsTheLog()
{
    // The scanner's default world: the log and the archive of the Proton prefix.
    const QString prefixDocuments = home->filePath(QStringLiteral(".local/share/Steam/") + protonDocuments);
    // The log in the prefix is 1 second old and the one in Documents 300, so the prefix is the one
    // to be followed.
    write({QStringLiteral(".local/share/Steam/") + protonDocuments + QLatin1Char('/') + gameLog, 1, "log"});
    write({QStringLiteral("Documents/") + gameLog, 300, "old"});
    const QString replayFolder = GameFolders::replayFolderPath(prefixDocuments);
    // write() takes paths below the home, while replayFolderPath() gives a full one here. The age
    // of 0 lets the replay fit a match that ends now, as checked below.
    write({QDir(home->path()).relativeFilePath(replayFolder + QStringLiteral("/temp.rec")), 0, "replay"});

    ScanEnvironment environment;
    // The LogDiscovery object is gone after this statement, so the functions it puts into the
    // environment must keep what they need themselves.
    LogDiscovery(QString(), places()).serve(environment);
    QCOMPARE(environment.logFilePath(), GameFolders::logFilePath(prefixDocuments));
    const QString log = environment.logFilePath();
    // The hook is told only the log, the name and the end of the match; which folders to copy
    // between follows from the log's path.
    QVERIFY(archive(environment.archiveReplay, log, QStringLiteral("00001000_2p_mirage.rec"),
                    QDateTime::currentDateTime()));
    QVERIFY(GameFolders::replayFits(environment.replayModified(log), QDateTime::currentDateTime()));
    QFile archived(GameFolders::archiveFolderPath(prefixDocuments) + QStringLiteral("/00001000_2p_mirage.rec"));
    QVERIFY(archived.open(QIODevice::ReadOnly));
    // The content shows that it was temp.rec from the prefix that was archived under the new name.
    QCOMPARE(archived.readAll(), QByteArray("replay"));
    // The desktop's Documents holds a log too, but no playback folder may appear there, since that
    // log is not the one followed.
    QVERIFY(!QFile::exists(home->filePath(QStringLiteral("Documents/My Games/Dawn of War II - Retribution/playback"))));
}

QTEST_GUILESS_MAIN(TestLogDiscovery)
#include "tst_logdiscovery.moc"
