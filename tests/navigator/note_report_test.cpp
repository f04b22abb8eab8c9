// The bet report: its byte layout on a small log, the day and balance
// blocks, what it tells about damaged lines and missing payout lists, and
// a whole day of the stand-in service whose report equals the service's own
// ledger yen by yen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/note_report.h"
#include "navigator/bets/bet_list.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/bank_file.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/navigator/sim_bet_day.h"
#include "tests/shared/test_files.h"
#include "tests/support/temp_folder.h"

using namespace accounting;
using accttest::Bet;
using accttest::Payouts;
namespace fs = std::filesystem;

namespace {

// std::getline drops the empty line after a final '\n', so one is added back; "a\n" gives {"a",
// ""}, and the last element shows whether the text ended with a newline.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    if (!text.empty() && text.back() == '\n') lines.push_back("");
    return lines;
}

// Expected lines are written as label + spaces + figure, so the fixed byte columns are visible in
// the tests.
std::string sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// The report's ruled lines are 58 wide, and each line's width is checked with this measure.
long bytes(const std::string& utf8) {
    return 受渡::Sjis_Len(utf8);
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Sets the file's modification time to 18:00 local on the given day; the balance-block test uses
// this to mark on which day an account's bank file was read.
void setModified(const std::string& path, int y, int m, int d) {
    const auto t = clock_::MakeLocal(y, m, d, 18, 0);
    fs::last_write_time(path, std::chrono::file_clock::from_sys(t));
}

// 大井 on 2024-01-05 with race 11's payouts and horse 14 scratched; a log of
// two receipts, the second on account (2).
class NoteReportTest : public ::testing::Test {
  protected:
    // Race 11 pays 310 on horse 7 and 12,340 on 3-12-5, with horse 14 scratched. The first receipt
    // mixes a hit, two bets on the scratched horse, a loss and one refused (×) bet.
    void SetUp() override {
        home_ = dir_.path().string() + "/";
        src_.logFolder = home_ + "Log/";
        src_.oddsFolder = home_ + "Odz/";
        src_.programFolder = home_;
        accttest::WritePayList(src_.oddsFolder, "大井", "20240105",
                               {{11, Payouts({{1, {{7, 0, 0, "310"}}},
                                              {9, {{3, 12, 5, "12,340"}}}},
                                             {"14番 出走取消"})}});
        auto first = accttest::Receipt(
            "202401051035", "1",
            {Bet("○", "大井", "11R", "三連単", "3→12→5", "300円"),
             Bet("○", "大井", "11R", "単勝", "14", "100円"),
             Bet("○", "大井", "11R", "馬複", "3-14", "100円"),
             Bet("○", "大井", "11R", "単勝", "8", "100円"),
             Bet("×", "大井", "11R", "馬単", "3→12", "100円")},
            "600円");
        log(first);
        auto second = accttest::Receipt("202401051102", "2",
                                        {Bet("○", "大井", "11R", "単勝", "7", "200円")}, "200円");
        // Account 1 shows as PAT 2 in the receipt header, and the limit and bets left of this last
        // receipt are what the day block prints.
        second.account = 1;
        second.limit = "98800";
        second.betsLeft = "2994";
        log(second);
    }
    // ASSERT inside a void helper only ends the helper; the calling test goes on.
    void log(const Receipt& r) { ASSERT_TRUE(Log_Append(src_.logFolder, r).ok); }

    // Writes a bank file of fixed figures for the account, dated to the given day through its
    // modification time.
    void writeBank(int account, int y, int m, int d) {
        // The cells alternate label and value.
        const std::string line = records::BankLineFromCells(
            {"銀行預金金額 *1", "1234567", "当日購入金額", "3000", "当日払戻／返還金額", "4500",
             "振替予定金額 *2", "0", "購入限度額", "100000", "購入可能件数", "2990"});
        const std::string path = records::BankFilePath(home_, account);
        testfiles::Write(path, line + "\r\n");
        setModified(path, y, m, d);
    }

    testsupport::TempFolder dir_;
    std::string home_;
    ReportSources src_;
};

}  // namespace

