/*
 * Tests the page driver against fake browser windows whose hosts answer every request through the
 * fixture's replaceable `route` function. Each test gets a driver from `make`, which shortens
 * every wait so that failing loads with their three attempts finish quickly. Windows count
 * themselves in `alive`, so a test can see when the driver destroys one. The tests cover CP932
 * posts, refused posts and origins, page markers judged by time of day, waiting, unloading during
 * a load, and the outside window handed to the user. The fixed clock and the event pump are
 * process-wide, so the fixture clears both around each test.
 */
#include "webclient/driver/page_driver.h"

#include <gtest/gtest.h>

#include "shared/race/cp932.h"
#include "shared/settings/wait.h"
#include "webclient/browser/fake_host.h"

using namespace web;
using namespace std::chrono_literals;

namespace {

// A complete page carrying the menu marker; the default route serves it, so a load succeeds on its
// first attempt (the first case of NavigatorMarkers expects one request).
const char* kMenuPage =
    "<html><head><title>インターネット投票</title></head><body><div>開催要領</div></body></html>";

// Windows the driver makes, counted so that a test sees when they go.
struct CountedWindow : FakeWindow {
    // Holds a reference to the fixture's counter, so a window must not outlive the test that made
    // it; `alive` is windows made minus windows destroyed.
    explicit CountedWindow(int& alive) : alive_(alive) { ++alive_; }
    ~CountedWindow() override { --alive_; }
    int& alive_;
};

class Driver : public ::testing::Test {
  protected:
    // Clears any fixed time a previous test left, so time-dependent cases start from a known
    // clock.
    void SetUp() override { clock_::SetNow({}); }
    // The event pump is cleared as well, because UnloadDuringALoadWaitsForTheLoadToReturn installs
    // one that captures the test's locals by reference.
    void TearDown() override {
        clock_::SetNow({});
        SetEventPump({});
    }

    // A driver whose windows serve `route`.
    std::unique_ptr<PageDriver> make(Program program) {
        // The same factory makes both the page window and the outside window; each host calls
        // `route` at request time, so a test may replace `route` after the driver exists.
        auto factory = [this] {
            auto w = std::make_unique<CountedWindow>(alive);
            w->host.serve = [this](const FakeHost::Request& r) { return route(r); };
            return w;
        };
        auto d = std::make_unique<PageDriver>(program, factory, factory);
        // At 60 ms per wait, a load that fails all three attempts still ends in well under a
        // second.
        d->Timing().attempt = 60ms;
        d->Timing().navigatorWait = 60ms;
        d->Timing().collectorWait = 60ms;
        d->Timing().outsideWait = 60ms;
        d->Timing().settleMs = 0;
        d->Timing().newInstanceMs = 0;
        return d;
    }
    // Valid only for windows made by the factory, since every one of them is a FakeWindow.
    static FakeHost& hostOf(BrowserWindow* w) { return static_cast<FakeWindow*>(w)->host; }

    std::function<FakeHost::Page(const FakeHost::Request&)> route = [](const FakeHost::Request&) {
        return FakeHost::MakePage(kMenuPage);
    };
    int alive = 0;
};

}  // namespace

TEST_F(Driver, PlainLoadOrPostAsCp932) {
    auto d = make(Program::kTessaro);
    EXPECT_FALSE(d->Page_IsOpen());
    ASSERT_TRUE(d->Page_Load("http://127.0.0.1:8080/keiba/pc", ""));
    EXPECT_TRUE(d->Page_IsOpen());
    ASSERT_TRUE(d->Page_Load("http://127.0.0.1:8080/keiba/pc", "HANDLERR=P300S&VENUE=大井"));
    const auto& requests = hostOf(d->Window()).requests;
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "");
    // The body reaches the host converted to CP932, so it differs from the UTF-8 text the test
    // passed in, as the next check confirms.
    EXPECT_EQ(requests[1].body, cp932::fromUtf8("HANDLERR=P300S&VENUE=大井"));
    EXPECT_NE(requests[1].body, "HANDLERR=P300S&VENUE=大井");
    EXPECT_EQ(d->Page_Document().OuterText(), "開催要領");
}

TEST_F(Driver, NoPostToAPlainHttpHostElsewhere) {
    auto d = make(Program::kTessaro);
    // The post is refused before anything is sent: the host ends up with only the plain load that
    // follows.
    EXPECT_FALSE(d->Page_Load("http://ovat.example/keiba/pc", "MEMBERPASSR=1234"));
    EXPECT_TRUE(d->Page_Load("http://ovat.example/", ""));  // plain loads go anywhere
    ASSERT_EQ(hostOf(d->Window()).requests.size(), 1u);
    EXPECT_EQ(hostOf(d->Window()).requests[0].body, "");
}

