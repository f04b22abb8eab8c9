/*
 * A preview window that holds a frozen copy of a table, or just an image, along with its rendered
 * picture, a title, and print choices read from and written back to the ini file. SetGrid copies
 * the model, so later changes in the source do not reach the print, then renders it with
 * GridPicture and resizes the window. The choice menus update choices_ and the first six status
 * panels. "印刷" prints with every choice on a new printer, while "印刷詳細設定" goes through the print
 * dialog and takes only the margins from choices_. Closing drops the picture and stores the
 * choices.
 */
#include "navigator/ui/printing/print_preview.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStatusBar>

#include "desktop/sizing.h"

namespace 印刷 {
namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Rounds twips to the nearest pixel: 1000 twips is 66.67 + 0.5, which gives 67.
int px(double twips) { return static_cast<int>(twips / 15.0 + 0.5); }

}  // namespace

// Copies only the display, background, foreground, alignment and font roles of cells, and display,
// font and size hint of horizontal headers. A role without a valid value is not set. An empty
// model gives an empty copy.
std::unique_ptr<QStandardItemModel> SnapshotModel(const QAbstractItemModel& model) {
    const int rows = model.rowCount(), columns = model.columnCount();
    auto copy = std::make_unique<QStandardItemModel>(rows, columns);
    static const int roles[] = {Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole,
                                Qt::TextAlignmentRole, Qt::FontRole};
    for (int c = 0; c < columns; ++c) {
        for (int role : {int(Qt::DisplayRole), int(Qt::FontRole), int(Qt::SizeHintRole)})
            if (const QVariant v = model.headerData(c, Qt::Horizontal, role); v.isValid())
                copy->setHeaderData(c, Qt::Horizontal, v, role);
        for (int r = 0; r < rows; ++r) {
            auto* item = new QStandardItem;
            const QModelIndex i = model.index(r, c);
            for (int role : roles)
                if (const QVariant v = model.data(i, role); v.isValid()) item->setData(v, role);
            copy->setItem(r, c, item);
        }
    }
    return copy;
}

