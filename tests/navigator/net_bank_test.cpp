// The net-bank deposit and settlement instructions against the stand-in
// service (its pages without a browser): the money moves as instructed,
// nothing starts without the values or under 100 yen, and the outside
// window is left to the user.
#include <gtest/gtest.h>

#include "navigator/accounting/net_bank.h"
#include "shared/schedule/schedule.h"
#include "tests/support/temp_folder.h"
#include "tests/webclient/sim_site.h"
#include "webclient/signin/login.h"

using namespace JNB入出金;

namespace {

class NetBank : public ::testing::Test {
  protected:
    // The driver records every window it opens in windows. settleMs is 0 so the client does not
    // wait between pages.
    NetBank() {
        driver = site.Driver(web::Program::kTessaro, &windows);
        client = std::make_unique<ログイン::Client>(*driver, dir.path().string() + "/", schedule);
        client->settleMs = 0;
    }
    // Each call takes a fresh ledger snapshot, so reading before and after an order compares
    // balances; the reference points into ledger and is replaced by the next call.
    const sim::Account& account() {
        ledger = site.service.LedgerNow();
        return *ledger.Find("demo01");
    }
    // Looks for the text in the body of every request the site logged.
    bool posted(const std::string& part) const {
        for (const auto& r : site.log)
            if (r.body.find(part) != std::string::npos) return true;
        return false;
    }

    testsupport::TempFolder dir;
    webtest::SimSite site;
    std::vector<web::FakeWindow*> windows;
    std::unique_ptr<web::PageDriver> driver;
    schedule::MeetingSchedule schedule;
    std::unique_ptr<ログイン::Client> client;
    sim::Ledger ledger;
    // The third field is the PIN, which is posted as PASSWORDR.
    const 設定::Account values{"demo01", "12345678", "1234", "5678"};
};

}  // namespace

TEST_F(NetBank, ADepositMovesTheAmountFromTheBankToThePurchaseLimit) {
    const long bank = account().bank, limit = account().limit;
    const Outcome o = NetBank_Order(*client, values, "5000", kDeposit);
    EXPECT_TRUE(o.result);
    EXPECT_TRUE(o.confirmed) << o.problem;
    EXPECT_EQ(account().bank, bank - 5000);
    EXPECT_EQ(account().limit, limit + 5000);
    // The PIN confirms it as "PASSWORDR"; the window is the user's now.
    EXPECT_TRUE(posted("&PASSWORDR=1234"));
    ASSERT_FALSE(windows.empty());
    EXPECT_TRUE(windows.back()->handedOver);
    // No reported step may contain the PIN.
    for (const std::string& s : o.steps) EXPECT_EQ(s.find("1234"), std::string::npos) << s;
}

TEST_F(NetBank, ASettlementMovesThePurchaseLimitToTheTransfer) {
    const long limit = account().limit;
    // A settlement amount of "0" still moves the whole purchase limit into transferDue.
    const Outcome o = NetBank_Order(*client, values, "0", kSettlement);
    EXPECT_TRUE(o.confirmed) << o.problem;
    EXPECT_EQ(account().limit, 0);
    EXPECT_EQ(account().transferDue, limit);
}

TEST_F(NetBank, NothingStartsWithoutTheValuesOrUnderAHundredYen) {
    struct Case {
        const char* what;
        設定::Account values;
        const char* amount;
        int kind;
    } cases[] = {
        {"50 yen", values, "50", kDeposit},
        {"0 yen", values, "0", kDeposit},
        {"no net-bank password", {"demo01", "12345678", "1234", ""}, "5000", kDeposit},
        {"no subscriber number", {"demo01", "", "1234", "5678"}, "0", kSettlement},
    };
    // Each case must be refused before contact: no start, no result and a problem text.
    for (const Case& c : cases) {
        const Outcome o = NetBank_Order(*client, c.values, c.amount, c.kind);
        EXPECT_FALSE(o.started) << c.what;
        EXPECT_FALSE(o.result) << c.what;
        EXPECT_FALSE(o.problem.empty()) << c.what;
    }
    // No request reached the site and no window was opened for any case.
    EXPECT_EQ(site.requests, 0);
    EXPECT_TRUE(windows.empty());
}

TEST_F(NetBank, AWrongPinIsNotConfirmed) {
    const long bank = account().bank;
    // With PIN 9999 the order starts, but the result page does not confirm it and the bank balance
    // stays unchanged.
    const Outcome o = NetBank_Order(*client, {"demo01", "12345678", "9999", "5678"}, "5000", kDeposit);
    EXPECT_TRUE(o.started);
    EXPECT_FALSE(o.confirmed);
    EXPECT_FALSE(o.result);
    EXPECT_NE(o.problem.find("入金指示結果"), std::string::npos) << o.problem;
    EXPECT_EQ(account().bank, bank);
}
