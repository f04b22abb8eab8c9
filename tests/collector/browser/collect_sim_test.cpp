// Collection runs in Qt WebEngine (offscreen) against ovat-sim running in
// this process on the loopback address: the files of a two-meeting day hold
// what the service showed, a later run appends, final odds keep what was
// saved; slow pages, an error page and a dropped session lose nothing; and
// ovat-collect does the same from its command line.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "collector/main/main_loop.h"
#include "collector/run/acquisition.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "shared/settings/wait.h"
#include "tests/collector/browser/live_day.h"
#include "tests/collector/run_rig.h"
#include "tests/collector/saved_files.h"
#include "tests/collector/sim_expect.h"
#include "tests/webclient/live_sim.h"
#include "tools/ovat-collect/ovat_collect.h"
#include "webclient/browser/browser_windows.h"

// Qt after the record layouts: they have fields named "slots", a Qt keyword.
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

using namespace collector;
using namespace collecttest;

namespace {

bool has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

class CollectInBrowser : public LiveDay, public LiveCollector {
  protected:
    // Two meetings of two races today, first post 10:05, every five minutes.
    static void SetUpTestSuite() { StartDay(SmallDay()); }

    void SetUp() override {
        LiveDay::SetUp();
        Start(Home(), sim->Entry());
    }
    void TearDown() override {
        run.reset();
        client.reset();
        driver.reset();
        LiveDay::TearDown();
    }

    std::string Home() const { return home.path().string() + "/"; }
    // Race r of meeting m (1..) of the service's day.
    SimRace Race(int m, int r) const { return SimRace{sim->service.day(), m - 1, r - 1}; }
    std::string Key(int m) const {
        const sim::Meeting& meeting = sim->service.day().meetings[static_cast<size_t>(m - 1)];
        return race::MeetingKey(meeting.venue, meeting.date.Yyyymmdd());
    }
    std::string Stem(int m, int r) const {
        return race::RaceStem(settings.OdzDir, race::RaceName(Key(m), r));
    }
    // Odds kinds 1..7 a race of n runners offers.
    static std::vector<int> OddsKinds(int n) {
        std::vector<int> v = OfferedKinds(n);
        v.erase(std::remove_if(v.begin(), v.end(), [](int k) { return k > 7; }), v.end());
        return v;
    }
    // Every odds file of race r of meeting m holds `count` snapshots, the
    // newest as the service showed it at `minute`.
    void ExpectOddsFiles(int m, int r, long count, int minute) const {
        const SimRace f = Race(m, r);
        for (int k : OddsKinds(f.N())) {
            const std::string ext(KindExt(k));
            const odds::Snapshot s = odds::ReadNewest(ext, Stem(m, r));
            ASSERT_TRUE(s.Record) << Stem(m, r) << ext;
            EXPECT_EQ(s.Count, count) << Stem(m, r) << ext;
            ExpectOdds(*s.Record, f, minute);
        }
    }

    testsupport::TempFolder home;
};

TEST_F(CollectInBrowser, TwoRunsWriteWhatTheServiceShowedAndAppend) {
    const RunReport first = run->Run(kModeChecked);
    ASSERT_TRUE(first.signedIn) << first.problem;
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.notSaved, 0);
    ASSERT_EQ(meetings.Count(), 2);

    // At 10:00: every odds kind of every race and its race card, as shown.
    for (int m = 1; m <= 2; ++m)
        for (int r = 1; r <= 2; ++r) {
            const SimRace f = Race(m, r);
            ExpectOddsFiles(m, r, 1, 600);
            records::DenRecord card;
            ASSERT_TRUE(card.Load(Stem(m, r)));
            ExpectCard(card, f, 600);
            EXPECT_FALSE(std::filesystem::exists(Stem(m, r) + ".sei"));
        }
    const Files before = FilesBelow(settings.OdzDir);

    // At 10:30 every race has run: final odds follow the earlier snapshot,
    // and the results and payouts are there.
    At(10, 30);
    const RunReport second = run->Run(kModeChecked);
    ASSERT_TRUE(second.signedIn) << second.problem;
    EXPECT_EQ(second.notSaved, 0);
    ExpectNothingLost(before, FilesBelow(settings.OdzDir));
    for (int m = 1; m <= 2; ++m)
        for (int r = 1; r <= 2; ++r) {
            const SimRace f = Race(m, r);
            ExpectOddsFiles(m, r, 2, 630);
            records::pSei sei;
            ASSERT_TRUE(sei.Pat_Sei(Stem(m, r)));
            ExpectResult(sei, f);
            records::pPay pay;
            ASSERT_TRUE(pay.Pat_Pay(race::MeetingFile(settings.OdzDir, Key(m), ""), r));
            ExpectPayouts(pay, f.R());
        }
}

