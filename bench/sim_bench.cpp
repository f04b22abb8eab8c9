// ovat-sim: how long the stand-in takes to make its day and to answer the
// pages the collector asks for most (a trifecta page per first horse).
#include <benchmark/benchmark.h>

#include "sim/options.h"
#include "sim/pages.h"
#include "sim/service.h"

namespace {

// Each benchmark here starts from the same parsed command line, and callers change fields such as
// seed afterwards. The error text is dropped, so a rejected option is not reported.
sim::Options Options() {
    sim::Options o;
    std::string error;
    sim::ParseOptions({"--account", "bench01:11111111:1234:5678", "--date", "2024-01-02", "--clock", "10:00",
                       "--speed", "0", "--start", "10:05", "--meetings", "4"},
                      o, error);
    return o;
}

// The first 16-runner race of the day.
const sim::Race* Sixteen(const sim::Day& day, const sim::Meeting** meeting) {
    // Meetings are searched in order, and the races of each meeting in order, so the first match
    // in that order wins. The out pointer is written only when a race matches.
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races)
            if (r.Runners() == 16) {
                *meeting = &m;
                return &r;
            }
    // The result is null, with *meeting left as it was, when no race has 16 runners; both callers
    // skip the benchmark in that case.
    return nullptr;
}

void BM_MakeDay(benchmark::State& state) {
    sim::DayPlan plan = sim::DayPlanOf(Options());
    // DoNotOptimize keeps the built day in use, so every iteration pays for a full MakeDay.
    for (auto _ : state) benchmark::DoNotOptimize(sim::MakeDay(plan));
}
BENCHMARK(BM_MakeDay)->Unit(benchmark::kMillisecond);

void BM_TrifectaPage(benchmark::State& state) {
    sim::Options o = Options();
    // Both page benchmarks use seed 2, so they build the same day and find the same 16-runner
    // race.
    o.seed = 2;
    sim::Day day = sim::MakeDay(sim::DayPlanOf(o));
    const sim::Meeting* m = nullptr;
    const sim::Race* r = Sixteen(day, &m);
    if (!r) {
        state.SkipWithError("no 16-runner race");
        return;
    }
    sim::PageContext c;
    c.day = &day;
    c.base = "http://127.0.0.1:8080/keiba/pc";
    c.now = 600 * 60;
    // state.range(0) is the first horse, giving one run each for 1, 5, 8 and 9.
    for (auto _ : state) benchmark::DoNotOptimize(sim::OddsPage(c, *m, *r, static_cast<int>(state.range(0)), 5));
}
BENCHMARK(BM_TrifectaPage)->Arg(1)->Arg(5)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);

// The whole answer as the HTTP side gets it: session, handler, page, CP932.
void BM_ServiceTrifecta(benchmark::State& state) {
    sim::Options o = Options();
    o.seed = 2;
    sim::Service service(o);
    const sim::Meeting* m = nullptr;
    const sim::Race* r = Sixteen(service.day(), &m);
    if (!r) {
        state.SkipWithError("no 16-runner race");
        return;
    }
    sim::Request in;
    in.method = "POST";
    in.target = "/keiba/pc?HANDLERR=P001S";
    in.body = "HANDLERR=P001S&MEMBERNUMR=11111111&MEMBERIDR=bench01";
    // The sign-in is done once, before timing. Only the name=value part of a Set-Cookie header
    // (the text before the first ';') is kept; if no such header comes back, the cookie stays
    // empty.
    sim::Response out = service.Handle(in);
    std::string cookie;
    for (const auto& [name, value] : out.headers)
        if (name == "Set-Cookie") cookie = value.substr(0, value.find(';'));
    sim::Request page;
    page.target = "/keiba/pc?HANDLERR=P121S&DAY=" + std::to_string(m->day) + "&JYO=" + m->code +
                  "&RACER=" + std::to_string(r->no) + "&KINDINFOR=9&UMANUM=5";
    page.cookie = cookie;
    size_t bytes = 0;
    // Only the last response's body size reaches the bytes counter.
    for (auto _ : state) bytes = service.Handle(page).body.size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ServiceTrifecta)->Unit(benchmark::kMicrosecond);

}  // namespace
