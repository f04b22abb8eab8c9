/*
 * Checks RaceWindow, which lists a day's meetings and saved race cards, loads the chosen race into
 * its View, and reacts to clicks, popups, bet adding, archive viewing and closing. SetUp writes
 * three races of one day into the odds folder, writes an Ovatinfo schedule naming them, loads that
 * schedule, then builds and opens the window with the settings, schedule, home folder, a Ui and
 * the spy. Tests drive the window through its public indices and methods, then read its View
 * grids, the spy's recorded calls and the errors the Ui collected. Staff statistics and
 * watched-horse lookups go to the spy, which records each call and returns a tab number.
 */
#include "navigator/analysis/race_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "navigator/accounting/bet_log.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/navigator/race_files.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"

using namespace race_window;
namespace fs = std::filesystem;

namespace {

// Remembers what the window asked of the staff statistics and watched
// horses.
struct SpyLookups : RaceLookups {
    // One string per call, in call order; tests compare the whole list.
    std::vector<std::string> calls;
    void Staff_LoadMeeting(const std::vector<std::string>& m, StaffGrids&) override {
        // Records only how many meetings were passed.
        calls.push_back("meeting " + std::to_string(m.size()));
    }
    int Staff_Jockey(std::string_view name, StaffGrids&) override {
        calls.push_back("jockey " + std::string(name));
        // Returns the jockey tab so the window has a tab to bring forward.
        return オッズ読込::kJockeyTab;
    }
    int Staff_PastJockey(std::string_view name, std::string_view from, bool through,
                         StaffGrids&) override {
        // Records the name, the from-year and the tick as "on" or "off".
        calls.push_back("past jockey " + std::string(name) + " " + std::string(from) +
                        (through ? " on" : " off"));
        return オッズ読込::kJockeyTab;
    }
    int Staff_PastHorse(std::string_view name, std::string_view, bool, StaffGrids&) override {
        calls.push_back("past horse " + std::string(name));
        return オッズ読込::kHorseTab;
    }
    int Watch_Op(int op, std::string_view name, std::string_view, WatchTab&, StaffGrids&) override {
        calls.push_back("watch " + std::to_string(op) + " " + std::string(name));
        // Only kWatchSearch returns a tab; every other operation returns -1.
        return op == kWatchSearch ? オッズ読込::kHorseTab : -1;
    }
};

class RaceWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = dir_.path().string() + "/";
        settings_.OdzDir = home_ + "odds/";
        settings_.LzhDir = home_ + "lzh/";
        settings_.LogDir = home_ + "log/";
        // The unit stake that AddBets puts on each bet it adds.
        settings_.Money = 300;
        // Two meetings of 2008-12-25, races 1 and 2 at 大井, race 1 at 川崎.
        for (const auto& [venue, race] :
             std::vector<std::pair<std::string, int>>{{"大井", 1}, {"大井", 2}, {"川崎", 1}}) {
            racefiles::RacePlan p;
            p.Venue = venue;
            p.Race = race;
            p.Runners = 10;
            ASSERT_TRUE(racefiles::WriteRace(settings_.OdzDir, p));
            lines_.push_back(schedule::OvatinfoLine(
                testsupport::RaceLine(venue, race, race == 1 ? "15:30" : "16:00", "2008年12月25日")));
        }
        ASSERT_TRUE(schedule::WriteOvatinfo(home_ + "Ovatinfo.txt", lines_));
        std::vector<std::string> skipped;
        schedule_.Load(home_ + "Ovatinfo.txt", {}, skipped);
        // Three race lines make two meetings, one per venue.
        ASSERT_EQ(schedule_.Count(), 2);
        // The window keeps &spy_. window_ is declared last, so it is destroyed before the spy,
        // schedule and settings it uses.
        window_ = std::make_unique<RaceWindow>(settings_, schedule_, home_, ui(), &spy_);
        window_->Open();
    }
    Ui ui() {
        Ui u;
        // Error collects messages for later checks; Ask returns answer_ as it stands when the
        // window asks.
        u.Error = [this](const std::string& t) { errors_.push_back(t); };
        u.Ask = [this](const std::string&) { return answer_; };
        return u;
    }
    RaceWindow& w() { return *window_; }

    testsupport::TempFolder dir_;
    std::string home_;
    std::vector<std::string> lines_;
    設定::Settings settings_;
    schedule::MeetingSchedule schedule_;
    SpyLookups spy_;
    std::vector<std::string> errors_;
    bool answer_ = true;
    std::unique_ptr<RaceWindow> window_;
};

