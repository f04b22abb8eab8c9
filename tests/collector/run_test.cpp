// The collection run on the stand-in service's pages, served in this
// process without a browser: which pages it loads and reads, its progress
// texts, the stop flag, the error rule, the payout setting, races without an
// odds address, kinds a race's page does not offer, the missing race cards
// after the meeting information, and the service's faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "collector/run/acquisition.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "tests/collector/run_rig.h"
#include "tests/collector/saved_files.h"
#include "tests/support/dead_pid.h"

using namespace collector;
using namespace collecttest;

namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// "RK=13301": the race key of a service address.
std::string RaceKey(const std::string& address) {
    const size_t at = address.find("RK=");
    return at == std::string::npos ? "?" : address.substr(at, 8);
}

TEST(CollectionRun, ReadsEveryMarkedPageAndEndsOnTheTopPage) {
    // Two meetings today and one of the next day, sold today.
    RunRig rig(SmallDay({"--next-day", "1"}));
    const RunReport report = rig.run->Run(kModeChecked);
    EXPECT_TRUE(report.started);
    EXPECT_TRUE(report.signedIn) << report.problem;
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.notSaved, 0);

    // Every odds kind a race offers, once; its race card (missing at the
    // sign-in; today's show the weights already, so they are final); no
    // result before post; the payout list of each meeting.
    const sim::Day& day = rig.site.service.day();
    ASSERT_EQ(rig.meetings.Count(), 3);
    for (int m = 1; m <= 3; ++m) {
        const sim::Meeting& meeting = day.meetings[static_cast<size_t>(m - 1)];
        for (const sim::Race& race : meeting.races) {
            for (int k : OfferedKinds(race.Runners())) {
                const auto events = rig.shown.Of(m, race.no, k);
                if (k == kResultKind) {
                    EXPECT_TRUE(events.empty());
                    continue;
                }
                // The next day's cards show no weights yet, and the time rule
                // takes their post time on today's date: read again.
                const size_t reads = k == kCardKind && meeting.day == 2 ? 2 : 1;
                ASSERT_EQ(events.size(), reads) << m << " " << race.no << " " << k;
                EXPECT_TRUE(events.back().result.Saved()) << events.back().result.Text();
            }
            if (race.Runners() < 9) {
                EXPECT_TRUE(rig.shown.Of(m, race.no, 2).empty());
            }
        }
        ASSERT_EQ(rig.shown.Of(m, 0, kPayoutKind).size(), 1u);
    }
    // Every mark saved (the cards missing at the sign-in were read before
    // the marks were set: they are no marks).
    EXPECT_GT(report.marks, 0);
    EXPECT_EQ(report.saved, report.marks);
    EXPECT_TRUE(report.unsaved.empty());
    EXPECT_FALSE(report.signedInAgain);
    EXPECT_EQ(report.pages, static_cast<int>(rig.site.log.size()));
    // A trifecta page set is one reader call.
    EXPECT_EQ(report.byKind[7].reads, 6);

    // Progress, in the main window with the browser hidden.
    const schedule::Meeting& first = rig.meetings.At(1);
    for (const std::string& text :
         {std::string(kSigningIn), std::string("OVAT4 インターネット投票"), std::string(kMarking),
          first.venue + "　" + first.round + "回 " + first.dayOfMeeting + "日",
          first.venue + " 01R 三連単", std::string(kPayoutList), first.venue + " 払戻"})
        EXPECT_TRUE(rig.shown.Showed(text)) << text;
    EXPECT_EQ(rig.shown.panel3.back(), RunTimeText(report.elapsed));
    EXPECT_EQ(rig.shown.titles.back(), MainTitle());
    EXPECT_FALSE(rig.driver->Page_IsOpen());

    // Odds pages on the session's base address, each bet type's page from
    // the odds page's address, the top page last.
    EXPECT_EQ(rig.Requests("HANDLERR=P120S"), 6);
    EXPECT_EQ(rig.Requests("&RACER=1&KINDINFOR=9&UMANUM=2"), 3);
    EXPECT_TRUE(has(rig.site.log.back().address, rig.site.Entry() + "?HANDLERR=P001S"));
}

