// The automatic sending through a day against ovat-sim in Qt WebEngine: a
// list of 20 rows over 6 races sent by itself, each row its lead time
// before post, on a clock the test moves a second a tick (the service's
// clock with it, so that a submission happens at one moment of the day).
#include <gtest/gtest.h>

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <map>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/log_pnl.h"
#include "navigator/automation/bet_run.h"
#include "navigator/main/main_commands.h"
#include "navigator/main/startup.h"
#include "shared/settings/wait.h"
#include "tests/navigator/browser/submission_rig.h"
#include "tests/navigator/sim_bet_day.h"
#include "webclient/browser/browser_windows.h"

namespace {

using namespace subtest;
namespace BT = race::BetType;

// The horses of a race that run (none scratched at any time).
std::vector<int> Runners(const sim::Race& r) {
    std::vector<int> out;
    for (const sim::Horse& h : r.horses)
        if (h.scratchAt == sim::kNever) out.push_back(h.no);
    return out;
}

class AutoSending : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        web::SharedProfile()->cookieStore()->deleteAllCookies();
        WaitMs(100);
    }
};

TEST_F(AutoSending, TwentyRowsOverSixRacesGoEachAtItsLeadTime) {
    constexpr int kLead = 5;
    webtest::LiveSim sim({"--meetings", "1", "--races", "6", "--interval", "5", "--next-day", "0"});
    ASSERT_TRUE(sim.bound);
    const sim::Day& day = sim.service.day();
    const sim::Meeting& meeting = day.meetings.at(0);
    ASSERT_EQ(meeting.races.size(), 6u);

    testsupport::TempFolder dir;
    navigator::TessaroData data;
    data.programFolder = dir.path().string() + "/";
    data.settings.OdzDir = data.programFolder + "Odz/";
    data.settings.LogDir = data.programFolder + "log/";
    data.settings.BetTime = kLead;
    data.settings.Accounts[0] = {"demo01", "12345678", "1234", "5678"};
    // The collector's files of the day: race cards, odds, results, payouts.
    ASSERT_TRUE(racesim::WriteDay(day, data.settings.OdzDir, data.programFolder));
    ASSERT_TRUE(betday::WritePayLists(day, data.settings.OdzDir));
    navigator::LoadSchedule(data);
    ASSERT_GT(data.schedule.Count(), 0);

    // The clock: 10:00:00 plus the seconds the run has waited.
    long long seconds = 0;
    const clock_::TimePoint start = clock_::MakeLocal(2024, 1, 2, 10, 0);
    clock_::SetNow([&seconds, start] { return start + std::chrono::seconds(seconds); });
    auto setService = [&] {
        char hms[64];
        const long long s = 10 * 3600 + seconds;
        std::snprintf(hms, sizeof hms, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        sim.Control("/_sim/clock", std::string("set=") + hms);
    };
    setService();

    navigator::MainCommands commands(data, {});
    auto driver = web::MakePageDriver(web::Program::kTessaro);
    driver->Service().SetEntryUrl(sim.Entry());
    ログイン::Client client(*driver, data.programFolder, data.schedule);
    client.settleMs = 0;

    // 20 rows: per race a win, a quinella and a trio of running horses,
    // fewer in the last races.
    std::map<int, int> postOfRow;  // row -> post minute
    for (const sim::Race& r : meeting.races) {
        const std::vector<int> h = Runners(r);
        ASSERT_GE(h.size(), 3u);
        const int rows = r.no <= 2 ? 4 : 3;
        const std::vector<bets::BetRow> bets = {
            Row(meeting.venue, r.no, BT::Tansho, {h[0]}, 100),
            Row(meeting.venue, r.no, BT::Umapuku, {h[0], h[1]}, 200),
            Row(meeting.venue, r.no, BT::Sanrenpuku, {h[0], h[1], h[2]}, 100),
            Row(meeting.venue, r.no, BT::Fukusho, {h[1]}, 300)};
        for (int i = 0; i < rows && commands.List().Count() < 20; ++i) {
            bets::BetRow row = bets[static_cast<size_t>(i)];
            row[bets::Time] = sim::Hhmm(r.post);
            commands.List().Add(row);
            postOfRow[commands.List().Count()] = r.post;
        }
    }
    ASSERT_EQ(commands.List().Count(), 20);

    std::vector<std::string> lines;
    automation::BetRun run(commands, client, *driver,
                           [&lines](const std::string& l) { lines.push_back(l); });
    automation::BetRunOptions options;
    options.mode = automation::kModeBulk;
    options.until = start + std::chrono::hours(2);
    options.nextSecond = [&] {
        ++seconds;
        setService();
    };
    const automation::BetRunResult result = run.Run(options);
    std::string all;
    for (const std::string& l : lines) all += l + "\n";

    EXPECT_EQ(result.exitCode, 0) << all;
    // Every row went, each at its post time minus the lead time.
    std::map<int, std::string> sentAt;
    for (const std::string& l : lines) {
        const size_t at = l.find(" row ");
        if (at == std::string::npos || l.find("[○]") == std::string::npos) continue;
        const int n = std::stoi(l.substr(at + 5));
        sentAt.emplace(n, l.substr(0, 5));
    }
    for (const auto& [n, post] : postOfRow)
        EXPECT_EQ(sentAt[n], sim::Hhmm(post - kLead)) << "row " << n << "\n" << all;
    EXPECT_EQ(result.submissions, 6) << all;

    // What the service bought is the rows marked "○", stake by stake, and
    // the bet log holds every receipt. (The service settles the day's last
    // races later than the list's results come.)
    std::vector<VoteKey> bought, sent, logged;
    sim.Control("/_sim/clock", "set=23:30");
    const sim::Ledger ledger = sim.service.LedgerNow();
    for (const sim::Bet& b : ledger.bets) {
        if (!b.accepted) continue;
        std::array<int, 3> picks{};
        for (size_t i = 0; i < b.req.nums.size() && i < 3; ++i) picks[i] = b.req.nums[i];
        bought.push_back({meeting.venue, b.req.race, b.req.type,
                          automation::ServiceOrder(b.req.type, picks), b.req.units * 100});
    }
    for (const bets::BetRow& r : commands.List().Rows())
        if (r[bets::Mark] == bets::kSent) sent.push_back(KeyOfRow(r));
    accounting::pLog log;
    log.LOG_Open(accounting::LogPath(data.settings.LogDir, "20240102"));
    ASSERT_GT(log.Count(), 0);
    for (int i = 1; i <= log.Count(); ++i) {
        log.LOG_Read(i);
        for (int s = 1; s <= log.LOG_BET_Count(); ++s)
            if (log.Used(s) && log.Keka(s) == "○") logged.push_back(automation::KeyOf(log.Slot(s)));
    }
    EXPECT_EQ(sent.size(), 20u);
    EXPECT_EQ(Text(bought), Text(sent));
    EXPECT_EQ(Text(logged), Text(bought));

    // After the results every row is decided, and the day's profit and loss
    // is what the service paid.
    for (const bets::BetRow& r : commands.List().Rows()) EXPECT_FALSE(r[bets::Hit].empty()) << all;
    accounting::BetLog pnl(data.settings.LogDir, data.settings.OdzDir);
    ASSERT_TRUE(pnl.SonekiFile(accounting::LogPath(data.settings.LogDir, "20240102"), "20240102"));
    const sim::Account* account = ledger.Find("demo01");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(pnl.Money(), account->bought);
    EXPECT_EQ(pnl.Haito() + pnl.Henkan(), account->paid);
    clock_::SetNow({});
}

}  // namespace
