#include "navigator/analysis/ninki_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "shared/race/text.h"
#include "shared/records/odds_store.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"

using namespace オッズ人気;
using namespace analysis;
using odds::Combo;
using odds::ComboAt;
using odds::Layout;
using odds::OddsKind;
using odds::OddsLine;
namespace fs = std::filesystem;

namespace {

// Odds that show their combination: pair a-b of a kind gives "ab.<tag>",
// triple a-b-c "abc.<tag>" (a, b, c as the entry orders them). Bracket
// quinella odds fall as the brackets rise, so ordering by them reverses
// the pairs.
std::string pairOdds(Combo k, int tag) {
    return std::to_string(k.a * 10 + k.b) + "." + std::to_string(tag);
}
std::string tripleOdds(Combo k, int tag) {
    return std::to_string(k.a * 100 + k.b * 10 + k.c) + "." + std::to_string(tag);
}

class NinkiTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "2008");
        stem_ = (dir_ / "2008" / "大井20081225S11").string();
    }

    void add(OddsKind kind, int tosu, const std::function<void(OddsLine&)>& fill) {
        testsupport::AppendSnapshots(kind, tosu, stem_ + std::string(Layout(kind).ext),
                                     {"10:30現在"}, fill);
    }

    // A race of n runners in every kind but those in `without`. Win odds
    // rise with the horse number; place-low odds fall.
    void race(int n, std::vector<OddsKind> without = {}) {
        auto wanted = [&](OddsKind k) {
            return std::find(without.begin(), without.end(), k) == without.end();
        };
        auto each = [&](OddsKind kind, int t, std::function<void(OddsLine&, Combo)> set) {
            if (!wanted(kind)) return;
            add(kind, n, [&](OddsLine& l) {
                const auto& e = Layout(kind).tables[t];
                for (int p = 1; p <= odds::ComboCount(e.order, n); ++p)
                    set(l, ComboAt(e.order, p, n));
            });
        };
        if (wanted(OddsKind::Tan))
            add(OddsKind::Tan, n, [&](OddsLine& l) {
                for (int i = 1; i <= n; ++i)
                    l.SetHorse(i, 0, "ｳﾏ", std::to_string(i) + ".5",
                               std::to_string(n + 1 - i) + ".1", "1.9");
            });
        if (wanted(OddsKind::Wak))
            add(OddsKind::Wak, 0, [&](OddsLine& l) {
                for (int p = 1; p <= 36; ++p) {
                    Combo k = ComboAt(odds::ComboOrder::BracketQuinella, p, 8);
                    l.SetOdds(k, std::to_string(100 - k.a * 10 - k.b) + ".5", {}, 0);
                }
                for (int p = 1; p <= 64; ++p) {
                    Combo k = ComboAt(odds::ComboOrder::BracketExacta, p, 8);
                    l.SetOdds(k, pairOdds(k, 6), {}, 1);
                }
            });
        each(OddsKind::Uma, 0, [](OddsLine& l, Combo k) { l.SetOdds(k, pairOdds(k, 1)); });
        each(OddsKind::Wide, 0,
             [](OddsLine& l, Combo k) { l.SetOdds(k, pairOdds(k, 2), pairOdds(k, 3)); });
        each(OddsKind::Tan2, 0, [](OddsLine& l, Combo k) { l.SetOdds(k, pairOdds(k, 4)); });
        each(OddsKind::Fuk3, 0, [](OddsLine& l, Combo k) { l.SetOdds(k, tripleOdds(k, 7)); });
        each(OddsKind::Tan3, 0, [](OddsLine& l, Combo k) { l.SetOdds(k, tripleOdds(k, 8)); });
        load();
    }

    void load() {
        tan_.Pat_Tan(stem_);
        tan_.Odds_Ninki();
        wak_.Pat_Wak(stem_);
        uma_.Pat_Uma(stem_);
        wide_.Pat_Wide(stem_);
        tan2_.Pat_Tan(stem_);
        fuk_.Pat_Fuk(stem_);
        tan3_.Pat_Tan(stem_);
    }
    Readers readers() const { return {&tan_, &wak_, &uma_, &wide_, &tan2_, &fuk_, &tan3_}; }

    static Marks marks(std::vector<int> honmei, std::vector<int> taikou = {},
                       std::vector<int> osae = {}) {
        Marks m;
        for (int h : honmei) m.Set(Marks::kHonmei, h, true);
        for (int h : taikou) m.Set(Marks::kTaikou, h, true);
        for (int h : osae) m.Set(Marks::kOsae, h, true);
        return m;
    }

    // Column `c` of every data row.
    static std::vector<std::string> column(const Grid& g, int c) {
        std::vector<std::string> v;
        for (int r = 1; r < g.Rows(); ++r) v.push_back(g.Text(r, c));
        return v;
    }
    static std::vector<std::string> row(const Grid& g, int r) {
        std::vector<std::string> v;
        for (int c = 0; c < g.ColumnCount(); ++c) v.push_back(g.Text(r, c));
        return v;
    }
    static bool ascending(const std::vector<std::string>& odds) {
        for (size_t i = 1; i < odds.size(); ++i)
            if (受渡::LeadingNumber(odds[i]) < 受渡::LeadingNumber(odds[i - 1])) return false;
        return true;
    }

    testsupport::TempFolder temp_;
    const fs::path dir_ = temp_.path();
    std::string stem_;
    pTan tan_;
    pWak wak_;
    pUma uma_;
    pWide wide_;
    pTan2 tan2_;
    pFuk fuk_;
    pTan3 tan3_;
};

}  // namespace

