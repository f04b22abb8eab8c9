// Reading a full bet file: 1750 rows of every bet type in the free token
// format (and as ".csv"), written the way people and the save command write
// them, into an empty bet list; and writing such a list back.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bet_files.h"
#include "navigator/bets/bet_file.h"

namespace {

using benchbets::BetFile;
using benchbets::kRows;

void check(benchmark::State& state, const bets::BetList& list) {
    if (list.Count() != kRows) state.SkipWithError("the file did not give 1750 rows");
}

// Argument 0: the ".bet" file, 1: the same bets as ".csv".
void BM_ReadBetFile(benchmark::State& state) {
    const BetFile file(state.range(0) == 1);
    const bets::KaimeYomi reader;
    bets::BetList list;
    for (auto _ : state) {
        reader.Pbet_Input(list, file.path(), 0);
        benchmark::DoNotOptimize(list.Count());
    }
    check(state, list);
}
BENCHMARK(BM_ReadBetFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveLines(benchmark::State& state) {
    const BetFile file(false);
    bets::BetList list;
    bets::KaimeYomi().Pbet_Input(list, file.path(), 0);
    check(state, list);
    for (auto _ : state) {
        std::string bytes;
        for (const auto& row : list.Rows()) bytes += BET読込::BetLine(row) + "\r\n";
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveLines)->Unit(benchmark::kMillisecond);

}  // namespace
