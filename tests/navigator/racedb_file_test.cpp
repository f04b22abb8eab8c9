// The race database file on small days: a year without race cards, races
// without odds or result, the stored race name, the grid rows' colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "navigator/analysis/racedb_file.h"
#include "navigator/analysis/staff_tables.h"
#include "shared/race/cp932.h"
#include "shared/records/record_file.h"
#include "tests/navigator/staff_season.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Records every progress caption in order, and whether Hide was called.
struct Captions : スタッフ::Progress {
    std::vector<std::string> shown;
    bool hidden = false;
    void Caption(std::string_view t) override { shown.emplace_back(t); }
    void Hide() override { hidden = true; }
};

TEST(RaceDbFile, AYearWithoutRaceCardsWritesNothingAndRestoresTheButton) {
    testsupport::TempFolder tmp;
    const std::string home = tmp.path().string() + "/";
    fs::create_directories(tmp.path() / "odds" / "2023");
    fs::create_directories(tmp.path() / "DATA");
    // An existing database file whose content must survive the failed run.
    records::ReplaceFile(スタッフ::DbFile(home, 2023), "kept");
    Captions progress;
    const スタッフ::MakeResult made =
        スタッフ::Staff_MakeData(home, home + "odds/", 2023, progress);
    // The empty year writes nothing but still returns a message, hides the progress and restores
    // the button caption.
    EXPECT_FALSE(made.written);
    EXPECT_FALSE(made.message.empty());
    EXPECT_EQ(*records::ReadWholeFile(スタッフ::DbFile(home, 2023)), "kept");
    EXPECT_TRUE(progress.hidden);
    ASSERT_FALSE(progress.shown.empty());
    EXPECT_EQ(progress.shown.back(), "データ作成");
    // The question names the file of the given year.
    EXPECT_EQ(スタッフ::OverwriteQuestion(2023), "NAR2023.txt に上書きしますか");
}

TEST(RaceDbFile, RacesWithoutOddsOrResultHaveBlankFields) {
    testsupport::TempFolder tmp;
    const std::string home = tmp.path().string() + "/";
    fs::create_directories(tmp.path() / "odds" / "2024");
    // Even races have no odds file, races 3, 6, 9, 12 no result.
    staffseason::WriteDay(staffseason::SeasonDay(0), home + "odds/", 2, 3);
    Captions progress;
    const スタッフ::MakeResult made = スタッフ::Staff_MakeData(home, home + "odds/", 2024, progress);
    ASSERT_TRUE(made.written) << made.message;
    // One caption per phase, ending with the button's own caption.
    EXPECT_EQ(progress.shown, (std::vector<std::string>{"読込中。。。", "ソート中。。。",
                                                        "出力中。。。", "データ作成"}));
    スタッフ::pDB db;
    ASSERT_TRUE(db.Pat_Open(home + "DATA/NAR2024"));
    // The database holds exactly the line count that Staff_MakeData reported.
    ASSERT_EQ(db.Count(), made.lines);
    int seenNoOdds = 0, seenNoResult = 0;
    for (long n = 1; n <= db.Count(); ++n) {
        ASSERT_TRUE(db.Pat_Read(n));
        const std::string_view line = db.Bytes();
        const int race = std::stoi(db.Race());
        // The odds field spans bytes 184 to 196 and the result field bytes 197 to 268 of each
        // record.
        const bool blankOdds = line.substr(184, 13) == std::string(13, ' ');
        const bool blankResult = line.substr(197, 72) == std::string(72, ' ');
        // Odds are blank exactly on the even races.
        EXPECT_EQ(blankOdds, race % 2 == 0) << n;
        if (race % 3 == 0) {
            EXPECT_TRUE(blankResult) << n;  // (a scratched horse has none either)
        }
        seenNoOdds += blankOdds;
        seenNoResult += race % 3 == 0;
    }
    EXPECT_GT(seenNoOdds, 0);
    EXPECT_GT(seenNoResult, 0);
    // Reading past the last record fails, and opening a missing year fails and leaves the count at
    // 0.
    EXPECT_FALSE(db.Pat_Read(db.Count() + 1));
    EXPECT_FALSE(db.Pat_Open(home + "DATA/NAR1999"));
    EXPECT_EQ(db.Count(), 0);
}

