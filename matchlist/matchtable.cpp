#include "matchtable.h"

#include "analysis/csvexport.h"
#include "history/matchhistory.h"
#include "logging.h"
#include "plaintooltips.h"
#include "resultcolours.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMatchList, "ostrel.matchlist")

namespace {

// The marks keep the selected rows' shades, which read on light and dark lists.
const QColor selectedWonColor(40, 115, 40);
const QColor selectedLostColor(150, 40, 40);
// The mark of an abandoned match: neither green nor red.
const QColor abortedMarkColor(170, 120, 20);
// A 3v3 with long names may not push the map and the time out of sight; the
// whole text is in the cell's tooltip.
const int maxPlayersWidth = 600;
// The rows in view at first decide the widths; later rows only widen.
const int fittedRows = 200;

// The mark of a result, told apart by shape as well as colour: a tick for
// won, a cross for lost, a bar for a match abandoned or left before its end.
enum class Mark { None, Won, Lost, Aborted };

Mark markOf(int result, int side)
{
    using MatchFacts::Result;
    switch (Result(result)) {
    case Result::Won:
        return Mark::Won;
    case Result::Lost:
        return Mark::Lost;
    case Result::AbortedWon:
    case Result::AbortedLost:
    case Result::Aborted:
    case Result::LobbyQuit:
        return Mark::Aborted;
    case Result::AgainstComputer:
        return MatchFacts::Side(side) == MatchFacts::Side::Won ? Mark::Won : Mark::Lost;
    case Result::Watched:
        break;
    }
    return Mark::None;
}

// The mark drawn at `scale` times its 16 pixels.
QPixmap drawMark(Mark mark, int scale)
{
    QPixmap picture(16 * scale, 16 * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark == Mark::Won    ? selectedWonColor
                     : mark == Mark::Lost ? selectedLostColor
                                          : abortedMarkColor);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (mark == Mark::Won) {
        const QPointF tick[] = {{4.2, 8.3}, {7.0, 11.0}, {11.8, 5.2}};
        painter.drawPolyline(tick, 3);
    } else if (mark == Mark::Lost) {
        painter.drawLine(QPointF(5, 5), QPointF(11, 11));
        painter.drawLine(QPointF(11, 5), QPointF(5, 11));
    } else {
        painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    }
    return picture;
}

QIcon drawMark(Mark mark)
{
    // Twice as many pixels as well, for screens at 150 or 200 %. The same
    // pictures on a selected row: a tinted one would blur the mark.
    QIcon icon;
    for (int scale : {1, 2}) {
        const QPixmap picture = drawMark(mark, scale);
        icon.addPixmap(picture);
        icon.addPixmap(picture, QIcon::Selected);
    }
    return icon;
}

// Paints a row's result: its colour, a selected row's darker shade, the
// icon in the Match ID cell and a stripe at its edge.
class MatchRowDelegate : public QStyledItemDelegate
{
public:
    explicit MatchRowDelegate(QObject *parent)
        : QStyledItemDelegate(parent)
        , wonIcon(drawMark(Mark::Won))
        , lostIcon(drawMark(Mark::Lost))
        , abortedIcon(drawMark(Mark::Aborted))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int side = index.data(MatchListModel::SideRole).toInt();
        const Mark mark = markOf(index.data(MatchListModel::ResultRole).toInt(), side);
        if (index.column() == MatchListModel::IdColumn && mark != Mark::None) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = mark == Mark::Won ? wonIcon : mark == Mark::Lost ? lostIcon : abortedIcon;
            option->decorationSize = QSize(16, 16);
        }
        if (MatchFacts::Side(side) == MatchFacts::Side::None)
            return;
        const QPalette &palette = option->palette;
        const bool won = MatchFacts::Side(side) == MatchFacts::Side::Won;
        option->backgroundBrush = ResultColours::rowBackground(won, false, palette);
        const QColor text = ResultColours::rowText(won, false, palette);
        const QColor shade = ResultColours::rowBackground(won, true, palette);
        const QColor selectedText = ResultColours::rowText(won, true, palette);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            option->palette.setColor(group, QPalette::Text, text);
            option->palette.setColor(group, QPalette::Highlight, shade);
            option->palette.setColor(group, QPalette::HighlightedText, selectedText);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QPair<int, int> own = ownName(index);
        if (own.second > 0) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            const QString name = opt.text.mid(own.first, own.second);
            // A pixel more: the plain text's width was rounded up on its own.
            const qreal wider = QFontMetricsF(boldOf(opt.font)).horizontalAdvance(name)
                                - QFontMetricsF(opt.font).horizontalAdvance(name);
            size.rwidth() += qMax(0, qCeil(wider) + 1);
        }
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QPair<int, int> own = ownName(index);
        if (own.second > 0) {
            paintPlayers(painter, option, index, own);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        const int side = index.data(MatchListModel::SideRole).toInt();
        if (index.column() != MatchListModel::IdColumn
            || MatchFacts::Side(side) == MatchFacts::Side::None)
            return;
        painter->save();
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), 3, option.rect.height()),
                          MatchTable::rowColour(side, true, option.palette));
        painter->restore();
    }

