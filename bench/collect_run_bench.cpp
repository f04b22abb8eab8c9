// A whole collection run in Qt WebEngine (offscreen) against ovat-sim
// serving on the loopback address in this process: two meetings of six
// races at 10:00, every kind checked, into a fresh odds folder each time;
// the pages that are only read fetched in the browser (argument 0) or by
// plain HTTP with the browser's session, two requests in flight (argument
// 1) or one (argument 2).
// Counters: pages per second of the run; a race of every odds kind, from
// the start of its fetch (the end of the race before it) to its last
// snapshot saved; per trifecta page set the time in the browser or on the
// wire (loads, waits, pages handed over) and in our own parsing, reading
// and writing; our share of the whole run; the most requests in flight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "collector/run/acquisition.h"
#include "shared/race/clock.h"
#include "shared/settings/wait.h"
#include "sim/options.h"
#include "sim/server.h"
#include "sim/service.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/signin/login.h"

// Qt after the record layouts: they have fields named "slots", a Qt keyword.
#include <QApplication>

#include "bench/browser_app.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Sim {
    Sim() : service(options()), server(service) {
        std::string error;
        if (server.Bind("127.0.0.1", 0, error)) thread = std::thread([this] { server.Run(); });
    }
    ~Sim() {
        server.Stop();
        if (thread.joinable()) thread.join();
    }
    static sim::Options options() {
        sim::Options o;
        std::string error;
        sim::ParseOptions({"--account", "demo01:12345678:1234:5678", "--date", "2024-01-02",
                           "--clock", "10:00", "--speed", "0", "--start", "10:05", "--seed", "7",
                           "--meetings", "2", "--next-day", "0", "--races", "6"},
                          o, error);
        return o;
    }
    sim::Service service;
    sim::Server server;
    std::thread thread;
};

void app() {
    bench::BrowserApp();
}

void BM_CollectionRun(benchmark::State& state) {
    app();
    static Sim sim;
    const clock_::TimePoint at = clock_::MakeLocal(2024, 1, 2, 10, 0);
    clock_::SetNow([at] { return at; });
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("collect_run_bench-" + std::to_string(::getpid()));

    const bool byHttp = state.range(0) >= 1;
    const int inFlight = state.range(0) == 2 ? 1 : 2;
    double pages = 0, seconds = 0, sets = 0, setBrowser = 0, setOurs = 0, ours = 0;
    double races = 0, raceMs = 0, mostInFlight = 0, parsing = 0, reading = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Odz");
        設定::QuorinSettings settings;
        settings.OdzDir = (folder / "Odz").string() + "/";
        settings.InetId = "demo01";
        settings.PatId = "12345678";
        settings.PatNumber = "1234";
        settings.Kinds.fill(1);
        settings.WebBrowser = 1;
        if (byHttp) settings.PageFetch = 設定::QuorinSettings::kFetchByHttp;
        settings.PageFetchInFlight = inFlight;
        const schedule::VenueTable venues = schedule::VenueTable::Default();
        std::unique_ptr<web::PageDriver> driver = web::MakePageDriver(web::Program::kQuorin);
        driver->Service().SetEntryUrl(sim.service.EntryUrl());
        schedule::MeetingSchedule meetings;
        ログイン::Client client(*driver, folder.string() + "/", meetings);
        bool stop = false;
        collector::Acquisition run(*driver, client, settings, venues, stop);
        // A race's odds: from the trifecta of the race before it in the
        // same meeting to its own trifecta.
        std::map<std::pair<int, int>, Clock::time_point> lastOdds;
        run.Hooks().fetched = [&](const collector::FetchEvent& e) {
            if (e.kind != 7 || !e.result.Saved()) return;
            const Clock::time_point now = Clock::now();
            lastOdds[{e.meeting, e.race}] = now;
            if (auto before = lastOdds.find({e.meeting, e.race - 1}); before != lastOdds.end()) {
                races += 1;
                raceMs += ms(now - before->second);
            }
        };
        state.ResumeTiming();

        const collector::RunReport r = run.Run(collector::kModeChecked);

        state.PauseTiming();
        if (!r.signedIn || r.notSaved > 0) state.SkipWithError("the run did not save every page");
        const web::DriverStats& s = driver->Stats();
        pages += r.pages;
        seconds += std::chrono::duration<double>(r.elapsed).count();
        const collector::KindTime& t = r.byKind[7];
        sets += t.reads;
        setBrowser += ms(t.browser);
        setOurs += ms(t.ours);
        ours += ms(s.parsing + s.reading);
        parsing += ms(s.parsing);
        reading += ms(s.reading);
        if (byHttp && driver->Fetcher() != nullptr)
            mostInFlight = std::max<double>(mostInFlight, driver->Fetcher()->MostInFlight());
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    clock_::SetNow({});
    state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
    state.counters["pages_per_s"] = pages / seconds;
    state.counters["tan3_set_browser_ms"] = setBrowser / sets;
    state.counters["tan3_set_ours_ms"] = setOurs / sets;
    state.counters["ours_pct_of_run"] = 100 * ours / (seconds * 1000);
    state.counters["race_ms"] = races > 0 ? raceMs / races : 0;
    state.counters["parse_ms_per_page"] = parsing / pages;
    state.counters["read_ms_per_page"] = reading / pages;
    if (byHttp) state.counters["most_in_flight"] = mostInFlight;
    state.SetLabel(byHttp ? "plain HTTP, " + std::to_string(inFlight) + " in flight" : "browser");
}

}  // namespace

BENCHMARK(BM_CollectionRun)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
