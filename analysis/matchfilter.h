#pragma once

#include "matchfacts.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

class Match;
class QDateTime;

// What the filter bar asks of a match, as a value. Every setting left at
// its default accepts every match; set ones must all hold.
class MatchFilter
{
public:
    enum class Mode { All, OneVsOne, TwoVsTwo, ThreeVsThree };
    enum class Result { All, Won, Lost };
    // Today and the last days count whole local days up to "now"'s day,
    // today included; Between takes the from-to dates, both included, either
    // of them open when null.
    enum class Period { All, Today, Last7Days, Last30Days, Between };
    // Waiting: not yet accepted by the league (refused ones included);
    // Refused: the last try was refused; Accepted: the league has it.
    enum class ReportState { All, Waiting, Refused, Accepted };

    // Words, separated by blanks, each found in a player's name or the map's
    // recorded or display name, ignoring case.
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
};
