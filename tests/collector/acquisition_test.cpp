// What a collection run fetches: the kinds a race offers, the marks of every
// run mode over a small schedule with saved files in every state, and the
// collection state of the paddock table.
#include "collector/schedule/acquisition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/records/odds_store.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "shared/schedule/ovatinfo.h"
#include "tests/support/odds_files.h"
#include "tests/support/race_cards.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"

using namespace collector;
using clock_::MakeLocal;
using testsupport::RaceLine;

namespace {

std::vector<int> Kinds(const KindSet& set) {
    std::vector<int> v;
    for (int k = 1; k <= 9; ++k)
        if (set[static_cast<size_t>(k)]) v.push_back(k);
    return v;
}

// The venue table with the kinds 3 to 9 of 大井 switched off.
schedule::VenueTable OiSwitchedOff(const std::string& folder) {
    std::vector<std::string> lines = schedule::VenueTableLines(schedule::VenueTable::Default());
    std::string file;
    for (std::string& l : lines) {
        const int kind = std::stoi(l.substr(18, 4));
        if (l.find(cp932::fromUtf8("大井")) == 8 && kind >= 3) l[31] = '0';
        file += l + "\r\n";
    }
    std::ofstream(folder + "/Ovatbaba.txt", std::ios::binary) << file;
    std::vector<std::string> skipped;
    return schedule::VenueTable::Load(folder + "/Ovatbaba.txt", skipped);
}

TEST(AvailableKinds, ByHeadCountAndVenueTable) {
    testsupport::TempFolder folder;
    const schedule::VenueTable all = schedule::VenueTable::Default();
    const schedule::VenueTable off = OiSwitchedOff(folder.path().string());
    const struct {
        int n;
        const schedule::VenueTable* table;
        const char* venue;
        std::vector<int> kinds;
    } cases[] = {
        {0, &all, "大井", {}},
        {1, &all, "大井", {}},
        {2, &all, "大井", {2, 8, 9}},
        {3, &all, "大井", {1, 3, 4, 8, 9}},
        {4, &all, "大井", {1, 3, 4, 5, 6, 7, 8, 9}},
        {4, &off, "大井", {1}},
        {4, &off, "川崎", {1, 3, 4, 5, 6, 7, 8, 9}},
        {4, &all, "どこか", {1}},
        {5, &off, "大井", {1, 3, 4, 5, 6, 7, 8, 9}},
        {7, &all, "大井", {1, 3, 4, 5, 6, 7, 8, 9}},
        {8, &all, "大井", {1, 3, 4, 5, 6, 7, 8, 9}},
        {9, &all, "大井", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {16, &all, "大井", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kinds(AvailableKinds(c.n, c.venue, *c.table)), c.kinds) << c.n << " " << c.venue;
}

TEST(Kinds, FilesLabelsPageCodesAndCheckBoxes) {
    const struct {
        int kind;
        const char* ext;
        const char* label;
        int pageCode;
    } cases[] = {{1, ".tan", "単勝複勝", 1}, {2, ".wak", "枠複枠単", 3}, {3, ".uma", "馬複", 5},
                 {4, ".tan2", "馬単", 6},    {5, ".wide", "ワイド", 7},  {6, ".fuk3", "三連複", 8},
                 {7, ".tan3", "三連単", 9},  {8, ".den", "出馬表", 0},   {9, ".sei", "成績", 0},
                 {0, "", "", 0},             {10, "", "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(KindExt(c.kind), c.ext) << c.kind;
        EXPECT_EQ(KindLabel(c.kind), c.label) << c.kind;
        EXPECT_EQ(KindPageCode(c.kind), c.pageCode) << c.kind;
        if (c.pageCode) {
            EXPECT_EQ(odds::Layout(*OddsKindOf(c.kind)).ext, c.ext);
        }
    }
    設定::QuorinSettings s;
    s.Kinds = {1, 0, 1, 0, 0, 0, 1, 1, 0, 1};  // .tan .uma .tan3 .den and .pay
    EXPECT_EQ(Kinds(CheckedKinds(s)), (std::vector<int>{1, 3, 7, 8}));
}

using testsupport::RaceLine;

// Two meetings: 大井 races 1 (15:00, 7 runners), 2 (15:30, 12 runners),
// 3 (16:00, no odds address); 川崎 race 1 (15:10, 10 runners). Every check
// box on, both lists on "all".
class Marks : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string home = folder.path().string();
        odds = home + "/odds/";
        std::vector<std::string> lines;
        schedule::InfoLine noOdds = RaceLine("大井", 3, "16:00");
        noOdds.oddsUrl.clear();
        for (const schedule::InfoLine& l : {RaceLine("大井", 1, "15:00"), RaceLine("大井", 2, "15:30"), noOdds,
                                            RaceLine("川崎", 1, "15:10")})
            lines.push_back(schedule::OvatinfoLine(l));
        ASSERT_TRUE(schedule::WriteOvatinfo(home + "/Ovatinfo.txt", lines));
        std::filesystem::create_directories(odds);
        std::vector<std::string> skipped;
        ASSERT_TRUE(sched.Load(home + "/Ovatinfo.txt", {schedule::Program::Quorin, odds}, skipped));
        ASSERT_EQ(sched.Count(), 2);
        sched.At(1).races[1].headCount = "7";
        sched.At(1).races[2].headCount = "12";
        sched.At(1).races[3].headCount = "12";
        sched.At(2).races[1].headCount = "10";
        choices.schedule = &sched;
        choices.venues = &venues;
        choices.oddsFolder = odds;
        choices.checked.fill(true);
        choices.meetings = {true, false, false};
        choices.races[0] = true;
    }
    std::string Stem(int meeting, int race) const { return RaceStemOf(odds, sched.At(meeting), race); }
    void SaveOdds(int meeting, int race, odds::OddsKind kind, const std::string& time) {
        testsupport::AppendSnapshots(kind, 7, Stem(meeting, race) + std::string(odds::Layout(kind).ext), {time});
    }
    void SaveCard(int meeting, int race, bool weights) {
        records::DenCard card = testsupport::TenHorseCard();
        if (weights) card.entries[0].Batai = "480";
        ASSERT_TRUE(records::WriteDen(Stem(meeting, race), records::DenLine(card)));
    }
    void SaveResult(int meeting, int race, int rows) {
        records::SeiResult sei;
        sei.Baba = "大井";
        sei.Race = "01";
        for (int i = 1; i <= rows; ++i) sei.rows.push_back({std::to_string(i), "ﾎｰｽ", "", "", ""});
        ASSERT_TRUE(records::WriteSei(Stem(meeting, race), records::SeiLine(sei)));
    }
    // The kinds marked for a race.
    std::vector<int> Marked(int mode, clock_::TimePoint now, int meeting = 1, int race = 1) {
        EXPECT_TRUE(Mark(mode, choices, now, marks));
        std::vector<int> v;
        for (int k = 1; k <= 9; ++k)
            if (marks.Marked(meeting, race, k)) v.push_back(k);
        return v;
    }
    static clock_::TimePoint At(int h, int m, int s = 0) { return MakeLocal(2024, 1, 2, h, m, s); }

    testsupport::TempFolder folder;
    std::string odds;
    schedule::MeetingSchedule sched;
    schedule::VenueTable venues = schedule::VenueTable::Default();
    Choices choices;
    AcquisitionMarks marks;
};

TEST_F(Marks, CheckedInformationByFileStateAndTime) {
    // Nothing saved, an hour before post: every odds kind the 7 runners
    // offer (no bracket), the missing card, no result yet.
    EXPECT_EQ(Marked(kModeChecked, At(14, 0)), (std::vector<int>{1, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Marked(kModeNotFinal, At(14, 0)), (std::vector<int>{1, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(marks.Marked(1, 1, 0));
    EXPECT_TRUE(marks.Marked(1, 0, 0));
    EXPECT_TRUE(marks.Marked(1, 0, 8));
    EXPECT_FALSE(marks.Marked(1, 0, 9));
    EXPECT_EQ(marks.At(1, 3, 8), "");  // no odds address: never visited
    // 大井 1R 7 and 2R 8 kinds, 川崎 1R 8 kinds, each with its race-level
    // odds mark; odds and race card marks of both meetings.
    EXPECT_EQ(marks.MarkedCount(), 8 + 9 + 9 + 4);

    // Final odds are not fetched again; odds not final are.
    SaveOdds(1, 1, odds::OddsKind::Tan, "最終オッズ");
    SaveOdds(1, 1, odds::OddsKind::Uma, "14:00現在");
    // A card without weights: again only from 55 minutes before post, and
    // no longer once it shows the weights.
    SaveCard(1, 1, false);
    EXPECT_EQ(Marked(kModeChecked, At(14, 0)), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(Marked(kModeChecked, At(14, 5)), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(Marked(kModeChecked, At(14, 6)), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    SaveCard(1, 1, true);
    EXPECT_EQ(Marked(kModeChecked, At(14, 30)), (std::vector<int>{3, 4, 5, 6, 7}));

    // The result: not before post, then until every runner has a row.
    EXPECT_EQ(Marked(kModeChecked, At(15, 0, 30)), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(Marked(kModeChecked, At(15, 1)), (std::vector<int>{3, 4, 5, 6, 7, 9}));
    EXPECT_TRUE(marks.Marked(1, 0, 9));
    SaveResult(1, 1, 6);
    EXPECT_EQ(Marked(kModeChecked, At(15, 20)), (std::vector<int>{3, 4, 5, 6, 7, 9}));
    SaveResult(1, 1, 7);
    EXPECT_EQ(Marked(kModeChecked, At(15, 20)), (std::vector<int>{3, 4, 5, 6, 7}));

    // Check boxes off: nothing of those kinds.
    choices.checked = {};
    choices.checked[3] = true;
    EXPECT_EQ(Marked(kModeChecked, At(15, 20)), (std::vector<int>{3}));
}

TEST_F(Marks, MeetingAndRaceLists) {
    choices.meetings = {false, false, true};
    EXPECT_EQ(Marked(kModeChecked, At(14, 0), 1, 1), std::vector<int>{});
    EXPECT_EQ(Marked(kModeChecked, At(14, 0), 2, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(marks.Marked(1, 0, 0));
    choices.meetings = {false, true};
    choices.races = {};
    choices.races[2] = true;
    EXPECT_EQ(Marked(kModeChecked, At(14, 0), 1, 1), std::vector<int>{});
    EXPECT_EQ(Marked(kModeChecked, At(14, 0), 1, 2).size(), 8u);
    // The per-race fetch takes the meetings of the list but all their races.
    choices.odzStart = 10;
    EXPECT_EQ(Marked(kModeDue, At(14, 55), 1, 1), (std::vector<int>{1, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Marks, WeightsAndResultsMode) {
    choices.checked = {};
    // A missing card or result needs its check box; a saved one that is not
    // final is fetched by the time rule whatever the boxes say.
    EXPECT_EQ(Marked(kModeCardResult, At(15, 5)), std::vector<int>{});
    SaveCard(1, 1, false);
    SaveResult(1, 1, 3);
    EXPECT_EQ(Marked(kModeCardResult, At(14, 0)), (std::vector<int>{9}));
    EXPECT_EQ(Marked(kModeCardResult, At(15, 5)), (std::vector<int>{8, 9}));
    choices.checked[9] = true;
    EXPECT_EQ(Marked(kModeCardResult, At(15, 15), 2, 1), (std::vector<int>{9}));
    EXPECT_EQ(Marked(kModeCardResult, At(15, 15), 1, 2), std::vector<int>{});  // 15:30 not passed
    EXPECT_TRUE(marks.Marked(2, 0, 9));
    EXPECT_FALSE(marks.Marked(2, 0, 0));
}

TEST_F(Marks, PaddockTable) {
    PaddockTable table;
    table.Rebuild(1, {}, false);  // one meeting, every cell empty
    choices.paddock = &table;
    choices.checked = {};
    table.SetCell(1, 1, 1, kCollect);
    table.SetCell(1, 1, 2, kCollect);   // the 7 runners have no bracket bets
    table.SetCell(1, 1, 3, kNotFinal);  // missing: fetched, box or not
    table.SetCell(1, 1, 4, kNotFinal);
    table.SetCell(1, 1, 5, kFinal);
    table.SetCell(1, 1, 6, kNotOffered);
    table.SetCell(1, 1, 8, kNotFinal);  // saved without weights, too early
    table.SetCell(1, 1, 9, kNotFinal);  // missing before post
    SaveOdds(1, 1, odds::OddsKind::Tan2, "最終オッズ");
    SaveCard(1, 1, false);
    EXPECT_EQ(Marked(kModePaddock, At(14, 0)), (std::vector<int>{1, 3}));
    EXPECT_EQ(Marked(kModePaddock, At(15, 1)), (std::vector<int>{1, 3, 8, 9}));
    // Only the meetings the table counts.
    table.Rebuild(1, {false, true, true, true, true, true, true, true, true, true}, false);
    EXPECT_EQ(Marked(kModePaddock, At(14, 0), 2, 1), std::vector<int>{});
    EXPECT_EQ(Marked(kModePaddock, At(14, 0), 1, 2).size(), 9u);
}

TEST_F(Marks, DueRacesFromTheLeadTimeToPost) {
    choices.odzStart = 10;
    SaveCard(1, 1, true);
    // Post 15:00, ten minutes before: odds from 14:50 to before 15:00.
    EXPECT_EQ(Marked(kModeDue, At(14, 49, 59)), std::vector<int>{});
    EXPECT_EQ(Marked(kModeDue, At(14, 50)), (std::vector<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Marked(kModeDue, At(14, 59, 59)), (std::vector<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Marked(kModeDue, At(15, 0)), std::vector<int>{});
    // Final odds are not fetched again.
    SaveOdds(1, 1, odds::OddsKind::Tan, "最終オッズ");
    EXPECT_EQ(Marked(kModeDue, At(14, 55)), (std::vector<int>{3, 4, 5, 6, 7}));
    // Cards and results of every race as in the weights and results mode.
    EXPECT_EQ(Marked(kModeDue, At(15, 1)), (std::vector<int>{9}));
    EXPECT_EQ(Marked(kModeDue, At(15, 1), 1, 2), (std::vector<int>{8}));
    EXPECT_FALSE(Mark(5, choices, At(14, 55), marks));
    EXPECT_EQ(marks.MarkedCount(), 0);
}

TEST_F(Marks, CollectionStateOfThePaddockTable) {
    PaddockTable table;
    table.Rebuild(3, {}, false);  // counted by hand: rebuilt for the schedule
    SaveOdds(1, 1, odds::OddsKind::Tan, "最終オッズ");
    SaveOdds(1, 1, odds::OddsKind::Uma, "14:00現在");
    SaveCard(1, 1, true);
    SaveResult(1, 1, 3);
    std::vector<std::string> status;
    ShowState(choices, table, [&](const std::string& s) { status.push_back(s); });
    EXPECT_TRUE(table.BySchedule());
    ASSERT_EQ(table.Meetings(), 2);
    EXPECT_EQ(status, (std::vector<std::string>{"大井 2024/01/02", "川崎 2024/01/02", ""}));
    const std::vector<std::string> race1 = {"●", "×", "△", "", "", "", "", "●", "△"};
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(table.Cell(1, 1, k), race1[static_cast<size_t>(k - 1)]) << k;
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(table.Cell(2, 1, k), "") << k;
    // A race without odds address keeps what the rebuilt table gave it.
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(table.Cell(1, 3, k), "○") << k;
}

}  // namespace
