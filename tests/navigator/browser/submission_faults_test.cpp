// The submission when the service refuses or misbehaves at the vote: an
// error page instead of the vote, the vote taken but its answer lost, the
// session dropped, an answer too slow, bets the service refuses. Every row
// ends marked with what the service really took, or still to send; the
// service never buys a bet twice; every vote it took is in the bet log.
#include <gtest/gtest.h>

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include "shared/settings/wait.h"
#include "tests/navigator/browser/submission_rig.h"
#include "webclient/browser/webengine_host.h"

using namespace subtest;
using automation::kModeBulk;
using automation::SendReport;
namespace BT = race::BetType;

namespace {

class Faults : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        web::SharedProfile()->cookieStore()->deleteAllCookies();
        WaitMs(100);
    }

    // Three bets on an open race of the day.
    void fill(Rig& rig) {
        const Pick p = FindRace(rig.Day(), [](const sim::Race& r) {
            return Clean(r) && r.Runners() >= 6 && r.post > 10 * 60 + 30;
        });
        ASSERT_TRUE(p);
        rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Tansho, {1}, 100));
        rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Umapuku, {2, 3}, 200));
        rig.list.Add(Row(p.meeting->venue, p.race->no, BT::Sanrentan, {4, 5, 6}, 300));
    }

    // The service, the rows and the log agree; the service bought each row
    // at most once.
    static void expectAgreement(const Rig& rig) {
        EXPECT_EQ(Text(rig.Bought()), Text(rig.Sent())) << rig.steps;
        EXPECT_EQ(Text(rig.Logged()), Text(rig.Bought()));
        const std::string bought = Text(rig.Bought());
        for (size_t at = 0, next; (next = bought.find('\n', at)) != std::string::npos; at = next + 1) {
            const std::string line = bought.substr(at, next - at + 1);
            EXPECT_EQ(bought.find(line), at) << "bought twice: " << line;
        }
    }
};

}  // namespace

TEST_F(Faults, TheVoteTakenButItsAnswerLostIsFoundInTheServicesReceipts) {
    Rig rig({"--seed", "7", "--fault", "error-after=P220S:1"});
    fill(rig);
    const SendReport r = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(rig.Marks(), "[○][○][○]") << rig.steps;
    EXPECT_EQ(r.votes, 1);
    EXPECT_TRUE(r.problem.empty()) << r.problem;
    EXPECT_TRUE(Has(rig.steps, "was taken: receipt 0001")) << rig.steps;
    EXPECT_EQ(rig.sim.service.LedgerNow().receipts.size(), 1u);
    expectAgreement(rig);
}

TEST_F(Faults, AnErrorPageInsteadOfTheVoteLeavesTheRowsToSendAndTheyAreVotedOnce) {
    Rig rig({"--seed", "7", "--fault", "error-page=P220S:1"});
    fill(rig);
    SendReport r = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(rig.Marks(), "[][][]") << rig.steps;
    EXPECT_TRUE(Has(r.problem, "投票に失敗")) << r.problem;
    EXPECT_EQ(rig.panel4, r.problem);
    EXPECT_TRUE(rig.sim.service.LedgerNow().receipts.empty());
    // The service never took it: the next run votes the rows, once.
    r = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(rig.Marks(), "[○][○][○]") << rig.steps;
    EXPECT_TRUE(r.problem.empty()) << r.problem;
    EXPECT_EQ(rig.sim.service.LedgerNow().receipts.size(), 1u);
    expectAgreement(rig);
}

TEST_F(Faults, ASessionDroppedAtTheVoteBuysNothingAndTheRowsWait) {
    Rig rig({"--seed", "7"});
    fill(rig);
    rig.onStep = [&](const std::string& t) {
        if (!Has(t, "written to the journal")) return;
        // The sessions opened before this moment end.
        rig.sim.Control("/_sim/clock", "set=10:00:30");
        rig.sim.Control("/_sim/fault", "add=drop-session");
    };
    SendReport r = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(rig.Marks(), "[][][]") << rig.steps;
    EXPECT_TRUE(Has(r.problem, "投票に失敗")) << r.problem;
    EXPECT_TRUE(rig.sim.service.LedgerNow().receipts.empty());
    rig.onStep = {};
    rig.sim.Control("/_sim/fault", "clear=all");
    r = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(rig.Marks(), "[○][○][○]") << rig.steps;
    expectAgreement(rig);
}

TEST_F(Faults, AnAnswerTooSlowLeavesTheRowsWaitingUntilTheServiceTells) {
    Rig rig({"--seed", "7"});
    fill(rig);
    rig.driver->Timing().attempt = std::chrono::milliseconds(1500);
    rig.driver->Timing().navigatorWait = std::chrono::milliseconds(1500);
    rig.onStep = [&](const std::string& t) {
        if (Has(t, "written to the journal")) rig.sim.Control("/_sim/fault", "add=slow=2500");
    };
    SendReport r = rig.send->Bet_Send(kModeBulk, 0);
    // The service took the vote, but said so too late, and its receipts
    // could not be read either: the rows wait, nothing is entered again.
    EXPECT_EQ(rig.Marks(), "[△][△][△]") << rig.steps;
    EXPECT_TRUE(Has(r.problem, "投票に失敗")) << r.problem;
    r = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(rig.Marks(), "[△][△][△]") << rig.steps;
    EXPECT_EQ(rig.sim.service.LedgerNow().receipts.size(), 1u);

    rig.onStep = {};
    rig.sim.Control("/_sim/fault", "clear=all");
    for (bets::BetRow& row : rig.list.Rows()) row[bets::Mark].clear();  // as the scheduler does
    r = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(rig.Marks(), "[○][○][○]") << rig.steps;
    EXPECT_TRUE(r.problem.empty()) << r.problem;
    EXPECT_EQ(r.votes, 0);
    EXPECT_EQ(rig.sim.service.LedgerNow().receipts.size(), 1u);
    expectAgreement(rig);
}

TEST_F(Faults, BetsTheServiceRefusesAreMarkedSoAndTheOthersBought) {
    // Without the balance check the limits are the fixed ones; the service
    // itself has 300 yen of purchase limit.
    Rig rig({"--seed", "7", "--limit", "300"});
    rig.settings.NetBankCheck = 1;
    fill(rig);
    const SendReport r = rig.send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(rig.Marks(), "[○][○][×]") << rig.steps;
    EXPECT_EQ(r.accepted, 2);
    EXPECT_EQ(r.refused, 1);
    expectAgreement(rig);
    std::vector<std::string> numbers;
    rig.Logged(&numbers);
    EXPECT_EQ(numbers, std::vector<std::string>{"0001"});
}
