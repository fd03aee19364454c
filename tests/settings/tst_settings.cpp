// The settings dialog, the autostart entry it writes, and where the league's
// address comes from.
#include "app/autostart.h"
#include "app/leagueaddress.h"
#include "app/settingsdialog.h"
#include "temphome.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// A dialog over a settings file in the test's home.
struct DialogFixture
{
    explicit DialogFixture(const QString &chosenFile = QString())
        : settings(home.path() + QStringLiteral("/settings.ini"), QSettings::IniFormat)
    {
        options.programPath = QStringLiteral("/usr/bin/ostrel-reporter");
        // Answers at once without opening a window, and records in lastCurrent where the chooser
        // would have started. It captures this, so the fixture must stay where it was built.
        options.chooseLogFile = [this, chosenFile](QWidget *, const QString &current) {
            lastCurrent = current;
            return chosenFile;
        };
    }

    // Settings and options meant for the dialog have to be set before this call. A second call
    // replaces the earlier dialog, as when the user opens the settings again. The fixture keeps
    // ownership of the returned pointer.
    SettingsDialog *open()
    {
        dialog = std::make_unique<SettingsDialog>(&settings, options);
        dialog->show();
        return dialog.get();
    }
    // findChild() gives null when no child has both this object name and this type, so the names
    // used in the tests must match those the dialog sets.
    template<typename T>
    T *child(const char *name) const
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }

    // The order of the members matters: home is built first because the path of settings comes
    // from it, and the dialog goes before the settings it points to.
    TempHome home;
    QSettings settings;
    SettingsDialog::Options options;
    std::unique_ptr<SettingsDialog> dialog;
    QString lastCurrent;
};

// Where the entry is expected, spelled out here on its own; autostartEntry() compares it with
// Autostart::entryLocation().
QString autostartFile(const TempHome &home)
{
    return home.path() + QStringLiteral("/.config/autostart/ostrel-reporter.desktop");
}

// A file that can't be opened reads as empty, so a missing entry fails the caller's comparison of
// the contents.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Qt Test runs a slot once for each row its _data partner adds, and each run builds a fresh home,
// so no row sees what another has stored. The exceptions are the two address tests at the end,
// which call plain functions and need no home.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void keepInTray_data();
    void keepInTray();
    void logFile_data();
    void logFile();
    void chooserStarts_data();
    void chooserStarts();
    void cancelKeepsEverything();
    void noTray();
    void autostartEntry_data();
    void autostartEntry();
    void autostartFromDialog();
    void autostartFolderNotWritable();
    void leagueAddress_data();
    // This slot and reportsGoNowhere() bear the names of the functions they test. Inside the class
    // the plain name would find the slot, so the calls are written with a leading "::".
    void leagueAddress();
    void leagueAddressField_data();
    void leagueAddressField();
    void reportsGoNowhere_data();
    void reportsGoNowhere();
};

void TestSettings::defaults()
{
    DialogFixture f;
    f.open();
    QVERIFY(!f.child<QCheckBox>("keepInTrayBox")->isChecked());
    QVERIFY(!f.child<QCheckBox>("startWithDesktopBox")->isChecked());
    QVERIFY(f.child<QRadioButton>("findLogButton")->isChecked());
    QVERIFY(!f.child<QLineEdit>("logFileEdit")->isEnabled());
    // Accepting an untouched dialog still writes the defaults: false for the tray and an empty log
    // path, which stands for finding the log automatically. It must not create an autostart entry.
    f.dialog->accept();
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.settings.value(SettingsDialog::keepInTrayKey), QVariant(false));
    QCOMPARE(f.settings.value(SettingsDialog::logFileKey), QVariant(QString()));
    QVERIFY(!QFile::exists(autostartFile(f.home)));
}

void TestSettings::keepInTray_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("click");
    QTest::addColumn<bool>("expected");

    QTest::newRow("off, switched on") << QVariant(false) << true << true;
    QTest::newRow("on, switched off") << QVariant(true) << true << false;
    QTest::newRow("on, left alone") << QVariant(true) << false << true;
    // QVariant::toBool() takes a string like this as true. The row therefore fails if the dialog
    // reads the setting with a bare toBool().
    QTest::newRow("garbage reads as off") << QVariant(QStringLiteral("perhaps")) << false << false;
}

