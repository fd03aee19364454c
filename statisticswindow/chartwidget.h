#pragma once

#include "analysis/historystatistics.h"

#include <QVector>
#include <QWidget>

// Two charts painted by hand: the win ratio per week (a blue line with round
// marks and each week's ratio written beside it) above the matches per day
// (orange hatched bars). Shapes, patterns and labels tell the two apart, so
// that no reader depends on colour.
class ChartWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChartWidget(QWidget *parent = nullptr);

    void setSeries(const QVector<HistoryStatistics::Day> &days,
                   const QVector<HistoryStatistics::Week> &weeks);
    const QVector<HistoryStatistics::Day> &days() const { return daySeries; }
    const QVector<HistoryStatistics::Week> &weeks() const { return weekSeries; }

    QSize sizeHint() const override { return QSize(640, 360); }

    // The line of the win ratio and the bars of the matches, in shades that
    // stand out (at least 3:1) from the palette's base, light or dark.
    static QColor ratioColour(const QPalette &palette);
    static QColor countColour(const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<HistoryStatistics::Day> daySeries;
    QVector<HistoryStatistics::Week> weekSeries;
};
