// The collector's own share of a collection run: parsing a page snapshot
// into a document and reading it into its file, for the pages of a
// 16-runner race as the stand-in service makes them. The trifecta page set
// (16 pages, the .tan3 snapshot and the meeting's .den3) is the largest.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "collector/readers/pair_readers.h"
#include "collector/readers/race_card_reader.h"
#include "collector/readers/result_readers.h"
#include "collector/readers/triple_readers.h"
#include "collector/readers/win_readers.h"
#include "sim/day.h"
#include "sim/pages.h"

namespace {

namespace fs = std::filesystem;
using namespace collector;

struct Race16 {
    sim::Day day;
    const sim::Meeting* meeting = nullptr;
    const sim::Race* race = nullptr;
    // Builds the page context at a clock time given in minutes of the day, stored as seconds:
    // minute 600 gives 36000.0, that is 10:00.
    sim::PageContext Context(int minute) const {
        sim::PageContext c;
        c.day = &day;
        c.base = "http://127.0.0.1:8080/keiba/pc";
        c.now = minute * 60.0;
        return c;
    }
    // Every odds page is made at 10:00; `first` picks which first horse's page it is, for the
    // kinds split into one page per first horse, numbered 1 to 16.
    std::string Odds(int kind, int first = 1) const {
        return sim::OddsPage(Context(600), *meeting, *race, kind, first);
    }
};

// Built on the first call. It tries seeds 1, 2, 3 and so on, making a four-meeting day for each,
// and keeps the first day-1 race with 16 runners. The loop has no upper bound, so it runs until
// some seed gives such a race.
const Race16& Sixteen() {
    static const Race16 r = [] {
        for (std::uint64_t seed = 1;; ++seed) {
            sim::DayPlan plan;
            plan.seed = seed;
            plan.date = {2024, 1, 2};
            plan.meetings = 4;
            plan.start = 10 * 60 + 5;
            // `meeting` and `race` stay null until the search finds a race; they point into this
            // value's own `day`.
            Race16 f{sim::MakeDay(plan), nullptr, nullptr};
            for (const sim::Meeting& m : f.day.meetings)
                for (const sim::Race& race : m.races)
                    if (m.day == 1 && race.Runners() == 16) {
                        f.meeting = &m;
                        f.race = &race;
                        return f;
                    }
        }
    }();
    return r;
}

// A folder of its own for the files a benchmark writes.
class Folder {
  public:
    // The path joins the benchmark's name and the process id. Anything already at that path is
    // removed first, so every run starts from an empty folder.
    explicit Folder(const char* name)
        : path_(fs::temp_directory_path() / (std::string("ovat-bench-") + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    // Ends in a slash, because the readers are given a folder prefix rather than a directory path.
    std::string Odds() const { return path_.string() + "/"; }
    // Removes what the last iteration wrote, outside the timing.
    void Clear(benchmark::State& state) const {
        state.PauseTiming();
        // Removes each entry but keeps the folder itself, so the next iteration can write into it
        // again.
        for (const auto& e : fs::directory_iterator(path_)) fs::remove_all(e.path());
        state.ResumeTiming();
    }

  private:
    fs::path path_;
};

// The date "20240102" matches the plan date in `Sixteen`; the last two fields are passed as they
// stand.
OddsTarget Target(const Folder& f) {
    return {f.Odds(), "20240102", "", true};
}

// The 16 trifecta (or trio) pages of the race, one per first horse.
std::vector<std::string> PageSet(int kind) {
    std::vector<std::string> pages;
    // `i` is the first horse, so `pages[i - 1]` holds horse i's page.
    for (int i = 1; i <= 16; ++i) pages.push_back(Sixteen().Odds(kind, i));
    return pages;
}

void BM_TrifectaPageSet_ParseReadWrite(benchmark::State& state) {
    const std::vector<std::string> html = PageSet(9);
    Folder folder("tan3");
    for (auto _ : state) {
        GetTan3 reader;
        // Page 1 is parsed up front. The callback parses page i from `html[i - 1]` only when the
        // reader asks for it, so all parsing stays inside the timing.
        const ReadResult r = reader.Get_Tan3(web::Document::Parse(html[0]), Target(folder),
                                             [&](int i) { return web::Document::Parse(html[static_cast<size_t>(i - 1)]); });
        if (!r.Saved()) state.SkipWithError("not saved");
        // Each iteration must start from an empty folder; otherwise snapshots would pile onto the
        // files earlier iterations saved.
        folder.Clear(state);
    }
}
BENCHMARK(BM_TrifectaPageSet_ParseReadWrite)->Unit(benchmark::kMillisecond);

// The same without parsing: what the reader and the two files take.
void BM_TrifectaPageSet_ReadWrite(benchmark::State& state) {
    std::vector<web::Document> docs;
    // All 16 documents are parsed once, before the timing starts.
    for (const std::string& h : PageSet(9)) docs.push_back(web::Document::Parse(h));
    Folder folder("tan3-docs");
    for (auto _ : state) {
        GetTan3 reader;
        // The lambda's deduced return type is a plain `web::Document`, so each page it hands over
        // is copied, and those copies are timed.
        const ReadResult r = reader.Get_Tan3(docs[0], Target(folder),
                                             [&](int i) { return docs[static_cast<size_t>(i - 1)]; });
        if (!r.Saved()) state.SkipWithError("not saved");
        folder.Clear(state);
    }
}
BENCHMARK(BM_TrifectaPageSet_ReadWrite)->Unit(benchmark::kMillisecond);

void BM_TrioPageSet_ParseReadWrite(benchmark::State& state) {
    const std::vector<std::string> html = PageSet(8);
    Folder folder("fuk3");
    for (auto _ : state) {
        GetFuk3 reader;
        const ReadResult r = reader.Get_Fuk3(web::Document::Parse(html[0]), Target(folder),
                                             [&](int i) { return web::Document::Parse(html[static_cast<size_t>(i - 1)]); });
        if (!r.Saved()) state.SkipWithError("not saved");
        folder.Clear(state);
    }
}
BENCHMARK(BM_TrioPageSet_ParseReadWrite)->Unit(benchmark::kMillisecond);

// One page of each other kind: parse, read, write.
void BM_OnePage_ParseReadWrite(benchmark::State& state) {
    const Race16& r = Sixteen();
    // Arguments other than 1, 3, 5, 6, 7, 10 and 11 fall to `default`, which builds the payout
    // list page.
    const int which = static_cast<int>(state.range(0));
    std::string html;
    switch (which) {
        case 1: case 3: case 5: case 6: case 7: html = r.Odds(which); break;
        // The race card is made ten minutes before post time and the result ten minutes after it.
        // The payout list is made at minute 23 * 60, that is 23:00.
        case 10: html = sim::RaceCardPage(r.Context(r.race->post - 10), *r.meeting, *r.race); break;
        case 11: html = sim::ResultPage(r.Context(r.race->post + 10), *r.meeting, *r.race); break;
        default: html = sim::PayoutListPage(r.Context(23 * 60), *r.meeting); break;
    }
    Folder folder("page");
    for (auto _ : state) {
        const web::Document d = web::Document::Parse(html);
        ReadResult res;
        switch (which) {
            case 1: res = GetTan().Get_Tan(d, Target(folder)); break;
            case 3: res = GetWak().Get_Wak(d, Target(folder)); break;
            case 5: res = GetUma().Get_Uma(d, Target(folder)); break;
            case 6: res = GetTan2().Get_Tan2(d, Target(folder)); break;
            case 7: res = GetWide().Get_Wide(d, Target(folder)); break;
            // The race card, result and payout readers take only the folder path, not an odds
            // target with a date.
            case 10: res = GetDen().Get_Den(d, folder.Odds()); break;
            case 11: res = GetSei().Get_Sei(d, folder.Odds()); break;
            default: res = GetPay().Get_Pay(d, folder.Odds()); break;
        }
        // A page that is not saved marks the benchmark skipped with an error, but the loop keeps
        // running.
        if (!res.Saved()) state.SkipWithError("not saved");
        folder.Clear(state);
    }
}
// 1 win/place, 3 bracket, 5 quinella, 6 exacta, 7 wide, 10 race card,
// 11 result, 12 payout list.
BENCHMARK(BM_OnePage_ParseReadWrite)->Arg(1)->Arg(3)->Arg(5)->Arg(6)->Arg(7)->Arg(10)->Arg(11)->Arg(12)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
