/*
 * Runs two kinds of browser window: the program's own window, made on first use by Page_Open and
 * then reused, and an outside window that IE_New replaces and IE_Show gives away. Each operation
 * that polls a window across WaitMs holds a Busy guard. While busy_ is above zero, Page_Unload
 * only sets unloadPending_ and replaced outside windows wait in retired_, so a loop's window stays
 * alive until the last guard frees it. Loads send the body as CP932, retry navigation up to three
 * times and judge pages with ClassifyPage, adding times and counts to stats_. Requests refused by
 * the window hosts and by the fetcher are gathered into refused_ and reported through onRefused.
 */
#include "webclient/driver/page_driver.h"

#include "shared/race/cp932.h"
#include "shared/settings/wait.h"

namespace web {

using Steady = std::chrono::steady_clock;

namespace {
// The inner block ends the snapshot timer before the parsing timer starts, so neither total
// includes the other.
Document readHost(BrowserHost& host, DriverStats& stats) {
    PageSnapshot snapshot;
    {
        AddTime t(stats.snapshot);
        snapshot = host.Snapshot();
        ++stats.snapshots;
    }
    AddTime t(stats.parsing);
    return Document::FromSnapshot(snapshot);
}
}  // namespace

// Marks the driver as inside an operation that holds on to a window across
// waits. Windows closed meanwhile are only retired; they go when the last
// operation returns.
class PageDriver::Busy {
  public:
    explicit Busy(PageDriver& d) : d_(d) { ++d_.busy_; }
    // Only the outermost guard cleans up; nested guards return early. Refusals are collected
    // before the deferred window is dropped, so the refusals of a window unloaded mid-operation
    // are not lost.
    ~Busy() {
        if (--d_.busy_ > 0) return;
        d_.collectRefused();
        if (d_.unloadPending_) {
            d_.unloadPending_ = false;
            d_.window_.reset();
        }
        d_.retired_.clear();
    }

  private:
    PageDriver& d_;
};

PageDriver::PageDriver(Program program, WindowFactory ownWindow, WindowFactory outsideWindow)
    : program_(program), makeOwn_(std::move(ownWindow)), makeOutside_(std::move(outsideWindow)) {}

PageDriver::~PageDriver() = default;

void PageDriver::guard(BrowserWindow& window) {
    window.Host().SetServiceOrigins(service_.Origins());
}

void PageDriver::collectRefused() {
    // Reads only the current own and outside windows, either of which may be absent.
    for (BrowserWindow* w : {window_.get(), outside_.get()}) {
        if (w == nullptr) continue;
        for (std::string& text : w->Host().TakeRefused()) {
            if (onRefused) onRefused(text);
            refused_.push_back(std::move(text));
        }
    }
}

void PageDriver::SetFetcher(std::unique_ptr<PageFetcher> fetcher) {
    fetcher_ = std::move(fetcher);
    if (!fetcher_) return;
    // Fetcher refusals go the same way as window refusals, so Refused() is one list in arrival
    // order.
    fetcher_->onRefused = [this](const std::string& text) {
        if (onRefused) onRefused(text);
        refused_.push_back(text);
    };
}

PageFetcher* PageDriver::Fetcher() {
    // Origins are pushed on each access, so a change made through Service() after SetFetcher
    // reaches the fetcher the next time it is asked for.
    if (fetcher_) fetcher_->SetOrigins(service_.Origins());
    return fetcher_.get();
}

BrowserWindow& PageDriver::Page_Open() {
    // Reopening cancels a deferred unload, so a window closed during an operation and reopened
    // before that operation ends is kept.
    unloadPending_ = false;
    if (!window_) {
        window_ = makeOwn_();
        window_->SetStopHandler([this] {
            // The flag is set after a WaitMs(0) yield; pollMarkers, when told to honour it, ends
            // Page_Wait at the next complete page.
            WaitMs(0);
            sendStop_ = true;
        });
    }
    return *window_;
}

BrowserWindow& PageDriver::Page_Show() {
    BrowserWindow& w = Page_Open();
    w.Show();
    return w;
}

void PageDriver::Page_Unload() {
    if (!window_) return;
    if (busy_ > 0)
        unloadPending_ = true;
    else
        window_.reset();
}

Document PageDriver::Page_Document() {
    // windowAlive is false while an unload is pending, so a window about to close gives an empty
    // Document.
    if (!windowAlive()) return {};
    Busy busy(*this);
    return readHost(window_->Host(), stats_);
}

Document PageDriver::IE_Document() {
    if (!outside_) return {};
    Busy busy(*this);
    return readHost(outside_->Host(), stats_);
}

std::string PageDriver::Page_Html() {
    if (!windowAlive()) return "";
    Busy busy(*this);
    // Counts as a snapshot, but the raw HTML is returned without parsing, so stats_.parsing is not
    // touched.
    AddTime t(stats_.snapshot);
    ++stats_.snapshots;
    return window_->Host().Html();
}

bool PageDriver::Page_Load(const std::string& address, const std::string& body) {
    // Only a non-empty body is held to PostAllowed; an empty body is a plain load to any address,
    // still under the host's origin list set by guard.
    if (!body.empty() && !PostAllowed(address)) return false;
    guard(Page_Open());
    Busy busy(*this);
    AddTime t(stats_.loading);
    ++stats_.loads;
    const std::string bytes = cp932::fromUtf8(body);
    return program_ == Program::kTessaro ? loadNavigator(address, bytes)
                                         : loadCollector(address, bytes);
}

bool PageDriver::Page_PostOnce(const std::string& address, const std::string& body) {
    if (body.empty() || !PostAllowed(address)) return false;
    Page_Open();
    Busy busy(*this);
    AddTime t(stats_.loading);
    ++stats_.loads;
    if (!window_->Host().Navigate(address, cp932::fromUtf8(body))) return false;
    const auto deadline = Steady::now() + timing_.attempt;
    while (Steady::now() < deadline) {
        WaitMs(10);
        if (!windowAlive()) return false;
        BrowserHost& host = window_->Host();
        if (host.State() != ReadyState::kComplete) continue;
        if (ClassifyPage(UpperAscii(host.Html())) != PageVerdict::kNoClosingTag) return true;
    }
    return false;
}

// Up to three navigations; a failed Navigate call uses up an attempt without waiting. `loaded` is
// shared by all attempts, so once any attempt saw a complete page without markers or closing tag,
// the result stays true even if later attempts fail or the window goes.
bool PageDriver::loadNavigator(const std::string& address, const std::string& bytes) {
    bool loaded = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!windowAlive()) return loaded;
        if (!window_->Host().Navigate(address, bytes)) continue;
        if (pollMarkers(timing_.attempt, false, loaded) == PollEnd::kComplete) return true;
    }
    return loaded;
}

