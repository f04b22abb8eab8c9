#pragma once
// The cumulative profit and loss of a replay, bet by bet.
#include "navigator/replay/replay_report.h"

class QChart;

namespace charts {

inline constexpr const char* kPnlSeries = "収支累計";
inline constexpr const char* kDayEndSeries = "日の終わり";

// A line through the cumulative profit and loss (yen) after each bought
// bet in the order they were settled, from 0 before the first; each day's
// last bet marked. The caller owns the chart.
QChart* PnlChart(const replay::Report& report);

}  // namespace charts
