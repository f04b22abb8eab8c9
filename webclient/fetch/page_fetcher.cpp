/*
 * Keeps the book of page requests for any transport. Get gives each request a fresh ticket,
 * answers an address outside the origins at once and queues the rest. sendWaiting hands queued
 * tickets to send while fewer than limit_ are in flight; finished and Forget free a place and call
 * it again. Each job goes from kQueued to kSent to kDone and is erased when Wait takes its page or
 * Forget drops it. FakeFetcher is a transport that answers one request per idle turn from serve.
 */
#include "webclient/fetch/page_fetcher.h"

#include <algorithm>

#include "shared/race/cp932.h"
#include "shared/settings/wait.h"
#include "webclient/driver/page_rules.h"

namespace web {

using Steady = std::chrono::steady_clock;

std::string FetchedPage::Html() const {
    // A page with a problem gives "" whatever bytes it holds.
    return Ok() ? cp932::toUtf8(bytes) : std::string();
}

Document FetchedPage::Read() const {
    if (!Ok()) return {};
    // The url reached after redirects is the base for parsing; the address asked for serves only
    // when the transport left url empty.
    return Document::Parse(Html(), url.empty() ? address : url);
}

void PageFetcher::SetInFlight(int limit) {
    // For example, 0 becomes 1 and 5 becomes kMaxInFlight. A smaller limit aborts nothing already
    // in flight; it only holds back later sends.
    limit_ = std::clamp(limit, 1, kMaxInFlight);
}

PageFetcher::Ticket PageFetcher::Get(const std::string& address, const std::string& referrer) {
    // Tickets count up from 1 and are never reused, so an answer for a spent ticket finds no job
    // in finished.
    const Ticket ticket = next_++;
    Job& job = jobs_[ticket];
    job.request = {address, referrer};
    job.page.address = address;
    // A refused address never takes a place or counts in Sent; its job is already kDone, so Wait
    // returns its problem without idling.
    if (std::string refusal = FetchRefusal(address, origins_); !refusal.empty()) {
        job.state = State::kDone;
        job.page.problem = refusal;
        if (onRefused) onRefused(refusal);
        return ticket;
    }
    waiting_.push_back(ticket);
    sendWaiting();
    return ticket;
}

void PageFetcher::sendWaiting() {
    // A transport that answers at once calls finished(), which comes back
    // here: the outer loop goes on.
    if (sending_) return;
    sending_ = true;
    while (inFlight_ < limit_ && !waiting_.empty()) {
        const Ticket ticket = waiting_.front();
        waiting_.pop_front();
        auto it = jobs_.find(ticket);
        // A ticket forgotten while queued stays in waiting_ without a job and is skipped here
        // without using a place.
        if (it == jobs_.end() || it->second.state != State::kQueued) continue;
        it->second.state = State::kSent;
        ++inFlight_;
        ++sent_;
        mostInFlight_ = std::max(mostInFlight_, inFlight_);
        // The copy stays valid even if the job is erased while send runs.
        const FetchRequest request = it->second.request;
        send(ticket, request);
    }
    sending_ = false;
}

void PageFetcher::finished(Ticket ticket, FetchedPage page) {
    auto it = jobs_.find(ticket);
    // Answers for forgotten tickets are dropped here, so inFlight_ is not lowered a second time
    // after Forget has already freed the place.
    if (it == jobs_.end() || it->second.state != State::kSent) return;
    --inFlight_;
    page.address = it->second.request.address;
    it->second.page = std::move(page);
    it->second.state = State::kDone;
    sendWaiting();
}

bool PageFetcher::Done(Ticket ticket) const {
    auto it = jobs_.find(ticket);
    return it != jobs_.end() && it->second.state == State::kDone;
}

void PageFetcher::idle() {
    WaitMs(1);
}

FetchedPage PageFetcher::Wait(Ticket ticket, std::chrono::milliseconds limit) {
    const Steady::time_point deadline = Steady::now() + limit;
    while (jobs_.count(ticket) != 0 && !Done(ticket) && Steady::now() < deadline) idle();
    auto it = jobs_.find(ticket);
    if (it == jobs_.end()) return {"", "", 0, "", "the page was not asked for"};
    if (it->second.state != State::kDone) {
        FetchedPage late;
        late.address = it->second.request.address;
        late.problem = "the page did not arrive in time";
        // Forget aborts the request if it was sent, so its late answer is ignored by finished.
        Forget(ticket);
        return late;
    }
    FetchedPage page = std::move(it->second.page);
    // Taking the answer spends the ticket: a second Wait on it says it was not asked for.
    jobs_.erase(it);
    return page;
}

void PageFetcher::Forget(Ticket ticket) {
    auto it = jobs_.find(ticket);
    if (it == jobs_.end()) return;
    const bool sent = it->second.state == State::kSent;
    jobs_.erase(it);
    if (!sent) return;  // a waiting one is skipped when its turn comes
    --inFlight_;
    // The place is freed before abort and refilled after it, because abort must not call finished.
    abort(ticket);
    sendWaiting();
}

// ----- FakeFetcher -----

void FakeFetcher::send(Ticket ticket, const FetchRequest& request) {
    requests.push_back(request);
    inFlight_.emplace_back(ticket, request);
}

void FakeFetcher::abort(Ticket ticket) {
    inFlight_.erase(std::remove_if(inFlight_.begin(), inFlight_.end(),
                                   [ticket](const auto& f) { return f.first == ticket; }),
                    inFlight_.end());
}

void FakeFetcher::idle() {
    // With nothing in flight it sleeps like the base, so Wait still reaches its deadline.
    if (inFlight_.empty()) {
        WaitMs(1);
        return;
    }
    const auto [ticket, request] = inFlight_.front();
    inFlight_.pop_front();
    FetchedPage page;
    if (serve) {
        page = serve(request);
    } else {
        page.problem = "nothing serves this page";
    }
    // finished may send the next waiting request, which joins the back of inFlight_, so answers
    // stay oldest first.
    finished(ticket, std::move(page));
}

}  // namespace web