TEST_F(RaceWindowTest, OpensOnTheDaysMeetings) {
    EXPECT_EQ(w().Caption(), "オッズビュア");
    // Item 0 is the title item; each meeting key is the venue followed by the date.
    EXPECT_EQ(w().Meetings, (std::vector<std::string>{"開催馬場", "大井20081225", "川崎20081225"}));
    // A heading row plus one row per race of the day.
    EXPECT_EQ(w().MeetingList.Rows(), 4);
    EXPECT_EQ(w().MeetingList.Text(1, kMlName), "テスト特別 別定");  // from the saved race card
    EXPECT_EQ(w().MeetingList.Text(1, kMlDistance), "1600");
    EXPECT_EQ(w().MeetingList.Text(1, kMlDate), "2008/12/25");
    EXPECT_EQ(w().Year, 2008);
    EXPECT_EQ(w().View.LeftTab, オッズ読込::kMeetingTab);
    EXPECT_EQ(w().Origin, "開催オッズ");
    // Open asks for statistics of two meetings and sends watch operation 4 with an empty name.
    EXPECT_EQ(spy_.calls, (std::vector<std::string>{"meeting 2", "watch 4 "}));
    EXPECT_EQ(MeetingTooltip(w().MeetingList, 1), "大井 1R 2008/12/25 発売中 発走15:30");
}

TEST_F(RaceWindowTest, ChoosingMeetingRaceAndTimeLoadsTheRace) {
    w().ChooseMeeting(1);
    EXPECT_FALSE(w().View.Shown());  // no race chosen yet
    w().ChooseRace(2);
    ASSERT_TRUE(w().View.Shown());
    // The race name is the meeting key, "S", and the two-digit race number.
    EXPECT_EQ(w().View.Name(), "大井20081225S02");
    EXPECT_EQ(w().View.Status[0], "単複　最終オッズ");
    EXPECT_NE(w().Caption(), "オッズビュア");

    // With the tick, a time chooses the snapshot; the title items mean the
    // whole day.
    w().ClickTimeTick(true);
    EXPECT_EQ(w().HourIndex, 1);
    EXPECT_EQ(w().MinuteIndex, 1);
    w().HourIndex = 4;  // 10
    w().MinuteIndex = 7;  // 30
    w().ChooseRace(2);
    // Hour item 4 and minute item 7 give the key "1030" and the 10:30 snapshot.
    EXPECT_EQ(w().TimeKey, "1030");
    EXPECT_EQ(w().View.Status[0], "単複　10:30現在");
    // Minute item 0 is the title item, so the key becomes "2100" and the newest odds load.
    w().MinuteIndex = 0;
    w().ChooseRace(2);
    EXPECT_EQ(w().TimeKey, "2100");
    EXPECT_EQ(w().View.Status[0], "単複　最終オッズ");

    // "オッズ再読込" keeps the time key of the last choice; only the tick is
    // read anew.
    w().MinuteIndex = 7;
    w().ChooseRace(2);
    // The hour change is ignored by Reload, which keeps the "1030" key from the last ChooseRace.
    w().HourIndex = 10;  // 16
    w().Reload();
    EXPECT_EQ(w().View.Status[0], "単複　10:30現在");
    // With the tick cleared, Reload loads the newest odds.
    w().TimeTick = false;
    w().Reload();
    EXPECT_EQ(w().View.Status[0], "単複　最終オッズ");

    // Back to the title item: nothing shown.
    w().ChooseMeeting(0);
    EXPECT_EQ(w().RaceIndex, 0);
    EXPECT_FALSE(w().View.Shown());
    EXPECT_EQ(w().Caption(), "オッズビュア");
}

