/*
 * Checks that loading a race's saved files into a RaceView fills its grids, choosers, tab flags,
 * caption and status lines. Each test builds a RacePlan, writes its files into a temporary folder
 * through the racefiles helpers, points the view at that folder with SetFolders and calls
 * Race_Load, then reads back cell text, colours and flags. The fixture's load helper runs that
 * sequence in that order. Tests that need hand-made or damaged files write them first and call
 * Race_Load themselves. The view and the marks live in the fixture, so a second Race_Load in one
 * test reloads the same view.
 */
#include "navigator/analysis/race_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shared/race/text.h"
#include "shared/race/width.h"
#include "tests/navigator/race_files.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"

using namespace オッズ読込;
using grid::Rgb;
using racefiles::RacePlan;

namespace {

class RaceLoadTest : public ::testing::Test {
  protected:
    // The trailing slash matters because callers append file names and "lzh/" straight onto this
    // path.
    std::string odds() const { return dir_.path().string() + "/"; }
    // Writes the plan's files, sets the odds folder, its lzh subfolder and two empty folders, then
    // loads. A negative chosen means the plan's own race number; any other value asks for a race
    // the files may not hold. The returned reference is the fixture's single view, so each call in
    // a loop overwrites the previous load.
    RaceView& load(const RacePlan& p, const std::string& time = "", int chosen = -1) {
        EXPECT_TRUE(racefiles::WriteRace(odds(), p));
        view_.SetFolders({odds(), odds() + "lzh/", "", ""});
        view_.Race_Load(racefiles::Name(p), time, false, chosen < 0 ? p.Race : chosen, marks_);
        return view_;
    }
    // Skips heading row 0, so the result has Rows() - 1 entries, one per body row in row order.
    static std::vector<std::string> column(const grid::Grid& g, int c) {
        std::vector<std::string> v;
        for (int r = 1; r < g.Rows(); ++r) v.push_back(g.Text(r, c));
        return v;
    }

