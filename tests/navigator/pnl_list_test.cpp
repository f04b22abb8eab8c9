/*
 * Checks how BetPay judges a bet list against race results that are written to disk. Seiseki
 * rewrites each row's result, payout, hit and mark columns, then adds up purchase, payout and
 * refund into figures and panel texts. A venue stop rule turns later rows of a venue to 〆,
 * PayOptions is built from the settings, and ResultsStep plugs the same judging into the content
 * check. Every test shares one temporary folder, where SetUp writes race 11 of 大井 on 20240105 with
 * 14 runners, a dead heat for first and horse 14 scratched.
 */
#include <gtest/gtest.h>

#include "navigator/accounting/bet_pay.h"
#include "navigator/bets/bet_edit.h"
#include "shared/settings/settings.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace accounting;
using namespace bets;
using accttest::Payouts;

namespace {

class BetPayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        odds_ = dir_.path().string() + "/";
        // Pay type 1 pays horses 7 and 9 (the dead heat), type 3 pays the bracket pair 2-5, types
        // 4 and 6 pay horses 3 and 12, and type 9 pays the order 3-12-5; the note makes any pick
        // holding horse 14 a refund.
        accttest::WriteResult(odds_, "大井", "20240105", 11,
                              Payouts({{1, {{7, 0, 0, "310"}, {9, 0, 0, "450"}}},
                                       {3, {{2, 5, 0, "1,230"}}},
                                       {4, {{3, 12, 0, "2,340"}}},
                                       {6, {{3, 12, 0, "5,000"}}},
                                       {9, {{3, 12, 5, "12,340"}}}},
                                      {"14番 出走取消"}),
                              14);
        // Seiseki finds the results through this folder, and each BetPay below is built from
        // options_ after this line.
        options_.oddsFolder = odds_;
    }

    // A row of 大井 on 5 January 2024.
    static BetRow Row(std::string race, std::string type, std::vector<std::string> picks,
                      std::string stake, std::string mark, std::string venue = "大井") {
        BetRow r = betstest::Row(venue, std::move(race), std::move(type), std::move(picks),
                                 std::move(stake));
        r[Mark] = std::move(mark);
        // MeetingDate joins venue and day, the same key the result files are written under, such
        // as 大井20240105.
        r[MeetingDate] = venue + "20240105";
        return r;
    }

    testsupport::TempFolder dir_;
    std::string odds_;
    PayOptions options_;
};

}  // namespace

