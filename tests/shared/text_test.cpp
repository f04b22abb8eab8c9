/*
 * Tests CP932 conversion and the text helpers in 受渡 using UTF-8 literals. The expected widths
 * count Shift JIS bytes: two for each kanji or full-width symbol and one for each ASCII character
 * or half-width katakana. The tests cover number parsing and printing, byte-based substring and
 * padding, sorted combination keys, and venue table lookups.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shared/race/cp932.h"
#include "shared/race/text.h"

using namespace 受渡;

TEST(Cp932, RoundTripsJapaneseAndHalfWidthKatakana) {
    const std::string text = "大井 ﾄﾘｹｼ ①～";
    const std::string bytes = cp932::fromUtf8(text);
    // Two kanji make 4 bytes, a space 1, four half-width katakana 4, another space 1, and two
    // symbols 2 bytes each, for 14 in all.
    EXPECT_EQ(bytes.size(), 4 + 1 + 4 + 1 + 2 + 2u);
    EXPECT_EQ(cp932::toUtf8(bytes), text);
}

TEST(Cp932, UnrepresentableCharacterBecomesOneQuestionMark) {
    // One "?" stands for the whole character, not one per UTF-8 byte.
    EXPECT_EQ(cp932::fromUtf8("a😀b"), "a?b");
    EXPECT_EQ(cp932::fromUtf8("한"), "?");
}

TEST(Cp932, InvalidBytesBecomeQuestionMarksAndNothingIsLost) {
    // A lone lead byte at the end, and one followed by an ASCII letter.
    EXPECT_EQ(cp932::toUtf8(std::string("\x91\xe5\x88\xe4\x8b", 5)), "大井?");
    EXPECT_FALSE(cp932::isValid(std::string("\x8b", 1)));
    EXPECT_TRUE(cp932::isValid(cp932::fromUtf8("大井ﾄﾘｹｼ")));
}

// As the cases show, leading spaces are skipped and a sign is accepted. Spaces between digits are
// skipped, so "1 2 3" reads as 123. A comma, colon or second dot ends the number, and text with no
// digits reads as 0.
TEST(LeadingNumber, ReadsLikeTheRecordsExpect) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},       {"abc", 0},     {"12", 12},      {" 12R", 12},    {"1,000", 1},
        {"1 2 3", 123}, {"-3.5", -3.5}, {"+7", 7},       {"12.3.4", 12.3}, {"  1.0", 1.0},
        {"10:30", 10}, {".5", 0.5},    {"-", 0},        {"ﾄﾘｹｼ", 0},       {"  ﾄﾘｹｼ", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(NumberText, ShortestPlainDecimal) {
    EXPECT_EQ(NumberText(1), "1");
    EXPECT_EQ(NumberText(12.5), "12.5");
    // The sum is printed as "0.3", not with the extra digits of the exact double.
    EXPECT_EQ(NumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(NumberText(-3), "-3");
    // Large values are written out in full, without an exponent.
    EXPECT_EQ(NumberText(1e20), "100000000000000000000");
}

TEST(SjisHelpers, WidthsCountShiftJisBytes) {
    EXPECT_EQ(Sjis_Len("大井"), 4);
    EXPECT_EQ(Sjis_Len("ﾄﾘｹｼ"), 4);
    // Positions count bytes from 1, and the two kanji take bytes 1 to 4. Start 5 is therefore the
    // "1", a length past the end is cut at byte 7, and a start of 0 or past the end yields "".
    EXPECT_EQ(Sjis_Mid("大井11R", 5, 2), "11");
    EXPECT_EQ(Sjis_Mid("大井11R", 5, 99), "11R");
    EXPECT_EQ(Sjis_Mid("大井11R", 8, 2), "");
    EXPECT_EQ(Sjis_Mid("大井11R", 0, 2), "");
}

TEST(SjisHelpers, PaddingTable) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {Sjis_PadRight("大井", 6), "大井  "},
        {Sjis_PadLeft("単勝", 6), "  単勝"},
        {Sjis_PadRight("", 3), "   "},
        {Sjis_PadRight("  12 ", 4), "12  "},
        {Sjis_PadLeft(" 12.3", 6), "  12.3"},
        {Sjis_PadLeft("ﾄﾘｹｼ", 6), "  ﾄﾘｹｼ"},
        {Sjis_PadRight("abcdef", 4), "abcd"},
        {Sjis_NumPadLeft("0", 4), "    "},
        {Sjis_NumPadLeft("1,000", 6), "     1"},
        {Sjis_NumPadLeft("12.50", 6), "  12.5"},
        {Sjis_NumPadLeft("1234567", 4), "1234"},
        {Sjis_NumPadLeft(9.0, 2), " 9"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SjisHelpers, CutInsideDoubleByteCharacterKeepsTheLeadByte) {
    // Bytes: the padded field keeps 大井 and the first byte of 競.
    const std::string bytes = sjis::padRight(cp932::fromUtf8("大井競馬"), 5);
    ASSERT_EQ(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 4), cp932::fromUtf8("大井"));
    EXPECT_EQ(bytes[4], cp932::fromUtf8("競")[0]);
    // Text: the lone byte converts to "?" and the width stays 5 bytes.
    EXPECT_EQ(Sjis_PadRight("大井競馬", 5), "大井?");
    // The "?" counts as one byte, so the padded width still measures 5.
    EXPECT_EQ(Sjis_Len(Sjis_PadRight("大井競馬", 5)), 5);
}

TEST(ComboKeys, OrderAndTies) {
    EXPECT_EQ(ComboKey2(5, 3), "03-05");
    EXPECT_EQ(ComboKey2(8, 8), "08-08");
    EXPECT_EQ(ComboKey2(12, 1), "01-12");
    EXPECT_EQ(ComboKey3(12, 1, 7), "01-07-12");
    // With a repeated number the result is not sorted: the 1 stays last.
    EXPECT_EQ(ComboKey3(3, 3, 1), "03-03-01");  // ties keep the given order
    EXPECT_EQ(ComboKey3Packed(12, 1, 7), "010712");
    EXPECT_EQ(ComboKey3Packed(2, 10, 1), "010210");
    // Every strict ordering of three distinct numbers comes out ascending.
    int p[] = {1, 2, 3};
    // Starting from the sorted order, next_permutation visits all six orderings of 1, 2 and 3.
    do {
        EXPECT_EQ(ComboKey3(p[0], p[1], p[2]), "01-02-03");
    } while (std::next_permutation(p, p + 3));
}

TEST(Venues, RanksAndCodes) {
    EXPECT_EQ(VenueSortRank("大井"), "25");
    EXPECT_EQ(VenueSortRank("浦和"), "24");
    EXPECT_EQ(VenueSortRank("荒尾"), "01");
    // Names missing from the rank table get "00".
    EXPECT_EQ(VenueSortRank("新潟"), "00");
    EXPECT_EQ(VenueSortRank("東京"), "00");
    EXPECT_EQ(VenueCode("中津"), "62");
    EXPECT_EQ(VenueCode("大井"), "33");
    // Names missing from the code table get "99", while an empty name gives an empty code.
    EXPECT_EQ(VenueCode("東京"), "99");
    EXPECT_EQ(VenueCode(""), "");
    EXPECT_EQ(VenueCode("大井 "), "99");  // compared exactly
}
