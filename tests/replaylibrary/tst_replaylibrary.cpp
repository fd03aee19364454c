/*
 * Checks how archived replay files are chosen for removal, moved to the trash, pinned, listed and
 * deleted. chooseForRemoval() is tested alone with a fixed time, whereas most other tests build an
 * Archive, which puts real files, a match history and a store into a temporary folder. The library
 * does its retention and listing later from the event loop, so these tests set up a spy, trigger a
 * run and wait for the listed signal before they look at the result. The trash is normally a
 * function that moves files to a neighbouring folder and can be switched off.
 */
#include "history/matchhistory.h"
#include "history/replaylibrary.h"
#include "history/replaylistmodel.h"
#include "matchbuilder.h"
#include "scanner/gamefolders.h"
#include "store/matchstore.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <initializer_list>
#include <memory>

namespace {

// Lets the test rows be written as plain literals; the text is read as UTF-8.
QStringList names(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Fixed, so the ages in chooseForRemoval() come out the same on every run. Archive::fill() counts
// back from the current time instead, because there the library judges the ages itself.
const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
// Decimal megabytes. The 64-bit type matters: 2500 * MB is 2.5 billion, more than an int can hold.
constexpr qint64 MB = 1000 * 1000;

// "name size-in-MB age-in-days flags": flags p (pinned), u (unreported), x (no match known).
struct FileCase
{
    QString name;
    qint64 megabytes = 0;
    int ageDays = 0;
    bool pinned = false;
    bool unreported = false;
    bool unknown = false;
};

// "old 3 100 p" becomes a pinned file of 3 MB that is 100 days old. Fields are read with value(),
// which gives an empty string past the end, so the flags may be left out. Fields are split at
// single spaces, so a name cannot contain one.
QVector<FileCase> fileCases(const QStringList &lines)
{
    QVector<FileCase> out;
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        FileCase fileCase;
        fileCase.name = f.value(0);
        fileCase.megabytes = f.value(1).toLongLong();
        fileCase.ageDays = f.value(2).toInt();
        const QString flags = f.value(3);
        fileCase.pinned = flags.contains(QLatin1Char('p'));
        fileCase.unreported = flags.contains(QLatin1Char('u'));
        fileCase.unknown = flags.contains(QLatin1Char('x'));
        out.append(fileCase);
    }
    return out;
}

// A real archive folder with real files, the history of their matches and a
// real store with the pins; the trash is a folder beside the archive.
struct Archive
{
    // The order of these members counts, as they are destroyed from the last to the first: the
    // library goes before the history and the store it points to, and the folder is removed after
    // the database and the files are no longer in use.
    QTemporaryDir dir;
    std::unique_ptr<MatchStore> store;
    std::unique_ptr<MatchHistory> history;
    std::unique_ptr<ReplayLibrary> library;
    QStringList trashed;
    // Set to false to act as a system without a trash: the function given to the library then
    // refuses every file.
    bool hasTrash = true;

    QString folder() const { return dir.path() + QStringLiteral("/archive"); }
    QString trashFolder() const { return dir.path() + QStringLiteral("/trash"); }

    // Each part gets a pointer to the one made before it, so store, history and library have to be
    // created in this order, and the store must be open before the history loads from it.
    Archive()
    {
        QDir(dir.path()).mkpath(QStringLiteral("archive"));
        QDir(dir.path()).mkpath(QStringLiteral("trash"));
        store = std::make_unique<MatchStore>(dir.path() + QStringLiteral("/matches.sqlite"));
        store->open();
        history = std::make_unique<MatchHistory>(store.get(), nullptr, nullptr);
        history->load();
        makeLibrary();
    }

    // Can be called again to replace the library by a new one on the same history and store, which
    // is how the tests imitate a restart. Spies and models have to be attached afterwards, as they
    // belong to one library object.
    void makeLibrary()
    {
        library = std::make_unique<ReplayLibrary>(history.get(), store.get());
        library->setArchiveFolder([this] { return folder(); });
        // The retention starts only after this much quiet time; 50 ms keeps the tests short.
        library->setSettleMs(50);
        library->setTrash([this](const QString &path) {
            if (!hasTrash)
                return false;
            const QString name = QFileInfo(path).fileName();
            // Only a file that was really moved is recorded, so trashed shows what went and in
            // which order. QFile::rename() does not overwrite, so a second file of the same name
            // would be refused.
            if (!QFile::rename(path, trashFolder() + QLatin1Char('/') + name))
                return false;
            trashed.append(name);
            return true;
        });
    }

