/*
 * Keeps the bet panel's state (bets::EditPanel) and its keypad in step with a settings record and
 * its settings file. The constructor takes the remembered choices from the record and clamps each
 * into its list without writing the clamped values back. Each Choose method clamps the position,
 * updates the panel and the record, and writes one key, turning a failed write into a status text.
 * The list commands hand the panel to the BET編集 functions and translate their results into a
 * PanelOutcome. Changing the bet type, the method or the box setting runs Edit_Enable again.
 */
#include "navigator/main/panel_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "navigator/accounting/bet_pay.h"
#include "navigator/bets/bet_odds.h"
#include "navigator/bets/stake_plan.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"

namespace navigator {

using bets::EditPanel;

namespace {

// The optional first item comes before the numbers; numbered("分", 0, 55, 5, "%02d") gives "分",
// "00", "05" .. "55", which is 13 items.
std::vector<std::string> numbered(const char* first, int from, int to, int step, const char* fmt) {
    std::vector<std::string> out;
    if (first) out.emplace_back(first);
    for (int v = from; v <= to; v += step) {
        char buf[16];
        std::snprintf(buf, sizeof buf, fmt, v);
        out.emplace_back(buf);
    }
    return out;
}

constexpr std::string_view kBetOption = "Bet Option", kBetMoney = "Bet Money";
constexpr int kRaces = 12;

// count must be at least 1, since std::clamp requires its lower bound not to exceed its upper
// bound.
int clampTo(int v, size_t count) {
    return std::clamp(v, 0, static_cast<int>(count) - 1);
}

}  // namespace

std::vector<std::string> PanelRaceItems() {
    return numbered(nullptr, 1, kRaces, 1, "%02dR");
}
std::vector<std::string> PanelNumberItems() {
    return numbered(nullptr, 1, bets::kPanelNumbers, 1, "%02d");
}
std::vector<std::string> PanelHourItems() {
    return numbered("時", bets::kFirstHour, bets::kLastHour, 1, "%02d");
}
std::vector<std::string> PanelMinuteItems() {
    return numbered("分", 0, 55, 5, "%02d");
}

int PanelHourAt(int position) {
    // Position 1 is kFirstHour and position 2 is kFirstHour + 1; position 0 and positions past
    // kLastHour give -1.
    const int h = bets::kFirstHour + position - 1;
    return position >= 1 && h <= bets::kLastHour ? h : -1;
}
int PanelMinuteAt(int position) {
    // Positions 1..12 map to minutes 0..55 in steps of 5, so position 3 is 10 minutes.
    return position >= 1 && position <= 12 ? 5 * (position - 1) : -1;
}
int PanelHourPosition(int hour) {
    return hour >= bets::kFirstHour && hour <= bets::kLastHour ? hour - bets::kFirstHour + 1 : 0;
}
int PanelMinutePosition(int minute) {
    // A minute not on a 5-minute step has no item: 15 gives position 4, but 12 gives 0.
    return minute >= 0 && minute <= 55 && minute % 5 == 0 ? minute / 5 + 1 : 0;
}

long long YenOf(double amount) {
    // NaN and infinities give 0; clamping to ±1e15 keeps llround inside long long, and halves
    // round away from zero, so 1234.5 gives 1235.
    if (!std::isfinite(amount)) return 0;
    return std::llround(std::clamp(amount, -1e15, 1e15));
}

PanelForm::PanelForm(設定::Settings& settings, std::string settingsFile)
    : settings_(settings), file_(std::move(settingsFile)) {
    // The region is set first because the venue list, and so fitVenue, depends on it.
    panel_.region = clampTo(settings_.BetList[0], bets::kRegions.size());
    panel_.venue = settings_.BetList[1];
    fitVenue();
    // races is indexed by race number 1..12, so remembered position 0 marks races[1].
    panel_.rememberedRace = std::clamp(settings_.BetList[2], 0, kRaces - 1);
    panel_.raceCurrent = panel_.rememberedRace;
    panel_.races[static_cast<size_t>(panel_.rememberedRace) + 1] = true;
    panel_.type = clampTo(settings_.BetList[3], bets::kPanelTypes.size());
    panel_.method = clampTo(settings_.BetTohyo[0], bets::kPanelMethods.size());
    panel_.time = clampTo(settings_.BetTohyo[1], bets::kPanelTimes.size());
    panel_.rule = clampTo(settings_.MoneyPay, bets::kRules.size());
    ReadAmounts();
    // Runs after every field is set, since the enabled lists depend on the type, the method and
    // the box setting.
    BET編集::Edit_Enable(panel_);
}

std::vector<std::string> PanelForm::Venues() const {
    return bets::VenuesOf(panel_.region);
}

void PanelForm::fitVenue() {
    const int count = static_cast<int>(Venues().size());
    if (panel_.venue < 0 || panel_.venue >= count) panel_.venue = 0;
}

void PanelForm::ReadAmounts() {
    panel_.money = YenOf(settings_.Money);
    panel_.moneySum = YenOf(settings_.MoneySum);
}

bool PanelForm::store(std::string_view section, std::string_view key, long long value) {
    return API::Ini_Write(file_, section, key, std::to_string(value));
}

PanelOutcome PanelForm::stored(bool ok) const {
    PanelOutcome out;
    // On success the outcome is default: no status, no message, no list change.
    if (!ok) out.status = "設定を保存できません: " + file_;
    return out;
}

PanelOutcome PanelForm::ChooseRegion(int position) {
    panel_.region = clampTo(position, bets::kRegions.size());
    settings_.BetList[0] = panel_.region;
    // The venue list is filled anew and selects the remembered venue.
    panel_.venue = settings_.BetList[1];
    fitVenue();
    // BetList1 in the record is not overwritten, so the remembered venue comes back after a region
    // with fewer venues.
    return stored(store(kBetOption, "BetList0", panel_.region));
}

PanelOutcome PanelForm::ChooseVenue(int position) {
    panel_.venue = position;
    fitVenue();
    // Stored after fitting, so the record and file hold a venue that exists in the current region.
    settings_.BetList[1] = panel_.venue;
    return stored(store(kBetOption, "BetList1", panel_.venue));
}

PanelOutcome PanelForm::ChooseRace(int position) {
    // Both the current and the remembered race take the clamped position, the one "選択解除" returns
    // to.
    position = std::clamp(position, 0, kRaces - 1);
    panel_.raceCurrent = position;
    panel_.rememberedRace = position;
    settings_.BetList[2] = position;
    return stored(store(kBetOption, "BetList2", position));
}

PanelOutcome PanelForm::ChooseType(int position) {
    panel_.type = clampTo(position, bets::kPanelTypes.size());
    settings_.BetList[3] = panel_.type;
    BET編集::Edit_Enable(panel_);
    return stored(store(kBetOption, "BetList3", panel_.type));
}

PanelOutcome PanelForm::ChooseMethod(int position) {
    panel_.method = clampTo(position, bets::kPanelMethods.size());
    settings_.BetTohyo[0] = panel_.method;
    BET編集::Edit_Enable(panel_);
    return stored(store(kBetOption, "BetTohyo0", panel_.method));
}

PanelOutcome PanelForm::ChooseTime(int position) {
    panel_.time = clampTo(position, bets::kPanelTimes.size());
    settings_.BetTohyo[1] = panel_.time;
    return stored(store(kBetOption, "BetTohyo1", panel_.time));
}

PanelOutcome PanelForm::ChooseRule(int position) {
    panel_.rule = clampTo(position, bets::kRules.size());
    settings_.MoneyPay = panel_.rule;
    return stored(store(kBetMoney, "MoneyPay", panel_.rule));
}

void PanelForm::SelectRace(int race, bool on) {
    // Race numbers outside 1..12 are ignored.
    if (race >= 1 && race <= kRaces) panel_.races[static_cast<size_t>(race)] = on;
}

void PanelForm::SelectNumber(int list, int number, bool on) {
    if (number < 1 || number > bets::kPanelNumbers) return;
    // Any list index other than 0 or 1 selects in list C.
    auto& numbers = list == 0 ? panel_.a : list == 1 ? panel_.b : panel_.c;
    numbers[static_cast<size_t>(number)] = on;
}

void PanelForm::SetHour(int position) {
    panel_.hour = PanelHourAt(position);
}

void PanelForm::SetMinute(int position) {
    panel_.minute = PanelMinuteAt(position);
}

void PanelForm::SetBox(bool on) {
    panel_.box = on;
    BET編集::Edit_Enable(panel_);
}

std::string PanelForm::DisplayTip() const {
    return bets::YenText(KeypadYen());
}
std::string PanelForm::MoneyTip() const {
    return bets::YenText(panel_.money);
}
std::string PanelForm::MoneySumTip() const {
    return bets::YenText(panel_.moneySum);
}

PanelOutcome PanelForm::Add(bets::BetList& list) {
    const BET編集::EditResult r = BET編集::Edit_Add(list, panel_);
    PanelOutcome out;
    out.message = r.message;
    // Reported as changed whatever Edit_Add returns; its message, if any, goes to a message box.
    out.listChanged = true;
    return out;
}

PanelOutcome PanelForm::Load(const bets::BetList& list, int n) {
    PanelOutcome out;
    // n is 1-based; an out-of-range row returns a default outcome with nothing loaded or stored.
    if (n < 1 || n > list.Count()) return out;
    BET編集::Edit_Load(panel_, list, n);
    BET編集::Edit_Enable(panel_);
    // The lists now show the row: their choices are stored as if chosen.
    bool ok = true;
    settings_.BetList[0] = panel_.region;
    settings_.BetList[1] = panel_.venue;
    settings_.BetList[3] = panel_.type;
    settings_.BetTohyo[0] = panel_.method;
    settings_.BetTohyo[1] = panel_.time;
    ok = store(kBetOption, "BetList0", panel_.region) && ok;
    ok = store(kBetOption, "BetList1", panel_.venue) && ok;
    ok = store(kBetOption, "BetList3", panel_.type) && ok;
    ok = store(kBetOption, "BetTohyo0", panel_.method) && ok;
    ok = store(kBetOption, "BetTohyo1", panel_.time) && ok;
    // "MoneyPay" is stored only when the loaded row leaves "計算" on; the race choice "BetList2" is
    // not stored here.
    if (panel_.calc) {
        settings_.MoneyPay = panel_.rule;
        ok = store(kBetMoney, "MoneyPay", panel_.rule) && ok;
    }
    return stored(ok);
}

PanelOutcome PanelForm::Replace(bets::BetList& list, int n) {
    PanelOutcome out;
    if (n < 1 || n > list.Count()) return out;
    const BET編集::EditResult r = BET編集::Edit_Replace(list, n, panel_, panel_.calc);
    out.message = r.message;
    // The list counts as changed only when Edit_Replace gave no message.
    out.listChanged = r.message.empty();
    return out;
}

void PanelForm::ClearSelection() {
    BET編集::ClearSelection(panel_);
    panel_.raceCurrent = panel_.rememberedRace;
}

PanelOutcome PanelForm::Check(bets::BetList& list, const schedule::MeetingSchedule& schedule,
                              const bets::ListStep& results) {
    const bets::OddsConditions conditions = bets::OddsConditionsOf(settings_);
    std::string lookupText;
    BET編集::CheckSteps steps;
    steps.oddsLookup = bets::NinkiOddsStep(schedule, conditions, &lookupText);
    steps.betOdds = settings_.BetOdds != 0;
    steps.oddsFill = bets::OddsFillStep(schedule, conditions);
    // An empty `results` step falls back to a results step built from the settings' pay options.
    steps.results =
        results ? results
                : accounting::ResultsStep(accounting::PayOptions::From(settings_), schedule);
    const BET編集::CheckResult r = BET編集::ContentCheck(list, schedule, steps);
    PanelOutcome out;
    out.listChanged = true;
    // ContentCheck's panel 1 text wins; otherwise the text written by the popularity odds step is
    // shown.
    out.status = !r.panel1.empty() ? r.panel1 : lookupText;
    return out;
}

PanelOutcome PanelForm::UnitStakeChange(bets::BetList& list) {
    panel_.money = BET編集::UnitStakeChange(list, keypad_, applyToChecked_);
    return amountChanged(settings_.Money, "Money", panel_.money);
}

PanelOutcome PanelForm::AllocationChange(bets::BetList& list) {
    panel_.moneySum = BET編集::AllocationChange(list, keypad_, applyToChecked_);
    return amountChanged(settings_.MoneySum, "MoneySum", panel_.moneySum);
}

PanelOutcome PanelForm::amountChanged(double& inUse, std::string_view key, long long yen) {
    // The record keeps the amount as a double and the file gets its whole-yen text; the view
    // refreshes only when the checked rows were rewritten.
    inUse = static_cast<double>(yen);
    PanelOutcome out = stored(store(kBetMoney, key, yen));
    out.listChanged = applyToChecked_;
    return out;
}

PanelOutcome PanelForm::Soneki(bets::BetList& list, int mode) {
    bets::tPlan plan;
    const bets::tPlan::Outcome r = plan.Soneki(list, mode, panel_.moneySum);
    PanelOutcome out;
    out.status = r.panel1;
    // A positive leftOver replaces the planner's own text with the entry-limit notice; the list
    // counts as changed only when the plan succeeded.
    if (r.leftOver > 0)
        out.status = "計算は" + std::to_string(bets::tPlan::kMaxEntries) + "件までです（" +
                     std::to_string(r.leftOver) + "件は計算していません）";
    out.listChanged = r.ok;
    return out;
}

}  // namespace navigator
