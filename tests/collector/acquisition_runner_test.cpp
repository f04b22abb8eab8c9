// The main window's runner on top of the collection run: what the window's
// side of a run becomes for the run, that the run's own hooks come back
// afterwards, and the archive menu's panel text.
#include "collector/run/acquisition_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "collector/main/archive_menu.h"
#include "tests/collector/run_rig.h"

using namespace collector;
using namespace collecttest;

TEST(AcquisitionRunner, RunsWithTheWindowsSideAndGivesTheRunItsHooksBack) {
    RunRig rig;
    AcquisitionRunner runner(*rig.run);

    std::vector<std::string> panel3, titles;
    int resets = 0, minimized = 0;
    RunWindow w;
    w.stopped = [] { return false; };
    w.choices = [] {
        Choices c;
        c.meetings = {false, true, false};  // the first meeting only
        c.races[0] = true;
        return c;
    };
    w.panel3 = [&](const std::string& t) { panel3.push_back(t); };
    w.panel3Text = [&] { return panel3.empty() ? std::string() : panel3.back(); };
    w.title = [&](const std::string& t) { titles.push_back(t); };
    w.resetTitle = [&] { ++resets; };
    w.minimize = [&] { ++minimized; };
    rig.settings.WindowState = 1;

    RunRequest request;
    request.mode = kModeChecked;
    ASSERT_TRUE(runner.Run(request, w)) << runner.LastReport().problem;
    EXPECT_GT(runner.LastReport().saved, 0);
    EXPECT_EQ(runner.LastReport().notSaved, 0);

    // Only the chosen meeting's odds were read (the rig still sees every
    // page; the missing race cards and the payout lists are not chosen by
    // meeting).
    ASSERT_FALSE(rig.shown.events.empty());
    for (const FetchEvent& e : rig.shown.events) {
        if (e.kind <= 7) {
            EXPECT_EQ(e.meeting, 1) << e.kind;
        }
    }
    for (const sim::Race& race : rig.site.service.day().meetings[0].races)
        EXPECT_TRUE(std::filesystem::exists(
            RaceStemOf(rig.settings.OdzDir, rig.meetings.At(1), race.no) + ".tan"));

    // Panel 3 and the title went to the window; the end resets the title.
    EXPECT_TRUE(std::find(panel3.begin(), panel3.end(), kSigningIn) != panel3.end());
    ASSERT_FALSE(panel3.empty());
    EXPECT_EQ(panel3.back().rfind("取得時間", 0), 0u) << panel3.back();
    EXPECT_TRUE(std::find(titles.begin(), titles.end(), kSigningIn) != titles.end());
    EXPECT_TRUE(std::find(titles.begin(), titles.end(), MainTitle()) == titles.end());
    EXPECT_GE(resets, 1);
    EXPECT_EQ(minimized, 1);
    EXPECT_TRUE(rig.shown.panel3.empty());  // nothing reached the run's own hooks

    // Afterwards the run shows through its own hooks again.
    rig.run->Progress("after");
    EXPECT_EQ(rig.shown.panel3, std::vector<std::string>{"after"});
    EXPECT_EQ(panel3.back().rfind("取得時間", 0), 0u);
}

TEST(AcquisitionRunner, FalseWithoutSignIn) {
    RunRig rig;
    rig.site.Control("/_sim/fault", "add=not-in-service");
    AcquisitionRunner runner(*rig.run);
    RunRequest request;
    request.mode = kModeNotFinal;
    EXPECT_FALSE(runner.Run(request, RunWindow{}));
    EXPECT_FALSE(runner.LastReport().signedIn);
    EXPECT_NE(runner.LastReport().problem, "");
}

TEST(ArchiveMenu, PanelTextOfAReport) {
    using オッズ保存::Report;
    const struct {
        Report report;
        std::string text;
    } cases[] = {
        {Report{true, {}, {}, {}}, ""},
        {Report{true, {"a", "b"}, {}, {}}, "完了 2 件"},
        {Report{true, {"a"}, {"k"}, {}}, "完了 1 件　対象外 1 件"},
        {Report{false, {"a"}, {}, {"壊れています"}}, "Err 壊れています"},
        {Report{false, {}, {}, {"x", "y", "z"}}, "Err x　ほか 2 件"},
    };
    for (const auto& c : cases) EXPECT_EQ(ArchiveReportText(c.report), c.text);
}

TEST(ArchiveMenu, EveryEntryButTheStartupCheckRunsAndShowsItsReport) {
    int contexts = 0;
    std::vector<std::string> shown;
    const ArchiveCommands c = QuorinArchive(
        [&] {
            ++contexts;
            オッズ保存::Context ctx;  // no folders: every operation reports its fault
            ctx.program = オッズ保存::Program::Quorin;
            return ctx;
        },
        [&](const std::string& t) { shown.push_back(t); });
    EXPECT_FALSE(c.startupCheck);
    for (auto entry : {c.saveMeetings, c.saveYear, c.extractMeetings, c.deleteOdds,
                       c.toYearFolders}) {
        ASSERT_TRUE(entry);
        entry();
    }
    EXPECT_EQ(contexts, 5);
    ASSERT_EQ(shown.size(), 5u);
    for (const std::string& t : shown) EXPECT_EQ(t.rfind("Err ", 0), 0u) << t;
}
