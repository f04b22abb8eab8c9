/*
 * Shows the table that automation::PostBoard computes, in a grid with a three-panel status bar.
 * Build asks `board_` for the table at the current time and start setting, paints every cell, and
 * starts the alarm timer when the board calls for it. Each alarm tick passes the alarms that
 * board_.AlarmTick returns to giveAlarm, which pops the window up, beeps, brings the main window
 * forward, flashes the race's cell and minimises again. A separate clock timer writes the time
 * into panel 1 every second. Closing stops only the alarm timer.
 */
#include "navigator/ui/start/post_board_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>

#include "desktop/sizing.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"
#include "shared/settings/wait.h"

namespace navigator {

namespace {

QColor colourOf(automation::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

PostBoardWindow::PostBoardWindow(const schedule::MeetingSchedule& schedule,
                                 const 設定::Settings& settings, QWidget* mainWindow,
                                 QWidget* parent)
    : QMainWindow(parent), schedule_(schedule), settings_(settings), mainWindow_(mainWindow) {
    setWindowTitle(q(std::string(automation::kBoardCaption)));
    // The board can be minimised but not maximised.
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);
    grid_ = new QTableWidget(this);
    grid_->setObjectName("postBoardGrid");
    QFont font;
    font.setFamilies({"ＭＳ ゴシック", "MS Gothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"});
    font.setPointSize(10);
    grid_->setFont(font);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->hide();
    QPalette p = grid_->palette();
    p.setColor(QPalette::Highlight, QColor(0, 0, 255));
    p.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(p);
    setCentralWidget(grid_);

    QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    connect(file->addAction(QStringLiteral("再読込")), &QAction::triggered, this,
            [this] { Build(); });
    connect(menuBar()->addAction(QStringLiteral("閉じる(&X)")), &QAction::triggered, this,
            [this] { close(); });

    // Panel index 1, the middle one, is raised and takes the stretch, so it absorbs any extra
    // width of the status bar; the others keep their set widths.
    for (size_t i = 0; i < panels_.size(); ++i) {
        auto* panel = new desktop::StatusPanel(automation::kBoardPanelWidths[i]);
        panel->setObjectName(QStringLiteral("boardPanel%1").arg(i + 1));
        panel->setAlignment(Qt::AlignCenter);
        if (i == 1) panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        statusBar()->addWidget(panel, i == 1 ? 1 : 0);
        panels_[i] = panel;
    }
    // Panel 1 is a clock kept up by the board itself.
    auto showClock = [this] {
        const std::string hhmm = clock_::Hhmm(clock_::Now());
        // Hhmm's four digits are split with a colon: "0930" shows as "09:30".
        panels_[0]->setText(q(hhmm.substr(0, 2) + ":" + hhmm.substr(2)));
    };
    showClock();
    clockTimer_.setInterval(1000);
    connect(&clockTimer_, &QTimer::timeout, this, showClock);
    clockTimer_.start();

    alarmTimer_.setInterval(automation::kBoardTickMs);
    connect(&alarmTimer_, &QTimer::timeout, this, [this] { AlarmTick(); });

    Build();
    desktop::SizeWindow(*this, automation::kBoardWidth, automation::kBoardHeight);
}

// Panels are numbered from 1: Panel(1) reads panels_[0], the clock.
QString PostBoardWindow::Panel(int number) const {
    return panels_[static_cast<size_t>(number - 1)]->text();
}

// Row 0 holds the race headings and column 0 the venue, so meeting m is row m and race r is column
// r.
void PostBoardWindow::Build() {
    board_.Build(schedule_, clock_::Now(), settings_.StartTime);
    const int meetings = board_.Meetings();
    // Updates are off while the grid is refilled, so the clear and the repaint show as one change.
    grid_->setUpdatesEnabled(false);
    grid_->clear();
    // With no meetings the grid gets no rows or columns at all, not even the heading row.
    grid_->setColumnCount(meetings == 0 ? 0 : automation::kBoardRaces + 1);
    grid_->setRowCount(meetings == 0 ? 0 : meetings + 1);
    if (meetings > 0) {
        for (int c = 0; c <= automation::kBoardRaces; ++c) {
            auto* head = new QTableWidgetItem(c == 0 ? QString() : QStringLiteral("%1R").arg(c));
            head->setTextAlignment(Qt::AlignCenter);
            grid_->setItem(0, c, head);
        }
        for (int m = 1; m <= meetings; ++m)
            for (int c = 0; c <= automation::kBoardRaces; ++c) paintCell(m, c);
        desktop::FitGrid(*grid_, 0, automation::kBoardRaceWidth);
        // After fitting, column 0 is widened to the venue width if the fit left it narrower; it is
        // never narrowed here.
        grid_->setColumnWidth(0, std::max(grid_->columnWidth(0),
                                          desktop::SizeToPixels(*grid_, automation::kBoardVenueWidth)));
        // The grid's fitted size becomes its minimum, so the window cannot shrink it and cut off
        // cells.
        grid_->setMinimumSize(grid_->size());
        grid_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Moves the selection onto the blank corner cell, so no race cell shows the blue highlight.
    grid_->setCurrentCell(0, 0);
    grid_->setUpdatesEnabled(true);
    panels_[1]->setText(q(board_.Panel2()));
    panels_[2]->setText(q(board_.Panel3()));
    // Build only starts the alarm timer; it never stops a running one, even when the rebuilt board
    // needs no timer.
    if (board_.TimerOn() && !alarmTimer_.isActive()) alarmTimer_.start();
}

// Reuses the cell's item when it exists, so a repaint after an alarm keeps the item that the
// flashing changed.
void PostBoardWindow::paintCell(int meeting, int column) {
    const automation::BoardCell& cell = board_.Cell(meeting, column);
    QTableWidgetItem* item = grid_->item(meeting, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid_->setItem(meeting, column, item);
    }
    item->setText(q(cell.text));
    // A shaded cell gets the started shade; every other cell is reset to white.
    item->setBackground(cell.shaded ? colourOf(automation::kStartedShade)
                                    : colourOf(automation::kWhite));
}

void PostBoardWindow::AlarmTick() {
    for (const automation::BoardAlarm& alarm : board_.AlarmTick(clock_::Now())) giveAlarm(alarm);
}

// The status panels show the alarm's texts before the window is popped up.
void PostBoardWindow::giveAlarm(const automation::BoardAlarm& alarm) {
    panels_[1]->setText(q(alarm.panel2));
    panels_[2]->setText(q(alarm.panel3));
    // Minimising and then showing normally brings the board back up from the task bar, with the
    // beep in between.
    showMinimized();
    QApplication::beep();
    showNormal();
    // The main window is raised and alerted before the board is raised, so the board ends up in
    // front of it.
    if (mainWindow_ != nullptr) {
        mainWindow_->raise();
        QApplication::alert(mainWindow_);
    }
    raise();
    activateWindow();
    // item is null when the alarm names a cell that the grid does not have; the loop then only
    // moves the selection.
    QTableWidgetItem* item = grid_->item(alarm.meeting, alarm.race);
    // Six steps alternate the meeting's flash colour (odd steps) and white (even steps): three
    // flashes, each half lasting flashMs, ending on white.
    for (int flash = 1; flash <= 6; ++flash) {
        grid_->setCurrentCell(alarm.meeting, alarm.race);
        WaitMs(flashMs);
        if (item != nullptr)
            item->setBackground(colourOf(flash % 2 == 1 ? automation::FlashColour(alarm.meeting)
                                                        : automation::kWhite));
        WaitMs(1);
    }
    showMinimized();
    // The flashed cell gets its real colour back from the board, and the selection returns to the
    // corner.
    paintCell(alarm.meeting, alarm.race);
    grid_->setCurrentCell(0, 0);
}

void PostBoardWindow::closeEvent(QCloseEvent* event) {
    // Only the alarm timer is stopped; the clock timer keeps running until the window is deleted.
    alarmTimer_.stop();
    QMainWindow::closeEvent(event);
}

}  // namespace navigator
