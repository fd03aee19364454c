#pragma once

#include <QString>

class QWidget;

// The file dialog that chooses the game's log.
namespace LogChooser {

// Opens at `current` (the log followed or where the program looked), or the
// nearest folder of it that exists, showing hidden folders: Proton's and
// Wine's prefixes lie in them. The path chosen, or empty.
QString choose(QWidget *parent, const QString &current);

} // namespace LogChooser