void TestSettings::keepInTray()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, click);
    QFETCH(bool, expected);

    DialogFixture f;
    f.settings.setValue(SettingsDialog::keepInTrayKey, stored);
    f.open();
    // click() toggles the box, so the result depends on the stored value: true with a click ends
    // as false.
    if (click)
        f.child<QCheckBox>("keepInTrayBox")->click();
    f.dialog->accept();
    QCOMPARE(f.settings.value(SettingsDialog::keepInTrayKey).toBool(), expected);
}

void TestSettings::logFile_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");  // by the file chooser
    QTest::addColumn<QString>("typed");   // into the field, after choosing
    QTest::addColumn<bool>("automatic");  // "find automatically" clicked at the end
    QTest::addColumn<QString>("expected");

    const QString log = QStringLiteral("/games/prefix/drive_c/warnings.txt");
    QTest::newRow("chosen") << QString() << log << QString() << false << log;
    QTest::newRow("typed") << QString() << QString() << log << false << log;
    // An empty answer from the chooser must not wipe the path that is already there.
    QTest::newRow("chooser cancelled keeps the old one") << log << QString() << QString() << false << log;
    // The stored path is shown first, the chooser is cancelled, and the final click on "find
    // automatically" must still store an empty path.
    QTest::newRow("back to automatic") << log << QString() << QString() << true << QString();
}

void TestSettings::logFile()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(bool, automatic);
    QFETCH(QString, expected);

    DialogFixture f(chosen);
    f.settings.setValue(SettingsDialog::logFileKey, stored);
    f.open();
    // A stored path alone decides which of the two choices is selected when the dialog opens.
    QCOMPARE(f.child<QRadioButton>("useLogButton")->isChecked(), !stored.isEmpty());
    // A row with typed text leaves the chooser out. The other rows press "Choose...", also when
    // chosen is empty, which is the cancelled case.
    if (!typed.isEmpty()) {
        f.child<QRadioButton>("useLogButton")->click();
        f.child<QLineEdit>("logFileEdit")->setText(typed);
    } else {
        f.child<QRadioButton>("useLogButton")->click();
        f.child<QPushButton>("chooseLogButton")->click();
        // The stored log's place, as far as it exists (chooserStarts has the cases).
        QVERIFY2(stored.startsWith(f.lastCurrent) || stored.isEmpty(), qPrintable(f.lastCurrent));
    }
    // Done last, so that it has to win over a path already standing in the field.
    if (automatic)
        f.child<QRadioButton>("findLogButton")->click();
    f.dialog->accept();
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.settings.value(SettingsDialog::logFileKey).toString(), expected);
}

void TestSettings::chooserStarts_data()
{
    QTest::addColumn<QString>("stored");   // the chosen log in the settings, under the home
    QTest::addColumn<QString>("followed"); // the log followed; empty: found as the program finds it
    QTest::addColumn<QStringList>("files"); // files made in the home first
    QTest::addColumn<QString>("expected"); // where "Choose..." opens, under the home

    // These paths are relative; the test puts the home in front of them.
    const QString documentsLog =
        QStringLiteral("Documents/My Games/Dawn of War II - Retribution/logfiles/warnings.txt");
    // Lies outside the home's own Documents folder, so the row using it can pass only if the
    // followed log is asked for.
    const QString protonLog = QStringLiteral("proton/pfx/drive_c/users/steamuser/Documents/My Games/"
                                             "Dawn of War II - Retribution/logfiles/warnings.txt");
    QTest::newRow("the chosen log") << QStringLiteral("logs/warnings.txt") << QString()
                                    << QStringList{QStringLiteral("logs/warnings.txt")}
                                    << QStringLiteral("logs/warnings.txt");
    // Neither the log nor logs/old exists. Making logs/other.txt creates logs, the nearest folder
    // left above the missing file, and the chooser must start there.
    QTest::newRow("the chosen log is gone: its folder")
        << QStringLiteral("logs/old/warnings.txt") << QString() << QStringList{QStringLiteral("logs/other.txt")}
        << QStringLiteral("logs");
    QTest::newRow("none chosen: the followed log") << QString() << protonLog << QStringList{protonLog}
                                                   << protonLog;
    QTest::newRow("none chosen, none followed: the Documents log")
        << QString() << QString() << QStringList{documentsLog} << documentsLog;
    QTest::newRow("no log written yet: the Documents folder")
        << QString() << QString() << QStringList() << QStringLiteral("Documents");
}

