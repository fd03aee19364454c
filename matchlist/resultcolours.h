#pragma once

#include <QColor>

class QPalette;

// The colours that tell a result, chosen for the palette they are shown in:
// a light tint on a light base, a dark one on a dark base, and a text colour
// that stays readable (at least 4.5:1) on each.
namespace ResultColours {

// Whether the palette's base (the background of lists) is dark.
bool isDark(const QPalette &palette);

// The background of a row whose side the game named the winner (`won`) or
// the loser, plain or selected.
QColor rowBackground(bool won, bool selected, const QPalette &palette);
// The text on rowBackground().
QColor rowText(bool won, bool selected, const QPalette &palette);
// A player's name in green or red on the list's own base.
QColor resultText(bool won, const QPalette &palette);
// A neutral text (an observer's name) on the list's own base.
QColor neutralText(const QPalette &palette);

// A warning's text (red) on the window's own background.
QColor warningText(const QPalette &palette);

// Black or white, whichever reads better on `background`.
QColor readableOn(const QColor &background);
// WCAG's contrast ratio of two opaque colours, from 1 to 21.
double contrast(const QColor &a, const QColor &b);

} // namespace ResultColours
