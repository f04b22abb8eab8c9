// The automatic sending: rows become due their lead time before post, the
// send mode ends with the betting day, the loss and profit rules hold rows
// back or stop the day, the reservation countdown and the bet-file watcher,
// all on an injected clock with the window and the service stood in for.
#include "navigator/automation/scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shared/settings/settings.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace automation;
using betstest::Row;

namespace {

// All times fall on 2008-12-25. That is why due times read 20081225hhmm and the day P&L is asked
// for 20081225.
clock_::TimePoint at(int hour, int minute, int second = 0) {
    return clock_::MakeLocal(2008, 12, 25, hour, minute, second);
}

class SchedulerTest : public ::testing::Test {
  protected:
    // The clock starts at 10:00, the schedule has two races at 15:30 and 16:00, and the bet folder
    // exists for the watcher. The scheduler is built last, from the fixture's fields.
    void SetUp() override {
        setNow(at(10, 0));
        schedule = betstest::Schedule(temp.path().string(),
                                      {{"大井", 1, "15:30"}, {"大井", 2, "16:00"}});
        settings.BetDir = temp.path().string() + "/Bet/";
        std::filesystem::create_directories(settings.BetDir);
        makeScheduler();
    }
    // Removes the injected clock before the fixture is destroyed, because the clock's lambda reads
    // this fixture's now.
    void TearDown() override { clock_::SetNow({}); }

    void setNow(clock_::TimePoint t) {
        now = t;
        clock_::SetNow([this] { return now; });
    }

    // Wires every host callback to a fixture field so the tests can see what the scheduler did.
    // Calling it again builds a fresh scheduler on the same fields.
    void makeScheduler() {
        SchedulerHost h;
        h.panel = [this](int n, const std::string& t) { panels[n] = t; };
        h.error = [this](const std::string& t) { errors.push_back(t); };
        h.warning = [this](const std::string& t) { warnings.push_back(t); };
        h.minimise = [] {};
        h.restore = [this] { ++restores; };
        h.timers = [this](bool s, bool r, bool f) { timers = {s, r, f}; };
        h.sendStop = [this] { return sendStop; };
        h.setSendStop = [this](bool on) { sendStop = on; };
        h.deposits = [] { return false; };
        h.signIn = [this](int account) { signIns.push_back(account); };
        h.reloadSchedule = [this] { ++reloads; };
        h.scheduleWritten = [this] { return written; };
        h.loginCheck = [this](int account) { return account == 0 && balanceRenewed; };
        h.balancePL = [this](int) { return balancePL; };
        h.closeBrowser = [this] { ++browserCloses; };
        // The submission sends every row with an empty mark.
        h.betSend = [this](int mode) {
            modes.push_back(mode);
            // While failingSends is positive, a submission is recorded in modes but marks nothing.
            // modes therefore counts attempts, and sent counts only the batches that went.
            if (failingSends > 0) {  // an error page, the service out of service
                --failingSends;
                return;
            }
            std::vector<std::string> batch;
            for (bets::BetRow& r : list.Rows())
                if (r[bets::Mark].empty()) {
                    r[bets::Mark] = bets::kSent;
                    batch.push_back(r[bets::Race] + " " + r[bets::Stake]);
                }
            sent.push_back(batch);
        };
        h.wait = [this](int ms) { now += std::chrono::milliseconds(ms); };
        // Records the file name and replaces the list with a single untimed race-2 row, so reading
        // a file leaves a row due at once.
        h.readBetFile = [this](const std::string& path) {
            filesRead.push_back(std::filesystem::path(path).filename().string());
            list.Clear();
            list.Add(Row("大井", "2", "単勝", {"1"}, "100"));
            return true;
        };
        // Odds lookup and stakes do nothing. The results step records the marks of the list it is
        // handed and returns whatever the test put in results. dayPL records the date it is asked
        // for.
        SchedulerSteps s;
        s.oddsLookup = [](bets::BetList&) {};
        s.stakes = [](bets::BetList&) { return std::string(); };
        s.results = [this](bets::BetList& judged) {
            ++resultRuns;
            marksJudged.clear();
            for (const bets::BetRow& r : judged.Rows()) marksJudged.push_back(r[bets::Mark]);
            return results;
        };
        s.dayPL = [this](const std::string& date) {
            dayDates.push_back(date);
            return dayPL;
        };
        scheduler = std::make_unique<Scheduler>(list, settings, schedule, std::move(h),
                                                std::move(s));
    }

