/*
 * Checks the money helpers that turn per-100 payouts and yen texts into whole yen, and RaceResult,
 * which judges one bet against a race's payouts and refund notes. Results come either from a
 * result file that holds the head count or from a bare payout line that lacks it, and the bare
 * line leaves bracket refunds undecided.
 */
#include <gtest/gtest.h>

#include "navigator/accounting/money.h"
#include "navigator/accounting/race_result.h"
#include "shared/records/payouts.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace accounting;

TEST(PnlMoney, WholeYenWithoutFloatingPoint) {
    struct Pay {
        long long per100, stake;
        std::optional<long long> yen;
    };
    // PayoutYen is per100 × stake / 100, rounded half to even: 105 × 150 gives 157.5 and so 158,
    // while 103 × 150 gives 154.5 and so 154; a product past long long, such as 9e12 × 1e7, gives
    // nullopt.
    const Pay pays[] = {
        {12340, 300, 37020},
        {150, 150, 225},
        {105, 150, 158},  // 157.5: to the even 158
        {103, 150, 154},
        {310, 0, 0},
        {999999999999, 100, 999999999999},
        {9000000000000, 10000000, std::nullopt},
    };
    for (const Pay& p : pays) EXPECT_EQ(PayoutYen(p.per100, p.stake), p.yen) << p.per100;

    struct Text {
        std::string text;
        std::optional<long long> yen;
    };
    // YenOf skips leading spaces, commas and a trailing 円, and refuses empty, signed and bare-円
    // texts; the 16-digit text is refused even though it would fit in long long.
    const Text texts[] = {{"12,340", 12340},
                          {"   1,500円", 1500},
                          {"100円", 100},
                          {"", std::nullopt},
                          {"-5", std::nullopt},
                          {"円", std::nullopt},
                          {"1234567890123456", std::nullopt}};
    for (const Text& t : texts) EXPECT_EQ(YenOf(t.text), t.yen) << t.text;
    // StatusFigure right-aligns the signed, comma-grouped figure in ten characters after the
    // label.
    EXPECT_EQ(StatusFigure("収支", -36720), "収支   -36,720");
}

