#pragma once
// A view's model of one plain grid of the race window: texts, colours,
// alignments, font sizes and tooltips come from the grid; the model only
// translates them into Qt's roles.
#include <QAbstractTableModel>
#include <QFont>
#include <functional>
#include <string>

#include "navigator/analysis/grid_table.h"

namespace race_ui {

class RaceGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using GridSource = std::function<const grid::Grid*()>;
    using TooltipSource = std::function<std::string(int row, int column)>;

    // `headingRow`: the grid's row 0 is shown as the model's first row (the
    // matrices, whose headings carry colours); otherwise it is the
    // horizontal header. Rows and columns the callbacks get are the grid's.
    RaceGridModel(GridSource grid, bool headingRow, TooltipSource tooltip = {},
                  QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid row of a model row.
    int GridRow(int modelRow) const { return headingRow_ ? modelRow : modelRow + 1; }
    bool HeadingRow() const { return headingRow_; }
    // Shows the grid's new contents: cells that changed in place, or the
    // whole table when its shape changed.
    void Refresh();
    // Shows nothing from now on (the grid is going).
    void Detach();

  private:
    const grid::Grid& grid() const;

    GridSource source_;
    bool headingRow_;
    TooltipSource tooltip_;
    int rows_ = 0, columns_ = 0;
};

// The grids' font at a size: "ＭＳ ゴシック", or the fixed-pitch Japanese
// font of this system where there is none.
QFont GridFont(double points);
// Colour of a grid (red in the low byte) as Qt's.
QColor ToQColor(grid::Colour c);
// Pixels of a width in twips (1/1440 inch at 96 dots per inch).
inline int Pixels(long twips) { return static_cast<int>(twips / 15); }

}  // namespace race_ui
