#pragma once
// The rules of the bet panel "買目の作成と編集" and its stake keypad, apart
// from the widgets: the items of its lists, the panel state (bets::EditPanel)
// kept in step with the settings in use, the choices stored at once in the
// settings file, and the commands with what the window does after each one.
#include <string>
#include <string_view>
#include <vector>

#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_edit.h"

namespace 設定 {
struct Settings;
}
namespace schedule {
class MeetingSchedule;
}

namespace navigator {

// The items of the panel's lists.
std::vector<std::string> PanelRaceItems();    // "01R" .. "12R"
std::vector<std::string> PanelNumberItems();  // "01" .. "18"
std::vector<std::string> PanelHourItems();    // "時", "10" .. "21"
std::vector<std::string> PanelMinuteItems();  // "分", "00", "05" .. "55"
// Hour and minute of a list position (-1 for the unset first item or
// beyond the list) and the position of an hour or minute (0 when unset or
// not in the list).
int PanelHourAt(int position);
int PanelMinuteAt(int position);
int PanelHourPosition(int hour);
int PanelMinutePosition(int minute);

// A yen amount the settings hold as a number, as whole yen.
long long YenOf(double amount);

// What the window does after a command.
struct PanelOutcome {
    bool listChanged = false;  // refresh the view and the total
    std::string status;        // status-bar panel 1 ("" leaves it)
    std::string message;       // a message box ("" for none)
};

class PanelForm {
  public:
    // The settings must outlive the form. The panel starts at the choices
    // the settings remember ("BetList0".."BetList3", "BetTohyo0",
    // "BetTohyo1", "MoneyPay") with the unit stake and allocation amount in
    // use.
    PanelForm(設定::Settings& settings, std::string settingsFile);

    const bets::EditPanel& Panel() const { return panel_; }
    const bets::Keypad& Keypad() const { return keypad_; }
    // The venues of the chosen region.
    std::vector<std::string> Venues() const;

    // Choices stored at once (a failed write is told in the outcome's
    // status). Choosing a region refills the venues and selects the
    // remembered venue, or the first when that is beyond the list; choosing
    // a bet type or method, or "ＢＯＸ", enables the number lists anew.
    PanelOutcome ChooseRegion(int position);
    PanelOutcome ChooseVenue(int position);
    // The race list's current position (0..11), remembered for "選択解除".
    PanelOutcome ChooseRace(int position);
    PanelOutcome ChooseType(int position);
    PanelOutcome ChooseMethod(int position);
    PanelOutcome ChooseTime(int position);
    PanelOutcome ChooseRule(int position);
    // Selections kept in memory only.
    void SelectRace(int race, bool on);  // race 1..12
    // List 0 (A, 軸), 1 (B, 相1), 2 (C, 相2); number 1..18.
    void SelectNumber(int list, int number, bool on);
    void SetHour(int position);
    void SetMinute(int position);
    void SetBox(bool on);
    void SetUra(bool on) { panel_.ura = on; }
    void SetCalc(bool on) { panel_.calc = on; }
    void SetPreviousDay(bool on) { panel_.previousDay = on; }
    void SetApplyToChecked(bool on) { applyToChecked_ = on; }
    bool ApplyToChecked() const { return applyToChecked_; }

    // The keypad: a digit key "0".."9" or "00", and "Ｃ".
    void Press(std::string_view key) { keypad_.Press(key); }
    void ClearKeypad() { keypad_.Clear(); }
    // The keypad's amount in yen (display followed by "00"; 0 when empty).
    long long KeypadYen() const { return keypad_.Hundreds() * 100; }
    // Tooltips: the display, the unit stake and the allocation amount as
    // "#,##0円".
    std::string DisplayTip() const;
    std::string MoneyTip() const;
    std::string MoneySumTip() const;
    long long Money() const { return panel_.money; }
    long long MoneySum() const { return panel_.moneySum; }
    // The amounts changed in the record elsewhere: take them again.
    void ReadAmounts();

    // "リスト追加".
    PanelOutcome Add(bets::BetList& list);
    // "リストへ" row n: the panel shows the row; its choices are stored.
    PanelOutcome Load(const bets::BetList& list, int n);
    // "差し替え" row n with the panel's "計算 有効".
    PanelOutcome Replace(bets::BetList& list, int n);
    // "選択解除".
    void ClearSelection();
    // "内容確認" with the odds conditions of the settings; `results` is the
    // result step (hits, payouts, profit and loss).
    PanelOutcome Check(bets::BetList& list, const schedule::MeetingSchedule& schedule,
                       const bets::ListStep& results);
    // "単価変更" and "配分変更": the amount in use and stored; with "一括変更"
    // written into the checked rows.
    PanelOutcome UnitStakeChange(bets::BetList& list);
    PanelOutcome AllocationChange(bets::BetList& list);
    // "平均投資計算" (mode 0) and "平均払戻計算" (mode 1) of "MoneySum".
    PanelOutcome Soneki(bets::BetList& list, int mode);

  private:
    bool store(std::string_view section, std::string_view key, long long value);
    PanelOutcome stored(bool ok) const;
    // A unit stake or allocation amount into the record and the file.
    PanelOutcome amountChanged(double& inUse, std::string_view key, long long yen);
    void fitVenue();

    設定::Settings& settings_;
    std::string file_;
    bets::EditPanel panel_;
    bets::Keypad keypad_;
    bool applyToChecked_ = true;
};

}  // namespace navigator
