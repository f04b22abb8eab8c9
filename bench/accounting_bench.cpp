// The accounting runs on every send tick: the results of a full bet list
// (1800 rows over 4 meetings of 12 races, rows not in race order), and the
// day's profit and loss from a heavy day's log (100 receipts of 120 bets).
// Also one receipt appended to the log, flushed to the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/bet_pay.h"
#include "navigator/accounting/log_pnl.h"
#include "shared/race/naming.h"
#include "shared/records/payouts.h"

namespace {

const char* kVenues[] = {"大井", "浦和", "船橋", "川崎"};
const char* kTypes[] = {"単勝",   "複勝", "枠複",   "枠単",  "馬複",
                        "ワイド", "馬単", "三連複", "三連単"};
constexpr const char* kDate = "20240105";

records::Payouts payouts() {
    records::Payouts p;
    p.slots[1] = {{3, 0, 0, "310"}};
    p.slots[2] = {{3, 0, 0, "120"}, {5, 0, 0, "150"}, {7, 0, 0, "200"}};
    p.slots[3] = {{2, 3, 0, "1,230"}};
    p.slots[4] = {{3, 5, 0, "2,340"}};
    p.slots[5] = {{2, 3, 0, "2,000"}};
    p.slots[6] = {{3, 5, 0, "5,000"}};
    p.slots[7] = {{3, 5, 0, "300"}, {3, 7, 0, "500"}, {5, 7, 0, "640"}};
    p.slots[8] = {{3, 5, 7, "2,000"}};
    p.slots[9] = {{3, 5, 7, "12,340"}};
    p.Henkan = {"12番 出走取消"};
    return p;
}

class Day {
  public:
    Day() {
        char tmpl[] = "/tmp/accounting_bench_XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        odds_ = dir_ + "/odds/";
        logs_ = dir_ + "/log/";
        std::filesystem::create_directories(odds_ + "2024");
        for (const char* venue : kVenues) {
            const std::string key = race::MeetingKey(venue, kDate);
            std::vector<std::string> lines;
            for (int r = 1; r <= 12; ++r) {
                records::SeiResult s;
                s.Baba = venue;
                s.Race = (r < 10 ? "0" : "") + std::to_string(r);
                s.Date = kDate;
                s.Tosu = "12";
                for (int h = 1; h <= 12; ++h)
                    s.rows.push_back({std::to_string(h), "ﾎｰｽ", "", "", ""});
                s.payouts = payouts();
                records::WriteSei(race::RaceStem(odds_, race::RaceName(key, r)),
                                  records::SeiLine(s));
                lines.push_back(records::PayLine(venue, kDate, r, s.payouts));
            }
            records::WritePay(race::MeetingFile(odds_, key, ""), lines);
        }
    }
    ~Day() { std::filesystem::remove_all(dir_); }

    std::string dir_, odds_, logs_;
};

// Picks of bet i: some hit, most do not.
std::vector<int> picks(int i) {
    const int a = i % 3 == 0 ? 3 : i % 11 + 1;
    return {a, a % 12 + 2, (a + 4) % 12 + 1};
}

void BM_BetPaySeiseki(benchmark::State& state) {
    Day day;
    bets::BetList list;
    for (int i = 0; i < 1800; ++i) {
        bets::BetRow r;
        const std::string venue = kVenues[i % 4];
        const std::vector<int> p = picks(i);
        r[bets::Venue] = venue;
        r[bets::Race] = std::to_string(i / 4 % 12 + 1);
        r[bets::Type] = kTypes[i % 9];
        r[bets::First] = std::to_string(i % 9 == 2 || i % 9 == 3 ? p[0] % 8 + 1 : p[0]);
        r[bets::Second] = std::to_string(i % 9 == 2 || i % 9 == 3 ? p[1] % 8 + 1 : p[1]);
        r[bets::Third] = std::to_string(p[2]);
        r[bets::Stake] = "100";
        r[bets::Mark] = bets::kSent;
        r[bets::MeetingDate] = race::MeetingKey(venue, kDate);
        list.Add(r);
    }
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
