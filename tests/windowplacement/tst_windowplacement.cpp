// Every window the program opens lands on the screen of the window it comes
// from, also when that one sits at the screen's edge.
#include "app/settingsdialog.h"
#include "matchlist/windowplacement.h"
#include "history/matchfilterproxy.h"
#include "statisticswindow/statisticswindow.h"
#include "temphome.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QtTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void centredOnScreen_data();
    void centredOnScreen();
    void windowOpensOnScreen_data();
    void windowOpensOnScreen();
};

void TestWindowPlacement::centredOnScreen_data()
{
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("room all around: centred") << QRect(340, 200, 600, 400) << QSize(400, 200)
                                              << QRect(440, 300, 400, 200);
    QTest::newRow("parent at the top edge: moved down")
        << QRect(0, 0, 1220, 100) << QSize(700, 500) << QRect(260, 0, 700, 500);
    QTest::newRow("parent past the right and bottom edges")
        << QRect(1000, 700, 600, 400) << QSize(400, 300) << QRect(880, 500, 400, 300);
    QTest::newRow("larger than the screen: its top left shows")
        << QRect(0, 0, 100, 100) << QSize(1500, 900) << QRect(0, 0, 1500, 900);
}

void TestWindowPlacement::centredOnScreen()
{
    QFETCH(QRect, over);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement::centredOnScreen(size, over, QRect(0, 0, 1280, 800)), expected);
}

void TestWindowPlacement::windowOpensOnScreen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a window of its own") << QStringLiteral("window");
    QTest::newRow("settings") << QStringLiteral("settings");
    QTest::newRow("statistics") << QStringLiteral("statistics");
}

// The main window at the screen's top edge, a tall window opened from it:
// its title bar stays on the screen.
void TestWindowPlacement::windowOpensOnScreen()
{
    QFETCH(QString, kind);
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect available = screen->availableGeometry();

    QWidget main;
    main.setGeometry(available.left() + 10, available.top(), available.width() / 2, 60);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    TempHome home;
    QSettings settings(home.path() + QStringLiteral("/settings.conf"), QSettings::IniFormat);
    MatchFilterProxy proxy;
    std::unique_ptr<QWidget> opened;
    if (kind == QLatin1String("statistics")) {
        opened = std::make_unique<StatisticsWindow>(&proxy, &main);
    } else if (kind == QLatin1String("settings")) {
        SettingsDialog::Options options;
        options.trayAvailable = false;
        opened = std::make_unique<SettingsDialog>(&settings, options, &main);
    } else {
        opened = std::make_unique<QWidget>(&main, Qt::Window);
    }
    opened->setMinimumHeight(available.height() * 3 / 4);
    // Where it was left before (or where the system would put it): above
    // the screen. Showing it must bring it onto the screen.
    opened->move(available.left(), available.top() - 300);
    if (kind == QLatin1String("window")) {
        // As the detail window does when it shows.
        WindowPlacement::placeOver(opened.get(), &main);
    }
    opened->show();
    QVERIFY(QTest::qWaitForWindowExposed(opened.get()));

    // The title bar is always on the screen; the whole window where it fits
    // (the statistics window is larger than the test's small screen).
    const QRect frame = opened->frameGeometry();
    const QString where = QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    QVERIFY2(available.contains(frame.topLeft()), qPrintable(where));
    if (frame.width() <= available.width() && frame.height() <= available.height())
        QVERIFY2(available.contains(frame), qPrintable(where));
    // Still over the window it came from.
    QVERIFY(frame.left() <= main.frameGeometry().center().x());
    QVERIFY(frame.right() >= main.frameGeometry().center().x());
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
