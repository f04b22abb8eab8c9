#pragma once
// The pages a run fetches without the browser, taken in the order the run
// reads them. The run plans the pages it is going to read next; the first
// few of the plan (as many as the fetcher has in flight) are under way
// while it reads the page before them, so the pages of a race arrive with a
// bounded number of requests in flight and are still read, and their files
// written, in the order of the run.
#include <chrono>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "webclient/driver/page_driver.h"
#include "webclient/fetch/page_fetcher.h"

namespace collector {

class PageQueue {
  public:
    // Waits at most `limit` for a page; the requests count as the driver's
    // loads, the waits as its loading time.
    PageQueue(web::PageFetcher& fetcher, web::DriverStats& stats, std::chrono::milliseconds limit);
    ~PageQueue();
    PageQueue(const PageQueue&) = delete;
    PageQueue& operator=(const PageQueue&) = delete;

    // Adds a page to the end of the plan, with the page it was found on.
    void Plan(const std::string& address, const std::string& referrer);
    // Puts pages in front of the plan, in the order given.
    void PlanNext(const std::vector<std::pair<std::string, std::string>>& pages);
    // The page at `address`: the planned one (pages planned before it are
    // given up), else fetched now.
    web::FetchedPage Take(const std::string& address, const std::string& referrer);
    // Gives up every planned page.
    void Clear();
    size_t Planned() const { return plan_.size(); }

  private:
    struct Entry {
        std::string address, referrer;
        web::PageFetcher::Ticket ticket = 0;  // 0: not asked for yet
    };
    web::PageFetcher::Ticket ask(const std::string& address, const std::string& referrer);
    // Asks for the first pages of the plan, as many as may be in flight.
    void topUp();

    web::PageFetcher& fetcher_;
    web::DriverStats& stats_;
    std::chrono::milliseconds limit_;
    std::deque<Entry> plan_;
};

}  // namespace collector
