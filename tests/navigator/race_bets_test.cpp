/*
 * Tests the bet list builder. BetAdder turns one bet type, its member numbers and an odds text
 * into a row for a fixed venue, race and stake. BetLabel marks a next day's meeting until a
 * cutoff. ChosenMeetingDate picks a meeting's date. Bets_Add scans the highlighted cells of a race
 * view's grids into bets through a BetAdder. Rows are compared through `bet`, which leaves out the
 * Mark cell so it can be checked on its own.
 */
#include "navigator/analysis/race_bets.h"

#include <gtest/gtest.h>

#include "navigator/analysis/race_load.h"
#include "shared/race/text.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/schedule.h"
#include "tests/navigator/race_files.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"

using namespace race_window;
using racefiles::PairOdds;
using racefiles::TripleOdds;

namespace {

// The cells of a row that tell a bet: venue, race, type, members, odds, stake.
std::vector<std::string> bet(const bets::BetRow& r) {
    return {r[bets::Venue], r[bets::Race], r[bets::Type], r[bets::First],
            r[bets::Second], r[bets::Third], r[bets::Odds], r[bets::Stake]};
}

// The table shows the type rules. 馬複, ワイド, 枠複 and 三連複 store their members in ascending order,
// while 馬単, 枠単 and 三連単 keep the entry order. Blanks are trimmed (" 7" gives "7", stake " 100 "
// gives "100"). Odds get one decimal and are right-aligned to eight characters ("45" gives "
// 45.0").
TEST(BetAdd, RowsFollowTheTypeRules) {
    struct Case {
        std::string type, a, b, c, odds;
        std::vector<std::string> row;  // empty: nothing added
    };
    // The last five cases add nothing: odds that are not a number, no horse, too few members for
    // the type, and a type name the adder does not take.
    const std::vector<Case> cases = {
        {"単勝", " 7", "", "", "5.6", {"大井", "11", "単勝", "7", "", "", "     5.6", "100"}},
        {"複勝", "3", "", "", "1.2", {"大井", "11", "複勝", "3", "", "", "     1.2", "100"}},
        {"馬複", "12", " 3", "", "45", {"大井", "11", "馬複", "3", "12", "", "    45.0", "100"}},
        {"ワイド", "9", "2", "", "7.7", {"大井", "11", "ワイド", "2", "9", "", "     7.7", "100"}},
        {"枠複", "8", "1", "", "20.1", {"大井", "11", "枠複", "1", "8", "", "    20.1", "100"}},
        {"馬単", "9", "2", "", "12.0", {"大井", "11", "馬単", "9", "2", "", "    12.0", "100"}},
        {"枠単", "5", "5", "", "60.0", {"大井", "11", "枠単", "5", "5", "", "    60.0", "100"}},
        {"三連複", "12", "3", "7", "150.5", {"大井", "11", "三連複", "3", "7", "12", "   150.5", "100"}},
        {"三連単", "12", "3", "7", "1234.5", {"大井", "11", "三連単", "12", "3", "7", "  1234.5", "100"}},
        {"単勝", "4", "", "", " ﾄﾘｹｼ", {}},   // scratched
        {"単勝", "", "", "", "3.0", {}},      // no horse
        {"馬複", "3", "", "", "3.0", {}},     // one member of two
        {"三連単", "1", "2", "", "3.0", {}},  // two of three
        {"複勝L人気", "1", "2", "", "3.0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.a + "," + c.b + "," + c.c);
        // Every case gets a fresh adder with no rows listed yet, so an expected row is always at
        // index 0.
        BetAdder adder("大井", "11", " 100 ", 0);
        adder.Bet_Add(c.type, c.a, c.b, c.c, c.odds);
        if (c.row.empty()) {
            EXPECT_TRUE(adder.Rows().empty());
        } else {
            ASSERT_EQ(adder.Rows().size(), 1u);
            EXPECT_EQ(bet(adder.Rows()[0]), c.row);
            EXPECT_EQ(adder.Rows()[0][bets::Mark], "");
        }
    }
    // Race "0" makes the adder refuse even a well-formed win bet.
    BetAdder noRace("大井", "0", "100", 0);
    noRace.Bet_Add("単勝", "1", "", "", "2.0");
    EXPECT_TRUE(noRace.Rows().empty());
}

TEST(BetAdd, StopsAtTheListLimit) {
    // With kMaxRows - 2 rows already counted, only two of the five bets fit. The three others are
    // counted by Refused instead of vanishing.
    BetAdder adder("大井", "11", "100", kMaxRows - 2);
    for (int h = 1; h <= 5; ++h) adder.Bet_Add("単勝", std::to_string(h), "", "", "2.0");
    EXPECT_EQ(adder.Rows().size(), 2u);
    EXPECT_EQ(adder.Refused(), 3);
}

// Each call rewrites Ovatinfo.txt and reloads schedule_, so every case can use its own first post
// time.
class BetLabelTest : public ::testing::Test {
  protected:
    // A schedule whose first meeting is on 2024-01-02, its first race at
    // `firstPost`, and a meeting of the next day.
    const schedule::MeetingSchedule& schedule(const std::string& firstPost) {
        std::vector<std::string> lines = {
            schedule::OvatinfoLine(testsupport::RaceLine("大井", 1, firstPost)),
            schedule::OvatinfoLine(testsupport::RaceLine("川崎", 1, "15:00", "2024年1月3日"))};
        const std::string path = (dir_.path() / "Ovatinfo.txt").string();
        EXPECT_TRUE(schedule::WriteOvatinfo(path, lines));
        std::vector<std::string> skipped;
        schedule_.Load(path, {}, skipped);
        return schedule_;
    }
    testsupport::TempFolder dir_;
    schedule::MeetingSchedule schedule_;
};

// The cutoff follows the first post: with 10:30 the label drops the suffix at 16:00, with 14:00 at
// 20:00. A meeting dated the current day never gets the suffix.
TEST_F(BetLabelTest, MarksTheNextDaysMeetingUntilTheCutoff) {
    struct Case {
        std::string firstPost, meetingDate;
        int hour, minute;
        std::string label;
    };
    for (const Case& c : {Case{"10:30", "20240103", 15, 59, "川崎（前日）"},
                          Case{"10:30", "20240103", 16, 0, "川崎"},
                          Case{"14:00", "20240103", 19, 59, "川崎（前日）"},
                          Case{"14:00", "20240103", 20, 0, "川崎"},
                          Case{"10:30", "20240102", 9, 0, "川崎"}}) {
        SCOPED_TRACE(c.firstPost + " " + c.meetingDate + " " + std::to_string(c.hour));
        const auto& s = schedule(c.firstPost);
        EXPECT_EQ(BetLabel("川崎", c.meetingDate, s, clock_::MakeLocal(2024, 1, 2, c.hour, c.minute)),
                  c.label);
    }
}

TEST_F(BetLabelTest, MeetingDateComesFromTheScheduleOrTheName) {
    const auto& s = schedule("10:30");
    EXPECT_EQ(ChosenMeetingDate(s, true, 2, "川崎20240103"), "20240103");
    // A list of saved race cards: the chooser's index is not the schedule's.
    EXPECT_EQ(ChosenMeetingDate(s, false, 1, "船橋20230505"), "20230505");
    EXPECT_EQ(ChosenMeetingDate(s, false, 1, "開催馬場"), "");
}

// Highlighted cells of every kind of grid become bets in scan order.
TEST(BetsAdd, EveryHighlightedCellBecomesOneBet) {
    testsupport::TempFolder dir;
    racefiles::RacePlan p;
    // With one snapshot time, every odds text comes from snapshot 0, as the expected rows assume.
    p.Times = {"10:30現在"};
    const std::string folder = dir.path().string() + "/";
    ASSERT_TRUE(racefiles::WriteRace(folder, p));
    オッズ読込::RaceView v({folder, "", "", ""});
    オッズ人気::Marks marks;
    // Horses 2, 5 and 7 are set, so the box tables built below have the 2-5 and 2-5-7 rows the
    // marks rely on.
    marks.Set(0, 2, true);
    marks.Set(0, 5, true);
    marks.Set(0, 7, true);
    v.Race_Load(racefiles::Name(p), "", false, p.Race, marks);
    ASSERT_TRUE(v.Shown());
    v.Tables().Ninki_Table(オッズ人気::kBox, marks, 0);
    // A cell counts as chosen only by its background colour.
    auto mark = [](grid::Grid& g, int r, int c) { grid::DataCell(g, r, c)->Back = grid::kHighlight; };
    mark(v.Ninki, 3, 1);
    mark(v.Card, 4, 9);
    mark(v.Tables().PairGrid(), 1, 3);   // 馬複 2-5 by its odds column
    mark(v.Tables().PairGrid(), 3, 14);  // 枠単 of 5-7 by its name column
    mark(v.Tables().PairGrid(), 2, 15);  // no bet type
    mark(v.Tables().TripleGrid(), 1, 7); // ＢＣＡ of 2-5-7
    mark(v.Matrix[matrix::kTan2], 3, 5);
    mark(v.Matrix[matrix::kTan3], 4, 6);
    // The kTan3 mark made before the axis change yields no row. The one matrix trifecta expected,
    // 2-6-4, comes from the mark made after it.
    v.ChooseAxis(true, 2);
    mark(v.Matrix[matrix::kTan3], 4, 6);
    // The cell is highlighted but shows the scratched text, so it gives no bet.
    grid::DataCell(v.Matrix[matrix::kWakTan], 1, 1)->Text = "ﾄﾘｹｼ";
    mark(v.Matrix[matrix::kWakTan], 1, 1);

    BetGrids g;
    g.Ninki = &v.Ninki;
    g.Card = &v.Card;
    // The box tables and the all-combination tables are both scanned.
    g.PairTables = {&v.Tables().PairGrid(), &v.Tables().AllPairGrid()};
    g.TripleTables = {&v.Tables().TripleGrid(), &v.Tables().AllTripleGrid()};
    for (int k = 0; k < 7; ++k) g.Matrices[static_cast<size_t>(k)] = &v.Matrix[static_cast<size_t>(k)];
    // The axes are copied so the matrix cells are read the way the view laid them out.
    g.TrioAxis = v.TrioAxis;
    g.TrifectaAxis = v.TrifectaAxis;
    BetAdder adder("大井", "11", "200", 0);
    Bets_Add(g, adder);

    // The expected odds are the formula texts padded the same way the adder pads them.
    auto odds = [](const std::string& text) { return 受渡::Sjis_PadLeft(text, 8); };
    const std::vector<std::vector<std::string>> expected = {
        {"大井", "11", "単勝", "3", "", "", odds(racefiles::WinOdds(3, 0)), "200"},
        {"大井", "11", "複勝", "4", "", "", odds(racefiles::PlaceLow(4, 0)), "200"},
        {"大井", "11", "馬複", "2", "5", "", odds(PairOdds(2, 5, 0, racefiles::kUmaTag)), "200"},
        // Horses 5 and 7 run in brackets 3 and 4.
        {"大井", "11", "枠単", "3", "4", "", odds(PairOdds(3, 4, 0, racefiles::kWakTanTag)), "200"},
        {"大井", "11", "三連単", "5", "7", "2",
         odds(TripleOdds(5, 7, 2, 0, racefiles::kTan3Tag)), "200"},
        {"大井", "11", "馬単", "5", "3", "", odds(PairOdds(5, 3, 0, racefiles::kTan2Tag)), "200"},
        {"大井", "11", "三連単", "2", "6", "4",
         odds(TripleOdds(2, 6, 4, 0, racefiles::kTan3Tag)), "200"},
    };
    std::vector<std::vector<std::string>> got;
    for (const auto& r : adder.Rows()) got.push_back(bet(r));
    // The order is Ninki, Card, pair tables, triple tables, then matrices.
    EXPECT_EQ(got, expected);
    // Every highlighted cell is white again, the scratched one too.
    EXPECT_EQ(v.Ninki.At(3, 1).Back, grid::kWhite);
    EXPECT_EQ(v.Tables().PairGrid().At(2, 15).Back, grid::kWhite);
    EXPECT_EQ(v.Matrix[matrix::kWakTan].At(1, 1).Back, grid::kWhite);
}

}  // namespace
