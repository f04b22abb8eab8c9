#pragma once
// The stand-in service behind a FakeHost: every navigation of the page
// driver is answered by ovat_sim_lib directly (no network, no browser),
// with the session cookie kept as a browser keeps it. The pages arrive as
// the service sends them, so the routines run exactly as against the
// service, only without the browser's own rendering.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/race/cp932.h"
#include "sim/options.h"
#include "sim/service.h"
#include "webclient/browser/fake_host.h"
#include "webclient/driver/page_driver.h"
#include "webclient/fetch/page_fetcher.h"

namespace webtest {

// Two accounts: user ID, subscriber number, PIN, net-bank password (and for
// the second its bank deposit and purchase limit).
inline const char kAccount1[] = "demo01:12345678:1234:5678";
inline const char kAccount2[] = "demo02:87654321:4321:8765:500000:50000";
inline const char kPin1[] = "1234";
inline const char kBankPass1[] = "5678";
inline const char kPin2[] = "4321";

// A day at 2024-01-02, clock stopped at 10:00, first post 10:05; `extra`
// adds or overrides options.
inline sim::Options SimOptions(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--account", kAccount1, "--account", kAccount2, "--date",
                                     "2024-01-02", "--clock", "10:00", "--speed", "0", "--start",
                                     "10:05", "--control", "--seed", "7"};
    args.insert(args.end(), extra.begin(), extra.end());
    sim::Options o;
    std::string error;
    EXPECT_TRUE(sim::ParseOptions(args, o, error)) << error;
    return o;
}

// A control request to the service ("/_sim/fault", "add=not-in-service");
// the answer.
inline std::string Control(sim::Service& service, const std::string& path,
                           const std::string& body = "") {
    sim::Request q;
    q.method = body.empty() ? "GET" : "POST";
    q.target = path;
    q.body = body;
    return service.Handle(q).body;
}

// The answer of `service` to a navigation of a FakeHost as it goes on the
// wire (CP932), with the session cookie kept in `cookie` as a browser
// keeps it.
inline sim::Response ServiceAnswer(sim::Service& service, std::string& cookie,
                                   const web::FakeHost::Request& r) {
    sim::Request q;
    q.method = r.body.empty() ? "GET" : "POST";
    const size_t path = r.address.find("/keiba/pc");
    q.target = path == std::string::npos ? r.address : r.address.substr(path);
    q.body = r.body;
    q.cookie = cookie;
    sim::Response answer = service.Handle(q);
    for (const auto& [name, value] : answer.headers)
        if (name == "Set-Cookie") cookie = value.substr(0, value.find(';'));
    return answer;
}

// The same as the page a FakeHost shows.
inline web::FakeHost::Page ServePage(sim::Service& service, std::string& cookie,
                                     const web::FakeHost::Request& r) {
    return web::FakeHost::MakePage(cp932::toUtf8(ServiceAnswer(service, cookie, r).body), r.address);
}

// A page driver whose windows `serve` answers; the deadlines are short,
// the settling waits none.
inline std::unique_ptr<web::PageDriver> SimDriver(
    web::Program program, const std::string& entry,
    std::function<web::FakeHost::Page(const web::FakeHost::Request&)> serve,
    std::vector<web::FakeWindow*>* made = nullptr) {
    auto factory = [serve, made] {
        auto w = std::make_unique<web::FakeWindow>();
        w->host.serve = serve;
        if (made) made->push_back(w.get());
        return w;
    };
    auto d = std::make_unique<web::PageDriver>(program, factory, factory);
    d->Service().SetEntryUrl(entry);
    d->Timing().attempt = std::chrono::milliseconds(200);
    d->Timing().navigatorWait = std::chrono::milliseconds(200);
    d->Timing().collectorWait = std::chrono::milliseconds(200);
    d->Timing().outsideWait = std::chrono::milliseconds(200);
    d->Timing().settleMs = 0;
    d->Timing().newInstanceMs = 0;
    return d;
}

class SimSite {
  public:
    explicit SimSite(const std::vector<std::string>& extra = {}) : service(SimOptions(extra)) {
        service.SetPort(8080);
    }

    sim::Service service;
    std::string cookie;
    int requests = 0;
    std::vector<web::FakeHost::Request> log;  // every navigation, in order

    std::string Entry() const { return service.EntryUrl(); }

    web::FakeHost::Page Serve(const web::FakeHost::Request& r) {
        return web::FakeHost::MakePage(cp932::toUtf8(Answer(r).body), r.address);
    }

    // The service's answer as it goes on the wire (CP932), with the session
    // cookie kept as a browser keeps it.
    sim::Response Answer(const web::FakeHost::Request& r) {
        ++requests;
        log.push_back(r);
        return ServiceAnswer(service, cookie, r);
    }

    // A fetcher of pages without the browser, served by this site with the
    // browser's session cookie.
    std::unique_ptr<web::FakeFetcher> Fetcher() {
        auto f = std::make_unique<web::FakeFetcher>();
        f->serve = [this](const web::FetchRequest& r) {
            const sim::Response answer = Answer({r.address, ""});
            return web::FetchedPage{r.address, r.address, answer.status, answer.body, ""};
        };
        return f;
    }

    std::string Control(const std::string& path, const std::string& body = "") {
        return webtest::Control(service, path, body);
    }

    // A page driver whose windows are served by this site; the deadlines
    // are short, the settling waits none.
    std::unique_ptr<web::PageDriver> Driver(web::Program program,
                                            std::vector<web::FakeWindow*>* made = nullptr) {
        return SimDriver(program, Entry(), [this](const web::FakeHost::Request& r) { return Serve(r); },
                         made);
    }
};

}  // namespace webtest
