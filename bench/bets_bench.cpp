// Reading a full bet file: 1750 rows of every bet type in the free token
// format (and as ".csv"), written the way people and the save command write
// them, into an empty bet list; and writing such a list back.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "navigator/bets/bet_file.h"
#include "shared/race/cp932.h"

namespace {

constexpr int kRows = 1750;

// One line per bet: venue, race, type, numbers, odds, stake, and now and
// then a method or a time.
std::string betText(bool csv) {
    const char* venues[] = {"大井", "浦和", "船橋", "川崎"};
    const char* types[] = {"単勝",   "複勝", "枠複",   "枠単",  "馬複",
                           "ワイド", "馬単", "三連複", "三連単"};
    std::string text;
    const std::string sep = csv ? "," : " ";
    for (int i = 0; i < kRows; ++i) {
        const int type = i % 9;
        const int a = i % 14 + 1, b = a + 1, c = a + 2;
        std::string numbers = std::to_string(a);
        if (type >= 2) numbers += "-" + std::to_string(type <= 3 ? (b - 1) % 8 + 1 : b);
        if (type >= 7) numbers += "-" + std::to_string(c);
        if (type == 2 || type == 3)
            numbers = std::to_string(a % 8 + 1) + "-" + std::to_string((a + 3) % 8 + 1);
        text += std::string(venues[i % 4]) + sep + std::to_string(i % 12 + 1) + "R" + sep +
                types[type] + sep;
        if (!csv && i % 5 == 0) text += "15:30" + sep;
        if (!csv && i % 7 == 0) text += "AUTO" + sep;
        text += numbers + sep + std::to_string(i % 90 + 1) + ".5" + sep +
                std::to_string((i % 10 + 1) * 100) + "\r\n";
    }
    return cp932::fromUtf8(text);
}

class BetFile {
  public:
    explicit BetFile(bool csv) {
        char tmpl[] = "/tmp/bets_bench_XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        path_ = dir_ + (csv ? "/081225.csv" : "/08122501.bet");
        std::ofstream(path_, std::ios::binary) << betText(csv);
    }
    ~BetFile() { std::filesystem::remove_all(dir_); }
    const std::string& path() const { return path_; }

  private:
    std::string dir_, path_;
};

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
