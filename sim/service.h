#pragma once
// The stand-in OVAT4 service without the network: one call takes a request
// and gives the answer, so tests can drive it directly. Thread-safe.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/day.h"
#include "sim/ledger.h"
#include "sim/options.h"
#include "sim/pages.h"

namespace sim {

struct Request {
    std::string method = "GET";
    std::string target;  // path and query as sent
    std::string body;    // form body (application/x-www-form-urlencoded)
    std::string cookie;  // the Cookie header
};

struct Response {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;  // the caller waits this long before answering (slow fault)
};

// The simulated time of day: runs at `speed` from where it was last set.
class SimClock {
public:
    SimClock(double seconds, double speed);
    double Now() const;  // second of the day, 0 .. 86399
    void Set(double seconds);
    void SetSpeed(double speed);
    double Speed() const { return speed_; }

private:
    double base_;
    double speed_;
    std::chrono::steady_clock::time_point realBase_;
};

// Query or form pairs, percent-decoded (values are bytes as sent).
using Params = std::map<std::string, std::string>;
Params ParseParams(std::string_view text);

class Service {
public:
    explicit Service(const Options& options);

    // Sets the port the pages' addresses carry (after binding).
    void SetPort(int port);
    std::string EntryUrl() const;

    Response Handle(const Request& request);
    // Called with the handler code of every request the service has just
    // done, before its answer goes out (for tests that stop a client at an
    // exact moment); it must not call the service.
    void SetObserver(std::function<void(const std::string& handler)> observer) {
        std::lock_guard<std::mutex> lock(mutex_);
        observer_ = std::move(observer);
    }

    const Day& day() const { return day_; }
    // What the members bought and hold so far (a copy; for tests).
    Ledger LedgerNow() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ledger_;
    }

private:
    struct Session {
        std::string account;
        double created = 0, seen = 0;
        int serial = 0;
        bool needConsent = false, needMail = false;
        int meetingDay = 1;
        std::string meetingCode;
        std::map<std::string, Confirmation> pending;
        std::vector<std::string> pendingOrder;  // oldest first
        int confirmations = 0;
        std::string depositToken, settleToken;
        long depositAmount = 0;
        std::string depositMail, settleMail;
    };
    struct ActiveFault {
        FaultSwitch sw;
        int used = 0;
    };

    Response Page(const std::string& utf8Html, int status = 200) const;
    Response Json(const std::string& json, int status = 200) const;
    Response Control(const Request& request, std::string_view path, const Params& params);
    Response Dispatch(const std::string& handler, const Params& q, const Params& f, Session* session,
                      std::string& setCookie);
    Response SignIn(const Params& f, std::string& setCookie);
    Response AfterSignIn(Session& s);
    Response MemberPage(const std::string& handler, const Params& q, const Params& f, Session& s);
    Response ConfirmList(const Params& f, Session& s);
    Response Vote(const Params& f, Session& s);
    Session* FindSession(const std::string& cookie);
    bool Active(const FaultSwitch& f, double now) const;
    // The fault hits the handler and has pages left.
    static bool FaultHits(const ActiveFault& a, const std::string& handler);
    PageContext Context() const;
    std::string Token(const Session& s, std::string_view what, int n) const;
    std::string StateJson();
    std::string OddsJson(const Params& params);

    Options options_;
    Day day_;
    Ledger ledger_;
    SimClock clock_;
    std::string base_;
    std::map<std::string, Session> sessions_;
    std::vector<ActiveFault> faults_;
    int signIns_ = 0;
    std::function<void(const std::string&)> observer_;
    mutable std::mutex mutex_;
};

}  // namespace sim
