/*
 * Builds Qt Charts from the analysis series and draws them into images without a window.
 * MovementChart makes a line for each horse's win and place series, an optional combination line
 * and a scatter of final points. It places them on a time axis and a logarithmic odds axis, then
 * fits both ranges to the points. Every x value goes through TimeValue, which gives milliseconds
 * since the epoch. A tool without an application must call EnsureApplication before Picture, which
 * puts the chart into a scene only for as long as it draws it.
 */
#include "navigator/ui/charts/odds_chart.h"

#include <QApplication>
#include <QChart>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <algorithm>
#include <cstdlib>

namespace charts {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Sixteen colours far enough apart to tell the horses' lines apart.
QColor horseColour(int horse) {
    // The hue steps by 7 sixteenths of the circle per horse, so neighbouring numbers get distant
    // hues, and odd and even horses differ in brightness. Horse 1 gets hue 0 and horse 2 gets hue
    // 157, and the colours repeat every 16 horses.
    return QColor::fromHsv(((horse - 1) * 7 % 16) * 360 / 16, 200, horse % 2 ? 200 : 150);
}

QDate dateOf(const std::string& yyyymmdd) {
    const QDate d = QDate::fromString(q(yyyymmdd), "yyyyMMdd");
    // An unreadable date falls back to 2000-01-01, so the x values stay defined.
    return d.isValid() ? d : QDate(2000, 1, 1);
}

QLineSeries* line(const analysis::MovementSeries& s, const std::string& date, QString name,
                  QPen pen) {
    auto* series = new QLineSeries;
    series->setName(std::move(name));
    for (const analysis::MovementPoint& p : s.points)
        series->append(TimeValue(date, p.minute), p.value);
    series->setPen(pen);
    return series;
}

}  // namespace

qreal TimeValue(const std::string& yyyymmdd, int minute) {
    // Local midnight of the date plus the minutes, so minute 630 is 10:30 that day.
    return static_cast<qreal>(
        QDateTime(dateOf(yyyymmdd), QTime(0, 0)).addSecs(minute * 60LL).toMSecsSinceEpoch());
}

QChart* MovementChart(const analysis::OddsMovement& m) {
    auto* chart = new QChart;
    chart->setTitle(q(m.Title()));
    std::vector<QLineSeries*> lines;
    std::vector<bool> inLegend;
    auto* finals = new QScatterSeries;
    finals->setName(kFinalOddsSeries);
    finals->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    finals->setMarkerSize(8);
    finals->setColor(Qt::black);
    auto addFinal = [&](const analysis::MovementSeries& s) {
        if (const analysis::MovementPoint* f = s.Final())
            finals->append(TimeValue(m.Date(), f->minute), f->value);
    };
    // Place is read at the same index as Win, so the two lists must line up by position.
    for (size_t i = 0; i < m.Win().size(); ++i) {
        const analysis::MovementSeries& win = m.Win()[i];
        const analysis::MovementSeries& place = m.Place()[i];
        const QColor colour = horseColour(win.horse);
        if (!win.points.empty()) {
            lines.push_back(line(win, m.Date(), q(win.label), QPen(colour, 2)));
            // inLegend runs parallel to lines; dashed place lines are kept out of the legend.
            inLegend.push_back(true);
            addFinal(win);
        }
        if (!place.points.empty()) {
            lines.push_back(line(place, m.Date(), q(place.label) + kPlaceSuffix,
                                 QPen(colour, 1.5, Qt::DashLine)));
            inLegend.push_back(false);
            addFinal(place);
        }
    }
    if (const auto& c = m.Combination(); c && !c->points.empty()) {
        lines.push_back(line(*c, m.Date(), q(c->label), QPen(Qt::black, 3.5)));
        inLegend.push_back(true);
        addFinal(*c);
    }

    auto* time = new QDateTimeAxis;
    time->setFormat("hh:mm");
    time->setTitleText("時刻");
    auto* odds = new QLogValueAxis;
    odds->setBase(10);
    odds->setLabelFormat("%g");
    odds->setTitleText("オッズ");
    odds->setMinorTickCount(8);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(odds, Qt::AlignLeft);
    // The bounds over every point of every line; any marks whether the first point has been seen.
    qreal low = 0, high = 0, first = 0, last = 0;
    bool any = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        chart->addSeries(lines[i]);
        lines[i]->attachAxis(time);
        lines[i]->attachAxis(odds);
        for (const QPointF& p : lines[i]->points()) {
            low = any ? std::min(low, p.y()) : p.y();
            high = any ? std::max(high, p.y()) : p.y();
            first = any ? std::min(first, p.x()) : p.x();
            last = any ? std::max(last, p.x()) : p.x();
            any = true;
        }
        // A series has legend markers only after it has been added to the chart, so the hiding has
        // to come here.
        if (!inLegend[i])
            for (QLegendMarker* marker : chart->legend()->markers(lines[i]))
                marker->setVisible(false);
    }
    chart->addSeries(finals);
    finals->attachAxis(time);
    finals->attachAxis(odds);
    if (any) {
        // The log axis is widened by a factor of 1.2 at each end, so odds from 1.5 to 50 give a
        // range of 1.25 to 60.
        odds->setRange(low / 1.2, high * 1.2);
        // Whole steps of 5, 10, 15, 30 or 60 minutes around the snapshots,
        // at most twelve of them, so that the times read round.
        const qint64 minute = 60 * 1000;
        qint64 step = 5 * minute;
        // Takes the first step that leaves at most 12 intervals. A 90-minute span gives (90+10)/5
        // = 20 for 5 minutes, then (90+20)/10 = 11 for 10 minutes. If no step fits, 60 minutes is
        // kept.
        for (qint64 s : {5, 10, 15, 30, 60}) {
            step = s * minute;
            if ((static_cast<qint64>(last - first) + 2 * step) / step <= 12) break;
        }
        // Both ends are rounded outward to a whole step, with at least a little room on each side.
        // For example, with 10-minute steps, a first point at exactly 10:00 starts the axis at
        // 9:50.
        const qint64 from = (static_cast<qint64>(first) - 1) / step * step;
        const qint64 to = (static_cast<qint64>(last) / step + 1) * step;
        time->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
        // The tick count includes both ends of the range.
        time->setTickCount(static_cast<int>((to - from) / step) + 1);
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so both are static; the static application
    // lives until the program exits.
    static int argc = 1;
    static char name[] = "ovat";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

QImage Picture(QChart& chart, QSize size) {
    QGraphicsScene scene;
    // Adding the chart hands it to the scene, so it is removed again before the local scene is
    // destroyed, leaving the caller's chart alive.
    scene.addItem(&chart);
    chart.setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    if (chart.layout()) chart.layout()->activate();
    // Lets pending layout and update work run, so the render matches what a window would show.
    QCoreApplication::processEvents();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)),
                 QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    scene.removeItem(&chart);
    return image;
}

bool SavePng(QChart& chart, QSize size, const QString& path) {
    return Picture(chart, size).save(path, "PNG");
}

}  // namespace charts
