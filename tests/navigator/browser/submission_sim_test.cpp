// The submission end to end in Qt WebEngine (offscreen) against ovat-sim in
// this process: the entry page's own script runs, the votes are posted, the
// receipts logged; what the service bought, the rows marked "○" and the bet
// log are compared bet by bet.
#include <gtest/gtest.h>

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <sstream>

#include "navigator/accounting/log_pnl.h"
#include "navigator/automation/vote_pages.h"
#include "shared/records/payouts.h"
#include "shared/settings/wait.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/navigator/browser/submission_rig.h"
#include "tools/ovat-data/commands.h"
#include "webclient/browser/webengine_host.h"

using namespace subtest;
using automation::kModeBulk;
using automation::kModeSend;
using automation::SendReport;
namespace BT = race::BetType;

namespace {

constexpr int kStart = 10 * 60 + 22;  // the clock of the runs: the first races have started

// A day with every case of the big list: a clean race of 9 or more runners
// (brackets sold), a race with a horse scratched all day, a horse scratched
// later (after its race's entry page is shown), races already started, the
// next day's meeting.
struct RaceRef {
    int day = 0;
    std::string code;
    int no = 0;
    explicit operator bool() const { return no > 0; }
};
RaceRef Ref(const Pick& p) {
    return p ? RaceRef{p.meeting->day, p.meeting->code, p.race->no} : RaceRef{};
}

struct Plan {
    std::string seed;
    RaceRef clean, scratched, lateScratch, started;
    int lateHorse = 0, scratchedHorse = 0, scratchAt = 0;
    std::string nextDayVenue;
};

Plan FindPlan() {
    for (int seed = 1; seed < 400; ++seed) {
        Plan p;
        p.seed = std::to_string(seed);
        sim::Options o = webtest::SimOptions({"--seed", p.seed, "--races", "12", "--next-day", "1"});
        const sim::Day day = sim::MakeDay(sim::DayPlanOf(o));
        p.lateScratch = Ref(FindRace(day, [&](const sim::Race& r) {
            for (const sim::Horse& h : r.horses)
                if (h.LateScratch() && h.scratchAt > kStart + 1 && r.post > h.scratchAt + 1) {
                    p.lateHorse = h.no;
                    p.scratchAt = h.scratchAt;
                    return true;
                }
            return false;
        }));
        if (!p.lateScratch) continue;
        p.clean = Ref(FindRace(day, [&](const sim::Race& r) {
            return Clean(r) && r.Runners() >= 9 && r.post > p.scratchAt + 1;
        }));
        p.scratched = Ref(FindRace(day, [&](const sim::Race& r) {
            for (const sim::Horse& h : r.horses)
                if (h.scratchAt == sim::kAllDay && r.Runners() >= 6 && r.post > p.scratchAt + 1 &&
                    r.StartersAt(r.post) == r.Runners() - 1) {
                    p.scratchedHorse = h.no;
                    return true;
                }
            return false;
        }));
        p.started = Ref(FindRace(day, [](const sim::Race& r) { return r.post < kStart; }));
        for (const sim::Meeting& m : day.meetings)
            if (m.day == 2) p.nextDayVenue = m.venue;
        if (p.clean && p.scratched && p.started && !p.nextDayVenue.empty()) return p;
    }
    ADD_FAILURE() << "no day with every case";
    return {};
}

// The race and its venue in the service's own day (the same seed).
const sim::Race& In(const Rig& rig, const RaceRef& r) {
    return *rig.Day().FindRace(r.day, r.code, r.no);
}
std::string VenueOf(const Rig& rig, const RaceRef& r) {
    return rig.Day().Find(r.day, r.code)->venue;
}

class Submission : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        web::SharedProfile()->cookieStore()->deleteAllCookies();
        WaitMs(100);
    }
};

}  // namespace

