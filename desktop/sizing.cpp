/*
 * Turns twip measures into pixels for widgets, and sizes windows, status bars and table grids with
 * them. Positions convert by logical resolution alone. Sizes are also scaled by fontScale, the
 * ratio of the widget's font height to the reference line height at its resolution, and are
 * rounded up. SizeWindow resizes first and then calls FitStatusBar, so the status bar check sees
 * the new width. FitGrid measures every cell through its delegate and fixes the grid's own size;
 * FitColumns measures only display texts in their fonts and sets column widths and the default row
 * height, leaving the grid's size alone.
 */
#include "desktop/sizing.h"

#include <QFontMetrics>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace desktop {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double pixelsPerTwip(const QWidget& widget) {
    // At 96 dpi this is 96 / 1440 = 1/15 pixel per twip, so 1440 twips are 96 pixels. The
    // horizontal resolution serves both directions.
    return widget.logicalDpiX() / kTwipsPerInch;
}

// How much taller the widget's font is than the font of the measures, at
// the same resolution; never below 1.
double fontScale(const QWidget& widget) {
    // At 144 dpi the reference is 12 * 144 / 96 = 18 pixels. A font 24 pixels tall scales sizes by
    // 24 / 18 ≈ 1.33, while one 15 pixels tall gives 1 because of the floor.
    const double reference = kReferenceLineHeight * widget.logicalDpiY() / 96.0;
    return std::max(1.0, QFontMetrics(widget.font()).height() / reference);
}

}  // namespace

int PositionToPixels(const QWidget& widget, int twips) {
    // Rounds to the nearest pixel, so a position converted there and back lands within a pixel of
    // where it started.
    return static_cast<int>(std::lround(twips * pixelsPerTwip(widget)));
}

int PositionToTwips(const QWidget& widget, int pixels) {
    return static_cast<int>(std::lround(pixels / pixelsPerTwip(widget)));
}

int SizeToPixels(const QWidget& widget, int twips) {
    // Rounds up so a size never comes out short: 100 twips at 96 dpi and scale 1 is 6.67, which
    // gives 7 pixels.
    return static_cast<int>(std::ceil(twips * pixelsPerTwip(widget) * fontScale(widget)));
}

QSize SizeToPixels(const QWidget& widget, int widthTwips, int heightTwips) {
    return {SizeToPixels(widget, widthTwips), SizeToPixels(widget, heightTwips)};
}

void SizeWindow(QWidget& window, int widthTwips, int heightTwips) {
    // expandedTo takes the larger of width and height separately, so the twip size is only a
    // minimum and the contents' hints win wherever they are bigger.
    window.resize(SizeToPixels(window, widthTwips, heightTwips)
                      .expandedTo(window.sizeHint())
                      .expandedTo(window.minimumSizeHint()));
    // Must follow the resize, because FitStatusBar compares the panels' need with window.width().
    FitStatusBar(window);
}

void FitStatusBar(QWidget& window) {
    // Only a status bar that is a direct child counts; with none, or a hidden one, nothing
    // changes.
    const auto* bar = window.findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (bar == nullptr || bar->isHidden()) return;
    // The bar squeezes its panels below their minimum rather than widen the
    // window: add them up (each with the bar's gap around it).
    const int gap = bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, bar);
    // The gap is taken as at least 6 pixels and counted at both ends of the bar.
    int need = 2 * std::max(gap, 6);
    for (const QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) need += w->minimumSizeHint().width() + std::max(gap, 6) + 2;
    if (window.width() < need) window.resize(need, window.height());
}

// The width stays in twips so that every sizeHint converts it with the current font and
// resolution.
StatusPanel::StatusPanel(int widthTwips, QWidget* parent)
    : QLabel(parent), widthTwips_(widthTwips) {}

QSize StatusPanel::sizeHint() const {
    QSize s = QLabel::sizeHint();
    // The label's own text width wins whenever it is wider than the twip width.
    s.setWidth(std::max(s.width(), SizeToPixels(*this, widthTwips_)));
    return s;
}

QSize StatusPanel::minimumSizeHint() const {
    // A minimum equal to the hint keeps the layout from squeezing the panel below its text or its
    // twip width.
    return sizeHint();
}

