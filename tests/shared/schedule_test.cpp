/*
 * Checks the schedule layer end to end: the fixed 500-byte Ovatinfo line writer, MeetingSchedule
 * loading that groups lines into meetings and numbered races, the date and time parsers, the two
 * programs' grade rules and the venue table. The helpers build a fully filled InfoLine, join
 * formatted lines with CRLF into a file, and load it under a chosen Program and odds folder.
 * FixedClock pins clock_ so that dates without a year, and the year folder of an empty schedule,
 * do not depend on the real date. Each test writes only into its own TempDir.
 */
#include "shared/schedule/schedule.h"

#include <gtest/gtest.h>

#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/records/race_card.h"
#include "shared/records/record_file.h"
#include "shared/schedule/grade.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/venues.h"
#include "tests/shared/test_files.h"

using namespace schedule;
using namespace testfiles;

namespace {

// Only venue, race, post time, date and day group vary between calls; the three URLs carry the
// race number, so races stay distinguishable after loading. For example, race 2 gives number "2R"
// and card URL "/den?r=2".
InfoLine raceLine(std::string venue, int race, std::string post,
                  std::string date = "2008年12月25日", std::string group = "1") {
    InfoLine l;
    l.dayGroup = group;
    l.serial = "1";
    l.date = std::move(date);
    l.timeStamp = "10:30";
    l.venue = std::move(venue);
    l.venueCode = "33";
    l.round = "15";
    l.dayOfMeeting = "04";
    l.race = std::to_string(race) + "R";
    l.postTime = std::move(post);
    l.raceName = "Ｃ２ 一 二組";
    l.cardUrl = "/den?r=" + std::to_string(race);
    l.weather = "晴／良";
    l.oddsUrl = "/odds?r=" + std::to_string(race);
    l.saleStatus = "発売中";
    l.resultUrl = "/sei?r=" + std::to_string(race);
    l.column7 = "7th";
    l.meetingUrl = "/meeting";
    return l;
}

// Each formatted line is followed by CRLF, so every record takes 502 bytes (the 500 asserted in
// LineLayout plus two). BadLinesAreSkippedAndReported counts on that stride to reach a byte inside
// a given record.
std::string fileOf(const std::vector<InfoLine>& lines) {
    std::string out;
    for (const auto& l : lines) out += OvatinfoLine(l) + "\r\n";
    return out;
}

// A fresh MeetingSchedule is made on each call and Load's return value is dropped, so callers
// check Count and the skipped messages instead. With the default empty odds folder, no head counts
// are found: headCount stays "".
MeetingSchedule load(const std::string& path, std::vector<std::string>& skipped,
                     Program program = Program::Tessaro, std::string odds = {}) {
    MeetingSchedule s;
    s.Load(path, {program, std::move(odds)}, skipped);
    return s;
}

// While this object lives, clock_ reports noon on the given day. The destructor hands SetNow a
// nullptr, so the pinned date is tied to the enclosing scope.
struct FixedClock {
    explicit FixedClock(int y, int m, int d) {
        // The lambda captures by value because y, m and d are constructor parameters that are gone
        // once the constructor returns, while the lambda is called later.
        clock_::SetNow([=] { return clock_::MakeLocal(y, m, d, 12, 0); });
    }
    ~FixedClock() { clock_::SetNow(nullptr); }
};

}  // namespace

