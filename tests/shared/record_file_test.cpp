// Writers killed at any moment: a new file is there whole or not at all, a
// rewritten file holds the old or the new bytes, and the files beside that
// a killed writer leaves are removed by the next run, while those of a
// writer still at work stay.
#include "shared/records/record_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/shared/test_files.h"
#include "tests/support/dead_pid.h"

using namespace testfiles;
namespace fs = std::filesystem;

namespace {

// The files below `folder` (and one level down) whose names end in ".tmp".
std::vector<std::string> temporaries(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().extension() == ".tmp") found.push_back(e.path().string());
    return found;
}

}  // namespace

TEST(RecordFileWrites, AKilledWriterLeavesNoEmptyOrHalfFile) {
    TempDir dir;
    const std::string line(98, 'x');
    const std::string record = line + "\r\n";
    std::mt19937 rng(7);
    int made = 0;
    for (int kill = 0; kill < 60; ++kill) {
        const std::string round = dir / ("round" + std::to_string(kill));
        fs::create_directories(round);
        const pid_t child = ::fork();
        if (child == 0) {
            // New files one after another, and rewrites of one file whose
            // content is always one of two whole texts.
            for (int i = 0;; ++i) {
                records::AppendToFile(round + "/f" + std::to_string(i), record);
                if (i % 4 == 0)
                    records::ReplaceFile(round + "/r",
                                         std::string(i % 8 ? 4000 : 6000, i % 8 ? 'b' : 'a'));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % 8000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (const auto& e : fs::directory_iterator(round)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".tmp") continue;
            const std::string bytes = Read(e.path().string());
            if (name == "r") {
                EXPECT_TRUE(bytes == std::string(6000, 'a') || bytes == std::string(4000, 'b'))
                    << bytes.size();
            } else {
                ++made;
                EXPECT_EQ(bytes, record) << name << ": " << bytes.size() << " bytes";
            }
        }
    }
    EXPECT_GT(made, 20);

    // What the killed writers left beside their files goes at the next run.
    const std::vector<std::string> left = temporaries(dir.path());
    for (int kill = 0; kill < 60; ++kill)
        records::RemoveLeftTemporaries(dir / ("round" + std::to_string(kill)));
    EXPECT_TRUE(temporaries(dir.path()).empty())
        << temporaries(dir.path()).size() << " of " << left.size();
}

TEST(RecordFileWrites, OnlyTheLeftoversOfWritersNoLongerRunningAreRemoved) {
    TempDir dir;
    fs::create_directories(dir / "2024/deeper");
    const std::string dead = std::to_string(testsupport::DeadPid());
    const std::string live = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool old;      // untouched for an hour
        bool removed;  // by RemoveLeftTemporaries
    } cases[] = {
        {"大井20240105S11.tan." + dead + "-0badc0de.tmp", false, true},
        {"2024/大井20240105S11.tan." + dead + "-0badc0de.tmp", false, true},
        {"Tessaro.ini." + live + "-12345678.tmp", true, false},         // its writer is at work
        {"Ovatbank1.txt.89abcdef.tmp", true, true},                     // the earlier form, old
        {"Ovatbank1.txt.89abcdee.tmp", false, false},                   // the earlier form, young
        {"2024/deeper/x.den." + dead + "-0badc0de.tmp", false, false},  // two levels down
        {"notes.tmp", true, false},
        {"a.tan.12345.tmp", true, false},
        {"a.tan." + dead + "-0BADC0DE.tmp", false, false},
        {"大井20240105S11.tan", true, false},
    };
    for (const Case& c : cases) {
        Write(dir / c.name, "x");
        if (c.old) {
            const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
            fs::last_write_time(dir / c.name, hourAgo);
        }
    }
    const std::vector<std::string> removed = records::RemoveLeftTemporaries(dir.path());
    for (const Case& c : cases) EXPECT_EQ(!Exists(dir / c.name), c.removed) << c.name;
    EXPECT_EQ(removed.size(), 3u);
    EXPECT_TRUE(records::RemoveLeftTemporaries(dir / "missing").empty());
}

