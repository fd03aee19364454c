#pragma once

#include "player.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

// One observed multiplayer match, built by the log scanner and owned by the
// match history once registered.
class Match
{
public:
    // The kind of match by its humans: two, four and six make the three modes
    // a ratio is kept for; three on a survival map a last stand; any other
    // count (one the game does not make) no mode.
    enum class Mode : quint8 { OneVsOne, TwoVsTwo, ThreeVsThree, LastStand, None };
    // How the last try of a report not yet accepted ended.
    enum class LastTry : quint8 {
        None,      // not tried yet, or accepted
        Failed,    // not delivered or not taken this time; tried again after a pause
        Refused,   // refused for good by the league; goes again only when asked
        NoAddress, // kept: the program has no league address
    };

    void reset();

    Mode mode() const;
    // "1v1", "2v2", "3v3", "laststand", or empty for no mode.
    QString modeText() const { return modeText(mode()); }
    static QString modeText(Mode mode);
    QString durationText() const;
    QString matchKey() const { return keyFor(id); }
    // When the match ended: the date and time the log gives, else its time
    // of day on the day of registration; invalid when neither is known.
    QDateTime endTime() const;
    bool isPvp() const { return computers == 0; }
    bool isReported() const { return reported; }
    void addPlayer(const Player &player);

    // A match number as at least eight lower-case hexadecimal digits.
    static QString keyFor(qint64 id);
    // Frames (ten a second) as "mm:ss" below an hour, else "hh:mm:ss" with the
    // hours written in full, so that a total of more than a day stays readable.
    static QString durationText(int frames);

    // The log's match numbers are unsigned 32-bit; -1 while none is known.
    qint64 id = -1;
    int humans = 0;
    int computers = 0;
    int frames = 0;
    int winner = -1;
    bool reporterWon = false;
    bool aborted = false;
    bool finished = false;
    bool reported = false;
    QString endedAt;
    // The full local date and time of endedAt, dated from the log by the
    // scanner; invalid when the log gave none.
    QDateTime endDateTime;
    // Kept by the match history, not read from the log.
    QDateTime registeredAt;  // local time the match was registered
    QDateTime reportedAt;    // when the league accepted the report
    QDateTime nextTry;       // when a failed report is tried again
    QString reportError;     // why the last upload failed; empty when none did
    LastTry lastTry = LastTry::None;
    bool sending = false;    // an upload of the report is under way
    // Imported from another machine's history, its report not accepted by
    // the league: never sent from this machine.
    bool importedUnsent = false;
    QString map;
    QList<Player> players;
};

Q_DECLARE_METATYPE(Match)
