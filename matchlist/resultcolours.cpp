/*
 * Derives the colours of rows and texts from a palette, anew on each call and with no stored
 * state. Plain row backgrounds are the palette's base with some green or red mixed in. Texts start
 * from a wanted colour and go through textOn(), which measures it on the background it will stand
 * on.
 */
#include "resultcolours.h"

#include <QPalette>
#include <QtMath>

namespace ResultColours {

namespace {

// WCAG's relative luminance.
double luminance(const QColor &colour)
{
    // Turns an sRGB channel from 0 to 1 into linear light: 0.5 becomes about 0.21.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF())
           + 0.0722 * channel(rgb.blueF());
}

QColor mixed(const QColor &under, const QColor &over, double share)
{
    // A share of 0 gives `under`, 1 gives `over`. White with the light green at 0.35 gives (218,
    // 250, 218): red is 255 - 105 * 0.35.
    const auto mix = [share](int a, int b) { return qRound(a + (b - a) * share); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

// The palette's text where it reads well enough, else black or white.
QColor textOn(const QColor &background, const QColor &wanted)
{
    // The fallback always reaches 4.5: even on the least favourable background, black or white
    // gives about 4.58.
    return contrast(background, wanted) >= 4.5 ? wanted : readableOn(background);
}

} // namespace

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

QColor rowBackground(bool won, bool selected, const QPalette &palette)
{
    // A selected row keeps its result in a stronger shade of its colour.
    if (selected)
        return won ? QColor(40, 115, 40) : QColor(150, 40, 40);
    const QColor base = palette.color(QPalette::Base);
    if (isDark(palette))
        return mixed(base, won ? QColor(30, 170, 60) : QColor(200, 50, 50), 0.35);
    return mixed(base, won ? QColor(150, 240, 150) : QColor(240, 150, 150), 0.35);
}

QColor rowText(bool won, bool selected, const QPalette &palette)
{
    // HighlightedText is meant for the palette's own highlight, which rowBackground() doesn't use,
    // so it is measured against the shade really painted.
    const QColor background = rowBackground(won, selected, palette);
    return textOn(background, palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

QColor resultText(bool won, const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor wanted = isDark(palette) ? (won ? QColor(130, 220, 130) : QColor(255, 150, 150))
                                          : (won ? QColor(33, 100, 33) : QColor(100, 33, 33));
    return textOn(base, wanted);
}

QColor neutralText(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    return textOn(base, isDark(palette) ? QColor(190, 190, 190) : QColor(80, 80, 80));
}

QColor warningText(const QPalette &palette)
{
    // The window may differ from the lists' base, so its own lightness decides, not isDark().
    const QColor window = palette.color(QPalette::Window);
    return textOn(window, window.lightness() < 128 ? QColor(255, 140, 140) : QColor(176, 0, 0));
}

QColor readableOn(const QColor &background)
{
    return contrast(background, Qt::black) >= contrast(background, Qt::white) ? QColor(Qt::black)
                                                                               : QColor(Qt::white);
}

double contrast(const QColor &a, const QColor &b)
{
    // The 0.05 keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    return first > second ? first / second : second / first;
}

} // namespace ResultColours
