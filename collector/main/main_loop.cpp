/*
 * Runs the collector's timer. Start resets the state for a run mode; RunTimer then calls Tick at
 * TickInterval until the timer is stopped. A tick does nothing before startTime, ends the timer
 * after endTime, runs the per-race fetch while a schedule and odzStart are set, and starts a full
 * collection every 5×odzTime minutes. The per-race fetch builds due rows that each start odzStart
 * minutes before their post time, and collects when a row's start arrives. Collections run inside
 * the tick through host callbacks, so stop_ is checked after each one.
 */
#include "collector/main/main_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "collector/run/acquisition.h"
#include "collector/schedule/acquisition.h"
#include "shared/race/clock_speed.h"
#include "shared/settings/wait.h"

namespace collector {

namespace {

using std::chrono::minutes;

// The per-race fetch runs only between these times of the day.
constexpr const char* kPerRaceFrom = "1010";
constexpr const char* kPerRaceUntil = "2055";
// A schedule of an earlier day is read again at most this often.
constexpr minutes kRereadPause{5};
// After the last race, panel 4 says "締め切り" this long after its post time.
constexpr minutes kAfterLastPost{5};

// atoi gives 0 for text that does not begin with a number.
int number(const std::string& text) {
    return std::atoi(text.c_str());
}

// Expects "HHMM" text of at least four characters: "1405" gives "14:05".
std::string colonTime(const std::string& hhmm) {
    return hhmm.substr(0, 2) + ":" + hhmm.substr(2, 2);
}

}  // namespace

std::chrono::milliseconds TickInterval() {
    return clock_::RealTime(std::chrono::seconds(1), std::chrono::milliseconds(20));
}

// Negative minutes are treated as 0: 75 gives "01:15" and -3 gives "00:00".
std::string LeadTimeText(int m) {
    if (m < 0) m = 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
    return buf;
}

// The remaining seconds never go below zero: 125 seconds gives "2 分 5 秒".
std::string NextRunText(clock_::TimePoint now, clock_::TimePoint next) {
    long long s = std::chrono::duration_cast<std::chrono::seconds>(next - now).count();
    if (s < 0) s = 0;
    return "次回取得　" + std::to_string(s / 60) + " 分 " + std::to_string(s % 60) + " 秒";
}

// Keeps day's calendar date, read back from its YYYYMMDD text, and replaces its time of day with
// at.
clock_::TimePoint OnDay(clock_::TimePoint day, TimeOfDay at) {
    const std::string d = clock_::Yyyymmdd(day);
    return clock_::MakeLocal(number(d.substr(0, 4)), number(d.substr(4, 2)), number(d.substr(6, 2)),
                             at.hour, at.minute);
}

// Covers races 1 to 12 of every meeting, skipping those with no time. For post 14:05 and lead 10,
// start is 13:55 and the label ends in "13:55". A row counts as done once its post time has
// passed. stable_sort keeps schedule order among rows with the same start.
std::vector<DueRow> BuildDueRows(const schedule::MeetingSchedule& meetings, int lead,
                                 clock_::TimePoint now) {
    std::vector<DueRow> rows;
    for (int m = 1; m <= meetings.Count(); ++m) {
        const schedule::Meeting& meeting = meetings.At(m);
        for (int r = 1; r <= 12; ++r) {
            const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
            const int post = schedule::MinutesOf(race.postTime);
            if (!race.HasTime() || post < 0) continue;
            DueRow row;
            row.post = OnDay(now, {post / 60, post % 60});
            row.start = row.post - minutes(lead);
            row.label = meeting.venue + RaceLabel(r) + colonTime(clock_::Hhmm(row.start));
            row.done = row.post < now;
            rows.push_back(std::move(row));
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DueRow& a, const DueRow& b) { return a.start < b.start; });
    return rows;
}

// Uses the number of done rows as the index of the next row. With 3 rows of which 1 is done,
// rows[1] is shown; with all 3 done, kClosedText is shown.
std::string DueRowsText(const std::vector<DueRow>& rows) {
    if (rows.empty()) return "";
    const size_t done = static_cast<size_t>(
        std::count_if(rows.begin(), rows.end(), [](const DueRow& r) { return r.done; }));
    if (done == 0) return rows.front().label;
    if (done == rows.size()) return kClosedText;
    return rows[done].label;
}

// The first full run is due at today's startTime. nextCheck_ set to now makes the first tick check
// the per-race schedule, and a default nextReread_ allows an immediate reread.
void MainLoop::Start(int mode, clock_::TimePoint now) {
    rows_.clear();
    stop_ = false;
    runMode_ = mode;
    nextRun_ = OnDay(now, startTime);
    nextCheck_ = now;
    nextReread_ = {};
    host_.panel3(kWaitingText);
}

void MainLoop::stopTimer(const char* text) {
    host_.panel3(text);
    // Clearing ticking_ ends RunTimer's loop after the current tick.
    ticking_ = false;
    host_.stopTimer();
}

void MainLoop::RunTimer() {
    ticking_ = true;
    while (ticking_) {
        Tick(clock_::Now());
        // No wait follows a tick that stopped the timer.
        if (ticking_) WaitMs(TickInterval().count());
    }
}

void MainLoop::Tick(clock_::TimePoint now) {
    // A run holds the window thread and lets ticks through while it waits
    // for pages: such a tick must not start another run inside it.
    if (host_.busy && host_.busy()) return;

    const std::string nowText = clock_::YyyymmddHhmm(now);
    // "YYYYMMDDHHMM" strings sort in the same order as the times they show, so text comparison
    // decides the window.
    if (nowText > clock_::YyyymmddHhmm(OnDay(now, endTime)) || stop_) {
        stopTimer(kCollectionEnded);
        return;
    }
    if (nowText < clock_::YyyymmddHhmm(OnDay(now, startTime))) return;

    if (meetings != nullptr && meetings->Count() > 0 && odzStart > 0 && now >= nextCheck_)
        perRace(now);
    if (stop_) {
        stopTimer(kCollectionStopped);
        return;
    }

    // nextRun_ is set before the collection starts: with odzTime 2, the next run is due 10 minutes
    // after this run began, however long the run takes.
    if (odzTime > 0 && now >= nextRun_) {
        host_.panel3(kCollectionStarted);
        nextRun_ = now + minutes(5 * odzTime);
        host_.collect(runMode_);
        if (stop_) {
            stopTimer(kCollectionStopped);
            return;
        }
    }
    if (odzTime > 0) host_.panel3(NextRunText(now, nextRun_));

    const int endOfDay = meetings != nullptr ? meetings->EndOfDay() : 0;
    // The day ends only when the schedule was written today and the current HHMM, read as a
    // number, is past EndOfDay: for example, 2101 beats 2100.
    if (endOfDay > 0 && host_.scheduleWrittenToday && host_.scheduleWrittenToday(now) &&
        number(clock_::Hhmm(now)) > endOfDay)
        stopTimer(kAllRacesDone);
}

void MainLoop::perRace(clock_::TimePoint now) {
    const std::string hhmm = clock_::Hhmm(now);
    // Both sides are four-digit "HHMM", so text comparison keeps the per-race fetch to 10:10
    // through 20:55.
    if (hhmm < kPerRaceFrom || hhmm > kPerRaceUntil) return;

    // A schedule of an earlier day: read the day's meetings again (or let a
    // run do it), and make the per-race schedule afresh from them.
    if (meetings->At(1).date < clock_::Yyyymmdd(now) && now >= nextReread_) {
        // The reread pause is set before reading, so a schedule that is still from an earlier day
        // is retried at most once every 5 minutes.
        nextReread_ = now + kRereadPause;
        if (odzTime > 0)
            host_.rereadMeetings();
        else
            host_.collect(kModeNotFinal);
        // The due rows are rebuilt from the fresh schedule on the next tick that gets past this
        // point.
        rows_.clear();
        if (stop_ || meetings->Count() == 0) return;
    }

    if (rows_.empty()) {
        rows_ = BuildDueRows(*meetings, odzStart, now);
        host_.panel4(DueRowsText(rows_));
    }

    for (size_t i = 0; i < rows_.size(); ++i) {
        // A row is due when its start has arrived and its post time has not; at most one row is
        // collected per tick, because of the break below.
        if (rows_[i].done || rows_[i].post <= now || now < rows_[i].start) continue;
        host_.panel4(rows_[i].label);
        host_.collect(kModeDue);
        if (i >= rows_.size()) return;  // the schedule was made anew meanwhile
        rows_[i].done = true;
        const DueRow& shown = i + 1 < rows_.size() ? rows_[i + 1] : rows_[i];
        // The next check is the next row's start; after the last row, it is 5 minutes after that
        // row's post time.
        nextCheck_ = i + 1 < rows_.size() ? rows_[i + 1].start : rows_[i].post + kAfterLastPost;
        host_.panel4(shown.label);
        break;
    }

    // Once the last row is done and its check time has come, panel 4 shows kClosedText and no
    // further check is due before endTime.
    if (!rows_.empty() && rows_.back().done && now >= nextCheck_) {
        host_.panel4(kClosedText);
        nextCheck_ = OnDay(now, endTime);
    }
}

}  // namespace collector
