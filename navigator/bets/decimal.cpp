/*
 * Turns odds and amount texts into exact `Decimal`s, compares them and formats them to tenths. One
 * digit reader serves both the leading-number and the whole-text parser, so the two keep the same
 * limits.
 */
#include "navigator/bets/decimal.h"

namespace bets {
namespace {

// 12 whole digits plus the 6 fraction digits of kMaxScale make 18 digits, which fit in a long long
// `units`.
constexpr int kMaxWholeDigits = 12;

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads digits [. digits] from `i`; false when there is no digit at all or
// the number is too long.
bool readNumber(std::string_view t, size_t& i, Decimal& out) {
    long long units = 0;
    int whole = 0, scale = 0;
    bool any = false;
    for (; i < t.size() && digit(t[i]); ++i, any = true) {
        // Leading zeros are skipped without counting, so "0003" does not use up the 12-digit
        // allowance; "000" still reads as 0 because `any` is set.
        if (units == 0 && t[i] == '0') continue;
        if (++whole > kMaxWholeDigits) return false;
        units = units * 10 + (t[i] - '0');
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (; i < t.size() && digit(t[i]); ++i, any = true) {
            // Fraction digits past the 6th are cut off, not rounded: "1.23456789" reads as
            // 1.234567.
            if (scale == kMaxScale) continue;
            units = units * 10 + (t[i] - '0');
            ++scale;
        }
    }
    if (!any) return false;
    out = {units, scale};
    return true;
}

}  // namespace

long long Pow10(int n) {
    long long p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

bool Decimal::IsOne() const {
    return units == Pow10(scale);
}

long long Decimal::Whole() const {
    return units / Pow10(scale);
}

Decimal LeadingDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    Decimal d;
    if (!readNumber(text, i, d)) return {};
    return d;
}

bool ParseDecimal(std::string_view text, Decimal& out) {
    if (text.empty() || !digit(text.front()) || !digit(text.back())) return false;
    size_t i = 0;
    Decimal d;
    if (!readNumber(text, i, d) || i != text.size()) return false;
    out = d;
    return true;
}

int Compare(const Decimal& a, const Decimal& b) {
    const int scale = a.scale > b.scale ? a.scale : b.scale;
    // Both sides are brought to the larger scale: 3.0 is (30,1) and 3 becomes 30 at scale 1, so
    // the two compare equal.
    const long long x = a.units * Pow10(scale - a.scale);
    const long long y = b.units * Pow10(scale - b.scale);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::string TenthsText(const Decimal& d) {
    long long tenths = d.units;
    if (d.scale == 0) {
        tenths *= 10;
    } else if (d.scale > 1) {
        const long long div = Pow10(d.scale - 1);
        // Half up at the tenths: 2.35 is (235,2), and (235+5)/10 = 24 gives "2.4".
        tenths = (d.units + div / 2) / div;
    }
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace bets
