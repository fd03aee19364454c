/*
 * Presents one account's records as a table and narrows it by typed words. rebuild() copies the
 * records out of the directory into rows, and fill() adds to each the note, the tags and the
 * case-folded keys for sorting and searching. New matches rebuild every row, a changed note
 * refreshes one, and arriving names refresh them all in one go. The filter reads the rows directly
 * through lessThan() and searchTextAt() when its source is this model, and through item roles
 * otherwise.
 */
#include "playersmodel.h"

#include "matchhistory.h"
#include "playerdirectory.h"
#include "playernotes.h"

#include <QDateTime>
#include <QLocale>
#include <QTimer>

// The directory must come with notes and a history, since both are connected to here and the notes
// are read for each row.
PlayersModel::PlayersModel(PlayerDirectory *directory, QObject *parent)
    : QAbstractTableModel(parent)
    , directory(directory)
{
    rebuild();
    connect(directory, &PlayerDirectory::recordsChanged, this, &PlayersModel::rebuild);
    connect(directory->notes(), &PlayerNotes::changed, this, &PlayersModel::noteChanged);
    // Steam names arrive later than the matches, many at a time: the names
    // are taken once they have.
    connect(directory->history(), &MatchHistory::playersChanged, this, [this] {
        // Fifty names arriving in a burst cause one rename(): the first signal queues it for the
        // next pass of the event loop, and the others return here.
        if (renamePending)
            return;
        renamePending = true;
        QTimer::singleShot(0, this, &PlayersModel::rename);
    });
}

// The choice is kept even when that account has no records and another is shown in its place. Each
// rebuild() resolves it again, so the chosen account appears once it has matches. The rows are
// rebuilt only when the account shown would differ.
void PlayersModel::setAccount(const QByteArray &steamId)
{
    chosenAccount = steamId;
    if (directory->accountFor(steamId) != shownAccount)
        rebuild();
}

void PlayersModel::rebuild()
{
    // Views must hear of the reset before the rows are cleared, as their indexes stop being valid
    // with it.
    beginResetModel();
    rows.clear();
    shownAccount = directory->accountFor(chosenAccount);
    // No account leaves the table empty. The rows hold copies of the records, so they stay
    // readable while the book changes, up to the next rebuild.
    if (const PlayerRecords::Account *account = directory->records().account(shownAccount)) {
        rows.reserve(account->records.size());
        for (const PlayerRecords::Record &record : account->records) {
            Row row;
            row.record = record;
            row.name = directory->nameOf(record);
            fill(row);
            rows.push_back(std::move(row));
        }
    }
    endResetModel();
}

void PlayersModel::rename()
{
    // Cleared first, so that a name arriving from here on queues another pass.
    renamePending = false;
    for (Row &row : rows) {
        row.name = directory->nameOf(row.record);
        // The sort key and the search text are derived from the name and would go stale without
        // this.
        fill(row);
    }
    // Without rows, the last index would be row -1.
    if (!rows.empty())
        emit dataChanged(index(0, 0), index(int(rows.size()) - 1, ColumnCount - 1));
}

// Expects the record and the name to be set already, and derives the rest from them. Call it again
// after changing either.
void PlayersModel::fill(Row &row) const
{
    const MatchStore::PlayerNote note = directory->notes()->note(row.record.steamId);
    row.note = note.note;
    row.tags = note.tags;
    row.nameKey = row.name.toCaseFolded();
    // The line breaks keep the fields apart: "maxwell" does not match a player named "Max" whose
    // note starts with "well".
    row.search = (row.name + QLatin1Char('\n') + row.note + QLatin1Char('\n')
                  + row.tags.join(QLatin1Char('\n')))
                     .toCaseFolded();
}

void PlayersModel::noteChanged(const QByteArray &steamId)
{
    // Notes can be about players the shown account has not met; those have no row to refresh.
    const int at = rowOf(steamId);
    if (at < 0)
        return;
    fill(rows[size_t(at)]);
    emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
}

int PlayersModel::rowOf(const QByteArray &steamId) const
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].record.steamId == steamId)
            return int(i);
    }
    return -1;
}

QString PlayersModel::nameAt(int row) const
{
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)].name : QString();
}

int PlayersModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(rows.size());
}

int PlayersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

QString wonLost(const PlayerRecords::Tally &tally)
{
    return QStringLiteral("%1\u2013%2").arg(tally.wins).arg(tally.losses);
}

// Wins over decided games, for sorting; below every ratio when none was decided.
double ratio(const PlayerRecords::Tally &tally)
{
    const int decided = tally.wins + tally.losses;
    // The small deduction orders equal ratios by losses: 2–1 and 4–2 both give 0.666667, but lose
    // 0.000001 and 0.000002, so 2–1 ranks higher. Likewise 0–1 ranks above 0–5, and both stay
    // above the -1.0 of a player without decided games.
    return decided > 0 ? double(tally.wins) / decided - tally.losses * 1e-6 : -1.0;
}

} // namespace

