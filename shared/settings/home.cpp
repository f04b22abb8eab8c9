/*
 * Finds the program folder, trying in turn --home on the command line, OVAT_HOME, the per-user
 * folder for an installed program, and the executable's own folder. A program counts as installed
 * when the data path relative to its executable resolves to an existing folder; that answer is
 * worked out once per process. Each folder it returns passes through withSeparator, so callers can
 * append file names directly. MakeUserProgramFolder creates only the per-user folder and leaves
 * any other folder alone.
 */
#include "shared/settings/home.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "shared/race/folders.h"

namespace 設定 {
namespace {

std::string withSeparator(std::string folder) {
    Directory作成::EnsureTrailingSeparator(folder);
    return folder;
}

}  // namespace

std::string ChosenProgramFolder(const std::vector<std::string>& args) {
    constexpr std::string_view flag = "--home";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "--home" with an empty or missing next argument is passed over and the scan goes on.
        if (a == flag && i + 1 < args.size() && !args[i + 1].empty())
            return withSeparator(args[i + 1]);
        // The size test needs at least one byte after "--home=", so "--home=/x" is taken and a
        // bare "--home=" is ignored.
        if (a.size() > flag.size() + 1 && a.compare(0, flag.size() + 1, "--home=") == 0)
            return withSeparator(a.substr(flag.size() + 1));
    }
    const char* env = std::getenv("OVAT_HOME");
    if (env && *env) return withSeparator(env);
    // An empty result means "run from the build folder"; ProgramFolder then falls back to
    // ExecutableFolder.
    if (!InstalledDataFolder().empty()) return UserProgramFolder();
    return {};
}

std::string ProgramFolder(const std::vector<std::string>& args) {
    std::string chosen = ChosenProgramFolder(args);
    return chosen.empty() ? ExecutableFolder() : chosen;
}

std::string InstalledDataFolder(const std::string& executableFolder) {
    if (executableFolder.empty()) return {};
    const std::string candidate = withSeparator(executableFolder) + OVAT_DATA_FROM_BINDIR;
    char resolved[PATH_MAX];
    // realpath fails when the candidate path does not exist, which is how a build folder gets "".
    if (::realpath(candidate.c_str(), resolved) == nullptr) return {};
    if (!Directory作成::IsFolder(resolved)) return {};
    return withSeparator(resolved);
}

std::string InstalledDataFolder() {
    // The static is initialised on the first call only, so later calls reuse it without touching
    // the file system.
    static const std::string folder = InstalledDataFolder(ExecutableFolder());
    return folder;
}

std::string UserProgramFolder() {
    std::string base;
    // Relative values are to be ignored, as the XDG base directories say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = std::string(home ? home : "") + "/.local/share";
    }
    return withSeparator(withSeparator(base) + "ovat-navigator");
}

bool MakeUserProgramFolder(const std::string& folder) {
    // Any other folder, or one that already exists, gives true without a change.
    if (folder != UserProgramFolder() || Directory作成::IsFolder(folder)) return true;
    std::string parent = folder.substr(0, folder.size() - 1);
    // Strips the trailing '/' and then cuts after the last '/':
    // "/h/u/.local/share/ovat-navigator/" gives "/h/u/.local/share/".
    parent.erase(parent.find_last_of('/') + 1);
    Directory作成::MakeFolderTree(parent);
    // Only the last folder gets mode 0700. EEXIST is accepted, and the IsFolder check below still
    // decides the result.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return Directory作成::IsFolder(folder);
}

std::string ExecutableFolder() {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink does not add a terminator; a result that fills the buffer may be cut short, so it
    // is treated as failure and "./" is used.
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return "./";
    buf.resize(static_cast<size_t>(n));
    size_t slash = buf.find_last_of('/');
    return slash == std::string::npos ? "./" : buf.substr(0, slash + 1);
}

std::string ProgramFile(std::string_view programFolder, std::string_view name) {
    if (programFolder.empty()) return std::string(name);
    return withSeparator(std::string(programFolder)) + std::string(name);
}

}  // namespace 設定
