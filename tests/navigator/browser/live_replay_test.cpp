// A day of the stand-in service lived twice. Live: the collector saves the
// day's odds, race cards, results and payouts every five minutes while the
// navigator sends a bet file by itself in Qt WebEngine, with odds
// conditions, on a clock moved a second a tick. Then the replay plays the
// same bet file with the same settings on what the collector saved: it must
// make the same sends, at the same times and odds, with the same stakes,
// leave every row with the same mark, and come to the same profit and loss
// as the live day's bet log.
#include <gtest/gtest.h>

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <fstream>
#include <map>
#include <memory>

#include "collector/run/acquisition.h"
#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/log_pnl.h"
#include "navigator/automation/bet_run.h"
#include "navigator/main/main_commands.h"
#include "navigator/main/startup.h"
#include "navigator/replay/replay.h"
#include "shared/race/cp932.h"
#include "shared/settings/wait.h"
#include "tests/collector/run_rig.h"
#include "tests/support/temp_folder.h"
#include "tests/webclient/live_sim.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/signin/login.h"

namespace {

class LiveAndReplay : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        web::SharedProfile()->cookieStore()->deleteAllCookies();
        WaitMs(100);
    }
    void TearDown() override { clock_::SetNow({}); }
};

TEST_F(LiveAndReplay, TheReplayOfARecordedDayDoesWhatTheLiveDayDid) {
    webtest::LiveSim sim({"--meetings", "1", "--races", "4", "--start", "10:30", "--interval",
                          "10", "--next-day", "0"});
    ASSERT_TRUE(sim.bound);
    const sim::Meeting& meeting = sim.service.day().meetings.at(0);

    testsupport::TempFolder dir;
    const std::string quorin = dir.path().string() + "/quorin/";
    const std::string tessaro = dir.path().string() + "/tessaro/";
    const std::string odds = quorin + "Odz/";
    std::filesystem::create_directories(odds);
    std::filesystem::create_directories(tessaro);

    // The bet file: per race a win on each of four running horses (the odds
    // condition passes some of them over), and a quinella.
    const std::string betFile = dir.path().string() + "/day.bet";
    {
        std::ofstream out(betFile, std::ios::binary);
        for (const sim::Race& r : meeting.races) {
            std::vector<int> runners;
            for (const sim::Horse& h : r.horses)
                if (h.scratchAt == sim::kNever) runners.push_back(h.no);
            ASSERT_GE(runners.size(), 4u);
            const std::string race = meeting.venue + " " + std::to_string(r.no) + "R ";
            for (size_t i = 0; i < 4; ++i)
                out << cp932::fromUtf8(race + "単勝 " + std::to_string(runners[i]) + " " +
                                       std::to_string(100 * (i + 1)) + " 自動")
                    << "\r\n";
            out << cp932::fromUtf8(race + "馬複 " + std::to_string(runners[0]) + "-" +
                                   std::to_string(runners[1]) + " 200 自動")
                << "\r\n";
        }
    }
    設定::Settings settings;
    settings.BetTime = 5;
    settings.OddsSiki[0] = 1;  // wins only between 2.0 and 15.0
    settings.OddsMin[0] = 2.0;
    settings.OddsMax[0] = 15.0;

    // The clock: 10:00:00 plus the seconds the run has waited; the
    // service's with it.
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

    // The collector, with an account of its own, its pages served straight
    // from the service (no browser needed to read them).
    std::string collectorCookie;
    auto collectorDriver = webtest::SimDriver(
        web::Program::kQuorin, sim.Entry(), [&](const web::FakeHost::Request& r) {
            return webtest::ServePage(sim.service, collectorCookie, r);
        });
    設定::QuorinSettings collecting = collecttest::CollectorSettings(odds);
    collecting.InetId = "demo02";
    collecting.PatId = "87654321";
    collecting.PatNumber = "4321";
    schedule::MeetingSchedule collectorMeetings;
    ログイン::Client collectorClient(*collectorDriver, quorin, collectorMeetings);
    collectorClient.settleMs = 0;
    const schedule::VenueTable venues = schedule::VenueTable::Default();
    bool collectorStop = false;
    collector::Acquisition collection(*collectorDriver, collectorClient, collecting, venues,
                                      collectorStop);
    collection.Timing().oddsPage = std::chrono::milliseconds(300);
    int collections = 0;
    auto collect = [&] {
        const collector::RunReport report = collection.Run(collector::kModeChecked);
        EXPECT_TRUE(report.signedIn) << report.problem;
        ++collections;
    };
    collect();

    // The navigator, live.
    navigator::TessaroData data;
    data.programFolder = tessaro;
    data.settings = settings;
    data.settings.OdzDir = odds;
    data.settings.LogDir = tessaro + "log/";
    data.settings.Accounts[0] = {"demo01", "12345678", "1234", "5678"};
    navigator::MainCommands commands(data, {});
    auto driver = web::MakePageDriver(web::Program::kTessaro);
    driver->Service().SetEntryUrl(sim.Entry());
    ログイン::Client client(*driver, data.programFolder, data.schedule);
    client.settleMs = 0;
    std::string log;
    std::map<int, std::string> sentAt;  // row -> "hh:mm"
    automation::BetRun run(commands, client, *driver, [&](const std::string& l) {
        log += l + "\n";
        const size_t at = l.find(" row ");
        if (at != std::string::npos && l.find("[○]") != std::string::npos)
            sentAt.emplace(std::stoi(l.substr(at + 5)), l.substr(0, 5));
    });
    automation::BetRunOptions options;
    options.betFile = betFile;
    options.mode = automation::kModeBulk;
    options.until = start + std::chrono::minutes(80);
    options.nextSecond = [&] {
        ++seconds;
        setService();
        // Every five minutes the collector saves what the service shows,
        // before the navigator's tick of that second.
        if (seconds % 300 == 0) collect();
    };
    const automation::BetRunResult live = run.Run(options);
    EXPECT_EQ(live.exitCode, 0) << log;
    ASSERT_GT(collections, 10);
    // Results and payouts of the last race, after the live day ended.
    seconds = 75 * 60;
    setService();
    collect();

    std::vector<std::string> liveSends, liveMarks;
    for (int n = 1; n <= commands.List().Count(); ++n) {
        const bets::BetRow& r = commands.List().Row(n);
        liveMarks.push_back(r[bets::Mark]);
        if (r[bets::Mark] == bets::kSent)
            liveSends.push_back(std::to_string(n) + " " + sentAt[n] + " " + r[bets::Odds] + " " +
                                r[bets::Stake]);
    }
    accounting::BetLog pnl(data.settings.LogDir, odds);
    ASSERT_TRUE(pnl.SonekiFile(accounting::LogPath(data.settings.LogDir, "20240102"), "20240102"));

    // The replay of what the collector saved.
    replay::Options o;
    o.betFile = betFile;
    o.recorded = odds;
    o.dates = {"20240102"};
    o.settings = settings;
    const replay::Report report = replay::Run(o);
    ASSERT_EQ(report.days.size(), 1u);
    ASSERT_TRUE(report.problems.empty()) << report.problems.front();
    const replay::DayReport& day = report.days.front();
    std::vector<std::string> sends, marks;
    for (const replay::RowReport& r : day.rows) {
        marks.push_back(r.mark);
        if (r.state == replay::RowState::Bought)
            sends.push_back(std::to_string(r.row) + " " + r.time + " " + r.odds + " " +
                            std::to_string(r.stake));
    }

    EXPECT_EQ(sends, liveSends) << log;
    EXPECT_EQ(marks, liveMarks) << log;
    // Some rows were passed over by the odds condition, the others bought.
    EXPECT_GT(std::count(liveMarks.begin(), liveMarks.end(), "×"), 0) << log;
    EXPECT_GT(liveSends.size(), 4u) << log;
    EXPECT_EQ(day.logged.purchase, pnl.Money());
    EXPECT_EQ(day.logged.payout, pnl.Haito());
    EXPECT_EQ(day.logged.refund, pnl.Henkan());
}

}  // namespace
