// The rules behind the collector's main window: list texts, the check rule
// of the meeting and race lists, paddock grid presses and tooltips, the
// paddock table after the meetings were read, the browser mode label, the
// start-up checks and the version box.
#include "collector/main/window_rules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "collector/main/startup.h"
#include "shared/race/clock.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"

using namespace collector;

namespace {

// Writes three race lines (大井 races 1 and 2, 川崎 race 1) as an Ovatinfo file and loads it back, as
// the program reads schedules; skipped lines are ignored. Race 1 of meeting 1 then gets head count
// "12", which the tooltip test reads as "12頭".
schedule::MeetingSchedule TwoMeetings(const std::string& folder) {
    std::vector<std::string> lines;
    for (const auto& l :
         {testsupport::RaceLine("大井", 1, "15:00"), testsupport::RaceLine("大井", 2, "15:30"),
          testsupport::RaceLine("川崎", 1, "15:10")})
        lines.push_back(schedule::OvatinfoLine(l));
    schedule::WriteOvatinfo(folder + "/Ovatinfo.txt", lines);
    schedule::MeetingSchedule s;
    std::vector<std::string> skipped;
    s.Load(folder + "/Ovatinfo.txt", {schedule::Program::Quorin, ""}, skipped);
    s.At(1).races[1].headCount = "12";
    return s;
}

// Sets the listed slots of the ten kinds that Rebuild and RefreshPaddock take; every value must
// lie in 0 to 9.
std::array<bool, 10> Kinds(std::initializer_list<int> on) {
    std::array<bool, 10> k{};
    for (int i : on) k[static_cast<size_t>(i)] = true;
    return k;
}

}  // namespace

// The before-post list is indexed by minutes, so entry 30 reads "30分前". The hours run 10 to 21,
// and the twelve minute entries end at 55.
TEST(WindowTexts, ListsAndChoosers) {
    EXPECT_EQ(IntervalItems().size(), 25u);
    EXPECT_EQ(IntervalItems()[1], "  5 分");
    EXPECT_EQ(BeforePostItems()[0], " 0分前");
    EXPECT_EQ(BeforePostItems()[30], "30分前");
    EXPECT_EQ(HourItems().front(), "10");
    EXPECT_EQ(HourItems().back(), "21");
    EXPECT_EQ(MinuteItems().size(), 12u);
    EXPECT_EQ(MinuteItems()[11], "55");
    EXPECT_EQ(RaceListItems()[0], "全Ｒ");
    EXPECT_EQ(RaceListItems()[12], "12R");
    EXPECT_EQ(CountChooserItems()[0], "開催数");
    EXPECT_EQ(CountChooserItems()[3], "開催 (３)");

    testsupport::TempFolder folder;
    const schedule::MeetingSchedule s = TwoMeetings(folder.path().string());
    // With false, the chooser shows as many numbered slots as the count asks for (three here,
    // against two loaded meetings) instead of venues with dates.
    EXPECT_EQ(MeetingListItems(s), (std::vector<std::string>{"全馬場", "大井03日", "川崎03日"}));
    EXPECT_EQ(MeetingChooserItems(s, 2, true),
              (std::vector<std::string>{"開催馬場", "大井 2024/01/02", "川崎 2024/01/02"}));
    EXPECT_EQ(MeetingChooserItems(s, 3, false),
              (std::vector<std::string>{"開催馬場", "開催  (１)", "開催  (２)", "開催  (３)"}));
    EXPECT_EQ(MainTitle("1.2.3"), "Quorin ver 1.2.3");
}

// Item 0 is "all": ticking it clears the rest, and ticking another item clears item 0. Unticking
// touches only that item, and an index past the end changes nothing.
TEST(WindowLists, AllExcludesTheOthers) {
    struct Case {
        std::vector<bool> before;
        size_t index;
        bool checked;
        std::vector<bool> after;
    } cases[] = {
        {{true, false, false}, 2, true, {false, false, true}},  // a meeting clears "all"
        {{false, true, true}, 0, true, {true, false, false}},   // "all" clears the meetings
        {{false, true, true}, 1, false, {false, false, true}},  // unticking touches nothing else
        {{true, false, false}, 0, false, {false, false, false}},
        {{true, false}, 5, true, {true, false}},  // no such item
    };
    for (const Case& c : cases) {
        std::vector<bool> flags = c.before;
        CheckListItem(flags, c.index, c.checked);
        EXPECT_EQ(flags, c.after) << c.index << " " << c.checked;
    }
}