// "Choose..." opens among the game's logs, never in the program's working
// folder.
void TestSettings::chooserStarts()
{
    QFETCH(QString, stored);
    QFETCH(QString, followed);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);

    DialogFixture f;
    const QDir home(f.home.path());
    // The files stay empty, since their existence is what counts here. Their folders must be made
    // first, as QFile does not create them.
    for (const QString &file : qAsConst(files)) {
        QVERIFY(home.mkpath(QFileInfo(home.filePath(file)).path()));
        QFile made(home.filePath(file));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    if (!stored.isEmpty())
        f.settings.setValue(SettingsDialog::logFileKey, home.filePath(stored));
    // Left unset in the rows without a followed log, so that the dialog has to find a starting
    // place by other means.
    if (!followed.isEmpty())
        f.options.followedLog = [&home, followed] { return home.filePath(followed); };
    f.open();
    // click() does nothing on a disabled button, so the choice of an own log is made before
    // "Choose..." is pressed.
    f.child<QRadioButton>("useLogButton")->click();
    f.child<QPushButton>("chooseLogButton")->click();
    // The fixture's chooser has returned an empty path, as if cancelled; only the place it was
    // offered matters.
    QCOMPARE(f.lastCurrent, home.filePath(expected));
}

// Touches the tray box, the autostart box and the log path, then leaves by reject(), so a change
// written at the click instead of on accepting would show.
void TestSettings::cancelKeepsEverything()
{
    DialogFixture f(QStringLiteral("/elsewhere/warnings.txt"));
    f.open();
    f.child<QCheckBox>("keepInTrayBox")->click();
    f.child<QCheckBox>("startWithDesktopBox")->click();
    f.child<QRadioButton>("useLogButton")->click();
    f.child<QPushButton>("chooseLogButton")->click();
    f.dialog->reject();
    // Asks for the key itself, because a value read back as false could also be a default that was
    // written.
    QVERIFY(!f.settings.contains(SettingsDialog::keepInTrayKey));
    QVERIFY(!f.settings.contains(SettingsDialog::logFileKey));
    QVERIFY(!QFile::exists(autostartFile(f.home)));
}

void TestSettings::noTray()
{
    DialogFixture f;
    // Set before open(), so that the dialog is built for a desktop without a tray.
    f.options.trayAvailable = false;
    f.settings.setValue(SettingsDialog::keepInTrayKey, true);
    f.open();
    QVERIFY(!f.child<QCheckBox>("keepInTrayBox")->isEnabled());
    f.dialog->accept();
    // The choice stays for a session that has a tray.
    QCOMPARE(f.settings.value(SettingsDialog::keepInTrayKey).toBool(), true);
}

// An invalid QVariant as expected value means that the key must be absent, since
// QSettings::value() returns just that for a missing key.
void TestSettings::leagueAddressField_data()
{
    QTest::addColumn<bool>("asks");       // the build has no league address
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("expected"); // "leagueUrl" afterwards; invalid: none

    const QString league = QStringLiteral("https://league.example.org");
    QTest::newRow("given") << true << QString() << league << true << QVariant(league);
    // The spaces around the address are cut off before it is stored.
    QTest::newRow("given with spaces") << true << QString() << QStringLiteral("  http://10.0.0.5:8080 ")
                                       << true << QVariant(QStringLiteral("http://10.0.0.5:8080"));
    // Emptying the field removes the key instead of storing an empty address.
    QTest::newRow("cleared") << true << league << QString() << true << QVariant();
    // Has a scheme but no host. The dialog must refuse it and leave the stored address as it was.
    QTest::newRow("no host: refused, the old one kept")
        << true << league << QStringLiteral("https://") << false << QVariant(league);
    QTest::newRow("not http: refused") << true << QString() << QStringLiteral("ftp://league.example.org")
                                       << false << QVariant();
    // The field still exists but is hidden; text put into it must be neither checked nor stored.
    QTest::newRow("a build with an address: no field, nothing written")
        << false << QString() << league << true << QVariant();
}

