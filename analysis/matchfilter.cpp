#include "matchfilter.h"

#include "scanner/match.h"

#include <QDateTime>
#include <QRegularExpression>

using MatchFacts::localDay;

namespace {

bool contains(const QString &text, const QString &word)
{
    return text.contains(word, Qt::CaseInsensitive);
}

} // namespace

void MatchFilter::setText(const QString &text)
{
    textSetting = text;
    words.clear();
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("\\s+")),
                                         Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString word = part.toCaseFolded();
        if (!words.contains(word))
            words.append(word);
    }
}

void MatchFilter::setPeriod(Period period, const QDate &from, const QDate &to)
{
    periodSetting = period;
    fromDate = period == Period::Between ? from : QDate();
    toDate = period == Period::Between ? to : QDate();
}

bool MatchFilter::isEmpty() const
{
    return words.isEmpty() && modeSetting == Mode::All && resultSetting == Result::All
           && (periodSetting == Period::All
               || (periodSetting == Period::Between && !fromDate.isValid() && !toDate.isValid()))
           && reportSetting == ReportState::All && accountSetting.isEmpty();
}

QDate MatchFilter::firstDay(const QDateTime &now) const
{
    switch (periodSetting) {
    case Period::All:
        return QDate();
    case Period::Today:
        return localDay(now);
    case Period::Last7Days:
        return localDay(now).addDays(-6);
    case Period::Last30Days:
        return localDay(now).addDays(-29);
    case Period::Between:
        break;
    }
    return fromDate;
}

QDate MatchFilter::lastDay(const QDateTime &now) const
{
    switch (periodSetting) {
    case Period::All:
        return QDate();
    case Period::Today:
    case Period::Last7Days:
    case Period::Last30Days:
        // A match dated after "now" (the clock was put back) still counts.
        return QDate();
    case Period::Between:
        break;
    }
    Q_UNUSED(now)
    return toDate;
}

bool MatchFilter::accepts(const Match &match, const NameLookup &names, const QDateTime &now) const
{
    using namespace MatchFacts;
    switch (modeSetting) {
    case Mode::All:
        break;
    case Mode::OneVsOne:
        if (MatchFacts::mode(match) != MatchFacts::Mode::OneVsOne)
            return false;
        break;
    case Mode::TwoVsTwo:
        if (MatchFacts::mode(match) != MatchFacts::Mode::TwoVsTwo)
            return false;
        break;
    case Mode::ThreeVsThree:
        if (MatchFacts::mode(match) != MatchFacts::Mode::ThreeVsThree)
            return false;
        break;
    }

    if (resultSetting != Result::All) {
        const MatchFacts::Result outcome = MatchFacts::result(match);
        if (resultSetting == Result::Won ? outcome != MatchFacts::Result::Won
                                         : outcome != MatchFacts::Result::Lost)
            return false;
    }

    switch (reportSetting) {
    case ReportState::All:
        break;
    case ReportState::Waiting:
        if (match.reported)
            return false;
        break;
    case ReportState::Refused:
        if (MatchFacts::reportState(match) != MatchFacts::ReportState::Refused)
            return false;
        break;
    case ReportState::Accepted:
        if (!match.reported)
            return false;
        break;
    }

    if (!accountSetting.isEmpty()) {
        const Player *reporter = reporterOf(match);
        if (!reporter || reporter->steamId != accountSetting)
            return false;
    }

    if (periodSetting != Period::All) {
        const QDate first = firstDay(now);
        const QDate last = lastDay(now);
        if (first.isValid() || last.isValid()) {
            const QDate day = localDay(matchDateTime(match));
            if (!day.isValid())
                return false;
            if (first.isValid() && day < first)
                return false;
            if (last.isValid() && day > last)
                return false;
        }
    }

    return words.isEmpty() || acceptsText(match, names);
}

bool MatchFilter::acceptsText(const Match &match, const NameLookup &names) const
{
    const QString display = MatchFacts::mapName(match.map);
    for (const QString &word : words) {
        if (contains(match.map, word) || contains(display, word))
            continue;
        bool found = false;
        for (const Player &player : match.players) {
            if (contains(MatchFacts::playerName(player, names), word)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

bool MatchFilter::operator==(const MatchFilter &other) const
{
    return textSetting == other.textSetting && modeSetting == other.modeSetting
           && resultSetting == other.resultSetting && periodSetting == other.periodSetting
           && fromDate == other.fromDate && toDate == other.toDate
           && reportSetting == other.reportSetting && accountSetting == other.accountSetting;
}
