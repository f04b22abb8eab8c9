// Collection runs with the pages that are only read fetched by plain HTTP
// (Qt's network access with the Qt WebEngine profile's session) against
// ovat-sim on the loopback address: a four-meeting day gives the same bytes
// in every file as the browser way, and the service's faults (error page,
// dropped session, slow pages, not in service) lose nothing.
#include <gtest/gtest.h>

#include "collector/run/acquisition.h"
#include "tests/collector/browser/live_day.h"
#include "tests/collector/run_rig.h"
#include "tests/collector/saved_files.h"
#include "webclient/browser/browser_windows.h"

using namespace collector;
using namespace collecttest;

namespace {

bool has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// One way of collecting into its own odds folder below `home`.
struct Way : LiveCollector {
    Way(const std::string& home, const std::string& entry, bool byHttp) {
        Start(home, entry);
        if (byHttp) settings.PageFetch = 設定::QuorinSettings::kFetchByHttp;
    }
};

class HttpWayInBrowser : public LiveDay {
  protected:
    std::string Home(const std::string& way) const {
        return home.path().string() + "/" + way + "/";
    }
    testsupport::TempFolder home;
};

// Four meetings of two races today, first post 10:05.
class FourMeetings : public HttpWayInBrowser {
  protected:
    static void SetUpTestSuite() { StartDay(SmallDay({"--meetings", "4", "--races", "2"})); }
};

TEST_F(FourMeetings, GiveTheSameBytesBothWays) {
    Way browser(Home("browser"), sim->Entry(), false);
    Way http(Home("http"), sim->Entry(), true);
    // At 10:20 the first races have run: odds (final for those), race
    // cards, results and payout lists.
    At(10, 20);
    const RunReport b = browser.run->Run(kModeChecked);
    const RunReport h = http.run->Run(kModeChecked);
    ASSERT_TRUE(b.signedIn) << b.problem;
    ASSERT_TRUE(h.signedIn) << h.problem;
    EXPECT_EQ(b.notSaved, 0);
    EXPECT_EQ(h.notSaved, 0);
    EXPECT_EQ(h.marks, b.marks);
    EXPECT_TRUE(h.byHttp);
    // Every page came whole by HTTP: none went back to the browser.
    EXPECT_TRUE(h.refetched.empty()) << h.refetched[0].refusal;
    EXPECT_TRUE(http.driver->Refused().empty()) << http.driver->Refused()[0];
    const Files saved = browser.Saved();
    for (const char* ext : {".tan3", ".den", ".sei", ".pay"})
        EXPECT_GT(std::count_if(saved.begin(), saved.end(),
                                [ext](const auto& f) { return has(f.first, ext); }),
                  0)
            << ext;
    EXPECT_EQ(http.Saved(), saved);
    EXPECT_EQ(http.driver->Fetcher()->MostInFlight(), 2);
}

struct FaultCase {
    const char* name;
    const char* fault;   // added once the first race's trifecta was read
    bool allSaved;       // every mark of the run is saved
    const char* reason;  // part of every reason not saved ("" all saved)
};

// Two meetings of two races today.
class HttpWayFaults : public HttpWayInBrowser, public ::testing::WithParamInterface<FaultCase> {
  protected:
    static void SetUpTestSuite() { StartDay(SmallDay()); }
};

TEST_P(HttpWayFaults, LoseNothing) {
    const FaultCase& c = GetParam();
    Way http(Home("http"), sim->Entry(), true);
    ASSERT_TRUE(http.run->Run(kModeChecked).signedIn);
    const Files before = FilesBelow(http.settings.OdzDir);
    ASSERT_FALSE(before.empty());

    At(10, 1);
    bool added = false;
    http.run->Hooks().fetched = [&](const FetchEvent& e) {
        http.shown.events.push_back(e);
        if (added || e.meeting != 1 || e.race != 1 || e.kind != 7) return;
        added = true;
        // Sessions opened before the fault's time end: let the clock pass it.
        if (has(c.fault, "drop-session")) sim->Control("/_sim/clock", "set=10:01:30");
        sim->Control("/_sim/fault", std::string("add=") + c.fault);
    };
    const RunReport report = http.run->Run(kModeChecked);
    ASSERT_TRUE(report.signedIn) << report.problem;
    ASSERT_TRUE(added);
    EXPECT_EQ(report.error, "");
    ExpectNothingLost(before, FilesBelow(http.settings.OdzDir));
    EXPECT_EQ(report.saved + report.notSaved, report.marks);
    ASSERT_EQ(report.unsaved.size(), static_cast<size_t>(report.notSaved));
    if (c.allSaved) {
        EXPECT_EQ(report.notSaved, 0) << report.unsaved[0].reason;
    } else {
        EXPECT_GT(report.notSaved, 0);
        for (const RunReport::Unsaved& u : report.unsaved)
            EXPECT_TRUE(has(u.reason, c.reason)) << u.kind << " " << u.reason;
    }
    if (has(c.fault, "drop-session")) {
        EXPECT_TRUE(report.signedInAgain);
    }
    if (has(c.fault, "error-page")) {
        // The race whose odds page came as the error page was read in the
        // browser.
        ASSERT_FALSE(report.refetched.empty());
        EXPECT_EQ(report.refetched[0].meeting * 100 + report.refetched[0].race, 102);
        EXPECT_TRUE(report.refetched[0].saved);
    }
}

INSTANTIATE_TEST_SUITE_P(Run, HttpWayFaults,
                         ::testing::Values(
                             // The left frame of the second race's odds page is an error page once.
                             FaultCase{"ErrorPage", "error-page=P121S:1", true, ""},
                             FaultCase{"SessionDropped", "drop-session@10:01:30", true, ""},
                             FaultCase{"SlowPages", "slow=100", true, ""},
                             FaultCase{"NotInService", "not-in-service", false,
                                       "サービスしておりません"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
