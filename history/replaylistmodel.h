#pragma once

#include <QAbstractTableModel>
#include <QVector>

class MatchHistory;
class ReplayLibrary;

// The archived replays as a table: each file with its match (when the
// history knows it), its size and whether it is pinned. Follows the library.
class ReplayListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DateColumn, ModeColumn, MapColumn, PlayersColumn, ResultColumn, SizeColumn,
                  PinnedColumn, FileColumn, ColumnCount };
    enum Role {
        FileNameRole = Qt::UserRole + 1, // the file's name in the archive
        SortRole,                        // what the column sorts by
        KnownRole,                       // whether the history knows the match
        BytesRole,
    };

    ReplayListModel(ReplayLibrary *library, MatchHistory *history, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void reset();
    // Joins the files with the history once, not at every look of a sort.
    void joinRows();

    ReplayLibrary *library;
    MatchHistory *history;
    int shown = 0;
    QVector<int> historyRows; // per file: the history's row of its match, or -1
};
