/*
 * Checks the fixed-width odds lines, which hold CP932 bytes. It covers each kind's layout length
 * and extension, the builder that writes header, horses and odds at their byte offsets, and when a
 * line counts as complete. It also covers the position of each combination in every order, the
 * time texts, the caps and scratch marks, and OddsRecord reading a line back. Spans written in
 * UTF-8 are turned into CP932 before comparison, so every offset and width is a byte count.
 * Builder and reader meet through Bytes() and FromLine, which rejects a line of the wrong length.
 */
#include "shared/records/odds_format.h"

#include <gtest/gtest.h>

#include <functional>

#include "shared/race/cp932.h"

using namespace odds;

namespace {

// A byte span of a line, given as UTF-8 text of its CP932 form.
struct Span {
    // Byte offset in the CP932 line, not a character count.
    long offset;
    std::string text;
};

// The line the spans describe: blanks everywhere else.
std::string expectedLine(long length, const std::vector<Span>& spans) {
    // Blanks over the full line length. Each span then overwrites as many bytes as its CP932 form
    // takes, so a half-width katakana span is one byte per character.
    std::string line(static_cast<size_t>(length), ' ');
    for (const auto& s : spans) {
        const std::string b = cp932::fromUtf8(s.text);
        line.replace(static_cast<size_t>(s.offset), b.size(), b);
    }
    return line;
}

}  // namespace

TEST(OddsLayout, LengthsAndExtensions) {
    struct Case {
        OddsKind kind;
        const char* ext;
        long line, record;
    } cases[] = {
        {OddsKind::Tan, ".tan", 854, 856},       {OddsKind::Wak, ".wak", 1020, 1022},
        {OddsKind::Uma, ".uma", 1462, 1464},     {OddsKind::Wide, ".wide", 2182, 2184},
        {OddsKind::Tan2, ".tan2", 2902, 2904},   {OddsKind::Fuk3, ".fuk3", 8934, 8936},
        {OddsKind::Tan3, ".tan3", 30774, 30776},
    };
    // Each record is its line plus 2 bytes for CR LF. A builder for 16 horses produces exactly the
    // line length: a Tan line is 20 + 2 + 16 × 52 = 854 bytes.
    for (const auto& c : cases) {
        const OddsLayout& l = Layout(c.kind);
        EXPECT_EQ(l.ext, c.ext);
        EXPECT_EQ(l.lineLength, c.line) << c.ext;
        EXPECT_EQ(l.recordLength(), c.record) << c.ext;
        // The lookup returns the table's own entry; an unknown extension, or one without its dot,
        // gives nullptr.
        EXPECT_EQ(LayoutOfExt(c.ext), &l);
        EXPECT_EQ(static_cast<long>(OddsLine(c.kind, 16).Bytes().size()), c.line) << c.ext;
    }
    EXPECT_EQ(LayoutOfExt(".den"), nullptr);
    EXPECT_EQ(LayoutOfExt("tan"), nullptr);
}

