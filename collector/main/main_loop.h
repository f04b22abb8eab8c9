#pragma once
// The collector's main loop: the one-second timer of the main window with
// its timed runs every "OdzTime" × 5 minutes and the per-race fetch
// "OdzStart" minutes before each post time, between the start and the end
// time of the day. The window forwards its timer to Tick and shows what the
// loop tells it; the loop decides everything else.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shared/race/clock.h"
#include "shared/schedule/schedule.h"

namespace collector {

inline constexpr const char* kWaitingText = "待機中";
inline constexpr const char* kCollectionEnded = "取得終了";
inline constexpr const char* kCollectionStarted = "取得開始";
inline constexpr const char* kCollectionStopped = "取得中止";
inline constexpr const char* kAllRacesDone = "全レース終了";
inline constexpr const char* kClosedText = "締め切り";

// The real time between two ticks of the one-second timer: a second of the
// clock's time at its speed (a day played fast ticks oftener), at least
// 20 ms.
std::chrono::milliseconds TickInterval();

// A number of minutes as "hh:mm" (65 → "01:05", 120 → "02:00").
std::string LeadTimeText(int minutes);

// "次回取得　" + minutes + " 分 " + seconds + " 秒" until `next` (0 once passed).
std::string NextRunText(clock_::TimePoint now, clock_::TimePoint next);

struct TimeOfDay {
    int hour = 0, minute = 0;
};
// The time of day on the date of `day`.
clock_::TimePoint OnDay(clock_::TimePoint day, TimeOfDay at);

// One row of the per-race schedule.
struct DueRow {
    std::string label;        // venue, " 00R ", (post time − lead time) "hh:mm"
    clock_::TimePoint post;   // today at the post time
    clock_::TimePoint start;  // post − lead time
    bool done = false;        // fetched, or post time already past when built
};

// The per-race schedule: a row for every race of every meeting whose post
// time is "hh:mm", on today's date, sorted by start (races of equal start
// in schedule order).
std::vector<DueRow> BuildDueRows(const schedule::MeetingSchedule& meetings, int leadMinutes,
                                 clock_::TimePoint now);
// Panel 4 for the rows: the first row's label when none is done,
// "締め切り" when all are, else the label of the first row after the done
// ones.
std::string DueRowsText(const std::vector<DueRow>& rows);

class MainLoop {
  public:
    // What the loop needs of the window. Every member is set by the window.
    struct Host {
        std::function<void(const std::string&)> panel3, panel4;
        std::function<void()> stopTimer;
        // A collection run in the mode; returns when it is done.
        std::function<void(int mode)> collect;
        // Signs in and reads the meeting information again (Login_Open, mode 0).
        std::function<void()> rereadMeetings;
        // True while a run or a sign-in of the window is under way.
        std::function<bool()> busy;
        // "Ovatinfo.txt" was written on the day of `now`.
        std::function<bool(clock_::TimePoint now)> scheduleWrittenToday;
    };

    explicit MainLoop(Host host) : host_(std::move(host)) {}

    // What the loop reads; set by the window and kept up to date.
    const schedule::MeetingSchedule* meetings = nullptr;
    int odzTime = 0;   // interval index: 5 × odzTime minutes, 0 = no timed runs
    int odzStart = 0;  // minutes before post, 0 = no per-race fetch
    TimeOfDay startTime{10, 30}, endTime{21, 30};

    // Starts timed collection in run mode 0 or 3 (the window starts its
    // timer): the per-race schedule is cleared, the stop flag too; the next
    // run is today at the start time, the next per-race check now.
    void Start(int mode, clock_::TimePoint now);
    // One tick of the one-second timer.
    void Tick(clock_::TimePoint now);
    // The timer of a program without a window: ticks at the clock's time
    // until the loop stops it, one tick every TickInterval() of real time,
    // waiting with WaitMs (events are processed meanwhile).
    void RunTimer();

    // The stop flag: set by the stop buttons and on closing; runs test it.
    void Stop() { stop_ = true; }
    bool Stopped() const { return stop_; }
    // The flag itself, for a run that tests it between pages.
    const bool& StopFlag() const { return stop_; }
    // A command of the user starts afresh.
    void ClearStop() { stop_ = false; }

    int RunMode() const { return runMode_; }
    clock_::TimePoint NextRun() const { return nextRun_; }
    clock_::TimePoint NextCheck() const { return nextCheck_; }
    const std::vector<DueRow>& Rows() const { return rows_; }

  private:
    void perRace(clock_::TimePoint now);
    void stopTimer(const char* text);

    Host host_;
    bool stop_ = false;
    bool ticking_ = false;  // RunTimer is ticking
    int runMode_ = 0;
    clock_::TimePoint nextRun_{}, nextCheck_{}, nextReread_{};
    std::vector<DueRow> rows_;
};

}  // namespace collector
