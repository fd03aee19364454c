#pragma once

#include "logline.h"
#include "scanstatus.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class Match;

// The recognition of one log from its head on, as a state machine over its
// lines: the mod and profile lines, then one match after another. It holds
// the match being built and hands on each finished player-versus-player
// match. No thread and no file: the scanner feeds it lines as they come, and
// the tests and fuzzers feed it whole logs.
class MatchTracker
{
public:
    struct Hooks
    {
        LogLine::Actions actions;
        // A finished player-versus-player match; ownership passes.
        std::function<void(std::unique_ptr<Match>)> handOn;
    };

    explicit MatchTracker(Hooks hooks);
    ~MatchTracker();

    ScanStatus state() const { return current; }
    // Idle, Initializing (a log opened anew, read from its head) or Stopped.
    // Only the recognition itself enters the match states.
    void setState(ScanStatus state);

    // Begins the wait for a match with a fresh record. A line that began the
    // next match while the last one was still open is applied to it first.
    void beginMatch();
    bool hasMatch() const { return match != nullptr; }
    // The match being read, or null; valid until the next line is fed.
    const Match *matchInHand() const { return match.get(); }
    // Counts the matches begun, so that a match can be told from the next.
    quint64 matchesBegun() const { return begun; }

    // One line of the log, its bytes without the terminator. A match wait
    // begins by itself when none is open. True when the line ended the match
    // in hand (handed on or dropped).
    bool feed(const char *data, int size);
    bool feed(const QByteArray &line) { return feed(line.constData(), line.size()); }

    // Where the first text that can mean anything now begins in the bytes of
    // many lines (nullptr: nowhere): all lines before it can be skipped.
    const char *findCandidate(const char *data, qint64 size) const
    {
        return LogLine::findCandidate(current, data, size);
    }

    // The game is gone, or began a new log: the match in hand is handed on,
    // as aborted when its result line was not read (a wait that saw nothing
    // of a match is dropped). A log read while no game ran (`gameSeen`
    // false) keeps no end for such a match that a report could rest on: only
    // one whose result was logged is handed on.
    void cutOff(bool gameSeen = true);
    // The program is closing: the match in hand is dropped.
    void drop();

    // The mod that the log's mod line named when it was not the program's.
    QString otherMod() const { return otherModName; }
    QByteArray reporterSteamId() const { return reporter; }

private:
    void end(bool handOn);
    bool resultRead() const;

    Hooks hooks;
    ScanStatus current = ScanStatus::Idle;
    std::unique_ptr<Match> match;
    QString carried;
    QByteArray reporter;
    QString otherModName;
    quint64 begun = 0;
};
