#pragma once
// What every program and tool answers alike, before it does anything else
// (no window, no browser, no file touched):
//   --version   "<program> <version>" on standard output
//   --help, -h  its usage text and the lines of these two options
// Both end the program with exit code 0.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace 設定 {

// True when one of `args` (the command line without the program name) asks
// for the help or the version: the answer is then written to `out`.
bool AnswerHelpOrVersion(std::string_view program, std::string_view usage,
                         const std::vector<std::string>& args, std::ostream& out);
// The same on main's arguments and standard output: the first line of main,
// `if (設定::AnswerHelpOrVersion("ovat-data", kUsage, argc, argv)) return 0;`.
bool AnswerHelpOrVersion(std::string_view program, std::string_view usage, int argc, char** argv);

// The value of option args[i] (the argument after it): `i` moves onto it.
// False, with `i` left alone, when no argument follows.
bool NextValue(const std::vector<std::string>& args, size_t& i, std::string& into);

}  // namespace 設定
