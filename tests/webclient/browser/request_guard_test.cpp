// The browser sends nothing the programs would not send themselves: a
// service on 127.0.0.1 that answers the sign-in post with redirects to
// another address, a page whose form posts elsewhere, frames from
// elsewhere. A second server on 127.0.0.2 stands for "elsewhere" and
// records what reaches it; 10.255.255.1 stands for a host away from this
// machine (nothing answers there: a request that went would hang).
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <sstream>
#include <thread>

#include "shared/race/cp932.h"
#include "shared/settings/settings.h"
#include "shared/settings/wait.h"
#include "tests/support/temp_folder.h"
#include "tools/ovat-web/ovat_web.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/driver/page_driver.h"

using namespace web;

namespace {

const char kUserId[] = "guardid";
const char kNumber[] = "Sub55501234";

bool has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

struct Seen {
    std::string method, target, body;
};

// A server on one loopback address that records every request and answers
// from its routes.
class Server {
  public:
    explicit Server(const char* address) : address_(address) {
        server_.set_keep_alive_max_count(1);
        server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({req.method, req.target, req.body});
        });
    }
    void Start() {
        port_ = server_.bind_to_any_port(address_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Server() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://" + address_ + ":" + std::to_string(port_) + path;
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    void forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
    }
    static void page(httplib::Response& res, const std::string& utf8) {
        res.set_content(cp932::fromUtf8(utf8), "text/html; charset=Shift_JIS");
    }
    httplib::Server server_;

  private:
    std::string address_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

class Guard : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        elsewhere = new Server("127.0.0.2");
        elsewhere->server_.Get(".*", [](const httplib::Request&, httplib::Response& res) {
            Server::page(res, R"(<html><head><title>elsewhere</title></head><body>
<form name="SELF" method="post" action="/self"><input name="X" value="1">
<input type="submit" name="GO" value="go"></form></body></html>)");
        });
        elsewhere->server_.Post(".*", [](const httplib::Request&, httplib::Response& res) {
            Server::page(res, "<html><body>got it</body></html>");
        });
        elsewhere->Start();

        service = new Server("127.0.0.1");
        service->server_.Get("/keiba/pc", [](const httplib::Request& req, httplib::Response& res) {
            Server::page(res, R"(<html><head><title>インターネット投票</title></head><body>
<form name="LOGIN" method="post" action="/keiba/pc?HANDLERR=P001S">
<input type="hidden" name="HANDLERR" value="P001S">
利用者ID <input type="text" name="MEMBERIDR">
加入者番号 <input type="text" name="MEMBERNUMR">
<input type="submit" name="B1" value="ログイン"></form><p>)" +
                                  req.target + "</p></body></html>");
        });
        // The sign-in post is answered as the test asks: "307 <address>".
        service->server_.Post("/keiba/pc", [](const httplib::Request& req, httplib::Response& res) {
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(answerMutex);
                answer = signInAnswer;
            }
            if (answer.empty() || !has(req.target, "P001S")) {
                Server::page(res, "<html><body><div>開催要領</div></body></html>");
                return;
            }
            res.status = std::stoi(answer.substr(0, 3));
            res.set_header("Location", answer.substr(4));
        });
        service->server_.Get("/form-elsewhere",
                             [](const httplib::Request&, httplib::Response& res) {
                                 Server::page(res, R"(<html><head><title>form</title></head><body>
<form name="LOGIN" method="post" action=")" + elsewhere->url("/steal") +
                                                       R"(">
利用者ID <input type="text" name="MEMBERIDR">
加入者番号 <input type="text" name="MEMBERNUMR">
<input type="submit" name="B1" value="ログイン"></form></body></html>)");
                             });
        service->server_.Get("/frames-elsewhere", [](const httplib::Request&,
                                                     httplib::Response& res) {
            Server::page(res, R"(<html><head><title>frames</title></head><frameset cols="50%,50%">
<frame name="Far" src="http://10.255.255.1/frame"><frame name="Near" src="/keiba/pc"></frameset></html>)");
        });
        service->Start();
    }
    static void TearDownTestSuite() {
        delete service;
        delete elsewhere;
        service = elsewhere = nullptr;
    }

    Guard() : driver(MakePageDriver(Program::kTessaro)) {
        driver->Timing().attempt = std::chrono::seconds(5);
        driver->Timing().navigatorWait = std::chrono::seconds(5);
        driver->Timing().newInstanceMs = 0;
        driver->Timing().settleMs = 0;
        EXPECT_TRUE(driver->Service().SetEntryUrl(service->url("/keiba/pc")).ok);
        answer("");
        elsewhere->forget();
    }
    ~Guard() override { answer(""); }

    static void answer(const std::string& a) {
        std::lock_guard<std::mutex> lock(answerMutex);
        signInAnswer = a;
    }
    std::string refused() const {
        std::string all;
        for (const std::string& r : driver->Refused()) all += r + "\n";
        return all;
    }
    // Nothing of the sign-in values reached the other address.
    void expectNothingLeftFor(const std::string& where) {
        for (const Seen& s : elsewhere->seen()) {
            EXPECT_NE(s.method, "POST") << where << ": " << s.target;
            EXPECT_FALSE(has(s.body + s.target, kUserId) || has(s.body + s.target, kNumber))
                << where << ": " << s.method << " " << s.target << " " << s.body;
        }
    }

    static Server* service;
    static Server* elsewhere;
    static std::mutex answerMutex;
    static std::string signInAnswer;
    std::unique_ptr<PageDriver> driver;
};

