#pragma once
// Exact decimal numbers for odds and amounts: a value is `units` / 10^scale,
// so odds such as 3.2 take part in stake arithmetic without binary rounding.
#include <string>
#include <string_view>

namespace bets {

struct Decimal {
    long long units = 0;
    int scale = 0;  // digits after the point, 0..6

    bool Positive() const { return units > 0; }
    bool IsOne() const;
    // Whole part (rounded toward zero).
    long long Whole() const;
};

inline constexpr int kMaxScale = 6;
long long Pow10(int n);

// The unsigned decimal number a text starts with: leading blanks skipped,
// digits and one point, reading stops at the first other character. A text
// without digits, or one that starts with a sign, reads as 0. Digits beyond
// the 6th after the point are dropped; more than 12 whole digits read as 0.
Decimal LeadingDecimal(std::string_view text);

// A text that is exactly a plain decimal number ("12", "12.5", ".5" is not):
// false for anything else.
bool ParseDecimal(std::string_view text, Decimal& out);

// a < b: negative, a == b: 0, a > b: positive.
int Compare(const Decimal& a, const Decimal& b);

// The value rounded half up to one decimal, "0.0" form ("12.5", "3.0").
std::string TenthsText(const Decimal& d);

}  // namespace bets
