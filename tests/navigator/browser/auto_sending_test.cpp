// The automatic sending through a day against ovat-sim in Qt WebEngine: a
// list of 20 rows over 6 races sent by itself, each row its lead time
// before post, on a clock the test moves a second a tick (the service's
// clock with it, so that a submission happens at one moment of the day);
// and the same day with the service misbehaving and the program started
// again in the middle of it.
#include <gtest/gtest.h>

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <map>
#include <memory>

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

constexpr int kLead = 5;

// A day of one meeting with 6 races every 5 minutes from 10:05 (each sent
// at 10:00, 10:05, ... 10:25), the collector's files of it, 20 rows on it,
// and the program's clock: 10:00:00 plus the seconds the runs have waited,
// with the service's clock set to it at every second.
class AutoSending : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        web::SharedProfile()->cookieStore()->deleteAllCookies();
        WaitMs(100);
    }
    void TearDown() override { clock_::SetNow({}); }

    void StartDay(const std::vector<std::string>& faults = {}) {
        std::vector<std::string> args = {"--meetings", "1", "--races", "6", "--interval", "5",
                                         "--next-day", "0"};
        for (const std::string& f : faults) args.insert(args.end(), {"--fault", f});
        sim = std::make_unique<webtest::LiveSim>(args);
        ASSERT_TRUE(sim->bound);
        const sim::Meeting& meeting = sim->service.day().meetings.at(0);
        ASSERT_EQ(meeting.races.size(), 6u);
        start = clock_::MakeLocal(2024, 1, 2, 10, 0);
        clock_::SetNow([this] { return start + std::chrono::seconds(seconds); });
        setService();
        // The collector's files of the day: race cards, odds, results, payouts.
        const std::string folder = dir.path().string() + "/";
        ASSERT_TRUE(racesim::WriteDay(sim->service.day(), folder + "Odz/", folder));
        ASSERT_TRUE(betday::WritePayLists(sim->service.day(), folder + "Odz/"));

        // 20 rows: per race a win, a quinella and a trio of running horses,
        // fewer in the last races.
        for (const sim::Race& r : meeting.races) {
            const std::vector<int> h = Runners(r);
            ASSERT_GE(h.size(), 3u);
            const int count = r.no <= 2 ? 4 : 3;
            const std::vector<bets::BetRow> bets = {
                Row(meeting.venue, r.no, BT::Tansho, {h[0]}, 100),
                Row(meeting.venue, r.no, BT::Umapuku, {h[0], h[1]}, 200),
                Row(meeting.venue, r.no, BT::Sanrenpuku, {h[0], h[1], h[2]}, 100),
                Row(meeting.venue, r.no, BT::Fukusho, {h[1]}, 300)};
            for (int i = 0; i < count && rows.size() < 20; ++i) {
                bets::BetRow row = bets[static_cast<size_t>(i)];
                row[bets::Time] = sim::Hhmm(r.post);
                rows.push_back(row);
                postOfRow[static_cast<int>(rows.size())] = r.post;
            }
        }
        ASSERT_EQ(rows.size(), 20u);
    }

    // One start of the program on the day's folder: its settings, the
    // schedule, the 20 rows as the bet file gives them (no marks), a fresh
    // browser window and sign-in, sending by itself until `until` minutes
    // after 10:00 (or the end of the day's work). What it printed is added
    // to `printed`; its list as it ended is `lastList`.
    automation::BetRunResult RunProgram(int until = 120) {
        navigator::TessaroData data;
        data.programFolder = dir.path().string() + "/";
        data.settings.OdzDir = data.programFolder + "Odz/";
        data.settings.LogDir = data.programFolder + "log/";
        data.settings.BetTime = kLead;
        data.settings.Accounts[0] = {"demo01", "12345678", "1234", "5678"};
        navigator::LoadSchedule(data);
        EXPECT_GT(data.schedule.Count(), 0);
        navigator::MainCommands commands(data, {});
        for (const bets::BetRow& r : rows) commands.List().Add(r);
        auto driver = web::MakePageDriver(web::Program::kTessaro);
        driver->Service().SetEntryUrl(sim->Entry());
        ログイン::Client client(*driver, data.programFolder, data.schedule);
        client.settleMs = 0;

        automation::BetRun run(commands, client, *driver, [this](const std::string& l) {
            printed.push_back(l);
            log += l + "\n";
        });
        automation::BetRunOptions options;
        options.mode = automation::kModeBulk;
        options.until = start + std::chrono::minutes(until);
        options.nextSecond = [this] {
            ++seconds;
            setService();
        };
        const automation::BetRunResult result = run.Run(options);
        lastList = commands.List().Rows();
        logFolder = data.settings.LogDir;
        return result;
    }

    // What the service bought, and every receipt line of the day's bet log
    // marked bought, each as one bet.
    std::vector<VoteKey> Bought() {
        std::vector<VoteKey> out;
        for (const sim::Bet& b : sim->service.LedgerNow().bets) {
            if (!b.accepted) continue;
            std::array<int, 3> picks{};
            for (size_t i = 0; i < b.req.nums.size() && i < 3; ++i) picks[i] = b.req.nums[i];
            out.push_back({Venue(), b.req.race, b.req.type,
                           automation::ServiceOrder(b.req.type, picks), b.req.units * 100});
        }
        return out;
    }
    std::vector<VoteKey> Logged() {
        std::vector<VoteKey> out;
        accounting::pLog day;
        day.LOG_Open(accounting::LogPath(logFolder, "20240102"));
        for (int i = 1; i <= day.Count(); ++i) {
            day.LOG_Read(i);
            for (int s = 1; s <= day.LOG_BET_Count(); ++s)
                if (day.Used(s) && day.Keka(s) == "○") out.push_back(automation::KeyOf(day.Slot(s)));
        }
        return out;
    }
    std::vector<VoteKey> AllRows() const {
        std::vector<VoteKey> out;
        for (const bets::BetRow& r : rows) out.push_back(KeyOfRow(r));
        return out;
    }
    const std::string& Venue() const { return sim->service.day().meetings.at(0).venue; }

    // After the results the day's profit and loss of the bet log is what
    // the service took and paid.
    void ExpectLogPnlIsTheServices() {
        accounting::BetLog pnl(logFolder, dir.path().string() + "/Odz/");
        ASSERT_TRUE(pnl.SonekiFile(accounting::LogPath(logFolder, "20240102"), "20240102"));
        const sim::Ledger ledger = sim->service.LedgerNow();
        const sim::Account* account = ledger.Find("demo01");
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(pnl.Money(), account->bought);
        EXPECT_EQ(pnl.Haito() + pnl.Henkan(), account->paid);
    }

    std::unique_ptr<webtest::LiveSim> sim;
    testsupport::TempFolder dir;
    clock_::TimePoint start;
    long long seconds = 0;
    std::vector<bets::BetRow> rows;
    std::map<int, int> postOfRow;  // row -> post minute
    std::vector<std::string> printed;
    std::string log;
    std::vector<bets::BetRow> lastList;
    std::string logFolder;

  private:
    void setService() {
        char hms[64];
        const long long s = 10 * 3600 + seconds;
        std::snprintf(hms, sizeof hms, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        sim->Control("/_sim/clock", std::string("set=") + hms);
    }
};

