/*
 * Checks the fixed-width CP932 records of a race: a card line of 1866 bytes, a result line of
 * 2504, a meeting's payout list of twelve 1171-byte lines, and its trifecta list of twelve
 * 30774-byte lines. Each test fills a struct, builds the line, and checks bytes at known offsets
 * against the CP932 form of UTF-8 text. It then writes the line with CR LF, reads it back through
 * the record classes, and shows that missing, short, cut or damaged files are refused or passed
 * over. The helpers sj and at give the expected bytes and slice the line.
 */
#include <gtest/gtest.h>

#include "shared/race/cp932.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "tests/shared/test_files.h"
#include "tests/support/race_cards.h"

using namespace records;
using namespace testfiles;
using testsupport::TenHorseCard;

namespace {

// The CP932 bytes of a UTF-8 text.
std::string sj(std::string_view utf8) {
    // Expected values go through CP932 because widths count bytes: "大井" is 4 bytes, so "大井  "
    // fills a 6-byte field.
    return cp932::fromUtf8(utf8);
}

// Offsets and widths are in bytes of the CP932 line; an offset past the end makes substr throw
// std::out_of_range.
std::string at(std::string_view line, long offset, long width) {
    return std::string(line.substr(static_cast<size_t>(offset), static_cast<size_t>(width)));
}

}  // namespace

// The card has a 170-byte head and then 106 bytes per horse; 170 + 16 × 106 = 1866, so there is
// room for 16 horses and ten leave 6 × 106 = 636 blanks from offset 1230.
TEST(RaceCard, TenHorseLineLayout) {
    const std::string line = DenLine(TenHorseCard());
    ASSERT_EQ(line.size(), 1866u);
    struct Case {
        long offset, width;
        const char* utf8;
    } cases[] = {
        {0, 6, "大井  "},
        {6, 2, "11"},
        {8, 2, "10"},
        {10, 2, "ダ"},
        {12, 4, "1400"},
        {16, 4, "2008"},
        {20, 4, "1225"},
        {24, 5, "20:10"},
        {29, 6, "サラ系"},
        {35, 8, "別定    "},
        {43, 3, "054"},
        {46, 4, "G1  "},
        {170, 1, " "},
        {171, 1, "1"},
        {172, 2, " 1"},
        {174, 4, "ﾎｰｽ1"},
        {204, 4, "57.0"},
        {208, 6, "騎手1 "},
        {236, 12, "column seven"},
        {272, 4, "牡4 "},
        {170 + 9 * 106 + 2, 2, "10"},
        {170 + 2 * 106 + 38, 10, "▲見習騎手"},
    };
    // Each expected text is cut to its field's width, so padding written inside the UTF-8 text is
    // compared only as far as the field reaches.
    for (const auto& c : cases)
        EXPECT_EQ(at(line, c.offset, c.width), sj(c.utf8).substr(0, static_cast<size_t>(c.width)))
            << "offset " << c.offset;
    // The title "第54回 東京大賞典 G1" is 20 CP932 bytes, so 80 blanks fill its 100-byte field.
    EXPECT_EQ(at(line, 50, 100), sj("第54回 東京大賞典 G1") + std::string(100 - 20, ' '));
    // Ten entries, then 636 blanks.
    EXPECT_EQ(at(line, 1230, 636), std::string(636, ' '));
    // Horse 10's block starts at 170 + 9 × 106 = 1124, and sex and age sit 102 bytes into it, as
    // at 272 for horse 1.
    EXPECT_EQ(at(line, 170 + 9 * 106 + 102, 4), sj("牡4 "));
}

