/*
 * Builds the paddock grid as a table widget: row 0 holds the race numbers, column 0 holds the
 * captions from kPaddockRows, and the body holds one meeting of a PaddockTable. Cells are made on
 * first use through cell(), so every item gets the same alignment, flags and shading. ShowMeeting
 * rewrites every body cell and its tooltip and then refits the sizes. A left or right mouse press
 * on a cell is reported through the pressed signal, along with which of the two buttons it was.
 */
#include "collector/ui/paddock_grid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "collector/main/window_rules.h"
#include "desktop/sizing.h"

namespace collector {

namespace {

// Row 0 and column 0 are header cells, so the grid has one row more than the kinds and one column
// more than the races.
constexpr int kRows = PaddockTable::kKinds + 1;
constexpr int kColumns = PaddockTable::kRaces + 1;
const QColor kShade(224, 224, 224);
// The smallest row and race column, in twips.
constexpr int kMinRowTwips = 300, kMinRaceTwips = 450;

// Returns the existing item, or creates one; the shading is set only at creation, so even rows
// (row 0 included) keep the grey background however often their text changes.
QTableWidgetItem* cell(QTableWidget& grid, int row, int column) {
    QTableWidgetItem* item = grid.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (row % 2 == 0) item->setBackground(kShade);
        grid.setItem(row, column, item);
    }
    return item;
}

}  // namespace

PaddockGrid::PaddockGrid(QWidget* parent) : QTableWidget(kRows, kColumns, parent) {
    QFont font;
    font.setFamilies({"ＭＳ ゴシック", "MS Gothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"});
    font.setPointSizeF(10.5);
    setFont(font);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette p = palette();
    p.setColor(QPalette::Highlight, Qt::blue);
    p.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(p);
    for (int c = 1; c < kColumns; ++c) cell(*this, 0, c)->setText(QString::number(c));
    // Creates the corner cell with no text, so it still gets the header styling and the shade of
    // row 0.
    cell(*this, 0, 0);
    for (int r = 1; r < kRows; ++r)
        cell(*this, r, 0)->setText(QString::fromUtf8(kPaddockRows[static_cast<size_t>(r - 1)]));
    fit();
}

// Every row and column whole, as wide as two marks at least.
void PaddockGrid::fit() {
    desktop::FitGrid(*this, kMinRowTwips, kMinRaceTwips);
}

void PaddockGrid::ShowMeeting(const PaddockTable& table, int meeting,
                              const schedule::MeetingSchedule& meetings) {
    // A meeting number outside 1 to Count, such as 0 for none chosen, gives no meeting: the
    // tooltips are cleared, while the cell texts still come from the table.
    const schedule::Meeting* m =
        meeting >= 1 && meeting <= meetings.Count() ? &meetings.At(meeting) : nullptr;
    for (int r = 1; r < kRows; ++r)
        for (int c = 1; c < kColumns; ++c) {
            QTableWidgetItem* item = cell(*this, r, c);
            // table.Cell takes the column (race) before the row (kind), the reverse of the grid's
            // own row, column order.
            item->setText(QString::fromStdString(table.Cell(meeting, c, r)));
            item->setToolTip(m ? QString::fromStdString(PaddockTip(*m, r, c)) : QString());
        }
    fit();
}

QRect PaddockGrid::CellRect(int row, int column) const {
    return visualRect(model()->index(row, column));
}

void PaddockGrid::mousePressEvent(QMouseEvent* event) {
    // The index comes from the press position; the base handler still runs, so the selection
    // follows the click, and presses outside every cell or with another button emit nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableWidget::mousePressEvent(event);
    if (!index.isValid()) return;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        Q_EMIT pressed(index.row(), index.column(), event->button() == Qt::LeftButton);
}

}  // namespace collector
