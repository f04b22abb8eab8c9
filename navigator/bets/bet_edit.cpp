/*
 * Turns the edit panel's choices into bet rows and back, and applies keypad amounts and stake
 * rules to the list. VenuesOf supplies the venue list of a region. combos expands the A/B/C
 * selections, as a formation or a box, into unique combinations, and Edit_Add writes one row per
 * combination for each chosen race. Edit_Load fills the panel from one row, and Edit_Replace
 * rewrites a single row from the panel. ContentCheck runs times, odds lookup, stake rules, total
 * and results in that order, since each step needs the columns the one before it writes.
 */
#include "navigator/bets/bet_edit.h"

#include <algorithm>
#include <set>

#include "navigator/bets/decimal.h"
#include "navigator/bets/stake_plan.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/schedule/venues.h"

namespace bets {

std::vector<std::string> VenuesOf(int region) {
    // Built once on first use. Region 0 is every venue of the default table in table order;
    // regions 1..4 are fixed lists.
    static const std::array<std::vector<std::string>, 5> regions = [] {
        std::array<std::vector<std::string>, 5> r;
        const schedule::VenueTable all = schedule::VenueTable::Default();
        for (int i = 1; i <= all.Count(); ++i) r[0].push_back(all.At(i).name);
        r[1] = {"北見", "岩見沢", "帯広", "札幌", "旭川", "門別", "盛岡", "水沢", "上山"};
        r[2] = {"浦和", "船橋", "大井", "川崎", "宇都宮", "高崎"};
        r[3] = {"金沢", "笠松", "名古屋", "中京"};
        r[4] = {"園田", "姫路", "福山", "高知", "佐賀", "荒尾"};
        return r;
    }();
    // Out of range gives an empty list, so venueName returns empty and Edit_Add adds nothing.
    if (region < 0 || region >= static_cast<int>(regions.size())) return {};
    return regions[static_cast<size_t>(region)];
}

std::string YenText(long long yen) {
    return Grouped(yen) + "円";
}

void Keypad::Press(std::string_view key) {
    // Only single digits and "00" are accepted.
    if (key != "00" && (key.size() != 1 || key[0] < '0' || key[0] > '9')) return;
    if (display_.size() >= 5) return;
    // On an empty or zero display, a zero key gives "1", not 0. Otherwise the key is appended to
    // the current number: "5", "00", "3" gives "5003".
    if (Hundreds() == 0) {
        display_ = key == "0" || key == "00" ? "1" : std::string(key);
        return;
    }
    display_ = std::to_string(Hundreds()) + std::string(key);
}

long long Keypad::Hundreds() const {
    return display_.empty() ? 0 : std::stoll(display_);
}

}  // namespace bets

