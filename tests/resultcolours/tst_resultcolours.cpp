#include "matchlist/resultcolours.h"
#include "statisticswindow/chartwidget.h"

#include <QApplication>
#include <QPalette>
#include <QtMath>
#include <QtTest>

namespace {

// WCAG 2's relative luminance and contrast ratio, worked out here on their own.
double luminance(const QColor &colour)
{
    const auto linear = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green())
           + 0.0722 * linear(colour.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A light desktop as most ship, and a dark one as Breeze Dark or a Fusion
// dark palette have it.
QPalette lightPalette()
{
    QPalette palette(QColor(239, 239, 239));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QPalette darkPalette()
{
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(220, 220, 220));
    palette.setColor(QPalette::Base, QColor(35, 38, 41));
    palette.setColor(QPalette::Text, QColor(239, 240, 241));
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    palette.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    return palette;
}

// The distance of two colours, enough to tell apart at a glance.
int distance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

} // namespace

Q_DECLARE_METATYPE(QPalette)

class TestResultColours : public QObject
{
    Q_OBJECT

private slots:
    void rowsReadable_data();
    void rowsReadable();
    void rowsDistinct_data();
    void rowsDistinct();
    void tintFollowsBase_data();
    void tintFollowsBase();
    void playerNamesReadable_data();
    void playerNamesReadable();
    void chartStandsOut_data();
    void chartStandsOut();
};

void TestResultColours::rowsReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("won");
    QTest::addColumn<bool>("selected");
    const std::pair<const char *, QPalette> palettes[] = {{"light", lightPalette()},
                                                         {"dark", darkPalette()}};
    for (const auto &named : palettes) {
        for (bool won : {true, false}) {
            for (bool selected : {false, true}) {
                QTest::addRow("%s, %s, %s", named.first, won ? "won" : "lost",
                              selected ? "selected" : "plain")
                    << named.second << won << selected;
            }
        }
    }
}

void TestResultColours::rowsReadable()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, won);
    QFETCH(bool, selected);
    const QColor background = ResultColours::rowBackground(won, selected, palette);
    const QColor text = ResultColours::rowText(won, selected, palette);
    QCOMPARE(background.alpha(), 255);
    QVERIFY2(contrast(background, text) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), background.name())
                            .arg(contrast(background, text))));
    // The desktop's own text colour where it reads well, as here.
    QCOMPARE(text, palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

void TestResultColours::rowsDistinct_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << lightPalette();
    QTest::newRow("dark") << darkPalette();
}

void TestResultColours::rowsDistinct()
{
    QFETCH(QPalette, palette);
    const QColor base = palette.color(QPalette::Base);
    const QColor won = ResultColours::rowBackground(true, false, palette);
    const QColor lost = ResultColours::rowBackground(false, false, palette);
    // A won row, a lost row and a row of neither (an aborted match without a
    // winner, on the plain base) each look different.
    QVERIFY2(distance(won, lost) >= 60, qPrintable(won.name() + QLatin1Char(' ') + lost.name()));
    QVERIFY2(distance(won, base) >= 40, qPrintable(won.name() + QLatin1Char(' ') + base.name()));
    QVERIFY2(distance(lost, base) >= 40, qPrintable(lost.name() + QLatin1Char(' ') + base.name()));
    // Green stays greener than it is red, red redder than green.
    QVERIFY(won.green() > won.red());
    QVERIFY(lost.red() > lost.green());
    // A selected row stands apart from a plain one of the same result.
    QVERIFY(distance(ResultColours::rowBackground(true, true, palette), won) >= 40);
    QVERIFY(distance(ResultColours::rowBackground(false, true, palette), lost) >= 40);
}

void TestResultColours::tintFollowsBase_data()
{
    rowsDistinct_data();
}

void TestResultColours::tintFollowsBase()
{
    QFETCH(QPalette, palette);
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    QCOMPARE(ResultColours::isDark(palette), dark);
    for (bool won : {true, false}) {
        const QColor tint = ResultColours::rowBackground(won, false, palette);
        // A dark tint on a dark base, a light one on a light base.
        QCOMPARE(tint.lightness() < 128, dark);
    }
}

void TestResultColours::playerNamesReadable_data()
{
    rowsReadable_data();
}

void TestResultColours::playerNamesReadable()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, won);
    const QColor base = palette.color(QPalette::Base);
    QVERIFY(contrast(ResultColours::resultText(won, palette), base) >= 4.5);
    QVERIFY(contrast(ResultColours::neutralText(palette), base) >= 4.5);
    QVERIFY(distance(ResultColours::resultText(true, palette), ResultColours::resultText(false, palette))
            >= 100);
    // A warning in the status bar, on the window's background.
    const QColor warning = ResultColours::warningText(palette);
    QVERIFY(contrast(warning, palette.color(QPalette::Window)) >= 4.5);
    QVERIFY(warning.red() > warning.green() + 60);
}

void TestResultColours::chartStandsOut_data()
{
    rowsDistinct_data();
}

void TestResultColours::chartStandsOut()
{
    QFETCH(QPalette, palette);
    const QColor base = palette.color(QPalette::Base);
    const QColor ratio = ChartWidget::ratioColour(palette);
    const QColor count = ChartWidget::countColour(palette);
    // Lines and bars: 3:1 against the chart's background, as WCAG asks of graphics.
    QVERIFY2(contrast(ratio, base) >= 3, qPrintable(ratio.name()));
    QVERIFY2(contrast(count, base) >= 3, qPrintable(count.name()));
    QVERIFY(distance(ratio, count) >= 150);
}

QTEST_MAIN(TestResultColours)
#include "tst_resultcolours.moc"