TEST(CollectionRun, RemovesWhatAKilledRewriteLeftInTheOddsFolder) {
    RunRig rig;
    const std::string year = rig.settings.OdzDir + "2024/";
    std::filesystem::create_directories(year);
    const std::string left =
        year + "大井20240102S01.tan." + std::to_string(testsupport::DeadPid()) + "-0badc0de.tmp";
    const std::string atWork =
        year + "大井20240102S01.uma." + std::to_string(::getpid()) + "-0badc0de.tmp";
    for (const std::string& path : {left, atWork}) std::ofstream(path) << "x";
    const RunReport report = rig.run->Run(kModeChecked);
    EXPECT_EQ(report.leftoversRemoved, 1);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(atWork));
}

TEST(CollectionRun, PanelThreeCountsTheMarksNotSaved) {
    EXPECT_EQ(RunEndText(std::chrono::seconds(125), 84), "取得時間　2 分 5 秒　未保存 84 件");
    EXPECT_EQ(RunEndText(std::chrono::seconds(125), 0), "取得時間　2 分 5 秒");
}

// Where the stop command comes in: after the first page read, or in the
// middle of a trifecta page set.
struct StopCase {
    const char* name;
    bool duringTrifecta;
};

class StopFlag : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopFlag, EndsThePassesAtTheNextPageAndStillEndsTheRun) {
    RunRig rig;
    int requestsAtStop = -1;
    size_t eventsAtStop = 0;
    auto stopNow = [&] {
        if (rig.stop) return;
        rig.stop = true;
        requestsAtStop = rig.site.requests;
        eventsAtStop = rig.shown.events.size();
    };
    if (GetParam().duringTrifecta) {
        rig.run->Hooks().setPanel3 = [&](const std::string& t) {
            rig.shown.panel3.push_back(t);
            if (has(t, "三連勝単 3")) stopNow();
        };
    } else {
        rig.run->Hooks().fetched = [&](const FetchEvent& e) {
            rig.shown.events.push_back(e);
            if (e.kind == 1) stopNow();
        };
    }
    const RunReport report = rig.run->Run(kModeChecked);
    ASSERT_GE(requestsAtStop, 0);
    EXPECT_TRUE(report.stopped);
    if (GetParam().duringTrifecta) {
        // The set in progress is not saved and nothing follows it.
        ASSERT_EQ(rig.shown.events.size(), eventsAtStop + 1);
        EXPECT_EQ(rig.shown.events.back().kind, 7);
        EXPECT_FALSE(rig.shown.events.back().result.Saved());
        EXPECT_EQ(odds::SnapshotCount(".tan3",
                                      race::RaceStem(rig.settings.OdzDir,
                                                     race::RaceName(rig.meetings.At(1).Key(), 1))),
                  0);
    } else {
        EXPECT_EQ(rig.shown.events.size(), eventsAtStop);
    }
    // At most the way back to the top page after the stop.
    EXPECT_LE(rig.site.requests - requestsAtStop, 1);
    // The marks the stop left are listed as such; panel 3 counts them.
    EXPECT_EQ(report.saved + report.notSaved, report.marks);
    ASSERT_EQ(report.unsaved.size(), static_cast<size_t>(report.notSaved));
    ASSERT_GT(report.notSaved, 0);
    for (const RunReport::Unsaved& u : report.unsaved) {
        EXPECT_TRUE(u.byStop) << u.race << " " << u.kind;
        EXPECT_TRUE(has(u.reason, "中止")) << u.reason;
    }
    EXPECT_EQ(rig.shown.panel3.back(), RunEndText(report.elapsed, report.notSaved));
    EXPECT_FALSE(rig.driver->Page_IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Run, StopFlag,
                         ::testing::Values(StopCase{"AfterAPage", false},
                                           StopCase{"DuringATrifectaPageSet", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CollectionRun, AStopBeforeThePassesEndsAfterTheSignIn) {
    RunRig rig;
    rig.run->Hooks().setPanel3 = [&](const std::string& t) {
        rig.shown.panel3.push_back(t);
        if (t == kSigningIn) rig.stop = true;
    };
    const RunReport report = rig.run->Run(kModeChecked);
    EXPECT_TRUE(report.stopped);
    EXPECT_FALSE(report.signedIn);
    EXPECT_TRUE(rig.shown.events.empty());
    EXPECT_EQ(rig.shown.titles.back(), MainTitle());
    EXPECT_FALSE(rig.driver->Page_IsOpen());
}

TEST(CollectionRun, ARunTimeErrorShowsItsNumberAndWhereItHappened) {
    RunRig rig;
    rig.run->Hooks().fetched = [](const FetchEvent&) { throw std::out_of_range("index 13"); };
    const RunReport report = rig.run->Run(kModeChecked);
    EXPECT_EQ(report.error, "Err 9 index 13");
    EXPECT_FALSE(report.lastProgress.empty());
    EXPECT_EQ(rig.shown.panel3.back(), "Err 9 index 13　" + report.lastProgress);
    EXPECT_EQ(rig.shown.titles.back(), MainTitle());
    EXPECT_FALSE(rig.driver->Page_IsOpen());
    EXPECT_FALSE(rig.run->Running());
    // The next run is not held up by it.
    rig.run->Hooks().fetched = nullptr;
    EXPECT_EQ(rig.run->Run(kModeChecked).error, "");
}

TEST(CollectionRun, ASecondRunWhileOneIsUnderWayDoesNothing) {
    RunRig rig;
    RunReport inner;
    rig.run->Hooks().fetched = [&](const FetchEvent&) {
        if (!inner.started && inner.problem.empty()) inner = rig.run->Run(kModeChecked);
    };
    const RunReport outer = rig.run->Run(kModeChecked);
    EXPECT_FALSE(inner.started);
    EXPECT_EQ(inner.problem, "a collection run is under way");
    EXPECT_TRUE(outer.signedIn);
    EXPECT_EQ(outer.error, "");
}

TEST(CollectionRun, WithoutAnOddsFolderNothingIsLoaded) {
    RunRig rig;
    rig.settings.OdzDir.clear();
    const RunReport report = rig.run->Run(kModeChecked);
    EXPECT_FALSE(report.signedIn);
    EXPECT_EQ(rig.shown.panel3.back(), "フォルダを設定してください");
    EXPECT_TRUE(rig.site.log.empty());
}

TEST(CollectionRun, WithPayOffNoPayoutListIsLoaded) {
    RunRig rig;
    rig.settings.Kinds[9] = 0;
    rig.At(10, 30);  // every result is out
    const RunReport report = rig.run->Run(kModeChecked);
    ASSERT_TRUE(report.signedIn);
    EXPECT_EQ(rig.shown.Of(1, 1, kResultKind).size(), 1u);
    EXPECT_EQ(rig.Requests("P150S"), 0);
    EXPECT_TRUE(rig.shown.Of(1, 0, kPayoutKind).empty());
    EXPECT_FALSE(rig.shown.Showed(kPayoutList));
}

TEST(CollectionRun, SignInFailureEndsTheRunAndSaysSo) {
    RunRig rig;
    rig.settings.PatId = "00000000";
    const RunReport report = rig.run->Run(kModeChecked);
    EXPECT_FALSE(report.signedIn);
    EXPECT_FALSE(report.problem.empty());
    EXPECT_EQ(rig.shown.panel3.back(), ログイン::kSignInFailed);
    EXPECT_TRUE(rig.shown.events.empty());
    EXPECT_FALSE(rig.driver->Page_IsOpen());
}

// --- The passes over given marks ---------------------------------------------

TEST(CollectionWalk, ARaceWithoutOddsAddressStillGetsItsCardAndResult) {
    RunRig rig(SmallDay({"--races", "4"}));
    rig.At(10, 30);
    ASSERT_TRUE(rig.SignIn());
    rig.shown.events.clear();
    const std::string first = RaceKey(rig.meetings.At(1).races[1].oddsUrl);
    rig.meetings.At(1).races[1].oddsUrl.clear();

    // A race whose page does not offer the bracket bets (under nine runners).
    const sim::Meeting& meeting = rig.site.service.day().meetings[0];
    int small = 0;
    for (const sim::Race& r : meeting.races)
        if (r.Runners() < 9 && r.no != 1 && small == 0) small = r.no;
    ASSERT_NE(small, 0) << "the day has no race under nine runners";

    AcquisitionMarks marks;
    marks.Reset(rig.meetings.Count());
    for (int k : {0, 1, kCardKind, kResultKind}) {
        marks.Mark(1, 0, k);
        marks.Mark(1, 1, k);
    }
    for (int k : {0, 1, 2}) marks.Mark(1, small, k);
    const int before = static_cast<int>(rig.site.log.size());
    RunReport report;
    rig.run->Walk(marks, report);

    EXPECT_TRUE(rig.shown.Of(1, 1, 1).empty());
    ASSERT_EQ(rig.shown.Of(1, 1, kCardKind).size(), 1u);
    EXPECT_TRUE(rig.shown.Of(1, 1, kCardKind)[0].result.Saved());
    ASSERT_EQ(rig.shown.Of(1, 1, kResultKind).size(), 1u);
    EXPECT_TRUE(rig.shown.Of(1, 1, kResultKind)[0].result.Saved());
    for (size_t i = static_cast<size_t>(before); i < rig.site.log.size(); ++i) {
        EXPECT_FALSE(has(rig.site.log[i].address, "P120S&" + first)) << rig.site.log[i].address;
        EXPECT_FALSE(has(rig.site.log[i].address, "KINDINFOR=3")) << rig.site.log[i].address;
    }
    // The bracket kind is left without a read; the race's own odds are saved.
    EXPECT_TRUE(rig.shown.Of(1, small, 2).empty());
    ASSERT_EQ(rig.shown.Of(1, small, 1).size(), 1u);
    EXPECT_TRUE(rig.shown.Of(1, small, 1)[0].result.Saved());

    // The marks left without a read are listed with their reasons.
    EXPECT_EQ(report.saved + report.notSaved, report.marks);
    std::map<std::array<int, 3>, std::string> reasons;
    for (const RunReport::Unsaved& u : report.unsaved)
        reasons[{u.meeting, u.race, u.kind}] = u.reason;
    EXPECT_EQ(reasons.size(), 2u);
    EXPECT_TRUE(has(reasons[{1, 1, 1}], "no odds address")) << reasons[{1, 1, 1}];
    EXPECT_TRUE(has(reasons[{1, small, 2}], "does not offer")) << reasons[{1, small, 2}];
}

// --- Missing race cards after the meeting information ----------------------

TEST(MissingRaceCards, AreFetchedOnceWithTheirHeadCounts) {
    RunRig rig;
    ASSERT_TRUE(rig.SignIn());
    const sim::Day& day = rig.site.service.day();
    for (int m = 1; m <= 2; ++m)
        for (const sim::Race& race : day.meetings[static_cast<size_t>(m - 1)].races) {
            const schedule::ScheduleRace& slot =
                rig.meetings.At(m).races[static_cast<size_t>(race.no)];
            EXPECT_EQ(slot.headCount, std::to_string(race.Runners()));
            EXPECT_TRUE(std::filesystem::exists(
                RaceStemOf(rig.settings.OdzDir, rig.meetings.At(m), race.no) + ".den"));
        }
    const std::string venue = rig.meetings.At(1).venue;
    EXPECT_TRUE(rig.shown.Showed(venue + " 出馬表"));
    EXPECT_TRUE(rig.shown.Showed(venue + " 01R 出馬表"));
    // Then the title and panel 3 are the window's again.
    EXPECT_EQ(rig.shown.panel3.back(), "");
    EXPECT_EQ(rig.shown.titles.back(), MainTitle());

    // With the cards saved, the next reading loads none.
    const int cards = rig.Requests("P160S");
    EXPECT_EQ(cards, 4);
    ASSERT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.Requests("P160S"), cards);
}

TEST(MissingRaceCards, TheBrowserWindowShowsThemWhenItIsShown) {
    RunRig rig;
    rig.settings.WebBrowser = 0;
    ASSERT_TRUE(rig.SignIn());
    ASSERT_FALSE(rig.windows.empty());
    const std::string venue = rig.meetings.At(2).venue;
    EXPECT_EQ(rig.windows.back()->progress, venue + " 02R 出馬表");
    EXPECT_FALSE(rig.shown.Showed(venue + " 02R 出馬表"));
}

// --- Faults of the service -------------------------------------------------

struct FaultCase {
    const char* name;
    const char* fault;    // added before the second run ("" none)
    bool afterFirstRace;  // added once the second run has read the first race
    bool neverArrives;    // the second race's odds page never completes
    bool signsIn;         // the second run gets past the sign-in
    const char* reason;   // part of the reason the second race's win odds were not saved
                          // ("" saved: the session was renewed and the run went on)
};

class ServiceFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ServiceFaults, LoseNothingSavedAndTheRunGoesOnOrEnds) {
    const FaultCase& c = GetParam();
    RunRig rig;
    ASSERT_TRUE(rig.run->Run(kModeChecked).signedIn);
    const Files before = FilesBelow(rig.settings.OdzDir);
    ASSERT_FALSE(before.empty());

