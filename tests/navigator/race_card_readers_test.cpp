/*
 * Tests two race-card readers. pDen loads one race's card from a .den file by stem and presents
 * converted header and per-horse texts. pDen3 loads one race's record from a meeting's .den3
 * trifecta list and returns labels for combinations. Each fixture writes files into a temporary
 * folder with the records writers and then loads them. The tests cover text conversions, indexes
 * outside the runners, garbage in number fields, and damaged or missing files, where the reader
 * reports nothing loaded and every text is empty.
 */
#include "navigator/analysis/race_card_readers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shared/race/cp932.h"
#include "tests/support/race_cards.h"
#include "tests/support/temp_folder.h"

using analysis::pDen;
using analysis::pDen3;
using records::DenCard;

namespace {

// Replaces the file with raw bytes, so a test can plant a record the writers would never produce.
// Open and write failures are not checked.
void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The test card, with weights announced for horse 7 and texts that show
// the readers' conversions.
DenCard tenHorseCard() {
    // Each change shows one conversion. Entries are 0-based here but 1-based in the reader:
    // entries[1] is horse 2 (Juryo(2) reads "54.5") and entries[6] is horse 7 (Batai "480", Zogen
    // "-12").
    DenCard c = testsupport::TenHorseCard();
    c.Futan = "ﾊﾝﾃﾞ";
    c.entries[1].Juryo = "54.5";
    // Read back as Minarai(4) "☆" and Kisi(4) "ﾎｼ ﾀﾛｳ": the mark is split off and the full-width
    // blank becomes a half-width one.
    c.entries[3].Kisi = "☆ﾎｼ　ﾀﾛｳ";
    c.entries[6].Batai = "480";
    c.entries[6].Zogen = "-12";
    return c;
}

class RaceCardReader : public ::testing::Test {
  protected:
    // Every load in a test writes to this same stem, so each load overwrites the card before.
    std::string stem() const { return (temp_.path() / "大井20081225S11").string(); }
    // Writes the card and loads it into a fresh reader.
    pDen load(const DenCard& card) {
        EXPECT_TRUE(records::WriteDen(stem(), records::DenLine(card)));
        pDen r;
        // The result of Pat_Den is ignored; tests check File() on the returned reader.
        r.Pat_Den(stem());
        return r;
    }

    testsupport::TempFolder temp_;
};

}  // namespace

TEST_F(RaceCardReader, HeaderTexts) {
    const pDen r = load(tenHorseCard());
    ASSERT_TRUE(r.File());
    EXPECT_EQ(r.Tosu(), 10);
    EXPECT_TRUE(r.Kakutei());
    struct Case {
        const char* member;
        // A pointer to a const member function lets one loop call every getter. `member` names the
        // failing one in the message.
        std::string (pDen::*get)() const;
        const char* expected;
    } cases[] = {
        {"Year", &pDen::Year, "2008"},
        {"Month", &pDen::Month, "12"},
        {"Day", &pDen::Day, "25"},
        {"NarDate", &pDen::NarDate, "2008/12/25"},
        {"DateText", &pDen::DateText, "大井 11R 2008年 12月 25日"},
        {"JotaiText", &pDen::JotaiText, "1400m ダ 10頭立"},
        {"Label", &pDen::Label, "サラ系 第54回 東京大賞典　Ｇ１ ハンデ"},
        {"MenuLabel", &pDen::MenuLabel, "第54回 東京大賞典　Ｇ１ ハンデ"},
        {"Baba", &pDen::Baba, "大井"},
        {"Race", &pDen::Race, "11"},
        {"TosuText", &pDen::TosuText, "10"},
        {"Turf", &pDen::Turf, "ダ"},
        {"Kyori", &pDen::Kyori, "1400"},
        {"RightLeft", &pDen::RightLeft, "2008"},
        {"Jump", &pDen::Jump, "1225"},
        {"Start", &pDen::Start, "20:10"},
        {"Hasou", &pDen::Hasou, "2010"},
        {"Sara", &pDen::Sara, "サラ系"},
        {"Futan", &pDen::Futan, "ハンデ"},
        {"Kai", &pDen::Kai, "54"},
        {"Grade", &pDen::Grade, "G1"},
        {"Joken", &pDen::Joken, "G1"},
        {"Class", &pDen::Class, "G1"},
    };
    for (const auto& c : cases) EXPECT_EQ((r.*c.get)(), c.expected) << c.member;
    // Date8 is the card date as eight digits, yyyymmdd.
    EXPECT_EQ(r.Date8(), "20081225");
}

