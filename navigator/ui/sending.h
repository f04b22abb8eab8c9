#pragma once
// The automatic sending in the main window: the scheduler with the window's
// three one-second timers (send tick, reservation countdown, bet-file
// watcher), the reservation menu, and the post-time board. It fills the
// main window's hooks for them; the submission itself is `submit`.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "navigator/automation/scheduler.h"
#include "navigator/ui/start/post_board_window.h"

namespace navigator {

class MainWindow;

class Sending : public QObject {
    Q_OBJECT
  public:
    // The window outlives the object.
    explicit Sending(MainWindow& window);
    ~Sending() override;

    automation::Scheduler& Scheduler() { return *scheduler_; }
    PostBoardWindow* Board() const { return board_; }
    bool TimerOn(int timer) const;  // 0 send, 1 reservation, 2 bet-file watcher

    // Enters the rows whose mark is empty on the service in the mode, and
    // marks them with what it accepted: the window's KaimeSend::Bet_Send
    // with the current account (tests put in their own).
    std::function<void(int mode)> submit;

  private:
    void showBoard(bool atStart);

    MainWindow& window_;
    std::unique_ptr<automation::Scheduler> scheduler_;
    QTimer send_, reservation_, file_;
    QPointer<PostBoardWindow> board_;
};

}  // namespace navigator
