/*
 * Paints two charts, one above the other: a line of weekly win ratios and hatched bars of daily
 * match counts. setSeries stores both series and asks for a repaint; paintEvent then works out the
 * whole layout afresh from the widget's size, font and palette, so a resize or a theme change
 * needs no extra bookkeeping. The charts share their left and right margins, which keeps the plot
 * areas aligned. When both series are empty, a short notice takes their place.
 */
#include "chartwidget.h"

#include "analysis/localformat.h"
#include "matchlist/resultcolours.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const int rightMargin = 12;

// The text starts at the left margin, in line with the plot below it. Save and restore keep the
// bold font from reaching the axis labels drawn later.
void drawTitle(QPainter &painter, const QRect &area, int leftMargin, const QString &text)
{
    QFont font = painter.font();
    font.setBold(true);
    painter.save();
    painter.setFont(font);
    painter.drawText(area.adjusted(leftMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

} // namespace

ChartWidget::ChartWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statisticsChart"));
    setMinimumSize(320, 240);
    // The desktop's own base, light or dark, with its text.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

// Blue and orange stay apart for every common kind of colour blindness.
QColor ChartWidget::ratioColour(const QPalette &palette)
{
    // The dark base gets the lighter tone, so that the line stands out from either background.
    return ResultColours::isDark(palette) ? QColor(110, 175, 235) : QColor(31, 119, 180);
}

QColor ChartWidget::countColour(const QPalette &palette)
{
    return ResultColours::isDark(palette) ? QColor(240, 160, 60) : QColor(200, 105, 0);
}

void ChartWidget::setSeries(const QVector<HistoryStatistics::Day> &days,
                            const QVector<HistoryStatistics::Week> &weeks)
{
    // The series are kept because painting happens later, and again whenever the widget is
    // uncovered or resized.
    daySeries = days;
    weekSeries = weeks;
    update();
}

void ChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::Text);
    const QColor frame = palette().color(QPalette::Mid);
    const QColor grid = palette().color(QPalette::Midlight);
    const QColor ratioColour = ChartWidget::ratioColour(palette());
    const QColor countColour = ChartWidget::countColour(palette());
    painter.setPen(text);
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    // Room for the scale's widest label ("100%", or the most matches a day) in any font.
    int most = 1;
    for (const auto &day : daySeries)
        most = qMax(most, day.tally.games);
    // The 8 pixels separate label and plot: a widest label of 50 gives a margin of 58, while one
    // of 30 gives 38 and is raised to 44.
    const int leftMargin = qMax(44, qMax(metrics.horizontalAdvance(QStringLiteral("100%")),
                                         metrics.horizontalAdvance(QString::number(most)))
                                        + 8);
    const QRect whole = rect().adjusted(0, 4, 0, -4);
    // A widget 240 high leaves 232 here and a half of 116: each chart gets 112, with a gap of 8
    // between them.
    const int half = whole.height() / 2;
    const QRect top(whole.left(), whole.top(), whole.width(), half - 4);
    const QRect bottom(whole.left(), whole.top() + half + 4, whole.width(), whole.height() - half - 4);

    if (daySeries.isEmpty() && weekSeries.isEmpty()) {
        QColor quiet = text;
        quiet.setAlpha(170);
        painter.setPen(quiet);
        painter.drawText(rect(), Qt::AlignCenter, tr("No match in the period shown"));
        return;
    }

    // Win ratio per week.
    drawTitle(painter, top, leftMargin, tr("Win ratio per week (wins of decided games)"));
    // One text line is kept free above the plot for the title and one below it for the dates.
    const QRect plot = top.adjusted(leftMargin, line + 4, -rightMargin, -line - 2);
    painter.setPen(frame);
    painter.drawRect(plot);
    for (int percent : {0, 50, 100}) {
        // Widget coordinates grow downwards, so the share is subtracted: with bottom 200 and
        // height 100, 50 percent lies at 150.
        const int y = plot.bottom() - plot.height() * percent / 100;
        painter.setPen(QPen(grid, 1, percent == 50 ? Qt::DashLine : Qt::SolidLine));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text);
        painter.drawText(QRect(0, y - line / 2, leftMargin - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                         //: A percentage on the chart's axis.
                         tr("%1%").arg(percent));
    }
    const int weeks = weekSeries.size();
    if (weeks > 0) {
        // The first and last week sit on the plot's edges, so there is one interval fewer than
        // weeks: 5 weeks over 400 pixels are 100 apart. A single week is centred instead, which
        // avoids dividing by zero.
        const double step = weeks > 1 ? double(plot.width()) / (weeks - 1) : 0.0;
        QPainterPath path;
        bool open = false;
        // Only weeks with a ratio get a mark, so this list can be shorter than the series.
        QVector<QPointF> marks;
        for (int i = 0; i < weeks; ++i) {
            const double ratio = weekSeries.at(i).tally.ratio();
            const double x = weeks > 1 ? plot.left() + i * step : plot.center().x();
            if (ratio < 0) {
                open = false; // a week without a decided game breaks the line
                continue;
            }
            const QPointF point(x, plot.bottom() - ratio * plot.height());
            // After a gap the path starts anew at this point, leaving no line across the missing
            // week. A week between two gaps shows as a mark alone.
            if (open)
                path.lineTo(point);
            else
                path.moveTo(point);
            open = true;
            marks.append(point);
        }
        painter.setPen(QPen(ratioColour, 2));
        // With a brush set, drawPath would fill the area enclosed by the line.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(ratioColour);
        for (const QPointF &mark : marks)
            painter.drawEllipse(mark, 3.5, 3.5);
        // Each week's ratio as a number, when there is room for it.
        if (weeks <= 26) {
            painter.setPen(text);
            // The index m counts marks, not weeks, and must skip the same weeks as the loop above:
            // for ratios 0.5, -1 and 0.75, the third week takes mark 1.
            for (int i = 0, m = 0; i < weeks; ++i) {
                const double ratio = weekSeries.at(i).tally.ratio();
                if (ratio < 0)
                    continue;
                const QPointF mark = marks.at(m++);
                painter.drawText(mark + QPointF(-8, -6), QString::number(qRound(ratio * 100)));
            }
        }
        painter.setPen(text);
        const QString first = LocalFormat::date(weekSeries.first().monday);
        const QString last = LocalFormat::date(weekSeries.last().monday);
        painter.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), line),
                         Qt::AlignLeft, tr("week of %1").arg(first));
        // With one week, both captions would show the same date.
        if (weeks > 1)
            painter.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), line),
                             Qt::AlignRight, tr("week of %1").arg(last));
    }

    // Matches per day.
    drawTitle(painter, bottom, leftMargin, tr("Matches per day"));
    const QRect bars = bottom.adjusted(leftMargin, line + 4, -rightMargin, -line - 2);
    painter.setPen(frame);
    // The brush is still the one that filled the marks; without this the frame would be filled
    // too.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bars);
    painter.setPen(text);
    painter.drawText(QRect(0, bars.top() - line / 2, leftMargin - 4, line),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(most));
    painter.drawText(QRect(0, bars.bottom() - line / 2, leftMargin - 4, line),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    const int days = daySeries.size();
    if (days > 0) {
        // Every day gets an equal slot, also one without matches, so gaps in play stay visible.
        const double width = double(bars.width()) / days;
        QBrush hatch(countColour, Qt::BDiagPattern);
        for (int i = 0; i < days; ++i) {
            const int games = daySeries.at(i).tally.games;
            if (games == 0)
                continue;
            // The busiest day fills the full height: with a most of 6 and a plot 80 high, 3
            // matches reach 40.
            const double height = double(bars.height()) * games / most;
            // Slots wider than 3 pixels leave one pixel between bars: a slot of 20 holds a bar of
            // 19, moved in by 0.5. Narrower slots have no gap, and a bar is at least 1 pixel wide,
            // so that long periods still show each day played.
            const QRectF bar(bars.left() + i * width + (width > 3 ? 0.5 : 0.0),
                             bars.bottom() - height, qMax(1.0, width - (width > 3 ? 1.0 : 0.0)),
                             height);
            // A paler fill on a light base, a deeper one on a dark base.
            painter.fillRect(bar, ResultColours::isDark(palette()) ? countColour.darker(170)
                                                                  : countColour.lighter(150));
            // The pattern paints only its lines, so the fill beneath shows between them.
            painter.fillRect(bar, hatch);
            // On narrower bars an outline would cover the hatching.
            if (width > 3) {
                painter.setPen(countColour);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(bar);
            }
        }
        painter.setPen(text);
        painter.drawText(QRect(bars.left(), bars.bottom() + 2, bars.width(), line), Qt::AlignLeft,
                         LocalFormat::date(daySeries.first().date));
        painter.drawText(QRect(bars.left(), bars.bottom() + 2, bars.width(), line), Qt::AlignRight,
                         LocalFormat::date(daySeries.last().date));
    }
}
