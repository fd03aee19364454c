// The real program started as a player starts it: one copy per user, and
// quiet unless asked for its debug lines.
#include "httpserver.h"
#include "temphome.h"
#include "testservices.h"
#include "reporting/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

const QString program = QStringLiteral(OSTREL_PROGRAM_PATH);

// One run of the program in the test's home, offscreen, reporting to the
// test's server; everything it writes is collected.
class ProgramRun
{
public:
    ProgramRun(const TempHome &home, const QUrl &league, const QStringList &arguments = {},
               const QStringList &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString &setting : environment)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { errors += process.readAllStandardError(); });
        // The home's log, unless the test names one (an empty name: none).
        QStringList own{QStringLiteral("--league-url"), league.toString()};
        if (!arguments.contains(QStringLiteral("--log-file")))
            own << QStringLiteral("--log-file") << home.logFile();
        QStringList given = arguments;
        const int logFile = given.indexOf(QStringLiteral("--log-file"));
        if (logFile >= 0 && logFile + 1 < given.size() && given.at(logFile + 1).isEmpty())
            given.erase(given.begin() + logFile, given.begin() + logFile + 2);
        process.start(program, own + given);
    }
    ~ProgramRun() { stop(); }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(10000);
        }
        errors += process.readAllStandardError();
    }
    QString errorText() const { return QString::fromLocal8Bit(errors); }

    QProcess process;
    QByteArray errors;
};

QString lockFile(const TempHome &home)
{
    return home.path() + QStringLiteral("/.local/share/OSTREL/ostrel-reporter/ostrel-reporter.lock");
}

qint64 lockOwner(const TempHome &home)
{
    QFile file(lockFile(home));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine().trimmed().toLongLong();
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondCopyBringsFirstToFront();
    void secondCopyPassesOptions_data();
    void secondCopyPassesOptions();
    void lockOfAKilledCopyIsTakenOver();
    void quitAsksRunningCopy_data();
    void quitAsksRunningCopy();
    void restartWhileClosingLeavesOneCopy();
    void hiddenWithoutTrayShowsWindow();
    void debugLines_data();
    void debugLines();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();

private:
    HttpServer server;
};

void TestProgram::initTestCase()
{
    QVERIFY(QFile::exists(program));
    QVERIFY(server.start());
    serveCurrentVersion(server);
}

