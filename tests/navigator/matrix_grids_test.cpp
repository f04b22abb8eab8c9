/*
 * Tests the odds matrices a RaceView builds after loading one race written by racefiles. Each
 * fixture test first writes and loads the race in SetUp, then calls fill to pick a bet kind and
 * layout, and for trio and trifecta kinds an axis horse. It then reads the resulting Grid in
 * view_.Matrix. The odds texts come from PairOdds and TripleOdds, which build a distinct text for
 * each combination, so a cell's text tells which horses and which order it holds. The last two
 * tests need no race and check only the menu texts and the empty builders.
 */
#include "navigator/analysis/matrix_grids.h"

#include <gtest/gtest.h>

#include "navigator/analysis/race_load.h"
#include "tests/navigator/race_files.h"
#include "tests/support/temp_folder.h"

using namespace matrix;
using racefiles::PairOdds;
using racefiles::TripleOdds;

namespace {

class MatrixTest : public ::testing::Test {
  protected:
    // One snapshot time is enough to load the race. The ASSERTs stop a test early if the file
    // cannot be written or nothing is shown, since every fill would otherwise read an unloaded
    // matrix.
    void SetUp() override {
        plan_.Times = {"10:30現在"};
        ASSERT_TRUE(racefiles::WriteRace(folder(), plan_));
        // Only the first of the four folders is given; the other three are empty strings.
        view_.SetFolders({folder(), "", "", ""});
        view_.Race_Load(racefiles::Name(plan_), "", false, plan_.Race, marks_);
        ASSERT_TRUE(view_.Shown());
    }
    std::string folder() const { return dir_.path().string() + "/"; }
    // The grid returned is a reference into view_.Matrix, so a later fill of the same kind changes
    // what it shows; the axis is applied only for kFuk3 and kTan3.
    const Grid& fill(int kind, int layout, int axis = 0) {
        view_.SetLayout(kind, layout);
        if (kind == kFuk3 || kind == kTan3) view_.ChooseAxis(kind == kTan3, axis);
        return view_.Matrix[static_cast<size_t>(kind)];
    }
    // The headings of the rows and of the columns.
    static std::vector<int> rowHeads(const Grid& m) {
        std::vector<int> v;
        // Row 0 holds the column headings and column 0 the row headings, so both loops start at 1;
        // std::stoi throws if a heading is not a number.
        for (int r = 1; r < m.Rows(); ++r) v.push_back(std::stoi(m.Text(r, 0)));
        return v;
    }
    static std::vector<int> columnHeads(const Grid& m) {
        std::vector<int> v;
        for (int c = 1; c < m.ColumnCount(); ++c) v.push_back(std::stoi(m.Text(0, c)));
        return v;
    }

