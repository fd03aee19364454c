// Where a notification goes: the desktop's notification service on a session
// bus of the test's own, the tray's balloon without it, and back to the
// window when neither is there.
#include "app/notifier.h"
#include "history/plaintext.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QLabel>
#include <QTextDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString servicePath = QStringLiteral("/org/freedesktop/Notifications");

// A dbus-daemon of the test's own, with no service files, so nothing but the
// test's stand-in can own the notification service.
class PrivateBus
{
public:
    // Returns false as soon as a step fails; main then leaves the bus pointer null and
    // initTestCase reports it. The address is filled only from the daemon's own output, so a
    // non-empty one means the daemon got as far as announcing itself.
    bool start()
    {
        if (!dir.isValid())
            return false;
        QFile config(dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:path=" + dir.filePath(QStringLiteral("bus")).toUtf8() + "</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n");
        // Closing flushes the buffered text, which the daemon must find complete when it reads the
        // file.
        config.close();
        // Warnings on standard error must not mix with standard output, whose first line is taken
        // as the address.
        daemon.setProcessChannelMode(QProcess::SeparateChannels);
        // Without forking the daemon stays this QProcess's child, so the destructor can stop it;
        // the address goes to descriptor 1, its standard output.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                                     QStringLiteral("--config-file=") + config.fileName()});
        if (!daemon.waitForStarted(10000))
            return false;
        // Output may arrive in pieces, so this waits for a whole line. Each wait has its own ten
        // seconds, and a daemon that exits early ends the loop with false.
        while (!daemon.canReadLine()) {
            if (!daemon.waitForReadyRead(10000))
                return false;
        }
        address = QString::fromUtf8(daemon.readLine().trimmed());
        return !address.isEmpty();
    }
    // Asks the daemon to end, and kills it only if it has not done so within ten seconds. A daemon
    // that never started needs neither.
    ~PrivateBus()
    {
        if (daemon.state() == QProcess::NotRunning)
            return;
        daemon.terminate();
        if (!daemon.waitForFinished(10000)) {
            daemon.kill();
            daemon.waitForFinished(10000);
        }
    }

    QString address;

private:
    // Declared before the process so that it is destroyed after it: the directory holding the
    // socket and configuration goes last.
    QTemporaryDir dir;
    QProcess daemon;
};

PrivateBus *bus = nullptr;

} // namespace

// The desktop's notification service as the test needs it: it answers, fails
// or keeps silent, and remembers what it was asked to show.
class StandInService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Answers is 0, so the data tables can hold a mode as an int and use -1 for no service; the
    // tests check for service >= 0.
    enum Mode { Answers, Fails, Silent };
    Mode mode = Answers;
    QStringList shown; // "summary|body|urgency"
    QList<uint> replaced; // replaces_id of each shown
    QString appName;
    QString icon;
    QList<QDBusMessage> unanswered;

public slots:
    // Exported over D-Bus as it stands: the parameter types and their order form the method's
    // signature, so changing one makes callers' messages no longer match.
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expire_timeout)
    {
        Q_UNUSED(actions)
        Q_UNUSED(expire_timeout)
        switch (mode) {
        case Fails:
            // Once an error reply is sent, QtDBus ignores the slot's return value, so the 0 below
            // never reaches the caller.
            sendErrorReply(QDBusError::Failed, QStringLiteral("too many notifications"));
            return 0;
        case Silent:
            // Suppresses the automatic reply. The message is kept only to be counted, and the
            // caller hears nothing until its own timeout.
            setDelayedReply(true);
            unanswered << message();
            return 0;
        case Answers:
            break;
        }
        appName = app_name;
        icon = app_icon;
        // A missing urgency hint would read as 0, so the 1 that route() expects also shows that
        // the hint was sent.
        shown << QStringLiteral("%1|%2|%3").arg(summary, body).arg(hints.value(QStringLiteral("urgency")).toInt());
        replaced << replaces_id;
        // Ids follow from the count after appending: the first notification gets 101, the second
        // 102. They are never 0, which as a replaces_id means that nothing is replaced.
        return uint(shown.size()) + 100;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

class TestNotifier : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void route_data();
    void route();
    void nothingLostWithoutServiceOrTray();
    void markupShownAsText_data();
    void markupShownAsText();
    void replacesItsTopic();
    void longTextCutShort_data();
    void longTextCutShort();

private:
    bool offerService(StandInService::Mode mode);

    // An unconnected placeholder, since QDBusConnection has no default constructor; initTestCase
    // assigns the real connection.
    QDBusConnection standInBus{QString()};
    StandInService standIn;
};

