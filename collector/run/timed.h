#pragma once
// Timed collection: what the main window's one-second timer does while it
// runs. Between the start and the end time it starts a collection run every
// interval ("取得間隔", OdzTime × 5 minutes) and, with a lead time set
// ("発走前取得", OdzStart minutes), fetches each race that many minutes
// before its post time, one race a tick; it stops at the end time, on the
// stop flag, or once the day's last race is over.
//
// Plain logic over hooks, so the main window and ovat-collect share it and
// tests drive it with the injectable clock.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shared/race/clock.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/quorin_settings.h"

namespace collector {

// Texts of the timer.
inline constexpr const char* kWaiting = "待機中";
inline constexpr const char* kTimedEnd = "取得終了";
inline constexpr const char* kTimedStart = "取得開始";
inline constexpr const char* kTimedStopped = "取得中止";
inline constexpr const char* kDayOver = "全レース終了";
inline constexpr const char* kClosed = "締め切り";

// Minutes 0..1439 as "hh:mm" ("01:05"; 120 minutes "02:00").
std::string HoursMinutes(int minutes);
// "次回取得　4 分 30 秒": the time to the next timed run.
std::string NextRunText(std::chrono::system_clock::duration remaining);

// One race of the per-race fetch.
struct DueRace {
    std::string label;        // venue, " 01R ", and the fetch time "hh:mm"
    clock_::TimePoint post;   // today at the post time
    clock_::TimePoint start;  // post − lead time
    bool done = false;
};

struct TimedHooks {
    // Status panels 3 (run state) and 4 (the next race) of the main window.
    std::function<void(int panel, const std::string& text)> status;
    // A collection run in a mode.
    std::function<void(int mode)> run;
    // Signs in and reads the meeting information again (a schedule of an
    // earlier day).
    std::function<void()> readMeetings;
};

class TimedCollection {
  public:
    // `meetings` is the window's schedule, `ovatinfo` its file (the day is
    // over only when that file was written today), `stop` the window's stop
    // flag.
    TimedCollection(const schedule::MeetingSchedule& meetings, const 設定::QuorinSettings& settings,
                    bool& stop, std::string ovatinfo, TimedHooks hooks);

    // Starts timed collection in run mode 0 or 3 between `startMinutes`
    // and `endMinutes` (minutes of the day): clears the per-race schedule
    // and the stop flag.
    void Start(int mode, int startMinutes, int endMinutes);
    bool Active() const { return active_; }

    // One tick of the timer (every second while Active()). A tick that comes
    // while a run started by this timer is under way only updates the
    // countdown in panel 3.
    void Tick();

    const std::vector<DueRace>& Races() const { return races_; }
    clock_::TimePoint NextRun() const { return nextRun_; }
    clock_::TimePoint NextCheck() const { return nextCheck_; }

  private:
    void status(int panel, const std::string& text);
    void perRaceFetch();
    void buildRaces(clock_::TimePoint now);
    clock_::TimePoint today(int minutes) const;
    bool writtenToday() const;

    const schedule::MeetingSchedule& meetings_;
    const 設定::QuorinSettings& settings_;
    bool& stop_;
    std::string ovatinfo_;
    TimedHooks hooks_;
    bool active_ = false;
    bool ticking_ = false;
    int mode_ = 0;
    int start_ = 0, end_ = 0;
    clock_::TimePoint nextRun_{}, nextCheck_{};
    std::vector<DueRace> races_;
};

}  // namespace collector
