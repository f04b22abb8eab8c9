/*
 * Tests the bet log: Log_Append writes one fixed-width CP932 line per receipt into a file named
 * after the receipt's day, and pLog reads it back. LOG_Open counts the readable lines and
 * LOG_Read(n) selects the n-th for the per-slot accessors, numbered from 1. Two line forms are
 * read: 6290 bytes with 120 slots of 52 bytes, and an earlier 2250-byte form with 50 slots of 44
 * bytes. Lines of any other length are passed over with a note. The tests also cover appends that
 * keep earlier bytes and tighten the file mode, and page text that could break the layout.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/money.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/shared/test_files.h"
#include "tests/support/temp_folder.h"

using namespace accounting;
using accttest::Bet;
using testfiles::Read;
using testfiles::Write;

namespace {

std::string trim(const std::string& s) {
    return std::string(sjis::trim(s));
}

// A line of the earlier short form, in CP932, with one bet in slot 1.
std::string ShortLine(std::string_view number, std::string_view race) {
    // r pads on the left and l on the right to w bytes, after converting to CP932; a full-width
    // character takes 2 bytes.
    auto r = [](std::string_view utf8, long w) { return sjis::padLeft(cp932::fromUtf8(utf8), w); };
    auto l = [](std::string_view utf8, long w) { return sjis::padRight(cp932::fromUtf8(utf8), w); };
    // A 27-byte head: 12-digit time, 4-byte number, 10 blanks and the account digit. Then one
    // 44-byte slot (2+3+6+3+6+4+10+10) and 49 blank slots. A 23-byte tail (10+9+4) follows, 2250
    // bytes in all.
    std::string line = "202401051035" + r("7", 4) + std::string(10, ' ') + "1";
    line += r("○", 2) + r(number, 3) + l("大井", 6) + r(race, 3) + r("単勝", 6) + r("通常", 4) +
            l("7", 10) + r("100円", 10);
    line += std::string(49 * 44, ' ');
    line += r("100円", 10) + r("99900", 9) + r("2999", 4);
    return line;
}

Receipt ThreeBets() {
    // The receipt total, 400 yen, is the two ○ stakes, 300 + 100; the × bet of 1,000 is not in it.
    // The third venue is 14 bytes long and is read back whole below.
    Receipt r = accttest::Receipt("202401051035", "12",
                                  {Bet("○", "大井", "11R", "三連単", "3→12→5", "300円"),
                                   Bet("×", "大井", "11R", "馬単", "3→12", "1,000円"),
                                   Bet("○", "名古屋（前日）", "1R", "枠複", "2-5", "100円")},
                                  "400円");
    r.account = 2;
    return r;
}

}  // namespace

// The folder two levels down does not exist yet. Log_Append creates it and names the file after
// the first eight digits of the receipt time.
TEST(LogFile, LineWrittenAndReadBackGivesTheSameValues) {
    testsupport::TempFolder dir;
    const std::string folder = (dir.path() / "log" / "day").string() + "/";
    const Receipt receipt = ThreeBets();
    const AppendResult a = Log_Append(folder, receipt);
    ASSERT_TRUE(a.ok) << a.notes.front();
    EXPECT_EQ(a.path, folder + "20240105.log");
    EXPECT_TRUE(a.notes.empty());

    pLog log;
    log.LOG_Open(a.path);
    ASSERT_TRUE(log.File());
    ASSERT_EQ(log.Count(), 1);
    log.LOG_Read(1);
    EXPECT_TRUE(log.LongForm());
    // A long-form line reports 120 slots; the short form reports 50.
    EXPECT_EQ(log.LOG_BET_Count(), 120);
    EXPECT_EQ(log.Date8(), "20240105");
    EXPECT_EQ(log.DateTime(), "2024年 01月 05日 10時 35分");
    EXPECT_EQ(log.No4(), "  12");
    EXPECT_EQ(log.No8(), "");
    EXPECT_EQ(log.PatNumber(), "2");
    EXPECT_EQ(log.SumMoney(), "     400");
    EXPECT_EQ(log.SumYen(), 400);
    EXPECT_EQ(log.Money(), "    99200");
    EXPECT_EQ(log.BetMai(), "2998");

    for (int i = 1; i <= 3; ++i) {
        const LogBet& b = receipt.bets[static_cast<size_t>(i - 1)];
        SCOPED_TRACE(i);
        EXPECT_TRUE(log.Used(i));
        EXPECT_EQ(log.Keka(i), b.mark);
        EXPECT_EQ(log.No(i), "00" + b.number);
        EXPECT_EQ(trim(log.Baba(i)), b.venue);
        EXPECT_EQ(trim(log.Race(i)), b.race);
        EXPECT_EQ(trim(log.Siki(i)), b.type);
        EXPECT_EQ(trim(log.Hosiki(i)), b.method);
        EXPECT_EQ(trim(log.UmaBan(i)), b.selection);
        EXPECT_EQ(log.StakeYen(i), YenOf(b.stake));
    }
    // Slots past the three bets read as unused, and slot 121, beyond the line, gives an empty
    // mark.
    EXPECT_FALSE(log.Used(4));
    EXPECT_EQ(log.Keka(121), "");
    // Fields as stored.
    EXPECT_EQ(log.Siki(2), "  馬単");
    EXPECT_EQ(log.Baba(3), "名古屋（前日）");
    EXPECT_EQ(log.Maeuri(3), "");
    EXPECT_EQ(log.RaceNo(3), "01");
    EXPECT_EQ(log.SikiNo(1), "9");
    EXPECT_EQ(log.BetMoney(2), "    1000円");
    EXPECT_EQ(log.Tanka(2), "10");
    EXPECT_EQ(log.UmaNo(1), " 3-12- 5");
    EXPECT_EQ(log.UmaNo(3), " 2-5    ");
}

// All 120 slots are filled. Slot 120 starts at 27 + 119 × 52 + 1 = 6216, and the 23-byte tail
// starts at 27 + 120 × 52 = 6267, so the line ends at 6290.
TEST(LogFile, LineLayout) {
    Receipt r = ThreeBets();
    r.bets.resize(120, Bet("○", "川崎", "12R", "単勝", "16", "100円"));
    r.bets.back().mark = "×";
    const std::string line = LogLine(r);
    ASSERT_EQ(line.size(), 6290u);
    EXPECT_EQ(line.substr(0, 27), "202401051035  12          2");
    // Slot 120 starts at byte 6216 (from 1).
    EXPECT_EQ(line.substr(6215, 2), cp932::fromUtf8("×"));
    EXPECT_EQ(line.substr(6267), cp932::fromUtf8("     400円    99200") + "2998");

    pLog log;
    testsupport::TempFolder dir;
    // Written with CRLF, as Log_Append ends its lines, so slot 120 can be read back through pLog.
    Write((dir.path() / "x.log").string(), line + "\r\n");
    log.LOG_Open((dir.path() / "x.log").string());
    log.LOG_Read(1);
    EXPECT_EQ(log.Keka(120), "×");
    EXPECT_EQ(trim(log.Baba(120)), "川崎");
}

// Each case takes its own slot, and numbers are kept only when the separator and the count fit the
// type. Ordered types take '→' and the others '-', and full-width digits read as digits. A wrong
// separator or count gives zeros, and the last type gives no numbers and an empty UmaNo.
TEST(LogFile, SelectionsRacesAndStakes) {
    struct Case {
        std::string type, selection;
        int uma1, uma2, uma3;
        std::string umaNo;
    };
    const Case cases[] = {
        {"馬単", "3→12", 3, 12, 0, " 3-12   "},      {"馬複", "3-12", 3, 12, 0, " 3-12   "},
        {"単勝", "7", 7, 0, 0, " 7      "},          {"枠複", "2-5", 2, 5, 0, " 2-5    "},
        {"三連複", "１-２-３", 1, 2, 3, " 1- 2- 3"}, {"三連単", "1→2", 0, 0, 0, " 0- 0- 0"},
        {"馬単", "3-12", 0, 0, 0, " 0- 0   "},       {"応援", "7", 0, 0, 0, ""},
    };
    Receipt r = accttest::Receipt("202401051035", "1", {}, "100円");
    for (const Case& c : cases)
        r.bets.push_back(Bet("○", "大井", "9R", c.type, c.selection, "100円"));
    // One more slot, using a race with no 'R' and a stake with no '円'.
    r.bets.push_back(Bet("○", "大井", "11", "単勝", "1", "500"));

    testsupport::TempFolder dir;
    const AppendResult a = Log_Append(dir.path().string(), r);
    pLog log;
    log.LOG_Open(a.path);
    log.LOG_Read(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int s = static_cast<int>(i + 1);
        SCOPED_TRACE(cases[i].type + " " + cases[i].selection);
        EXPECT_EQ(log.Uma1(s), cases[i].uma1);
        EXPECT_EQ(log.Uma2(s), cases[i].uma2);
        EXPECT_EQ(log.Uma3(s), cases[i].uma3);
        EXPECT_EQ(log.UmaNo(s), cases[i].umaNo);
        EXPECT_EQ(log.RaceNo(s), "09");
    }
    EXPECT_EQ(log.SikiNo(8), "0");
    // A race without "R", a stake without "円".
    const int last = static_cast<int>(std::size(cases)) + 1;
    // Without 'R' the race reads as 00. The stake without 円 is right-aligned as 500 with Tanka 0,
    // yet StakeYen still gives 500.
    EXPECT_EQ(log.RaceNo(last), "00");
    EXPECT_EQ(log.BetMoney(last), "       500");
    EXPECT_EQ(log.Tanka(last), "0");
    EXPECT_EQ(log.StakeYen(last), 500);
}

TEST(LogFile, LinesOfEitherFormAreReadOthersToldAndPassedOver) {
    const std::string longLine = LogLine(ThreeBets());
    const std::string shortLine = ShortLine("101", " 9R");
    ASSERT_EQ(shortLine.size(), 2250u);
    testsupport::TempFolder dir;
    const std::string path = (dir.path() / "20240105.log").string();
    Write(path, shortLine + "\r\n\r\n" + shortLine + "X\r\n" + longLine + "\r\n" +
                    longLine.substr(0, 2249) + "\r\n" + longLine + "\r\n" +
                    longLine.substr(0, 3000));

    pLog log;
    log.LOG_Open(path);
    ASSERT_EQ(log.Count(), 3);
    log.LOG_Read(1);
    EXPECT_FALSE(log.LongForm());
    EXPECT_EQ(log.LOG_BET_Count(), 50);
    // FileLine gives the selected line's position in the file, not its read index.
    EXPECT_EQ(log.FileLine(), 1);
    EXPECT_EQ(log.No(1), "101");
    // The short line holds no 前日 marker, yet Maeuri reads as （前日） and Baba as the 6-byte venue
    // followed by it.
    EXPECT_EQ(log.Maeuri(1), "（前日）");
    EXPECT_EQ(log.Baba(1), "大井  （前日）");
    EXPECT_EQ(log.RaceNo(1), "09");
    EXPECT_EQ(log.SikiNo(1), "1");
    EXPECT_EQ(log.SumYen(), 100);
    EXPECT_EQ(log.PatNumber(), "1");
    log.LOG_Read(2);
    EXPECT_TRUE(log.LongForm());
    EXPECT_EQ(log.FileLine(), 4);
    log.LOG_Read(3);
    EXPECT_EQ(log.FileLine(), 6);
    EXPECT_EQ(log.Notes(),
              (std::vector<std::string>{
                  "20240105.log line 3: 2251 bytes where a log line has 6290 (or 2250 in the "
                  "earlier form), not read",
                  "20240105.log line 5: 2249 bytes where a log line has 6290 (or 2250 in the "
                  "earlier form), not read",
                  "20240105.log line 7: incomplete (3000 of 6290 bytes, no line end; the "
                  "program was stopped while writing it), not read"}));

    // A whole line that only lacks its line end is read.
    Write(path, longLine);
    log.LOG_Open(path);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Notes().empty());

    // Opening a missing file leaves no file and a count of 0; none of the earlier file's lines
    // remain.
    log.LOG_Open((dir.path() / "missing.log").string());
    EXPECT_FALSE(log.File());
    EXPECT_EQ(log.Count(), 0);
}

// joint is what Log_Append must add before the new line. It adds nothing after CRLF or to an empty
// file, '\n' to finish a bare CR, and CRLF after a line cut by a crash. In the last case the cut
// line becomes 3000 bytes plus CRLF, which is not a valid length, so the count is 2.
TEST(LogFile, AppendingKeepsEveryEarlierByte) {
    const std::string line = LogLine(ThreeBets());
    struct Case {
        std::string before;  // the file's bytes before the append
        std::string joint;   // what comes between them and the new line
        int count;           // lines read afterwards
    };
    const std::string shortLine = ShortLine("  1", "11R");
    const Case cases[] = {
        {"", "", 1},
        {shortLine + "\r\n" + line + "\r\n", "", 3},
        {line + "\r", "\n", 2},
        {shortLine + "\r\n" + line.substr(0, 3000), "\r\n", 2},  // cut short by a crash
    };
    for (const Case& c : cases) {
        testsupport::TempFolder dir;
        const std::string path = (dir.path() / "20240105.log").string();
        if (!c.before.empty()) Write(path, c.before);
        // An existing file set to 0644 is tightened to 0600 with one notice. A file the append
        // creates is already 0600 and gets no notice.
        if (!c.before.empty()) ::chmod(path.c_str(), 0644);
        std::vector<std::string> told;
        const records::ScopedModeNotice notice(
            [&told](const std::string& t) { told.push_back(t); });
        const AppendResult a = Log_Append(dir.path().string(), ThreeBets());
        ASSERT_TRUE(a.ok);
        EXPECT_EQ(Read(path), c.before + c.joint + line + "\r\n");
        // Purchase records: readable by their owner only, said once when tightened.
        EXPECT_EQ(testfiles::Mode(path), 0600u);
        EXPECT_EQ(told.size(), c.before.empty() ? 0u : 1u);
        pLog log;
        log.LOG_Open(path);
        EXPECT_EQ(log.Count(), c.count);
        // Reading the last counted line finds the one just appended.
        log.LOG_Read(log.Count());
        EXPECT_EQ(log.No4(), "  12");
    }
}

// The receipt has no time, so the fixed clock's day names the file and a 'no date' note is
// returned, while the date fields stay blank.
TEST(LogFile, WhatAPageGivesCannotBreakTheLine) {
    testsupport::TempFolder dir;
    clock_::SetNow([] { return clock_::MakeLocal(2024, 1, 6, 9, 0); });
    Receipt r = ThreeBets();
    r.time = "";
    r.number = "123456";
    // CR and LF in a selection become spaces, so the record stays one line and reads back as '3
    // 12'.
    r.bets[0].selection = "3\r\n12";
    r.bets[1].venue = "大井大井大井a大";  // 15 bytes: cut before the last character
    r.total = "10,000,000円";
    r.account = 7;
    AppendResult a = Log_Append(dir.path().string(), r);
    clock_::SetNow(nullptr);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.path, (dir.path() / "20240106.log").string());
    ASSERT_EQ(a.notes.size(), 1u);
    EXPECT_NE(a.notes[0].find("no date"), std::string::npos);

    pLog log;
    log.LOG_Open(a.path);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Notes().empty());
    log.LOG_Read(1);
    EXPECT_EQ(log.Date8(), "        ");
    EXPECT_EQ(log.DateTime(), "");
    // A six-digit number keeps its first four digits in the 4-byte field.
    EXPECT_EQ(log.No4(), "1234");
    EXPECT_EQ(log.PatNumber(), "7");
    EXPECT_EQ(trim(log.UmaBan(1)), "3  12");
    // The venue field is 14 bytes. Taking 14 would split the last 2-byte character, so 13 bytes
    // are kept and a space fills the field.
    EXPECT_EQ(log.Baba(2), "大井大井大井a ");
    EXPECT_EQ(log.SumYen(), 10000000);

    // A folder that cannot be made.
    Write((dir.path() / "file").string(), "x");
    a = Log_Append((dir.path() / "file" / "log").string(), ThreeBets());
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.notes.back().find("the log folder"), 0u);
}
