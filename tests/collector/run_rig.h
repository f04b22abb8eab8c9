#pragma once
// A collection run against the stand-in service: its page driver, sign-in
// client and run with everything they show kept for the test. The windows
// are FakeWindows served by ovat-sim's library in this process (no browser),
// and so is the driver's fetcher of pages without the browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collector/run/acquisition.h"
#include "shared/race/clock.h"
#include "shared/schedule/schedule.h"
#include "shared/schedule/venues.h"
#include "shared/settings/quorin_settings.h"
#include "tests/support/temp_folder.h"
#include "tests/webclient/sim_site.h"
#include "webclient/signin/login.h"

namespace collecttest {

// Two meetings of two races today, no next-day sales; `extra` adds options.
inline std::vector<std::string> SmallDay(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--meetings", "2", "--next-day", "0", "--races", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The kinds 1..9 a race of the service offers (every venue switch on): all
// but the brackets under nine runners.
inline std::vector<int> OfferedKinds(int runners) {
    std::vector<int> kinds;
    for (int k = 1; k <= 9; ++k)
        if (k != 2 || runners >= 9) kinds.push_back(k);
    return kinds;
}

// Account 1 of the service (webtest::kAccount1) in the collector's settings,
// every kind checked, the browser hidden.
inline 設定::QuorinSettings CollectorSettings(const std::string& oddsFolder) {
    設定::QuorinSettings s;
    s.OdzDir = oddsFolder;
    s.InetId = "demo01";
    s.PatId = "12345678";
    s.PatNumber = "1234";
    s.Kinds.fill(1);
    s.WebBrowser = 1;
    return s;
}

// Sets the service's clock and ours to hh:mm of its day (2024-01-02).
template <typename Control>
void SetTime(Control&& control, int hour, int minute) {
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", hour, minute);
    control("/_sim/clock", std::string("set=") + hhmm);
    const clock_::TimePoint at = clock_::MakeLocal(2024, 1, 2, hour, minute);
    clock_::SetNow([at] { return at; });
}

// What a run showed and read, for the test to look at.
struct Shown {
    std::vector<std::string> panel3, titles;
    std::vector<collector::FetchEvent> events;

    collector::RunHooks Hooks() {
        collector::RunHooks h;
        h.setPanel3 = [this](const std::string& t) { panel3.push_back(t); };
        h.panel3 = [this] { return panel3.empty() ? std::string() : panel3.back(); };
        h.setTitle = [this](const std::string& t) { titles.push_back(t); };
        h.fetched = [this](const collector::FetchEvent& e) { events.push_back(e); };
        return h;
    }
    bool Showed(const std::string& text) const {
        return std::find(panel3.begin(), panel3.end(), text) != panel3.end();
    }
    // The events of one race and kind.
    std::vector<collector::FetchEvent> Of(int meeting, int race, int kind) const {
        std::vector<collector::FetchEvent> v;
        for (const auto& e : events)
            if (e.meeting == meeting && e.race == race && e.kind == kind) v.push_back(e);
        return v;
    }
};

class RunRig {
  public:
    explicit RunRig(const std::vector<std::string>& simOptions = SmallDay())
        : site(simOptions), settings(CollectorSettings(home.path().string() + "/Odz/")) {
        std::filesystem::create_directories(settings.OdzDir);
        driver = site.Driver(web::Program::kQuorin, &windows);
        // Used only when the settings choose plain HTTP.
        driver->SetFetcher(site.Fetcher());
        settings.KeptPagesDir = Home() + "RefusedPages/";
        client = std::make_unique<ログイン::Client>(*driver, Home(), meetings);
        client->settleMs = 0;
        run = std::make_unique<collector::Acquisition>(*driver, *client, settings, venues, stop,
                                                       shown.Hooks());
        run->Timing().oddsPage = std::chrono::milliseconds(300);
        At(10, 0);
    }
    ~RunRig() { clock_::SetNow({}); }

    std::string Home() const { return home.path().string() + "/"; }
    void At(int hour, int minute) {
        SetTime([this](const std::string& p, const std::string& b) { site.Control(p, b); }, hour,
                minute);
    }
    // Signs in and reads the meeting information as a run does.
    bool SignIn() {
        return client->Login_Open(0, 0, {settings.InetId, settings.PatId, settings.PatNumber, ""});
    }
    // Requests whose address contains `part`.
    int Requests(const std::string& part) const {
        return static_cast<int>(std::count_if(site.log.begin(), site.log.end(), [&](const auto& r) {
            return r.address.find(part) != std::string::npos;
        }));
    }

    webtest::SimSite site;
    testsupport::TempFolder home;
    設定::QuorinSettings settings;
    schedule::VenueTable venues = schedule::VenueTable::Default();
    bool stop = false;
    std::vector<web::FakeWindow*> windows;
    std::unique_ptr<web::PageDriver> driver;
    schedule::MeetingSchedule meetings;
    std::unique_ptr<ログイン::Client> client;
    Shown shown;
    std::unique_ptr<collector::Acquisition> run;
};

}  // namespace collecttest
