// Timed collection: the interval runs between the start and the end time,
// the per-race fetch before each post time, the stop flag and the end of
// the day, on the injectable clock.
#include "collector/run/timed.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <map>

#include "collector/schedule/acquisition.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"

using namespace collector;
using testsupport::RaceLine;

namespace {

// HoursMinutes splits a count of minutes into zero-padded hours and minutes, so 890 gives 14 h 50
// min, "14:50". NextRunText splits seconds the same way, so 270 s gives 4 min 30 s. A negative
// wait, a run already overdue, is shown as 0 min 0 s.
TEST(TimedTexts, IntervalsLeadTimesAndTheTimeToTheNextRun) {
    const std::pair<int, const char*> cases[] = {
        {120, "02:00"}, {65, "01:05"}, {10, "00:10"}, {0, "00:00"}, {890, "14:50"}};
    for (const auto& [minutes, text] : cases) EXPECT_EQ(HoursMinutes(minutes), text) << minutes;
    EXPECT_EQ(NextRunText(std::chrono::seconds(270)), "次回取得　4 分 30 秒");
    EXPECT_EQ(NextRunText(-std::chrono::seconds(3)), "次回取得　0 分 0 秒");
}

// Each test gets a temporary folder, a clock that reads the fixture's `now`, and a TimedCollection
// whose hooks only record things: panel texts by panel number, the mode of each run, and how often
// the schedule is read. Tests move time with At or Tick and check these records.
class Timed : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_::SetNow([this] { return now; });
        // The default day has two races at 大井, posts 15:00 and 15:30. Use rewrites Ovatinfo.txt
        // and reloads it, so a test may swap the schedule before Start.
        Use({RaceLine("大井", 1, "15:00"), RaceLine("大井", 2, "15:30")});
    }
    // Handing back an empty function restores the real clock for the tests that follow.
    void TearDown() override { clock_::SetNow({}); }

    void Use(const std::vector<schedule::InfoLine>& races) {
        std::vector<std::string> lines;
        for (const schedule::InfoLine& l : races) lines.push_back(schedule::OvatinfoLine(l));
        ASSERT_TRUE(schedule::WriteOvatinfo(path(), lines));
        std::vector<std::string> skipped;
        ASSERT_TRUE(meetings.Load(path(), {schedule::Program::Quorin, ""}, skipped));
    }
    std::string path() const { return folder.path().string() + "/Ovatinfo.txt"; }
    // `day` defaults to 2, the schedule's own date; 3 puts the clock on the day after.
    void At(int h, int m, int day = 2) { now = clock_::MakeLocal(2024, 1, day, h, m); }
    void Tick(int h, int m) {
        At(h, m);
        timed.Tick();
    }
    const std::string& Panel(int panel) { return panels[panel].back(); }

    testsupport::TempFolder folder;
    clock_::TimePoint now = clock_::MakeLocal(2024, 1, 2, 10, 0);
    schedule::MeetingSchedule meetings;
    設定::QuorinSettings settings;
    bool stop = false;
    std::vector<int> runs;
    int readings = 0;
    std::map<int, std::vector<std::string>> panels;
    // Declared after the folder, schedule, settings and stop flag it refers to, so those exist
    // when it is built; path() is the same file Use writes.
    TimedCollection timed{
        meetings, settings, stop, path(),
        TimedHooks{[this](int p, const std::string& t) { panels[p].push_back(t); },
                   [this](int mode) { runs.push_back(mode); }, [this] { ++readings; }}};
};

// With OdzStart 10 each race is due ten minutes before post: 15:00 gives 14:50 and 15:30 gives
// 15:20. Panel 4 names the next due race ahead of time.
TEST_F(Timed, EachRaceIsFetchedFromItsLeadTimeOneATick) {
    settings.OdzStart = 10;
    At(14, 0);
    // Start and end are minutes after midnight: 630 is 10:30, 1290 is 21:30.
    timed.Start(kModeChecked, 10 * 60 + 30, 21 * 60 + 30);
    EXPECT_EQ(Panel(3), kWaiting);
    timed.Tick();
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(timed.Races().size(), 2u);
    EXPECT_EQ(Panel(4), "大井 01R 14:50");

    Tick(14, 50);
    EXPECT_EQ(runs, std::vector<int>{kModeDue});
    EXPECT_EQ(Panel(4), "大井 02R 15:20");
    EXPECT_EQ(timed.NextCheck(), clock_::MakeLocal(2024, 1, 2, 15, 20));
    Tick(14, 51);
    EXPECT_EQ(runs.size(), 1u);

    // The last race: the next look is five minutes after its post time,
    // which closes the day's per-race fetch.
    Tick(15, 25);
    // 15:25 is past race 2's 15:20, so it runs once even though its exact lead time was skipped.
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(Panel(4), "大井 02R 15:20");
    EXPECT_EQ(timed.NextCheck(), clock_::MakeLocal(2024, 1, 2, 15, 35));
    Tick(15, 35);
    EXPECT_EQ(Panel(4), kClosed);
    EXPECT_EQ(runs.size(), 2u);
    // Closing the per-race fetch does not end the timed collection itself.
    EXPECT_TRUE(timed.Active());
}