// Each case gives the byte offset and width of one field in the CP932 line. For example, the date
// "2008年12月25日" is 4 digits plus five 2-byte characters, which is 14 bytes at offset 4. The venue
// "大井" is 4 bytes padded with 9 spaces to 13, and "1R" is right-aligned in 4.
TEST(Ovatinfo, LineLayout) {
    const std::string line = OvatinfoLine(raceLine("大井", 1, "14:50"));
    ASSERT_EQ(line.size(), 500u);
    struct Case {
        long offset, width;
        const char* utf8;
    } cases[] = {
        {0, 4, "1 1 "},           {4, 14, "2008年12月25日"},
        {18, 7, " 10:30 "},       {25, 13, "大井         "},
        {38, 4, " 33 "},          {42, 5, "15 04"},
        {47, 4, "  1R"},          {51, 7, " 14:50 "},
        {58, 12, "Ｃ２ 一 二組"}, {118, 7, "/den?r="},
        {178, 6, "晴／良"},       {198, 8, "/odds?r="},
        {298, 8, "発売中  "},     {306, 7, "/sei?r="},
        {366, 6, "7th   "},       {372, 9, "/meeting "},
    };
    // The line holds CP932 bytes, so each expected UTF-8 text is converted before it is compared
    // with a byte slice.
    for (const auto& c : cases)
        EXPECT_EQ(line.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.width)),
                  cp932::fromUtf8(c.utf8))
            << "offset " << c.offset;
    // Everything after the last field is blank: 381 + 119 = 500.
    EXPECT_EQ(line.substr(381), std::string(119, ' '));

    TempDir dir;
    // A 499-byte second line makes the whole batch fail, and no file is created, not even with the
    // one good line.
    EXPECT_FALSE(WriteOvatinfo(dir / "Ovatinfo.txt", {line, line.substr(1)}));
    EXPECT_FALSE(Exists(dir / "Ovatinfo.txt"));
    ASSERT_TRUE(WriteOvatinfo(dir / "Ovatinfo.txt", {line, line}));
    EXPECT_EQ(Read(dir / "Ovatinfo.txt"), line + "\r\n" + line + "\r\n");
}

// Posts are built as "1" + (r+4) + ":00", giving 15:00, 16:00 and 17:00 for the three 大井 races;
// the 川崎 line adds race 11 at 20:50 with a different round, weather and sale status.
TEST(Schedule, MeetingsRacesAndDerivedValues) {
    TempDir dir;
    std::vector<InfoLine> lines;
    for (int r = 1; r <= 3; ++r)
        lines.push_back(raceLine("大井", r, "1" + std::to_string(r + 4) + ":00"));
    lines[1].raceName = "東京大賞典 ＪＰＮ１";
    lines[2].raceName = "スプリント(S2)";
    InfoLine kawasaki = raceLine("川崎", 11, "20:50");
    kawasaki.weather = "-／-";
    kawasaki.round = "9";
    kawasaki.saleStatus = "発売終了";
    lines.push_back(kawasaki);
    Write(dir / "Ovatinfo.txt", fileOf(lines));

    std::vector<std::string> skipped;
    const MeetingSchedule s = load(dir / "Ovatinfo.txt", skipped);
    EXPECT_TRUE(skipped.empty());
    // Meetings are numbered from 1, in the order their venue first appears.
    ASSERT_EQ(s.Count(), 2);
    const Meeting& oi = s.At(1);
    // The loader derives several values: the date is split into year, month and day; "10:30" is
    // stored as "1030"; two date spellings are built; "晴／良" is split at the full-width slash into
    // weather and going; and pageUrl is taken from the meeting URL.
    EXPECT_EQ((std::array{oi.dayGroup, oi.serial, oi.venue, oi.venueCode, oi.year, oi.month, oi.day,
                          oi.timeStamp, oi.dateSlash, oi.date, oi.weather, oi.going, oi.round,
                          oi.dayOfMeeting, oi.pageUrl}),
              (std::array<std::string, 15>{"1", "1", "大井", "33", "2008", "12", "25", "1030",
                                           "2008/12/25", "20081225", "晴", "良", "15", "04",
                                           "/meeting"}));
    EXPECT_EQ(oi.Key(), "大井20081225");
    // lastRace is the highest race number loaded, not a count of races.
    EXPECT_EQ(oi.lastRace, 3);
    const ScheduleRace* r2 = s.Race(1, 2);
    ASSERT_NE(r2, nullptr);
    // Under Tessaro, "ＪＰＮ１" yields "JPN1". saleStatus comes back without its padding, while
    // column7 keeps its trailing spaces.
    EXPECT_EQ((std::array{r2->number, r2->postTime, r2->saleStatus, r2->column7, r2->cardUrl,
                          r2->resultUrl, r2->oddsUrl, r2->grade, r2->headCount}),
              (std::array<std::string, 9>{"2R", "16:00", "発売中", "7th   ", "/den?r=2", "/sei?r=2",
                                          "/odds?r=2", "JPN1", ""}));
    // The name keeps its padding. "東京大賞典 ＪＰＮ１" is 9 double-byte characters and a space, 19 CP932
    // bytes, so 41 spaces fill the 60-byte field before the whole is converted back to UTF-8.
    EXPECT_EQ(
        r2->name.size(),
        cp932::toUtf8(cp932::fromUtf8("東京大賞典 ＪＰＮ１") + std::string(60 - 19, ' ')).size());
    EXPECT_EQ(s.Race(1, 1)->grade, "C2");
    EXPECT_EQ(s.Race(1, 3)->grade, "S2");
    // Race slots 1 to 12 always exist as objects, so an unloaded race 4 returns an empty slot.
    // Race 13 and meeting 3 are out of range and return nullptr.
    EXPECT_TRUE(s.Race(1, 1)->Exists());
    EXPECT_FALSE(s.Race(1, 4)->Exists());
    EXPECT_EQ(s.Race(1, 13), nullptr);
    EXPECT_EQ(s.Race(3, 1), nullptr);
    const Meeting& ka = s.At(2);
    EXPECT_EQ(ka.weather, "");  // "-／-" leaves weather and going alone
    EXPECT_EQ(ka.going, "");
    EXPECT_EQ(ka.round, "9");
    EXPECT_EQ(ka.lastRace, 11);
    EXPECT_EQ(s.Race(2, 11)->saleStatus, "発売終");  // the first 6 bytes

    // Quorin's grades and its end of day (all races on the first day).
    const MeetingSchedule q = load(dir / "Ovatinfo.txt", skipped, Program::Quorin);
    // Quorin gives no grade for the plain class name and maps the JPN mark to "G1".
    EXPECT_EQ(q.Race(1, 1)->grade, "");
    EXPECT_EQ(q.Race(1, 2)->grade, "G1");
    // 2105 is the last post, 20:50, plus 15 minutes, written as HHMM. With no races on another
    // day, PreviousDayClose equals the last post time, with nothing subtracted.
    EXPECT_EQ(q.EndOfDay(), 2105);
    EXPECT_EQ(q.LastPostTime(), "20:50");
    EXPECT_EQ(q.PreviousDayClose(), "20:50");
}