TEST_F(NoteReportTest, LaysOutEveryReceiptInBytes) {
    const BetReport r = Bet_Report(src_, "20240105.log", 0);
    ASSERT_TRUE(r.ok);
    const std::vector<std::string> lines = linesOf(r.text);
    // Ruled lines are 58 wide, the report's width.
    const std::string equals(58, '='), dashes(58, '-');
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "");  // the report opens with an empty line
    EXPECT_EQ(lines[1], equals);
    EXPECT_EQ(lines[2], " 2024年 01月 05日 10時 35分 受付番号    1 () PAT 1");
    EXPECT_EQ(lines[3], equals);
    // No, venue, race, type, selection, odds (none on disk), stake, mark,
    // outcome.
    EXPECT_EQ(lines[4], " 001 大井" + sp(11) + "11R 三連単  3-12- 5" + sp(16 + 4) + "300円○" +
                            " 払戻 " + sp(4) + "12,340" + " 利益 " + sp(7) + "36720");
    // Horse 14 was scratched, so this win bet and the quinella 3-14 below are each refunded their
    // 100-yen stake.
    EXPECT_EQ(lines[5], " 002 大井" + sp(11) + "11R 単勝   14      " + sp(16 + 4) + "100円○" +
                            " 返還あり" + sp(7) + "100");
    EXPECT_EQ(lines[6], " 003 大井" + sp(11) + "11R 馬複    3-14   " + sp(16 + 4) + "100円○" +
                            " 返還あり" + sp(7) + "100");
    // Horse 8 did not win, so only the stake is shown.
    EXPECT_EQ(lines[7], " 004 大井" + sp(11) + "11R 単勝    8      " + sp(16 + 4) + "100円○");
    // A refused bet pays nothing whatever the result.
    EXPECT_EQ(lines[8], " 005 大井" + sp(11) + "11R 馬単    3-12   " + sp(16 + 4) + "100円×");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], dashes);
    // The purchase of 600 is the accepted stakes 300+100+100+100; the refused 100 is not bought.
    EXPECT_EQ(lines[11], " 購入" + sp(41) + sp(7) + "600円");
    // The payout of 37,020 comes from the trifecta alone, and the profit is 37,020 + 200 refunded
    // − 600 = 36,620.
    EXPECT_EQ(lines[12], " 払戻" + sp(41) + sp(4) + "37,020円");
    // Two scratched-horse bets of 100 yen.
    EXPECT_EQ(lines[13], " 返還" + sp(41) + sp(7) + "200円");
    EXPECT_EQ(lines[14], " 利益" + sp(41) + sp(4) + "36,620円");
    // The count of five includes the refused bet.
    EXPECT_EQ(lines[15], " 受付ベット数" + sp(38) + sp(4) + "5枚");
    for (size_t i = 9; i <= 15; ++i) EXPECT_EQ(bytes(lines[i]), i == 9 ? 0 : 58) << lines[i];

    EXPECT_EQ(lines[18], " 2024年 01月 05日 11時 02分 受付番号    2 () PAT 2");
    EXPECT_EQ(lines[20], " 001 大井" + sp(11) + "11R 単勝    7      " + sp(16 + 4) + "200円○" +
                             " 払戻 " + sp(7) + "310" + " 利益 " + sp(9) + "420");

    // The day: both receipts, the limit and bets left of the last line.
    const size_t day = lines.size() - 8;
    EXPECT_EQ(lines[day], "");
    std::string dots;
    for (int i = 0; i < 58; ++i) dots += "･";
    EXPECT_EQ(lines[day + 1], dots);
    EXPECT_EQ(lines[day + 2], " 累計購入額" + sp(35) + sp(7) + "800円");
    EXPECT_EQ(lines[day + 3], " 累計払戻金" + sp(35) + sp(4) + "37,640円");
    EXPECT_EQ(lines[day + 4], " 累計返還額" + sp(35) + sp(7) + "200円");
    EXPECT_EQ(lines[day + 5], " 収支計算高" + sp(35) + sp(4) + "37,040円");
    EXPECT_EQ(lines[day + 6], " 購入限度額" + sp(35) + sp(4) + "98800円");
    // Four digits in the three-byte column are shown whole.
    EXPECT_EQ(r.text.substr(r.text.rfind('\n') + 1), " 購入可能件数" + sp(40) + "2994枚");
    EXPECT_EQ(r.figures.purchase, 800);
    EXPECT_EQ(r.figures.payout, 37020 + 620);
    EXPECT_EQ(r.figures.refund, 200);
    EXPECT_EQ(r.receipts, 2);
    EXPECT_TRUE(r.notes.empty()) << r.notes.front();
}

