/*
 * Drives the seven odds readers against snapshot files that OddsLine and the test-support append
 * helper write into a temporary year folder. The OddsReaders fixture fixes one race stem and
 * derives each kind's file from its Layout extension. It can append whole snapshots, or overwrite
 * the file with raw bytes for the damage cases. Kind and allKinds wrap each concrete reader's
 * plain and timed load member functions behind std::function, so one loop can drive every kind
 * through the shared OddsReader interface. Tests load first and only then call the ranking or
 * sorting steps, because ranks and sorted lists are computed only when asked for.
 */
#include "navigator/analysis/odds_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "shared/race/cp932.h"
#include "shared/records/odds_store.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"

using namespace analysis;
using odds::ComboAt;
using odds::ComboOrder;
using odds::kScratched;
using odds::Layout;
using odds::OddsKind;
using odds::OddsLine;
namespace fs = std::filesystem;

namespace {

using Fill = std::function<void(OddsLine&)>;

// Gives each test one race stem inside a fresh temporary folder; every kind's file is that stem
// plus its own extension, so tests for several kinds share the stem without clashing.
class OddsReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        // The year subfolder must exist before any snapshot is written under the stem.
        fs::create_directories(dir_ / "2008");
        stem_ = (dir_ / "2008" / "大井20081225S11").string();
    }

    // The kind's Layout supplies the extension that is appended to the shared stem.
    std::string path(OddsKind kind) const { return stem_ + std::string(Layout(kind).ext); }

    // Appends one snapshot of `kind` taken at `time` to the race's file.
    // The bytes of one snapshot line.
    static std::string line(OddsKind kind, int tosu, const std::string& time,
                            const Fill& fill = {}) {
        // Builds the line in memory only: the header first, then the optional fill. It writes no
        // file, so DamagedFiles can edit the bytes before writing them.
        OddsLine l(kind, tosu);
        l.SetHeader("大井", 11, time);
        if (fill) fill(l);
        return l.Bytes();
    }
    void add(OddsKind kind, int tosu, const std::string& time, const Fill& fill = {},
             int race = 11) {
        // Each call appends one more snapshot record after those already in the file. The race
        // defaults to 11 to match the stem; HeaderTexts passes 1 to check how a one-digit race is
        // shown.
        testsupport::AppendSnapshots(kind, tosu, path(kind), {time}, fill, race);
    }
    void write(OddsKind kind, const std::string& bytes) {
        // Truncates the file, so only these bytes remain; used for content that OddsLine would
        // never produce.
        std::ofstream(path(kind), std::ios::binary | std::ios::trunc) << bytes;
    }

    testsupport::TempFolder temp_;
    // Members are initialised in declaration order, so temp_ already exists when dir_ reads its
    // path.
    const fs::path dir_ = temp_.path();
    std::string stem_;
};

// .tan horses given as {win, place low, place high}; brackets by number.
struct Horse {
    std::string tan, fukL, fukH;
};
// Entry i of the list becomes horse number i+1 in bracket i+1, named ｳﾏ plus that number. The
// vector is captured by value, so the Fill stays usable after this call returns.
Fill horses(std::vector<Horse> hs) {
    return [hs](OddsLine& l) {
        for (size_t i = 0; i < hs.size(); ++i)
            l.SetHorse(static_cast<int>(i + 1), static_cast<int>(i + 1),
                       "ｳﾏ" + std::to_string(i + 1), hs[i].tan, hs[i].fukL, hs[i].fukH);
    };
}

// Every entry of table `t` gets the text `odds(position)`.
Fill allOdds(int tosu, std::function<std::string(int)> odds, int t = 0) {
    return [=](OddsLine& l) {
        // ComboCount gives the number of entries for the table's order and head count, and ComboAt
        // maps each 1-based position to its combination. Every position is filled, with the same
        // text in both odds fields.
        const auto& e = Layout(l.kind()).tables[t];
        for (int p = 1; p <= odds::ComboCount(e.order, tosu); ++p)
            l.SetOdds(ComboAt(e.order, p, tosu), odds(p), odds(p), t);
    };
}

// Loads any reader through its own load operations.
struct Kind {
    OddsKind kind;
    std::function<std::unique_ptr<OddsReader>()> make;
    // load runs the plain load and loadAt the timed load; both take the stem, and loadAt also
    // takes the wanted time key.
    std::function<void(OddsReader&, const std::string&)> load;
    std::function<void(OddsReader&, const std::string&, const std::string&)> loadAt;
};
// Stores member-function pointers of the concrete reader R and casts the base reference back to R
// before each call. A reader passed in must therefore come from the same Kind's make.
template <class R>
Kind kind(OddsKind k, void (R::*plain)(std::string_view),
          void (R::*timed)(std::string_view, std::string_view)) {
    return {k, [] { return std::make_unique<R>(); },
            [plain](OddsReader& r, const std::string& y) { (static_cast<R&>(r).*plain)(y); },
            [timed](OddsReader& r, const std::string& y, const std::string& m) {
                (static_cast<R&>(r).*timed)(y, m);
            }};
}
const std::vector<Kind>& allKinds() {
    // A function-local static, built once on first use and shared by every test that looks a kind
    // up.
    static const std::vector<Kind> kinds = {
        kind(OddsKind::Tan, &pTan::Pat_Tan, &pTan::Pat_Tan_Time),
        kind(OddsKind::Wak, &pWak::Pat_Wak, &pWak::Pat_Wak_Time),
        kind(OddsKind::Uma, &pUma::Pat_Uma, &pUma::Pat_Uma_Time),
        kind(OddsKind::Wide, &pWide::Pat_Wide, &pWide::Pat_Wide_Time),
        kind(OddsKind::Tan2, &pTan2::Pat_Tan, &pTan2::Pat_Tan_Time),
        kind(OddsKind::Fuk3, &pFuk::Pat_Fuk, &pFuk::Pat_Fuk_Time),
        kind(OddsKind::Tan3, &pTan3::Pat_Tan, &pTan3::Pat_Tan_Time),
    };
    return kinds;
}

}  // namespace