QVariant PlayersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return QVariant();
    const Row &row = rows[size_t(index.row())];
    const PlayerRecords::Record &record = row.record;
    // The id and the search text belong to the row and are the same in every column.
    if (role == SteamIdRole)
        return record.steamId;
    if (role == SearchRole)
        return row.search;
    if (role == Qt::ToolTipRole && index.column() == NameColumn)
        return QString::fromLatin1(record.steamId);
    // Relies on the four number columns standing next to each other in the Column enum.
    if (role == Qt::TextAlignmentRole && index.column() >= AgainstColumn
        && index.column() <= WithRecordColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Sort values stay numbers where the cell shows formatted text, so that dates sort by time and
    // records by ratio instead of by their characters.
    if (role == SortRole) {
        switch (Column(index.column())) {
        case NameColumn:
            return row.name.toCaseFolded();
        case AgainstColumn:
            return record.against.games;
        case AgainstRecordColumn:
            return ratio(record.against);
        case WithColumn:
            return record.with.games;
        case WithRecordColumn:
            return ratio(record.with);
        case LastMetColumn:
            return record.lastMsecs;
        case RaceColumn:
            return MatchFacts::raceName(record.mostPlayedRace());
        case NoteColumn:
            return row.note.toCaseFolded();
        case TagsColumn:
            return row.tags.join(QStringLiteral(", ")).toCaseFolded();
        case ColumnCount:
            break;
        }
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    // Has no default, so a compiler can warn when a new column is not handled here.
    switch (Column(index.column())) {
    case NameColumn:
        return row.name;
    case AgainstColumn:
        return record.against.games;
    case AgainstRecordColumn:
        return wonLost(record.against);
    case WithColumn:
        return record.with.games;
    case WithRecordColumn:
        return wonLost(record.with);
    case LastMetColumn:
        return record.lastMsecs > 0
            ? QLocale().toString(QDateTime::fromMSecsSinceEpoch(record.lastMsecs).date(),
                                 QLocale::ShortFormat)
            : QString();
    case RaceColumn:
        return MatchFacts::shownRaceName(record.mostPlayedRace());
    case NoteColumn:
        // One line in the cell; the whole note is in the dialog.
        return QString(row.note).replace(QLatin1Char('\n'), QLatin1Char(' '));
    case TagsColumn:
        return PlayerNotes::tagsText(row.tags);
    case ColumnCount:
        break;
    }
    return QVariant();
}

// Both rows must be valid, as they are not checked. The name and number columns compare stored
// fields; race, note and tags fall through to the text that data() gives for sorting, so a new
// numeric column needs its own case here or 10 would sort before 9.
bool PlayersModel::lessThan(int left, int right, int column) const
{
    const Row &a = rows[size_t(left)];
    const Row &b = rows[size_t(right)];
    switch (Column(column)) {
    case NameColumn:
        return a.nameKey < b.nameKey;
    case AgainstColumn:
        return a.record.against.games < b.record.against.games;
    case AgainstRecordColumn:
        return ratio(a.record.against) < ratio(b.record.against);
    case WithColumn:
        return a.record.with.games < b.record.with.games;
    case WithRecordColumn:
        return ratio(a.record.with) < ratio(b.record.with);
    case LastMetColumn:
        return a.record.lastMsecs < b.record.lastMsecs;
    default:
        break;
    }
    return data(index(left, column), SortRole).toString()
           < data(index(right, column), SortRole).toString();
}

QVariant PlayersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers for the rest, such as the row numbers of a vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case NameColumn:
        return tr("Player");
    case AgainstColumn:
        return tr("Against");
    case AgainstRecordColumn:
        //: won–lost against the player
        return tr("Won\u2013lost against");
    case WithColumn:
        return tr("With");
    case WithRecordColumn:
        //: won–lost with the player as ally
        return tr("Won\u2013lost with");
    case LastMetColumn:
        return tr("Last met");
    case RaceColumn:
        return tr("Most played race");
    case NoteColumn:
        return tr("Note");
    case TagsColumn:
        return tr("Tags");
    case ColumnCount:
        break;
    }
    return QVariant();
}

PlayersFilter::PlayersFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // The sort role serves the fallback in lessThan(). Dynamic sorting moves or hides a row again
    // when the model reports changed data, for example after a note is edited.
    setSortRole(PlayersModel::SortRole);
    setDynamicSortFilter(true);
}

// Folds case the same way as the search text, which the plain contains() in filterAcceptsRow()
// depends on. An added space alone, as in "max ", gives the same words and skips the filtering.
void PlayersFilter::setText(const QString &text)
{
    const QStringList typed = text.toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (typed == words)
        return;
    words = typed;
    invalidateFilter();
}

bool PlayersFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (const auto *players = qobject_cast<const PlayersModel *>(sourceModel()))
        return players->lessThan(left.row(), right.row(), left.column());
    return QSortFilterProxyModel::lessThan(left, right);
}

// Every word has to occur, in any order and any field: "max rush" finds a player named Max with
// the tag "rusher". Without words, all rows pass.
bool PlayersFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (words.isEmpty())
        return true;
    const auto *players = qobject_cast<const PlayersModel *>(sourceModel());
    const QString search = players ? players->searchTextAt(sourceRow)
                                   : sourceModel()
                                         ->index(sourceRow, 0, sourceParent)
                                         .data(PlayersModel::SearchRole)
                                         .toString();
    for (const QString &word : words) {
        if (!search.contains(word))
            return false;
    }
    return true;
}
