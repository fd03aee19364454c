#pragma once

class Match;
class QWidget;

namespace MatchActions {

// Opens a new info window for the match, a window of its own that belongs to
// `parent`. Does nothing without a match.
void showInfo(Match *match, QWidget *parent);

} // namespace MatchActions
