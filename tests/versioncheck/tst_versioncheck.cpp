#include "app/mainwindow.h"
#include "httpserver.h"
#include "reporting/versiondocument.h"
#include "temphome.h"
#include "testservices.h"

#include <QtTest>

class TestVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void otherVersion_data();
    void otherVersion();
    void atStartUp_data();
    void atStartUp();
};

void TestVersionCheck::otherVersion_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("other");

    QTest::newRow("same") << QByteArray("{\"ostrel_reporter\": {\"version\": \"0.3\"}}") << false;
    QTest::newRow("same, more members") << QByteArray("{\"x\": 1, \"ostrel_reporter\": {\"version\": \"0.3\", \"y\": 2}}") << false;
    QTest::newRow("newer") << QByteArray("{\"ostrel_reporter\": {\"version\": \"0.4\"}}") << true;
    QTest::newRow("older") << QByteArray("{\"ostrel_reporter\": {\"version\": \"0.2\"}}") << true;
    QTest::newRow("other spacing") << QByteArray("{\"ostrel_reporter\": {\"version\": \" 0.3\"}}") << true;
    QTest::newRow("a number") << QByteArray("{\"ostrel_reporter\": {\"version\": 0.3}}") << true;
    QTest::newRow("null") << QByteArray("{\"ostrel_reporter\": {\"version\": null}}") << true;
    QTest::newRow("no version") << QByteArray("{\"ostrel_reporter\": {}}") << true;
    QTest::newRow("not an object") << QByteArray("{\"ostrel_reporter\": \"0.3\"}") << true;
    QTest::newRow("html") << QByteArray("<html><body>Maintenance</body></html>") << true;
    QTest::newRow("empty") << QByteArray() << true;
}

void TestVersionCheck::otherVersion()
{
    QFETCH(QByteArray, document);
    QTEST(isOtherVersion(document), "other");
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
    QTest::newRow("same version") << 200 << currentVersionDocument() << false << true << false << false;
    QTest::newRow("newer version, OK") << 200 << newer << false << true << true << true;
    QTest::newRow("newer version, Cancel") << 200 << newer << false << false << true << false;
    QTest::newRow("version as a number")
        << 200 << QByteArray("{\"ostrel_reporter\": {\"version\": 0.3}}") << false << false << true << false;
    QTest::newRow("html page") << 200 << QByteArray("<html>Moved</html>") << false << true << true << true;
    QTest::newRow("not found") << 404 << QByteArray("<html>404</html>") << false << true << false << false;
    QTest::newRow("no answer") << 200 << newer << true << true << false << false;
}

void TestVersionCheck::atStartUp()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    QFETCH(bool, answer);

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
    MainWindow::Services services = testServices(server.url(), home.logFile(), &seams);
    services.lookupTimeoutMs = 1500;
    QElapsedTimer timer;
    timer.start();
    {
        MainWindow window(services);
        // The window is built but not shown while the answer is awaited.
        QVERIFY(!window.isVisible());
    }
    QVERIFY2(timer.elapsed() < 1500 + 3000, qPrintable(QString::number(timer.elapsed())));

    QCOMPARE(server.requestCount(QByteArrayLiteral("/vantor-version.php")), 1);
    QCOMPARE(server.requests().at(0).method, QByteArray("GET"));
    QFETCH(bool, asked);
    QCOMPARE(seams.updateQuestions, asked ? 1 : 0);
    QFETCH(bool, opened);
    QUrl download = server.url();
    download.setScheme(QStringLiteral("https"));
    download.setPath(QStringLiteral("/index.php"));
    download.setQuery(QStringLiteral("page=download"));
    QCOMPARE(seams.openedUrls, opened ? QList<QUrl>{download} : QList<QUrl>());
}

QTEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