    // A failing QVERIFY in here marks the test as failed but returns only from this helper; the
    // calling test goes on.
    static void writeFile(const QString &path, qint64 size, const QDateTime &modified)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size)); // sparse: sizes in MB cost no disk
        // Set after the resize, which would otherwise stamp the file with the current time. The
        // age of a replay without a match rests on this date.
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    }

    // Files for each fileCase; the known ones get a match whose replay it is.
    void fill(const QVector<FileCase> &all, qint64 unit = MB)
    {
        // Ids start at 0x1001, so the first known file gets the key 00001001 and a name such as
        // 00001001_old.rec. An unknown one keeps its plain name, like stray.rec, and gets no
        // match. Pass a unit of 1000 for files counted in KB.
        QVector<Match> matches;
        qint64 id = 0x1000;
        for (const FileCase &fileCase : all) {
            const QDateTime played = QDateTime::currentDateTime().addDays(-fileCase.ageDays);
            QString name = fileCase.name + QStringLiteral(".rec");
            if (!fileCase.unknown) {
                Match match = MatchBuilder::userMatch(++id, fileCase.name);
                match.endDateTime = played;
                match.registeredAt = played;
                match.reported = !fileCase.unreported;
                name = GameFolders::replayFileName(match.matchKey(), match.map);
                matches.append(match);
            }
            writeFile(folder() + QLatin1Char('/') + name, fileCase.megabytes * unit, played);
            // Goes into the store directly and not through the library. retentionKeepsWhatItMust()
            // therefore makes a new library afterwards, which reads the pins.
            if (fileCase.pinned)
                QVERIFY(store->setReplayPinned(name, true));
        }
        // The matches are handed over after their files are written, and flush() registers them
        // before the test goes on.
        history->takeAll(matches);
        history->flush();
    }

    // The fileCase names of what went to the trash, in the order they went.
    QStringList trashedNames() const
    {
        // 00001001_old.rec is cut to 00001001_old and then to "old". Only the first underscore
        // counts, so a map name keeps its own, and a name without the key in front is returned
        // whole.
        QStringList names;
        for (QString name : trashed) {
            name.chop(4); // ".rec"
            const int underscore = name.indexOf(QLatin1Char('_'));
            names.append(underscore >= 0 && name.startsWith(QLatin1String("0000"))
                             ? name.mid(underscore + 1)
                             : name);
        }
        return names;
    }
};

} // namespace

class TestReplayLibrary : public QObject
{
    Q_OBJECT

private slots:
    void chooseForRemoval_data();
    void chooseForRemoval();
    void retentionKeepsWhatItMust_data();
    void retentionKeepsWhatItMust();
    void retentionWithoutTrashDoesNothing();
    void retentionWaitsForCatchUp();
    void pinsSurviveRestart();
    void listsMatchedAndUnknownReplays();
    void handTrashFallsBackOnlyWhenAsked();
    void realTrash();
    void rulesFromSettings();
    void texts();
};

void TestReplayLibrary::chooseForRemoval_data()
{
    QTest::addColumn<QStringList>("items"); // "name MB age-days [r]": r removable
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QStringList>("expected");

    const QStringList four{QStringLiteral("a 10 100 r"), QStringLiteral("b 10 40 r"),
                           QStringLiteral("c 10 20 r"), QStringLiteral("d 10 1 r")};
    // A limit of 0 means that it is switched off.
    QTest::newRow("off") << four << 0 << 0 << QStringList();
    // Of the ages 100, 40, 20 and 1, only the first two are over 30 days.
    QTest::newRow("days") << four << 30 << 0 << names({"a", "b"});
    QTest::newRow("days, none old enough") << four << 365 << 0 << QStringList();
    // The four files make 40 MB. Taking away the oldest leaves 30, still over 25, and the next
    // leaves 20, where it stops.
    QTest::newRow("size") << four << 0 << 25 << names({"a", "b"});
    // 40 MB under a limit of 40 is allowed; only more than the limit removes anything.
    QTest::newRow("size exactly met") << four << 0 << 40 << QStringList();
    // The limit of 50 days takes a, which leaves 30 MB. The size limit of 15 then takes b, leaving
    // 20, and c, leaving 10.
    QTest::newRow("both: days first, then size") << four << 50 << 15 << names({"a", "b", "c"});
    QTest::newRow("both: size removes nothing more") << four << 30 << 100 << names({"a", "b"});
    QTest::newRow("kept ones are skipped, oldest first")
        << names({"d 10 1 r", "a 10 100", "c 10 20 r", "b 10 40 r"}) << 10 << 0
        << names({"b", "c"});
    // Only what may go counts against the limit: 500 MB kept stay out of it.
    QTest::newRow("size counts only what may go")
        << names({"big 500 200", "a 10 100 r", "b 10 40 r"}) << 0 << 15 << names({"a"});
    QTest::newRow("nothing removable") << names({"a 10 100", "b 10 40"}) << 1 << 1
                                       << QStringList();
}

