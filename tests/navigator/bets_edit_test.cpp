/*
 * Tests the bet editing logic: Edit_Add turning panel selections into rows, Edit_Enable choosing
 * usable columns, Edit_Load and Edit_Replace moving a row in and out of the panel, the stake
 * keypad, the list's edit menu and total, and post times taken from a meeting schedule. The
 * helpers build an EditPanel from a bet type name and number sets, and flatten rows to "1-2-3"
 * strings so each case compares one vector. The schedule test pins the clock with clock_::SetNow
 * and resets it to nullptr so later tests see the real time.
 */
#include <gtest/gtest.h>

#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_edit.h"
#include "shared/race/clock.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace bets;
using betstest::Brief;

namespace {

// Flags are indexed by the number itself, so index 0 stays unused and kPanelNumbers + 1 entries
// cover numbers 1 to kPanelNumbers; {2, 3} sets a[2] and a[3].
std::array<bool, kPanelNumbers + 1> numbers(std::initializer_list<int> ns) {
    std::array<bool, kPanelNumbers + 1> a{};
    for (int n : ns) a[static_cast<size_t>(n)] = true;
    return a;
}

// Gives the index in kPanelTypes, the form EditPanel.type uses; an unknown name gives -1.
int typeAt(std::string_view name) {
    for (size_t i = 0; i < kPanelTypes.size(); ++i)
        if (kPanelTypes[i] == name) return static_cast<int>(i);
    return -1;
}

// Columns b and c default to empty, so one-column types need only a.
EditPanel panelFor(std::string_view type, std::initializer_list<int> a,
                   std::initializer_list<int> b = {}, std::initializer_list<int> c = {}) {
    EditPanel p;
    p.venue = 11;  // 大井 in the list of all venues
    p.races[11] = true;
    p.type = typeAt(type);
    p.a = numbers(a);
    p.b = numbers(b);
    p.c = numbers(c);
    return p;
}

// The numbers of the rows, "1-2" each.
std::vector<std::string> combos(const BetList& list) {
    std::vector<std::string> out;
    for (const auto& r : list.Rows()) {
        std::string s = r[First];
        // An empty Second or Third cell marks a one-number bet, so "5" gets no dash.
        if (!r[Second].empty()) s += "-" + r[Second];
        if (!r[Third].empty()) s += "-" + r[Third];
        out.push_back(s);
    }
    return out;
}

}  // namespace

// Each case is one Edit_Add into an empty list, and the expected vector also fixes the order. With
// a={1}, b={2,3} and ura, each pair is followed by its reverse: 1-2, 2-1, 1-3, 3-1. A bracket pair
// may repeat a bracket ("3-3"), but a horse formation of 1 against 1 gives nothing. A quinella or
// trio named twice gives each set once, a win ignores column b, and method 1 gives one row from
// column a.
TEST(BetEdit, RowsFromTheSelections) {
    struct Case {
        const char* what;
        EditPanel panel;
        std::vector<std::string> rows;
    };
    auto with = [](EditPanel p, bool box, bool ura, int method = 0) {
        p.box = box;
        p.ura = ura;
        p.method = method;
        return p;
    };
    const Case cases[] = {
        {"formation exacta reversed",
         with(panelFor("馬単", {1}, {2, 3}), false, true),
         {"1-2", "2-1", "1-3", "3-1"}},
        {"box trio",
         with(panelFor("三連複", {1, 2, 3, 4}), true, false),
         {"1-2-3", "1-2-4", "1-3-4", "2-3-4"}},
        {"box bracket quinella of one bracket", with(panelFor("枠複", {3}), true, false), {}},
        {"formation bracket pair of one bracket", panelFor("枠複", {3}, {3}), {"3-3"}},
        {"formation of one horse", panelFor("馬複", {1}, {1}), {}},
        {"formation quinella named twice", panelFor("馬複", {1, 2}, {1, 2}), {"1-2"}},
        {"formation trio named twice", panelFor("三連複", {1}, {2, 3}, {2, 3}), {"1-2-3"}},
        {"formation trifecta reversed",
         with(panelFor("三連単", {1}, {2}, {3, 4}), false, true),
         {"1-2-3", "1-3-2", "1-2-4", "1-4-2"}},
        {"win", panelFor("単勝", {5, 7}, {1}), {"5", "7"}},
        {"popularity rank", with(panelFor("馬単", {3}, {1}), false, false, 1), {"3"}},
        {"box exacta", with(panelFor("馬単", {1, 2, 3}), true, false), {"1-2", "1-3", "2-3"}},
    };
    for (const auto& c : cases) {
        BetList list;
        BET編集::Edit_Add(list, c.panel);
        EXPECT_EQ(combos(list), c.rows) << c.what;
    }
    // Box with ura on four horses gives every ordered triple: 4 × 3 × 2 = 24.
    BetList list;
    BET編集::Edit_Add(list, with(panelFor("三連単", {1, 2, 3, 4}), true, true));
    EXPECT_EQ(list.Count(), 24);
}

