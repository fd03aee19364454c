#pragma once

#include <QString>

// Text from outside (names, maps, paths, the league's answers) shown where
// Qt would lay out anything that looks like markup as rich text.
namespace PlainText {

// A tooltip that shows `text` as it is: unchanged when Qt cannot take it for
// markup, else rich text on purpose holding the escaped text.
QString toolTip(const QString &text);

// For places that take markup with no way to say otherwise (a tray balloon):
// an invisible word joiner after every '<' and '&' keeps the text from
// looking like markup, and it reads the same.
QString inert(const QString &text);

} // namespace PlainText
