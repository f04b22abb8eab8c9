// The sign-in and account routines against the stand-in service's pages
// served straight from ovat_sim_lib (no browser): what they post, in which
// order, what they write and what they report.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include "shared/records/bank_file.h"
#include "shared/settings/wait.h"
#include "tests/support/temp_folder.h"
#include "tests/webclient/schedule_check.h"
#include "tests/webclient/sim_site.h"
#include "webclient/signin/login.h"

using namespace web;
using webtest::SimSite;

namespace {

ログイン::Values Account1() {
    return {"demo01", "12345678", webtest::kPin1, webtest::kBankPass1};
}
ログイン::Values Account2() {
    return {"demo02", "87654321", webtest::kPin2, "8765"};
}

bool has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// A program's sign-in set up against a site.
struct Signer {
    Signer(SimSite& site, Program program, const std::string& folder)
        : site(site),
          first(site.log.size()),
          driver(site.Driver(program, &windows)),
          client(*driver, folder, meetings, hooks()) {
        client.settleMs = 0;
    }
    ログイン::Hooks hooks() {
        ログイン::Hooks h;
        h.status = [this](int panel, const std::string& t) {
            statuses.push_back(std::to_string(panel) + ":" + t);
        };
        h.message = [this](const std::string& t) { messages.push_back(t); };
        h.refillMeetingLists = [this] {
            ++refills;
            return std::string();
        };
        h.depositAmount = [](int) { return std::string("20000"); };
        h.setDepositAmount = [this](int account, const std::string& a) {
            shownAmount = std::to_string(account) + "=" + a;
        };
        return h;
    }
    FakeHost& host() { return static_cast<FakeWindow*>(driver->Window())->host; }
    // The posts (bodies) made since this set-up, in order.
    std::vector<std::string> posts() {
        std::vector<std::string> out;
        for (size_t i = first; i < site.log.size(); ++i)
            if (!site.log[i].body.empty()) out.push_back(site.log[i].body);
        return out;
    }

    SimSite& site;
    size_t first;
    std::vector<FakeWindow*> windows;  // made, in order (windows handed over are gone)
    std::unique_ptr<PageDriver> driver;
    schedule::MeetingSchedule meetings;
    ログイン::Client client;
    std::vector<std::string> statuses, messages;
    int refills = 0;
    std::string shownAmount;
};

class LoginFlow : public ::testing::Test {
  protected:
    void TearDown() override { clock_::SetNow({}); }
    testsupport::TempFolder temp;
    std::string folder() const { return temp.path().string() + "/"; }
};

}  // namespace

TEST_F(LoginFlow, SignInAnswersConsentThenMailNoticeAndReadsTheDay) {
    SimSite site({"--consent", "--mail-notice", "--meetings", "3", "--next-day", "1"});
    Signer s(site, Program::kTessaro, folder());
    ASSERT_TRUE(s.client.Login_Auto(1, Account2())) << s.client.LastReport().problem;

    // The sign-in body: the form's five fields as the page has them, then
    // the two values; consent before the mail notice; the top menu last.
    std::vector<std::string> posts = s.posts();
    ASSERT_GE(posts.size(), 4u);
    EXPECT_EQ(posts[0],
              "HANDLERR=P001S&LOGINR=1&BEFOREHANDLERR=P000S&K_LOGIN_INFO=PC&LOGIN_KIND=1"
              "&MEMBERNUMR=87654321&MEMBERIDR=demo02");
    EXPECT_EQ(posts[1], "DOUI=1&HANDLERR=P521S");
    EXPECT_EQ(posts[2], "MAIL_NOTICE=1&HANDLERR=P531S");
    EXPECT_EQ(posts.back(), "HANDLERR=P100S");
    EXPECT_EQ(s.host().requests[1].address, site.Entry() + "?HANDLERR=P001S");
    const auto& actions = s.host().actions;
    ASSERT_GE(actions.size(), 4u);
    EXPECT_EQ(actions[0].target.name, "MEMBERNUMR");
    EXPECT_EQ(actions[0].value, "87654321");
    EXPECT_EQ(actions[2].target.name, "DOUI");
    EXPECT_EQ(actions[3].target.name, "MAIL_NOTICE");

    // The meeting schedule of both sales days, read back as the service made it.
    const KaisaiResult& info = s.client.LastMeetingInfo();
    EXPECT_TRUE(info.written);
    EXPECT_EQ(info.meetings, 4);
    EXPECT_TRUE(info.problems.empty()) << info.problems.front();
    webtest::ExpectScheduleIsDay(s.meetings, site.service.day(), site.Entry(), "発売中");

    // The balance went into the second account's file only.
    records::OvatBank bank;
    ASSERT_TRUE(bank.Pat_Bank(1, folder()));
    EXPECT_EQ(bank.Bank(), "500000");
    EXPECT_EQ(bank.Max(), "50000");
    EXPECT_FALSE(records::OvatBank().Pat_Bank(0, folder()));
    EXPECT_EQ(s.refills, 1);
    EXPECT_EQ(s.statuses, std::vector<std::string>{"4:"});
}

