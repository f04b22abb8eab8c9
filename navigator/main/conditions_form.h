#pragma once
// The rules of the dialog "投票設定", apart from the widgets: the odds range
// rows, the digit wheels that compose a number, the loss and profit amounts,
// the options that take effect at once, and what "OK" stores.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace 設定 {
struct Settings;
}

namespace navigator {

// The bet types in settings order (the rows of the odds frame).
inline constexpr std::array<std::string_view, 9> kConditionTypes = {
    "単勝", "複勝", "枠複", "枠単", "馬複", "ワイド", "馬単", "三連複", "三連単"};
// Wheels of the total: 0 tenths, 1 units, 2 tens, 3 hundreds, 4 thousands,
// 5 ten thousands, 6 hundred thousands.
inline constexpr int kWheels = 7;
// The ten items of wheel `wheel` (" 0.0" .. " 0.9" for the tenths,
// " 0.0" .. " 9.0" for the units, " 00" .. " 90" for the tens, ...).
std::vector<std::string> WheelItems(int wheel);
// The hour items ("時", "10" .. "20") and minute items ("分", "00" .. "55").
std::vector<std::string> ConditionHourItems();
std::vector<std::string> ConditionMinuteItems();

// The options of the dialog that take effect at once.
enum class ConditionSwitch { MinCheck, MaxCheck, MoneyStop, NewOdds, BabaStop, OdzGetCheck };

class ConditionsForm {
  public:
    // The settings must outlive the form; the fields start from them.
    ConditionsForm(設定::Settings& settings, std::string settingsFile);

    struct Range {
        bool on = false;
        std::string min, max;  // the fields' texts
    };
    // The nine rows in settings order; the window writes the fields' texts
    // and check boxes here before "OK".
    std::array<Range, 9> ranges;
    // The loss ("MoneyMin") and profit ("MoneyMax") amount fields, whole yen.
    std::string loss, profit;

    // Wheel positions 0..9, -1 when a wheel has none.
    void SetWheel(int wheel, int position);
    int Wheel(int wheel) const { return wheels_[static_cast<size_t>(wheel)]; }
    // The number the wheels compose, "dddddd.d" without leading zeros
    // ("0.0" when all are 0); "" when a wheel has no position.
    std::string WheelNumber() const;
    // "低" / "高" of row `type` (0..8): the row's lowest or highest odds
    // become the wheels' number when it is at least 1. True when set.
    bool SetLow(int type);
    bool SetHigh(int type);
    // The buttons "損失" and "利益": the hundreds to hundred-thousands wheels
    // followed by "00" yen, when all four have a position and not all are 0;
    // the field shows it and the amount is taken into use. True when set.
    bool SetLoss();
    bool SetProfit();

    // Check boxes and the time lists: in the record at once.
    void SetSwitch(ConditionSwitch which, bool on);
    bool Switch(ConditionSwitch which) const;
    void SetHour(int position);    // 0 unset, i = 9 + i o'clock
    void SetMinute(int position);  // 0 unset, i = 5 × (i − 1) minutes
    int Hour() const;
    int Minute() const;

    // "OK": the ranges (clamped to 1 .. 999999.9), the amounts, the
    // switches, the odds time ("OdzGetTime": hour and minute texts, "2100"
    // without both) into the record and the settings file. Returns the
    // keys that could not be written ("" entries none: empty when all went).
    std::vector<std::string> Ok();

    // A bound as the field shows it ("1.0", "999999.9").
    static std::string BoundText(double bound);

  private:
    bool wheelBound(int type, std::string Range::*bound);
    bool wheelAmount(std::string& field, double& inUse);

    設定::Settings& settings_;
    std::string file_;
    std::array<int, kWheels> wheels_{};
};

}  // namespace navigator
