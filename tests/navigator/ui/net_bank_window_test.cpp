// The net-bank instructions from Tessaro's option menu against the stand-in
// service, and the balance they leave in the information box.
#include "tests/navigator/ui/tessaro_window.h"

using namespace tessarotest;

namespace {

class NetBankWindow : public TessaroWindow {
  protected:
    void openOn(webtest::SimSite& site) {
        ASSERT_TRUE(設定::Settings_WriteSkeleton(ini(), 設定::kVersion));
        ASSERT_TRUE(設定::Settings_StoreAccount(ini(), 1, {"demo02", "87654321", "4321", "8765"}));
        ASSERT_TRUE(API::Ini_Write(ini(), "Option", "PatNumber", "1"));
        open(&site);
        window->Client().settleMs = 0;
    }
    const sim::Account& account(webtest::SimSite& site) {
        ledger = site.service.LedgerNow();
        return *ledger.Find("demo02");
    }
    sim::Ledger ledger;
};

}  // namespace

TEST_F(NetBankWindow, DepositAndSettlementOfTheCurrentAccount) {
    webtest::SimSite site;
    openOn(site);
    const long bank = account(site).bank, limit = account(site).limit;
    child<QLineEdit>("depositAmount1")->setText("3000");
    window->Commands().SetDeposit(1, "3000");
    item(menu("オプション(&O)"), "ネットバンク入金指示")->trigger();
    EXPECT_EQ(panel(4), "入金指示結果");
    EXPECT_EQ(account(site).bank, bank - 3000);
    EXPECT_EQ(account(site).limit, limit + 3000);
    EXPECT_EQ(window->Commands().Deposit(1), "0");
    EXPECT_EQ(child<QLineEdit>("depositAmount1")->text(), "0");

    item(menu("オプション(&O)"), "ネットバンク精算指示")->trigger();
    EXPECT_EQ(panel(4), "精算指示結果");
    EXPECT_EQ(account(site).limit, 0);

    // The balance read at the next sign-in is what the information box shows.
    toolbarAction("開催情報取得")->trigger();
    toolbarAction("情報")->trigger();
    ASSERT_FALSE(infos.empty());
    EXPECT_NE(infos.back().find("購入限度額\t0"), std::string::npos) << infos.back();
    // Accounts (2) and (3) show their figures as the file holds them.
    EXPECT_NE(infos.back().find("銀行預金金額\t" + std::to_string(bank - 3000)), std::string::npos)
        << infos.back();
}

TEST_F(NetBankWindow, ADepositUnderAHundredYenIsNotStarted) {
    webtest::SimSite site;
    openOn(site);
    window->Commands().SetDeposit(1, "50");
    const int before = site.requests;
    item(menu("オプション(&O)"), "ネットバンク入金指示")->trigger();
    EXPECT_EQ(panel(4), "ネットバンク入金指示: 入金額は100円以上です");
    EXPECT_EQ(site.requests, before);
    EXPECT_EQ(window->Commands().Deposit(1), "50");
}