TEST_F(Submission, EveryBetTypeIsVotedAndTheServiceTheRowsAndTheLogAgree) {
    const Plan plan = FindPlan();
    ASSERT_TRUE(plan.clean);
    Rig rig({"--seed", plan.seed, "--races", "12", "--next-day", "1"}, kStart);
    const sim::Race& clean = In(rig, plan.clean);
    const std::string venue = VenueOf(rig, plan.clean);
    const int r = clean.no;
    const int n = clean.Runners();
    const int lastBracket = sim::Bracket(n, n);  // holds two horses or more with 9 runners or more
    ASSERT_GE(n - 1, 1);
    ASSERT_EQ(sim::Bracket(n - 1, n), lastBracket);
    const int sx = plan.scratchedHorse;
    const int s1 = sx == 1 ? 2 : 1, s2 = sx <= 2 ? 3 : 2;

    auto& list = rig.list;
    list.Add(Row(venue, r, BT::Tansho, {1}, 100));                       // 1
    list.Add(Row(venue, r, BT::Fukusho, {2}, 200));                      // 2
    list.Add(Row(venue, r, BT::Wakupuku, {1, 2}, 100));                  // 3
    list.Add(Row(venue, r, BT::Umapuku, {4, 3}, 300));                   // 4
    list.Add(Row(venue, r, BT::Wakutan, {lastBracket, lastBracket}, 200));  // 5: same bracket
    list.Add(Row(venue, r, BT::Umatan, {5, 6}, 100));                    // 6
    list.Add(Row(venue, r, BT::Wide, {1, 3}, 100));                      // 7
    list.Add(Row(venue, r, BT::Sanrenpuku, {1, 2, 3}, 100));             // 8
    list.Add(Row(venue, r, BT::Sanrentan, {3, 1, 2}, 1200));             // 9
    // 10: the third horse is scratched.
    list.Add(Row(VenueOf(rig, plan.scratched), plan.scratched.no, BT::Sanrentan, {s1, s2, sx}, 100));
    // 11: the race has started.
    list.Add(Row(VenueOf(rig, plan.started), plan.started.no, BT::Tansho, {1}, 100));
    // 12: the next day's race, sold today.
    list.Add(Row(plan.nextDayVenue + "（前日）", 1, BT::Tansho, {2}, 300));
    // 13: scratched after its entry page was shown.
    list.Add(Row(VenueOf(rig, plan.lateScratch), plan.lateScratch.no, BT::Tansho, {plan.lateHorse}, 100));
    // 14, 15: the winner, to win and to place.
    ASSERT_FALSE(clean.pay[BT::Tansho].empty());
    const int winner = clean.pay[BT::Tansho][0].nums[0];
    list.Add(Row(venue, r, BT::Tansho, {winner}, 100));
    list.Add(Row(venue, r, BT::Fukusho, {winner}, 100));
    // 16, 17: same-bracket pairs of bracket 1, entered only when it holds two horses.
    list.Add(Row(venue, r, BT::Wakutan, {1, 1}, 100));
    list.Add(Row(venue, r, BT::Wakupuku, {1, 1}, 100));
    const bool firstBracketPair = sim::Bracket(2, n) == 1;
    rig.onStep = [&](const std::string& t) {
        if (Has(t, "row 13 entered")) rig.sim.Control("/_sim/clock", "set=" + Hhmm(plan.scratchAt));
    };

    const SendReport report = rig.send->Bet_Send(kModeBulk, 0);
    const std::string pairs = firstBracketPair ? "[○][○]" : "[×][×]";
    EXPECT_EQ(rig.Marks(), "[○][○][○][○][○][○][○][○][○][×][×][○][×][○][○]" + pairs) << rig.steps;
    EXPECT_EQ(report.votes, 1);
    EXPECT_EQ(report.accepted, firstBracketPair ? 14 : 12);
    EXPECT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_TRUE(Has(rig.panel4, firstBracketPair ? "有効　14枚 3,100円" : "有効　12枚 2,900円")) << rig.panel4;
    // The third horse scratched: the first two were ticked and cleared again.
    EXPECT_TRUE(Has(rig.steps, "row 10 ×")) << rig.steps;
    EXPECT_TRUE(Has(rig.steps, "row 11 ×")) << rig.steps;

    // What the service bought is what the rows say, stake by stake, and the
    // bet log holds the receipt.
    EXPECT_EQ(Text(rig.Bought()), Text(rig.Sent()));
    std::vector<std::string> numbers;
    EXPECT_EQ(Text(rig.Logged(&numbers)), Text(rig.Bought()));
    EXPECT_EQ(numbers, std::vector<std::string>{"0001"});
    EXPECT_EQ(rig.send->RowReceipts()[14], "0001");

    // After the results, the log's profit and loss is what the service paid.
    rig.sim.Control("/_sim/clock", "set=23:30");
    const std::string odds = rig.Folder() + "odds/";
    for (const sim::Meeting& m : rig.Day().meetings) {
        if (m.day != 1) continue;
        std::map<int, records::Payouts> races;
        for (const sim::Race& race : m.races) {
            records::Payouts p;
            for (int t = 1; t <= 9; ++t)
                for (const sim::Payout& pay : race.pay[static_cast<size_t>(t)]) {
                    records::PaySlot slot;
                    slot.first = pay.nums[0];
                    slot.second = pay.nums.size() > 1 ? pay.nums[1] : 0;
                    slot.third = pay.nums.size() > 2 ? pay.nums[2] : 0;
                    slot.amount = std::to_string(pay.yen);
                    p.slots[static_cast<size_t>(t)].push_back(slot);
                }
            p.Henkan = race.refunds;
            races[race.no] = p;
        }
        accttest::WritePayList(odds, m.venue, m.date.Yyyymmdd(), races);
    }
    std::ostringstream out, err;
    ASSERT_EQ(ovatdata::Pnl({"--log", accounting::LogPath(rig.settings.LogDir, "20240102"), "--odds-folder", odds},
                            out, err),
              0)
        << err.str();
    const sim::Ledger ledger = rig.sim.service.LedgerNow();
    const sim::Account* account = ledger.Find("demo01");
    ASSERT_NE(account, nullptr);
    // {"purchase":P,"payout":Q,"refund":R,"pl":...} of the day's total.
    const std::string json = out.str();
    const size_t total = json.rfind("\"total\":");
    ASSERT_NE(total, std::string::npos) << json;
    auto figure = [&](const std::string& key) {
        const size_t at = json.find("\"" + key + "\":", total);
        return at == std::string::npos ? -1L : std::stol(json.substr(at + key.size() + 3));
    };
    EXPECT_EQ(figure("purchase"), account->bought);
    EXPECT_EQ(figure("payout") + figure("refund"), account->paid);
    EXPECT_GT(account->paid, 0) << "the winner pays";
}

