/*
 * Runs the timed sending of the bet list. Tick calls the send, reservation and file-watch ticks
 * for whichever timers setTimers has turned on. Send_Start refreshes or reloads the meeting
 * information and starts the send timer. Each Send_Tick then finds the due rows (post time minus
 * the BetTime lead), marks rows whose race has closed, judges results, applies the loss and profit
 * stops, and calls the host's betSend. Reserve arms a countdown that calls Send_Start at the
 * chosen minute, and File_Tick picks up new .bet files. The host callbacks do all window and
 * browser work, and SchedulerSteps supplies odds, stake rules and result figures.
 */
#include "navigator/automation/scheduler.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "navigator/accounting/bet_pay.h"
#include "navigator/accounting/log_pnl.h"
#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_edit.h"
#include "navigator/bets/bet_file.h"
#include "navigator/bets/bet_odds.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"

namespace automation {

namespace {

namespace fs = std::filesystem;

// The betting day and the midday refresh of the meeting information.
constexpr int kDayStart = 10 * 3600, kDayEnd = 21 * 3600;
// 12:30 and 12:31 as minutes of the day: the midday refresh may happen in either of these two
// minutes.
constexpr int kMiddayFrom = 12 * 60 + 30, kMiddayTo = 12 * 60 + 31;  // minutes
// 12:30:30 in seconds. A file written after this needs no midday refresh.
constexpr int kMiddayFileAge = 12 * 3600 + 30 * 60 + 30;             // seconds
constexpr int kResultDelay = 10;                                     // minutes after post

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

LocalTime localOf(clock_::TimePoint t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int secondsOfDay(const LocalTime& t) {
    return t.hour * 3600 + t.minute * 60 + t.second;
}

bool sameDay(const LocalTime& a, const LocalTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Reads only the leading digits: "12/" gives 12, and text that does not start with a digit gives
// -1.
int number(std::string_view text) {
    int n = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        any = true;
    }
    return any ? n : -1;
}

// "yyyymmdd" → parts; false when it is not one.
bool dateParts(std::string_view date, int& y, int& m, int& d) {
    if (date.size() != 8) return false;
    y = number(date.substr(0, 4));
    m = number(date.substr(4, 2));
    d = number(date.substr(6, 2));
    // Any day up to 31 passes whatever the month.
    return y > 0 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

// Sets `mark` to `moment` when it is empty, later than the moment, or
// already passed.
void keepEarliest(std::string& mark, const std::string& moment, const std::string& now) {
    // A mark at or before now counts as passed. For example, a mark of 10:30 at 10:45 is replaced
    // by a moment of 11:00, while a mark of 10:50 would keep 10:50 against 11:00.
    if (mark.empty() || mark > moment || mark <= now) mark = moment;
}

}  // namespace

// For example, post "14:05" with minutesBefore 3 gives 14:02. A negative minutesBefore gives a
// later moment, which is how the closing moment (-1) and the result check (-10) are found.
std::string DueMoment(std::string_view date, std::string_view hhmm, int minutesBefore) {
    const int minutes = schedule::MinutesOf(hhmm);
    int y = 0, m = 0, d = 0;
    if (minutes < 0 || !dateParts(date, y, m, d)) return "";
    const clock_::TimePoint t =
        clock_::MakeLocal(y, m, d, minutes / 60, minutes % 60) - std::chrono::minutes(minutesBefore);
    return clock_::YyyymmddHhmm(t);
}

// The lambdas capture settings and schedule by reference, so both must outlive the returned steps.
SchedulerSteps DefaultSteps(const 設定::Settings& settings,
                            const schedule::MeetingSchedule& schedule) {
    SchedulerSteps s;
    s.oddsLookup = [&settings, &schedule](bets::BetList& list) {
        bets::BetOdds(schedule, bets::OddsConditionsOf(settings)).Ninki_Odds(list);
    };
    s.stakes = [](bets::BetList& list) { return BET編集::ApplyStakeRules(list); };
    s.results = [&settings, &schedule](bets::BetList& list) {
        SchedulerSteps::Results r;
        // With no meetings or no rows, the results are all zero and the panels stay empty.
        if (schedule.Count() == 0 || list.Empty()) return r;
        accounting::BetPay pay(accounting::PayOptions::From(settings));
        pay.Seiseki(list);
        r.pl = pay.PL();
        r.decided = pay.BetCount();
        r.panel5 = pay.Figures().Panel5();
        r.panel6 = pay.Figures().Panel6();
        r.panel7 = pay.Figures().Panel7();
        return r;
    };
    s.dayPL = [&settings, &schedule](const std::string& date) {
        accounting::BetLog log(settings.LogDir, settings.OdzDir);
        log.Soneki(schedule, date);
        return log.PL();
    };
    return s;
}

Scheduler::Scheduler(bets::BetList& list, const 設定::Settings& settings,
                     const schedule::MeetingSchedule& schedule, SchedulerHost host,
                     SchedulerSteps steps)
    : list_(list),
      settings_(settings),
      schedule_(schedule),
      host_(std::move(host)),
      steps_(std::move(steps)) {}

void Scheduler::setTimers(bool send, bool reservation, bool file) {
    sendTimer_ = send;
    reservationTimer_ = reservation;
    fileTimer_ = file;
    // When both flags are set, Sending wins over Reservation.
    state_ = send ? State::Sending : reservation ? State::Reservation : State::Idle;
    host_.timers(send, reservation, file);
}

// With no meetings, the date is today at the time of the call.
std::string Scheduler::firstMeetingDate() const {
    return schedule_.Count() > 0 ? schedule_.At(1).date : clock_::Yyyymmdd(clock_::Now());
}

bool Scheduler::Send_Start(int mode) {
    if (list_.Empty()) {
        host_.error(std::string(kNoBetsText));
        return false;
    }
    mode_ = mode;
    host_.panel(4, "");
    host_.panel(5, "");
    host_.setSendStop(false);
    // Emptied marks make the first tick go through every row.
    nextDue_.clear();
    nextResult_.clear();
    if (host_.runMinimised && host_.runMinimised()) host_.minimise();

    if (host_.deposits()) host_.wait(3000);

    // The meeting information of today's betting day is reused; anything
    // older is read again from the service.
    const clock_::TimePoint now = clock_::Now();
    const std::optional<clock_::TimePoint> written = host_.scheduleWritten();
    bool fresh = false;
    // Fresh only when the information was written today between 10:00 and 21:00.
    if (written) {
        const LocalTime w = localOf(*written), n = localOf(now);
        fresh = sameDay(w, n) && secondsOfDay(w) >= kDayStart && secondsOfDay(w) <= kDayEnd;
    }
    if (fresh) {
        host_.reloadSchedule();
    } else {
        // Without an account callback, account 0 signs in.
        host_.signIn(host_.account ? host_.account() : 0);
    }
    開催::Bet_Times(list_, schedule_);
    if (host_.markFromVotes) host_.markFromVotes();
    if (host_.listChanged) host_.listChanged();

    host_.panel(1, std::string(kWaitingText));
    // Panel 1 shows the waiting text before the timer starts, and the first Send_Tick comes on a
    // later Tick.
    setTimers(true, false, false);
    return true;
}

void Scheduler::Send_End() {
    const bool watch = settings_.BetFile != 0;
    // Starting the watch at now means .bet files written before the send mode ended are not read.
    if (watch) lastFileTime_ = fs::file_time_type::clock::now();
    setTimers(false, false, watch);
    host_.panel(1, std::string(kSendModeText));
    if (host_.sendStop()) host_.panel(5, std::string(kSendStoppedText));
}

void Scheduler::Send_Tick() {
    if (!sendTimer_) return;
    const accounting::PayOptions limits = accounting::PayOptions::From(settings_);
    const long long lossLimit = limits.lossLimit, profitTarget = limits.profitTarget;
    const bool minCheck = settings_.MinCheck != 0, maxCheck = settings_.MaxCheck != 0;
    const bool babaStop = settings_.BabaStop != 0;
    // Rows are due up to 30 minutes before their time.
    const int lead = std::clamp(settings_.BetTime, 0, 30);

    // The tick goes on after this: rows are still marked and results judged, but the stop flag
    // keeps betSend from being called below.
    if (host_.sendStop()) Send_End();

    clock_::TimePoint now = clock_::Now();
    LocalTime local = localOf(now);

    // Midday: the meeting information is read again once, for changed post
    // times, unless the file was written after 12:30:30.
    const int minuteOfDay = local.hour * 60 + local.minute;
    if (minuteOfDay >= kMiddayFrom && minuteOfDay <= kMiddayTo) {
        if (const std::optional<clock_::TimePoint> written = host_.scheduleWritten()) {
            const LocalTime w = localOf(*written);
            // Information from an earlier day counts as old when it was written before now. From
            // today, it counts as old when written before 12:30:30, so a refresh done in the first
            // minute leaves the second minute with nothing to do.
            const bool olderToday =
                !sameDay(w, local) ? *written < now : secondsOfDay(w) < kMiddayFileAge;
            if (olderToday) {
                host_.signIn(0);
                開催::Bet_Times(list_, schedule_);
                if (host_.listChanged) host_.listChanged();
                now = clock_::Now();
                local = localOf(now);
            }
        }
    }

    const std::string nowText = clock_::YyyymmddHhmm(now);
    // Outside 10:00–21:00 the send mode ends.
    const bool dayOver = secondsOfDay(local) < kDayStart || secondsOfDay(local) > kDayEnd;

    // Nothing is due before both marks: the tick costs nothing.
    if (!nextDue_.empty() && !nextResult_.empty() && nowText < nextDue_ &&
        nowText < nextResult_) {
        if (dayOver && sendTimer_) Send_End();
        return;
    }

    const std::string date = firstMeetingDate();
    bool anyDue = false;
    int closedUnsent = 0;
    for (bets::BetRow& row : list_.Rows()) {
        std::string& mark = row[bets::Mark];
        if (!mark.empty() && mark != bets::kWaiting) continue;
        const std::string& time = row[bets::Time];
        // A row without a time is due now.
        const std::string due = time.empty() ? nowText : DueMoment(date, time, lead);
        if (due.empty()) continue;  // no time to send by: left as it is
        // A row still unsent a minute after its post time (a submission
        // that failed until then, a restart after it) can no longer be
        // bought: "×", so that the results never count it as bought.
        const std::string& post = row[bets::PostTime].empty() ? time : row[bets::PostTime];
        // Only empty marks are closed this way; a waiting row keeps its mark. For example, post
        // 15:40 gives a closing moment of 15:41, and from that minute on the row is marked
        // not-to-send.
        if (!post.empty() && mark.empty()) {
            const std::string closed = DueMoment(date, post, -1);
            if (!closed.empty() && closed <= nowText) {
                mark = bets::kNotToSend;
                ++closedUnsent;
                continue;
            }
        }
        // An emptied mark is what the submission sends. A row not yet due waits and may lower
        // nextDue_.
        if (due <= nowText) {
            mark.clear();
            anyDue = true;
        } else {
            mark = bets::kWaiting;
            keepEarliest(nextDue_, due, nowText);
        }
    }

    if (closedUnsent > 0) {
        host_.panel(1, std::string(kClosedUnsentText) + std::to_string(closedUnsent) + "件");
        if (host_.listChanged) host_.listChanged();
    }

    bool checkCome = false;
    for (const bets::BetRow& row : list_.Rows()) {
        // Rows that were sent but have no hit yet are checked 10 minutes after their post time. A
        // row without a post time gives an empty moment and is skipped.
        if (row[bets::Mark] != bets::kSent || !row[bets::Hit].empty()) continue;
        const std::string check = DueMoment(date, row[bets::PostTime], -kResultDelay);
        if (check.empty()) continue;
        if (check <= nowText) {
            checkCome = true;
        } else {
            keepEarliest(nextResult_, check, nowText);
        }
    }

    // Judging the results marks an unmarked row of a race that has its
    // result as bought ("○"): rows still to be sent are kept out of it, so
    // that a row whose submission failed is never counted as bought.
    std::vector<size_t> unsent;
    for (size_t i = 0; i < list_.Rows().size(); ++i) {
        std::string& mark = list_.Rows()[i][bets::Mark];
        if (!mark.empty()) continue;
        mark = bets::kWaiting;
        unsent.push_back(i);
    }
    const SchedulerSteps::Results results = steps_.results(list_);
    for (size_t i : unsent) {
        std::string& mark = list_.Rows()[i][bets::Mark];
        // Only marks still waiting are emptied again, so a mark the judging wrote stays. Rows that
        // were already waiting before were never in the unsent list.
        if (mark == bets::kWaiting) mark.clear();
    }
    if (!results.panel5.empty()) host_.panel(5, results.panel5);
    if (!results.panel6.empty()) host_.panel(6, results.panel6);
    if (!results.panel7.empty()) host_.panel(7, results.panel7);
    if (host_.listChanged) host_.listChanged();
    long long pl = results.pl;

    bool sendNothing = false;
    // The stops are looked at only in a tick where a result check came: a loss stop when the
    // profit has fallen to lossLimit or below, a profit stop when it has reached profitTarget.
    if (checkCome && !babaStop && (minCheck || maxCheck) &&
        ((minCheck && lossLimit >= pl) || (maxCheck && pl >= profitTarget))) {
        host_.panel(4, std::string(kAccountCheckText));
        // The accounts' own figures decide: the list may not hold every bet
        // of the day.
        if (host_.loginCheck(0)) {
            pl = host_.balancePL(0);
            for (int account = 1; account <= 2; ++account)
                if (host_.loginCheck(account)) pl += host_.balancePL(account);
        }
        host_.closeBrowser();
        if (minCheck && lossLimit >= pl) {
            // With MoneyStop 0 the stop flag ends sending. Otherwise only this tick sends nothing,
            // and later checks decide again.
            if (settings_.MoneyStop == 0) host_.setSendStop(true);
            host_.panel(4, std::string(kLossStopText));
        }
        if (maxCheck && pl >= profitTarget) {
            if (settings_.MoneyStop == 0) host_.setSendStop(true);
            host_.panel(4, std::string(kProfitStopText));
        }
        sendNothing = true;
    }

    if (!sendNothing &&
        (list_.Empty() || results.decided == list_.Count() || host_.sendStop())) {
        if (sendTimer_) Send_End();
        sendNothing = true;
    }

    // With nothing due and no check, these modes give up the browser until the next due row.
    if (!sendNothing && !anyDue && !checkCome &&
        (mode_ == kModeForce || mode_ == kModeBulk || mode_ == kModeTest))
        host_.closeBrowser();

    if (!sendNothing && anyDue) {
        bool send = true;
        if (!checkCome) {
            // When a check came this tick, the stops above have already run, so holdRule is
            // skipped and the submission is called.
            if (!babaStop && (minCheck || maxCheck)) holdRule(lossLimit, profitTarget);
            send = std::any_of(list_.Rows().begin(), list_.Rows().end(),
                               [](const bets::BetRow& r) { return r[bets::Mark].empty(); });
        }
        if (send) {
            // Odds are looked up before the stake rules run, and both happen before the submission
            // reads the rows.
            steps_.oddsLookup(list_);
            if (const std::string problem = steps_.stakes(list_); !problem.empty())
                host_.panel(1, problem);
            if (host_.listChanged) host_.listChanged();
            host_.panel(1, std::string(kSendStartedText));
            host_.betSend(mode_);
            host_.panel(1, std::string(kVoteEndedText));
            if (host_.listChanged) host_.listChanged();
            // Rows the submission could not send (an error page, the
            // service out of service) are tried again from the next minute
            // while their race is on sale, not only at the next row's time.
            if (std::any_of(list_.Rows().begin(), list_.Rows().end(),
                            [](const bets::BetRow& r) { return r[bets::Mark].empty(); }))
                nextDue_ = clock_::YyyymmddHhmm(now + std::chrono::minutes(1));
            // Send and Confirm modes end after one submission. Force and Bulk keep the timer and
            // free the browser.
            if (mode_ == kModeSend || mode_ == kModeConfirm) {
                if (sendTimer_) Send_End();
            } else if (mode_ == kModeForce || mode_ == kModeBulk) {
                host_.closeBrowser();
            }
        }
    }

    // The day's end is checked again after the submission, which can take minutes.
    if (sendTimer_) {
        const LocalTime after = localOf(clock_::Now());
        if (secondsOfDay(after) < kDayStart || secondsOfDay(after) > kDayEnd) Send_End();
    }
}

// Goes through the unsent rows in list order with a running sum of their stakes, and holds a row
// when the day's profit minus that sum reaches a limit. For example, with a loss limit of -5000, a
// day at -3000 and stakes 1000, 1500 and 500, the first row is sent (-4000) and the second (-5500)
// and third (-6000) are held.
void Scheduler::holdRule(long long lossLimit, long long profitTarget) {
    const bool minCheck = settings_.MinCheck != 0, maxCheck = settings_.MaxCheck != 0;
    const long long day = steps_.dayPL(firstMeetingDate());
    long long sum = 0;
    for (bets::BetRow& row : list_.Rows()) {
        if (!row[bets::Mark].empty()) continue;
        sum += bets::StakeOf(row[bets::Stake]);
        if ((minCheck && lossLimit >= day - sum) || (maxCheck && day - sum >= profitTarget))
            row[bets::Mark] = bets::kWaiting;
    }
}

bool Scheduler::Reserve(Reservation item, const ReservationChoice& choice) {
    if (item == Reservation::Cancel) {
        host_.setSendStop(true);
        // A countdown still running is called off too: it would otherwise
        // clear the flag again when it starts the send mode.
        if (state_ == State::Reservation) Send_End();
        return true;
    }
    if (list_.Empty()) {
        host_.warning(std::string(kNoBetsText));
        return false;
    }
    const int mode = item == Reservation::Bulk ? kModeBulk : kModeForce;
    clock_::TimePoint moment;
    if (item == Reservation::InTenSeconds) {
        // Blocks for ten waits of one second before the moment is taken.
        for (int i = 0; i < 10; ++i) host_.wait(1000);
        moment = clock_::Now();
    } else {
        // "yy/mm/dd", "hh", "mm"
        const int yy = number(choice.date), hour = number(choice.hour),
                  minute = number(choice.minute);
        // yy is read from the start of the text, as number stops at the first '/'.
        const bool dateOk = choice.date.size() == 8 && choice.date[2] == '/' &&
                            choice.date[5] == '/' && yy >= 0;
        const int month = dateOk ? number(std::string_view(choice.date).substr(3, 2)) : -1;
        const int day = dateOk ? number(std::string_view(choice.date).substr(6, 2)) : -1;
        if (!dateOk || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
            hour > 23 || minute < 0 || minute > 59) {
            host_.warning(std::string(kReservationErrorText));
            return false;
        }
        // A moment already passed is accepted; the first countdown tick then starts sending.
        moment = clock_::MakeLocal(2000 + yy, month, day, hour, minute);
    }
    mode_ = mode;
    reservedAt_ = moment;
    setTimers(false, true, false);
    host_.restore();
    host_.panel(1, std::string(kReservationText));
    return true;
}

void Scheduler::Yoyaku_Tick() {
    if (!reservationTimer_) return;
    const clock_::TimePoint now = clock_::Now();
    const long long left = std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::seconds>(reservedAt_ - now).count());
    char text[32];
    // Hours are shown modulo 24, so a wait of a day or more shows only the remaining hours.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", left / 3600 % 24, left / 60 % 60,
                  left % 60);
    host_.panel(1, std::string(kRemainingText) + text);
    // Compared by the minute, as the moment was chosen.
    if (clock_::YyyymmddHhmm(now).substr(2) >= clock_::YyyymmddHhmm(reservedAt_).substr(2))
        Send_Start(mode_);
}

void Scheduler::StartFileWatch() {
    // Only .bet files written after this moment are read.
    lastFileTime_ = fs::file_time_type::clock::now();
    setTimers(false, false, true);
}

void Scheduler::File_Tick() {
    if (!fileTimer_ || settings_.BetFile == 0) return;
    const std::string prefix = BET読込::DateText(schedule_);
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(settings_.BetDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only regular files named with the schedule's date prefix and ending in ".bet" are taken.
        if (name.size() >= prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".bet") == 0 && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec) return;  // the folder cannot be read: the next tick tries again
    // Sorting by name makes several new files load in name order within one tick.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const fs::file_time_type written = fs::last_write_time(file, ec);
        if (ec) return;
        if (written <= lastFileTime_) continue;
        // Seen now, whatever the reading gives: a broken file is told once,
        // not every second.
        lastFileTime_ = written;
        if (!host_.readBetFile(file.string())) continue;
        host_.restore();
        // With BetStart set, each new file is sent at once in bulk mode through the host.
        if (settings_.BetStart != 0) host_.betSend(kModeBulk);
    }
}

void Scheduler::Close() {
    host_.setSendStop(true);
    // Turning every timer off ends all three ticks.
    setTimers(false, false, false);
}

void Scheduler::Tick() {
    // The send step runs first, so a reservation that starts sending in this tick has its first
    // send tick on the next Tick.
    if (sendTimer_) Send_Tick();
    if (reservationTimer_) Yoyaku_Tick();
    if (fileTimer_) File_Tick();
}

}  // namespace automation
