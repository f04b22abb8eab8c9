/*
 * Builds the note-bet window and keeps it in step with an accounting::NoteBet that holds all of
 * its state. Each command copies the text box into the logic (takeText), calls the logic, shows
 * any error it returns in a message box, then calls refresh to write the logic's lists, indexes,
 * kind, year, text, notes and panel texts back onto the widgets. While refresh writes, the
 * refreshing_ flag and signal blockers stop those writes from being sent back into the logic.
 * Every dialog is reached through the replaceable dialogs functions. On close, the window's
 * position and whether it is in a normal state go back to the logic.
 */
#include "navigator/ui/notes/note_bet_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/sizing.h"
#include "navigator/printing/print_layout.h"
#include "navigator/ui/notes_list.h"
#include "navigator/ui/printing/grid_printer.h"
#include "shared/settings/settings.h"

namespace notes_ui {

namespace {

// Converts from UTF-8 by pointer and length, so the view needs no terminating null.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The text box's font: "ＭＳ ゴシック" 12 pt, or this system's fixed-pitch
// Japanese font (the report lines up its columns by bytes).
QFont textFont() {
    QFont f;
    // The families are tried in order, and the Monospace hint lets Qt fall back to some
    // fixed-pitch font when none of them is installed.
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(12);
    return f;
}

}  // namespace

// The widgets must exist before logic_.Open() and refresh(), because refresh writes into every one
// of them. Sizing comes after both, so minimumSizeHint reflects the filled controls.
NoteBetWindow::NoteBetWindow(設定::Settings& settings, const schedule::MeetingSchedule& schedule,
                             std::string programFolder, QWidget* parent)
    : QMainWindow(parent), logic_(settings, schedule, programFolder) {
    setObjectName(QStringLiteral("frmNote"));
    setWindowTitle(q(accounting::kNoteCaption));
    // Both message boxes use the window title as their caption.
    dialogs.error = [this](const QString& text) {
        QMessageBox::critical(this, windowTitle(), text);
    };
    dialogs.warning = [this](const QString& text) {
        QMessageBox::warning(this, windowTitle(), text);
    };
    dialogs.openFile = [this](const QString& title, const QString& folder, const QString& filters) {
        return QFileDialog::getOpenFileName(this, title, folder, filters);
    };
    // A cancelled dialog returns null, which Print treats as a stop. The printer is created on the
    // heap so that it passes to the caller along with the copies and pages chosen in the dialog.
    // Printing to file and printing a selection are switched off.
    dialogs.choosePrinter = [this]() -> std::unique_ptr<QPrinter> {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        if (dialog.exec() != QDialog::Accepted) return nullptr;
        return printer;
    };

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildFrame());
    text_ = new QPlainTextEdit(central);
    text_->setObjectName(QStringLiteral("noteText"));
    text_->setFont(textFont());
    // With no wrapping and both scroll bars always on, long lines keep their byte-aligned columns
    // and are scrolled rather than broken.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(text_, 1);
    // What the last report or file could not read or judge; hidden when
    // all was read.
    notes_ = navigator::MakeNotesList(central, QStringLiteral("noteNotes"));
    layout->addWidget(notes_);
    setCentralWidget(central);

