#pragma once
// The current odds of one bet: the one place that knows which reader and
// which getter answer for each of the nine bet types.
#include <string>

#include "navigator/analysis/ninki_tables.h"

namespace analysis {

// Odds text of a bet of service code `betType` on the numbers given (unused
// numbers 0), as the reader shows it (複勝 and ワイド: the lower bound); ""
// when the type's reader is not loaded or the numbers are not the race's.
std::string BetTypeOdds(const オッズ人気::Readers& readers, int betType, int first, int second,
                        int third);

// The upper bound of a 複勝 or ワイド bet's odds; "" for the other bet types
// or when the reader is not loaded.
std::string BetTypeOddsHigh(const オッズ人気::Readers& readers, int betType, int first,
                            int second);

}  // namespace analysis