TEST_F(AutoSending, TwentyRowsOverSixRacesGoEachAtItsLeadTime) {
    StartDay();
    const automation::BetRunResult result = RunProgram();
    EXPECT_EQ(result.exitCode, 0) << log;
    // Every row went, each at its post time minus the lead time.
    std::map<int, std::string> sentAt;
    for (const std::string& l : printed) {
        const size_t at = l.find(" row ");
        if (at == std::string::npos || l.find("[○]") == std::string::npos) continue;
        sentAt.emplace(std::stoi(l.substr(at + 5)), l.substr(0, 5));
    }
    for (const auto& [n, post] : postOfRow)
        EXPECT_EQ(sentAt[n], sim::Hhmm(post - kLead)) << "row " << n << "\n" << log;
    EXPECT_EQ(result.submissions, 6) << log;

    // What the service bought is the rows marked "○", stake by stake, and
    // the bet log holds every receipt. (The service settles the day's last
    // races later than the list's results come.)
    sim->Control("/_sim/clock", "set=23:30");
    std::vector<VoteKey> sent;
    for (const bets::BetRow& r : lastList)
        if (r[bets::Mark] == bets::kSent) sent.push_back(KeyOfRow(r));
    EXPECT_EQ(sent.size(), 20u);
    EXPECT_EQ(Text(Bought()), Text(sent));
    EXPECT_EQ(Text(Logged()), Text(Bought()));

    // After the results every row is decided, and the day's profit and loss
    // is what the service paid.
    for (const bets::BetRow& r : lastList) EXPECT_FALSE(r[bets::Hit].empty()) << log;
    ExpectLogPnlIsTheServices();
}

// The service misbehaves at every send of the day and the program is
// killed in the middle of it, right after a vote whose answer was lost:
// every row is still bought, none twice, and the bet log holds each
// receipt once.
TEST_F(AutoSending, FaultsAndARestartMidDayLoseNoBetAndBuyNothingTwice) {
    StartDay({
        "error-page=P210S:2@10:05-10:06",  // race 2: its list refused twice
        "drop-session@10:10-10:11",        // race 3: the session is gone
        "not-in-service@10:15-10:17",      // race 4: two minutes out of service
        "error-after=P220S:1@10:20-10:21", // race 5: the vote taken, its answer lost
    });
    // The first start ends at 10:22, as if killed: race 5's vote is in the
    // journal without its answer.
    RunProgram(22);
    // Out of service at race 4's time: told, and tried again until it went.
    EXPECT_TRUE(Has(log, "サービスしておりません")) << log;
    // The second start goes on with the same bet file and folder.
    const automation::BetRunResult second = RunProgram();
    sim->Control("/_sim/clock", "set=23:30");

    EXPECT_EQ(Text(Bought()), Text(AllRows())) << log;
    EXPECT_EQ(Text(Logged()), Text(Bought())) << log;
    // The second start knows every row it was given that was bought.
    for (const bets::BetRow& r : lastList) EXPECT_EQ(r[bets::Mark], bets::kSent) << log;
    EXPECT_EQ(second.exitCode, 0) << log;
    // The refusals and the lost answer did happen.
    const std::string faults = sim->Control("/_sim/fault");
    EXPECT_TRUE(Has(faults, R"("fault":"error-page=P210S:2@10:05-10:06","active":false,"used":2)"))
        << faults;
    EXPECT_TRUE(Has(faults, R"("fault":"error-after=P220S:1@10:20-10:21","active":false,"used":1)"))
        << faults;
    ExpectLogPnlIsTheServices();
}

}  // namespace
