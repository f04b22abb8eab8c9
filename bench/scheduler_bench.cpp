// The send tick of the automatic sending, every second of the day: a tick
// while nothing is due (900 rows waiting, a sent row's result not due yet),
// and a tick that works out the results of 900 sent rows from the day's
// result files.
#include <benchmark/benchmark.h>

#include "bench/race_day.h"
#include "navigator/automation/scheduler.h"
#include "shared/settings/settings.h"
#include "tests/navigator/bets_fixtures.h"

namespace {

using namespace benchday;

// Builds a host whose callbacks all do nothing and whose queries answer false, zero or an empty
// time, so a tick spends time only in the scheduler's own work.
automation::SchedulerHost quietHost() {
    automation::SchedulerHost h;
    h.panel = [](int, const std::string&) {};
    h.error = h.warning = [](const std::string&) {};
    h.minimise = h.restore = h.closeBrowser = h.reloadSchedule = [] {};
    h.timers = [](bool, bool, bool) {};
    h.sendStop = [] { return false; };
    h.setSendStop = [](bool) {};
    h.deposits = [] { return false; };
    h.signIn = [](int) {};
    h.scheduleWritten = [] { return std::optional<clock_::TimePoint>(); };
    h.loginCheck = [](int) { return false; };
    h.balancePL = [](int) { return 0LL; };
    h.betSend = [](int) {};
    h.wait = [](int) {};
    h.readBetFile = [](const std::string&) { return false; };
    return h;
}

// Holds what one benchmark needs: a temporary day, a one-meeting schedule, settings pointing at
// the day's odds and log folders, and a scheduler already started in bulk mode over the given
// rows.
struct TickRig {
    Day day;
    schedule::MeetingSchedule schedule;
    設定::Settings settings;
    bets::BetList list;
    std::unique_ptr<automation::Scheduler> scheduler;

    explicit TickRig(bets::BetList rows) : list(std::move(rows)) {
        schedule = betstest::Schedule(day.dir_, {{"大井", 1, "10:00", "2024年1月5日"}});
        settings.OdzDir = day.odds_;
        settings.LogDir = day.logs_;
        // The clock is fixed at 15:00 on the schedule's date before the scheduler is made, so
        // Send_Start and every later tick see that same moment.
        clock_::SetNow([] { return clock_::MakeLocal(2024, 1, 5, 15, 0); });
        scheduler = std::make_unique<automation::Scheduler>(
            list, settings, schedule, quietHost(), automation::DefaultSteps(settings, schedule));
        scheduler->Send_Start(automation::kModeBulk);
    }
    // Puts the real clock back, so later benchmarks in the process do not see the fixed 15:00.
    ~TickRig() { clock_::SetNow({}); }
};

void BM_SendTickIdle(benchmark::State& state) {
    bets::BetList rows;
    for (int i = 0; i < 900; ++i) {
        bets::BetRow r;
        r[bets::Venue] = "大井";
        r[bets::Race] = "12";
        r[bets::Type] = "単勝";
        r[bets::First] = std::to_string(i % 12 + 1);
        r[bets::Stake] = "100";
        r[bets::Time] = "20:00";
        rows.Add(r);
    }
    rows.Row(1)[bets::Mark] = bets::kSent;
    rows.Row(1)[bets::Time] = "19:00";
    TickRig rig(std::move(rows));
    rig.list.Row(1)[bets::PostTime] = "19:00";  // checked at 19:10
    // This tick runs before timing, so every timed tick starts from the state it leaves behind.
    rig.scheduler->Send_Tick();                  // sets both marks
    // With the clock held at 15:00, the waiting rows' 20:00 and the sent row's 19:10 check are
    // both still ahead, so each timed tick finds nothing to do.
    for (auto _ : state) rig.scheduler->Send_Tick();
    state.counters["rows"] = 900;
}
BENCHMARK(BM_SendTickIdle)->Unit(benchmark::kMicrosecond);

void BM_SendTickWithResults(benchmark::State& state) {
    bets::BetList rows = SentList(900);
    // The waiting row is given 20:00, which is after the fixed 15:00 clock.
    rows.Row(900)[bets::Mark] = bets::kWaiting;  // one row still to come
    rows.Row(900)[bets::Time] = "20:00";
    TickRig rig(std::move(rows));
    // A 10:00 post time puts every sent row's result before the 15:00 clock, so each timed tick
    // works out results for all of them.
    for (bets::BetRow& r : rig.list.Rows()) r[bets::PostTime] = "10:00";
    for (auto _ : state) rig.scheduler->Send_Tick();
    state.counters["rows"] = 900;
}
BENCHMARK(BM_SendTickWithResults)->Unit(benchmark::kMillisecond);

}  // namespace