// The windows' browsers hold their pages to the service's origins, and
// what they refused reaches the driver's account and its listener.
TEST_F(Driver, HostsGetTheServiceOriginsAndRefusalsAreCollected) {
    auto d = make(Program::kQuorin);
    ASSERT_TRUE(d->Service().SetEntryUrl("http://127.0.0.1:8080").ok);
    std::vector<std::string> heard;
    d->onRefused = [&heard](const std::string& text) { heard.push_back(text); };
    // Simulates the browser refusing a redirect during the load; the driver must collect it from
    // the host after the load.
    route = [this, &d](const FakeHost::Request& r) {
        // The page's own redirect is refused while it loads.
        hostOf(d->Window()).refused.push_back("POST http://127.0.0.2:8080/keiba/pc: refused");
        return FakeHost::MakePage(kMenuPage, r.address);
    };
    ASSERT_TRUE(d->Page_Load("http://127.0.0.1:8080/keiba/pc", "HANDLERR=P001S"));
    EXPECT_EQ(hostOf(d->Window()).serviceOrigins, d->Service().Origins());
    EXPECT_EQ(heard, std::vector<std::string>{"POST http://127.0.0.2:8080/keiba/pc: refused"});
    EXPECT_EQ(d->Refused(), heard);

    // A new entry address reaches the hosts with the next load.
    ASSERT_TRUE(d->Service().SetEntryUrl("http://127.0.0.1:9090").ok);
    route = [](const FakeHost::Request& r) { return FakeHost::MakePage(kMenuPage, r.address); };
    ASSERT_TRUE(d->Page_Load("http://127.0.0.1:9090/keiba/pc", ""));
    EXPECT_EQ(hostOf(d->Window()).serviceOrigins[0], "http://127.0.0.1:9090");
    // The earlier refusal is kept, and the clean load adds none.
    EXPECT_EQ(d->Refused().size(), 1u);
}

// Error texts cost three attempts and fail; the not-in-service text sets SendStop only after 13:00
// (12:59 leaves it clear, 13:01 sets it); an unclosed but clean page is accepted once the attempts
// are spent.
TEST_F(Driver, NavigatorMarkers) {
    struct Case {
        std::string html;
        int hour, minute;
        bool result;
        size_t attempts;
        bool sendStop;
    } cases[] = {
        {kMenuPage, 10, 0, true, 1, false},
        {"<html><body>通信エラーが発生しました</body></html>", 10, 0, false, 3, false},
        {"<html><body>ページを表示できません</body></html>", 14, 0, false, 3, false},
        {"<html><body>ただいまサービスしておりません</body></html>", 12, 59, false, 3, false},
        {"<html><body>ただいまサービスしておりません</body></html>", 13, 1, false, 3, true},
        // Complete and clean but never closed: loaded once all attempts are spent.
        {"<html><body>開催要領", 10, 0, true, 3, false},
    };
    for (const Case& c : cases) {
        // The clock and the route capture `c` by reference, which holds because the driver is made
        // and used inside the same iteration.
        clock_::SetNow([&] { return clock_::MakeLocal(2009, 1, 2, c.hour, c.minute); });
        route = [&](const FakeHost::Request&) { return FakeHost::MakePage(c.html); };
        auto d = make(Program::kTessaro);
        EXPECT_EQ(d->Page_Load("https://www.ovat4.example/keiba/pc", ""), c.result) << c.html;
        EXPECT_EQ(hostOf(d->Window()).requests.size(), c.attempts) << c.html;
        EXPECT_EQ(d->SendStop(), c.sendStop) << c.html;
    }
}

TEST_F(Driver, APageThatNeverCompletesFailsAfterThreeAttempts) {
    route = [](const FakeHost::Request&) {
        FakeHost::Page p = FakeHost::MakePage(kMenuPage);
        p.neverCompletes = true;
        return p;
    };
    for (Program program : {Program::kTessaro, Program::kQuorin}) {
        auto d = make(program);
        EXPECT_FALSE(d->Page_Load("https://www.ovat4.example/keiba/pc", ""));
        EXPECT_EQ(hostOf(d->Window()).requests.size(), 3u);
    }
}

// The error text is ignored by the collector, which only polls until the page completes (five
// polls here), so one request succeeds.
TEST_F(Driver, CollectorOnlyWaitsForCompletion) {
    route = [](const FakeHost::Request&) {
        FakeHost::Page p = FakeHost::MakePage("<html><body>エラー</body></html>");
        p.pollsUntilComplete = 5;
        return p;
    };
    auto d = make(Program::kQuorin);
    EXPECT_TRUE(d->Page_Load("https://www.ovat4.example/keiba/pc", ""));
    EXPECT_EQ(hostOf(d->Window()).requests.size(), 1u);
    EXPECT_TRUE(d->Page_Wait());
}

