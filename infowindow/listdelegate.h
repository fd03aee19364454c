#pragma once

#include <QAbstractItemDelegate>

// Paints a row of the info window's player list: the picture at the left,
// then the name and the ranking, green for a winner and dark red otherwise.
// No background and no selection, hover or focus marks.
class ListDelegate : public QAbstractItemDelegate
{
public:
    explicit ListDelegate(QObject *parent = nullptr);
    ~ListDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
