#include "webclient/driver/page_rules.h"

#include <gtest/gtest.h>

using namespace web;

TEST(PageRules, MarkersInTheirOrder) {
    struct Case {
        const char* html;
        PageVerdict verdict;
    } cases[] = {
        {"<HTML><BODY>開催要領</BODY></HTML>", PageVerdict::kComplete},
        {"<HTML><BODY>開催要領", PageVerdict::kNoClosingTag},
        {"<HTML>エラー</HTML>", PageVerdict::kError},
        {"<HTML>サービスしておりません エラー</HTML>", PageVerdict::kNotInService},
        {"<HTML>ページを表示できません サービスしておりません</HTML>", PageVerdict::kCannotDisplay},
        {"<html>lower case is not tested here</html>", PageVerdict::kNoClosingTag},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyPage(c.html), c.verdict) << c.html;
    EXPECT_EQ(UpperAscii("</html>ｈｔｍｌ大井"), "</HTML>ｈｔｍｌ大井");
}

TEST(PageRules, OnePmRule) {
    struct Case {
        int h, m, s;
        bool later;
    } cases[] = {{0, 0, 0, false}, {12, 59, 59, false}, {13, 0, 0, false},
                 {13, 0, 1, true}, {13, 1, 0, true},    {23, 59, 59, true}};
    for (const Case& c : cases)
        EXPECT_EQ(LaterThanOnePm(clock_::MakeLocal(2009, 1, 2, c.h, c.m, c.s)), c.later)
            << c.h << ":" << c.m << ":" << c.s;
}

