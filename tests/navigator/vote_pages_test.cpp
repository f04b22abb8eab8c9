// The submission's readers of the vote pages: the receipt, the list post,
// the posted vote and the receipt inquiry, on the stand-in service's pages
// and on hand-written edge cases.
#include <gtest/gtest.h>

#include "navigator/accounting/bet_log.h"
#include "navigator/automation/vote_pages.h"
#include "shared/race/text.h"
#include "tests/navigator/vote_site.h"
#include "tests/support/temp_folder.h"

using namespace automation;
using web::Document;

namespace {

// A result page with the receipt table's rows and the total table.
Document ResultPage(const std::string& rows, const std::string& total = "1,500円") {
    // A result page with a title, the 投票完了 form, the receipt table (tbl_01) holding `rows`, and
    // the totals table (tbl_04) showing `total`.
    return Document::Parse(
        "<html><head><title>OVAT4 インターネット投票</title></head><body>"
        "<form name=\"Menu\"><div>投票完了</div></form>"
        "<table class=\"tbl_01\">" + rows + "</table>"
        "<table class=\"tbl_04\"><tr><td>投票</td><td>3件</td><td>合計</td><td>" + total +
        "</td></tr></table></body></html>");
}

// Four header rows (number, time, purchase limit, bets left), then the nine-column heading row of
// the bets.
std::string Head(const std::string& number = "0001", const std::string& time = "2024/01/02 10:35:12",
                 const std::string& limit = "1,000,000円", const std::string& left = "2,997件") {
    return "<tr><th>受付番号</th><td>" + number + "</td></tr><tr><th>受付日時</th><td>" + time +
           "</td></tr><tr><th>購入限度額</th><td>" + limit + "</td></tr><tr><th>購入可能件数</th><td>" +
           left + "</td></tr><tr><th>受付結果</th><th>番号</th><th>場名</th><th>レース</th><th>式別</th>"
           "<th>方式</th><th>馬/組番</th><th>投票金額</th><th>備考</th></tr>";
}

// One nine-cell bet row for 大井 5R 馬複 通常. `extra` fills the ninth cell, 備考.
std::string Bet(const std::string& mark, int no, const std::string& selection, const std::string& stake,
                const std::string& extra = "") {
    return "<tr><td>" + mark + "</td><td>" + std::to_string(no) + "</td><td>大井</td><td>5R</td><td>馬複</td>"
           "<td>通常</td><td>" + selection + "</td><td>" + stake + "</td><td>" + extra + "</td></tr>";
}

}  // namespace

TEST(Receipt, ThreeBetsTheSecondRefusedGiveSlotsAndTheLineOfTheLog) {
    testsupport::TempFolder dir;
    const Document page = ResultPage(Head() + Bet("○", 1, "3-12", "500円") +
                                     Bet("×", 2, "1-2", "1,000円", "取消・除外の馬が含まれています") +
                                     Bet("○", 3, "4-5", "1,000円"));
    const accounting::Receipt r = ReadReceipt(page, 1);
    EXPECT_EQ(r.number, "0001");
    // "2024/01/02 10:35:12" becomes "202401021035": the digits up to the minute, without the
    // seconds.
    EXPECT_EQ(r.time, "202401021035");
    // "1,000,000円" becomes "1000000" and "2,997件" becomes "2997", while the total keeps its commas
    // and unit.
    EXPECT_EQ(r.limit, "1000000");
    EXPECT_EQ(r.betsLeft, "2997");
    EXPECT_EQ(r.total, "1,500円");
    ASSERT_EQ(r.bets.size(), 3u);
    EXPECT_EQ(r.bets[0].mark, "○");
    EXPECT_EQ(r.bets[1].mark, "×");
    EXPECT_EQ(r.bets[2].mark, "○");
    const accounting::LogBet& first = r.bets[0];
    EXPECT_EQ(first.number + " " + first.venue + " " + first.race + " " + first.type + " " + first.method +
                  " " + first.selection + " " + first.stake,
              "1 大井 5R 馬複 通常 3-12 500円");
    // The eighth cell (the refusal's reason) is not part of the slot.
    EXPECT_EQ(r.bets[1].stake, "1,000円");

    // The folder is passed with a trailing slash. The log gets one record for the receipt, whose
    // three bets fill slots 1 to 3 with ○×○. The limit comes back right-aligned in nine
    // characters.
    const accounting::AppendResult a = accounting::Log_Append(dir.path().string() + "/", r);
    ASSERT_TRUE(a.ok);
    accounting::pLog log;
    log.LOG_Open(a.path);
    ASSERT_EQ(log.Count(), 1);
    log.LOG_Read(1);
    EXPECT_EQ(log.Keka(1) + log.Keka(2) + log.Keka(3), "○×○");
    EXPECT_EQ(log.Money(), "  1000000");
    EXPECT_EQ(log.BetMai(), "2997");
    EXPECT_EQ(log.PatNumber(), "1");
    // Slots 4 to 120 stay unused, because the receipt had only three bets.
    for (int i = 4; i <= 120; ++i) EXPECT_FALSE(log.Used(i)) << i;
}

