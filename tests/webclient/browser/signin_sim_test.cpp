// Sign-in, meeting information, balance and deposit in Qt WebEngine
// (offscreen) against ovat-sim running in this process on the loopback
// address, and the ovat-web commands the same way. Every status text,
// window title and report the routines produce is checked for the sign-in
// values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWidget>
#include <sstream>
#include <thread>

#include "shared/records/bank_file.h"
#include "shared/settings/settings.h"
#include "shared/settings/wait.h"
#include "sim/server.h"
#include "tests/support/temp_folder.h"
#include "tests/webclient/live_sim.h"
#include "tests/webclient/schedule_check.h"
#include "tests/webclient/sim_site.h"
#include "tools/ovat-web/ovat_web.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/pages/service_pages.h"
#include "webclient/signin/login.h"

using namespace web;

namespace {

// The account the scans look for: no value is a part of another text the
// pages or the browser show (digits could be part of a port number).
const char kScanId[] = "scanid";
// The four values are also joined with colons into the simulator's --account option in
// SetUpTestSuite, and TearDown searches every kept text for each of them.
const char kScanNumber[] = "Sub40417733";
const char kScanPin[] = "PqSevenXz";
const char kScanBank[] = "BkNineWv";

// Tests copy this and change one field to get a refused sign-in.
ログイン::Values scanAccount() {
    return {kScanId, kScanNumber, kScanPin, kScanBank};
}

// Substring test; an empty part is found in any text, because find("") returns 0.
bool has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// One simulator serves the whole suite, while each test builds its own driver and client through
// start(). Everything the windows, hooks, reports and command output show goes into shown, and
// TearDown fails the test if any of it holds a sign-in value.
class SimBrowser : public ::testing::Test {
  protected:
    // Today three meetings and one of the next day, consent and mail notice
    // after every sign-in.
    static void SetUpTestSuite() {
        // The last two account fields, 700000 and 70000, are read back as the deposit and the
        // maximum in the first test; the deposit test turns them into 690000 and 80000.
        sim = new webtest::LiveSim({"--meetings", "3", "--next-day", "1", "--consent", "--mail-notice",
                           "--account",
                           std::string(kScanId) + ":" + kScanNumber + ":" + kScanPin + ":" +
                               kScanBank + ":700000:70000"});
    }
    static void TearDownTestSuite() {
        // The session cookies of the stand-in service go with it.
        SharedProfile()->cookieStore()->deleteAllCookies();
        // deleteAllCookies works asynchronously, so the short wait lets it run before the
        // simulator is deleted.
        WaitMs(100);
        delete sim;
        sim = nullptr;
    }

    // Every test stops at once if the simulator could not bind its port.
    void SetUp() override { ASSERT_TRUE(sim->bound); }
    // Faults are cleared, the simulator clock goes back to 10:00 and clock_::SetNow({}) drops any
    // fixed local time, so the next test starts from the same state. The client is released before
    // the driver it was built on.
    void TearDown() override {
        sim->Control("/_sim/fault", "clear=all");
        sim->Control("/_sim/clock", "set=10:00");
        clock_::SetNow({});
        client.reset();
        driver.reset();
        // Windows handed to the user show pages too: their titles count.
        for (QWidget* w : QApplication::topLevelWidgets()) shown.push_back(w->windowTitle().toStdString());
        CloseUserWindows();
        const std::vector<std::string> secrets = {kScanId, kScanNumber, kScanPin, kScanBank};
        // Each kept text is checked against each of the four values; a failure names the value and
        // the whole text.
        for (const std::string& text : shown)
            for (const std::string& secret : secrets)
                EXPECT_FALSE(has(text, secret)) << "\"" << secret << "\" shown in: " << text;
    }

