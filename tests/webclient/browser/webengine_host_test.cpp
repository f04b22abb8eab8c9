// The WebEngine host and the browser windows against a small local HTTP
// server: loads, CP932 posts, frames, page actions, failed loads, and the
// session shared with an outside window.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWebEngineView>
#include <mutex>
#include <thread>

#include "shared/race/cp932.h"
#include "shared/settings/wait.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/driver/page_driver.h"

using namespace web;

namespace {

// One request as the server saw it, copied so the test can read it after the handler returned.
struct Seen {
    std::string method, path, query, body, contentType, cookie;  // query: the whole target
};

// Local HTTP server on an ephemeral loopback port, run on its own thread. Handlers run on server
// threads while tests read seen(), so record and seen share a mutex.
class Service {
  public:
    Service() {
        // Pages are written in UTF-8 here and sent as CP932 with a Shift_JIS charset, so the tests
        // check that the browser decodes them.
        auto page = [](httplib::Response& res, const std::string& utf8, int status = 200) {
            res.status = status;
            res.set_content(cp932::fromUtf8(utf8), "text/html; charset=Shift_JIS");
        };
        // Login page: the onchange handler on PLACE writes the chosen value into #chosen, which
        // lets a test see that SelectOption fires the change event.
        server_.Get("/keiba/pc", [=, this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            page(res, R"(<html><head><title>インターネット投票</title></head><body>
<div>ログイン</div>
<form name="LOGIN" method="post" action="/keiba/pc?HANDLERR=P001S">
<input type="hidden" name="HANDLERR" value="P001S">
利用者ID <input type="text" name="MEMBERIDR">
加入者番号 <input type="text" name="MEMBERNUMR">
<input type="password" name="MEMBERPASSR">
<input type="checkbox" name="DOUI" value="1">
<select name="PLACE" onchange="document.getElementById('chosen').textContent = this.value">
<option value="20">大井</option><option value="21">川崎</option></select>
<div id="chosen">none</div>
<input type="submit" name="B1" value="ログイン">
</form></body></html>)");
        });
        // Every POST sets the SID cookie that /session later echoes, and the posted body comes
        // back as page text.
        server_.Post("/keiba/pc", [=, this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_header("Set-Cookie", "SID=s3ss10n; Path=/");
            page(res,
                 "<html><head><title>インターネット投票</title></head><body><div> 開催要領</div>"
                 "<p id=got>" +
                     cp932::toUtf8(req.body) + "</p></body></html>");
        });
        // Two named frames whose pages are fetched by the browser, not by the test.
        server_.Get("/frames", [=, this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            page(res, R"(<html><head><title>投票</title></head><frameset cols="30%,70%">
<frame name="Left" src="/left"><frame name="Center" src="/center"></frameset></html>)");
        });
        server_.Get("/left", [=](const httplib::Request&, httplib::Response& res) {
            page(res,
                 "<html><body><p>レース・式別プルダウン表示用script部分呼び出しSTART</p>"
                 "<input name=KINGAKU value=1></body></html>");
        });
        server_.Get("/center", [=](const httplib::Request&, httplib::Response& res) {
            page(res, "<html><body><input type=checkbox name=c1 value=3></body></html>");
        });
        server_.Get("/session", [=, this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            page(res, "<html><body><p id=cookie>" + req.get_header_value("Cookie") +
                          "</p></body></html>");
        });
        // Status 500 with a body containing the error word, to check that the page is shown as
        // sent.
        server_.Get("/broken", [=](const httplib::Request&, httplib::Response& res) {
            page(res, "<html><body>システムエラーが発生しました</body></html>", 500);
        });
        // One request per connection, so that stopping does not wait for
        // the browser's idle connections.
        server_.set_keep_alive_max_count(1);
        // Binding before the thread starts means url() already holds the real port when the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Service() {
        // stop() makes listen_after_bind return so that join() does not block.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy, so the caller reads it without holding the lock.
        return seen_;
    }

