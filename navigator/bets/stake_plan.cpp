/*
 * Computes bet stakes from target amounts and odds, and spreads an amount over the checked rows of
 * a `BetList`, all in integer arithmetic on exact decimal odds. `Rieki` is a standalone per-row
 * calculation. `Soneki` first collects the checked rows into `entries_` while tracking the highest
 * odds, then writes whole-hundred stakes back and clears the check marks; the entries stay
 * readable after the call.
 */
#include "navigator/bets/stake_plan.h"

#include <algorithm>

#include "shared/race/text.h"

namespace bets {
namespace {

constexpr long long kMaxAmount = 1'000'000'000'000;  // keeps the arithmetic in range

long long clampAmount(double v) {
    // The comparisons are negated, so a NaN fails both and lands at -kMaxAmount.
    if (!(v > -static_cast<double>(kMaxAmount))) return -kMaxAmount;
    if (!(v < static_cast<double>(kMaxAmount))) return kMaxAmount;
    return static_cast<long long>(v);
}

// Rounded to hundreds with the target rules: last two digits from `up` on
// round up, below it down; a quotient below 100 gives 100.
long long hundreds(long long q, int up) {
    if (q < 100) return 100;
    const long long t = q % 100;
    // With up 5, 1204 goes down to 1200 and 1205 up to 1300; with up 50 it is plain half-up (1249
    // → 1200, 1250 → 1300).
    const long long r = t >= up ? q - t + 100 : q - t;
    return r == 0 ? 100 : r;
}

long long floorDiv(long long n, long long d) {
    long long q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

// n / d rounded to the nearest whole number, halves away from zero.
long long roundDiv(long long n, long long d) {
    const bool negative = (n < 0) != (d < 0);
    const long long a = n < 0 ? -n : n, b = d < 0 ? -d : d;
    // Example 7/2: (14+2)/4 = 4.
    const long long q = (2 * a + b) / (2 * b);
    return negative ? -q : q;
}

}  // namespace

long long UnitStake(long long yen) {
    const long long s = yen / 100 * 100;
    return s < 100 ? 100 : s;
}

std::string tPlan::Rieki(std::string_view target, std::string_view odds, std::string_view index) {
    const long long t = clampAmount(受渡::LeadingNumber(target));
    const Decimal o = LeadingDecimal(odds);
    if (t == 0 || o.units == 0) return "100";
    const std::string_view rule = sjis::trim(index);
    if (rule != "1" && rule != "2") return {};
    // Payout = stake × odds; profit = stake × (odds − 1).
    if (o.IsOne()) return std::to_string(hundreds(rule == "1" ? t : 2 * t, 5));
    const long long scale = Pow10(o.scale);
    const long long divisor = rule == "1" ? o.units : o.units - scale;
    if (divisor <= 0 || t < 0) return "100";
    // Stake = target ÷ odds (rule 1) or target ÷ (odds − 1) (rule 2), floored. With target 10000
    // and odds 3.2 (32,1), rule 1 gives 100000/32 = 3125 → 3200 and rule 2 gives 100000/22 = 4545
    // → 4600.
    return std::to_string(hundreds(floorDiv(t * scale, divisor), 5));
}

tPlan::Outcome tPlan::Soneki(BetList& list, int mode, long long amount) {
    Outcome out;
    entries_.clear();
    highest_ = {};
    amount = std::clamp(amount, -kMaxAmount, kMaxAmount);
    for (int n = 1; n <= list.Count(); ++n) {
        const BetRow& row = list.Row(n);
        if (!row.checked) continue;
        const Decimal odds = LeadingDecimal(std::string_view(row[Odds]).substr(0, 6));
        if (mode == 1 && !odds.Positive()) continue;
        if (static_cast<int>(entries_.size()) == kMaxEntries) {
            ++out.leftOver;
            continue;
        }
        entries_.push_back({n, odds, 0});
        if (Compare(odds, highest_) > 0) highest_ = odds;
    }
    if (entries_.empty()) {
        out.panel1 = "計算対象の買目がありません";
        return out;
    }
    if (mode == 0) {
        // An equal split is cut down per row: 1000 over 3 rows gives 333, so 300 each.
        const long long share = amount / static_cast<long long>(entries_.size());
        for (auto& e : entries_) e.stake = UnitStake(share);
    } else {
        // Weights in hundredths: whole part of (highest ÷ odds × 100).
        std::vector<long long> w;
        long long sum = 0;
        for (const auto& e : entries_) {
            const long long num = highest_.units * Pow10(e.odds.scale) * 100;
            const long long den = e.odds.units * Pow10(highest_.scale);
            w.push_back(num / den);
            sum += w.back();
        }
        if (sum == 0) return out;
        // b is the stake per hundredth of weight. Amount 10000 with weights 200 (odds 2.5) and 100
        // (odds 5.0) gives b = 1000000/300 = 3333 and stakes 6666 → 6700 and 3333 → 3300, paying
        // out 16750 and 16500.
        const long long b = roundDiv(amount * 100, sum);
        for (size_t i = 0; i < entries_.size(); ++i) {
            // Whole part of b × weight; kept in range for absurd odds.
            const __int128 c = static_cast<__int128>(b) * w[i];
            // Subtracting 99 turns the truncating division into a floor for negative products.
            const __int128 whole = (c >= 0 ? c : c - 99) / 100;
            entries_[i].stake = hundreds(
                static_cast<long long>(std::clamp<__int128>(whole, -kMaxAmount, kMaxAmount)), 50);
        }
    }
    for (const auto& e : entries_) {
        BetRow& row = list.Row(e.row);
        row[Stake] = std::to_string(e.stake);
        row.checked = false;
    }
    out.ok = true;
    out.allocated = static_cast<int>(entries_.size());
    return out;
}

}  // namespace bets