TEST_F(RaceWindowTest, RaceButtonsWrapAround) {
    w().ChooseMeeting(1);
    w().FirstRace();
    w().PreviousRace();
    // Stepping back from race 1 wraps to 12, and stepping on from 12 wraps to 1.
    EXPECT_EQ(w().RaceIndex, 12);
    w().NextRace();
    EXPECT_EQ(w().RaceIndex, 1);
    w().NextRace();
    EXPECT_EQ(w().RaceIndex, 2);
    EXPECT_TRUE(w().View.Shown());
    w().LastRace();
    EXPECT_EQ(w().RaceIndex, 12);
    EXPECT_FALSE(w().View.Shown());  // no such race saved
}

TEST_F(RaceWindowTest, DoubleClickOnTheMeetingListChoosesItsRace) {
    // Row 3 of the meeting list is 川崎 race 1, which becomes meeting item 2 and race 1.
    w().DoubleClick(GridId::Meetings, 3, 0);
    EXPECT_EQ(w().MeetingIndex, 2);
    EXPECT_EQ(w().RaceIndex, 1);
    EXPECT_EQ(w().View.Name(), "川崎20081225S01");
    EXPECT_TRUE(w().View.Shown());
}

TEST_F(RaceWindowTest, MarksRebuildTheMarkedTableAtOnce) {
    w().ChooseMeeting(1);
    w().ChooseRace(1);
    // The box table lists every pair of marked horses.
    w().ChooseTable(オッズ人気::kBox);
    // Column 7 of the Ninki grid toggles the ◎ mark on the clicked horse's row.
    for (int h : {2, 5, 7}) w().Click(GridId::Ninki, h, 7);
    EXPECT_EQ(w().View.Ninki.Text(5, 7), "◎");
    // The heading plus the three pairs of three marked horses.
    EXPECT_EQ(w().View.Tables().PairGrid().Rows(), 4);  // 2-5, 2-7, 5-7
    EXPECT_EQ(w().View.RightTab, オッズ読込::kMarkPairTab);
    w().Click(GridId::Ninki, 9, 7);
    // Four marked horses give 4 * 3 / 2 = 6 pairs and 4 trios, each plus a heading row.
    EXPECT_EQ(w().View.Tables().PairGrid().Rows(), 7);
    EXPECT_EQ(w().View.Tables().TripleGrid().Rows(), 5);
    // A second click takes the mark off.
    w().Click(GridId::Ninki, 9, 7);
    EXPECT_EQ(w().View.Ninki.Text(9, 7), "");
    EXPECT_EQ(w().CurrentMarks(0, 0), 3);
    // Formation: ◎ 1, ○ 3, △ 2 and 4.
    w().ChooseRace(1);  // a new race clears the marks
    EXPECT_EQ(w().CurrentMarks(0, 0), 0);
    w().ChooseTable(オッズ人気::kFormation);
    // Columns 7, 8 and 9 set ◎, ○ and △ respectively.
    w().Click(GridId::Ninki, 1, 7);
    w().Click(GridId::Ninki, 3, 8);
    w().Click(GridId::Ninki, 2, 9);
    w().Click(GridId::Ninki, 4, 9);
    const grid::Grid& t = w().View.Tables().TripleGrid();
    // ◎1 and ○3 combined with each △ horse give 1-2-3 and 1-3-4, plus the heading row.
    ASSERT_EQ(t.Rows(), 3);
    EXPECT_EQ(t.Text(1, 2), "01-02-03");
    EXPECT_EQ(t.Text(2, 2), "01-03-04");
}

