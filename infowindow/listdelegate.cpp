#include "listdelegate.h"

#include "infowindow.h"
#include "matchlist/resultcolours.h"

#include <QCoreApplication>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace {

const int pictureWidth = 55;

// Green or red as they read on the list's own palette, light or dark.
QColor textColor(const QModelIndex &index, const QPalette &palette)
{
    if (index.data(InfoWindow::TeamRole).toInt() == -1 && index.data(InfoWindow::TeamRole).isValid())
        return ResultColours::neutralText(palette);
    return ResultColours::resultText(index.data(InfoWindow::WonRole).toBool(), palette);
}

} // namespace

ListDelegate::ListDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
{
}

ListDelegate::~ListDelegate() = default;

QString ListDelegate::rankText(const QString &ranking)
{
    bool ok = false;
    const int value = ranking.trimmed().toInt(&ok);
    if (ok && value < 0)
        //: A player without a ranking in the league.
        return QCoreApplication::translate("ListDelegate", "unranked");
    //: %1 is the player's ranking.
    return QCoreApplication::translate("ListDelegate", "rank: %1").arg(ranking);
}

void ListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    painter->save();
    const QRect &rect = option.rect;
    const QString name = index.data(Qt::DisplayRole).toString();

    if (index.data(InfoWindow::HeadingRole).toBool()) {
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(QPen(QBrush(textColor(index, option.palette)), 1, Qt::SolidLine));
        const QRect textBox = rect.adjusted(6, 0, -10, -2);
        painter->drawText(textBox, Qt::AlignLeft | Qt::AlignBottom, name);
        painter->setPen(QPen(option.palette.mid(), 1));
        painter->drawLine(rect.left() + 4, rect.bottom(), rect.right() - 4, rect.bottom());
        painter->restore();
        return;
    }

    const QIcon icon(index.data(Qt::DecorationRole).value<QPixmap>());
    const QIcon avatar(index.data(InfoWindow::AvatarRole).value<QPixmap>());
    const QString ranking = index.data(InfoWindow::RankingRole).toString();
    const bool reporter = index.data(InfoWindow::ReporterRole).toBool();

    int indent = 10;
    if (!icon.isNull()) {
        icon.paint(painter, rect.adjusted(5, 0, 5, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QIcon::Normal, QIcon::Off);
        indent = 70;
    }
    // The Steam picture stands beside the race icon, never in its place. When
    // the list has pictures, their column is kept in every row, so that the
    // names stand aligned whether a picture came or not.
    const bool avatarColumn = option.widget && option.widget->property(avatarColumnProperty).toBool();
    if (avatarColumn)
        indent = 5 + pictureWidth + 5 + pictureWidth + 10;
    if (!avatar.isNull()) {
        const int left = icon.isNull() && !avatarColumn ? 5 : 5 + pictureWidth + 5;
        avatar.paint(painter, QRect(rect.left() + left, rect.top(), pictureWidth, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QIcon::Normal, QIcon::Off);
        indent = left + pictureWidth + 10;
    }

    // Two lines as high as the font wants, centred in the row.
    QFont nameFont = option.font;
    nameFont.setBold(reporter);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int rankHeight = QFontMetrics(option.font).height();
    const int top = rect.top() + qMax(2, (rect.height() - nameHeight - rankHeight - 2) / 2);

    painter->setPen(QPen(QBrush(textColor(index, option.palette)), 1, Qt::SolidLine));
    painter->setFont(nameFont);
    const QRect nameBox(QPoint(rect.left() + indent, top),
                        QPoint(rect.right() - 10, top + nameHeight - 1));
    //: %1 is the user's own name in the list of players.
    const QString shown = reporter ? QCoreApplication::translate("ListDelegate", "%1 (you)").arg(name) : name;

    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignBottom,
                      QFontMetrics(nameFont).elidedText(shown, Qt::ElideRight, nameBox.width()));
    painter->setFont(option.font);
    const QRect rankBox(QPoint(rect.left() + indent, top + nameHeight + 2),
                        QPoint(rect.right() - 10, rect.bottom()));
    painter->drawText(rankBox, Qt::AlignLeft, rankText(ranking));
    painter->restore();
    // The player the keys are on, when the list has the focus.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = rect.adjusted(1, 1, -1, -1);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = option.palette.color(QPalette::Window);
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

QSize ListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int line = QFontMetrics(option.font).height();
    if (index.data(InfoWindow::HeadingRole).toBool())
        return QSize(200, line + 8);
    // Low enough that a 3v3 with observers fits a small screen.
    return QSize(200, qMax(48, 2 * line + 8));
}
