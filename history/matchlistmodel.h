#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QPair>
#include <QStringList>

#include "analysis/matchfacts.h"

class Match;
class MatchHistory;

// The history as a table: one row per registered match, in the order of
// registration (a QSortFilterProxyModel sorts it). Every text is computed
// when it is asked for; nothing is copied out of the history.
class MatchListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { IdColumn, ModeColumn, PlayersColumn, MapColumn, DurationColumn, StatusColumn,
                  TimeColumn, ColumnCount };
    enum Role {
        SortRole = Qt::UserRole + 1,  // what a column sorts by
        MapRole,                      // the map as the log recorded it
        ResultRole,                   // MatchFacts::Result of the row, as an int
        SideRole,                     // MatchFacts::Side of the row: its colour
        ReportStateRole,              // MatchFacts::ReportState of the row
        KeyRole,                      // the match key
        HeaderWidthRole,              // the designed width of a column, 0 for none
        SavedRole,                    // false while the match waits for the store
        OwnNameRole,                  // Players: where the user's name stands in the text
    };

    explicit MatchListModel(const MatchHistory *history, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const MatchHistory *history() const { return matches; }

    // "Anna, Bo vs Cid, Dee": the names of team 0, then those of the others,
    // each name isolated so that one written right to left stays in its place.
    static QString playersText(const QStringList &firstSide, const QStringList &secondSide);
    // The same text, and where in it the name numbered `marked` (counted
    // over both sides, the first side first) stands: its first character and
    // length, without the isolating marks; (-1, 0) when it is not shown.
    static QString playersText(const QStringList &firstSide, const QStringList &secondSide,
                               int marked, QPair<int, int> *place);
    static QString isolated(const QString &name);
    // Status cell text and tooltip for a match's report state, at `now`.
    static QPair<QString, QString> reportStateText(const Match &match, int state,
                                                   const QDateTime &now);
    // The word for the user's result as the list and the detail window say it
    // ("Won", "Lost", "Aborted", ...), with how an aborted match ended.
    static QString resultDescription(int result);
    // A match as the player names it: "2v2 on Hive City, 21:14".
    static QString matchTitle(const Match &match, const QDateTime &ended, const QDateTime &now);
    QString matchTitle(int row) const;

private:
    // Rows added at once beyond which a list that has rows is reset instead.
    static constexpr int largeBatch = 1000;
    bool resetting = false;

    QVariant cell(const Match &match, int row, int column, int role) const;
    // The names of each side. With `own`: the user's place in first + second,
    // -1 when the user did not play. With `steamIds`: a name that is only a
    // placeholder followed by its Steam id, for the tooltip.
    void sides(const Match &match, QStringList *first, QStringList *second, QStringList *watchers,
               int *own = nullptr, bool steamIds = false) const;

    const MatchHistory *matches;
};