TEST_F(CollectInBrowser, SlowPagesAnErrorPageAndADroppedSessionLoseNothing) {
    // Slow pages until the first page is read; then the first race's odds
    // frameset comes as an error page; after the second race the session
    // ends.
    sim->Control("/_sim/fault", "add=slow=150");
    Files atDrop;
    bool errorAdded = false, dropped = false;
    run->Hooks().fetched = [&](const FetchEvent& e) {
        shown.events.push_back(e);
        if (!errorAdded) {
            errorAdded = true;
            sim->Control("/_sim/fault", "clear=all");
            sim->Control("/_sim/fault", "add=error-page=P120S:1");
        }
        if (!dropped && e.meeting == 1 && e.race == 2 && e.kind == 7) {
            dropped = true;
            atDrop = FilesBelow(settings.OdzDir);
            sim->Control("/_sim/clock", "set=10:00:30");
            sim->Control("/_sim/fault", "add=drop-session@10:00:30");
        }
    };
    const auto started = std::chrono::steady_clock::now();
    const RunReport report = run->Run(kModeChecked);
    ASSERT_TRUE(report.signedIn) << report.problem;
    EXPECT_EQ(report.error, "");
    ASSERT_TRUE(dropped);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));

    // The cards read under slow pages are there; the first race has no odds;
    // the second race has all of them; after the drop the session was
    // signed in again and the second meeting was read whole.
    for (int r = 1; r <= 2; ++r) EXPECT_TRUE(std::filesystem::exists(Stem(1, r) + ".den"));
    EXPECT_TRUE(shown.Of(1, 1, 1).empty());
    for (int k : OddsKinds(Race(1, 2).N())) {
        ASSERT_EQ(shown.Of(1, 2, k).size(), 1u) << k;
        EXPECT_TRUE(shown.Of(1, 2, k)[0].result.Saved()) << k;
    }
    EXPECT_TRUE(report.signedInAgain);
    for (int r = 1; r <= 2; ++r) ExpectOddsFiles(2, r, 1, 600);
    ExpectNothingLost(atDrop, FilesBelow(settings.OdzDir));
    // Only the first race's odds are not saved, each listed with the error page.
    EXPECT_EQ(report.saved + report.notSaved, report.marks);
    EXPECT_EQ(report.notSaved, static_cast<int>(OddsKinds(Race(1, 1).N()).size()));
    for (const RunReport::Unsaved& u : report.unsaved) {
        EXPECT_EQ(u.meeting * 100 + u.race, 101) << u.kind << " " << u.reason;
        EXPECT_TRUE(has(u.reason, "エラー")) << u.reason;
    }
    EXPECT_FALSE(driver->Page_IsOpen());
}

// ----- ovat-collect ---------------------------------------------------------

class CollectCommand : public CollectInBrowser {
  protected:
    void SetUp() override {
        CollectInBrowser::SetUp();
        const std::string ini = 設定::TessaroIniPath(Home());
        ASSERT_TRUE(設定::Settings_WriteSkeleton(ini, 設定::kVersion));
        ASSERT_TRUE(設定::Settings_StoreAccount(ini, 0, {"demo01", "12345678", "1234", "5678"}));
        ASSERT_TRUE(API::Ini_Write(ini, "Dir Directory", "OdzDir", settings.OdzDir));
        設定::QuorinSettings q;
        q.Kinds = {1, 0, 0, 0, 0, 0, 1, 1, 0, 1};  // win/place, trifecta, card, payouts
        q.OdzTime = 1;
        ASSERT_TRUE(設定::Settings_Save(q, Home(), 設定::kVersion));
        ovatcollect::SetAttemptLimit(std::chrono::seconds(10));
        ovatcollect::SetOddsPageWait(std::chrono::seconds(10));
    }
    int Collect(std::vector<std::string> args) {
        args.insert(args.end(), {"--service", sim->Entry(), "--home", Home()});
        std::ostringstream o, e;
        const int code = ovatcollect::Run(args, o, e);
        out = o.str();
        err = e.str();
        return code;
    }
    std::string out, err;
};

