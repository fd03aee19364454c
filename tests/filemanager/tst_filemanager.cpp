// "Show replay in folder" says so when nothing can show the replay, and
// leaves the showing to the desktop's handler when one is there.
#include "matchlist/filemanager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestFileManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reveal_data();
    void reveal();

private:
    QTemporaryDir archive;
    QString replay;
};

void TestFileManager::initTestCase()
{
    QVERIFY(archive.isValid());
    replay = archive.filePath(QStringLiteral("0000abcd_2p_hive_city.rec"));
    QFile file(replay);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("replay");
}

void TestFileManager::reveal_data()
{
    QTest::addColumn<bool>("replayThere");
    QTest::addColumn<bool>("handler"); // an xdg-open on the PATH
    QTest::addColumn<QString>("told");  // start of the sentence for the user; empty: nothing

    QTest::newRow("replay gone") << false << false << QStringLiteral("The replay is not in the archive");
    QTest::newRow("no file manager, no handler") << true << false << QStringLiteral("No file manager could be started");
    QTest::newRow("handler opens the folder") << true << true << QString();
}

void TestFileManager::reveal()
{
    QFETCH(bool, replayThere);
    QFETCH(bool, handler);
    QFETCH(QString, told);

    // No session bus, so no file manager answers over it; a PATH of the
    // test's own decides whether the desktop's handler is there.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString opened = bin.filePath(QStringLiteral("opened"));
    if (handler) {
        QFile stub(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        // Written aside and renamed, so the test never reads a half-written file.
        stub.write("#!/bin/sh\necho \"$1\" > '" + opened.toUtf8() + ".part' && /bin/mv '"
                   + opened.toUtf8() + ".part' '" + opened.toUtf8() + "'\n");
        stub.close();
        QVERIFY(stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner));
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(bin.filePath(QStringLiteral("no-bus"))));

    const QString path = replayThere ? replay : archive.filePath(QStringLiteral("gone.rec"));
    QStringList problems;
    FileManager::revealFileOrTell(path, [&problems](const QString &problem) { problems << problem; });
    if (told.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), 10000);
        QFile file(opened);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString argument = QString::fromLocal8Bit(file.readAll()).trimmed();
        QVERIFY2(argument.endsWith(archive.path()), qPrintable(argument));
        // A problem is queued before the handler even runs, so it would be here.
        QCOMPARE(problems, QStringList());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 1, 10000);
        QVERIFY2(problems.first().startsWith(told), qPrintable(problems.first()));
        // The player learns where the replay is.
        QVERIFY2(problems.first().contains(QDir::toNativeSeparators(path)), qPrintable(problems.first()));
    }
    qputenv("PATH", oldPath);
}

QTEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"