TEST_F(LoginFlow, RefusedSignInIsAFailureThoughTheTopRequestLoads) {
    SimSite site;
    Signer s(site, Program::kTessaro, folder());
    ログイン::Values wrong = Account1();
    wrong.InetId = "nobody";
    // Without a session the top menu request brings the sign-in page back.
    EXPECT_FALSE(s.client.Login_Auto(0, wrong));
    EXPECT_EQ(s.posts().back(), "HANDLERR=P100S");
    EXPECT_TRUE(has(s.driver->Page_Html(), "加入者番号"));
    EXPECT_TRUE(has(s.client.LastReport().problem, "did not accept the sign-in"));
    EXPECT_FALSE(s.client.LastMeetingInfo().written);
    EXPECT_FALSE(records::OvatBank().Pat_Bank(0, folder()));

    // With the session of another account still in the window it brings
    // that account's menu: still a failure, and nothing is read for it.
    ASSERT_TRUE(s.client.Login_Auto(1, Account2()));
    EXPECT_FALSE(s.client.Login_Auto(0, wrong));
    EXPECT_TRUE(has(s.driver->Page_Document().OuterText(), "開催要領"));
    EXPECT_TRUE(has(s.client.LastReport().problem, "did not accept the sign-in"));
    EXPECT_FALSE(s.client.LastMeetingInfo().written);
    EXPECT_FALSE(records::OvatBank().Pat_Bank(0, folder()));
}

TEST_F(LoginFlow, LoginOpenTriesOnceMoreAndDeposits) {
    SimSite site({"--next-day", "0"});
    Signer s(site, Program::kTessaro, folder());
    // A session that ends before the first sign-in's top menu does not
    // happen with the service; a refused sign-in shows the second try.
    ログイン::Values wrong = Account1();
    wrong.PatId = "999";
    EXPECT_FALSE(s.client.Login_Open(0, 0, wrong));
    const auto& steps = s.client.LastReport().steps;
    EXPECT_NE(std::find(steps.begin(), steps.end(), "signing in once more"), steps.end());

    // Mode 1: the deposit shown for the account is instructed and cleared.
    ASSERT_TRUE(s.client.Login_Open(1, 0, Account1()));
    EXPECT_EQ(s.shownAmount, "0=0");
    EXPECT_TRUE(static_cast<FakeWindow*>(s.driver->Window())->placedAfterDeposit);
    const std::string state = site.Control("/_sim/state");
    EXPECT_TRUE(has(state, "\"bank\":980000")) << state.substr(state.find("accounts"), 300);

    // Missing values: the message, nothing loaded.
    const int before = site.requests;
    EXPECT_FALSE(s.client.Login_Open(0, 2, {"", "1", "2", "3"}));
    EXPECT_EQ(s.messages, std::vector<std::string>{ログイン::kSetMemberNumber});
    EXPECT_EQ(site.requests, before);
}