private:
    static QPair<int, int> ownName(const QModelIndex &index)
    {
        if (index.column() != MatchListModel::PlayersColumn)
            return qMakePair(-1, 0);
        return index.data(MatchListModel::OwnNameRole).value<QPair<int, int>>();
    }

    static QFont boldOf(QFont font)
    {
        font.setBold(true);
        return font;
    }

    // The cell as the style draws it, but its text in runs: the user's own
    // name bold, the rest as it is.
    void paintPlayers(QPainter *painter, const QStyleOptionViewItem &option,
                      const QModelIndex &index, const QPair<int, int> &own) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const QColor colour = opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
        // The margin the style leaves on each side of an item's text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = textRect.adjusted(margin, 0, -margin, 0);
        if (area.width() <= 0)
            return;

        QTextOption textOption;
        textOption.setWrapMode(QTextOption::NoWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        QTextLayout layout(QString(), opt.font, painter->device());
        const bool elide = opt.textElideMode != Qt::ElideNone;
        if (!layOut(&layout, text, own, textOption, text.size(), area.width(), elide)) {
            // Too wide: the longest start that fits beside the ellipsis.
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
            QVector<int> cuts;
            for (int at = graphemes.toNextBoundary(); at > 0 && at < text.size();
                 at = graphemes.toNextBoundary())
                cuts.append(at);
            int low = 0;
            int high = cuts.size() - 1;
            int best = 0;
            while (low <= high) {
                const int middle = (low + high) / 2;
                QTextLayout trial(QString(), opt.font, painter->device());
                if (layOut(&trial, text, own, textOption, cuts.at(middle), area.width(), true)) {
                    best = cuts.at(middle);
                    low = middle + 1;
                } else {
                    high = middle - 1;
                }
            }
            layOut(&layout, text, own, textOption, best, area.width(), false);
        }
        if (layout.lineCount() == 0)
            return;
        const QTextLine line = layout.lineAt(0);
        painter->save();
        painter->setClipRect(area, Qt::IntersectClip);
        painter->setPen(colour);
        const qreal top = area.top() + (area.height() - line.height()) / 2;
        layout.draw(painter, QPointF(area.left(), top));
        painter->restore();
    }

    // Lays out the first `length` characters of the text, with an ellipsis
    // when cut, in one line of `width`; false when `fit` is asked and it is wider.
    static bool layOut(QTextLayout *layout, const QString &text, const QPair<int, int> &own,
                       const QTextOption &textOption, int length, int width, bool fit)
    {
        QString shown = text.left(length);
        if (length < text.size()) {
            // A name cut short is closed, so the ellipsis stays at the end.
            if (shown.count(QChar(0x2068)) > shown.count(QChar(0x2069)))
                shown += QChar(0x2069);
            shown += QChar(0x2026);
        }
        QTextLayout::FormatRange bold;
        bold.start = own.first;
        bold.length = qMax(0, qMin(own.first + own.second, length) - own.first);
        bold.format.setFontWeight(QFont::Bold);
        layout->setText(shown);
        layout->setTextOption(textOption);
        layout->setFormats(bold.length > 0 ? QVector<QTextLayout::FormatRange>{bold}
                                           : QVector<QTextLayout::FormatRange>());
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid())
            line.setLineWidth(width);
        layout->endLayout();
        return !fit || !line.isValid() || line.naturalTextWidth() <= width;
    }

    QIcon wonIcon;
    QIcon lostIcon;
    QIcon abortedIcon;
};

} // namespace

