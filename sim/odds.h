#pragma once
// Odds of every bet type of a race at a minute of the day. Each horse's
// chance drifts with the time (smoothly, plus a small change every minute)
// and is frozen at the post time, so the odds shown after post are the
// final odds the payouts are worked from.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/day.h"

namespace sim {

// 0 means "not sold" (scratched horse, empty bracket) everywhere.
struct Odds {
    int n = 0;         // runners (highest horse number)
    bool final = false;
    std::vector<double> win, placeLo, placeHi;  // by horse
    std::vector<double> wakQ, wakE;             // 9 x 9 by bracket
    std::vector<double> umaQ, umaE, wideLo, wideHi;  // 17 x 17 by horse
    std::vector<double> trio, tri;              // 17 x 17 x 17 by horse

    static int I2(int a, int b) { return a * 17 + b; }
    static int I3(int a, int b, int c) { return (a * 17 + b) * 17 + c; }
    static int W2(int a, int b) { return a * 9 + b; }
    // Unordered lookups take the numbers in any order.
    double Quinella(int a, int b) const { return umaQ[I2(a < b ? a : b, a < b ? b : a)]; }
    double Trio(int a, int b, int c) const;
    double BracketQ(int a, int b) const { return wakQ[W2(a < b ? a : b, a < b ? b : a)]; }
};

// The odds shown at `minute` (the post time's odds from post on). `seed`
// and `tag` (RaceTag) make the drift particular to the day and race.
Odds OddsAt(const Race& race, std::uint64_t seed, std::uint64_t tag, int minute);

// Each horse's chance of winning at `minute` (0 for a scratched horse),
// summing to 1; index 0 unused.
std::vector<double> ChancesAt(const Race& race, std::uint64_t seed, std::uint64_t tag, int minute);

// Odds text as the pages show it: one decimal.
std::string OddsText(double odds);

}  // namespace sim
