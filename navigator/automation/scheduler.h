#pragma once
// The automatic sending of the bet list through the day: the send mode with
// its one-second tick (rows become due their lead time before post, results
// are worked out as races finish, the loss and profit rules hold rows back
// or stop the day), the reservation countdown and the bet-file watcher. The
// main window drives the three timers and shows what the scheduler tells
// it; `ovat-bet run` drives the same object without a window.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "navigator/automation/send_modes.h"
#include "navigator/bets/bet_list.h"
#include "shared/race/clock.h"

namespace schedule {
class MeetingSchedule;
}
namespace 設定 {
struct Settings;
}

namespace automation {

// Status-bar and message texts.
inline constexpr std::string_view kSendModeText = "送出モード";
inline constexpr std::string_view kWaitingText = "待機中。。。";
inline constexpr std::string_view kReservationText = "予約モード";
inline constexpr std::string_view kRemainingText = "残り ";
inline constexpr std::string_view kSendStartedText = "送出開始";
inline constexpr std::string_view kVoteEndedText = "投票終了";
inline constexpr std::string_view kSendStoppedText = "投票中止";
inline constexpr std::string_view kAccountCheckText = "口座確認";
inline constexpr std::string_view kLossStopText = "損失停止";
inline constexpr std::string_view kProfitStopText = "利益停止";
inline constexpr std::string_view kNoBetsText = "買目がありません";
inline constexpr std::string_view kReservationErrorText = "予約設定エラー";
// Panel 1 when rows could not be sent before their race closed: they are
// marked "×", never counted as bought.
inline constexpr std::string_view kClosedUnsentText = "締切 未送出 ";

enum class State { Idle, Reservation, Sending };

// Items of the reservation menu.
enum class Reservation { Bulk, Force, InTenSeconds, Cancel };

// The reservation lists of the main window: the date "yy/mm/dd", the hour
// and the minute as shown; an empty text is the list's unset first entry.
struct ReservationChoice {
    std::string date, hour, minute;
};

// What the scheduler needs of the window and of the service. Every member
// must be set, except those marked optional.
struct SchedulerHost {
    std::function<void(int panel, const std::string& text)> panel;  // status bar 1..7
    std::function<void(const std::string&)> error;    // message box, error icon
    std::function<void(const std::string&)> warning;  // message box, warning icon
    std::function<void()> minimise, restore;          // the main window
    // The window runs the three one-second timers as told.
    std::function<void(bool send, bool reservation, bool file)> timers;
    std::function<bool()> sendStop;
    std::function<void(bool)> setSendStop;
    // The deposit instruction of each account with its deposit amount; the
    // amounts become 0. True when any amount was above 0.
    std::function<bool()> deposits;
    // Signs in with the account and reads the meeting information (mode 0).
    std::function<void(int account)> signIn;
    // Reloads the meeting lists from "Ovatinfo.txt".
    std::function<void()> reloadSchedule;
    // When "Ovatinfo.txt" was last written (none when it does not exist).
    std::function<std::optional<clock_::TimePoint>()> scheduleWritten;
    // Reads the account's balance page; true when its balance file was
    // renewed. Then `balancePL` is that account's profit and loss.
    std::function<bool(int account)> loginCheck;
    std::function<long long(int account)> balancePL;
    std::function<void()> closeBrowser;
    // The submission of the rows with an empty mark, in the mode.
    std::function<void(int mode)> betSend;
    // Waits (processing events) the milliseconds.
    std::function<void(int ms)> wait;
    // Reads a bet file into the list, replacing it; false when nothing was read.
    std::function<bool(const std::string& path)> readBetFile;
    // The rows or their cells changed (optional).
    std::function<void()> listChanged;
    // The run-minimised choice of the bulk toolbar button (optional).
    std::function<bool()> runMinimised;
    // The current account, 0..2 (optional; 0 without).
    std::function<int()> account;
    // Gives the rows what the day's votes already did (after a restart the
    // list read again from its bet file has no marks): bought rows "○" or
    // "×", rows of a vote whose answer was lost "△" (optional).
    std::function<void()> markFromVotes;
};

// The list steps of a send tick. The defaults work on the files of the
// settings' folders; tests replace them.
struct SchedulerSteps {
    // The odds lookup with its conditions.
    std::function<void(bets::BetList&)> oddsLookup;
    // The stakes of the rows with a stake rule; returns a text for panel 1.
    std::function<std::string(bets::BetList&)> stakes;
    // Judges the list against the results: the list's profit and loss of
    // the sent rows, and the rows decided ("〆", "×", "○").
    struct Results {
        long long pl = 0;
        int decided = 0;
        std::string panel5, panel6, panel7;  // the figures for the status bar
    };
    std::function<Results(bets::BetList&)> results;
    // The day's profit and loss from the bet logs of the date yyyymmdd.
    std::function<long long(const std::string& date)> dayPL;
};
SchedulerSteps DefaultSteps(const 設定::Settings& settings,
                            const schedule::MeetingSchedule& schedule);

class Scheduler {
  public:
    // The list, settings and schedule are the main window's and outlive the
    // scheduler.
    Scheduler(bets::BetList& list, const 設定::Settings& settings,
              const schedule::MeetingSchedule& schedule, SchedulerHost host,
              SchedulerSteps steps);

    State state() const { return state_; }
    int mode() const { return mode_; }

    // Enters the send mode in the mode; false (with "買目がありません") for
    // an empty list.
    bool Send_Start(int mode);
    void Send_End();
    void Send_Tick();

    // A reservation menu item; false when it changed nothing.
    bool Reserve(Reservation item, const ReservationChoice& choice);
    void Yoyaku_Tick();

    // Starts the bet-file watcher with the files seen so far (at start-up
    // when "BetFile" is on).
    void StartFileWatch();
    void File_Tick();

    // Closing: sets the stop flag and stops every timer.
    void Close();

    // Runs the tick of every timer that is on (the headless driver).
    void Tick();

    // The earliest moments ("yyyymmddhhmm") at which a waiting row becomes
    // due and a sent row's result is to be checked; "" when unset.
    const std::string& NextDue() const { return nextDue_; }
    const std::string& NextResult() const { return nextResult_; }
    // The reservation moment.
    clock_::TimePoint ReservedAt() const { return reservedAt_; }

  private:
    void setTimers(bool send, bool reservation, bool file);
    std::string firstMeetingDate() const;  // yyyymmdd, today's without meetings
    bool stopRule(bool checkCome, long long& pl);
    void holdRule(long long lossLimit, long long profitTarget);

    bets::BetList& list_;
    const 設定::Settings& settings_;
    const schedule::MeetingSchedule& schedule_;
    SchedulerHost host_;
    SchedulerSteps steps_;

    State state_ = State::Idle;
    int mode_ = kModeBulk;
    bool sendTimer_ = false, reservationTimer_ = false, fileTimer_ = false;
    std::string nextDue_, nextResult_;
    clock_::TimePoint reservedAt_{};
    // The bet-file watcher compares file times with file times, so that it
    // also works when the programs' clock is set to another time of day.
    std::filesystem::file_time_type lastFileTime_{};
};

// "hh:mm" minus the minutes on the date yyyymmdd, as "yyyymmddhhmm"; ""
// when the time is not "hh:mm".
std::string DueMoment(std::string_view date, std::string_view hhmm, int minutesBefore);

}  // namespace automation
