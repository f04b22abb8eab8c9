/*
 * Plots the replay report's cumulative profit and loss. The x value is the bet's place in
 * settlement order, starting from a point at 0 yen, and a marker sits on each day's last bet. The
 * caller owns the returned chart.
 */
#include "navigator/ui/charts/pnl_chart.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

namespace charts {

QChart* PnlChart(const replay::Report& report) {
    auto* chart = new QChart;
    const size_t days = report.days.size();
    chart->setTitle(QString("収支の推移 (%1日)").arg(days));
    auto* line = new QLineSeries;
    line->setName(kPnlSeries);
    line->setPen(QPen(QColor(20, 90, 170), 2));
    auto* ends = new QScatterSeries;
    ends->setName(kDayEndSeries);
    ends->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    ends->setMarkerSize(7);
    ends->setColor(QColor(200, 60, 40));
    // The start point at 0 makes the first bet's gain or loss visible as a step.
    line->append(0, 0);
    qreal low = 0, high = 0;
    const auto& curve = report.curve;
    for (size_t i = 0; i < curve.size(); ++i) {
        const qreal y = static_cast<qreal>(curve[i].pl);
        line->append(static_cast<qreal>(i + 1), y);
        low = std::min(low, y);
        high = std::max(high, y);
        // A point is a day's end when it is the last point or the next point has another date;
        // this relies on the curve being grouped by date, as Summarise builds it.
        if (i + 1 == curve.size() || curve[i + 1].date != curve[i].date)
            ends->append(static_cast<qreal>(i + 1), y);
    }
    chart->addSeries(line);
    chart->addSeries(ends);
    auto* x = new QValueAxis;
    x->setTitleText("購入した買目 (精算順)");
    x->setLabelFormat("%d");
    // At least 1, so an empty curve still has a range.
    x->setRange(0, std::max<qreal>(1, static_cast<qreal>(curve.size())));
    x->applyNiceNumbers();
    auto* y = new QValueAxis;
    y->setTitleText("収支 (円)");
    y->setLabelFormat("%.0f");
    // The margin is a tenth of the span, and at least 100 yen. For example, -3000 to 2000 gets 500
    // yen of margin, for a range of -3500 to 2500.
    const qreal room = std::max<qreal>(100, (high - low) / 10);
    y->setRange(low - room, high + room);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QXYSeries* s : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(ends)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

}  // namespace charts
