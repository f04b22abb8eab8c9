#pragma once
// The report of a replay: every row of the bet file on every day (what was
// sent, at which odds, the outcome and the payout), the figures of each day
// and of all of them (purchase, payouts, refunds, hit rate, return rate,
// longest losing run, largest drawdown) and the cumulative profit and loss
// bet by bet. Money in whole yen, rates in integer per mille.
#include <ostream>
#include <string>
#include <vector>

#include "navigator/accounting/money.h"

namespace replay {

// What became of a row of the bet file on a day.
enum class RowState {
    Bought,      // accepted by the service
    Refused,     // on the receipt, refused
    NotEntered,  // its race had started
    NotSent,     // "×" by the odds conditions or the times, "〆" by the stop rule
    Held,        // "△" at the end of the day: held back or waiting
    Left,        // never due (no time to send by, or the day ended first)
};

struct RowReport {
    int row = 0;  // from 1
    std::string venue, race, type, numbers, method;
    RowState state = RowState::Left;
    std::string mark;     // the send mark at the end of the day
    std::string time;     // "hh:mm" sent
    std::string odds;     // the odds it was sent at
    long long stake = 0;  // yen
    std::string outcome;  // bought rows: "的中", "-", "返還", or "" when not judged
    std::string amount;   // the payout per 100 yen of a hit
    accounting::PnlFigures money;
    std::string reason;  // why it was refused, not entered or not sent
    int post = -1;       // the race's post minute (orders the settlements)
};

struct Figures {
    accounting::PnlFigures money;
    int bets = 0;  // bought
    int hits = 0;
    int refunds = 0;
    int lost = 0;
    int unjudged = 0;
    int longestLosingRun = 0;  // lost bets in a row, refunds passed over
    long long drawdown = 0;    // the largest fall of the cumulative P&L from a high
    // Hits of the judged bets (refunds apart) and payouts and refunds of
    // the purchase, in per mille rounded half up; -1 without a base.
    long HitRate() const;
    long ReturnRate() const;
};

struct DayReport {
    std::string date;  // yyyymmdd
    std::vector<RowReport> rows;
    Figures figures;
    // The day's money as its bet log and payout lists give it (the figures
    // take it); rows bought whose money differs from it are told in notes.
    accounting::PnlFigures logged;
    std::vector<std::string> notes;
};

struct CurvePoint {
    std::string date;
    int minute = 0;    // the race's post
    long long pl = 0;  // cumulative, yen
};

struct Report {
    std::vector<DayReport> days;
    Figures total;
    std::vector<CurvePoint> curve;
    std::vector<std::string> problems;  // days that could not be replayed
};

// Works out each day's figures from its rows, the totals and the curve:
// the bought rows settle in the order of their races' post times, the days
// in date order.
void Summarise(Report& report);

// "87.5%"; "-" for -1.
std::string Percent(long perMille);
std::string StateText(RowState state);

// The report as text: the totals, each day's figures and its rows.
void WriteText(const Report& report, std::ostream& out);
// The rows and the days as CSV tables (UTF-8, a header row).
void WriteRowsCsv(const Report& report, std::ostream& out);
void WriteDaysCsv(const Report& report, std::ostream& out);

}  // namespace replay
