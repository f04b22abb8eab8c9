#pragma once
// Money of the accounting: whole yen, integer arithmetic only. Amounts come
// as the service shows them ("12,340", "1,500円"); payouts are the amount
// per 100 yen times the stake.
#include <optional>
#include <string>
#include <string_view>

namespace accounting {

// The whole-yen amount a text starts with: leading blanks skipped, digits
// with thousands separators (","), reading stops at the first other
// character (such as "円"). Nothing when the text has no digits, starts
// with a sign, or the amount has more than 15 digits.
std::optional<long long> YenOf(std::string_view text);

// Payout of a hit: `per100` yen per 100 yen times `stake` yen, rounded to
// whole yen, halves to the even neighbour. Nothing when the product would
// not fit.
std::optional<long long> PayoutYen(long long per100, long long stake);

// A status-bar figure: the label and the amount "#,##0" right-aligned in 10
// characters ("購入" + "    37,020").
std::string StatusFigure(std::string_view label, long long yen);

// Purchase, payouts of hits and refunds of a bet, a receipt, a list or a
// day, in yen.
struct PnlFigures {
    long long purchase = 0, payout = 0, refund = 0;
    long long PL() const { return payout + refund - purchase; }
    PnlFigures& operator+=(const PnlFigures& o);
    // Status-bar panels 5 "購入", 6 "払戻" (payouts and refunds), 7 "収支".
    std::string Panel5() const { return StatusFigure("購入", purchase); }
    std::string Panel6() const { return StatusFigure("払戻", payout + refund); }
    std::string Panel7() const { return StatusFigure("収支", PL()); }
};

}  // namespace accounting