// --- Loading ---------------------------------------------------------------------

// Every reader picks its snapshot the same way: the newest, or the newest
// whose time key is not later than the wanted one.
TEST_F(OddsReaders, NewestAndTimedLoadsOfEveryKind) {
    // The final snapshot's time key is 2055, as GetOdds shows below. A wanted time of 2054
    // therefore still picks 10:12, while 2055 and later pick the final odds.
    const std::vector<std::string> times = {"09:30現在", "09:58現在", "10:12現在", "最終オッズ"};
    struct Case {
        // record is the 1-based snapshot number the timed load must pick for the wanted time in
        // manual.
        std::string manual;
        long record;
    } cases[] = {
        {"", 4},                   // newest
        {"1000", 2},               // 09:58
        {"1012", 3}, {"0900", 4},  // earlier than the first snapshot: the newest
        {"2054", 3},               // the final odds only from 2055 on
        {"2055", 4}, {"2100", 4},
    };
    for (const Kind& k : allKinds()) {
        // Starts the kind's file afresh, so it holds exactly the four snapshots in times.
        fs::remove(path(k.kind));
        for (const auto& t : times) add(k.kind, 5, t);
        for (const auto& c : cases) {
            // A fresh reader per case, so no earlier load affects which snapshot is picked.
            auto r = k.make();
            k.loadAt(*r, stem_, c.manual);
            ASSERT_TRUE(r->File()) << Layout(k.kind).ext << " " << c.manual;
            EXPECT_EQ(r->RecordNumber(), c.record) << Layout(k.kind).ext << " " << c.manual;
            EXPECT_EQ(r->RecordCount(), 4);
            // RecordNumber is 1-based, hence the minus one when indexing times.
            EXPECT_EQ(r->OddsTime(), times[static_cast<size_t>(c.record - 1)]);
        }
        auto r = k.make();
        k.load(*r, stem_);
        EXPECT_EQ(r->RecordNumber(), 4);
        EXPECT_EQ(r->Baba(), "大井");
        EXPECT_EQ(r->GetOdds(), "2055");
        EXPECT_EQ(r->Kakutei(), "1");
        // The bracket reader reports a head count of 0, although its file was written with 5.
        EXPECT_EQ(r->TosuValue(), k.kind == OddsKind::Wak ? 0 : 5);
        // Reloading the same reader with a wanted time moves it back to an earlier snapshot.
        // Kakutei follows the snapshot: 1 for the final odds, 0 for 09:58.
        k.loadAt(*r, stem_, "1000");
        EXPECT_EQ(r->GetOdds(), "0958");
        EXPECT_EQ(r->Kakutei(), "0");
    }
}

TEST_F(OddsReaders, DayBeforeFirstSnapshotLoadsTheNewest) {
    // Record 1 is a previous-day snapshot made by PreviousDayOddsTime. Both loads below still land
    // on record 2, the 09:30 one.
    add(OddsKind::Uma, 3, odds::PreviousDayOddsTime("19:58"));
    add(OddsKind::Uma, 3, "09:30現在");
    pUma r;
    r.Pat_Uma_Time(stem_, "1000");
    EXPECT_EQ(r.RecordNumber(), 2);
    r.Pat_Uma_Time(stem_, "");
    EXPECT_EQ(r.RecordNumber(), 2);
    pUma first;
    first.Pat_Uma(stem_);
    add(OddsKind::Uma, 3, "最終オッズ");
    // 0900 is earlier than every same-day snapshot, so the newest is picked, which is now the
    // appended final odds. This shows that the timed load rereads the file rather than keeping
    // what the plain load saw.
    first.Pat_Uma_Time(stem_, "0900");
    EXPECT_EQ(first.OddsTime(), "最終オッズ");
}

// A missing file: the plain load keeps what the reader had, the timed load
// leaves it not loaded.
TEST_F(OddsReaders, MissingFile) {
    add(OddsKind::Tan2, 3, "09:30現在");
    pTan2 r;
    EXPECT_FALSE(r.File());
    r.Pat_Tan(stem_);
    ASSERT_TRUE(r.File());
    // Race 12 has no file; only race 11 was written.
    const std::string other = (dir_ / "2008" / "大井20081225S12").string();
    r.Pat_Tan(other);
    EXPECT_TRUE(r.File());
    EXPECT_EQ(r.OddsTime(), "09:30現在");
    // The timed load clears everything: header texts and odds come back empty and the record
    // number is 0.
    r.Pat_Tan_Time(other, "1000");
    EXPECT_FALSE(r.File());
    EXPECT_EQ(r.Tosu(), "");
    EXPECT_EQ(r.Odds(1, 2), "");
    EXPECT_EQ(r.RecordNumber(), 0);
}

TEST_F(OddsReaders, HeaderTexts) {
    add(OddsKind::Tan, 9, "10:30現在", horses({{"2.0", "1.1", "1.2"}}), 1);
    add(OddsKind::Uma, 9, "10:30現在", {}, 1);
    pTan t;
    t.Pat_Tan(stem_);
    // pTan shows race 1 unpadded and pUma pads it to two digits, as checked below; GetOdds turns
    // 10:30現在 into 1030.
    EXPECT_EQ(t.Race(), "1");
    EXPECT_EQ(t.Tosu(), "9");
    EXPECT_EQ(t.Date8(), "20081225");
    EXPECT_EQ(t.GetOdds(), "1030");
    pUma u;
    u.Pat_Uma(stem_);
    EXPECT_EQ(u.Race(), "01");
    EXPECT_EQ(u.Tosu(), "9");
}

