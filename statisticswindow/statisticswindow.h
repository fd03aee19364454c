#pragma once

#include "analysis/historystatistics.h"

#include <QWidget>

class ChartWidget;
class MatchFilterProxy;
class OpponentModel;
class QComboBox;
class QLabel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimer;

// What the matches shown in the list teach: per mode, map and own race, the
// own race against each opposing race, per opponent (sortable), and a chart
// of the win ratio per week and the matches per day. It follows the list's
// filter. One Steam account at a time: with several, the player picks whose.
class StatisticsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsWindow(MatchFilterProxy *proxy, QWidget *parent = nullptr);

    // Computes everything again from the matches shown now.
    void refresh();

    // Columns of the opponents' table.
    enum OpponentColumn { OpponentName, OpponentGames, OpponentWins, OpponentLosses,
                          OpponentRatio, OpponentLastPlayed };
    // The data behind the tables; numbers are in Qt::UserRole, texts shown.
    QStandardItemModel *modeModel() const { return modes; }
    QStandardItemModel *mapModel() const { return maps; }
    QStandardItemModel *raceModel() const { return races; }
    QStandardItemModel *matrixModel() const { return matrix; }
    OpponentModel *opponentModel() const { return opponents; }
    ChartWidget *chart() const { return chartWidget; }
    QComboBox *accountBox() const { return account; }
    QLabel *summaryLabel() const { return summary; }
    const HistoryStatistics &statistics() const { return stats; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showAccount();

    MatchFilterProxy *proxy;
    HistoryStatistics stats;
    QComboBox *account;
    QLabel *summary;
    QTabWidget *tabs;
    QStandardItemModel *modes;
    QStandardItemModel *maps;
    QStandardItemModel *races;
    QStandardItemModel *matrix;
    OpponentModel *opponents;
    ChartWidget *chartWidget;
    QTimer *later;
    // The tables the player may sort: kept in the order their arrows show.
    QList<QTableView *> sortedViews;
    // The tables with names in their first column.
    QList<QTableView *> namedViews;
    QTableView *matrixView = nullptr;
    bool stale = true;
    bool placed = false;
};
