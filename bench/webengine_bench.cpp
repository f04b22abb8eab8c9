// Qt WebEngine against a local HTTP server, offscreen: the start of the
// browser with its first two page loads, and a warm page load followed by a
// snapshot and its parse (the share of the browser and of our reading).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QApplication>

#include "bench/browser_app.h"
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/sample_pages.h"
#include "shared/race/cp932.h"
#include "shared/settings/wait.h"
#include "webclient/browser/webengine_host.h"

namespace {

using Clock = std::chrono::steady_clock;

// Serves two sample pages, converted from UTF-8 to CP932 and labelled Shift_JIS, from a listener
// thread on a loopback port picked at bind time.
struct Server {
    Server() {
        server.Get("/meeting", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(cp932::fromUtf8(bench::MeetingPage()), "text/html; charset=Shift_JIS");
        });
        server.Get("/odds", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(cp932::fromUtf8(bench::OddsPage()), "text/html; charset=Shift_JIS");
        });
        // Without it, delayed acknowledgements add some 20 ms to every page.
        server.set_tcp_nodelay(true);
        // bind_to_any_port returns the free port it bound. Binding on this thread first means
        // url() works as soon as the constructor returns, even before the listener thread is
        // running.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Server() {
        // stop() makes listen_after_bind return, which lets join finish.
        server.stop();
        thread.join();
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Started on first use and kept for the whole process, so both benchmarks load from the same
// server.
Server& server() {
    static Server s;
    return s;
}

QApplication& app() {
    return bench::BrowserApp();
}

// Polls the ready state once per millisecond for up to 30 seconds. Returns false when navigation
// is refused or the page is not complete by the deadline.
bool load(web::BrowserHost& host, const std::string& url) {
    if (!host.Navigate(url, "")) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (host.State() != web::ReadyState::kComplete)
        if (Clock::now() > deadline)
            return false;
        else
            WaitMs(1);
    return true;
}

// BM_StartAndTwoLoads creates this host and BM_LoadSnapshotParse reuses it warm, so the second
// depends on the first having run; they are registered in that order.
std::unique_ptr<web::WebEngineHost> warmHost;

// Once per process: application, engine start, two loads.
void BM_StartAndTwoLoads(benchmark::State& state) {
    server();
    for (auto _ : state) {
        app();
        // The host is replaced in each iteration, so the timing includes the engine's start.
        warmHost = std::make_unique<web::WebEngineHost>();
        if (!load(*warmHost, server().url("/meeting")) || !load(*warmHost, server().url("/odds")))
            state.SkipWithError("page did not load");
    }
}

void BM_LoadSnapshotParse(benchmark::State& state) {
    if (!warmHost) {
        state.SkipWithError("no browser");
        return;
    }
    // Milliseconds are summed over all iterations here and turned into per-iteration averages by
    // the counters below.
    double browser = 0, reading = 0, loading = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!load(*warmHost, server().url("/odds"))) state.SkipWithError("page did not load");
        loading += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // loading stops before the snapshot while browser (t0 to t1) includes it. reading covers
        // only the parse and the walk over the cells.
        web::PageSnapshot snap = warmHost->Snapshot();
        const auto t1 = Clock::now();
        web::Document d = web::Document::FromSnapshot(snap);
        size_t cells = 0;
        // Adds up the text length of every td cell, so the parsed document is actually used.
        for (const web::Element& td : d.ByTag("td")) cells += td.InnerText().size();
        benchmark::DoNotOptimize(cells);
        const auto t2 = Clock::now();
        browser += std::chrono::duration<double, std::milli>(t1 - t0).count();
        reading += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    // kAvgIterations divides each sum by the number of iterations, giving milliseconds per
    // iteration.
    state.counters["browser_ms"] = benchmark::Counter(browser, benchmark::Counter::kAvgIterations);
    state.counters["load_ms"] = benchmark::Counter(loading, benchmark::Counter::kAvgIterations);
    state.counters["reading_ms"] = benchmark::Counter(reading, benchmark::Counter::kAvgIterations);
}

}  // namespace

// A single iteration, because the start is a one-off and a second iteration would replace
// warmHost.
BENCHMARK(BM_StartAndTwoLoads)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSnapshotParse)->Unit(benchmark::kMillisecond);