// Indexes are horse numbers. 11, past the ten runners, gives a blank entry whose bracket is a
// single blank. 0 and 17 lie outside the reader's range and give empty texts.
TEST_F(RaceCardReader, HorseTexts) {
    const pDen r = load(tenHorseCard());
    ASSERT_TRUE(r.File());
    struct Case {
        int i;
        const char *wak, *uma, *bamei, *juryo, *minarai, *kisi, *batai, *zogen, *age;
    } cases[] = {
        {1, "1", "1", "ﾎｰｽ1", "57", "", "騎手1", "", "0", "牡4"},
        {2, "1", "2", "ﾎｰｽ2", "54.5", "", "騎手2", "", "初", "牡4"},
        {3, "2", "3", "ﾎｰｽ3", "57", "▲", "見習騎手", "", "+4", "牡4"},
        {4, "2", "4", "ﾎｰｽ4", "57", "☆", "ﾎｼ ﾀﾛｳ", "", "+4", "牡4"},
        {7, "4", "7", "ﾎｰｽ7", "57", "", "騎手7", "480", "-12", "牡4"},
        {10, "5", "10", "ﾎｰｽ10", "57", "", "騎手10", "", "+4", "牡4"},
        {11, " ", "", "", "", "", "", "", "", ""},  // past the runners: blank entry
        {0, "", "", "", "", "", "", "", "", ""},
        {17, "", "", "", "", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(r.Wak(c.i), c.wak);
        EXPECT_EQ(r.Uma(c.i), c.uma);
        EXPECT_EQ(r.Bamei(c.i), c.bamei);
        EXPECT_EQ(r.Juryo(c.i), c.juryo);
        EXPECT_EQ(r.Minarai(c.i), c.minarai);
        EXPECT_EQ(r.Kisi(c.i), c.kisi);
        EXPECT_EQ(r.Batai(c.i), c.batai);
        EXPECT_EQ(r.Zogen(c.i), c.zogen);
        EXPECT_EQ(r.Age(c.i), c.age);
    }
}

// Hasou turns h:mm into four digits ("9:05" gives "0905"). A start without a colon or with letters
// gives "", while "1:2" and ":" give "0000".
TEST_F(RaceCardReader, PostTime) {
    struct Case {
        const char* start;
        const char* hasou;
    } cases[] = {
        {"9:05", "0905"}, {"15:30", "1530"}, {"", ""},      {"1530", ""},
        {"1:2", "0000"},  {":", "0000"},     {"ab:cd", ""},  // damaged: no post time
    };
    DenCard card = tenHorseCard();
    for (const auto& c : cases) {
        card.Start = c.start;
        // Each load rewrites the card with the new start and reads it into a fresh reader.
        EXPECT_EQ(load(card).Hasou(), c.hasou) << c.start;
    }
}

TEST_F(RaceCardReader, Title) {
    struct Case {
        const char* stored;
        const char* hondai;
    } cases[] = {
        // A numbered race: one blank after the first 回, the rest full-width.
        {"第54回 東京大賞典 G1", "第54回 東京大賞典　Ｇ１"},
        {"第5回ｼﾞｬﾊﾟﾝC", "第5回 ジャパンＣ"},
        {"第5回", "第5回"},
        // A title with a blank stays as it is; one without turns full-width.
        {"ﾄｩｲﾝｸﾙ C1 特別", "ﾄｩｲﾝｸﾙ C1 特別"},
        {"ｵｰﾌﾟﾝ特別", "オープン特別"},
        {"", ""},
    };
    DenCard card = tenHorseCard();
    for (const auto& c : cases) {
        card.Hondai = c.stored;
        EXPECT_EQ(load(card).Hondai(), c.hondai) << c.stored;
    }
}

// Class takes the first keyword found, searching the grade before the title. "1500万下" yields
// "500万", a keyword inside a longer number.
TEST_F(RaceCardReader, RaceClass) {
    struct Case {
        const char *grade, *title, *joken, *klass;
    } cases[] = {
        {"JPN2", "", "", "JPN2"},
        {"BG1", "", "", "G1"},                     // the earlier keyword wins
        {"", "", "C2", "C2"},                      // the condition text
        {"", "3歳未勝利", "", "未勝利"},           // the title
        {"", "1500万下", "", "500万"},             //
        {"S2", "第54回 東京大賞典 G1", "", "S2"},  // the grade before the title
        {"", "第54回 東京大賞典 G1", "", "G1"},    // the title as stored, not its full-width form
        {"", "ｵｰﾌﾟﾝ特別", "", "ｵｰﾌﾟﾝ"},            //
        {"", "一般", "3歳以上", ""},               // none
    };
    DenCard card = tenHorseCard();
    for (const auto& c : cases) {
        card.Grade = c.grade;
        card.Hondai = c.title;
        card.Joken = c.joken;
        EXPECT_EQ(load(card).Class(), c.klass) << c.grade << " / " << c.title << " / " << c.joken;
    }
}

// Each damaged number field reads as empty while the rest of the card still loads. JotaiText keeps
// its "m" without the distance, and horse 3 keeps "57".
TEST_F(RaceCardReader, GarbageInNumberFieldsReadsAsMissing) {
    DenCard card = tenHorseCard();
    card.Kyori = "1x00";
    card.Kai = "ab";
    card.entries[0].Juryo = "5?.0";
    card.entries[1].Juryo = "5.5.";
    card.Start = "2O:1O";
    const pDen r = load(card);
    ASSERT_TRUE(r.File());
    EXPECT_EQ(r.Kyori(), "");
    // The empty distance leaves JotaiText starting with a bare "m".
    EXPECT_EQ(r.JotaiText(), "m ダ 10頭立");
    EXPECT_EQ(r.Kai(), "");
    EXPECT_EQ(r.Juryo(1), "");
    EXPECT_EQ(r.Juryo(2), "");
    EXPECT_EQ(r.Juryo(3), "57");
    EXPECT_EQ(r.Hasou(), "");
}

// Each case first loads a good card into the reader and then reloads after damaging the file, so a
// failed load must also clear what was loaded before. The cases show a head count of blank, 0, 17,
// -3 or "1x" is refused, as are a cut record and one without CR LF.
TEST_F(RaceCardReader, UnreadableCardsAreNotLoaded) {
    const std::string line = records::DenLine(tenHorseCard());
    auto withTosu = [&](const char* tosu) {
        std::string l = line;
        // Only the two-character head count is replaced, and CR LF is appended, so nothing else in
        // the record is damaged.
        l.replace(records::den::Tosu.offset, 2, tosu);
        return l + "\r\n";
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> write;
    } cases[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); }},
        {"blank head count", [&](const std::string& p) { WriteBytes(p, withTosu("  ")); }},
        {"head count 0", [&](const std::string& p) { WriteBytes(p, withTosu(" 0")); }},
        {"head count 17", [&](const std::string& p) { WriteBytes(p, withTosu("17")); }},
        {"head count -3", [&](const std::string& p) { WriteBytes(p, withTosu("-3")); }},
        {"head count 1x", [&](const std::string& p) { WriteBytes(p, withTosu("1x")); }},
        {"cut short", [&](const std::string& p) { WriteBytes(p, line.substr(0, 1000)); }},
        {"no CR LF", [&](const std::string& p) { WriteBytes(p, line + "  "); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pDen r = load(tenHorseCard());  // a loaded reader forgets its card
        ASSERT_TRUE(r.File());
        c.write(stem() + ".den");
        EXPECT_FALSE(r.Pat_Den(stem()));
        EXPECT_FALSE(r.File());
        EXPECT_EQ(r.Tosu(), 0);
        EXPECT_FALSE(r.Kakutei());
        // Every text getter must return empty after a failed load.
        for (const std::string& text :
             {r.Date8(), r.NarDate(), r.DateText(), r.JotaiText(), r.Label(), r.Baba(), r.Hasou(),
              r.Class(), r.Bamei(1), r.Kisi(1), r.Juryo(1), r.Zogen(1)})
            EXPECT_EQ(text, "");
    }
}

