#include <gtest/gtest.h>

#include "shared/race/width.h"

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
