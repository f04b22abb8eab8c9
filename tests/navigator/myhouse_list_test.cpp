// The watched-horse list "MyHouse.txt" and the commands of its buttons.
#include <gtest/gtest.h>

#include "navigator/analysis/myhouse_list.h"
#include "shared/race/cp932.h"
#include "shared/records/record_file.h"
#include "tests/support/temp_folder.h"

namespace {

using 注目馬::WatchList;

class MyHouseTest : public ::testing::Test {
  protected:
    // Each test gets a fresh temporary folder, so the list file is absent until a test writes it.
    std::string path() const { return 注目馬::WatchFile(tmp_.path().string()); }
    testsupport::TempFolder tmp_;
};

TEST_F(MyHouseTest, JapaneseNamesAndCommentsRoundTrip) {
    WatchList list;
    list.Add("サクラローズ", "次走 大井 C1、要注意");
    // Save trims outer spaces from the name and the comment. An empty comment still leaves the
    // trailing comma, and each line ends in CR LF and is stored in CP932.
    list.Add(" ゴールドドリーム ", " 距離延長で ");
    list.Add("ムーンライト", "");
    ASSERT_TRUE(list.Save(path()));
    EXPECT_EQ(*records::ReadWholeFile(path()),
              cp932::fromUtf8("サクラローズ,次走 大井 C1、要注意\r\nゴールドドリーム,距離延長で\r\n"
                              "ムーンライト,\r\n"));

    WatchList again;
    // Reading the saved file back gives the same three items, with the file found and no line
    // skipped.
    const 注目馬::LoadResult loaded = again.Load(path());
    EXPECT_TRUE(loaded.exists);
    EXPECT_TRUE(loaded.skipped.empty());
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again.Items()[0].name, "サクラローズ");
    EXPECT_EQ(again.Items()[0].comment, "次走 大井 C1、要注意");
    EXPECT_EQ(again.Items()[1].name, "ゴールドドリーム");
    EXPECT_EQ(again.Items()[1].comment, "距離延長で");
    EXPECT_EQ(again.Items()[2].comment, "");
}

TEST_F(MyHouseTest, LinesAreReadAsTheirPartsSay) {
    // Half-width names become full-width; a line without "," has no
    // comment; parts after a second "," are ignored; blank lines are passed.
    records::ReplaceFile(path(), cp932::fromUtf8("ｻｸﾗﾛｰｽﾞ ,  良い \r\nスターボーイ\r\n\r\n"
                                                 "キングロード,先行,捨てる部分\r\n"));
    WatchList list;
    const 注目馬::LoadResult loaded = list.Load(path());
    EXPECT_TRUE(loaded.skipped.empty());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items()[0].name, "サクラローズ");
    EXPECT_EQ(list.Items()[0].comment, "良い");
    EXPECT_EQ(list.Items()[1].name, "スターボーイ");
    EXPECT_EQ(list.Items()[1].comment, "");
    EXPECT_EQ(list.Items()[2].comment, "先行");
}

TEST_F(MyHouseTest, ADamagedFileLoadsWhatIsValidAndTellsWhatWasSkipped) {
    std::string bytes = cp932::fromUtf8("スターボーイ,一番\r\n");
    // The second line carries bytes that do not form whole characters; with the nameless third
    // line and the fourth line holding a NUL byte, three lines must be skipped.
    bytes += std::string("\x82\xa0\x82", 3) + "\xff\xfe,broken\r\n";  // a cut character
    bytes += cp932::fromUtf8(",名前なし\r\n");
    bytes += std::string("abc\0def,x\r\n", 11);
    bytes += cp932::fromUtf8("ムーンライト,三番");  // last line without CR LF
    records::ReplaceFile(path(), bytes);
    WatchList list;
    // Operation 4 loads the file into the list. The skipped lines are reported by file name and
    // line number counted from 1, and the final line without CR LF is still read.
    注目馬::OpResult r = 注目馬::Watch_Op(list, 4, "", "", 0, path());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items()[0].name, "スターボーイ");
    EXPECT_EQ(list.Items()[1].name, "ムーンライト");
    EXPECT_EQ(list.Items()[1].comment, "三番");
    ASSERT_EQ(r.load.skipped.size(), 3u);
    EXPECT_NE(r.load.skipped[0].find("MyHouse.txt 2行目"), std::string::npos);
    EXPECT_NE(r.load.skipped[1].find("3行目"), std::string::npos);
    EXPECT_NE(r.load.skipped[2].find("4行目"), std::string::npos);
    EXPECT_NE(r.message.find("3行を読み飛ばしました"), std::string::npos);
    EXPECT_TRUE(r.redraw);
}