    testsupport::TempFolder dir_;
    RaceView view_;
    // Passed by reference to every Race_Load in the fixture's tests.
    Marks marks_;
};

TEST_F(RaceLoadTest, ShowsEveryGridAsOfTheChosenTime) {
    RacePlan p;
    // A time between the first two snapshots loads the first one; no time
    // and a time after the last load the newest.
    struct Case {
        std::string time;
        int snapshot;
        std::string status;
    };
    // "1045" matches the second snapshot exactly and selects it, so a snapshot taken at the chosen
    // time counts as already taken.
    for (const Case& c : {Case{"1040", 0, "単複　10:30現在"}, Case{"", 2, "単複　最終オッズ"},
                          Case{"2100", 2, "単複　最終オッズ"}, Case{"1045", 1, "単複　10:45現在"}}) {
        // Labels any failure inside the loop with the case's time.
        SCOPED_TRACE(c.time);
        RaceView& v = load(p, c.time);
        ASSERT_TRUE(v.Shown());
        EXPECT_EQ(v.Status[0], c.status);
        // The trifecta status line ends with the time string of the selected snapshot, taken from
        // the plan's Times.
        EXPECT_EQ(v.Status[5], "三連単　" + p.Times[static_cast<size_t>(c.snapshot)]);
        // One heading row plus one row per runner.
        EXPECT_EQ(v.Card.Rows(), p.Runners + 1);
        for (int h = 1; h <= p.Runners; ++h) {
            // Card column 8 and Ninki column 1 both carry the win odds of the selected snapshot
            // for horse h.
            EXPECT_EQ(v.Card.Text(h, 8), racefiles::WinOdds(h, c.snapshot));
            EXPECT_EQ(v.Ninki.Text(h, 1), racefiles::WinOdds(h, c.snapshot));
        }
        EXPECT_EQ(v.Matrix[matrix::kUma].Text(1, 2),
                  racefiles::PairOdds(1, 2, c.snapshot, racefiles::kUmaTag));
    }
}

TEST_F(RaceLoadTest, FillsChoosersTabsCaptionAndMatrices) {
    RacePlan p;
    RaceView& v = load(p);
    // SrtTanUma(1) gives the horse ranked first by win odds; with the default plan that is horse
    // 11.
    const int favourite = v.Readers().Tan.SrtTanUma(1);
    EXPECT_EQ(favourite, 11);
    EXPECT_EQ(v.Caption, "大井 11R 2008年 12月 25日 サラ系 テスト特別 別定 1600m ダ 16頭立 15:30");
    for (int t = kWakTab; t <= kTan3Tab; ++t) EXPECT_TRUE(v.TabEnabled[static_cast<size_t>(t)]) << t;
    // The heading item plus one item per runner of the 16-runner default plan.
    ASSERT_EQ(v.Trio.Items.size(), 17u);
    EXPECT_EQ(v.Trio.Items[0], "三連複");
    // Each runner item is the two-digit horse number, a space and the widened name.
    EXPECT_EQ(v.Trio.Items[1], "01 " + 受渡::Wide("ｳﾏ01"));
    EXPECT_EQ(v.Trio.Index, favourite);
    EXPECT_EQ(v.Trifecta.Index, favourite);
    EXPECT_TRUE(v.Trio.Enabled);
    // The trio and trifecta matrices are drawn around the favourite.
    EXPECT_EQ(v.TrioAxis, favourite);
    // Row 2, column 1 of the trifecta matrix holds a triple with horse 11 in first place, matching
    // TrioAxis.
    EXPECT_EQ(v.Matrix[matrix::kTan3].Text(2, 1), racefiles::TripleOdds(11, 1, 2, 2, racefiles::kTan3Tag));
    EXPECT_EQ(v.LeftTab, kNinkiTab);
    // The all-combinations tables list every pair and trio.
    EXPECT_EQ(v.Tables().AllPairGrid().Rows(), 121);
    // 561 rows are the heading plus the 16 * 15 * 14 / 6 = 560 trios.
    EXPECT_EQ(v.Tables().AllTripleGrid().Rows(), 561);
    EXPECT_TRUE(v.Missing.empty());
}

TEST_F(RaceLoadTest, RaceCardGridHasItsColumnsAndColours) {
    const std::vector<std::tuple<std::string, int, grid::Align>> expected = {
        {"枠", 400, grid::Align::Center},   {"馬", 400, grid::Align::Center},
        {"馬名", 1800, grid::Align::Left},  {"騎手", 1200, grid::Align::Center},
        {"見習", 500, grid::Align::Center}, {"斤量", 600, grid::Align::Center},
        {"馬体", 700, grid::Align::Center}, {"増減", 600, grid::Align::Center},
        {"単勝", 800, grid::Align::Right},  {"複勝L", 700, grid::Align::Right},
        {"複勝H", 700, grid::Align::Right}, {"性年", 900, grid::Align::Center},
        {"着順", 500, grid::Align::Center}, {"着差", 1800, grid::Align::Right}};
    // CardColumns is static, so headings, widths and alignments are checked before any race is
    // loaded.
    const auto& cols = RaceView::CardColumns();
    ASSERT_EQ(cols.size(), expected.size());
    for (size_t c = 0; c < cols.size(); ++c) {
        EXPECT_EQ(cols[c].Heading, std::get<0>(expected[c]));
        EXPECT_EQ(cols[c].Width, std::get<1>(expected[c]));
        EXPECT_EQ(cols[c].Alignment, std::get<2>(expected[c]));
    }

    RacePlan p;
    p.Runners = 10;
    RaceView& v = load(p);
    const grid::Grid& g = v.Card;
    // Brackets with their colours: ten runners put 7, 8 and 9, 10 together.
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "7", "8", "8"}));
    // Bracket 3 is shown with white text on red.
    EXPECT_EQ(g.At(3, 0).Back, Rgb(255, 0, 0));
    EXPECT_EQ(g.At(3, 0).Fore, Rgb(255, 255, 255));
    // Body-weight change: -12 red, +10 blue, -9 plain.
    EXPECT_EQ(g.Text(1, 7), "-12");
    EXPECT_EQ(g.At(1, 7).Fore, grid::kRedText);
    EXPECT_EQ(g.At(2, 7).Fore, grid::kBlueText);
    // -9 gets no text colour while -12 and +10 do, so the colouring starts at a change of ten or
    // more in either direction.
    EXPECT_FALSE(g.At(3, 7).Fore);
    EXPECT_EQ(g.Text(1, 2), "ｳﾏ01");
    EXPECT_EQ(g.Text(4, 4), "▲");
    EXPECT_EQ(g.Text(4, 3), "騎手4");
    // The jockey cell is drawn in 9-point type.
    EXPECT_EQ(g.At(4, 3).Points, 9);
    // The first three home are coloured in "馬" and "着順".
    const std::vector<int> finish = racefiles::Finish(p);
    // Column 12 is the finish position; the winner's cell is pink.
    EXPECT_EQ(g.Text(finish[0], 12), "1");
    EXPECT_EQ(g.At(finish[0], 12).Back, grid::kPink);
    EXPECT_EQ(g.At(finish[1], 1).Back, grid::kLightCyan);
    EXPECT_EQ(g.At(finish[2], 1).Back, grid::kLightYellow);
    EXPECT_FALSE(g.At(finish[3], 1).Back);
    // Column 13 holds the second horse's margin.
    EXPECT_EQ(g.Text(finish[1], 13), "1/2");
}