// A damaged file never crashes a reader: it is not loaded, or a damaged odds
// field counts as missing odds.
TEST_F(OddsReaders, DamagedFiles) {
    // Three runners with entries 1.5, 2.5 and 3.5 by position, so the lowest valid odds are
    // position 1's 1.5.
    const std::string good = line(OddsKind::Uma, 3, "09:30現在",
                                  allOdds(3, [](int p) { return std::to_string(p) + ".5"; }));
    auto withTosu = [&](const std::string& tosu) {
        std::string l = good;
        // Overwrites the two bytes at offset 1460 with the given text; the cases below treat that
        // text as the head count.
        l.replace(1460, 2, tosu);
        return l;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool loaded;
        // The 1-based snapshot number expected after loading, or 0 when nothing loads.
        long record;
    } cases[] = {
        {"empty file", "", false, 0},
        {"only part of a record", good.substr(0, 1000), false, 0},
        {"a whole record, then part of one", good + "\r\n" + good.substr(0, 900), true, 1},
        {"lines of another length", good.substr(0, 700) + "\r\n", false, 0},
        {"head count 17", withTosu("17") + "\r\n", false, 0},
        {"head count 99", withTosu("99") + "\r\n", false, 0},
        {"blank head count", withTosu("  ") + "\r\n", false, 0},
        {"garbage head count", withTosu("\x82\xa0") + "\r\n", false, 0},
    };
    for (const auto& c : cases) {
        write(OddsKind::Uma, c.bytes);
        // The newest and the timed load must agree on every damaged file.
        for (const std::string manual : {"", "1000"}) {
            pUma r;
            r.Pat_Uma_Time(stem_, manual);
            EXPECT_EQ(r.File(), c.loaded) << c.name;
            EXPECT_EQ(r.RecordNumber(), c.record) << c.name;
            // Ranking and sorting also run on a reader that did not load, and must leave its
            // sorted odds empty.
            r.Odds_Ninki();
            r.Odds_Ninki_Sort();
            EXPECT_EQ(r.SrtOdds(1), c.loaded ? "1.5" : "") << c.name;
        }
    }

    // Garbage where odds belong: the text is shown as it stands, rankings
    // take it as missing.
    std::string bad = good;
    bad.replace(20 + 6, 6, "\xff\x81 ab ");  // entry 1-2
    bad.replace(20 + 12 + 6, 6, "  -3.0");   // entry 1-3
    write(OddsKind::Uma, bad + "\r\n");
    pUma r;
    r.Pat_Uma(stem_);
    ASSERT_TRUE(r.File());
    // The negative text comes back as written, without its leading blanks.
    EXPECT_EQ(r.Odds(1, 3), "-3.0");
    r.Odds_Ninki_Sort();
    // Only 2-3 keeps valid odds, 3.5. Both damaged entries sort after it as 9999, the same text
    // pUma shows for 0.0 odds.
    EXPECT_EQ(r.SrtOdds(1), "3.5");
    EXPECT_EQ(r.SrtOdds(2), "9999");
    EXPECT_EQ(r.SrtOdds(3), "9999");

    // A .tan entry with garbage odds ranks like a scratched horse.
    std::string tan =
        line(OddsKind::Tan, 2, "09:30現在", horses({{"2.0", "1.1", "1.2"}, {"3.0", "1.3", "1.4"}}));
    tan.replace(22 + 34, 6, "  \x81\x40xx");
    write(OddsKind::Tan, tan + "\r\n");
    pTan t;
    t.Pat_Tan(stem_);
    t.Odds_Ninki();
    // Horse 1's damaged win odds put it behind horse 2's 3.0.
    EXPECT_EQ(t.RankTan(1), 2);
    EXPECT_EQ(t.RankTan(2), 1);
}

// Rankings are worked out when asked for only and stay as they were until
// asked again.
TEST_F(OddsReaders, RankingsOnlyWhenAsked) {
    add(OddsKind::Uma, 3, "09:30現在", allOdds(3, [](int p) { return std::to_string(p) + ".0"; }));
    pUma r;
    r.Pat_Uma(stem_);
    // Right after loading nothing is ranked: Rank is 0 and the sorted list is empty.
    EXPECT_EQ(r.Rank(1), 0);
    EXPECT_EQ(r.SrtOdds(1), "");
    r.Odds_Ninki();
    r.Odds_Ninki_Sort();
    // Each horse's score is the sum of its pair odds. Horse 1 has 1.0+2.0=3, horse 2 has 1.0+3.0=4
    // and horse 3 has 2.0+3.0=5, so horse 1 is first.
    EXPECT_EQ(r.Rank(1), 1);
    add(OddsKind::Uma, 3, "09:40現在",
        allOdds(3, [](int p) { return std::to_string(9 - p) + ".0"; }));
    r.Pat_Uma(stem_);
    EXPECT_EQ(r.Odds(1, 2), "8.0");
    // The reload alone keeps the ranks and the sorted list of the first snapshot, whose 1.0 shows
    // as 1.
    EXPECT_EQ(r.Rank(1), 1);
    EXPECT_EQ(r.SrtOdds(1), "1");
    r.Odds_Ninki();
    // The new sums are 15, 14 and 13, so horse 1 drops to third.
    EXPECT_EQ(r.Rank(1), 3);
}

// --- pTan ------------------------------------------------------------------------

