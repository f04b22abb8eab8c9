/*
 * Builds the main window's automatic sending. The constructor fills an automation::SchedulerHost
 * with callbacks into the window, wraps the service's schedule reload and bet-file read so the
 * window's lists refresh after them, and creates the Scheduler. The scheduler's ticks come from
 * three one-second QTimers, and the scheduler itself switches those timers through `h.timers`. The
 * window's `later` hooks are then pointed at the scheduler and at the post-time board, and the
 * destructor empties them again. The board is made on first use, deletes itself when closed, and
 * is tracked through a QPointer.
 */
#include "navigator/ui/sending.h"

#include "navigator/automation/kaime_send.h"
#include "navigator/automation/scheduler_services.h"
#include "navigator/ui/main_window.h"
#include "navigator/ui/start/post_board_window.h"
#include "shared/settings/wait.h"

namespace navigator {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

Sending::Sending(MainWindow& window) : QObject(&window), window_(window) {
    automation::SchedulerHost h;
    automation::FillServiceHost(h, window.Commands(), window.Client(), window.Driver());
    h.panel = [this](int n, const std::string& text) { window_.SetPanel(n, text); };
    h.error = [this](const std::string& text) { window_.dialogs.error(q(text)); };
    h.warning = [this](const std::string& text) { window_.dialogs.warning(q(text)); };
    h.minimise = [this] { window_.showMinimized(); };
    h.restore = [this] { window_.showNormal(); };
    // Only a stopped timer is started, so a timer that is already running keeps its phase instead
    // of being restarted by a repeated call.
    h.timers = [this](bool send, bool reservation, bool file) {
        for (auto [timer, on] : {std::pair{&send_, send}, std::pair{&reservation_, reservation},
                                 std::pair{&file_, file}}) {
            if (on && !timer->isActive()) timer->start();
            if (!on) timer->stop();
        }
    };
    // The service's own reload is moved out first and captured by value, so the wrapper can still
    // call it after `h.reloadSchedule` is replaced.
    auto reload = std::move(h.reloadSchedule);
    h.reloadSchedule = [this, reload] {
        reload();
        window_.ShowMeetings();
    };
    auto read = std::move(h.readBetFile);
    // The read's result is passed through unchanged; the list is refreshed even when the read
    // fails.
    h.readBetFile = [this, read](const std::string& path) {
        const bool ok = read(path);
        window_.ListChanged();
        return ok;
    };
    h.listChanged = [this] { window_.ListChanged(); };
    // `submit` is looked up at each call, so a replacement put in after construction is the one
    // used; with `submit` empty, nothing is sent.
    h.betSend = [this](int mode) {
        if (submit) submit(mode);
    };
    // The window's own submission, until something else is put in.
    submit = [this](int mode) {
        window_.Submission().Bet_Send(mode, window_.Commands().Account());
        window_.ListChanged();
    };
    // `h` is moved into the scheduler here, so every hook above must already be set.
    scheduler_ = std::make_unique<automation::Scheduler>(
        window.List(), window.Commands().Settings(), window.Data().schedule, std::move(h),
        automation::DefaultSteps(window.Commands().Settings(), window.Data().schedule));

    // The ticks run once a second, but only while the scheduler has turned each timer on.
    for (QTimer* t : {&send_, &reservation_, &file_}) t->setInterval(1000);
    connect(&send_, &QTimer::timeout, this, [this] { scheduler_->Send_Tick(); });
    connect(&reservation_, &QTimer::timeout, this, [this] { scheduler_->Yoyaku_Tick(); });
    connect(&file_, &QTimer::timeout, this, [this] { scheduler_->File_Tick(); });

    window.later.send = [this](int mode) { scheduler_->Send_Start(mode); };
    // The menu items 0, 1 and 2 map to kItems in order; any other item does nothing.
    window.later.reserve = [this](int item) {
        static constexpr automation::Reservation kItems[] = {
            automation::Reservation::Bulk, automation::Reservation::Force,
            automation::Reservation::InTenSeconds};
        if (item < 0 || item > 2) return;
        const MainWindow::ReservationTexts r = window_.Reservation();
        scheduler_->Reserve(kItems[item], {r.date, r.hour, r.minute});
    };
    // A cancel carries no date or time.
    window.later.cancelReserve = [this] { scheduler_->Reserve(automation::Reservation::Cancel, {}); };
    window.later.startBetFileWatcher = [this](clock_::TimePoint) {
        scheduler_->StartFileWatch();
    };
    window.later.postTimeBoard = [this](bool atStart) { showBoard(atStart); };
    // Closes the scheduler first and then the board, if it is still open.
    window.later.stopTimers = [this] {
        scheduler_->Close();
        if (board_) board_->close();
    };
}

Sending::~Sending() {
    // The window may outlive this object: its hooks must not call into it.
    window_.later = {};
    // board_ is null here if the board was already closed, because WA_DeleteOnClose deleted it and
    // the QPointer cleared itself.
    if (board_) delete board_;
}

bool Sending::TimerOn(int timer) const {
    const QTimer* timers[] = {&send_, &reservation_, &file_};
    // Any number outside 0..2 gives false rather than indexing the array.
    return timer >= 0 && timer < 3 && timers[timer]->isActive();
}

void Sending::showBoard(bool atStart) {
    if (!board_) {
        // The window is passed as the board's main window, not as its Qt parent, so the board is a
        // top-level window and this object deletes it.
        board_ = new PostBoardWindow(window_.Data().schedule, window_.Commands().Settings(),
                                     &window_);
        board_->setAttribute(Qt::WA_DeleteOnClose);
    }
    board_->showNormal();
    board_->raise();
    if (atStart) {
        // The board is checked again after the wait, because the QPointer is null if the board was
        // closed and deleted in the meantime.
        WaitMs(500);
        if (board_) board_->showMinimized();
    }
}

}  // namespace navigator
