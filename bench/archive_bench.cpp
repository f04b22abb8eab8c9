// The odds archive on a whole meeting: 12 races of 16 down to 12 runners, a
// file of every odds kind per race, 100 snapshots each (odds that drift
// from snapshot to snapshot as a real day's do), about 48 MB in all.
//
// Measured: packing with our lh5 writer (and lh7 beside it), reading the
// archive back with every check as saving and deleting do, unpacking, and
// the whole "save this year's odds" run. Each reports the archive's size as
// a share of the files' ("ratio_pct").
//
// With OVAT_ARCHIVE_BENCH_KEEP=DIR the meeting is written into DIR/2008 and
// left there (bench/archive_compare.sh packs the same files with other
// tools).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "shared/archive/archive.h"
#include "shared/archive/lzh.h"
#include "shared/race/clock.h"
#include "shared/records/odds_store.h"

namespace {

namespace fs = std::filesystem;
using namespace odds;

constexpr int kRaces = 12;
constexpr int kSnapshots = 100;
const std::string kKey = "大井20081225";

std::string timeText(int minute) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minute / 60, minute % 60);
    return std::string(buf) + "現在";
}

std::string oddsText(double odds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::max(1.0, std::round(odds * 10) / 10));
    return buf;
}

// One race through the morning: horse strengths that wander a little
// between snapshots; every pool's odds follow from the win chances
// (Harville's formulas) with the takeout.
class RaceOdds {
  public:
    RaceOdds(int tosu, unsigned seed)
        : tosu_(tosu), rng_(seed), strength_(static_cast<size_t>(tosu) + 1), chance_(strength_) {
        std::lognormal_distribution<double> spread(0.0, 0.9);
        for (int i = 1; i <= tosu; ++i) strength_[static_cast<size_t>(i)] = spread(rng_);
    }

    void drift() {
        std::normal_distribution<double> step(0.0, 0.03);
        double sum = 0;
        for (int i = 1; i <= tosu_; ++i)
            sum += strength_[static_cast<size_t>(i)] *= std::exp(step(rng_));
        for (int i = 1; i <= tosu_; ++i)
            chance_[static_cast<size_t>(i)] = strength_[static_cast<size_t>(i)] / sum;
    }

    std::string line(OddsKind kind, int race, const std::string& time) const {
        OddsLine l(kind, tosu_);
        l.SetHeader("大井", race, time);
        if (kind == OddsKind::Tan) {
            for (int i = 1; i <= tosu_; ++i) {
                const double w = 0.8 / p(i);
                l.SetHorse(i, wak(i), "ｳﾏﾉﾅﾏｴ" + std::to_string(i), oddsText(w),
                           oddsText(1 + w / 5), oddsText(1 + w / 3));
            }
            return l.Bytes();
        }
        for (int t = 0; t < Layout(kind).tableCount; ++t) {
            const EntryTable& e = Layout(kind).tables[t];
            for (int pos = 1; pos <= ComboCount(e.order, tosu_); ++pos) {
                const Combo c = ComboAt(e.order, pos, tosu_);
                const double chance = comboChance(e.order, c);
                if (chance <= 0) {
                    l.SetOdds(c, kScratched, kScratched, t);
                    continue;
                }
                const double odds = 0.75 / chance;
                l.SetOdds(c, oddsText(kind == OddsKind::Wide ? odds * 0.35 : odds),
                          oddsText(odds * 0.5), t);
            }
        }
        return l.Bytes();
    }

  private:
    double p(int i) const { return chance_[static_cast<size_t>(i)]; }
    // Brackets: the last (tosu - 8) brackets take two horses.
    int wak(int i) const {
        const int single = std::max(0, 16 - tosu_);
        return i <= single ? i : single + (i - single + 1) / 2;
    }
    double exacta(int a, int b) const { return p(a) * p(b) / (1 - p(a)); }
    double trifecta(int a, int b, int c) const { return exacta(a, b) * p(c) / (1 - p(a) - p(b)); }
    double comboChance(ComboOrder order, const Combo& c) const {
        switch (order) {
            case ComboOrder::Pair:
                return exacta(c.a, c.b) + exacta(c.b, c.a);
            case ComboOrder::Exacta:
                return exacta(c.a, c.b);
            case ComboOrder::Trifecta:
                return trifecta(c.a, c.b, c.c);
            case ComboOrder::Trio:
                return trifecta(c.a, c.b, c.c) + trifecta(c.a, c.c, c.b) + trifecta(c.b, c.a, c.c) +
                       trifecta(c.b, c.c, c.a) + trifecta(c.c, c.a, c.b) + trifecta(c.c, c.b, c.a);
            case ComboOrder::BracketQuinella:
            case ComboOrder::BracketExacta: {
                // Every ordered pair of horses in the two brackets; unordered
                // for the quinella.
                double sum = 0;
                for (int i = 1; i <= tosu_; ++i)
                    for (int j = 1; j <= tosu_; ++j) {
                        if (i == j) continue;
                        if (wak(i) == c.a && wak(j) == c.b)
                            sum += exacta(i, j);
                        else if (order == ComboOrder::BracketQuinella && wak(i) == c.b &&
                                 wak(j) == c.a)
                            sum += exacta(i, j);
                    }
                return sum;
            }
        }
        return 0;
    }