void FitGrid(QTableView& grid, int minRowTwips, int minColumnTwips) {
    QAbstractItemModel* model = grid.model();
    if (model == nullptr) return;
    const int rows = model->rowCount(), columns = model->columnCount();
    // Every row and column starts at its minimum, converted once for the grid's font.
    std::vector<int> rowHeight(static_cast<size_t>(rows), SizeToPixels(grid, minRowTwips));
    std::vector<int> columnWidth(static_cast<size_t>(columns),
                                 SizeToPixels(grid, minColumnTwips));
    // Every cell counts, not only those in view: the grid may not be laid
    // out yet, and a cell out of view must not be cut when it comes in.
    QStyleOptionViewItem option;
    // The option carries the grid's state and font, so the delegates measure the cells as they
    // would be painted.
    option.initFrom(&grid);
    option.widget = &grid;
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(grid.font());
    option.showDecorationSelected = true;
    // One pixel is added to every row and column for the grid line when lines are shown.
    const int gridLine = grid.showGrid() ? 1 : 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model->index(r, c);
            const QSize need = grid.itemDelegateForIndex(index)->sizeHint(option, index);
            auto& h = rowHeight[static_cast<size_t>(r)];
            auto& w = columnWidth[static_cast<size_t>(c)];
            h = std::max(h, need.height() + gridLine);
            w = std::max(w, need.width() + gridLine);
        }
    // The frame is counted on both sides; headers add only when shown.
    int width = 2 * grid.frameWidth(), height = 2 * grid.frameWidth();
    if (!grid.verticalHeader()->isHidden()) width += grid.verticalHeader()->sizeHint().width();
    if (!grid.horizontalHeader()->isHidden())
        height += grid.horizontalHeader()->sizeHint().height();
    for (int c = 0; c < columns; ++c) {
        // Hidden columns and rows are neither sized nor counted in the grid's size.
        if (grid.isColumnHidden(c)) continue;
        grid.setColumnWidth(c, columnWidth[static_cast<size_t>(c)]);
        width += columnWidth[static_cast<size_t>(c)];
    }
    for (int r = 0; r < rows; ++r) {
        if (grid.isRowHidden(r)) continue;
        grid.setRowHeight(r, rowHeight[static_cast<size_t>(r)]);
        height += rowHeight[static_cast<size_t>(r)];
    }
    // A fixed size holds the grid at exactly the sum, so a layout can neither stretch it nor cut
    // it.
    grid.setFixedSize(width, height);
}

}  // namespace desktop

namespace desktop {

void FitColumns(QTableView& grid, const std::vector<int>& minColumnTwips) {
    QAbstractItemModel* model = grid.model();
    if (model == nullptr) return;
    const int rows = model->rowCount(), columns = model->columnCount();
    // With a focus frame margin of 2 and grid lines shown, the margin is 2 * (2 + 1) + 1 = 7
    // pixels, added to every text width and to the row height.
    const int margin =
        2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) +
        (grid.showGrid() ? 1 : 0);
    // Metrics of each font in use, measured once.
    std::vector<std::pair<QFont, QFontMetrics>> fonts;
    // Looks a font up by linear search among those already seen and measures it only on first use.
    auto metrics = [&fonts](const QFont& f) -> const QFontMetrics& {
        for (const auto& [font, fm] : fonts)
            if (font == f) return fm;
        fonts.emplace_back(f, QFontMetrics(f));
        return fonts.back().second;
    };
    int rowHeight = metrics(grid.font()).height();
    const QHeaderView* heading = grid.horizontalHeader();
    for (int c = 0; c < columns; ++c) {
        const size_t at = static_cast<size_t>(c);
        // Columns past the end of the vector get a minimum of 0 twips.
        int width = SizeToPixels(grid, at < minColumnTwips.size() ? minColumnTwips[at] : 0);
        if (!heading->isHidden()) width = std::max(width, heading->sectionSizeHint(c));
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            // Empty texts are skipped, so their fonts are neither measured nor counted in the row
            // height.
            if (text.isEmpty()) continue;
            const QVariant f = index.data(Qt::FontRole);
            const QFontMetrics& fm = f.isValid() ? metrics(f.value<QFont>()) : metrics(grid.font());
            width = std::max(width, fm.horizontalAdvance(text) + margin);
        }
        // The width is set only when it differs from the current one.
        if (grid.columnWidth(c) != width) grid.setColumnWidth(c, width);
    }
    // The row height becomes that of the tallest font met in any column, the grid's own font
    // included.
    for (const auto& [font, fm] : fonts) rowHeight = std::max(rowHeight, fm.height());
    rowHeight += margin;
    QHeaderView* side = grid.verticalHeader();
    // The minimum section size is lowered to the row height when it is larger; otherwise the new
    // default could not take effect.
    if (side->defaultSectionSize() != rowHeight || side->minimumSectionSize() > rowHeight) {
        side->setMinimumSectionSize(std::min(side->minimumSectionSize(), rowHeight));
        side->setDefaultSectionSize(rowHeight);
    }
}

}  // namespace desktop
