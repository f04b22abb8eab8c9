// The balance as the main window uses it: the stop rule reads each account's
// profit and loss from the service's balance page (through the sign-in),
// and the information box shows the balance file; both against the
// stand-in service's pages.
#include <gtest/gtest.h>

#include "navigator/automation/scheduler_services.h"
#include "navigator/main/main_commands.h"
#include "shared/settings/settings.h"
#include "tests/navigator/vote_site.h"
#include "tests/support/temp_folder.h"
#include "webclient/signin/login.h"

TEST(AccountBalance, TheStopRuleReadsWhatTheServicePaidLessWhatWasBought) {
    testsupport::TempFolder dir;
    votetest::VoteSite site;
    // A member buys: the winner of a race to win, and a loser.
    ASSERT_TRUE(site.SignIn());
    const sim::Meeting* m = nullptr;
    const sim::Race& race = site.OpenRace(m);
    ASSERT_FALSE(race.pay[1].empty());
    const int winner = race.pay[1][0].nums[0];
    const int loser = winner == 1 ? 2 : 1;
    ASSERT_NE(site.Vote({{1, m->code, race.no, 1, {winner}, 3}, {1, m->code, race.no, 1, {loser}, 2}})
                  .find("投票完了"),
              std::string::npos);
    site.Control("/_sim/clock", "set=" + sim::Hhmm(race.resultAt));
    const long long paid = race.pay[1][0].yen * 3;

    navigator::TessaroData data;
    data.programFolder = dir.path().string() + "/";
    data.settings.Accounts[0] = {"demo01", "12345678", "1234", "5678"};
    navigator::MainCommands commands(data, {});
    auto driver = site.Driver(web::Program::kTessaro);
    ログイン::Client client(*driver, data.programFolder, data.schedule);
    client.settleMs = 0;
    automation::SchedulerHost host;
    automation::FillServiceHost(host, commands, client, *driver);

    ASSERT_TRUE(host.loginCheck(0));
    EXPECT_EQ(host.balancePL(0), paid - 500);
    // An account without sign-in values is not one the user bets with.
    EXPECT_FALSE(host.loginCheck(1));
    EXPECT_EQ(host.balancePL(1), 0);
    // The information box shows the same figures.
    const std::string info = navigator::InformationText(data.programFolder, 0, "Tessaro", "");
    EXPECT_NE(info.find("当日購入金額\t500円"), std::string::npos) << info;
    EXPECT_NE(info.find("当日払戻／返還金額\t" + bets::Grouped(paid) + "円"), std::string::npos) << info;
}
