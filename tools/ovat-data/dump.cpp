/*
 * Parses the arguments of the dump command and hands the file to the odds dumper or the record
 * dumper, chosen by its extension. Option and Positional scan the raw argument list, and
 * Positional treats every word starting with "--" as a flag followed by one value. TimeOption
 * checks --at and normalizes it. Dump first checks the path, then --at, then --record, and only
 * then picks a dumper.
 */
#include <string_view>

#include "tools/ovat-data/commands.h"

namespace ovatdata {

// The scan starts at the front, so with a repeated flag the first occurrence wins. A flag given as
// the last word still returns true, but with an empty value, which callers have to reject
// themselves.
bool Option(const Args& args, const std::string& flag, std::string& value) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != flag) continue;
        value = i + 1 < args.size() ? args[i + 1] : std::string();
        return true;
    }
    return false;
}

// Every "--" word is assumed to take a value, so in "--at 1030 race.tan" the path is race.tan.
// Returns an empty string when no positional word is left.
std::string Positional(const Args& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            ++i;  // skip the flag's value
            continue;
        }
        return args[i];
    }
    return {};
}

bool TimeOption(const Args& args, const std::string& command, std::string& at, std::ostream& err) {
    at.clear();
    // The "--" test catches a missing time followed by another flag, as in "--at --record 3". No
    // --at at all leaves at empty and passes.
    if (Option(args, "--at", at) && (at.empty() || at.rfind("--", 0) == 0)) {
        err << "ovat-data " << command << ": --at needs a time such as 1030\n";
        return false;
    }
    // Time keys carry no colon: 10:30 means 1030.
    std::erase(at, ':');
    return true;
}

namespace {

// Returns the extension with its dot, or "" when the last dot lies in a folder name. For example,
// "a.b/c" gives "".
std::string extensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

bool isOddsExt(std::string_view ext) {
    for (std::string_view e : {".tan", ".wak", ".uma", ".wide", ".tan2", ".fuk3", ".tan3"})
        if (e == ext) return true;
    return false;
}

}  // namespace

int Dump(const Args& args, std::ostream& out, std::ostream& err) {
    const std::string path = Positional(args);
    if (path.empty()) {
        err << "ovat-data dump: no file given\n";
        return 2;
    }
    std::string at;
    if (!TimeOption(args, "dump", at, err)) return 2;
    long record = 0;
    if (std::string text; Option(args, "--record", text)) {
        // Anything longer than 6 digits is mapped to 0 before std::stol, so stol cannot overflow.
        // Empty or non-digit text also maps to 0, and so does "0"; the check below reports all of
        // these.
        record = text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
                         text.size() > 6
                     ? 0
                     : std::stol(text);
        if (record < 1) {
            err << "ovat-data dump: --record wants a record number from 1, not \"" << text
                << "\"\n";
            return 2;
        }
    }
    const std::string ext = extensionOf(path);
    // Odds extensions are tried first. The record number is used only by DumpOdds, while
    // DumpRecord receives the raw arguments.
    if (isOddsExt(ext)) return DumpOdds(path, at, out, err, record);
    if (IsRecordFile(path)) return DumpRecord(path, args, out, err);
    err << "ovat-data dump: " << path << ": not a known kind of data file (extension \"" << ext
        << "\")\n";
    return 2;
}

}  // namespace ovatdata
