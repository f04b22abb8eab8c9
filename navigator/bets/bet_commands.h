#pragma once
// The basic commands on the bet list: the total of the status bar, the edit
// menu's stakes, deleting and checking, and the completion of the rows'
// times from the meeting schedule.
#include <functional>
#include <string>

#include "navigator/bets/bet_list.h"

namespace schedule {
class MeetingSchedule;
}

namespace bets {
// A step that works on the whole list and is provided by another part of
// the navigator: the odds lookup with its conditions (`Ninki_Odds`), the
// plain odds fill (`Odds_Fill`), the result calculation. An empty function
// does nothing.
using ListStep = std::function<void(BetList&)>;
}  // namespace bets

namespace BET読込 {

// Recomputes the total and returns the text of status-bar panel 4 (see
// bets::TotalText); with the setting "BetOdds" on, runs the plain odds fill
// over the list (`bets::OddsFillStep`, bet_odds.h).
std::string Bet_Total(bets::BetList& list, bool betOdds, const bets::ListStep& oddsFill);

// The edit menu items by index: 0..4 the stakes 100..500 for every checked
// or selected row (its check mark goes), 6 "行取消" deletes the checked rows,
// 7 "全取消" empties the list, 9 "全選択" checks every row, 10 "全解除"
// unchecks every row. True when the item changed stakes or rows (the caller
// then runs Bet_Total); other indexes do nothing.
bool Bet_Edit(bets::BetList& list, int item);

}  // namespace BET読込

namespace 開催 {

// Completes the time columns from the meeting schedule: a row timed "自動"
// gets its race's post time (and "×" when that is already past today), every
// row of a known race gets its post time in column 15, and a row still
// "自動" afterwards (no such race) gets "×". Nothing without meetings or rows.
void Bet_Times(bets::BetList& list, const schedule::MeetingSchedule& schedule);

}  // namespace 開催
