// The navigator's odds readers on a full day's files of a 16-runner race:
// 1000 snapshots each, taken a minute apart from 00:00 on.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "navigator/analysis/ninki_tables.h"
#include "navigator/analysis/odds_readers.h"
#include "shared/race/cp932.h"
#include "shared/records/odds_store.h"

namespace {

namespace fs = std::filesystem;
using namespace analysis;
using namespace odds;

constexpr int kRunners = 16;
constexpr long kSnapshots = 1000;

std::string minuteText(long minute) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minute / 60, minute % 60);
    return std::string(buf) + "現在";
}

// One line of `kind` with odds that differ from entry to entry and ties
// among them, as a real field has.
std::string fullLine(OddsKind kind) {
    OddsLine l(kind, kRunners);
    l.SetHeader("大井", 11, minuteText(0));
    if (kind == OddsKind::Tan)
        for (int i = 1; i <= kRunners; ++i)
            l.SetHorse(i, (i + 1) / 2, "ｳﾏ", std::to_string(i * 3 % 17 + 1) + ".5", "1.2", "2.4");
    for (int t = 0; t < Layout(kind).tableCount; ++t) {
        const EntryTable& e = Layout(kind).tables[t];
        for (int p = 1; p <= ComboCount(e.order, kRunners); ++p)
            l.SetOdds(ComboAt(e.order, p, kRunners), std::to_string(p * 7919 % 997 + 1) + ".5",
                      std::to_string(p * 7919 % 997 + 3) + ".5", t);
    }
    return l.Bytes();
}

// A race folder with a file of every kind, 1000 snapshots each.
class DayFiles {
  public:
    DayFiles() {
        char tmpl[] = "/tmp/readers_bench_XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        stem_ = dir_ + "/大井20081225S11";
        for (int k = 0; k < kKindCount; ++k) {
            const auto kind = static_cast<OddsKind>(k);
            const std::string line = fullLine(kind);
            std::ofstream out(stem_ + std::string(Layout(kind).ext), std::ios::binary);
            for (long i = 0; i < kSnapshots; ++i) {
                std::string l = line;
                l.replace(static_cast<size_t>(kOddsTime.offset), 10,
                          cp932::fromUtf8(minuteText(i)) + " ");
                out << l << "\r\n";
            }
        }
    }
    ~DayFiles() { fs::remove_all(dir_); }
    const std::string& stem() const { return stem_; }

  private:
    std::string dir_;
    std::string stem_;
};

const DayFiles& day() {
    static const DayFiles files;
    return files;
}

// The newest trifecta snapshot and its whole popularity order (3360 rows).
void BM_Tan3NewestAndOrder(benchmark::State& state) {
    for (auto _ : state) {
        pTan3 r;
        r.Pat_Tan(day().stem());
        r.Odds_Ninki_Sort();
        if (!r.File() || r.SrtOdds(3360).empty()) state.SkipWithError("no order");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Tan3NewestAndOrder)->Unit(benchmark::kMillisecond);

void BM_Tan3NewestOnly(benchmark::State& state) {
    for (auto _ : state) {
        pTan3 r;
        r.Pat_Tan(day().stem());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Tan3NewestOnly)->Unit(benchmark::kMicrosecond);

void BM_Tan3AxisRanking(benchmark::State& state) {
    pTan3 r;
    r.Pat_Tan(day().stem());
    for (auto _ : state) {
        r.Odds_Ninki(5);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Tan3AxisRanking)->Unit(benchmark::kMicrosecond);

// A timed load over the 1000 snapshots: 10:30 is snapshot 631; 21:00 is
// after every snapshot, so the whole file is scanned.
template <class R>
void timedLoad(benchmark::State& state, const char* manual, long expected) {
    for (auto _ : state) {
        R r;
        r.Load(day().stem(), manual);
        if (r.RecordNumber() != expected) state.SkipWithError("wrong snapshot");
        benchmark::DoNotOptimize(r);
    }
}
void BM_TimedLoadTan(benchmark::State& s) {
    timedLoad<pTan>(s, "1030", 631);
}
void BM_TimedLoadTan3(benchmark::State& s) {
    timedLoad<pTan3>(s, "1030", 631);
}
void BM_TimedLoadTan3WholeFile(benchmark::State& s) {
    timedLoad<pTan3>(s, "2100", 1000);
}
BENCHMARK(BM_TimedLoadTan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimedLoadTan3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimedLoadTan3WholeFile)->Unit(benchmark::kMicrosecond);

// The race window's all-combinations tables of the exacta kinds (240
// pairs, 3360 triples of 17 columns) from loaded readers.
void BM_PopularityTablesKind1(benchmark::State& state) {
    pTan tan;
    pWak wak;
    pUma uma;
    pWide wide;
    pTan2 tan2;
    pFuk fuk;
    pTan3 tan3;
    for (OddsReader* r :
         std::initializer_list<OddsReader*>{&tan, &wak, &uma, &wide, &tan2, &fuk, &tan3})
        r->Load(day().stem());
    tan.Odds_Ninki();
    オッズ人気::NinkiTables t({&tan, &wak, &uma, &wide, &tan2, &fuk, &tan3});
    for (auto _ : state) {
        t.Ninki_Table(オッズ人気::kTanNinki, {}, 0);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_PopularityTablesKind1)->Unit(benchmark::kMillisecond);

}  // namespace
