#pragma once
// The picture of a whole grid (every row and column, not only what a view
// shows), for the print preview and the screenshots.
#include <QImage>

#include "navigator/analysis/grid_table.h"

namespace race_ui {

QImage RenderGrid(const grid::Grid& g);

}  // namespace race_ui
