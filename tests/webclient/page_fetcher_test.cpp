// Pages fetched without the browser: where the requests may go, how many
// are in flight, their order, and requests given up or not answered.
#include "webclient/fetch/page_fetcher.h"

#include <gtest/gtest.h>

#include "shared/race/cp932.h"
#include "webclient/driver/page_rules.h"

namespace {

using web::FakeFetcher;
using web::FetchedPage;
using web::FetchRequest;

const std::vector<std::string> kService = {"https://www.ovat4.example", "http://127.0.0.1:8080"};

TEST(FetchRefusal, OnlyTheServicesOriginsAndPlainHttpOnlyOnThisMachine) {
    struct Case {
        const char* address;
        bool goes;
    };
    const Case cases[] = {
        {"https://www.ovat4.example/keiba/pc?HANDLERR=P121S", true},
        {"https://WWW.OVAT4.EXAMPLE:443/keiba/pc", true},
        {"http://127.0.0.1:8080/keiba/pc?HANDLERR=P160S&RK=13301", true},
        // Another port of this machine is another origin.
        {"http://127.0.0.1:9090/keiba/pc?HANDLERR=P121S", false},
        {"https://www1.ovat4.example/keiba/pc?HANDLERR=P121S", false},
        {"https://evil.example/keiba/pc?HANDLERR=P121S", false},
        {"http://www.ovat4.example/keiba/pc?HANDLERR=P121S", false},
        {"https://user:pin@www.ovat4.example/keiba/pc?HANDLERR=P121S", false},
        {"ftp://www.ovat4.example/keiba/pc?HANDLERR=P121S", false},
        {"/keiba/pc?HANDLERR=P121S", false},
    };
    for (const Case& c : cases) {
        const std::string refusal = web::FetchRefusal(c.address, kService);
        EXPECT_EQ(refusal.empty(), c.goes) << c.address << ": " << refusal;
        // The reason never shows a query or user information.
        EXPECT_EQ(refusal.find("HANDLERR"), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("pin"), std::string::npos) << refusal;
    }
}

// A fetcher of the service's pages that records what it was asked and
// answers each page with its address, in CP932.
struct Site {
    Site() {
        fetcher.SetOrigins(kService);
        fetcher.serve = [](const FetchRequest& r) {
            return FetchedPage{
                r.address, r.address, 200,
                cp932::fromUtf8("<html><body><p>オッズ " + r.address + "</p></body></html>"), ""};
        };
        fetcher.onRefused = [this](const std::string& text) { refused.push_back(text); };
    }
    std::string Page(int n) const {
        return "http://127.0.0.1:8080/keiba/pc?HANDLERR=P121S&UMANUM=" + std::to_string(n);
    }
    FakeFetcher fetcher;
    std::vector<std::string> refused;
};

TEST(PageFetcher, KeepsToItsRequestsInFlightAndAnswersInOrder) {
    for (const int limit : {1, 2}) {
        Site site;
        site.fetcher.SetInFlight(limit);
        std::vector<web::PageFetcher::Ticket> tickets;
        for (int n = 1; n <= 5; ++n) tickets.push_back(site.fetcher.Get(site.Page(n), "ref"));
        EXPECT_EQ(site.fetcher.Sent(), limit);
        for (int n = 1; n <= 5; ++n) {
            const FetchedPage page =
                site.fetcher.Wait(tickets[static_cast<size_t>(n - 1)], std::chrono::seconds(5));
            ASSERT_TRUE(page.Ok()) << page.problem;
            EXPECT_EQ(page.address, site.Page(n));
            // Decoded from CP932 and parsed with its address.
            EXPECT_EQ(page.Read().First("p").InnerText(), "オッズ " + site.Page(n));
            EXPECT_EQ(page.Read().Url(), site.Page(n));
        }
        EXPECT_EQ(site.fetcher.MostInFlight(), limit);
        ASSERT_EQ(site.fetcher.requests.size(), 5u);
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(site.fetcher.requests[static_cast<size_t>(n - 1)].address, site.Page(n));
            EXPECT_EQ(site.fetcher.requests[static_cast<size_t>(n - 1)].referrer, "ref");
        }
    }
}

TEST(PageFetcher, TheLimitIsOneOrTwo) {
    Site site;
    for (const auto& [asked, kept] :
         {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 2}, std::pair{-4, 1}}) {
        site.fetcher.SetInFlight(asked);
        EXPECT_EQ(site.fetcher.InFlight(), kept) << asked;
    }
}

TEST(PageFetcher, ARefusedAddressIsAnsweredAtOnceAndNeverSent) {
    Site site;
    const auto ticket = site.fetcher.Get("https://evil.example/keiba/pc?HANDLERR=P121S", "");
    EXPECT_TRUE(site.fetcher.Done(ticket));
    const FetchedPage page = site.fetcher.Wait(ticket, std::chrono::seconds(1));
    EXPECT_FALSE(page.Ok());
    EXPECT_EQ(page.status, 0);
    EXPECT_FALSE(page.Read().Loaded());
    EXPECT_EQ(site.fetcher.Sent(), 0);
    ASSERT_EQ(site.refused.size(), 1u);
    EXPECT_EQ(site.refused[0], page.problem);
}

TEST(PageFetcher, ARequestGivenUpBeforeItsTurnIsNeverSent) {
    Site site;
    site.fetcher.SetInFlight(1);
    const auto first = site.fetcher.Get(site.Page(1), "");
    const auto second = site.fetcher.Get(site.Page(2), "");
    const auto third = site.fetcher.Get(site.Page(3), "");
    site.fetcher.Forget(second);
    EXPECT_TRUE(site.fetcher.Wait(first, std::chrono::seconds(5)).Ok());
    EXPECT_TRUE(site.fetcher.Wait(third, std::chrono::seconds(5)).Ok());
    ASSERT_EQ(site.fetcher.requests.size(), 2u);
    EXPECT_EQ(site.fetcher.requests[1].address, site.Page(3));
    EXPECT_FALSE(site.fetcher.Wait(second, std::chrono::seconds(1)).Ok());
}

// A transport that never answers.
class Silent : public web::PageFetcher {
  public:
    std::vector<Ticket> sent, aborted;

  protected:
    void send(Ticket t, const FetchRequest&) override { sent.push_back(t); }
    void abort(Ticket t) override { aborted.push_back(t); }
};

TEST(PageFetcher, AnAnswerThatDoesNotComeInTimeIsGivenUpAndFreesItsPlace) {
    Silent fetcher;
    fetcher.SetOrigins(kService);
    fetcher.SetInFlight(1);
    const auto first = fetcher.Get("http://127.0.0.1:8080/keiba/pc?a", "");
    fetcher.Get("http://127.0.0.1:8080/keiba/pc?b", "");
    ASSERT_EQ(fetcher.sent.size(), 1u);
    const FetchedPage page = fetcher.Wait(first, std::chrono::milliseconds(20));
    EXPECT_FALSE(page.Ok());
    EXPECT_NE(page.problem.find("did not arrive in time"), std::string::npos) << page.problem;
    EXPECT_EQ(fetcher.aborted, std::vector<web::PageFetcher::Ticket>{first});
    // The waiting request went in its place.
    EXPECT_EQ(fetcher.sent.size(), 2u);
}

}  // namespace
