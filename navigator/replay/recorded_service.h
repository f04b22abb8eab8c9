#pragma once
// The service of a recorded day, as far as a vote goes: it takes the rows
// the scheduler sends, decides each bet as the service decides it at that
// moment, and gives the receipt that goes into the day's bet log. The
// figures of the day then come from the bet log and the payout lists, as
// they do after a real vote.
//
// A row of a race that has started is not entered ("×", not on the
// receipt), as the submission does. The others go on one receipt: "○"
// accepted, "×" refused when sales have closed (the post minute), the bet
// type is not sold (brackets of a race without them), the numbers are not
// the race's, a horse is out in the odds current at that moment, a bracket
// has no runner left, or the stake is not whole hundreds of 100 to
// 9,999,900 yen. There is no purchase limit.
#include <string>
#include <vector>

#include "navigator/accounting/bet_log.h"
#include "navigator/bets/bet_list.h"

namespace replay {

class DayStage;

// What became of one row sent.
struct Sent {
    int row = 0;          // from 1
    std::string time;     // "hh:mm" of the vote
    std::string odds;     // the row's odds when it was sent
    long long stake = 0;  // yen
    bool accepted = false;
    std::string reason;   // why it was refused or not entered
    std::string receipt;  // the receipt number; "" when not entered
};

class RecordedService {
  public:
    // The stage and the log folder outlive the object.
    RecordedService(const DayStage& stage, std::string logFolder)
        : stage_(stage), logFolder_(std::move(logFolder)) {}

    // Votes the rows whose send mark is empty at the clock's moment, marks
    // them and logs the receipt. Returns what became of each.
    std::vector<Sent> Vote(bets::BetList& list);

    const std::vector<Sent>& AllSent() const { return sent_; }
    int Receipts() const { return receipts_; }
    // Log lines that could not be written.
    const std::vector<std::string>& Problems() const { return problems_; }

  private:
    std::string refusal(const bets::BetRow& row, int minute) const;

    const DayStage& stage_;
    std::string logFolder_;
    std::vector<Sent> sent_;
    std::vector<std::string> problems_;
    int receipts_ = 0;
};

// The bet of a row as the receipt shows it.
accounting::LogBet ReceiptBet(const bets::BetRow& row, int line, bool accepted);

}  // namespace replay
