#pragma once
// What both programs do before their window opens: read their options and,
// when they cannot start, say why.
#include <string>
#include <vector>

namespace desktop {

// "--help" and "--version" of Quorin and Tessaro, answered as every tool
// answers them (設定::AnswerHelpOrVersion) before the application object is
// made: true when answered, and the program ends with exit code 0.
bool AnswerHelpOrVersion(const char* program, int argc, char** argv);

// The program's command line without the program name.
std::vector<std::string> Arguments();

// The value of "--name VALUE" or "--name=VALUE"; "" when not given.
std::string OptionValue(const std::vector<std::string>& args, const std::string& name);

// Tells why the program does not start: on standard error as
// "<program>: <text>", and in a box when there is a screen to show it on.
void Refuse(const char* program, const std::string& text);

// Makes the program folder of an installed program on its first start
// (設定::MakeUserProgramFolder); false, after telling why, when it cannot.
bool PrepareProgramFolder(const char* program, const std::string& folder);

}  // namespace desktop
