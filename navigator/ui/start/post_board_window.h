#pragma once
// The post-time board (frmStart): the table of PostBoard in a grid, a clock
// in the status bar, and the alarms: the board pops up, beeps, names the
// race, flashes its cell and goes back to the task bar.
#include <QMainWindow>
#include <QTimer>
#include <array>

#include "navigator/automation/post_board.h"

class QTableWidget;

namespace 設定 {
struct Settings;
}
namespace desktop {
class StatusPanel;
}

namespace navigator {

class PostBoardWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The schedule and settings are the main window's and outlive the board;
    // `mainWindow` is brought to the front with each alarm (may be null).
    PostBoardWindow(const schedule::MeetingSchedule& schedule, const 設定::Settings& settings,
                    QWidget* mainWindow, QWidget* parent = nullptr);

    // "再読込": fills the grid from the schedule again.
    void Build();
    // One tick of the alarm timer (every 10 seconds while it runs).
    void AlarmTick();

    const automation::PostBoard& Board() const { return board_; }
    QTableWidget* Grid() const { return grid_; }
    bool AlarmTimerOn() const { return alarmTimer_.isActive(); }
    QString Panel(int number) const;
    // The milliseconds of each half of a flash (tests make it short).
    int flashMs = 500;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void paintCell(int meeting, int column);
    void giveAlarm(const automation::BoardAlarm& alarm);

    const schedule::MeetingSchedule& schedule_;
    const 設定::Settings& settings_;
    QWidget* mainWindow_;
    automation::PostBoard board_;
    QTableWidget* grid_ = nullptr;
    std::array<desktop::StatusPanel*, 3> panels_{};
    QTimer alarmTimer_, clockTimer_;
};

}  // namespace navigator