PageDriver::PollEnd PageDriver::pollMarkers(std::chrono::milliseconds limit, bool honourSendStop,
                                            bool& clean) {
    // Markers are read only when the ready state is complete; a page still loading just keeps the
    // loop going.
    const auto deadline = Steady::now() + limit;
    while (Steady::now() < deadline) {
        WaitMs(10);
        if (!windowAlive()) return PollEnd::kEnded;
        BrowserHost& host = window_->Host();
        if (host.State() != ReadyState::kComplete) continue;
        if (honourSendStop && sendStop_) return PollEnd::kEnded;
        switch (ClassifyPage(UpperAscii(host.Html()))) {
            case PageVerdict::kNotInService:
                // After 13:00 the service is closed for the day: stop sending.
                if (LaterThanOnePm(clock_::Now())) sendStop_ = true;
                return PollEnd::kEnded;
            case PageVerdict::kCannotDisplay:
            case PageVerdict::kError:
                return PollEnd::kEnded;
            case PageVerdict::kComplete:
                return PollEnd::kComplete;
            case PageVerdict::kNoClosingTag:
                // Keeps polling: the closing tag may still arrive and turn this into kComplete.
                clean = true;
                break;
        }
    }
    return PollEnd::kDeadline;
}

// Success depends only on the ready state; markers are not read, so an error page that finished
// loading counts as loaded.
bool PageDriver::loadCollector(const std::string& address, const std::string& bytes) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!windowAlive()) return false;
        if (window_->Host().Navigate(address, bytes) && waitComplete(timing_.attempt)) return true;
    }
    return false;
}

bool PageDriver::waitComplete(std::chrono::milliseconds limit) {
    const auto deadline = Steady::now() + limit;
    while (Steady::now() < deadline) {
        WaitMs(1);
        if (!windowAlive()) return false;
        if (window_->Host().State() == ReadyState::kComplete) return true;
    }
    return false;
}