// PaddockPress takes meeting, kind column and race row; column 0 heads the races and row 0 the
// kinds. Kind 1 starts as "○", and SetCell adds the other marks.
TEST(PaddockGridRules, PressesAndSetAll) {
    PaddockTable t;
    t.Rebuild(2, Kinds({1}), true);
    t.SetCell(1, 3, 2, "×");
    t.SetCell(1, 3, 4, "△");
    t.SetCell(1, 3, 5, "●");

    EXPECT_FALSE(PaddockPress(t, 0, 1, 1, true));  // no meeting chosen
    EXPECT_FALSE(PaddockPress(t, 1, 0, 0, true));  // the corner
    EXPECT_FALSE(PaddockPress(t, 1, 2, 3, true));  // a "×" cell
    EXPECT_TRUE(PaddockPress(t, 1, 1, 3, true));   // "○" -> ""
    EXPECT_EQ(t.Cell(1, 3, 1), "");
    EXPECT_TRUE(PaddockPress(t, 1, 4, 3, true));  // "△" -> "○"
    EXPECT_EQ(t.Cell(1, 3, 4), "○");
    EXPECT_FALSE(PaddockPress(t, 1, 5, 3, true));   // "●" stays
    EXPECT_FALSE(PaddockPress(t, 1, 5, 3, false));  // right button on a body cell

    // Header presses work like this: a race's row sets every kind to "○" (left) or "" (right), and
    // a kind's column sets all 12 races. "×" survives both, and only the chosen meeting changes.
    EXPECT_TRUE(PaddockPress(t, 1, 0, 3, true));  // race 3: every kind but "×"
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(t.Cell(1, 3, k), k == 2 ? "×" : "○") << k;
    EXPECT_TRUE(PaddockPress(t, 1, 0, 3, false));
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(t.Cell(1, 3, k), k == 2 ? "×" : "") << k;
    EXPECT_TRUE(PaddockPress(t, 1, 2, 0, true));  // 枠連 of every race but race 3
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(t.Cell(1, r, 2), r == 3 ? "×" : "○") << r;
    EXPECT_EQ(t.Cell(2, 1, 2), "");  // the other meeting is untouched

    // Meeting 0 means every meeting, and "×" stays here too.
    PaddockSetAll(t, 2, true);
    EXPECT_EQ(t.Cell(2, 12, 9), "○");
    EXPECT_EQ(t.Cell(1, 12, 9), "");
    PaddockSetAll(t, 0, false);
    EXPECT_EQ(t.Cell(2, 12, 9), "");
    EXPECT_EQ(t.Cell(1, 3, 2), "×");
}

// Column 3 is 馬複 and row 1 is race 1. The tip joins venue, race, head count, kind and post time,
// and it is empty for a missing race or a header cell.
TEST(PaddockGridRules, TooltipOfABodyCell) {
    testsupport::TempFolder folder;
    const schedule::MeetingSchedule s = TwoMeetings(folder.path().string());
    EXPECT_EQ(PaddockTip(s.At(1), 3, 1), "大井 １Ｒ 12頭 馬複 発走１５：００");
    EXPECT_EQ(PaddockTip(s.At(1), 1, 12), "");  // no race 12
    EXPECT_EQ(PaddockTip(s.At(1), 0, 1), "");   // not a body cell
}

// RefreshPaddock grows the table to two meetings and makes it follow the schedule. Meeting 1 keeps
// its marks, even an empty one, under kinds still on, and keeps "×" everywhere; its other kind 2
// cells are empty now that kind 2 is off. The new meeting gets "○" under the kinds that are on.
TEST(PaddockGridRules, TableAfterTheMeetingsWereRead) {
    PaddockTable t;
    t.Rebuild(1, Kinds({1, 2, 3}), false);
    t.SetCell(1, 1, 1, "");
    t.SetCell(1, 1, 2, "×");
    t.SetCell(1, 1, 3, "●");
    t.SetCell(1, 1, 5, "×");
    RefreshPaddock(t, 2, Kinds({1, 3}));
    EXPECT_EQ(t.Meetings(), 2);
    EXPECT_TRUE(t.BySchedule());
    EXPECT_EQ(t.Cell(1, 1, 1), "");   // kept: its box is on
    EXPECT_EQ(t.Cell(1, 1, 2), "×");  // kept: "×"
    EXPECT_EQ(t.Cell(1, 1, 3), "●");
    EXPECT_EQ(t.Cell(1, 1, 5), "×");
    EXPECT_EQ(t.Cell(1, 2, 2), "");   // its box is off
    EXPECT_EQ(t.Cell(2, 1, 1), "○");  // a new meeting: "○" where the box is on
    EXPECT_EQ(t.Cell(2, 1, 2), "");
}

