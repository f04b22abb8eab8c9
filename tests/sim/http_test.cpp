// One full round trip over HTTP with a plain client: sign-in, vote entry,
// confirmation, vote, and what the control endpoint then reports.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "sim/server.h"
#include "sim_test_util.h"

using namespace simtest;

namespace {

// Owns a Service and a Server serving it, and runs the server on its own thread once Bind
// succeeds. The service member is declared before the server, so it is built first and exists when
// the server is constructed from it.
class Running {
public:
    explicit Running(const sim::Options& o) : service(o), server(service) {
        std::string error;
        // Port 0 lets the system pick a free port; the test reads the real one back with Port().
        bound = server.Bind("127.0.0.1", 0, error);
        if (bound) thread = std::thread([this] { server.Run(); });
    }
    ~Running() {
        // When Bind failed no thread was started, and joining a thread that never ran would throw
        // std::system_error.
        if (!bound) return;
        server.Stop();
        thread.join();
    }
    sim::Service service;
    sim::Server server;
    std::thread thread;
    bool bound = false;
};

// Converts the Shift_JIS (cp932) body to UTF-8 for text checks; a failed request yields an empty
// string, so Contains fails instead of dereferencing a null result.
std::string Utf8(const httplib::Result& r) { return r ? cp932::toUtf8(r->body) : std::string(); }

TEST(Http, SignInAndVoteRoundTrip) {
    Running sim(MakeOptions(3, "10:00", 4));
    ASSERT_TRUE(sim.bound);
    ASSERT_GT(sim.server.Port(), 0);
    EXPECT_EQ(sim.service.EntryUrl(), "http://127.0.0.1:" + std::to_string(sim.server.Port()) + "/keiba/pc");
    httplib::Client cli("127.0.0.1", sim.server.Port());

    auto entry = cli.Get("/keiba/pc");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, 200);
    EXPECT_EQ(entry->get_header_value("Content-Type"), "text/html; charset=Shift_JIS");
    EXPECT_TRUE(Contains(Utf8(entry), "加入者番号"));

    // The handler name goes both in the query and in the form body, and the body carries the
    // subscriber number and user ID of the sign-in form.
    auto signIn = cli.Post("/keiba/pc?HANDLERR=P001S",
                           "HANDLERR=P001S&LOGINR=1&BEFOREHANDLERR=P000S&K_LOGIN_INFO=PC&LOGIN_KIND=1"
                           "&MEMBERNUMR=12345678&MEMBERIDR=demo01",
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(Contains(Utf8(signIn), "開催要領"));
    std::string cookie = signIn->get_header_value("Set-Cookie");
    // Keeps only the "name=value" part of Set-Cookie, dropping attributes after the first ';', so
    // it can be sent back as a Cookie header.
    cookie = cookie.substr(0, cookie.find(';'));
    ASSERT_FALSE(cookie.empty());
    httplib::Headers session = {{"Cookie", cookie}};

    auto frames = cli.Post("/keiba/pc", session, "HANDLERR=P200S", "application/x-www-form-urlencoded");
    EXPECT_TRUE(Contains(Utf8(frames), "<frameset"));

    const sim::Meeting& m = sim.service.day().meetings.front();
    const sim::Race& r = m.races.back();
    int horse = 1;
    while (r.horses[static_cast<size_t>(horse - 1)].OutAt(600)) ++horse;
    char combo[16];
    std::snprintf(combo, sizeof combo, "%02d", horse);
    // A one-line bet list for that horse; its 1200 total is what the receipt shows as "1,200円" and
    // the control endpoint reports as the stake.
    std::string list = "PLACE_0=" + m.code + "&RACEDAY_0=20240102&JOCD_0=1&RACE_0=" + std::to_string(r.no) +
                       "&SHIKI_0=1&MULTIFLG_0=0&HOUSHIKI_0=0&UMAKUMISTR_0=" + combo +
                       "&MONEY_0=12&SUMMONEY_0=1200&TOTALBETMONEY=1200&HANDLERR=P210S&RETURNHDLR=P200S";
    auto confirm = cli.Post("/keiba/pc", session, list, "application/x-www-form-urlencoded");
    std::string page = Utf8(confirm);
    ASSERT_TRUE(Contains(page, "投票内容確認"));
    auto field = [&](const std::string& name) {
        size_t p = page.find("name=\"" + name + "\" value=\"");
        // 15 is the length of `name="` (6) plus `" value="` (9); the value starts right after them
        // and runs to the next quote.
        size_t start = p + name.size() + 15;
        return page.substr(start, page.find('"', start) - start);
    };
    // The vote copies the session ID and PVHR hidden fields from the confirmation page; the comma
    // in "1,200" is URL-encoded as %2C.
    std::string vote = "MEMBERPASSR=1234&TOTALMONEYR=1200&RETURNHDLR=P200S&HANDLERR=P220S&TOTALBETMONEY=1%2C200"
                       "&BETTYPER=1&PARAMSESSIONIDR=" + field("PARAMSESSIONIDR") +
                       "&PARAMBETCOUNTR=1&PVHR=" + field("PVHR");
    auto done = cli.Post("/keiba/pc", session, vote, "application/x-www-form-urlencoded");
    std::string receipt = Utf8(done);
    EXPECT_TRUE(Contains(receipt, "投票完了"));
    EXPECT_TRUE(Contains(receipt, "<td>○</td><td>1</td><td>" + m.venue + "</td>"));
    EXPECT_TRUE(Contains(receipt, "1,200円"));

    auto state = cli.Get("/_sim/state");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_TRUE(Contains(state->body, "\"stake\":1200,\"accepted\":true"));
    // The control endpoint reports the remaining limit after the accepted 1200 stake.
    EXPECT_TRUE(Contains(state->body, "\"limit\":98800"));
}

TEST(Http, ListensOnLoopbackOnly) {
    sim::Options o = MakeOptions();
    sim::Service service(o);
    sim::Server server(service);
    std::string error;
    // Bind refuses any address that is not loopback and says so in `error`; the second call only
    // checks the refusal, not the message.
    EXPECT_FALSE(server.Bind("0.0.0.0", 0, error));
    EXPECT_TRUE(Contains(error, "loopback"));
    EXPECT_FALSE(server.Bind("192.168.1.20", 0, error));
}

}  // namespace
