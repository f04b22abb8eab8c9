// Popularity ranking of a 16-runner trifecta: Sort_Min over 3360 rows whose
// keys are odds with many ties, with companion columns moving along.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "shared/sort/sort.h"

namespace {

constexpr long kRows = 3360;
constexpr long kColumns = 5;

SortGrid oddsTable() {
    SortGrid t(kColumns, kRows);
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> logOdds(0, std::log(9999.0));
    for (long r = 1; r <= kRows; ++r) {
        // Odds as the service shows them: one decimal below 100, whole
        // numbers above, so a few hundred distinct values and many ties.
        double o = std::exp(logOdds(rng));
        o = o < 100 ? std::round(o * 10) / 10 : std::round(o);
        t(1, r) = o;
        t(2, r) = static_cast<double>((r - 1) / 210 + 1);
        t(3, r) = static_cast<double>((r - 1) / 14 % 15 + 1);
        t(4, r) = static_cast<double>(r % 14 + 1);
        t(5, r) = std::to_string(r);
    }
    return t;
}

void BM_SortMin3360(benchmark::State& state) {
    const SortGrid original = oddsTable();
    Sort sort;
    for (auto _ : state) {
        state.PauseTiming();
        SortGrid t = original;
        state.ResumeTiming();
        sort.Sort_Min(t, kRows, 1, kColumns);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_SortMin3360)->Unit(benchmark::kMillisecond);

}  // namespace