// Meetings merge only for consecutive lines of one venue, even across dates. In b.txt, 大井 is
// interrupted by 川崎, so 大井's second race starts a third meeting.
TEST(Schedule, GroupingByVenueAndTheOtherDay) {
    TempDir dir;
    // The same venue on two days is one meeting; ungrouped venues give three.
    Write(dir / "a.txt", fileOf({raceLine("大井", 1, "15:00"),
                                 raceLine("大井", 1, "19:58", "2008年12月26日", "2")}));
    Write(dir / "b.txt", fileOf({raceLine("大井", 1, "15:00"), raceLine("川崎", 1, "15:10"),
                                 raceLine("大井", 2, "15:30")}));
    std::vector<std::string> skipped;
    EXPECT_EQ(load(dir / "a.txt", skipped).Count(), 1);
    EXPECT_EQ(load(dir / "b.txt", skipped).Count(), 3);

    // Previous-day sales: the other day's last post time − 2 minutes.
    Write(dir / "c.txt", fileOf({raceLine("大井", 1, "15:00"), raceLine("大井", 2, "20:40"),
                                 raceLine("川崎", 1, "19:58", "2008年12月26日", "2"),
                                 raceLine("川崎", 2, "18:00", "2008年12月26日", "2"),
                                 raceLine("船橋", 1, "発走前", "2008年12月25日")}));
    // Only day group 1 counts toward the end of day: the last post is 20:40, and 20:40 + 15 gives
    // 2055. The other day's latest post is 19:58 (not its last line, 18:00), and minus 2 gives
    // 19:56. 船橋's "発走前" post time loads the race without a time and adds no message.
    const MeetingSchedule s = load(dir / "c.txt", skipped, Program::Quorin);
    EXPECT_EQ(s.EndOfDay(), 2055);
    EXPECT_EQ(s.LastPostTime(), "20:40");
    EXPECT_EQ(s.PreviousDayClose(), "19:56");
    EXPECT_TRUE(s.Race(3, 1)->Exists());
    EXPECT_FALSE(s.Race(3, 1)->HasTime());
    EXPECT_TRUE(skipped.empty());
}

