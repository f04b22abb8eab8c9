#pragma once
// A browser host that serves canned pages: for tests of everything that
// drives pages (the page driver, sign-in, readers run through the driver)
// without a browser.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "webclient/browser/browser_host.h"

namespace web {

class FakeHost : public BrowserHost {
  public:
    struct Page {
        PageSnapshot doc;            // what the page shows (frames included)
        int pollsUntilComplete = 0;  // State() calls that still report kLoading
        bool neverCompletes = false;
    };
    // One recorded navigation.
    struct Request {
        std::string address;
        std::string body;  // bytes as posted
    };
    // One recorded page action.
    struct Action {
        std::string kind;  // "value", "check", "select", "focus", "click"
        Target target;
        std::string value;  // the value set, "1"/"0" for a tick, the index selected
    };

    // Answers a navigation; the default serves pages(address) and an empty
    // page for unknown addresses.
    std::function<Page(const Request&)> serve;
    // Runs after a recorded click (for a test that lets a click navigate).
    std::function<void(FakeHost&, const Target&)> onClick;

    std::vector<Request> requests;
    std::vector<Action> actions;

    // A page with just this HTML for an address.
    static Page MakePage(std::string html, std::string address = {});
    // Shows a page as if it had just been loaded (no request recorded).
    void Show(Page page);

    bool Navigate(const std::string& address, const std::string& postBody) override;
    void Stop() override;
    ReadyState State() const override;
    bool Busy() const override { return State() != ReadyState::kComplete; }
    std::string StatusText() const override { return status_; }
    std::string LocationName() const override;
    std::string LocationUrl() const override { return page_.doc.url; }
    // The page's HTML as served (not re-serialised, unlike a browser).
    std::string Html(const std::string& frame = "") override;
    PageSnapshot Snapshot() override { return page_.doc; }
    bool SetValue(const Target& target, const std::string& value) override;
    bool SetChecked(const Target& target, bool checked) override;
    bool SelectOption(const Target& target, int index) override;
    bool Focus(const Target& target) override;
    bool Click(const Target& target) override;
    void SetServiceOrigins(const std::vector<std::string>& origins) override {
        serviceOrigins = origins;
    }
    std::vector<std::string> TakeRefused() override { return std::exchange(refused, {}); }

    // What the driver last gave as the service's origins, and refusals for
    // the next TakeRefused (a test puts them there).
    std::vector<std::string> serviceOrigins;
    std::vector<std::string> refused;

  private:
    bool record(const char* kind, const Target& target, std::string value);
    Page page_;
    mutable int polls_ = 0;
    bool started_ = false;
    std::string status_;
};

// A window around a FakeHost.
class FakeWindow : public BrowserWindow {
  public:
    FakeHost host;
    bool shown = false;
    bool minimized = false;
    bool handedOver = false;
    bool placedAfterDeposit = false;
    std::string title;
    std::string progress;
    std::function<void()> onStop;

    BrowserHost& Host() override { return host; }
    void Show() override { shown = true; }
    void Minimize() override { minimized = true; }
    void SetTitle(const std::string& t) override { title = t; }
    void SetProgress(const std::string& t) override { progress = t; }
    void PlaceAfterDeposit() override { placedAfterDeposit = true; }
    void SetStopHandler(std::function<void()> f) override { onStop = std::move(f); }
    bool HandOver() override {
        handedOver = true;
        return false;
    }
};

// The element a target addresses in a document; empty when none.
Element FindTarget(const Document& document, const Target& target);

}  // namespace web
