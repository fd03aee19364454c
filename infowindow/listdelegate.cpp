#include "listdelegate.h"

#include "infowindow.h"

#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QPixmap>

ListDelegate::ListDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
{
}

ListDelegate::~ListDelegate() = default;

void ListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const QIcon icon(index.data(Qt::DecorationRole).value<QPixmap>());
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString ranking = index.data(InfoWindow::RankingRole).toString();
    const bool won = index.data(InfoWindow::WonRole).toBool();

    const QRect &rect = option.rect;
    int indent = 10;
    if (!icon.isNull()) {
        icon.paint(painter, rect.adjusted(5, 0, 5, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QIcon::Normal, QIcon::Off);
        indent = 70;
    }

    const QColor colour = won ? QColor(33, 100, 33) : QColor(100, 33, 33);
    painter->setPen(QPen(QBrush(colour), 1, Qt::SolidLine));
    painter->drawText(QRect(QPoint(rect.left() + indent, rect.top() + 5),
                            QPoint(rect.right() - 10, rect.bottom() - 35)),
                      Qt::AlignLeft | Qt::AlignBottom, name);
    painter->drawText(QRect(QPoint(rect.left() + indent, rect.top() + 30),
                            QPoint(rect.right() - 10, rect.bottom())),
                      Qt::AlignLeft, QStringLiteral("rank: ") + ranking);
}

QSize ListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(200, 55);
}