TEST(Schedule, BadLinesAreSkippedAndReported) {
    TempDir dir;
    std::vector<InfoLine> lines = {raceLine("大井", 1, "15:00"),  raceLine("大井", 2, "15:30"),
                                   raceLine("大井", 13, "16:00"), raceLine("大井", 0, ""),
                                   raceLine("大井", 3, "16:30"),  raceLine("大井", 4, "17:00"),
                                   raceLine("大井", 5, "17:30")};
    lines[5].date = "未定";
    std::string file = fileOf(lines);
    // Bytes 58 to 59 of a record hold "Ｃ", so bytes 60 to 61 are "２". Overwriting them with a lead
    // byte followed by a space breaks that character but keeps the line.
    file[1 * 502 + 60] = '\x81';  // race 2's name: a broken character, still loaded
    file[1 * 502 + 61] = '\x20';
    // Offset 25 is the first byte of the venue field in the fifth record (race 3). A byte that is
    // not text there rejects the whole line.
    file[4 * 502 + 25] = '\xA0';  // race 3's venue: not text, skipped
    file += OvatinfoLine(raceLine("大井", 6, "18:00")).substr(0, 300);  // short last line
    Write(dir / "Ovatinfo.txt", file);

    std::vector<std::string> skipped;
    const MeetingSchedule s = load(dir / "Ovatinfo.txt", skipped);
    ASSERT_EQ(s.Count(), 1);
    const Meeting& m = s.At(1);
    // races is indexed by race number directly. Races 3, 4 and 6 are empty because their lines
    // were rejected, so lastRace stops at 5.
    EXPECT_TRUE(m.races[1].Exists());
    EXPECT_TRUE(m.races[2].Exists());
    EXPECT_NE(m.races[2].name.find('?'), std::string::npos);
    EXPECT_FALSE(m.races[3].Exists());
    EXPECT_FALSE(m.races[4].Exists());
    EXPECT_TRUE(m.races[5].Exists());
    EXPECT_FALSE(m.races[6].Exists());
    EXPECT_EQ(m.lastRace, 5);
    EXPECT_EQ(skipped,
              (std::vector<std::string>{
                  "Ovatinfo.txt line 2: bytes that are not Shift-JIS text read as \"?\"",
                  "Ovatinfo.txt line 3: race number 13 is not 1 to 12, skipped",
                  "Ovatinfo.txt line 5: venue, date, race or post time is not Shift-JIS text, "
                  "skipped",
                  "Ovatinfo.txt line 6: no meeting date in \"未定\", skipped",
                  "Ovatinfo.txt line 8: 300 bytes instead of 500, skipped",
              }));

    // Load on a missing file returns false and leaves the schedule with no meetings.
    MeetingSchedule none;
    EXPECT_FALSE(none.Load(dir / "missing.txt", {}, skipped));
    EXPECT_EQ(none.Count(), 0);
}

