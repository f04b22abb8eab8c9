// The replay of a bet file on a recorded day: rows go at the snapshot
// current at their send time and are judged by the day's results, and the
// replay makes exactly the sends, stakes and profit and loss of the
// scheduler driven through the same day as the live program drives it
// (every 15 seconds, the day's files written as they were collected, a
// submission that buys every row it is given).
#include "navigator/replay/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "navigator/accounting/log_pnl.h"
#include "navigator/automation/scheduler.h"
#include "navigator/bets/bet_file.h"
#include "navigator/replay/day_stage.h"
#include "navigator/replay/recorded_service.h"
#include "shared/race/cp932.h"
#include "tests/navigator/sim_bet_day.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Turns a minute of the day into the time text that report rows carry, through sim::Hhmm, so that
// expected send times can be written as a post time plus or minus minutes.
std::string hhmm(int minute) {
    return sim::Hhmm(minute);
}

// A day of the stand-in service recorded by the collector (odds 45 and 20
// minutes before post and final, cards, results, payout lists).
class Recorded : public ::testing::Test {
  protected:
    // Writes the recorded day into the temporary folder, with the odds under "Odz/", and then the
    // payout lists. ASSERT_TRUE stops the test when either write fails, so no replay runs on a
    // half-written day.
    void SetUp() override {
        ASSERT_TRUE(racesim::WriteDay(day, odds, temp.path().string() + "/"));
        ASSERT_TRUE(betday::WritePayLists(day, odds));
    }
    // Converts each UTF-8 line to cp932 and ends it with CRLF. The stream is opened in binary mode
    // so the CRLF is written as given. The path is always test.bet, so each call replaces the file
    // written by the one before.
    std::string betFile(const std::vector<std::string>& lines) {
        const std::string path = temp.path().string() + "/test.bet";
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : lines) out << cp932::fromUtf8(l) << "\r\n";
        return path;
    }
    // Points the replay at the bet file and at the recorded odds folder. A lead time of 5 makes
    // rows that have no own time go five minutes before post, as the first test checks. Later
    // tests overwrite these settings.
    replay::Options options(const std::string& bets) {
        replay::Options o;
        o.betFile = bets;
        o.recorded = odds;
        o.settings.BetTime = 5;
        return o;
    }
    // Each call increments runs, so every run stages into its own numbered folder and shares no
    // files with an earlier run. Any problem text that RunDay reports fails the test, but the
    // report is still returned.
    replay::DayReport runDay(const replay::Options& o) {
        std::string problem;
        replay::DayReport d = replay::RunDay(
            o, date, temp.path().string() + "/stage/" + std::to_string(++runs), problem);
        EXPECT_EQ(problem, "");
        return d;
    }
    // Builds one bet-file row as venue, race number with "R", bet type, numbers, stake and time,
    // separated by spaces. The default time text leaves the row to be timed by its race's post.
    static std::string line(const sim::Meeting& m, const sim::Race& r, const std::string& type,
                            const std::string& numbers, int stake,
                            const std::string& time = "自動") {
        return m.venue + " " + std::to_string(r.no) + "R " + type + " " + numbers + " " +
               std::to_string(stake) + " " + time;
    }

    // temp is declared before odds because odds is built from temp's path, and members are
    // initialised in declaration order. date depends on day in the same way.
    testsupport::TempFolder temp;
    const std::string odds = temp.path().string() + "/Odz/";
    const sim::Day day = racesim::MakeDay(11);
    const std::string date = day.plan.date.Yyyymmdd();
    // Shared by runDay and by the live runs of the third test, so that stage and live folders get
    // distinct numbers.
    int runs = 0;
};

}  // namespace