    testsupport::TempFolder dir_;
    racefiles::RacePlan plan_;
    オッズ読込::RaceView view_;
    オッズ人気::Marks marks_;
};

TEST_F(MatrixTest, LayoutsOrderRowsAndColumns) {
    const auto& r = view_.Readers();
    std::vector<int> number, win, own;
    // Builds three orders of the 16 horses: by number, by SrtTanUma and by RankUma.
    for (int k = 1; k <= 16; ++k) {
        number.push_back(k);
        win.push_back(r.Tan.SrtTanUma(k));
        own.push_back(r.Uma.RankUma(k));
    }
    // The orders must differ from the number order, or a layout that swapped rows and columns
    // would still pass.
    ASSERT_NE(win, number);
    ASSERT_NE(own, number);
    struct Case {
        int layout;
        std::string corner;
        std::vector<int> rows, columns;
    };
    // Each case pairs a corner text with the order of its rows and the order of its columns; for
    // example, layout 3 puts the SrtTanUma order down the rows and the RankUma order across the
    // columns.
    for (const Case& c : {Case{0, "標準", number, number}, Case{1, "U-T", number, win},
                          Case{2, "U-O", number, own}, Case{3, "O-T", win, own},
                          Case{4, "T-O", own, win}, Case{5, "T-T", win, win},
                          Case{6, "O-O", own, own}}) {
        SCOPED_TRACE(c.layout);
        const Grid& m = fill(kUma, c.layout);
        EXPECT_EQ(m.Text(0, 0), c.corner);
        EXPECT_EQ(m.At(0, 0).Points, 10);
        EXPECT_EQ(rowHeads(m), c.rows);
        EXPECT_EQ(columnHeads(m), c.columns);
        // Every cell is the quinella of its row's and column's horse.
        const int rh = c.rows[2], ch = c.columns[5];
        EXPECT_EQ(m.Text(3, 6), rh == ch ? "" : PairOdds(std::min(rh, ch), std::max(rh, ch), 0, racefiles::kUmaTag));
        // A column heading is painted with the bracket colour of its horse.
        EXPECT_EQ(m.At(0, 6).Back, r.Tan.Wakcolor(ch));
    }
}

TEST_F(MatrixTest, QuinellaByWinFavouriteHeadsColumnOne) {
    // In layout 1 the first column is headed by horse 11, the top win favourite of the written
    // race, while the rows keep number order.
    const Grid& m = fill(kUma, 1);
    EXPECT_EQ(m.Text(0, 1), "11");
    EXPECT_EQ(m.Text(1, 0), "1");
    EXPECT_EQ(m.Text(1, 1), PairOdds(1, 11, 0, racefiles::kUmaTag));
    // The heading column is 500 wide; each data column is 1000 wide and right-aligned.
    EXPECT_EQ(m.Columns()[0].Width, 500);
    EXPECT_EQ(m.Columns()[1].Width, 1000);
    EXPECT_EQ(m.Columns()[1].Alignment, grid::Align::Right);
}

TEST_F(MatrixTest, CellsFollowTheColumnFirstRule) {
    // Exacta: the column's horse first.
    EXPECT_EQ(fill(kTan2, 0).Text(3, 5), PairOdds(5, 3, 0, racefiles::kTan2Tag));
    // Wide: the low bound.
    EXPECT_EQ(fill(kWide, 0).Text(3, 5), PairOdds(3, 5, 0, racefiles::kWideTag));
    // Trifecta around horse 2: axis first, the column's, the row's; the
    // axis's row and column stay empty, like the diagonal.
    const Grid& t = fill(kTan3, 0, 2);
    // With axis 2, row 4 and column 6 give the trifecta 2-6-4: axis, column, row.
    EXPECT_EQ(t.Text(4, 6), TripleOdds(2, 6, 4, 0, racefiles::kTan3Tag));
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(t.Text(2, k), "") << k;
        EXPECT_EQ(t.Text(k, 2), "") << k;
        EXPECT_EQ(t.Text(k, k), "") << k;
    }
    const Grid& f = fill(kFuk3, 0, 2);
    // The same cell in the trio matrix reads 2-4-6, in rising order.
    EXPECT_EQ(f.Text(4, 6), TripleOdds(2, 4, 6, 0, racefiles::kFukTag));
    // The trio's own popularity is around the axis: the axis comes first.
    EXPECT_EQ(fill(kFuk3, 6, 2).Text(0, 1), "2");
}

TEST_F(MatrixTest, BracketLayoutsReorderColumnsOnly) {
    // Eight brackets plus the heading row and column give a 9 × 9 grid.
    const Grid& standard = fill(kWakFuk, 0);
    EXPECT_EQ(standard.Text(0, 0), "標準");
    EXPECT_EQ(standard.Rows(), 9);
    EXPECT_EQ(standard.ColumnCount(), 9);
    EXPECT_EQ(standard.Text(3, 5), PairOdds(3, 5, 0, racefiles::kWakFukTag));
    EXPECT_EQ(standard.At(8, 0).Back, analysis::pTan::WkRenColor(8));
    const Grid& popular = fill(kWakFuk, 1);
    EXPECT_EQ(popular.Text(0, 0), "人気");
    const auto& wak = view_.Readers().Wak;
    // Only the column headings follow RankWakFukMX; the rows stay in bracket order 1 to 8.
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(popular.Text(0, c), std::to_string(wak.RankWakFukMX(c)));
    EXPECT_EQ(rowHeads(popular), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The bracket exacta takes the new layout at the next load.
    EXPECT_EQ(view_.Matrix[kWakTan].Text(0, 0), "標準");
    // Bracket exacta keeps the column-first rule: row 2, column 7 is 7-2.
    EXPECT_EQ(view_.Matrix[kWakTan].Text(2, 7), PairOdds(7, 2, 0, racefiles::kWakTanTag));
    // Layout 3 is past the two bracket layouts and comes back as 0.
    EXPECT_EQ(ValidLayout(kWakFuk, 3), 0);
}

TEST(MatrixMenus, NameTheirOwnBetType) {
    EXPECT_EQ(MenuItems(kWakFuk), (std::vector<std::string>{"標準", "枠番×人気"}));
    EXPECT_EQ(MenuItems(kUma), (std::vector<std::string>{"標準", "馬番×単勝", "馬番×馬連", "単勝×馬連",
                                                         "馬複×単勝", "単勝×単勝", "馬複×馬複"}));
    EXPECT_EQ(MenuItems(kTan3)[3], "単勝×三連単");
    EXPECT_EQ(MenuItems(kWide)[6], "ワイド×ワイド");
}

TEST(MatrixEmpty, WithoutItsReaderOrAxis) {
    const analysis::pTan tan;
    const analysis::pWak wak;
    EXPECT_TRUE(grid::Empty(Wak_Matrix(wak, 0, kWakFuk)));
    // Readers that were never loaded give an empty grid from both builders.
    EXPECT_TRUE(grid::Empty(Uma_Matrix({&tan}, 0, kUma, 0)));
}

}  // namespace
