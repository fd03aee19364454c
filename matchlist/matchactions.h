#pragma once

class InfoWindow;
class Match;
class QWidget;

namespace MatchActions {

// Opens a new info window for the match, a window of its own that belongs to
// `parent`, and returns it. Does nothing without a match.
InfoWindow *showInfo(Match *match, QWidget *parent);

} // namespace MatchActions
