// The post-time board's table: started races shaded, the next race of each
// meeting, the alarms of each minute with the lead of "StartTime", and a
// rebuild that keeps what was announced.
#include "navigator/automation/post_board.h"

#include <gtest/gtest.h>

#include "tests/navigator/bets_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace automation;

namespace {

clock_::TimePoint at(int hour, int minute, int second = 0) {
    return clock_::MakeLocal(2008, 12, 25, hour, minute, second);
}

struct BoardTest : ::testing::Test {
    schedule::MeetingSchedule make(const std::vector<betstest::RaceAt>& races) {
        return betstest::Schedule(temp.path().string(), races);
    }
    // The alarms of every 10-second tick from `from` to `to`, as "venue race".
    std::vector<std::string> ring(PostBoard& board, clock_::TimePoint from, clock_::TimePoint to) {
        std::vector<std::string> out;
        for (clock_::TimePoint t = from; t <= to; t += std::chrono::seconds(10))
            for (const BoardAlarm& a : board.AlarmTick(t))
                out.push_back(a.panel2 + " " + clock_::Hhmm(t));
        return out;
    }
    testsupport::TempFolder temp;
};

}  // namespace

TEST_F(BoardTest, BuildShadesStartedRacesAndFindsTheNextOne) {
    const auto s = make({{"大井", 1, "12:50"}, {"大井", 2, "13:05"}, {"大井", 3, "13:20"},
                         {"川崎", 1, "11:00"}, {"川崎", 2, "12:00"}});
    PostBoard board;
    board.Build(s, at(13, 5), 0);
    ASSERT_EQ(board.Meetings(), 2);
    EXPECT_EQ(board.Cell(1, 0).text, "大井");
    EXPECT_TRUE(board.Cell(1, 1).shaded);
    EXPECT_FALSE(board.Cell(1, 2).shaded);  // only later minutes count as started
    EXPECT_EQ(board.Cell(1, 3).text, "13:20");
    EXPECT_EQ(board.Cell(1, 4).text, "");
    EXPECT_EQ(board.NextRace(1), 2);
    EXPECT_EQ(board.NextRace(2), 0);  // all over: never alarms
    EXPECT_EQ(board.Panel2(), "大井 ");
    EXPECT_EQ(board.Panel3(), "");
    EXPECT_TRUE(board.TimerOn());

    // Opened when the first meeting is over, the board counts the meetings.
    PostBoard late;
    late.Build(s, at(13, 30), 0);
    EXPECT_EQ(late.Panel2(), "開催２場所");
    EXPECT_EQ(late.Panel3(), kBoardClosedText);
    EXPECT_FALSE(late.TimerOn());
}

TEST_F(BoardTest, AlarmsComeTheLeadBeforePost) {
    const auto s = make({{"大井", 11, "15:40"}});
    struct Case {
        int startTime;
        std::string minute;
    };
    for (const Case& c : {Case{2, "1530"}, Case{0, "1540"}, Case{7, "1540"}, Case{6, "1510"}}) {
        PostBoard board;
        board.Build(s, at(15, 0), c.startTime);
        EXPECT_EQ(ring(board, at(15, 0), at(15, 45)),
                  std::vector<std::string>{"大井 11R " + c.minute})
            << c.startTime;
        EXPECT_EQ(board.Panel3(), "15:40");
        EXPECT_TRUE(board.Cell(1, 11).shaded);
        EXPECT_EQ(board.NextRace(1), 12);
    }
}

TEST_F(BoardTest, MeetingsMoveOnAfterTheirLastRaces) {
    std::vector<betstest::RaceAt> races;
    for (int r = 1; r <= 12; ++r) races.push_back({"大井", r, "1" + std::to_string(r / 10) + ":" + std::to_string(r % 10) + "0"});
    for (int r = 1; r <= 11; ++r) races.push_back({"川崎", r, "10:0" + std::to_string(r % 10)});
    const auto s = make(races);
    PostBoard board;
    board.Build(s, at(9, 0), 0);
    ring(board, at(9, 0), at(12, 0));
    EXPECT_EQ(board.NextRace(1), 13);  // race 12 announced: passed over from now on
    EXPECT_EQ(board.NextRace(2), 12);  // an 11-race meeting: its empty 12th is skipped
    EXPECT_TRUE(ring(board, at(12, 0), at(12, 30)).empty());
}

TEST_F(BoardTest, AnotherDaysScheduleNeverStartsTheAlarms) {
    const auto s = make({{"大井", 1, "15:40", "2008年12月26日"}});
    PostBoard board;
    board.Build(s, at(15, 0), 0);
    EXPECT_EQ(board.NextRace(1), 1);
    EXPECT_FALSE(board.TimerOn());
    EXPECT_TRUE(ring(board, at(15, 30), at(15, 50)).empty());
}

TEST_F(BoardTest, RebuildKeepsTheAnnouncedRaces) {
    const auto s = make({{"大井", 1, "15:00"}, {"大井", 2, "15:30"}});
    PostBoard board;
    board.Build(s, at(14, 0), 0);
    ring(board, at(15, 0), at(15, 0, 50));
    EXPECT_EQ(board.NextRace(1), 2);
    board.Build(s, at(14, 0), 0);  // "再読込" (the clock read early on purpose)
    EXPECT_EQ(board.NextRace(1), 2);
}

TEST_F(BoardTest, FlashColoursByMeeting) {
    EXPECT_EQ(FlashColour(1), (Rgb{0, 255, 0}));
    EXPECT_EQ(FlashColour(2), (Rgb{255, 255, 0}));
    EXPECT_EQ(FlashColour(3), (Rgb{255, 0, 255}));
    EXPECT_EQ(FlashColour(4), (Rgb{0, 255, 255}));
    EXPECT_EQ(FlashColour(5), FlashColour(4));
}