    // The program's driver with real windows whose status texts and titles
    // are all kept, and its sign-in client.
    void start(Program program) {
        // Factory the driver calls for the program's own window; the window's status text and
        // title are watched before the driver gets it.
        auto own = [this, program] {
            auto w = std::make_unique<FrmIE>(program);
            watch(w.get(), &w->host());
            return w;
        };
        // Same for windows handed to the user, so their pages are scanned as well.
        auto outside = [this] {
            auto w = std::make_unique<OutsideBrowser>();
            watch(w.get(), &w->host());
            return w;
        };
        // Replaces any driver from an earlier start() call in the same test, as the loop in
        // NotInServiceBeforeAndAfterOnePm does.
        driver = std::make_unique<PageDriver>(program, own, outside);
        ASSERT_TRUE(driver->Service().SetEntryUrl(sim->Entry()).ok);
        // A ten-second limit per attempt and no fixed waits keep each routine short against the
        // local simulator.
        driver->Timing().attempt = std::chrono::seconds(10);
        driver->Timing().newInstanceMs = 0;
        driver->Timing().settleMs = 0;
        ログイン::Hooks hooks;
        // Status hook texts are kept with their panel number, for example panel 1 with "完了"
        // becomes "1:完了".
        hooks.status = [this](int panel, const std::string& t) {
            shown.push_back(std::to_string(panel) + ":" + t);
        };
        hooks.message = [this](const std::string& t) { shown.push_back(t); };
        // The folder ends in a slash because the client and the tests append file names to it;
        // meetings receives the schedule the client reads.
        client = std::make_unique<ログイン::Client>(*driver, folder(), meetings, hooks);
        client->settleMs = 0;
    }
    // The window is the context object of both connections, so Qt drops them when the window is
    // destroyed.
    void watch(QWidget* window, WebEngineHost* host) {
        QObject::connect(host, &WebEngineHost::statusTextChanged, window,
                         [this](const QString& t) { shown.push_back(t.toStdString()); });
        QObject::connect(window, &QWidget::windowTitleChanged, window,
                         [this](const QString& t) { shown.push_back(t.toStdString()); });
    }
    // Keeps what the last routine reported, for the scan.
    void keepReport() {
        for (const std::string& s : client->LastReport().steps) shown.push_back(s);
        shown.push_back(client->LastReport().problem);
        for (const std::string& s : client->LastMeetingInfo().problems) shown.push_back(s);
    }
    std::string folder() const { return temp.path().string() + "/"; }
    // The fault listing includes a "used" count, which tests match as text such as "\"used\":2".
    std::string faults() { return sim->Control("/_sim/fault"); }

    // Static so the one simulator lives from SetUpTestSuite to TearDownTestSuite.
    static webtest::LiveSim* sim;
    testsupport::TempFolder temp;
    std::unique_ptr<PageDriver> driver;
    schedule::MeetingSchedule meetings;
    std::unique_ptr<ログイン::Client> client;
    std::vector<std::string> shown;
};

webtest::LiveSim* SimBrowser::sim = nullptr;

}  // namespace

TEST_F(SimBrowser, SignInWithConsentAndMailNoticeReadsTheDayAndTheBalance) {
    start(Program::kTessaro);
    // Index 2 is the third account, which is why the balance file is read with index 2 below.
    ASSERT_TRUE(client->Login_Auto(2, scanAccount())) << client->LastReport().problem;
    keepReport();
    const auto& steps = client->LastReport().steps;
    // The simulator was started with --consent and --mail-notice, so both pages must have been
    // answered on the way in.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "terms consent (PC規約同意) answered"),
              steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "mail-address notice answered"), steps.end());
    EXPECT_EQ(driver->Window()->Host().LocationName(), "OVAT4 インターネット投票");
    // The scan sees the browser's status texts.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "完了"), shown.end());
    EXPECT_TRUE(has(driver->Page_Document().OuterText(), "開催要領"));

    // Both sales days, read back as the service made them.
    const KaisaiResult& info = client->LastMeetingInfo();
    EXPECT_TRUE(info.written);
    // Three meetings today plus one on the next day, as set by --meetings 3 and --next-day 1.
    EXPECT_EQ(info.meetings, 4);
    webtest::ExpectScheduleIsDay(meetings, sim->service.day(), sim->Entry(), "発売中");

    // The balance went into the third account's file only.
    records::OvatBank bank;
    ASSERT_TRUE(bank.Pat_Bank(2, folder()));
    EXPECT_EQ(bank.Bank(), "700000");
    EXPECT_EQ(bank.Max(), "70000");
    EXPECT_EQ(bank.Bet(), "3000");
    // Indexes 0 and 1 have no balance file, which shows the write went to index 2 only.
    EXPECT_FALSE(records::OvatBank().Pat_Bank(0, folder()));
    EXPECT_FALSE(records::OvatBank().Pat_Bank(1, folder()));
}