    int tosu_;
    std::mt19937 rng_;
    std::vector<double> strength_, chance_;  // win chance after the last drift
};

// The meeting's files, written once per run.
class Meeting {
  public:
    Meeting() {
        const char* keep = std::getenv("OVAT_ARCHIVE_BENCH_KEEP");
        if (keep && *keep) {
            root_ = keep;
            keep_ = true;
        } else {
            char tmpl[] = "/tmp/archive_bench_XXXXXX";
            root_ = ::mkdtemp(tmpl);
        }
        const std::string year = root_ + "/odds/2008/";
        fs::create_directories(year);
        for (int r = 1; r <= kRaces; ++r) {
            RaceOdds race(16 - (r % 5), static_cast<unsigned>(r));
            char no[4];
            std::snprintf(no, sizeof no, "%02d", r);
            const std::string stem = year + kKey + "S" + no;
            for (int s = 0; s < kSnapshots; ++s) {
                race.drift();
                for (int k = 0; k < kKindCount; ++k) {
                    const auto kind = static_cast<OddsKind>(k);
                    AppendSnapshot(Layout(kind).ext, stem,
                                   race.line(kind, r, timeText(600 + 3 * s)), true);
                }
            }
            for (int k = 0; k < kKindCount; ++k) {
                const std::string name =
                    kKey + "S" + no + std::string(Layout(static_cast<OddsKind>(k)).ext);
                sources_.push_back({name, year + name});
                bytes_ += static_cast<int64_t>(fs::file_size(year + name));
            }
        }
        fs::create_directories(root_ + "/lzh");
    }
    ~Meeting() {
        if (!keep_) fs::remove_all(root_);
    }
    const std::vector<lzh::Source>& sources() const { return sources_; }
    int64_t bytes() const { return bytes_; }
    std::string path(const std::string& name) const { return root_ + "/" + name; }

  private:
    std::string root_;
    bool keep_ = false;
    std::vector<lzh::Source> sources_;
    int64_t bytes_ = 0;
};

const Meeting& meeting() {
    static Meeting m;
    return m;
}

void report(benchmark::State& state, const std::string& archive) {
    const auto size = static_cast<double>(fs::file_size(archive));
    state.SetBytesProcessed(state.iterations() * meeting().bytes());
    state.counters["files_MB"] = static_cast<double>(meeting().bytes()) / 1e6;
    state.counters["archive_MB"] = size / 1e6;
    state.counters["ratio_pct"] = 100.0 * size / static_cast<double>(meeting().bytes());
}

void BM_Pack(benchmark::State& state, lzh::Method method) {
    const std::string archive =
        meeting().path(method == lzh::Method::Lh7 ? "bench-lh7.lzh" : "bench-lh5.lzh");
    for (auto _ : state)
        if (!lzh::Pack(archive, meeting().sources(), method).ok) state.SkipWithError("pack failed");
    report(state, archive);
}
BENCHMARK_CAPTURE(BM_Pack, lh5, lzh::Method::Lh5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Pack, lh7, lzh::Method::Lh7)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading every member back with its checks, as saving does before an
// archive replaces the old one and deleting does before a file goes.
void BM_Verify(benchmark::State& state) {
    const std::string archive = meeting().path("bench-lh5.lzh");
    lzh::Pack(archive, meeting().sources());
    for (auto _ : state)
        if (!lzh::Verify(archive).ok) state.SkipWithError("verify failed");
    report(state, archive);
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Extract(benchmark::State& state) {
    const std::string archive = meeting().path("bench-lh5.lzh");
    lzh::Pack(archive, meeting().sources());
    const std::string out = meeting().path("out");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        if (!lzh::Extract(archive, out).ok) state.SkipWithError("extract failed");
    }
    fs::remove_all(out);
    report(state, archive);
}
BENCHMARK(BM_Extract)->Unit(benchmark::kMillisecond)->Iterations(3);

// "本年オッズ保存": pack, read back, compare, put into the archive folder.
void BM_ArchiveSave(benchmark::State& state) {
    using namespace オッズ保存;
    clock_::SetNow([] { return clock_::MakeLocal(2008, 12, 26, 12, 0); });
    Context ctx;
    ctx.oddsFolder = meeting().path("odds/");
    ctx.archiveFolder = meeting().path("lzh/");
    ctx.workFolder = meeting().path("work/");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(ctx.archiveFolder);
        state.ResumeTiming();
        if (!Archive_Save(ctx, 1).ok) state.SkipWithError("save failed");
    }
    clock_::SetNow(nullptr);
    report(state, ctx.archiveFolder + ArchiveName(kKey));
}
BENCHMARK(BM_ArchiveSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
