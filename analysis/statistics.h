#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class Match;

// The win ratios of 1v1, 2v2 and 3v3 and the total play time, as the match
// facts decide them: only decided matches of those modes count in a ratio
// (MatchFacts::ratioOf); the time counts every match the user played,
// aborted ones too (MatchFacts::playedFrames). The totals of won and lost
// matches count every match won or lost, whatever its mode, as the list
// shows them.
class Statistics
{
    Q_DECLARE_TR_FUNCTIONS(Statistics)

public:
    // What a match adds, in a few bytes: kept per match where the statistics
    // of many matches are asked for often.
    struct Entry
    {
        qint32 frames = 0;
        qint8 bucket = -1; // 0, 1, 2 for 1v1, 2v2, 3v3; -1: in no ratio
        bool won = false;
        bool lost = false;
    };
    static Entry entryOf(const Match &match);

    void add(const Match &match) { add(entryOf(match)); }
    void add(const Entry &entry);

    // "1v1 %1 · 2v2 %2 · 3v3 %3   total time: %4" ("-" where no match counts).
    QString text() const;
    // The counts behind each ratio, one line a mode.
    QString details() const;

    int games(int bucket) const { return gameCount[bucket]; }
    int wins(int bucket) const { return winCount[bucket]; }
    // Every match won or lost, in a ratio or not.
    int won() const { return wonCount; }
    int lost() const { return lostCount; }

private:
    int gameCount[3] = {0, 0, 0};
    int winCount[3] = {0, 0, 0};
    int wonCount = 0;
    int lostCount = 0;
    qint64 frames = 0;
};

QString statisticsText(const QList<const Match *> &matches);
