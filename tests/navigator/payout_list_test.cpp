// The payout list's rules without the window: the year's files by date and
// by venue, the table of a file (three rows a race, shaded even races, the
// slots each column shows), damaged and vanished files, and the window's
// place and size.
#include <gtest/gtest.h>

#include <filesystem>

#include "navigator/accounting/payout_list.h"
#include "shared/race/clock.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/navigator/sim_bet_day.h"
#include "tests/shared/test_files.h"
#include "tests/support/temp_folder.h"

using namespace accounting;
using accttest::Payouts;
namespace fs = std::filesystem;

namespace {

// Freezes the clock so the list opens on the year whose folder SetUp creates, and writes a
// settings skeleton that Close later updates.
class PayoutListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_::SetNow([] { return clock_::MakeLocal(2024, 1, 6, 10, 0); });
        home_ = dir_.path().string() + "/";
        settings_.OdzDir = home_ + "Odz/";
        fs::create_directories(settings_.OdzDir + "2024");
        ASSERT_TRUE(設定::Settings_WriteSkeleton(設定::TessaroIniPath(home_), "1.0"));
    }
    // Clearing the clock hook keeps the fixed time from leaking into later tests.
    void TearDown() override { clock_::SetNow({}); }

    PayoutList& open() {
        // Each call replaces the list, so reopening rescans the folder; a reference from an
        // earlier call is left dangling.
        list_ = std::make_unique<PayoutList>(settings_, home_);
        list_->Open();
        return *list_;
    }
    std::string cell(int row, int column) const { return list_->Table.Text(row, column); }

    testsupport::TempFolder dir_;
    std::string home_;
    設定::Settings settings_;
    std::unique_ptr<PayoutList> list_;
};

}  // namespace

TEST_F(PayoutListTest, ListsTheYearsFilesByDateOrByVenue) {
    PayoutList& empty = open();
    EXPECT_EQ(empty.Year, 2024);
    EXPECT_EQ(empty.Items, (std::vector<std::string>{"払戻一覧"}));

    for (const char* name : {"大井20240105.pay", "浦和20240105.pay", "大井20240104.pay",
                             "20240105.pay", "大井20240105S01.sei", "川崎20231230.pay"})
        testfiles::Write(settings_.OdzDir + "2024/" + name, "");
    PayoutList& l = open();
    EXPECT_EQ(l.Items, (std::vector<std::string>{"払戻一覧", "大井20240105", "浦和20240105",
                                                 "大井20240104"}));
    EXPECT_EQ(l.Item, 0);
    l.ByVenue = true;
    // Rebuilding with ByVenue groups both files of one venue together before the next venue.
    l.BuildFileList();
    EXPECT_EQ(l.Items, (std::vector<std::string>{"払戻一覧", "大井20240105", "大井20240104",
                                                 "浦和20240105"}));
    // No folder exists for the previous year, so only the fixed first item remains.
    l.YearStep(-1);
    EXPECT_EQ(l.Year, 2023);
    EXPECT_EQ(l.Items, (std::vector<std::string>{"払戻一覧"}));
}