Server* Guard::service = nullptr;
Server* Guard::elsewhere = nullptr;
std::mutex Guard::answerMutex;
std::string Guard::signInAnswer;

std::string signInBody() {
    return std::string("HANDLERR=P001S&MEMBERIDR=") + kUserId + "&MEMBERNUMR=" + kNumber;
}

}  // namespace

TEST_F(Guard, RedirectsOfTheSignInPostGoNowhereElse) {
    struct Case {
        const char* status;
        std::string to;
        bool refused;       // the browser refused the redirect
        bool arrivesThere;  // a request (without the values) reached 127.0.0.2
    } cases[] = {
        {"307", elsewhere->url("/keiba/pc"), true, false},
        {"308", elsewhere->url("/keiba/pc"), true, false},
        // A 302 would turn the post into a GET without its body; the
        // browser cannot tell before it follows, so it does not follow.
        {"302", elsewhere->url("/keiba/pc"), true, false},
        {"303", elsewhere->url("/keiba/pc"), true, false},
        {"307", "http://10.255.255.1/keiba/pc", true, false},
        {"302", "http://10.255.255.1/keiba/pc", true, false},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.status) + " to " + c.to;
        SCOPED_TRACE(where);
        elsewhere->forget();
        const size_t before = driver->Refused().size();
        answer(std::string(c.status) + " " + c.to);
        const auto start = std::chrono::steady_clock::now();
        const bool loaded =
            driver->Page_Load(service->url("/keiba/pc?HANDLERR=P001S"), signInBody());
        answer("");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        expectNothingLeftFor(where);
        EXPECT_EQ(driver->Refused().size() > before, c.refused) << refused();
        if (c.refused) {
            EXPECT_FALSE(loaded);
            const std::string& last = driver->Refused().back();
            EXPECT_TRUE(has(last, c.to.substr(0, c.to.find("/keiba")))) << last;
            EXPECT_FALSE(has(last, kNumber)) << last;
            // The window says why the page is not there.
            const std::string html = driver->Page_Html();
            EXPECT_TRUE(has(html, "ページを表示できません")) << html;
            EXPECT_TRUE(has(html, "送")) << html;
        }
        EXPECT_EQ(!elsewhere->seen().empty(), c.arrivesThere);
    }

    // A redirect within the service keeps its post.
    answer("307 " + service->url("/keiba/pc?HANDLERR=P100S"));
    const size_t before = driver->Refused().size();
    EXPECT_TRUE(driver->Page_Load(service->url("/keiba/pc?HANDLERR=P001S"), signInBody()));
    answer("");
    EXPECT_EQ(driver->Refused().size(), before) << refused();
    const std::vector<Seen> seen = service->seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().target, "/keiba/pc?HANDLERR=P100S");
    EXPECT_EQ(seen.back().body, signInBody());
}

