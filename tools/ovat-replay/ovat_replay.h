#pragma once
// ovat-replay: a bet file played on recorded days with the live program's
// scheduler, without any service:
//
//   ovat-replay --bets FILE.bet --days DIR|YYYYMMDD[..YYYYMMDD][,...]
//               [--home DIR] [--out DIR] [--result-delay MIN]
//
// --days DIR replays every day with race cards in the odds folder DIR (its
// year folders); dates replay those days of the odds folder of the program
// folder's settings. The settings ("Tessaro.ini" of --home DIR, else
// $OVAT_HOME, else the folder of ovat-replay; the defaults without one)
// give the odds conditions, stake rules, lead time and loss and profit
// rules; nothing is written there. The report goes to standard output;
// --out DIR also writes it as "replay.txt", the rows and days as
// "replay-rows.csv" and "replay-days.csv" and the cumulative profit and
// loss as "replay-pnl.png".
#include <ostream>
#include <string>
#include <vector>

namespace ovatreplay {

// The files --out writes.
inline constexpr const char* kTextFile = "replay.txt";
inline constexpr const char* kRowsFile = "replay-rows.csv";
inline constexpr const char* kDaysFile = "replay-days.csv";
inline constexpr const char* kChartFile = "replay-pnl.png";

// Runs the command; the exit code: 0 replayed, 1 no day could be replayed,
// 2 a bad command line or files that cannot be written.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage text (--help).
const char* Usage();

}  // namespace ovatreplay
