#include "matchactions.h"

#include "history/matchhistory.h"
#include "history/steamprofiles.h"
#include "infowindow.h"
#include "logging.h"

namespace MatchActions {

InfoWindow *showInfo(const MatchHistory &history, const QString &matchKey, QWidget *parent)
{
    qCDebug(lcInfoWindow) << "show info action";
    const int row = history.rowOf(matchKey);
    if (row < 0)
        return nullptr;
    const Match match = history.named(row);
    auto *window = new InfoWindow(match, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window);
    const MatchHistory *source = &history;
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
    window->show();
    return window;
}

} // namespace MatchActions