  private:
    void record(const httplib::Request& req) {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({req.method, req.path, req.target, req.body,
                         req.get_header_value("Content-Type"), req.get_header_value("Cookie")});
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

// A port nothing listens on.
int closedPort() {
    // Binding to port 0 lets the kernel pick a free port; closing the socket leaves that port with
    // no listener, so a load there fails to connect.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

class Browser : public ::testing::Test {
  protected:
    // driver binds to *owner, so owner must be declared before driver; service is declared first,
    // so its port is known when the entry address is set.
    Browser() : owner(MakePageDriver(Program::kTessaro)), driver(*owner) {
        driver.Timing().attempt = std::chrono::seconds(10);
        driver.Timing().newInstanceMs = 0;
        driver.Timing().settleMs = 0;
        // Posts go only to the service.
        EXPECT_TRUE(driver.Service().SetEntryUrl(service.url("/keiba/pc")).ok);
    }
    Service service;
    std::unique_ptr<PageDriver> owner;
    PageDriver& driver;
};

}  // namespace

TEST_F(Browser, LoadsPostsAndReadsFrames) {
    ASSERT_TRUE(driver.Page_Load(service.url("/keiba/pc"), ""));
    BrowserHost& host = driver.Window()->Host();
    EXPECT_EQ(host.State(), ReadyState::kComplete);
    EXPECT_FALSE(host.Busy());
    EXPECT_EQ(host.LocationName(), "インターネット投票");
    Document login = driver.Page_Document();
    EXPECT_EQ(login.Form("LOGIN").Field("HANDLERR").Value(), "P001S");
    // Reading the option text right shows the CP932 page was decoded.
    EXPECT_EQ(login.ByName("PLACE")[0].Options()[0].text, "大井");  // CP932 page read right

    ASSERT_TRUE(driver.Page_Load(service.url("/keiba/pc?HANDLERR=P001S"),
                                 "HANDLERR=P001S&MEMBERIDR=ab12&VENUE=大井"));
    Seen post = service.seen().back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(post.body, cp932::fromUtf8("HANDLERR=P001S&MEMBERIDR=ab12&VENUE=大井"));
    // The query string of the post address is kept as part of the target.
    EXPECT_EQ(post.query, "/keiba/pc?HANDLERR=P001S");
    EXPECT_NE(driver.Page_Document().OuterText().find("開催要領"), std::string::npos);
    // Panel 1 of the status bar mirrors the host's status text.
    EXPECT_EQ(static_cast<FrmIE*>(driver.Window())->panel(1)->text().toStdString(),
              host.StatusText());

    ASSERT_TRUE(driver.Page_Load(service.url("/frames"), ""));
    Document top = driver.Page_Document();
    // Upper-cased first, since the tag case in the serialised page is not fixed here.
    EXPECT_NE(UpperAscii(top.OuterHtml()).find("FRAMESET"), std::string::npos);
    EXPECT_EQ(top.FrameNames(), (std::vector<std::string>{"Left", "Center"}));
    EXPECT_NE(
        top.Frame("Left").OuterHtml().find("レース・式別プルダウン表示用script部分呼び出しSTART"),
        std::string::npos);
    EXPECT_EQ(top.Frame("Left").Url(), service.url("/left"));
    EXPECT_NE(host.Html("Center").find("name=\"c1\""), std::string::npos);
    // An unknown frame gives an empty string, not an error.
    EXPECT_EQ(host.Html("Right"), "");

    // Actions inside a frame.
    EXPECT_TRUE(host.SetValue(Target("KINGAKU").InFrame("Left"), "5"));
    EXPECT_TRUE(host.SetChecked(Target("c1").InFrame("Center").WithValue("3"), true));
    // No c1 checkbox has value 4, so nothing is checked and the call fails.
    EXPECT_FALSE(host.SetChecked(Target("c1").InFrame("Center").WithValue("4"), true));
    Document after = driver.Page_Document();
    EXPECT_EQ(after.Frame("Left").ByName("KINGAKU")[0].Value(), "5");
    EXPECT_TRUE(after.Frame("Center").ByName("c1")[0].Checked());
}

TEST_F(Browser, FillsSelectsAndSubmitsAForm) {
    ASSERT_TRUE(driver.Page_Load(service.url("/keiba/pc"), ""));
    BrowserHost& host = driver.Window()->Host();
    EXPECT_TRUE(host.SetValue(Target("MEMBERIDR").InForm("LOGIN"), "ab12"));
    EXPECT_TRUE(host.SetValue(Target("MEMBERNUMR"), "9876"));
    EXPECT_TRUE(host.SetValue(Target("MEMBERPASSR"), "4321"));
    EXPECT_TRUE(host.SetChecked(Target("DOUI").InForm("LOGIN"), true));
    EXPECT_TRUE(host.SelectOption(Target("PLACE"), 1));
    EXPECT_TRUE(host.Focus(Target("MEMBERIDR")));
    // A form name that does not exist makes the target match nothing.
    EXPECT_FALSE(host.SetValue(Target("MEMBERIDR").InForm("NOFORM"), "x"));
    // PLACE has only two options, so index 5 is out of range.
    EXPECT_FALSE(host.SelectOption(Target("PLACE"), 5));
    EXPECT_FALSE(host.Click(Target()));

    Document d = driver.Page_Document();
    Element form = d.Form("LOGIN");
    EXPECT_EQ(form.Field("MEMBERIDR").Value(), "ab12");
    // The password field's value never appears in a document snapshot, though it was set above.
    EXPECT_EQ(form.Field("MEMBERPASSR").Value(), "");  // never in a snapshot
    EXPECT_TRUE(form.Field("DOUI").Checked());
    // Option index 1 is the one with value 21.
    EXPECT_EQ(form.Field("PLACE").Value(), "21");
    EXPECT_EQ(d.ById("chosen").InnerText(), "21");  // the change event ran

    // The submit button is found by its value alone.
    ASSERT_TRUE(host.Click(Target().WithValue("ログイン")));
    ASSERT_TRUE(driver.Page_Wait());
    Seen post = service.seen().back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_NE(post.body.find("MEMBERIDR=ab12"), std::string::npos);
    EXPECT_NE(post.body.find("DOUI=1"), std::string::npos);
    EXPECT_NE(driver.Page_Document().OuterText().find("開催要領"), std::string::npos);
}

TEST_F(Browser, FailedLoadsShowTheMarkerPage) {
    // Loading a port with no listener fails, yet the host still reaches kComplete and shows a
    // marker page.
    ASSERT_FALSE(
        driver.Page_Load("http://127.0.0.1:" + std::to_string(closedPort()) + "/keiba/pc", ""));
    BrowserHost& host = driver.Window()->Host();
    EXPECT_EQ(host.State(), ReadyState::kComplete);
    EXPECT_NE(host.Html().find("ページを表示できません"), std::string::npos);

    // An error page the server sends is shown as sent; its word "エラー"
    // makes the driver try three times.
    EXPECT_FALSE(driver.Page_Load(service.url("/broken"), ""));
    EXPECT_NE(host.Html().find("システムエラー"), std::string::npos);
}

TEST_F(Browser, OutsideWindowSharesTheSession) {
    // The POST answer sets SID, which the outside window must send with its own request.
    ASSERT_TRUE(driver.Page_Load(service.url("/keiba/pc"), "HANDLERR=P001S"));  // sets the cookie
    driver.IE_New();
    ASSERT_NE(driver.IE_Window(), nullptr);
    ASSERT_TRUE(driver.IE_Load(service.url("/session"), ""));
    EXPECT_EQ(driver.IE_Window()->Host().Read().ById("cookie").InnerText(), "SID=s3ss10n");
    driver.IE_Show();
    // Showing the outside window hands it to the user, after which the driver holds none.
    EXPECT_EQ(driver.IE_Window(), nullptr);
}

TEST(FrmIEWindow, TitlePanelsAndPlacement) {
    // The offscreen screen is 800 x 800 pixels at 96 dpi: 12000 x 12000
    // twips, 15 twips a pixel.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Every size below assumes this screen and 15 twips a pixel.
    ASSERT_EQ(screen->geometry().size(), QSize(800, 800));
    ASSERT_EQ(screen->logicalDotsPerInchX(), 96);

    auto owner = MakePageDriver(Program::kTessaro);
    PageDriver& navigator = *owner;
    auto& frm = static_cast<FrmIE&>(navigator.Page_Show());
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.windowTitle(), "OVAT WebBrowser");
    EXPECT_EQ(frm.panel(2)->text(), "中止");
    EXPECT_EQ(frm.panel(2)->toolTip(), "送出を中止します");
    // Panel 2 is 800 twips wide: 800 / 15 = 53 pixels.
    EXPECT_EQ(frm.panel(2)->width(), 800 / 15);
    EXPECT_EQ(frm.size(), QSize(800, 733));  // 12000 x 11000 twips
    EXPECT_EQ(frm.pos(), QPoint(0, 0));
    // The browser fills the window above the status bar, less 10 twips wide.
    EXPECT_EQ(frm.view()->width(), static_cast<int>((12000 - 10) / 15.0));
    // View and status bar together fill the 733-pixel height.
    EXPECT_EQ(frm.view()->height() + frm.panel(1)->parentWidget()->height(), 733);
    // The program's own window ignores progress text; panel 2 keeps its stop label.
    frm.SetProgress("ignored");
    EXPECT_EQ(frm.panel(2)->text(), "中止");

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // A click on panel 2 asks for a stop, which the driver reports through SendStop.
    QCoreApplication::sendEvent(frm.panel(2), &press);
    QCoreApplication::sendEvent(frm.panel(2), &release);
    EXPECT_TRUE(navigator.SendStop());

    frm.PlaceAfterDeposit();
    EXPECT_EQ(frm.size(), QSize(640, 600));  // 9600 x 9000 twips
    frm.close();                             // the session window only hides
    EXPECT_TRUE(navigator.Page_IsOpen());
    EXPECT_FALSE(frm.isVisible());

    FrmIE collector(Program::kQuorin);
    EXPECT_EQ(collector.windowTitle(), "OVAT パドック");
    EXPECT_EQ(collector.size(), QSize(800, 666));  // 12000 x 10000 twips
    // The collector's panel 2 is 3000 twips: 3000 / 15 = 200 pixels.
    EXPECT_EQ(collector.panel(2)->width(), 3000 / 15);
    collector.SetProgress("大井 11R 三連単");
    EXPECT_EQ(collector.panel(2)->text(), "大井 11R 三連単");
}
