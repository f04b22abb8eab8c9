/*
 * Tests reading and writing bet files. ReadBets parses CP932 lines of kind Bet or Csv into
 * BetRecords, with notes for lines it skips or only partly reads, and AddBets puts the records
 * into a BetList of at most 1800 rows. KaimeYomi::Pbet_Input reads a file from disk and appends
 * (mode 1) or replaces (mode 0). BET読込 saves a list as a numbered fixed-width file and builds the
 * open dialog filters. Test text is UTF-8 source, converted with cp932::fromUtf8 so the reader
 * sees the same bytes as on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "navigator/bets/bet_file.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace bets;
using betstest::Brief;

namespace {

// The rows a file's text (UTF-8 here, CP932 on disk) gives in an empty list.
std::vector<std::string> rowsOf(const std::string& text, BetFileKind kind = BetFileKind::Bet,
                                ReadOptions options = {}) {
    // From the cases, the first ReadOptions flag makes a box of exactas give every order, and the
    // second reverses trifecta partners.
    const ReadResult r = ReadBets(cp932::fromUtf8(text), kind, options);
    BetList list;
    AddBets(list, r.bets, 0);
    return Brief(list);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode writes "\r\n" and CP932 bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// options and kind have defaults, so most cases give only their text and rows.
struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
    ReadOptions options = {};
    BetFileKind kind = BetFileKind::Bet;
};

}  // namespace

TEST(BetFile, LinesAndTheirBets) {
    // "1-2-3" for 馬単 is a box of pairs in rising order, and "=" reverses that line only. In
    // "1-2,3,4", the numbers before the dash are fixed and paired with the comma list. A stake of
    // 250 is cut to 200, and 複勝 gives one bet per number. Venue, race, type, method and time carry
    // over to later lines; full-width text and short forms are normalised, and a one-digit hour is
    // padded to "09:05". CSV lines take odds but no time.
    const Case cases[] = {
        {"box of exactas",
         "大井 11R 馬単 1-2-3 500",
         {"大井 11 馬単 1-2 500", "大井 11 馬単 1-3 500", "大井 11 馬単 2-3 500"}},
        {"UraTan2 gives every order",
         "大井 11R 馬単 1-2-3 500",
         {"大井 11 馬単 1-2 500", "大井 11 馬単 1-3 500", "大井 11 馬単 2-1 500",
          "大井 11 馬単 2-3 500", "大井 11 馬単 3-1 500", "大井 11 馬単 3-2 500"},
         {true, false}},
        {"= reverses this line",
         "大井 11R 馬単 1=2 500",
         {"大井 11 馬単 1-2 500", "大井 11 馬単 2-1 500"}},
        {"trio with two fixed numbers",
         "大井 11R 三連複 1-2,3,4 1000",
         {"大井 11 三連複 1-2-3 1000", "大井 11 三連複 1-2-4 1000"}},
        {"quinella with one fixed number",
         "大井 11R 馬複 1-2,3,4 300",
         {"大井 11 馬複 1-2 300", "大井 11 馬複 1-3 300", "大井 11 馬複 1-4 300"}},
        {"trifecta partners reversed",
         "大井 11R 三連単 1-2,3 100",
         {"大井 11 三連単 1-2-3 100", "大井 11 三連単 2-1-3 100", "大井 11 三連単 3-1-2 100",
          "大井 11 三連単 3-2-1 100"},
         {false, true}},
        {"trifecta box in order", "大井 1R 三連単 3-1-2 100", {"大井 1 三連単 3-1-2 100"}},
        {"stake cut to hundreds", "大井 11R 単勝 5 250", {"大井 11 単勝 5 200"}},
        {"one place bet per number",
         "大井 1R 複勝 1-3 100",
         {"大井 1 複勝 1 100", "大井 1 複勝 3 100"}},
        {"venue carried to the next line",
         "大井 11R 単勝 5 200\n12R 枠複 1-2 300",
         {"大井 11 単勝 5 200", "大井 12 枠複 1-2 300"}},
        {"venue, race and type on lines of their own",
         "大井\n11R 馬単\n1-2 500\n3-4 600",
         {"大井 11 馬単 1-2 500", "大井 11 馬単 3-4 600"}},
        {"full-width text", "ＯＯＩ　１１Ｒ　ワイド　１－２　５００", {"大井 11 ワイド 1-2 500"}},
        {"short forms, time and odds",
         "KO 9R UT 15:30 12.5 3-4 700",
         {"高知 9 馬単 3-4 700 12.5 15:30"}},
        {"an hour of one digit", "KO 9R UT 9:05 3-4 700", {"高知 9 馬単 3-4 700 09:05"}},
        {"popularity rank, automatic time",
         "浦和 10R 三連単 人気別 AUTO 3 1000",
         {"浦和 10 三連単 3 1000 人気別 自動"}},
        {"method and time carried until a race",
         "浦和 10R 馬複 NO 自動\n1 200\n11R 馬複 1-2 200",
         {"浦和 10 馬複 1 200 人気別 自動", "浦和 11 馬複 1-2 200"}},
        {"the next day's races", "大井（前日） 1R 単勝 3 100", {"大井（前日） 1 単勝 3 100"}},
        {"date pieces", "2008年 12月 25日 大井 11R 馬単 1-2 500", {"大井 11 馬単 1-2 500"}},
        {"a pair named twice is bought once",
         "大井 11R 馬複 1-2,2,3 100",
         {"大井 11 馬複 1-2 100", "大井 11 馬複 1-3 100"}},
        {"csv line", "大井,11R,馬単,1-2,500", {"大井 11 馬単 1-2 500"}, {}, BetFileKind::Csv},
        {"csv trio with odds",
         "浦和,3R,三連複,1-2-3,12.5,1000",
         {"浦和 3 三連複 1-2-3 1000 12.5"},
         {},
         BetFileKind::Csv},
        {"csv takes no time",
         "浦和,3R,単勝,7,AUTO,1000",
         {"浦和 3 単勝 7 1000"},
         {},
         BetFileKind::Csv},
    };
    // The failure message shows the case's text.
    for (const Case& c : cases)
        EXPECT_EQ(rowsOf(c.text, c.kind, c.options), c.rows) << c.what << ": " << c.text;
}

TEST(BetFile, BadLinesAreSkippedWithTheirReasonAndTheRestLoads) {
    // Appended after conversion, so fromUtf8 never sees these bytes.
    const std::string bad = "\x85\x40";  // not a Shift-JIS character
    // The line after "大阪" gets "no venue": an unknown venue is not carried. The 2000-byte line is
    // over the 1024-byte limit.
    const std::string file = cp932::fromUtf8(
                                 "大井 11R 馬単 1-2 500\r\n"
                                 "\r\n"
                                 "大阪 11R 馬単 1-2 500\r\n"
                                 "12R 馬単 3-4 500\r\n"
                                 "浦和 13R 馬単 1-2 500\r\n"
                                 "浦和 11R 馬三 1-2 500\r\n"
                                 "浦和 11R 馬単 1-17 500\r\n"
                                 "浦和 11R 馬単 1-2 ABC\r\n"
                                 "浦和 11R 馬単 1-2 50\r\n"
                                 "浦和 11R 枠複 1-9 500\r\n"
                                 "浦和 11R 馬単 1-1 500\r\n"
                                 "浦和 11R 馬単 1-2 12.5.1 500\r\n"
                                 "浦和 11R 馬単 25:00 1-2 500\r\n"
                                 "浦和 11R 三連単 人気別 3361 500\r\n"
                                 "浦和 11R 馬単 1-2 500X\r\n"
                                 "浦和 11R 馬単 1-2 9999999999\r\n") +
                             cp932::fromUtf8("浦和 11R 単勝 1 100 ") + bad + "\r\n" +
                             std::string(2000, 'x') + "\r\n" +
                             cp932::fromUtf8(
                                 "浦和 11R 単勝 1 100 ※本命\r\n"
                                 "浦和 11R 馬単 1-2 500\r\n");
    // Bad lines never make the whole read fail; error stays empty.
    const ReadResult r = ReadBets(file, BetFileKind::Bet, {});
    EXPECT_TRUE(r.error.empty());
    BetList list;
    AddBets(list, r.bets, 0);
    EXPECT_EQ(Brief(list), (std::vector<std::string>{"大井 11 馬単 1-2 500", "浦和 11 単勝 1 100",
                                                     "浦和 11 馬単 1-2 500"}));
    const std::vector<std::pair<long, std::string>> expected = {
        {2, "empty line"},
        {3, "unknown venue \"大阪\""},
        {4, "no venue (on this line or a line before)"},
        {5, "no race (such as 11R) (race \"13R\" is not 1R to 12R)"},
        {6, "no bet type (not understood: \"馬三\")"},
        {7, "horse number 17 is not 1 to 16"},
        {8, "no stake of 100 yen or more (not understood: \"ABC\")"},
        {9, "no stake of 100 yen or more (stake \"50\" is below 100 yen)"},
        {10, "bracket 9 is not 1 to 8"},
        {11, "1-1 names one horse twice"},
        {12, "odds \"12.5.1\" are not a number from 0.1 to 999999.9"},
        {13, "time \"25:00\" is not a time of day (hh:mm)"},
        {14, "no stake of 100 yen or more (popularity rank \"3361\" is not 1 to 3360 for 三連単)"},
        {15, "no stake of 100 yen or more (stake \"500X\" is not a whole number of yen)"},
        {16, "no stake of 100 yen or more (stake \"9999999999\" is more than 99,999,900 yen)"},
        {17, "bytes that are not Shift-JIS text"},
        {18, "line of 2000 bytes; a bet line has at most 1024"},
        {19, "read, but not understood: \"※本命\""},
    };
    // ASSERT first, so the loop cannot index past the notes.
    ASSERT_EQ(r.notes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.notes[i].line, expected[i].first);
        EXPECT_EQ(r.notes[i].reason, expected[i].second) << "line " << r.notes[i].line;
        EXPECT_EQ(r.notes[i].skipped, expected[i].first != 19);
    }
    // A note keeps its line's text, as UTF-8 and without "\r\n".
    EXPECT_EQ(r.notes[1].text, "大阪 11R 馬単 1-2 500");
}

TEST(BetFile, NothingInTheListIsLost) {
    testsupport::TempFolder dir;
    BetList list;
    list.Add(betstest::Row("船橋", "1", "単勝", {"4"}, "300"));
    const KaimeYomi reader;

    // A file of bad lines only leaves the list as it was, also in mode 0.
    writeFile(dir.path() / "bad.bet", cp932::fromUtf8("大阪 11R 馬単 1-2 500\r\n"));
    // A file with no good bet leaves the list as it was, even in mode 0. Messages gives "name line
    // n: reason: text".
    KaimeYomi::Outcome o = reader.Pbet_Input(list, dir.path() / "bad.bet", 0);
    EXPECT_EQ(Brief(list), std::vector<std::string>{"船橋 1 単勝 4 300"});
    EXPECT_EQ(
        o.Messages("bad.bet"),
        std::vector<std::string>{"bad.bet line 1: unknown venue \"大阪\": 大阪 11R 馬単 1-2 500"});

    // A file in UTF-8, or one that is no bet file, is refused as a whole.
    writeFile(dir.path() / "utf8.bet", "大井 11R 馬単 1-2 500\r\n");
    // The file is refused whole, before any line is read.
    o = reader.Pbet_Input(list, dir.path() / "utf8.bet", 0);
    EXPECT_EQ(o.read.error, "the file is UTF-8 text, not Shift-JIS (CP932); save it as Shift-JIS");
    // An extension other than .bet or .csv is refused, but the test is case-insensitive, since
    // "missing.BET" gets past it to the read error.
    EXPECT_EQ(reader.Pbet_Input(list, dir.path() / "bad.txt", 0).read.error,
              "not a bet file (.bet or .csv)");
    EXPECT_EQ(reader.Pbet_Input(list, dir.path() / "missing.BET", 0).read.error,
              "the file cannot be read");
    EXPECT_EQ(list.Count(), 1);

    // Mode 1 appends, mode 0 replaces.
    writeFile(dir.path() / "good.BET", cp932::fromUtf8("大井 11R 馬単 1-2 500\r\n"));
    // Mode 1 appends after the existing row; mode 0 below replaces it.
    reader.Pbet_Input(list, dir.path() / "good.BET", 1);
    EXPECT_EQ(Brief(list), (std::vector<std::string>{"船橋 1 単勝 4 300", "大井 11 馬単 1-2 500"}));
    reader.Pbet_Input(list, dir.path() / "good.BET", 0);
    EXPECT_EQ(Brief(list), std::vector<std::string>{"大井 11 馬単 1-2 500"});
}

// The line that crosses 1800 bets is kept whole (1799 + 6 = 1805). Reading stops at the next line,
// 1801, with one note.
TEST(BetFile, RowLimits) {
    std::string file;
    for (int i = 0; i < 1799; ++i) file += "OOI 1R T 1 100\r\n";
    file += "OOI 2R U 1-2-3-4 100\r\nOOI 3R T 1 100\r\n";  // 6 bets after 1799
    const ReadResult r = ReadBets(file, BetFileKind::Bet, {});
    EXPECT_EQ(r.bets.size(), 1805u);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].line, 1801);
    EXPECT_EQ(r.notes[0].reason, "reading stopped here: a bet file gives at most 1800 bets");
    BetList list;
    // AddBets caps the list at 1800, dropping the last five.
    EXPECT_EQ(AddBets(list, r.bets, 0).added, 1800);

    // 100 bets appended to 1750 rows: 50 go in.
    BetList full;
    for (int i = 0; i < 1750; ++i) full.Add(betstest::Row("大井", "1", "単勝", {"1"}, "100"));
    const std::vector<BetRecord> hundred(r.bets.begin(), r.bets.begin() + 100);
    // Mode 1 appends; dropped counts what did not fit.
    const AddResult a = AddBets(full, hundred, 1);
    EXPECT_EQ(a.added, 50);
    EXPECT_EQ(a.dropped, 50);
    EXPECT_EQ(full.Count(), 1800);
}

// Bet_Save names the file from the meeting's date as yymmdd plus a two-digit serial. In the
// fixed-width fields, values are right-aligned and 自動 is written as "AUTO". Horse numbers are
// padded to two digits ("03-12"), but bracket numbers are not ("1-8").
TEST(BetFile, SavedFileReadsBackAndNeverOverwrites) {
    testsupport::TempFolder dir;
    const schedule::MeetingSchedule s = betstest::Schedule(dir.path(), {{"大井", 11, "15:30"}});
    // The path is built by concatenation, so the folder needs its trailing "/".
    const std::string folder = dir.path().string() + "/";

    BetList list;
    auto add = [&](BetRow r, std::string method = {}, std::string time = {}) {
        r[Method] = std::move(method);
        r[Time] = std::move(time);
        list.Add(std::move(r));
    };
    add(betstest::Row("大井", "11", "枠複", {"1", "8"}, "300"));
    add(betstest::Row("大井", "11", "馬単", {"3", "12"}, "500", "12.5"), "", "自動");
    add(betstest::Row("大井", "1", "三連単", {"1", "2", "3"}, "1000", "123456.7"), "", "15:30");
    add(betstest::Row("大井（前日）", "2", "単勝", {"5"}, "99999900"));
    add(betstest::Row("浦和", "10", "三連単", {"3360"}, "100"), "人気別");
    add(betstest::Row("浦和", "10", "馬複", {"1", "2"}, "200"), "単勝別", "自動");

    const BET読込::SaveResult saved = BET読込::Bet_Save(list, s, folder);
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(saved.path, folder + "08122501.bet");
    // The saved bytes are CP932; each line is compared after toUtf8.
    const std::string bytes = readFile(saved.path);
    // venue 16, race 2, "R  ", type 8, time 6, method 10, numbers 8, odds 8, stake 8
    const std::string blanks(12, ' ');
    EXPECT_EQ(cp932::toUtf8(bytes.substr(0, bytes.find("\r\n"))),
              "大井" + blanks + "11R  " + "枠複    " + std::string(6 + 10, ' ') + "     1-8" +
                  std::string(8, ' ') + "     300");
    EXPECT_EQ(cp932::toUtf8(BET読込::BetLine(list.Row(2))),
              "大井" + blanks + "11R  " + "馬単    " + "  AUTO" + std::string(10, ' ') +
                  "   03-12" + "    12.5" + "     500");
    EXPECT_EQ(cp932::toUtf8(BET読込::BetLine(list.Row(6))),
              "浦和" + blanks + "10R  " + "馬複    " + "  AUTO" + " 単勝別   " + "   01-02" +
                  std::string(8, ' ') + "     200");
    // Values that fill their field keep a blank before them.
    EXPECT_EQ(cp932::toUtf8(BET読込::BetLine(list.Row(3))),
              "大井" + blanks + " 1R  " + "三連単  " + " 15:30" + std::string(10, ' ') +
                  "01-02-03" + " 123456.7" + "    1000");

    BetList back;
    KaimeYomi().Pbet_Input(back, saved.path, 0);
    // Reading the saved file gives back the same rows.
    EXPECT_EQ(Brief(back), Brief(list));

    // Numbers 01 and 03 exist: the next list goes to 04, not over 03.
    writeFile(folder + "08122503.bet", "old");
    std::filesystem::remove(saved.path);
    writeFile(folder + "08122501.bet", "old");
    // The serial goes past the highest one in use, leaving "08122503.bet" untouched.
    EXPECT_EQ(BET読込::Bet_Save(list, s, folder).path, folder + "08122504.bet");
    EXPECT_EQ(readFile(folder + "08122503.bet"), "old");

    const schedule::MeetingSchedule none;
    // Without a meeting there is no date to name the file, so the save is refused with a message;
    // an empty list also fails.
    EXPECT_EQ(BET読込::Bet_Save(list, none, folder).message, "開催情報を取得してください");
    EXPECT_FALSE(BET読込::Bet_Save(BetList{}, s, folder).ok);
}

// The clock is 2009-01-07. With a meeting, the first filter uses the meeting's date (081225) and
// the second uses the current month (0901). Without one, the first filter uses today's date, and
// mode 1 gives .csv.
TEST(BetFile, OpenDialogFilters) {
    testsupport::TempFolder dir;
    clock_::SetNow([] { return clock_::MakeLocal(2009, 1, 7, 12, 0); });
    const auto withMeeting =
        BET読込::Bet_OpenFilters(betstest::Schedule(dir.path(), {{"大井", 1, "15:00"}}), 0);
    const auto without = BET読込::Bet_OpenFilters(schedule::MeetingSchedule{}, 1);
    // Resets the clock for later tests.
    clock_::SetNow(nullptr);
    ASSERT_EQ(withMeeting.size(), 3u);
    EXPECT_EQ(withMeeting[0].label, "当日ﾌｧｲﾙ (081225*.bet)");
    EXPECT_EQ(withMeeting[0].pattern, "081225*.bet");
    EXPECT_EQ(withMeeting[1].pattern, "0901*.bet");
    EXPECT_EQ(withMeeting[2].label, "全てのﾌｧｲﾙ (*.*)");
    EXPECT_EQ(without[0].label, "当日ﾌｧｲﾙ (090107*.csv)");
}