PrintPreviewWindow::PrintPreviewWindow(std::string iniPath, QWidget* parent)
    : QMainWindow(parent), iniPath_(std::move(iniPath)) {
    setWindowTitle(QStringLiteral("プリント"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* scroll = new QScrollArea(this);
    pictureBox_ = new QLabel;
    pictureBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(pictureBox_);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(scroll);

    // The first six panels have a fixed width of 900. Any later panel stretches; index 6 holds the
    // title.
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new desktop::StatusPanel(i < 6 ? 900 : 0);
        panels_[i]->setAlignment(Qt::AlignCenter);
        if (i < 6) {
            statusBar()->addWidget(panels_[i]);
        } else {
            statusBar()->addWidget(panels_[i], 1);
        }
    }

    // An empty menu item becomes a separator with a null placeholder, so positions in
    // choiceActions_ match menu positions. ChoiceAction indexes by the Choice value, which means
    // kChoices[k] must have the value k. Each menu's action group keeps one item checked.
    for (size_t k = 0; k < kChoices.size(); ++k) {
        const Choice c = kChoices[k];
        const Menu& m = MenuOf(c);
        QMenu* menu = menuBar()->addMenu(q(m.caption));
        auto* group = new QActionGroup(menu);
        for (size_t pos = 0; pos < m.items.size(); ++pos) {
            if (m.items[pos].empty()) {
                menu->addSeparator();
                choiceActions_[k].push_back(nullptr);
                continue;
            }
            QAction* a = menu->addAction(q(m.items[pos]));
            a->setCheckable(true);
            group->addAction(a);
            const int position = static_cast<int>(pos);
            connect(a, &QAction::triggered, this, [this, c, position] { choose(c, position); });
            choiceActions_[k].push_back(a);
        }
    }
    QMenu* run = menuBar()->addMenu(QStringLiteral("実行(&P)"));
    print_ = run->addAction(QStringLiteral("印刷"));
    dialogPrint_ = run->addAction(QStringLiteral("印刷詳細設定"));
    close_ = menuBar()->addAction(QStringLiteral("閉じる(&X)"));
    connect(print_, &QAction::triggered, this, [this] { print(); });
    connect(dialogPrint_, &QAction::triggered, this, [this] { printWithDialog(); });
    connect(close_, &QAction::triggered, this, [this] { close(); });

    // print() gets its printer from makePrinter_, and every failure is reported through warn_.
    makePrinter_ = [] { return std::make_unique<QPrinter>(QPrinter::HighResolution); };
    warn_ = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

    choices_ = LoadChoices(iniPath_);
    showChoices();
    desktop::SizeWindow(*this, 9600, 7000);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

// Null for a position out of range or for a separator.
QAction* PrintPreviewWindow::ChoiceAction(Choice c, int position) const {
    const auto& actions = choiceActions_[static_cast<size_t>(c)];
    if (position < 0 || position >= static_cast<int>(actions.size())) return nullptr;
    return actions[static_cast<size_t>(position)];
}

// Panels are numbered from 1; any other number gives an empty text.
QString PrintPreviewWindow::PanelText(int panel) const {
    if (panel < 1 || panel > 7) return {};
    return panels_[static_cast<size_t>(panel - 1)]->text();
}

void PrintPreviewWindow::showChoices() {
    const std::array<std::string, 6> texts = PanelTexts(choices_);
    for (size_t i = 0; i < texts.size(); ++i) {
        panels_[i]->setText(q(texts[i]));
        if (QAction* a = ChoiceAction(kChoices[i], choices_.Get(kChoices[i]))) a->setChecked(true);
    }
    desktop::FitStatusBar(*this);
}

// Set reports whether anything changed, and the panels and menus are redrawn only then.
void PrintPreviewWindow::choose(Choice c, int position) {
    if (choices_.Set(c, position)) showChoices();
}

void PrintPreviewWindow::SetGrid(const QAbstractItemModel& model) {
    grid_ = SnapshotModel(model);
    // The picture is rendered from the copy, not from the caller's model.
    picture_ = GridPicture(*grid_).Image();
    pictureChanged();
}

void PrintPreviewWindow::SetImage(const QImage& image) {
    grid_.reset();
    picture_ = image;
    pictureChanged();
}

void PrintPreviewWindow::SetTitle(const QString& title) {
    title_ = title;
    panels_[6]->setText(title);
    // The panels show their texts whole: the window widens for them.
    desktop::FitStatusBar(*this);
}

void PrintPreviewWindow::pictureChanged() {
    pictureBox_->setPixmap(QPixmap::fromImage(picture_));
    pictureBox_->resize(picture_.size());
    // A minimized window gets the new picture but keeps its size.
    if (isMinimized()) return;
    const Size s = PreviewWindowSize({picture_.width() * 15.0, picture_.height() * 15.0});
    // The picture's own size in pixels, never less than the window needs.
    resize(QSize(px(s.width), px(s.height)).expandedTo(minimumSizeHint()));
    desktop::FitStatusBar(*this);
}

PrintResult PrintPreviewWindow::PrintOn(QPrinter& printer) {
    ApplyChoices(printer, choices_);
    // A table is printed row by row; an image with SetImage is printed as one picture.
    if (grid_) return PrintGrid(printer, *grid_, title_, choices_);
    return PrintImage(printer, picture_, title_, choices_);
}

void PrintPreviewWindow::print() {
    std::unique_ptr<QPrinter> printer = makePrinter_();
    const PrintResult r = PrintOn(*printer);
    if (!r.ok) warn_(QString::fromStdString(r.error));
}

void PrintPreviewWindow::printWithDialog() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // A cancelled dialog is reported as error 6.
    if (dialog.exec() != QDialog::Accepted) {
        warn_(QStringLiteral("Print Err 6 印刷を取り消しました"));
        return;
    }
    // The printer as the dialog left it: only the margins come from here.
    PrintChoices margins;
    margins.left = choices_.left;
    margins.top = choices_.top;
    const PrintResult r = grid_ ? PrintGrid(printer, *grid_, title_, margins)
                                : PrintImage(printer, picture_, title_, margins);
    if (!r.ok) warn_(QString::fromStdString(r.error));
}

// The window's constructor turns delete-on-close off, so unless an owner turns it on, the window
// survives closing and can be filled again through SetGrid or SetImage. A failure to store the
// choices is only reported; the close still goes ahead.
void PrintPreviewWindow::closeEvent(QCloseEvent* e) {
    picture_ = QImage();
    grid_.reset();
    pictureBox_->clear();
    SetTitle({});
    if (!StoreChoices(iniPath_, choices_))
        warn_(QString::fromStdString(iniPath_) + QStringLiteral(" に印刷の設定を保存できません"));
    e->accept();
}

}  // namespace 印刷
