#pragma once

#include "scanstatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class Match;

// The program's whole knowledge of the game's log lines.
namespace LogLine {

// What a recognised line may ask of the scanner.
struct Actions
{
    // A participant's Steam id (decimal digits) to be looked up.
    std::function<void(const QString &steamId)> requestSteamLookup;
    // The replay of the match whose recording the log ended at `ended` is to
    // be archived as `name`.
    std::function<void(const QString &name, const QDateTime &ended)> archiveReplay;
    // The full date and time of the line being applied, whose time stamp is
    // `timeStamp`; none (invalid) when not given.
    std::function<QDateTime(const QString &timeStamp)> dateOfLine;
};

// One line of the log. A line of plain ASCII, as nearly every line is, is
// read from its bytes, and only the fields taken from it are turned into
// text; any other line is decoded from the local 8-bit encoding first and
// read by the full patterns. Both readings give the same for the same line.
class Text
{
public:
    // The bytes stay the caller's: they must outlive the Text.
    Text(const char *data, int size);
    // A line already decoded (a line carried over, the tests).
    Text(const QString &line);

    // The line read by the full patterns alone, as a line that is not plain
    // ASCII is; the tests hold both readings against each other.
    static Text patternsOnly(const QString &line);

    bool isPlain() const { return plain; }
    const char *data() const { return bytes; }
    int size() const { return length; }
    // The decoded line (decoded here when it was read from its bytes).
    QString toString() const;
    // The decoded line of a line that is not plain.
    const QString &decoded() const { return text; }

private:
    Text() = default;

    QByteArray held; // the bytes of a plain line given decoded
    const char *bytes = nullptr;
    int length = 0;
    QString text;
    bool plain = false;
};

// The first 11 characters of a line: the time of day "HH:MM:SS.cc".
QString timeStamp(const QString &line);

// "MOD -- Initializing mod '<name>'": the mod's name.
bool matchModLine(const QString &line, QString *modName);
// "Found profile: /steam/<digits>": the user's Steam id.
bool matchProfileLine(const QString &line, QByteArray *steamId);
// The game quits.
bool isQuitLine(const Text &line);

// Applies one line of a match wait in `state` (3 to 6) to the match and
// returns the new state.
ScanStatus apply(ScanStatus state, const Text &line, Match &match,
                 const QByteArray &reporterSteamId, const Actions &actions);

// Whether a line, as the bytes of the log, can mean anything in `state`
// (Initializing, or 3 to 6, the quit line included): nearly every line is
// dismissed here without being decoded.
bool mayMatter(ScanStatus state, const char *data, int size);
// Where the first text in the bytes of many lines begins that can mean
// anything in `state`; nullptr when there is none.
const char *findCandidate(ScanStatus state, const char *data, qint64 size);

// A session or mission line while a match is running (past its start): the
// game has set up the next match without ending this one.
bool beginsNextMatch(ScanStatus state, const Text &line);

// What every line that ends a recording of the game holds.
QByteArray recordingEndMarker();

// A number of the log (decimal or hexadecimal digits) as the unsigned 32-bit
// value it is; 0 when it is none or does not fit.
qint64 number(const QString &digits, int base, bool *ok = nullptr);

} // namespace LogLine
