// The collector's main loop on an injected day: timed runs, the per-race
// fetch before post, the start and end times, the stop flag and the end of
// the day, with a host that records what the window is told.
#include "collector/main/main_loop.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>

#include "collector/main/startup.h"
#include "collector/schedule/acquisition.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"

using namespace collector;
using clock_::MakeLocal;
using std::chrono::minutes;

namespace {

clock_::TimePoint day(int hour, int minute, int second = 0) {
    return MakeLocal(2024, 1, 2, hour, minute, second);
}

class Loop : public ::testing::Test {
  protected:
    // The schedule's races as (venue, race, post time) on `date`.
    void Load(std::initializer_list<std::tuple<const char*, int, const char*>> races,
              const std::string& date = "2024年1月2日") {
        std::vector<std::string> lines;
        for (const auto& [venue, race, post] : races)
            lines.push_back(schedule::OvatinfoLine(testsupport::RaceLine(venue, race, post, date)));
        const std::string path = folder.path().string() + "/Ovatinfo.txt";
        ASSERT_TRUE(schedule::WriteOvatinfo(path, lines));
        std::vector<std::string> skipped;
        ASSERT_TRUE(meetings.Load(path, {schedule::Program::Quorin, ""}, skipped));
    }

    // Runs `mode`, doing `onRun` meanwhile.
    MainLoop::Host Host() {
        MainLoop::Host h;
        h.panel3 = [this](const std::string& t) {
            panel3 = t;
            panel3s.push_back(t);
        };
        h.panel4 = [this](const std::string& t) { panel4 = t; };
        h.stopTimer = [this] { timerOn = false; };
        h.collect = [this](int mode) {
            runs.push_back(mode);
            if (onRun) onRun();
        };
        h.rereadMeetings = [this] { ++rereads; };
        h.busy = [this] { return busy; };
        h.scheduleWrittenToday = [this](clock_::TimePoint) { return writtenToday; };
        return h;
    }

    void Start(int mode, clock_::TimePoint now) {
        loop.meetings = &meetings;
        loop.Start(mode, now);
        timerOn = true;
    }

    testsupport::TempFolder folder;
    schedule::MeetingSchedule meetings;
    std::string panel3, panel4;
    std::vector<std::string> panel3s;  // every text panel 3 was given
    bool timerOn = false, busy = false, writtenToday = false;
    std::vector<int> runs;
    int rereads = 0;
    std::function<void()> onRun;
    MainLoop loop{Host()};
};

}  // namespace

TEST(LoopTexts, LeadTimeAndCountdown) {
    const std::pair<int, const char*> cases[] = {{0, "00:00"},   {10, "00:10"}, {59, "00:59"},
                                                 {60, "01:00"},  {65, "01:05"}, {119, "01:59"},
                                                 {120, "02:00"}, {890, "14:50"}};
    for (const auto& [m, text] : cases) EXPECT_EQ(LeadTimeText(m), text) << m;
    const std::tuple<clock_::TimePoint, clock_::TimePoint, const char*> countdowns[] = {
        {day(10, 0), day(10, 1, 30), "次回取得　1 分 30 秒"},
        {day(10, 0), day(10, 4, 30), "次回取得　4 分 30 秒"},
        {day(10, 0), day(11, 5), "次回取得　65 分 0 秒"},
        {day(10, 2), day(10, 1), "次回取得　0 分 0 秒"},  // already passed
        {day(10, 1, 3), day(10, 1), "次回取得　0 分 0 秒"},
    };
    for (const auto& [now, next, text] : countdowns) EXPECT_EQ(NextRunText(now, next), text);
}

