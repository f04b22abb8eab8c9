// The staff statistics over a season: 60 saved days of four meetings
// (cards, final win odds, results), scanned into the day's entries and
// jockey table, and exported as the year's race database.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "navigator/analysis/staff_tables.h"
#include "tests/navigator/staff_season.h"

namespace {

// Writes 60 season days under a fresh temporary folder, in odds/<year>, and keeps one meeting key
// for each meeting of every day. The destructor removes the whole folder.
struct Season {
    Season() {
        char tmpl[] = "/tmp/staff_bench_XXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place and returns it, and that text becomes root.
        root = ::mkdtemp(tmpl);
        odds = root + "/odds/";
        std::filesystem::create_directories(odds + std::to_string(staffseason::kYear));
        for (int i = 0; i < 60; ++i) {
            const sim::Day day = staffseason::SeasonDay(i);
            staffseason::WriteDay(day, odds);
            for (const sim::Meeting& m : day.meetings)
                keys.push_back(race::MeetingKey(m.venue, m.date.Yyyymmdd()));
        }
    }
    ~Season() { std::filesystem::remove_all(root); }
    std::string root, odds;
    std::vector<std::string> keys;
};

// The function-local static builds the season on first use only. All three benchmarks share it,
// and it is torn down at program exit.
Season& season() {
    static Season s;
    return s;
}

void BM_ScanSixtyDays(benchmark::State& state) {
    Season& s = season();
    スタッフ::Progress quiet;
    size_t entries = 0;
    for (auto _ : state) {
        // A new table is made each iteration, so every scan starts empty and the timing covers a
        // full scan of all the meetings.
        スタッフ::StaffTables tables(s.root, s.odds, staffseason::kYear);
        tables.SetMeetings(s.keys);
        tables.Staff_LoadMeeting(quiet);
        // The value from the last iteration feeds the runners counter.
        entries = tables.DayEntries().size();
        benchmark::DoNotOptimize(tables.Jockeys().data());
    }
    state.counters["runners"] = static_cast<double>(entries);
    state.counters["meetings"] = static_cast<double>(s.keys.size());
}
BENCHMARK(BM_ScanSixtyDays)->Unit(benchmark::kMillisecond);

void BM_ExportSixtyDays(benchmark::State& state) {
    Season& s = season();
    スタッフ::Progress quiet;
    long lines = 0;
    for (auto _ : state) {
        lines = スタッフ::Staff_MakeData(s.root, s.odds, staffseason::kYear, quiet).lines;
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ExportSixtyDays)->Unit(benchmark::kMillisecond);

void BM_PastLookUpOfAJockey(benchmark::State& state) {
    Season& s = season();
    スタッフ::Progress quiet;
    // The export runs once before timing so the year's data exists; only the look-up is timed.
    スタッフ::Staff_MakeData(s.root, s.odds, staffseason::kYear, quiet);
    for (auto _ : state) {
        スタッフ::StaffTables tables(s.root, s.odds, staffseason::kYear);
        // A fresh StaffTables is made for each look-up, so no result from an earlier iteration
        // carries over.
        benchmark::DoNotOptimize(tables.Staff_PastJockey("的場大", "", false, quiet).rows.size());
    }
}
BENCHMARK(BM_PastLookUpOfAJockey)->Unit(benchmark::kMillisecond);

}  // namespace
