// The collection run with the pages that are only read fetched by plain
// HTTP, on the stand-in service's pages served in this process (no
// browser): the same files, written in the same order, as the browser way;
// the requests in flight held to the setting; a page the readers refuse
// fetched once more in the browser, said so and kept for checking; and the
// folder of kept pages held to its cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <tuple>

#include "collector/run/acquisition.h"
#include "collector/run/kept_pages.h"
#include "shared/race/naming.h"
#include "shared/records/record_file.h"
#include "tests/collector/run_rig.h"
#include "tests/collector/saved_files.h"
#include "tests/support/temp_folder.h"

using namespace collector;
using namespace collecttest;

namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The files below a rig's odds folder by their path inside it.
Files SavedFiles(const RunRig& rig) {
    Files files;
    for (const auto& [path, bytes] : FilesBelow(rig.settings.OdzDir))
        files[path.substr(rig.settings.OdzDir.size())] = bytes;
    return files;
}

// The marks saved, in the order the readers saved them.
std::vector<std::array<int, 3>> SavedOrder(const RunRig& rig) {
    std::vector<std::array<int, 3>> order;
    for (const FetchEvent& e : rig.shown.events)
        if (e.result.Saved()) order.push_back({e.meeting, e.race, e.kind});
    return order;
}

web::FakeFetcher& FetcherOf(RunRig& rig) {
    return static_cast<web::FakeFetcher&>(*rig.driver->Fetcher());
}

// The pages the rig's browser windows loaded whose address contains
// `part`: the service's requests less those by HTTP.
int BrowserLoads(RunRig& rig, const std::string& part) {
    int n = 0;
    for (const auto& r : rig.site.log) n += has(r.address, part) ? 1 : 0;
    for (const auto& r : FetcherOf(rig).requests) n -= has(r.address, part) ? 1 : 0;
    return n;
}

// Three meetings of three races: a run at 10:00 (odds, race cards, payout
// lists) and one at 10:30 (final odds, results).
std::vector<std::string> Day() {
    return SmallDay({"--meetings", "3", "--races", "3"});
}

// What a rig's runs at 10:00 and 10:30 saved, and in which order.
struct TwoRuns {
    Files files;
    std::vector<std::array<int, 3>> order;
    std::vector<RunReport> reports;
};

TwoRuns RunTwice(RunRig& rig) {
    TwoRuns t;
    for (const auto& [hour, minute] : {std::pair{10, 0}, std::pair{10, 30}}) {
        rig.At(hour, minute);
        t.reports.push_back(rig.run->Run(kModeChecked));
    }
    t.files = SavedFiles(rig);
    t.order = SavedOrder(rig);
    return t;
}

TEST(HttpWay, SavesTheBrowserWaysFilesInTheSameOrder) {
    TwoRuns browser;
    {
        // One rig at a time: they share the test's folder.
        RunRig rig(Day());
        browser = RunTwice(rig);
        for (const char* page : {"P120S", "P121S", "P150S", "P160S", "P170S"})
            EXPECT_GT(BrowserLoads(rig, page), 0) << page;
    }
    RunRig rig(Day());
    rig.settings.PageFetch = 設定::QuorinSettings::kFetchByHttp;
    const TwoRuns http = RunTwice(rig);
    for (size_t i = 0; i < 2; ++i) {
        const RunReport &b = browser.reports[i], &h = http.reports[i];
        ASSERT_TRUE(b.signedIn && h.signedIn) << b.problem << h.problem;
        EXPECT_FALSE(b.byHttp);
        EXPECT_TRUE(h.byHttp);
        EXPECT_EQ(h.notSaved, 0);
        EXPECT_EQ(h.marks, b.marks);
        EXPECT_TRUE(h.refetched.empty()) << h.refetched[0].refusal;
    }
    ASSERT_FALSE(browser.files.empty());
    EXPECT_EQ(http.files, browser.files);
    EXPECT_EQ(http.order, browser.order);
    // The browser only signed in, read the meeting information and went
    // back to the top page; every page read came by HTTP.
    for (const char* page : {"P120S", "P121S", "P150S", "P160S", "P170S"})
        EXPECT_EQ(BrowserLoads(rig, page), 0) << page;
    EXPECT_EQ(FetcherOf(rig).MostInFlight(), 2);
    // Each request went with the page it was found on.
    for (const web::FetchRequest& r : FetcherOf(rig).requests)
        if (has(r.address, "UMANUM=")) {
            EXPECT_TRUE(has(r.referrer, "KINDINFOR=")) << r.address << " from " << r.referrer;
        }
}

TEST(HttpWay, RequestsInFlightFollowTheSetting) {
    struct Case {
        int setting, most;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{9, 2}, Case{0, 1}}) {
        RunRig rig;
        rig.settings.PageFetch = 設定::QuorinSettings::kFetchByHttp;
        rig.settings.PageFetchInFlight = c.setting;
        const RunReport report = rig.run->Run(kModeChecked);
        ASSERT_TRUE(report.signedIn) << report.problem;
        EXPECT_EQ(report.notSaved, 0) << c.setting;
        EXPECT_EQ(FetcherOf(rig).MostInFlight(), c.most) << c.setting;
    }
}