// Every kind: a line written through the builder holds exactly the bytes of
// the layout at their offsets and blanks everywhere else.
TEST(OddsLine, BytesAtTheLayoutOffsets) {
    struct Case {
        OddsKind kind;
        int tosu;
        std::function<void(OddsLine&)> fill;
        std::vector<Span> spans;
    } cases[] = {
        {OddsKind::Tan,
         9,
         [](OddsLine& l) {
             // Head count at 20, then 52 bytes per horse from 22. Each entry holds bracket and
             // number, 2 bytes each in that order even though SetHorse takes the number first,
             // then a 30-byte name and three right-aligned 6-byte odds. Horse 9 lands in slot 8.
             l.SetHorse(1, 1, "ｱｲｳ", "2.3", "1.1", "1.3");
             l.SetHorse(9, 8, "ﾄﾞﾘｰﾑ", kScratched, kScratched, kScratched);
         },
         {{20, " 9"},
          {22, " 1 1ｱｲｳ"},
          {56, "   2.3   1.1   1.3"},
          {22 + 8 * 52, " 8 9ﾄﾞﾘｰﾑ"},
          {22 + 8 * 52 + 34, "  ﾄﾘｹｼ  ﾄﾘｹｼ  ﾄﾘｹｼ"}}},
        {OddsKind::Wak,
         0,
         [](OddsLine& l) {
             // Brackets use 10 bytes per pair from offset 20: 36 quinella slots, then 64 exacta
             // slots from 380. The last argument picks the table, and exacta 8-1 is position 57,
             // at 380 + 56 × 10.
             l.SetOdds({1, 1}, "12.3", {}, 0);
             l.SetOdds({3, 2}, "5.0", {}, 0);  // quinella: stored as 2-3
             l.SetOdds({8, 1}, kScratched, {}, 1);
         },
         {{20, " 1-1  12.3"}, {20 + 9 * 10, " 2-3   5.0"}, {380 + 56 * 10, " 8-1  ﾄﾘｹｼ"}}},
        {OddsKind::Uma,
         9,
         [](OddsLine& l) {
             // Quinella pairs take 12 bytes. In a field of 9, 1-3 is position 2 and 8-9 is 36. The
             // head count goes in the last 2 bytes at 1460, after all 120 slots.
             l.SetOdds({3, 1}, "4.5");
             l.SetOdds({8, 9}, "123.4");
         },
         {{20 + 12, "  1- 3   4.5"}, {20 + 35 * 12, "  8- 9 123.4"}, {1460, " 9"}}},
        {OddsKind::Wide,
         16,
         [](OddsLine& l) {
             // Wide pairs take 18 bytes, two 6-byte odds; 15-16 is the 120th pair.
             l.SetOdds({16, 15}, "1.4", "1.9");
             l.SetOdds({1, 2}, kScratched, kScratched);
         },
         {{20, "  1- 2  ﾄﾘｹｼ  ﾄﾘｹｼ"}, {20 + 119 * 18, " 15-16   1.4   1.9"}, {2180, "16"}}},
        {OddsKind::Tan2,
         10,
         [](OddsLine& l) {
             // Exactas take 12 bytes, and 12345.6 is capped to 10000. In a field of 10, 2-1 is
             // position 10, after the 9 pairs led by horse 1.
             l.SetOdds({2, 1}, "12345.6");
             l.SetOdds({1, 2}, "9999.9");
         },
         {{20, "  1- 29999.9"}, {20 + 9 * 12, "  2- 1 10000"}, {2900, "10"}}},
        {OddsKind::Fuk3,
         5,
         [](OddsLine& l) {
             // Trio lines hold a 32-byte entry per horse from 22: a 2-byte number and a 30-byte
             // name. Numbers are written for every horse up to the head count, even without a
             // name. Combinations start at 534, after 16 such entries, with 15 bytes each, and
             // 1-3-5 is trio position 5.
             l.SetName(1, "ｱ");
             l.SetName(5, "大井ﾌﾞﾙｰ");
             l.SetOdds({5, 3, 1}, "12000.0");
         },
         {{20, " 5"},
          {22, " 1ｱ"},
          {54, " 2"},
          {86, " 3"},
          {118, " 4"},
          {150, " 5大井ﾌﾞﾙｰ"},
          {534 + 4 * 15, "  1- 3- 5 10000"}}},
        {OddsKind::Tan3,
         8,
         [](OddsLine& l) {
             // Trifectas take 9 bytes of odds alone. With 8 horses the 42 orders led by horse 1
             // come first, so 2-1-3 is at index 42, and 8-7-6, the last, is at 335.
             l.SetOdds({8, 7, 6}, kScratched);
             l.SetOdds({1, 2, 3}, "123456");
             l.SetOdds({2, 1, 3}, "9999");
         },
         {{20, " 8"},
          {22, " 1"},
          {54, " 2"},
          {86, " 3"},
          {118, " 4"},
          {150, " 5"},
          {182, " 6"},
          {214, " 7"},
          {246, " 8"},
          {534, "    10000"},
          {534 + 42 * 9, "     9999"},
          {534 + 335 * 9, "     ﾄﾘｹｼ"}}},
    };
    for (const auto& c : cases) {
        OddsLine line(c.kind, c.tosu);
        // Venue in 6 bytes at 0, race number with "R" at 6, and the time text in 10 bytes at 10.
        line.SetHeader("大井", 11, "10:30現在");
        c.fill(line);
        std::vector<Span> spans = {{0, "大井"}, {6, "11R 10:30現在"}};
        spans.insert(spans.end(), c.spans.begin(), c.spans.end());
        EXPECT_EQ(line.Bytes(), expectedLine(Layout(c.kind).lineLength, spans))
            << Layout(c.kind).ext;
    }
}

