/*
 * Tests 受渡::Narrow, NarrowUpper and Wide, which convert between full-width and half-width forms of
 * UTF-8 text. Voiced katakana split into a base character plus a separate mark in half width and
 * join back in full width. Characters with no other width form pass through unchanged, as do
 * truncated UTF-8 sequences. NarrowUpper also uppercases ASCII letters, and the last test
 * round-trips every half-width character and checks that its full-width form exists in CP932.
 */
#include "shared/race/width.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shared/race/cp932.h"

TEST(Narrow, FullWidthToHalfWidth) {
    struct Case {
        const char* in;
        const char* narrow;
        const char* upper;
    } cases[] = {
        {"ＡＢｃ１２３", "ABc123", "ABC123"},
        {"ガンバレ　ポニー", "ｶﾞﾝﾊﾞﾚ ﾎﾟﾆｰ", "ｶﾞﾝﾊﾞﾚ ﾎﾟﾆｰ"},
        {"ヴィクトリー・オープン", "ｳﾞｨｸﾄﾘｰ･ｵｰﾌﾟﾝ", "ｳﾞｨｸﾄﾘｰ･ｵｰﾌﾟﾝ"},
        {"＋４（初）", "+4(初)", "+4(初)"},
        {"±０", "±0", "±0"},
        {"東京大賞典ｊｐｎ１", "東京大賞典jpn1", "東京大賞典JPN1"},
        {"ひらがな、ヰ", "ひらがな､ヰ", "ひらがな､ヰ"},
        {"ﾊﾝｶｸ abc", "ﾊﾝｶｸ abc", "ﾊﾝｶｸ ABC"},
        {"\xE3\x81", "\xE3\x81", "\xE3\x81"},  // a cut sequence passes through
    };
    for (const auto& c : cases) {
        EXPECT_EQ(受渡::Narrow(c.in), c.narrow) << c.in;
        EXPECT_EQ(受渡::NarrowUpper(c.in), c.upper) << c.in;
    }
}

TEST(Wide, HalfWidthToFullWidth) {
    struct Case {
        const char* in;
        const char* wide;
    } cases[] = {
        {"ABc123", "ＡＢｃ１２３"},
        {"ｶﾞﾝﾊﾞﾚ ﾎﾟﾆｰ", "ガンバレ　ポニー"},
        {"ｳﾞｨｸﾄﾘｰ･ｵｰﾌﾟﾝ", "ヴィクトリー・オープン"},
        {"ｱﾞﾞ", "ア゛゛"},  // no voiced form: the marks stay marks
        {"+4(初)\\", "＋４（初）￥"},
        {"ハンデ 東京", "ハンデ　東京"},
        {"\xEF\xBD", "\xEF\xBD"},  // a cut sequence passes through
    };
    for (const auto& c : cases) EXPECT_EQ(受渡::Wide(c.in), c.wide) << c.in;
}

TEST(Wide, NarrowGivesEveryHalfWidthCharacterBack) {
    std::string all;
    for (char c = ' '; c <= '~'; ++c) all.push_back(c);
    // Encodes each code point as three UTF-8 bytes by hand: U+FF61 gives 0xE0|0xF, 0x80|0x3D and
    // 0x80|0x21, which is EF BD A1.
    for (char32_t k = 0xFF61; k <= 0xFF9F; ++k) {  // half-width katakana, 3 bytes each
        all.push_back(static_cast<char>(0xE0 | (k >> 12)));
        all.push_back(static_cast<char>(0x80 | ((k >> 6) & 0x3F)));
        all.push_back(static_cast<char>(0x80 | (k & 0x3F)));
    }
    const std::string wide = 受渡::Wide(all);
    // The round trip must return every character, including the lone voiced marks.
    EXPECT_EQ(受渡::Narrow(wide), all);
    // Every full-width form is a CP932 character: nothing turns into "?" on disk.
    const std::string onDisk = cp932::fromUtf8(wide);
    // The expected count of zero relies on Wide having widened the ASCII "?" in the input as well,
    // so any "?" byte here would be a replacement.
    EXPECT_EQ(std::count(onDisk.begin(), onDisk.end(), '?'), 0);
    EXPECT_EQ(cp932::toUtf8(onDisk), wide);
}