TEST(RaceCard, WrittenWholeAndReadFromTheLastRecord) {
    TempDir dir;
    const std::string stem = dir / "大井20081225S11";
    DenCard card = TenHorseCard();
    ASSERT_TRUE(WriteDen(stem, DenLine(card)));
    // A written record is the 1866-byte line plus CR LF, 1868 bytes; the refused shorter line
    // leaves that size unchanged.
    EXPECT_EQ(Read(stem + ".den").size(), 1868u);
    EXPECT_EQ(Read(stem + ".den").substr(1866), "\r\n");
    EXPECT_FALSE(WriteDen(stem, DenLine(card).substr(1)));  // wrong length: nothing written
    EXPECT_EQ(Read(stem + ".den").size(), 1868u);

    DenRecord r;
    ASSERT_TRUE(r.Load(stem));
    EXPECT_EQ(r.Tosu(), 10);
    EXPECT_EQ(r.Text(den::Baba), "大井");
    EXPECT_EQ(r.Text(den::Hondai), "第54回 東京大賞典 G1");
    EXPECT_EQ(r.Entry(10, den::Uma), "10");
    // Horse numbers outside 1 to the head count give an empty entry rather than failing.
    EXPECT_EQ(r.Entry(11, den::Uma), "");
    EXPECT_EQ(r.Entry(0, den::Uma), "");
    EXPECT_FALSE(r.Kakutei());  // weights not announced yet

    // A later card (weights announced) appended as a second record: the last one counts.
    card.entries[6].Batai = "480";
    // The file now holds two whole records, and Load reads the later one, so the announced weight
    // of horse 7 makes the card final.
    Write(stem + ".den", Read(stem + ".den") + DenLine(card) + "\r\n");
    ASSERT_TRUE(r.Load(stem));
    EXPECT_TRUE(r.Kakutei());
    EXPECT_TRUE(r.TkgBatai());
    EXPECT_EQ(r.Entry(7, den::Batai), "480");

    struct Horse {
        int i;
        const char* minarai;
        const char* kisi;
        const char* zogen;
    } horses[] = {{1, "", "騎手1", "0"}, {2, "", "騎手2", "初"}, {3, "▲", "見習騎手", "+4"}};
    for (const auto& h : horses) {
        EXPECT_EQ(r.Minarai(h.i), h.minarai);
        EXPECT_EQ(r.Kisi(h.i), h.kisi);
        EXPECT_EQ(r.Zogen(h.i), h.zogen);
    }
}

TEST(RaceCard, UnreadableCardsAreNotLoaded) {
    TempDir dir;
    const std::string stem = dir / "川崎20090101S01";
    DenRecord r;
    EXPECT_FALSE(r.Load(stem));  // missing
    DenCard noHorses = TenHorseCard();
    noHorses.Tosu = "";
    Write(stem + ".den", DenLine(noHorses) + "\r\n");
    // An empty head count makes the card unreadable even though its line is whole.
    EXPECT_FALSE(r.Load(stem));  // head count 0
    EXPECT_FALSE(r.File());
    Write(stem + ".den", DenLine(TenHorseCard()).substr(0, 1000));
    EXPECT_FALSE(r.Load(stem));  // cut short
    // A failed load leaves nothing from earlier readable: the head count is 0 and entries are
    // empty.
    EXPECT_EQ(r.Tosu(), 0);
    EXPECT_EQ(r.Entry(1, den::Bamei), "");
}

// The same slot bytes are expected at each bet type's block in the result line and in the payout
// line, and both readers give back the same combination and the amount without its padding; case 9
// with a middle number of 0 stores two blanks in its place.
TEST(Payouts, SlotLayoutsOfEveryBetType) {
    struct Case {
        int betType;
        PaySlot slot;
        const char* seiSlot;  // as stored
        const char* combo;    // as read back
    } cases[] = {
        {1, {3, 0, 0, "120"}, " 3     120", " 3"},
        {2, {12, 0, 0, "1,230"}, "12   1,230", "12"},
        {3, {1, 2, 0, "340"}, " 1-2       340", "1-2"},
        {5, {8, 1, 0, "12,340"}, " 8-1      12,340", "8-1"},
        {4, {1, 12, 0, "560"}, "  1-12       560", " 1-12"},
        {6, {12, 1, 0, "1,560"}, " 12- 1       1,560", "12- 1"},
        {7, {3, 5, 0, "230"}, "  3- 5       230", " 3- 5"},
        {8, {3, 5, 12, "4,560"}, " 3- 5-12       4,560", " 3- 5-12"},
        {9, {3, 12, 5, "123,450"}, " 3-12- 5     123,450", " 3-12- 5"},
        {9, {3, 0, 5, "9"}, " 3-  - 5           9", " 3-  - 5"},  // no number: two blanks
    };
    for (const auto& c : cases) {
        SeiResult r;
        r.payouts.slots[static_cast<size_t>(c.betType)] = {c.slot};
        const std::string seiLine = SeiLine(r);
        Payouts p;
        p.slots[static_cast<size_t>(c.betType)] = {c.slot};
        const std::string payLine = PayLine("大井", "20081225", 11, p);
        const PayBlock* seiBlock = nullptr;
        const PayBlock* payBlock = nullptr;
        for (const auto& b : sei::kBlocks)
            if (b.betType == c.betType) seiBlock = &b;
        for (const auto& b : pay::kBlocks)
            if (b.betType == c.betType) payBlock = &b;
        // Both layouts must give the bet type the same width, or the one expected slot text could
        // not match both lines.
        ASSERT_EQ(seiBlock->width, payBlock->width);
        EXPECT_EQ(at(seiLine, seiBlock->offset, seiBlock->width), c.seiSlot) << c.betType;
        EXPECT_EQ(at(payLine, payBlock->offset, payBlock->width), c.seiSlot) << c.betType;

        pSei s;
        ASSERT_TRUE(s.Set(seiLine));
        pPay y;
        ASSERT_TRUE(y.Set(payLine));
        for (const PayoutRecord* rec :
             {static_cast<const PayoutRecord*>(&s), static_cast<const PayoutRecord*>(&y)}) {
            EXPECT_EQ(rec->Combo(c.betType, 1), c.combo) << c.betType;
            EXPECT_EQ(rec->Amount(c.betType, 1), c.slot.amount);
            EXPECT_EQ(rec->Combo(c.betType, 2), "");
            // Only one slot was filled, so the second reads as empty.
            EXPECT_EQ(rec->Amount(c.betType, 2), "");
        }
    }
}

