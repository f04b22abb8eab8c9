/*
 * Carries timed collection for a once-a-second Tick. Start sets the window, the first run time and
 * the per-race check time. Each Tick ends the timer past the end time or on the stop flag.
 * Otherwise it does at most one per-race fetch when the check time has come, and starts an
 * interval run when nextRun_ has passed. It ends once the day's last race is over and ovatinfo was
 * written today. Runs and status texts leave through the hooks, and ticking_ keeps a tick that
 * comes during a hook to a countdown only.
 */
#include "collector/run/timed.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "collector/run/acquisition.h"

namespace collector {

using std::chrono::minutes;

namespace {

int number(const std::string& text) {
    // Text that is not numeric gives 0.
    return std::atoi(text.c_str());
}

}  // namespace

std::string HoursMinutes(int m) {
    // The value wraps into 0..1439: -5 becomes 1435 ("23:55") and 1500 becomes 60 ("01:00").
    m = ((m % 1440) + 1440) % 1440;
    // The colon at index 2 is already in place; 65 fills the rest as '0', '1', '0', '5', giving
    // "01:05".
    std::string text(5, ':');
    text[0] = static_cast<char>('0' + m / 600);
    text[1] = static_cast<char>('0' + m / 60 % 10);
    text[3] = static_cast<char>('0' + m % 60 / 10);
    text[4] = static_cast<char>('0' + m % 10);
    return text;
}

std::string NextRunText(std::chrono::system_clock::duration remaining) {
    long long s = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    // An overdue run shows 0 分 0 秒 rather than a negative time.
    if (s < 0) s = 0;
    return "次回取得　" + std::to_string(s / 60) + " 分 " + std::to_string(s % 60) + " 秒";
}

TimedCollection::TimedCollection(const schedule::MeetingSchedule& meetings,
                                 const 設定::QuorinSettings& settings, bool& stop,
                                 std::string ovatinfo, TimedHooks hooks)
    : meetings_(meetings),
      settings_(settings),
      stop_(stop),
      ovatinfo_(std::move(ovatinfo)),
      hooks_(std::move(hooks)) {}

void TimedCollection::status(int panel, const std::string& text) {
    if (hooks_.status) hooks_.status(panel, text);
}

clock_::TimePoint TimedCollection::today(int m) const {
    // The current date is split from its "yyyymmdd" text, and the minutes of the day are split
    // into an hour and a minute.
    const std::string d = clock_::Yyyymmdd(clock_::Now());
    return clock_::MakeLocal(number(d.substr(0, 4)), number(d.substr(4, 2)), number(d.substr(6, 2)),
                             m / 60, m % 60);
}

bool TimedCollection::writtenToday() const {
    struct stat st {};
    // A missing file, or a failed stat, counts as not written today.
    if (::stat(ovatinfo_.c_str(), &st) != 0) return false;
    const auto written = std::chrono::system_clock::from_time_t(st.st_mtime);
    return clock_::Yyyymmdd(written) == clock_::Yyyymmdd(clock_::Now());
}

void TimedCollection::Start(int mode, int startMinutes, int endMinutes) {
    races_.clear();
    stop_ = false;
    mode_ = mode;
    start_ = startMinutes;
    end_ = endMinutes;
    // The first interval run is due at today's start time, and the per-race check may run on the
    // first tick.
    nextRun_ = today(start_);
    nextCheck_ = clock_::Now();
    status(3, kWaiting);
    active_ = true;
}

void TimedCollection::Tick() {
    if (!active_) return;
    clock_::TimePoint now = clock_::Now();
    // A tick while a run of this timer is under way (the run processes
    // window events while it waits) only counts down.
    if (ticking_) {
        if (settings_.OdzTime > 0) status(3, NextRunText(nextRun_ - now));
        return;
    }
    // The flag is set for the rest of the tick and cleared on every return, so a tick that comes
    // in from inside a hook only counts down.
    struct Ticking {
        bool& on;
        explicit Ticking(bool& b) : on(b) { on = true; }
        ~Ticking() { on = false; }
    } ticking(ticking_);
    // Fixed-width "yyyymmddhhmm" texts compare in time order, so this ends the timer after the end
    // minute has passed.
    if (clock_::YyyymmddHhmm(now) > clock_::YyyymmddHhmm(today(end_)) || stop_) {
        status(3, kTimedEnd);
        active_ = false;
        return;
    }
    // Before the start time a tick does nothing, not even the countdown.
    if (now < today(start_)) return;

    // Per-race fetching needs a loaded schedule, a lead time, and a check time that has come.
    if (meetings_.Count() > 0 && settings_.OdzStart > 0 && now >= nextCheck_) perRaceFetch();

    if (settings_.OdzTime > 0 && clock_::Now() >= nextRun_) {
        status(3, kTimedStart);
        // The next run is set before the run hook, so the interval counts from the start of this
        // run (OdzTime 2 gives 10 minutes), and ticks during the run count down to it.
        nextRun_ = clock_::Now() + minutes(5 * settings_.OdzTime);
        if (hooks_.run) hooks_.run(mode_);
        // The run hook may have set the stop flag.
        if (stop_) {
            active_ = false;
            status(3, kTimedStopped);
            return;
        }
    }
    // The clock is read again because the run may have taken a long time.
    now = clock_::Now();
    if (settings_.OdzTime > 0) status(3, NextRunText(nextRun_ - now));

    const int mark = meetings_.EndOfDay();
    // "hhmm" as a number, such as 2105, is compared with the schedule's end-of-day mark; a mark of
    // 0 or less never ends the day.
    if (mark > 0 && writtenToday() && number(clock_::Hhmm(now)) > mark) {
        status(3, kDayOver);
        active_ = false;
    }
}

void TimedCollection::perRaceFetch() {
    const clock_::TimePoint now = clock_::Now();
    const std::string hhmm = clock_::Hhmm(now);
    // Fixed-width "hhmm" texts compare as times, so nothing happens before 10:10 or after 20:55.
    if (hhmm < "1010" || hhmm > "2055") return;

    // A schedule of an earlier day is read again (or its odds collected).
    if (meetings_.At(1).date < clock_::Yyyymmdd(now)) {
        if (settings_.OdzTime > 0) {
            if (hooks_.readMeetings) hooks_.readMeetings();
        } else if (hooks_.run) {
            hooks_.run(kModeNotFinal);
        }
    }
    // The race list is built once after Start, which clears it.
    if (races_.empty()) buildRaces(now);

    for (size_t i = 0; i < races_.size(); ++i) {
        DueRace& race = races_[i];
        const clock_::TimePoint at = clock_::Now();
        // A race qualifies only in its window [start, post) and only once; the clock is read per
        // race because runs take time.
        if (race.done || race.post <= at || race.start > at) continue;
        status(4, race.label);
        // One race is run per call; the break below stops the loop after it.
        if (hooks_.run) hooks_.run(kModeDue);
        race.done = true;
        if (i + 1 < races_.size()) {
            // The next check waits for the next race's start in start order; after the last race
            // it waits until 5 minutes past that race's post.
            nextCheck_ = races_[i + 1].start;
            status(4, races_[i + 1].label);
        } else {
            nextCheck_ = race.post + minutes(5);
            status(4, race.label);
        }
        break;
    }
    // Once the last race is done and its check time has passed, the next check moves to the end
    // time, so no further per-race checks occur.
    if (!races_.empty() && races_.back().done && clock_::Now() >= nextCheck_) {
        status(4, kClosed);
        nextCheck_ = today(end_);
    }
}

void TimedCollection::buildRaces(clock_::TimePoint now) {
    const int lead = settings_.OdzStart;
    for (int m = 1; m <= meetings_.Count(); ++m) {
        const schedule::Meeting& meeting = meetings_.At(m);
        for (int r = 1; r <= 12; ++r) {
            // Races 1..12 sit at their own index in meeting.races; a race without a usable post
            // time is skipped.
            const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
            const int post = schedule::MinutesOf(race.postTime);
            if (!race.HasTime() || post < 0) continue;
            DueRace due;
            // The label shows the fetch time: post 15:30 (930) with a lead of 10 gives "15:20".
            due.label = meeting.venue + RaceLabel(r) + HoursMinutes(post - lead);
            due.post = today(post);
            due.start = due.post - minutes(lead);
            // Races already past post when the list is built are done, so a late start does not
            // fetch them.
            due.done = due.post < now;
            races_.push_back(std::move(due));
        }
    }
    // With one lead for all races, sorting by start also sorts by post, so the done races form a
    // prefix; the stable sort keeps meeting order on ties.
    std::stable_sort(races_.begin(), races_.end(),
                     [](const DueRace& a, const DueRace& b) { return a.start < b.start; });
    if (races_.empty()) return;
    const size_t done = static_cast<size_t>(
        std::count_if(races_.begin(), races_.end(), [](const DueRace& d) { return d.done; }));
    // Because done races are a prefix, races_[done] is the first race not done; with 3 races and 1
    // done, that is races_[1].
    status(4, done == 0               ? races_.front().label
              : done == races_.size() ? std::string(kClosed)
                                      : races_[done].label);
}

}  // namespace collector
