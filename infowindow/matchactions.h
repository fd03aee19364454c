#pragma once

#include <QString>

#include <functional>

class InfoWindow;
class MatchHistory;
class QWidget;

namespace MatchActions {

// Opens a new info window for the registered match, a window of its own that
// belongs to `parent` and goes when it is closed, and returns it. It follows
// the names that arrive later. Does nothing for a key not registered.
// One window per match: a second call raises the one open. The window
// opens centred on `parent` and inside its screen.
// `prepare`, when given, fills a new window in before it shows.
InfoWindow *showInfo(const MatchHistory &history, const QString &matchKey, QWidget *parent,
                     const std::function<void(InfoWindow *)> &prepare = {});
// The info window open for the match under `parent`, or null.
InfoWindow *openInfo(const QString &matchKey, QWidget *parent);

} // namespace MatchActions
