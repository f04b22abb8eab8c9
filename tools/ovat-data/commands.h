#pragma once
// The subcommands of ovat-data. Each writes its result to `out` and returns
// the exit code; problems go to `err` as one clear line (exit code 2).
#include <ostream>
#include <string>
#include <vector>

namespace ovatdata {

using Args = std::vector<std::string>;

// dump FILE [--at HHMM] [--race N]: one record file as JSON.
int Dump(const Args& args, std::ostream& out, std::ostream& err);
// Odds files (.tan .wak .uma .wide .tan2 .fuk3 .tan3).
// Odds files (.tan .wak .uma .wide .tan2 .fuk3 .tan3); `at` is the time
// key of the wanted snapshot ("" for the newest).
int DumpOdds(const std::string& path, const std::string& at, std::ostream& out, std::ostream& err);
// demo DIR: writes a small sample race into DIR/<year>/ and lists the files.
int Demo(const Args& args, std::ostream& out, std::ostream& err);

// The value after `flag` in args (and whether the flag was there).
bool Option(const Args& args, const std::string& flag, std::string& value);
// The first argument that is neither a flag nor a flag's value.
std::string Positional(const Args& args);

}  // namespace ovatdata