TEST(Receipt, EdgeCasesOfTheTable) {
    // Each case gives the rows, the expected bet count, and the receipt number and time.
    struct Case {
        const char* what;
        std::string rows;
        size_t bets;
        std::string number, time;
    } cases[] = {
        {"a 投票 cell after the first bet ends the table",
         Head() + Bet("○", 1, "3-12", "500円") + "<tr><td>投票</td></tr>" + Bet("○", 2, "1-2", "100円"), 1,
         "0001", "202401021035"},
        {"a 投票 cell before any bet does not", "<tr><td>投票</td></tr>" + Head() + Bet("○", 1, "3-12", "500円"),
         1, "0001", "202401021035"},
        {"cells after the seventh are passed over up to the next mark",
         Head() + "<tr><td>○</td><td>1</td><td>大井</td><td>5R</td><td>馬複</td><td>通常</td><td>3-12</td>"
                  "<td>500円</td><td>x</td><td>y</td><td>z</td></tr>" + Bet("×", 2, "1-2", "100円"),
         2, "0001", "202401021035"},
        {"no receipt time", Head("0002", "") + Bet("○", 1, "3-12", "500円"), 1, "0002", ""},
        {"a receipt number longer than 4 bytes keeps its first 4", Head("123456") + Bet("○", 1, "3-12", "500円"),
         1, "1234", "202401021035"},
        {"an afternoon time", Head("0003", "2024年1月2日 午後3時05分") + Bet("○", 1, "3-12", "500円"), 1, "0003",
         "202401021505"},
    };
    // In the two-bet case, the first bet must keep its stake despite the extra cells, and the
    // second row must still be read.
    for (const Case& c : cases) {
        const accounting::Receipt r = ReadReceipt(ResultPage(c.rows), 0);
        EXPECT_EQ(r.bets.size(), c.bets) << c.what;
        EXPECT_EQ(r.number, c.number) << c.what;
        EXPECT_EQ(r.time, c.time) << c.what;
        if (c.bets == 2) {
            EXPECT_EQ(r.bets[0].stake, "500円") << c.what;
            EXPECT_EQ(r.bets[1].mark, "×") << c.what;
        }
    }
    // Limits without their units are left empty.
    const accounting::Receipt bare = ReadReceipt(ResultPage(Head("0001", "2024/01/02 10:35", "99,200", "12")), 0);
    EXPECT_EQ(bare.limit, "");
    EXPECT_EQ(bare.betsLeft, "");
    // An error page shows no receipt.
    const accounting::Receipt none = ReadReceipt(
        Document::Parse("<html><body><div>エラー</div><p>ただいま処理を受け付けることができません。</p></body></html>"), 0);
    // The page has no tbl_01 table and no receipt head.
    EXPECT_FALSE(HasReceipt(none));
}

TEST(Receipt, TotalTextOfThePostedVote) {
    // Thousands are grouped with commas encoded as %2C. Values below 10 are padded to two digits,
    // so 5 gives "05" and 0 gives "00".
    const std::pair<long long, const char*> cases[] = {
        {12300, "12%2C300"}, {5, "05"}, {0, "00"}, {100, "100"}, {1000000, "1%2C000%2C000"}};
    for (const auto& [yen, text] : cases) EXPECT_EQ(TotalText(yen), text) << yen;
}

