// The post-time board window: the grid of the day's meetings, its shades
// and status panels, an alarm that flashes and shades its cell, the alarm
// timer only on the meetings' day, and every text whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>

#include "navigator/ui/start/post_board_window.h"
#include "shared/settings/settings.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_fit.h"

namespace {

// Pins every time to 2008-12-25 local, so each test only chooses the hour, the minute and, if
// needed, the second.
clock_::TimePoint at(int hour, int minute, int second = 0) {
    return clock_::MakeLocal(2008, 12, 25, hour, minute, second);
}

// The clock reads `now` through a lambda that captures this; SetUp starts it at 13:05.
struct BoardWindowTest : ::testing::Test {
    void SetUp() override { setNow(at(13, 5)); }
    // Clears the hook, since otherwise it would keep a pointer to a destroyed fixture.
    void TearDown() override { clock_::SetNow({}); }
    void setNow(clock_::TimePoint t) {
        now = t;
        clock_::SetNow([this] { return now; });
    }
    testsupport::TempFolder temp;
    clock_::TimePoint now;
    設定::Settings settings;
};

}  // namespace

TEST_F(BoardWindowTest, ShowsTheDayAndGivesTheAlarms) {
    const auto schedule = betstest::Schedule(
        temp.path().string(), {{"大井", 1, "12:50"}, {"大井", 2, "13:20"}, {"川崎", 1, "13:40"}});
    settings.StartTime = 2;  // 10 minutes before post
    navigator::PostBoardWindow board(schedule, settings, nullptr);
    board.flashMs = 1;
    board.show();
    QTableWidget* grid = board.Grid();
    ASSERT_EQ(grid->rowCount(), 3);
    // A header row plus one row per venue (大井, 川崎) gives 3 rows. A venue column plus races 1R to
    // 12R gives 13 columns.
    ASSERT_EQ(grid->columnCount(), 13);
    EXPECT_EQ(grid->item(0, 12)->text(), "12R");
    EXPECT_EQ(grid->item(1, 0)->text(), "大井");
    // At 13:05, 大井 1R (12:50) has passed and is shaded, while 2R (13:20) is still white.
    EXPECT_EQ(grid->item(1, 1)->background().color(), QColor(224, 224, 224));
    EXPECT_EQ(grid->item(1, 2)->background().color(), QColor(255, 255, 255));
    EXPECT_EQ(board.Panel(2), "大井 ");
    EXPECT_TRUE(board.AlarmTimerOn());
    QApplication::processEvents();
    for (const std::string& cut : testsupport::TextsNotWhole(board)) ADD_FAILURE() << cut;

    // 13:10:20 is past the 13:10 alarm time of 大井 2R. The tick announces that race, shades its
    // cell and moves the first meeting's next race on to 3.
    setNow(at(13, 10, 20));
    board.AlarmTick();
    EXPECT_EQ(board.Panel(2), "大井 2R");
    EXPECT_EQ(board.Panel(3), "13:20");
    EXPECT_EQ(grid->item(1, 2)->background().color(), QColor(224, 224, 224));
    EXPECT_EQ(board.Board().NextRace(1), 3);
    EXPECT_TRUE(board.isMinimized());

    // "再読込" keeps what was announced.
    board.Build();
    EXPECT_EQ(board.Board().NextRace(1), 3);
    EXPECT_EQ(board.Board().NextRace(2), 1);
}

TEST_F(BoardWindowTest, AnotherDaysBoardHasNoAlarmTimerAndNoMeetingsNoGrid) {
    const auto other = betstest::Schedule(temp.path().string(),
                                          {{"大井", 1, "15:00", "2008年12月26日"}});
    navigator::PostBoardWindow board(other, settings, nullptr);
    EXPECT_FALSE(board.AlarmTimerOn());
    // A board for the 26th has no alarm timer. Its one meeting gives a header row plus one venue
    // row.
    EXPECT_EQ(board.Grid()->rowCount(), 2);

    const schedule::MeetingSchedule none;
    navigator::PostBoardWindow empty(none, settings, nullptr);
    // With no meetings there is not even a header row.
    EXPECT_EQ(empty.Grid()->rowCount(), 0);
    EXPECT_FALSE(empty.AlarmTimerOn());
}
