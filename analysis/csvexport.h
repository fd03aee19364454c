#pragma once

#include "matchfacts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class Match;
class QIODevice;

// The matches as a spreadsheet reads them: CSV for a file (RFC 4180, UTF-8)
// and tab-separated text for the clipboard, with the same columns.
//
// Each player who played has a group of columns of their own ("Player 1
// name", "Player 1 Steam id", "Player 1 team", "Player 1 race", "Player 1
// ranking", up to Player 6, the most the game seats): a spreadsheet then
// sorts and filters by opponent or race with its plain column filters, where
// one joined column would need formulas to take apart. The reporter's team
// comes first and the reporter leads it, so in the reporter's own matches
// Player 1 is always "you" and in a 1v1 Player 2 the opponent. Observers
// (and any player beyond the sixth) are named in one last column.
namespace CsvExport {

constexpr int playerGroups = 6;

QStringList header();
QStringList row(const Match &match, const NameLookup &names);

// One field of a CSV line: quoted, with inner quotes doubled, when it holds
// a comma, a semicolon, a tab, a quote or a line break.
QString csvField(const QString &text);
// A field of tab-separated text: tabs and line breaks become spaces, and the
// field is quoted as in CSV when it holds a comma, a semicolon or a quote.
QString tabField(const QString &text);
// Line breaks of every kind (and other control characters but the tab)
// become spaces: a name stays on its record.
QString oneLine(const QString &text);
// A cell text a spreadsheet would take for a formula (=, +, -, @, tab or a
// line break first, after any blanks) is kept as text by a leading
// apostrophe. Applied to names, which strangers choose, not to numbers.
QString inertText(const QString &text);
// A name or map as a cell: on one line, and neither it nor a part after a
// comma, semicolon or tab inside it is taken for a formula.
QString nameCell(const QString &text);

// The whole file: a byte order mark (spreadsheets on Windows read UTF-8 only
// with it), the header and one line per match, lines ended by CR LF.
QByteArray csv(const QVector<const Match *> &matches, const NameLookup &names);
// Writes csv() in pieces; false when the device refused a write.
bool writeCsv(QIODevice &device, const QVector<const Match *> &matches, const NameLookup &names);

// The selected rows for the clipboard: tab between fields, a line break
// after each row, the header first when asked.
QString tabText(const QVector<const Match *> &matches, const NameLookup &names, bool withHeader);

} // namespace CsvExport
