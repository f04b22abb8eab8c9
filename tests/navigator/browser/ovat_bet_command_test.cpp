// The command ovat-bet in this process against ovat-sim: what its command
// line takes and refuses, the balance, the deposit and the settlement.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "tests/navigator/browser/submission_rig.h"
#include "tools/ovat-bet/ovat_bet.h"

using namespace subtest;

namespace {

// The exit code of ovatbet::Run and the text it wrote to its out and err streams.
struct Result {
    int code;
    std::string out, err;
};

// Each test gets its own temporary folder as the home folder, and the settings path is derived
// from it.
class BetCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        home = dir.path().string() + "/";
        ini = 設定::TessaroIniPath(home);
    }
    // The settings file holds only account slot 0. Until this is called, commands that need
    // settings fail with "no settings file".
    void storeAccount() {
        ASSERT_TRUE(設定::Settings_WriteSkeleton(ini, 設定::kVersion));
        ASSERT_TRUE(設定::Settings_StoreAccount(ini, 0, {"demo01", "12345678", "1234", "5678"}));
    }
    // --home is added only to a non-empty argument list, so the empty case still checks "no
    // command given".
    Result run(std::vector<std::string> args) {
        if (!args.empty()) args.insert(args.end(), {"--home", home});
        std::ostringstream out, err;
        const int code = ovatbet::Run(args, out, err);
        return {code, out.str(), err.str()};
    }

    testsupport::TempFolder dir;
    std::string home, ini;
};

}  // namespace

// Every refusal exits with code 2 and names its reason on err. These cases run before any settings
// file exists.
TEST_F(BetCommand, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "no command given"},
        {{"buy"}, "unknown command"},
        {{"send"}, "send needs the bet file"},
        {{"deposit", "50"}, "100 yen or more"},
        {{"deposit", "1e5"}, "100 yen or more"},
        {{"send", "x.bet", "--mode", "2"}, "--mode takes 0, 1, 3 or 9"},
        {{"balance", "--account", "4"}, "--account takes 1, 2 or 3"},
        {{"balance", "--pin", "1234"}, "never given on the command line"},
        {{"balance"}, "no settings file"},
        {{"run", "x.bet", "--speed", "0"}, "--speed takes a number from 0.1 to 3600"},
        {{"run", "x.bet", "--clock", "25:00"}, "--clock takes a time HH:MM or HH:MM:SS"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_TRUE(Has(r.err, c.says)) << r.err;
    }
    storeAccount();
    // Only slot 0 is stored, so account 2 is refused and the message points to the script that
    // sets it.
    Result r = run({"balance", "--account", "2"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Has(r.err, "scripts/set-account 2")) << r.err;
    // A bet file whose lines give no bet is refused before anything is sent.
    std::ofstream(home + "empty.bet") << "no bets here\r\n";
    r = run({"send", home + "empty.bet"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Has(r.err, "gives no bet to send")) << r.err;
}

// Runs against a live simulated service. Depositing 2500 raises the purchase limit from 100,000 to
// 102,500, and settling brings it to 0.
TEST_F(BetCommand, BalanceDepositAndSettlement) {
    webtest::LiveSim sim;
    ASSERT_TRUE(sim.bound);
    storeAccount();
    Result r = run({"balance", "--service", sim.Entry()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "銀行預金金額\t1,000,000円")) << r.out;
    EXPECT_TRUE(Has(r.out, "購入限度額\t100,000円")) << r.out;

    r = run({"deposit", "2500", "--service", sim.Entry()});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_TRUE(Has(r.out, "deposit of 2500 yen instructed")) << r.out;
    r = run({"balance", "--service", sim.Entry()});
    EXPECT_TRUE(Has(r.out, "購入限度額\t102,500円")) << r.out;

    r = run({"settle", "--service", sim.Entry()});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    r = run({"balance", "--service", sim.Entry()});
    EXPECT_TRUE(Has(r.out, "購入限度額\t0円")) << r.out;
    // Neither the stored password nor the account id may appear in anything the command printed.
    for (const char* secret : {"12345678", "demo01"})
        EXPECT_FALSE(Has(r.out + r.err, secret)) << "a sign-in value printed";
}