TEST_F(Submission, HundredTwentyOneRowsAreVotedInBatchesOf120And1) {
    Rig rig({"--seed", "7", "--races", "12"}, 10 * 60);
    // 120 trios of ten horses that run, and one win bet.
    const Pick big = FindRace(rig.Day(), [](const sim::Race& r) {
        return r.StartersAt(r.post) >= 10 && r.post > 10 * 60 + 30;
    });
    ASSERT_TRUE(big) << "no race of 10 starters";
    std::vector<int> runs;
    for (const sim::Horse& h : big.race->horses)
        if (h.scratchAt == sim::kNever && runs.size() < 10) runs.push_back(h.no);
    ASSERT_EQ(runs.size(), 10u);
    const std::string venue = big.meeting->venue;
    for (size_t a = 0; a < 10; ++a)
        for (size_t b = a + 1; b < 10; ++b)
            for (size_t c = b + 1; c < 10; ++c)
                rig.list.Add(Row(venue, big.race->no, BT::Sanrenpuku, {runs[a], runs[b], runs[c]}, 100));
    rig.list.Add(Row(venue, big.race->no, BT::Tansho, {runs[0]}, 500));
    ASSERT_EQ(rig.list.Count(), 121);

    const SendReport report = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(report.votes, 2) << report.problem;
    EXPECT_EQ(report.receipts, (std::vector<std::string>{"0001", "0002"}));
    const sim::Ledger ledger = rig.sim.service.LedgerNow();
    ASSERT_EQ(ledger.receipts.size(), 2u);
    EXPECT_EQ(ledger.receipts[0].bets.size(), 120u);
    EXPECT_EQ(ledger.receipts[1].bets.size(), 1u);
    EXPECT_EQ(Text(rig.Bought()), Text(rig.Sent()));
    EXPECT_EQ(rig.Sent().size(), 121u);
    EXPECT_EQ(Text(rig.Logged()), Text(rig.Bought()));
    EXPECT_TRUE(Has(rig.panel4, "有効　121枚 12,500円")) << rig.panel4;
    const auto& st = rig.send->Stats();
    EXPECT_EQ(st.rowsEntered, 121);
    EXPECT_EQ(st.votes, 2);
}

