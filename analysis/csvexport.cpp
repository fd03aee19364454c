/*
 * Turns matches into rows of text cells and joins the cells to CSV bytes or tab-separated text.
 * row() fills its cells in the order in which header() names the columns, so a change to one needs
 * the same change in the other. Names are guarded against being read as formulas while the cells
 * are built; quoting comes later, in csvLine() and tabLine(), so the cells of row() are still
 * unquoted. writeCsv() collects lines and sends them to the device in pieces, and csv() runs it on
 * a buffer in memory. Null matches are skipped.
 */
#include "csvexport.h"

#include "scanner/match.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <vector>

using namespace MatchFacts;

namespace {

// An invalid time gives an empty cell.
QString isoText(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    // Local time with its offset from UTC, so that a time stays exact when
    // the file travels or the clocks change.
    const QDateTime local = time.timeSpec() == Qt::OffsetFromUTC ? time : time.toLocalTime();
    // Qt::ISODate leaves the offset out for a plain local time, so the time is first converted to
    // one with a fixed offset: 2026-03-13T23:59:00+01:00.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

// Teams are stored from 0 and shown from 1: team 0 gives "1", and -1 (no team) an empty cell.
QString teamText(int team)
{
    return team < 0 ? QString() : QString::number(team + 1);
}

// The players who played, the reporter's team first and the reporter
// leading it, then by team and slot.
std::vector<const Player *> orderedPlayers(const Match &match)
{
    std::vector<const Player *> players;
    const Player *own = nullptr;
    for (const Player &player : match.players) {
        if (player.isObserver)
            continue;
        players.push_back(&player);
        // Only the first playing entry flagged as reporter leads; a second one is sorted like any
        // other player.
        if (player.isReporter && !own)
            own = &player;
    }
    // Without a team of the reporter's own nobody gets rank 1, so players without a team do not
    // pass for teammates.
    const int ownTeam = own ? own->team : -1;
    const auto rank = [own, ownTeam](const Player *player) {
        if (player == own)
            return 0;
        return ownTeam != -1 && player->team == ownTeam ? 1 : 2;
    };
    // With the reporter in team 1, slot 3, a teammate in slot 2 and opponents of team 0 in slots 0
    // and 1, the slots come out as 3, 2, 0, 1.
    std::stable_sort(players.begin(), players.end(), [&rank](const Player *a, const Player *b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        if (a->team != b->team)
            return a->team < b->team;
        return a->slot < b->slot;
    });
    return players;
}

// Quotes each field on its own before joining, so that a comma inside a field stays apart from the
// separators: a and b,c give a,"b,c".
QString csvLine(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += CsvExport::csvField(fields.at(i));
    }
    line += QLatin1String("\r\n");
    return line;
}

QString tabLine(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char('\t');
        line += CsvExport::tabField(fields.at(i));
    }
    line += QLatin1Char('\n');
    return line;
}

} // namespace

