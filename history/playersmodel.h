#pragma once

#include "analysis/playerrecords.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

class PlayerDirectory;

// Everyone one account played with or against, a row per player: the
// record against and with them, the last meeting, the race they played most
// and the user's note and tags. Follows the history and the notes.
class PlayersModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NameColumn,
        AgainstColumn,
        AgainstRecordColumn,
        WithColumn,
        WithRecordColumn,
        LastMetColumn,
        RaceColumn,
        NoteColumn,
        TagsColumn,
        ColumnCount
    };
    enum Role {
        SortRole = Qt::UserRole + 1, // a number or a case-folded text
        SteamIdRole,
        SearchRole, // name, note and tags, case-folded
    };

    explicit PlayersModel(PlayerDirectory *directory, QObject *parent = nullptr);

    // The account whose records are shown (empty: the one with the most
    // matches).
    void setAccount(const QByteArray &steamId);
    QByteArray account() const { return shownAccount; }
    // The row of the player, or -1.
    int rowOf(const QByteArray &steamId) const;
    QString nameAt(int row) const;
    const QString &searchTextAt(int row) const { return rows[size_t(row)].search; }
    // Whether row `left` sorts before row `right` by the column, without
    // making a value of every cell for each of many comparisons.
    bool lessThan(int left, int right, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        PlayerRecords::Record record;
        QString name;
        QString note;
        QStringList tags;
        QString search;
        QString nameKey; // case-folded, for sorting
    };
    void rebuild();
    void fill(Row &row) const;
    void noteChanged(const QByteArray &steamId);
    void rename();

    PlayerDirectory *directory;
    QByteArray chosenAccount;
    QByteArray shownAccount;
    std::vector<Row> rows;
    bool renamePending = false;
};

// The players' list as sorted and narrowed by words found in a player's
// name, note or tags.
class PlayersFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit PlayersFilter(QObject *parent = nullptr);
    void setText(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QStringList words; // case-folded
};
