/*
 * Tests the update check at three levels: the parsing of the version document, the object that
 * asks the server, and the whole application from its start to the opened download page. A local
 * HTTP server plays the league's site, and a record of seams stands in for the question box and
 * the browser, so the tests count questions and opened addresses instead of showing them. One test
 * puts the real box back to read its text. The rows and texts take 0.3 as the running version, so
 * they have to change together with it.
 */
#include "app/mainwindow.h"
#include "app/versioncheck.h"
#include "httpserver.h"
#include "reporting/versiondocument.h"
#include "temphome.h"
#include "testservices.h"

#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QtTest>

// Qt Test runs the private slots in this order. A slot ending in _data isn't a test itself: it
// fills the table from which the slot of the same name runs once per row.
class TestVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void offeredVersion_data();
    void offeredVersion();
    void atStartUp_data();
    void atStartUp();
    void updateBoxNamesBothVersions();
    void checkAskedOnce_data();
    void checkAskedOnce();
};

void TestVersionCheck::offeredVersion_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("offered");

    // An empty expected text means that nothing is offered.
    QTest::newRow("same") << QByteArray("{\"ostrel_reporter\": {\"version\": \"0.3\"}}") << QString();
    QTest::newRow("same, more members")
        << QByteArray("{\"x\": 1, \"ostrel_reporter\": {\"version\": \"0.3\", \"y\": 2}}") << QString();
    QTest::newRow("newer") << QByteArray("{\"ostrel_reporter\": {\"version\": \"0.4\"}}") << "0.4";
    // An older version is offered too: the texts are compared for being different, not for which
    // is higher.
    QTest::newRow("older") << QByteArray("{\"ostrel_reporter\": {\"version\": \"0.2\"}}") << "0.2";
    // The text is neither trimmed before comparing nor before it is returned, so one leading space
    // makes " 0.3" another version.
    QTest::newRow("other spacing") << QByteArray("{\"ostrel_reporter\": {\"version\": \" 0.3\"}}") << " 0.3";
    // Bytes that aren't valid UTF-8 in a neighbouring member must not cost the version, although
    // Qt's JSON parser refuses such input as it stands.
    QTest::newRow("not UTF-8 around it")
        << QByteArray("{\"note\": \"\xff\xfe\", \"ostrel_reporter\": {\"version\": \"0.5\"}}") << "0.5";
    // Anything that is not a version document shows nothing.
    QTest::newRow("a number") << QByteArray("{\"ostrel_reporter\": {\"version\": 0.3}}") << QString();
    QTest::newRow("null") << QByteArray("{\"ostrel_reporter\": {\"version\": null}}") << QString();
    // Blank text differs from 0.3 as well, yet counts as no version.
    QTest::newRow("empty text") << QByteArray("{\"ostrel_reporter\": {\"version\": \" \"}}") << QString();
    QTest::newRow("no version") << QByteArray("{\"ostrel_reporter\": {}}") << QString();
    QTest::newRow("not an object") << QByteArray("{\"ostrel_reporter\": \"0.3\"}") << QString();
    QTest::newRow("other JSON") << QByteArray("{\"status\": \"ok\"}") << QString();
    QTest::newRow("html") << QByteArray("<html><body>Maintenance</body></html>") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("a version too long to be one")
        << QByteArray("{\"ostrel_reporter\": {\"version\": \"" + QByteArray(100, '9') + "\"}}") << QString();
    // The JSON is valid and names a newer version; only the 300 * 1024 = 307,200 spaces after it
    // make the result empty.
    QTest::newRow("past the limit")
        << QByteArray("{\"ostrel_reporter\": {\"version\": \"0.4\"}}" + QByteArray(300 * 1024, ' '))
        << QString();
}

void TestVersionCheck::offeredVersion()
{
    QFETCH(QByteArray, document);
    // The leading :: is needed: inside the class the plain name means the test slot, which hides
    // the function under test.
    QTEST(::offeredVersion(document), "offered");
    QFETCH(QString, offered);
    // The yes-or-no function must agree with the text: true exactly where a version is offered.
    QCOMPARE(isOtherVersion(document), !offered.isEmpty());
}

void TestVersionCheck::atStartUp_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");

    const QByteArray newer("{\"ostrel_reporter\": {\"version\": \"0.4\"}}");
    // Built by the program's own function, so this row stays right when the version changes.
    QTest::newRow("same version") << 200 << currentVersionDocument() << false << true << false << false;
    QTest::newRow("newer version, OK") << 200 << newer << false << true << true << true;
    QTest::newRow("newer version, Cancel") << 200 << newer << false << false << true << false;
    QTest::newRow("version as a number")
        << 200 << QByteArray("{\"ostrel_reporter\": {\"version\": 0.3}}") << false << true << false << false;
    QTest::newRow("html page") << 200 << QByteArray("<html>Moved</html>") << false << true << false << false;
    QTest::newRow("not found") << 404 << QByteArray("<html>404</html>") << false << true << false << false;
    QTest::newRow("a body of 4 MB")
        << 200 << QByteArray(newer + QByteArray(4 * 1024 * 1024, ' ')) << false << true << false << false;
    QTest::newRow("no answer") << 200 << newer << true << true << false << false;
}