bool PageDriver::Page_Wait() {
    if (!windowAlive()) return false;
    Busy busy(*this);
    AddTime t(stats_.loading);
    // A complete page without markers or closing tag at the deadline gives kDeadline with clean
    // set, so Page_Wait still returns true.
    if (program_ == Program::kQuorin) return waitComplete(timing_.collectorWait);
    bool clean = false;
    return pollMarkers(timing_.navigatorWait, true, clean) == PollEnd::kComplete || clean;
}

// ----- Outside window -----

void PageDriver::IE_New() {
    // Refusals are taken before the old window is retired, as collectRefused reads only the
    // current windows. With no operation running, the old window is freed at once; otherwise it
    // waits in retired_ until the last Busy guard ends.
    collectRefused();
    if (outside_) retired_.push_back(std::move(outside_));
    if (busy_ == 0) retired_.clear();
    WaitMs(0);
    outside_ = makeOutside_();
    WaitMs(timing_.newInstanceMs);
    // Show is skipped when the factory gave no window.
    if (outside_) outside_->Show();
}

bool PageDriver::IE_Load(const std::string& address, const std::string& body) {
    if (!outside_) return false;
    if (!body.empty() && !PostAllowed(address)) return false;
    guard(*outside_);
    Busy busy(*this);
    AddTime t(stats_.loading);
    ++stats_.loads;
    // `held` pins the window this call began with: if outside_ is replaced during a wait, the
    // comparison fails and the load gives up, while retired_ keeps the old object alive until the
    // guard ends.
    BrowserWindow* held = outside_.get();
    const std::string bytes = cp932::fromUtf8(body);
    const long poll = program_ == Program::kTessaro ? 10 : 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (outside_.get() != held) return false;
        if (!held->Host().Navigate(address, bytes)) continue;
        const auto deadline = Steady::now() + timing_.attempt;
        bool endAttempt = false;
        while (!endAttempt && Steady::now() < deadline) {
            WaitMs(poll);
            if (outside_.get() != held) return false;
            if (held->Host().Busy()) continue;
            switch (ClassifyPage(UpperAscii(held->Host().Html()))) {
                case PageVerdict::kCannotDisplay:
                case PageVerdict::kNotInService:
                case PageVerdict::kError:
                    // A marker ends only this attempt; the next one navigates again, up to three
                    // in all.
                    endAttempt = true;
                    break;
                case PageVerdict::kComplete:
                    // The settling wait lies inside the loading timer, so it is added to
                    // stats_.loading.
                    WaitMs(timing_.settleMs);
                    return true;
                case PageVerdict::kNoClosingTag:
                    break;
            }
        }
    }
    return false;
}

bool PageDriver::IE_Wait() {
    if (!outside_) return false;
    Busy busy(*this);
    AddTime t(stats_.loading);
    BrowserWindow* held = outside_.get();
    const auto deadline = Steady::now() + timing_.outsideWait;
    while (Steady::now() < deadline) {
        WaitMs(10);
        if (outside_.get() != held) return false;
        if (held->Host().Busy()) continue;
        std::string html = UpperAscii(held->Host().Html());
        // Only the cannot-display marker and the closing tag are checked, so an error or
        // not-in-service page that has its closing tag returns true.
        if (html.find(kCannotDisplay) != std::string::npos) return false;
        if (html.find(kClosingTag) != std::string::npos) {
            WaitMs(timing_.settleMs);
            return true;
        }
    }
    return false;
}

void PageDriver::IE_Show() {
    if (!outside_) return;
    collectRefused();
    outside_->Show();
    // After this outside_ is null either way: a window that takes itself over is released, and one
    // that does not goes to retired_. IE_Window then returns null.
    if (outside_->HandOver())
        (void)outside_.release();  // the window lives on by itself
    else
        retired_.push_back(std::move(outside_));
    outside_.reset();
    if (busy_ == 0) retired_.clear();
}

void PageDriver::IE_Link(int site) {
    IE_New();
    const std::string address = OutsideSiteAddress(program_, site, clock_::Now());
    // An empty address skips navigation, but IE_Show below still hands over the blank window.
    // outside_ is checked because the factory may have made no window.
    if (!address.empty() && outside_) {
        guard(*outside_);
        outside_->Host().Navigate(address, "");
        if (program_ == Program::kTessaro && IE_Wait() && outside_) outside_->Show();
    }
    IE_Show();
}

}  // namespace web