TEST(NinkiTexts, RankPairAndTriple) {
    EXPECT_EQ(RankPair(1, 12), "( 01-12 )");
    EXPECT_EQ(RankTriple(3, 1, 12), "(03-01-12)");
}

TEST(NinkiTexts, Columns) {
    const auto& p = NinkiTables::PairColumns();
    ASSERT_EQ(p.size(), 17u);
    EXPECT_EQ(p[1].Heading, "単勝人気");
    EXPECT_EQ(p[16].Heading, "複勝H人気");
    for (size_t c = 0; c < p.size(); ++c)
        EXPECT_EQ(p[c].Alignment, c >= 3 && c <= 8 ? Align::Right : Align::Center) << c;
    const auto& t = NinkiTables::TripleColumns();
    ASSERT_EQ(t.size(), 17u);
    EXPECT_EQ(t[9].Heading, "ＣＢＡ");
    for (size_t c = 0; c < t.size(); ++c)
        EXPECT_EQ(t[c].Alignment, c >= 3 && c <= 9 ? Align::Right : Align::Center) << c;
}

// A pair row and a triple row hold every bet type's odds of their horses.
TEST_F(NinkiTablesTest, RowContents) {
    race(5);
    NinkiTables t(readers());
    ASSERT_TRUE(t.Ninki_Table(kBox, marks({2, 4, 5}), 0).Filled);
    EXPECT_EQ(row(t.PairGrid(), 1),
              (std::vector<std::string>{"1", "( 02-04 )", "02-04", "24.1", "24.2", "24.4", "42.4",
                                        "76.5", "24.6", " 2- 4", " 2- 4", " 2- 4", " 4- 2", " 2-4 ",
                                        " 2-4 ", "( 04-02 )", "( 01-01 )"}));
    // Win ranks in the order third, first, second.
    EXPECT_EQ(
        row(t.TripleGrid(), 1),
        (std::vector<std::string>{"1", "(05-02-04)", "02-04-05", "245.7", "245.8", "254.8", "425.8",
                                  "452.8", "524.8", "542.8", " 2- 4- 5", " 2- 4- 5", " 2- 5- 4",
                                  " 4- 2- 5", " 4- 5- 2", " 5- 2- 4", " 5- 4- 2"}));
    EXPECT_EQ(t.PairGrid().Text(0, 3), "馬複");
}

// Kind 0 on 16 runners: 120 pairs by quinella odds, 560 trios by trio odds;
// kind 1: 240 ordered pairs by wide odds, 3360 trifectas by the first
// trifecta column. Rows are numbered afresh and the heading selected.
TEST_F(NinkiTablesTest, AllCombinations) {
    race(16);
    NinkiTables t(readers());
    struct Case {
        int kind;
        int pairs, pairColumn;
        int triples, tripleColumn;
    } cases[] = {{kFukNinki, 120, 3, 560, 3}, {kTanNinki, 240, 4, 3360, 4}};
    for (const auto& c : cases) {
        const Outcome o = t.Ninki_Table(c.kind, Marks(), 5);
        EXPECT_TRUE(o.Filled);
        EXPECT_EQ(o.FrontTab, -1);
        const Grid& p = t.AllPairGrid();
        ASSERT_EQ(p.Rows(), c.pairs + 1) << c.kind;
        EXPECT_TRUE(ascending(column(p, c.pairColumn))) << c.kind;
        EXPECT_EQ(p.Text(1, 0), "1");
        EXPECT_EQ(p.Text(c.pairs, 0), std::to_string(c.pairs));
        EXPECT_EQ(p.Selection(), std::make_pair(0, 0));
        const Grid& g = t.AllTripleGrid();
        ASSERT_EQ(g.Rows(), c.triples + 1) << c.kind;
        EXPECT_TRUE(ascending(column(g, c.tripleColumn))) << c.kind;
        EXPECT_EQ(g.Text(c.triples, 0), std::to_string(c.triples));
    }
    // Kind 1: each pair twice (both orders), equal wide odds in snapshot order.
    EXPECT_EQ(t.AllPairGrid().Text(1, 5), "12.4");
    EXPECT_EQ(t.AllPairGrid().Text(2, 5), "21.4");
    // The trifecta rows show their members' win ranks in member order.
    EXPECT_EQ(t.AllTripleGrid().Text(1, 1), "(01-02-03)");
    EXPECT_TRUE(t.PairGrid().Rows() == 1 && t.TripleGrid().Rows() == 1);
}