TEST_F(RaceWindowTest, ClicksOnTheRaceCardAndTheAnalysis) {
    w().ChooseMeeting(1);
    w().ChooseRace(1);
    grid::Grid& card = w().View.Card;
    // 枠 keeps its colour; 騎手 turns pink and back to white.
    const auto bracket = card.At(3, 0).Back;
    // A click on the bracket column leaves its colour as it was.
    w().Click(GridId::Card, 3, 0);
    EXPECT_EQ(card.At(3, 0).Back, bracket);
    w().Click(GridId::Card, 3, 3);
    // Each click on the jockey column toggles between this pink and white.
    EXPECT_EQ(card.At(3, 3).Back, grid::Rgb(255, 192, 192));
    w().Click(GridId::Card, 3, 3);
    EXPECT_EQ(card.At(3, 3).Back, grid::kWhite);
    w().Click(GridId::Card, 3, 8);
    // A click on column 8 highlights the win odds cell.
    EXPECT_TRUE(grid::Highlighted(card.At(3, 8)));
    // The analysis' 単勝 cell toggles the highlight.
    w().Click(GridId::Ninki, 2, 1);
    EXPECT_TRUE(grid::Highlighted(w().View.Ninki.At(2, 1)));
    w().Click(GridId::Ninki, 2, 1);
    EXPECT_FALSE(grid::Highlighted(w().View.Ninki.At(2, 1)));

    // Sorting by a heading click, then a double-click on the "馬" column
    // opens the single-horse list of that row's horse.
    w().Click(GridId::Card, 0, 8);
    const int top = std::stoi(card.Text(1, 1));
    EXPECT_EQ(top, w().View.Readers().Tan.SrtTanUma(1));
    // Double-clicking row 1's horse column builds the pair table around that horse. Every row not
    // headed by the horse must contain its two-digit number in column 2.
    w().DoubleClick(GridId::Card, 1, 1);
    EXPECT_EQ(w().View.RightTab, オッズ読込::kMarkPairTab);
    const grid::Grid& pairs = w().View.Tables().PairGrid();
    for (int r = 1; r < pairs.Rows(); ++r) {
        if (pairs.Text(r, 0) == std::to_string(top)) continue;
        EXPECT_NE(pairs.Text(r, 2).find(grid::TwoDigits(top)), std::string::npos) << r;
    }

    // Clicks on a grid with only its heading row do nothing.
    EXPECT_EQ(w().Click(GridId::JockeyEntries, 0, 0), Popup::None);
}

TEST_F(RaceWindowTest, PopupsActOnTheNameOfTheLatestRightClick) {
    w().ChooseMeeting(1);
    w().ChooseRace(1);
    // The fourth argument marks a right click. It returns which popup to show and remembers the
    // clicked horse or jockey name.
    EXPECT_EQ(w().Click(GridId::Ninki, 2, 6, true), Popup::Watch);
    EXPECT_EQ(w().Horse, "ｳﾏ02");
    EXPECT_EQ(w().Click(GridId::Card, 4, 3, true), Popup::Race);
    EXPECT_EQ(w().Jockey, "騎手4");
    // Column 5 of the card offers no popup.
    EXPECT_EQ(w().Click(GridId::Card, 4, 5, true), Popup::None);
    spy_.calls.clear();
    w().OldData = true;
    // Uses the latest right-clicked name, the jockey, with the window's Year and OldData as the
    // tick.
    w().PopupPastData();
    EXPECT_EQ(spy_.calls, std::vector<std::string>{"past jockey 騎手4 2008 on"});
    EXPECT_EQ(w().View.RightTab, オッズ読込::kJockeyTab);

    w().Click(GridId::Card, 2, 2, true);
    // Adds the horse from the latest right click on row 2's name cell.
    w().PopupAddWatched();
    ASSERT_EQ(w().Watch.Items.size(), 1u);
    EXPECT_EQ(w().Watch.Items[0].Name, 受渡::Wide("ｳﾏ02"));
    // Index labels are four digits wide.
    EXPECT_EQ(w().Watch.IndexLabel, "0001");
    EXPECT_EQ(w().Watch.NameBox, "ｳﾏ02");
    // The comment box is filled with the race name.
    EXPECT_EQ(w().Watch.CommentBox, "テスト特別");
    spy_.calls.clear();
    // A double-click on the name column sends watch operation 6; on the jockey column it asks for
    // the jockey's statistics.
    w().DoubleClick(GridId::Card, 2, 2);
    w().DoubleClick(GridId::Card, 2, 3);
    EXPECT_EQ(spy_.calls, (std::vector<std::string>{"watch 6 ｳﾏ02", "jockey 騎手2"}));
}

