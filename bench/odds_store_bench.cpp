// The snapshot store on a full day's trifecta file: 999 snapshots of a
// 16-runner race (~30 MB), as the collector meets it late in the day.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "shared/race/cp932.h"
#include "shared/records/odds_store.h"

namespace {

namespace fs = std::filesystem;
using namespace odds;

constexpr long kSnapshots = 999;

std::string timeText(long minute) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minute / 60, minute % 60);
    return std::string(buf) + "現在";
}

std::string tan3Line(const std::string& oddsTime) {
    OddsLine l(OddsKind::Tan3, 16);
    l.SetHeader("大井", 11, oddsTime);
    for (int i = 1; i <= 16; ++i) l.SetName(i, "ｳﾏ" + std::to_string(i));
    for (int p = 1; p <= 3360; ++p)
        l.SetOdds(ComboAt(ComboOrder::Trifecta, p, 16), std::to_string(p % 997 + 1) + ".5");
    return l.Bytes();
}

// A temporary folder with a .tan3 file of 999 snapshots keyed 00:00..16:38.
class Tan3File {
public:
    Tan3File() {
        char tmpl[] = "/tmp/odds_store_bench_XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        stem_ = dir_ + "/大井20081225S11";
        const std::string line = tan3Line(timeText(0));
        std::string all;
        all.reserve(static_cast<size_t>(kSnapshots * Layout(OddsKind::Tan3).recordLength()));
        for (long i = 0; i < kSnapshots; ++i) {
            std::string l = line;
            l.replace(10, 10, cp932::fromUtf8(timeText(i)) + " ");
            all += l + "\r\n";
        }
        std::ofstream(path(), std::ios::binary) << all;
    }
    ~Tan3File() { fs::remove_all(dir_); }
    std::string path() const { return stem_ + ".tan3"; }
    const std::string& stem() const { return stem_; }
    void truncateTo(long records) const {
        fs::resize_file(path(),
                        static_cast<uintmax_t>(records * Layout(OddsKind::Tan3).recordLength()));
    }

private:
    std::string dir_;
    std::string stem_;
};

// Nothing to drop: the new snapshot is appended with one write.
void BM_AppendInPlace(benchmark::State& state) {
    Tan3File f;
    const std::string line = tan3Line("23:59現在");
    for (auto _ : state) {
        state.PauseTiming();
        f.truncateTo(kSnapshots);
        state.ResumeTiming();
        if (!AppendSnapshot(".tan3", f.stem(), line, true)) state.SkipWithError("append failed");
    }
}
BENCHMARK(BM_AppendInPlace)->Unit(benchmark::kMillisecond);

// A snapshot taken again at a time already in the file: the older one is
// dropped, so the file is written beside and renamed over.
void BM_AppendRewrite(benchmark::State& state) {
    Tan3File f;
    const std::string line = tan3Line(timeText(500));
    for (auto _ : state)
        if (!AppendSnapshot(".tan3", f.stem(), line, true)) state.SkipWithError("append failed");
}
BENCHMARK(BM_AppendRewrite)->Unit(benchmark::kMillisecond);

void BM_ReadNewest(benchmark::State& state) {
    Tan3File f;
    for (auto _ : state) {
        Snapshot s = ReadNewest(".tan3", f.stem());
        if (!s.File) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ReadNewest)->Unit(benchmark::kMicrosecond);

// Picks snapshot 631 (10:30) of 999: every OddsTime field is scanned, one
// record is read.
void BM_ReadAtTime(benchmark::State& state) {
    Tan3File f;
    for (auto _ : state) {
        Snapshot s = ReadAtTime(".tan3", f.stem(), "1030");
        if (!s.File || s.Number != 631) state.SkipWithError("read picked the wrong snapshot");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ReadAtTime)->Unit(benchmark::kMicrosecond);

}  // namespace
