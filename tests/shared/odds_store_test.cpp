#include "shared/records/odds_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "shared/race/cp932.h"
#include "shared/records/record_file.h"
#include "tests/support/temp_folder.h"

using namespace odds;
namespace fs = std::filesystem;

namespace {

class OddsStore : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "2008");
        stem_ = (dir_ / "2008" / "大井20081225S11").string();
    }

    std::string path(const char* ext = ".uma") const { return stem_ + ext; }

    testsupport::TempFolder temp_;
    const fs::path dir_ = temp_.path();
    std::string stem_;
};

// A complete .uma line of 5 horses; `tag` makes lines of one time differ.
std::string umaLine(const std::string& oddsTime, int tag = 1) {
    OddsLine l(OddsKind::Uma, 5);
    l.SetHeader("大井", 11, oddsTime);
    for (int p = 1; p <= 10; ++p)
        l.SetOdds(ComboAt(ComboOrder::Pair, p, 5), std::to_string(tag) + "." + std::to_string(p));
    return l.Bytes();
}

std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

ino_t inode(const std::string& p) {
    struct stat st{};
    ::stat(p.c_str(), &st);
    return st.st_ino;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// The history rules as written, step by step: read the old file line by line
// (a line ends at CR LF, CR or LF), keep a line of the right length whose
// bytes 10..19 differ from the new line's, stop after 999 kept lines, then
// rewrite the file with the kept lines and the new line.
std::string referenceAppend(const std::string& old, const std::string& line, size_t lineLength) {
    std::vector<std::string> lines;
    std::string cur;
    bool open = false;
    for (size_t i = 0; i < old.size(); ++i) {
        const char c = old[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            open = false;
            if (c == '\r' && i + 1 < old.size() && old[i + 1] == '\n') ++i;
        } else {
            cur += c;
            open = true;
        }
    }
    if (open) lines.push_back(cur);
    std::string out;
    int kept = 0;
    for (const auto& l : lines) {
        if (kept == 999) break;
        if (l.size() == lineLength && l.substr(10, 10) != line.substr(10, 10)) {
            out += l + "\r\n";
            ++kept;
        }
    }
    return out + line + "\r\n";
}

}  // namespace

// In place or rewritten, an append leaves the bytes the history rules give;
// a file that drops nothing keeps its inode (appended, never rewritten).
TEST_F(OddsStore, AppendGivesTheBytesOfTheHistoryRules) {
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i) many.push_back(umaLine("t" + std::to_string(i)));
    const std::vector<std::string> first999(many.begin(), many.begin() + 999);
    const std::string a = umaLine("09:30現在"), b = umaLine("09:58現在"), c = umaLine("10:12現在");
    std::string noLineEnd = joined({a, b, c});
    noLineEnd.replace(1462, 2, "  ");  // record 1 lost its CR LF, size still whole

    struct Case {
        const char* name;
        bool exists;
        std::string old;
        std::string line;
        bool inPlace;
    } cases[] = {
        {"missing file", false, "", a, true},
        {"empty file", true, "", a, true},
        {"distinct times", true, joined({a, b}), c, true},
        {"same time replaces and moves to the end", true, joined({a, b, c}),
         umaLine("09:58現在", 2), false},
        {"999 snapshots take one more", true, joined(first999), a, true},
        {"1000 snapshots: first 999 and the new one", true, joined(many), a, false},
        {"a line of the wrong length", true, joined({a, "short line", b}), c, false},
        {"a truncated last record", true, joined({a, b}) + c.substr(0, 700), c, false},
        {"a record without CR LF", true, noLineEnd, umaLine("11:00現在"), false},
        {"a line without CR LF at the end", true, joined({a}) + b, c, false},
    };
    for (const auto& k : cases) {
        fs::remove(path());
        if (k.exists) writeFile(path(), k.old);
        const ino_t before = k.exists ? inode(path()) : 0;
        ASSERT_TRUE(AppendSnapshot(".uma", stem_, k.line, true)) << k.name;
        EXPECT_EQ(readFile(path()), referenceAppend(k.old, k.line, 1462)) << k.name;
        if (k.exists) {
            EXPECT_EQ(inode(path()) == before, k.inPlace) << k.name;
        }
    }
}