    // A 100-yen win bet on horse 1 at the given race and time. An empty time means the row has no
    // time of its own.
    bets::BetRow timed(std::string race, std::string time, std::string stake = "100") {
        bets::BetRow r = Row("大井", std::move(race), "単勝", {"1"}, std::move(stake));
        r[bets::Time] = std::move(time);
        return r;
    }

    std::vector<std::string> marks() const {
        std::vector<std::string> out;
        for (const bets::BetRow& r : list.Rows()) out.push_back(r[bets::Mark]);
        return out;
    }

    testsupport::TempFolder temp;
    clock_::TimePoint now;
    schedule::MeetingSchedule schedule;
    設定::Settings settings;
    bets::BetList list;
    std::unique_ptr<Scheduler> scheduler;

    std::map<int, std::string> panels;
    std::vector<std::string> errors, warnings, filesRead, dayDates, marksJudged;
    int failingSends = 0;
    std::vector<int> signIns, modes;
    std::vector<std::vector<std::string>> sent;
    // The last three flags that the scheduler passed to its timer switch.
    std::array<bool, 3> timers{};
    bool sendStop = false, balanceRenewed = false;
    std::optional<clock_::TimePoint> written;
    int reloads = 0, restores = 0, browserCloses = 0, resultRuns = 0;
    long long balancePL = 0, dayPL = 0;
    SchedulerSteps::Results results;
};

}  // namespace

TEST_F(SchedulerTest, RowsBecomeDueTheirLeadTimeBeforePost) {
    settings.BetTime = 5;
    list.Add(timed("1", "15:30"));
    list.Add(timed("2", ""));  // no time: due at once
    // Nothing has been written yet today, so starting signs in with account 0 to get the day's
    // meeting information.
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    EXPECT_EQ(scheduler->state(), State::Sending);
    EXPECT_EQ(panels[1], kWaitingText);
    EXPECT_EQ(signIns, std::vector<int>{0});  // no meeting information of today yet

    setNow(at(15, 24));
    scheduler->Tick();
    EXPECT_EQ(marks(), (std::vector<std::string>{"△", "○"}));
    EXPECT_EQ(sent, (std::vector<std::vector<std::string>>{{"2 100"}}));
    // 15:30 less the 5-minute lead gives 15:25.
    EXPECT_EQ(scheduler->NextDue(), "200812251525");

    setNow(at(15, 25));
    scheduler->Tick();
    EXPECT_EQ(marks(), (std::vector<std::string>{"○", "○"}));
    EXPECT_EQ(sent.back(), std::vector<std::string>{"1 100"});
    EXPECT_EQ(modes, (std::vector<int>{kModeBulk, kModeBulk}));
    EXPECT_EQ(panels[1], kVoteEndedText);
    EXPECT_EQ(scheduler->state(), State::Sending);  // bulk mode goes on
}

TEST_F(SchedulerTest, ModesZeroAndOneEndAfterOneSubmission) {
    for (int mode : {kModeSend, kModeConfirm, kModeForce, kModeTest}) {
        list.Clear();
        list.Add(timed("1", ""));
        modes.clear();
        ASSERT_TRUE(scheduler->Send_Start(mode));
        scheduler->Tick();
        EXPECT_EQ(modes, std::vector<int>{mode});
        // Send and confirm end after their single submission. Force and test stay in the sending
        // state. Send_End resets the scheduler before the next mode starts.
        const bool ends = mode == kModeSend || mode == kModeConfirm;
        EXPECT_EQ(scheduler->state(), ends ? State::Idle : State::Sending) << mode;
        scheduler->Send_End();
    }
}

TEST_F(SchedulerTest, TheSendModeEndsOutsideTheBettingDay) {
    list.Add(timed("1", "15:30"));
    // 9:59 is before the betting day begins, so the first tick ends the send mode.
    setNow(at(9, 59));
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Idle);
    EXPECT_EQ(panels[1], kSendModeText);

    // Waiting for a later row (the tick skips its work), the day still ends.
    list.Clear();
    list.Add(timed("2", "22:00"));
    list.Add(timed("1", "20:00"));
    list.Row(2)[bets::Mark] = bets::kSent;
    list.Row(2)[bets::PostTime] = "20:50";
    // Row 1 is not due until late, and row 2 has been sent. The day still runs at 21:00:00 and has
    // ended by 21:00:30, with no submission in between.
    setNow(at(20, 59));
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Sending);
    setNow(at(21, 0, 0));
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Sending);
    setNow(at(21, 0, 30));
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Idle);
    EXPECT_TRUE(modes.empty());
}