// Neither case runs. OdzStart 0 gives no lead time. A 21:00 post would be due at 20:50, but the
// clock stands at 20:56, past five to nine.
TEST_F(Timed, NoPerRaceFetchWithoutLeadTimeOrAfterFiveToNine) {
    struct Case {
        int odzStart;
        const char* post;
        int hour, minute;
    };
    for (const Case& c : {Case{0, "15:00", 14, 55}, Case{10, "21:00", 20, 56}}) {
        settings.OdzStart = c.odzStart;
        Use({RaceLine("大井", 1, c.post)});
        runs.clear();
        At(c.hour, c.minute);
        timed.Start(kModeChecked, 10 * 60 + 30, 21 * 60 + 30);
        timed.Tick();
        EXPECT_TRUE(runs.empty()) << c.post;
    }
}

// The schedule is of day 2 while the clock shows day 3. The first tick asks for a not-final run;
// once an interval is set, the next tick calls the reading hook instead.
TEST_F(Timed, AScheduleOfAnEarlierDayIsReadAgainOrItsOddsCollected) {
    settings.OdzStart = 10;
    At(11, 0, 3);
    timed.Start(kModeChecked, 10 * 60 + 30, 21 * 60 + 30);
    timed.Tick();
    EXPECT_EQ(runs, std::vector<int>{kModeNotFinal});
    settings.OdzTime = 1;
    runs.clear();
    timed.Tick();
    EXPECT_EQ(readings, 1);
}

// Nothing runs at 10:00. There is a run at 10:30 with 5:00 left, 3:00 left at 10:32, and a second
// run at 10:35. At 21:31, past the 21:30 end, the collection stops.
TEST_F(Timed, RunsEveryIntervalFromTheStartToTheEndTime) {
    settings.OdzTime = 1;  // 5 minutes
    At(10, 0);
    timed.Start(kModePaddock, 10 * 60 + 30, 21 * 60 + 30);
    timed.Tick();
    EXPECT_TRUE(runs.empty());
    Tick(10, 30);
    EXPECT_EQ(runs, std::vector<int>{kModePaddock});
    EXPECT_NE(std::find(panels[3].begin(), panels[3].end(), kTimedStart), panels[3].end());
    EXPECT_EQ(Panel(3), "次回取得　5 分 0 秒");
    Tick(10, 32);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(Panel(3), "次回取得　3 分 0 秒");
    Tick(10, 35);
    EXPECT_EQ(runs.size(), 2u);
    Tick(21, 31);
    EXPECT_EQ(Panel(3), kTimedEnd);
    EXPECT_FALSE(timed.Active());
}

// The run hook advances the clock and ticks the same collection, as the window's timer would while
// a run waits. The inner tick must only count down, so each mode appears once.
TEST_F(Timed, ATickDuringARunOnlyCountsDown) {
    settings.OdzTime = 1;
    settings.OdzStart = 10;
    std::vector<int> modes;
    // The hook needs the collection it is passed to, so the pointer is filled in after
    // construction.
    TimedCollection* self = nullptr;
    TimedCollection nested(meetings, settings, stop, path(),
                           {[this](int p, const std::string& t) { panels[p].push_back(t); },
                            [&](int mode) {
                                modes.push_back(mode);
                                At(14, 51);
                                self->Tick();  // the window's timer, during the run's waits
                            },
                            nullptr});
    self = &nested;
    // At 14:50 race 1 is due (15:00 less 10), and the clock is inside the 10:30–21:30 window, so
    // an interval run follows.
    At(14, 50);
    nested.Start(kModeChecked, 10 * 60 + 30, 21 * 60 + 30);
    nested.Tick();
    // The due race, then the interval run; none of them twice.
    EXPECT_EQ(modes, (std::vector<int>{kModeDue, kModeChecked}));
    EXPECT_TRUE(nested.Active());
}

TEST_F(Timed, TheStopFlagEndsItAfterTheRun) {
    settings.OdzTime = 1;
    stop = true;
    TimedCollection stopping(meetings, settings, stop, path(),
                             {[this](int p, const std::string& t) { panels[p].push_back(t); },
                              [this](int) { stop = true; }, nullptr});
    At(10, 30);
    stopping.Start(kModeChecked, 10 * 60 + 30, 21 * 60 + 30);
    EXPECT_FALSE(stop);  // starting clears it
    stopping.Tick();
    EXPECT_EQ(Panel(3), kTimedStopped);
    EXPECT_FALSE(stopping.Active());
}

TEST_F(Timed, TheDayEndsAfterTheLastRaceOfAScheduleReadToday) {
    settings.OdzTime = 1;
    // The clock is put at 15:46, just past this value, so only the file's date decides the
    // outcome.
    ASSERT_EQ(meetings.EndOfDay(), 1545);
    auto written = [&](int day) {
        // Sets both access and modification times of Ovatinfo.txt to 09:00 on the given day.
        const time_t t =
            std::chrono::system_clock::to_time_t(clock_::MakeLocal(2024, 1, day, 9, 0));
        const timeval times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimes(path().c_str(), times), 0);
    };
    written(1);
    At(15, 46);
    timed.Start(kModeChecked, 10 * 60 + 30, 21 * 60 + 30);
    timed.Tick();
    // A schedule written the day before does not end today's collection.
    EXPECT_TRUE(timed.Active());
    written(2);
    timed.Tick();
    EXPECT_EQ(Panel(3), kDayOver);
    EXPECT_FALSE(timed.Active());
}

}  // namespace