TEST_F(OddsStore, WithoutHistoryTheFileHoldsOnlyTheNewLine) {
    for (const char* t : {"09:30現在", "09:58現在", "09:58現在", "最終オッズ"})
        ASSERT_TRUE(AppendSnapshot(".uma", stem_, umaLine(t), false));
    EXPECT_EQ(readFile(path()), umaLine("最終オッズ") + "\r\n");
}

TEST_F(OddsStore, RefusedLinesWriteNothing) {
    const std::string good = umaLine("09:30現在");
    ASSERT_TRUE(AppendSnapshot(".uma", stem_, good, true));
    std::string withCr = umaLine("09:58現在");
    withCr[500] = '\r';
    std::string withLf = umaLine("09:58現在");
    withLf[30] = '\n';
    const std::string tanLine = OddsLine(OddsKind::Tan, 5).Bytes();
    struct Case {
        const char* name;
        const char* ext;
        std::string line;
    } cases[] = {
        {"one byte short", ".uma", good.substr(1)},
        {"one byte long", ".uma", good + " "},
        {"a line of another kind", ".uma", tanLine},
        {"a CR inside", ".uma", withCr},
        {"an LF inside", ".uma", withLf},
        {"not an odds kind", ".den", good},
    };
    for (const auto& c : cases) {
        for (bool keep : {true, false})
            EXPECT_FALSE(AppendSnapshot(c.ext, stem_, c.line, keep)) << c.name;
        EXPECT_EQ(readFile(path()), good + "\r\n") << c.name;
    }
    EXPECT_FALSE(fs::exists(stem_ + ".den"));
}

TEST_F(OddsStore, UnwritablePlacesGiveFalse) {
    const std::string line = umaLine("09:30現在");
    const std::string noFolder = (dir_ / "2009" / "大井20091225S11").string();
    for (bool keep : {true, false}) EXPECT_FALSE(AppendSnapshot(".uma", noFolder, line, keep));
    EXPECT_FALSE(fs::exists(dir_ / "2009"));
    fs::create_directory(path());  // a folder where the file should be
    for (bool keep : {true, false}) EXPECT_FALSE(AppendSnapshot(".uma", stem_, line, keep));
    EXPECT_TRUE(fs::is_directory(path()));
    EXPECT_EQ(SnapshotCount(".uma", stem_), 0);
    EXPECT_FALSE(ReadNewest(".uma", stem_).File);
    EXPECT_FALSE(ReadAtTime(".uma", stem_, "1000").File);
}

TEST_F(OddsStore, ReadersCountAndReadWholeRecordsOnly) {
    EXPECT_EQ(SnapshotCount(".uma", stem_), 0);
    EXPECT_FALSE(ReadNewest(".uma", stem_).File);
    writeFile(path(), "");
    EXPECT_FALSE(ReadNewest(".uma", stem_).File);

    const std::string a = umaLine("09:30現在", 1), b = umaLine("09:58現在", 2);
    // A record still being written: more than half of it is there, and it is
    // not counted or read (nearest rounding would count it).
    writeFile(path(), joined({a, b}) + umaLine("10:12現在").substr(0, 1400));
    EXPECT_EQ(SnapshotCount(".uma", stem_), 2);
    Snapshot s = ReadNewest(".uma", stem_);
    ASSERT_TRUE(s.File);
    EXPECT_EQ(s.Number, 2);
    EXPECT_EQ(s.Count, 2);
    EXPECT_EQ(s.Record->Bytes(), b);
    EXPECT_EQ(s.Record->Odds({1, 2}), "2.1");

    // The last record has its full size but no CR LF: passed over.
    std::string damaged = joined({a, b});
    damaged.replace(2 * 1464 - 2, 2, "xx");
    writeFile(path(), damaged);
    s = ReadNewest(".uma", stem_);
    ASSERT_TRUE(s.File);
    EXPECT_EQ(s.Number, 1);
    EXPECT_EQ(s.Record->Bytes(), a);

    // A file of another kind's lines holds no readable record.
    writeFile(path(),
              joined({OddsLine(OddsKind::Tan, 3).Bytes(), OddsLine(OddsKind::Tan, 3).Bytes()}));
    EXPECT_EQ(SnapshotCount(".uma", stem_), 1);
    EXPECT_FALSE(ReadNewest(".uma", stem_).File);
}

