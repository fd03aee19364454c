#include "matchactions.h"

#include "logging.h"

namespace MatchActions {

void showInfo(Match *match, QWidget *parent)
{
    qCDebug(lcMatchList) << "show info action";
    Q_UNUSED(match)
    Q_UNUSED(parent)
}

} // namespace MatchActions
