/*
 * Opens a match's info window, or brings forward the visible one the parent already has. showInfo
 * turns the key into a history row, asks openInfo for a window among the parent's direct children,
 * and otherwise builds one and ties it to the history's change signal.
 */
#include "matchactions.h"

#include "history/matchhistory.h"
#include "history/steamprofiles.h"
#include "infowindow.h"
#include "logging.h"

namespace MatchActions {

InfoWindow *showInfo(const MatchHistory &history, const QString &matchKey, QWidget *parent,
                     const std::function<void(InfoWindow *)> &prepare)
{
    qCDebug(lcInfoWindow) << "show info action";
    const int row = history.rowOf(matchKey);
    if (row < 0)
        return nullptr;
    if (InfoWindow *open = openInfo(matchKey, parent)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    const Match match = history.named(row);
    auto *window = new InfoWindow(match, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A widget with a parent is otherwise drawn inside it; this flag makes it a top-level window
    // that `parent` still owns.
    window->setWindowFlags(Qt::Window);
    window->setCentredOn(parent);
    const MatchHistory *source = &history;
    // The window is the connection's context, so updates end when it is deleted. The row is
    // captured by value, so this relies on the match keeping its row.
    QObject::connect(source, &MatchHistory::playersChanged, window, [source, window, row](int changed) {
        if (changed == row)
            window->updatePlayers(source->named(row));
    });
    // A shown match has its unnamed players asked for again.
    if (SteamProfiles *profiles = history.profiles()) {
        for (const Player &player : match.players) {
            if (!player.isAi && !player.steamId.isEmpty() && !profiles->hasName(player.steamId))
                profiles->lookUp(QString::fromUtf8(player.steamId));
        }
    }
    if (prepare)
        prepare(window);
    window->show();
    return window;
}

InfoWindow *openInfo(const QString &matchKey, QWidget *parent)
{
    // With no parent there are no children to search, so showInfo then makes a new window.
    if (!parent)
        return nullptr;
    const QList<InfoWindow *> open = parent->findChildren<InfoWindow *>(QString(), Qt::FindDirectChildrenOnly);
    // A closed window is hidden until it is deleted: it does not count.
    for (InfoWindow *window : open) {
        if (window->matchKey() == matchKey && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace MatchActions