// Empty and 7000 both give IE7, and 8000 and 8888 both give IE8. Nothing stored gives "err", and
// an unknown value is shown as it stands.
TEST(WindowTexts, BrowserModeLabel) {
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {std::nullopt, "err"},     {"", "現在：ＩＥ７"},        {"7000", "現在：ＩＥ７"},
        {"8000", "現在：ＩＥ８"},  {"8888", "現在：ＩＥ８"},    {"9999", "現在：ＩＥ９"},
        {"10001", "現在：ＩＥ10"}, {"11000", "現在：ＩＥ１１"}, {"11001", "現在：Edgeモード"},
        {"12345", "現在：12345"}};
    for (const auto& [stored, label] : cases) EXPECT_EQ(BrowserModeLabel(stored), label);
}

// The text starts with the version and the program file's date, checked only up to the year's
// leading "20". It then lists both folders and one line per meeting.
TEST(WindowTexts, VersionBoxAndHiddenItems) {
    testsupport::TempFolder folder;
    const std::string dir = folder.path().string();
    const schedule::MeetingSchedule s = TwoMeetings(dir);
    // Gives VersionText a real file date to read.
    std::ofstream(dir + "/Quorin").put('x');
    const std::string text = VersionText("1.0.0", dir + "/Quorin", "/odz/", "/lzh/", s);
    EXPECT_EQ(text.rfind("ver 1.0.0 FileDate 20", 0), 0u) << text;
    EXPECT_NE(
        text.find("\n\nオッズ保存先　/odz/\n圧縮保存先　  /lzh/\n\n大井 05回 03日 2024/01/02\n"
                  "川崎 05回 03日 2024/01/02"),
        std::string::npos)
        << text;
    EXPECT_EQ(DeleteCardsCaption(true, "", clock_::MakeLocal(2024, 1, 2, 9, 0)),
              "出馬表の削除（本日24/01/02）");
    EXPECT_EQ(DeleteCardsCaption(false, dir + "/none.txt", clock_::MakeLocal(2024, 1, 2, 9, 0)),
              "出馬表の削除（開催）");
}

// Only a file named Tessaro.exe counts, so a directory called Tessaro does not, and empty folder
// entries are skipped.
TEST(Startup, TessaroBesideAndOneInstancePerFolder) {
    testsupport::TempFolder folder;
    const std::string home = folder.path().string() + "/a/", other = folder.path().string() + "/b/";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(other + "Tessaro");  // a folder is no program file
    EXPECT_FALSE(TessaroPresent({home, "", other}));
    std::ofstream(home + "Tessaro.exe").put('x');
    EXPECT_TRUE(TessaroPresent({"", home}));

    // All three locks are held until the test ends, so the second finds the first's hold on the
    // same folder. A missing folder cannot be checked and lets the program start.
    InstanceLock first, second, third;
    EXPECT_TRUE(first.Acquire(home));
    EXPECT_FALSE(second.Acquire(home));
    EXPECT_TRUE(third.Acquire(other));
    InstanceLock unknown;
    EXPECT_TRUE(unknown.Acquire(folder.path().string() + "/none/"));  // cannot tell: may start
}

TEST(Startup, WithoutAnyFileTheDefaultsHold) {
    testsupport::TempFolder folder;
    QuorinData data;
    LoadQuorin(data, folder.path().string() + "/");
    EXPECT_EQ(data.schedule.Count(), 0);
    EXPECT_EQ(data.settings.OdzDir, "");
    EXPECT_EQ(data.settings.OdzTime, 0);
    EXPECT_FALSE(data.settings.BrowserMode.has_value());
    EXPECT_EQ(data.venues.Count(), 25);
    EXPECT_EQ(OddsFolderState(""), FolderState::NotSet);
    EXPECT_EQ(OddsFolderState(folder.path().string() + "/none/"), FolderState::Missing);
    EXPECT_EQ(OddsFolderState(folder.path().string() + "/"), FolderState::Present);
    EXPECT_EQ(CreateFolderQuestion("/odz/"),
              "フォルダを作成しますか\n/odz/\nフォルダが見つかりません");
    // Loading alone must create no files.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));  // nothing written at start
    EXPECT_FALSE(
        WrittenOn(folder.path().string() + "/Ovatinfo.txt", clock_::Yyyymmdd(clock_::Now())));
}
