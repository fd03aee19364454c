#pragma once

#include <QString>

class InfoWindow;
class MatchHistory;
class QWidget;

namespace MatchActions {

// Opens a new info window for the registered match, a window of its own that
// belongs to `parent` and goes when it is closed, and returns it. It follows
// the names that arrive later. Does nothing for a key not registered.
InfoWindow *showInfo(const MatchHistory &history, const QString &matchKey, QWidget *parent);

} // namespace MatchActions