TEST_F(Driver, NavigatorPageWait) {
    auto d = make(Program::kTessaro);
    EXPECT_FALSE(d->Page_Wait());  // no window
    ASSERT_TRUE(d->Page_Load("https://www.ovat4.example/keiba/pc", ""));
    EXPECT_TRUE(d->Page_Wait());
    d->SetSendStop(true);
    const auto start = std::chrono::steady_clock::now();
    // With SendStop set, the wait returns at once instead of waiting out its timeout.
    EXPECT_FALSE(d->Page_Wait());  // at once, without a clean page noted
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);

    d->SetSendStop(false);
    // At 13:30 the not-in-service text is past the 13:00 line, so the wait fails and sets
    // SendStop.
    clock_::SetNow([] { return clock_::MakeLocal(2009, 1, 2, 13, 30); });
    hostOf(d->Window())
        .Show(FakeHost::MakePage("<html><body>サービスしておりません</body></html>"));
    EXPECT_FALSE(d->Page_Wait());
    EXPECT_TRUE(d->SendStop());
}

TEST_F(Driver, StopPanelSetsSendStop) {
    auto d = make(Program::kTessaro);
    auto* w = static_cast<FakeWindow*>(&d->Page_Show());
    EXPECT_TRUE(w->shown);
    ASSERT_TRUE(w->onStop);
    // The stop control on the shown window is wired to the driver's send-stop flag.
    w->onStop();
    EXPECT_TRUE(d->SendStop());
}

TEST_F(Driver, UnloadDuringALoadWaitsForTheLoadToReturn) {
    route = [](const FakeHost::Request&) {
        FakeHost::Page p = FakeHost::MakePage(kMenuPage);
        p.neverCompletes = true;
        return p;
    };
    auto d = make(Program::kTessaro);
    int pumps = 0;
    int aliveDuringLoad = -1;
    // The pump runs while the load waits; on its fourth call it simulates a user command that
    // unloads the page mid-load.
    SetEventPump([&] {
        // A command of the user arrives in the middle of the load.
        if (++pumps == 4) {
            d->Page_Unload();
            aliveDuringLoad = alive;
        }
    });
    EXPECT_FALSE(d->Page_Load("https://www.ovat4.example/keiba/pc", ""));
    // The window is destroyed only after Page_Load returns, not while the load still uses it.
    EXPECT_EQ(aliveDuringLoad, 1);  // still there while the load ran
    EXPECT_EQ(alive, 0);            // gone once it returned
    EXPECT_FALSE(d->Page_IsOpen());
    EXPECT_EQ(pumps, 4);  // the load stopped at once
}

TEST_F(Driver, OutsideWindowLoadsAndIsHandedOver) {
    auto d = make(Program::kTessaro);
    EXPECT_FALSE(d->IE_Load("https://www.ovat4.example/keiba/pc", ""));  // none yet
    d->IE_New();
    auto* first = static_cast<FakeWindow*>(d->IE_Window());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->shown);
    d->IE_New();  // replaces the one held
    // Replacing the held outside window destroys the old one, leaving one alive.
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(d->IE_Load("https://www.ovat4.example/keiba/pc", "HANDLERR=P300S"));
    EXPECT_TRUE(d->IE_Wait());
    route = [](const FakeHost::Request&) {
        return FakeHost::MakePage("<html><body>エラー</body></html>");
    };
    EXPECT_FALSE(d->IE_Load("https://www.ovat4.example/keiba/pc", ""));
    // One request from the earlier successful load plus three failed attempts on the error page.
    EXPECT_EQ(hostOf(d->IE_Window()).requests.size(), 4u);
    hostOf(d->IE_Window())
        .Show(FakeHost::MakePage("<html><body>ページを表示できません</body></html>"));
    EXPECT_FALSE(d->IE_Wait());
    d->IE_Show();
    // Showing the outside window hands it to the user, so the driver no longer holds it.
    EXPECT_EQ(d->IE_Window(), nullptr);
}

TEST_F(Driver, SiteLinks) {
    clock_::SetNow([] { return clock_::MakeLocal(2009, 1, 2, 10, 0); });
    std::vector<std::string> loaded;
    route = [&](const FakeHost::Request& r) {
        loaded.push_back(r.address);
        return FakeHost::MakePage(kMenuPage);
    };
    auto navigator = make(Program::kTessaro);
    navigator->IE_Link(3);
    // Link 7 has no site: it opens an empty window and loads nothing, so only one address is
    // recorded.
    navigator->IE_Link(7);  // no site: an empty window only
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NE(loaded[0].find("TodayRaceInfoTop"), std::string::npos);
    EXPECT_EQ(navigator->IE_Window(), nullptr);  // handed to the user
    auto collector = make(Program::kQuorin);
    collector->IE_Link(0);
    ASSERT_EQ(loaded.size(), 2u);
    // The collector's link address carries the date of the fixed clock, 2009-01-02.
    EXPECT_NE(loaded[1].find("file=20090102liv&type=2"), std::string::npos);
}
