// ovat-collect --until on a day of the stand-in service played sixty times
// as fast (--clock and --speed, the service's clock running alike): the
// timed runs start at their times of that day, and every race is fetched in
// the minutes before its post time, as its odds files show.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "shared/race/clock.h"
#include "shared/race/clock_speed.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "shared/settings/ini.h"
#include "shared/settings/quorin_settings.h"
#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "tests/support/temp_folder.h"
#include "tests/webclient/live_sim.h"
#include "tools/ovat-collect/ovat_collect.h"

namespace {

// "10:12" as the minute of the day.
int minuteOf(const std::string& hhmm) {
    return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2));
}

TEST(FastClock, TimedAndPerRaceCollectionsRunAtTheirTimesOfTheDay) {
    // Two meetings of two races today (the clock's date), posts from 10:14.
    const std::string ymd = clock_::Yyyymmdd(clock_::Now());
    const std::string today = ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2);
    webtest::LiveSim sim({"--meetings", "2", "--next-day", "0", "--races", "2", "--date", today,
                          "--clock", "10:10", "--start", "10:14"});
    ASSERT_TRUE(sim.bound);

    testsupport::TempFolder home;
    const std::string folder = home.path().string() + "/";
    const std::string odds = folder + "Odz/";
    const std::string ini = 設定::TessaroIniPath(folder);
    ASSERT_TRUE(設定::Settings_WriteSkeleton(ini, 設定::kVersion));
    ASSERT_TRUE(設定::Settings_StoreAccount(ini, 0, {"demo01", "12345678", "1234", "5678"}));
    ASSERT_TRUE(API::Ini_Write(ini, "Dir Directory", "OdzDir", odds));
    設定::QuorinSettings q;
    q.Kinds = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // win/place only
    q.OdzTime = 1;                             // a timed run every five minutes
    q.OdzStart = 2;                            // each race two minutes before post
    ASSERT_TRUE(設定::Settings_Save(q, folder, 設定::kVersion));
    ovatcollect::SetAttemptLimit(std::chrono::seconds(10));
    ovatcollect::SetOddsPageWait(std::chrono::seconds(10));

    sim.Control("/_sim/clock", "speed=60");
    std::ostringstream out, err;
    const int code = ovatcollect::Run({"--service", sim.Entry(), "--home", folder, "--until",
                                       "10:20", "--clock", "10:10:00", "--speed", "60"},
                                      out, err);
    sim.Control("/_sim/clock", "speed=0");
    ASSERT_EQ(code, 0) << err.str() << out.str();

    // The timed runs: at 10:10, 10:15 and 10:20 of the day, each within a
    // minute of its time (the runs before it take some seconds of the clock).
    std::vector<int> timed;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("run in mode 0 (the checked kinds) at ", 0) == 0)
            timed.push_back(clock_::SecondOfDay(line.substr(line.size() - 8)));
    ASSERT_EQ(timed.size(), 3u) << out.str();
    for (size_t i = 0; i < timed.size(); ++i) {
        const int due = (10 * 60 + 10 + 5 * static_cast<int>(i)) * 60;
        EXPECT_GE(timed[i], due) << i;
        EXPECT_LT(timed[i], due + 60) << i;
    }

    // Every race has a snapshot taken in the two minutes before its post
    // time (the service stamps its odds with its own clock).
    int races = 0;
    for (const sim::Meeting& m : sim.service.day().meetings)
        for (const sim::Race& r : m.races) {
            if (r.post > 10 * 60 + 20) continue;
            ++races;
            const std::string tan =
                race::RaceStem(odds,
                               race::RaceName(race::MeetingKey(m.venue, m.date.Yyyymmdd()), r.no)) +
                ".tan";
            std::vector<int> stamps;
            for (long n = 1; n <= odds::SnapshotCountOf(odds::OddsKind::Tan, tan); ++n) {
                const odds::Snapshot s = odds::ReadRecordOf(odds::OddsKind::Tan, tan, n);
                // "10:12現在"; final odds carry no time.
                if (const std::string t = s.Record ? s.Record->OddsTime() : std::string();
                    clock_::SecondOfDay(t.substr(0, 5)) >= 0)
                    stamps.push_back(minuteOf(t));
            }
            EXPECT_TRUE(std::any_of(stamps.begin(), stamps.end(),
                                    [&r](int at) { return at >= r.post - 2 && at < r.post; }))
                << tan << " post " << r.post / 60 << ":" << r.post % 60;
        }
    EXPECT_GE(races, 3);
}

}  // namespace

namespace {

TEST(FastClock, ABadClockOrSpeedIsRefusedBeforeAnything) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--speed", "0"}, "--speed takes a number from 0.1 to 3600"},
        {{"--speed", "3601"}, "--speed takes a number from 0.1 to 3600"},
        {{"--speed", "60x"}, "--speed takes a number from 0.1 to 3600"},
        {{"--speed"}, "--speed takes a number from 0.1 to 3600"},
        {{"--clock", "24:00"}, "--clock takes a time HH:MM or HH:MM:SS"},
        {{"--clock", "10:5"}, "--clock takes a time HH:MM or HH:MM:SS"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(ovatcollect::Run(c.args, out, err), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(clock_::Speed(), 1.0);
    }
}

}  // namespace