TEST_F(SimBrowser, RefusedSignInFails) {
    start(Program::kTessaro);
    ログイン::Values wrong = scanAccount();
    // A changed value that no simulator account has, so the service refuses the sign-in.
    wrong.PatId = "Sub0";
    EXPECT_FALSE(client->Login_Auto(2, wrong));
    keepReport();
    EXPECT_TRUE(has(client->LastReport().problem, "did not accept the sign-in"));
    EXPECT_FALSE(client->LastMeetingInfo().written);
    // After a refused sign-in no balance file may exist for the account.
    EXPECT_FALSE(records::OvatBank().Pat_Bank(2, folder()));
}

TEST_F(SimBrowser, ErrorPageOfTheEntryIsTriedThreeTimes) {
    start(Program::kTessaro);
    // The first two entry loads get the error page; the third attempt gets the real page, so the
    // sign-in succeeds with "used":2.
    sim->Control("/_sim/fault", "add=error-page=entry:2");
    EXPECT_TRUE(client->Login_Auto(2, scanAccount())) << client->LastReport().problem;
    keepReport();
    EXPECT_TRUE(has(faults(), "\"used\":2"));

    sim->Control("/_sim/fault", "clear=all");
    // Three error pages use up all three attempts, so the sign-in fails with "used":3.
    sim->Control("/_sim/fault", "add=error-page=entry:3");
    EXPECT_FALSE(client->Login_Auto(2, scanAccount()));
    keepReport();
    EXPECT_TRUE(has(faults(), "\"used\":3"));
    EXPECT_TRUE(has(client->LastReport().problem, "error page"));
}

TEST_F(SimBrowser, NotInServiceBeforeAndAfterOnePm) {
    sim->Control("/_sim/fault", "add=not-in-service");
    struct Case {
        const char* time;
        int hour, minute;
        bool stops;
    } cases[] = {{"12:59", 12, 59, false}, {"13:01", 13, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // The simulator clock and the program's local clock are set to the same minute, so both
        // sides see the same side of 13:00.
        sim->Control("/_sim/clock", std::string("set=") + c.time);
        clock_::SetNow([c] { return clock_::MakeLocal(2024, 1, 2, c.hour, c.minute); });
        start(Program::kTessaro);
        EXPECT_FALSE(client->Login_Auto(2, scanAccount()));
        keepReport();
        // Only at 13:01 does the driver send a stop; at 12:59 the page fails the sign-in without
        // one.
        EXPECT_EQ(driver->SendStop(), c.stops);
        EXPECT_TRUE(has(client->LastReport().problem, "サービスしておりません"));
    }

    // The collector takes the page as a stopped service at once.
    start(Program::kQuorin);
    EXPECT_FALSE(client->Login_Auto(0, scanAccount()));
    keepReport();
    EXPECT_TRUE(has(client->LastReport().problem, "サービス停止"));
}

TEST_F(SimBrowser, DepositInstructionEndToEnd) {
    start(Program::kTessaro);
    ASSERT_TRUE(client->Login_Auto(2, scanAccount()));
    // Deposit of 10000: the simulator's bank goes from 700000 to 690000 and the limit from 70000
    // to 80000.
    ASSERT_TRUE(client->Login_Nyukin("10000", scanAccount())) << client->LastReport().problem;
    keepReport();
    EXPECT_TRUE(has(driver->Page_Document().OuterText(), "開催要領"));  // back on the top menu
    const std::string state = sim->Control("/_sim/state");
    EXPECT_TRUE(has(state, "\"id\":\"scanid\",\"bank\":690000,\"limit\":80000")) << state;

    // The renewed figures reach the account's file.
    ASSERT_TRUE(client->Login_Bank(2));
    records::OvatBank bank;
    ASSERT_TRUE(bank.Pat_Bank(2, folder()));
    EXPECT_EQ(bank.Bank(), "690000");
    EXPECT_EQ(bank.Max(), "80000");

    // A wrong PIN is refused by the service and reported as such.
    ログイン::Values wrongPin = scanAccount();
    wrongPin.PatNumber = "WrongPin";
    EXPECT_FALSE(client->Login_Nyukin("10000", wrongPin));
    keepReport();
    // The refused deposit leaves the bank at 690000.
    EXPECT_TRUE(has(sim->Control("/_sim/state"), "\"bank\":690000"));
}

TEST_F(SimBrowser, MenuPageOpensSignedInForTheUser) {
    start(Program::kTessaro);
    倶楽部::IE_Menu(*client, 倶楽部::kInquiry, scanAccount());
    keepReport();
    EXPECT_EQ(client->LastReport().problem, "");
    // After handing the page over, the driver no longer holds a window of its own.
    EXPECT_EQ(driver->IE_Window(), nullptr);
    OutsideBrowser* handed = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = dynamic_cast<OutsideBrowser*>(w)) handed = b;
    ASSERT_NE(handed, nullptr);
    EXPECT_TRUE(handed->isVisible());
    EXPECT_EQ(PageHeading(handed->host().Read()), "照会メニュー");
}