TEST(RaceDbFile, StoredRaceNameAndClassComeBackAsShown) {
    struct Case {
        std::string stored, title;
    } cases[] = {
        {"第54回　東京大賞典 G1", "第54回 東京大賞典　Ｇ１"},
        {"第7回 ｸﾗｳﾝｶｯﾌﾟ", "第7回 クラウンカップ"},
        {"ｼﾗｻｷﾞ賞 B2", "シラサギ賞　Ｂ２"},
    };
    for (const Case& c : cases) EXPECT_EQ(スタッフ::StoredTitle(c.stored), c.title) << c.stored;

    // A blank 270-byte record whose class field sits at byte 92, six bytes wide.
    std::string line(270, ' ');
    line.replace(92, 6, "JPN1  ");
    スタッフ::pDB db;
    ASSERT_TRUE(db.Set(line));
    // "JPN1" comes back widened, while "C2" comes back as stored.
    EXPECT_EQ(db.Joken(), "ＪＰＮ１");
    line.replace(92, 6, "C2    ");
    ASSERT_TRUE(db.Set(line));
    EXPECT_EQ(db.Joken(), "C2");
}

TEST(RaceDbFile, PastYearsFollowTheYearBoxAndTheTick) {
    struct Case {
        std::string text;
        bool through;
        int from, last;
    } cases[] = {{"2022", false, 2022, 2022}, {"2022", true, 2022, 2024}, {"", false, 2024, 2024},
                 {"0", true, 2024, 2024}};
    for (const Case& c : cases) {
        const スタッフ::YearRange r = スタッフ::PastYears(c.text, c.through, 2024);
        EXPECT_EQ(r.from, c.from) << c.text;
        EXPECT_EQ(r.last, c.last) << c.text;
    }
}

TEST(StaffGrid, PlacesAreShadedAndWeightChangesColoured) {
    スタッフ::StaffEntry e;
    e.venue = "大井";
    e.race = "11";
    e.raceClass = "Ａ１";
    e.surface = "ダ";
    e.distance = "1600";
    e.raceName = "東京記念";
    e.jockey = "的場文男";
    e.carried = "56";
    struct Case {
        std::string popularity, finish, change;
        // The expected shades of cells 9 and 10 and the text colour of cell 16.
        std::optional<analysis::Colour> shade9, shade10, text16;
    } cases[] = {
        {"1", "2", "-10", スタッフ::kShade1, スタッフ::kShade2, スタッフ::kRed},
        {"3", "4", "+12", スタッフ::kShade3, std::nullopt, スタッフ::kBlue},
        {"4", "1", "-9", std::nullopt, スタッフ::kShade1, std::nullopt},
        {"", "", "初", std::nullopt, std::nullopt, std::nullopt},
        {"12", "", "100", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        e.popularity = c.popularity;
        e.finish = c.finish;
        e.weightChange = c.change;
        const スタッフ::GridRow row = スタッフ::EntryGridRow(e);
        EXPECT_EQ(row.popularityShade, c.shade9) << c.popularity;
        EXPECT_EQ(row.finishShade, c.shade10) << c.finish;
        EXPECT_EQ(row.changeText, c.text16) << c.change;
        // Cell 16 keeps the change text as given.
        EXPECT_EQ(row.cells[16], c.change);
    }
    // The tip joins venue, race with "R", class, surface with distance, race name, jockey and
    // weight carried.
    EXPECT_EQ(スタッフ::RowTip(スタッフ::EntryGridRow(e)), "大井 11R Ａ１ ダ1600 東京記念 的場文男 56");
}

TEST(StaffGrid, TwoRidesOfOneJockeyAreOneRowOfTheTable) {
    std::vector<スタッフ::StaffEntry> entries(3);
    entries[0].jockey = "佐藤健";
    entries[1].jockey = "山田太郎";
    entries[2].jockey = "佐藤健";
    // Sorting brings one jockey's rides together before the table is built.
    スタッフ::SortByJockey(entries);
    const std::vector<スタッフ::JockeyRow> table = スタッフ::JockeyTable(entries);
    ASSERT_EQ(table.size(), 2u);
    // Rows are numbered from "001", three digits wide.
    EXPECT_EQ(table[0].number, "001");
    EXPECT_EQ(table[1].number, "002");
    for (const auto& row : table) EXPECT_EQ(row.rides, row.name == "佐藤健" ? 2 : 1);
    // A name of blanks matches no rows.
    EXPECT_TRUE(スタッフ::JockeyRows(entries, "  ").empty());
}

}  // namespace