// Scratched and unpriced combinations come after every price.
TEST_F(NinkiTablesTest, UnpricedLast) {
    race(4, {OddsKind::Uma});
    add(OddsKind::Uma, 4, [](OddsLine& l) {
        for (int p = 1; p <= 6; ++p) {
            const Combo k = ComboAt(odds::ComboOrder::Pair, p, 4);
            l.SetOdds(k, p == 1 ? std::string(odds::kScratched) : p == 2 ? "" : pairOdds(k, 1));
        }
    });
    load();
    NinkiTables t(readers());
    t.Ninki_Table(kFukNinki, Marks(), 0);
    EXPECT_EQ(column(t.AllPairGrid(), 2),
              (std::vector<std::string>{"01-04", "02-03", "02-04", "03-04", "01-02", "01-03"}));
}

// Without a quinella snapshot the pairs are ordered by bracket-quinella
// odds; without the trio snapshot the triple table is left as it was.
TEST_F(NinkiTablesTest, NoQuinellaSnapshot) {
    race(5, {OddsKind::Uma, OddsKind::Fuk3});
    NinkiTables t(readers());
    ASSERT_TRUE(t.Ninki_Table(kFukNinki, Marks(), 0).Filled);
    EXPECT_EQ(column(t.AllPairGrid(), 2),
              (std::vector<std::string>{"04-05", "03-05", "03-04", "02-05", "02-04", "02-03",
                                        "01-05", "01-04", "01-03", "01-02"}));
    EXPECT_EQ(t.AllPairGrid().Text(1, 3), "");
    EXPECT_EQ(t.AllTripleGrid().Rows(), 1);
}

TEST_F(NinkiTablesTest, MarkBasedKinds) {
    race(7);
    NinkiTables t(readers());
    struct Case {
        const char* name;
        int kind;
        Marks marks;
        std::vector<std::string> pairs, triples;  // ComboKey columns
    } cases[] = {
        {"box", kBox, marks({2, 5, 7}), {"02-05", "02-07", "05-07"}, {"02-05-07"}},
        {"box of two", kBox, marks({2, 5}), {"02-05"}, {}},
        {"formation", kFormation, marks({1}, {3}, {2, 4}), {"01-03"}, {"01-02-03", "01-03-04"}},
        {"formation without △", kFormation, marks({1, 2}, {1, 3}), {"01-03", "01-02", "02-03"}, {}},
        {"two-horse axis",
         kAxis2,
         marks({1}, {5}),
         {"01-02", "01-03", "01-04", "01-05", "01-06", "01-07"},
         {"01-05-06", "01-05-07"}},
        {"one-horse axis",
         kAxis1,
         marks({6}),
         {"01-06", "02-06", "03-06", "04-06", "05-06", "06-07"},
         {"01-02-06", "01-03-06", "01-04-06", "01-05-06", "01-06-07", "02-03-06", "02-04-06",
          "02-05-06", "02-06-07", "03-04-06", "03-05-06", "03-06-07", "04-05-06", "04-06-07",
          "05-06-07"}},
    };
    for (const auto& c : cases) {
        const Outcome o = t.Ninki_Table(c.kind, c.marks, 0);
        EXPECT_TRUE(o.Filled) << c.name;
        EXPECT_EQ(o.FrontTab, kPairTab) << c.name;
        EXPECT_EQ(column(t.PairGrid(), 2), c.pairs) << c.name;
        EXPECT_EQ(column(t.TripleGrid(), 2), c.triples) << c.name;
        std::vector<std::string> numbers;
        for (size_t i = 1; i <= c.pairs.size(); ++i) numbers.push_back(std::to_string(i));
        EXPECT_EQ(column(t.PairGrid(), 0), numbers) << c.name;
    }
    // The formation's triples keep the member order (1, 3, 2): win ranks
    // third, first, second.
    t.Ninki_Table(kFormation, marks({1}, {3}, {2, 4}), 0);
    EXPECT_EQ(t.TripleGrid().Text(1, 1), "(02-01-03)");
    EXPECT_EQ(t.TripleGrid().Text(1, 4), "132.8");
}

