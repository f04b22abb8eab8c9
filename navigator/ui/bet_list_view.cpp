/*
 * Qt model and view over a BetList that the model holds by reference. View row i, counted from 0,
 * maps to list row i+1, counted from 1. The model serves the cell text, the alignment, a check box
 * in column 0 and the tooltips; setData only ticks or clears checks and then emits checksChanged.
 * Refresh resets the model, and the view answers the modelReset by calling ShowSelection, which
 * rebuilds Qt's selection from each BetRow's selected flag. In the other direction,
 * selectionChanged writes the user's selection back into those flags, with restoring_ keeping the
 * two directions from interfering.
 */
#include "navigator/ui/bet_list_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelection>
#include <QMouseEvent>
#include <QToolTip>

#include "desktop/sizing.h"
#include "navigator/main/window_rules.h"

namespace navigator {

namespace {

// Right, and any value not listed, fall through to right alignment.
Qt::Alignment alignmentOf(bets::Align a) {
    switch (a) {
        case bets::Align::Left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case bets::Align::Centre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case bets::Align::Right:
            break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

}  // namespace

// ----- Model -----

BetListModel::BetListModel(bets::BetList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

int BetListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : list_.Count();
}

int BetListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : bets::kColumns;
}

QVariant BetListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list_.Count()) return {};
    // View rows count from 0 and the list counts from 1, hence the +1.
    const bets::BetRow& row = list_.Row(index.row() + 1);
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(row[index.column()]);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                alignmentOf(bets::kColumnInfo[static_cast<size_t>(index.column())].align));
        case Qt::CheckStateRole:
            // Only column 0 carries a check state.
            if (index.column() == 0) return row.checked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ToolTipRole:
            // The row's tooltip is built from its 1-based number, the row count and the row
            // itself.
            return QString::fromStdString(RowClickTip(index.row() + 1, list_.Count(), row));
        default:
            return {};
    }
}

QVariant BetListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the column headings have text, since the vertical header is hidden by the view.
    if (orientation != Qt::Horizontal || section < 0 || section >= bets::kColumns) return {};
    const bets::ColumnInfo& c = bets::kColumnInfo[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(c.heading.data(), static_cast<qsizetype>(c.heading.size()));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignmentOf(c.align));
    return {};
}

Qt::ItemFlags BetListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // No column is editable; column 0 can only be checked or cleared.
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool BetListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only a check-state change on column 0 is accepted; every other edit returns false.
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole ||
        index.row() >= list_.Count())
        return false;
    // Anything other than Checked, PartiallyChecked included, clears the row.
    list_.Row(index.row() + 1).checked = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    // Emitted after dataChanged, so listeners see a table that is already repainted.
    Q_EMIT checksChanged();
    return true;
}

// The list has already been changed, so a reset with nothing in between makes every view read it
// all again. The reset also clears Qt's selection, which the view's modelReset handler then
// restores.
void BetListModel::Refresh() {
    beginResetModel();
    endResetModel();
}

// ----- View -----

BetListView::BetListView(BetListModel& model, QWidget* parent) : QTableView(parent), model_(model) {
    QFont f = font();
    f.setPointSize(bets::kFontPoints);
    setFont(f);
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // Each column at its twip width for the font in use, and never narrower
    // than its heading.
    for (int c = 0; c < bets::kColumns; ++c)
        setColumnWidth(c, std::max(desktop::SizeToPixels(
                                       *this, bets::kColumnInfo[static_cast<size_t>(c)].width),
                                   fontMetrics().horizontalAdvance(QString::fromUtf8(
                                       bets::kColumnInfo[static_cast<size_t>(c)].heading.data(),
                                       static_cast<int>(bets::kColumnInfo[static_cast<size_t>(c)]
                                                            .heading.size()))) +
                                       fontMetrics().height()));
    // Each column is set to its twip width or to its heading width plus one font height, whichever
    // is wider. The right-click point is mapped from viewport coordinates to global ones for the
    // pop-up.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Q_EMIT popupRequested(viewport()->mapToGlobal(p)); });
    // Every change in the user's selection is copied into the BetRows' selected flags.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { keepSelection(); });
    // After Refresh, the selection is rebuilt from those flags.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { ShowSelection(); });
}

void BetListView::keepSelection() {
    // Skipped while ShowSelection is applying the flags, so they are not rewritten from a
    // half-built selection.
    if (restoring_) return;
    bets::BetList& list = model_.List();
    // All flags are cleared first, so rows no longer selected lose their flag.
    for (auto& row : list.Rows()) row.selected = false;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        if (i.row() < list.Count()) list.Row(i.row() + 1).selected = true;
}

// Merges runs of selected rows into ranges spanning every column. For example, list rows 2, 3, 4
// and 7 become view ranges 1–3 and 6–6.
void BetListView::ShowSelection() {
    const bets::BetList& list = model_.List();
    QItemSelection selection;
    const int last = bets::kColumns - 1;
    for (int r = 0; r < list.Count();) {
        if (!list.Row(r + 1).selected) {
            ++r;
            continue;
        }
        int end = r;
        while (end + 1 < list.Count() && list.Row(end + 2).selected) ++end;
        selection.select(model_.index(r, 0), model_.index(end, last));
        r = end + 1;
    }
    restoring_ = true;
    // ClearAndSelect replaces whatever selection remained after the reset.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    restoring_ = false;
}

int BetListView::CurrentRow() const {
    const QModelIndex i = currentIndex();
    // Converts the 0-based index to a 1-based row number; no current index gives 0.
    return i.isValid() ? i.row() + 1 : 0;
}

void BetListView::mouseMoveEvent(QMouseEvent* event) {
    // The view-wide tooltip depends only on the current row and the count; viewportEvent shows it
    // over empty space.
    setToolTip(QString::fromStdString(ListHoverTip(CurrentRow(), model_.List().Count())));
    QTableView::mouseMoveEvent(event);
}

void BetListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler runs first so the current index moves to the clicked row before it is read.
    QTableView::mouseDoubleClickEvent(event);
    const int row = CurrentRow();
    if (row == 0) return;
    const bool on = !model_.List().Row(row).checked;
    // The toggle goes through setData, so the repaint and checksChanged happen just as they do for
    // a click on the box.
    model_.setData(model_.index(row - 1, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

bool BetListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Over an empty area the view's own tooltip is shown; over a cell the default handling
        // uses the model's ToolTipRole.
        if (!indexAt(help->pos()).isValid()) {
            QToolTip::showText(help->globalPos(), toolTip(), viewport());
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

}  // namespace navigator
