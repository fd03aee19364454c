// The single-instance channel between two copies: here both ends live in
// one test process, the later copy on a thread of its own (its calls block,
// as they do in a program that has no window yet).
#include "app/singleinstance.h"
#include "temphome.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A later copy's start, run on its own thread while the test's event loop
// lets the first copy answer.
struct LaterStart
{
    LaterStart(const QString &folder, const SingleInstance::Request &request, int waitMs)
    {
        thread.reset(QThread::create([this, folder, request, waitMs] {
            SingleInstance later(folder);
            outcome = later.start(request, waitMs);
            answers = later.answers();
        }));
        thread->start();
    }
    ~LaterStart() { thread->wait(30000); }

    std::unique_ptr<QThread> thread;
    SingleInstance::Outcome outcome = SingleInstance::Outcome::NoLock;
    QList<SingleInstance::Answer> answers;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void laterStartPassesItsNotes_data();
    void laterStartPassesItsNotes();
    void closingCopyAnswersNoOne();
};

void TestSingleInstance::laterStartPassesItsNotes_data()
{
    QTest::addColumn<QString>("logFile");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QStringList>("shown"); // in the first copy's window

    const QString notApplied = QStringLiteral("--verbose was not applied: the running copy writes its debug "
                                              "lines only when started with --verbose.");
    QTest::newRow("nothing to pass on") << QString() << QStringList() << QStringList();
    QTest::newRow("an option not applied") << QString() << QStringList{notApplied} << QStringList{notApplied};
    QTest::newRow("a log file and an option")
        << QStringLiteral("/games/warnings.txt") << QStringList{notApplied}
        << QStringList{QStringLiteral("followed /games/warnings.txt"), notApplied};
    QTest::newRow("markup and ampersands arrive as written") << QString() << QStringList{QStringLiteral("<b>bold</b> & more")}
                                       << QStringList{QStringLiteral("<b>bold</b> & more")};
}

// What a second start could not apply reaches the running copy (its message
// bar), and the window is shown: a Windows program has no console to say it.
void TestSingleInstance::laterStartPassesItsNotes()
{
    QFETCH(QString, logFile);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, shown);

    TempHome home;
    SingleInstance first(home.path());
    QCOMPARE(first.start(1000), SingleInstance::Outcome::First);
    first.setLogFileHandler([](const QString &path) {
        return SingleInstance::Answer{true, QStringLiteral("followed ") + path};
    });
    QSignalSpy showSpy(&first, &SingleInstance::showRequested);
    QSignalSpy noteSpy(&first, &SingleInstance::noteReceived);
    QVERIFY(first.listen());

    SingleInstance::Request request;
    request.logFile = logFile;
    request.notes = notes;
    LaterStart later(home.path(), request, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(later.thread->isFinished(), 20000);
    QCOMPARE(later.outcome, SingleInstance::Outcome::OtherShown);
    QCOMPARE(showSpy.count(), 1);
    QStringList received;
    for (const QList<QVariant> &signal : qAsConst(noteSpy))
        received << signal.at(0).toString();
    QCOMPARE(received, shown);
    QCOMPARE(later.answers.size(), logFile.isEmpty() ? 0 : 1);
}

// A copy that has begun to close tells no one that it has shown its window:
// the later start does not end believing a copy runs.
void TestSingleInstance::closingCopyAnswersNoOne()
{
    TempHome home;
    auto first = std::make_unique<SingleInstance>(home.path());
    QCOMPARE(first->start(1000), SingleInstance::Outcome::First);
    QSignalSpy showSpy(first.get(), &SingleInstance::showRequested);
    QVERIFY(first->listen());
    first->stopListening();

    {
        LaterStart later(home.path(), SingleInstance::Request(), 1500);
        QTRY_VERIFY_WITH_TIMEOUT(later.thread->isFinished(), 20000);
        QCOMPARE(later.outcome, SingleInstance::Outcome::OtherSilent);
        QCOMPARE(showSpy.count(), 0);
    }

    // Once it has ended, the next start is the first.
    first.reset();
    SingleInstance next(home.path());
    QCOMPARE(next.start(1000), SingleInstance::Outcome::First);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