TEST_F(SchedulerTest, AnIdleTickSkipsItsWorkUntilTheEarlierMark) {
    list.Add(timed("1", "16:30"));
    list.Add(timed("2", "16:00"));
    // Race 2 posts at 16:00, so its results are first checked ten minutes later, at 16:10.
    list.Row(2)[bets::Mark] = bets::kSent;  // race 2 runs at 16:00: checked at 16:10
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    setNow(at(12, 0));
    scheduler->Tick();
    // With the default settings, the due time here equals the row's own time.
    EXPECT_EQ(scheduler->NextDue(), "200812251630");
    EXPECT_EQ(scheduler->NextResult(), "200812251610");
    const int runs = resultRuns;
    setNow(at(16, 9, 59));
    scheduler->Tick();
    // Until the 16:10 mark, a tick does not run the results step.
    EXPECT_EQ(resultRuns, runs);
    setNow(at(16, 10));
    scheduler->Tick();
    EXPECT_EQ(resultRuns, runs + 1);
}

// A submission that sends nothing is tried again from the next minute (not
// only at the next row's time), and a row still unsent a minute after its
// post can no longer be bought: "×", never left for the results to count.
TEST_F(SchedulerTest, AFailedSubmissionIsTriedEachMinuteUntilItsRaceCloses) {
    settings.BetTime = 5;
    struct Case {
        int failing;               // submissions that fail from 15:25 on
        std::vector<int> minutes;  // minutes of 15:xx ticked
        int submissions;
        std::string mark;  // row 1 afterwards
    };
    // Case 1: 15:25 fails and 15:26 buys, which makes 2 submissions. Case 2: 25 to 27 fail and 28
    // buys, which makes 4. Case 3: 25, 26, 29 and 30 fail (4 submissions). At 15:31, one minute
    // after the 15:30 post, row 1 is marked × and nothing more is submitted.
    for (const Case& c : std::vector<Case>{{1, {25, 26}, 2, "○"},
                                           {3, {25, 26, 27, 28}, 4, "○"},
                                           {99, {25, 26, 29, 30, 31, 32}, 4, "×"}}) {
        SCOPED_TRACE(c.failing);
        list.Clear();
        list.Add(timed("1", "15:30"));  // due 15:25
        list.Add(timed("2", "16:00"));  // due 15:55
        list.Add(timed("2", "16:00"));
        // The sent row 3 posts at 16:00, so its results are not checked before 16:10, outside the
        // ticked minutes.
        list.Row(3)[bets::Mark] = bets::kSent;  // checked at 16:10
        list.Row(3)[bets::PostTime] = "16:00";
        modes.clear();
        panels.clear();
        failingSends = c.failing;
        setNow(at(10, 0));
        // The scheduler is rebuilt for each case, so no retry state carries over from the previous
        // case.
        makeScheduler();
        ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
        for (int m : c.minutes) {
            setNow(at(15, m));
            scheduler->Tick();
            // Another tick in the same minute does not post again.
            setNow(at(15, m, 30));
            scheduler->Tick();
        }
        EXPECT_EQ(static_cast<int>(modes.size()), c.submissions);
        EXPECT_EQ(list.Row(1)[bets::Mark], c.mark);
        // Row 2 is not due until 15:55, which is after every minute ticked.
        EXPECT_EQ(list.Row(2)[bets::Mark], bets::kWaiting);
        if (c.mark == "×") {
            // The closed-and-unsent text is followed by the count of such rows, here one.
            EXPECT_EQ(panels[1], std::string(kClosedUnsentText) + "1件");
        }
    }
}

// Judging the results marks an unmarked row of a race with a result as
// bought; a row due for sending is kept out of that and sent.
TEST_F(SchedulerTest, RowsDueAreNotJudgedAsBought) {
    list.Add(timed("1", "15:30"));
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    setNow(at(15, 30));
    scheduler->Tick();
    // The results step saw the due row marked △ rather than empty, so it did not count the row as
    // bought. The row was then sent in the same tick.
    EXPECT_EQ(marksJudged, std::vector<std::string>{"△"});
    EXPECT_EQ(list.Row(1)[bets::Mark], bets::kSent);
    EXPECT_EQ(sent, (std::vector<std::vector<std::string>>{{"1 100"}}));
}

TEST_F(SchedulerTest, TheLossRuleHoldsEveryRowThatWouldPassTheLimit) {
    settings.MinCheck = 1;
    settings.MoneyMin = 10000;
    // −9,500 less the first row's 500 already reaches −10,000, and both rows stay held.
    dayPL = -9500;
    list.Add(timed("1", "", "500"));
    list.Add(timed("2", "", "300"));
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    scheduler->Tick();
    EXPECT_EQ(marks(), (std::vector<std::string>{"△", "△"}));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dayDates, std::vector<std::string>{"20081225"});

    // A smaller loss lets the first row go; the second would pass the limit.
    dayPL = -9300;
    scheduler->Tick();
    EXPECT_EQ(marks(), (std::vector<std::string>{"○", "△"}));
}

