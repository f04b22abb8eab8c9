// Where an installed program keeps its files: how it knows it is installed,
// the user's program folder and its first start.
#include "shared/settings/home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/shared/test_files.h"

using testfiles::Exists;
using testfiles::Mode;
using testfiles::TempDir;
using testfiles::Write;

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvValue {
  public:
    // Saves the current value, if any, then sets the new one, or removes the variable for
    // std::nullopt.
    EnvValue(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Restores the saved value, or removes the variable when it was not set before.
    ~EnvValue() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Kept as the pointer given, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Resolves links and needs the path to exist. The trailing "/" matches the form
// InstalledDataFolder returns.
std::string Canonical(const std::string& path) {
    return std::filesystem::canonical(path).string() + "/";
}

}  // namespace

TEST(InstalledDataFolder, FoundBesideTheBinFolderOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made below the temporary root
        std::vector<std::string> files;
        std::string executableFolder;
        bool installed;
    };
    // A case counts as installed only when the parent of the executable's folder holds
    // share/ovat-navigator as a folder. A build tree, a missing data folder and a plain file by
    // that name do not count.
    const std::vector<Case> cases = {
        {"installed", {"usr/bin", "usr/share/ovat-navigator/help"}, {}, "usr/bin/", true},
        {"without a trailing slash", {"usr/bin", "usr/share/ovat-navigator"}, {}, "usr/bin", true},
        {"another prefix", {"opt/x/bin", "opt/x/share/ovat-navigator"}, {}, "opt/x/bin/", true},
        {"build folder",
         {"build/navigator", "build/collector/help"},
         {},
         "build/navigator/",
         false},
        {"data folder missing", {"usr/bin", "usr/share/applications"}, {}, "usr/bin/", false},
        {"data folder a file",
         {"usr/bin", "usr/share"},
         {"usr/share/ovat-navigator"},
         "usr/bin/",
         false},
    };
    for (const Case& c : cases) {
        TempDir root;
        for (const std::string& f : c.folders) std::filesystem::create_directories(root / f);
        for (const std::string& f : c.files) Write(root / f, "");
        const std::string found = 設定::InstalledDataFolder(root / c.executableFolder);
        if (c.installed) {
            // Takes the prefix before "bin": "usr/bin/" gives "usr/" and "opt/x/bin/" gives
            // "opt/x/". The expected answer is that prefix plus share/ovat-navigator, resolved.
            const std::string bin = c.executableFolder.substr(0, c.executableFolder.find("bin"));
            EXPECT_EQ(found, Canonical(root / (bin + "share/ovat-navigator"))) << c.name;
        } else {
            EXPECT_EQ(found, "") << c.name;
        }
    }
    // An empty executable folder finds nothing.
    EXPECT_EQ(設定::InstalledDataFolder(""), "");
    // These tests run where they were built.
    EXPECT_EQ(設定::InstalledDataFolder(), "");
}

TEST(UserProgramFolder, XdgDataHomeWhenAbsoluteElseHomeLocalShare) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME is used with or without its trailing "/". A relative, empty or
    // unset one falls back to HOME's .local/share.
    const std::vector<Case> cases = {
        {"/data/me", "/data/me/ovat-navigator/"},
        {"/data/me/", "/data/me/ovat-navigator/"},
        {"relative/data", "/home/me/.local/share/ovat-navigator/"},
        {"", "/home/me/.local/share/ovat-navigator/"},
        {std::nullopt, "/home/me/.local/share/ovat-navigator/"},
    };
    // HOME stays fixed for all cases, while each case's XDG value is undone when its iteration
    // ends.
    EnvValue home("HOME", "/home/me");
    for (const Case& c : cases) {
        EnvValue xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(設定::UserProgramFolder(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST(UserProgramFolder, MadeOnFirstStartForTheUserOnly) {
    TempDir root;
    // Neither new nor new/data exists yet, so the first start has to make the parents too.
    EnvValue xdg("XDG_DATA_HOME", root / "new/data");
    const std::string folder = 設定::UserProgramFolder();
    ASSERT_EQ(folder, root / "new/data/ovat-navigator/");
    EXPECT_TRUE(設定::MakeUserProgramFolder(folder));
    EXPECT_TRUE(Exists(folder));
    // The program folder is open to its owner only.
    EXPECT_EQ(Mode(folder), 0700u);
    // The second start finds it; what it holds stays.
    Write(folder + "Tessaro.ini", "[Tessaro]\r\n");
    // A second call on the existing folder still succeeds and leaves its files in place.
    EXPECT_TRUE(設定::MakeUserProgramFolder(folder));
    EXPECT_TRUE(Exists(folder + "Tessaro.ini"));

    // A folder given with --home or OVAT_HOME is used as it is.
    EXPECT_TRUE(設定::MakeUserProgramFolder(root / "chosen/"));
    EXPECT_FALSE(Exists(root / "chosen"));
}

TEST(UserProgramFolder, AFileInTheWayIsReported) {
    TempDir root;
    // A plain file where XDG_DATA_HOME points blocks the folder, and the call returns false.
    Write(root / "data", "");
    EnvValue xdg("XDG_DATA_HOME", root / "data");
    EXPECT_FALSE(設定::MakeUserProgramFolder(設定::UserProgramFolder()));
}