TEST_F(Loop, TimedRunsEveryFiveTimesOdzTimeMinutesFromTheStartTime) {
    const std::pair<int, int> cases[] = {{13, 65}, {24, 120}, {1, 5}};
    for (const auto& [odzTime, interval] : cases) {
        runs.clear();
        loop.odzTime = odzTime;
        Start(kModeChecked, day(10, 0));
        EXPECT_EQ(panel3, kWaitingText);
        loop.Tick(day(10, 29, 59));  // before the start time: nothing
        EXPECT_TRUE(runs.empty());
        panel3s.clear();
        loop.Tick(day(10, 30));
        EXPECT_EQ(runs, std::vector<int>{kModeChecked});
        EXPECT_NE(std::find(panel3s.begin(), panel3s.end(), kCollectionStarted), panel3s.end());
        EXPECT_EQ(loop.NextRun(), day(10, 30) + minutes(interval)) << odzTime;
        EXPECT_EQ(panel3, NextRunText(day(10, 30), day(10, 30) + minutes(interval)));
        loop.Tick(day(10, 32));  // between runs: the countdown
        EXPECT_EQ(panel3, NextRunText(day(10, 32), day(10, 30) + minutes(interval)));
        loop.Tick(day(10, 30) + minutes(interval) - std::chrono::seconds(1));
        EXPECT_EQ(runs.size(), 1u);
        loop.Tick(day(10, 30) + minutes(interval));
        EXPECT_EQ(runs.size(), 2u);
    }
    // The paddock run mode is kept for the timed runs.
    Start(kModePaddock, day(11, 0));
    loop.Tick(day(11, 0));
    EXPECT_EQ(runs.back(), kModePaddock);
}

TEST_F(Loop, EndTimeStopsTheTimerAfterItsMinute) {
    loop.odzTime = 1;
    Start(kModeChecked, day(21, 0));
    loop.Tick(day(21, 30, 59));
    EXPECT_TRUE(timerOn);
    loop.Tick(day(21, 31));
    EXPECT_FALSE(timerOn);
    EXPECT_EQ(panel3, kCollectionEnded);
}

TEST_F(Loop, StopDuringATimedRunEndsTheTick) {
    loop.odzTime = 1;
    loop.Stop();
    Start(kModeChecked, day(12, 0));
    EXPECT_FALSE(loop.Stopped());  // starting clears the flag
    onRun = [this] { loop.Stop(); };
    loop.Tick(day(12, 0));
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_FALSE(timerOn);
    EXPECT_EQ(panel3, kCollectionStopped);

    // A tick while a run is under way starts nothing and changes nothing.
    onRun = {};
    Start(kModeChecked, day(12, 0));
    busy = true;
    panel3.clear();
    loop.Tick(day(12, 0));
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(panel3, "");
    EXPECT_TRUE(timerOn);
}

TEST_F(Loop, OneRaceIsFetchedOdzStartMinutesBeforePostThenTheDayIsClosed) {
    Load({{"大井", 1, "15:00"}});
    loop.odzStart = 10;
    Start(kModeChecked, day(14, 0));
    loop.Tick(day(14, 49));
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(panel4, "大井 01R 14:50");
    loop.Tick(day(14, 50));
    EXPECT_EQ(runs, std::vector<int>{kModeDue});
    EXPECT_EQ(panel4, "大井 01R 14:50");  // the last row shows its own label
    EXPECT_EQ(loop.NextCheck(), day(15, 5));
    loop.Tick(day(14, 55));
    loop.Tick(day(15, 4));
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(panel4, "大井 01R 14:50");
    loop.Tick(day(15, 5));
    EXPECT_EQ(panel4, kClosedText);
    EXPECT_EQ(loop.NextCheck(), day(21, 30));
    EXPECT_TRUE(timerOn);
}

TEST_F(Loop, PerRaceFetchOnlyWithOdzStartAndOnlyUntil2055) {
    struct Case {
        int odzStart;
        const char* post;
        clock_::TimePoint at;
        bool fetched;
    };
    const Case cases[] = {
        {0, "21:00", day(20, 52), false},      // off, meetings or not
        {0, "15:00", day(14, 55), false},      //
        {10, "21:00", day(20, 56), false},     // due since 20:50, but too late in the day
        {10, "21:00", day(20, 55, 30), true},  // the last minute of the per-race fetch
        {10, "10:15", day(10, 9, 59), false},  // due since 10:05, but too early
        {10, "10:15", day(10, 10), true},
    };
    for (const Case& c : cases) {
        Load({{"大井", 1, c.post}});
        runs.clear();
        loop.odzStart = c.odzStart;
        loop.startTime = {10, 0};
        Start(kModeChecked, day(10, 0));
        loop.Tick(c.at);
        EXPECT_EQ(runs, c.fetched ? std::vector<int>{kModeDue} : std::vector<int>{})
            << c.odzStart << " " << c.post << " " << clock_::Hhmm(c.at);
    }
}