    rig.At(10, 1);
    rig.shown.events.clear();
    if (*c.fault && !c.afterFirstRace)
        rig.site.Control("/_sim/fault", std::string("add=") + c.fault);
    bool added = false;
    rig.run->Hooks().fetched = [&](const FetchEvent& e) {
        rig.shown.events.push_back(e);
        if (added || e.meeting != 1 || e.race != 1 || e.kind != 7) return;
        added = true;
        if (c.afterFirstRace) {
            // Sessions opened before the fault's time end: let the clock pass it.
            if (has(c.fault, "drop-session")) rig.site.Control("/_sim/clock", "set=10:01:30");
            rig.site.Control("/_sim/fault", std::string("add=") + c.fault);
        }
        if (c.neverArrives) {
            web::FakeHost& host = rig.windows.back()->host;
            const std::string odds = RaceKey(rig.meetings.At(1).races[2].oddsUrl);
            host.serve = [&rig, odds](const web::FakeHost::Request& r) {
                web::FakeHost::Page p = rig.site.Serve(r);
                if (has(r.address, "P120S&" + odds)) p.neverCompletes = true;
                return p;
            };
        }
    };
    rig.driver->Timing().attempt = std::chrono::milliseconds(100);
    const auto started = std::chrono::steady_clock::now();
    const RunReport report = rig.run->Run(kModeChecked);
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(report.signedIn, c.signsIn) << report.problem;
    EXPECT_EQ(report.error, "");
    EXPECT_FALSE(report.stopped);
    EXPECT_FALSE(rig.driver->Page_IsOpen());
    EXPECT_LT(took, std::chrono::seconds(10));
    ExpectNothingLost(before, FilesBelow(rig.settings.OdzDir));
    if (!c.signsIn) {
        EXPECT_TRUE(rig.shown.events.empty());
        EXPECT_EQ(rig.shown.panel3.back(), ログイン::kSignInFailed);
        return;
    }
    EXPECT_EQ(rig.shown.panel3.back(), RunEndText(report.elapsed, report.notSaved));
    // Every mark is saved or listed with its reason.
    EXPECT_EQ(report.saved + report.notSaved, report.marks);
    ASSERT_EQ(report.unsaved.size(), static_cast<size_t>(report.notSaved));
    // The first race was read; the race the fault hit was not.
    ASSERT_EQ(rig.shown.Of(1, 1, 7).size(), 1u);
    EXPECT_TRUE(rig.shown.Of(1, 1, 7)[0].result.Saved());
    if (!*c.reason) {
        // A session that ended is signed in again once, and the run goes on.
        EXPECT_TRUE(report.signedInAgain);
        EXPECT_EQ(report.notSaved, 0) << report.unsaved[0].reason;
        ASSERT_EQ(rig.shown.Of(2, 1, 1).size(), 1u);
        EXPECT_TRUE(rig.shown.Of(2, 1, 1)[0].result.Saved());
        return;
    }
    const auto hit = std::find_if(report.unsaved.begin(), report.unsaved.end(), [](const auto& u) {
        return u.meeting == 1 && u.race == 2 && u.kind == 1;
    });
    ASSERT_NE(hit, report.unsaved.end());
    EXPECT_TRUE(has(hit->reason, c.reason)) << hit->reason;
    if (c.neverArrives || std::string(c.fault).rfind("error-page", 0) == 0) {
        EXPECT_TRUE(rig.shown.Of(1, 2, 1).empty());
        // The run goes on with the next meeting.
        ASSERT_FALSE(rig.shown.Of(2, 1, 1).empty());
        EXPECT_TRUE(rig.shown.Of(2, 1, 1)[0].result.Saved());
    } else {
        // Nothing after it could be read.
        for (const FetchEvent& e : rig.shown.events)
            if (!(e.meeting == 1 && e.race == 1)) {
                EXPECT_FALSE(e.result.Saved()) << e.meeting << " " << e.race << " " << e.kind;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Run, ServiceFaults,
    ::testing::Values(
        // The left frame of the second race's odds page is an error page.
        FaultCase{"ErrorPage", "error-page=P121S:1", true, false, true, "エラー"},
        FaultCase{"PageNeverArrives", "", false, true, true, "did not arrive"},
        FaultCase{"SessionDropped", "drop-session@10:01:30", true, false, true, ""},
        FaultCase{"NotInServiceDuringTheRun", "not-in-service", true, false, true,
                  "サービスしておりません"},
        FaultCase{"NotInServiceAtTheStart", "not-in-service", false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
