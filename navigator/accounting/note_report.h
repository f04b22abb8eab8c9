#pragma once
// The bet report of the note-bet window: a printable statement of a day's
// bet log, receipt by receipt, with the odds of every bet, its payout or
// refund, totals per receipt and for the day, and the balance figures of
// the betting accounts. Hits, refunds and the money come from the day's
// profit and loss (BetLog), so the report and every other figure of the day
// agree yen by yen. The report only reads; the log is never written.
//
// The text is laid out in bytes of its Shift-JIS form (fixed-pitch font);
// in memory it is UTF-8 with "\n" line ends, and it ends after the last
// figure without a line end.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/accounting/money.h"

namespace accounting {

// The rules of the report (58 bytes wide).
inline constexpr int kReportWidth = 58;
// What a report always holds (the save command looks for it).
inline constexpr std::string_view kReportMark = "累計購入額";

// Where the report reads. Folders end in "/".
struct ReportSources {
    std::string logFolder, oddsFolder, programFolder;
    // The time key of the odds shown ("" for the newest snapshot).
    std::string oddsTime;
    // Accounts (2) and (3) have a user ID; account (1) always counts.
    std::array<bool, 3> accountSet{true, false, false};
};

struct BetReport {
    bool ok = false;     // the log file was there
    std::string text;    // the report
    PnlFigures figures;  // of the receipts shown
    int receipts = 0;    // receipts shown
    // Log lines not read, bets that could not be judged, figures that did
    // not fit their columns: one line each, for the window to show.
    std::vector<std::string> notes;
};

// The report of log file `logName` (a name in the log folder, such as
// "20240105.log") for receipt `k` (the k-th line of the log, 0 for all).
BetReport Bet_Report(const ReportSources& sources, const std::string& logName, int k);

// The report's file name in the log folder: "LG" + the first eight
// characters of the log's name + (k > 0) k as three digits + ".txt".
std::string ReportName(std::string_view logName, int k);

// File bytes (CP932) that are a report this system wrote: they open with
// the report's empty line and rule and hold its day total.
bool IsReportFile(std::string_view bytes);

}  // namespace accounting
