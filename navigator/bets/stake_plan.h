#pragma once
// The stake rules (class tPlan): the stake of one row for a target payout or
// a target profit (`Rieki`), and the allocation of an amount over the checked
// rows as an equal split or for an equal payout (`Soneki`). Stakes are whole
// hundreds of yen, never below 100; odds take part as exact decimals.
#include <string>
#include <string_view>
#include <vector>

#include "navigator/bets/bet_list.h"
#include "navigator/bets/decimal.h"

namespace bets {

// A stake from a yen amount: cut down to whole hundreds, 100 at least.
long long UnitStake(long long yen);

class tPlan {
  public:
    static constexpr int kMaxEntries = 900;

    // The stake for one row as text: `target` yen, the row's odds, the rule
    // index "1" (目標払戻, payout = target) or "2" (目標利益, profit =
    // target). "100" when target or odds are 0; "" (no stake) for another
    // index. The quotient is rounded to hundreds: last two digits 5..99 up,
    // 0..4 down; below 100 it gives 100.
    static std::string Rieki(std::string_view target, std::string_view odds,
                             std::string_view index);

    struct Outcome {
        bool ok = false;     // stakes were written
        std::string panel1;  // status-bar text when nothing could be allocated
        int allocated = 0;
        int leftOver = 0;  // checked rows beyond the 900 that one run takes
    };
    // Allocates `amount` yen over the checked rows (mode 1: those with odds
    // above 0), at most 900, in list order: mode 0 an equal split, mode 1
    // stakes for an equal payout. Writes the stakes and removes the rows'
    // check marks; the caller then recomputes the total.
    Outcome Soneki(BetList& list, int mode, long long amount);

    // The working data of the last run.
    struct Entry {
        int row = 0;  // from 1
        Decimal odds;
        long long stake = 0;
    };
    const std::vector<Entry>& Entries() const { return entries_; }
    const Decimal& Highest() const { return highest_; }

  private:
    std::vector<Entry> entries_;
    Decimal highest_;
};

}  // namespace bets