TEST(PageRules, WindowSizeByScreen) {
    struct Case {
        int w, h;
        TwipSize navigator, collector, deposit;
    } cases[] = {
        {11999, 8999, {9600, 7000}, {9600, 7000}, {8000, 6000}},
        {12000, 9000, {12000, 9000}, {12000, 8800}, {9600, 7000}},
        {15000, 11000, {12000, 9000}, {12000, 8800}, {9600, 7000}},
        {15001, 11001, {15000, 11000}, {13500, 10000}, {10000, 9000}},
        {28800, 16200, {15000, 11000}, {13500, 10000}, {10000, 9000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrowserWindowSize(Program::kTessaro, c.w, c.h), c.navigator) << c.w;
        EXPECT_EQ(BrowserWindowSize(Program::kQuorin, c.w, c.h), c.collector) << c.w;
        EXPECT_EQ(DepositWindowSize(c.w, c.h), c.deposit) << c.w;
    }
}

TEST(PageRules, BrowserAreaOnResize) {
    EXPECT_EQ(BrowserAreaOnResize(9000, 7000, 0, 300), (BrowserArea{8990, 6700}));
    EXPECT_EQ(BrowserAreaOnResize(10, 300, 0, 300), (BrowserArea{-1, -1}));
    EXPECT_EQ(BrowserAreaOnResize(11, 400, 50, 300), (BrowserArea{1, 50}));
}

TEST(ServiceAddress, OnlyHttpsOrThisMachine) {
    struct Case {
        const char* address;
        bool ok;
    } cases[] = {
        {"https://www.ovat4.example/keiba/pc", true},
        {"http://127.0.0.1:8080/keiba/pc", true},
        {"http://localhost:8080", true},
        {"http://[::1]:9000/", true},
        {"http://www.ovat4.example/keiba/pc", false},
        {"http://127.0.0.1.nip.example/", false},
        {"ftp://127.0.0.1/", false},
        {"127.0.0.1:8080/keiba/pc", false},
        {"https:///keiba/pc", false},
        {"", false},
    };
    for (const Case& c : cases) {
        AddressCheck check = CheckServiceAddress(c.address);
        EXPECT_EQ(check.ok, c.ok) << c.address;
        EXPECT_EQ(check.message.empty(), c.ok) << c.address;
        EXPECT_EQ(PostAllowed(c.address), c.ok) << c.address;
    }
    AddressCheck withPassword = CheckServiceAddress("https://user:secret@www.ovat4.example/");
    EXPECT_FALSE(withPassword.ok);
    EXPECT_EQ(withPassword.message.find("secret"), std::string::npos);
}

TEST(ServiceAddress, EntryAndAlternatives) {
    ServiceAddresses s;
    EXPECT_EQ(s.EntryUrl(), ServiceAddresses::kDefaultEntry);
    EXPECT_EQ(s.Base(), s.EntryUrl());

    EXPECT_TRUE(s.SetEntryUrl("http://127.0.0.1:8080").ok);
    EXPECT_EQ(s.EntryUrl(), "http://127.0.0.1:8080/keiba/pc");
    AddressCheck refused = s.SetEntryUrl("http://ovat.example/keiba/pc");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find("https"), std::string::npos);
    EXPECT_FALSE(s.SetEntryUrl("http://127.0.0.1:8080/keiba/pc?HANDLERR=P100S").ok);
    EXPECT_EQ(s.EntryUrl(), "http://127.0.0.1:8080/keiba/pc");  // unchanged

    EXPECT_FALSE(s.SetAlternatives({"http://127.0.0.2:8080", "http://ovat.example/", ""}).ok);
    EXPECT_TRUE(s.SetAlternatives({"http://127.0.0.2:8080", "http://127.0.0.3:8080", ""}).ok);
    EXPECT_EQ(s.Alternatives()[1], "http://127.0.0.3:8080/keiba/pc");

    struct Case {
        const char* page;
        const char* base;
    } cases[] = {
        {"<a href='http://127.0.0.3:8080/keiba/pc?HANDLERR=P001S'>",
         "http://127.0.0.3:8080/keiba/pc"},
        {"http://127.0.0.3:8080/keiba/pc http://127.0.0.2:8080/keiba/pc",
         "http://127.0.0.2:8080/keiba/pc"},
        {"http://127.0.0.2:8080/other", "http://127.0.0.1:8080/keiba/pc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.ChooseBase(c.page), c.base) << c.page;
        EXPECT_EQ(s.Base(), c.base);
    }

    EXPECT_EQ(RebaseAddress("https://www.ovat4.example/keiba/pc?HANDLERR=P160S&RACER=01",
                            "https://www2.ovat4.example/keiba/pc"),
              "https://www2.ovat4.example/keiba/pc?HANDLERR=P160S&RACER=01");
    EXPECT_EQ(RebaseAddress("/keiba/pc?x=1", "http://127.0.0.2:8080/keiba/pc"),
              "http://127.0.0.2:8080/keiba/pc?x=1");
}

TEST(ServiceAddress, OriginsOfEntryAndAlternatives) {
    ServiceAddresses s;
    ASSERT_TRUE(s.SetEntryUrl("http://127.0.0.1:8080").ok);
    ASSERT_TRUE(s.SetAlternatives({"", "https://www2.ovat4.example:443/keiba/pc", ""}).ok);
    EXPECT_EQ(s.Origins(),
              (std::vector<std::string>{"http://127.0.0.1:8080", "https://www2.ovat4.example"}));
}

// Every request of the browsers: plain http only to this machine, a body
// only to the service; in the user's windows also back to the page's site.
TEST(BrowserRequests, HeldToTheServiceAndThisMachine) {
    const std::vector<std::string> service{"http://127.0.0.1:8080", "https://www2.ovat4.example"};
    struct Case {
        const char* method;
        const char* address;
        const char* initiator;
        bool userWindow;
        const char* refusal;  // part of the reason; "" = sent
    } cases[] = {
        {"GET", "http://127.0.0.1:8080/keiba/pc", "", false, ""},
        {"POST", "http://127.0.0.1:8080/keiba/pc?HANDLERR=P001S", "", false, ""},
        {"POST", "https://www2.ovat4.example/keiba/pc", "", false, ""},
        {"GET", "http://127.0.0.2:9000/frame", "http://127.0.0.1:8080", false, ""},
        {"GET", "https://cards.racing.example/index.html", "", false, ""},
        {"GET", "data:text/html,x", "", false, ""},
        // A redirect or a form that takes the post to another address.
        {"POST", "http://127.0.0.2:8080/keiba/pc", "", false, "サービス以外"},
        {"POST", "http://127.0.0.1:8081/keiba/pc", "http://127.0.0.1:8080", false, "サービス以外"},
        {"PUT", "https://www.ovat4.example/keiba/pc", "", false, "サービス以外"},
        {"POST", "https://evil.example/", "http://127.0.0.1:8080/keiba/pc", true, "サービス以外"},
        // Plain http away from this machine, whatever is sent.
        {"GET", "http://10.255.255.1/frame", "http://127.0.0.1:8080", false, "http"},
        {"POST", "http://10.255.255.1/keiba/pc", "", false, "http"},
        {"GET", "ws://10.255.255.1/", "", true, "http"},
        // The user's own browsing: a site's form posts back to the site.
        {"POST", "https://netbank.example/member/login", "https://netbank.example/member/login",
         true, ""},
        {"POST", "https://netbank.example/member/login", "https://netbank.example/member/login",
         false, "サービス以外"},
        {"POST", "https://netbank.example/login", "", true, "サービス以外"},
    };
    for (const Case& c : cases) {
        const std::string refusal =
            RequestRefusal({c.method, c.address, c.initiator}, service, c.userWindow);
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(refusal, "") << c.method << " " << c.address;
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
            EXPECT_EQ(refusal.rfind(std::string(c.method) + " ", 0), 0u) << refusal;
        }
    }
    // The reason names the address without its query or user info.
    const std::string shown = RequestRefusal(
        {"POST", "http://id:pw@10.255.255.1/x?MEMBERNUMR=secret", ""}, service, false);
    EXPECT_EQ(shown.find("secret"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("pw"), std::string::npos) << shown;
    EXPECT_NE(shown.find("http://10.255.255.1/x"), std::string::npos) << shown;
}

TEST(OutsideSites, AddressesByProgramAndNumber) {
    const auto day = clock_::MakeLocal(2009, 1, 2, 10, 0);
    EXPECT_NE(OutsideSiteAddress(Program::kTessaro, 3, day)
                  .find("/KeibaWeb/TodayRaceInfo/TodayRaceInfoTop"),
              std::string::npos);
    EXPECT_NE(OutsideSiteAddress(Program::kTessaro, 6, day).find("/member/login"),
              std::string::npos);
    const std::string live = OutsideSiteAddress(Program::kQuorin, 0, day);
    EXPECT_NE(live.find("/cgi-bin/live/dispMovie.cgi?file=20090102liv&type=2"), std::string::npos);
    EXPECT_EQ(OutsideSiteAddress(Program::kTessaro, 7, day), "");
    EXPECT_EQ(OutsideSiteAddress(Program::kQuorin, 5, day), "");
    EXPECT_EQ(OutsideSiteAddress(Program::kQuorin, -1, day), "");
}