void TestProgram::secondCopyBringsFirstToFront()
{
    TempHome home;
    ProgramRun first(home, server.url(), {QStringLiteral("--verbose")});
    QVERIFY(first.process.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(home), first.process.processId(), 20000);

    ProgramRun second(home, server.url());
    QVERIFY(second.process.waitForFinished(20000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(second.errorText().contains(QStringLiteral("already runs")), qPrintable(second.errorText()));

    QTRY_VERIFY2_WITH_TIMEOUT(first.errorText().contains(QStringLiteral("shown on request of a second copy")),
                              qPrintable(first.errorText()), 10000);
    QCOMPARE(first.process.state(), QProcess::Running);
    QCOMPARE(lockOwner(home), first.process.processId());
}

void TestProgram::secondCopyPassesOptions_data()
{
    QTest::addColumn<bool>("firstHasLog");      // the first copy was started with --log-file
    QTest::addColumn<QStringList>("arguments"); // of the second start; "LOG" is a log that exists
    QTest::addColumn<bool>("followed");         // the first copy follows LOG now
    QTest::addColumn<QString>("said");          // on the second start's standard error

    const QStringList otherLog{QStringLiteral("--log-file"), QStringLiteral("LOG")};
    QTest::newRow("log file to a copy that looks for its log")
        << false << otherLog << true << QStringLiteral("The running copy follows");
    QTest::newRow("log file to a copy started with one")
        << true << otherLog << false << QStringLiteral("--log-file was not applied: the running copy follows");
    QTest::newRow("log file that does not exist")
        << false << QStringList{QStringLiteral("--log-file"), QStringLiteral("LOG.missing")} << false
        << QStringLiteral("--log-file was not applied");
    QTest::newRow("league address")
        << false << QStringList{QStringLiteral("--league-url"), QStringLiteral("http://127.0.0.1:9")} << false
        << QStringLiteral("--league-url was not applied");
}

// A second start passes a log file on to the copy that runs, and says
// plainly on its standard error what it could not pass on.
void TestProgram::secondCopyPassesOptions()
{
    QFETCH(bool, firstHasLog);
    QFETCH(QStringList, arguments);
    QFETCH(bool, followed);
    QFETCH(QString, said);

    TempHome home;
    home.createGameFolders();
    const QString otherLog = home.path() + QStringLiteral("/proton/warnings.txt");
    QVERIFY(QDir().mkpath(QFileInfo(otherLog).path()));
    QFile log(otherLog);
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    arguments.replaceInStrings(QStringLiteral("LOG"), otherLog);

    ProgramRun first(home, server.url(),
                     firstHasLog ? QStringList() : QStringList{QStringLiteral("--log-file"), QString()});
    QVERIFY(first.process.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(home), first.process.processId(), 20000);

    ProgramRun second(home, server.url(), arguments);
    QVERIFY(second.process.waitForFinished(20000));
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(second.errorText().contains(QStringLiteral("already runs")), qPrintable(second.errorText()));
    QVERIFY2(second.errorText().contains(said), qPrintable(second.errorText()));
    QCOMPARE(first.process.state(), QProcess::Running);

    // The first copy keeps the log as the chosen one, where its scanner
    // looks at each round.
    const QSettings settings(home.path() + QStringLiteral("/.config/OSTREL/ostrel-reporter.conf"),
                             QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("logFile")).toString(), followed ? otherLog : QString());
}

void TestProgram::lockOfAKilledCopyIsTakenOver()
{
    TempHome home;
    ProgramRun first(home, server.url());
    QVERIFY(first.process.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(home), first.process.processId(), 20000);
    first.process.kill();
    QVERIFY(first.process.waitForFinished(10000));
    QVERIFY(QFile::exists(lockFile(home)));

    ProgramRun next(home, server.url());
    QVERIFY(next.process.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(home), next.process.processId(), 20000);
    QCOMPARE(next.process.state(), QProcess::Running);
}

void TestProgram::quitAsksRunningCopy_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("exitCode"); // of --quit

    QTest::newRow("no copy runs") << false << 0;
    QTest::newRow("a copy runs") << true << 2;
}