TEST_F(CollectCommand, OnceWritesTheCheckedKindsAndSaysWhatItDid) {
    ASSERT_EQ(Collect({"--once", "--timing"}), 0) << err << out;
    EXPECT_TRUE(has(out, "collecting: 単勝複勝 三連単 出馬表 払戻一覧")) << out;
    EXPECT_TRUE(has(out, "run in mode 0 ended: ")) << out;
    EXPECT_TRUE(has(out, "  三連単: 4 reads, per read browser ")) << out;
    EXPECT_TRUE(has(out, "  our parsing ")) << out;
    int saved = 0;
    for (size_t at = out.find("  saved "); at != std::string::npos;
         at = out.find("  saved ", at + 1))
        ++saved;
    EXPECT_EQ(saved, 4 * 3 + 2);  // .tan, .tan3, .den of four races, two payout lists
    for (int m = 1; m <= 2; ++m)
        for (int r = 1; r <= 2; ++r) {
            EXPECT_EQ(odds::SnapshotCount(".tan", Stem(m, r)), 1);
            EXPECT_EQ(odds::SnapshotCount(".tan3", Stem(m, r)), 1);
            EXPECT_EQ(odds::SnapshotCount(".uma", Stem(m, r)), 0);
        }
    // No sign-in value is ever printed.
    for (const char* secret : {"demo01", "12345678", "5678"}) {
        EXPECT_FALSE(has(out + err, secret)) << secret;
    }
}

TEST_F(CollectCommand, MarksNotSavedAreListedAndTheExitCodeSaysSo) {
    // Every odds page answers the error page; the payout lists come.
    sim->Control("/_sim/fault", "add=error-page=P120S");
    EXPECT_EQ(Collect({"--once"}), 3) << err << out;
    // .tan and .tan3 of four races; two payout lists.
    EXPECT_TRUE(has(out, "10 marks, 2 files saved, 8 not saved")) << out;
    EXPECT_TRUE(has(out, "not saved (8):\n")) << out;
    const std::string venue = sim->service.day().meetings[0].venue;
    EXPECT_TRUE(has(out, "  " + venue + " 01R 単勝複勝: the service answered with an error page"))
        << out;
    EXPECT_TRUE(has(out, "  " + venue + " 02R 三連単: the service answered with an error page"))
        << out;
    EXPECT_TRUE(has(err, "8 of 10 marks of the run were not saved")) << err;
}

TEST_F(CollectCommand, TimedCollectionEndsOnTheStopFlag) {
    // The stop comes once the first run has saved its first odds: the run
    // still closes, and timed collection ends with it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(settings.OdzDir, ec))
            if (e.path().extension() == ".tan") {
                ovatcollect::RequestStop();
                poll.stop();
                return;
            }
    });
    poll.start(5);
    EXPECT_EQ(Collect({"--until", "21:30"}), 0) << err << out;
    EXPECT_TRUE(has(out, "status panel 3: " + std::string(kCollectionStarted))) << out;
    EXPECT_TRUE(has(out, "; stopped")) << out;
    EXPECT_TRUE(has(out, "status panel 3: " + std::string(kCollectionStopped))) << out;
}

// A run's output written to a pipe (or a file) has every line as soon as it
// is written: the log of a run killed in the middle misses nothing it said.
TEST_F(CollectCommand, ProgressLinesReachAPipeAsTheyAreWritten) {
    // Every page takes four seconds: the tools wait for the first one.
    sim->Control("/_sim/fault", "add=slow=4000");
    const std::vector<std::string> tools[] = {
        {OVAT_BUILD_DIR "/tools/ovat-collect/ovat-collect", "--once"},
        {OVAT_BUILD_DIR "/tools/ovat-web/ovat-web", "signin"},
    };
    for (std::vector<std::string> args : tools) {
        SCOPED_TRACE(args[0]);
        args.insert(args.end(), {"--service", sim->Entry(), "--home", Home()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        // This program has threads: the child only execs.
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipe[1], STDOUT_FILENO);
            ::close(pipe[0]);
            ::close(pipe[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipe[1]);
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{pipe[0], POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[512];
            const ssize_t n = ::read(pipe[0], buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "ended before the first page";
        EXPECT_EQ(got.rfind("service " + sim->Entry(), 0), 0u) << got;
        // A first signal stops at the next page, a second ends it at once.
        ::kill(child, SIGTERM);
        WaitMs(200);
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        ::close(pipe[0]);
    }
}

TEST_F(CollectCommand, BadSettingsAreRefusedBeforeAnyPage) {
    API::Ini_Write(設定::TessaroIniPath(Home()), "Dir Directory", "OdzDir", "");
    EXPECT_EQ(Collect({"--once"}), 2);
    EXPECT_TRUE(has(err, "no odds folder")) << err;
    EXPECT_EQ(Collect({"--until", "25:00"}), 2);
    EXPECT_EQ(Collect({"--once", "--until", "21:00"}), 2);
    EXPECT_EQ(Collect({"--mode", "2", "--until", "21:00"}), 2);
}

}  // namespace