TEST(OddsLine, FieldsCountCp932BytesAndCutInsideADoubleByteCharacter) {
    OddsLine line(OddsKind::Tan, 1);
    // ﾅ, 大井 and the first byte of 競 fill the 6-byte venue.
    line.SetHeader("ﾅ大井競", 1, "前日 19:58");
    // One half-width and 15 full-width characters: 31 bytes for 30.
    const std::string name = "ｱ" + std::string("馬") + "馬馬馬馬馬馬馬馬馬馬馬馬馬馬";
    line.SetHorse(1, 1, name, "1.0", "", "");
    const std::string& b = line.Bytes();
    // The expected venue is the first 6 bytes of the CP932 text, ending on a lone lead byte.
    EXPECT_EQ(b.substr(0, 6), cp932::fromUtf8("ﾅ大井競").substr(0, 6));
    EXPECT_EQ(b.substr(10, 10), cp932::fromUtf8("前日 19:58"));
    EXPECT_EQ(b.substr(26, 30), cp932::fromUtf8(name).substr(0, 30));
    EXPECT_EQ(b.substr(62, 12), std::string(12, ' '));  // empty place odds: blanks
    auto r = OddsRecord::FromLine(OddsKind::Tan, b);
    ASSERT_TRUE(r);
    // Read back, the cut half of the double-byte character shows as "?".
    EXPECT_EQ(r->Baba(), "ﾅ大井?");
}

TEST(OddsLine, CompleteOnlyWhenEveryEntryOfTheHeadCountIsSet) {
    OddsLine uma(OddsKind::Uma, 4);
    // Horse 5 is outside a head count of 4, and a horse paired with itself is no combination; both
    // are refused.
    EXPECT_FALSE(uma.SetOdds({1, 5}, "2.0"));  // horse 5 is not running
    EXPECT_FALSE(uma.SetOdds({2, 2}, "2.0"));
    // Sets five of the six pairs of four horses, leaving 3-4 out.
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b)
            if (a != 3 || b != 4) {
                EXPECT_TRUE(uma.SetOdds({a, b}, "2.0"));
            }
    uma.SetHeader("大井", 1, "10:30現在");
    // One pair is still missing.
    EXPECT_FALSE(uma.Complete());
    uma.SetOdds({4, 3}, "");  // a blank cell still counts as given
    EXPECT_TRUE(uma.Complete());
    uma.SetHeader("大井", 1, "");  // no time stamp on the page
    EXPECT_FALSE(uma.Complete());

    OddsLine wak(OddsKind::Wak, 0);
    wak.SetHeader("浦和", 12, "最終オッズ");
    // Brackets need both tables: the 36 quinella slots alone do not complete the line, and adding
    // the exacta table (table 1) does.
    for (int p = 1; p <= 36; ++p) wak.SetOdds(ComboAt(ComboOrder::BracketQuinella, p, 0), "3.3");
    EXPECT_FALSE(wak.Complete());
    for (int p = 1; p <= 64; ++p) wak.SetOdds(ComboAt(ComboOrder::BracketExacta, p, 0), "", {}, 1);
    EXPECT_TRUE(wak.Complete());

    OddsLine tan(OddsKind::Tan, 2);
    tan.SetHeader("大井", 1, "10:30現在");
    tan.SetHorse(1, 1, "ｱ", "1.5", "1.1", "1.2");
    EXPECT_FALSE(tan.Complete());
    // A third horse is outside the head count of 2 and is refused.
    EXPECT_FALSE(tan.SetHorse(3, 2, "ｲ", "1.5", "1.1", "1.2"));
    tan.SetHorse(2, 2, "ｲ", "1.5", "1.1", "1.2");
    EXPECT_TRUE(tan.Complete());
}

