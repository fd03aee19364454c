#include "windowplacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

QRect centredOnScreen(const QSize &size, const QRect &over, const QRect &screen)
{
    QRect place(QPoint(0, 0), size);
    place.moveCenter(over.center());
    if (screen.isValid()) {
        place.moveLeft(qMax(screen.left(), qMin(place.left(), screen.right() - size.width() + 1)));
        place.moveTop(qMax(screen.top(), qMin(place.top(), screen.bottom() - size.height() + 1)));
    }
    return place;
}

void placeOver(QWidget *window, const QWidget *from)
{
    if (!window || !from)
        return;
    const QWidget *over = from->window();
    const QRect overFrame = over->frameGeometry();
    // The screen the player sees the window on; a window partly off every
    // screen still has one it came from.
    const QScreen *screen = QGuiApplication::screenAt(overFrame.center());
    if (!screen)
        screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    // Its final size first: the layout grows the window to its minimum.
    if (window->layout())
        window->layout()->activate();
    window->resize(window->size().expandedTo(window->minimumSizeHint().expandedTo(window->minimumSize())));
    // The frame's size is known once the window has one; before, its title
    // bar is taken to be as tall as the window it comes from has.
    const QSize frame = window->frameGeometry().size().expandedTo(
        window->size() + (overFrame.size() - over->size()));
    const QRect place = centredOnScreen(frame, overFrame, screen ? screen->availableGeometry() : QRect());
    window->move(place.topLeft());
}

} // namespace WindowPlacement