TEST_F(Recorded, RowsGoAtTheSnapshotCurrentAtTheirTimeAndAreJudged) {
    const sim::Meeting& m = day.meetings[0];
    const sim::Race &r1 = m.races[0], &r2 = m.races[1], &r3 = m.races[2], &r4 = m.races[3];
    // The first finisher wins race 1, the first two finishers of race 2 form the paying quinella,
    // and the last finisher of race 3 is a certain loser.
    const int winner = r1.finish[0].horse;
    const int a = r2.finish[0].horse, b = r2.finish[1].horse;
    const int loser = r3.finish.back().horse;
    // The quinella is written as b-a, the reverse of the finishing order, while its odds are
    // checked below through Quinella(a, b). This shows that the order of the two numbers does not
    // matter.
    const std::string file = betFile({
        line(m, r1, "単勝", std::to_string(winner), 100),
        line(m, r2, "馬複", std::to_string(b) + "-" + std::to_string(a), 300),
        line(m, r3, "単勝", std::to_string(loser), 200),
        // Due 5 minutes before its time: after post.
        line(m, r4, "単勝", "1", 100, hhmm(r4.post + 6)),
    });
    const replay::DayReport d = runDay(options(file));
    ASSERT_EQ(d.rows.size(), 4u);
    const auto& x = d.rows;

    // Sent five minutes before post, at the odds of 20 minutes before.
    EXPECT_EQ(x[0].state, replay::RowState::Bought);
    // The send goes at post − 5, but the odds come from the snapshot taken 20 minutes before post.
    // That snapshot is the latest one recorded before the send, because the next one is the final
    // one.
    EXPECT_EQ(x[0].time, hhmm(r1.post - 5));
    const sim::Odds o1 = racesim::OddsAt(day, m, r1, r1.post - 20);
    EXPECT_EQ(x[0].odds, racesim::Kept(o1.win[static_cast<size_t>(winner)]));
    EXPECT_EQ(x[0].outcome, "的中");
    EXPECT_EQ(x[0].amount, sim::Grouped(r1.pay[1][0].yen));
    // A 100-yen stake is paid the listed yen once. The 300-yen quinella below is paid three times
    // that amount.
    EXPECT_EQ(x[0].money.payout, r1.pay[1][0].yen);

    const sim::Odds o2 = racesim::OddsAt(day, m, r2, r2.post - 20);
    EXPECT_EQ(x[1].odds, racesim::Kept(o2.Quinella(a, b)));
    EXPECT_EQ(x[1].outcome, "的中");
    EXPECT_EQ(x[1].money.payout, r2.pay[4][0].yen * 3);

    EXPECT_EQ(x[2].state, replay::RowState::Bought);
    EXPECT_EQ(x[2].outcome, "-");
    // A losing row gets back nothing, so its P&L is minus its 200-yen stake.
    EXPECT_EQ(x[2].money.PL(), -200);

    EXPECT_EQ(x[3].state, replay::RowState::NotEntered);
    // Its time is 6 minutes after post less the 5-minute lead, so post + 1. Sales have closed by
    // then, so the row is never entered.
    EXPECT_EQ(x[3].time, hhmm(r4.post + 1));

    // The day's money from the bet log equals the rows'.
    EXPECT_EQ(d.logged.purchase, 600);
    EXPECT_EQ(d.logged.payout, x[0].money.payout + x[1].money.payout);
    replay::Report report;
    report.days.push_back(d);
    replay::Summarise(report);
    // Summarise leaves notes on the day where it finds something to report, and each note is
    // turned into a test failure.
    for (const auto& n : report.days[0].notes) ADD_FAILURE() << n;
    EXPECT_EQ(report.total.bets, 3);
    EXPECT_EQ(report.total.hits, 2);
    // The rates are given in thousandths. Two hits in three bets is 2000/3 = 666.67, which rounds
    // to 667.
    EXPECT_EQ(report.total.HitRate(), 667);
    // This is payout / 600 in thousandths, rounded half up. Multiplying the numerator and the
    // denominator by 2 and adding half of the doubled denominator (600) gives the rounding in
    // integer arithmetic.
    EXPECT_EQ(report.total.ReturnRate(), (d.logged.payout * 2000 + 600) / 1200);
    // The curve has as many points as there are bought rows here, and its last point holds the
    // day's total P&L.
    ASSERT_EQ(report.curve.size(), 3u);
    EXPECT_EQ(report.curve.back().pl, d.logged.PL());
}