TEST_F(Submission, ModeZeroEntersTheRowsWithoutVoting) {
    Rig rig({"--seed", "7"}, 10 * 60);
    const Pick p = FindRace(rig.Day(), [](const sim::Race& r) { return Clean(r) && r.post > 10 * 60 + 30; });
    ASSERT_TRUE(p);
    rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Tansho, {1}, 100));
    rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Umatan, {2, 1}, 200));
    const SendReport report = rig.send->Bet_Send(kModeSend, 0);
    EXPECT_EQ(rig.Marks(), "[○][○]");
    EXPECT_EQ(report.entered, 2);
    EXPECT_EQ(report.votes, 0);
    EXPECT_TRUE(rig.sim.service.LedgerNow().receipts.empty());
    EXPECT_TRUE(rig.Logged().empty());
    // The bets stay on the service's page for the user.
    EXPECT_EQ(automation::ListedBets(web::Document::Parse(rig.driver->Window()->Host().Html("Right"))), 2);
    EXPECT_TRUE(rig.driver->Page_IsOpen());
}

TEST_F(Submission, APurchaseLimitThatRunsOutLeavesTheRowsThatDoNotFit) {
    // The account may buy for 1,000 yen; the balance is read at sign-in.
    Rig rig({"--seed", "7", "--limit", "1000"}, 10 * 60);
    const Pick p = FindRace(rig.Day(), [](const sim::Race& r) { return Clean(r) && r.post > 10 * 60 + 30; });
    ASSERT_TRUE(p);
    rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Tansho, {1}, 600));
    rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Tansho, {2}, 500));
    rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Tansho, {3}, 300));
    rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Tansho, {4}, 200));
    const SendReport report = rig.send->Bet_Send(kModeBulk, 0);
    // 600 and 300 fit the first vote; the receipt leaves 100 yen: 500 and 200 wait.
    EXPECT_EQ(rig.Marks(), "[○][][○][]") << rig.steps;
    EXPECT_EQ(report.problem, automation::kLimitText);
    EXPECT_EQ(rig.panel4, automation::kLimitText);
    EXPECT_EQ(Text(rig.Bought()), Text(rig.Sent()));
}

TEST_F(Submission, ClickedVoteAndModeOneStopAtTheirPages) {
    struct Case {
        int sendMsg, mode;
        bool voted;
        const char* page;  // what the browser window shows at the end
    } cases[] = {{1, kModeBulk, true, "投票完了"}, {0, automation::kModeConfirm, false, "投票内容確認"},
                 {1, automation::kModeConfirm, false, "投票内容確認"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sendMsg) + "/" + std::to_string(c.mode));
        Rig rig({"--seed", "7"}, 10 * 60);
        rig.settings.SendMsg = c.sendMsg;
        rig.send->Timing().resultPolls = 50;
        const Pick p = FindRace(rig.Day(), [](const sim::Race& r) { return Clean(r) && r.post > 10 * 60 + 30; });
        ASSERT_TRUE(p);
        rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Tansho, {3}, 100));
        rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Wide, {1, 2}, 200));
        std::string last;
        rig.onStep = [&](const std::string& t) {
            if (Has(t, "○") || Has(t, "confirmation page is shown"))
                last = rig.driver->Page_IsOpen() ? rig.driver->Page_Html() : "";
        };
        const SendReport report = rig.send->Bet_Send(c.mode, 0);
        EXPECT_EQ(rig.Marks(), "[○][○]") << rig.steps;
        EXPECT_EQ(report.votes, c.voted ? 1 : 0);
        EXPECT_TRUE(Has(last, c.page)) << rig.steps;
        EXPECT_EQ(rig.sim.service.LedgerNow().receipts.size(), c.voted ? 1u : 0u);
        if (c.voted) {
            EXPECT_EQ(Text(rig.Bought()), Text(rig.Sent()));
            EXPECT_EQ(Text(rig.Logged()), Text(rig.Bought()));
        }
    }
}