// Where the build has no league address the player gives one in the
// settings; the program reads it at its next start.
void TestSettings::leagueAddressField()
{
    QFETCH(bool, asks);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QVariant, expected);

    DialogFixture f;
    f.options.asksLeagueAddress = asks;
    if (!stored.isEmpty())
        f.settings.setValue(SettingsDialog::leagueUrlKey, stored);
    f.open();
    // isVisible() is true only if the parents are shown too, which open() has seen to.
    QCOMPARE(f.child<QWidget>("leagueGroup")->isVisible(), asks);
    QCOMPARE(f.child<QLineEdit>("leagueUrlEdit")->text(), stored);
    f.child<QLineEdit>("leagueUrlEdit")->setText(typed);
    f.dialog->accept();
    // A refused accept() leaves the dialog open with its result still at the initial 0, which is
    // Rejected.
    QCOMPARE(f.dialog->result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    // After an accepted dialog this holds in any case, as the label is hidden along with its
    // window. The check has its weight in the refused rows.
    QCOMPARE(f.child<QLabel>("problemLabel")->isVisible(), !accepted);
    QCOMPARE(f.settings.value(SettingsDialog::leagueUrlKey), expected);
    // The rows that leave no address behind are skipped, as there is nothing for the next start to
    // read.
    if (accepted && expected.isValid()) {
        // What the next start makes of it.
        QCOMPARE(::leagueAddress(QUrl(QStringLiteral("http://league.invalid")),
                                 f.settings.value(SettingsDialog::leagueUrlKey), QUrl()),
                 QUrl(expected.toString()));
    }
}

void TestSettings::autostartEntry_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");

    // Started with the desktop, the program goes to the tray (--hidden).
    QTest::newRow("plain") << QStringLiteral("/usr/bin/ostrel-reporter")
                           << QStringLiteral("Exec=/usr/bin/ostrel-reporter --hidden");
    // A space makes quotes necessary. They enclose the program alone, so that --hidden remains an
    // argument of its own.
    QTest::newRow("space") << QStringLiteral("/opt/My Games/ostrel-reporter")
                           << QStringLiteral("Exec=\"/opt/My Games/ostrel-reporter\" --hidden");
    // Escaping happens twice. Inside quotes a dollar or a quote gets a backslash, and the desktop
    // file's string rules then double that backslash, so a$b stands in the file with two
    // backslashes before the dollar. The C++ literal doubles them once more, to four. The percent
    // sign is doubled to %%.
    QTest::newRow("dollar, quote, percent")
        << QStringLiteral("/home/a$b/\"x\"/100%/ostrel-reporter")
        << QStringLiteral("Exec=\"/home/a\\\\$b/\\\\\"x\\\\\"/100%%/ostrel-reporter\" --hidden");
    // In an Exec line a percent sign starts a field code, so %2 has to be written as %%2. This
    // needs no quotes.
    QTest::newRow("percent sign before the option")
        << QStringLiteral("/opt/%2/ostrel-reporter")
        << QStringLiteral("Exec=/opt/%%2/ostrel-reporter --hidden");
}

void TestSettings::autostartEntry()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);

    // Must exist before the first call to Autostart, so that the entry lands in this home; the
    // comparison of entryLocation() below confirms it.
    TempHome home;
    QVERIFY(!Autostart::isEnabled());
    QVERIFY(Autostart::setEnabled(true, program));
    QVERIFY(Autostart::isEnabled());
    QCOMPARE(Autostart::entryLocation(), autostartFile(home));
    // Split into lines so that the Exec line has to match as a whole, with nothing before or after
    // it.
    const QStringList lines = readAll(autostartFile(home)).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(exec), qPrintable(lines.join(QLatin1Char('\n'))));

    // An extra check by the desktop's own tool. Where it is not installed the step is passed over
    // and the test can still succeed.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {autostartFile(home)});
        QVERIFY(validate.waitForFinished(30000));
        QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    }

    QVERIFY(Autostart::setEnabled(false, program));
    QVERIFY(!QFile::exists(autostartFile(home)));
    QVERIFY(Autostart::setEnabled(false, program)); // already gone
    // An entry holds one key on each line, so a path with a line break can't be written. The call
    // must report failure and leave no entry behind.
    QVERIFY(!Autostart::setEnabled(true, QStringLiteral("/bin/two\nlines")));
    QVERIFY(!Autostart::isEnabled());
}

