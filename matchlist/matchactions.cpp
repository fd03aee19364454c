#include "matchactions.h"

#include "infowindow/infowindow.h"
#include "logging.h"

namespace MatchActions {

InfoWindow *showInfo(Match *match, QWidget *parent)
{
    qCDebug(lcMatchList) << "show info action";
    if (!match)
        return nullptr;
    // Not tracked: the window lives until its parent goes.
    auto *window = new InfoWindow(match, parent);
    window->setWindowFlags(Qt::Window);
    window->show();
    return window;
}

} // namespace MatchActions