// The service's refusals at the moment of the vote: sales closed, numbers
// that are not the race's, brackets not sold, a horse out.
TEST_F(Recorded, TheRecordedServiceRefusesAsTheServiceDoes) {
    const sim::Meeting& m = day.meetings[0];
    const sim::Race* small = nullptr;
    const sim::Race* scratched = nullptr;
    int out = 0;
    // small ends up as the last race of the meeting in which brackets are not sold. scratched is
    // the first race that has a horse out for the whole day, and out is that horse's number.
    for (const sim::Race& r : m.races) {
        if (!r.BracketsSold()) small = &r;
        for (const sim::Horse& h : r.horses)
            if (h.scratchAt == sim::kAllDay && !scratched) {
                scratched = &r;
                out = h.no;
            }
    }
    ASSERT_NE(small, nullptr);
    ASSERT_NE(scratched, nullptr);
    const std::vector<std::string> lines = {
        // Due five minutes before its time: at post, when sales have closed.
        line(m, m.races[0], "単勝", "1", 100, hhmm(m.races[0].post + 5)),
        line(m, *small, "単勝", std::to_string(small->Runners() + 1), 100),
        line(m, *small, "枠複", "1-2", 100),
        line(m, *scratched, "単勝", std::to_string(out), 100),
    };
    const replay::DayReport d = runDay(options(betFile(lines)));
    ASSERT_EQ(d.rows.size(), lines.size());
    // The reasons are listed in the same order as the lines, so row i must be refused with
    // reasons[i].
    const std::vector<std::string> reasons = {"発売を締め切りました", "組番が正しくありません",
                                              "この式別は発売していません",
                                              "取消・除外の馬が含まれています"};
    for (size_t i = 0; i < d.rows.size(); ++i) {
        EXPECT_EQ(d.rows[i].state, replay::RowState::Refused) << i;
        EXPECT_EQ(d.rows[i].reason, reasons[i]) << i;
        EXPECT_EQ(d.rows[i].mark, "×");
    }
    // All four rows were refused, so nothing was bought.
    EXPECT_EQ(d.logged.purchase, 0);
}