void TestReplayLibrary::chooseForRemoval()
{
    QFETCH(QStringList, items);
    QFETCH(int, days);
    QFETCH(int, megabytes);
    QFETCH(QStringList, expected);

    QVector<RetentionItem> list;
    for (const QString &line : items) {
        // The last field is read with value() because it may be missing, which means the replay
        // has to stay. The first three must be there, since at() does not allow an index past the
        // end.
        const QStringList f = line.split(QLatin1Char(' '));
        RetentionItem item;
        item.fileName = f.at(0);
        item.size = f.at(1).toLongLong() * MB;
        item.played = now.addDays(-f.at(2).toInt());
        item.removable = f.value(3) == QLatin1String("r");
        list.append(item);
    }
    RetentionRules rules;
    rules.keepDays = days;
    rules.keepBytes = megabytes * MB;
    // The order is compared too: the oldest replay comes first, however the input is sorted.
    QCOMPARE(ReplayLibrary::chooseForRemoval(list, rules, now), expected);
}

void TestReplayLibrary::retentionKeepsWhatItMust_data()
{
    QTest::addColumn<QStringList>("files"); // see FileCase
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QStringList>("trashed");

    QTest::newRow("days limit")
        << names({"old 3 100", "mid 3 40", "new 3 2"}) << 30 << 0 << names({"old", "mid"});
    QTest::newRow("size limit")
        << names({"old 3 100", "mid 3 40", "new 3 2"}) << 0 << 4 << names({"old", "mid"});
    // Old goes for its age. The other three make 9 MB, so mid and new follow until 3 MB are left,
    // within the limit of 4.
    QTest::newRow("both limits")
        << names({"old 3 100", "mid 3 40", "new 3 2", "newest 3 1"}) << 60 << 4
        << names({"old", "mid", "new"});
    QTest::newRow("pinned stays")
        << names({"old 3 100 p", "mid 3 40", "new 3 2"}) << 30 << 0 << names({"mid"});
    // Mid is over 30 days and goes for its age; new goes because its 3 MB are over the limit of 1.
    // The unreported replay is older than both and stays.
    QTest::newRow("unreported stays")
        << names({"old 3 100 u", "mid 3 40", "new 3 2"}) << 30 << 1 << names({"mid", "new"});
    QTest::newRow("unknown match stays")
        << names({"stray 3 100 x", "mid 3 40", "new 3 2"}) << 30 << 0 << names({"mid"});
    // 30 MB that must stay do not push the others out.
    QTest::newRow("size counts only what may go")
        << names({"pinned 10 90 p", "unreported 10 80 u", "stray 10 70 x", "old 3 50",
                       "new 3 2"})
        << 0 << 4 << names({"old"});
    // Both limits are exceeded by every file here, but each has a different reason to stay:
    // pinned, unreported, or without a known match.
    QTest::newRow("everything kept")
        << names({"a 3 100 p", "b 3 40 u", "c 3 20 x"}) << 1 << 1 << QStringList();
}

