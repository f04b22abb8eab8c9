#pragma once
// The page driver of both programs: loads pages (with form posts) in the
// program's own browser window, which holds the signed-in session, waits
// for them with the page marker rules, and runs outside browser windows
// that are handed to the user.
//
// All waiting is polling on the window thread through WaitMs, so windows,
// timers and the stop panel stay alive during a load. Deadlines use a
// steady clock; only the 13:00 rule reads the program clock (clock_::Now),
// so tests can set the time of day without stalling the loops.
//
// Bodies are given as UTF-8 text, as the caller built them, and posted as
// CP932 bytes without further encoding. A body is only ever posted to an
// https address or to this machine (PostAllowed); whatever the browser
// sends on its own (redirects, frames, the pages' forms) is held to the
// service's origins (RequestRefusal), and what it refused is reported.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "webclient/browser/browser_host.h"
#include "webclient/driver/page_rules.h"
#include "webclient/fetch/page_fetcher.h"

namespace web {

// Polling deadlines and settling waits. Defaults are the service's; tests
// shorten the deadlines.
struct DriverTiming {
    std::chrono::milliseconds attempt{60000};         // each load attempt
    std::chrono::milliseconds navigatorWait{60000};   // Page_Wait, navigator
    std::chrono::milliseconds collectorWait{120000};  // Page_Wait, collector
    std::chrono::milliseconds outsideWait{120000};    // IE_Wait
    long settleMs = 500;                              // after a complete outside page
    long newInstanceMs = 1000;                        // after creating an outside window
};

// Where the time of the page work went: in the browser (loads and waits,
// reading the page out of it) or in our own parsing and reading. Callers
// that read pages add their reading time to `reading`.
struct DriverStats {
    using Duration = std::chrono::steady_clock::duration;
    Duration loading{};   // Page_Load, Page_Wait, IE_Load, IE_Wait
    Duration snapshot{};  // the browser handing over the page (HTML, frames)
    Duration parsing{};   // building the Document from it
    Duration reading{};   // the page readers
    Duration settling{};  // fixed waits of the routines after a page arrived
    int loads = 0;
    int snapshots = 0;
};

// Adds the time from its making to its end to a total of DriverStats.
class AddTime {
  public:
    explicit AddTime(DriverStats::Duration& total)
        : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~AddTime() { total_ += std::chrono::steady_clock::now() - start_; }
    AddTime(const AddTime&) = delete;
    AddTime& operator=(const AddTime&) = delete;

  private:
    DriverStats::Duration& total_;
    std::chrono::steady_clock::time_point start_;
};

class PageDriver {
  public:
    using WindowFactory = std::function<std::unique_ptr<BrowserWindow>()>;

    // `ownWindow` makes the program's browser window (frmIE) on first use;
    // `outsideWindow` makes a fresh outside browser window.
    PageDriver(Program program, WindowFactory ownWindow, WindowFactory outsideWindow);
    ~PageDriver();
    PageDriver(const PageDriver&) = delete;
    PageDriver& operator=(const PageDriver&) = delete;

    Program program() const { return program_; }
    DriverTiming& Timing() { return timing_; }
    ServiceAddresses& Service() { return service_; }
    const std::string& EntryUrl() const { return service_.EntryUrl(); }
    DriverStats& Stats() { return stats_; }

    // Requests the browser refused to send (RequestRefusal), each with its
    // reason, oldest first; `onRefused` hears of each as it is found.
    const std::vector<std::string>& Refused() const { return refused_; }
    std::function<void(const std::string&)> onRefused;

    // The navigator's stop flag for sending: set by the stop panel, by a
    // not-in-service page after 13:00 and by the scheduler.
    bool SendStop() const { return sendStop_; }
    void SetSendStop(bool stop) { sendStop_ = stop; }

    // ----- Pages fetched without the browser -----
    // The fetcher that shares the browser's session (none unless given).
    // It follows the service's origins as they are now set, and its
    // refusals join Refused().
    void SetFetcher(std::unique_ptr<PageFetcher> fetcher);
    PageFetcher* Fetcher();

    // ----- The program's browser window -----
    bool Page_IsOpen() const { return windowAlive(); }
    // Creates the window when it is not open yet (without showing it).
    BrowserWindow& Page_Open();
    // Creates it when needed and shows it.
    BrowserWindow& Page_Show();
    BrowserWindow* Window() { return windowAlive() ? window_.get() : nullptr; }
    // Closes the window; during a load it closes when the load returns.
    void Page_Unload();

    bool Page_Load(const std::string& address, const std::string& body);
    // Posts `body` to `address` exactly once and waits for the answer (one
    // attempt's deadline), whatever page it is: a vote must reach the
    // service at most once, so a failed answer is never posted again, as
    // Page_Load would. True when a complete page arrived (an error page
    // too); false when nothing could be posted or no answer came in time.
    bool Page_PostOnce(const std::string& address, const std::string& body);
    bool Page_Wait();
    // The window's current page; empty when the window is not open.
    Document Page_Document();
    // The outside window's current page; empty when none is held.
    Document IE_Document();
    std::string Page_Html();  // outer HTML of the top document

    // ----- The outside browser window -----
    void IE_New();
    bool IE_Load(const std::string& address, const std::string& body);
    bool IE_Wait();
    void IE_Show();
    void IE_Link(int site);
    BrowserWindow* IE_Window() { return outside_.get(); }

  private:
    class Busy;
    // Gives a window's host the service's origins before it loads.
    void guard(BrowserWindow& window);
    // Takes the refusals of the driver's windows into Refused().
    void collectRefused();
    bool loadNavigator(const std::string& address, const std::string& bytes);
    bool loadCollector(const std::string& address, const std::string& bytes);
    // Polls every millisecond until the window's page is complete.
    bool waitComplete(std::chrono::milliseconds limit);
    // Polls the window's page every 10 ms with the marker rules until it is
    // complete and closed (kComplete), a marker or the stop flag ends the
    // wait (kEnded), or the time is up; `clean` notes a complete page free
    // of markers whose closing tag was not seen.
    enum class PollEnd { kComplete, kEnded, kDeadline };
    PollEnd pollMarkers(std::chrono::milliseconds limit, bool honourSendStop, bool& clean);
    // True while the window is there and not about to close.
    bool windowAlive() const { return window_ != nullptr && !unloadPending_; }

    Program program_;
    WindowFactory makeOwn_;
    WindowFactory makeOutside_;
    std::unique_ptr<BrowserWindow> window_;
    std::unique_ptr<BrowserWindow> outside_;
    std::unique_ptr<PageFetcher> fetcher_;
    std::vector<std::unique_ptr<BrowserWindow>> retired_;  // closed during an operation
    ServiceAddresses service_;
    DriverTiming timing_;
    DriverStats stats_;
    std::vector<std::string> refused_;
    bool sendStop_ = false;
    int busy_ = 0;
    bool unloadPending_ = false;
};

}  // namespace web
