/*
 * Answers tooltip events on an item view's viewport itself, so that the model's text goes through
 * PlainText::toolTip() before QToolTip lays it out.
 */
#include "plaintooltips.h"

#include "history/plaintext.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace {

class ToolTipFilter : public QObject
{
public:
    explicit ToolTipFilter(QAbstractItemView *view)
        : QObject(view)
        , view(view)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || watched != view->viewport())
            return false;
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = view->indexAt(help->pos());
        // Between or below the items the event goes on to the view's own handling.
        if (!index.isValid())
            return false;
        const QString text = index.data(Qt::ToolTipRole).toString();
        // An item without text hides the tooltip its neighbour may have left.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), PlainText::toolTip(text), view->viewport(),
                               view->visualRect(index));
        return true;
    }

private:
    QAbstractItemView *view;
};

} // namespace

namespace PlainToolTips {

void install(QAbstractItemView *view)
{
    // Help events arrive at the viewport, not the view; the view owns the filter.
    view->viewport()->installEventFilter(new ToolTipFilter(view));
}

} // namespace PlainToolTips