TEST(Receipt, ListPostTakesTheBetInputsOfTheRightFrameInOrder) {
    const Document right = Document::Parse(
        "<html><body><form name=\"Bet_List\"><div id=\"groups\">"
        "<input type=\"hidden\" class=\"PLACE\" name=\"PLACE_0\" value=\"33\">"
        "<input type=\"hidden\" class=\"umakumistr\" name=\"UMAKUMISTR_0\" value=\"03-12\">"
        "<input type=\"hidden\" class=\"SUMMONEY\" name=\"SUMMONEY_0\" value=\"500\">"
        "<input type=\"hidden\" class=\"other\" name=\"OTHER\" value=\"x\">"
        "<input type=\"hidden\" class=\"PLACE\" name=\"PLACE_1\" value=\"34\">"
        "<input type=\"hidden\" class=\"SUMMONEY\" name=\"SUMMONEY_1\" value=\"100\">"
        "</div><input type=\"hidden\" name=\"TOTALBETMONEY\" value=\"600\">"
        "<input type=\"hidden\" name=\"HANDLERR\" value=\"P210S\">"
        "<input type=\"hidden\" name=\"RETURNHDLR\" value=\"P200S\"></form></body></html>");
    // The group holds inputs for two bets, indexed _0 and _1.
    EXPECT_EQ(ListedBets(right), 2);
    // The group's inputs keep document order. umakumistr_0 appears with the lower-case spelling of
    // its class, not its name UMAKUMISTR_0, and the input of class other is left out. The three
    // form-level inputs come last.
    EXPECT_EQ(ListPostBody(right),
              "PLACE_0=33&umakumistr_0=03-12&SUMMONEY_0=500&PLACE_1=34&SUMMONEY_1=100&"
              "TOTALBETMONEY=600&HANDLERR=P210S&RETURNHDLR=P200S");
}

TEST(Receipt, TheServiceTakesThePostedVoteAndItsInquiryListsTheReceipts) {
    votetest::VoteSite site;
    ASSERT_TRUE(site.SignIn());
    const sim::Meeting* m = nullptr;
    const sim::Race& race = site.OpenRace(m);
    // Each request is account 1, the meeting code, the race, a type code, the picks and a count of
    // units. Here 100 + 23 units at 100 yen each make the 12300 passed to VoteBody.
    const std::vector<sim::BetRequest> bets = {{1, m->code, race.no, 4, {3, 1}, 100},
                                               {1, m->code, race.no, 1, {2}, 23}};
    const std::string confirm = site.Post(site.ListBody(bets));
    const Document page = Document::Parse(confirm);
    // False means the page is the confirmation page, the one VoteBody reads.
    EXPECT_FALSE(NotConfirmation(page, "OVAT4 インターネット投票"));
    const std::string body = VoteBody(page, "1234", 12300);
    EXPECT_NE(body.find("MEMBERPASSR=1234&TOTALMONEYR=12300&RETURNHDLR=P200S&HANDLERR=P220S&"
                        "TOTALBETMONEY=12%2C300&BETTYPER=1&PARAMSESSIONIDR="),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("&PVHR="), std::string::npos);

    const accounting::Receipt r = ReadReceipt(Document::Parse(site.Post(body)), 0);
    EXPECT_EQ(r.number, "0001");
    EXPECT_EQ(r.total, "12,300円");
    ASSERT_EQ(r.bets.size(), 2u);
    // The picks were requested as {3, 1}, but the receipt shows them as 1-3.
    EXPECT_EQ(r.bets[0].selection, "1-3");
    EXPECT_EQ(r.bets[0].mark, "○");

    // A second vote of one unit makes the inquiry list two receipts: 0001 with its 2 bets, and
    // 0002.
    site.Vote({{1, m->code, race.no, 2, {4}, 1}});
    const std::vector<ListedReceipt> listed =
        ReadReceiptList(Document::Parse(site.Post("HANDLERR=P302S")));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].number, "0001");
    EXPECT_EQ(listed[0].bets, 2);
    EXPECT_EQ(listed[1].number, "0002");
    const accounting::Receipt again =
        ReadReceipt(Document::Parse(site.Post(ReceiptInquiryBody(listed[0].number))), 0);
    EXPECT_EQ(again.number, r.number);
    EXPECT_EQ(again.bets.size(), 2u);
    EXPECT_EQ(again.total, r.total);
    // Another page lists no receipts.
    EXPECT_TRUE(ReadReceiptList(Document::Parse(confirm)).empty());
}
