// The balance files: the line built from the inquiry page's cells, the file
// and its reader.
#include "shared/records/bank_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "shared/race/cp932.h"
#include "shared/records/record_file.h"
#include "tests/support/temp_folder.h"

using records::OvatBank;

namespace {

// The cells of the service's inquiry table: label, value, label, value ...
std::vector<std::string> inquiry(const std::string& bank, const std::string& bought,
                                 const std::string& paid, const std::string& limit,
                                 const std::string& bets) {
    // Twelve cells in six label/value pairs, in page order. The transfer value is always "0", and
    // two labels carry the note marks that the built line drops.
    return {"銀行預金金額 *1", bank, "当日購入金額", bought, "当日払戻／返還金額", paid,
            "振替予定金額 *2", "0",  "購入限度額",   limit,  "購入可能件数",       bets};
}

// Each test gets its own temporary folder. folder() ends in "/" so a file name can be appended
// directly.
class BankFile : public ::testing::Test {
  protected:
    testsupport::TempFolder temp;
    std::string folder() const { return temp.path().string() + "/"; }
};

}  // namespace

// The line is 166 bytes: five 30-byte entries at offsets 0, 30, 60, 90 and 120, then a 16-byte
// last entry at 150. The bank entry is the 12-byte label, 9 blanks and the 9-byte value
// "1,000,000", with its commas kept.
TEST(BankLine, LabelsValuesAndPlaces) {
    const std::string line =
        records::BankLineFromCells(inquiry("1,000,000", "3,000", "4,500", "100,000", "2,998"));
    ASSERT_EQ(line.size(), 166u);
    // The noted labels are stored without their notes; labels left, values right.
    EXPECT_EQ(cp932::toUtf8(line.substr(0, 30)), "銀行預金金額         1,000,000");
    EXPECT_EQ(cp932::toUtf8(line.substr(90, 30)), "振替予定金額                 0");
    // The last label's six full-width characters take 12 bytes and leave 4 for the value, so
    // "2,998" loses its last byte.
    EXPECT_EQ(cp932::toUtf8(line.substr(150, 16)), "購入可能件数2,99");  // cut to 4 bytes

    // A missing label leaves its entry blank at its place.
    std::vector<std::string> cells = inquiry("1", "2", "3", "5", "6");
    // Removes the bought label and its value, so the entries after it must keep their own offsets
    // instead of shifting up.
    cells.erase(cells.begin() + 2, cells.begin() + 4);  // no 当日購入金額
    const std::string partial = records::BankLineFromCells(cells);
    ASSERT_EQ(partial.size(), 166u);
    EXPECT_EQ(partial.substr(30, 30), std::string(30, ' '));
    // The paid label is 9 full-width characters, 18 bytes, so the value "3" sits after 11 blanks
    // at the right end of its 30-byte entry.
    EXPECT_EQ(partial.substr(60, 30), line.substr(60, 18) + std::string(11, ' ') + "3");
    // A value cell that is not after a label is no value; 13 bytes are cut to 12.
    EXPECT_EQ(records::BankLineFromCells({"x", "1", "購入限度額", "1234567890123"}).substr(120, 30),
              cp932::fromUtf8("購入限度額") + std::string(8, ' ') + "123456789012");
}

TEST(BankLine, WholeNumberFormat) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"1,234,567", "1234567"}, {" 3000 ", "3000"}, {"12.5", "13"},
                 {"-1,500", "-1500"},      {"", ""},           {"abc", "abc"},
                 {"1,2x", "1,2x"},         {"0", "0"}};
    // Commas and surrounding blanks are removed and fractions are rounded, so "12.5" becomes "13".
    // Text that is not wholly a number, such as "1,2x", comes back unchanged.
    for (const Case& c : cases) EXPECT_EQ(records::WholeNumberText(c.in), c.out) << c.in;
}

