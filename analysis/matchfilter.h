#pragma once

#include "matchfacts.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <utility>
#include <vector>

class Match;
class MatchIndex;

// What the filter bar asks of a match, as a value. Every setting left at
// its default accepts every match; set ones must all hold.
class MatchFilter
{
public:
    enum class Mode { All, OneVsOne, TwoVsTwo, ThreeVsThree };
    // Won and Lost: decided matches (MatchFacts::Result); Aborted: every match
    // the list marks as abandoned, those left in the lobby included.
    enum class Result { All, Won, Lost, Aborted };
    // Today and the last days count whole local days up to "now"'s day,
    // today included; Between takes the from-to dates, both included, either
    // of them open when null.
    enum class Period { All, Today, Last7Days, Last30Days, Between };
    // Waiting: not yet with the league and sent by itself (MatchFacts::isWaiting);
    // Refused: refused for good by the league; Accepted: the league has it.
    enum class ReportState { All, Waiting, Refused, Accepted };

    // Words, separated by blanks, each found in a player's name or the map's
    // recorded or display name, ignoring case, or the Match ID.
    void setText(const QString &text);
    QString text() const { return textSetting; }
    void setMode(Mode mode) { modeSetting = mode; }
    Mode mode() const { return modeSetting; }
    void setResult(Result result) { resultSetting = result; }
    Result result() const { return resultSetting; }
    void setPeriod(Period period, const QDate &from = QDate(), const QDate &to = QDate());
    Period period() const { return periodSetting; }
    QDate from() const { return fromDate; }
    QDate to() const { return toDate; }
    void setReportState(ReportState state) { reportSetting = state; }
    ReportState reportState() const { return reportSetting; }
    // The Steam id of the account whose matches to keep; empty keeps all.
    void setAccount(const QByteArray &steamId) { accountSetting = steamId; }
    QByteArray account() const { return accountSetting; }
    // The Steam id of a player whose matches to keep; empty keeps all.
    void setPlayer(const QByteArray &steamId) { playerSetting = steamId; }
    QByteArray player() const { return playerSetting; }

    bool isEmpty() const;
    // The first and last local day a match may have under the period, as
    // seen at "now"; null where the period sets no bound.
    QDate firstDay(const QDateTime &now) const;
    QDate lastDay(const QDateTime &now) const;

    // Meant to be called for a whole list on each keystroke: nothing here
    // allocates, and the cheap settings are tested before the text.
    bool accepts(const Match &match, const NameLookup &names, const QDateTime &now) const;

    bool operator==(const MatchFilter &other) const;
    bool operator!=(const MatchFilter &other) const { return !(*this == other); }

private:
    friend class IndexedFilter;
    // Every setting but the text and the period.
    bool acceptsSettings(const Match &match) const;
    bool acceptsText(const Match &match, const NameLookup &names) const;

    QString textSetting;
    QVector<QString> words; // case-folded, non-empty
    Mode modeSetting = Mode::All;
    Result resultSetting = Result::All;
    Period periodSetting = Period::All;
    QDate fromDate;
    QDate toDate;
    ReportState reportSetting = ReportState::All;
    QByteArray accountSetting;
    QByteArray playerSetting;
};

// A MatchFilter made ready for the rows of one indexed history at one
// moment ("now"), for a list that judges every row on each keystroke: each
// word is tested once per distinct name and map of the index instead of once
// per match, and the period is a range of day numbers. It agrees with
// MatchFilter::accepts row for row. Names and maps that reach the index
// later are tested when a row first asks for them.
class IndexedFilter
{
public:
    // Accepts every row.
    IndexedFilter() = default;
    // The index outlives this.
    IndexedFilter(const MatchFilter &filter, const MatchIndex *index, const NameLookup &names,
                  const QDateTime &now);

    // Whether the filter keeps the match in the row of the index.
    bool accepts(int row, const Match &match) const;

private:
    quint64 wordsIn(const QString &text) const;
    void learnPeople() const;
    void learnMaps() const;

    MatchFilter filter;
    const MatchIndex *index = nullptr;
    NameLookup names;
    QDateTime now;
    bool indexed = false; // false: every row is judged by MatchFilter::accepts
    bool everyRow = true;
    qint64 firstDay = 0;
    qint64 lastDay = 0;
    bool hasFirstDay = false;
    bool hasLastDay = false;
    quint64 allWords = 0;
    mutable std::vector<quint64> personWords; // per entry of the index's people
    mutable std::vector<quint64> mapWords;    // per entry of the index's maps
    std::vector<std::pair<quint64, qint64>> idWords; // a word's bit and the match id it names
};
