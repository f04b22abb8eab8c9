/*
 * Holds the planned pages in a deque whose entries carry a fetcher ticket once asked for. topUp
 * asks for the first entries, up to the fetcher's in-flight count. Take returns the planned ticket
 * for an address, or asks anew, then waits for it. Tickets of entries that are given up are passed
 * to the fetcher's Forget.
 */
#include "collector/run/page_queue.h"

#include <algorithm>

namespace collector {

PageQueue::PageQueue(web::PageFetcher& fetcher, web::DriverStats& stats,
                     std::chrono::milliseconds limit)
    : fetcher_(fetcher), stats_(stats), limit_(limit) {}

PageQueue::~PageQueue() {
    // Clearing here forgets every outstanding ticket before the queue goes away.
    Clear();
}

web::PageFetcher::Ticket PageQueue::ask(const std::string& address, const std::string& referrer) {
    ++stats_.loads;
    return fetcher_.Get(address, referrer);
}

void PageQueue::topUp() {
    // Entries already asked for keep their ticket, so a repeated call asks only for entries newly
    // inside the window.
    const size_t ahead = std::min(plan_.size(), static_cast<size_t>(fetcher_.InFlight()));
    for (size_t i = 0; i < ahead; ++i)
        if (plan_[i].ticket == 0) plan_[i].ticket = ask(plan_[i].address, plan_[i].referrer);
}

void PageQueue::Plan(const std::string& address, const std::string& referrer) {
    plan_.push_back({address, referrer, 0});
    topUp();
}

void PageQueue::PlanNext(const std::vector<std::pair<std::string, std::string>>& pages) {
    // Pushing in reverse keeps the given order: for [a, b], b is pushed first and then a, leaving
    // a, b at the front.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        plan_.push_front({it->first, it->second, 0});
    topUp();
}

void PageQueue::Clear() {
    for (const Entry& e : plan_)
        if (e.ticket != 0) fetcher_.Forget(e.ticket);
    plan_.clear();
}

web::FetchedPage PageQueue::Take(const std::string& address, const std::string& referrer) {
    web::PageFetcher::Ticket ticket = 0;
    const auto at = std::find_if(plan_.begin(), plan_.end(),
                                 [&](const Entry& e) { return e.address == address; });
    if (at != plan_.end()) {
        // Entries planned before the taken page will not be read, so their requests are dropped.
        for (auto it = plan_.begin(); it != at; ++it)
            if (it->ticket != 0) fetcher_.Forget(it->ticket);
        ticket = at->ticket;
        plan_.erase(plan_.begin(), at + 1);
    }
    // A fresh request covers an address that was never planned and one that was planned but not
    // yet asked for.
    if (ticket == 0) ticket = ask(address, referrer);
    // Topping up before the wait keeps the next pages under way while this one is awaited.
    topUp();
    web::AddTime t(stats_.loading);
    return fetcher_.Wait(ticket, limit_);
}

}  // namespace collector