TEST_F(PayoutListTest, ThreeRowsARaceWithEverySlotInItsColumn) {
    using records::PaySlot;
    accttest::WritePayList(
        settings_.OdzDir, "大井", "20240105",
        {{7, Payouts({{1, {{3, 0, 0, "450"}, {9, 0, 0, "380"}}},  // a dead heat
                      {2, {{3, 0, 0, "110"}, {9, 0, 0, "120"}, {5, 0, 0, "130"},
                           {1, 0, 0, "140"}, {2, 0, 0, "150"}}},
                      {3, {{3, 7, 0, "1,020"}}},
                      {4, {{3, 9, 0, "1,230"}}},
                      {7, {{3, 9, 0, "310"}, {3, 5, 0, "320"}, {5, 9, 0, "330"}, {1, 3, 0, "340"}}},
                      {9, {{3, 9, 5, "12,340"}}}},
                     {"14番 出走取消", "15番 競走除外"})},
         {8, Payouts({{1, {{1, 0, 0, "200"}}}})}});
    PayoutList& l = open();
    ASSERT_EQ(l.Items.size(), 2u);
    // Item 0 is not a file, so there is nothing to show for it.
    EXPECT_FALSE(l.Show(0));
    ASSERT_TRUE(l.Show(1));
    EXPECT_EQ(l.PrintTitle(), "大井20240105");
    // Race n takes rows 3n-2 to 3n under the heading: 37 rows are the heading plus three for each
    // of 12 races.
    EXPECT_EQ(l.Table.Rows(), 37);  // the heading and 36 rows
    EXPECT_EQ(l.Table.ColumnCount(), 24);
    EXPECT_EQ(cell(0, 0), "発走");
    EXPECT_EQ(cell(0, 23), "返還");

    // Race 7 occupies rows 19 to 21.
    EXPECT_EQ(cell(19, 0), "7");
    EXPECT_EQ(cell(20, 0), "");
    EXPECT_EQ(cell(19, 1), " 3");
    EXPECT_EQ(cell(19, 2), "450");
    // Slots past the first of a bet type go to the next rows of the same column pair.
    EXPECT_EQ(cell(20, 1), " 9");  // the second winner of the dead heat
    EXPECT_EQ(cell(20, 2), "380");
    EXPECT_EQ(cell(21, 3), " 5");
    EXPECT_EQ(cell(19, 5), " 1");  // 複勝 slot 4
    EXPECT_EQ(cell(20, 5), " 2");  // 複勝 slot 5
    EXPECT_EQ(cell(20, 6), "150");
    // Type 2 has five slots, so its second column pair holds slots 4 and 5 and its third row stays
    // empty.
    EXPECT_EQ(cell(21, 5), "");
    EXPECT_EQ(cell(21, 6), "");
    EXPECT_EQ(cell(19, 7), "3-7");
    EXPECT_EQ(cell(19, 8), "1,020");
    EXPECT_EQ(cell(19, 9), " 3- 9");
    EXPECT_EQ(cell(19, 15), " 3- 9");
    EXPECT_EQ(cell(19, 17), " 1- 3");  // ワイド slot 4
    EXPECT_EQ(cell(19, 18), "340");
    EXPECT_EQ(cell(19, 21), " 3- 9- 5");
    EXPECT_EQ(cell(19, 22), "12,340");
    // Column 23 lists one return note per row.
    EXPECT_EQ(cell(19, 23), "14番 出走取消");
    EXPECT_EQ(cell(20, 23), "15番 競走除外");
    EXPECT_EQ(cell(22, 0), "8");
    EXPECT_EQ(cell(22, 2), "200");

    // Race 8's rows are shaded in every column, race 7's are not.
    for (int row = 19; row <= 24; ++row)
        for (int c = 0; c < 24; ++c)
            EXPECT_EQ(grid::Is(l.Table.At(row, c), kPayShade), row >= 22) << row << "," << c;
    EXPECT_TRUE(l.Notes.empty());
}

TEST_F(PayoutListTest, DamagedAndVanishedFilesLoseNothingShown) {
    accttest::WritePayList(settings_.OdzDir, "大井", "20240105",
                           {{1, Payouts({{1, {{3, 0, 0, "450"}}}})},
                            {2, Payouts({{1, {{4, 0, 0, "520"}}}})}});
    const std::string file = settings_.OdzDir + "2024/大井20240105.pay";
    std::string bytes = testfiles::Read(file);
    const size_t record = records::pay::kLineLength + 2;
    // kLineLength plus 2 is one record with its line end, so this byte is the last of race 2's
    // record.
    bytes[2 * record - 1] = 'x';  // race 2's record loses its line end
    testfiles::Write(file, bytes);
    PayoutList& l = open();
    ASSERT_TRUE(l.Show(1));
    EXPECT_EQ(cell(1, 2), "450");
    // Race 2 keeps its race number but shows no amounts, and the one note names the record.
    EXPECT_EQ(cell(4, 0), "2");
    EXPECT_EQ(cell(4, 2), "");
    ASSERT_EQ(l.Notes.size(), 1u);
    EXPECT_NE(l.Notes[0].find("record 2"), std::string::npos) << l.Notes[0];

    fs::remove(file);
    // Show fails once the file has vanished and leaves the previous table untouched.
    EXPECT_FALSE(l.Show(1));
    EXPECT_EQ(cell(1, 2), "450");  // the table stays as it was
}

