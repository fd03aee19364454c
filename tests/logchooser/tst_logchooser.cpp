// The log chooser opens where the program looked and shows the dot folders
// where Proton's and Wine's prefixes lie.
#include "app/logchooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestLogChooser : public QObject
{
    Q_OBJECT

private slots:
    void opensWhereTheProgramLooked_data();
    void opensWhereTheProgramLooked();
};

void TestLogChooser::opensWhereTheProgramLooked_data()
{
    QTest::addColumn<QString>("current"); // below the temporary folder
    QTest::addColumn<QString>("folder");  // where the dialog opens
    QTest::addColumn<QString>("shown");   // an entry the dialog lists there

    // The test body builds the same path and creates it, so the two literals must stay equal for
    // the rows to name folders that exist.
    const QString prefix = QStringLiteral(
        "/.steam/steam/steamapps/compatdata/56400/pfx/drive_c/users/steamuser/Documents/My Games/"
        "Dawn of War II - Retribution");
    QTest::newRow("the log followed, in a dot folder")
        << prefix + QStringLiteral("/warnings.txt") << prefix << QStringLiteral("warnings.txt");
    // Logs/none is not created, so the closest ancestor that exists is the prefix itself.
    QTest::newRow("a log not written yet: the nearest folder")
        << prefix + QStringLiteral("/Logs/none/warnings.txt") << prefix
        << QStringLiteral("warnings.txt");
    // An empty folder stands for the temporary folder itself, where mkpath() leaves .steam as an
    // entry.
    QTest::newRow("hidden folders listed")
        << QStringLiteral("/warnings.txt") << QString() << QStringLiteral(".steam");
}

void TestLogChooser::opensWhereTheProgramLooked()
{
    QFETCH(QString, current);
    QFETCH(QString, folder);
    QFETCH(QString, shown);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString prefix = QStringLiteral(
        "/.steam/steam/steamapps/compatdata/56400/pfx/drive_c/users/steamuser/Documents/My Games/"
        "Dawn of War II - Retribution");
    QVERIFY(QDir().mkpath(dir.path() + prefix));
    for (const QString &log : {prefix + QStringLiteral("/warnings.txt"), QStringLiteral("/warnings.txt")}) {
        QFile file(dir.path() + log);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QString openedAt;
    QStringList listed;
    bool hiddenShown = false;
    bool seen = false;
    // choose() returns only once the dialog is done, so the dialog has to be examined from a timer
    // that runs inside its event loop.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Before the dialog is up there is nothing to read, and the next tick tries again.
        if (!dialog)
            return;
        seen = true;
        openedAt = dialog->directory().absolutePath();
        hiddenShown = dialog->filter().testFlag(QDir::Hidden);
        // The dialog's own filter decides whether dot folders are listed; the added flags bring in
        // files and folders alike.
        listed = dialog->directory().entryList(dialog->filter() | QDir::AllEntries | QDir::NoDotAndDotDot);
        // Rejecting lets choose() return, and a dialog left without a choice must give an empty
        // string. The results are therefore copied out first.
        dialog->reject();
    });
    poll.start();
    // If no QFileDialog turns up, the poll ends nothing. After 20 seconds the modal widget in the
    // way is closed, and the check of `seen` reports the failure.
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    limit.start(20000);
    QCOMPARE(LogChooser::choose(nullptr, dir.path() + current), QString());
    QVERIFY(seen);
    QCOMPARE(openedAt, QDir(dir.path() + folder).absolutePath());
    QVERIFY(hiddenShown);
    QVERIFY2(listed.contains(shown), qPrintable(listed.join(QLatin1Char(','))));
}

QTEST_MAIN(TestLogChooser)
#include "tst_logchooser.moc"