TEST_F(OddsStore, ReadAtTimeTakesTheLastSnapshotNotLaterThanTheKey) {
    for (const char* t : {"09:30現在", "09:58現在", "10:12現在", "最終オッズ"})
        ASSERT_TRUE(AppendSnapshot(".uma", stem_, umaLine(t), true));
    struct Case {
        const char* wanted;
        long number;
        const char* oddsTime;
    } cases[] = {
        {"1000", 2, "09:58現在"},  {"0958", 2, "09:58現在"}, {"0959", 2, "09:58現在"},
        {"1012", 3, "10:12現在"},  {"2054", 3, "10:12現在"}, {"2055", 4, "最終オッズ"},
        {"2359", 4, "最終オッズ"}, {"0930", 1, "09:30現在"}, {"0900", 4, "最終オッズ"},
        {"", 4, "最終オッズ"},
    };
    for (const auto& c : cases) {
        const Snapshot s = ReadAtTime(".uma", stem_, c.wanted);
        ASSERT_TRUE(s.File) << c.wanted;
        EXPECT_EQ(s.Number, c.number) << c.wanted;
        EXPECT_EQ(s.Count, 4);
        EXPECT_EQ(s.Record->OddsTime(), c.oddsTime) << c.wanted;
    }
    // The chosen record is damaged: the one before it is read.
    std::string bytes = readFile(path());
    bytes.replace(2 * 1464 - 2, 2, "xx");
    writeFile(path(), bytes);
    const Snapshot s = ReadAtTime(".uma", stem_, "1000");
    ASSERT_TRUE(s.File);
    EXPECT_EQ(s.Number, 1);
    EXPECT_EQ(s.Record->OddsTime(), "09:30現在");
}

// Every record by its number: a damaged one is passed over by the whole
// read and is no record by number (its neighbour is not taken instead).
TEST_F(OddsStore, RecordsByNumberAndAllAtOnce) {
    const std::string a = umaLine("09:30現在", 1), b = umaLine("09:58現在", 2),
                      c = umaLine("10:12現在", 3);
    std::string bytes = joined({a, b, c});
    bytes.replace(2 * 1464 - 2, 2, "xx");
    writeFile(path(), bytes + c.substr(0, 100));
    const std::vector<Snapshot> all = ReadAllOf(OddsKind::Uma, path());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Number, 1);
    EXPECT_EQ(all[0].Record->Bytes(), a);
    EXPECT_EQ(all[1].Number, 3);
    EXPECT_EQ(all[1].Count, 3);
    EXPECT_EQ(all[1].Record->Bytes(), c);

    EXPECT_EQ(ReadRecordOf(OddsKind::Uma, path(), 3).Record->Bytes(), c);
    for (long n : {0L, 2L, 4L}) EXPECT_FALSE(ReadRecordOf(OddsKind::Uma, path(), n).File) << n;
    EXPECT_TRUE(ReadAllOf(OddsKind::Uma, path() + "x").empty());
}

// A reader holds one open file for its load: a rewrite renamed over it
// meanwhile changes nothing it reads, and an append adds no record to it.
TEST_F(OddsStore, AReaderKeepsTheFileItOpened) {
    const std::string a = umaLine("09:30現在", 1), b = umaLine("09:58現在", 2);
    ASSERT_TRUE(AppendSnapshot(".uma", stem_, a, true));
    ASSERT_TRUE(AppendSnapshot(".uma", stem_, b, true));
    const records::RecordFile f(path(), 1462);
    ASSERT_TRUE(AppendSnapshot(".uma", stem_, umaLine("09:30現在", 3), true));  // rewrite
    ASSERT_TRUE(AppendSnapshot(".uma", stem_, umaLine("10:12現在", 4), true));  // append
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Read(1), a);
    EXPECT_EQ(f.Read(2), b);
    EXPECT_EQ(f.Read(3), std::nullopt);
    EXPECT_EQ(f.FieldOfAll(1462, 2), (std::vector<std::string>{"\r\n", "\r\n"}));
    EXPECT_EQ(SnapshotCount(".uma", stem_), 3);
}