TEST_F(PayoutListTest, ShowsEveryRaceOfASimulatedDayAsItsFileHoldsIt) {
    const sim::Day day = racesim::MakeDay();
    ASSERT_TRUE(betday::WritePayLists(day, settings_.OdzDir));
    PayoutList& l = open();
    ASSERT_EQ(l.Items.size(), 1 + day.meetings.size());
    for (size_t item = 1; item < l.Items.size(); ++item) {
        ASSERT_TRUE(l.Show(static_cast<int>(item)));
        std::vector<std::string> skipped;
        // The cells are compared with what Pat_PayAll reads from the same file.
        const auto races =
            records::pPay::Pat_PayAll(settings_.OdzDir + "2024/" + l.Items[item], skipped);
        const sim::Meeting* m = nullptr;
        for (const sim::Meeting& x : day.meetings)
            if (l.Items[item].starts_with(x.venue)) m = &x;
        ASSERT_NE(m, nullptr);
        for (const sim::Race& r : m->races) {
            const int first = 3 * r.no - 2;
            EXPECT_EQ(cell(first, 0), std::to_string(r.no));
            EXPECT_EQ(cell(first, 2), sim::Grouped(r.pay[1][0].yen)) << l.Items[item] << r.no;
            EXPECT_EQ(cell(first, 22), sim::Grouped(r.pay[9][0].yen));
            for (int i = 1; i <= 3; ++i)
                for (int c = 1; c <= 22; c += 2) {
                    // Columns 1 to 22 are combo/amount pairs. The array maps each pair to a bet
                    // type, and types 2 and 7 take two pairs each.
                    const int type = std::array{1, 2, 2, 3, 4, 5, 6, 7, 7, 8, 9}[(c - 1) / 2];
                    // The second pair of types 2 and 7, columns 5 and 17, starts at slot 4.
                    const int slot = i + (c == 5 || c == 17 ? 3 : 0);
                    // The second pair of type 2 holds only slots 4 and 5, so its third row is not
                    // compared.
                    if (c == 5 && i == 3) continue;
                    const records::pPay& pay = races[static_cast<size_t>(r.no - 1)];
                    EXPECT_EQ(cell(first + i - 1, c), pay.Combo(type, slot));
                    EXPECT_EQ(cell(first + i - 1, c + 1), pay.Amount(type, slot));
                }
        }
    }
}

TEST_F(PayoutListTest, PlaceAndSize) {
    settings_.PayTop = "-10";
    settings_.PayLeft = "2400";
    PayoutList& l = open();
    // A negative top opens at 0, and the left is used as stored.
    EXPECT_EQ(l.OpeningPlace().top, 0);
    EXPECT_EQ(l.OpeningPlace().left, 2400);
    const std::string ini = 設定::TessaroIniPath(home_);
    // The first argument's top comes first. When the window is not in its normal state, the place
    // it opened at is saved instead of the one passed.
    l.Close({600, 900}, false);  // not in normal state: the place it had
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "PayTop"), "0");
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "PayLeft"), "2400");
    l.Close({600, -30}, true);
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "PayTop"), "600");
    // A negative left is saved as 0.
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "PayLeft"), "0");
    // Screens just below and exactly at the threshold pick the two window sizes.
    EXPECT_EQ(PayoutList::WindowSize(11999, 8999), (std::array<int, 2>{9600, 6000}));
    EXPECT_EQ(PayoutList::WindowSize(12000, 9000), (std::array<int, 2>{12000, 7000}));
}