TEST_F(RaceLoadTest, PopularityAnalysisRanksAndMarksGaps) {
    // Six runners priced so that horse 5 (fifth favourite) stands before a
    // win gap of 2.3, a place-low gap of 1.7 and a place-high gap of 1.6.
    RacePlan p;
    p.Runners = 6;
    // With no kinds, WriteRace writes no odds files; the win and place file is appended by hand
    // below.
    p.Kinds = {};
    p.Times = {"10:30現在"};
    ASSERT_TRUE(racefiles::WriteRace(odds(), p));
    const std::string stem = racefiles::Stem(odds(), p);
    // One snapshot for six horses, with each horse's win, place-low and place-high odds taken from
    // the arrays.
    testsupport::AppendSnapshots(odds::OddsKind::Tan, 6, stem + ".tan", {"10:30現在"},
                                 [](odds::OddsLine& l) {
                                     const char* win[] = {"1.5", "2.0", "3.0", "4.0", "5.0", "11.5"};
                                     const char* low[] = {"1.1", "1.2", "1.3", "1.4", "2.0", "3.4"};
                                     const char* high[] = {"1.2", "1.3", "1.4", "1.5", "3.0", "4.8"};
                                     for (int h = 1; h <= 6; ++h)
                                         l.SetHorse(h, h, "ｳﾏ", win[h - 1], low[h - 1], high[h - 1]);
                                 });
    // Only the odds folder is set, so nothing is read from an lzh folder.
    view_.SetFolders({odds(), "", "", ""});
    view_.Race_Load(racefiles::Name(p), "", false, p.Race, marks_);
    ASSERT_TRUE(view_.Shown());
    const grid::Grid& g = view_.Ninki;
    // Each gap is the next horse's odds over this horse's: win 11.5 / 5.0 = 2.30, place-low 3.4 /
    // 2.0 = 1.70, place-high 4.8 / 3.0 = 1.60.
    EXPECT_EQ(g.Text(5, 11), "2.30");
    EXPECT_EQ(g.Text(5, 12), "1.70");
    EXPECT_EQ(g.Text(5, 13), "1.60");
    for (int c : {11, 12, 13}) EXPECT_EQ(g.At(5, c).Back, grid::kPink) << c;
    // Win ranks coloured 1 to 5 in column 2 and 1 to 3 in column 14.
    EXPECT_EQ(g.Text(1, 2), "1");
    EXPECT_EQ(g.At(1, 2).Back, grid::kPink);
    // Rank 5 is grey in column 2, but column 14 shades only ranks 1 to 3, so its cell there stays
    // plain.
    EXPECT_EQ(g.At(5, 2).Back, grid::kGrey);
    EXPECT_FALSE(g.At(5, 14).Back);
    EXPECT_FALSE(g.At(6, 2).Back);
    // A gap below 1.5 is plain; 1.5 to 2 grey; the last horse has none.
    EXPECT_EQ(g.Text(1, 11), "1.33");
    EXPECT_FALSE(g.At(1, 11).Back);
    // Horse 6 has no next horse, so its gap cell is empty.
    EXPECT_EQ(g.Text(6, 11), "");
    // Without the other odds kinds their rank columns stay empty.
    EXPECT_EQ(g.Text(1, 3), "");
}

TEST_F(RaceLoadTest, ResultGridsListFinishersAndPayouts) {
    RacePlan p;
    p.Runners = 9;
    // Horse 4 does not run, leaving eight finishers among nine runners.
    p.Scratched = {4};
    RaceView& v = load(p);
    const std::vector<int> finish = racefiles::Finish(p);
    ASSERT_EQ(v.Finish.Rows(), 10);  // eight finishers and the scratched horse's row
    EXPECT_EQ(v.Finish.Text(1, 0), "1");
    // Row 1 holds the winner: its number in column 1, its name in column 2, and its bracket colour
    // behind column 0.
    EXPECT_EQ(v.Finish.Text(1, 1), std::to_string(finish[0]));
    EXPECT_EQ(v.Finish.Text(1, 2), "ｳﾏ" + grid::TwoDigits(finish[0]));
    EXPECT_EQ(v.Finish.At(1, 0).Back, v.Readers().Tan.Wakcolor(finish[0]));
    const std::vector<std::string> types = column(v.Payout, 0);
    // One win payout, three place payouts, then quinella, exacta and trifecta in that order.
    EXPECT_EQ(types, (std::vector<std::string>{"単勝", "複勝", "複勝", "複勝", "馬複", "馬単", "三連単"}));
    // The win payout is pink, the quinella row light green and the trifecta row grey; amounts
    // carry thousands separators.
    EXPECT_EQ(v.Payout.Text(1, 2), "250");
    EXPECT_EQ(v.Payout.At(1, 2).Back, grid::kPink);
    EXPECT_EQ(v.Payout.At(5, 2).Back, grid::kLightGreen);
    EXPECT_EQ(v.Payout.At(7, 2).Back, grid::kGrey);
    EXPECT_EQ(v.Payout.Text(7, 2), "45,670");
    // The result grid's cells are drawn in 9-point type.
    EXPECT_EQ(v.Payout.At(1, 0).Points, 9);
}

