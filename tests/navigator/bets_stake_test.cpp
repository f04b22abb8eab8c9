/*
 * Tests how stakes are worked out from odds and a target amount. tPlan::Rieki gives the stake of
 * one row, and tPlan::Soneki spreads an amount over the checked rows of a BetList. One test sweeps
 * many inputs and checks that every stake is a whole hundred of at least 100. BET編集::ContentCheck
 * is run over a list whose odds lookup and results steps are lambdas the test counts. The two
 * helpers build checked rows with a stake of 100 and read back the Stake column in row order.
 */
#include <gtest/gtest.h>

#include <map>

#include "navigator/bets/bet_edit.h"
#include "navigator/bets/stake_plan.h"
#include "shared/race/clock.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace bets;

namespace {

// Every row is the same 大井 race 11 馬単 1-2 bet with stake "100", so only the odds differ; checked
// is set because Soneki works only on checked rows.
BetList checkedRows(const std::vector<std::string>& odds) {
    BetList list;
    for (const auto& o : odds) {
        BetRow r = betstest::Row("大井", "11", "馬単", {"1", "2"}, "100", o);
        r.checked = true;
        list.Add(std::move(r));
    }
    return list;
}

std::vector<std::string> stakes(const BetList& list) {
    std::vector<std::string> out;
    for (const auto& r : list.Rows()) out.push_back(r[Stake]);
    return out;
}

}  // namespace

