/*
 * Backs the odds-and-money conditions dialog. It edits a `Settings` record in place along with the
 * text fields `ranges`, `loss` and `profit`, and `Ok` normalises them and writes them to the
 * settings file. Values come in through digit wheels: `SetWheel` fills positions,
 * `SetLow`/`SetHigh` read them as an odds bound, and `SetLoss`/`SetProfit` read them as a yen
 * amount. Switches and the snapshot time go straight into the settings, and "OdzGetTime" is
 * rebuilt from the hour and minute positions whenever either changes.
 */
#include "navigator/main/conditions_form.h"

#include <charconv>
#include <cstdio>

#include "navigator/bets/bet_odds.h"
#include "navigator/bets/decimal.h"
#include "navigator/main/panel_form.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"

namespace navigator {

namespace {

constexpr std::string_view kBetMoney = "Bet Money";
// These are the same bounds as the default range: 1.0 and 999999.9 (9999999 at scale 1).
const bets::Decimal kLowest{1, 0};
const bets::Decimal kHighest{9999999, 1};

// A decimal as plain text with at least one digit after the point
// ("1.0", "2.35", "999999.9").
std::string decimalText(const bets::Decimal& d) {
    const long long scale = bets::Pow10(d.scale);
    std::string out = std::to_string(d.units / scale) + ".";
    if (d.scale == 0) return out + "0";
    std::string frac = std::to_string(d.units % scale);
    // Pads the fraction back to its scale, then drops trailing zeros but one: (5,2) becomes "0.05"
    // and (1200,3) becomes "1.2".
    frac.insert(0, static_cast<size_t>(d.scale) - frac.size(), '0');
    while (frac.size() > 1 && frac.back() == '0') frac.pop_back();
    return out + frac;
}

double toDouble(const std::string& text) {
    double v = 0;
    // An unreadable text leaves v at 0, since from_chars does not write on failure.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The field's lowest (`low`) or highest odds as the stored text.
std::string boundOf(std::string_view field, bool low) {
    const bets::Decimal d = bets::LeadingDecimal(field);
    if (bets::Compare(d, kHighest) > 0) return decimalText(kHighest);
    // Below 1.0, which includes an empty or unreadable field, a lowest bound becomes 1.0 but a
    // highest bound becomes 999999.9.
    if (bets::Compare(d, kLowest) < 0) return decimalText(low ? kLowest : kHighest);
    return decimalText(d);
}

std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string key(std::string_view prefix, int i) {
    return std::string(prefix) + std::to_string(i);
}

}  // namespace

std::vector<std::string> WheelItems(int wheel) {
    static constexpr std::string_view suffix[kWheels] = {"",     ".0",    "0",     "00",
                                                         ",000", "0,000", "00,000"};
    std::vector<std::string> out;
    if (wheel < 0 || wheel >= kWheels) return out;
    // Wheel 0 lists tenths (" 0.7"). From wheel 1 up, each wheel stands one decimal place higher:
    // wheel 3 gives " 700" and wheel 4 gives " 7,000".
    for (char d = '0'; d <= '9'; ++d)
        out.push_back(wheel == 0 ? std::string(" 0.") + d
                                 : std::string(" ") + d + std::string(suffix[wheel]));
    return out;
}

std::vector<std::string> ConditionHourItems() {
    // Position 0 is the "時" placeholder, so positions 1..11 are the hours 10..20, which odzGetTime
    // maps back as 9 + position.
    std::vector<std::string> out{"時"};
    for (int h = 10; h <= 20; ++h) out.push_back(twoDigits(h));
    return out;
}

std::vector<std::string> ConditionMinuteItems() {
    return PanelMinuteItems();
}

std::string ConditionsForm::BoundText(double bound) {
    return decimalText(bets::BoundDecimal(bound));
}

ConditionsForm::ConditionsForm(設定::Settings& settings, std::string settingsFile)
    : settings_(settings), file_(std::move(settingsFile)) {
    for (size_t i = 0; i < ranges.size(); ++i)
        ranges[i] = {settings_.OddsSiki[i] != 0, BoundText(settings_.OddsMin[i]),
                     BoundText(settings_.OddsMax[i])};
    loss = std::to_string(YenOf(settings_.MoneyMin));
    profit = std::to_string(YenOf(settings_.MoneyMax));
}

void ConditionsForm::SetWheel(int wheel, int position) {
    if (wheel < 0 || wheel >= kWheels) return;
    // Positions outside 0..9 mark the wheel unset (−1), which makes WheelNumber and wheelAmount
    // refuse.
    wheels_[static_cast<size_t>(wheel)] = position >= 0 && position <= 9 ? position : -1;
}

std::string ConditionsForm::WheelNumber() const {
    for (int w : wheels_)
        if (w < 0) return {};
    long long whole = 0;
    // The wheels from the highest down to 1 form the whole part and wheel 0 gives the tenths:
    // wheel 2 at 1, wheel 1 at 2, wheel 0 at 5 and the rest at 0 give "12.5".
    for (int w = kWheels - 1; w >= 1; --w) whole = whole * 10 + wheels_[static_cast<size_t>(w)];
    return std::to_string(whole) + "." + std::to_string(wheels_[0]);
}

bool ConditionsForm::SetLow(int type) {
    return wheelBound(type, &Range::min);
}

bool ConditionsForm::SetHigh(int type) {
    return wheelBound(type, &Range::max);
}

bool ConditionsForm::wheelBound(int type, std::string Range::*bound) {
    const std::string n = WheelNumber();
    // Only the lower limit 1.0 is checked here; the member pointer picks whether min or max
    // receives the text.
    if (type < 0 || type >= 9 || n.empty() || bets::Compare(bets::LeadingDecimal(n), kLowest) < 0)
        return false;
    ranges[static_cast<size_t>(type)].*bound = n;
    return true;
}

bool ConditionsForm::wheelAmount(std::string& field, double& inUse) {
    long long hundreds = 0;
    // Only wheels 3 and up count, so amounts are whole hundreds: wheels 6..3 at 0,1,5,0 give 150
    // hundreds, which is 15000 yen. A zero amount is refused.
    for (int w = kWheels - 1; w >= 3; --w) {
        const int d = wheels_[static_cast<size_t>(w)];
        if (d < 0) return false;
        hundreds = hundreds * 10 + d;
    }
    if (hundreds == 0) return false;
    field = std::to_string(hundreds * 100);
    // The settings value changes at once, before Ok writes the file.
    inUse = static_cast<double>(hundreds * 100);
    return true;
}

bool ConditionsForm::SetLoss() {
    return wheelAmount(loss, settings_.MoneyMin);
}

bool ConditionsForm::SetProfit() {
    return wheelAmount(profit, settings_.MoneyMax);
}

namespace {
int 設定::Settings::*switchField(ConditionSwitch which) {
    switch (which) {
        case ConditionSwitch::MinCheck:
            return &設定::Settings::MinCheck;
        case ConditionSwitch::MaxCheck:
            return &設定::Settings::MaxCheck;
        case ConditionSwitch::MoneyStop:
            return &設定::Settings::MoneyStop;
        case ConditionSwitch::NewOdds:
            return &設定::Settings::NewOdds;
        case ConditionSwitch::BabaStop:
            return &設定::Settings::BabaStop;
        case ConditionSwitch::OdzGetCheck:
            // OdzGetCheck and any value outside the enum both map to OdzGetCheck.
            break;
    }
    return &設定::Settings::OdzGetCheck;
}

// "OdzGetTime" of the two positions: hour and minute texts, "2100" unless
// both are chosen.
std::string odzGetTime(int hour, int minute) {
    if (hour < 1 || hour > 11 || minute < 1 || minute > 12) return "2100";
    // Hour position 3 and minute position 7 give "12" + "30", which is "1230".
    return twoDigits(9 + hour) + twoDigits(5 * (minute - 1));
}
}  // namespace

void ConditionsForm::SetSwitch(ConditionSwitch which, bool on) {
    settings_.*switchField(which) = on ? 1 : 0;
}

bool ConditionsForm::Switch(ConditionSwitch which) const {
    return settings_.*switchField(which) != 0;
}

void ConditionsForm::SetHour(int position) {
    // The time key is rebuilt from both positions on every change, so it follows them.
    settings_.OdzGetHour = position >= 0 && position <= 11 ? position : 0;
    settings_.OdzGetTime = odzGetTime(settings_.OdzGetHour, settings_.OdzGetMinute);
}

void ConditionsForm::SetMinute(int position) {
    settings_.OdzGetMinute = position >= 0 && position <= 12 ? position : 0;
    settings_.OdzGetTime = odzGetTime(settings_.OdzGetHour, settings_.OdzGetMinute);
}

int ConditionsForm::Hour() const {
    return settings_.OdzGetHour >= 0 && settings_.OdzGetHour <= 11 ? settings_.OdzGetHour : 0;
}

int ConditionsForm::Minute() const {
    return settings_.OdzGetMinute >= 0 && settings_.OdzGetMinute <= 12 ? settings_.OdzGetMinute : 0;
}

std::vector<std::string> ConditionsForm::Ok() {
    std::vector<std::string> failed;
    auto write = [&](std::string_view section, const std::string& k, const std::string& value) {
        // A failed write records its key and the remaining keys are still written; the in-memory
        // settings are updated either way.
        if (!API::Ini_Write(file_, section, k, value)) failed.push_back(k);
    };
    for (int i = 0; i < 9; ++i) {
        Range& r = ranges[static_cast<size_t>(i)];
        // Bounds pass through boundOf first, so the stored text and the settings doubles both hold
        // the clamped value.
        r.min = boundOf(r.min, true);
        r.max = boundOf(r.max, false);
        settings_.OddsSiki[static_cast<size_t>(i)] = r.on ? 1 : 0;
        settings_.OddsMin[static_cast<size_t>(i)] = toDouble(r.min);
        settings_.OddsMax[static_cast<size_t>(i)] = toDouble(r.max);
        write("Bet OddsSiki", key("OddsSiki", i + 1), r.on ? "1" : "0");
        write("Bet OddsMin", key("OddsMin", i + 1), r.min);
        write("Bet OddsMax", key("OddsMax", i + 1), r.max);
    }
    // Only the whole yen part is kept; a text without a number becomes 0.
    const long long lossYen = bets::LeadingDecimal(loss).Whole();
    const long long profitYen = bets::LeadingDecimal(profit).Whole();
    loss = std::to_string(lossYen);
    profit = std::to_string(profitYen);
    settings_.MoneyMin = static_cast<double>(lossYen);
    settings_.MoneyMax = static_cast<double>(profitYen);
    write(kBetMoney, "MoneyMin", loss);
    write(kBetMoney, "MoneyMax", profit);
    const std::pair<const char*, int> switches[] = {
        {"MinCheck", settings_.MinCheck},
        {"MaxCheck", settings_.MaxCheck},
        {"MoneyStop", settings_.MoneyStop},
        {"NewOdds", settings_.NewOdds},
        {"BabaStop", settings_.BabaStop},
        {"OdzGetCheck", settings_.OdzGetCheck},
        {"OdzGetHour", Hour()},
        {"OdzGetMinute", Minute()},
    };
    for (const auto& [k, v] : switches) write(kBetMoney, k, std::to_string(v));
    // Rebuilt from the range-checked positions, so the written time matches the written OdzGetHour
    // and OdzGetMinute.
    settings_.OdzGetTime = odzGetTime(Hour(), Minute());
    write(kBetMoney, "OdzGetTime", settings_.OdzGetTime);
    return failed;
}

}  // namespace navigator
