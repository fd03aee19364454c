/*
 * Shows the match history as a Qt table, working out each cell from the history when a view asks
 * for it. The history's signals become model signals: the pair around added rows opens and closes
 * an insertion or a reset, and a changed report state or player name refreshes one cell. data()
 * checks the index and passes on to cell(), which answers the roles that hold for the whole row
 * before those that depend on the column. The names go through sides(), which splits the players,
 * and playersText(), which joins them. The static text functions take the current time as an
 * argument instead of reading the clock.
 */
#include "matchlistmodel.h"

#include "analysis/localformat.h"
#include "analysis/matchfacts.h"
#include "matchhistory.h"
#include "scanner/mapnames.h"
#include "scanner/match.h"

namespace {

// "21:14" today, "2026-03-13 23:59" on another day.
QString clockTime(const QDateTime &when, const QDateTime &now)
{
    // The dates are compared as they stand, so both times must be in the same zone; the callers
    // convert with toLocalTime() first.
    return when.date() == now.date() ? LocalFormat::time(when.time()) : LocalFormat::dateTime(when);
}

} // namespace

MatchListModel::MatchListModel(const MatchHistory *history, QObject *parent)
    : QAbstractTableModel(parent)
    , matches(history)
{
    // rowCount() reads the history live, so this signal has to come before the rows are there and
    // matchesAdded after. 1000 rows added to a list of 5 reset the model; 999 rows, or any number
    // added to an empty list, are inserted. The last row is inclusive: 3 rows from row 5 on are
    // announced as 5 to 7.
    connect(history, &MatchHistory::matchesAboutToBeAdded, this, [this](int first, int count) {
        // Many rows among many (a history imported): a sorted view would
        // place them one by one, each a signal of its own, for seconds; a
        // reset sorts them all at once.
        resetting = first > 0 && count >= largeBatch;
        if (resetting)
            beginResetModel();
        else
            beginInsertRows(QModelIndex(), first, first + count - 1);
    });
    connect(history, &MatchHistory::matchesAdded, this, [this] {
        // The choice made at the start is kept in the flag, because Qt needs the end call that
        // matches the begin call.
        if (resetting)
            endResetModel();
        else
            endInsertRows();
        resetting = false;
    });
    // No roles are named in dataChanged, so a view reads text, tooltip and the other roles of the
    // cell again.
    connect(history, &MatchHistory::reportStateChanged, this, [this](int row) {
        emit dataChanged(index(row, StatusColumn), index(row, StatusColumn));
    });
    // A new name also shifts where the user's own name stands; OwnNameRole belongs to the same
    // cell and is refreshed with it.
    connect(history, &MatchHistory::playersChanged, this, [this](int row) {
        emit dataChanged(index(row, PlayersColumn), index(row, PlayersColumn));
    });
}

int MatchListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : matches->count();
}

int MatchListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section indexes the array below, so it is checked first. Row headers are left to the
    // base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The entries follow the order of the Column enum. They hold the untranslated words, which
    // tr() translates on each call, so a changed language shows at the next request.
    static const struct
    {
        const char *text;
        int width;
    } columns[ColumnCount] = {{QT_TR_NOOP("Match ID"), 70}, {QT_TR_NOOP("Mode"), 50},
                              {QT_TR_NOOP("Players"), 260}, {QT_TR_NOOP("Map"), 140},
                              {QT_TR_NOOP("Duration"), 0},  {QT_TR_NOOP("Status"), 0},
                              {QT_TR_NOOP("Time"), 0}};
    switch (role) {
    case Qt::DisplayRole:
        return tr(columns[section].text);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft);
    case HeaderWidthRole:
        return columns[section].width;
    default:
        return QVariant();
    }
}

QVariant MatchListModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid, out of range or from another model ends here, so the row can be
    // used on the history directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    return cell(matches->at(index.row()), index.row(), index.column(), role);
}

