#pragma once
// Pages fetched without the browser: plain GET requests for the pages the
// collector only reads (odds, race cards, results, payout lists), sent with
// the browser's session cookie, user agent and referrer. Sign-in, the
// meeting information and everything that posts stay in the browser.
//
// A fetcher holds a small, bounded number of requests in flight (at most
// kMaxInFlight, no more than the browser has under way when it loads a
// frameset); the others wait their turn in the order they were asked for.
// Requests go only to the service's origins (FetchRefusal of page_rules.h).
//
// All waiting is WaitMs on the window thread, as the page driver's: the
// transport (Qt's network access in the programs, a canned service in the
// tests) answers during those waits.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "webclient/document/document.h"

namespace web {

struct FetchRequest {
    std::string address;
    std::string referrer;  // the page the address was found on; "" none
};

// The answer to one request.
struct FetchedPage {
    std::string address;  // as asked for
    std::string url;      // where the answer came from (after redirects)
    int status = 0;       // HTTP status; 0 when no answer came
    std::string bytes;    // the body as received (CP932)
    std::string problem;  // why there is no page; "" when there is one

    bool Ok() const { return problem.empty(); }
    // The page as the readers take it: decoded from CP932 and parsed with
    // its address; an empty document when there is no page.
    Document Read() const;
    // The HTML as UTF-8 text ("" when there is no page).
    std::string Html() const;
};

class PageFetcher {
  public:
    using Ticket = int;
    static constexpr int kMaxInFlight = 2;

    virtual ~PageFetcher() = default;
    PageFetcher() = default;
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // Requests in flight at most, 1 .. kMaxInFlight (other values are taken
    // to the nearer end).
    void SetInFlight(int limit);
    int InFlight() const { return limit_; }
    // The service's origins (ServiceAddresses::Origins): where requests may go.
    void SetOrigins(std::vector<std::string> origins) { origins_ = std::move(origins); }
    const std::vector<std::string>& Origins() const { return origins_; }
    // Hears of every request refused by the address rule, with its reason.
    std::function<void(const std::string&)> onRefused;

    // Asks for a page; the request goes as soon as a place is free. A
    // refused address is answered at once (its problem says why).
    Ticket Get(const std::string& address, const std::string& referrer);
    // True when the answer is there.
    bool Done(Ticket ticket) const;
    // Waits until the answer is there or `limit` has passed, and takes it
    // (the ticket is then spent). An answer that did not come in time is
    // given up: the request is aborted.
    FetchedPage Wait(Ticket ticket, std::chrono::milliseconds limit);
    // Gives up a request: one still waiting is never sent, one in flight is
    // aborted, an answer is dropped.
    void Forget(Ticket ticket);

    int Sent() const { return sent_; }                  // requests sent so far
    int MostInFlight() const { return mostInFlight_; }  // the most at one time

  protected:
    // The transport: sends a request and later calls finished() with its
    // answer (it may do so before it returns). Aborting must not call
    // finished().
    virtual void send(Ticket ticket, const FetchRequest& request) = 0;
    virtual void abort(Ticket ticket) = 0;
    // Lets the transport work while a caller waits; WaitMs(1) by default.
    virtual void idle();
    // The answer of a request sent; ignored for a ticket given up.
    void finished(Ticket ticket, FetchedPage page);

  private:
    enum class State { kQueued, kSent, kDone };
    struct Job {
        FetchRequest request;
        State state = State::kQueued;
        FetchedPage page;
    };
    // Sends waiting requests while places are free.
    void sendWaiting();

    std::map<Ticket, Job> jobs_;
    std::deque<Ticket> waiting_;
    std::vector<std::string> origins_;
    int limit_ = kMaxInFlight;
    int inFlight_ = 0;
    int mostInFlight_ = 0;
    int sent_ = 0;
    Ticket next_ = 1;
    bool sending_ = false;
};

// A fetcher that serves canned answers, for tests: `serve` answers each
// request (as the service would, with the session cookie the browser
// stand-in holds). Answers come during waits, one at each turn, oldest
// first, so several requests are in flight at once.
class FakeFetcher : public PageFetcher {
  public:
    std::function<FetchedPage(const FetchRequest&)> serve;
    std::vector<FetchRequest> requests;  // every request sent, in order

  protected:
    void send(Ticket ticket, const FetchRequest& request) override;
    void abort(Ticket ticket) override;
    void idle() override;

  private:
    std::deque<std::pair<Ticket, FetchRequest>> inFlight_;
};

}  // namespace web