TEST_F(RaceWindowTest, TooltipsTellTheCell) {
    w().ChooseMeeting(1);
    w().ChooseRace(1);
    w().ChooseTable(オッズ人気::kFukNinki);
    const grid::Grid& pairs = w().View.Tables().AllPairGrid();
    // Columns 3 and 9 give the same tooltip: "馬複", column 9's text, then column 3's text.
    EXPECT_EQ(w().Tooltip(GridId::AllPairs, 1, 3), "馬複 " + pairs.Text(1, 9) + " " + pairs.Text(1, 3));
    EXPECT_EQ(w().Tooltip(GridId::AllPairs, 1, 9), "馬複 " + pairs.Text(1, 9) + " " + pairs.Text(1, 3));
    const grid::Grid& triples = w().View.Tables().AllTripleGrid();
    EXPECT_EQ(w().Tooltip(GridId::AllTriples, 1, 5),
              "三連単　" + triples.Text(1, 12) + " " + triples.Text(1, 5));
    EXPECT_EQ(w().Tooltip(GridId::Ninki, 1, 12),
              "オッズ断層値（赤系は単複の数値が２以上．．．）単複ＬＨの数値、単複ＬＨの人気");
    const auto& tan = w().View.Readers().Tan;
    // Built from the win reader: win odds, place-low and place-high each padded to width 6 and
    // joined by "-", then the three ranks joined by "-". The whole string is widened and followed
    // by a trailing space.
    EXPECT_EQ(w().Tooltip(GridId::Card, 1, 0),
              受渡::Wide("1枠 1番 ｳﾏ01 " + tan.Tan(1) + " " + 受渡::Sjis_PadLeft(tan.FukL(1), 6) +
                         "-" + 受渡::Sjis_PadLeft(tan.FukH(1), 6) + " 人気" +
                         std::to_string(tan.RankTan(1)) + "-" + std::to_string(tan.RankFukL(1)) +
                         "-" + std::to_string(tan.RankFukH(1))) +
                  " ");
    // Heading cells have no tooltip.
    EXPECT_EQ(w().Tooltip(GridId::Card, 0, 0), "");
}

TEST_F(RaceWindowTest, AddsHighlightedBetsWithTheUnitStake) {
    w().ChooseMeeting(2);
    w().ChooseRace(1);
    // Highlights horse 1's win cell and cell (2, 1) of the quinella matrix, which become the two
    // bets.
    w().Click(GridId::Ninki, 1, 1);
    w().Click(GridId::Uma, 2, 1);
    // The first argument is the number of rows the bet list already holds.
    const auto rows = w().AddBets(0, clock_::MakeLocal(2008, 12, 25, 12, 0));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][bets::Venue], "川崎");
    EXPECT_EQ(rows[0][bets::Race], "1");
    EXPECT_EQ(rows[0][bets::Type], "単勝");
    EXPECT_EQ(rows[0][bets::Stake], "300");
    EXPECT_EQ(rows[1][bets::Type], "馬複");
    EXPECT_EQ(rows[1][bets::First], "1");
    EXPECT_EQ(rows[1][bets::Second], "2");
    // Adding again finds nothing: the cells are white.
    EXPECT_TRUE(w().AddBets(0, clock_::Now()).empty());
    // A full list refuses with one message.
    w().Click(GridId::Ninki, 1, 1);
    w().Click(GridId::Ninki, 2, 1);
    // Passing kMaxRows as the current count refuses every bet with a single error message.
    EXPECT_TRUE(w().AddBets(kMaxRows, clock_::Now()).empty());
    EXPECT_EQ(errors_, std::vector<std::string>{"最高 3000件です。"});
}