TEST_F(BetPayTest, RowsJudgedAndSentRowsAddedUp) {
    struct Case {
        BetRow row;
        std::string result, payout, hit, mark;
    };
    // stale carries a hit left over from an earlier run, and judging must overwrite all three of
    // its columns instead of keeping them.
    BetRow stale = Row("11", "単勝", {"1"}, "100", "○");
    stale[Result] = " 1";
    stale[Payout] = "999";
    stale[Hit] = "的中";
    // Result text pads horse numbers to two places and puts 馬複 picks in rising order (12,3 gives "
    // 3-12"), while bracket numbers stay unpadded; a hit with an empty mark gains ○, and a × row
    // is judged but never marked a hit.
    const std::vector<Case> cases = {
        {Row("11", "単勝", {"7"}, "100", ""), " 7", "310", "的中", "○"},
        {Row("11", "単勝", {"9"}, "200", "○"), " 9", "450", "的中", "○"},  // dead heat
        {Row("11", "単勝", {"1"}, "100", "○"), "", "", "-", "○"},
        {Row("11", "馬複", {"12", "3"}, "100", "○"), " 3-12", "2,340", "的中", "○"},
        {Row("11", "枠複", {"5", "2"}, "100", "○"), "2-5", "1,230", "的中", "○"},
        {Row("11", "三連単", {"3", "12", "5"}, "300", "○"), " 3-12- 5", "12,340", "的中", "○"},
        {Row("11", "馬単", {"12", "3"}, "100", "○"), "", "", "-", "○"},
        {Row("11", "馬複", {"3", "14"}, "100", "○"), "返還", "", "-", "○"},
        {Row("11", "単勝", {"7"}, "100", "×"), " 7", "310", "-", "×"},
        {Row("11", "応援", {"7"}, "100", "○"), "", "", "-", "○"},
        {Row("12", "単勝", {"7"}, "100", ""), "", "", "", ""},  // not run yet
        {stale, "", "", "-", "○"},
    };
    BetList list;
    for (const Case& c : cases) list.Add(c.row);
    BetPay pay(options_);
    pay.Seiseki(list);
    for (size_t i = 0; i < cases.size(); ++i) {
        const BetRow& r = list.Rows()[i];
        SCOPED_TRACE(betstest::Brief(cases[i].row));
        EXPECT_EQ(r[Result], cases[i].result);
        EXPECT_EQ(r[Payout], cases[i].payout);
        EXPECT_EQ(r[Hit], cases[i].hit);
        EXPECT_EQ(r[Mark], cases[i].mark);
    }
    // 12,340 per 100 on a 300 stake gives 37020; PL then takes the stake off: 37020 − 300 = 36720.
    const PnlFigures trifecta = FiguresOf(list.Rows()[5]);
    EXPECT_EQ(trifecta.payout, 37020);
    EXPECT_EQ(trifecta.PL(), 36720);
    EXPECT_EQ(FiguresOf(list.Rows()[7]).refund, 100);

    // 1300 is the 1500 of all stakes less the × row and the unrun race-12 row; in the payout, 9's
    // 450 is doubled for its 200 stake.
    EXPECT_EQ(pay.Figures().purchase, 1300);
    EXPECT_EQ(pay.Figures().payout, 310 + 900 + 2340 + 1230 + 37020);
    EXPECT_EQ(pay.Figures().refund, 100);
    // PL is payout plus refund less purchase: 41800 + 100 − 1300.
    EXPECT_EQ(pay.PL(), 40600);
    EXPECT_EQ(pay.BetCount(), 11);
    // Each panel puts its figure after the label, right-aligned in ten characters; Panel6 shows
    // payout and refund together, 41,900.
    EXPECT_EQ(pay.Figures().Panel5(), "購入     1,300");
    EXPECT_EQ(pay.Figures().Panel6(), "払戻    41,900");
    EXPECT_EQ(pay.Figures().Panel7(), "収支    40,600");
    EXPECT_EQ(pay.Panel1(), "");
    EXPECT_TRUE(pay.Notes().empty());

    // Recomputing from the list as it now stands gives the same.
    pay.Seiseki(list);
    EXPECT_EQ(pay.PL(), 40600);
}

TEST_F(BetPayTest, ResultWithoutPayoutsLeavesItsRowsAndSaysSo) {
    // Race 10 gets a result with a note and no payouts, so none of its rows can be judged.
    accttest::WriteResult(odds_, "大井", "20240105", 10, Payouts({}, {"競走不成立"}));
    BetList list;
    list.Add(Row("10", "単勝", {"7"}, "100", ""));
    list.Add(Row("10", "馬複", {"1", "2"}, "200", "○"));
    list.Add(Row("10", "馬複", {"1", "3"}, "200", "×"));  // refused: not worth a note
    list.Add(Row("11", "単勝", {"7"}, "100", "○"));
    list.Add(Row("11", "馬複", {"3"}, "100", "○"));  // second pick missing
    BetPay pay(options_);
    pay.Seiseki(list);
    // Rows are counted from 1 here; an unjudged row with an empty mark is not given ○.
    EXPECT_EQ(list.Row(1)[Mark], "");
    EXPECT_EQ(list.Row(2)[Hit], "");
    EXPECT_EQ(list.Row(4)[Hit], "的中");
    EXPECT_EQ(list.Row(5)[Hit], "-");
    // −200 is row 2's stake, still bought though unjudged, while row 1 with its empty mark adds
    // nothing; row 4 gives 310 − 100 and row 5 loses its 100.
    EXPECT_EQ(pay.PL(), -200 + 210 - 100);
    // Panel1 shows the first note together with the row it came from; Notes groups the unjudged
    // rows by race with their count and stakes (100 + 200 for race 10).
    EXPECT_EQ(pay.Panel1(),
              "Bet_Pay 1 大井 10 単勝 7-- 大井20240105S10 the result has no payouts (not out "
              "yet, or the race was cancelled); the row is left as it is");
    EXPECT_EQ(pay.Notes(), (std::vector<std::string>{
                               "大井20240105S10: the result has no payouts (not out yet, or the "
                               "race was cancelled); the row is left as it is: 2 rows, 300円 not "
                               "judged",
                               "大井20240105S11: the selection is not complete: 1 row, 100円 not "
                               "judged"}));
}