// Players keep the order they have in the match. `first` and `second` must point to lists;
// `watchers` and `own` may be null.
void MatchListModel::sides(const Match &match, QStringList *first, QStringList *second,
                           QStringList *watchers, int *own, bool steamIds) const
{
    int ownSide = -1;
    int ownIndex = -1;
    for (const Player &player : match.players) {
        bool known = true;
        QString name = matches->nameOf(player, &known);
        if (steamIds) {
            // The name is isolated before the Steam id is added, so the id stays outside the
            // marks. Without `steamIds` the name is left bare, since playersText() adds the marks
            // itself.
            name = isolated(name);
            if (!known && !player.steamId.isEmpty())
                //: After a player's name in the tooltip: %1 is the player's Steam id.
                name += tr(" (Steam id %1)").arg(QString::fromUtf8(player.steamId));
        }
        // Observers are left out before the reporter flag is looked at, so a user who only watched
        // gets -1 in `own`.
        if (player.team == -1) {
            if (watchers)
                watchers->append(name);
            continue;
        }
        QStringList *side = player.team == 0 ? first : second;
        // As for the result: a later flagged player wins.
        if (player.isReporter) {
            ownSide = player.team == 0 ? 0 : 1;
            // Taken before the name is appended, so the size is the index the name is about to
            // get.
            ownIndex = side->size();
        }
        side->append(name);
    }
    // Only now is the length of the first side final. With 2 players there, a user at index 1 of
    // the second side gets 2 + 1 = 3.
    if (own)
        *own = ownSide < 0 ? -1 : ownSide == 0 ? ownIndex : first->size() + ownIndex;
}

// `match` must be the match of `row`: some answers come from the match itself, others are looked
// up in the history by row.
QVariant MatchListModel::cell(const Match &match, int row, int column, int role) const
{
    if (role == KeyRole)
        return match.matchKey();
    if (role == ResultRole)
        return int(matches->result(row));
    if (role == SideRole)
        return int(matches->side(row));
    if (role == ReportStateRole)
        return int(matches->reportState(row));
    if (role == SavedRole)
        return matches->isSaved(row);
    // A screen reader hears in every cell what the row's colour and icon show.
    if (role == Qt::AccessibleDescriptionRole)
        return resultDescription(int(matches->result(row)));
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (column) {
    case IdColumn:
        if (text)
            return match.matchKey();
        if (role == Qt::AccessibleTextRole)
            return match.matchKey() + QStringLiteral(", ")
                   + MatchFacts::resultText(matches->result(row));
        // Sorts by number, not by text. Going through quint32 keeps an id with the top bit set
        // from turning negative: -1 sorts as 4294967295.
        if (role == SortRole)
            return qint64(quint32(match.id));
        if (role == Qt::ToolTipRole)
            return resultDescription(int(matches->result(row)));
        break;
    case ModeColumn:
        if (text)
            return MatchFacts::shownModeText(match.mode());
        if (role == SortRole)
            return match.modeText();
        if (role == Qt::ToolTipRole && match.mode() == Match::Mode::None)
            //: %1 is how many human players the match had; no mode has that count.
            return tr("%1 humans: no mode").arg(match.humans);
        break;
    case PlayersColumn:
        if (text || role == SortRole) {
            QStringList first;
            QStringList second;
            sides(match, &first, &second, nullptr);
            return playersText(first, second);
        }
        if (role == Qt::AccessibleTextRole) {
            // The own name, bold on the screen, said as such.
            QStringList first;
            QStringList second;
            int own = -1;
            sides(match, &first, &second, nullptr, &own);
            QPair<int, int> place;
            QString players = playersText(first, second, own, &place);
            // A length of 0 means there is no own name to mark. For "Al" standing first the place
            // is (1, 2), so the words go in at 3, just before the closing mark.
            if (place.second > 0)
                players.insert(place.first + place.second, tr(" (you)"));
            return players;
        }
        if (role == OwnNameRole) {
            QStringList first;
            QStringList second;
            int own = -1;
            sides(match, &first, &second, nullptr, &own);
            QPair<int, int> place;
            playersText(first, second, own, &place);
            // The place fits the display text because both are built from the same lists by the
            // same function.
            return QVariant::fromValue(place);
        }
        if (role == Qt::ToolTipRole) {
            QStringList first;
            QStringList second;
            QStringList watchers;
            sides(match, &first, &second, &watchers, nullptr, true);
            QStringList tip;
            // A group without names gets no line, so a match without observers shows no empty
            // heading.
            const auto line = [&tip](const QString &title, const QStringList &names) {
                if (!names.isEmpty())
                    tip.append(title + names.join(QStringLiteral(", ")));
            };
            line(tr("Team 1: "), first);
            line(tr("Team 2: "), second);
            line(tr("Observers: "), watchers);
            return tip.join(QLatin1Char('\n'));
        }
        break;
    case MapColumn:
        if (text || role == SortRole)
            return mapDisplayName(match.map);
        if (role == MapRole || role == Qt::ToolTipRole)
            return match.map;
        break;
    case DurationColumn:
        if (text)
            return match.durationText();
        // The frame count sorts as a number, where the text would be compared character by
        // character.
        if (role == SortRole)
            return qint64(match.frames);
        break;
    case StatusColumn:
        if (text || role == SortRole)
            return reportStateText(match, int(matches->reportState(row)), QDateTime::currentDateTime())
                .first;
        if (role == Qt::ToolTipRole)
            return reportStateText(match, int(matches->reportState(row)), QDateTime::currentDateTime())
                .second;
        break;
    case TimeColumn:
        if (text)
            return LocalFormat::dateTime(QDateTime::fromMSecsSinceEpoch(matches->endedMsecs(row)));
        if (role == SortRole)
            return matches->endedMsecs(row);
        if (role == Qt::ToolTipRole)
            //: %1 is the time of day the game's log gives, such as 21:14:05.20.
            return tr("Ended at %1 by the game's log").arg(match.endedAt);
        break;
    default:
        break;
    }
    return QVariant();
}