// Each flagged race gets its own row, so races 11 and 12 give added == 2. previousDay adds "（前日）"
// to the venue, and time 2 with hour 15 and minute 5 gives "15:05". With calc on, rule 1 stores
// moneySum 5000 in Target, along with the rule's text and RuleId "1".
TEST(BetEdit, NewRowValuesAndTheManualTime) {
    EditPanel p = panelFor("馬単", {1}, {2});
    p.races[12] = true;
    p.previousDay = true;
    p.time = 2;
    p.hour = 15;
    p.minute = 5;
    p.calc = true;
    p.rule = 1;
    p.money = 300;
    p.moneySum = 5000;
    p.method = 2;
    BetList list;
    EXPECT_EQ(BET編集::Edit_Add(list, p).added, 2);
    EXPECT_EQ(Brief(list), (std::vector<std::string>{"大井（前日） 11 馬単 1-2 300 単勝別 15:05",
                                                     "大井（前日） 12 馬単 1-2 300 単勝別 15:05"}));
    EXPECT_EQ(list.Row(1)[Target], "5000");
    EXPECT_EQ(list.Row(1)[Rule], "目標払戻");
    EXPECT_EQ(list.Row(1)[RuleId], "1");

    // With a manual time, minute -1 counts as unset: Edit_Add returns the message and adds
    // nothing.
    p.minute = -1;
    const BET編集::EditResult r = BET編集::Edit_Add(list, p);
    EXPECT_EQ(r.message, "投票時間を指定してください");
    EXPECT_EQ(list.Count(), 2);
}

// For a formation, the type's number of places sets the enabled columns. Method 1 or a box leaves
// only a, while method 2 on 三連複 enables all three.
TEST(BetEdit, EnabledLists) {
    struct Case {
        const char* type;
        int method;
        bool box, a, b, c;
    } cases[] = {
        {"単勝", 0, false, true, false, false},  {"馬単", 0, false, true, true, false},
        {"三連単", 0, false, true, true, true},  {"三連単", 1, false, true, false, false},
        {"三連複", 0, true, true, false, false}, {"三連複", 2, false, true, true, true},
    };
    for (const auto& c : cases) {
        EditPanel p;
        p.type = typeAt(c.type);
        p.method = c.method;
        p.box = c.box;
        BET編集::Edit_Enable(p);
        EXPECT_EQ((std::array<bool, 3>{p.enableA, p.enableB, p.enableC}),
                  (std::array<bool, 3>{c.a, c.b, c.c}))
            << c.type << " method " << c.method;
    }
}