TEST_F(RaceLoadTest, ARaceWithOnlyWinOddsAndCardDisablesTheRest) {
    RacePlan p;
    // Only the win and place odds are written, and the plan has no result.
    p.Kinds = {odds::OddsKind::Tan};
    p.Result = false;
    // Set before loading to check that a missing result moves the right tab back.
    view_.RightTab = kResultTab;
    RaceView& v = load(p);
    ASSERT_TRUE(v.Shown());
    for (int t = kWakTab; t <= kTan3Tab; ++t) EXPECT_FALSE(v.TabEnabled[static_cast<size_t>(t)]) << t;
    // The trio chooser keeps only its heading item.
    EXPECT_EQ(v.Trio.Items, std::vector<std::string>{"三連複"});
    EXPECT_FALSE(v.Trio.Enabled);
    EXPECT_FALSE(v.Trifecta.Enabled);
    EXPECT_EQ(v.RightTab, kCardTab);  // no result: back to the race card
    EXPECT_TRUE(grid::Empty(v.Matrix[matrix::kUma]));
    // The quinella status line keeps its label with no time after it.
    EXPECT_EQ(v.Status[1], "馬連　");
    // One "なし" entry per absent part, in the order shown.
    EXPECT_EQ(v.Missing, (std::vector<std::string>{"枠 なし", "馬連 なし", "ワイド なし", "馬単 なし",
                                                   "三連複 なし", "三連単 なし", "成績 なし"}));
    // The pair table falls back to the runner count without quinella odds.
    EXPECT_EQ(v.Tables().AllPairGrid().Rows(), 121);
}

TEST_F(RaceLoadTest, DamagedFilesAndAnotherRaceAreToldNotShown) {
    RacePlan p;
    p.Runners = 5;
    // Horse 2 does not run.
    p.Scratched = {2};
    ASSERT_TRUE(racefiles::WriteRace(odds(), p));
    const std::string stem = racefiles::Stem(odds(), p);
    // A quinella file that holds no whole record.
    std::ofstream(stem + ".uma", std::ios::binary | std::ios::trunc) << "broken";
    view_.SetFolders({odds(), "", "", ""});
    view_.Race_Load(racefiles::Name(p), "", false, p.Race, marks_);
    ASSERT_TRUE(view_.Shown());
    // Only the damaged kind loses its tab; the wide tab stays enabled.
    EXPECT_FALSE(view_.TabEnabled[kUmaTab]);
    EXPECT_TRUE(view_.TabEnabled[kWideTab]);
    // Five runners sell no bracket bets: not missing.
    EXPECT_EQ(view_.Missing, std::vector<std::string>{"馬連 読めません"});
    // The scratched horse ranks last and its pairs are not sold.
    EXPECT_EQ(view_.Ninki.Text(2, 1), "ﾄﾘｹｼ");
    // Rank 5 is last of five runners.
    EXPECT_EQ(view_.Ninki.Text(2, 2), "5");
    // The wide matrix's pair 1-2 includes the scratched horse, so its cell shows "ﾄﾘｹｼ".
    EXPECT_EQ(view_.Matrix[matrix::kWide].Text(1, 2), "ﾄﾘｹｼ");

    // The same files for another race: nothing shown, the times still told.
    view_.Race_Load(racefiles::Name(p), "", false, p.Race + 1, marks_);
    EXPECT_FALSE(view_.Shown());
    EXPECT_TRUE(grid::Empty(view_.Card));
    EXPECT_TRUE(grid::Empty(view_.Ninki));
    // The status lines are still filled even though nothing is shown.
    EXPECT_EQ(view_.Status[0], "単複　最終オッズ");
    EXPECT_EQ(view_.Missing.back(), "レース番号が違います (11R)");
}

}  // namespace