// --- Trifecta combination list ----------------------------------------------

namespace {

// A race's list line with the combinations of `n` horses in trifecta order.
std::string listLine(int race, int n, const char* oddsTime) {
    // Names are ﾎｰｽ1..n. The labels are every ordered triple of distinct numbers, n·(n-1)·(n-2) of
    // them: 720 for ten runners, 6 for three.
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back("ﾎｰｽ" + std::to_string(i));
    std::vector<records::Triple> labels;
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b)
            for (int c = 1; c <= n; ++c)
                if (a != b && b != c && a != c) labels.push_back({a, b, c});
    return records::Den3Line("大井", race, oddsTime, names, labels);
}

class TrifectaListReader : public ::testing::Test {
  protected:
    void SetUp() override {
        // One meeting file holds two races: race 3 with ten runners at final odds, and race 7 with
        // three runners at an interim time.
        ASSERT_TRUE(records::RenewDen3(meeting(), 3, listLine(3, 10, "最終オッズ")));
        ASSERT_TRUE(records::RenewDen3(meeting(), 7, listLine(7, 3, "10:30現在")));
    }
    std::string meeting() const { return (temp_.path() / "大井20081225").string(); }

    testsupport::TempFolder temp_;
};

}  // namespace

// Race is two digits with a leading zero. Kakutei is "1" only for 最終オッズ. UmaNo is right-aligned to
// two characters: past the runners it gives two blanks, and at 17 it gives "".
TEST_F(TrifectaListReader, RaceHeaderAndNames) {
    struct Case {
        int race, tosu;
        const char *oddsTime, *kakutei, *lastNo, *lastName;
    } cases[] = {
        {3, 10, "最終オッズ", "1", "10", "ﾎｰｽ10"},
        {7, 3, "10:30現在", "0", " 3", "ﾎｰｽ3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        pDen3 r;
        ASSERT_TRUE(r.Pat_Den(meeting(), c.race));
        EXPECT_EQ(r.Baba(), "大井");
        EXPECT_EQ(r.Race(), (c.race < 10 ? "0" : "") + std::to_string(c.race));
        EXPECT_EQ(r.Tosu(), c.tosu);
        EXPECT_EQ(r.OddsTime(), c.oddsTime);
        EXPECT_EQ(r.Kakutei(), c.kakutei);
        EXPECT_EQ(r.UmaNo(1), " 1");
        EXPECT_EQ(r.UmaNo(c.tosu), c.lastNo);
        EXPECT_EQ(r.Bamei(c.tosu), c.lastName);
        EXPECT_EQ(r.UmaNo(c.tosu + 1), "  ");
        EXPECT_EQ(r.UmaNo(17), "");
    }
}

// Uma joins the three numbers with hyphens, each right-aligned to two characters. Equal numbers or
// numbers outside the runners give empty texts for all four getters.
TEST_F(TrifectaListReader, LabelsByFirstSecondThird) {
    struct Case {
        int race, f, s, t;
        const char *uma, *uma1, *uma2, *uma3;
    } cases[] = {
        {3, 1, 2, 3, " 1- 2- 3", " 1", " 2", " 3"},
        {3, 10, 9, 8, "10- 9- 8", "10", " 9", " 8"},  // the last of 720
        {3, 3, 1, 2, " 3- 1- 2", " 3", " 1", " 2"},
        {3, 10, 1, 5, "10- 1- 5", "10", " 1", " 5"},
        {7, 1, 3, 2, " 1- 3- 2", " 1", " 3", " 2"},  // three runners: position 2
        {7, 2, 1, 3, " 2- 1- 3", " 2", " 1", " 3"},
        {3, 2, 2, 3, "", "", "", ""},   // equal numbers
        {3, 0, 1, 2, "", "", "", ""},   // outside the runners
        {3, 11, 1, 2, "", "", "", ""},  //
        {7, 1, 2, 4, "", "", "", ""},   //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + ": " + std::to_string(c.f) + "-" +
                     std::to_string(c.s) + "-" + std::to_string(c.t));
        pDen3 r;
        ASSERT_TRUE(r.Pat_Den(meeting(), c.race));
        EXPECT_EQ(r.Uma(c.f, c.s, c.t), c.uma);
        EXPECT_EQ(r.Uma1(c.f, c.s, c.t), c.uma1);
        EXPECT_EQ(r.Uma2(c.f, c.s, c.t), c.uma2);
        EXPECT_EQ(r.Uma3(c.f, c.s, c.t), c.uma3);
    }
}