// The rows are listed in finishing order, so places 1 and 2 go to horses 2 and 1 and the scratched
// horse 3 has no place; each row takes 82 bytes from offset 38.
TEST(Result, DeadHeatRowsAndCompleteness) {
    TempDir dir;
    const std::string stem = dir / "大井20081225S11";
    SeiResult r;
    r.Baba = "大井";
    r.Race = "11";
    r.Date = "20081225";
    r.Tosu = "3";
    r.Kyori = "2000";
    r.Tenko = "晴";
    r.BabaJotai = "良";
    r.rows = {{"2", "ﾎｰｽA", "騎手A", "2:05.3", ""},
              {"1", "ﾎｰｽB", "騎手B", "ハナ", ""},
              {"3", "ﾎｰｽC", "騎手C", "", "取消"}};
    r.payouts.slots[1] = {{2, 0, 0, "210"}, {1, 0, 0, "180"}};
    r.payouts.Henkan = {"返還 3番"};
    const std::string line = SeiLine(r);
    ASSERT_EQ(line.size(), 2504u);
    // The head is 18 CP932 bytes of track, race, date and head count, then 4 of distance and two
    // 8-byte fields of weather and going, 38 in all.
    EXPECT_EQ(at(line, 0, 38), sj("大井  1120081225 3") + "2000" + sj("晴      良      "));
    EXPECT_EQ(at(line, 38, 4), " 1 2");
    EXPECT_EQ(at(line, 38 + 82, 4), " 2 1");
    EXPECT_EQ(at(line, 38 + 3 * 82, 82), std::string(82, ' '));
    // The win block has three 10-byte slots; a dead heat fills two of them and the third stays
    // blank.
    EXPECT_EQ(at(line, 1350, 30), " 2     210 1     180          ");  // dead heat: two of three
    EXPECT_EQ(at(line, 2204, 30), sj("返還 3番") + std::string(22, ' '));
    ASSERT_TRUE(WriteSei(stem, line));
    // A line one byte long is refused like a short one.
    EXPECT_FALSE(WriteSei(stem, line + " "));

    pSei s;
    ASSERT_TRUE(s.Pat_Sei(stem));
    EXPECT_EQ(s.Baba(), "大井");
    EXPECT_EQ(s.Race(), "11");
    EXPECT_EQ(s.Tosu(), " 3");  // number fields as stored
    EXPECT_EQ(s.Chakujun(2), " 2");
    EXPECT_EQ(s.UmaNo(2), " 1");
    EXPECT_EQ(s.Bamei(2), "ﾎｰｽB");
    EXPECT_EQ(s.Chakusa(2), "ハナ");
    EXPECT_EQ(s.Ijo(3), "取消");
    EXPECT_EQ(s.Tan(1), " 2");
    EXPECT_EQ(s.TanPay(2), "180");
    EXPECT_EQ(s.Tan(3), "");
    EXPECT_EQ(s.Henkan(1), "返還 3番");
    EXPECT_EQ(s.NameCount(), 3);
    EXPECT_TRUE(s.Kakutei(3));
    EXPECT_FALSE(s.Kakutei(4));

    pSei missing;
    EXPECT_FALSE(missing.Pat_Sei(dir / "none"));
    EXPECT_FALSE(missing.Kakutei(0));
    Write(stem + ".sei", line.substr(0, 2000));
    // Cutting the file to 2000 bytes makes the load fail and empties the fields read before.
    EXPECT_FALSE(s.Pat_Sei(stem));
    EXPECT_EQ(s.Bamei(1), "");
}