TEST_F(RaceWindowTest, ShowsTheDaysLoggedBetsOnTheRaceOnly) {
    // One receipt with two bets: 大井 1R win on horse 3, and 大井 2R quinella 1-2.
    ASSERT_TRUE(accounting::Log_Append(
                    settings_.LogDir,
                    accttest::Receipt("200812251500", "1",
                                      {accttest::Bet("○", "大井", "1R", "単勝", "3", "100円"),
                                       accttest::Bet("○", "大井", "2R", "馬複", "1-2", "200円")},
                                      "300円"))
                    .ok);
    w().ChooseMeeting(1);
    w().ChooseRace(1);
    const grid::Grid& log = *w().GridOf(GridId::Log);
    // Only the race 1 bet is listed: the heading plus one row.
    ASSERT_EQ(log.Rows(), 2);
    EXPECT_EQ(log.Text(0, 1), "買目");
    EXPECT_EQ(log.Text(1, 0), "単勝");
    // Column 2 shows horse 3's current win odds, here from the newest snapshot.
    EXPECT_EQ(log.Text(1, 2), racefiles::WinOdds(3, 2));
    // The other meeting's race has no logged bet: none is shown.
    w().ChooseMeeting(2);
    w().ChooseRace(1);
    EXPECT_TRUE(grid::Empty(*w().GridOf(GridId::Log)));
}

TEST_F(RaceWindowTest, PreviewTakesTheGridOfTheTabInFront) {
    w().ChooseMeeting(1);
    w().ChooseRace(1);
    w().View.RightTab = オッズ読込::kCardTab;
    RaceWindow::Preview p = w().PreviewOfTab();
    // The preview refers to the Card grid itself rather than a copy.
    EXPECT_EQ(p.Table, &w().View.Card);
    EXPECT_EQ(p.Title, "大井 01R 2008年 12月 25日 テスト特別  出馬表");
    w().View.RightTab = オッズ読込::kWideTab;
    EXPECT_EQ(w().PreviewOfTab().Table, &w().View.Matrix[matrix::kWide]);
    w().View.RightTab = オッズ読込::kAllPairTab;
    // The all-pairs tab has no grid to preview.
    EXPECT_EQ(w().PreviewOfTab().Table, nullptr);
}

TEST_F(RaceWindowTest, SavedRaceCardsAreListedByDateThenVenue) {
    racefiles::RacePlan other;
    other.Venue = "船橋";
    other.Date = "20081203";
    other.Race = 5;
    ASSERT_TRUE(racefiles::WriteRace(settings_.OdzDir, other));
    racefiles::RacePlan noOdds = other;
    noOdds.Race = 6;
    // Race 6 gets a card but no odds, so it is left out of the list.
    noOdds.Kinds = {};
    ASSERT_TRUE(racefiles::WriteRace(settings_.OdzDir, noOdds));
    // Month item 12 lists the saved December cards.
    w().MonthIndex = 12;
    w().ListCards();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(w().Meetings, (std::vector<std::string>{"開催馬場", "船橋20081203", "川崎20081225",
                                                      "大井20081225"}));
    std::vector<std::string> venues;
    for (int r = 1; r < w().MeetingList.Rows(); ++r) venues.push_back(w().MeetingList.Text(r, kMlVenue));
    // 川崎 ranks before 大井 within a day; the race without odds is left out.
    EXPECT_EQ(venues, (std::vector<std::string>{"船橋", "川崎", "大井", "大井"}));
    // The earlier race's status is "締切", and the class is shown widened.
    EXPECT_EQ(w().MeetingList.Text(1, kMlStatus), "締切");
    EXPECT_EQ(w().MeetingList.Text(1, kMlClass), 受渡::Wide("A1"));

    // Nothing for a day without cards: the list stays, the race goes.
    w().ChooseMeeting(1);
    w().ChooseRace(5);
    ASSERT_TRUE(w().View.Shown());
    // Day item 4 matches no saved card, giving one error. The list keeps its rows, Meetings keeps
    // only its title item, and the shown race is cleared.
    w().DayIndex = 4;
    w().ListCards();
    EXPECT_EQ(errors_, std::vector<std::string>{"指定ファイルが見つかりません"});
    EXPECT_EQ(w().MeetingList.Rows(), 5);
    EXPECT_EQ(w().Meetings.size(), 1u);
    EXPECT_FALSE(w().View.Shown());
}