TEST(HttpWay, ARefusedPageIsFetchedOnceInTheBrowserSaidSoAndKept) {
    RunRig rig;
    rig.settings.PageFetch = 設定::QuorinSettings::kFetchByHttp;
    rig.settings.KeepRefused = 1;
    // The trifecta page of horse 3 of the first race comes cut in half.
    web::FakeFetcher& fetcher = FetcherOf(rig);
    std::string cut;
    fetcher.serve = [&rig, &cut, serve = fetcher.serve](const web::FetchRequest& r) {
        web::FetchedPage page = serve(r);
        if (cut.empty() && has(r.address, "RACER=1&KINDINFOR=9&UMANUM=3")) {
            page.bytes.resize(page.bytes.size() / 2);
            cut = page.bytes;
        }
        return page;
    };
    const RunReport report = rig.run->Run(kModeChecked);
    ASSERT_TRUE(report.signedIn) << report.problem;
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(report.notSaved, 0);

    // The trifecta of the first race was read from the browser, once.
    ASSERT_EQ(report.refetched.size(), 1u);
    const RunReport::Refetched& again = report.refetched[0];
    EXPECT_EQ(std::tie(again.meeting, again.race, again.kind), std::tuple(1, 1, 7));
    EXPECT_TRUE(again.saved);
    EXPECT_FALSE(again.refusal.empty());
    const std::vector<FetchEvent> reads = rig.shown.Of(1, 1, 7);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_FALSE(reads[0].result.Saved());
    EXPECT_TRUE(reads[1].result.Saved());
    const int runners = rig.site.service.day().meetings[0].races[0].Runners();
    const std::string venue = rig.meetings.At(1).venue;
    EXPECT_EQ(BrowserLoads(rig, "RACER=1&KINDINFOR=9"), runners);
    EXPECT_TRUE(rig.shown.Showed(venue + RaceLabel(1) + "三連単" + kRefetchInBrowser));

    // The refused page set is kept as it came, each page named by race,
    // kind with first horse, and time.
    EXPECT_EQ(report.keptPages, runners);
    const Files kept = FilesBelow(rig.settings.KeptPagesDir);
    EXPECT_EQ(kept.size(), static_cast<size_t>(runners));
    const std::string name =
        KeptPageName(race::RaceName(rig.meetings.At(1).Key(), 1), ".tan3-03", clock_::Now());
    const auto third = kept.find(rig.settings.KeptPagesDir + name);
    ASSERT_NE(third, kept.end()) << name;
    EXPECT_EQ(third->second, cut);
}

TEST(HttpWay, PagesTheBrowserRefusesTooAreListedOnceEach) {
    // Every payout list comes as the error page, by HTTP and in the browser.
    RunRig rig;
    rig.settings.PageFetch = 設定::QuorinSettings::kFetchByHttp;
    rig.site.Control("/_sim/fault", "add=error-page=P150S");
    const RunReport report = rig.run->Run(kModeChecked);
    ASSERT_TRUE(report.signedIn) << report.problem;
    EXPECT_EQ(report.saved + report.notSaved, report.marks);
    ASSERT_EQ(report.notSaved, 2);
    for (const RunReport::Unsaved& u : report.unsaved) {
        EXPECT_EQ(u.kind, kPayoutKind);
        EXPECT_TRUE(has(u.reason, "エラー")) << u.reason;
    }
    ASSERT_EQ(report.refetched.size(), 2u);
    for (const RunReport::Refetched& r : report.refetched) {
        EXPECT_EQ(r.kind, kPayoutKind);
        EXPECT_FALSE(r.saved);
        EXPECT_TRUE(has(r.refusal, "エラー")) << r.refusal;
    }
    EXPECT_EQ(BrowserLoads(rig, "P150S"), 2);
}

// ----- The folder of kept pages ------------------------------------------

TEST(KeptPages, NamesSayRaceKindAndTime) {
    const clock_::TimePoint at = clock_::MakeLocal(2024, 1, 2, 10, 5, 7);
    EXPECT_EQ(KeptPageName("大井20240102S01", ".tan3", at),
              "大井20240102S01_tan3_20240102100507.html");
    EXPECT_EQ(KeptPageName("大井20240102", "pay", at), "大井20240102_pay_20240102100507.html");
}

TEST(KeptPages, TheFolderKeepsToItsCapOldestFirst) {
    testsupport::TempFolder home;
    const std::string folder = home.path().string() + "/kept/";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(records::ReplaceFile(folder + "notes.txt", std::string(5000, 'n')));
    const std::string page(1000, 'x');
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(KeepPage(folder, 2500, "a.html", page));
        ASSERT_FALSE(paths.back().empty()) << i;
    }
    // The same name goes on with a number; the oldest went to make room.
    EXPECT_EQ(std::filesystem::path(paths[1]).filename(), "a-2.html");
    EXPECT_EQ(std::filesystem::path(paths[2]).filename(), "a-3.html");
    EXPECT_FALSE(std::filesystem::exists(paths[0]));
    EXPECT_TRUE(std::filesystem::exists(paths[1]));
    EXPECT_TRUE(std::filesystem::exists(paths[2]));
    // A page alone bigger than the cap is not kept and costs the others
    // nothing.
    EXPECT_EQ(KeepPage(folder, 2500, "big.html", std::string(3000, 'b')), "");
    EXPECT_TRUE(std::filesystem::exists(paths[1]));
    EXPECT_TRUE(std::filesystem::exists(paths[2]));
    EXPECT_FALSE(std::filesystem::exists(folder + "big.html"));
    // Only pages count and go.
    EXPECT_TRUE(std::filesystem::exists(folder + "notes.txt"));
}

}  // namespace
