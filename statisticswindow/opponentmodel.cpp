/*
 * Presents a list of opponents as a flat table and reorders the list itself when a column is
 * sorted. The rows are the model's own list, and both display and sorting read from it, so a row
 * number means a place in that list until the next sort or refill. Sorting first works out an
 * order of row numbers from one key per opponent, then rebuilds the list and moves the persistent
 * indexes along with it. Filling the model does not sort: whoever calls setOpponents must call
 * sort afterwards if an order is to be kept.
 */
#include "opponentmodel.h"

#include "analysis/localformat.h"
#include "history/matchhistory.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// An opponent whose Steam name is not known yet reads as the list shows him.
QString shownName(const HistoryStatistics::Opponent &opponent)
{
    return opponent.name.isEmpty() ? MatchHistory::placeholderName(opponent.steamId)
                                   : opponent.name;
}

// The latest match against them, read as the local date and time it is:
// converting thousands of them through the time zone would slow the window.
qint64 lastPlayedKey(const QDateTime &when)
{
    // No valid time gives the smallest key, so such opponents come first in ascending order and
    // last in descending.
    if (!when.isValid())
        return std::numeric_limits<qint64>::min();
    // Days times the 86400000 milliseconds of a day, plus the time of day: the last millisecond of
    // day N gives N * 86400000 + 86399999, and the midnight after it is exactly one more.
    // toJulianDay() returns 64 bits, so the product does not overflow an int.
    return when.date().toJulianDay() * 86400000 + when.time().msecsSinceStartOfDay();
}

QString lastPlayedText(const QDateTime &when)
{
    if (!when.isValid())
        return QString();
    return LocalFormat::dateTime(when);
}

// Returns row numbers, not keys: the element at a place is the old row that belongs there. Keys 5,
// 9, 5 in descending order give 1, 0, 2. Descending swaps the operands instead of reversing an
// ascending result, which would turn equal rows round.
template<typename Key>
std::vector<int> orderBy(const std::vector<Key> &keys, Qt::SortOrder order)
{
    std::vector<int> rows(keys.size());
    std::iota(rows.begin(), rows.end(), 0);
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(),
                         [&keys](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&keys](int a, int b) { return keys[std::size_t(b)] < keys[std::size_t(a)]; });
    return rows;
}

// Makes each key once, before sorting, so that costly ones such as folded names are not built
// again in every comparison. The two-argument call at the end picks the overload above.
template<typename Key, typename KeyOf>
std::vector<int> orderBy(const QVector<HistoryStatistics::Opponent> &opponents, Qt::SortOrder order,
                         KeyOf keyOf)
{
    std::vector<Key> keys;
    keys.reserve(std::size_t(opponents.size()));
    for (const HistoryStatistics::Opponent &opponent : opponents)
        keys.push_back(keyOf(opponent));
    return orderBy(keys, order);
}

} // namespace

OpponentModel::OpponentModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void OpponentModel::setOpponents(const QVector<HistoryStatistics::Opponent> &opponents)
{
    // A reset drops the views' selection and persistent indexes, which could not be matched to the
    // new list.
    beginResetModel();
    rows = opponents;
    endResetModel();
}

int OpponentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int OpponentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OpponentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles stand in the order of the Column enum and must change with it. They are only
    // marked here and translated at each call.
    static const char *const titles[ColumnCount]
        = {QT_TR_NOOP("Opponent"), QT_TR_NOOP("Games"),     QT_TR_NOOP("Wins"),
           QT_TR_NOOP("Losses"),   QT_TR_NOOP("Win ratio"), QT_TR_NOOP("Last played")};
    return tr(titles[section]);

}

Qt::ItemFlags OpponentModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant OpponentModel::data(const QModelIndex &index, int role) const
{
    // Past this check the row and column are within the table, which rows.at() below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const HistoryStatistics::Opponent &opponent = rows.at(index.row());
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    // Shared by the three count columns: a string to show, the bare int under Qt::UserRole so that
    // it compares as a number, and right alignment.
    const auto number = [&](int value) -> QVariant {
        if (text)
            return QString::number(value);
        if (role == Qt::UserRole)
            return value;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    };
    switch (index.column()) {
    case Name:
        if (text)
            return shownName(opponent);
        if (role == Qt::UserRole)
            return shownName(opponent).toCaseFolded();
        if (role == Qt::ToolTipRole)
            return QString::fromLatin1(opponent.steamId);
        break;
    case Games:
        return number(opponent.tally.games);
    case Wins:
        return number(opponent.tally.wins);
    case Losses:
        return number(opponent.tally.losses);
    case Ratio: {
        const double ratio = opponent.tally.ratio();
        // A negative ratio means there is none to show and reads as an en dash. Qt::UserRole still
        // hands out the negative number, so these rows sort below a ratio of 0.
        if (text)
            return ratio < 0 ? QString(QChar(0x2013)) : LocalFormat::number(ratio, 2);
        if (role == Qt::UserRole)
            return ratio;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    case LastPlayed:
        if (text)
            return lastPlayedText(opponent.lastPlayed);
        if (role == Qt::UserRole)
            return lastPlayedKey(opponent.lastPlayed);
        break;
    default:
        break;
    }
    return QVariant();
}

void OpponentModel::sort(int column, Qt::SortOrder order)
{
    using Opponent = HistoryStatistics::Opponent;
    // Stays a plan until the switch is done: an unknown column returns before any signal is sent
    // or row moved.
    std::vector<int> placed;
    switch (column) {
    case Name:
        placed = orderBy<QString>(rows, order,
                                  [](const Opponent &o) { return shownName(o).toCaseFolded(); });
        break;
    case Games:
        placed = orderBy<int>(rows, order, [](const Opponent &o) { return o.tally.games; });
        break;
    case Wins:
        placed = orderBy<int>(rows, order, [](const Opponent &o) { return o.tally.wins; });
        break;
    case Losses:
        placed = orderBy<int>(rows, order, [](const Opponent &o) { return o.tally.losses; });
        break;
    case Ratio:
        placed = orderBy<double>(rows, order, [](const Opponent &o) { return o.tally.ratio(); });
        break;
    case LastPlayed:
        placed = orderBy<qint64>(rows, order,
                                 [](const Opponent &o) { return lastPlayedKey(o.lastPlayed); });
        break;
    default:
        return;
    }

    // Must be sent before the rows change, so that views can store their selection and current
    // cell as persistent indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<Opponent> sorted;
    sorted.reserve(rows.size());
    // The inverse of placed, from old row to new. If placed is 2, 0, 1, old row 2 goes to place 0,
    // old row 0 to 1 and old row 1 to 2, so newRow is 1, 2, 0.
    std::vector<int> newRow(placed.size());
    for (std::size_t place = 0; place < placed.size(); ++place) {
        sorted.append(rows.at(placed[place]));
        newRow[std::size_t(placed[place])] = int(place);
    }
    rows = sorted;
    // These indexes still carry the old row numbers, which is what newRow is looked up by. Mapping
    // them keeps a selection on the same opponent rather than on the same line.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(this->index(newRow[std::size_t(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
