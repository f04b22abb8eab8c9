#pragma once
// The program folder: where the settings, the meeting schedule and the
// account files live. It is the folder of the executable unless the command
// line says "--home DIR" (or "--home=DIR") or the environment variable
// OVAT_HOME is set, in that order, so that tests and several installations
// never share files by accident.
#include <string>
#include <string_view>
#include <vector>

namespace 設定 {

// The folder with a trailing "/"; `args` are the command-line arguments
// without the program name.
std::string ProgramFolder(const std::vector<std::string>& args);
// The same when only an explicit choice will do (tools that do not live in
// the program folder): "" when neither --home nor OVAT_HOME is given.
std::string ChosenProgramFolder(const std::vector<std::string>& args);
// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();
// A file of the program folder ("Tessaro.ini", "Ovatinfo.txt"); a bare name
// (the current folder) when no folder is given.
std::string ProgramFile(std::string_view programFolder, std::string_view name);

}  // namespace 設定
