/*
 * Implements the bet list's status-bar total, the edit menu's actions, and the completion of send
 * times from the meeting schedule. Bet_Edit's result tells the caller whether to recompute the
 * total. Bet_Times writes the Time and PostTime columns and marks rows that cannot be sent.
 */
#include "navigator/bets/bet_commands.h"

#include "shared/race/clock.h"
#include "shared/race/text.h"
#include "shared/schedule/schedule.h"

namespace BET読込 {

using namespace bets;

std::string Bet_Total(BetList& list, bool betOdds, const ListStep& oddsFill) {
    // The text is taken before the odds fill runs, so the returned total does not reflect any
    // change the fill makes.
    std::string text = TotalText(list);
    if (betOdds && oddsFill) oddsFill(list);
    return text;
}

bool Bet_Edit(BetList& list, int item) {
    if (item >= 0 && item <= 4) {
        // Item 0 gives "100" and item 4 gives "500".
        const std::string stake = std::to_string((item + 1) * 100);
        for (auto& r : list.Rows())
            if (r.checked || r.selected) {
                r[Stake] = stake;
                r.checked = false;
            }
        return true;
    }
    switch (item) {
        case 6:
            list.RemoveChecked();
            return true;
        case 7:
            list.Clear();
            return true;
        // Checking and unchecking change no stakes, so these return false and no new total is
        // needed.
        case 9:
            list.CheckAll(true);
            return false;
        case 10:
            list.CheckAll(false);
            return false;
        default:
            return false;
    }
}

}  // namespace BET読込

namespace 開催 {

using namespace bets;

void Bet_Times(BetList& list, const schedule::MeetingSchedule& schedule) {
    if (schedule.Count() == 0 || list.Empty()) return;
    const auto now = clock_::Now();
    const std::string today = clock_::Yyyymmdd(now);
    for (auto& row : list.Rows()) {
        const double r = 受渡::LeadingNumber(row[Race]);
        // The race must be a whole number from 1 to 12. Otherwise a row timed automatically is
        // marked not to send, and the schedule is not searched.
        if (r < 1 || r > 12 || r != static_cast<int>(r)) {
            if (row[Time] == kAuto) row[Mark] = std::string(kNotToSend);
            continue;
        }
        // Meetings are numbered from 1, and every meeting at the row's venue is tried. Only the
        // first match with a time sets Time, since Time is then no longer automatic, but each
        // later match overwrites PostTime.
        for (int m = 1; m <= schedule.Count(); ++m) {
            const schedule::Meeting& meeting = schedule.At(m);
            if (meeting.venue != row[Venue]) continue;
            const schedule::ScheduleRace* race = schedule.Race(m, static_cast<int>(r));
            if (!race || !race->HasTime()) continue;
            if (row[Time] == kAuto) {
                row[Time] = race->postTime;
                const int minutes = schedule::MinutesOf(race->postTime);
                // The past-time check runs only for today's meeting and a five-character "HH:MM"
                // time; other dates never get the mark here.
                if (meeting.date == today && race->postTime.size() == 5 && minutes >= 0) {
                    const auto post = clock_::MakeLocal(
                        std::stoi(today.substr(0, 4)), std::stoi(today.substr(4, 2)),
                        std::stoi(today.substr(6, 2)), minutes / 60, minutes % 60);
                    if (post < now) row[Mark] = std::string(kNotToSend);
                }
            }
            row[PostTime] = race->postTime;
        }
        // No meeting supplied a time, so the row cannot be sent automatically.
        if (row[Time] == kAuto) row[Mark] = std::string(kNotToSend);
    }
}

}  // namespace 開催