QString MatchListModel::isolated(const QString &name)
{
    // U+2068 opens an isolate that takes its direction from the name, U+2069 closes it. Each is
    // one character, which playersText() counts on for its offsets.
    return QChar(0x2068) + name + QChar(0x2069);
}

QString MatchListModel::playersText(const QStringList &firstSide, const QStringList &secondSide)
{
    return playersText(firstSide, secondSide, -1, nullptr);
}

QString MatchListModel::playersText(const QStringList &firstSide, const QStringList &secondSide,
                                    int marked, QPair<int, int> *place)
{
    // Set before the early return, so the caller gets (-1, 0) also when there is no text.
    if (place)
        *place = qMakePair(-1, 0);
    // With one side empty there is nothing to put around "vs", and the text stays empty.
    if (firstSide.isEmpty() || secondSide.isEmpty())
        return QString();
    QString text;
    const int count = firstSide.size() + secondSide.size();
    for (int i = 0; i < count; ++i) {
        const bool first = i < firstSide.size();
        const QString &name = first ? firstSide.at(i) : secondSide.at(i - firstSide.size());
        if (i == firstSide.size())
            //: Between the two sides' players: "Alice, Bob vs Carol, Dave".
            text += tr(" vs ");
        else if (i > 0)
            text += QStringLiteral(", ");
        // The 1 skips the opening mark. In "Anna, Bo vs ..." with `marked` 1, the isolated "Anna"
        // takes 6 characters and the comma and space 2, so "Bo" stands at 9 with length 2.
        if (i == marked && place)
            *place = qMakePair(text.size() + 1, name.size());
        text += isolated(name);
    }
    return text;
}

