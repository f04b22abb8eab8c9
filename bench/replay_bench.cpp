// The replay of a bet file over a season of 60 recorded days of the
// stand-in service (four meetings of twelve races a day, every kind of
// odds 45, 20, 10 and 5 minutes before post and final, cards, results,
// payout lists): the live scheduler on a clock walking each day, measured
// in days per second. The bet file has a win and a quinella bet on every
// race of every venue that runs in the season; rows of venues not running
// that day are left out at the start, as the live program leaves them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "navigator/replay/replay.h"
#include "shared/race/cp932.h"
#include "sim/saved_day.h"

namespace {

struct Season {
    Season() {
        char tmpl[] = "/tmp/replay_bench_XXXXXX";
        root = ::mkdtemp(tmpl);
        odds = root + "/Odz/";
        sim::SavePlan plan;
        plan.before = {45, 20, 10, 5};
        plan.payLists = true;
        std::set<std::string> venues;
        for (int i = 0; i < 60; ++i) {
            sim::Date date{2024, 4, 1};
            for (int d = 0; d < i; ++d) date = date.Next();
            const sim::DayPlan p = sim::PlanOf(500 + static_cast<std::uint64_t>(i), date, 4, 12);
            const sim::Day day = sim::MakeDay(p);
            sim::SaveDay(day, odds, "", plan);
            dates.push_back(p.date.Yyyymmdd());
            for (const sim::Meeting& m : day.meetings) venues.insert(m.venue);
        }
        bets = root + "/season.bet";
        std::ofstream out(bets, std::ios::binary);
        for (const std::string& v : venues)
            for (int r = 1; r <= 12; ++r) {
                out << cp932::fromUtf8(v + " " + std::to_string(r) + "R 単勝 " +
                                       std::to_string(r % 8 + 1) + " 100 自動")
                    << "\r\n";
                out << cp932::fromUtf8(v + " " + std::to_string(r) + "R 馬複 1-" +
                                       std::to_string(r % 7 + 2) + " 200 自動")
                    << "\r\n";
            }
    }
    ~Season() { std::filesystem::remove_all(root); }
    std::string root, odds, bets;
    std::vector<std::string> dates;
};

Season& season() {
    static Season s;
    return s;
}

void BM_ReplaySixtyDays(benchmark::State& state) {
    Season& s = season();
    replay::Options o;
    o.betFile = s.bets;
    o.recorded = s.odds;
    o.dates = s.dates;
    o.settings.BetTime = 5;
    long bets = 0;
    size_t days = 0;
    for (auto _ : state) {
        const replay::Report r = replay::Run(o);
        bets = r.total.bets;
        days = r.days.size();
    }
    state.counters["days"] = static_cast<double>(days);
    state.counters["bets"] = static_cast<double>(bets);
    state.counters["days/s"] =
        benchmark::Counter(static_cast<double>(days) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplaySixtyDays)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