// The combination orders, enumerated as the layouts list them, against the
// position formulas and their inverse.
TEST(ComboOrder, PositionsFollowTheListedOrder) {
    // For each listed combination, Position gives its 1-based place and ComboAt gives the
    // combination back. Places 0 and count + 1 give an empty Combo.
    auto check = [](ComboOrder order, int n, const std::vector<Combo>& listed) {
        ASSERT_EQ(ComboCount(order, n), static_cast<int>(listed.size())) << n;
        for (size_t i = 0; i < listed.size(); ++i) {
            const int p = static_cast<int>(i) + 1;
            ASSERT_EQ(Position(order, listed[i], n), p) << ComboText(listed[i]) << " n=" << n;
            ASSERT_EQ(ComboAt(order, p, n), listed[i]) << p << " n=" << n;
        }
        EXPECT_EQ(ComboAt(order, 0, n), Combo{});
        EXPECT_EQ(ComboAt(order, static_cast<int>(listed.size()) + 1, n), Combo{});
    };
    // Bracket quinellas allow the same bracket twice and keep a ≤ b, 36 in all; exactas take all
    // 64 pairs. The head count is passed as 0 for brackets.
    std::vector<Combo> wakFuk, wakTan;
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b) {
            if (b >= a) wakFuk.push_back({a, b, 0});
            wakTan.push_back({a, b, 0});
        }
    check(ComboOrder::BracketQuinella, 0, wakFuk);
    check(ComboOrder::BracketExacta, 0, wakTan);
    // 5-2 is read as 2-5: after the 8 pairs led by bracket 1 come 2-2, 2-3, 2-4 and 2-5, so it is
    // 12. Brackets above 8 give 0.
    EXPECT_EQ(Position(ComboOrder::BracketQuinella, {5, 2, 0}, 0), 12);
    EXPECT_EQ(Position(ComboOrder::BracketQuinella, {9, 9, 0}, 0), 0);

    // For each head count from 5 to 16, the lists are built in lexicographic order, the order the
    // layouts use.
    for (int n = 5; n <= 16; ++n) {
        std::vector<Combo> pair, exacta, trio, trifecta;
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= n; ++b) {
                if (a == b) continue;
                if (a < b) pair.push_back({a, b, 0});
                exacta.push_back({a, b, 0});
                for (int c = 1; c <= n; ++c) {
                    if (c == a || c == b) continue;
                    if (a < b && b < c) trio.push_back({a, b, c});
                    trifecta.push_back({a, b, c});
                }
            }
        check(ComboOrder::Pair, n, pair);
        check(ComboOrder::Exacta, n, exacta);
        check(ComboOrder::Trio, n, trio);
        check(ComboOrder::Trifecta, n, trifecta);
        // Unordered kinds take their numbers in any order.
        EXPECT_EQ(Position(ComboOrder::Pair, {n, 1, 0}, n), n - 1);
        EXPECT_EQ(Position(ComboOrder::Trio, {n, 1, 2}, n), n - 2);
    }
    // The slots of the layouts hold the largest fields.
    EXPECT_EQ(ComboCount(ComboOrder::Pair, 16), 120);
    EXPECT_EQ(ComboCount(ComboOrder::Exacta, 16), 240);
    EXPECT_EQ(ComboCount(ComboOrder::Trio, 16), 560);
    EXPECT_EQ(ComboCount(ComboOrder::Trifecta, 16), 3360);

    struct Bad {
        ComboOrder order;
        Combo combo;
        int n;
    } bad[] = {
        {ComboOrder::Pair, {3, 3, 0}, 9},     {ComboOrder::Pair, {0, 3, 0}, 9},
        {ComboOrder::Pair, {3, 10, 0}, 9},    {ComboOrder::Pair, {1, 2, 3}, 9},
        {ComboOrder::Exacta, {4, 4, 0}, 9},   {ComboOrder::Trio, {1, 2, 2}, 9},
        {ComboOrder::Trifecta, {1, 2, 0}, 9}, {ComboOrder::Trifecta, {1, 2, 3}, 17},
        {ComboOrder::Trio, {1, 2, 3}, 2},     {ComboOrder::BracketExacta, {0, 1, 0}, 0},
    };
    // Repeats, zeros, numbers above the head count, one number too many or too few, a head count
    // of 17, and a head count too small for a trio all give position 0.
    for (const auto& b : bad) EXPECT_EQ(Position(b.order, b.combo, b.n), 0) << ComboText(b.combo);
}

TEST(OddsTime, KakuteiAndTimeKey) {
    struct Case {
        const char* oddsTime;
        int kakutei;
        const char* key;
    } cases[] = {
        {"最終オッズ", 1, "2055"},
        {"前日オッズ", 1, "2055"},
        {"前売オッズ", 1, "2055"},
        {"10:30現在", 0, "1030"},
        {"10:30現在 ", 0, "1030"},
        {"09:58現在", 0, "0958"},
        {"前日 19:58", 0, "前日 1958"},
        {"前日  9:05", 0, "前日  905"},
        {"", 0, ""},
        {"最終", 0, "最終"},
    };
    for (const auto& c : cases) {
        // The final, previous-day and advance texts count as decided and share the key "2055". A
        // "HH:MM現在" text gives HHMM, a previous-day time keeps its prefix and loses the colon, and
        // other texts pass through.
        EXPECT_EQ(Kakutei(c.oddsTime), c.kakutei) << c.oddsTime;
        EXPECT_EQ(TimeKey(c.oddsTime), c.key) << c.oddsTime;
    }
    EXPECT_EQ(PreviousDayOddsTime("19:58"), "前日 19:58");
    EXPECT_EQ(PreviousDayOddsTime("9:05"), "前日  9:05");
    // The hour is padded to two places, so both texts are 10 CP932 bytes, the size of the header's
    // time field.
    EXPECT_EQ(cp932::fromUtf8(PreviousDayOddsTime("19:58")).size(), 10u);
}

