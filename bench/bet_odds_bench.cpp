// The odds lookup over a full bet list: a 1750-row bet file read into an
// empty list, then `Ninki_Odds` over it, with the odds files of all seven
// kinds present for each of the 48 races (16 runners, a history of
// snapshots per file). Also the plain odds fill alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bet_files.h"
#include "navigator/bets/bet_file.h"
#include "navigator/bets/bet_odds.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "shared/schedule/schedule.h"
#include "tests/navigator/bets_fixtures.h"

namespace {

constexpr int kRunners = 16;
constexpr int kSnapshots = 20;

// Odds of a combination: 1.0 .. 50.9, different for every combination.
std::string OddsOf(int a, int b, int c, int salt) {
    char buf[16];
    const int v = (a * 37 + b * 13 + c * 7 + salt * 11) % 500;
    std::snprintf(buf, sizeof buf, "%d.%d", 1 + v / 10, v % 10);
    return buf;
}

// One snapshot line of a kind with every entry filled.
odds::OddsLine FullLine(odds::OddsKind kind, int salt) {
    odds::OddsLine l(kind, kRunners);
    const int n = kRunners;
    for (int a = 1; a <= n; ++a) {
        if (kind == odds::OddsKind::Tan)
            l.SetHorse(a, (a + 1) / 2, "ウマ", OddsOf(a, 0, 0, salt), OddsOf(a, 1, 0, salt),
                       OddsOf(a, 2, 0, salt));
        if (kind == odds::OddsKind::Fuk3 || kind == odds::OddsKind::Tan3) l.SetName(a, "ウマ");
        for (int b = 1; b <= n; ++b) {
            if (a == b) continue;
            if ((kind == odds::OddsKind::Uma || kind == odds::OddsKind::Wide) && a < b)
                l.SetOdds({a, b}, OddsOf(a, b, 0, salt), OddsOf(b, a, 0, salt));
            if (kind == odds::OddsKind::Tan2) l.SetOdds({a, b}, OddsOf(a, b, 0, salt));
            for (int c = 1; c <= n; ++c) {
                if (c == a || c == b) continue;
                if (kind == odds::OddsKind::Fuk3 && a < b && b < c)
                    l.SetOdds({a, b, c}, OddsOf(a, b, c, salt));
                if (kind == odds::OddsKind::Tan3) l.SetOdds({a, b, c}, OddsOf(a, b, c, salt));
            }
        }
    }
    if (kind == odds::OddsKind::Wak)
        for (int a = 1; a <= 8; ++a)
            for (int b = 1; b <= 8; ++b) {
                if (a <= b) l.SetOdds({a, b}, OddsOf(a, b, 0, salt), {}, 0);
                l.SetOdds({a, b}, OddsOf(b, a, 0, salt), {}, 1);
            }
    return l;
}

// The meeting schedule and the odds folder of four meetings of 12 races,
// every odds file with kSnapshots snapshots from 10:00 on.
struct Day {
    benchbets::BenchFolder folder;
    std::string oddsFolder;
    schedule::MeetingSchedule schedule;
    bool complete = true;

    Day() {
        oddsFolder = folder.path() + "/Odz/";
        std::filesystem::create_directories(oddsFolder + "2008");
        std::vector<betstest::RaceAt> races;
        for (const char* venue : benchbets::kVenues)
            for (int r = 1; r <= 12; ++r) {
                char post[8];
                std::snprintf(post, sizeof post, "%02d:%02d", 10 + r / 2, r % 2 * 30);
                races.push_back({venue, r, post});
            }
        schedule = betstest::Schedule(folder.path(), races);
        const odds::OddsKind kinds[] = {
            odds::OddsKind::Tan,  odds::OddsKind::Wak,  odds::OddsKind::Uma, odds::OddsKind::Wide,
            odds::OddsKind::Tan2, odds::OddsKind::Fuk3, odds::OddsKind::Tan3};
        int salt = 0;
        for (odds::OddsKind kind : kinds) {
            odds::OddsLine line = FullLine(kind, ++salt);
            const std::string ext(odds::Layout(kind).ext);
            for (int m = 1; m <= schedule.Count(); ++m)
                for (int r = 1; r <= 12; ++r) {
                    const std::string stem =
                        race::RaceStem(oddsFolder, race::RaceName(schedule.At(m).Key(), r));
                    for (int s = 0; s < kSnapshots; ++s) {
                        char time[16];
                        std::snprintf(time, sizeof time, "%02d:%02d現在", 10 + s / 6, s % 6 * 10);
                        line.SetHeader(schedule.At(m).venue, r, time);
                        complete = odds::AppendSnapshot(ext, stem, line.Bytes(), true) && complete;
                    }
                }
        }
    }
};

const Day& TheDay() {
    static const std::unique_ptr<Day> day = std::make_unique<Day>();
    return *day;
}

bets::OddsConditions Conditions(const Day& day, bool timed) {
    bets::OddsConditions c;
    c.oddsFolder = day.oddsFolder;
    c.newOdds = true;
    if (timed) c.time = "1045";
    for (auto& r : c.ranges) r = {true, {15, 1}, {400, 1}};
    return c;
}

// Argument 0: rows by number (0), every fifth row by popularity rank (5),
// every row by rank (1: the readers of every kind are sorted in every race).
// Argument 1: 0 newest snapshots, 1 the snapshot of a chosen time.
void BM_ReadAndLookUp(benchmark::State& state) {
    const Day& day = TheDay();
    if (!day.complete) state.SkipWithError("the odds files could not be written");
    const benchbets::BetFile file(false, static_cast<int>(state.range(0)));
    const bets::KaimeYomi reader;
    const bets::BetOdds lookup(day.schedule, Conditions(day, state.range(1) == 1));
    bets::BetList list;
    bets::OddsLookupResult r;
    for (auto _ : state) {
        reader.Pbet_Input(list, file.path(), 0);
        r = lookup.Ninki_Odds(list);
        benchmark::DoNotOptimize(list.Count());
    }
    if (list.Count() != benchbets::kRows) state.SkipWithError("the file did not give 1750 rows");
    int excluded = 0, held = 0;
    for (const auto& row : list.Rows()) {
        excluded += row[bets::Mark] == bets::kNotToSend;
        held += row[bets::Mark] == bets::kWaiting;
    }
    state.counters["rows"] = r.rows;
    state.counters["loads"] = r.loads;
    state.counters["x"] = excluded;
    state.counters["held"] = held;
}
BENCHMARK(BM_ReadAndLookUp)
    ->Args({0, 0})
    ->Args({5, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({5, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

void BM_OddsFill(benchmark::State& state) {
    const Day& day = TheDay();
    const benchbets::BetFile file(false);
    const bets::OddsConditions c = Conditions(day, false);
    bets::BetList list;
    bets::KaimeYomi().Pbet_Input(list, file.path(), 0);
    bets::OddsLookupResult r;
    for (auto _ : state) {
        r = BETオッズ::Odds_Fill(list, day.schedule, c);
        benchmark::DoNotOptimize(list.Count());
    }
    state.counters["loads"] = r.loads;
}
BENCHMARK(BM_OddsFill)->Unit(benchmark::kMillisecond);

}  // namespace
