#pragma once

#include "analysis/historystatistics.h"

#include <QAbstractTableModel>
#include <QVector>

// The opponents of one account as a table: a model over the statistics' own
// list, each text made when it is asked for, so that thousands of opponents
// cost no items. Sorting orders the rows by what is behind the texts (the
// case-folded name, the numbers, the time), equal ones keeping their order;
// the numbers are also in Qt::UserRole.
class OpponentModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Name, Games, Wins, Losses, Ratio, LastPlayed, ColumnCount };

    explicit OpponentModel(QObject *parent = nullptr);

    // Shows these opponents, in this order.
    void setOpponents(const QVector<HistoryStatistics::Opponent> &opponents);
    const HistoryStatistics::Opponent &at(int row) const { return rows.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QVector<HistoryStatistics::Opponent> rows;
};
