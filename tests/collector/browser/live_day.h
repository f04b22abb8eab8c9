#pragma once
// Collection tests in Qt WebEngine against a day of ovat-sim served on the
// loopback address in this process: a suite starts its day (StartDay in
// its SetUpTestSuite); each test begins at 10:00 of it, and its faults and
// clock are put back after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collector/run/acquisition.h"
#include "tests/collector/run_rig.h"
#include "tests/collector/saved_files.h"
#include "tests/webclient/live_sim.h"

namespace collecttest {

class LiveDay : public ::testing::Test {
  protected:
    static void StartDay(const std::vector<std::string>& options) {
        sim = new webtest::LiveSim(options);
    }
    // Ends the day and forgets the browser's cookies of it.
    static void TearDownTestSuite();
    void SetUp() override {
        ASSERT_TRUE(sim->bound);
        At(10, 0);
    }
    void TearDown() override {
        sim->Control("/_sim/fault", "clear=all");
        sim->Control("/_sim/clock", "set=10:00");
        clock_::SetNow({});
    }
    // Sets the service's clock and ours.
    static void At(int hour, int minute) {
        SetTime([](const std::string& p, const std::string& b) { sim->Control(p, b); }, hour,
                minute);
    }

    static inline webtest::LiveSim* sim = nullptr;
};

// One collector against the day: its page driver with the real browser
// windows (and the fetcher of pages without them), sign-in client and run,
// with what the run showed kept for the test.
struct LiveCollector {
    LiveCollector();
    ~LiveCollector();
    // Collects into `home` + "Odz/" (made here; refused pages kept in
    // "RefusedPages/") from the service at `entry`, every kind checked.
    void Start(const std::string& home, const std::string& entry);
    // The collector's files by their path inside the odds folder.
    Files Saved() const;

    設定::QuorinSettings settings;
    schedule::VenueTable venues = schedule::VenueTable::Default();
    bool stop = false;
    std::unique_ptr<web::PageDriver> driver;
    schedule::MeetingSchedule meetings;
    std::unique_ptr<ログイン::Client> client;
    Shown shown;
    std::unique_ptr<collector::Acquisition> run;
};

}  // namespace collecttest