TEST_F(Loop, EachRaceIsFetchedFromItsLeadTimeOneATick) {
    Load({{"大井", 1, "15:00"}, {"大井", 2, "15:30"}});
    loop.odzStart = 10;
    Start(kModeChecked, day(14, 0));
    loop.Tick(day(14, 0));
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(loop.Rows().size(), 2u);
    EXPECT_EQ(panel4, "大井 01R 14:50");

    loop.Tick(day(14, 50));
    EXPECT_EQ(runs, std::vector<int>{kModeDue});
    EXPECT_EQ(panel4, "大井 02R 15:20");
    EXPECT_EQ(loop.NextCheck(), day(15, 20));
    loop.Tick(day(14, 51));
    EXPECT_EQ(runs.size(), 1u);

    // The last race: the next look is five minutes after its post time,
    // which closes the day's per-race fetch.
    loop.Tick(day(15, 25));
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(panel4, "大井 02R 15:20");
    EXPECT_EQ(loop.NextCheck(), day(15, 35));
    loop.Tick(day(15, 35));
    EXPECT_EQ(panel4, kClosedText);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_TRUE(timerOn);
}

TEST_F(Loop, ATickDuringARunStartsNothingAndChangesNothing) {
    // The window is busy while its run waits for pages and lets its timer
    // tick meanwhile.
    Load({{"大井", 1, "15:00"}});
    loop.odzTime = 1;
    loop.odzStart = 10;
    Start(kModeChecked, day(14, 0));
    std::vector<std::string> duringRun;
    onRun = [&] {
        busy = true;
        const size_t shown = panel3s.size();
        loop.Tick(day(14, 51));
        duringRun.assign(panel3s.begin() + static_cast<std::ptrdiff_t>(shown), panel3s.end());
        busy = false;
    };
    loop.Tick(day(14, 50));
    // The due race, then the interval run; none of them twice.
    EXPECT_EQ(runs, (std::vector<int>{kModeDue, kModeChecked}));
    EXPECT_TRUE(duringRun.empty());  // not even the countdown
    EXPECT_TRUE(timerOn);
}

TEST_F(Loop, RowsAreSortedByFetchTimeAndPanel4ShowsTheNext) {
    Load({{"大井", 1, "15:00"}, {"大井", 2, "15:30"}, {"川崎", 1, "15:10"}, {"川崎", 2, "中止"}});
    std::vector<DueRow> rows = BuildDueRows(meetings, 10, day(15, 5));
    ASSERT_EQ(rows.size(), 3u);  // a post time without ":" is no row
    EXPECT_EQ(rows[0].label, "大井 01R 14:50");
    EXPECT_EQ(rows[1].label, "川崎 01R 15:00");
    EXPECT_EQ(rows[2].label, "大井 02R 15:20");
    EXPECT_TRUE(rows[0].done);  // post time already past when made
    EXPECT_FALSE(rows[1].done);
    EXPECT_EQ(DueRowsText(rows), "川崎 01R 15:00");  // the row after the one done
    rows[0].done = false;
    EXPECT_EQ(DueRowsText(rows), "大井 01R 14:50");
    for (DueRow& r : rows) r.done = true;
    EXPECT_EQ(DueRowsText(rows), kClosedText);

    // In the loop: at 15:05 川崎 1 is due (15:00 to 15:10), one row a tick.
    loop.odzStart = 10;
    Start(kModeChecked, day(15, 0));
    loop.Tick(day(15, 5));
    EXPECT_EQ(runs, std::vector<int>{kModeDue});
    EXPECT_EQ(panel4, "大井 02R 15:20");
    EXPECT_EQ(loop.NextCheck(), day(15, 20));
}

TEST_F(Loop, AScheduleOfAnEarlierDayIsReadAgainAtMostEveryFiveMinutes) {
    Load({{"大井", 1, "15:00"}}, "2024年1月1日");
    loop.odzStart = 10;
    loop.odzTime = 1;
    Start(kModeChecked, day(11, 0));
    loop.odzTime = 0;  // no timed runs in this test's ticks: only the reread
    loop.Tick(day(11, 0));
    EXPECT_EQ(runs, std::vector<int>{kModeNotFinal});  // without OdzTime: a run in mode 1
    loop.Tick(day(11, 1));
    EXPECT_EQ(runs.size(), 1u);
    loop.odzTime = 1;
    loop.Tick(day(11, 5));
    EXPECT_EQ(rereads, 1);       // with OdzTime: the meeting information again
    EXPECT_EQ(runs.size(), 2u);  // and the timed run that is due
}

