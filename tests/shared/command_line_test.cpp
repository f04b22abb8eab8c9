// --help and --version, answered alike by every program and tool.
#include "shared/settings/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shared/settings/version.h"

namespace {

// The version answer is the program name given to the call, a space, the version and a newline.
const std::string kVersionLine = "ovat-x " + std::string(設定::kVersion) + "\n";
// The help answer is the usage text, a blank line and the two option lines.
const std::string kHelpText =
    "usage: ovat-x run [--home DIR]\n"
    "\n"
    "  -h, --help    this text\n"
    "  --version     the program's name and version\n";

}  // namespace

// Only the exact option spellings count, at any place among the arguments. The first of them
// decides which answer is written.
TEST(AnswerHelpOrVersion, AnsweredWhereverAsked) {
    struct Case {
        std::vector<std::string> args;
        std::string out;  // "" = not answered: the program goes on
    };
    const std::vector<Case> cases = {
        {{"--version"}, kVersionLine},
        {{"run", "--home", "/x", "--version"}, kVersionLine},
        {{"--help"}, kHelpText},
        {{"-h"}, kHelpText},
        {{"run", "--help"}, kHelpText},
        {{"--version", "--help"}, kVersionLine},  // the first one asked
        {{"--help", "--version"}, kHelpText},
        {{}, ""},
        {{"run", "--home", "/x"}, ""},
        {{"help"}, ""},  // a tool's own command, not these options
        {{"--helpful", "-hx", "--version=1", "-H"}, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        // True exactly when something was written; otherwise out stays empty and the caller goes
        // on.
        const bool answered =
            設定::AnswerHelpOrVersion("ovat-x", "usage: ovat-x run [--home DIR]\n", c.args, out);
        EXPECT_EQ(answered, !c.out.empty()) << testing::PrintToString(c.args);
        EXPECT_EQ(out.str(), c.out) << testing::PrintToString(c.args);
    }
}

TEST(AnswerHelpOrVersion, AUsageWithoutItsLastNewlineGetsOne) {
    std::ostringstream out;
    // The usage is passed without its final newline, and the answer adds it before the blank line.
    ASSERT_TRUE(設定::AnswerHelpOrVersion("ovat-x", "usage: ovat-x run [--home DIR]", {"-h"}, out));
    EXPECT_EQ(out.str(), kHelpText);
}