// Race cards are written into odds + "2008/" under the venue, the compact date, "S" and a
// two-digit race number; the .den checks below show that WriteDen adds that extension. headCount
// is copied from the card's Tosu, and race 3 has no card, so it gets "".
TEST(Schedule, HeadCountsFromRaceCardsAndTheYearFolder) {
    TempDir dir;
    const std::string odds = dir / "Odz/";
    std::filesystem::create_directories(odds + "2008");
    records::DenCard card;
    card.Baba = "大井";
    card.Tosu = "12";
    ASSERT_TRUE(records::WriteDen(odds + "2008/大井20081225S01", records::DenLine(card)));
    card.Tosu = "1";
    ASSERT_TRUE(records::WriteDen(odds + "2008/大井20081225S02", records::DenLine(card)));
    Write(dir / "Ovatinfo.txt", fileOf({raceLine("大井", 1, "15:00"), raceLine("大井", 2, "15:30"),
                                        raceLine("大井", 3, "16:00")}));

    std::vector<std::string> skipped;
    const MeetingSchedule t = load(dir / "Ovatinfo.txt", skipped, Program::Tessaro, odds);
    EXPECT_EQ(t.Race(1, 1)->headCount, "12");
    EXPECT_EQ(t.Race(1, 2)->headCount, "1");
    EXPECT_EQ(t.Race(1, 3)->headCount, "");
    EXPECT_TRUE(Exists(odds + "2008/大井20081225S02.den"));  // Tessaro deletes nothing

    // Loading under Quorin removes S02's card but keeps S01's. YearFolder is the odds folder plus
    // the year of the meetings.
    const MeetingSchedule q = load(dir / "Ovatinfo.txt", skipped, Program::Quorin, odds);
    EXPECT_EQ(q.Race(1, 2)->headCount, "1");
    EXPECT_FALSE(Exists(odds + "2008/大井20081225S02.den"));  // fetched again later
    EXPECT_TRUE(Exists(odds + "2008/大井20081225S01.den"));
    EXPECT_EQ(q.YearFolder(), odds + "2008/");

    // No meetings: this year's folder, created for Quorin; no odds folder: none.
    FixedClock clock(2011, 3, 4);
    const MeetingSchedule empty = load(dir / "none.txt", skipped, Program::Quorin, odds);
    EXPECT_EQ(empty.YearFolder(), odds + "2011/");
    EXPECT_TRUE(std::filesystem::is_directory(odds + "2011"));
    EXPECT_EQ(load(dir / "none.txt", skipped, Program::Quorin, dir / "nowhere/").YearFolder(), "");
}