TEST_F(LoginFlow, StoppedServiceShowsInPanel4) {
    // An entry page that loads cleanly but has no input fields.
    FakeWindow* made = nullptr;
    auto factory = [&made] {
        auto w = std::make_unique<FakeWindow>();
        w->host.serve = [](const FakeHost::Request&) {
            return FakeHost::MakePage("<html><body><div>サービス停止のお知らせ</div></body></html>");
        };
        made = w.get();
        return w;
    };
    PageDriver d(Program::kTessaro, factory, factory);
    d.Service().SetEntryUrl("http://127.0.0.1:8080");
    schedule::MeetingSchedule meetings;
    std::vector<std::string> statuses;
    ログイン::Hooks hooks;
    hooks.status = [&](int panel, const std::string& t) {
        statuses.push_back(std::to_string(panel) + ":" + t);
    };
    ログイン::Client client(d, folder(), meetings, hooks);
    client.settleMs = 0;
    EXPECT_FALSE(client.Login_Auto(0, Account1()));
    EXPECT_EQ(statuses, (std::vector<std::string>{"4:", "4:サービス停止"}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->host.requests.size(), 1u);  // nothing posted

    statuses.clear();
    client.Login_Form(Account1());
    EXPECT_EQ(statuses, std::vector<std::string>{"4:サービス停止"});
}

TEST_F(LoginFlow, NotInServiceStopsSendingOnlyAfterOnePm) {
    SimSite site({"--fault", "not-in-service"});
    struct Case {
        const char* time;
        bool stops;
    } cases[] = {{"12:59", false}, {"13:01", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        clock_::SetNow([t = c.time] {
            return clock_::MakeLocal(2024, 1, 2, std::atoi(t), std::atoi(t + 3));
        });
        Signer s(site, Program::kTessaro, folder());
        EXPECT_FALSE(s.client.Login_Auto(0, Account1()));
        EXPECT_EQ(s.driver->SendStop(), c.stops);
        EXPECT_TRUE(has(s.client.LastReport().problem, "サービスしておりません"));
        EXPECT_EQ(s.host().requests.size(), 3u);  // three attempts, nothing posted
        EXPECT_TRUE(s.posts().empty());
    }
}

TEST_F(LoginFlow, CollectorSignsInAtTheChosenHostAndReadsTheDay) {
    SimSite site({"--consent"});
    Signer s(site, Program::kQuorin, folder());
    // The entry page (reached as "localhost") names the first numbered
    // host in its addresses: the session's base becomes that host.
    ASSERT_TRUE(s.driver->Service().SetEntryUrl("http://localhost:8080").ok);
    ASSERT_TRUE(s.driver->Service().SetAlternatives({"", site.Entry(), ""}).ok);
    ASSERT_TRUE(s.client.Login_Auto(0, Account1())) << s.client.LastReport().problem;
    EXPECT_EQ(site.log[0].address, "http://localhost:8080/keiba/pc");
    EXPECT_EQ(site.log[1].address, site.Entry() + "?HANDLERR=P001S");
    EXPECT_EQ(site.log[2].address, site.Entry());  // the consent answer
    EXPECT_EQ(s.statuses, (std::vector<std::string>{"3:" + std::string(ログイン::kConnecting),
                                                   "3:" + std::string(ログイン::kSigningIn)}));
    EXPECT_EQ(s.posts().size(), 2u);  // sign-in and consent; no top menu, no balance
    EXPECT_FALSE(records::OvatBank().Pat_Bank(0, folder()));

    // Login_Open reads the meeting information, then mode 1 closes the window.
    int read = 0;
    s.client.GetHooks().meetingsRead = [&read] { ++read; };
    ASSERT_TRUE(s.client.Login_Open(1, 0, Account1()));
    EXPECT_EQ(read, 1);
    EXPECT_FALSE(s.driver->Page_IsOpen());
    webtest::ExpectScheduleIsDay(s.meetings, site.service.day(), site.Entry(), "発売中");
    EXPECT_EQ(s.driver->Service().Base(), site.Entry());

    // A stopped service fails at once.
    site.Control("/_sim/fault", "add=not-in-service");
    EXPECT_FALSE(s.client.Login_Auto(0, Account1()));
    EXPECT_TRUE(has(s.client.LastReport().problem, "サービス停止"));
}

TEST_F(LoginFlow, CollectorSeamForMissingRaceCardsRunsAfterTheSchedule) {
    SimSite site({"--next-day", "0"});
    Signer s(site, Program::kQuorin, folder());
    int meetingsSeen = -1;
    bool finished = false;
    s.client.Info().missingRaceCards = [&](const schedule::MeetingSchedule& m) {
        meetingsSeen = m.Count();
    };
    s.client.Info().finished = [&] { finished = true; };
    ASSERT_TRUE(s.client.Login_Open(0, 0, Account1()));
    EXPECT_EQ(meetingsSeen, 2);
    EXPECT_TRUE(finished);
    EXPECT_EQ(s.driver->Service().Base(), site.Entry());
}

TEST_F(LoginFlow, DepositInstruction) {
    SimSite site;
    Signer s(site, Program::kTessaro, folder());
    // Refused before anything is loaded.
    EXPECT_FALSE(s.client.Login_Nyukin("0", Account1()));
    ログイン::Values noBank = Account1();
    noBank.JnbPatNumber.clear();
    EXPECT_FALSE(s.client.Login_Nyukin("5000", noBank));
    EXPECT_EQ(site.requests, 0);

    // Not signed in yet: it signs in on the way.
    ASSERT_TRUE(s.client.Login_Nyukin("5000", Account1())) << s.client.LastReport().problem;
    std::vector<std::string> posts = s.posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_TRUE(has(posts[0], "MEMBERIDR=demo01"));
    EXPECT_EQ(posts[1], "HANDLERR=P601S&ENTERR=5000&MAILR=0");
    // The confirmation with the instruction's key (the fifth input) and the PIN.
    EXPECT_TRUE(posts[2].starts_with("HANDLERR=P602S&BEFOREHANDLERR=P601S&ENTERR=5000&MAILR=0"
                                     "&NYUKINKEYR="))
        << posts[2];
    EXPECT_TRUE(posts[2].ends_with("&MEMBERPASSR=1234&PWDOMITCHK=0"));
    EXPECT_EQ(s.host().requests.back().address, site.Entry() + "?HANDLERR=P100S");
    EXPECT_TRUE(has(site.Control("/_sim/state"), "\"bank\":995000"));

    // A wrong PIN: the service refuses, the instruction is not confirmed.
    ログイン::Values wrongPin = Account1();
    wrongPin.PatNumber = "9999";
    EXPECT_FALSE(s.client.Login_Nyukin("5000", wrongPin));
    EXPECT_TRUE(has(site.Control("/_sim/state"), "\"bank\":995000"));
    EXPECT_FALSE(has(s.client.LastReport().problem, "9999"));
}

TEST_F(LoginFlow, BalanceAndItsCheck) {
    SimSite site({"--next-day", "0"});
    Signer s(site, Program::kTessaro, folder());
    EXPECT_FALSE(s.client.Login_Bank(0));  // no window yet

    // An old file counts as not renewed; a sign-in renews it.
    const std::string path = records::BankFilePath(folder(), 0);
    std::ofstream(path) << "old\r\n";
    struct timespec old[2] = {{1000, 0}, {1000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    EXPECT_TRUE(s.client.Login_Check(0, Account1()));
    records::OvatBank bank;
    ASSERT_TRUE(bank.Pat_Bank(0, folder()));
    EXPECT_EQ(bank.Bank(), "1000000");

    // Signed in but the balance pages fail: no renewal, and Login_Bank
    // says so rather than reporting the inquiry menu as a balance.
    site.Control("/_sim/fault", "add=error-page=P302S");
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    EXPECT_FALSE(s.client.Login_Bank(0));
    EXPECT_FALSE(s.client.Login_Check(0, Account1()));
}

TEST_F(LoginFlow, MenuPagesOpenInAnOutsideWindow) {
    SimSite site({"--consent"});
    struct Case {
        int item;
        std::string lastPost;
    } cases[] = {
        {倶楽部::kInquiry, "HANDLERR=P300S"},
        {倶楽部::kMyPage, "HANDLERR=PM00S&MEMBERPASSR=1234"},
        {倶楽部::kTransfer, "HANDLERR=P401S&MEMBERPASSR=1234"},
        {倶楽部::kSignOut, "HANDLERR=P002S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Signer s(site, Program::kTessaro, folder());
        倶楽部::IE_Menu(s.client, c.item, Account1());
        EXPECT_EQ(s.driver->IE_Window(), nullptr);  // handed over
        EXPECT_EQ(s.windows.size(), 1u);            // an outside window only
        EXPECT_FALSE(s.driver->Page_IsOpen());
        std::vector<std::string> posts = s.posts();
        ASSERT_GE(posts.size(), 3u);
        EXPECT_EQ(posts[1], "DOUI=1&HANDLERR=P521S");
        EXPECT_EQ(posts.back(), c.lastPost);
        EXPECT_EQ(site.log.back().address, site.Entry());
    }

    // The collector's menu does not answer the consent page: it stops there.
    Signer q(site, Program::kQuorin, folder());
    倶楽部::IE_Menu(q.client, 倶楽部::kInquiry, Account1());
    EXPECT_EQ(q.posts().size(), 1u);
    EXPECT_TRUE(has(q.client.LastReport().problem, "開催要領"));
}
