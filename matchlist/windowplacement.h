#pragma once

#include <QRect>

class QWidget;

// Where a window opens: centred over the window it comes from and kept
// within the available part of that window's screen, so that its title bar
// can always be reached.
namespace WindowPlacement {

// `size` centred over `over`, moved into `screen` (when valid); a window
// larger than the screen shows its top left corner.
QRect centredOnScreen(const QSize &size, const QRect &over, const QRect &screen);
// Moves the top-level `window` so: over `from`'s window, on the screen under
// that window's centre. Does nothing without `from`.
void placeOver(QWidget *window, const QWidget *from);

} // namespace WindowPlacement