namespace BET編集 {

using namespace bets;
using race::BetType::Code;

namespace {

int typeCode(const EditPanel& p) {
    // The type index is clamped to 0..8 before the lookup.
    return Code(kPanelTypes[static_cast<size_t>(std::clamp(p.type, 0, 8))]);
}
bool single(int type, std::string_view method) {
    // Win and place bets, or the by-popularity method, use only list A.
    return type == race::BetType::Tansho || type == race::BetType::Fukusho ||
           method == kByPopularity;
}
bool triple(int type) {
    return type == race::BetType::Sanrenpuku || type == race::BetType::Sanrentan;
}
bool bracket(int type) {
    return type == race::BetType::Wakupuku || type == race::BetType::Wakutan;
}

std::string methodOf(const EditPanel& p) {
    const int m = std::clamp(p.method, 0, static_cast<int>(kPanelMethods.size()) - 1);
    // Method index 0 means no method and gives an empty string.
    return m == 0 ? std::string() : std::string(kPanelMethods[static_cast<size_t>(m)]);
}

// The send time of the panel; false when a manual time is incomplete.
bool timeOf(const EditPanel& p, std::string& time) {
    switch (p.time) {
        case 1:
            time = std::string(kAuto);
            return true;
        case 2: {
            // A negative hour or minute, as Edit_Load sets for an unusable time, makes the manual
            // time incomplete.
            if (p.hour < 0 || p.minute < 0) return false;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%02d:%02d", p.hour, p.minute);
            time = buf;
            return true;
        }
        default:
            time.clear();
            return true;
    }
}

constexpr std::string_view kNoTime = "投票時間を指定してください";

std::vector<int> selected(const std::array<bool, kPanelNumbers + 1>& list) {
    std::vector<int> out;
    // Index 0 is unused; numbers run from 1 to kPanelNumbers.
    for (int n = 1; n <= kPanelNumbers; ++n)
        if (list[static_cast<size_t>(n)]) out.push_back(n);
    return out;
}

std::string venueName(const EditPanel& p) {
    const std::vector<std::string> venues = VenuesOf(p.region);
    if (p.venue < 0 || p.venue >= static_cast<int>(venues.size())) return {};
    return venues[static_cast<size_t>(p.venue)];
}

// The combinations of the selections, each once (in any order for the types
// where the order does not count).
std::vector<std::array<int, 3>> combos(const EditPanel& p, int type, bool popularity) {
    using Combo = std::array<int, 3>;
    std::vector<Combo> out;
    const std::vector<int> A = selected(p.a), B = selected(p.b), C = selected(p.c);
    const bool one = single(type, popularity ? kByPopularity : "");
    // Only bracket types may pair a number with itself.
    const bool pairSame = bracket(type);
    if (!p.box) {
        for (int a : A) {
            if (one) {
                out.push_back({a, 0, 0});
            } else if (triple(type)) {
                for (int b : B)
                    for (int c : C) {
                        if (a == b || b == c || a == c) continue;
                        out.push_back({a, b, c});
                        // With the reverse option, Sanrentan also takes the second and third
                        // numbers swapped.
                        if (p.ura && type == race::BetType::Sanrentan) out.push_back({a, c, b});
                    }
            } else {
                for (int b : B) {
                    if (a == b && !pairSame) continue;
                    out.push_back({a, b, 0});
                    // With the reverse option, Umatan also takes the pair in the opposite order.
                    if (p.ura && type == race::BetType::Umatan) out.push_back({b, a, 0});
                }
            }
        }
    } else {
        // A box normally takes positions in increasing order, so A={1,2,3} gives one triple. With
        // the reverse option on Umatan or Sanrentan, every ordering is taken, giving all six
        // permutations.
        const bool all =
            p.ura && (type == race::BetType::Umatan || type == race::BetType::Sanrentan);
        for (size_t i = 0; i < A.size(); ++i) {
            if (one) {
                out.push_back({A[i], 0, 0});
                continue;
            }
            for (size_t j = all ? 0 : i + 1; j < A.size(); ++j) {
                if (triple(type)) {
                    for (size_t l = all ? 0 : j + 1; l < A.size(); ++l)
                        if (A[i] != A[j] && A[j] != A[l] && A[i] != A[l])
                            out.push_back({A[i], A[j], A[l]});
                } else if (A[i] != A[j] || pairSame) {
                    out.push_back({A[i], A[j], 0});
                }
            }
        }
    }
    // A formation can name one combination twice (B and C overlapping, or
    // a pair in both orders for a type where the order does not count).
    const bool ordered = race::BetType::Info(type)->ordered;
    std::set<Combo> seen;
    std::vector<Combo> unique;
    for (const Combo& c : out) {
        Combo key = c;
        // For unordered types the sorted combination is the key, so {2,1,0} and {1,2,0} collide;
        // the first occurrence is kept, in its original order.
        if (!ordered) std::sort(key.begin(), key.end());
        if (seen.insert(key).second) unique.push_back(c);
    }
    return unique;
}

void setRule(BetRow& row, const EditPanel& p, bool calc) {
    if (calc) {
        // The rule index is clamped to 0..2 and written as Target, rule text and RuleId; with calc
        // off, all three columns are emptied.
        const int r = std::clamp(p.rule, 0, 2);
        row[Target] = std::to_string(p.moneySum);
        row[Rule] = std::string(kRules[static_cast<size_t>(r)]);
        row[RuleId] = std::to_string(r);
    } else {
        row[Target].clear();
        row[Rule].clear();
        row[RuleId].clear();
    }
}

}  // namespace

void Edit_Enable(EditPanel& p) {
    const int type = typeCode(p);
    // A box uses only A. B is enabled for multi-number formations, and C only for the three-number
    // types.
    const bool many = !single(type, methodOf(p)) && !p.box;
    p.enableA = true;
    p.enableB = many;
    p.enableC = many && triple(type);
}

EditResult Edit_Add(BetList& list, const EditPanel& p) {
    EditResult r;
    const std::string venue = venueName(p);
    // Without a venue nothing is added and no message is set.
    if (venue.empty()) return r;
    const std::string venueText = venue + (p.previousDay ? std::string(kPreviousDay) : "");
    const int type = typeCode(p);
    const std::string method = methodOf(p);
    for (int race = 1; race <= 12; ++race) {
        if (!p.races[static_cast<size_t>(race)]) continue;
        std::string time;
        // The time does not depend on the race, so it fails at the first chosen race, before any
        // row is added.
        if (!timeOf(p, time)) {
            r.message = std::string(kNoTime);
            return r;
        }
        for (const auto& c : combos(p, type, method == kByPopularity)) {
            BetRow row;
            row[Venue] = venueText;
            row[Race] = std::to_string(race);
            row[Type] = std::string(race::BetType::Name(type));
            for (int i = 0; i < 3; ++i)
                if (c[static_cast<size_t>(i)] != 0)
                    row[First + i] = std::to_string(c[static_cast<size_t>(i)]);
            row[Stake] = std::to_string(UnitStake(p.money));
            row[Method] = method;
            row[Time] = time;
            // With calc off, the rule columns of the new row are left untouched.
            if (p.calc) setRule(row, p, true);
            list.Add(std::move(row));
            ++r.added;
        }
    }
    return r;
}

void Edit_Load(EditPanel& p, const BetList& list, int n) {
    if (n < 1 || n > list.Count()) return;
    const BetRow& row = list.Row(n);
    // The region is reset to 0 so the venue index matches VenuesOf(0). The venue is matched by
    // substring, so a previous-day suffix does not prevent a match; with no match, p.venue keeps
    // its old value.
    p.region = 0;
    const std::vector<std::string> venues = VenuesOf(0);
    for (size_t i = 0; i < venues.size(); ++i)
        if (row[Venue].find(venues[i]) != std::string::npos) {
            p.venue = static_cast<int>(i);
            break;
        }
    const double race = 受渡::LeadingNumber(row[Race]);
    p.races = {};
    // A race outside 1..12 leaves no race chosen and raceCurrent unchanged.
    if (race >= 1 && race <= 12) {
        p.races[static_cast<size_t>(race)] = true;
        p.raceCurrent = static_cast<int>(race) - 1;
    }
    for (size_t i = 0; i < kPanelTypes.size(); ++i)
        if (row[Type].find(kPanelTypes[i]) != std::string::npos) {
            p.type = static_cast<int>(i);
            break;
        }
    p.a = p.b = p.c = {};
    auto pick = [&](std::array<bool, kPanelNumbers + 1>& list, int column) {
        const double v = 受渡::LeadingNumber(row[column]);
        // Only values from 1 to kPanelNumbers are picked.
        if (v >= 1 && v <= kPanelNumbers) list[static_cast<size_t>(v)] = true;
    };
    pick(p.a, First);
    pick(p.b, Second);
    pick(p.c, Third);
    if (row[Method].empty()) p.method = 0;
    // An empty method gives 0, and a known method gives its index; any other text leaves p.method
    // as it was.
    for (size_t i = 1; i < kPanelMethods.size(); ++i)
        if (row[Method] == kPanelMethods[i]) p.method = static_cast<int>(i);
    const std::string& time = row[Time];
    if (time.empty()) {
        p.time = 0;
    } else if (time == kAuto) {
        p.time = 1;
    } else if (time.find(':') != std::string::npos) {
        p.time = 2;
        // The hour comes from the first two characters and the minute from the last two: "09:35"
        // gives 9 and 35. A minute that is not a multiple of 5, or an hour outside
        // kFirstHour..kLastHour, becomes -1, which timeOf reports as incomplete.
        const int h = static_cast<int>(受渡::LeadingNumber(time.substr(0, 2)));
        const int m = static_cast<int>(受渡::LeadingNumber(time.substr(time.size() - 2)));
        p.hour = h >= kFirstHour && h <= kLastHour ? h : -1;
        p.minute = m >= 0 && m <= 55 && m % 5 == 0 ? m : -1;
    }
    const std::string id(sjis::trim(row[RuleId]));
    // RuleId 0..2 turns calc on with that rule and empty turns it off; any other value leaves the
    // panel's calc and rule as they were.
    if (id == "0" || id == "1" || id == "2") {
        p.calc = true;
        p.rule = id[0] - '0';
    } else if (id.empty()) {
        p.calc = false;
    }
}

EditResult Edit_Replace(BetList& list, int n, const EditPanel& p, bool calc) {
    EditResult r;
    if (n < 1 || n > list.Count()) return r;
    std::string time;
    if (!timeOf(p, time)) {
        r.message = std::string(kNoTime);
        return r;
    }
    const std::vector<int> A = selected(p.a);
    const std::string venue = venueName(p);
    // With no A number or no venue, the row is left untouched and no message is set.
    if (A.empty() || venue.empty()) return r;
    BetRow& row = list.Row(n);
    // These six columns identify the bet; comparing them afterwards decides whether the odds still
    // apply.
    const std::array<std::string, 6> before = {row[Venue], row[Race],   row[Type],
                                               row[First], row[Second], row[Third]};
    const int type = typeCode(p);
    const std::string method = methodOf(p);
    // Only the last A number becomes the first number.
    const int a = A.back();
    auto common = [&] {
        row[Stake] = std::to_string(UnitStake(p.money));
        row[Method] = method;
        row[Time] = time;
        setRule(row, p, calc);
    };
    row[Venue] = venue;
    // raceCurrent is clamped to 0..11, giving races 1 to 12.
    row[Race] = std::to_string(std::clamp(p.raceCurrent, 0, 11) + 1);
    row[Type] = std::string(race::BetType::Name(type));
    row[First] = std::to_string(a);
    common();
    if (single(type, method)) {
        // A single pick has no partners: numbers of the row's old type go.
        row[Second].clear();
        row[Third].clear();
    } else if (!triple(type)) {
        // Each qualifying B number overwrites Second, so the last one wins; only Wakupuku may
        // repeat A's number. With none, Second keeps its old value.
        for (int b : selected(p.b))
            if (b != a || type == race::BetType::Wakupuku) {
                row[Second] = std::to_string(b);
                common();
            }
        row[Third].clear();
    } else {
        // Second starts as the row's current second number, and the last B number differing from A
        // replaces it. Third takes the last C number differing from both, and keeps its old value
        // when there is none.
        int second = static_cast<int>(受渡::LeadingNumber(row[Second]));
        for (int b : selected(p.b))
            if (b != a) second = b;
        row[Second] = second > 0 ? std::to_string(second) : std::string();
        for (int c : selected(p.c))
            if (c != a && c != second) row[Third] = std::to_string(c);
    }
    // The odds of the old combination do not belong to the new one.
    const std::array<std::string, 6> after = {row[Venue], row[Race],   row[Type],
                                              row[First], row[Second], row[Third]};
    // The odds are cleared only when any of the six identifying columns changed.
    if (after != before) row[Odds].clear();
    return r;
}

void ClearSelection(EditPanel& p) {
    p.races = {};
    p.a = p.b = p.c = {};
    // rememberedRace 0..11 selects race rememberedRace+1 again; other values leave no race
    // selected.
    if (p.rememberedRace >= 0 && p.rememberedRace < 12)
        p.races[static_cast<size_t>(p.rememberedRace) + 1] = true;
}

namespace {

// Writes the value into a column of every checked row and unchecks it.
void applyToChecked(BetList& list, int column, long long value) {
    for (auto& row : list.Rows())
        if (row.checked) {
            row[column] = std::to_string(value);
            row.checked = false;
        }
}

}  // namespace

long long UnitStakeChange(BetList& list, const Keypad& keypad, bool apply) {
    long long money = keypad.Hundreds() * 100;
    // For example, a display of "5" gives 500. Any amount outside 100..99900 falls back to 100.
    if (money < 100 || money > 99900) money = 100;
    if (apply) applyToChecked(list, Stake, money);
    return money;
}

long long AllocationChange(BetList& list, const Keypad& keypad, bool apply) {
    const long long sum = keypad.Hundreds() * 100;
    // The allocation amount is not range-checked; a blank keypad writes 0.
    if (apply) applyToChecked(list, Target, sum);
    return sum;
}

std::string ApplyStakeRules(BetList& list) {
    int firstChecked = 0;
    for (int n = 1; n <= list.Count(); ++n) {
        BetRow& row = list.Row(n);
        // Every check mark is cleared first, so afterwards only rule-0 rows are checked.
        row.checked = false;
        // Rows qualify only with positive odds, no mark and a rule.
        if (!LeadingDecimal(row[Odds]).Positive() || !row[Mark].empty() || row[Rule].empty())
            continue;
        if (sjis::trim(row[RuleId]) != "0") {
            // A rule that gives no stake leaves the row's stake as it is.
            if (std::string s = tPlan::Rieki(row[Target], row[Odds], row[RuleId]); !s.empty())
                row[Stake] = s;
        } else {
            // Rule 0 rows are not staked one by one; they are checked and staked together by
            // Soneki below.
            row.checked = true;
            if (firstChecked == 0) firstChecked = n;
        }
    }
    if (firstChecked == 0) return {};
    // The amount comes from the Target of the first rule-0 row and is used for the whole run; with
    // no such row the result is empty.
    const auto amount = static_cast<long long>(受渡::LeadingNumber(list.Row(firstChecked)[Target]));
    return tPlan().Soneki(list, 1, amount).panel1;
}

CheckResult ContentCheck(BetList& list, const schedule::MeetingSchedule& schedule,
                         const CheckSteps& steps) {
    CheckResult r;
    // Times come first so that the not-to-send marks they set exclude rows from the stake rules.
    // The odds lookup precedes the rules because the rules need odds, and the total is taken after
    // the stakes are set.
    開催::Bet_Times(list, schedule);
    if (steps.oddsLookup) steps.oddsLookup(list);
    r.panel1 = ApplyStakeRules(list);
    r.panel4 = BET読込::Bet_Total(list, steps.betOdds, steps.oddsFill);
    if (steps.results) steps.results(list);
    return r;
}

}  // namespace BET編集
