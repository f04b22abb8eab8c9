#pragma once
// The stand-in service for the submission's tests without a browser: the
// sim behind a FakeHost (webtest::SimSite), a member signed in, lists and
// votes posted as the submission posts them, and the races of its day to
// bet on.
#include <string>
#include <vector>

#include "navigator/automation/vote_pages.h"
#include "sim/ledger.h"
#include "tests/support/sim_votes.h"
#include "tests/webclient/sim_site.h"

namespace votetest {

class VoteSite : public webtest::SimSite {
  public:
    using SimSite::SimSite;

    // A page of the service as the browser would get it (UTF-8).
    std::string Post(const std::string& body, const std::string& query = "") {
        return Serve({Entry() + query, body}).doc.html;
    }
    bool SignIn(const std::string& subscriber = "12345678", const std::string& id = "demo01") {
        return Post("HANDLERR=P001S&LOGINR=1&BEFOREHANDLERR=P000S&K_LOGIN_INFO=PC&LOGIN_KIND=1"
                    "&MEMBERNUMR=" + subscriber + "&MEMBERIDR=" + id,
                    "?HANDLERR=P001S")
                   .find("開催要領") != std::string::npos;
    }
    // The list post of the entry page's "Right" frame for these bets.
    std::string ListBody(const std::vector<sim::BetRequest>& bets) const {
        return testsupport::ListBody(service.day(), bets);
    }
    // Posts the list and votes it with the PIN: the result page.
    std::string Vote(const std::vector<sim::BetRequest>& bets, const std::string& pin = "1234") {
        long total = 0;
        for (const sim::BetRequest& b : bets) total += b.units * 100;
        const std::string confirm = Post(ListBody(bets));
        return Post(automation::VoteBody(web::Document::Parse(confirm), pin, total));
    }

    // A race of today's first meeting still on sale at 10:00, with at least
    // `runners` horses none of which is scratched at all.
    const sim::Race& OpenRace(const sim::Meeting*& meeting, int runners = 8) const {
        for (const sim::Meeting& m : service.day().meetings)
            for (const sim::Race& r : m.races) {
                bool clean = true;
                for (const sim::Horse& h : r.horses) clean = clean && h.scratchAt == sim::kNever;
                if (m.day == 1 && r.Runners() >= runners && clean && r.post > 10 * 60 + 10) {
                    meeting = &m;
                    return r;
                }
            }
        ADD_FAILURE() << "no open race";
        meeting = &service.day().meetings.front();
        return service.day().meetings.front().races.front();
    }
};

}  // namespace votetest
