#pragma once

#include <QString>

class MatchFilterProxy;
class QWidget;

// File > Export shown matches...: the matches the list shows, in its order,
// as a CSV file for a spreadsheet.
namespace ShownExport {

// "ostrel-matches-2026-12-17.csv" in the Documents folder.
QString suggestedPath();
// The file the player picks in a save dialog, or an empty string.
QString chooseWithDialog(QWidget *parent, const QString &suggested);
// Writes the file whole or not at all; false with the reason otherwise.
bool write(const QString &path, const MatchFilterProxy &proxy, QString *error);

} // namespace ShownExport