    // Panel 1 has the width set by accounting::kNotePanel1Width, and panel 2 is added with stretch
    // 1 so that it takes the rest of the status bar.
    panel1_ = new desktop::StatusPanel(accounting::kNotePanel1Width);
    panel1_->setObjectName(QStringLiteral("notePanel1"));
    panel2_ = new QLabel;
    panel2_->setObjectName(QStringLiteral("notePanel2"));
    for (QLabel* p : {panel1_, panel2_}) {
        p->setAlignment(Qt::AlignCenter);
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    statusBar()->addWidget(panel1_);
    statusBar()->addWidget(panel2_, 1);

    // Open loads the logic's starting state, and refresh then copies it onto the widgets.
    logic_.Open();
    refresh();

    // The minimum size is the larger of the configured minimum in pixels and the layout's own
    // hint, taken per dimension, so the frame's controls are never squeezed below what they need.
    setMinimumSize(desktop::SizeToPixels(*this, accounting::kNoteMinWidth,
                                         accounting::kNoteMinHeight)
                       .expandedTo(minimumSizeHint()));
    desktop::SizeWindow(*this, accounting::kNoteMinWidth, accounting::kNoteMinHeight);
    // The stored left and top are in the same units that closeEvent stores through
    // PositionToTwips, and are converted back to pixels here.
    const accounting::NoteBet::Place at = logic_.OpeningPlace();
    move(desktop::PositionToPixels(*this, static_cast<int>(at.left)),
         desktop::PositionToPixels(*this, static_cast<int>(at.top)));
}

NoteBetWindow::~NoteBetWindow() = default;

// Builds the group box as a two-row grid. Row 0 holds the day list, the picture buttons with the
// kind radios, overwrite and print. Row 1 holds the year, the log-file and receipt lists,
// save-report and close. Only column 1 stretches.
QWidget* NoteBetWindow::buildFrame() {
    auto* frame = new QGroupBox(q(accounting::kNoteFrame));
    frame->setObjectName(QStringLiteral("noteFrame"));
    auto* grid = new QGridLayout(frame);

    days_ = new QComboBox(frame);
    days_->setObjectName(QStringLiteral("dayList"));
    // activated fires only on a user's choice, not on setCurrentIndex, so refresh cannot feed the
    // day back into the logic.
    connect(days_, &QComboBox::activated, this, [this](int i) { logic_.Day = i; });

    // The tooltip doubles as the object name, and Button() finds these buttons by that tooltip.
    auto pictureButton = [&](QStyle::StandardPixmap icon, const char* tip, void (NoteBetWindow::*run)()) {
        auto* b = new QToolButton(frame);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(QString::fromUtf8(tip));
        b->setObjectName(QString::fromUtf8(tip));
        // The member-function pointer is captured by value and called on this when the button is
        // clicked.
        connect(b, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    auto* open = pictureButton(QStyle::SP_DialogOpenButton, "開く", &NoteBetWindow::OpenFile);
    auto* clear = pictureButton(QStyle::SP_DialogResetButton, "クリア", &NoteBetWindow::Clear);
    auto* saveNew =
        pictureButton(QStyle::SP_DialogSaveButton, "新規保存", &NoteBetWindow::SaveAsNew);

    bet_ = new QRadioButton(QStringLiteral("BET FILE"), frame);
    csv_ = new QRadioButton(QStringLiteral("CSV FILE"), frame);
    bet_->setChecked(true);
    // Only bet_ is connected. The two radios share a parent and are auto-exclusive, so choosing
    // CSV turns bet_ off, which sends kind 1. refreshing_ stops refresh's setChecked calls from
    // sending the kind again.
    connect(bet_, &QRadioButton::toggled, this, [this](bool on) {
        if (!refreshing_) logic_.ChooseKind(on ? 0 : 1);
    });

    auto button = [&](const char* caption, void (NoteBetWindow::*run)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), frame);
        b->setObjectName(QString::fromUtf8(caption));
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    auto* overwrite = button("上書保存", &NoteBetWindow::Overwrite);
    auto* print = button("プリント", &NoteBetWindow::Print);
    auto* saveReport = button("履歴保存", &NoteBetWindow::SaveReport);
    auto* close = new QPushButton(QStringLiteral("閉じる"), frame);
    close->setObjectName(QStringLiteral("閉じる"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    year_ = new QSpinBox(frame);
    year_->setObjectName(QStringLiteral("logYear"));
    year_->setRange(1900, 9999);
    year_->setAlignment(Qt::AlignCenter);
    // The logic takes a step, not a year. If the box shows 10 less than logic_.LogYear,
    // YearStep(-10) is sent. refresh then shows whatever year the logic settled on.
    connect(year_, &QSpinBox::valueChanged, this, [this](int year) {
        if (refreshing_) return;
        logic_.YearStep(year - logic_.LogYear);
        refresh();
    });
    logFiles_ = new QComboBox(frame);
    logFiles_->setObjectName(QStringLiteral("logFiles"));
    logFiles_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    logFiles_->setMinimumContentsLength(12);
    // After a log file is chosen, refresh shows everything the logic changed in response, such as
    // the receipt list and the text.
    connect(logFiles_, &QComboBox::activated, this, [this](int i) {
        logic_.ChooseLog(i);
        refresh();
    });
    receipts_ = new QComboBox(frame);
    receipts_->setObjectName(QStringLiteral("receipts"));
    receipts_->setMinimumContentsLength(15);
    connect(receipts_, &QComboBox::activated, this, [this](int k) {
        logic_.ChooseReceipt(k);
        refresh();
    });

    auto* files = new QHBoxLayout;
    files->addWidget(open);
    files->addWidget(clear);
    files->addWidget(saveNew);
    files->addWidget(bet_);
    files->addWidget(csv_);
    files->addStretch(1);
    grid->addWidget(days_, 0, 0);
    grid->addLayout(files, 0, 1);
    grid->addWidget(overwrite, 0, 2);
    grid->addWidget(print, 0, 3);
    grid->addWidget(year_, 1, 0);
    auto* logs = new QHBoxLayout;
    logs->addWidget(logFiles_);
    logs->addWidget(receipts_, 1);
    grid->addLayout(logs, 1, 1);
    grid->addWidget(saveReport, 1, 2);
    grid->addWidget(close, 1, 3);
    grid->setColumnStretch(1, 1);
    return frame;
}

// Searches every child button and matches either the tooltip or the caption. It returns the first
// match in findChildren order, or null when nothing matches.
QAbstractButton* NoteBetWindow::Button(const QString& tipOrText) const {
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->toolTip() == tipOrText || b->text() == tipOrText) return b;
    return nullptr;
}

// Any number other than 1 gives panel 2.
QString NoteBetWindow::Panel(int number) const {
    return (number == 1 ? panel1_ : panel2_)->text();
}

// Signals are blocked for the whole call. The items are rebuilt only when their texts differ from
// what the box already shows, but the index is set every time. For example, if {a, b} is already
// shown and the index is 1, only setCurrentIndex(1) runs.
void NoteBetWindow::fillCombo(QComboBox* box, const std::vector<std::string>& items, int index) {
    const QSignalBlocker block(box);
    QStringList texts;
    for (const std::string& item : items) texts << q(item);
    QStringList now;
    for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
    if (now != texts) {
        box->clear();
        box->addItems(texts);
    }
    box->setCurrentIndex(index);
}

// toStdString gives UTF-8, the same encoding that q() reads back.
void NoteBetWindow::takeText() {
    logic_.Text = text_->toPlainText().toStdString();
}

// refreshing_ covers the radio and year handlers during the copy, and the combo boxes are guarded
// by the blockers inside fillCombo. The text box is rewritten only when its text differs, so an
// unchanged refresh keeps the cursor and the undo history that setPlainText would clear.
void NoteBetWindow::refresh() {
    refreshing_ = true;
    fillCombo(days_, logic_.Days, logic_.Day);
    bet_->setChecked(logic_.Kind == 0);
    csv_->setChecked(logic_.Kind == 1);
    {
        // Blocking the year box as well stops valueChanged from firing at all while the logic's
        // year is written in.
        const QSignalBlocker block(year_);
        year_->setValue(logic_.LogYear);
    }
    fillCombo(logFiles_, logic_.LogFiles, logic_.LogFile);
    fillCombo(receipts_, logic_.Receipts, logic_.Receipt);
    const QString text = q(logic_.Text);
    if (text_->toPlainText() != text) text_->setPlainText(text);
    navigator::ShowNotes(*notes_, logic_.Notes);
    panel1_->setText(q(logic_.Panel1));
    panel2_->setText(q(logic_.Panel2));
    refreshing_ = false;
}

// An empty string means the command succeeded, so nothing is shown.
void NoteBetWindow::tell(const std::string& error) {
    if (!error.empty()) dialogs.error(q(error));
}

// Filter labels are joined with ";;", so the labels A and B become "A;;B". An empty path means the
// dialog was cancelled, and the logic is left untouched.
void NoteBetWindow::OpenFile() {
    QStringList filters;
    for (const auto& f : logic_.Filters()) filters << q(f.label);
    const QString path = dialogs.openFile(q(logic_.OpenTitle()), q(logic_.OpenFolder()),
                                          filters.join(QStringLiteral(";;")));
    if (path.isEmpty()) return;
    tell(logic_.OpenFile(path.toStdString()));
    refresh();
}

// Unlike the save commands, the typed text is not handed to the logic first. refresh then shows
// whatever text the logic holds.
void NoteBetWindow::Clear() {
    logic_.Clear();
    refresh();
}

// Every command runs in the same order: take the text, run the command, tell its error, refresh.
void NoteBetWindow::run(std::string (accounting::NoteBet::*command)()) {
    takeText();
    tell((logic_.*command)());
    refresh();
}

void NoteBetWindow::SaveAsNew() {
    run(&accounting::NoteBet::SaveAsNew);
}

void NoteBetWindow::Overwrite() {
    run(&accounting::NoteBet::Overwrite);
}

void NoteBetWindow::SaveReport() {
    takeText();
    tell(logic_.SaveReport());
    refresh();
}

// The text is taken before Printable is asked, so the check judges the text as it is shown. When
// the text is not printable, the method returns without opening the dialog.
void NoteBetWindow::Print() {
    takeText();
    if (!logic_.Printable()) return;
    std::unique_ptr<QPrinter> printer = dialogs.choosePrinter();
    if (!printer) return;
    // One print job per copy asked for.
    const int copies = std::max(1, printer->copyCount());
    // Setting the count to 1 makes each pass print once, so three copies asked for become three
    // single-copy passes. Because of std::max, a count of 0 still prints once.
    printer->setCopyCount(1);
    // The print choices are read once from the program folder's ini file, before the loop starts.
    const 印刷::PrintChoices choices =
        印刷::LoadChoices(設定::TessaroIniPath(logic_.ProgramFolder()));
    for (int c = 0; c < copies; ++c) {
        const 印刷::PrintResult r = 印刷::PrintText(*printer, text_->toPlainText(), choices);
        // The first failure shows a warning and skips every remaining copy.
        if (!r.ok) {
            dialogs.warning(q(r.error));
            return;
        }
    }
}

// normal is true only when the window is neither minimized, maximized nor full screen. It tells
// the logic whether the x() and y() passed with it describe a normal window. y() is passed before
// x(), both converted to twips. The close is always accepted.
void NoteBetWindow::closeEvent(QCloseEvent* event) {
    const bool normal =
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
    logic_.Close({desktop::PositionToTwips(*this, y()), desktop::PositionToTwips(*this, x())},
                 normal);
    event->accept();
}

}  // namespace notes_ui
