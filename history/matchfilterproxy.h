#pragma once

#include "analysis/matchfilter.h"

#include <QDateTime>
#include <QSortFilterProxyModel>
#include <QVector>

#include <functional>
#include <vector>

class Match;
class MatchHistory;
class MatchListModel;

// The list as the player narrows and orders it: one proxy that sorts by the
// model's sort role and keeps the rows a MatchFilter accepts. Each row is
// judged from the match in the history, never from the cells' texts.
class MatchFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit MatchFilterProxy(QObject *parent = nullptr);

    // The list model over the history; its rows are the history's rows.
    void setListModel(MatchListModel *model);
    MatchListModel *listModel() const { return list; }

    // Applies the filter at once; an equal filter changes nothing.
    void setMatchFilter(const MatchFilter &filter);
    const MatchFilter &matchFilter() const { return current; }

    // What "today" is for the period; the default is the clock.
    void setClock(std::function<QDateTime()> clock) { now = std::move(clock); }
    QDateTime currentTime() const { return now ? now() : QDateTime::currentDateTime(); }

    // The names the filter matches and the statistics show: Steam's, else none.
    NameLookup names() const;

    // The matches shown, in the order shown.
    QVector<const Match *> shownMatches() const;
    // The matches of the given proxy rows, in the order given.
    QVector<const Match *> matchesAt(const QList<int> &rows) const;
    // How many matches the history holds, shown or not.
    int totalCount() const;
    // The status bar's ratios and play time over the matches shown, after
    // how many they are: "Shown: 312 of 4,210 matches   1v1 0.45 · ...".
    QString shownStatisticsText() const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The rows shown may be other ones now (a filter, new matches).
    void shownChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // The order of the maps' display names, by the index's map entries.
    const std::vector<int> &mapOrder() const;
    // The players' text of the row, as the list shows and sorts it.
    QString playersKey(int row) const;
    // Ranks every row by its players' text; rows renamed or added later
    // are compared by their text until the next ranking.
    void rankPlayers();
    void forgetPlayers();

    MatchListModel *list = nullptr;
    MatchFilter current;
    IndexedFilter judge; // the current filter over the history's index
    std::function<QDateTime()> now;
    NameLookup lookup; // made once: the filter asks it for every row
    QDateTime filterTime;
    bool shownChangePending = false; // "now" of the last filtering, so rows agree with each other
    // Kept so that a sort by a text column compares kept keys instead of
    // making two cells' texts for each of a million comparisons.
    mutable std::vector<int> mapRanks;
    mutable std::vector<QString> playersKeys; // while the list is sorted by players
    mutable std::vector<bool> playersKnown;
    std::vector<quint32> playersRanks; // noRank: compared by the text
    int unrankedPlayers = 0;
    QMetaObject::Connection playersChangedConnection;
};