TEST_F(NoteReportTest, OneReceiptStillShowsTheLastLinesLimits) {
    // Index 1 limits the report to the first receipt, yet the limit and bets left still come from
    // the log's last line, the second receipt.
    const BetReport r = Bet_Report(src_, "20240105.log", 1);
    const std::vector<std::string> lines = linesOf(r.text);
    EXPECT_EQ(r.receipts, 1);
    EXPECT_FALSE(has(lines, " 2024年 01月 05日 11時 02分 受付番号    2 () PAT 2"));
    EXPECT_TRUE(has(lines, " 累計購入額" + sp(35) + sp(7) + "600円"));
    EXPECT_TRUE(has(lines, " 購入限度額" + sp(35) + sp(4) + "98800円"));
    EXPECT_TRUE(r.text.ends_with("2994枚"));

    // The second receipt alone: a 200-yen stake on horse 7 at 310 returns 2 × 310 = 620.
    const BetReport second = Bet_Report(src_, "20240105.log", 2);
    EXPECT_EQ(second.figures.purchase, 200);
    EXPECT_EQ(second.figures.payout, 620);
}

TEST_F(NoteReportTest, BalanceBlocksOfTheAccountsReadThatDay) {
    writeBank(0, 2024, 1, 5);
    writeBank(1, 2024, 1, 5);  // account (2) without a user ID: no block
    writeBank(2, 2024, 1, 4);  // read the day before: no block
    // A block needs both a true accountSet entry and a bank file modified on the report's day;
    // account 1 fails the first test and account 2 the second.
    src_.accountSet = {true, false, true};
    BetReport r = Bet_Report(src_, "20240105.log", 0);
    std::vector<std::string> lines = linesOf(r.text);
    // If the header is missing, find returns the end iterator, which gives lines.size() and is
    // caught by ASSERT_LT.
    const size_t at = static_cast<size_t>(
        std::find(lines.begin(), lines.end(), " 銀行ロック残高 PAT 1" + sp(25) + " 1,234,567円") -
        lines.begin());
    ASSERT_LT(at, lines.size()) << r.text;
    EXPECT_EQ(lines[at - 2], "");
    // Purchase and payout come from the bank file, while the refund of 200 comes from this
    // account's receipts in the log.
    EXPECT_EQ(lines[at + 1], " 累計購入額" + sp(31) + sp(9) + "3,000円");
    EXPECT_EQ(lines[at + 2], " 累計払戻金" + sp(31) + sp(9) + "4,500円");
    EXPECT_EQ(lines[at + 3], " 累計返還額" + sp(31) + sp(11) + "200円");  // account (1)'s
    EXPECT_EQ(lines[at + 4], " 累計計算残高" + sp(19) + sp(17) + "100,000円");
    EXPECT_EQ(at + 5, lines.size());  // the text ends with the last figure
    EXPECT_EQ(r.text.find("PAT 2" + sp(25)), std::string::npos);
    EXPECT_EQ(r.text.find("PAT 3" + sp(25)), std::string::npos);

    // With every account enabled the PAT 2 block appears and comes last, after PAT 1.
    src_.accountSet = {true, true, true};
    r = Bet_Report(src_, "20240105.log", 0);
    lines = linesOf(r.text);
    ASSERT_TRUE(has(lines, " 銀行ロック残高 PAT 2" + sp(25) + " 1,234,567円"));
    EXPECT_EQ(lines.back(), " 累計計算残高" + sp(19) + sp(17) + "100,000円");
    // Account (2)'s receipt has no refund.
    EXPECT_EQ(lines[lines.size() - 2], " 累計返還額" + sp(31) + sp(13) + "0円");
}