// Race 12 is built with race number 0 and no payouts, so its line holds only the track and date;
// each line is 1171 bytes, 1173 with CR LF.
TEST(PayoutList, TwelveLinesBlankRacesAndTruncatedFiles) {
    TempDir dir;
    const std::string meeting = dir / "大井20081225";
    std::vector<std::string> lines;
    for (int race = 1; race <= 12; ++race) {
        Payouts p;
        if (race != 12) p.slots[8] = {{3, 5, 12, std::to_string(race) + ",000"}};
        lines.push_back(PayLine("大井", "20081225", race == 12 ? 0 : race, p));
    }
    EXPECT_EQ(at(lines[0], 0, 17), sj("大井  20081225 1R"));
    EXPECT_EQ(at(lines[10], 14, 3), "11R");
    // A race without payouts: blanks at 14 to 16 and in every slot.
    EXPECT_EQ(at(lines[11], 0, 14), sj("大井  20081225"));
    EXPECT_EQ(at(lines[11], 14, 1171 - 14), std::string(1171 - 14, ' '));

    // Eleven lines are refused and no file is created; only twelve are written.
    EXPECT_FALSE(WritePay(meeting, std::vector<std::string>(lines.begin(), lines.end() - 1)));
    EXPECT_FALSE(Exists(meeting + ".pay"));
    ASSERT_TRUE(WritePay(meeting, lines));
    EXPECT_EQ(Read(meeting + ".pay").size(), 12u * 1173u);

    pPay p;
    ASSERT_TRUE(p.Pat_Pay(meeting, 11));
    EXPECT_EQ(p.Baba(), "大井");
    EXPECT_EQ((std::array{p.Year(), p.Month(), p.Day(), p.Race()}),
              (std::array<std::string, 4>{"2008", "12", "25", "11"}));
    EXPECT_EQ(p.UmaFuk3(1), " 3- 5-12");
    EXPECT_EQ(p.UmaFuk3Pay(1), "11,000");
    EXPECT_EQ(p.UmaTan3(1), "");
    ASSERT_TRUE(p.Pat_Pay(meeting, 12));
    EXPECT_EQ(p.Race(), "");
    EXPECT_EQ(p.UmaFuk3(1), "");
    // Races outside 1 to 12 are refused.
    EXPECT_FALSE(p.Pat_Pay(meeting, 0));
    EXPECT_FALSE(p.Pat_Pay(meeting, 13));
    EXPECT_FALSE(p.Pat_Pay(dir / "none", 1));

    std::vector<std::string> skipped;
    EXPECT_EQ(pPay::Pat_PayAll(meeting, skipped).size(), 12u);
    EXPECT_TRUE(skipped.empty());

    // Cut in the middle of race 6; race 3 lost its line end.
    std::string bytes = Read(meeting + ".pay").substr(0, 5 * 1173 + 600);
    bytes[3 * 1173 - 1] = ' ';
    Write(meeting + ".pay", bytes);
    const std::vector<pPay> all = pPay::Pat_PayAll(meeting, skipped);
    // Race 3 still takes its place as an unloaded entry, so numbering holds, while the cut race 6
    // is left out and both are reported in skipped.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(all[0].File());
    EXPECT_FALSE(all[2].File());
    EXPECT_EQ(all[4].Combo(8, 1), " 3- 5-12");
    EXPECT_EQ(skipped,
              (std::vector<std::string>{
                  "大井20081225.pay: record 3 does not end in CR LF, not read",
                  "大井20081225.pay: record 6 is cut short (600 of 1173 bytes), not read"}));
    EXPECT_TRUE(p.Pat_Pay(meeting, 5));
    EXPECT_FALSE(p.Pat_Pay(meeting, 6));
}

