/*
 * Answers --version and --help before a program does anything else. The vector form scans the
 * arguments and writes to a given stream, the argc/argv form wraps it for standard output, and
 * NextValue steps an option index onto its value.
 */
#include "shared/settings/command_line.h"

#include <iostream>

#include "shared/settings/version.h"

namespace 設定 {

bool AnswerHelpOrVersion(std::string_view program, std::string_view usage,
                         const std::vector<std::string>& args, std::ostream& out) {
    // The first argument that matches decides, so "--help --version" prints only the usage.
    for (const std::string& a : args) {
        if (a == "--version") {
            out << program << " " << kVersion << "\n";
            return true;
        }
        if (a == "--help" || a == "-h") {
            out << usage;
            // The option lines always follow one blank line, whether or not the usage already ends
            // in a newline.
            if (!usage.empty() && usage.back() != '\n') out << "\n";
            out << "\n"
                   "  -h, --help    this text\n"
                   "  --version     the program's name and version\n";
            return true;
        }
    }
    return false;
}

bool AnswerHelpOrVersion(std::string_view program, std::string_view usage, int argc, char** argv) {
    // argv[0], the program name, is left out; argc of 0 gives an empty list.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const bool answered = AnswerHelpOrVersion(program, usage, args, std::cout);
    if (answered) std::cout.flush();
    return answered;
}

bool NextValue(const std::vector<std::string>& args, size_t& i, std::string& into) {
    // A missing value is told by the option being the last argument.
    if (i + 1 >= args.size()) return false;
    into = args[++i];
    return true;
}

}  // namespace 設定