// Without the marks a kind needs, or without the snapshot it lists, the
// tables stay as they were.
TEST_F(NinkiTablesTest, NothingToListLeavesTheTables) {
    race(5, {OddsKind::Tan2});
    NinkiTables t(readers());
    t.Ninki_Table(kBox, marks({1, 2}), 0);
    t.Ninki_Table(kFukNinki, Marks(), 0);
    struct Case {
        int kind;
        Marks marks;
    } cases[] = {
        {kBox, marks({}, {1, 2})},
        {kAxis1, marks({}, {1})},
        {kAxis2, marks({}, {}, {3})},
        {kFormation, marks({}, {}, {3})},
        {kTanNinki, Marks()},  // the ordered pairs: no exacta snapshot
        {9, marks({1})},
    };
    for (const auto& c : cases) {
        const Outcome o = t.Ninki_Table(c.kind, c.marks, 2);
        if (c.kind == kTanNinki) {
            EXPECT_TRUE(o.Filled);  // the trifecta table
            EXPECT_EQ(t.AllTripleGrid().Rows(), 61);
        } else {
            EXPECT_FALSE(o.Filled) << c.kind;
        }
        EXPECT_EQ(o.FrontTab, -1);
        EXPECT_EQ(column(t.PairGrid(), 2), std::vector<std::string>{"01-02"}) << c.kind;
        EXPECT_EQ(t.AllPairGrid().Rows(), 11) << c.kind;
        EXPECT_EQ(t.AllPairGrid().Text(1, 2), "01-02") << c.kind;
    }
    EXPECT_EQ(t.Ninki_Table(kFormation, marks({}, {2}), 3).FrontTab, kPairTab);
    EXPECT_EQ(t.Ninki_Table(kFormation, marks({}, {2}), kTripleTab).FrontTab, kTripleTab);
    EXPECT_EQ(t.PairGrid().Rows(), 1);  // a formation without ◎ lists nothing

    // Readers that are not there leave their columns empty.
    NinkiTables bare(Readers{&tan_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    bare.Ninki_Table(kBox, marks({1, 2}), 0);
    EXPECT_EQ(row(bare.PairGrid(), 1),
              (std::vector<std::string>{"1", "( 01-02 )", "01-02", "", "", "", "", "", "", "", "",
                                        "", "", "", "", "( 05-04 )", "( 01-01 )"}));
}

// Every pair and triple with one horse, the partners in the order of the
// popularity-analysis grid; the horse's own row shows only its number.
TEST_F(NinkiTablesTest, SingleHorse) {
    race(10);
    NinkiTables t(readers());
    const Outcome o = t.Ninki_Horse(3, {10, 3, 1, 2, 4, 5, 6, 7, 8, 9});
    EXPECT_TRUE(o.Filled);
    EXPECT_EQ(o.FrontTab, kPairTab);
    const Grid& p = t.PairGrid();
    ASSERT_EQ(p.Rows(), 11);
    EXPECT_EQ(column(p, 0),
              (std::vector<std::string>{"10", "3", "1", "2", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(p.At(1, 0).Back, 12632319ul);  // horse 10: bracket 8
    EXPECT_EQ(p.At(1, 0).Fore, 0ul);
    EXPECT_EQ(p.At(2, 0).Back, 255ul);  // horse 3: bracket 3, white text
    EXPECT_EQ(p.At(2, 0).Fore, 16777215ul);
    EXPECT_EQ(row(p, 2), (std::vector<std::string>{"3", "", "", "", "", "", "", "", "", "", "", "",
                                                   "", "", "", "", ""}));
    EXPECT_EQ(p.Text(1, 2), "03-10");
    EXPECT_EQ(p.Text(1, 7), std::to_string(100 - 38) + ".5");  // brackets 3 and 8
    EXPECT_EQ(p.Text(3, 5), "31.4");

    // (n - 1)(n - 2) / 2 triples; partner 10 first gives none (no c > 10).
    const Grid& g = t.TripleGrid();
    ASSERT_EQ(g.Rows(), 9 * 8 / 2 + 1);
    EXPECT_EQ(row(g, 1)[2], "01-02-03");
    EXPECT_EQ(g.Text(1, 0), "1");
    EXPECT_EQ(g.Text(1, 1), "(02-03-01)");  // ranks of c, h, b
    EXPECT_EQ(g.Text(1, 4), "312.8");
    EXPECT_EQ(g.Text(36, 2), "03-09-10");

    EXPECT_EQ(t.Ninki_Horse(0).Filled, true);
    EXPECT_EQ(t.PairGrid().Text(1, 0), "1");
    EXPECT_EQ(t.PairGrid().Text(1, 1), "");
    EXPECT_EQ(t.PairGrid().Text(2, 1), "( 01-02 )");
}