// Eight horses give 8 × 7 × 6 = 336 ordered triples; the line has a 22-byte head, 16 name slots of
// 32 bytes ending at 534, and 3360 label slots of 9 bytes, of which 3024 stay blank, 27216 bytes.
TEST(TrifectaList, LineLayoutAndRenewal) {
    std::vector<Triple> labels;
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b)
            for (int c = 1; c <= 8; ++c)
                if (a != b && b != c && a != c) labels.push_back({a, b, c});
    std::vector<std::string> names;
    for (int i = 1; i <= 8; ++i) names.push_back("ﾎｰｽ" + std::to_string(i));
    const std::string line = Den3Line("大井", 3, "10:30現在", names, labels);
    ASSERT_EQ(line.size(), 30774u);
    EXPECT_EQ(at(line, 0, 22), sj("大井  03R 10:30現在  8"));
    EXPECT_EQ(at(line, 22, 32), sj(" 1ﾎｰｽ1") + std::string(26, ' '));
    EXPECT_EQ(at(line, 22 + 8 * 32, 512 - 8 * 32), std::string(256, ' '));
    EXPECT_EQ(at(line, 534, 18), "  1- 2- 3  1- 2- 4");
    EXPECT_EQ(at(line, 534 + 335 * 9, 9), "  8- 7- 6");
    EXPECT_EQ(at(line, 534 + 336 * 9, 27216), std::string(27216, ' '));

    TempDir dir;
    const std::string meeting = dir / "大井20081225";
    ASSERT_TRUE(RenewDen3(meeting, 3, line));
    // Renewing one race writes all twelve lines, the others blank, 12 × 30776 bytes.
    EXPECT_EQ(Read(meeting + ".den3").size(), 12u * 30776u);
    Den3Record r;
    ASSERT_TRUE(r.Load(meeting, 3));
    EXPECT_EQ(r.Tosu(), 8);
    EXPECT_EQ(r.Text(den3::OddsTime), "10:30現在");
    EXPECT_EQ(r.Name(8, den3::Bamei), "ﾎｰｽ8");
    EXPECT_EQ(r.Name(8, den3::UmaNo), "8");
    EXPECT_EQ(r.Label(336), (std::array<std::string, 3>{" 8", " 7", " 6"}));
    EXPECT_EQ(r.Label(337), (std::array<std::string, 3>{"  ", "  ", "  "}));
    // 3360 label slots exist, so label 3361 is refused while 337 reads as blanks.
    EXPECT_FALSE(r.Label(3361));
    ASSERT_TRUE(r.Load(meeting, 1));  // the other races are blank lines
    EXPECT_EQ(r.Tosu(), 0);
    EXPECT_FALSE(r.Load(meeting, 0));
    EXPECT_FALSE(r.Load(dir / "none", 3));

    // Another race keeps race 3; a line of the wrong length leaves its race blank.
    std::string race5 = line;
    // The race number sits at bytes 6 and 7 of the head, so this line belongs to race 5.
    race5.replace(6, 2, "05");
    ASSERT_TRUE(RenewDen3(meeting, 5, race5));
    // A line of the wrong length still gives true but leaves race 7 blank.
    ASSERT_TRUE(RenewDen3(meeting, 7, line.substr(10)));
    const std::string file = Read(meeting + ".den3");
    ASSERT_EQ(file.size(), 12u * 30776u);
    EXPECT_EQ(at(file, 2 * 30776, 30774), line);
    EXPECT_EQ(at(file, 4 * 30776, 30774), race5);
    EXPECT_EQ(at(file, 6 * 30776, 30774), std::string(30774, ' '));

    // A damaged file: short lines and misplaced races are dropped, 12 lines remain.
    Write(meeting + ".den3", "garbage\r\n" + race5 + "\r\n");
    ASSERT_TRUE(RenewDen3(meeting, 3, line));
    ASSERT_TRUE(r.Load(meeting, 5));
    EXPECT_EQ(r.Tosu(), 8);
    EXPECT_EQ(Read(meeting + ".den3").size(), 12u * 30776u);
}
