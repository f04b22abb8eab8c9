/*
 * Checks the naming and folder helpers that the race files rely on. These cover how a venue, date
 * and race number make a file stem and how the stem is taken apart again, the two numberings of
 * the bet types with their odds extensions, the race file kinds, the data folder defaults and the
 * folder tree helpers. The injected clock, and the wait function with its event pump and event
 * wait, are checked here too. Each of those tests clears its hook with an empty function before it
 * ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shared/race/folders.h"
#include "shared/race/naming.h"

using namespace race;

TEST(RaceNaming, StemOfARace) {
    // Trailing blanks of the venue are dropped before the date is appended.
    const std::string key = MeetingKey("大井  ", "20081225");
    EXPECT_EQ(key, "大井20081225");
    // The race number follows an "S", padded to two digits.
    const std::string name = RaceName(key, 11);
    EXPECT_EQ(name, "大井20081225S11");
    EXPECT_EQ(RaceName(key, 1), "大井20081225S01");
    // The stem sits in a year folder named from the date; the folder's trailing "/" is optional.
    const std::string stem = RaceStem("/data/Odz/", name);
    EXPECT_EQ(stem, "/data/Odz/2008/大井20081225S11");
    EXPECT_EQ(RaceStem("/data/Odz", name), stem);
    EXPECT_EQ(StemDate(stem), "20081225");
    EXPECT_EQ(RaceYear(name), "2008");
    EXPECT_EQ(StemRaceNo(stem), "11");
    EXPECT_EQ(StemVenue(name), "大井");
    EXPECT_EQ(StemVenue(stem), "大井");
    // Archive stems go under Tmp instead of a year folder.
    EXPECT_EQ(ArchiveStem("/data/Lzh/", name), "/data/Lzh/Tmp/大井20081225S11");
    EXPECT_EQ(MeetingFile("/data/Odz/", key, ".pay"), "/data/Odz/2008/大井20081225.pay");
}

TEST(RaceNaming, ShortNamesAreNotTakenApart) {
    // The second argument comes back when the name is not taken apart. A three-character venue
    // still yields the year of its own date.
    EXPECT_EQ(RaceYear("ab20081225S", "2009"), "2009");
    EXPECT_EQ(RaceYear("名古屋20090101S12", "2000"), "2009");
    EXPECT_EQ(StemDate("大井2008122501"), "");  // no "S": no date
}

TEST(BetTypes, BothNumberings) {
    struct Case {
        const char* name;
        int code, order;
        const char* ext;
    } cases[] = {
        {"単勝", 1, 1, ".tan"},  {"複勝", 2, 2, ".tan"},  {"枠複", 3, 3, ".wak"},
        {"馬複", 4, 5, ".uma"},  {"枠単", 5, 4, ".wak"},  {"馬単", 6, 7, ".tan2"},
        {"ワイド", 7, 6, ".wide"}, {"三連複", 8, 8, ".fuk3"}, {"三連単", 9, 9, ".tan3"},
    };
    // Code and settings order agree for most types. They swap 馬複 and 枠単 (codes 4 and 5 against
    // orders 5 and 4) and 馬単 and ワイド (codes 6 and 7 against orders 7 and 6), and each value
    // converts back both ways.
    for (const auto& c : cases) {
        EXPECT_EQ(BetType::Code(c.name), c.code);
        EXPECT_EQ(BetType::Name(c.code), c.name);
        EXPECT_EQ(BetType::SettingsOrder(c.code), c.order);
        EXPECT_EQ(BetType::FromSettingsOrder(c.order), c.code);
        EXPECT_EQ(BetType::Info(c.code)->oddsExt, c.ext);
    }
    // An unknown name gives code 0, code 0 gives no name, and codes past 9 have no info.
    EXPECT_EQ(BetType::Code("馬連"), 0);
    EXPECT_EQ(BetType::Name(0), "");
    EXPECT_EQ(BetType::Info(10), nullptr);
}

TEST(RaceFileKinds, OrderAndKeys) {
    // Kind 4 is the .tan2 file; extensions not in the table give nullptr.
    EXPECT_EQ(RaceFileKind::Info(4)->ext, ".tan2");
    EXPECT_EQ(RaceFileKind::FromExt(".pay")->no, RaceFileKind::Pay);
    EXPECT_EQ(RaceFileKind::FromExt(".wide")->settingKey, "Wide");
    EXPECT_EQ(RaceFileKind::FromExt(".den3"), nullptr);
}

TEST(DataFolders, DefaultsAndTrailingSeparator) {
    // A given folder keeps its path and gains a "/". An empty one, or a lone "\\", falls back to
    // the program folder plus the named subfolder, and the program folder's own trailing "/" is
    // not doubled.
    EXPECT_EQ(DataFolder("/d/Odz", "/prog", "Odz"), "/d/Odz/");
    EXPECT_EQ(DataFolder("", "/prog", "Odz"), "/prog/Odz/");
    EXPECT_EQ(DataFolder("\\", "/prog/", "Lzh"), "/prog/Lzh/");
}

TEST(Folders, TrailingSeparator) {
    std::string p = "/d/Odz  ";
    // Trailing blanks are dropped before the "/" is added; a path already ending in "\\" is left
    // alone.
    Directory作成::EnsureTrailingSeparator(p);
    EXPECT_EQ(p, "/d/Odz/");
    p = "D:\\Odz\\";
    Directory作成::EnsureTrailingSeparator(p);
    EXPECT_EQ(p, "D:\\Odz\\");
}

// Drive letters come back lower-case with ":\\", and a lone letter counts as a drive. A UNC path
// needs both a server and a share, and bare relative names have no root.
TEST(Folders, PathRootTable) {
    struct Case {
        const char* path;
        bool ok;
        const char* root;
    } cases[] = {
        {"C:\\Data\\Odz\\", true, "c:\\"},
        {"\\\\srv\\share\\odz", true, "\\\\srv\\share\\"},
        {"\\\\srv\\share", true, "\\\\srv\\share\\"},
        {"\\\\srv\\\\x", false, ""},
        {"\\\\srv\\", false, ""},
        {"\\x", false, ""},
        {"d", true, "d:\\"},
        {"E:data", true, "e:\\"},
        {"data", false, ""},
        {"a\\b", false, ""},
        {"ab\\c", false, ""},
    };
    for (const auto& c : cases) {
        // Preset, so a successful call is seen replacing it.
        std::string root = "junk";
        EXPECT_EQ(Directory作成::PathRoot(c.path, root), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(root, c.root) << c.path;
        }
    }
}

TEST(Folders, MakeFolderTreeCreatesWhatIsMissing) {
    namespace fs = std::filesystem;
    // The process id keeps runs apart, and any leftover tree is removed first.
    const fs::path base = fs::temp_directory_path() / ("ovat-folders-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "a");
    std::ofstream(base / "a" / "keep.txt") << "x";
    EXPECT_TRUE(Directory作成::MakeFolderTree((base / "a" / "b" / "c").string()));
    EXPECT_TRUE(Directory作成::IsFolder((base / "a" / "b" / "c").string()));
    EXPECT_TRUE(fs::exists(base / "a" / "keep.txt"));
    // A file in the way: still reports success, and the caller sees no folder.
    std::ofstream(base / "f") << "x";
    // The success value alone does not show that the folder exists; IsFolder is what tells.
    EXPECT_TRUE(Directory作成::MakeFolderTree((base / "f" / "g").string()));
    EXPECT_FALSE(Directory作成::IsFolder((base / "f" / "g").string()));
    EXPECT_FALSE(Directory作成::IsFolder((base / "f").string()));
    EXPECT_FALSE(Directory作成::IsFolder(""));
    fs::remove_all(base);
}

#include "shared/race/clock.h"
#include "shared/settings/wait.h"

TEST(Clock, InjectedTimeOfDay) {
    // Every Now() call returns the injected time until SetNow({}) brings back the real clock.
    clock_::SetNow([] { return clock_::MakeLocal(2008, 12, 25, 9, 5); });
    EXPECT_EQ(clock_::Yyyymmdd(clock_::Now()), "20081225");
    EXPECT_EQ(clock_::Hhmm(clock_::Now()), "0905");
    EXPECT_EQ(clock_::YyyymmddHhmm(clock_::Now()), "200812250905");
    clock_::SetNow({});
    EXPECT_NE(clock_::Yyyymmdd(clock_::Now()), "20081225");
}

TEST(WaitMs, PumpsEventsBeforeAndAfterSleeping) {
    int pumped = 0;
    // One WaitMs call runs the pump twice, before and after its sleep. Once the pump is cleared it
    // is not called, even for a zero wait.
    SetEventPump([&] { ++pumped; });
    WaitMs(1);
    EXPECT_EQ(pumped, 2);
    SetEventPump({});
    WaitMs(0);
    EXPECT_EQ(pumped, 2);
}

TEST(WaitMs, AnEventWaitTakesThePlaceOfTheSleep) {
    std::vector<long> waits;
    // With an event wait set, WaitMs hands it the whole wait instead of sleeping, and a zero wait
    // does not call it.
    SetEventWait([&](long ms) { waits.push_back(ms); });
    WaitMs(25);
    WaitMs(0);
    SetEventWait({});
    EXPECT_EQ(waits, (std::vector<long>{25}));
}
