/*
 * Whole-yen helpers: YenOf reads an amount from text, PayoutYen multiplies a per-100 payout by a
 * stake with round-half-to-even, StatusFigure pads a grouped amount for the status bar, and
 * PnlFigures adds figures field by field.
 */
#include "navigator/accounting/money.h"

#include <limits>

#include "navigator/bets/bet_list.h"
#include "shared/race/text.h"

namespace accounting {

std::optional<long long> YenOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long long value = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A comma is skipped only after a digit, so ",123" stops at once and gives nothing.
        // "12,340円" reads as 12340.
        if (c == ',' && digits > 0) continue;
        if (c < '0' || c > '9') break;
        // The 15-digit cap keeps the value below 1e15, so the accumulation cannot overflow.
        if (++digits > 15) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (digits == 0) return std::nullopt;
    return value;
}

std::optional<long long> PayoutYen(long long per100, long long stake) {
    if (per100 < 0 || stake < 0) return std::nullopt;
    // Rejects products that would pass the long long maximum before multiplying.
    if (per100 != 0 && stake > std::numeric_limits<long long>::max() / per100) return std::nullopt;
    const long long product = per100 * stake;
    long long yen = product / 100;
    const long long rest = product % 100;
    // Halves go to the even neighbour: 4950 gives 49 with rest 50, and since 49 is odd the result
    // is 50, while 4850 stays 48.
    if (rest > 50 || (rest == 50 && yen % 2 != 0)) ++yen;
    return yen;
}

std::string StatusFigure(std::string_view label, long long yen) {
    // The grouped amount is left-padded to 10 characters after the label.
    return std::string(label) + 受渡::Sjis_PadLeft(bets::Grouped(yen), 10);
}

PnlFigures& PnlFigures::operator+=(const PnlFigures& o) {
    purchase += o.purchase;
    payout += o.payout;
    refund += o.refund;
    return *this;
}

}  // namespace accounting