namespace {

// The live program's drive of the same day: the scheduler with its default
// steps on the program folder's files, ticked every 15 seconds, the files
// written as the collector wrote them, a submission that buys every row.
struct LiveRun {
    // One entry per row bought, in the same text form that the third test builds from the replay
    // rows.
    std::vector<std::string> sends;  // "row hh:mm odds stake"
    // The mark of every row once the drive has ended, in row order.
    std::vector<std::string> marks;
    accounting::PnlFigures money;
};

// The settings are taken by value, so pointing OdzDir and LogDir at this run's folder does not
// change the caller's settings.
LiveRun live(const sim::Day& day, const std::string& folder, const std::string& betFile,
             設定::Settings settings) {
    LiveRun run;
    const std::string home = folder + "/", odds = home + "Odz/";
    settings.OdzDir = odds;
    settings.LogDir = home + "Log/";
    const std::string date = day.plan.date.Yyyymmdd();
    // What the collector saves, by minute.
    struct Save {
        int minute;
        std::function<void()> write;
    };
    std::vector<Save> saves;
    std::map<std::string, std::vector<std::string>> payLines;
    for (const sim::Meeting& m : day.meetings) {
        const std::string key = race::MeetingKey(m.venue, date);
        fs::create_directories(odds + std::to_string(m.date.y));
        // The pay file holds one line per race and is rewritten whole each time. Each meeting
        // therefore starts with twelve empty lines, and race n fills slot n − 1.
        payLines[key].assign(12, records::PayLine(m.venue, date, 0, {}));
        for (const sim::Race& r : m.races) {
            const std::string stem = race::RaceStem(odds, race::RaceName(key, r.no));
            // Each race card is written before the drive starts, so the cards exist from 10:00.
            records::WriteDen(stem, records::DenLine(racesim::Card(m, r)));
            for (int minute : racesim::SnapshotMinutes(r))
                saves.push_back(
                    {minute, [&day, &m, &r, stem, minute] {
                         const sim::Odds o = racesim::OddsAt(day, m, r, minute);
                         for (odds::OddsKind kind : racesim::Kinds(r))
                             odds::AppendSnapshot(
                                 odds::Layout(kind).ext, stem,
                                 racesim::OddsLine(m, r, o, kind, racesim::OddsTime(r, minute)),
                                 true);
                     }});
            // Five minutes after post, the race's result is written and the meeting's pay file is
            // rewritten with this race's payouts filled in.
            saves.push_back({r.post + 5, [&, stem, key] {
                                 records::WriteSei(stem, records::SeiLine(racesim::Result(m, r)));
                                 payLines[key][static_cast<size_t>(r.no - 1)] = records::PayLine(
                                     m.venue, date, r.no, racesim::Result(m, r).payouts);
                                 records::WritePay(race::MeetingFile(odds, key, ""), payLines[key]);
                             }});
        }
    }
    // The stable sort orders the writes by minute and keeps the order in which same-minute writes
    // were added.
    std::stable_sort(saves.begin(), saves.end(),
                     [](const Save& a, const Save& b) { return a.minute < b.minute; });
    // The meeting schedule as the sign-in wrote it.
    racesim::WriteDay(day, folder + "/unused/", home);
    schedule::MeetingSchedule meetings;
    std::vector<std::string> skipped;
    meetings.Load(home + "Ovatinfo.txt", {schedule::Program::Tessaro, odds}, skipped);

    bets::BetList list;
    bets::KaimeYomi().Pbet_Input(list, betFile, 0);
    // The drive starts at 10:00 on the day. ScopedNow makes the clock read now for the whole
    // function, so each advance of now below is what the scheduler sees.
    clock_::TimePoint now =
        clock_::MakeLocal(day.plan.date.y, day.plan.date.m, day.plan.date.d, 10, 0);
    const clock_::ScopedNow clock([&now] { return now; });
    bool stop = false;
    int receipts = 0;
    automation::SchedulerHost h;
    h.panel = [](int, const std::string&) {};
    h.error = h.warning = [](const std::string&) {};
    h.minimise = h.restore = [] {};
    h.timers = [](bool, bool, bool) {};
    h.sendStop = [&] { return stop; };
    h.setSendStop = [&](bool on) { stop = on; };
    h.deposits = [] { return false; };
    h.signIn = [](int) {};
    h.reloadSchedule = [] {};
    // The schedule is reported as written at 10:00 on the day. Start then treats it as today's and
    // reloads it instead of signing in, as the scheduler tests show.
    h.scheduleWritten = [&] {
        return std::optional(
            clock_::MakeLocal(day.plan.date.y, day.plan.date.m, day.plan.date.d, 10, 0));
    };
    h.loginCheck = [](int account) { return account == 0; };
    // The P&L is worked out again from the bet log on each call, so the loss and profit rules see
    // the account as the log stands at that moment.
    h.balancePL = [&](int) {
        accounting::BetLog log(settings.LogDir, settings.OdzDir);
        log.Soneki(meetings, date);
        return log.PL();
    };
    h.closeBrowser = [] {};
    // Buys every row whose mark is still empty and marks it as sent. Each buy is recorded as "row
    // hh:mm odds stake" and added to a numbered receipt. The receipt is appended to the log so
    // that later P&L reads include it.
    h.betSend = [&](int) {
        accounting::Receipt receipt;
        long long total = 0;
        for (int n = 1; n <= list.Count(); ++n) {
            bets::BetRow& row = list.Row(n);
            if (!row[bets::Mark].empty()) continue;
            row[bets::Mark] = std::string(bets::kSent);
            const std::string t = clock_::Hhmm(now);
            run.sends.push_back(std::to_string(n) + " " + t.substr(0, 2) + ":" + t.substr(2) + " " +
                                row[bets::Odds] + " " + row[bets::Stake]);
            receipt.bets.push_back(
                replay::ReceiptBet(row, static_cast<int>(receipt.bets.size()) + 1, true));
            total += bets::StakeOf(row[bets::Stake]);
        }
        receipt.time = clock_::YyyymmddHhmm(now);
        receipt.number = std::to_string(++receipts);
        receipt.total = bets::Grouped(total) + "円";
        accounting::Log_Append(settings.LogDir, receipt);
    };
    h.wait = [&](int ms) { now += std::chrono::milliseconds(ms); };
    // Reports that no bet file was read, so the list loaded above is the only one.
    h.readBetFile = [](const std::string&) { return false; };
    automation::Scheduler scheduler(list, settings, meetings, std::move(h),
                                    automation::DefaultSteps(settings, meetings));
    size_t saved = 0;
    // Runs each pending write whose minute has been reached, in sorted order. The saved index
    // ensures that no write runs twice.
    auto collect = [&] {
        const std::string t = clock_::Hhmm(now);
        const int minute = std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(2));
        for (; saved < saves.size() && saves[saved].minute <= minute; ++saved) saves[saved].write();
    };
    // Writes the 10:00 files before Send_Start, so the first decisions already have them.
    collect();
    EXPECT_TRUE(scheduler.Send_Start(automation::kModeBulk));
    const clock_::TimePoint end =
        clock_::MakeLocal(day.plan.date.y, day.plan.date.m, day.plan.date.d, 21, 1);
    // Steps the clock in 15-second ticks until 21:01 or until the scheduler leaves the sending
    // state. The files are written before each tick, so a tick sees everything due in its minute.
    while (now <= end && scheduler.state() == automation::State::Sending) {
        now += std::chrono::seconds(15);
        collect();
        scheduler.Tick();
    }
    // The marks are taken here, before the remaining writes, so they reflect only the drive.
    for (const bets::BetRow& row : list.Rows()) run.marks.push_back(row[bets::Mark]);
    accounting::BetLog log(settings.LogDir, settings.OdzDir);
    // The results for races after the drive ended are written before the P&L is read, so every
    // bought row is judged.
    for (; saved < saves.size(); ++saved) saves[saved].write();
    log.Soneki(meetings, date);
    run.money = log.Figures();
    return run;
}

}  // namespace

