// ovat-bet killed with SIGKILL at every step of a submission, and run again
// on the same bet file and program folder: every row ends marked with what
// the service really took (or is sent by the second run), the service never
// buys a bet twice, and every vote it took is in the bet log once.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <atomic>
#include <fstream>
#include <map>

#include "navigator/bets/bet_file.h"
#include "shared/race/clock.h"
#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "tests/navigator/browser/submission_rig.h"

using namespace subtest;
namespace BT = race::BetType;

namespace {

// The day of the service on today's date and clock (ovat-bet runs on the
// real clock), its first race a few minutes ahead.
std::vector<std::string> TodayOptions() {
    const clock_::TimePoint now = clock_::Now();
    const std::string day = clock_::Yyyymmdd(now), hhmm = clock_::Hhmm(now);
    const int minute = std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(2, 2));
    return {"--date", day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2), "--clock",
            Hhmm(minute), "--start", Hhmm(minute + 10), "--races", "6", "--seed", "11"};
}

struct BetRun {
    int code = -1;
    bool killed = false;
    std::string out;
};

class KillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string hhmm = clock_::Hhmm(clock_::Now());
        if (hhmm >= "2200") GTEST_SKIP() << "the day of the service would reach past midnight";
        sim = std::make_unique<webtest::LiveSim>(TodayOptions());
        ASSERT_TRUE(sim->bound);
        home = dir.path().string() + "/";
        const std::string ini = 設定::TessaroIniPath(home);
        ASSERT_TRUE(設定::Settings_WriteSkeleton(ini, 設定::kVersion));
        ASSERT_TRUE(設定::Settings_StoreAccount(ini, 0, {"demo01", "12345678", "1234", "5678"}));
        // A clean race of the first meeting, three bets.
        const Pick p = FindRace(sim->service.day(), [](const sim::Race& r) {
            return Clean(r) && r.Runners() >= 6;
        });
        ASSERT_TRUE(p);
        rows = {Row(p.meeting->venue, p.race->no, BT::Tansho, {1}, 100),
                Row(p.meeting->venue, p.race->no, BT::Umapuku, {2, 3}, 200),
                Row(p.meeting->venue, p.race->no, BT::Sanrentan, {4, 5, 6}, 300)};
        std::ofstream file(home + "kill.bet", std::ios::binary);
        for (const bets::BetRow& r : rows) file << BET読込::BetLine(r) << "\r\n";
    }
    void TearDown() override { sim.reset(); }

    // ovat-bet send on the file; killed with SIGKILL when its output shows
    // `killAt`, or when the service has just done `killAtHandler`.
    BetRun send(const std::string& killAt = "", const std::string& killAtHandler = "") {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString::fromUtf8(OVAT_BUILD_DIR "/tools/ovat-bet/ovat-bet"),
                {"send", QString::fromStdString(home + "kill.bet"), "--service",
                 QString::fromStdString(sim->Entry()), "--home", QString::fromStdString(home)});
        BetRun r;
        if (!p.waitForStarted(10000)) return r;
        static std::atomic<qint64> pid;
        static std::atomic<bool> shot;
        pid = p.processId();
        shot = false;
        if (!killAtHandler.empty())
            sim->service.SetObserver([killAtHandler](const std::string& h) {
                if (h == killAtHandler && !shot.exchange(true)) ::kill(static_cast<pid_t>(pid.load()), SIGKILL);
            });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (p.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
            p.waitForReadyRead(50);
            r.out += p.readAll().toStdString();
            if (!killAt.empty() && !shot && Has(r.out, killAt)) {
                shot = true;
                ::kill(static_cast<pid_t>(pid.load()), SIGKILL);
            }
        }
        p.waitForFinished(5000);
        r.out += p.readAll().toStdString();
        sim->service.SetObserver({});
        r.killed = shot;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

    // The rows of the finished run: their marks as printed.
    std::vector<VoteKey> sentRows(const BetRun& r) const {
        std::vector<VoteKey> keys;
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string line = "row " + std::to_string(i + 1) + ": ○ ";
            if (Has(r.out, line)) keys.push_back(KeyOfRow(rows[i]));
        }
        return keys;
    }
    std::vector<VoteKey> bought() const {
        std::vector<VoteKey> out;
        for (const sim::Bet& b : sim->service.LedgerNow().bets) {
            if (!b.accepted) continue;
            const sim::Meeting* m = sim->service.day().Find(b.req.day, b.req.code);
            std::array<int, 3> picks{};
            for (size_t i = 0; i < b.req.nums.size() && i < 3; ++i) picks[i] = b.req.nums[i];
            out.push_back({m->venue, b.req.race, b.req.type, automation::ServiceOrder(b.req.type, picks),
                           b.req.units * 100});
        }
        return out;
    }
    std::vector<VoteKey> logged(std::vector<std::string>* numbers) const {
        std::vector<VoteKey> out;
        accounting::pLog log;
        log.LOG_Open(accounting::LogPath(home + "Log/", clock_::Yyyymmdd(clock_::Now())));
        for (int i = 1; i <= log.Count(); ++i) {
            log.LOG_Read(i);
            numbers->push_back(log.No4());
            for (int s = 1; s <= log.LOG_BET_Count(); ++s)
                if (log.Used(s) && log.Keka(s) == "○") out.push_back(automation::KeyOf(log.Slot(s)));
        }
        return out;
    }

    // The second run's output.
    std::string killAndRestart(const std::string& killAt, const std::string& killAtHandler = "") {
        const BetRun first = send(killAt, killAtHandler);
        EXPECT_TRUE(first.killed) << first.out;
        const BetRun second = send();
        EXPECT_EQ(second.code, 0) << second.out;
        // Every row is bought, once, and the rows, the service and the log agree.
        EXPECT_EQ(Text(bought()), Text({KeyOfRow(rows[0]), KeyOfRow(rows[1]), KeyOfRow(rows[2])}))
            << first.out << "\n----\n" << second.out;
        EXPECT_EQ(Text(sentRows(second)), Text(bought())) << second.out;
        std::vector<std::string> numbers;
        EXPECT_EQ(Text(logged(&numbers)), Text(bought()));
        std::map<std::string, int> seen;
        for (const std::string& n : numbers) EXPECT_EQ(++seen[n], 1) << "receipt " << n << " logged twice";
        return second.out;
    }

    testsupport::TempFolder dir;
    std::unique_ptr<webtest::LiveSim> sim;
    std::string home;
    std::vector<bets::BetRow> rows;
};

}  // namespace

