#pragma once
// Building and editing bets from the selection panel "買目の作成と編集", the
// stake keypad, and the content check. The panel's state is a plain record
// that the window fills from its lists; the commands work on it and on the
// bet list.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_list.h"

namespace schedule {
class MeetingSchedule;
}

namespace bets {

// The lists of the panel, positions from 0.
inline constexpr std::array<std::string_view, 5> kRegions = {"馬場", "北陸", "関東", "中部",
                                                             "西南"};
// The venues of a region ("馬場": all 25); empty out of range.
std::vector<std::string> VenuesOf(int region);
inline constexpr std::array<std::string_view, 9> kPanelTypes = {
    "単勝", "複勝", "枠複", "枠単", "馬複", "ワイド", "馬単", "三連複", "三連単"};
inline constexpr std::array<std::string_view, 5> kPanelMethods = {kByNumber, kByPopularity, kByWin,
                                                                  kByPlaceLow, kByPlaceHigh};
inline constexpr std::array<std::string_view, 3> kPanelTimes = {"即投票", "自動", "手動"};
inline constexpr int kPanelNumbers = 18;  // number lists "01" .. "18"
inline constexpr int kFirstHour = 10, kLastHour = 21;

struct EditPanel {
    int region = 0;
    int venue = 0;                 // position in VenuesOf(region)
    std::array<bool, 13> races{};  // races 1..12 selected
    int raceCurrent = 0;           // the race list's current position (0..11)
    int rememberedRace = 0;        // "BetList2"
    int type = 0;                  // position in kPanelTypes
    // Number lists A (軸), B (相1), C (相2): numbers 1..18 selected.
    std::array<bool, kPanelNumbers + 1> a{}, b{}, c{};
    int method = 0;   // position in kPanelMethods
    int time = 0;     // position in kPanelTimes
    int hour = -1;    // 10..21; -1 unset ("時")
    int minute = -1;  // 0..55 in steps of 5; -1 unset ("分")
    int rule = 0;     // stake rule 0..2 ("MoneyPay")
    bool box = false, ura = false, calc = false, previousDay = false;
    long long money = 100;       // unit stake "Money"
    long long moneySum = 10000;  // allocation amount "MoneySum"
    // Which number lists take input (set by Edit_Enable).
    bool enableA = true, enableB = true, enableC = false;
};

// "#,##0円": the tooltip of the keypad's fields.
std::string YenText(long long yen);

// The stake keypad: a display of hundreds of yen.
class Keypad {
  public:
    // A digit key "0".."9" or "00".
    void Press(std::string_view key);
    void Clear() { display_.clear(); }
    const std::string& Display() const { return display_; }
    long long Hundreds() const;

  private:
    std::string display_;
};

}  // namespace bets

namespace BET編集 {

// Enables the number lists for the panel's type, method and "ＢＯＸ".
void Edit_Enable(bets::EditPanel& panel);

// Result of a panel command: rows added, and a message for a message box.
struct EditResult {
    int added = 0;
    std::string message;
};
// "リスト追加": adds the rows the selections make, per selected race; the
// caller then runs Bet_Total.
EditResult Edit_Add(bets::BetList& list, const bets::EditPanel& panel);
// "リストへ": puts row n's values into the panel.
void Edit_Load(bets::EditPanel& panel, const bets::BetList& list, int n);
// "差し替え": overwrites row n from the panel; `calc` is the "計算 有効" state.
EditResult Edit_Replace(bets::BetList& list, int n, const bets::EditPanel& panel, bool calc);
// "選択解除": deselects races and numbers, selects the remembered race.
void ClearSelection(bets::EditPanel& panel);

// "単価変更": the unit stake from the keypad (100 when not within 100 to
// 99900); with "一括変更", written into the checked rows' stakes.
long long UnitStakeChange(bets::BetList& list, const bets::Keypad& keypad, bool apply);
// "配分変更": the allocation amount from the keypad; with "一括変更", written
// into the checked rows' column 16.
long long AllocationChange(bets::BetList& list, const bets::Keypad& keypad, bool apply);

// The stakes of the rows with a stake rule (column 17) that are to be sent
// and have odds: rule 1 and 2 by `Rieki`, rule 0 rows together by `Soneki`
// for an equal payout of the first one's amount (column 16). Every row
// loses its check mark. Returns the text for status-bar panel 1 ("" when
// all went well). The content check and the scheduler's send run it.
std::string ApplyStakeRules(bets::BetList& list);

// The steps the content check takes from other parts of the navigator.
// `bets::OddsCheckSteps` (bet_odds.h) fills the odds steps and "BetOdds"
// from the settings.
struct CheckSteps {
    bets::ListStep oddsLookup;  // odds conditions: `Ninki_Odds`
    bets::ListStep results;     // hits, payouts, profit and loss
    bool betOdds = false;       // setting "BetOdds"
    bets::ListStep oddsFill;    // plain odds fill, for Bet_Total
};
struct CheckResult {
    std::string panel1;  // status-bar panel 1 (allocation problems)
    std::string panel4;  // the total
};
// "内容確認": completes times, looks up odds, sets the stakes of the rows
// with a stake rule, recomputes the total and the results.
CheckResult ContentCheck(bets::BetList& list, const schedule::MeetingSchedule& schedule,
                         const CheckSteps& steps);

}  // namespace BET編集