TEST_F(Guard, AFormThatPostsElsewhereIsStopped) {
    ASSERT_TRUE(driver->Page_Load(service->url("/form-elsewhere"), ""));
    BrowserHost& host = driver->Window()->Host();
    ASSERT_TRUE(host.SetValue(Target("MEMBERIDR"), kUserId));
    ASSERT_TRUE(host.SetValue(Target("MEMBERNUMR"), kNumber));
    ASSERT_TRUE(host.Click(Target("B1")));
    // The window ends on the page that says why.
    bool shown = false;
    for (int i = 0; i < 250 && !shown; ++i) {
        WaitMs(20);
        shown = has(driver->Page_Html(), "ページを表示できません");
    }
    EXPECT_TRUE(shown);
    expectNothingLeftFor("form");
    EXPECT_TRUE(elsewhere->seen().empty());
    ASSERT_EQ(driver->Refused().size(), 1u) << refused();
    EXPECT_TRUE(has(driver->Refused()[0], "POST " + elsewhere->url("/steal")))
        << driver->Refused()[0];
}

TEST_F(Guard, AFrameFromAwayIsNotLoaded) {
    std::vector<std::string> heard;
    driver->onRefused = [&heard](const std::string& text) { heard.push_back(text); };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(driver->Page_Load(service->url("/frames-elsewhere"), ""));
    for (int i = 0; i < 100 && heard.empty(); ++i) driver->Page_Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(heard.size(), 1u) << refused();
    EXPECT_TRUE(has(heard[0], "GET http://10.255.255.1/frame")) << heard[0];
    EXPECT_EQ(driver->Refused(), heard);
    // The frame from the service itself is there.
    EXPECT_TRUE(has(driver->Window()->Host().Html("Near"), "利用者ID"));
}

// A window handed to the user may post back to the site it shows (a bank's
// sign-in page); the program's own windows may not.
TEST_F(Guard, TheUsersWindowPostsBackToItsSite) {
    for (const bool user : {false, true}) {
        SCOPED_TRACE(user ? "user's window" : "program's window");
        elsewhere->forget();
        OutsideBrowser* window = new OutsideBrowser();
        window->host().SetServiceOrigins(driver->Service().Origins());
        if (user) window->HandOver();
        WebEngineHost& host = window->host();
        ASSERT_TRUE(host.Navigate(elsewhere->url("/page"), ""));
        for (int i = 0; i < 500 && host.State() != ReadyState::kComplete; ++i) WaitMs(10);
        ASSERT_TRUE(host.Click(Target("GO")));
        for (int i = 0; i < 500 && host.Busy(); ++i) WaitMs(10);
        WaitMs(200);
        bool posted = false;
        for (const Seen& s : elsewhere->seen()) posted = posted || s.method == "POST";
        EXPECT_EQ(posted, user);
        EXPECT_EQ(host.TakeRefused().empty(), user);
        if (user)
            window->close();
        else
            delete window;
    }
}

TEST_F(Guard, OvatWebSignInReportsTheRefusal) {
    testsupport::TempFolder temp;
    const std::string home = temp.path().string() + "/";
    ASSERT_TRUE(設定::Settings_WriteSkeleton(設定::TessaroIniPath(home), "0.1.0"));
    ASSERT_TRUE(設定::Settings_StoreAccount(設定::TessaroIniPath(home), 0,
                                            {kUserId, kNumber, "Pin12345", "Bank6789"}));
    ovatweb::SetAttemptLimit(std::chrono::seconds(5));
    ovatweb::SetSettleMs(0);
    answer("307 " + elsewhere->url("/keiba/pc"));
    std::ostringstream out, err;
    EXPECT_EQ(
        ovatweb::Run({"signin", "--service", service->url("/keiba/pc"), "--home", home}, out, err),
        1);
    expectNothingLeftFor("ovat-web");
    EXPECT_TRUE(elsewhere->seen().empty());
    EXPECT_TRUE(has(err.str(), "ovat-web: request refused: POST " + elsewhere->url("/keiba/pc")))
        << err.str();
    EXPECT_FALSE(has(out.str() + err.str(), kNumber));
}