TEST_F(BetPayTest, VenueStopRuleClosesTheVenue) {
    struct Case {
        bool minCheck, maxCheck, babaStop;
        long long lossLimit, profitTarget;
        bool closed;
    };
    // The venue total after the hit: 210 − 5210 = −5000.
    const Case cases[] = {
        {true, false, true, -5000, 0, true},   {true, false, true, -5001, 0, false},
        {false, true, true, 0, -5000, true},   {false, true, true, 0, 100, false},
        {true, false, false, -5000, 0, false}, {false, false, true, -5000, 0, false},
    };
    for (const Case& c : cases) {
        BetList list;
        list.Add(Row("11", "単勝", {"7"}, "100", "○"));
        list.Add(Row("11", "単勝", {"1"}, "5210", "○"));
        list.Add(Row("12", "単勝", {"1"}, "100", ""));
        list.Add(Row("12", "単勝", {"2"}, "100", "△"));
        list.Add(Row("12", "単勝", {"3"}, "100", "×"));
        list.Add(Row("12", "単勝", {"1"}, "100", "", "川崎"));
        options_.minCheck = c.minCheck;
        options_.maxCheck = c.maxCheck;
        options_.babaStop = c.babaStop;
        options_.lossLimit = c.lossLimit;
        options_.profitTarget = c.profitTarget;
        BetPay pay(options_);
        pay.Seiseki(list);
        SCOPED_TRACE(c.lossLimit);
        // Only later races of the same venue close: × stays ×, and 川崎's row is left alone.
        const std::string closed = c.closed ? "〆" : "";
        EXPECT_EQ(list.Row(3)[Mark], closed);
        EXPECT_EQ(list.Row(4)[Mark], c.closed ? "〆" : "△");
        EXPECT_EQ(list.Row(5)[Mark], "×");
        EXPECT_EQ(list.Row(6)[Mark], "");
        EXPECT_EQ(pay.BetCount(), c.closed ? 5 : 3);
    }
}

TEST_F(BetPayTest, SettingsAndTheContentCheckStep) {
    設定::Settings s;
    s.OdzDir = odds_;
    s.MoneyMin = 5000;
    s.MoneyMax = 20000;
    s.MinCheck = s.BabaStop = 1;
    // From turns MoneyMin into a negative lossLimit whatever its sign (5000 and −3000 both come
    // out negative), MoneyMax into profitTarget, and the 0/1 flags into bools.
    const PayOptions o = PayOptions::From(s);
    EXPECT_EQ(o.lossLimit, -5000);
    EXPECT_EQ(o.profitTarget, 20000);
    EXPECT_TRUE(o.minCheck && o.babaStop && !o.maxCheck);
    s.MoneyMin = -3000;
    EXPECT_EQ(PayOptions::From(s).lossLimit, -3000);

    BetList list;
    list.Add(Row("11", "単勝", {"7"}, "100", ""));
    long long pl = 0;
    BET編集::CheckSteps steps;
    const schedule::MeetingSchedule none;
    // ResultsStep judges only meetings found in the schedule and then hands its BetPay to the
    // callback, which keeps the PL here.
    steps.results = ResultsStep(o, none, [&](const BetPay& p) { pl = p.PL(); });
    BET編集::ContentCheck(list, none, steps);
    EXPECT_EQ(list.Row(1)[Hit], "");  // no meetings: nothing judged

    // A schedule with 大井 race 11 on the result's day lets the same row be judged: 310 − 100 = 210.
    const schedule::MeetingSchedule day =
        betstest::Schedule(dir_.path().string(), {{"大井", 11, "15:30", "2024年1月5日"}});
    ASSERT_EQ(day.Count(), 1);
    steps.results = ResultsStep(o, day, [&](const BetPay& p) { pl = p.PL(); });
    BET編集::ContentCheck(list, day, steps);
    EXPECT_EQ(list.Row(1)[Hit], "的中");
    EXPECT_EQ(pl, 210);
}