void TestReplayLibrary::retentionKeepsWhatItMust()
{
    QFETCH(QStringList, files);
    QFETCH(int, days);
    QFETCH(int, megabytes);
    QFETCH(QStringList, trashed);

    Archive archive;
    archive.fill(fileCases(files));
    // The pins are read from the store, as after a start.
    archive.makeLibrary();
    // Both spies are attached before setRules(), which sets off the run, so that no signal is
    // missed.
    QSignalSpy retained(archive.library.get(), &ReplayLibrary::retained);
    QSignalSpy listed(archive.library.get(), &ReplayLibrary::listed);
    RetentionRules rules;
    rules.keepDays = days;
    rules.keepBytes = megabytes * MB;
    archive.library->setRules(rules);
    QVERIFY(listed.wait(10000));
    QCOMPARE(archive.trashedNames(), trashed);
    // The library's own list must have dropped the moved files by the time listed arrives, with no
    // further refresh.
    QCOMPARE(archive.library->files().size(), files.size() - trashed.size());
    for (const QString &name : qAsConst(archive.trashed))
        QVERIFY(!QFileInfo::exists(archive.folder() + QLatin1Char('/') + name));
    if (trashed.isEmpty()) {
        QCOMPARE(retained.count(), 0);
    } else {
        QCOMPARE(retained.count(), 1);
        // The size is worked out as 3 MB for each file, so a row added above must give 3 MB to
        // every file it expects to go.
        QCOMPARE(retained.at(0).at(0).toString(),
                 ReplayLibrary::movedText(trashed.size(), 3 * MB * trashed.size()));
    }
}

void TestReplayLibrary::retentionWithoutTrashDoesNothing()
{
    Archive archive;
    archive.fill(fileCases({QStringLiteral("old 1 100"), QStringLiteral("older 1 200")}), 1000);
    archive.hasTrash = false;
    QSignalSpy missing(archive.library.get(), &ReplayLibrary::trashMissing);
    QSignalSpy retained(archive.library.get(), &ReplayLibrary::retained);
    QSignalSpy listed(archive.library.get(), &ReplayLibrary::listed);
    // Both files are over 30 days old and would go if there were a trash. The 0 switches the size
    // limit off.
    archive.library->setRules({30, 0});
    QVERIFY(listed.wait(10000));
    // One message for the whole run, although two files were due. Without a trash nothing is
    // deleted as a substitute, so both files remain.
    QCOMPARE(missing.count(), 1);
    QCOMPARE(missing.at(0).at(0).toString(), ReplayLibrary::noTrashText());
    QCOMPARE(retained.count(), 0);
    QCOMPARE(QDir(archive.folder()).entryList(QDir::Files).size(), 2);

    // Said once: a later run without a trash stays quiet.
    archive.library->scheduleRetention();
    QVERIFY(listed.wait(10000));
    QCOMPARE(missing.count(), 1);
    QCOMPARE(QDir(archive.folder()).entryList(QDir::Files).size(), 2);
}

void TestReplayLibrary::retentionWaitsForCatchUp()
{
    Archive archive;
    archive.fill(fileCases({QStringLiteral("old 1 100")}), 1000);
    // Longer than the 50 ms between the batches below, so each batch arrives before the quiet time
    // is over and must start it again.
    archive.library->setSettleMs(400);
    QSignalSpy listed(archive.library.get(), &ReplayLibrary::listed);
    archive.library->setRules({30, 0});

    // A log caught up: batches every 50 ms for over a second, each well
    // inside the quiet time the retention waits for.
    QElapsedTimer catchUp;
    catchUp.start();
    // Far above the ids given out by fill(), so no batch repeats the key of the archived match.
    qint64 id = 0x50000;
    // Lasts three times the quiet time. A timer that was not restarted would fire after 400 ms,
    // well inside this loop.
    while (catchUp.elapsed() < 1200) {
        QVector<Match> batch;
        for (int i = 0; i < 32; ++i)
            batch.append(MatchBuilder::userMatch(++id));
        archive.history->takeAll(batch);
        QTest::qWait(50);
        QVERIFY2(archive.trashed.isEmpty(), "the retention ran during the catch-up");
        QCOMPARE(listed.count(), 0);
        QVERIFY(archive.library->isRetentionPending());
    }
    // Quiet at last: it runs once.
    QVERIFY(listed.wait(10000));
    QCOMPARE(archive.trashedNames(), QStringList{QStringLiteral("old")});
    QVERIFY(!archive.library->isRetentionPending());
}

