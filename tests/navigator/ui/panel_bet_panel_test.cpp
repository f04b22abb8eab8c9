// The bet panel offscreen, through its lists, check boxes and keys: bets of
// every type built from the selections, the stake rules, the keypad, rows
// put back into the panel, and the choices kept in "Tessaro.ini".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <set>

#include "navigator/bets/bet_list.h"
#include "navigator/ui/panels/bet_panel.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/navigator/ui/panel_test_support.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"

using namespace navigator;
using paneltest::Child;

namespace {

// Tests the bet panel offscreen, built over a PanelHost that points at a bet list, settings, ini
// path and schedule owned by the fixture. The host's callbacks count list refreshes and collect
// status and message texts for the tests to check. Tests set lists, combo boxes and check boxes by
// object name and press buttons or call panel methods. They then read rows back from list_, whose
// Row is one-based, and read stored choices from the ini. make() rebuilds the panel over freshly
// loaded settings to stand in for a new start; settings must be loaded before it.
class BetPanelTest : public ::testing::Test {
  protected:
    BetPanelTest() {
        folder_ = temp_.path().string() + "/";
        ini_ = 設定::TessaroIniPath(folder_);
        設定::Settings_Load(settings_, folder_, "1.0.0");
        make();
    }

    void make() {
        // The old panel goes before the new one is built, so only one panel at a time works over
        // the shared list and settings.
        panel_.reset();
        PanelHost host;
        host.list = &list_;
        host.settings = &settings_;
        host.settingsFile = ini_;
        host.schedule = &schedule_;
        // The count is only checked for being above zero after building bets.
        host.listChanged = [this] { ++refreshed_; };
        host.status = [this](const std::string& s) { status_.push_back(s); };
        host.message = [this](const std::string& s) { messages_.push_back(s); };
        panel_ = std::make_unique<BetPanel>(host);
    }

    QListWidget* list(const char* name) { return Child<QListWidget>(panel_.get(), name); }
    QComboBox* combo(const char* name) { return Child<QComboBox>(panel_.get(), name); }
    QCheckBox* check(const char* name) { return Child<QCheckBox>(panel_.get(), name); }
    void click(const char* name) { Child<QPushButton>(panel_.get(), name)->click(); }

    // 大井 race `race` only.
    void chooseRace(int race) {
        // The region is chosen before the venue because the venue list depends on it. The
        // selection is cleared and the race row is made both current and selected, leaving exactly
        // one race; row race-1 holds race number race.
        list("regionList")->setCurrentRow(2);  // 関東
        list("venueList")->setCurrentRow(2);   // 大井
        QListWidget* races = list("raceList");
        races->clearSelection();
        races->setCurrentRow(race - 1);
        races->item(race - 1)->setSelected(true);
    }
    void numbers(const char* name, std::set<int> on) {
        // Every row is set, so numbers not in on become unchecked and an empty set clears the
        // list; number n is row n-1.
        QListWidget* l = list(name);
        for (int r = 0; r < l->count(); ++r)
            l->item(r)->setCheckState(on.count(r + 1) ? Qt::Checked : Qt::Unchecked);
    }
    // Rows as "type a-b-c" in list order.
    std::vector<std::string> combos() const {
        // Joins the type and the non-empty number columns, for example "馬単 1-2" or "三連単 1-2-3".
        std::vector<std::string> out;
        for (const auto& r : list_.Rows()) {
            std::string s = r[bets::Type] + " " + r[bets::First];
            if (!r[bets::Second].empty()) s += "-" + r[bets::Second];
            if (!r[bets::Third].empty()) s += "-" + r[bets::Third];
            out.push_back(s);
        }
        return out;
    }
    std::string stored(const char* section, const char* key) const {
        return API::Ini_Read(ini_, section, key);
    }

