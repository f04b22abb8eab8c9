// ovat-data export over a saved day of the stand-in service: four meetings
// of twelve races, every kind of odds at three snapshots a race (about a
// quarter of a million rows), written as the tidy odds table and the cards
// table. Measured in rows per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "tests/navigator/ui/race_sim_day.h"
#include "tools/ovat-data/commands.h"

namespace {

struct SavedDay {
    SavedDay() {
        char tmpl[] = "/tmp/export_bench_XXXXXX";
        root = ::mkdtemp(tmpl);
        odds = root + "/Odz/";
        racesim::WriteDay(racesim::MakeDay(21, 4, 12), odds, root + "/");
    }
    ~SavedDay() { std::filesystem::remove_all(root); }
    std::string root, odds;
};

SavedDay& savedDay() {
    static SavedDay d;
    return d;
}

long rowsOf(const std::string& summary) {
    const size_t colon = summary.find(": ");
    return colon == std::string::npos ? 0 : std::stol(summary.substr(colon + 2));
}

void BM_ExportDay(benchmark::State& state) {
    SavedDay& d = savedDay();
    long rows = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        ovatdata::Export({d.odds, "--out", d.root + "/odds.csv", "--cards", d.root + "/cards.csv"},
                         out, err);
        rows = rowsOf(out.str());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows) *
                                                      static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportDay)->Unit(benchmark::kMillisecond);

}  // namespace