TEST(PnlResult, HitsDeadHeatsBracketsAndRefunds) {
    using accttest::Payouts;
    testsupport::TempFolder dir;
    const std::string odds = dir.path().string() + "/";
    // 16 runners: bracket 8 holds 15 and 16, bracket 1 holds 1 and 2. Horse 1
    // was out all day, 2 and 16 were scratched late.
    accttest::WriteResult(odds, "大井", "20240105", 11,
                          Payouts({{1, {{7, 0, 0, "310"}, {9, 0, 0, "310"}}},
                                   {2, {{7, 0, 0, "110"}, {9, 0, 0, "120"}, {3, 0, 0, "200"}}},
                                   {3, {{4, 5, 0, "1,230"}}},
                                   {5, {{4, 5, 0, "2,000"}, {5, 4, 0, "2,100"}}},
                                   {4, {{7, 9, 0, "890"}}},
                                   {6, {{7, 9, 0, "1,500"}, {9, 7, 0, "1,600"}}},
                                   {7, {{7, 9, 0, "300"}, {3, 7, 0, "500"}, {3, 9, 0, "640"}}},
                                   {8, {{3, 7, 9, "2,000"}}},
                                   {9, {{7, 9, 3, "12,340"}, {9, 7, 3, "13,000"}}}},
                                  {"2番 出走取消", "16番 競走除外"}),
                          16, {1});
    records::pSei sei;
    ASSERT_TRUE(sei.Pat_Sei(odds + "2024/大井20240105S11"));
    const RaceResult result = RaceResult::Of(sei);
    ASSERT_TRUE(result.Published());

    struct Case {
        int type, a, b, c;
        Outcome outcome;
        std::string amount;
    };
    // Bracket refunds follow from the starters left: bracket 1 has none, so 1-5 is refunded, and
    // 8-8 needs two while bracket 8 keeps only 15; 5-8 and 8-3 still lose because bracket 8 has a
    // starter. A pick with scratched 2 or 16 is refunded, and a missing pick or type 0 is
    // unjudged.
    const Case cases[] = {
        {1, 7, 0, 0, Outcome::Hit, "310"},    {1, 9, 0, 0, Outcome::Hit, "310"},  // dead heat
        {1, 3, 0, 0, Outcome::Lost, ""},      {2, 3, 0, 0, Outcome::Hit, "200"},
        {3, 5, 4, 0, Outcome::Hit, "1,230"},  {5, 5, 4, 0, Outcome::Hit, "2,100"},
        {5, 4, 6, 0, Outcome::Lost, ""},      {4, 9, 7, 0, Outcome::Hit, "890"},
        {6, 9, 7, 0, Outcome::Hit, "1,600"},  {6, 7, 3, 0, Outcome::Lost, ""},
        {7, 9, 3, 0, Outcome::Hit, "640"},    {8, 9, 3, 7, Outcome::Hit, "2,000"},
        {9, 9, 7, 3, Outcome::Hit, "13,000"}, {9, 3, 7, 9, Outcome::Lost, ""},
        {1, 2, 0, 0, Outcome::Refunded, ""},  {9, 7, 16, 3, Outcome::Refunded, ""},
        {3, 1, 5, 0, Outcome::Refunded, ""},  // bracket 1: 1 out all day, 2 scratched
        {3, 8, 8, 0, Outcome::Refunded, ""},  // bracket 8 keeps one starter
        {3, 5, 8, 0, Outcome::Lost, ""},      {5, 8, 3, 0, Outcome::Lost, ""},
        {4, 7, 0, 0, Outcome::Unjudged, ""},  {0, 7, 0, 0, Outcome::Unjudged, ""},
    };
    for (const Case& c : cases) {
        const Judgement j = result.Judge(c.type, c.a, c.b, c.c);
        SCOPED_TRACE(std::to_string(c.type) + ": " + StoredCombo(c.type, c.a, c.b, c.c));
        EXPECT_EQ(j.outcome, c.outcome);
        EXPECT_EQ(j.amount, c.amount);
        if (c.outcome == Outcome::Hit) {
            // For a hit, per100 is the amount text read as yen.
            EXPECT_EQ(j.per100, *YenOf(c.amount));
        }
    }
    // Horse numbers are padded to two places and bracket numbers are not; the picks of types 4 and
    // 8 come in rising order, so 12,1,2 gives " 1- 2-12".
    EXPECT_EQ(StoredCombo(4, 12, 3, 0), " 3-12");
    EXPECT_EQ(StoredCombo(3, 5, 2, 0), "2-5");
    EXPECT_EQ(StoredCombo(1, 7, 0, 0), " 7");
    EXPECT_EQ(StoredCombo(8, 12, 1, 2), " 1- 2-12");

    // Without the result's head count a bracket refund cannot be told; a
    // note that names no horse leaves every bet that did not hit unjudged.
    records::pPay pay;
    // This payout line has no head count: 単勝 7 still hits, and horse 2 is refunded through its
    // note.
    pay.Set(records::PayLine("大井", "20240105", 11,
                             Payouts({{1, {{7, 0, 0, "310"}}}}, {"2番 出走取消", "競走不成立"})));
    const RaceResult fromPay = RaceResult::Of(pay);
    EXPECT_EQ(fromPay.Judge(1, 7, 0, 0).outcome, Outcome::Hit);
    EXPECT_EQ(fromPay.Judge(1, 2, 0, 0).outcome, Outcome::Refunded);
    const Judgement bracket = fromPay.Judge(3, 1, 5, 0);
    EXPECT_EQ(bracket.outcome, Outcome::Unjudged);
    EXPECT_NE(bracket.reason.find("head count"), std::string::npos);
    const Judgement unread = fromPay.Judge(1, 5, 0, 0);
    EXPECT_EQ(unread.outcome, Outcome::Unjudged);
    EXPECT_EQ(unread.reason, "the refund note \"競走不成立\" names no horse");

    // A race without payouts judges nothing.
    pay.Set(records::PayLine("大井", "20240105", 0, {}));
    EXPECT_FALSE(RaceResult::Of(pay).Published());
    EXPECT_EQ(RaceResult::Of(pay).Judge(1, 7, 0, 0).outcome, Outcome::Unjudged);
}