// Race 0, a race never written, a head count of 17, a non-numeric head count and race 13 are all
// refused. Each failure leaves File false and the texts empty.
TEST_F(TrifectaListReader, UnreadableRacesAreNotLoaded) {
    std::string race9 = listLine(9, 8, "10:30現在");
    race9.replace(records::den3::Tosu.offset, 2, "17");
    ASSERT_TRUE(records::RenewDen3(meeting(), 9, race9));
    std::string race10 = listLine(10, 8, "10:30現在");
    race10.replace(records::den3::Tosu.offset, 2, "ab");
    ASSERT_TRUE(records::RenewDen3(meeting(), 10, race10));
    struct Case {
        const char* what;
        int race;
    } cases[] = {
        {"race 0", 0},          {"race without a list", 5},
        {"head count 17", 9},   {"garbage head count", 10},
        {"no such record", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pDen3 r;
        EXPECT_FALSE(r.Pat_Den(meeting(), c.race));
        EXPECT_FALSE(r.File());
        EXPECT_EQ(r.Uma(1, 2, 3), "");
        EXPECT_EQ(r.Kakutei(), "");
    }

    pDen3 r;
    // A meeting with no .den3 file fails to load.
    EXPECT_FALSE(r.Pat_Den((temp_.path() / "川崎20081225").string(), 3));  // missing file
    // A file cut inside race 3's record: races 1 and 2 remain readable.
    const std::string path = meeting() + ".den3";
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole meeting file so its first part can be written back.
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    WriteBytes(path, bytes.substr(0, 2 * 30776 + 5000));
    // The reader's earlier failure leaves it empty, and this load fails too, so Uma stays empty.
    EXPECT_FALSE(r.Pat_Den(meeting(), 3));
    EXPECT_EQ(r.Uma(1, 2, 3), "");
}
