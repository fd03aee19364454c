// The real program started as a player starts it: one copy per user, and
// quiet unless asked for its debug lines.
#include "httpserver.h"
#include "temphome.h"
#include "testservices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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
        process.start(program,
                      QStringList{QStringLiteral("--league-url"), league.toString(),
                                  QStringLiteral("--log-file"), home.logFile()}
                          + arguments);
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
    void lockOfAKilledCopyIsTakenOver();
    void debugLines_data();
    void debugLines();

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

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