TEST_F(SchedulerTest, TheStopRuleReadsTheAccountsAndStopsTheDay) {
    struct Case {
        int minCheck, maxCheck, moneyStop;
        long long listPL, accountPL;
        bool renewed;
        std::string panel4;
        bool stops;
    };
    // Case 2 sets MoneyStop, which shows the panel text but does not stop. Case 3 shows that an
    // account figure disagreeing with the list gives the account check instead of a stop. Case 4
    // has no renewed balance and falls back on the list's figure. Case 5 goes past the 20,000
    // profit limit.
    const Case cases[] = {
        {1, 0, 0, -12000, -11000, true, "損失停止", true},
        {1, 0, 1, -12000, -11000, true, "損失停止", false},  // "停止しない"
        {1, 0, 0, -12000, -5000, true, "口座確認", false},   // the account says otherwise
        {1, 0, 0, -12000, 0, false, "損失停止", true},       // no balance: the list's figure
        {0, 1, 0, 25000, 30000, true, "利益停止", true},
    };
    for (const Case& c : cases) {
        settings.MinCheck = c.minCheck;
        settings.MaxCheck = c.maxCheck;
        settings.MoneyStop = c.moneyStop;
        settings.MoneyMin = 10000;
        settings.MoneyMax = 20000;
        results.pl = c.listPL;
        balancePL = c.accountPL;
        balanceRenewed = c.renewed;
        list.Clear();
        list.Add(timed("1", "15:30"));
        // Row 1 is sent with a 15:30 post, so its results are due at 15:40. The 15:41 tick
        // therefore runs the stop rule, while the untimed row 2 is due in that same tick.
        list.Row(1)[bets::Mark] = bets::kSent;
        list.Row(1)[bets::PostTime] = "15:30";
        list.Add(timed("2", ""));
        sent.clear();
        setNow(at(15, 41));
        ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
        scheduler->Tick();
        EXPECT_EQ(panels[4], c.panel4) << c.listPL << " " << c.accountPL;
        EXPECT_EQ(sendStop, c.stops) << c.panel4;
        EXPECT_TRUE(sent.empty()) << "no row goes in the tick of the stop rule";
        scheduler->Send_End();
    }
}

TEST_F(SchedulerTest, TheStopFlagEndsTheSendMode) {
    list.Add(timed("1", "15:30"));
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    // Setting the stop flag before the first tick ends the send mode without any submission.
    sendStop = true;
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Idle);
    EXPECT_EQ(panels[5], kSendStoppedText);
    EXPECT_TRUE(sent.empty());
}

TEST_F(SchedulerTest, StartNeedsRowsAndReusesTodaysMeetingInformation) {
    EXPECT_FALSE(scheduler->Send_Start(kModeBulk));
    EXPECT_EQ(errors, std::vector<std::string>{std::string(kNoBetsText)});
    EXPECT_EQ(scheduler->state(), State::Idle);

    list.Add(timed("1", ""));
    setNow(at(11, 0));
    // Written at 10:05, after the betting day began, so starting reloads the schedule instead of
    // signing in.
    written = at(10, 5);
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(signIns.empty());
    written = at(9, 55);  // before the betting day: read again
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    EXPECT_EQ(signIns, std::vector<int>{0});
}

TEST_F(SchedulerTest, TheMiddayRefreshReadsTheMeetingsOnce) {
    list.Add(timed("1", "15:30"));
    // The schedule was written at 10:05. The 12:30 tick signs in once, and once the refresh has
    // written the file at 12:30:40, the next tick does not sign in again.
    written = at(10, 5);
    ASSERT_TRUE(scheduler->Send_Start(kModeBulk));
    setNow(at(12, 30, 10));
    scheduler->Tick();
    EXPECT_EQ(signIns, std::vector<int>{0});
    written = at(12, 30, 40);  // the refresh wrote the file
    setNow(at(12, 31, 0));
    scheduler->Tick();
    EXPECT_EQ(signIns, std::vector<int>{0});
}