void TestVersionCheck::atStartUp()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    QFETCH(bool, answer);

    // These locals are declared before the application, so they are destroyed after it; the
    // services hold a pointer to the seams.
    TempHome home;
    HttpServer server;
    QVERIFY(server.start());
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.silent = silent;
    server.setResponse(QByteArrayLiteral("/vantor-version.php"), response);

    TestSeams seams;
    seams.answerUpdate = answer;
    Application::Services services = testServices(server.url(), home.logFile(), &seams);
    services.lookupTimeoutMs = 1500;
    QElapsedTimer timer;
    timer.start();
    Application application(services);
    MainWindow &window = *application.window();
    QNetworkAccessManager *network = application.networkAccess();
    QVERIFY(network);
    QSignalSpy answered(network, &QNetworkAccessManager::finished);
    window.show();
    // On screen at once, whatever the league does; the check starts after.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The limit of 1000 ms lies below the lookup timeout of 1500 ms, so in the row without an
    // answer a start that waited for the lookup would fail here.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // A request that gets no answer ends only with its timeout, hence 1500 ms plus 5000 ms of
    // slack.
    QVERIFY(answered.wait(1500 + 5000));

    QCOMPARE(server.requestCount(QByteArrayLiteral("/vantor-version.php")), 1);
    QCOMPARE(server.requests().at(0).method, QByteArray("GET"));
    QFETCH(bool, asked);
    QCOMPARE(seams.updateQuestions, asked ? 1 : 0);
    if (asked)
        QCOMPARE(seams.offeredVersion, QStringLiteral("0.4"));
    QFETCH(bool, opened);
    // The expected page keeps the server's host and port; scheme, path and query are replaced.
    QUrl download = server.url();
    download.setScheme(QStringLiteral("https"));
    download.setPath(QStringLiteral("/index.php"));
    download.setQuery(QStringLiteral("page=download"));
    QCOMPARE(seams.openedUrls, opened ? QList<QUrl>{download} : QList<QUrl>());
}

void TestVersionCheck::updateBoxNamesBothVersions()
{
    TempHome home;
    HttpServer server;
    QVERIFY(server.start());
    HttpResponse response;
    response.body = QByteArrayLiteral("{\"ostrel_reporter\": {\"version\": \"0.4\"}}");
    server.setResponse(QByteArrayLiteral("/vantor-version.php"), response);
    TestSeams seams;
    Application::Services services = testServices(server.url(), home.logFile(), &seams);
    services.askForUpdate = nullptr; // the real box

    Application application(services);
    MainWindow &window = *application.window();
    window.show();
    QMessageBox *box = nullptr;
    // The condition is polled from here while events run, so the box has to open without an event
    // loop of its own: a blocking exec() would never return to this line.
    QTRY_VERIFY((box = window.findChild<QMessageBox *>()) && box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Update OSTREL reporter"));
    QVERIFY(box->text().startsWith(QStringLiteral("There's a new version available.")));
    QVERIFY2(box->text().contains(QStringLiteral("Version 0.4 is available; this is version 0.3.")),
             qPrintable(box->text()));
    QVERIFY(window.isVisible());
    box->button(QMessageBox::Ok)->click();
    // Checked straight after the click: the page is opened within it, not from a later event.
    QCOMPARE(seams.openedUrls.size(), 1);
    QCOMPARE(seams.openedUrls.at(0).path(), QStringLiteral("/index.php"));
}

void TestVersionCheck::checkAskedOnce_data()
{
    QTest::addColumn<bool>("stopped");   // stopped while the answer is on its way
    QTest::addColumn<int>("offers");

    QTest::newRow("answered") << false << 1;
    QTest::newRow("stopped before the answer") << true << 0;
}

void TestVersionCheck::checkAskedOnce()
{
    HttpServer server;
    QVERIFY(server.start());
    HttpResponse response;
    response.body = QByteArrayLiteral("{\"ostrel_reporter\": {\"version\": \"0.4\"}}");
    // The delay leaves time to stop the check while its request is under way, and stays far below
    // the timeout of 5000 ms.
    response.delayMs = 300;
    server.setResponse(QByteArrayLiteral("/vantor-version.php"), response);
    QNetworkAccessManager network;
    VersionCheck check(&network, server.url(), 5000);
    QSignalSpy offered(&check, &VersionCheck::updateAvailable);
    QSignalSpy finished(&network, &QNetworkAccessManager::finished);
    check.start();
    check.start(); // a second start asks nothing more
    // Waits until the request has reached the server, so that the stop below meets a request in
    // flight and not one still unsent.
    QTRY_COMPARE(server.requestCount(QByteArrayLiteral("/vantor-version.php")), 1);
    QFETCH(bool, stopped);
    if (stopped)
        check.stop();
    // The request finishes in both rows, stopped or answered. wait() sees only signals that come
    // after it is called, so the count covers one that has already arrived.
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    QFETCH(int, offers);
    QCOMPARE(offered.count(), offers);
    if (offers > 0) {
        QCOMPARE(offered.at(0).at(0).toString(), QStringLiteral("0.4"));
        QCOMPARE(offered.at(0).at(1).toUrl(), check.downloadUrl());
        QCOMPARE(check.downloadUrl().scheme(), QStringLiteral("https"));
    }
    check.start(); // nor one after the answer
    QCOMPARE(server.requestCount(QByteArrayLiteral("/vantor-version.php")), 1);
}

// Makes a full QApplication, which the windows and message box need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