// The comments give the raw amount before rounding to hundreds, e.g. 3125 becomes 3200, 5004
// becomes 5000 and 5005 becomes 5100. Index "0" gives an empty stake, and input that cannot be
// worked out gives the minimum "100".
TEST(StakePlan, Rieki) {
    struct Case {
        const char *target, *odds, *index, *stake;
    } cases[] = {
        {"10000", "3.2", "1", "3200"},    // 3125: last digits 25 round up
        {"10000", "2.0", "2", "10000"},   // profit 10000 at odds 2
        {"10008", "2.0", "1", "5000"},    // 5004: 4 rounds down
        {"10010", "2.0", "1", "5100"},    // 5005: 5 already rounds up
        {"10000", "3.25", "1", "3100"},   // 3076
        {"10000", "1.1", "2", "100000"},  // exactly 100000, no binary remainder
        {"10000", "1.0", "1", "10000"},  {"10000", "1.0", "2", "20000"},
        {"10050", "1.0", "1", "10100"},  // never a stake off the hundreds
        {"10000", "1.0", "0", ""},       {"10000", "3.2", "0", ""},    // no rule: no stake
        {"0", "3.2", "1", "100"},        {"10000", "", "1", "100"},    // no odds
        {"10000", "ﾄﾘｹｼ", "2", "100"},   {"500", "10.0", "1", "100"},  // below 100
        {"10000", "0.5", "2", "100"},  // odds below 1: no profit possible
        {"-5000", "2.0", "1", "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tPlan::Rieki(c.target, c.odds, c.index), c.stake)
            << c.target << " / " << c.odds << " rule " << c.index;
}

// Mode 1 splits 1000 in proportion to 1/odds: 0.5 and 0.25 of a total 0.75 give 666 and 333, which
// become 700 and 300. Each row taken is unchecked.
TEST(StakePlan, SonekiEqualPayoutAndEqualSplit) {
    tPlan plan;
    BetList list = checkedRows({"2.0", "4.0"});
    tPlan::Outcome o = plan.Soneki(list, 1, 1000);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(stakes(list), (std::vector<std::string>{"700", "300"}));  // 666 and 333
    EXPECT_FALSE(list.Row(1).checked || list.Row(2).checked);
    EXPECT_EQ(plan.Highest().units, 40);

    // Rows without odds take no part in an equal payout; the first 6
    // characters of the odds count.
    list = checkedRows({"", "3.0", "1234.56"});
    // 9876 and 24 add up to 9900, which is the 10000 less the 100 of the row without odds. 1234.56
    // counts as 1234.5. The row without odds stays checked.
    plan.Soneki(list, 1, 10000);
    EXPECT_EQ(stakes(list), (std::vector<std::string>{"100", "9900", "100"}));  // 9876 and 24
    EXPECT_TRUE(list.Row(1).checked);

    // Mode 0 splits evenly, even with no odds: 1000/3 = 333 becomes 300, and 100/2 = 50 is raised
    // to the minimum 100.
    list = checkedRows({"", "", ""});
    EXPECT_TRUE(plan.Soneki(list, 0, 1000).ok);
    EXPECT_EQ(stakes(list), (std::vector<std::string>{"300", "300", "300"}));  // 333 each
    list = checkedRows({"", ""});
    plan.Soneki(list, 0, 100);
    EXPECT_EQ(stakes(list), (std::vector<std::string>{"100", "100"}));  // 50 each

    // Nothing checked.
    list = checkedRows({"2.0"});
    list.Row(1).checked = false;
    o = plan.Soneki(list, 1, 1000);
    // With no checked row the run fails with a message in panel1 and leaves the stakes as they
    // were.
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.panel1, "計算対象の買目がありません");
    EXPECT_EQ(list.Row(1)[Stake], "100");

    // One run takes 900 rows; the others keep their check marks.
    list = checkedRows(std::vector<std::string>(901, "5.0"));
    o = plan.Soneki(list, 0, 90000000);
    EXPECT_EQ(o.allocated, 900);
    EXPECT_EQ(o.leftOver, 1);
    EXPECT_EQ(list.Row(900)[Stake], "100000");
    EXPECT_TRUE(list.Row(901).checked);
}

// The amounts include negative, zero and the largest 32-bit int, in both Soneki modes and both
// Rieki rules.
TEST(StakePlan, StakesAreAlwaysWholeHundreds) {
    const std::vector<std::string> odds = {"1.0", "1.3", "2.7", "9.9", "15.5", "123.4", "9999.9"};
    for (long long amount : {-1000LL, 0LL, 1LL, 99LL, 150LL, 999LL, 12345LL, 2147483647LL}) {
        for (int mode : {0, 1}) {
            BetList list = checkedRows(odds);
            tPlan().Soneki(list, mode, amount);
            for (const auto& r : list.Rows()) {
                const long long s = std::stoll(r[Stake]);
                EXPECT_TRUE(s >= 100 && s % 100 == 0) << amount << " mode " << mode << ": " << s;
            }
        }
        for (const auto& o : odds)
            for (const char* rule : {"1", "2"}) {
                const long long s = std::stoll(tPlan::Rieki(std::to_string(amount), o, rule));
                EXPECT_TRUE(s >= 100 && s % 100 == 0) << amount << " " << o << " " << rule;
            }
    }
}

TEST(StakePlan, ContentCheck) {
    testsupport::TempFolder dir;
    // The clock is fixed at 12:00 on the schedule's day, before race 11's 15:30 post, so rows set
    // to "自動" take 15:30.
    clock_::SetNow([] { return clock_::MakeLocal(2008, 12, 25, 12, 0); });
    const schedule::MeetingSchedule s = betstest::Schedule(dir.path(), {{"大井", 11, "15:30"}});
    BetList list;
    auto add = [&](std::vector<std::string> numbers, std::string rule, std::string id,
                   std::string target, std::string mark = {}) {
        BetRow r = betstest::Row("大井", "11", "馬単", std::move(numbers), "100");
        r[Time] = "自動";
        r[Rule] = std::move(rule);
        r[RuleId] = std::move(id);
        r[Target] = std::move(target);
        r[Mark] = std::move(mark);
        r.checked = true;
        list.Add(std::move(r));
    };
    add({"1", "2"}, "目標払戻", "1", "10000");
    add({"1", "3"}, "平均払戻", "0", "1000");
    add({"2", "3"}, "平均払戻", "0", "5000");
    add({"3", "4"}, "目標払戻", "1", "10000", "×");  // not to send: left alone
    add({"4", "5"}, "", "", "");                     // no rule
    add({"5", "6"}, "目標利益", "2", "10000");       // no odds found
    const std::map<std::string, std::string> odds = {
        {"1-2", "3.2"}, {"1-3", "2.0"}, {"2-3", "4.0"}, {"3-4", "5.0"}, {"4-5", "6.0"}};
    int lookups = 0, results = 0;
    // The steps are lambdas that count their calls. The odds lookup fills Odds from the map by
    // "First-Second", and 5-6 has no entry.
    BET編集::CheckSteps steps;
    steps.oddsLookup = [&](BetList& l) {
        ++lookups;
        for (auto& r : l.Rows())
            if (auto it = odds.find(r[First] + "-" + r[Second]); it != odds.end())
                r[Odds] = it->second;
    };
    steps.results = [&](BetList&) { ++results; };
    const BET編集::CheckResult c = BET編集::ContentCheck(list, s, steps);
    // The real clock is put back so later tests do not see the fixed time.
    clock_::SetNow(nullptr);

    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(results, 1);
    // 3200 is the Rieki result for 10000 at 3.2. 700 and 300 are the equal-payout split of 1000
    // over odds 2.0 and 4.0. The ×-marked row, the row with no rule and the row with no odds keep
    // 100.
    EXPECT_EQ(stakes(list), (std::vector<std::string>{"3200", "700", "300", "100", "100", "100"}));
    for (const auto& r : list.Rows()) {
        EXPECT_FALSE(r.checked);
        EXPECT_EQ(r[Time], "15:30");
        EXPECT_EQ(r[PostTime], "15:30");
    }
    EXPECT_EQ(c.panel1, "");
    // 5 tickets are counted, leaving out the ×-marked row: 3200+700+300+100+100 = 4400.
    EXPECT_EQ(c.panel4, "   5枚     4,400円");
}