TEST_F(Loop, AStopDuringTheRereadEndsTheTickAtOnce) {
    Load({{"大井", 1, "15:00"}}, "2024年1月1日");
    loop.odzStart = 10;
    Start(kModeChecked, day(14, 55));
    onRun = [this] { loop.Stop(); };
    loop.Tick(day(14, 55));  // 大井 1 would be due, but the stop comes first
    EXPECT_EQ(runs, std::vector<int>{kModeNotFinal});
    EXPECT_TRUE(loop.Rows().empty());
    EXPECT_FALSE(timerOn);
    EXPECT_EQ(panel3, kCollectionStopped);
}

TEST_F(Loop, AllRacesDoneStopsTheTimerOnceTheScheduleIsToday) {
    Load({{"大井", 1, "15:00"}});
    ASSERT_EQ(meetings.EndOfDay(), 1515);
    Start(kModeChecked, day(15, 0));
    loop.Tick(day(15, 16));
    EXPECT_TRUE(timerOn);  // "Ovatinfo.txt" was not written today
    writtenToday = true;
    loop.Tick(day(15, 15));
    EXPECT_TRUE(timerOn);
    loop.Tick(day(15, 16));
    EXPECT_FALSE(timerOn);
    EXPECT_EQ(panel3, kAllRacesDone);
}

TEST_F(Loop, TheScheduleCountsAsTodaysByTheDateItsFileWasWritten) {
    Load({{"大井", 1, "15:00"}});
    const std::string path = folder.path().string() + "/Ovatinfo.txt";
    struct Case {
        int writtenDay, askedDay;
        bool today;
    };
    for (const Case& c : {Case{1, 2, false}, Case{2, 2, true}, Case{3, 2, false}}) {
        const time_t t =
            std::chrono::system_clock::to_time_t(MakeLocal(2024, 1, c.writtenDay, 9, 0));
        const timeval times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
        EXPECT_EQ(WrittenOn(path, clock_::Yyyymmdd(MakeLocal(2024, 1, c.askedDay, 15, 46))),
                  c.today)
            << c.writtenDay;
    }
    EXPECT_FALSE(WrittenOn(path + ".none", "20240102"));
}

// A day played at 120 times the speed: the timer's ticks follow the clock,
// so the timed runs and the per-race fetches start at their times of that
// day, not up to two minutes late as with a tick every real second.
TEST_F(Loop, AFastClockRunsTheDaysCollectionsAtTheirTimes) {
    clock_::RunFrom(10 * 3600 + 10 * 60, 120);
    struct Restore {
        ~Restore() { clock_::SetNow({}); }
    } restore;
    const clock_::TimePoint today = clock_::Now();
    const std::string ymd = clock_::Yyyymmdd(today);
    const std::string date = ymd.substr(0, 4) + "年" + std::to_string(std::stoi(ymd.substr(4, 2))) +
                             "月" + std::to_string(std::stoi(ymd.substr(6, 2))) + "日";
    Load({{"大井", 1, "10:14"}, {"大井", 2, "10:18"}}, date);
    EXPECT_EQ(collector::TickInterval(), std::chrono::milliseconds(20));

    std::vector<std::pair<int, clock_::TimePoint>> started;
    onRun = [&] { started.emplace_back(runs.back(), clock_::Now()); };
    loop.odzTime = 1;   // every five minutes
    loop.odzStart = 2;  // two minutes before post
    loop.startTime = {10, 10};
    loop.endTime = {10, 19};
    Start(kModeChecked, clock_::Now());
    const auto real = std::chrono::steady_clock::now();
    loop.RunTimer();  // ends after 10:19, ten minutes of the clock
    EXPECT_LT(std::chrono::steady_clock::now() - real, std::chrono::seconds(8));
    EXPECT_EQ(panel3, kCollectionEnded);

    const auto at = [&today](int hour, int minute) { return OnDay(today, {hour, minute}); };
    const std::pair<int, clock_::TimePoint> expected[] = {{kModeChecked, at(10, 10)},
                                                          {kModeDue, at(10, 12)},
                                                          {kModeChecked, at(10, 15)},
                                                          {kModeDue, at(10, 16)}};
    ASSERT_EQ(started.size(), std::size(expected));
    for (size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(started[i].first, expected[i].first) << i;
        // Within a few ticks of its time (a tick is 2.4 s of the clock).
        EXPECT_GE(started[i].second, expected[i].second) << i;
        EXPECT_LT(started[i].second, expected[i].second + std::chrono::seconds(10)) << i;
    }
}