void TestSettings::autostartFromDialog()
{
    DialogFixture f;
    f.open();
    f.child<QCheckBox>("startWithDesktopBox")->click();
    f.dialog->accept();
    // The line break at the end of the text makes sure that nothing follows --hidden.
    QVERIFY(readAll(autostartFile(f.home)).contains(QStringLiteral("Exec=/usr/bin/ostrel-reporter --hidden\n")));

    // A new dialog over the same home must show the box ticked, from the entry the first one
    // wrote; the click then clears it, and accepting deletes the file.
    f.open();
    QVERIFY(f.child<QCheckBox>("startWithDesktopBox")->isChecked());
    f.child<QCheckBox>("startWithDesktopBox")->click();
    f.dialog->accept();
    QVERIFY(!QFile::exists(autostartFile(f.home)));
}

void TestSettings::autostartFolderNotWritable()
{
    DialogFixture f;
    // ~/.config is a file: no autostart folder can be made in it.
    QFile blocker(f.home.path() + QStringLiteral("/.config"));
    // Opening for writing creates the empty file that stands in the folder's way.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.open();
    f.child<QCheckBox>("startWithDesktopBox")->click();
    f.child<QCheckBox>("keepInTrayBox")->click();
    // Accepting fails at the autostart entry, so the dialog stays open and shows the problem.
    f.dialog->accept();
    QVERIFY(f.dialog->isVisible());
    QVERIFY(f.child<QLabel>("problemLabel")->isVisible());
    // The tray box was ticked as well, yet nothing of it may be stored: a failed accept must not
    // save half of the choices.
    QVERIFY(!f.settings.contains(SettingsDialog::keepInTrayKey));
}

// The rows fix the order of precedence: a usable command line comes first, then a usable setting,
// then the address built in. An unusable one is passed over in favour of the next.
void TestSettings::leagueAddress_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("expected");

    const QString built = QStringLiteral("http://league.invalid");
    const QString fromSetting = QStringLiteral("https://league.example.org:8443");
    const QString fromLine = QStringLiteral("http://127.0.0.1:8080");
    QTest::newRow("built in") << QVariant() << QString() << built;
    QTest::newRow("setting") << QVariant(fromSetting) << QString() << fromSetting;
    QTest::newRow("setting with spaces") << QVariant(QStringLiteral("  ") + fromSetting) << QString()
                                         << fromSetting;
    QTest::newRow("command line wins") << QVariant(fromSetting) << fromLine << fromLine;
    // Without a scheme this is no http address, so the setting is taken although the command line
    // was given.
    QTest::newRow("bad command line, setting") << QVariant(fromSetting) << QStringLiteral("127.0.0.1")
                                               << fromSetting;
    QTest::newRow("ftp setting ignored") << QVariant(QStringLiteral("ftp://league.example.org"))
                                         << QString() << built;
    QTest::newRow("hostless setting ignored") << QVariant(QStringLiteral("http://")) << QString()
                                              << built;
    // QSettings reads an unquoted comma in an ini value as a list separator, so an address with a
    // comma in it can arrive as a list.
    QTest::newRow("list setting ignored") << QVariant(QStringList{fromSetting, fromLine}) << QString()
                                          << built;
    QTest::newRow("number setting ignored") << QVariant(42) << QString() << built;
}

void TestSettings::leagueAddress()
{
    QFETCH(QVariant, setting);
    QFETCH(QString, commandLine);
    QFETCH(QString, expected);

    // An empty column stands for an option not given and becomes an empty QUrl. StrictMode keeps
    // QUrl from repairing a malformed address.
    const QUrl line = commandLine.isEmpty() ? QUrl() : QUrl(commandLine, QUrl::StrictMode);
    QCOMPARE(::leagueAddress(QUrl(QStringLiteral("http://league.invalid")), setting, line),
             QUrl(expected));
}

void TestSettings::reportsGoNowhere_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("nowhere");

    QTest::newRow("placeholder") << QStringLiteral("http://league.invalid") << true;
    // Host names don't depend on case, and the port makes no difference to the answer.
    QTest::newRow("upper case") << QStringLiteral("http://LEAGUE.INVALID:80") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("league") << QStringLiteral("https://league.example.org") << false;
    QTest::newRow("loopback") << QStringLiteral("http://127.0.0.1:8080") << false;
    // The name counts only as the last part of the host; here that part is "org".
    QTest::newRow("invalid in the middle") << QStringLiteral("http://invalid.example.org") << false;
}

void TestSettings::reportsGoNowhere()
{
    QFETCH(QString, url);
    QFETCH(bool, nowhere);
    QCOMPARE(::reportsGoNowhere(QUrl(url)), nowhere);
}

// The dialog is made of widgets and needs a QApplication, which this main function creates.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
