// "Start with the desktop" as the settings dialog and the installer write it:
// on Windows the value "OSTREL reporter" under the user's Run key, holding the
// program's quoted path; on Linux a file in the XDG autostart folder (whose
// text the settings test checks). Written, read back and removed for real,
// in the registry of the Wine prefix under Wine.

#include "app/autostart.h"
#include "temphome.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void writtenAndRemoved_data();
    void writtenAndRemoved();

private:
#ifdef Q_OS_WIN
    const QString runKey
        = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    QVariant before; // the player's own entry, put back at the end
#endif
};

void TestAutostart::initTestCase()
{
#ifdef Q_OS_WIN
    before = QSettings(runKey, QSettings::NativeFormat).value(QStringLiteral("OSTREL reporter"));
#endif
}

void TestAutostart::cleanupTestCase()
{
#ifdef Q_OS_WIN
    QSettings run(runKey, QSettings::NativeFormat);
    if (before.isValid())
        run.setValue(QStringLiteral("OSTREL reporter"), before);
    else
        run.remove(QStringLiteral("OSTREL reporter"));
#endif
}

void TestAutostart::writtenAndRemoved_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("command");
#ifdef Q_OS_WIN
    QTest::newRow("installed for the user")
        << QStringLiteral(
               "C:/Users/Zoë Ørnsø/AppData/Local/Programs/OSTREL reporter/ostrel-reporter.exe")
        << QStringLiteral("\"C:\\Users\\Zoë Ørnsø\\AppData\\Local\\Programs\\OSTREL "
                          "reporter\\ostrel-reporter.exe\"");
    QTest::newRow("unpacked zip") << QStringLiteral("D:/Games/ostrel-reporter/ostrel-reporter.exe")
                                  << QStringLiteral(
                                         "\"D:\\Games\\ostrel-reporter\\ostrel-reporter.exe\"");
#else
    QTest::newRow("installed") << QStringLiteral("/usr/bin/ostrel-reporter") << QString();
    QTest::newRow("spaces and letters beyond ASCII")
        << QStringLiteral("/home/zoë/Programs/OSTREL reporter/ostrel-reporter") << QString();
#endif
}

void TestAutostart::writtenAndRemoved()
{
    QFETCH(QString, program);
    QFETCH(QString, command);
    TempHome home;
    QVERIFY(Autostart::setEnabled(false, program));
    QVERIFY(!Autostart::isEnabled());

    QVERIFY(Autostart::setEnabled(true, program));
    QVERIFY(Autostart::isEnabled());
#ifdef Q_OS_WIN
    QCOMPARE(Autostart::entryLocation(), runKey + QStringLiteral("\\OSTREL reporter"));
    QCOMPARE(QSettings(runKey, QSettings::NativeFormat)
                 .value(QStringLiteral("OSTREL reporter"))
                 .toString(),
             command + QLatin1Char(' ') + QLatin1String(Autostart::startOption));
#else
    QVERIFY(QFile::exists(Autostart::entryLocation()));
    QVERIFY(command.isEmpty());
    {
        // The entry names the program to try, so a removed program is not
        // started at login.
        QFile entry(Autostart::entryLocation());
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(QStringLiteral("TryExec=") + program), qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec="))).size(), 1);
    }
#endif

    QVERIFY(Autostart::setEnabled(false, program));
    QVERIFY(!Autostart::isEnabled());
#ifdef Q_OS_WIN
    QVERIFY(
        !QSettings(runKey, QSettings::NativeFormat).contains(QStringLiteral("OSTREL reporter")));
#else
    QVERIFY(!QFile::exists(Autostart::entryLocation()));
#endif
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