TEST_F(RaceWindowTest, ArchivesAreViewedInTheViewingFolderAndLeftAgain) {
    // Packs each meeting of the schedule into an archive in the lzh folder.
    ASSERT_TRUE(racefiles::PackMeetings(settings_.OdzDir, settings_.LzhDir, home_, schedule_));
    // The odds folder loses the race: only the archive has it now.
    fs::remove_all(settings_.OdzDir);

    w().ListArchives();
    // One archive per meeting.
    ASSERT_EQ(w().Archives.size(), 2u);
    EXPECT_EQ(w().View.LeftTab, オッズ読込::kPastTab);
    EXPECT_EQ(w().Archives[0].Date, "2008/12/25");
    EXPECT_EQ(w().Archives[0].Weekday, "(木)");
    // Newest first, and within a day the higher venue rank: 大井, then 川崎.
    ASSERT_EQ(w().Archives[0].Venue, "大井");
    // Checks the first archive, which ExtractToViewing unpacks and then unchecks.
    w().ToggleArchive(0);
    w().ExtractToViewing();
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(w().ArchiveView);
    EXPECT_EQ(w().Origin, "保存オッズ");
    EXPECT_FALSE(w().Archives[0].Checked);
    EXPECT_EQ(w().Meetings, (std::vector<std::string>{"開催馬場", "大井20081225"}));
    w().ChooseMeeting(1);
    w().ChooseRace(2);
    ASSERT_TRUE(w().View.Shown());
    // The loaded race comes from the viewing folder under lzh/Tmp/.
    EXPECT_NE(w().View.Stem().find("/lzh/Tmp/"), std::string::npos);

    // Listing the schedule leaves archive viewing and reads the odds folder again.
    w().ListSchedule();
    EXPECT_FALSE(w().ArchiveView);
    EXPECT_EQ(w().Origin, "開催オッズ");
    w().ChooseMeeting(1);
    w().ChooseRace(2);
    EXPECT_FALSE(w().View.Shown());  // not in the odds folder any more
}

TEST_F(RaceWindowTest, ClosingKeepsPlaceLayoutsAndTick) {
    w().ChooseLayout(matrix::kUma, 4);
    w().ChooseLayout(matrix::kWide, 2);
    w().ChooseLayout(matrix::kTan3, 5);
    w().OldData = true;
    // The fields are the top, left, width and whether the place is kept. The negative top is
    // stored as 0.
    w().Close({-30, 1200, 13000, true});
    const std::string ini = 設定::TessaroIniPath(home_);
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "DenTop"), "0");
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "DenLeft"), "1200");
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "DenWidth"), "13000");
    // The quinella layout is kept under "Wide", the wide layout under
    // "UmaTan"; the trifecta layout is not kept.
    EXPECT_EQ(API::Ini_Read(ini, "Odds Viewer", "Wide"), "4");
    EXPECT_EQ(API::Ini_Read(ini, "Odds Viewer", "UmaTan"), "2");
    EXPECT_EQ(API::Ini_Read(ini, "Option", "OldData"), "1");
    // The settings object gets the quinella layout as well as the ini file.
    EXPECT_EQ(settings_.ViewerLayout[2], 4);
    // Closing ends with watch operation 5 and an empty name.
    EXPECT_EQ(spy_.calls.back(), "watch 5 ");
    // A minimised window keeps its old place.
    w().Close({500, 500, 100, false});
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "DenTop"), "0");
}

}  // namespace
