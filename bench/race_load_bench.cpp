// The race window's loading: Race_Load of a 16-runner race whose seven odds
// files hold 1000 snapshots each (with its race card and result), filling
// every grid, table and matrix; and switching the time of a loaded race.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "navigator/analysis/race_load.h"
#include "tests/navigator/race_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSnapshots = 1000;

// The race, written once for every benchmark of the program.
struct Race {
    Race() {
        folder = (fs::temp_directory_path() / ("ovat-race-bench-" + std::to_string(::getpid())))
                     .string() + "/";
        fs::remove_all(folder);
        plan.Runners = 16;
        plan.Times.clear();
        // One snapshot a minute from 04:00 on: 1000 of them.
        for (int s = 0; s < kSnapshots; ++s) {
            const int minute = 4 * 60 + s;
            char t[32];
            std::snprintf(t, sizeof t, "%02d:%02d現在", minute / 60, minute % 60);
            plan.Times.push_back(t);
        }
        if (!racefiles::WriteRace(folder, plan)) std::fprintf(stderr, "cannot write %s\n", folder.c_str());
    }
    ~Race() { fs::remove_all(folder); }

    std::string folder;
    racefiles::RacePlan plan;
};

const Race& race() {
    static const Race r;
    return r;
}

// Race_Load as a race choice runs it: every grid, the pair and triple
// tables and the seven matrices; `time` "" for the newest snapshots.
void load(benchmark::State& state, const std::string& time) {
    const Race& r = race();
    オッズ読込::RaceView view({r.folder, "", r.folder + "log/", ""});
    オッズ人気::Marks marks;
    for (auto _ : state) {
        view.Race_Load(racefiles::Name(r.plan), time, false, r.plan.Race, marks);
        benchmark::DoNotOptimize(view.Matrix[6].Rows());
    }
    if (!view.Shown() || view.Tables().AllTripleGrid().Rows() != 561 || view.Matrix[6].Rows() != 17)
        state.SkipWithError("the race was not shown whole");
}

void BM_RaceLoadNewest(benchmark::State& state) {
    load(state, "");
}
BENCHMARK(BM_RaceLoadNewest)->Unit(benchmark::kMillisecond);

// A time in the middle of the day: every kind scans 500 snapshot times.
void BM_RaceLoadAtTime(benchmark::State& state) {
    load(state, "1220");
}
BENCHMARK(BM_RaceLoadAtTime)->Unit(benchmark::kMillisecond);

// The whole day ("2100" with the tick set): every kind scans all 1000.
void BM_RaceLoadWholeDay(benchmark::State& state) {
    load(state, "2100");
}
BENCHMARK(BM_RaceLoadWholeDay)->Unit(benchmark::kMillisecond);

// Switching the time of the race shown back and forth, as the time
// choosers and a new race choice do.
void BM_SwitchTime(benchmark::State& state) {
    const Race& r = race();
    オッズ読込::RaceView view({r.folder, "", "", ""});
    オッズ人気::Marks marks;
    const char* times[] = {"0830", "1545", "1100", "1930"};
    size_t i = 0;
    for (auto _ : state) {
        view.Race_Load(racefiles::Name(r.plan), times[i++ % 4], false, r.plan.Race, marks);
        benchmark::DoNotOptimize(view.Status[0]);
    }
}
BENCHMARK(BM_SwitchTime)->Unit(benchmark::kMillisecond);

// The readers alone, for comparison: the loads of the seven kinds, newest
// and at a time.
void readers(benchmark::State& state, const std::string& time) {
    const Race& r = race();
    const std::string stem = racefiles::Stem(r.folder, r.plan);
    for (auto _ : state) {
        オッズ読込::RaceReaders readers;
        readers.LoadOdds(stem, time);
        benchmark::DoNotOptimize(readers.Tan3.File());
    }
}

void BM_ReadersNewest(benchmark::State& state) {
    readers(state, "");
}
BENCHMARK(BM_ReadersNewest)->Unit(benchmark::kMillisecond);

void BM_ReadersAtTime(benchmark::State& state) {
    readers(state, "1220");
}
BENCHMARK(BM_ReadersAtTime)->Unit(benchmark::kMillisecond);

}  // namespace