void TestReplayLibrary::pinsSurviveRestart()
{
    Archive archive;
    archive.fill(fileCases({QStringLiteral("a 1 1"), QStringLiteral("b 1 2 x")}), 1000);
    const QString a = GameFolders::replayFileName(archive.history->at(0).matchKey(),
                                                  archive.history->at(0).map);
    const QString b = QStringLiteral("b.rec");
    QSignalSpy pins(archive.library.get(), &ReplayLibrary::pinsChanged);
    // Covers a replay with a match and one without. Pinning two files in one call sends a single
    // signal.
    QVERIFY(archive.library->setPinned({a, b}, true));
    QCOMPARE(pins.count(), 1);
    // Unpinning one of them shows that the removal of a pin is stored too, not only its setting.
    QVERIFY(archive.library->setPinned({b}, false));

    // A new start: another store object on the same file.
    archive.library.reset();
    archive.history.reset();
    archive.store.reset();
    archive.store = std::make_unique<MatchStore>(archive.dir.path() + QStringLiteral("/matches.sqlite"));
    QCOMPARE(archive.store->open(), MatchStore::Opened::Kept);
    archive.history = std::make_unique<MatchHistory>(archive.store.get(), nullptr, nullptr);
    archive.history->load();
    archive.makeLibrary();
    QVERIFY(archive.library->isPinned(a));
    QVERIFY(!archive.library->isPinned(b));
}

void TestReplayLibrary::listsMatchedAndUnknownReplays()
{
    Archive archive;
    archive.fill(fileCases({QStringLiteral("2p_calderis_river 2 3"),
                        QStringLiteral("stray 1 5 x")}),
                 1000);
    // A copy under way is no replay yet.
    Archive::writeFile(archive.folder() + QStringLiteral("/x.rec.part"), 10, now);
    ReplayListModel model(archive.library.get(), archive.history.get());
    // Watches the model from here to the end of the test and reports broken row counts, indexes or
    // signals as test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy listed(archive.library.get(), &ReplayLibrary::listed);
    archive.library->refresh();
    QVERIFY(listed.wait(10000));
    QCOMPARE(model.rowCount(), 2);
    // 2000 + 1000 bytes. The 10 bytes of the unfinished copy would make it 3010, so it must be
    // neither listed nor counted.
    QCOMPARE(archive.library->totalBytes(), qint64(3000));

    // Both stay -1 until a row of that kind is found. The conditional expression below picks the
    // variable to assign to, so the test does not depend on the order of the rows.
    int known = -1;
    int stray = -1;
    for (int row = 0; row < model.rowCount(); ++row)
        (model.index(row, 0).data(ReplayListModel::KnownRole).toBool() ? known : stray) = row;
    QVERIFY(known >= 0 && stray >= 0);
    auto cell = [&model](int row, int column) { return model.index(row, column).data().toString(); };
    QCOMPARE(cell(known, ReplayListModel::ModeColumn), QStringLiteral("1v1"));
    // The map 2p_calderis_river is shown without its player prefix and as separate words.
    QCOMPARE(cell(known, ReplayListModel::MapColumn), QStringLiteral("Calderis River"));
    QCOMPARE(cell(known, ReplayListModel::ResultColumn),
             MatchFacts::resultText(archive.history->result(0)));
    QCOMPARE(cell(known, ReplayListModel::SizeColumn), QStringLiteral("2 KB"));
    // Sorting needs the number of bytes, as the shown texts would put "10 KB" before "2 KB".
    QCOMPARE(model.index(known, ReplayListModel::SizeColumn).data(ReplayListModel::SortRole)
                 .toLongLong(),
             qint64(2000));
    QCOMPARE(cell(stray, ReplayListModel::FileColumn), QStringLiteral("stray.rec"));
    QCOMPARE(cell(stray, ReplayListModel::SizeColumn), QStringLiteral("1 KB"));
    QCOMPARE(cell(stray, ReplayListModel::MapColumn), QString());
    // There is no match to give a date, so it comes from the file's modification time, which
    // fill() set five days back. Only the day is compared, because the clock has moved on since.
    QCOMPARE(cell(stray, ReplayListModel::DateColumn).left(10),
             QDateTime::currentDateTime().addDays(-5).toString(QStringLiteral("yyyy-MM-dd")));

    // The model must show the pin at once, without another refresh(), and only in the row of that
    // file.
    archive.library->setPinned({QStringLiteral("stray.rec")}, true);
    QCOMPARE(cell(stray, ReplayListModel::PinnedColumn), QStringLiteral("Pinned"));
    QCOMPARE(cell(known, ReplayListModel::PinnedColumn), QString());
}

