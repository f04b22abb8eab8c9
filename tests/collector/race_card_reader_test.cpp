// The race card reader on the stand-in service's cards and on hand-written
// cards of the forms the service does not make.
#include <gtest/gtest.h>

#include "collector/readers/race_card_reader.h"
#include "shared/race/naming.h"
#include "shared/race/width.h"
#include "shared/records/race_card.h"
#include "tests/collector/sim_pages.h"
#include "tests/support/temp_folder.h"

using namespace collector;
using namespace collecttest;
using records::DenRecord;
namespace den = records::den;

namespace {

TEST(DenBracket, TheAssociationsRuleForEveryHeadCount) {
    // Twelve runners: horses 1 to 4 each have a bracket of their own, and horses 5 to 12 share
    // brackets 5 to 8 in pairs.
    const std::vector<int> twelve = {1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8};
    // Nine runners: only horses 8 and 9 share a bracket.
    const std::vector<int> nine = {1, 2, 3, 4, 5, 6, 7, 8, 8};
    for (int h = 1; h <= 12; ++h) EXPECT_EQ(DenBracket(h, 12), twelve[static_cast<size_t>(h - 1)]) << h;
    for (int h = 1; h <= 9; ++h) EXPECT_EQ(DenBracket(h, 9), nine[static_cast<size_t>(h - 1)]) << h;
    // Sixteen runners put two horses in each bracket. For example, horse 15 gets (15 + 1) / 2 = 8.
    for (int h = 1; h <= 16; ++h) EXPECT_EQ(DenBracket(h, 16), (h + 1) / 2) << h;
    for (int n = 1; n <= 16; ++n)
        for (int h = 1; h <= n; ++h) EXPECT_EQ(DenBracket(h, n), sim::Bracket(h, n)) << h << "/" << n;
}

class Cards : public ::testing::TestWithParam<int> {};

TEST_P(Cards, TheCardTheServiceShowsBeforeAndAfterTheWeights) {
    const SimRace f = RaceWith(GetParam(), GetParam() >= 7);
    const sim::Race& race = f.R();
    const int n = f.N();
    testsupport::TempFolder folder;
    const std::string odds = folder.path().string() + "/";
    // The stem is built the same way the reader names its files, so r.file and card.Load can be
    // checked against it. The date is the fixed date of the simulated day.
    const std::string stem = race::RaceStem(odds, race::RaceName(race::MeetingKey(f.M().venue, "20240102"), race.no));
    // Reads the same race twice, at minute 600 and ten minutes before post. The second read always
    // counts as "weights", because post - 10 is never below post - 30.
    for (int minute : {600, race.post - 10}) {
        const bool weights = minute >= race.post - 30;
        // A fresh reader for each read, so Tosu() reflects only this card. Each read rewrites the
        // same .den file, and the load below sees the latest one.
        GetDen reader;
        const ReadResult r = reader.Get_Den(Parse(sim::RaceCardPage(Context(f.day, minute), f.M(), race)), odds);
        ASSERT_TRUE(r.Saved()) << r.Text();
        EXPECT_EQ(r.file, stem + ".den");
        EXPECT_EQ(reader.Tosu(), n);
        DenRecord card;
        ASSERT_TRUE(card.Load(stem));
        EXPECT_EQ(card.Tosu(), n);
        EXPECT_EQ(card.Kakutei(), weights);
        EXPECT_EQ(card.Text(den::Baba), f.M().venue);
        // The race number takes two digits, so race 9 is stored as "09".
        EXPECT_EQ(card.Text(den::Race), (race.no < 10 ? "0" : "") + std::to_string(race.no));
        EXPECT_EQ(card.Text(den::Turf), race.surface);
        EXPECT_EQ(std::stoi(card.Text(den::Kyori)), race.distance);
        // The distance is padded to four characters, so 800 m is stored as "0800" (see the third
        // hand-written case).
        EXPECT_EQ(card.Text(den::Kyori).size(), 4u);
        // The record splits the eight-digit date across the RightLeft and Jump fields; joined
        // together they give it back.
        EXPECT_EQ(card.Text(den::RightLeft) + card.Text(den::Jump), "20240102");
        EXPECT_EQ(card.Text(den::Start), sim::Hhmm(race.post));
        // Sara is the first word of the conditions and Futan the last. For "アラ系 4歳以上 ハンデ" these
        // are "アラ系" and "ハンデ".
        EXPECT_EQ(card.Text(den::Sara), race.conditions.substr(0, race.conditions.find(' ')));
        EXPECT_EQ(card.Text(den::Futan), race.conditions.substr(race.conditions.rfind(' ') + 1));
        // Turf keeps "芝"; any other surface becomes the half-width "ﾀﾞ". For example, 800 m on
        // dirt gives "ﾀﾞ800m".
        const std::string course = (race.surface == "芝" ? "芝" : "ﾀﾞ") + std::to_string(race.distance) + "m";
        EXPECT_EQ(card.Text(den::Hondai), race.name + " " + race.conditions + " " + course);
        if (race.name.rfind("第", 0) == 0) {
            // substr(3) skips the three UTF-8 bytes of "第", so stoi reads the number that follows:
            // "第12回" gives 12.
            EXPECT_EQ(std::stoi(card.Text(den::Kai)), std::stoi(race.name.substr(3)));
            EXPECT_EQ(card.Text(den::Grade), race.cls);  // "(S2)" in the name
        } else {
            EXPECT_EQ(card.Text(den::Kai), "");
            EXPECT_EQ(card.Text(den::Joken), race.cls);  // "C3" as a word of the name
        }
        for (const sim::Horse& h : race.horses) {
            // A horse that is out at this minute gets blank weight cells, and "出走" plus its
            // scratch kind in place of its trainer.
            const bool out = h.OutAt(minute);
            EXPECT_EQ(card.Entry(h.no, den::Wak), std::to_string(h.waku));
            EXPECT_EQ(card.Entry(h.no, den::Uma), std::to_string(h.no));
            EXPECT_EQ(card.Entry(h.no, den::Bamei), 受渡::Narrow(h.name));
            EXPECT_EQ(card.Entry(h.no, den::Age), h.sexAge);
            // Compared as numbers, so the stored "56.0" matches a carried weight of 56.
            EXPECT_EQ(std::stod(card.Entry(h.no, den::Juryo)), h.carried);
            EXPECT_EQ(card.Entry(h.no, den::Kisi), h.jockey);
            EXPECT_EQ(card.Entry(h.no, den::Batai), weights && !out ? std::to_string(h.weight) : "");
            EXPECT_EQ(card.Entry(h.no, den::Zogen), weights && !out ? h.change : "");
            EXPECT_EQ(card.Entry(h.no, den::Column7), out ? "出走" + h.scratchKind : h.trainer);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runners, Cards, ::testing::Values(5, 9, 12, 16));

// Builds a minimal race card page. It has a venue selector, a header row (venue, date, meeting,
// day, race 11R, name, conditions, course, runner count) and a runner table. Venue, date and race
// are fixed, so every card built here saves to the same stem.
std::string Card(const std::string& name, const std::string& course, const std::string& entries,
                 const std::string& runners = "3頭") {
    return "<html><body><div>出馬表</div><table class=\"tbl_01 tbl_01_sub\"><tr><td><select name=\"PLACE\">"
           "<option value=\"1\">大井</option></select></td></tr>"
           "<tr><td>大井</td><td>2024年1月2日</td><td>第5回</td><td>第3日</td><td>11R</td><td>" +
           name + "</td><td>x</td><td>アラ系 4歳以上 ハンデ</td><td>" + course + "</td><td>" + runners +
           "</td></tr></table><table><tr><td>出 走 表</td></tr>"
           "<tr><th>馬番</th><th>馬名</th></tr>" + entries + "</table></body></html>";
}

// Three runners. Horse 1 has a "△" before the jockey and a "＋4" weight change. Horse 3 is
// scratched, with empty weight cells and "出走取消" in the last column.
const char kThree[] =
    "<tr><td>1</td><td>イチ</td><td>牡4</td><td>56.0</td><td>△山田</td><td>480</td><td>＋4</td><td>師</td></tr>"
    "<tr><td>2</td><td>ニ</td><td>牝3</td><td>54.0</td><td>佐藤</td><td>430</td><td>±0</td><td>師</td></tr>"
    "<tr><td>3</td><td>サン</td><td>セ5</td><td>57.0</td><td>鈴木</td><td></td><td></td><td>出走取消</td></tr>";

TEST(GetDen, GradeTitleCourseAndPostTimeOfHandWrittenCards) {
    testsupport::TempFolder folder;
    const std::string odds = folder.path().string() + "/";
    const std::string stem = odds + "2024/大井20240102S11";
    // Each case gives the name and course cells, then the expected Grade, Joken, Start, Turf and
    // Kyori fields.
    struct {
        const char* name;
        const char* course;
        const char* grade;
        const char* joken;
        const char* start;
        const char* turf;
        const char* kyori;
    } cases[] = {
        // "G1" is looked for first and lies inside "BG1".
        {"第12回 ＢＧ１ 帝王賞", "ダ2000m 左 発走時刻 20:10", "G1", "BG1", "20:10", "ダ", "2000"},
        {"ＪＰＮ２ 特別", "芝1600m 右 締切時刻 15:28 発走時刻 15:30", "JPN2", "JPN2", "15:30", "芝", "1600"},
        {"一般 Ｃ２", "ダ800m", "", "C2", "", "ダ", "0800"},
    };
    // Every case rewrites the same file, so loading right after each read checks that case alone.
    for (const auto& c : cases) {
        GetDen reader;
        const ReadResult r = reader.Get_Den(Parse(Card(c.name, c.course, kThree)), odds);
        ASSERT_TRUE(r.Saved()) << r.Text();
        DenRecord card;
        ASSERT_TRUE(card.Load(stem));
        EXPECT_EQ(card.Text(den::Grade), c.grade) << c.name;
        EXPECT_EQ(card.Text(den::Joken), c.joken) << c.name;
        EXPECT_EQ(card.Text(den::Start), c.start) << c.name;
        EXPECT_EQ(card.Text(den::Turf), c.turf) << c.name;
        EXPECT_EQ(card.Text(den::Kyori), c.kyori) << c.name;
        EXPECT_EQ(card.Text(den::Sara), "アラ系");
        EXPECT_EQ(card.Text(den::Futan), "ハンデ");
    }
    // After the loop the file holds the last case. Hondai joins the name, the conditions and the
    // course with spaces, and the course turns into "ﾀﾞ800m". The name keeps its full-width "Ｃ２",
    // while Joken held the narrow "C2".
    DenRecord card;
    ASSERT_TRUE(card.Load(stem));
    EXPECT_EQ(card.Text(den::Hondai), "一般 Ｃ２ アラ系 4歳以上 ハンデ ﾀﾞ800m");
    // "＋4" does not start horse 4; a 3-horse card leaves 13 entries blank.
    EXPECT_EQ(card.Tosu(), 3);
    EXPECT_EQ(card.Entry(1, den::Zogen), "＋4");
    // Minarai takes the "△" mark at the front of horse 1's jockey cell.
    EXPECT_EQ(card.Minarai(1), "△");
    EXPECT_EQ(card.Entry(3, den::Column7), "出走取消");
    // Every byte from the start of entry 4 to the end of the line is a space.
    EXPECT_EQ(std::string(card.Bytes().substr(static_cast<size_t>(den::EntryBase(4)))),
              std::string(static_cast<size_t>(den::kLineLength - den::EntryBase(4)), ' '));
}

TEST(GetDen, ALongTitleDropsTheConditionsThenTheCourse) {
    testsupport::TempFolder folder;
    const std::string odds = folder.path().string() + "/";
    // Byte counts are in CP932, where kanji and full-width letters take two bytes. "第1回 " is 6
    // bytes, plus 40 for the Ns and 38 for the nineteen full-width letters, giving 84. The
    // conditions with their leading space take 22 bytes, and " ﾀﾞ1400m" takes 8.
    const std::string name = "第1回 " + std::string(40, 'N');
    GetDen reader;
    ASSERT_TRUE(reader.Get_Den(Parse(Card(name + "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳ", "ダ1400m", kThree)), odds).Saved());
    DenRecord card;
    ASSERT_TRUE(card.Load(odds + "2024/大井20240102S11"));
    // 84 bytes of name: the conditions (22 more) do not fit, the course (8) does.
    EXPECT_EQ(card.Text(den::Hondai), name + "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳ ﾀﾞ1400m");
    // Kai is zero-padded to three digits, so "第1回" gives "001".
    EXPECT_EQ(card.Text(den::Kai), "001");
}

TEST(GetDen, ACardCutShortOrWithoutHeaderIsNotWrittenAndTosuStays) {
    testsupport::TempFolder folder;
    const std::string odds = folder.path().string() + "/";
    GetDen reader;
    // A good card first, so that there is a saved file and a Tosu for the failed reads to leave
    // alone.
    ASSERT_TRUE(reader.Get_Den(Parse(Card("一般", "ダ1400m", kThree)), odds).Saved());
    EXPECT_EQ(reader.Tosu(), 3);
    // The header counts five runners, the table stops at three.
    EXPECT_EQ(reader.Get_Den(Parse(Card("一般", "ダ1400m", kThree, "5頭")), odds).status,
              ReadStatus::Incomplete);
    // A table with no runner rows at all is also Incomplete.
    EXPECT_EQ(reader.Get_Den(Parse(Card("一般", "ダ1400m", "")), odds).status, ReadStatus::Incomplete);
    std::string noVenue = Card("一般", "ダ1400m", kThree);
    // The first "<td>大井</td>" is the venue cell of the header row; the selector option has no td.
    // Blanking it leaves a card without a venue.
    noVenue.replace(noVenue.find("<td>大井</td>"), std::string("<td>大井</td>").size(), "<td></td>");
    EXPECT_EQ(reader.Get_Den(Parse(noVenue), odds).status, ReadStatus::NotThePage);
    // None of the failed reads changes the reader's count or the saved card.
    EXPECT_EQ(reader.Tosu(), 3);
    DenRecord card;
    ASSERT_TRUE(card.Load(odds + "2024/大井20240102S11"));
    EXPECT_EQ(card.Tosu(), 3);
}

}  // namespace
