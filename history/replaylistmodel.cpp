/*
 * Shows the library's files as table rows, each joined by file name with a match in the history.
 * The file data is read live from the library, while the row count and the joined history rows are
 * kept here and renewed when the library signals a change. New files or removals reset the whole
 * model; new pins or matches only announce changed cells. data() answers the roles that hold for a
 * whole row first, then goes by column for display and sorting.
 */
#include "replaylistmodel.h"

#include "matchhistory.h"
#include "replaylibrary.h"
#include "analysis/matchfacts.h"

#include <QLocale>

ReplayListModel::ReplayListModel(ReplayLibrary *library, MatchHistory *history, QObject *parent)
    : QAbstractTableModel(parent)
    , library(library)
    , history(history)
{
    connect(library, &ReplayLibrary::listed, this, &ReplayListModel::reset);
    connect(library, &ReplayLibrary::removed, this, &ReplayListModel::reset);
    connect(library, &ReplayLibrary::pinsChanged, this, [this] {
        // The signal's file names are not traced to rows; the whole column is announced. With no
        // rows there is no valid index to send.
        if (shown > 0)
            emit dataChanged(index(0, PinnedColumn), index(shown - 1, PinnedColumn));
    });
    if (history) {
        // A match registered later may be the one of a file listed already.
        connect(history, &MatchHistory::matchesAdded, this, [this] {
            // The files stay the same and only their matches may differ, so no reset is needed and
            // a view keeps its selection. The join comes first, since views read the new data as
            // soon as they are told.
            joinRows();
            if (shown > 0)
                emit dataChanged(index(0, 0), index(shown - 1, ColumnCount - 1));
        });
    }
    shown = library->files().size();
    joinRows();
}

void ReplayListModel::joinRows()
{
    const QVector<ReplayFile> &files = library->files();
    historyRows.resize(files.size());
    for (int i = 0; i < files.size(); ++i)
        historyRows[i] = history ? library->rowOf(files.at(i).fileName) : -1;
}

void ReplayListModel::reset()
{
    beginResetModel();
    // The count may change only between the begin and end calls, or views would hold indexes to
    // rows that are gone.
    shown = library->files().size();
    joinRows();
    endResetModel();
}

int ReplayListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shown;
}

int ReplayListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReplayListModel::data(const QModelIndex &index, int role) const
{
    // The library changes its list before it signals, so `shown` can be larger than the list for a
    // moment; both bounds are checked.
    if (!index.isValid() || index.row() >= shown || index.row() >= library->files().size())
        return QVariant();
    const ReplayFile &file = library->files().at(index.row());
    // Without a history each joined row is -1, so `match` stays null and `history` is not touched
    // below.
    const int row = historyRows.value(index.row(), -1);
    const Match *match = row >= 0 ? &history->at(row) : nullptr;

    switch (role) {
    case FileNameRole:
        return file.fileName;
    case KnownRole:
        return match != nullptr;
    case BytesRole:
        return file.size;
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case Qt::DisplayRole:
    case SortRole:
        break;
    default:
        return QVariant();
    }

    const bool sorting = role == SortRole;
    switch (index.column()) {
    case DateColumn: {
        const qint64 ended = match ? history->endedMsecs(row) : 0;
        // Sorting asks for every row many times: no time zone on that path.
        if (sorting)
            return ended > 0 ? ended : file.modifiedMs;
        const QDateTime when = ended > 0 ? QDateTime::fromMSecsSinceEpoch(ended) : file.modified;
        return QLocale().toString(when, QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    case ModeColumn:
        return match ? MatchFacts::modeText(match->mode()) : QString();
    case MapColumn:
        return match ? MatchFacts::mapName(match->map) : QString();
    case PlayersColumn: {
        if (!match)
            return QString();
        QStringList names;
        for (const Player &player : match->players) {
            if (!player.isObserver)
                names.append(history->nameOf(player));
        }
        return names.join(QStringLiteral(", "));
    }
    case ResultColumn:
        if (!match)
            return tr("No match known");
        return MatchFacts::shownResultText(history->result(row));
    case SizeColumn:
        if (sorting)
            return file.size;
        return ReplayLibrary::sizeText(file.size);
    case PinnedColumn: {
        const bool pinned = library->isPinned(file.fileName);
        if (sorting)
            return pinned;
        return pinned ? tr("Pinned") : QString();
    }
    case FileColumn:
        return file.fileName;
    default:
        return QVariant();
    }
}

QVariant ReplayListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case DateColumn:
        return tr("Date");
    case ModeColumn:
        return tr("Mode");
    case MapColumn:
        return tr("Map");
    case PlayersColumn:
        return tr("Players");
    case ResultColumn:
        return tr("Result");
    case SizeColumn:
        return tr("Size");
    case PinnedColumn:
        return tr("Pinned");
    case FileColumn:
        return tr("File");
    default:
        return QVariant();
    }
}