TEST_F(NoteReportTest, DamagedLinesAndMissingPayoutListsAreToldNotGuessed) {
    const std::string path = src_.logFolder + "20240105.log";
    testfiles::Write(path, testfiles::Read(path) + "a damaged line\r\n");
    log(accttest::Receipt("202401051200", "3",
                          {Bet("○", "船橋", "1R", "単勝", "1", "100円"),
                           Bet("○", "大井", "11R", "単勝", "7", "100円")},
                          "200円"));
    const BetReport r = Bet_Report(src_, "20240105.log", 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.receipts, 3);
    const std::vector<std::string> lines = linesOf(r.text);
    // Race numbers are printed with two digits, so 1R appears as 01R.
    EXPECT_TRUE(has(lines, " 001 船橋" + sp(11) + "01R 単勝    1      " + sp(16 + 4) + "100円○"));
    // 1000 = 600 + 200 + 200, and the payout gains 310 for 100 yen on horse 7 at 大井.
    EXPECT_EQ(r.figures.purchase, 1000);
    EXPECT_EQ(r.figures.payout, 37020 + 620 + 310);
    // One note names the damaged line, and the other names the missing pay list with the count and
    // stake of bets left unjudged.
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_NE(r.notes[0].find("line 3"), std::string::npos) << r.notes[0];
    EXPECT_NE(r.notes[1].find("船橋20240105.pay is not there: 1 bet, 100円 not judged"),
              std::string::npos)
        << r.notes[1];
    // The log itself is only read.
    EXPECT_NE(testfiles::Read(path).find("a damaged line\r\n"), std::string::npos);

    // A log that does not exist gives ok false, no text and a note naming the file.
    const BetReport none = Bet_Report(src_, "20240106.log", 0);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.text.empty());
    ASSERT_FALSE(none.notes.empty());
    EXPECT_NE(none.notes.back().find("20240106.log is not there"), std::string::npos);
}