// Edit_Load reverses a row. The venue becomes an index into VenuesOf(region), and race 7 sets
// races[7] with raceCurrent 6. Each number goes to its own column, "14:25" gives time 2 with hour
// and minute, and a non-empty RuleId turns calc on with that rule.
TEST(BetEdit, LoadAndReplaceARow) {
    BetList list;
    BetRow row = betstest::Row("浦和", "7", "三連単", {"3", "5", "9"}, "200", "55.1");
    row[Time] = "14:25";
    row[RuleId] = "2";
    list.Add(row);
    EditPanel p;
    BET編集::Edit_Load(p, list, 1);
    EXPECT_EQ(VenuesOf(p.region)[static_cast<size_t>(p.venue)], "浦和");
    EXPECT_TRUE(p.races[7]);
    EXPECT_EQ(p.raceCurrent, 6);
    EXPECT_EQ(kPanelTypes[static_cast<size_t>(p.type)], "三連単");
    EXPECT_EQ(p.a, numbers({3}));
    EXPECT_EQ(p.b, numbers({5}));
    EXPECT_EQ(p.c, numbers({9}));
    EXPECT_EQ(p.time, 2);
    EXPECT_EQ(p.hour, 14);
    EXPECT_EQ(p.minute, 25);
    EXPECT_TRUE(p.calc);
    EXPECT_EQ(p.rule, 2);

    // Same combination: the odds stay; a new one drops them.
    p.money = 400;
    // With calc false, RuleId is cleared; the combination is unchanged, so odds 55.1 and the time
    // are kept.
    BET編集::Edit_Replace(list, 1, p, false);
    EXPECT_EQ(Brief(list.Row(1)), "浦和 7 三連単 3-5-9 400 55.1 14:25");
    EXPECT_EQ(list.Row(1)[RuleId], "");
    p.type = typeAt("馬単");
    p.a = numbers({2});
    p.b = numbers({2, 4});
    p.time = 1;
    // With a={2} and b={2,4}, the pair 2-2 is dropped and the one row 2-4 replaces row 1. Its odds
    // go, time 1 gives 自動, and calc true writes p.rule back as RuleId "2".
    BET編集::Edit_Replace(list, 1, p, true);
    EXPECT_EQ(Brief(list.Row(1)), "浦和 7 馬単 2-4 400 自動");
    EXPECT_EQ(list.Row(1)[RuleId], "2");
    p.type = typeAt("単勝");
    // 単勝 reads only column a, so the row becomes "2".
    BET編集::Edit_Replace(list, 1, p, false);
    EXPECT_EQ(Brief(list.Row(1)), "浦和 7 単勝 2 400 自動");

    p.time = 2;
    p.hour = -1;
    // A failed replace leaves the row as it was.
    EXPECT_EQ(BET編集::Edit_Replace(list, 1, p, false).message, "投票時間を指定してください");
    EXPECT_EQ(Brief(list.Row(1)), "浦和 7 単勝 2 400 自動");

    // ClearSelection empties the columns and flags only one race; with rememberedRace 3 that is
    // races[4].
    p.rememberedRace = 3;
    BET編集::ClearSelection(p);
    std::array<bool, 13> race4{};
    race4[4] = true;
    EXPECT_EQ(p.races, race4);
    EXPECT_EQ(p.a, numbers({}));
}

// The display holds at most five digits. UnitStakeChange reads it as hundreds of yen, so "15001"
// is 1,500,100; over the limit the stake stays at the row's 100, and an empty display does the
// same. AllocationChange with "7" writes 700 to the checked row's Target and unchecks it.
TEST(BetEdit, Keypad) {
    Keypad k;
    k.Press("0");
    EXPECT_EQ(k.Display(), "1");
    k.Clear();
    k.Press("00");
    k.Press("5");
    EXPECT_EQ(k.Display(), "15");
    k.Press("00");
    k.Press("1");
    k.Press("2");  // five digits: ignored
    EXPECT_EQ(k.Display(), "15001");
    BetList list;
    list.Add(betstest::Row("大井", "1", "単勝", {"1"}, "100"));
    list.Row(1).checked = true;
    EXPECT_EQ(BET編集::UnitStakeChange(list, k, false), 100);  // 1,500,100 is beyond 99,900
    k.Clear();
    EXPECT_EQ(BET編集::UnitStakeChange(list, k, false), 100);
    k.Press("7");
    EXPECT_EQ(BET編集::AllocationChange(list, k, true), 700);
    EXPECT_EQ(list.Row(1)[Target], "700");
    EXPECT_FALSE(list.Row(1).checked);
    EXPECT_EQ(YenText(1234500), "1,234,500円");
}

