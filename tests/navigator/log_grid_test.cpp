/*
 * Checks that Pat_Log fills a LogGrid from one day's bet log with only the bets of the race
 * LogRace names by venue and number. Each row takes its odds from the pTan and pTan2 readers, and
 * its payout and return from the pSei result. Rows that paid are shaded.
 */
#include "navigator/accounting/log_grid.h"

#include <gtest/gtest.h>

#include "navigator/analysis/odds_readers.h"
#include "shared/records/odds_format.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"

using namespace accounting;
using accttest::Bet;

TEST(LogGrid, BetsOfTheLoadedRaceWithOddsAndHits) {
    testsupport::TempFolder dir;
    const std::string odds = dir.path().string() + "/odds/";
    const std::string logs = dir.path().string() + "/log/";
    accttest::WriteResult(
        odds, "大井", "20240105", 11,
        accttest::Payouts({{1, {{7, 0, 0, "310"}}}, {6, {{3, 12, 0, "5,000"}}}}, {"14番 出走取消"}),
        14);
    const std::string stem = odds + "2024/大井20240105S11";
    testsupport::AppendSnapshots(
        odds::OddsKind::Tan, 14, stem + ".tan", {"1030"},
        [](odds::OddsLine& l) { l.SetHorse(7, 5, "ﾎｰｽ7", "3.1", "1.1", "1.4"); });
    testsupport::AppendSnapshots(odds::OddsKind::Tan2, 14, stem + ".tan2", {"1030"},
                                 [](odds::OddsLine& l) {
                                     l.SetOdds({3, 12}, "50.0");
                                 });
    // Three of the eight bets are not of this race: the 10R one, the 前日 venue one and the other
    // venue's one. That leaves five rows.
    ASSERT_TRUE(
        Log_Append(logs, accttest::Receipt("202401051035", "1",
                                           {Bet("○", "大井", "11R", "単勝", "7", "100円"),
                                            Bet("×", "大井", "11R", "単勝", "7", "100円"),
                                            Bet("○", "大井", "10R", "単勝", "7", "100円"),
                                            Bet("○", "大井（前日）", "11R", "単勝", "7", "100円"),
                                            Bet("○", "川崎", "11R", "単勝", "7", "100円"),
                                            Bet("○", "大井", "11R", "馬単", "3→12", "200円"),
                                            Bet("○", "大井", "11R", "馬複", "3-14", "100円"),
                                            Bet("○", "大井", "11R", "三連複", "1-2-3", "1,000円")},
                                           "1,700円"))
            .ok);

    analysis::pTan tan;
    tan.Pat_Tan(stem);
    analysis::pTan2 tan2;
    tan2.Pat_Tan(stem);
    records::pSei sei;
    sei.Pat_Sei(stem);
    LogRace race{"大井", 11, {}, &sei};
    race.odds.Tan = &tan;
    race.odds.Tan2 = &tan2;

    LogGrid grid;
    grid.Add({});
    ASSERT_TRUE(Pat_Log(logs + "20240105", race, grid));
    using Cells = std::array<std::string, 7>;
    // Return is the payout for the stake less the stake. The win gives 310 − 100 = 210. The exacta
    // pays 5,000 per 100 yen, so its 200 stake gives 10,000 − 200 = 9,800. The pair with the
    // scratched 14 is refunded with 0 return.
    const std::vector<std::pair<Cells, bool>> expect = {
        {{"単勝", "7", "3.1", "100", "310", "210", "○"}, true},
        {{"単勝", "7", "3.1", "100", "", "", "×"}, false},  // refused: no payout
        {{"馬単", "3-12", "50.0", "200", "5,000", "9,800", "○"}, true},
        {{"馬複", "3-14", "", "100", "返還", "0", "○"}, false},
        {{"三連複", "1- 2- 3", "", "1000", "", "", "○"}, false},
    };
    // The blank row added first is not kept: the grid holds the header and the five bets.
    ASSERT_EQ(grid.Rows(), static_cast<int>(expect.size()) + 1);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(grid.Cell(0, c), kLogGridColumns[static_cast<size_t>(c)].header);
    for (size_t r = 0; r < expect.size(); ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(grid.Cell(static_cast<int>(r + 1), c),
                      expect[r].first[static_cast<size_t>(c)]);
        EXPECT_EQ(grid.Shaded(static_cast<int>(r + 1)), expect[r].second);
    }

    // Before the result: odds only.
    race.result = nullptr;
    // Without a result the payout cells stay empty and no row is shaded.
    ASSERT_TRUE(Pat_Log(logs + "20240105", race, grid));
    EXPECT_EQ(grid.Cell(1, 4), "");
    EXPECT_FALSE(grid.Shaded(1));
    // No log of that day: the grid stays as it is.
    EXPECT_FALSE(Pat_Log(logs + "20240106", race, grid));
    // Still the header and five rows, so the second fill replaced the first's rows instead of
    // adding to them.
    EXPECT_EQ(grid.Rows(), 6);
}