TEST_F(BankFile, WrittenOwnerOnlyAndReadBack) {
    OvatBank writer;
    // Account 2 writes Ovatbank2.txt. The limit and bet count cells are empty here.
    ASSERT_TRUE(writer.Get_Bank(2, folder(), "残高／受付番号照会",
                                inquiry("1,000,000", "3,000", "4,500", "", "")));
    const std::string path = folder() + "Ovatbank2.txt";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 168);  // 166 bytes and CR LF

    OvatBank bank;
    // A fresh object reads the file back; its values lose the commas that the line keeps.
    ASSERT_TRUE(bank.Pat_Bank(2, folder()));
    EXPECT_TRUE(bank.File());
    EXPECT_EQ(bank.Record(), writer.Record());
    EXPECT_EQ(bank.Bank(), "1000000");
    EXPECT_EQ(bank.Buy(), "3000");
    EXPECT_EQ(bank.Pay(), "4500");
    EXPECT_EQ(bank.PL(), 1500);
    EXPECT_EQ(bank.Max(), "100000");  // empty values read as their defaults
    EXPECT_EQ(bank.Bet(), "3000");

    // The other accounts have their own files.
    EXPECT_FALSE(OvatBank().Pat_Bank(0, folder()));
    EXPECT_FALSE(OvatBank().Pat_Bank(1, folder()));
    EXPECT_EQ(records::BankFileName(0), "Ovatbank.txt");
    EXPECT_EQ(records::BankFileName(1), "Ovatbank1.txt");
    EXPECT_EQ(records::BankFileName(3), "");
}

TEST_F(BankFile, ARewriteLeavesItReadableByItsOwnerOnly) {
    const std::string path = folder() + "Ovatbank1.txt";
    ASSERT_TRUE(
        OvatBank().Get_Bank(1, folder(), "残高／受付番号照会", inquiry("1", "2", "3", "4", "5")));
    // Opens the file to others, so the next rewrite has a mode to tighten.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    std::vector<std::string> told;
    // While notice lives, each mode change is reported through the lambda into told.
    const records::ScopedModeNotice notice([&told](const std::string& t) { told.push_back(t); });
    ASSERT_TRUE(
        OvatBank().Get_Bank(1, folder(), "残高／受付番号照会", inquiry("6", "2", "3", "4", "5")));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(
        told[0],
        path + ": readable by others (mode 644) until now; from now on by its owner only (600)");
    // Said once: the next rewrite finds it private.
    ASSERT_TRUE(
        OvatBank().Get_Bank(1, folder(), "残高／受付番号照会", inquiry("7", "2", "3", "4", "5")));
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(BankFile, NoInquiryHeadingKeepsTheOldFile) {
    OvatBank bank;
    ASSERT_TRUE(bank.Get_Bank(0, folder(), "残高／受付番号照会", inquiry("1", "2", "3", "4", "5")));
    // A page whose heading is not the inquiry heading is refused. The file written before is left
    // as it was, so the next read still finds "1".
    EXPECT_FALSE(OvatBank().Get_Bank(0, folder(), "エラー", inquiry("9", "9", "9", "9", "9")));
    OvatBank again;
    ASSERT_TRUE(again.Pat_Bank(0, folder()));
    EXPECT_EQ(again.Bank(), "1");
}

TEST_F(BankFile, ShortOrBrokenFileReadsWhatIsThere) {
    // A file holding only the bank entry: the 12-byte label, 12 blanks and "12,345", 30 bytes in
    // all, then CR LF.
    std::ofstream(folder() + "Ovatbank1.txt", std::ios::binary)
        << cp932::fromUtf8("銀行預金金額            12,345\r\n");
    OvatBank bank;
    ASSERT_TRUE(bank.Pat_Bank(1, folder()));
    // The missing entries read as empty, or as the 100000 default for the limit.
    EXPECT_EQ(bank.Bank(), "12345");
    EXPECT_EQ(bank.Buy(), "");
    EXPECT_EQ(bank.Max(), "100000");
    EXPECT_EQ(bank.PL(), 0);
}
