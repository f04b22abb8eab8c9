/*
 * Builds the payout list window around an accounting::PayoutList, which holds all the state: year,
 * file items, chosen item, table and notes. Each control forwards its command to that object and
 * then calls refresh(), which copies the state back into the year box, file list and notes with
 * signals blocked, so the copy does not fire the commands again. The table view reads logic_.Table
 * live through a RaceGridModel. "プレビュー" passes that model to a print preview window that is reused
 * while it stays open. Closing hands the window's place and state to logic_.Close.
 */
#include "navigator/ui/payouts/payout_list_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/sizing.h"
#include "navigator/ui/notes_list.h"
#include "navigator/ui/printing/print_preview.h"
#include "navigator/ui/race/race_grid_model.h"
#include "shared/settings/settings.h"

namespace payouts_ui {

namespace {

// Converts UTF-8 text using its explicit length, so the view need not end in a null.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// Both logic_ and iniPath_ read programFolder without moving it, so either may be built first.
PayoutListWindow::PayoutListWindow(設定::Settings& settings, std::string programFolder,
                                   QWidget* parent)
    : QMainWindow(parent),
      logic_(settings, programFolder),
      iniPath_(設定::TessaroIniPath(programFolder)) {
    setObjectName(QStringLiteral("frmPay"));
    setWindowTitle(q(accounting::kPayCaption));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    top->addWidget(buildFrame());
    previewButton_ = new QToolButton(central);
    previewButton_->setObjectName(QStringLiteral("プレビュー"));
    previewButton_->setToolTip(QStringLiteral("プレビュー"));
    previewButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    previewButton_->setIconSize(QSize(24, 24));
    connect(previewButton_, &QToolButton::clicked, this, [this] { ShowPreview(); });
    auto* close = new QPushButton(QStringLiteral("閉じる"), central);
    close->setObjectName(QStringLiteral("閉じる"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    top->addWidget(previewButton_, 0, Qt::AlignBottom);
    top->addWidget(close, 0, Qt::AlignBottom);
    top->addStretch(1);
    layout->addLayout(top);

    grid_ = new QTableView(central);
    grid_->setObjectName(QStringLiteral("payGrid"));
    grid_->setFont(race_ui::GridFont(accounting::kPayPoints));
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette p = grid_->palette();
    p.setColor(QPalette::Highlight, race_ui::ToQColor(accounting::kPaySelection));
    p.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(p);
    // The model asks the lambda for the table each time it reads, so it always shows the table
    // logic_ currently holds.
    model_ = new race_ui::RaceGridModel([this] { return &logic_.Table; }, false, {}, grid_);
    grid_->setModel(model_);
    layout->addWidget(grid_, 1);
    // What of the file shown could not be read; hidden when all was read.
    notes_ = navigator::MakeNotesList(central, QStringLiteral("payNotes"));
    layout->addWidget(notes_);
    setCentralWidget(central);

    // Must come after the grid and notes exist, because refresh() writes into both.
    logic_.Open();
    refresh();

    // Without a screen yet, a 1920x1200 area is assumed. The available size is converted to twips
    // for WindowSize, whose two results are the window's width and height.
    QSize screen(1920, 1200);
    if (const QScreen* s = this->screen()) screen = s->availableGeometry().size();
    const auto size =
        accounting::PayoutList::WindowSize(desktop::PositionToTwips(*this, screen.width()),
                                           desktop::PositionToTwips(*this, screen.height()));
    desktop::SizeWindow(*this, size[0], size[1]);
    // OpeningPlace is in twips and is converted back to pixels before moving.
    const accounting::PayoutList::Place at = logic_.OpeningPlace();
    move(desktop::PositionToPixels(*this, static_cast<int>(at.left)),
         desktop::PositionToPixels(*this, static_cast<int>(at.top)));
}

// The model is a child widget that the QMainWindow base deletes only after logic_ is destroyed, so
// it is detached first. The preview has no parent, so it is closed here or it would stay open.
PayoutListWindow::~PayoutListWindow() {
    model_->Detach();
    if (preview_) preview_->close();
}

QWidget* PayoutListWindow::buildFrame() {
    auto* frame = new QGroupBox(q(accounting::kPayFrame));
    frame->setObjectName(QStringLiteral("payFrame"));
    auto* row = new QHBoxLayout(frame);
    year_ = new QSpinBox(frame);
    year_->setObjectName(QStringLiteral("payYear"));
    year_->setRange(1900, 9999);
    year_->setAlignment(Qt::AlignCenter);
    year_->setStyleSheet(QStringLiteral("QSpinBox { background: white; }"));
    // YearStep receives the difference, not the year. Going from 2023 to 2024 gives +1, and typing
    // 2030 over 2024 gives +6. refresh() then shows whatever year and items logic_ ends up with.
    connect(year_, &QSpinBox::valueChanged, this, [this](int year) {
        logic_.YearStep(year - logic_.Year);
        refresh();
    });
    byDate_ = new QRadioButton(q(accounting::kPayByDate), frame);
    byVenue_ = new QRadioButton(q(accounting::kPayByVenue), frame);
    byDate_->setChecked(true);
    // The ordering is used the next time the list is built.
    connect(byVenue_, &QRadioButton::toggled, this, [this](bool on) { logic_.ByVenue = on; });
    list_ = new QToolButton(frame);
    list_->setObjectName(QStringLiteral("一覧"));
    list_->setToolTip(QStringLiteral("一覧"));
    list_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    list_->setIconSize(QSize(24, 24));
    connect(list_, &QToolButton::clicked, this, [this] {
        logic_.BuildFileList();
        refresh();
    });
    files_ = new QComboBox(frame);
    files_->setObjectName(QStringLiteral("payFiles"));
    files_->setMinimumContentsLength(14);
    files_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on a user's choice, not on refresh()'s setCurrentIndex. Columns are
    // refitted only when Show reports success, but refresh() always runs so the list shows
    // logic_.Item either way.
    connect(files_, &QComboBox::activated, this, [this](int item) {
        if (logic_.Show(item)) {
            model_->Refresh();
            fitColumns();
        }
        refresh();
    });
    row->addWidget(year_);
    row->addWidget(byDate_);
    row->addWidget(byVenue_);
    row->addWidget(list_);
    row->addWidget(files_, 1);
    return frame;
}

void PayoutListWindow::fitColumns() {
    // Every cell whole, each column at least its stated width.
    desktop::FitGrid(*grid_);
    // Clears any fixed size bounds so the grid follows the layout again.
    grid_->setMinimumSize(0, 0);
    grid_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const auto& columns = accounting::PayColumns();
    // Each column takes the largest of its fitted width, its declared width in twips converted to
    // pixels, and its header's hint. For example, 40, 60 and 52 give 60.
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        grid_->setColumnWidth(
            c, std::max({grid_->columnWidth(c),
                         desktop::SizeToPixels(*grid_, columns[static_cast<size_t>(c)].Width),
                         grid_->horizontalHeader()->sectionSizeHint(c)}));
    grid_->setCurrentIndex(model_->index(0, 0));
}

void PayoutListWindow::refresh() {
    {
        // The blocker keeps setValue from reaching valueChanged, which would call YearStep with a
        // difference of 0.
        const QSignalBlocker block(year_);
        year_->setValue(logic_.Year);
    }
    {
        const QSignalBlocker block(files_);
        QStringList items;
        for (const std::string& i : logic_.Items) items << q(i);
        QStringList now;
        for (int i = 0; i < files_->count(); ++i) now << files_->itemText(i);
        // The list is rebuilt only when its texts differ, so an unchanged list is not cleared and
        // refilled.
        if (now != items) {
            files_->clear();
            files_->addItems(items);
        }
        files_->setCurrentIndex(logic_.Item);
    }
    model_->Refresh();
    navigator::ShowNotes(*notes_, logic_.Notes);
}

void PayoutListWindow::ShowPreview() {
    // Scrolling back to the top-left corner comes before the model is handed to the preview.
    grid_->scrollToTop();
    grid_->horizontalScrollBar()->setValue(0);
    // Delete-on-close is set on the preview, and the QPointer becomes null when it closes, so the
    // next click makes a new one.
    if (!preview_) {
        preview_ = new 印刷::PrintPreviewWindow(iniPath_);
        preview_->setAttribute(Qt::WA_DeleteOnClose);
    }
    preview_->SetGrid(*model_);
    preview_->SetTitle(q(logic_.PrintTitle()));
    preview_->show();
    preview_->raise();
}

void PayoutListWindow::closeEvent(QCloseEvent* event) {
    // True only when the window is neither minimized, maximized nor full screen.
    const bool normal =
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
    // The position is converted to twips before it is stored.
    logic_.Close({desktop::PositionToTwips(*this, y()), desktop::PositionToTwips(*this, x())},
                 normal);
    if (preview_) preview_->close();
    event->accept();
}

}  // namespace payouts_ui
