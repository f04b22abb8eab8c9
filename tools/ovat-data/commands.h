#pragma once
// The subcommands of ovat-data. Each writes its result to `out` and returns
// the exit code; problems go to `err` as one clear line (exit code 2).
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "shared/json/json.h"

namespace odds {
struct OddsLayout;
}

namespace ovatdata {

using json::Json;
using Args = std::vector<std::string>;

// dump FILE [--at HHMM | --record N] [--race N]: one record file as JSON.
int Dump(const Args& args, std::ostream& out, std::ostream& err);
// Odds files (.tan .wak .uma .wide .tan2 .fuk3 .tan3); `at` is the time
// key of the wanted snapshot ("" for the newest), `record` a record number
// (from 1) that wins over `at` (0: none).
int DumpOdds(const std::string& path, const std::string& at, std::ostream& out, std::ostream& err,
             long record = 0);
// rank FILE [--at HHMM]: the popularity ranking of an odds file's snapshot
// as JSON.
int Rank(const Args& args, std::ostream& out, std::ostream& err);
// export DIR --out FILE.csv [--cards FILE.csv]: every snapshot of every
// odds file below DIR as one CSV table (a row per combination and bet
// type), and with --cards the race cards with their results (a row per
// horse). Files that cannot be read are told on `err` and left out.
int Export(const Args& args, std::ostream& out, std::ostream& err);
// chart FILE --out PNG [--combo N-N[-N]] [--bet NAME]: the odds movement
// of FILE's race (win and place odds of every horse, and with --combo that
// combination of FILE's bet type, or of --bet) drawn as a PNG picture
// without a window.
int Chart(const Args& args, std::ostream& out, std::ostream& err);
// demo DIR: writes a small sample race into DIR/<year>/ and lists the files.
// demo DIR --days N: N days of the stand-in service up to today as the
// collector saves them (DIR is their odds folder) and DIR/sample.bet.
int Demo(const Args& args, std::ostream& out, std::ostream& err);

// Race cards, results, payouts and trifecta lists (.den .sei .pay .den3,
// the last two per race with --race N) and the schedule and venue files
// (Ovatinfo.txt, Ovatbaba.txt).
bool IsRecordFile(const std::string& path);
int DumpRecord(const std::string& path, const Args& args, std::ostream& out, std::ostream& err);

// set-account N [--home DIR]: the four values of account N (1..3) from
// `in`, one a line, stored scrambled in the program folder's "Tessaro.ini".
int SetAccount(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int SetAccountCommand(const Args& args, std::ostream& out, std::ostream& err);

// The odds layout of a file by its extension; nullptr for other files.
const odds::OddsLayout* OddsLayoutOfPath(const std::string& path);
// What makes the file unreadable as an odds file of this layout (missing,
// empty, lines of another length); "" when fine.
std::string OddsFileProblem(const std::string& path, const odds::OddsLayout& layout);
// The layout of an odds file that can be read; nullptr, with one line
// `where` + the problem written to `err`, when it cannot.
const odds::OddsLayout* CheckedOddsFile(const std::string& path, const std::string& where,
                                        std::ostream& err);
// The time key of `--at HHMM` (also hh:mm) into `at` ("" when not given);
// false, with a message for `command`, when the flag has no time.
bool TimeOption(const Args& args, const std::string& command, std::string& at, std::ostream& err);

// bets FILE.bet|FILE.csv [--uratan2] [--uratan3] [--home DIR [--odds]]: the
// rows a bet file gives, one JSON object a line; skipped lines with their
// reasons on `err`. With --odds, the rows after the content check's times
// and odds lookup (settings and meeting schedule of the program folder).
// Exit code 0 with rows, 1 when the file gives none, 2 when it cannot be
// read (or --odds finds no settings or meetings).
int Bets(const Args& args, std::ostream& out, std::ostream& err);

// log FILE.log: the receipts of a bet log as JSON, one a line; lines that
// cannot be read on `err`. Exit code 0 with receipts, 1 without, 2 when the
// file cannot be read.
int Log(const Args& args, std::ostream& out, std::ostream& err);
// pnl --log FILE.log --odds-folder DIR: purchase, payouts, refunds and
// profit and loss of the day per receipt and in total, as one JSON object.
int Pnl(const Args& args, std::ostream& out, std::ostream& err);

// The value after `flag` in args (and whether the flag was there).
bool Option(const Args& args, const std::string& flag, std::string& value);
// The first argument that is neither a flag nor a flag's value.
std::string Positional(const Args& args);

}  // namespace ovatdata