TEST_F(Recorded, ReplayMakesTheSendsStakesAndProfitOfTheSchedulerOverTheSameDay) {
    // Every race of both meetings: the winner, a losing pair or a loser.
    std::vector<std::string> lines;
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races) {
            const auto& f = r.finish;
            // The remainder 0 bets the winner. The remainder 1 bets the quinella of second and
            // third, which cannot pay because the quinella pays the first two. Any other remainder
            // bets the fourth finisher.
            switch (r.no % 3) {
                case 0:
                    lines.push_back(line(m, r, "単勝", std::to_string(f[0].horse), 300));
                    break;
                case 1:
                    lines.push_back(
                        line(m, r, "馬複",
                             std::to_string(f[1].horse) + "-" + std::to_string(f[2].horse), 200));
                    break;
                default:
                    lines.push_back(line(m, r, "単勝", std::to_string(f[3].horse), 100));
                    break;
            }
        }
    const std::string file = betFile(lines);
    struct Case {
        const char* name;
        int betTime, minCheck, maxCheck;
        double moneyMin, moneyMax;
    } cases[] = {
        {"five minutes before post", 5, 0, 0, 0, 0},
        {"the loss rule", 2, 1, 0, 400, 0},
        {"the profit rule", 10, 0, 1, 0, 300},
    };
    for (const Case& c : cases) {
        replay::Options o = options(file);
        o.settings.BetTime = c.betTime;
        o.settings.MinCheck = c.minCheck;
        o.settings.MaxCheck = c.maxCheck;
        o.settings.MoneyMin = c.moneyMin;
        o.settings.MoneyMax = c.moneyMax;
        const LiveRun l =
            live(day, temp.path().string() + "/live" + std::to_string(++runs), file, o.settings);
        const replay::DayReport d = runDay(o);
        std::vector<std::string> sends, marks;
        for (const replay::RowReport& r : d.rows) {
            marks.push_back(r.mark);
            if (r.state == replay::RowState::Bought)
                sends.push_back(std::to_string(r.row) + " " + r.time + " " + r.odds + " " +
                                std::to_string(r.stake));
        }
        // Sends in the order they went: by time, then row.
        std::vector<std::string> liveSends = l.sends;
        // The key compares from the first space onward, so the row number is left out of it. The
        // stable sort keeps the existing order among entries with equal keys.
        auto byTime = [](const std::string& a, const std::string& b) {
            return a.substr(a.find(' ')) < b.substr(b.find(' '));
        };
        std::stable_sort(liveSends.begin(), liveSends.end(), byTime);
        std::stable_sort(sends.begin(), sends.end(), byTime);
        EXPECT_EQ(sends, liveSends) << c.name;
        EXPECT_EQ(marks, l.marks) << c.name;
        EXPECT_EQ(d.logged.purchase, l.money.purchase) << c.name;
        EXPECT_EQ(d.logged.payout, l.money.payout) << c.name;
        EXPECT_EQ(d.logged.refund, l.money.refund) << c.name;
        EXPECT_FALSE(sends.empty()) << c.name;
        // With a rule switched on, fewer rows must have been bought than were written.
        if (c.minCheck || c.maxCheck) {
            EXPECT_LT(sends.size(), lines.size()) << c.name << ": the rule held rows";
        }
    }
}

TEST(ReplayDays, DatesRangesAndLists) {
    std::vector<std::string> d;
    std::string problem;
    // A range includes both of its ends and runs over the month end: 30 and 31 January, then 1 and
    // 2 February. A comma adds a further single date.
    ASSERT_TRUE(replay::ParseDays("20240130..20240202,20240210", d, problem)) << problem;
    EXPECT_EQ(
        d, (std::vector<std::string>{"20240130", "20240131", "20240201", "20240202", "20240210"}));
    for (const char* bad :
         {"", "2024013", "20240132", "20240202..20240130", "20240101..x", "a,b"}) {
        std::vector<std::string> none;
        EXPECT_FALSE(replay::ParseDays(bad, none, problem)) << bad;
        EXPECT_FALSE(problem.empty());
    }
}