// TotalText skips the row marked "○": three rows of 500 give 1,500 yen in fixed-width columns, and
// an empty list gives "".
TEST(BetList, EditMenuAndTotal) {
    BetList list;
    for (const char* stake : {"500", "500", "500", "900"})
        list.Add(betstest::Row("大井", "1", "単勝", {"1"}, stake));
    list.Row(4)[Mark] = "○";
    EXPECT_EQ(TotalText(list), "   3枚     1,500円");
    EXPECT_EQ(TotalText(BetList{}), "");

    list.Row(1).checked = true;
    list.Row(2).selected = true;
    // Command 2 sets the stake of the checked and the selected row (300 here) and clears the
    // check; row 3 keeps 500.
    EXPECT_TRUE(BET読込::Bet_Edit(list, 2));
    EXPECT_EQ(Brief(list)[0], "大井 1 単勝 1 300");
    EXPECT_EQ(Brief(list)[1], "大井 1 単勝 1 300");
    EXPECT_EQ(Brief(list)[2], "大井 1 単勝 1 500");
    EXPECT_FALSE(list.Row(1).checked);

    // Command 9 leaves row 3 checked; after 10, and with row 2 checked, command 6 leaves three
    // rows.
    BET読込::Bet_Edit(list, 9);
    EXPECT_TRUE(list.Row(3).checked);
    BET読込::Bet_Edit(list, 10);
    list.Row(2).checked = true;
    EXPECT_TRUE(BET読込::Bet_Edit(list, 6));
    EXPECT_EQ(list.Count(), 3);
    int fills = 0;
    // Bet_Total calls the fill callback only when its flag is true; the two unmarked rows total
    // 800 yen.
    EXPECT_EQ(BET読込::Bet_Total(list, true, [&](BetList&) { ++fills; }), "   2枚       800円");
    EXPECT_EQ(fills, 1);
    BET読込::Bet_Total(list, false, [&](BetList&) { ++fills; });
    EXPECT_EQ(fills, 1);
    // Command 7 empties the list.
    BET読込::Bet_Edit(list, 7);
    EXPECT_TRUE(list.Empty());
}

// The clock is 12:00 on the schedule's date. 自動 rows take their post time from the schedule, and a
// race already run (10:00) also gets "×". A race missing from the schedule keeps 自動 with "×", and
// the "（前日）" venue finds no match. A manual 13:45 stays, with PostTime 14:00 filled.
TEST(BetList, TimesFromTheSchedule) {
    testsupport::TempFolder dir;
    clock_::SetNow([] { return clock_::MakeLocal(2008, 12, 25, 12, 0); });
    const schedule::MeetingSchedule s = betstest::Schedule(
        dir.path(), {{"大井", 1, "10:00"}, {"大井", 11, "15:30"}, {"浦和", 11, "14:00"}});
    BetList list;
    auto add = [&](std::string venue, std::string race, std::string time) {
        BetRow r = betstest::Row(std::move(venue), std::move(race), "単勝", {"1"}, "100");
        r[Time] = std::move(time);
        list.Add(std::move(r));
    };
    add("大井", "11", "自動");
    add("大井", "1", "自動");           // already run
    add("大井", "5", "自動");           // no such race
    add("大井（前日）", "11", "自動");  // matched by the venue name only
    add("浦和", "11", "13:45");
    開催::Bet_Times(list, s);
    // Resets the clock for later tests.
    clock_::SetNow(nullptr);
    const std::vector<std::array<std::string, 3>> expected = {{"15:30", "", "15:30"},
                                                              {"10:00", "×", "10:00"},
                                                              {"自動", "×", ""},
                                                              {"自動", "×", ""},
                                                              {"13:45", "", "14:00"}};
    for (int n = 1; n <= list.Count(); ++n) {
        const BetRow& r = list.Row(n);
        EXPECT_EQ((std::array<std::string, 3>{r[Time], r[Mark], r[PostTime]}),
                  expected[static_cast<size_t>(n - 1)])
            << "row " << n;
    }
}