// Runs once before the tests; if a check fails here, QtTest runs none of them.
void TestNotifier::initTestCase()
{
    QVERIFY2(bus && !bus->address.isEmpty(), "dbus-daemon did not start: tools/install-deps.sh installs dbus-daemon");
    // The program's own connection is the session bus: it is the test's.
    QCOMPARE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), bus->address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    standInBus = QDBusConnection::connectToBus(bus->address, QStringLiteral("stand-in"));
    QVERIFY(standInBus.isConnected());
    // The object stays registered for the whole run; only the service name comes and goes, in
    // offerService and cleanup.
    QVERIFY(standInBus.registerObject(servicePath, &standIn, QDBusConnection::ExportAllSlots));
}

// Sets the mode before claiming the name, so no call can meet the previous row's mode. False means
// the name was not obtained.
bool TestNotifier::offerService(StandInService::Mode mode)
{
    standIn.mode = mode;
    return standInBus.registerService(serviceName);
}

void TestNotifier::cleanup()
{
    // Runs after each data row too. Where no service was offered there is nothing to release, and
    // the result is ignored.
    standInBus.unregisterService(serviceName);
    // Polls through the session connection until the name is gone from the bus; otherwise a
    // following row without a service could still find this one.
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName).value());
    // Emptying the list also restarts the ids at 101, which replacesItsTopic relies on.
    standIn.shown.clear();
    standIn.replaced.clear();
    standIn.unanswered.clear();
}

void TestNotifier::route_data()
{
    QTest::addColumn<int>("service"); // -1: none on the bus, else a StandInService::Mode
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<Notifier::Route>("expected");

    QTest::newRow("service, tray too") << int(StandInService::Answers) << true << false
                                       << Notifier::Route::DesktopService;
    QTest::newRow("service, warning") << int(StandInService::Answers) << false << true
                                      << Notifier::Route::DesktopService;
    QTest::newRow("no service, tray") << -1 << true << false << Notifier::Route::TrayBalloon;
    QTest::newRow("service fails, tray") << int(StandInService::Fails) << true << true
                                         << Notifier::Route::TrayBalloon;
    QTest::newRow("no service, no tray") << -1 << false << false << Notifier::Route::Kept;
    QTest::newRow("service silent, no tray") << int(StandInService::Silent) << false << true
                                             << Notifier::Route::Kept;
}

void TestNotifier::route()
{
    QFETCH(int, service);
    QFETCH(bool, tray);
    QFETCH(bool, warning);
    QFETCH(Notifier::Route, expected);

    if (service >= 0)
        QVERIFY(offerService(StandInService::Mode(service)));
    QStringList balloons;
    Notifier::Options options;
    // Well below the ten seconds allowed for routed, so the row with the silent service can settle
    // within the wait.
    options.serviceTimeoutMs = 1000;
    // Returning false stands for a missing tray. The list is declared before the notifier and so
    // outlives the callback that refers to it.
    options.trayBalloon = [tray, &balloons](const QString &title, const QString &text, bool warning) {
        if (tray)
            balloons << QStringLiteral("%1|%2|%3").arg(title, text).arg(warning);
        return tray;
    };
    Notifier notifier(options);
    QSignalSpy routed(&notifier, &Notifier::routed);
    QSignalSpy kept(&notifier, &Notifier::kept);

    const QString title = QStringLiteral("Report sent");
    const QString text = QStringLiteral("2v2 on Hive City, 21:14: reported at 21:40 after 3 tries");
    notifier.notify(title, text, warning);
    // The spy's wait counts only signals emitted after it begins, so routed has to come from the
    // event loop and not from inside notify().
    QVERIFY(routed.wait(10000));
    QCOMPARE(routed.size(), 1);
    QCOMPARE(routed.first().at(0).value<Notifier::Route>(), expected);
    QCOMPARE(routed.first().at(1).toString(), title);
    QCOMPARE(routed.first().at(2).toString(), text);

    // Each notification takes exactly one road.
    const QString line = QStringLiteral("%1|%2|").arg(title, text);
    // Normal urgency: the program mends what it tells of by itself.
    QCOMPARE(standIn.shown, expected == Notifier::Route::DesktopService ? QStringList(line + QStringLiteral("1"))
                                                                        : QStringList());
    // The flag is written as 0 or 1 on both sides: the row with the failing service has a warning,
    // so its line ends in "|1".
    QCOMPARE(balloons, expected == Notifier::Route::TrayBalloon ? QStringList(line + QString::number(warning))
                                                                 : QStringList());
    QCOMPARE(kept.size(), expected == Notifier::Route::Kept ? 1 : 0);
    // No topic was passed to notify(), and the fourth argument is then expected to be the title.
    if (expected == Notifier::Route::Kept)
        QCOMPARE(kept.first(), (QList<QVariant>{title, text, warning, title}));
    if (expected == Notifier::Route::DesktopService) {
        QCOMPARE(standIn.appName, QStringLiteral("OSTREL reporter"));
        QCOMPARE(standIn.icon, QStringLiteral("ostrel-reporter"));
    }
    // The silent service was asked exactly once before the message went back to the window.
    if (service == int(StandInService::Silent))
        QCOMPARE(standIn.unanswered.size(), 1);
}

