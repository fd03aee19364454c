#pragma once

#include "history/matchfilterproxy.h"
#include "history/matchlistmodel.h"

#include <QColor>
#include <QPalette>
#include <QTableView>

#include <vector>

class MatchFilterProxy;
class QPushButton;
class QSortFilterProxyModel;

// The list of recent matches: a view of the history's list model through a
// sorting proxy, newest first. It owns no match; its delegate paints each
// row's result (colour, icon and a stripe) from the model's result role.
class MatchTable : public QTableView
{
    Q_OBJECT

public:
    explicit MatchTable(QWidget *parent = nullptr);
    ~MatchTable() override;

    // Shows the model; rows already in it are sorted once and fitted.
    void setListModel(MatchListModel *model);
    MatchListModel *listModel() const { return source; }
    QSortFilterProxyModel *proxyModel() const;
    // The proxy that sorts and filters the rows.
    MatchFilterProxy *filterProxy() const { return proxy; }

    // The view row showing the match, or -1.
    int rowOf(const QString &matchKey) const;
    // The match key of a view row, or an empty string.
    QString keyAt(int row) const;

    // The background of a won and of a lost row, and their stronger shades
    // when selected, as they read on `palette`'s base.
    static QColor rowColour(int side, bool selected, const QPalette &palette);
    // What the empty list says will happen.
    static QString emptyText();
    // What the list says when the filter leaves no match of the history.
    static QString noMatchText();
    // The button below noMatchText() that clears the filter.
    QPushButton *clearFilterButton() const { return clearButton; }
    // Where noMatchText() is written: above the button, the two centred
    // together in the list.
    QRect noMatchTextRect() const;

    // The selected rows as tab-separated text with a header, for a
    // spreadsheet; empty when none is selected.
    QString selectedText() const;
    // Puts selectedText() on the clipboard (Ctrl+C).
    void copySelection();

signals:
    // The player asked to see the match in detail (a double click, or Enter).
    void infoRequested(const QString &matchKey);
    // The player asked to see every match again (the empty list's button).
    void clearFilterRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Widens the columns firstColumn to lastColumn (every one by default) to
    // what the row at `row` shows.
    void fitColumns(int row, int firstColumn = 0,
                    int lastColumn = MatchListModel::ColumnCount - 1);
    void rowsComing(int first);
    void rowsCame(int first, int last);
    // Shows the button that clears the filter while the filter leaves nothing.
    void placeClearButton();
    bool filteredEmpty() const;

    MatchListModel *source = nullptr;
    MatchFilterProxy *proxy = nullptr;
    QPushButton *clearButton = nullptr;
    bool follow = false;
    // The header's own width of each column, asked once: its texts stay.
    std::vector<int> headerHints;
};