MatchTable::MatchTable(QWidget *parent)
    : QTableView(parent)
    , proxy(new MatchFilterProxy(this))
{
    setItemDelegate(new MatchRowDelegate(this));
    setAccessibleName(tr("Recent matches"));
    // Tab goes on to the filter bar; the arrows move within the list.
    setTabKeyNavigation(false);
    PlainToolTips::install(this);
    clearButton = new QPushButton(tr("Clear the filter"), viewport());
    clearButton->setObjectName(QStringLiteral("clearFilterButton"));
    clearButton->hide();
    connect(clearButton, &QPushButton::clicked, this, &MatchTable::clearFilterRequested);
    for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(proxy, change, this, [this] { placeClearButton(); });
    }
    connect(proxy, &QAbstractItemModel::modelReset, this, &MatchTable::placeClearButton);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, &MatchTable::placeClearButton);
    connect(proxy, &MatchFilterProxy::shownChanged, this, &MatchTable::placeClearButton);
}

MatchTable::~MatchTable() = default;

QColor MatchTable::rowColour(int side, bool selected, const QPalette &palette)
{
    if (MatchFacts::Side(side) == MatchFacts::Side::None)
        return QColor();
    return ResultColours::rowBackground(MatchFacts::Side(side) == MatchFacts::Side::Won, selected,
                                        palette);
}

void MatchTable::setListModel(MatchListModel *model)
{
    source = model;
    headerHints.assign(MatchListModel::ColumnCount, -1);
    proxy->setListModel(model);
    setModel(proxy);
    // Several rows may be selected, to copy them for a spreadsheet.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // As high as a larger font needs, too.
    verticalHeader()->setDefaultSectionSize(qMax(22, fontMetrics().height() + 1));
    // After the view's own connections: the header knows the new rows when
    // the view follows them.
    connect(proxy, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int) { rowsComing(first); });
    connect(proxy, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsCame(first, last); });
    connect(proxy, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // Only the cells that changed: a report's state changes its
                // Status cell alone, hundreds of times a second in a backlog.
                if (bottomRight.row() - topLeft.row() < fittedRows) {
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                        fitColumns(row, topLeft.column(), bottomRight.column());
                }
            });
    for (int column = 0; column < MatchListModel::ColumnCount; ++column) {
        const int width =
            model->headerData(column, Qt::Horizontal, MatchListModel::HeaderWidthRole).toInt();
        if (width > 0)
            setColumnWidth(column, width);
        else
            resizeColumnToContents(column);
    }
    // Newest first, and the arrow tells the player so.
    sortByColumn(MatchListModel::TimeColumn, Qt::DescendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    setSortingEnabled(true);
    for (int row = 0; row < qMin(proxy->rowCount(), fittedRows); ++row)
        fitColumns(row);
    scrollToTop();
}

QSortFilterProxyModel *MatchTable::proxyModel() const
{
    return proxy;
}

QString MatchTable::selectedText() const
{
    if (!source || !selectionModel())
        return QString();
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return QString();
    // In the order the player sees them, whatever order they were picked in.
    std::sort(rows.begin(), rows.end());
    return CsvExport::tabText(proxy->matchesAt(rows), proxy->names(), true);
}