// What the installer and the uninstaller ask before they touch the files:
// the running copy ends as its Quit action ends it, and --quit returns only
// once it has.
void TestProgram::quitAsksRunningCopy()
{
    QFETCH(bool, running);
    QFETCH(int, exitCode);

    TempHome home;
    std::unique_ptr<ProgramRun> first;
    if (running) {
        first = std::make_unique<ProgramRun>(home, server.url(), QStringList{QStringLiteral("--verbose")});
        QVERIFY(first->process.waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(home), first->process.processId(), 20000);
    }

    ProgramRun quit(home, server.url(), {QStringLiteral("--quit")});
    QSignalSpy quitEnded(&quit.process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    QVERIFY(quitEnded.wait(30000));
    QCOMPARE(quit.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quit.process.exitCode(), exitCode);
    if (running) {
        // Ended by the time --quit returned (its exit status may still wait
        // to be read here), and cleanly: the lock went with it.
        QTRY_COMPARE_WITH_TIMEOUT(first->process.state(), QProcess::NotRunning, 5000);
        QCOMPARE(first->process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(first->errorText().contains(QStringLiteral("quitting on request of a second copy")),
                 qPrintable(first->errorText()));
    }
    QVERIFY(!QFile::exists(lockFile(home)));
}

// Started again while the running copy closes (slowly: its league does not
// answer), the program runs: the closing copy answers no one, and the new
// start waits for it to end and takes its place.
void TestProgram::restartWhileClosingLeavesOneCopy()
{
    TempHome home;
    const QUrl unreachable(QStringLiteral("http://10.255.255.1:9"));
    ProgramRun first(home, unreachable, {QStringLiteral("--verbose")});
    QVERIFY(first.process.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(home), first.process.processId(), 20000);

    ProgramRun quit(home, server.url(), {QStringLiteral("--quit")});
    QTRY_VERIFY2_WITH_TIMEOUT(first.errorText().contains(QStringLiteral("no longer answering other copies")),
                              qPrintable(first.errorText()), 20000);
    ProgramRun next(home, server.url(), {QStringLiteral("--verbose")});

    QTRY_COMPARE_WITH_TIMEOUT(first.process.state(), QProcess::NotRunning, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(home), next.process.processId(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(quit.process.state(), QProcess::NotRunning, 30000);
    QCOMPARE(quit.process.exitCode(), 2);
    QVERIFY2(!next.errorText().contains(QStringLiteral("already runs")), qPrintable(next.errorText()));
    QCOMPARE(next.process.state(), QProcess::Running);

    // The one copy that runs answers the next start.
    ProgramRun again(home, server.url());
    QVERIFY(again.process.waitForFinished(30000));
    QVERIFY2(again.errorText().contains(QStringLiteral("already runs; its window has been brought")),
             qPrintable(again.errorText()));
    QCOMPARE(next.process.state(), QProcess::Running);
}

// Started with the desktop (--hidden) where no tray is, the window shows:
// a program with neither would be out of the player's reach.
void TestProgram::hiddenWithoutTrayShowsWindow()
{
    TempHome home;
    ProgramRun run(home, server.url(), {QStringLiteral("--hidden"), QStringLiteral("--verbose")},
                   {QStringLiteral("OSTREL_REPORT_EXPOSED=1")});
    QVERIFY(run.process.waitForStarted(10000));
    QByteArray output;
    QTRY_VERIFY2_WITH_TIMEOUT((output += run.process.readAllStandardOutput()).contains("ostrel: window exposed"),
                              output.constData(), 20000);
    QVERIFY2(run.errorText().contains(QStringLiteral("no system tray")), qPrintable(run.errorText()));
}

void TestProgram::debugLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("expected");

    QTest::newRow("quiet by default") << QStringList() << QStringList() << false;
    QTest::newRow("--verbose") << QStringList{QStringLiteral("--verbose")} << QStringList() << true;
    QTest::newRow("QT_LOGGING_RULES on")
        << QStringList() << QStringList{QStringLiteral("QT_LOGGING_RULES=ostrel.*.debug=true")} << true;
    QTest::newRow("QT_LOGGING_RULES beats --verbose")
        << QStringList{QStringLiteral("--verbose")}
        << QStringList{QStringLiteral("QT_LOGGING_RULES=ostrel.*.debug=false")} << false;
}

void TestProgram::debugLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, expected);

    TempHome home;
    ProgramRun run(home, server.url(), arguments, environment);
    QVERIFY(run.process.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(home), run.process.processId(), 20000);
    // A second copy is answered only once the first has built its window
    // and runs its event loop, so every start-up line is out by then.
    ProgramRun second(home, server.url());
    QVERIFY(second.process.waitForFinished(20000));
    QVERIFY(second.errorText().contains(QStringLiteral("already runs")));
    run.stop();

    // Offscreen there is no tray, and the program says so in a debug line.
    QCOMPARE(run.errorText().contains(QStringLiteral("ostrel.app: no system tray")), expected);
    QCOMPARE(run.errorText().contains(QStringLiteral("ostrel.")), expected);
}

void TestProgram::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("printed");

    QTest::newRow("--version") << QStringLiteral("--version") << programVersion();
    QTest::newRow("-v") << QStringLiteral("-v") << programVersion();
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("--log-file <path>");
    QTest::newRow("-h") << QStringLiteral("-h") << QStringLiteral("--league-url <url>");
}

void TestProgram::answersWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, printed);

    // As on a server or in a terminal without a desktop: no display, and
    // Qt left to pick its platform.
    TempHome home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("DISPLAY"), QString());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {option});
    QVERIFY(process.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, qPrintable(err));
    QVERIFY2(out.contains(printed), qPrintable(out));
    QVERIFY2(!err.contains(QStringLiteral("display")), qPrintable(err));
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/.local/share/OSTREL")));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