TEST_F(SimBrowser, OvatWebCommands) {
    const std::string home = folder();
    // The settings store the account at index 2, which the command line calls account 3.
    ASSERT_TRUE(設定::Settings_WriteSkeleton(設定::TessaroIniPath(home), "0.1.0"));
    ASSERT_TRUE(設定::Settings_StoreAccount(設定::TessaroIniPath(home), 2, scanAccount()));
    ovatweb::SetAttemptLimit(std::chrono::seconds(10));
    ovatweb::SetSettleMs(0);
    // Both outputs are kept in shown, so the scan in TearDown covers the command's output too.
    auto run = [&](std::vector<std::string> args, std::string& out, std::string& err) {
        std::ostringstream o, e;
        const int code = ovatweb::Run(args, o, e);
        out = o.str();
        err = e.str();
        shown.push_back(out);
        shown.push_back(err);
        return code;
    };
    std::string out, err;
    ASSERT_EQ(run({"meetings", "--service", sim->Entry(), "--account", "3", "--home", home,
                   "--timing"},
                  out, err),
              0)
        << err << out;
    EXPECT_TRUE(has(out, "signed in\n")) << out;
    EXPECT_TRUE(has(out, "4 meetings, ")) << out;
    EXPECT_TRUE(has(out, "meeting 1: " + sim->service.day().meetings[0].venue)) << out;
    // Account 3 on the command line maps to index 2 and so to Ovatbank2.txt.
    EXPECT_TRUE(has(out, "balance of account 3 (Ovatbank2.txt): bank deposit ")) << out;
    EXPECT_TRUE(has(out, "timing: total")) << out;
    schedule::MeetingSchedule written;
    std::vector<std::string> skipped;
    written.Load(home + "Ovatinfo.txt", {}, skipped);
    webtest::ExpectScheduleIsDay(written, sim->service.day(), sim->Entry(), "発売中");

    // The collector program takes only account 1, so asking for account 3 exits with 2.
    ASSERT_EQ(run({"signin", "--service", sim->Entry(), "--account", "3", "--home", home,
                   "--program", "quorin"},
                  out, err),
              2);
    EXPECT_TRUE(has(err, "account 1 only")) << err;

    // Failures: a refused sign-in, an address that is not allowed, no
    // settings, a value given on the command line.
    ASSERT_EQ(run({"signin", "--service", sim->Entry(), "--account", "1", "--home", home}, out,
                  err),
              2);
    EXPECT_TRUE(has(err, "scripts/set-account 1")) << err;
    ログイン::Values wrong = scanAccount();
    wrong.PatId = "Sub0";
    ASSERT_TRUE(設定::Settings_StoreAccount(設定::TessaroIniPath(home), 0, wrong));
    // Without --account the first account is used, which now holds a wrong value; a refused
    // sign-in exits with 1, not 2.
    ASSERT_EQ(run({"signin", "--service", sim->Entry(), "--home", home}, out, err), 1);
    EXPECT_TRUE(has(err, "sign-in failed: the service did not accept the sign-in")) << err;
    // A plain http address that is not loopback is refused before any sign-in.
    ASSERT_EQ(run({"signin", "--service", "http://ovat.example/keiba/pc", "--home", home}, out,
                  err),
              2);
    EXPECT_TRUE(has(err, "https")) << err;
    ASSERT_EQ(run({"signin", "--service", sim->Entry(), "--home", home + "none"}, out, err), 2);
    EXPECT_TRUE(has(err, "no settings file")) << err;
    // Sign-in values are accepted only from the settings file.
    ASSERT_EQ(run({"signin", "--pin", "x", "--home", home}, out, err), 2);
    EXPECT_TRUE(has(err, "never given on the command line")) << err;
}