void MatchTable::copySelection()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void MatchTable::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    // Enter opens the current match, as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit infoRequested(keyAt(currentIndex().row()));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

int MatchTable::rowOf(const QString &matchKey) const
{
    if (!source)
        return -1;
    const int row = source->history()->rowOf(matchKey);
    if (row < 0)
        return -1;
    return proxy->mapFromSource(source->index(row, 0)).row();
}

QString MatchTable::keyAt(int row) const
{
    return proxy->index(row, MatchListModel::IdColumn).data(MatchListModel::KeyRole).toString();
}

void MatchTable::rowsComing(int first)
{
    // The newest match stays in view unless the player has scrolled away
    // from where it lands.
    const QScrollBar *bar = verticalScrollBar();
    follow = bar->minimum() == bar->maximum() || (first == 0 && bar->value() == bar->minimum())
             || (first == proxy->rowCount() && bar->value() == bar->maximum());
}

void MatchTable::rowsCame(int first, int last)
{
    if (last - first < fittedRows) {
        for (int row = first; row <= last; ++row)
            fitColumns(row);
    }
    if (follow)
        scrollTo(proxy->index(first, MatchListModel::IdColumn));
}

void MatchTable::fitColumns(int row, int firstColumn, int lastColumn)
{
    // Only widen: a column the player has made wider stays so.
    lastColumn = qMin(lastColumn, int(MatchListModel::TimeColumn) - 1);
    for (int column = qMax(0, firstColumn); column <= lastColumn; ++column) {
        int &headerHint = headerHints.at(std::size_t(column));
        if (headerHint < 0)
            headerHint = horizontalHeader()->sectionSizeHint(column);
        int wanted = qMax(sizeHintForIndex(proxy->index(row, column)).width(), headerHint);
        if (column == MatchListModel::PlayersColumn)
            wanted = qMin(wanted, maxPlayersWidth);
        if (wanted > columnWidth(column))
            setColumnWidth(column, wanted);
    }
}

void MatchTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    emit infoRequested(keyAt(index.row()));
}

QString MatchTable::emptyText()
{
    return tr("Start the game with Vantor; each finished match appears here and is "
                          "reported to the league.");
}

QString MatchTable::noMatchText()
{
    return tr("No match fits the filter.");
}

bool MatchTable::filteredEmpty() const
{
    return source && proxy->rowCount() == 0 && proxy->totalCount() > 0;
}

QRect MatchTable::noMatchTextRect() const
{
    const QRect area = viewport()->rect().adjusted(24, 24, -24, -24);
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, qMax(1, area.width()), 0),
                                                  Qt::AlignHCenter | Qt::TextWordWrap, noMatchText());
    const int gap = fontMetrics().height() / 2;
    const int height = text.height() + gap + clearButton->sizeHint().height();
    const int top = qMax(area.top(), area.center().y() - height / 2);
    return QRect(area.left(), top, area.width(), text.height());
}

void MatchTable::placeClearButton()
{
    const bool show = filteredEmpty();
    if (show) {
        const QRect text = noMatchTextRect();
        const QSize size = clearButton->sizeHint();
        clearButton->setGeometry(QRect(QPoint(text.center().x() - size.width() / 2,
                                              text.bottom() + 1 + fontMetrics().height() / 2),
                                       size));
    }
    clearButton->setVisible(show);
    viewport()->update();
}

void MatchTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeClearButton();
}

void MatchTable::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    QColor colour = palette().color(QPalette::Text);
    colour.setAlpha(150);
    painter.setPen(colour);
    const QRect area = viewport()->rect().adjusted(24, 24, -24, -24);
    if (filteredEmpty()) {
        // Above the button that clears the filter.
        painter.drawText(noMatchTextRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         noMatchText());
        return;
    }
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, emptyText());
}