TEST_F(OddsReaders, TanGettersAndSubstitutes) {
    add(OddsKind::Tan, 3, "10:30現在",
        horses({{"0.0", "0.0", "1.5"},
                {kScratched.data(), kScratched.data(), kScratched.data()},
                {"12.3", "", "2.0"}}));
    pTan r;
    r.Pat_Tan(stem_);
    EXPECT_EQ(r.Uma(1), " 1");
    EXPECT_EQ(r.Wak(3), "3");
    EXPECT_EQ(r.Bamei(2), "ｳﾏ2");
    // A win odds of 0.0 shows as 1000 and a place-low odds of 0.0 as 100. Place-high text is
    // passed through unchanged.
    EXPECT_EQ(r.Tan(1), "1000");
    EXPECT_EQ(r.FukL(1), "100");
    EXPECT_EQ(r.FukH(1), "1.5");
    // A scratched horse's win odds show as ﾄﾘｹｼ.
    EXPECT_EQ(r.Tan(2), "ﾄﾘｹｼ");
    EXPECT_EQ(r.Tan(3), "12.3");
    EXPECT_EQ(r.FukL(3), "");
    // 0, 4, 17 and -1 all lie outside horses 1 to 3.
    for (int outside : {0, 4, 17, -1}) {
        EXPECT_EQ(r.Tan(outside), "");
        EXPECT_EQ(r.FukL(outside), "");
        EXPECT_EQ(r.FukH(outside), "");
    }
    // Uma past the head count gives two blanks, not an empty string.
    EXPECT_EQ(r.Uma(4), "  ");
}

TEST_F(OddsReaders, TanRanks) {
    const std::string x(kScratched);
    // Each case lists the expected rank of every horse for win, place low and place high. Equal
    // odds share the better rank and the next rank is skipped, as 1, 1, 3 shows.
    struct Case {
        const char* name;
        std::vector<Horse> horses;
        std::vector<int> tan, fukL, fukH;
    } cases[] = {
        {"ties share a rank",
         {{"1.5", "1.1", "1.2"}, {"1.5", "1.1", "1.3"}, {"3.0", "1.0", "1.3"}},
         {1, 1, 3},
         {2, 2, 1},
         {1, 2, 2}},
        {"scratched ranks last, 0.0 counts as 1000 and 100",
         {{x, x, x}, {"0.0", "0.0", "0.0"}, {"999.9", "1.5", "1.5"}, {"2.0", "1.1", "1.2"}},
         {4, 3, 2, 1},
         {4, 3, 2, 1},
         {4, 3, 2, 1}},
        {"no win price: place ranks stay 1",
         {{x, "1.8", "2.5"}, {"2.0", "1.1", "1.2"}, {"3.0", x, x}},
         {3, 1, 2},
         {1, 1, 3},
         {1, 1, 3}},
    };
    for (const auto& c : cases) {
        fs::remove(path(OddsKind::Tan));
        add(OddsKind::Tan, static_cast<int>(c.horses.size()), "10:30現在", horses(c.horses));
        pTan r;
        r.Pat_Tan(stem_);
        r.Odds_Ninki();
        for (int i = 1; i <= static_cast<int>(c.horses.size()); ++i) {
            const auto k = static_cast<size_t>(i - 1);
            EXPECT_EQ(r.RankTan(i), c.tan[k]) << c.name << " horse " << i;
            EXPECT_EQ(r.RankFukL(i), c.fukL[k]) << c.name << " horse " << i;
            EXPECT_EQ(r.RankFukH(i), c.fukH[k]) << c.name << " horse " << i;
        }
    }
}

// The three lists come from one table sorted three times: ties in a later
// list fall in the order the earlier sort left.
TEST_F(OddsReaders, TanSortedLists) {
    // Horse 4 is scratched throughout, and horse 5 has 0.0 win and place-high odds.
    add(OddsKind::Tan, 5, "10:30現在",
        horses({{"5.0", "1.5", "2.0"},
                {"9.0", "1.5", "2.0"},
                {"2.0", "1.2", "1.1"},
                {std::string(kScratched), std::string(kScratched), std::string(kScratched)},
                {"0.0", "120", "0.0"}}));
    pTan r;
    r.Pat_Tan(stem_);
    r.Odds_Ninki_Sort();
    // Sisu is the next row's odds divided by this row's, for the first two rows only. In the win
    // list 5/2 gives 2.50 and 9/5 gives 1.80; in the place-high list 2/1.1 gives 1.82.
    struct Row {
        std::string odds;
        int uma, wak;
        std::string sisu;
    };
    struct List {
        const char* name;
        // Member-function pointers let one loop check the win, place-low and place-high lists
        // alike.
        std::string (pTan::*odds)(int) const;
        int (pTan::*uma)(int) const;
        int (pTan::*wak)(int) const;
        std::string (pTan::*sisu)(int) const;
        std::vector<Row> rows;
    } lists[] = {
        {"win",
         &pTan::SrtTan,
         &pTan::SrtTanUma,
         &pTan::SrtTanWak,
         &pTan::SrtTanSisu,
         {{"2", 3, 3, "2.50"},
          {"5", 1, 1, "1.80"},
          {"9", 2, 2, ""},
          {"1000", 4, 4, ""},
          {"1000", 5, 5, ""}}},
        // From 3, 1, 2, 4, 5: the two 1.5s keep 1 before 2 (sorted afresh,
        // 2 would come first); the missing 100 and the 120 stay in order.
        {"place low",
         &pTan::SrtFukL,
         &pTan::SrtFukLUma,
         &pTan::SrtFukLWak,
         &pTan::SrtFukLSisu,
         {{"1.2", 3, 3, "1.25"},
          {"1.5", 1, 1, "1.00"},
          {"1.5", 2, 2, ""},
          {"100", 4, 4, ""},
          {"120", 5, 5, ""}}},
        {"place high",
         &pTan::SrtFukH,
         &pTan::SrtFukHUma,
         &pTan::SrtFukHWak,
         &pTan::SrtFukHSisu,
         {{"1.1", 3, 3, "1.82"},
          {"2", 1, 1, "1.00"},
          {"2", 2, 2, ""},
          {"100", 4, 4, ""},
          {"100", 5, 5, ""}}},
    };
    for (const auto& l : lists)
        for (int i = 1; i <= static_cast<int>(l.rows.size()); ++i) {
            const Row& want = l.rows[static_cast<size_t>(i - 1)];
            EXPECT_EQ((r.*l.odds)(i), want.odds) << l.name << " row " << i;
            EXPECT_EQ((r.*l.uma)(i), want.uma) << l.name << " row " << i;
            EXPECT_EQ((r.*l.wak)(i), want.wak) << l.name << " row " << i;
            EXPECT_EQ((r.*l.sisu)(i), want.sisu) << l.name << " row " << i;
        }
    // Row 6 is past five runners, so its odds text is empty, and row 0 gives horse number 0.
    EXPECT_EQ(r.SrtTan(6), "");
    EXPECT_EQ(r.SrtTanUma(0), 0);
}

