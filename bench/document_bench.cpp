// Parsing and reading page snapshots: a meeting overview page and an odds
// page with its matrix tables, built here at the size the service sends.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sample_pages.h"
#include "webclient/document/document.h"

namespace {

void parse(benchmark::State& state, const std::string& html) {
    for (auto _ : state) {
        web::Document d = web::Document::Parse(html, "https://www.ovat4.example/keiba/pc");
        benchmark::DoNotOptimize(d.Root());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
    state.counters["page_bytes"] = static_cast<double>(html.size());
}

// Parse and the reader's usual pass: every cell's trimmed inner text.
void parseAndRead(benchmark::State& state, const std::string& html) {
    for (auto _ : state) {
        web::Document d = web::Document::Parse(html, "https://www.ovat4.example/keiba/pc");
        size_t total = 0;
        for (const web::Element& t : d.ByTag("table"))
            for (const web::Element& row : t.Rows())
                for (const web::Element& cell : row.Cells()) total += cell.InnerText().size();
        total += d.OuterHtml().size();
        benchmark::DoNotOptimize(total);
    }
}

void BM_ParseMeetingPage(benchmark::State& s) {
    parse(s, bench::MeetingPage());
}
void BM_ParseOddsPage(benchmark::State& s) {
    parse(s, bench::OddsPage());
}
void BM_ParseAndReadOddsPage(benchmark::State& s) {
    parseAndRead(s, bench::OddsPage());
}

}  // namespace

BENCHMARK(BM_ParseMeetingPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseOddsPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAndReadOddsPage)->Unit(benchmark::kMicrosecond);