void TestNotifier::nothingLostWithoutServiceOrTray()
{
    // Default options and no offered service: neither the bus nor a balloon callback from the test
    // can take the messages.
    Notifier notifier;
    QSignalSpy kept(&notifier, &Notifier::kept);
    const QStringList texts{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    for (const QString &text : texts)
        notifier.notify(QStringLiteral("OSTREL reporter"), text);
    QTRY_COMPARE_WITH_TIMEOUT(kept.size(), texts.size(), 10000);
    QStringList keptTexts;
    for (const QList<QVariant> &arguments : qAsConst(kept))
        keptTexts << arguments.at(1).toString();
    // Sorted because the test asks only that all three come back, not in which order.
    keptTexts.sort();
    QCOMPARE(keptTexts, QStringList({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

void TestNotifier::markupShownAsText_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("name");

    // The third name already holds entities: unescaped, it would be shown as "a < b & c" and no
    // longer be the name.
    const QStringList names{QStringLiteral("<img width=12000 height=12000>"), QStringLiteral("<b>x</b>"),
                            QStringLiteral("a &lt; b &amp; c")};
    for (const QString &name : names) {
        QTest::addRow("service: %s", qPrintable(name)) << int(StandInService::Answers) << name;
        QTest::addRow("balloon: %s", qPrintable(name)) << -1 << name;
    }
}

void TestNotifier::markupShownAsText()
{
    QFETCH(int, service);
    QFETCH(QString, name);

    if (service >= 0)
        QVERIFY(offerService(StandInService::Mode(service)));
    QStringList balloons;
    Notifier::Options options;
    options.serviceTimeoutMs = 1000;
    options.trayBalloon = [&balloons](const QString &, const QString &text, bool) {
        balloons << text;
        return true;
    };
    Notifier notifier(options);
    QSignalSpy routed(&notifier, &Notifier::routed);
    const QString text = QStringLiteral("The report of 1v1 against %1 has not reached the league.").arg(name);
    notifier.notify(QStringLiteral("Report not sent"), text, true);
    QVERIFY(routed.wait(10000));
    if (service >= 0) {
        // The service lays out its body's markup: the name arrives escaped,
        // so it reads back as itself.
        QCOMPARE(standIn.shown.size(), 1);
        // Takes the middle field of "summary|body|urgency", which works because neither the title
        // nor the names contain a bar.
        const QString body = standIn.shown.first().section(QLatin1Char('|'), 1, 1);
        QCOMPARE(body, text.toHtmlEscaped());
        QTextDocument document;
        document.setHtml(body);
        QCOMPARE(document.toPlainText(), text);
    } else {
        // The callback gets the text unescaped; making it harmless for a label is a separate step,
        // tried below.
        QCOMPARE(balloons, QStringList(text));
        // The real balloon is a label that takes rich text when it sees
        // markup: what it is given never looks like markup.
        const QString shown = PlainText::inert(text);
        QVERIFY2(!Qt::mightBeRichText(shown), qPrintable(shown));
        QLabel label(shown);
        // An image tag taken as markup would ask for 12000 by 12000 pixels, far beyond these
        // limits.
        QVERIFY(label.sizeHint().width() < 2000);
        QVERIFY(label.sizeHint().height() < 200);
        // Taking out the word joiners (U+2060, no width) must give back the text, so inert() may
        // add nothing else and drop nothing.
        QCOMPARE(QString(shown).remove(QChar(0x2060)), text);
    }
}

void TestNotifier::replacesItsTopic()
{
    QVERIFY(offerService(StandInService::Answers));
    Notifier notifier;
    QSignalSpy routed(&notifier, &Notifier::routed);
    const QString topic = QStringLiteral("report");
    notifier.notify(QStringLiteral("Report not sent"), QStringLiteral("failing"), true, topic);
    QVERIFY(routed.wait(10000));
    notifier.notify(QStringLiteral("OSTREL reporter"), QStringLiteral("other"), false);
    QVERIFY(routed.wait(10000));
    notifier.notify(QStringLiteral("Report sent"), QStringLiteral("through"), false, topic);
    QVERIFY(routed.wait(10000));
    QCOMPARE(standIn.shown.size(), 3);
    // The "sent" one takes the place of the failure; others stand alone.
    QCOMPARE(standIn.replaced, (QList<uint>{0, 0, 101}));
}

void TestNotifier::longTextCutShort_data()
{
    QTest::addColumn<int>("service");
    QTest::newRow("service") << int(StandInService::Answers);
    QTest::newRow("balloon") << -1;
}

// A note pasted into the coming match's notification arrives as its
// beginning, not as a megabyte.
void TestNotifier::longTextCutShort()
{
    QFETCH(int, service);

    if (service >= 0)
        QVERIFY(offerService(StandInService::Mode(service)));
    QStringList balloons;
    Notifier::Options options;
    options.serviceTimeoutMs = 1000;
    options.trayBalloon = [&balloons](const QString &title, const QString &text, bool) {
        balloons << title + QLatin1Char('|') + text;
        return true;
    };
    Notifier notifier(options);
    QSignalSpy routed(&notifier, &Notifier::routed);
    const QString title = QStringLiteral("Coming up: ") + QString(100000, QLatin1Char('T'));
    QString text = QStringLiteral("Yara (opponent, ranking 31)\nNote: ");
    // Grows the note to at least 1048576 characters, so an uncut text cannot pass the size check
    // below.
    while (text.size() < (1 << 20))
        text += QStringLiteral("https://example.org/");
    notifier.notify(title, text, false, QStringLiteral("dossier"));
    QVERIFY(routed.wait(10000));
    // value(0) gives an empty string when nothing arrived, so the checks fail with a message
    // rather than read past the list. Only the service's line has an urgency field at its end;
    // field 1 is the text in both.
    const QString shown = service >= 0 ? standIn.shown.value(0) : balloons.value(0);
    QVERIFY2(shown.startsWith(title.left(100)), qPrintable(shown.left(200)));
    const QString shownText = shown.section(QLatin1Char('|'), 1, 1);
    QVERIFY2(shownText.startsWith(QStringLiteral("Yara (opponent, ranking 31)\nNote: https://example.org/")),
             qPrintable(shownText.left(200)));
    // Covers title and text together, so the title of over 100000 characters must be shortened as
    // well.
    QVERIFY2(shown.size() < 5000, qPrintable(QString::number(shown.size())));
    // The text must end in an ellipsis, so the reader can tell that it was cut.
    QVERIFY(shownText.endsWith(QChar(0x2026)));
}

// The private bus is the session bus before Qt first looks for one.
int main(int argc, char *argv[])
{
    // Declared first and so destroyed last: the daemon outlives the application and the test's
    // connections.
    PrivateBus privateBus;
    // A failed start does not end the program; the test still runs, so initTestCase can report the
    // failure in the usual way.
    if (privateBus.start()) {
        bus = &privateBus;
        qputenv("DBUS_SESSION_BUS_ADDRESS", privateBus.address.toUtf8());
    }
    QApplication app(argc, argv);
    TestNotifier test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notifier.moc"
