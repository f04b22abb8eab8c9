/*
 * Builds and takes down what the live collection tests share. A suite's simulated service is
 * deleted only after the shared browser profile's cookies are cleared. Each collector builds its
 * page driver, then its sign-in client, then its run, each taking references to those built before
 * it.
 */
#include "tests/collector/browser/live_day.h"

#include "shared/settings/wait.h"
#include "webclient/browser/browser_windows.h"

// Qt after the record layouts: they have fields named "slots", a Qt keyword.
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace collecttest {

void LiveDay::TearDownTestSuite() {
    web::SharedProfile()->cookieStore()->deleteAllCookies();
    WaitMs(100);
    delete sim;
    sim = nullptr;
}

LiveCollector::LiveCollector() = default;

LiveCollector::~LiveCollector() {
    // Reset in reverse order of construction: the run refers to the client and driver, and the
    // client refers to the driver.
    run.reset();
    client.reset();
    driver.reset();
}

void LiveCollector::Start(const std::string& home, const std::string& entry) {
    settings = CollectorSettings(home + "Odz/");
    settings.KeptPagesDir = home + "RefusedPages/";
    std::filesystem::create_directories(settings.OdzDir);
    driver = web::MakePageDriver(web::Program::kQuorin);
    ASSERT_TRUE(driver->Service().SetEntryUrl(entry).ok);
    driver->Timing().attempt = std::chrono::seconds(10);
    client = std::make_unique<ログイン::Client>(*driver, home, meetings);
    client->settleMs = 0;
    run = std::make_unique<collector::Acquisition>(*driver, *client, settings, venues, stop,
                                                   shown.Hooks());
    run->Timing().oddsPage = std::chrono::seconds(10);
}

Files LiveCollector::Saved() const {
    Files files;
    for (const auto& [path, bytes] : FilesBelow(settings.OdzDir))
        files[path.substr(settings.OdzDir.size())] = bytes;
    return files;
}

}  // namespace collecttest
