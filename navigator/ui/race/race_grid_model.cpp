/*
 * Adapts a grid::Grid to Qt's table-model roles, fetching the grid through a callback on every
 * call, so the model always shows whatever grid the source holds now. The grid's row 0 is either
 * shown as the model's first row or moved into the horizontal header, and GridRow converts model
 * rows back to grid rows for callers. Refresh compares the current shape with the cached rows_ and
 * columns_ to choose between a full reset and a change signal. Detach drops both callbacks.
 * GridFont and ToQColor are shared with RenderGrid, so the views and the printed picture use the
 * same fonts and colours.
 */
#include "navigator/ui/race/race_grid_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace race_ui {

namespace {

Qt::Alignment alignmentOf(grid::Align a) {
    switch (a) {
        case grid::Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
        case grid::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
        // Any alignment other than Left or Right is centred.
        default: return Qt::AlignCenter;
    }
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

QFont GridFont(double points) {
    QFont f;
    // Qt uses the first family in this list that the system has, so grid::kFont is preferred, then
    // the Noto CJK monospace font, then any monospace family.
    f.setFamilies({QString::fromUtf8(grid::kFont.data(), static_cast<int>(grid::kFont.size())),
                   "Noto Sans Mono CJK JP", "monospace"});
    // The monospace style hint lets Qt pick a fixed-pitch face if none of the named families is
    // found.
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(points);
    return f;
}

QColor ToQColor(grid::Colour c) {
    return QColor(static_cast<int>(grid::Red(c)), static_cast<int>(grid::Green(c)),
                  static_cast<int>(grid::Blue(c)));
}

RaceGridModel::RaceGridModel(GridSource grid, bool headingRow, TooltipSource tooltip,
                             QObject* parent)
    : QAbstractTableModel(parent),
      source_(std::move(grid)),
      headingRow_(headingRow),
      tooltip_(std::move(tooltip)) {
    // The shape is cached at construction so that the first Refresh can tell whether rows or
    // columns changed since then.
    rows_ = rowCount();
    columns_ = columnCount();
}

const grid::Grid& RaceGridModel::grid() const {
    // A static empty grid stands in when there is no source or it returns null, so every caller
    // gets a reference and never a null pointer.
    static const grid::Grid none{std::vector<grid::Column>{}};
    const grid::Grid* g = source_ ? source_() : nullptr;
    return g ? *g : none;
}

int RaceGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // When row 0 goes to the header, the model has one row fewer than the grid; for example, a
    // 13-row grid gives 12 model rows, and model row 0 is grid row 1.
    return headingRow_ ? grid().Rows() : grid().Rows() - 1;
}

int RaceGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid().ColumnCount();
}

QVariant RaceGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const grid::Grid& g = grid();
    // All later indexing uses grid rows, so a model without a heading row reads grid row
    // index.row() + 1.
    const int row = GridRow(index.row());
    const int column = index.column();
    // This guards against a view asking for cells of the grid's previous, larger shape before
    // Refresh has reset the model.
    if (row < 0 || row >= g.Rows() || column >= g.ColumnCount()) return {};
    const grid::Cell& cell = g.At(row, column);
    switch (role) {
        case Qt::DisplayRole: return text(cell.Text);
        case Qt::BackgroundRole:
            if (cell.Back) return QBrush(ToQColor(*cell.Back));
            // A heading cell with no colour of its own gets the same light grey that RenderGrid
            // paints, so the screen and the picture match.
            if (row == 0) return QBrush(QColor(224, 224, 224));
            return {};
        case Qt::ForegroundRole:
            if (cell.Fore) return QBrush(ToQColor(*cell.Fore));
            return {};
        case Qt::TextAlignmentRole:
            // Headings are always centred; body cells take their column's alignment.
            if (row == 0) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            return QVariant::fromValue(alignmentOf(g.Columns()[static_cast<size_t>(column)].Alignment));
        case Qt::FontRole:
            // A cell's own point size wins; otherwise grid row 0 uses the heading size and every
            // other row the body size.
            return GridFont(cell.Points ? *cell.Points : row == 0 ? grid::kHeadingPoints : grid::kPoints);
        case Qt::ToolTipRole:
            if (!tooltip_) return {};
            // An empty tooltip string means no tooltip, rather than an empty one.
            if (const std::string tip = tooltip_(row, column); !tip.empty()) return text(tip);
            return {};
        default: return {};
    }
}

QVariant RaceGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header, and the horizontal header of a model that shows its heading row as
    // data, fall back to Qt's default headers. The view hides both.
    if (orientation != Qt::Horizontal || headingRow_) return QAbstractTableModel::headerData(section, orientation, role);
    const grid::Grid& g = grid();
    if (section < 0 || section >= g.ColumnCount()) return {};
    switch (role) {
        // The header text is the grid's row 0, the row that rowCount leaves out of the body.
        case Qt::DisplayRole: return text(g.Text(0, section));
        case Qt::FontRole: return GridFont(grid::kHeadingPoints);
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        default: return {};
    }
}

// The reset around the change tells views that the table is now empty. Once source_ is cleared,
// grid() returns the static empty grid and no callback reaches the grid's owner again.
void RaceGridModel::Detach() {
    beginResetModel();
    source_ = {};
    tooltip_ = {};
    rows_ = columns_ = 0;
    endResetModel();
}

void RaceGridModel::Refresh() {
    const int rows = rowCount(), columns = columnCount();
    // A change in shape needs a full reset, because views cannot be told about rows and columns
    // appearing through dataChanged.
    if (rows != rows_ || columns != columns_) {
        beginResetModel();
        rows_ = rows;
        columns_ = columns;
        endResetModel();
        return;
    }
    // The model does not know which cells changed, so it signals the whole area and every header
    // section. An empty table emits nothing.
    if (rows > 0 && columns > 0) Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
    if (columns > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

}  // namespace race_ui
