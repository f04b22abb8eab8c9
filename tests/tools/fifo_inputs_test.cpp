// A FIFO (or any file that is not a regular file) where ovat-data expects a
// data file, a log, a bet file or the program folder's settings: every
// command answers at once instead of waiting for a writer that never comes.
// Each case runs in a child process, so that a hang shows as a failed case
// and not as a test run that never ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "shared/race/cp932.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/shared/test_files.h"
#include "tools/ovat-data/commands.h"

using namespace testfiles;
using accttest::Bet;

namespace {

// The exit code of `command` run in a child process; -1 when it did not end
// within the limit (the child is then killed).
int codeWithin(const std::function<int()>& command, std::chrono::milliseconds limit) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(command());
    if (child < 0) return -2;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

// Puts a FIFO in place of `path` (a file there goes).
void fifoAt(const std::string& path) {
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// The first file below `folder` whose name ends with `ext`.
std::string fileBelow(const std::string& folder, const std::string& ext) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string p = e.path().string();
        if (p.size() > ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0)
            return p;
    }
    return "";
}

}  // namespace

TEST(FifoInputs, EveryCommandAnswersAtOnce) {
    TempDir dir;
    const std::string odds = dir / "odds/";
    // A day of one receipt with its payout list, for pnl.
    accttest::WritePayList(odds, "大井", "20240105",
                           {{11, accttest::Payouts({{1, {{7, 0, 0, "310"}}}})}});
    ASSERT_TRUE(
        accounting::Log_Append(
            dir.path(), accttest::Receipt("202401051035", "12",
                                          {Bet("○", "大井", "11R", "単勝", "7", "100円")}, "100円"))
            .ok);
    const std::string log = dir / "20240105.log";
    const std::string pay = fileBelow(odds, ".pay");
    ASSERT_FALSE(pay.empty());
    Write(dir / "day.bet", cp932::fromUtf8("大井 11R 単勝 1 500\r\n"));
    Write(dir / "Tessaro.ini", "");

    using ovatdata::Args;
    using Command = int (*)(const Args&, std::ostream&, std::ostream&);
    struct Case {
        const char* name;
        std::string fifo;  // the path that is a FIFO
        Command command;
        Args args;
    } cases[] = {
        {"race card", dir / "大井20240105S11.den", ovatdata::Dump, {dir / "大井20240105S11.den"}},
        {"result", dir / "大井20240105S11.sei", ovatdata::Dump, {dir / "大井20240105S11.sei"}},
        {"payout list",
         dir / "大井20240105.pay",
         ovatdata::Dump,
         {dir / "大井20240105.pay", "--race", "1"}},
        {"trifecta list",
         dir / "大井20240105.den3",
         ovatdata::Dump,
         {dir / "大井20240105.den3", "--race", "1"}},
        {"schedule", dir / "Ovatinfo.txt", ovatdata::Dump, {dir / "Ovatinfo.txt"}},
        {"venue table", dir / "Ovatbaba.txt", ovatdata::Dump, {dir / "Ovatbaba.txt"}},
        {"odds file", dir / "大井20240105S11.tan", ovatdata::Dump, {dir / "大井20240105S11.tan"}},
        {"odds ranking",
         dir / "大井20240105S11.uma",
         ovatdata::Rank,
         {dir / "大井20240105S11.uma"}},
        {"bet file", dir / "fifo.bet", ovatdata::Bets, {dir / "fifo.bet"}},
        {"bet list", dir / "fifo.csv", ovatdata::Bets, {dir / "fifo.csv"}},
        {"settings of --home",
         dir / "Tessaro.ini",
         ovatdata::Bets,
         {dir / "day.bet", "--home", dir.path()}},
        {"schedule of --odds",
         dir / "Ovatinfo.txt",
         ovatdata::Bets,
         {dir / "day.bet", "--home", dir.path(), "--odds"}},
        {"bet log", dir / "fifo.log", ovatdata::Log, {dir / "fifo.log"}},
        {"log of pnl",
         dir / "fifo.log",
         ovatdata::Pnl,
         {"--log", dir / "fifo.log", "--odds-folder", odds}},
        {"payouts of pnl", pay, ovatdata::Pnl, {"--log", log, "--odds-folder", odds}},
        {"settings of set-account", dir / "Tessaro.ini", nullptr, {"1", "--home", dir.path()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kept = Exists(c.fifo) ? Read(c.fifo) : std::string();
        const bool wasThere = Exists(c.fifo);
        fifoAt(c.fifo);
        const int code = codeWithin(
            [&c] {
                std::ostringstream out, err;
                if (c.command != nullptr) return c.command(c.args, out, err);
                std::istringstream in("id\nnumber\npin\nbank\n");
                return ovatdata::SetAccount(c.args, in, out, err);
            },
            std::chrono::seconds(5));
        EXPECT_NE(code, -1) << "hangs";
        EXPECT_GE(code, 0);
        std::filesystem::remove(c.fifo);
        if (wasThere) Write(c.fifo, kept);
    }
}