// The name of a new file appears only by the rename of a whole file: it
// is never created empty, even for the moment before its first write.
TEST(RecordFileWrites, ANewFileNeverExistsWithoutItsBytes) {
    TempDir dir;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    ASSERT_TRUE(records::AppendToFile(dir / "大井20240105S11.tan", "line\r\n"));
    ASSERT_TRUE(records::AppendToFile(dir / "大井20240105S11.tan", "more\r\n"));
    ASSERT_TRUE(records::ReplaceFile(dir / "Ovatinfo.txt", "info\r\n"));
    alignas(inotify_event) char buf[4096];
    const ssize_t n = ::read(watch, buf, sizeof buf);
    ::close(watch);
    ASSERT_GT(n, 0);
    std::vector<std::string> created, renamed;
    for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        (e->mask & IN_CREATE ? created : renamed).push_back(e->len ? e->name : "");
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    EXPECT_EQ(renamed, (std::vector<std::string>{"大井20240105S11.tan", "Ovatinfo.txt"}));
    for (const std::string& name : created) EXPECT_EQ(fs::path(name).extension(), ".tmp") << name;
    EXPECT_EQ(Read(dir / "大井20240105S11.tan"), "line\r\nmore\r\n");
}

TEST(RecordFileWrites, ANewFileIsMadeWithItsModeAndAnExistingOneIsAppendedTo) {
    TempDir dir;
    ASSERT_TRUE(records::AppendToFile(dir / "log", "a\r\n", true, 0600));
    EXPECT_EQ(Mode(dir / "log"), 0600u);
    ASSERT_TRUE(records::AppendToFile(dir / "log", "b\r\n", true, 0644));
    EXPECT_EQ(Read(dir / "log"), "a\r\nb\r\n");
    EXPECT_EQ(Mode(dir / "log"), 0600u);
    EXPECT_FALSE(records::AppendToFile(dir / "missing/log", "a\r\n"));
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

// Files of account values, balances and purchase records are left readable
// by their owner only by every write that asks for it; other files keep
// their mode.
TEST(RecordFileWrites, PrivateFilesAreTightenedOnceOthersKeepTheirMode) {
    TempDir dir;
    struct Case {
        unsigned before;  // the file's mode before the write
        unsigned asked;   // the mode the writer gives new files
        unsigned after;   // the mode after a rewrite and after an append
        bool told;        // the notice heard of it
    } cases[] = {
        {0644, records::kOwnerOnly, 0600, true},
        {0666, records::kOwnerOnly, 0600, true},
        {0640, records::kOwnerOnly, 0600, true},
        {0600, records::kOwnerOnly, 0600, false},
        {0400, records::kOwnerOnly, 0400, false},
        {0644, 0644, 0644, false},
        {0666, 0644, 0666, false},
    };
    std::vector<std::string> told;
    const records::ScopedModeNotice notice([&told](const std::string& t) { told.push_back(t); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.asked));
        for (const bool append : {false, true}) {
            const std::string path = dir / "Tessaro.ini";
            std::filesystem::remove(path);
            Write(path, "x");
            ::chmod(path.c_str(), c.before | 0200);  // writable for the test's write
            ::chmod(path.c_str(), c.before);
            told.clear();
            ASSERT_TRUE(append ? records::AppendToFile(path, "y", false, c.asked)
                               : records::ReplaceFile(path, "y", c.asked) || c.before == 0400);
            EXPECT_EQ(Mode(path), c.after);
            EXPECT_EQ(told.size(), c.told ? 1u : 0u);
        }
    }
    // A file left as it was is tightened without a write, once.
    const std::string ini = dir / "Tessaro.ini";
    ::chmod(ini.c_str(), 0666);
    told.clear();
    EXPECT_TRUE(records::KeepOwnerOnly(ini));
    EXPECT_TRUE(records::KeepOwnerOnly(ini));
    EXPECT_EQ(Mode(ini), 0600u);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(records::KeepOwnerOnly(dir / "missing"));
}
