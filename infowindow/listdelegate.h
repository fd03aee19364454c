#pragma once

#include <QAbstractItemDelegate>

// Paints a row of the info window's player list: the race icon at the left,
// the Steam picture beside it when there is one, then the name and the
// ranking, green for a winner and dark red otherwise; the reporter in bold.
// A team's heading is a line of its own. No background and no selection or
// hover marks; a focus frame on the player the keys are on.
class ListDelegate : public QAbstractItemDelegate
{
public:
    explicit ListDelegate(QObject *parent = nullptr);
    ~ListDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // "rank: 1500", or "unranked" for a ranking below zero.
    static QString rankText(const QString &ranking);
    // Set true on the list when some of its players have Steam pictures: every
    // row keeps their column.
    static constexpr const char *avatarColumnProperty = "avatarColumn";
};