TEST_F(MyHouseTest, ButtonsEditTheList) {
    WatchList list;
    // Without a file the load reports exists false and leaves the list empty.
    EXPECT_FALSE(注目馬::Watch_Op(list, 4, "", "", 0, path()).load.exists);  // no file: empty
    注目馬::Watch_Op(list, 1, "サクラローズ", "a", 0, path());
    注目馬::Watch_Op(list, 1, "スターボーイ", "b", 0, path());
    注目馬::Watch_Op(list, 1, "キングロード", "c", 0, path());
    ASSERT_EQ(list.Count(), 3);

    // Operation 2 replaces the item whose 1-based index is given; index 0 changes nothing.
    注目馬::Watch_Op(list, 2, "ゴールドスター", "d", 2, path());  // replace item 2
    EXPECT_EQ(list.Items()[1].name, "ゴールドスター");
    注目馬::Watch_Op(list, 2, "無視", "x", 0, path());  // index label 0: nothing
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items()[0].name, "サクラローズ");

    list.SetTicked(1, true);
    list.SetTicked(3, true);
    // Operation 0 removes every ticked item. Ticking 1 and 3 of three leaves the middle one and
    // asks for a redraw.
    EXPECT_TRUE(注目馬::Watch_Op(list, 0, "", "", 0, path()).redraw);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items()[0].name, "ゴールドスター");

    // Operation 3 copies the chosen item's name and comment back for the input boxes.
    const 注目馬::OpResult edit = 注目馬::Watch_Op(list, 3, "ゴールドスター", "d", 1, path());
    EXPECT_TRUE(edit.fillBoxes);
    EXPECT_EQ(edit.name, "ゴールドスター");
    EXPECT_EQ(edit.comment, "d");

    const 注目馬::OpResult search = 注目馬::Watch_Op(list, 6, "ゴールドスター", "", 1, path());
    EXPECT_TRUE(search.search);
    // The search name is the full-width name turned half-width; a name of only spaces starts no
    // search.
    EXPECT_EQ(search.searchName, "ｺﾞｰﾙﾄﾞｽﾀｰ");
    EXPECT_FALSE(注目馬::Watch_Op(list, 6, "  ", "", 1, path()).search);

    EXPECT_FALSE(注目馬::Watch_Op(list, 5, "", "", 0, path()).saveFailed);
    WatchList saved;
    saved.Load(path());
    ASSERT_EQ(saved.Count(), 1);
    // Index labels are padded with zeros to four digits.
    EXPECT_EQ(注目馬::IndexLabel(3), "0003");
}

TEST_F(MyHouseTest, SavingAnEmptyListKeepsTheFile) {
    records::ReplaceFile(path(), cp932::fromUtf8("スターボーイ,一番\r\n"));
    WatchList empty;
    // Saving an empty list reports no failure and leaves the existing file's bytes as they were.
    EXPECT_FALSE(注目馬::Watch_Op(empty, 5, "", "", 0, path()).saveFailed);
    EXPECT_EQ(*records::ReadWholeFile(path()), cp932::fromUtf8("スターボーイ,一番\r\n"));
}

}  // namespace