void TestReplayLibrary::handTrashFallsBackOnlyWhenAsked()
{
    Archive archive;
    archive.fill(fileCases({QStringLiteral("a 1 1 x"), QStringLiteral("b 1 2 x")}), 1000);
    QSignalSpy listed(archive.library.get(), &ReplayLibrary::listed);
    // Fills the library's list first; the sizes and totals checked below are those of listed
    // files.
    archive.library->refresh();
    QVERIFY(listed.wait(10000));
    archive.hasTrash = false;
    const QStringList both{QStringLiteral("a.rec"), QStringLiteral("b.rec")};
    const ReplayLibrary::Outcome none = archive.library->moveToTrash(both);
    // The outcome reports the lack of a trash and names no file, which leaves it to the caller to
    // ask before deleting for good.
    QVERIFY(none.noTrash);
    QVERIFY(none.fileNames.isEmpty());
    QCOMPARE(QDir(archive.folder()).entryList(QDir::Files).size(), 2);

    const ReplayLibrary::Outcome deleted = archive.library->deleteForGood({both.first()});
    QCOMPARE(deleted.fileNames, QStringList{both.first()});
    QCOMPARE(deleted.bytes, qint64(1000));
    QCOMPARE(QDir(archive.folder()).entryList(QDir::Files), QStringList{both.last()});
    // The total drops right after the call, without waiting for a new listing.
    QCOMPARE(archive.library->totalBytes(), qint64(1000));
}

void TestReplayLibrary::realTrash()
{
    // The desktop's trash, in a data folder of the test's own.
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // On a Unix desktop the trash lies in this folder under Trash/files. Setting the variable
    // before the library is used keeps the test out of the user's own trash.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    {
        Archive archive;
        archive.fill(fileCases({QStringLiteral("a 1 1 x")}), 1000);
        // An empty function takes the place of the one from makeLibrary(), so the library uses the
        // system's trash.
        archive.library->setTrash({}); // the real one
        QSignalSpy listed(archive.library.get(), &ReplayLibrary::listed);
        archive.library->refresh();
        QVERIFY(listed.wait(10000));
        const ReplayLibrary::Outcome moved = archive.library->moveToTrash({QStringLiteral("a.rec")});
        QVERIFY(!moved.noTrash);
        QCOMPARE(moved.fileNames, QStringList{QStringLiteral("a.rec")});
        QVERIFY(!QFileInfo::exists(archive.folder() + QStringLiteral("/a.rec")));
        QVERIFY(QFileInfo::exists(data.path() + QStringLiteral("/Trash/files/a.rec")));
    }
    // A null value means the variable was not set at all, which differs from being set to an empty
    // text, so it is removed again and not set.
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

void TestReplayLibrary::rulesFromSettings()
{
    QTemporaryDir dir;
    QSettings settings(dir.path() + QStringLiteral("/s.ini"), QSettings::IniFormat);
    // Empty settings mean no retention, so nothing is removed until a limit has been chosen.
    QVERIFY(!RetentionRules::fromSettings(settings).isOn());
    // A text that is no number and a negative number both count as no limit.
    settings.setValue(RetentionRules::keepDaysKey, QStringLiteral("nonsense"));
    settings.setValue(RetentionRules::keepGigabytesKey, -3);
    QVERIFY(!RetentionRules::fromSettings(settings).isOn());
    // 2500 MB are 2.5 GB and not a whole number, so saving and reading back would reveal a limit
    // cut to full gigabytes.
    const RetentionRules rules{60, 2500 * MB};
    rules.save(&settings);
    QCOMPARE(RetentionRules::fromSettings(settings), rules);
    // Saving rules that are off removes the key instead of writing a 0, even though a value was
    // stored before.
    RetentionRules().save(&settings);
    QVERIFY(!settings.contains(RetentionRules::keepDaysKey));
}

void TestReplayLibrary::texts()
{
    QCOMPARE(ReplayLibrary::movedText(3, 120 * MB),
             QStringLiteral("Moved 3 old replays (120 MB) to the trash"));
    // A single replay takes the singular form.
    QCOMPARE(ReplayLibrary::movedText(1, 64 * MB),
             QStringLiteral("Moved 1 old replay (64 MB) to the trash"));
    // From a thousand megabytes on, the size is given in GB with one decimal: 1234 MB become 1.2
    // GB.
    QCOMPARE(ReplayLibrary::sizeText(1234 * MB), QStringLiteral("1.2 GB"));
    QCOMPARE(ReplayLibrary::archiveText(12, 340 * MB), QStringLiteral("12 replays, 340 MB"));
}

// No widget is used here, so an application object without a GUI is enough; it still provides the
// event loop the spies wait in.
QTEST_GUILESS_MAIN(TestReplayLibrary)
#include "tst_replaylibrary.moc"
