#include "shared/settings/home.h"

#include <unistd.h>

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
        if (a == flag && i + 1 < args.size() && !args[i + 1].empty())
            return withSeparator(args[i + 1]);
        if (a.size() > flag.size() + 1 && a.compare(0, flag.size() + 1, "--home=") == 0)
            return withSeparator(a.substr(flag.size() + 1));
    }
    const char* env = std::getenv("OVAT_HOME");
    if (env && *env) return withSeparator(env);
    return {};
}

std::string ProgramFolder(const std::vector<std::string>& args) {
    std::string chosen = ChosenProgramFolder(args);
    return chosen.empty() ? ExecutableFolder() : chosen;
}

std::string ExecutableFolder() {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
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