namespace CsvExport {

// Gives 9 + 5 * 6 + 3 = 42 columns.
QStringList header()
{
    QStringList columns{
        QStringLiteral("Date"),   QStringLiteral("Match ID"), QStringLiteral("Mode"),
        QStringLiteral("Map"),    QStringLiteral("Map name"), QStringLiteral("Duration (s)"),
        QStringLiteral("Result"), QStringLiteral("Own race"), QStringLiteral("Account")};
    for (int group = 1; group <= playerGroups; ++group) {
        const QString player = QStringLiteral("Player %1 ").arg(group);
        columns << player + QStringLiteral("name") << player + QStringLiteral("Steam id")
                << player + QStringLiteral("team") << player + QStringLiteral("race")
                << player + QStringLiteral("ranking");
    }
    columns << QStringLiteral("Observers") << QStringLiteral("Report")
            << QStringLiteral("Accepted at");
    return columns;
}

QStringList row(const Match &match, const NameLookup &names)
{
    // The reporter may be listed as an observer, so a watched match can have an account but no own
    // race.
    const Player *reporter = reporterOf(match);
    const bool played = reporterPlayed(match);
    QStringList fields;
    fields.reserve(12 + 5 * playerGroups);
    // Frames run at ten a second; the division drops the rest (1239 gives 123), and a negative
    // count is taken as 0.
    fields << isoText(matchDateTime(match)) << match.matchKey() << match.modeText()
           << nameCell(match.map) << nameCell(mapName(match.map))
           << QString::number(std::max(0, match.frames) / 10) << resultText(result(match));
    QString ownRace;
    if (played) {
        // Looks for the entry that played instead of using `reporter`, which is the first flagged
        // one and may be an observer.
        for (const Player &player : match.players) {
            if (player.isReporter && !player.isObserver) {
                ownRace = raceName(player.race);
                break;
            }
        }
    }
    fields << ownRace << QString::fromLatin1(reporter ? reporter->steamId : QByteArray());

    const std::vector<const Player *> players = orderedPlayers(match);
    QStringList others;
    for (size_t i = 0; i < players.size() && i < size_t(playerGroups); ++i) {
        const Player &player = *players[i];
        fields << nameCell(playerName(player, names)) << QString::fromLatin1(player.steamId)
               << teamText(player.team) << raceName(player.race) << QString::number(player.ranking);
    }
    // Empty cells for the unused groups keep the last three columns in place: a 1v1 adds 4 * 5 =
    // 20 of them.
    for (size_t i = players.size(); i < size_t(playerGroups); ++i)
        fields << QString() << QString() << QString() << QString() << QString();
    for (size_t i = size_t(playerGroups); i < players.size(); ++i)
        others << nameCell(playerName(*players[i], names));
    for (const Player &player : match.players) {
        if (player.isObserver)
            others << nameCell(playerName(player, names));
    }
    // Each name went through nameCell() before the joining, because a spreadsheet that splits at
    // semicolons starts a cell at each name.
    fields << inertText(others.join(QStringLiteral("; "))) << reportStateText(reportState(match))
           << (match.reported ? isoText(match.reportedAt) : QString());
    return fields;
}

QString csvField(const QString &text)
{
    // Quoted whatever separator the reading spreadsheet takes (a comma, or a
    // semicolon where the comma is the decimal sign) and whatever it takes
    // for the end of a record.
    bool quote = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t')
            || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too: a"b
    // becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString tabField(const QString &text)
{
    // Pasted text is split at tabs and line breaks and, by some spreadsheets,
    // at commas and semicolons too; quotes keep such a cell whole.
    QString field = oneLine(text);
    // oneLine() leaves tabs alone, so they are replaced here.
    for (QChar &c : field) {
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return csvField(field);
}

// Replaces character by character, so the length stays the same and CR LF becomes two spaces. Tabs
// stay because nameCell() needs them to see where a new cell could start.
QString oneLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        // Line breaks of every kind, and the other control characters, would
        // start a new record in some reader.
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f
            || c.unicode() == 0x85 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return line;
}

// The apostrophe goes before the blanks, as it has to be the first character of the cell. Empty or
// all-blank text comes back unchanged.
QString inertText(const QString &text)
{
    // A spreadsheet may drop leading blanks before it looks for a formula.
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i == text.size())
        return text;
    const QChar first = text.at(i);
    if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
        || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r')
        || first == QLatin1Char('\n'))
        return QLatin1Char('\'') + text;
    return text;
}

QString nameCell(const QString &text)
{
    // A spreadsheet that splits at another separator than ours starts a cell
    // after a comma, semicolon or tab inside the name: that cell must not be
    // a formula either.
    const QString line = oneLine(text);
    QString cell;
    cell.reserve(line.size() + 2);
    bool cellStart = true;
    for (const QChar c : line) {
        // Blanks do not end the start of a cell, so "a; =b" becomes "a; '=b".
        if (cellStart && c != QLatin1Char(' ')) {
            if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-')
                || c == QLatin1Char('@'))
                cell += QLatin1Char('\'');
            cellStart = false;
        }
        cell += c;
        if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t'))
            cellStart = true;
    }
    // Adds the apostrophe for a name that starts with a tab, which the loop does not mark. A name
    // already marked now starts with the apostrophe and does not get a second one.
    return inertText(cell);
}

QByteArray csv(const QVector<const Match *> &matches, const NameLookup &names)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeCsv(buffer, matches, names);
    return bytes;
}

bool writeCsv(QIODevice &device, const QVector<const Match *> &matches, const NameLookup &names)
{
    QString text = csvLine(header());
    // The mark goes out with the first flush, together with the header; an empty list of matches
    // still gives both.
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    const auto flush = [&device, &bytes, &text]() {
        bytes += text.toUtf8();
        text.clear();
        // A short write counts as a failure too. What earlier flushes wrote stays on the device.
        const bool written = device.write(bytes) == bytes.size();
        bytes.clear();
        return written;
    };
    for (const Match *match : matches) {
        if (!match)
            continue;
        text += csvLine(row(*match, names));
        // Keeps memory use bounded for long lists; the size is counted in UTF-16 units, before the
        // conversion to UTF-8.
        if (text.size() > 64 * 1024 && !flush())
            return false;
    }
    return flush();
}

QString tabText(const QVector<const Match *> &matches, const NameLookup &names, bool withHeader)
{
    QString text;
    if (withHeader)
        text += tabLine(header());
    for (const Match *match : matches) {
        if (match)
            text += tabLine(row(*match, names));
    }
    return text;
}

} // namespace CsvExport