TEST(OddsTexts, CapsAndScratchedMarks) {
    struct Case {
        OddsKind kind;
        const char* in;
        const char* out;
    } cases[] = {
        {OddsKind::Tan2, "12345.6", "10000"},
        {OddsKind::Tan2, "9999.9", "9999.9"},
        {OddsKind::Fuk3, "12000.0", "10000"},
        {OddsKind::Tan3, "10000", "10000"},
        {OddsKind::Tan3, "9999.5", "10000"},
        {OddsKind::Tan3, "9999", "9999"},
        {OddsKind::Uma, "12345.6", "12345.6"},
        {OddsKind::Tan3, "ﾄﾘｹｼ", "ﾄﾘｹｼ"},
        {OddsKind::Tan2, "", ""},
    };
    // Exacta, trio and trifecta odds are capped at "10000", and a trifecta 9999.5 already reaches
    // it. Quinella odds are not capped, and the scratch mark and an empty text pass through.
    for (const auto& c : cases) EXPECT_EQ(CapOdds(c.kind, c.in), c.out) << c.in;
    // The mark with its two blanks fills a 6-byte odds field.
    EXPECT_EQ(cp932::fromUtf8("  ﾄﾘｹｼ").size(), 6u);
    EXPECT_TRUE(IsScratched("ﾄﾘｹｼ"));
    EXPECT_FALSE(IsScratched("-"));
}

TEST(OddsRecord, ReadsBackWhatTheLineHolds) {
    OddsLine tan(OddsKind::Tan, 12);
    tan.SetHeader("船橋", 3, "最終オッズ");
    tan.SetHorse(12, 8, "ｻｲｺﾞﾉｳﾏ", "123.4", "10.1", "20.2");
    auto t = OddsRecord::FromLine(OddsKind::Tan, tan.Bytes());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Baba(), "船橋");
    // The race number reads back as two digits, and the final-odds text makes the line decided.
    EXPECT_EQ(t->Race(), "03");
    EXPECT_EQ(t->OddsTime(), "最終オッズ");
    EXPECT_EQ(t->Kakutei(), 1);
    EXPECT_EQ(t->TimeKey(), "2055");
    EXPECT_EQ(t->Tosu(), 12);
    EXPECT_EQ(t->Wak(12), "8");
    EXPECT_EQ(t->Bamei(12), "ｻｲｺﾞﾉｳﾏ");
    EXPECT_EQ(t->Tan(12), "123.4");
    EXPECT_EQ(t->FukL(12), "10.1");
    EXPECT_EQ(t->FukH(12), "20.2");
    EXPECT_EQ(t->Tan(11), "");  // not on the page
    EXPECT_EQ(t->Tan(17), "");
    EXPECT_EQ(t->Tan(0), "");

    OddsLine wide(OddsKind::Wide, 7);
    wide.SetHeader("川崎", 9, "11:05現在");
    wide.SetOdds({6, 7}, "1.4", "1.9");
    wide.SetOdds({2, 5}, kScratched, kScratched);
    auto w = OddsRecord::FromLine(OddsKind::Wide, wide.Bytes());
    ASSERT_TRUE(w);
    // Seven horses give 21 pairs, and Odds and Upper accept a pair in either order.
    EXPECT_EQ(w->ComboCount(), 21);
    EXPECT_EQ(w->Odds({7, 6}), "1.4");
    EXPECT_EQ(w->Upper({6, 7}), "1.9");
    EXPECT_TRUE(IsScratched(w->Odds({5, 2})));
    EXPECT_TRUE(IsScratched(w->Upper({2, 5})));
    // Horse 8 is outside the head count and position 22 is past the 21 pairs, so both read empty.
    EXPECT_EQ(w->Odds({7, 8}), "");
    EXPECT_EQ(w->OddsAt(22), "");

    OddsLine tan3(OddsKind::Tan3, 16);
    tan3.SetHeader("大井", 12, "20:30現在");
    tan3.SetName(16, "ﾗｽﾄ");
    tan3.SetOdds({16, 15, 14}, "45678");
    auto r3 = OddsRecord::FromLine(OddsKind::Tan3, tan3.Bytes());
    ASSERT_TRUE(r3);
    // The value was capped when written. 16-15-14 is the last of the 3360 places, and 14-15-16 is
    // another combination that was never set.
    EXPECT_EQ(r3->Odds({16, 15, 14}), "10000");
    EXPECT_EQ(r3->OddsAt(3360), "10000");
    EXPECT_EQ(r3->Odds({14, 15, 16}), "");
    EXPECT_EQ(r3->Bamei(16), "ﾗｽﾄ");

    auto wak = OddsRecord::FromLine(OddsKind::Wak, OddsLine(OddsKind::Wak, 0).Bytes());
    ASSERT_TRUE(wak);
    EXPECT_EQ(wak->Tosu(), 0);
    // A bracket line's table 0 has 36 places, table 1 has 64, and a further table has none.
    EXPECT_EQ(wak->ComboCount(0), 36);
    EXPECT_EQ(wak->ComboCount(1), 64);
    EXPECT_EQ(wak->ComboCount(2), 0);
}

