#include "matchfacts.h"

#include "scanner/mapnames.h"
#include "scanner/match.h"

namespace MatchFacts {

QDateTime matchDateTime(const Match &match)
{
    return match.endTime();
}

QDate localDay(const QDateTime &time)
{
    if (!time.isValid())
        return QDate();
    // A time kept with the offset it was written with has the day the
    // player saw then.
    return time.timeSpec() == Qt::LocalTime || time.timeSpec() == Qt::OffsetFromUTC
               ? time.date()
               : time.toLocalTime().date();
}

QDate LocalDays::dayOf(const QDateTime &time)
{
    if (!time.isValid() || time.timeSpec() == Qt::LocalTime
        || time.timeSpec() == Qt::OffsetFromUTC)
        return localDay(time);
    const qint64 at = time.toMSecsSinceEpoch();
    if (day.isValid() && at >= dayStart && at < dayEnd)
        return day;
    const QDate found = localDay(time);
    // A day that a change of clocks makes odd is simply not kept.
    const qint64 start = QDateTime(found, QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 end = QDateTime(found.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    if (start <= at && at < end) {
        day = found;
        dayStart = start;
        dayEnd = end;
    }
    return found;
}

const Player *reporterOf(const Match &match)
{
    for (const Player &player : match.players) {
        if (player.isReporter)
            return &player;
    }
    return nullptr;
}

QByteArray accountOf(const Match &match)
{
    const Player *reporter = reporterOf(match);
    return reporter ? reporter->steamId : QByteArray();
}

bool reporterPlayed(const Match &match)
{
    // As in the status bar: any participant marked as the reporter who
    // played, should the log have listed the reporter twice.
    for (const Player &player : match.players) {
        if (player.isReporter && !player.isObserver)
            return true;
    }
    return false;
}

bool isAgainstHumans(const Match &match)
{
    if (match.computers != 0)
        return false;
    for (const Player &player : match.players) {
        if (player.isAi)
            return false;
    }
    return true;
}

Result result(const Match &match)
{
    if (!reporterPlayed(match))
        return Result::Watched;
    if (match.reporterWon)
        return Result::Won;
    return match.aborted ? Result::Aborted : Result::Lost;
}

Mode mode(const Match &match)
{
    if (match.humans < 2)
        return Mode::None;
    switch ((match.humans / 2 - 1) % 3) {
    case 0:
        return Mode::OneVsOne;
    case 1:
        return Mode::TwoVsTwo;
    default:
        return Mode::ThreeVsThree;
    }
}

ReportState reportState(const Match &match)
{
    if (match.reported)
        return ReportState::Accepted;
    if (match.sending)
        return ReportState::Sending;
    return match.reportError.isEmpty() ? ReportState::Waiting : ReportState::Refused;
}

QString raceName(int race)
{
    switch (race) {
    case 0:
        return QStringLiteral("Chaos");
    case 1:
        return QStringLiteral("Eldar");
    case 2:
        return QStringLiteral("Imperial Guard");
    case 3:
        return QStringLiteral("Orks");
    case 4:
        return QStringLiteral("Space Marines");
    case 5:
        return QStringLiteral("Tyranids");
    default:
        return QString();
    }
}

QString mapName(const QString &map)
{
    return mapDisplayName(map);
}

QString playerName(const Player &player, const NameLookup &names)
{
    if (names) {
        const QString name = names(player.steamId);
        if (!name.isEmpty())
            return name;
    }
    return player.name;
}

QString resultText(Result result)
{
    switch (result) {
    case Result::Won:
        return QStringLiteral("Won");
    case Result::Lost:
        return QStringLiteral("Lost");
    case Result::Aborted:
        return QStringLiteral("Aborted");
    case Result::Watched:
        break;
    }
    return QStringLiteral("Watched");
}

QString modeText(Mode mode)
{
    switch (mode) {
    case Mode::OneVsOne:
        return QStringLiteral("1v1");
    case Mode::TwoVsTwo:
        return QStringLiteral("2v2");
    case Mode::ThreeVsThree:
        return QStringLiteral("3v3");
    case Mode::None:
        break;
    }
    return QString();
}

QString reportStateText(ReportState state)
{
    switch (state) {
    case ReportState::Accepted:
        return QStringLiteral("accepted");
    case ReportState::Sending:
        return QStringLiteral("sending");
    case ReportState::Refused:
        return QStringLiteral("refused");
    case ReportState::Waiting:
        break;
    }
    return QStringLiteral("waiting");
}

} // namespace MatchFacts
