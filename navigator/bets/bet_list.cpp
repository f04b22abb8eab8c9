/*
 * Splits venue texts, removes or checks rows, and builds the status-bar total. TotalOf counts only
 * rows whose send mark is empty and sums their stake cells through StakeOf; TotalText pads that
 * count and the Grouped sum into fixed widths.
 */
#include "navigator/bets/bet_list.h"

#include <algorithm>
#include <cmath>

#include "shared/race/text.h"

namespace bets {

VenueText SplitVenue(std::string_view text) {
    VenueText v;
    // The size check keeps substr in range for texts shorter than the mark; the name is trimmed
    // only after the mark has been cut off.
    if (text.size() >= kPreviousDay.size() &&
        text.substr(text.size() - kPreviousDay.size()) == kPreviousDay) {
        v.previousDay = true;
        text.remove_suffix(kPreviousDay.size());
    }
    v.name = std::string(sjis::trim(text));
    return v;
}

int BetList::RemoveChecked() {
    const auto before = rows_.size();
    std::erase_if(rows_, [](const BetRow& r) { return r.checked; });
    return static_cast<int>(before - rows_.size());
}

void BetList::CheckAll(bool on) {
    for (auto& r : rows_) r.checked = on;
}

long long StakeOf(std::string_view cell) {
    const double v = 受渡::LeadingNumber(cell);
    // Non-finite, zero, negative or values above 9e15 give 0, which also keeps the cast to long
    // long in range.
    if (!std::isfinite(v) || v <= 0 || v > 9e15) return 0;
    return static_cast<long long>(v);
}

Total TotalOf(const BetList& list) {
    Total t;
    for (const auto& r : list.Rows()) {
        if (!r[Mark].empty()) continue;
        ++t.count;
        t.sum += StakeOf(r[Stake]);
    }
    return t;
}

namespace {

std::string padLeft(std::string s, size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

std::string Grouped(long long n, int minDigits) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    std::string out;
    // A comma goes before each digit whose remaining count is a multiple of three: 1234567 gives
    // "1,234,567", and Grouped(5, 2) pads to "05".
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return n < 0 ? "-" + out : out;
}

std::string TotalText(const BetList& list) {
    if (list.Empty()) return {};
    const Total t = TotalOf(list);
    // Example: three unsent rows summing 1200 give "   3枚     1,200円".
    return padLeft(std::to_string(t.count), 4) + "枚 " + padLeft(Grouped(t.sum, 2), 9) + "円";
}

}  // namespace bets
