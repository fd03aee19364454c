#pragma once

#include <QString>

// Text from outside (names, maps, paths, the league's answers) shown where
// Qt would lay out anything that looks like markup as rich text.
namespace PlainText {

// A tooltip that shows `text` as it is: unchanged when Qt cannot take it for
// markup, else rich text on purpose holding the escaped text.
QString toolTip(const QString &text);

// A tooltip for a long text of the player's own (a note): rich text on
// purpose holding the escaped text with its line breaks, and breakable() so
// that Qt wraps it to a tooltip's width. Bound `text` first (elided()).
QString wrappingToolTip(const QString &text);

// For places that take markup with no way to say otherwise (a tray balloon):
// an invisible word joiner after every '<' and '&' keeps the text from
// looking like markup, and it reads the same.
QString inert(const QString &text);

// At most `length` characters and `lines` lines of `text`, ending in an
// ellipsis when cut; with one line, line breaks read as spaces. Reads no
// further into `text` than it keeps, however long that is.
QString elided(const QString &text, int length, int lines = 1);

// A zero-width space inside every run of more than `run` characters without
// a space, so that word wrap can break a pasted link or a long word instead
// of widening its label to the whole run.
QString breakable(const QString &text, int run);

} // namespace PlainText
