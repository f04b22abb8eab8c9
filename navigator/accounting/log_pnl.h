#pragma once
// The day's purchase, payouts and profit and loss from the bet log (class
// BetLog), for the total stop rule of the scheduler and the bet report:
// every accepted bet of every receipt is judged against its meeting's
// payout list (".pay").
#include <string>
#include <string_view>
#include <vector>

#include "navigator/accounting/money.h"
#include "navigator/accounting/notes.h"
#include "navigator/accounting/race_result.h"

namespace schedule {
class MeetingSchedule;
}

namespace accounting {

struct LoggedBet {
    int slot = 0;
    std::string mark;  // "○" accepted, "×" refused
    std::string venue, race, type, selection, method;
    std::string combo;  // UmaNo: the selection in display form
    std::string meeting;  // the meeting key of the race bet on (大井20240105)
    int raceNo = 0;       // 0 when the race field holds none
    long long stake = 0;
    Outcome outcome = Outcome::Unjudged;  // Lost for a refused bet
    bool refused = false;
    std::string amount;    // Hit: payout per 100 yen as shown
    long long payout = 0;  // Hit: payout; Refunded: the stake
    std::string reason;    // Unjudged: why
};

struct LoggedReceipt {
    int line = 0;  // line of the file
    std::string time, number;
    int account = 0;
    PnlFigures figures;           // purchase: the receipt's total
    std::vector<LoggedBet> bets;  // the slots that hold a bet
};

class BetLog {
  public:
    // Folders with trailing "/".
    BetLog(std::string logFolder, std::string oddsFolder)
        : logFolder_(std::move(logFolder)), oddsFolder_(std::move(oddsFolder)) {}

    // The day yyyymmdd: false (figures 0) when the day has no meetings or
    // its log does not exist.
    bool Soneki(const schedule::MeetingSchedule& schedule, std::string_view date);
    bool Soneki(std::string_view date);
    // The same from a log file of that day given by its path.
    bool SonekiFile(const std::string& logPath, std::string_view date);

    // Purchase (the receipts' totals), payouts of hits, refunds, yen; with
    // the status-bar panels 5 to 7.
    const PnlFigures& Figures() const { return day_; }
    long long Money() const { return day_.purchase; }
    long long Haito() const { return day_.payout; }
    long long Henkan() const { return day_.refund; }
    long long PL() const { return day_.PL(); }
    const std::vector<LoggedReceipt>& Receipts() const { return receipts_; }
    // Log lines not read and bets not judged, one line per reason.
    std::vector<std::string> Notes() const;

  private:
    const RaceResult* raceResult(const std::string& meeting, int raceNo, std::string& reason);

    std::string logFolder_, oddsFolder_;
    PnlFigures day_;
    std::vector<LoggedReceipt> receipts_;
    std::vector<std::string> logNotes_;
    NoteTally notes_{"bet"};
    // The payout lists read so far, by meeting key: per race its result or
    // what is wrong with its line.
    struct RaceEntry {
        RaceResult result;
        std::string problem;
    };
    struct Meeting {
        std::string key;
        bool found = false;
        std::vector<RaceEntry> races;
    };
    std::vector<Meeting> meetings_;
};

}  // namespace accounting
