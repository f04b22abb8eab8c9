#pragma once
// The program folder: where the settings, the meeting schedule and the
// account files live. The command line's "--home DIR" (or "--home=DIR")
// comes first, then the environment variable OVAT_HOME, so that tests and
// several installations never share files by accident. Without either, a
// program run from where it was built uses its own folder, and an installed
// program (see InstalledDataFolder) the user's folder
// "$XDG_DATA_HOME/ovat-navigator/" (by default ~/.local/share/...), since
// the folder of an installed program is not the user's to write.
#include <string>
#include <string_view>
#include <vector>

namespace 設定 {

// The folder with a trailing "/"; `args` are the command-line arguments
// without the program name.
std::string ProgramFolder(const std::vector<std::string>& args);
// The same when the executable's own folder will not do (tools that do not
// live in the program folder): "" when neither --home nor OVAT_HOME is given
// and the program runs from where it was built.
std::string ChosenProgramFolder(const std::vector<std::string>& args);
// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();

// The installed data (the help pages) of a program in `executableFolder`:
// "<prefix>/share/ovat-navigator/" when the executable lies in
// "<prefix>/bin/" and that folder exists, which is how a program knows it is
// installed (wherever the prefix is, so an unpacked package works alike);
// "" for a program run from its build folder.
std::string InstalledDataFolder(const std::string& executableFolder);
// The same for the running executable.
std::string InstalledDataFolder();
// The program folder of an installed program: "ovat-navigator/" in
// $XDG_DATA_HOME when that is an absolute path, else in $HOME/.local/share.
std::string UserProgramFolder();
// Makes `folder` with its missing parents, readable by the user only, when
// it is UserProgramFolder() and missing (an installed program's first start).
// False when that folder cannot be made; any other folder is left as it is.
bool MakeUserProgramFolder(const std::string& folder);
// A file of the program folder ("Tessaro.ini", "Ovatinfo.txt"); a bare name
// (the current folder) when no folder is given.
std::string ProgramFile(std::string_view programFolder, std::string_view name);

}  // namespace 設定
