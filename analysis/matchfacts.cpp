#include "matchfacts.h"

#include "scanner/mapnames.h"

#include <QCoreApplication>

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

Side ownSide(const Match &match)
{
    // A later flagged participant wins, should the log list the user twice.
    Side side = Side::None;
    for (const Player &player : match.players) {
        if (player.team == -1 || !player.isReporter)
            continue;
        side = player.team == match.winner ? Side::Won : Side::Lost;
    }
    return side;
}

namespace {

// Whether any participant got a result line: without one the match never
// reached its end.
bool anyResult(const Match &match)
{
    for (const Player &player : match.players) {
        if (!player.isObserver)
            return true;
    }
    return false;
}

} // namespace

Result result(const Match &match)
{
    if (!reporterOf(match))
        return Result::Watched;
    if (!reporterPlayed(match)) {
        // Others got a result and the user did not: the user watched. Nobody
        // did: the match was cut off or left before its end.
        if (anyResult(match))
            return Result::Watched;
        if (match.aborted && match.frames <= 0)
            return Result::LobbyQuit;
        return Result::Aborted;
    }
    if (!isAgainstHumans(match))
        return Result::AgainstComputer;
    const Side side = ownSide(match);
    if (match.aborted) {
        if (match.winner == -1)
            return Result::Aborted;
        return side == Side::Won ? Result::AbortedWon : Result::AbortedLost;
    }
    return side == Side::Won ? Result::Won : Result::Lost;
}

bool isAborted(Result result)
{
    return result == Result::AbortedWon || result == Result::AbortedLost
           || result == Result::Aborted;
}

bool isDecided(Result result)
{
    return result == Result::Won || result == Result::Lost;
}

bool userPlayed(Result result)
{
    return result != Result::Watched && result != Result::LobbyQuit;
}

int ratioOf(Mode mode, Result result)
{
    if (!isDecided(result))
        return -1;
    switch (mode) {
    case Mode::OneVsOne:
        return 0;
    case Mode::TwoVsTwo:
        return 1;
    case Mode::ThreeVsThree:
        return 2;
    case Mode::LastStand:
    case Mode::None:
        break;
    }
    return -1;
}

int playedFrames(const Match &match, Result result)
{
    return userPlayed(result) ? qMax(0, match.frames) : 0;
}

ReportState reportState(const Match &match, bool saved)
{
    if (match.reported)
        return ReportState::Sent;
    if (match.importedUnsent)
        return ReportState::Imported;
    if (!saved)
        return ReportState::Unsaved;
    if (match.sending)
        return ReportState::Sending;
    switch (match.lastTry) {
    case Match::LastTry::Refused:
        return ReportState::Refused;
    case Match::LastTry::NoAddress:
        return ReportState::NoAddress;
    case Match::LastTry::None:
    case Match::LastTry::Failed:
        break;
    }
    return ReportState::Queued;
}

bool isWaiting(ReportState state)
{
    return state != ReportState::Sent && state != ReportState::Refused
           && state != ReportState::Imported;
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
    case Result::AbortedWon:
    case Result::AbortedLost:
    case Result::Aborted:
        return QStringLiteral("Aborted");
    case Result::AgainstComputer:
        return QStringLiteral("Against the computer");
    case Result::LobbyQuit:
        return QStringLiteral("Left in the lobby");
    case Result::Watched:
        break;
    }
    return QStringLiteral("Watched");
}

QString modeText(Mode mode)
{
    return Match::modeText(mode);
}

QString reportStateText(ReportState state)
{
    switch (state) {
    case ReportState::Unsaved:
        return QStringLiteral("unsaved");
    case ReportState::Queued:
        break;
    case ReportState::Sending:
        return QStringLiteral("sending");
    case ReportState::Sent:
        return QStringLiteral("accepted");
    case ReportState::Refused:
        return QStringLiteral("refused");
    case ReportState::NoAddress:
        return QStringLiteral("no address");
    case ReportState::Imported:
        return QStringLiteral("imported");
    }
    return QStringLiteral("waiting");
}

} // namespace MatchFacts

namespace MatchFacts {

QString shownRaceName(int race)
{
    switch (race) {
    case 0:
        //: A race of the game.
        return QCoreApplication::translate("MatchFacts", "Chaos");
    case 1:
        //: A race of the game.
        return QCoreApplication::translate("MatchFacts", "Eldar");
    case 2:
        //: A race of the game.
        return QCoreApplication::translate("MatchFacts", "Imperial Guard");
    case 3:
        //: A race of the game.
        return QCoreApplication::translate("MatchFacts", "Orks");
    case 4:
        //: A race of the game.
        return QCoreApplication::translate("MatchFacts", "Space Marines");
    case 5:
        //: A race of the game.
        return QCoreApplication::translate("MatchFacts", "Tyranids");
    default:
        return QString();
    }
}

QString shownResultText(Result result)
{
    switch (result) {
    case Result::Won:
        //: The match's result for the user.
        return QCoreApplication::translate("MatchFacts", "Won");
    case Result::Lost:
        //: The match's result for the user.
        return QCoreApplication::translate("MatchFacts", "Lost");
    case Result::AbortedWon:
    case Result::AbortedLost:
    case Result::Aborted:
        //: The match's result for the user: it was abandoned.
        return QCoreApplication::translate("MatchFacts", "Aborted");
    case Result::AgainstComputer:
        //: The match's result for the user: played with a computer player.
        return QCoreApplication::translate("MatchFacts", "Against the computer");
    case Result::LobbyQuit:
        //: The match's result for the user: the game was left before the match began.
        return QCoreApplication::translate("MatchFacts", "Left in the lobby");
    case Result::Watched:
        break;
    }
    //: The match's result for the user: only watched it.
    return QCoreApplication::translate("MatchFacts", "Watched");
}

QString shownModeText(Mode mode)
{
    switch (mode) {
    case Mode::OneVsOne:
        //: The match's mode: one player against one.
        return QCoreApplication::translate("MatchFacts", "1v1");
    case Mode::TwoVsTwo:
        //: The match's mode: two players against two.
        return QCoreApplication::translate("MatchFacts", "2v2");
    case Mode::ThreeVsThree:
        //: The match's mode: three players against three.
        return QCoreApplication::translate("MatchFacts", "3v3");
    case Mode::LastStand:
        //: The match's mode: the game's Last Stand, players together against waves.
        return QCoreApplication::translate("MatchFacts", "laststand");
    case Mode::None:
        break;
    }
    return QString();
}

} // namespace MatchFacts