TEST_F(OddsReaders, BracketsAndColours) {
    pTan none;
    // A reader that has loaded nothing reports true.
    EXPECT_TRUE(none.WakOdds());

    struct Case {
        int tosu;
        int scratched;  // 0: none
        bool wakOdds;
        std::vector<int> brackets;
    } cases[] = {
        {8, 0, true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {9, 0, false, {1, 2, 3, 4, 5, 6, 7, 8, 8}},
        {9, 9, true, {1, 2, 3, 4, 5, 6, 7, 8, 8}},
        {9, 8, true, {1, 2, 3, 4, 5, 6, 7, 8, 8}},
        {9, 7, false, {1, 2, 3, 4, 5, 6, 7, 8, 8}},
        {10, 0, false, {1, 2, 3, 4, 5, 6, 7, 7, 8, 8}},
        {12, 0, false, {1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
        {16, 0, false, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
    };
    for (const auto& c : cases) {
        // Every horse gets the same odds, so only the head count and the scratched horse vary.
        std::vector<Horse> hs(static_cast<size_t>(c.tosu), {"5.0", "1.5", "2.0"});
        if (c.scratched) hs[static_cast<size_t>(c.scratched - 1)].tan = kScratched;
        fs::remove(path(OddsKind::Tan));
        add(OddsKind::Tan, c.tosu, "10:30現在", horses(hs));
        pTan r;
        r.Pat_Tan(stem_);
        // These cases fit WakOdds being true when no bracket holds two runners that are not
        // scratched. With 9 runners, bracket 8 holds horses 8 and 9, and scratching either one
        // makes it true.
        EXPECT_EQ(r.WakOdds(), c.wakOdds) << c.tosu << " scratched " << c.scratched;
        for (int i = 1; i <= c.tosu; ++i)
            EXPECT_EQ(r.Wakjun(i), c.brackets[static_cast<size_t>(i - 1)]) << c.tosu << " " << i;
        // In the 10-runner field horses 7 and 8 share bracket 7, so they share a colour.
        if (c.tosu == 10) {
            EXPECT_EQ(r.Wakcolor(10), 12632319ul);  // 255,192,192
            EXPECT_EQ(r.Wkcfont(3), 16777215ul);
            EXPECT_EQ(r.Wkcfont(10), 0ul);
            EXPECT_EQ(r.Wakcolor(7), 33023ul);
            EXPECT_EQ(r.Wakcolor(8), 33023ul);
        }
    }

    const unsigned long colour[] = {12632319, 16777215, 4210752, 255,     16711680,
                                    65535,    65280,    33023,   12632319};
    // colour lists the expected WkRenColor for brackets 0 to 8, except bracket 8, whose value is
    // given separately. Only brackets 2 to 4 get the other font value.
    for (int b = 0; b <= 8; ++b) {
        EXPECT_EQ(pTan::WkRenColor(b), b == 8 ? 16744703ul : colour[b]) << b;
        EXPECT_EQ(pTan::WkRenfont(b), b >= 2 && b <= 4 ? 16777215ul : 0ul) << b;
    }
}

// --- pWak ------------------------------------------------------------------------

TEST_F(OddsReaders, Brackets) {
    const std::string x(kScratched);
    // Table 0 holds the 36 unordered bracket pairs, including same-bracket pairs, so 8-8 is
    // position 36. Table 1 holds the 64 ordered pairs, so 2-1 is position 9.
    add(OddsKind::Wak, 0, "10:30現在", [&](OddsLine& l) {
        allOdds(
            0, [](int p) { return std::to_string(p) + ".5"; }, 0)(l);
        allOdds(
            0, [](int p) { return std::to_string(p) + ".5"; }, 1)(l);
        l.SetOdds({1, 2}, "0.0", {}, 0);
        l.SetOdds({1, 2}, "0.0", {}, 1);
        l.SetOdds({3, 4}, x, {}, 1);  // quinella 3-4 sold
        l.SetOdds({5, 6}, x, {}, 0);
        l.SetOdds({5, 6}, x, {}, 1);  // both scratched
    });
    pWak r;
    r.Pat_Wak(stem_);
    ASSERT_TRUE(r.File());
    // Unordered getters sort the two brackets, so 2,1 shows as 1-2. The ordered getters below keep
    // the order given.
    EXPECT_EQ(r.Fuk(2, 1), " 1-2 ");
    EXPECT_EQ(r.Fuk1(2, 1), "1");
    EXPECT_EQ(r.Fuk2(2, 1), "2");
    EXPECT_EQ(r.Fuk(8, 8), " 8-8 ");
    EXPECT_EQ(r.FukOdds(8, 8), "36.5");
    // The pair holds 0.0, which these getters show as 999.
    EXPECT_EQ(r.FukOdds(2, 1), "999");
    EXPECT_EQ(r.Tan(2, 1), " 2-1 ");
    EXPECT_EQ(r.Tan1(2, 1), "2");
    EXPECT_EQ(r.TanOdds(2, 1), "9.5");
    EXPECT_EQ(r.TanOdds(1, 2), "999");
    // Exacta 3-4 is scratched while quinella 3-4 keeps its odds. TanOdds then gives empty text,
    // but the position getter zOddsT gives ﾄﾘｹｼ; with both scratched, as for 5-6, TanOdds gives
    // ﾄﾘｹｼ.
    EXPECT_EQ(r.TanOdds(3, 4), "");
    EXPECT_EQ(r.zOddsT(odds::Position(ComboOrder::BracketExacta, {3, 4}, 8)), "ﾄﾘｹｼ");
    EXPECT_EQ(r.TanOdds(5, 6), "ﾄﾘｹｼ");
    EXPECT_EQ(r.zFuk(36), " 8-8 ");
    EXPECT_EQ(r.zTan(9), " 2-1 ");
    EXPECT_EQ(r.zTan2(9), "1");
    // Bracket 0 and bracket 9 lie outside 1 to 8.
    for (auto [a, b] : {std::pair{0, 1}, {1, 9}, {9, 9}}) {
        EXPECT_EQ(r.Fuk(a, b), "");
        EXPECT_EQ(r.FukOdds(a, b), "");
        EXPECT_EQ(r.TanOdds(a, b), "");
    }
    // Positions 37 and 65 are one past the last entry of each table.
    EXPECT_EQ(r.zOddsF(37), "");
    EXPECT_EQ(r.zOddsT(65), "");

    // Zero until the ranking steps below run.
    EXPECT_EQ(r.RankWak(1), 0);
    r.Odds_Ninki_WakFuk();
    r.Odds_Ninki_WakTan();
    // Sums over the other brackets, 999 for "0.0" and the missing odds:
    // quinella 1035, 1077, 111.5, 133.5, 1119, 1129, 165.5, 171.5;
    // exacta 1035, 93.5, 1127, 203.5, 1219, 313.5, 368.5, 423.5.
    const int byFuk[] = {3, 4, 7, 8, 1, 2, 5, 6};
    const int byTan[] = {2, 4, 6, 7, 8, 1, 3, 5};
    // RankWakFukMX(place) names the bracket in that place and RankWak(bracket) gives its place, so
    // each undoes the other; RankWakTan returns the place as text.
    for (int p = 1; p <= 8; ++p) {
        EXPECT_EQ(r.RankWakFukMX(p), byFuk[p - 1]) << p;
        EXPECT_EQ(r.RankWak(byFuk[p - 1]), p) << p;
        EXPECT_EQ(r.RankWakTanMX(p), byTan[p - 1]) << p;
        EXPECT_EQ(r.RankWakTan(byTan[p - 1]), std::to_string(p)) << p;
    }
    EXPECT_EQ(r.RankWakTan(9), "");

    r.Odds_Ninki_Sort();
    EXPECT_EQ(r.SrtOdds(1), "1.5");
    EXPECT_EQ(r.SrtWak1(1), 1);
    EXPECT_EQ(r.SrtWak2(1), 1);
    EXPECT_EQ(r.SrtOdds(36), "999");
    EXPECT_EQ(r.SrtOddsTan(1), "1.5");
    EXPECT_EQ(r.SrtOddsTan(64), "999");
    // Exacta 1-2 holds 0.0 and sorts as 999, so after 1-1 at 1.5 comes 1-3 at 3.5.
    EXPECT_EQ(r.SrtWakTan1(2), 1);
    EXPECT_EQ(r.SrtWakTan2(2), 3);
}

// --- Pairs and triples -----------------------------------------------------------

TEST_F(OddsReaders, PairGetters) {
    // For 4 runners the pair positions run 1-2, 1-3, 1-4, 2-3, 2-4, 3-4.
    add(OddsKind::Uma, 4, "10:30現在", allOdds(4, [](int p) { return std::to_string(p) + ".5"; }));
    add(OddsKind::Wide, 4, "10:30現在", [](OddsLine& l) {
        for (int p = 1; p <= 6; ++p)
            l.SetOdds(ComboAt(ComboOrder::Pair, p, 4), std::to_string(p) + ".1",
                      std::to_string(p) + ".9");
    });
    add(OddsKind::Tan2, 4, "10:30現在", allOdds(4, [](int p) { return std::to_string(p) + ".5"; }));
    pUma u;
    u.Pat_Uma(stem_);
    // Pair getters take the two horses in either order and show them smaller first, each padded to
    // two characters.
    EXPECT_EQ(u.Uma(3, 1), " 1- 3");
    EXPECT_EQ(u.Uma(1, 3), " 1- 3");
    EXPECT_EQ(u.Uma1(3, 1), " 1");
    EXPECT_EQ(u.Uma2(3, 1), " 3");
    // 1-3 is position 2, hence 2.5.
    EXPECT_EQ(u.Odds(3, 1), "2.5");
    EXPECT_EQ(u.Odds(2, 2), "");
    EXPECT_EQ(u.Uma(2, 2), "");
    // Horse 5 is past the head count of 4.
    EXPECT_EQ(u.Odds(1, 5), "");
    EXPECT_EQ(u.zUma1(4), 2);
    EXPECT_EQ(u.zUma2(4), 3);
    EXPECT_EQ(u.zUma(4), " 2- 3");
    EXPECT_EQ(u.zOdds(6), "6.5");
    EXPECT_EQ(u.zOdds(7), "");

    pWide w;
    w.Pat_Wide(stem_);
    EXPECT_EQ(w.WideL(4, 3), "6.1");
    EXPECT_EQ(w.WideH(4, 3), "6.9");
    // Odds on the wide reader gives the low end of the range.
    EXPECT_EQ(w.Odds(4, 3), "6.1");
    EXPECT_EQ(w.WideH(3, 3), "");

    pTan2 e;
    e.Pat_Tan(stem_);
    EXPECT_EQ(e.Sods(2, 2), std::nullopt);
    // Sods gives the 1-based position of an ordered pair, or nullopt for a repeated horse or one
    // past the head count. The order runs 1-2, 1-3, 1-4, 2-1, so 2-1 is 4.
    EXPECT_EQ(e.Sods(1, 2), 1);
    EXPECT_EQ(e.Sods(2, 1), 4);  // Tosu
    EXPECT_EQ(e.Sods(1, 5), std::nullopt);
    EXPECT_EQ(e.Uma(2, 1), " 2- 1");
    EXPECT_EQ(e.Uma1(2, 1), " 2");
    EXPECT_EQ(e.Odds(2, 1), "4.5");
    EXPECT_EQ(e.zUma1(4), 2);
    EXPECT_EQ(e.zUma2(4), 1);
}

TEST_F(OddsReaders, TriplePositionsForSmallFields) {
    add(OddsKind::Fuk3, 4, "10:30現在", [](OddsLine& l) {
        for (int p = 1; p <= 4; ++p)
            l.SetOdds(ComboAt(ComboOrder::Trio, p, 4), std::to_string(p) + ".5");
        l.SetName(2, "ｱｵｲﾎｼ");
    });
    add(OddsKind::Tan3, 3, "10:30現在", allOdds(3, [](int p) { return std::to_string(p) + ".5"; }));
    pFuk f;
    f.Pat_Fuk(stem_);
    struct Trio {
        int a, b, c;
        std::string odds, name;
    } trios[] = {
        {1, 2, 3, "1.5", " 1- 2- 3"},
        {4, 2, 1, "2.5", " 1- 2- 4"},
        {3, 1, 4, "3.5", " 1- 3- 4"},
        {2, 3, 4, "4.5", " 2- 3- 4"},
    };
    for (const auto& t : trios) {
        // Trio odds and names do not depend on the order the horses are given in.
        EXPECT_EQ(f.Odds(t.a, t.b, t.c), t.odds);
        EXPECT_EQ(f.Uma(t.a, t.b, t.c), t.name);
    }
    // pFuk pads each horse to two characters; pTan3 below does not.
    EXPECT_EQ(f.Uma1(4, 2, 1), " 1");
    EXPECT_EQ(f.Uma3(4, 2, 1), " 4");
    EXPECT_EQ(f.zUma3(2), 4);
    // A repeated horse or horse 5 past the head count gives empty odds.
    EXPECT_EQ(f.Odds(1, 1, 2), "");
    EXPECT_EQ(f.Odds(1, 2, 5), "");
    // Only horse 2 was given a name in the fill.
    EXPECT_EQ(f.UmaNo(2), " 2");
    EXPECT_EQ(f.Bamei(2), "ｱｵｲﾎｼ");

    pTan3 t;
    t.Pat_Tan(stem_);
    struct Trifecta {
        int a, b, c;
        int position;
    } orders[] = {{1, 2, 3, 1}, {1, 3, 2, 2}, {2, 1, 3, 3},
                  {2, 3, 1, 4}, {3, 1, 2, 5}, {3, 2, 1, 6}};
    for (const auto& o : orders) {
        EXPECT_EQ(t.Odds(o.a, o.b, o.c), std::to_string(o.position) + ".5");
        EXPECT_EQ(t.zUma1(o.position), o.a);
        EXPECT_EQ(t.zUma2(o.position), o.b);
        EXPECT_EQ(t.zUma3(o.position), o.c);
    }
    EXPECT_EQ(t.Uma(3, 1, 2), " 3- 1- 2");
    EXPECT_EQ(t.zUma(5), " 3- 1- 2");
    EXPECT_EQ(t.Uma1(3, 1, 2), "3");
    EXPECT_EQ(t.Uma3(3, 1, 2), "2");
    EXPECT_EQ(t.Uma(3, 3, 2), "");
    // Position 7 is past the 6 entries, so the horse is 0.
    EXPECT_EQ(t.zUma1(7), 0);
}

// What each kind shows for "0.0" and where scratched and "0.0" odds sort.
TEST_F(OddsReaders, SubstitutesOfEveryCombinationKind) {
    const std::string x(kScratched);
    struct Case {
        OddsKind kind;
        std::function<std::unique_ptr<ComboReader>()> make;
        std::string zero;              // shown for "0.0"
        std::string secondLast, last;  // the sorted values of the two
        int lastPosition;              // entry of the last row (0: a tie)
    } cases[] = {
        {OddsKind::Uma, [] { return std::make_unique<pUma>(); }, "9999", "9999", "9999", 0},
        {OddsKind::Wide, [] { return std::make_unique<pWide>(); }, "100", "100", "100", 0},
        {OddsKind::Tan2, [] { return std::make_unique<pTan2>(); }, "10000", "10000", "10000", 0},
        {OddsKind::Tan3, [] { return std::make_unique<pTan3>(); }, "10000", "10000", "10000", 0},
        {OddsKind::Fuk3, [] { return std::make_unique<pFuk>(); }, "10000", "9999.9", "10000", 1},
    };
    for (const auto& c : cases) {
        const int n = 4;
        // Position 1 holds 0.0, position 2 is scratched, and the rest hold p.5, so position 3's
        // 3.5 is the lowest valid odds.
        add(c.kind, n, "10:30現在", allOdds(n, [&](int p) {
                return p == 1 ? std::string("0.0") : p == 2 ? x : std::to_string(p) + ".5";
            }));
        // Looks up this kind's plain load in allKinds; the entry always exists because allKinds
        // lists every kind used here.
        const auto& kind = *std::find_if(allKinds().begin(), allKinds().end(),
                                         [&](const Kind& k) { return k.kind == c.kind; });
        const std::string ext(Layout(c.kind).ext);
        auto r = c.make();
        kind.load(*r, stem_);
        ASSERT_TRUE(r->File()) << ext;
        EXPECT_EQ(r->zOdds(1), c.zero) << ext;
        EXPECT_EQ(r->zOdds(2), "ﾄﾘｹｼ") << ext;
        r->Odds_Ninki_Sort();
        // m is the number of entries for 4 runners in the kind's first table, so rows m-1 and m
        // are the two substitutes.
        const int m = odds::ComboCount(Layout(c.kind).tables[0].order, n);
        EXPECT_EQ(r->SrtOdds(1), "3.5") << ext;
        EXPECT_EQ(r->SrtOdds(m - 1), c.secondLast) << ext;
        EXPECT_EQ(r->SrtOdds(m), c.last) << ext;
        // For a tie the order of the last two rows is not checked. pFuk sorts the scratched entry
        // as 9999.9, so the 0.0 entry, position 1, ends the list.
        if (c.lastPosition) {
            EXPECT_EQ(r->SrtUma1(m), r->zUma1(c.lastPosition)) << ext;
            EXPECT_EQ(r->SrtUma2(m), r->zUma2(c.lastPosition)) << ext;
        }
    }
}

// Horses ranked by the sum of their combination odds, ties in the order the
// selection sort leaves them: scores 5, 5, 3 give horse 3, then 2, then 1.
TEST_F(OddsReaders, PairRanksByScore) {
    // 1-2: 3.5, 1-3: 1.5, 2-3: 1.5.
    add(OddsKind::Uma, 3, "10:30現在", [](OddsLine& l) {
        l.SetOdds({1, 2}, "3.5");
        l.SetOdds({1, 3}, "1.5");
        l.SetOdds({2, 3}, "1.5");
    });
    // Exacta scores with horse i first: 1: 2+3, 2: 4+1, 3: 0.0 (10000) + 9.
    add(OddsKind::Tan2, 3, "10:30現在", [](OddsLine& l) {
        l.SetOdds({1, 2}, "2.0");
        l.SetOdds({1, 3}, "3.0");
        l.SetOdds({2, 1}, "4.0");
        l.SetOdds({2, 3}, "1.0");
        l.SetOdds({3, 1}, "0.0");
        l.SetOdds({3, 2}, "9.0");
    });
    pUma u;
    u.Pat_Uma(stem_);
    u.Odds_Ninki();
    EXPECT_EQ(u.RankUma(1), 3);
    EXPECT_EQ(u.RankUma(2), 2);
    EXPECT_EQ(u.RankUma(3), 1);
    EXPECT_EQ(u.Rank(1), 3);
    EXPECT_EQ(u.Rank(3), 1);
    // Horse 4 is past the head count, so its rank is 0.
    EXPECT_EQ(u.Rank(4), 0);

    pTan2 e;
    e.Pat_Tan(stem_);
    e.Odds_Ninki();
    EXPECT_EQ(e.RankUma(1), 1);  // 5 before 5: the first one stays
    EXPECT_EQ(e.RankUma(2), 2);
    EXPECT_EQ(e.RankUma(3), 3);
}

TEST_F(OddsReaders, TripleRanksAroundAnAxis) {
    // Trifecta odds grow with the position; 5 runners.
    add(OddsKind::Tan3, 5, "10:30現在", allOdds(5, [](int p) { return std::to_string(p) + ".0"; }));
    pTan3 t;
    t.Pat_Tan(stem_);
    // The argument is the axis horse. The axis is placed first and the others follow by the sum of
    // the odds of the triples they share with it.
    t.Odds_Ninki(5);
    EXPECT_EQ(t.RankUma(1), 5);
    EXPECT_EQ(t.Rank(5), 1);
    // Around 5, (5, i, j) sums grow with i.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(t.Rank(i), i + 1);

    // 5 runners give 60 ordered triples with odds rising by position, so the sorted list keeps
    // position order and ends at 5-4-3. The 1.0 at the top shows as 1.
    t.Odds_Ninki_Sort();
    EXPECT_EQ(t.SrtOdds(1), "1");
    EXPECT_EQ(t.SrtUma(1), " 1- 2- 3");
    EXPECT_EQ(t.SrtUma(60), " 5- 4- 3");
    EXPECT_EQ(t.SrtUma3(60), 3);
    // Row 61 is past the 60 entries.
    EXPECT_EQ(t.SrtUma(61), "");

    // Trio around horse 1 of 4: (1,2,x) 1.5+2.5, (1,3,x) 1.5+3.5, (1,4,x) 2.5+3.5.
    add(OddsKind::Fuk3, 4, "10:30現在", [](OddsLine& l) {
        for (int p = 1; p <= 4; ++p)
            l.SetOdds(ComboAt(ComboOrder::Trio, p, 4), std::to_string(p) + ".5");
    });
    pFuk f;
    f.Pat_Fuk(stem_);
    f.Odds_Ninki(1);
    // The axis comes first, then the others by their sums: 4, 5 and 6.
    EXPECT_EQ(f.RankUma(1), 1);
    EXPECT_EQ(f.RankUma(2), 2);
    EXPECT_EQ(f.RankUma(3), 3);
    EXPECT_EQ(f.RankUma(4), 4);
}