// Today is pinned to 2009-01-02. A date without a year takes the nearest year: 12月31日 falls 2 days
// back in 2008 rather than almost a year ahead, and 1月3日 falls in 2009. Full-width digits are
// accepted, and an impossible date such as February 30 is rejected.
TEST(Schedule, DateAndTimeTexts) {
    FixedClock clock(2009, 1, 2);
    struct Case {
        const char* text;
        bool ok;
        int y, m, d;
    } cases[] = {
        {"2008年12月25日", true, 2008, 12, 25},
        {"  2008/12/25", true, 2008, 12, 25},
        {"２００８年１２月２５日", true, 2008, 12, 25},
        {"12月31日(水)", true, 2008, 12, 31},  // no year: the one nearest today
        {"1月3日(土)", true, 2009, 1, 3},
        {"2009年2月30日", false, 0, 0, 0},
        {"未定", false, 0, 0, 0},
        {"12月", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int y = 0, m = 0, d = 0;
        ASSERT_EQ(ParseDate(c.text, y, m, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ((std::array{y, m, d}), (std::array{c.y, c.m, c.d}));
        }
    }
    // ParseTime returns minutes after midnight: 10*60 + 30 = 630, and 9時05分 gives 545. MinutesOf
    // is stricter: it needs a colon and two-digit minutes, though a leading space is allowed.
    EXPECT_EQ(ParseTime(" 10:30"), 630);
    EXPECT_EQ(ParseTime("9時05分"), 545);
    EXPECT_EQ(ParseTime(""), -1);
    EXPECT_EQ(MinutesOf("20:50"), 20 * 60 + 50);
    EXPECT_EQ(MinutesOf(" 9:05"), 9 * 60 + 5);
    EXPECT_EQ(MinutesOf("2050"), -1);
    EXPECT_EQ(MinutesOf("20:5"), -1);
    EXPECT_EQ(MinutesOf(""), -1);
}

// Quorin only takes JPN marks and parenthesised S grades, so "S3" without brackets gives nothing.
// Tessaro matches class words inside the name. For "ＪＰＮ１ (S3)", Tessaro returns JPN1.
TEST(Grades, QuorinAndTessaroRules) {
    struct Case {
        const char* name;
        const char* quorin;
        const char* tessaro;
    } cases[] = {
        {"東京大賞典ＪＰＮ２", "G2", "Jpn2"},  // one word: no class word equals it
        {"東京大賞典 ＪＰＮ２", "G2", "JPN2"},
        {"羽田盃 (S1)", "S1", "S1"},
        {"スプリント(S2)", "S2", "S2"},
        {"スプリントS3オープン", "", "S3"},
        {"オープン 特別", "", "ｵｰﾌﾟﾝ"},
        {"Ｃ２ 一 二組", "", "C2"},
        {"一般 1500万", "", "1500万"},
        {"ＪＰＮ１ (S3)", "S3", "JPN1"},  // later tests win in Quorin
        {"特別", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GradeQuorin(c.name), c.quorin) << c.name;
        EXPECT_EQ(GradeTessaro(c.name), c.tessaro) << c.name;
    }
    // The class word list has a fixed length of 80, and four of its positions are spot-checked.
    const auto& words = ClassWords();
    ASSERT_EQ(words.size(), 80u);
    EXPECT_EQ(words[27], "ｵｰﾌﾟﾝ");
    EXPECT_EQ(words[28], "A1");
    EXPECT_EQ(words[59], "SP");
    EXPECT_EQ(words[79], "2400万");
}

// The default table has 25 venues numbered from 1. Fetch is true only for a known venue and an
// enabled bet type from 1 to 9, so 大井 with 10 fails.
TEST(VenueTable, DefaultFileAndBadRecords) {
    const VenueTable d = VenueTable::Default();
    ASSERT_EQ(d.Count(), 25);
    EXPECT_EQ(d.At(1).name, "北見");
    EXPECT_EQ(d.At(12).name, "大井");
    EXPECT_EQ(d.At(12).code, "33");
    EXPECT_EQ(d.At(25).name, "荒尾");
    EXPECT_EQ(d.At(25).code, "63");
    EXPECT_TRUE(d.Fetch("大井", 9));
    EXPECT_FALSE(d.Fetch("中津", 1));  // not in the table
    EXPECT_FALSE(d.Fetch("大井", 10));

    TempDir dir;
    std::vector<std::string> skipped;
    // Loading a missing table file falls back to the default without any message.
    EXPECT_EQ(VenueTable::Load(dir / "Ovatbaba.txt", skipped).Count(), 25);
    EXPECT_TRUE(skipped.empty());

    VenueTable t = VenueTable::Default();
    // Each venue has one 32-byte record per bet type, 9 per venue. Index 11*9+8 is 大井 (the twelfth
    // venue) with bet type 9. The layout is index (4), code (4), name (10), bet type right-aligned
    // (4), 9 spaces, then a one-byte flag.
    std::vector<std::string> lines = VenueTableLines(t);
    ASSERT_EQ(lines.size(), 25u * 9u);
    EXPECT_EQ(lines[11 * 9 + 8], cp932::fromUtf8("  12  33大井         9         1"));
    // Setting the last byte, the flag, to '0' disables bet type 9 for 大井.
    lines[11 * 9 + 8].back() = '0';  // 大井: no trifecta
    // A record before the first venue is ignored; an absurd index is reported.
    std::string file = "   0  99" + cp932::fromUtf8("前") + std::string(8, ' ') + "   1" +
                       std::string(9, ' ') + "1\r\n";
    file += "9999  99" + std::string(24, ' ') + "\r\n";
    for (const auto& l : lines) file += l + "\r\n";
    file += "  26  99" + cp932::fromUtf8("中津") + std::string(6, ' ') + "  12         1\r\n";
    file += "  26  99short\r\n";
    // A record of index 0 after the venues belongs to none of them.
    file += "   0  99" + cp932::fromUtf8("前") + std::string(8, ' ') + "   9" +
            std::string(9, ' ') + "1\r\n";
    Write(dir / "Ovatbaba.txt", file);
    const VenueTable loaded = VenueTable::Load(dir / "Ovatbaba.txt", skipped);
    ASSERT_EQ(loaded.Count(), 26);
    EXPECT_FALSE(loaded.Fetch("大井", 9));
    EXPECT_TRUE(loaded.Fetch("大井", 8));
    EXPECT_EQ(loaded.At(26).name, "中津");
    EXPECT_FALSE(loaded.Fetch("中津", 1));
    EXPECT_FALSE(loaded.Fetch("中津", 9));
    EXPECT_EQ(skipped,
              (std::vector<std::string>{"Ovatbaba.txt line 2: venue index out of range, skipped",
                                        "Ovatbaba.txt line 228: bet type index not 1 to 9, skipped",
                                        "Ovatbaba.txt line 229: 13 bytes instead of 32, skipped"}));
}
