#pragma once
// Charts drawn with Qt Charts from the plain series of the logic: the odds
// movement of a race (the race window's chart tab, `ovat-data chart`), and
// pictures of a chart without a window.
#include <QImage>
#include <QSize>
#include <QString>

#include "navigator/analysis/odds_movement.h"

class QChart;

namespace charts {

// The series names of the odds movement chart besides each horse's.
inline constexpr const char* kFinalOddsSeries = "最終オッズ";
inline constexpr const char* kPlaceSuffix = " 複勝";

// The odds movement of a race: each horse's win odds as a solid line in its
// own colour, its place odds (the lower end) dashed in the same colour, the
// chosen combination as a thick black line, on a logarithmic odds axis over
// the time of day; the final odds marked by round markers. Series without
// points are left out. The caller owns the chart.
QChart* MovementChart(const analysis::OddsMovement& movement);

// The x value of a minute of the day `yyyymmdd` on the charts' time axes
// (milliseconds since the epoch, local time).
qreal TimeValue(const std::string& yyyymmdd, int minute);

// Makes the application object the charts need when there is none yet (a
// headless tool), offscreen unless QT_QPA_PLATFORM says otherwise.
void EnsureApplication();

// The chart drawn into a picture of `size` pixels on white, as a window
// would show it. Needs the application object.
QImage Picture(QChart& chart, QSize size);
// The picture written as a PNG file; false when it cannot be written.
bool SavePng(QChart& chart, QSize size, const QString& path);

// The default size of the charts' PNG files.
inline constexpr QSize kPngSize{1200, 720};

}  // namespace charts
