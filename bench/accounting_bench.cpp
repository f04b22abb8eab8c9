// The accounting runs on every send tick: the results of a full bet list
// (1800 rows over 4 meetings of 12 races, rows not in race order), and the
// day's profit and loss from a heavy day's log (100 receipts of 120 bets).
// Also one receipt appended to the log, flushed to the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/race_day.h"
#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/bet_pay.h"
#include "navigator/accounting/log_pnl.h"

namespace {

using namespace benchday;

void BM_BetPaySeiseki(benchmark::State& state) {
    Day day;
    bets::BetList list = SentList(1800);
    accounting::PayOptions o;
    o.oddsFolder = day.odds_;
    long long pl = 0;
    for (auto _ : state) {
        accounting::BetPay pay(o);
        pay.Seiseki(list);
        pl = pay.PL();
    }
    benchmark::DoNotOptimize(pl);
    state.counters["rows"] = 1800;
}
BENCHMARK(BM_BetPaySeiseki)->Unit(benchmark::kMillisecond);

void logDay(const Day& day, int receipts) {
    for (int n = 0; n < receipts; ++n) {
        accounting::Receipt r;
        r.time = std::string(kDate) + "1035";
        r.number = std::to_string(n + 1);
        for (int i = 0; i < 120; ++i) {
            const int k = n * 120 + i;
            const std::vector<int> p = picks(k);
            const race::BetTypeInfo* t = race::BetType::Info(k % 9 + 1);
            std::string sel = std::to_string(p[0]);
            if (t->picks >= 2) sel += std::string(t->separator) + std::to_string(p[1]);
            if (t->picks == 3) sel += std::string(t->separator) + std::to_string(p[2]);
            r.bets.push_back({"○", std::to_string(i + 1), kVenues[k % 4],
                              std::to_string(k / 4 % 12 + 1) + "R", std::string(t->name), "通常",
                              sel, "100円"});
        }
        r.total = "12,000円";
        accounting::Log_Append(day.logs_, r);
    }
}

void BM_BetLogSoneki(benchmark::State& state) {
    Day day;
    logDay(day, 100);
    long long pl = 0;
    for (auto _ : state) {
        accounting::BetLog log(day.logs_, day.odds_);
        log.Soneki(kDate);
        pl = log.PL();
    }
    benchmark::DoNotOptimize(pl);
    state.counters["bets"] = 12000;
}
BENCHMARK(BM_BetLogSoneki)->Unit(benchmark::kMillisecond);

void BM_LogAppend(benchmark::State& state) {
    Day day;
    logDay(day, 1);
    accounting::Receipt r;
    r.time = std::string(kDate) + "1100";
    r.bets.push_back({"○", "1", "大井", "11R", "単勝", "通常", "3", "100円"});
    r.total = "100円";
    for (auto _ : state) benchmark::DoNotOptimize(accounting::Log_Append(day.logs_, r).ok);
}
BENCHMARK(BM_LogAppend)->Unit(benchmark::kMicrosecond);

}  // namespace