TEST_F(KillTest, WhileEnteringTheRows) {
    const std::string second = killAndRestart("row 2 entered");
    EXPECT_FALSE(Has(second, "answer was lost")) << second;
    EXPECT_EQ(sim->service.LedgerNow().receipts.size(), 1u);
}

TEST_F(KillTest, AfterTheJournalBeforeTheVoteIsPosted) {
    killAndRestart("written to the journal");
}

TEST_F(KillTest, DuringTheVotePostTheServiceTookItsAnswerNeverCame) {
    const std::string second = killAndRestart("", "P220S");
    EXPECT_TRUE(Has(second, "answer was lost was taken: receipt 0001")) << second;
    EXPECT_TRUE(Has(second, "receipt 0001 of the service's record written to the bet log")) << second;
    // The vote of the first run stands; the second run bought nothing more.
    EXPECT_EQ(sim->service.LedgerNow().receipts.size(), 1u);
}

TEST_F(KillTest, AfterTheAnswerBeforeTheReceiptIsLogged) {
    killAndRestart("vote posted");
    EXPECT_EQ(sim->service.LedgerNow().receipts.size(), 1u);
}

TEST_F(KillTest, AfterTheReceiptWasLogged) {
    killAndRestart("receipt 0001");
    EXPECT_EQ(sim->service.LedgerNow().receipts.size(), 1u);
}