    testsupport::TempFolder temp_;
    std::string folder_, ini_;
    設定::Settings settings_;
    bets::BetList list_;
    schedule::MeetingSchedule schedule_;
    std::unique_ptr<BetPanel> panel_;
    int refreshed_ = 0;
    std::vector<std::string> status_, messages_;
};

struct BuildCase {
    const char* name;
    // Row index in typeList, 0 for 単勝 through 8 for 三連単.
    int type;  // position in the type list
    bool box, ura;
    // Numbers for lists A, B and C; entries in a list the type disables have no effect, as the win
    // case with B {5} shows.
    std::set<int> a, b, c;
    std::vector<std::string> rows;
};

TEST_F(BetPanelTest, BuildsTheBetsOfEveryTypeFromTheSelections) {
    // Notable cases: a bracket pair may repeat a number (3-3) but a box with one entry yields
    // nothing; wide drops 7-7; and "裏目" on 三連単 swaps the second and third places.
    const BuildCase cases[] = {
        {"win", 0, false, false, {1, 2}, {5}, {}, {"単勝 1", "単勝 2"}},
        {"place box", 1, true, false, {4}, {}, {}, {"複勝 4"}},
        {"bracket pair same", 2, false, false, {3}, {3}, {}, {"枠複 3-3"}},
        {"bracket box one entry", 2, true, false, {3}, {}, {}, {}},
        {"bracket exacta", 3, false, false, {1}, {2, 8}, {}, {"枠単 1-2", "枠単 1-8"}},
        {"quinella box", 4, true, false, {1, 2, 3}, {}, {}, {"馬複 1-2", "馬複 1-3", "馬複 2-3"}},
        {"wide", 5, false, false, {7}, {7, 9}, {}, {"ワイド 7-9"}},
        {"exacta reversed",
         6,
         false,
         true,
         {1},
         {2, 3},
         {},
         {"馬単 1-2", "馬単 2-1", "馬単 1-3", "馬単 3-1"}},
        {"trio box",
         7,
         true,
         false,
         {1, 2, 3, 4},
         {},
         {},
         {"三連複 1-2-3", "三連複 1-2-4", "三連複 1-3-4", "三連複 2-3-4"}},
        {"trifecta formation reversed",
         8,
         false,
         true,
         {1},
         {2},
         {3, 4},
         {"三連単 1-2-3", "三連単 1-3-2", "三連単 1-2-4", "三連単 1-4-2"}},
    };
    // The list is emptied and the race chosen again each time, so each case's rows stand alone;
    // every row gets the default stake of 100.
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        list_.Clear();
        chooseRace(11);
        list("typeList")->setCurrentRow(c.type);
        check("boxCheck")->setChecked(c.box);
        check("uraCheck")->setChecked(c.ura);
        numbers("numberListA", c.a);
        numbers("numberListB", c.b);
        numbers("numberListC", c.c);
        click("addButton");
        EXPECT_EQ(combos(), c.rows);
        for (const auto& r : list_.Rows()) {
            EXPECT_EQ(r[bets::Venue], "大井");
            EXPECT_EQ(r[bets::Race], "11");
            EXPECT_EQ(r[bets::Stake], "100");
        }
    }
    // A box of every exacta order with "裏目": all 24 ordered triples.
    list_.Clear();
    // Lists B and C still hold the previous case's numbers, but with box on only list A counts: 4
    // × 3 × 2 = 24 ordered triples.
    list("typeList")->setCurrentRow(8);
    check("boxCheck")->setChecked(true);
    check("uraCheck")->setChecked(true);
    numbers("numberListA", {1, 2, 3, 4});
    click("addButton");
    EXPECT_EQ(list_.Count(), 24);
    EXPECT_GT(refreshed_, 0);
}

TEST_F(BetPanelTest, NumberListsFollowTypeMethodAndBox) {
    struct Case {
        // Type row, method index, box state, and whether lists A, B and C should be enabled.
        int type, method;
        bool box;
        bool a, b, c;
    } cases[] = {
        {0, 0, false, true, false, false},  // 単勝
        {4, 0, false, true, true, false},   // 馬複
        {7, 0, false, true, true, true},    // 三連複
        {8, 1, false, true, false, false},  // 三連単 by popularity
        {8, 0, true, true, false, false},   // 三連単 box
    };
    for (const Case& c : cases) {
        list("typeList")->setCurrentRow(c.type);
        combo("methodList")->setCurrentIndex(c.method);
        check("boxCheck")->setChecked(c.box);
        EXPECT_EQ(list("numberListA")->isEnabled(), c.a) << c.type;
        EXPECT_EQ(list("numberListB")->isEnabled(), c.b) << c.type;
        EXPECT_EQ(list("numberListC")->isEnabled(), c.c) << c.type;
    }
}