TEST(OddsRecord, DamagedFieldsNeverReachOutsideTheLine) {
    // The line must be exactly the Uma length of 1462 bytes; one byte short or long gives no
    // record.
    EXPECT_FALSE(OddsRecord::FromLine(OddsKind::Uma, std::string(1461, ' ')));
    EXPECT_FALSE(OddsRecord::FromLine(OddsKind::Uma, std::string(1463, ' ')));
    struct Case {
        OddsKind kind;
        const char* tosu;
    } cases[] = {
        {OddsKind::Uma, "99"},  {OddsKind::Tan2, "-5"},       {OddsKind::Tan3, "ab"},
        {OddsKind::Fuk3, "17"}, {OddsKind::Wide, "\x81\x40"},
    };
    for (const auto& c : cases) {
        std::string bytes = OddsLine(c.kind, 16).Bytes();
        // Overwrites the head count with an out-of-range number, a negative, letters or a
        // double-byte character.
        bytes.replace(static_cast<size_t>(Layout(c.kind).tosuOffset), 2, c.tosu);
        auto r = OddsRecord::FromLine(c.kind, bytes);
        ASSERT_TRUE(r);
        // Such a record still parses but reports no combinations, and every lookup reads empty
        // instead of indexing past the line.
        EXPECT_EQ(r->ComboCount(), 0) << c.tosu;
        EXPECT_EQ(r->Odds({1, 2, c.kind == OddsKind::Tan3 || c.kind == OddsKind::Fuk3 ? 3 : 0}),
                  "");
        EXPECT_EQ(r->OddsAt(1), "");
    }
}

// Where each bet type's odds are kept, and back.
TEST(OddsOfBetType, KindAndTableOfEveryBetType) {
    // Place bets are the win kind's table 1, and bracket exactas are the bracket kind's table 1.
    // Each pair maps back to its bet type.
    struct Case {
        int bet;
        OddsKind kind;
        int table;
    } cases[] = {
        {1, OddsKind::Tan, 0},  {2, OddsKind::Tan, 1},  {3, OddsKind::Wak, 0},
        {4, OddsKind::Uma, 0},  {5, OddsKind::Wak, 1},  {6, OddsKind::Tan2, 0},
        {7, OddsKind::Wide, 0}, {8, OddsKind::Fuk3, 0}, {9, OddsKind::Tan3, 0},
    };
    for (const Case& c : cases) {
        // Preset to values the call must overwrite.
        OddsKind kind = OddsKind::Tan3;
        int table = -1;
        ASSERT_TRUE(OddsOfBetType(c.bet, kind, table)) << c.bet;
        EXPECT_EQ(kind, c.kind) << c.bet;
        EXPECT_EQ(table, c.table) << c.bet;
        EXPECT_EQ(BetTypeOfOdds(c.kind, c.table), c.bet);
    }
    OddsKind kind;
    int table = 0;
    // Bet types 0 and 10 have no odds kind, and Uma has no table 1.
    EXPECT_FALSE(OddsOfBetType(0, kind, table));
    EXPECT_FALSE(OddsOfBetType(10, kind, table));
    EXPECT_EQ(BetTypeOfOdds(OddsKind::Uma, 1), 0);
}
