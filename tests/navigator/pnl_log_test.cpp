/*
 * Checks BetLog, which reads one day's receipt log together with the payout lists. It gives
 * purchase, payout, refund and profit for each receipt and for the whole day, plus notes on what
 * it could not read or judge. SetUp writes payout lists for two 大井 days and a 船橋 list that stops
 * after race 10. It then logs three receipts with one unreadable short line between them, so that
 * each kind of note appears.
 */
#include <gtest/gtest.h>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/log_pnl.h"
#include "shared/schedule/schedule.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/shared/test_files.h"
#include "tests/support/temp_folder.h"

using namespace accounting;
using accttest::Bet;
using accttest::Payouts;

namespace {

// A day of two meetings with results, one without its payout list, one
// with a cut payout list, and a log of four receipts and one short line.
class BetLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        odds_ = dir_.path().string() + "/odds/";
        logs_ = dir_.path().string() + "/log/";
        accttest::WritePayList(odds_, "大井", "20240105",
                               {{11, Payouts({{1, {{7, 0, 0, "310"}}},
                                              {6, {{3, 12, 0, "5,000"}}},
                                              {9, {{3, 12, 5, "12,340"}}}},
                                             {"14番 出走取消"})}});
        // This is the next day's list; the 大井（前日） bet is judged against it and its 500 hit is
        // counted.
        accttest::WritePayList(odds_, "大井", "20240106",
                               {{1, Payouts({{1, {{1, 0, 0, "500"}}}})}});
        // 船橋's list was cut after race 10.
        std::string cut;
        // Ten lines with no payouts cover races 1 to 10, so race 11 has no line at all.
        for (int r = 1; r <= 10; ++r) cut += records::PayLine("船橋", "20240105", r, {}) + "\r\n";
        testfiles::Write(odds_ + "2024/船橋20240105.pay", cut);

        Log(accttest::Receipt("202401051035", "1",
                              {Bet("○", "大井", "11R", "三連単", "3→12→5", "300円"),
                               Bet("×", "大井", "11R", "馬単", "3→12", "100円"),
                               Bet("○", "大井", "11R", "単勝", "7", "100円")},
                              "400円"));
        Log(accttest::Receipt("202401051100", "2",
                              {Bet("○", "大井", "12R", "馬複", "1-2", "100円"),
                               Bet("○", "川崎", "1R", "単勝", "1", "200円"),
                               Bet("○", "大井", "11R", "馬複", "3-14", "100円"),
                               Bet("○", "大井（前日）", "1R", "単勝", "1", "100円"),
                               Bet("○", "船橋", "11R", "単勝", "1", "100円"),
                               Bet("○", "大井", "11R", "単勝", "8", "100円")},
                              "700円"));
        const std::string path = logs_ + "20240105.log";
        testfiles::Write(path, testfiles::Read(path) + "a short line\r\n");
        // This receipt's total is empty, so its accepted stakes stand in for it.
        Log(accttest::Receipt("202401051200", "3", {Bet("○", "大井", "11R", "単勝", "7", "200円")},
                              ""));
    }

    // A fatal ASSERT inside this helper returns only from the helper, not from the SetUp that
    // called it.
    void Log(const Receipt& r) { ASSERT_TRUE(Log_Append(logs_, r).ok); }

    testsupport::TempFolder dir_;
    std::string odds_, logs_;
};

}  // namespace

TEST_F(BetLogTest, DayFiguresPerReceiptAndInTotal) {
    BetLog day(logs_, odds_);
    ASSERT_TRUE(day.Soneki("20240105"));
    // Money adds the receipts' totals rather than every listed stake: receipt 1 lists 500, but its
    // × bet is outside the 400 total.
    EXPECT_EQ(day.Money(), 400 + 700 + 200);
    // 37020 is 12,340 per 100 on 300, and 620 is 310 on 200; PL = 38450 + 100 − 1300 = 37250, and
    // Panel6 shows payout plus refund.
    EXPECT_EQ(day.Haito(), 37020 + 310 + 500 + 620);
    EXPECT_EQ(day.Henkan(), 100);
    EXPECT_EQ(day.PL(), 37250);
    EXPECT_EQ(day.Figures().Panel5(), "購入     1,300");
    EXPECT_EQ(day.Figures().Panel6(), "払戻    38,550");
    EXPECT_EQ(day.Figures().Panel7(), "収支    37,250");

    const auto& receipts = day.Receipts();
    ASSERT_EQ(receipts.size(), 3u);
    struct Expect {
        int line;
        long long purchase, payout, refund;
        std::vector<Outcome> outcomes;
    };
    using O = Outcome;
    // Outcomes keep the receipt's bet order: receipt 2's unjudged bets are 大井 12R, 川崎 and 船橋, its
    // refund is the 3-14 pick with 14 scratched, and its hit is the 大井（前日） bet.
    const Expect expect[] = {
        {1, 400, 37330, 0, {O::Hit, O::Lost, O::Hit}},
        {2, 700, 500, 100, {O::Unjudged, O::Unjudged, O::Refunded, O::Hit, O::Unjudged, O::Lost}},
        {4, 200, 620, 0, {O::Hit}},
    };
    for (size_t i = 0; i < receipts.size(); ++i) {
        const LoggedReceipt& r = receipts[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.line, expect[i].line);
        EXPECT_EQ(r.figures.purchase, expect[i].purchase);
        EXPECT_EQ(r.figures.payout, expect[i].payout);
        EXPECT_EQ(r.figures.refund, expect[i].refund);
        ASSERT_EQ(r.bets.size(), expect[i].outcomes.size());
        for (size_t b = 0; b < r.bets.size(); ++b)
            EXPECT_EQ(r.bets[b].outcome, expect[i].outcomes[b]);
    }
    // The × bet is judged Lost but still flagged refused, and its 100 stays out of the receipt's
    // purchase.
    EXPECT_TRUE(receipts[0].bets[1].refused);
    // amount keeps the per-100 text from the list, and payout is that amount scaled by the 300
    // stake.
    EXPECT_EQ(receipts[0].bets[0].amount, "12,340");
    EXPECT_EQ(receipts[0].bets[0].payout, 37020);

    // Each unjudged group names its meeting, race, bet count and stakes; the short line's note
    // gives its byte length against the two lengths a log line may have.
    EXPECT_EQ(day.Notes(),
              (std::vector<std::string>{
                  "20240105.log line 3: 12 bytes where a log line has 6290 (or 2250 in the "
                  "earlier form), not read",
                  "大井20240105 race 12: the race has no payouts (not out yet, or the race was "
                  "cancelled): 1 bet, 100円 not judged",
                  "川崎20240105 race 1: the payout list " + odds_ +
                      "2024/川崎20240105.pay is not there: 1 bet, 200円 not judged",
                  "船橋20240105 race 11: the payout list " + odds_ +
                      "2024/船橋20240105.pay has no line for race 11: 1 bet, 100円 not judged",
                  "line 4 (受付 3): the total \"\" is not an amount; its accepted stakes, 200円, "
                  "are counted instead"}));
}

TEST_F(BetLogTest, NoLogOrNoMeetingsGivesNothing) {
    BetLog day(logs_, odds_);
    // With no log for 20240104, Soneki fails and every figure stays at zero; with an empty
    // schedule it fails as well.
    EXPECT_FALSE(day.Soneki("20240104"));
    EXPECT_EQ(day.Money(), 0);
    EXPECT_TRUE(day.Receipts().empty());
    const schedule::MeetingSchedule none;
    EXPECT_FALSE(day.Soneki(none, "20240105"));
    EXPECT_EQ(day.PL(), 0);
}