TEST_F(BetPanelTest, PreviousDayTimesAndSeveralRaces) {
    list("regionList")->setCurrentRow(2);
    // Races 3 and 5 (rows 2 and 4) are selected together, so each add makes one row per race.
    list("venueList")->setCurrentRow(1);  // 船橋
    QListWidget* races = list("raceList");
    races->clearSelection();
    races->item(2)->setSelected(true);
    races->item(4)->setSelected(true);
    list("typeList")->setCurrentRow(0);
    numbers("numberListA", {6});
    // The previous-day check puts "（前日）" after the venue name.
    check("previousDayCheck")->setChecked(true);

    // A manual time needs hour and minute: nothing is added.
    combo("timeList")->setCurrentIndex(2);
    // Time index 2 is a manual time, and hour index 0 leaves the hour unset, so the add is refused
    // with a message.
    combo("hourList")->setCurrentIndex(0);
    click("addButton");
    EXPECT_EQ(list_.Count(), 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "投票時間を指定してください");

    // Hour index 6 is 15 and minute index 7 is 30, giving "15:30".
    combo("hourList")->setCurrentIndex(6);    // 15
    combo("minuteList")->setCurrentIndex(7);  // 30
    click("addButton");
    // Time index 1 stores "自動"; method 単勝別 then replaces the time text with its own name.
    combo("timeList")->setCurrentIndex(1);
    click("addButton");
    combo("timeList")->setCurrentIndex(0);
    combo("methodList")->setCurrentIndex(2);  // 単勝別
    click("addButton");
    // Three adds over two races make six rows, each add's rows in race order.
    ASSERT_EQ(list_.Count(), 6);
    const std::vector<std::string> expected = {
        "船橋（前日） 3 単勝 6 100 15:30",  "船橋（前日） 5 単勝 6 100 15:30",
        "船橋（前日） 3 単勝 6 100 自動",   "船橋（前日） 5 単勝 6 100 自動",
        "船橋（前日） 3 単勝 6 100 単勝別", "船橋（前日） 5 単勝 6 100 単勝別",
    };
    EXPECT_EQ(betstest::Brief(list_), expected);
}