TEST_F(NoteReportTest, TellsItsOwnFilesFromOthers) {
    const BetReport r = Bet_Report(src_, "20240105.log", 0);
    std::string crlf;
    // The report text uses LF, so it is turned into the CRLF form it has on disk before the check.
    for (char c : r.text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(IsReportFile(cp932::fromUtf8(crlf)));
    EXPECT_FALSE(IsReportFile(cp932::fromUtf8("大井 11R 単勝 3 100\r\n")));
    EXPECT_FALSE(IsReportFile(cp932::fromUtf8("\r\n" + std::string(58, '=') + "\r\nmy notes")));
    EXPECT_FALSE(IsReportFile(""));
}

// A whole day of the stand-in service: 12 races at two meetings, a receipt
// per race with hits of every bet type, losses, refunds of horses scratched
// after the votes and refused bets on horses out all day.
TEST(NoteReportSimDay, EqualsTheServicesLedgerYenByYen) {
    testsupport::TempFolder dir;
    const std::string home = dir.path().string() + "/";
    ReportSources src;
    src.logFolder = home + "Log/";
    src.oddsFolder = home + "Odz/";
    src.programFolder = home;
    // MakeDay builds the day, WriteDay and WritePayLists put its files on disk, and VoteAndLog
    // logs one receipt per race and returns the expected money per receipt and for the whole day.
    const sim::Day day = racesim::MakeDay();
    ASSERT_TRUE(racesim::WriteDay(day, src.oddsFolder, home));
    ASSERT_TRUE(betday::WritePayLists(day, src.oddsFolder));
    const betday::VotedDay voted = betday::VoteAndLog(day, src.logFolder);
    ASSERT_EQ(voted.receipts.size(), 12u);
    // These checks make sure the day has refunds and payouts, so the equalities below test
    // something.
    ASSERT_GT(voted.total.refund, 0) << "the day has refunds";
    ASSERT_GT(voted.total.payout, 0);

    const BetReport all = Bet_Report(src, voted.logName, 0);
    ASSERT_TRUE(all.ok);
    EXPECT_TRUE(all.notes.empty()) << all.notes.front();
    EXPECT_EQ(all.receipts, 12);
    EXPECT_EQ(all.figures.purchase, voted.total.purchase);
    EXPECT_EQ(all.figures.payout, voted.total.payout);
    EXPECT_EQ(all.figures.refund, voted.total.refund);
    EXPECT_EQ(all.figures.PL(), voted.total.PL());
    const std::vector<std::string> lines = linesOf(all.text);
    // A figure as the report prints it: grouped with commas, 円 appended, and padded on the left to
    // 12.
    auto yen = [](long long n) { return 受渡::Sjis_PadLeft(bets::Grouped(n) + "円", 12); };
    EXPECT_TRUE(has(lines, " 累計購入額" + sp(35) + yen(voted.total.purchase)));
    EXPECT_TRUE(has(lines, " 累計払戻金" + sp(35) + yen(voted.total.payout)));
    EXPECT_TRUE(has(lines, " 累計返還額" + sp(35) + yen(voted.total.refund)));
    EXPECT_TRUE(has(lines, " 収支計算高" + sp(35) + yen(voted.total.PL())));

    // Report index k is voted.receipts[k - 1], because index 0 means the whole log.
    for (size_t k = 1; k <= voted.receipts.size(); ++k) {
        const BetReport one = Bet_Report(src, voted.logName, static_cast<int>(k));
        const betday::Money& m = voted.receipts[k - 1];
        EXPECT_EQ(one.figures.purchase, m.purchase) << k;
        EXPECT_EQ(one.figures.payout, m.payout) << k;
        EXPECT_EQ(one.figures.refund, m.refund) << k;
        const std::vector<std::string> l = linesOf(one.text);
        EXPECT_TRUE(has(l, " 払戻" + sp(41) + yen(m.payout))) << k;
        EXPECT_TRUE(has(l, " 返還" + sp(41) + yen(m.refund))) << k;
        EXPECT_TRUE(has(l, " 利益" + sp(41) + yen(m.PL()))) << k;
    }

    // Every bet of the first race shows the final odds of its own bet type
    // (bytes 40 to 55 of its line); place odds as low-high.
    const sim::Meeting& m = day.meetings[0];
    const sim::Race& race = m.races[0];
    const sim::Odds final = racesim::OddsAt(day, m, race, race.post);
    // a, b and c are the first three finishers; bets 4 and 5 of the receipt are not checked here.
    const int a = race.finish[0].horse, b = race.finish[1].horse, c = race.finish[2].horse;
    const BetReport first = Bet_Report(src, voted.logName, 1);
    const std::vector<std::string> l = linesOf(first.text);
    auto odds = [&](size_t bet) {
        // The line is converted to CP932 so that substr counts bytes; offset 39 with length 16 is
        // the odds column counted from zero.
        return std::string(sjis::trim(cp932::toUtf8(cp932::fromUtf8(l[4 + bet]).substr(39, 16))));
    };
    auto kept = [](double v) { return std::string(sjis::trim(racesim::Kept(v))); };
    using sim::Odds;
    EXPECT_EQ(odds(0), kept(final.win[static_cast<size_t>(a)]));
    EXPECT_EQ(odds(1), kept(final.placeLo[static_cast<size_t>(b)]) + "-" +
                           kept(final.placeHi[static_cast<size_t>(b)]));
    EXPECT_EQ(odds(2), kept(final.Quinella(a, b)));
    EXPECT_EQ(odds(3), kept(final.umaE[static_cast<size_t>(Odds::I2(a, b))]));
    EXPECT_EQ(odds(6), kept(final.tri[static_cast<size_t>(Odds::I3(a, b, c))]));
    EXPECT_EQ(odds(7), kept(final.win[static_cast<size_t>(c)]));
}