TEST_F(SchedulerTest, ReservationCountsDownToTheSendMode) {
    // The date is given as yy/mm/dd, with the hour and the minute as separate texts. Any of them
    // left empty is refused below.
    const ReservationChoice full{"08/12/25", "15", "00"};
    EXPECT_FALSE(scheduler->Reserve(Reservation::Bulk, full));
    EXPECT_EQ(warnings, std::vector<std::string>{std::string(kNoBetsText)});

    list.Add(timed("1", "17:00"));
    for (const ReservationChoice& incomplete :
         {ReservationChoice{"", "15", "00"}, ReservationChoice{"08/12/25", "", "00"},
          ReservationChoice{"08/12/25", "15", ""}}) {
        EXPECT_FALSE(scheduler->Reserve(Reservation::Force, incomplete));
        EXPECT_EQ(warnings.back(), kReservationErrorText);
        EXPECT_EQ(scheduler->state(), State::Idle);
    }

    setNow(at(14, 58, 30));
    ASSERT_TRUE(scheduler->Reserve(Reservation::Force, full));
    EXPECT_EQ(scheduler->state(), State::Reservation);
    EXPECT_EQ(panels[1], kReservationText);
    EXPECT_EQ(timers, (std::array<bool, 3>{false, true, false}));
    scheduler->Tick();
    // From 14:58:30 to 15:00:00 is 1 minute 30 seconds, shown as hh:mm:ss.
    EXPECT_EQ(panels[1], "残り 00:01:30");
    setNow(at(15, 0, 0));
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Sending);
    EXPECT_EQ(scheduler->mode(), kModeForce);

    // Cancelling while in the sending state sets the stop flag, and the next tick then ends the
    // send mode.
    EXPECT_TRUE(scheduler->Reserve(Reservation::Cancel, {}));
    EXPECT_TRUE(sendStop);
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Idle);

    // Called off during the countdown, the reservation never starts.
    setNow(at(15, 10));
    ASSERT_TRUE(scheduler->Reserve(Reservation::Bulk, {"08/12/25", "15", "20"}));
    EXPECT_TRUE(scheduler->Reserve(Reservation::Cancel, {}));
    EXPECT_EQ(scheduler->state(), State::Idle);
    EXPECT_EQ(panels[5], kSendStoppedText);
    setNow(at(15, 20));
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Idle);
}

TEST_F(SchedulerTest, TenSecondsLaterStartsAfterTheWait) {
    list.Add(timed("1", ""));
    setNow(at(11, 0, 0));
    ASSERT_TRUE(scheduler->Reserve(Reservation::InTenSeconds, {}));
    EXPECT_EQ(scheduler->ReservedAt(), at(11, 0, 10));
    // The test does not move the clock here. The host's wait callback, which advances now, is the
    // only thing that can carry the tick past the ten seconds.
    scheduler->Tick();
    EXPECT_EQ(scheduler->state(), State::Sending);
    EXPECT_EQ(scheduler->mode(), kModeForce);
}

TEST_F(SchedulerTest, TheWatcherReadsEachNewOrRewrittenBetFileOfTheDay) {
    // These settings switch the watcher on before StartFileWatch takes its starting point.
    settings.BetFile = 1;
    settings.BetStart = 1;
    scheduler->StartFileWatch();
    const std::string folder = settings.BetDir;
    auto write = [&](const std::string& name) {
        std::ofstream(folder + name) << "大井 1R 単勝 1 100\r\n";
    };
    // File times can be coarse: make sure a new write is later than the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The name is today's yymmdd followed by a number. The other two files, one for another day
    // and one with another extension, are ignored.
    write("08122501.bet");
    write("08122401.bet");  // another day
    write("08122502.csv");  // not a bet file
    scheduler->Tick();
    EXPECT_EQ(filesRead, std::vector<std::string>{"08122501.bet"});
    // Reading the file starts the bulk send at once, because the stub's row has no time, and
    // restores the window once.
    EXPECT_EQ(modes, std::vector<int>{kModeBulk});
    EXPECT_EQ(restores, 1);
    scheduler->Tick();
    EXPECT_EQ(filesRead.size(), 1u);  // nothing new

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write("08122501.bet");  // written again: replaces the list again
    scheduler->Tick();
    EXPECT_EQ(filesRead, (std::vector<std::string>{"08122501.bet", "08122501.bet"}));

    // In the send mode the watcher rests.
    ASSERT_TRUE(scheduler->Send_Start(kModeSend));
    // Starting the send mode switches the watcher's timer off, so File_Tick then reads nothing
    // new.
    EXPECT_EQ(timers, (std::array<bool, 3>{true, false, false}));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write("08122503.bet");
    scheduler->File_Tick();
    EXPECT_EQ(filesRead.size(), 2u);
}