TEST_F(BetPanelTest, ChoicesAreStoredAtOnceAndComeBack) {
    list("regionList")->setCurrentRow(3);  // 中部
    list("venueList")->setCurrentRow(2);   // 名古屋
    list("raceList")->setCurrentRow(7);
    list("typeList")->setCurrentRow(6);
    combo("methodList")->setCurrentIndex(1);
    combo("timeList")->setCurrentIndex(1);
    combo("ruleList")->setCurrentIndex(2);
    // Each choice was written as soon as it was made: BetList0 to BetList3 hold the region, venue,
    // race and type rows, BetTohyo0 and BetTohyo1 the method and time, and MoneyPay the rule.
    EXPECT_EQ(stored("Bet Option", "BetList0"), "3");
    EXPECT_EQ(stored("Bet Option", "BetList1"), "2");
    EXPECT_EQ(stored("Bet Option", "BetList2"), "7");
    EXPECT_EQ(stored("Bet Option", "BetList3"), "6");
    EXPECT_EQ(stored("Bet Option", "BetTohyo0"), "1");
    EXPECT_EQ(stored("Bet Option", "BetTohyo1"), "1");
    EXPECT_EQ(stored("Bet Money", "MoneyPay"), "2");

    // A new start shows them.
    settings_ = {};
    // The settings are emptied before loading, so everything shown next comes from the file.
    設定::Settings_Load(settings_, folder_, "1.0.0");
    make();
    EXPECT_EQ(list("regionList")->currentRow(), 3);
    EXPECT_EQ(list("venueList")->currentItem()->text().toStdString(), "名古屋");
    EXPECT_EQ(list("raceList")->selectedItems().size(), 1);
    EXPECT_EQ(list("raceList")->item(7)->isSelected(), true);
    EXPECT_EQ(list("typeList")->currentRow(), 6);
    EXPECT_EQ(combo("methodList")->currentIndex(), 1);
    EXPECT_EQ(combo("timeList")->currentIndex(), 1);
    EXPECT_EQ(combo("ruleList")->currentIndex(), 2);

    // The remembered venue lies beyond a shorter region: the first venue.
    list("regionList")->setCurrentRow(0);
    // Venue row 20 exists in region 0; region 3 has fewer venues, so switching back falls to its
    // first venue.
    list("venueList")->setCurrentRow(20);
    list("regionList")->setCurrentRow(3);
    EXPECT_EQ(list("venueList")->currentRow(), 0);

    // "選択解除" keeps only the remembered race.
    list("raceList")->item(1)->setSelected(true);
    // An extra race and two numbers are added so that "選択解除" visibly removes them, keeping only
    // race row 7, which was stored as BetList2.
    numbers("numberListA", {1, 2});
    click("clearSelectionButton");
    EXPECT_EQ(list("raceList")->selectedItems().size(), 1);
    EXPECT_TRUE(list("raceList")->item(7)->isSelected());
    EXPECT_EQ(list("numberListA")->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(BetPanelTest, KeypadSetsUnitStakeAndAllocation) {
    auto* display = Child<QLineEdit>(panel_.get(), "keypadDisplay");
    auto* money = Child<QLineEdit>(panel_.get(), "moneyField");
    auto* sum = Child<QLineEdit>(panel_.get(), "moneySumField");
    EXPECT_EQ(money->text(), "100");
    EXPECT_EQ(sum->text(), "10000");
    EXPECT_EQ(sum->toolTip().toStdString(), "10,000円");

    // "単価変更" with an empty display stores 100.
    click("unitStakeButton");
    // With nothing on the keypad, the unit stake is stored as 100.
    EXPECT_EQ(stored("Bet Money", "Money"), "100");
    click("key０");
    EXPECT_EQ(display->text(), "1");
    click("keyC");
    EXPECT_EQ(display->text(), "");
    // The display counts hundreds. 3, 00, 5 and 7 make "30057", which is 3,005,700 yen; the final
    // 1 would be a sixth digit.
    for (const char* k : {"key３", "key00", "key５", "key７", "key１"}) click(k);
    EXPECT_EQ(display->text(), "30057");  // a sixth digit is ignored
    EXPECT_EQ(display->toolTip().toStdString(), "3,005,700円");
    EXPECT_EQ(panel_->KeypadYen(), 3005700);
    // Out of 100 .. 99900: 100.
    click("unitStakeButton");
    // 3,005,700 lies outside 100 to 99900, so the unit stake becomes 100.
    EXPECT_EQ(money->text(), "100");

    // Checked rows take the unit stake and lose their check marks.
    for (int i = 0; i < 3; ++i) list_.Add(betstest::Row("大井", "1", "単勝", {"1"}, "100"));
    // Rows 1 and 3 are checked; only they take the 2500 from keys 2 and 5, they lose their check
    // marks, and row 2 keeps 100.
    list_.Row(1).checked = list_.Row(3).checked = true;
    click("keyC");
    for (const char* k : {"key２", "key５"}) click(k);
    click("unitStakeButton");
    EXPECT_EQ(money->text(), "2500");
    EXPECT_EQ(settings_.Money, 2500);
    EXPECT_EQ(stored("Bet Money", "Money"), "2500");
    EXPECT_EQ(list_.Row(1)[bets::Stake], "2500");
    EXPECT_EQ(list_.Row(2)[bets::Stake], "100");
    EXPECT_EQ(list_.Row(3)[bets::Stake], "2500");
    EXPECT_FALSE(list_.Row(1).checked);

    // "配分変更" without "一括変更": only the amount in use.
    Child<QCheckBox>(panel_.get(), "applyToCheckedCheck")->setChecked(false);
    // With "一括変更" off, keys 5 and 00 make 50000 for MoneySum only; checked row 2 keeps its empty
    // target and its check mark.
    list_.Row(2).checked = true;
    click("keyC");
    for (const char* k : {"key５", "key00"}) click(k);
    click("allocationButton");
    EXPECT_EQ(sum->text(), "50000");
    EXPECT_EQ(stored("Bet Money", "MoneySum"), "50000");
    EXPECT_TRUE(list_.Row(2)[bets::Target].empty());
    EXPECT_TRUE(list_.Row(2).checked);
}

TEST_F(BetPanelTest, StakeRulesOfTheContentCheckAndTheEditMenu) {
    // Rows made with "計算 有効" carry the rule and the amount.
    chooseRace(5);
    // With "計算 有効" and rule index 1, the target is MoneySum's default 10000.
    list("typeList")->setCurrentRow(0);
    numbers("numberListA", {1, 2, 3, 4});
    check("calcCheck")->setChecked(true);
    combo("ruleList")->setCurrentIndex(1);  // 目標払戻
    click("addButton");
    ASSERT_EQ(list_.Count(), 4);
    EXPECT_EQ(list_.Row(1)[bets::Target], "10000");
    EXPECT_EQ(list_.Row(1)[bets::Rule], "目標払戻");
    EXPECT_EQ(list_.Row(1)[bets::RuleId], "1");
    // Odds as the lookup leaves them; rows 3 and 4 share an equal payout.
    list_.Row(1)[bets::Odds] = "3.2";
    // Odds and rules are written by hand in place of a lookup, giving each row a different rule.
    list_.Row(2)[bets::Odds] = "2.0";
    list_.Row(2)[bets::Rule] = "目標利益";
    list_.Row(2)[bets::RuleId] = "2";
    for (int n : {3, 4}) {
        list_.Row(n)[bets::Rule] = "平均払戻";
        list_.Row(n)[bets::RuleId] = "0";
        list_.Row(n)[bets::Target] = "1000";
    }
    list_.Row(3)[bets::Odds] = "2.0";
    list_.Row(4)[bets::Odds] = "4.0";
    click("contentCheckButton");
    // 10000 ÷ 3.2 = 3125, which shows as 3200, the next hundred up.
    EXPECT_EQ(list_.Row(1)[bets::Stake], "3200");   // 10000 ÷ 3.2 = 3125
    // At 2.0, a stake of 10000 pays 20000, a profit of 10000.
    EXPECT_EQ(list_.Row(2)[bets::Stake], "10000");  // profit 10000 at 2.0
    // The 1000 is split against odds 2.0 and 4.0, about 667 and 333, which show as 700 and 300.
    EXPECT_EQ(list_.Row(3)[bets::Stake], "700");    // equal payout of 1000
    EXPECT_EQ(list_.Row(4)[bets::Stake], "300");

    // The edit menu's allocation of "MoneySum" (10000) over checked rows.
    list_.Row(1).checked = list_.Row(2).checked = list_.Row(3).checked = true;
    // 10000 over three checked rows is about 3333 each, shown as 3300; unchecked row 4 keeps 300.
    panel_->EqualSplit();
    EXPECT_EQ(list_.Row(1)[bets::Stake], "3300");
    EXPECT_EQ(list_.Row(3)[bets::Stake], "3300");
    EXPECT_EQ(list_.Row(4)[bets::Stake], "300");
    list_.Row(3).checked = list_.Row(4).checked = true;
    // Rows at 2.0 and 4.0 split 10000 about 6667 to 3333, shown as 6700 and 3300, and their check
    // marks are cleared.
    panel_->EqualPayout();
    EXPECT_EQ(list_.Row(3)[bets::Stake], "6700");
    EXPECT_EQ(list_.Row(4)[bets::Stake], "3300");
    EXPECT_FALSE(list_.Row(3).checked);
    // Nothing checked: said in panel 1.
    panel_->EqualPayout();
    // Nothing is checked any more, so the status callback reports that there is nothing to
    // calculate.
    ASSERT_FALSE(status_.empty());
    EXPECT_EQ(status_.back(), "計算対象の買目がありません");
}

TEST_F(BetPanelTest, ContentCheckLooksUpTheOddsThenStakes) {
    // 大井 race 11 with a win snapshot: horse 1 at 3.0, horse 2 at 1.5.
    schedule_ = betstest::Schedule(temp_.path(), {{"大井", 11, "15:00"}});
    // The odds file's path derives from OdzDir and the name of race 11 at the schedule's first
    // meeting; its folder is created before the snapshot is appended.
    const std::string stem =
        race::RaceStem(settings_.OdzDir, race::RaceName(schedule_.At(1).Key(), 11));
    std::filesystem::create_directories(std::filesystem::path(stem).parent_path());
    testsupport::AppendSnapshots(odds::OddsKind::Tan, 2, stem + ".tan", {"1450"},
                                 [](odds::OddsLine& l) {
                                     l.SetHorse(1, 1, "ウマ", "3.0", "1.1", "1.3");
                                     l.SetHorse(2, 2, "ウマ", "1.5", "1.0", "1.2");
                                 });
    chooseRace(11);
    list("typeList")->setCurrentRow(0);
    numbers("numberListA", {1, 2});
    check("calcCheck")->setChecked(true);
    combo("ruleList")->setCurrentIndex(1);  // 目標払戻 of 10000
    click("addButton");
    // The lookup fills the odds from the snapshot. 10000 ÷ 3.0 = 3333 becomes 3400 and 10000 ÷ 1.5
    // = 6666 becomes 6700.
    click("contentCheckButton");
    ASSERT_EQ(list_.Count(), 2);
    EXPECT_EQ(list_.Row(1)[bets::Odds], "3.0");
    EXPECT_EQ(list_.Row(1)[bets::Stake], "3400");  // 3333
    EXPECT_EQ(list_.Row(2)[bets::Odds], "1.5");
    EXPECT_EQ(list_.Row(2)[bets::Stake], "6700");  // 6666

    // With the win range 1 to 2 on, horse 1 is not to be sent.
    settings_.OddsSiki[0] = 1;
    // Index 0 is the win range. With its check set to 1 and a maximum of 2, horse 1 at 3.0 falls
    // outside; its mark is cleared first so only this check can set "×".
    settings_.OddsMax[0] = 2;
    list_.Row(1)[bets::Mark].clear();
    click("contentCheckButton");
    EXPECT_EQ(list_.Row(1)[bets::Mark], "×");
    EXPECT_EQ(list_.Row(2)[bets::Mark], "");
}

TEST_F(BetPanelTest, RowsGoBackIntoThePanelAndAreReplaced) {
    bets::BetRow row = betstest::Row("川崎", "9", "馬単", {"4", "7"}, "300");
    row[bets::Time] = "16:45";
    row[bets::RuleId] = "1";
    list_.Add(row);
    list_.Add(betstest::Row("大井", "2", "単勝", {"1"}, "100", "5.5"));
    // Loading row 1 puts 川崎 in region row 0, race 9 at row 8, and 4 and 7 in lists A and B.
    // "16:45" comes back as a manual time (index 2) split into hour and minute, and RuleId "1"
    // turns calculation on with rule 1.
    panel_->LoadRow(1);
    EXPECT_EQ(list("regionList")->currentRow(), 0);
    EXPECT_EQ(list("venueList")->currentItem()->text().toStdString(), "川崎");
    EXPECT_EQ(list("raceList")->selectedItems().size(), 1);
    EXPECT_TRUE(list("raceList")->item(8)->isSelected());
    EXPECT_EQ(list("typeList")->currentItem()->text().toStdString(), "馬単");
    EXPECT_EQ(list("numberListA")->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(list("numberListB")->item(6)->checkState(), Qt::Checked);
    EXPECT_EQ(combo("timeList")->currentIndex(), 2);
    EXPECT_EQ(combo("hourList")->currentText(), "16");
    EXPECT_EQ(combo("minuteList")->currentText(), "45");
    EXPECT_TRUE(check("calcCheck")->isChecked());
    EXPECT_EQ(combo("ruleList")->currentIndex(), 1);

    // Row 2 becomes the panel's bet; its old odds go.
    numbers("numberListB", {5});
    // Row 2 is overwritten with the whole panel bet: its stake becomes the panel's 100 and its old
    // odds are dropped.
    panel_->ReplaceRow(2);
    EXPECT_EQ(betstest::Brief(list_.Row(2)), "川崎 9 馬単 4-5 100 16:45");
    EXPECT_EQ(list_.Row(2)[bets::Rule], "目標払戻");
    // An unset manual time changes nothing.
    combo("minuteList")->setCurrentIndex(0);
    // Minute index 0 leaves the manual time incomplete, so the replace is refused with the time
    // message and row 1 stays as it was.
    panel_->ReplaceRow(1);
    EXPECT_EQ(betstest::Brief(list_.Row(1)), "川崎 9 馬単 4-7 300 16:45");
    EXPECT_EQ(messages_.back(), "投票時間を指定してください");
}

}  // namespace