// Returns the cell's word first and the tooltip second.
QPair<QString, QString> MatchListModel::reportStateText(const Match &match, int state,
                                                        const QDateTime &now)
{
    using MatchFacts::ReportState;
    // The cell keeps its short word; the tooltip says who failed and what
    // happens next.
    switch (ReportState(state)) {
    case ReportState::Sent:
        if (!match.reportedAt.isValid())
            //: The report's state: the league has the report.
            return {tr("OK"), tr("Reported to the league")};
        //: %1 is a time, or a date and time on another day.
        return {tr("OK"), tr("Reported at %1").arg(clockTime(match.reportedAt.toLocalTime(), now))};
    case ReportState::Sending:
        //: The report's state: on its way to the league.
        return {tr("sending..."), tr("Sending the report to the league")};
    case ReportState::Refused:
        //: The report's state: the league refused it for good.
        return {tr("Refused"),
                (match.reportError.isEmpty() ? tr("Refused by the league") : match.reportError)
                    + tr("\nNot sent again by itself: Send again (F5) tries once more.")};
    case ReportState::NoAddress:
        //: The report's state: not with the league yet.
        return {tr("not sent"), tr("Waiting for a league address")};
    case ReportState::Imported:
        return {tr("Imported"),
                tr("Not sent from this machine: imported from another history whose report "
                   "the league has not accepted.")};
    case ReportState::Unsaved:
        return {tr("not sent"),
                tr("Not yet saved: the match is kept in memory and its report is "
                   "sent once it is saved.")};
    // A queued report has several possible tooltips, chosen after the switch by its last try, its
    // reason and its next try.
    case ReportState::Queued:
        break;
    }
    // The reason is shown only when the last try failed and left one; otherwise the tooltip gives
    // just the next try, if a time is set.
    if (match.lastTry != Match::LastTry::Failed || match.reportError.isEmpty())
        return {tr("not sent"),
                match.nextTry.isValid()
                    //: %1 is a time, or a date and time on another day.
                    ? tr("Not sent yet, next try %1").arg(clockTime(match.nextTry.toLocalTime(), now))
                    : tr("Not sent yet")};
    // The reason says what happened ("League busy (503 Service Unavailable)").
    if (match.nextTry.isValid())
        //: %1 is why the report did not get through, %2 a time, or a date and time.
        return {tr("not sent"),
                tr("%1, next try %2").arg(match.reportError, clockTime(match.nextTry.toLocalTime(), now))};
    return {tr("not sent"), match.reportError};
}

QString MatchListModel::resultDescription(int result)
{
    using MatchFacts::Result;
    // Only results that count in no ratio are explained here; the others take the shared word from
    // MatchFacts.
    switch (Result(result)) {
    case Result::AbortedWon:
        return tr("Aborted (your side was named the winner; counts in no ratio)");
    case Result::AbortedLost:
        return tr("Aborted (the other side was named the winner; counts in no ratio)");
    case Result::Aborted:
        return tr("Aborted (no winner; counts in no ratio)");
    case Result::AgainstComputer:
        return tr("Against the computer (counts in no ratio)");
    default:
        break;
    }
    return MatchFacts::shownResultText(Result(result));
}

// Built from what is known: mode and map, either one alone, or "A match" when both are empty. The
// time is added only when `ended` is valid.
QString MatchListModel::matchTitle(const Match &match, const QDateTime &ended, const QDateTime &now)
{
    // "2v2 on Hive City, 21:14": how a player remembers a match.
    QString title = MatchFacts::shownModeText(match.mode());
    const QString map = mapDisplayName(match.map);
    if (!map.isEmpty())
        //: %1 is the mode (such as 2v2), %2 the map.
        title = title.isEmpty() ? map : tr("%1 on %2").arg(title, map);
    if (title.isEmpty())
        title = tr("A match");
    if (ended.isValid())
        //: %1 names the match ("2v2 on Hive City"), %2 is when it ended.
        title = tr("%1, %2").arg(title, clockTime(ended.toLocalTime(), now));

    return title;
}

QString MatchListModel::matchTitle(int row) const
{
    // A row outside the list, such as the -1 that MatchHistory::rowOf() returns for an unknown
    // key, gives an empty title instead of an out-of-range access.
    if (row < 0 || row >= matches->count())
        return QString();
    return matchTitle(matches->at(row), QDateTime::fromMSecsSinceEpoch(matches->endedMsecs(row)),
                      QDateTime::currentDateTime());
}
