// The odds pages read back with the collector's reading rules: every slot
// of every bet type lands where the reader looks for it, in the order the
// odds files expect, with the odds the day holds.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "shared/race/text.h"
#include "sim/odds.h"
#include "sim/pages.h"
#include "sim_test_util.h"

using namespace simtest;
using sim::Odds;

namespace {

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
double Num(const std::string& s) { return 受渡::LeadingNumber(s); }

// A "not sold" mark is a cell whose trimmed text is exactly "-" and that holds a font element;
// only the first font's color is checked, in either of two spellings of red.
bool RedDash(const Dom& d, Node cell) {
    auto fonts = d.All(GUMBO_TAG_FONT, cell);
    if (fonts.empty() || Dom::Trimmed(cell) != "-") return false;
    std::string color = Dom::Attr(fonts.front(), "color");
    return color == "red" || color == "#ff0000";
}

// Returns the first odds-class table whose first row's first cell contains `title`, or nullptr
// when there is none.
Node MatrixTable(const Dom& d, const std::string& title) {
    for (Node t : d.ByClass(GUMBO_TAG_TABLE, "tbl_01 tbl_01_odds")) {
        auto rows = Dom::Rows(t);
        if (!rows.empty() && !Dom::Cells(rows[0]).empty() &&
            Contains(Dom::Text(Dom::Cells(rows[0])[0]), title))
            return t;
    }
    return nullptr;
}

// One matrix slot: `label` is the text of the column's label cell, `odds` a single value, and
// `lo`/`hi` the two ends of a range for wide odds.
struct Slot {
    std::string label, odds, lo, hi;
};
using Slots = std::map<std::pair<int, int>, Slot>;

struct Entry {
    int a, b, c;
    std::string odds;
    // Field-by-field equality lets EXPECT_EQ compare whole vectors, and operator<< prints each
    // entry as a-b-c odds on failure.
    bool operator==(const Entry& o) const { return a == o.a && b == o.b && c == o.c && odds == o.odds; }
};
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << e.a << "-" << e.b << "-" << e.c << " " << e.odds;
}

// A race with `n` runners from the first seed that has one.
struct Found {
    sim::Day day;
    int meeting = 0, race = 0;
    const sim::Meeting& M() const { return day.meetings[static_cast<size_t>(meeting)]; }
    const sim::Race& R() const { return M().races[static_cast<size_t>(race)]; }
};

// Tries seeds 1 to 399 and returns the first race with exactly `n` runners, and with `wantScratch`
// also one where some horse is out at minute 600. Found keeps its own copy of the Day, so M() and
// R() point into that copy. When nothing matches it records a failure and returns an empty Found.
Found RaceWith(int n, bool wantScratch = false) {
    for (int seed = 1; seed < 400; ++seed) {
        sim::Options o = MakeOptions(seed, "10:00", 4);
        sim::Day day = sim::MakeDay(sim::DayPlanOf(o));
        for (size_t m = 0; m < day.meetings.size(); ++m)
            for (size_t r = 0; r < day.meetings[m].races.size(); ++r) {
                const sim::Race& race = day.meetings[m].races[r];
                bool scratched = false;
                for (const auto& h : race.horses) scratched = scratched || h.OutAt(600);
                if (race.Runners() == n && (!wantScratch || scratched))
                    return Found{day, static_cast<int>(m), static_cast<int>(r)};
            }
    }
    ADD_FAILURE() << "no race with " << n << " runners";
    return Found{};
}

// The page clock is in seconds: minute 600 gives now = 36000, which is 10:00.
sim::PageContext Ctx(const sim::Day& day, int minute = 600) {
    sim::PageContext c;
    c.day = &day;
    c.base = "http://127.0.0.1:8080/keiba/pc";
    c.now = minute * 60.0;
    return c;
}

// `kind` picks the page as the tests use it: 1 win/place, 3 bracket, 5 quinella, 6 exacta, 7 wide,
// 8 trio, 9 trifecta; `first` is the first horse on the triple pages.
std::string Page(const Found& f, int kind, int first = 1, int minute = 600) {
    return sim::OddsPage(Ctx(f.day, minute), f.M(), f.R(), kind, first);
}

// The odds the simulation gives this race at `minute`, derived from the day's seed and the race
// tag, which are the values the pages must show.
Odds OddsOf(const Found& f, int minute = 600) {
    return sim::OddsAt(f.R(), f.day.plan.seed, sim::RaceTag(f.M().day, f.M().code, f.R().no), minute);
}

bool Out(const Found& f, int h, int minute = 600) {
    return f.R().horses[static_cast<size_t>(h - 1)].OutAt(minute);
}

// Odds of zero or less mean not sold and read back as "-".
std::string Shown(double odds) { return odds > 0 ? sim::OddsText(odds) : "-"; }

// The readers' common walk of a matrix: a right-aligned row starts the next
// row group, the column count starts again on every row, and `cell` applies
// one reader's rules to each cell (text trimmed, class name).
using CellRule = std::function<void(Node, const std::string&, const std::string&, int&, int&)>;
// `g` is passed by reference and never reset here, so tables walked one after another keep
// counting row groups; the column counter starts at 0 on each row.
void WalkRows(Node table, int& g, const CellRule& cell) {
    for (Node row : Dom::Rows(table)) {
        if (Dom::Attr(row, "align") == "right") ++g;
        int n = 0;
        for (Node c : Dom::Cells(row)) cell(c, Dom::Trimmed(c), Dom::Attr(c, "class"), n, g);
    }
}

// Folded pair matrix (馬複, ワイド).
Slots ReadPairMatrix(const Dom& d, const std::string& title, bool wide) {
    Slots s;
    Node table = MatrixTable(d, title);
    if (!table) return s;
    int g = 0;
    WalkRows(table, g, [&](Node cell, const std::string& t, const std::string& cls, int& n, int& group) {
        if ((wide ? cls == "kaime_color right" : cls == "right kaime_color") || cls == "kaime_color") {
            ++n;
            s[{n, group}].label = t;
        } else if (t.empty() && Dom::Attr(cell, "colspan") == "2") {
            ++n;
        }
        if (StartsWith(cls, "odds_")) {
            if (!wide) {
                s[{n, group}].odds = t;
            } else {
                // A wide cell holds its range on separate lines: the line with a dash gives the
                // upper end after the dash, and any other non-empty line gives the lower end.
                for (const std::string& piece : LinesOf(Dom::Text(cell))) {
                    if (piece.empty()) continue;
                    if (Contains(piece, "-"))
                        s[{n, group}].hi = piece.substr(piece.find('-') + 1);
                    else
                        s[{n, group}].lo = piece;
                }
            }
        }
        // A red dash marks the slot not sold in every field, whatever an odds cell set before.
        if (RedDash(d, cell)) {
            s[{n, group}].odds = "-";
            s[{n, group}].lo = s[{n, group}].hi = "-";
        }
    });
    return s;
}

// Turns folded slots back into pairs in first-horse order. For first horse a below 9 the slot is
// (a, k-a+1); from 9 on it folds into column 17-a at group k+1. For example, a=3,k=5 gives (3,3)
// and a=10,k=12 gives (7,13). The second horse is the label's leading number. A wide entry reads
// "lo/hi", or just "-" when not sold, and slots with nothing read are skipped.
std::vector<Entry> EmitPairs(Slots& s, bool wide) {
    std::vector<Entry> v;
    for (int a = 1; a <= 15; ++a)
        for (int k = a; k <= 17; ++k) {
            std::pair<int, int> at = a < 9 ? std::make_pair(a, k - a + 1) : std::make_pair(17 - a, k + 1);
            auto it = s.find(at);
            if (it == s.end()) continue;
            const Slot& slot = it->second;
            std::string odds = wide ? slot.lo + (slot.lo == "-" ? "" : "/" + slot.hi) : slot.odds;
            if (wide ? (slot.lo + slot.hi).empty() : slot.odds.empty()) continue;
            v.push_back({a, static_cast<int>(Num(slot.label)), 0, odds});
        }
    return v;
}

// Walks a matrix table as the exacta and triple readers do: a right-aligned
// row starts the next row group, label cells count the columns, "odds_" cells
// and red dashes fill the slot of the current column; `span2` is the
// reader's own rule for cells of column span 2.
void WalkMatrix(const Dom& d, Node table, int& g, double cap, Slots& s,
                const std::function<void(const std::string&, int&, int&)>& span2) {
    // The column-span-2 rule runs first, so it can move the column or group before a label on the
    // same cell counts. A label then advances the column, and odds above `cap` are kept as
    // "10000".
    WalkRows(table, g, [&](Node cell, const std::string& t, const std::string& cls, int& c, int& group) {
        if (Dom::Attr(cell, "colspan") == "2") span2(t, c, group);
        if (cls == "kaime_color right") s[{++c, group}].label = t;
        if (StartsWith(cls, "odds_")) s[{c, group}].odds = Num(t) > cap ? "10000" : t;
        if (RedDash(d, cell)) s[{c, group}].odds = "-";
    });
}

// The odds text a reader keeps: "-" when not sold, "10000" above `cap`.
std::string Kept(double v, bool out, double cap) { return out ? "-" : v > cap ? "10000" : sim::OddsText(v); }

// The race of the test's runner count, with its odds at 10:00.
class ByRunners : public ::testing::TestWithParam<int> {
protected:
    // Each instance finds a race with the parameter's runner count and takes its odds at 10:00,
    // the same minute Page uses by default.
    void SetUp() override {
        f = RaceWith(GetParam());
        n = f.R().Runners();
        o = OddsOf(f);
    }
    // The head count a triple page gives: its chooser elements less one.
    static int HeadCount(const Dom& d, const char* chooser) {
        // A triple page has one more element with the chooser name than there are runners.
        return static_cast<int>(d.ByName(chooser).size()) - 1;
    }
    Found f;
    int n = 0;
    Odds o;
    std::vector<Entry> got, want;
};

TEST_P(ByRunners, HeaderNamesTheRaceAndTheTime) {
    Dom d(Page(f, 1));
    // Returns the trimmed text of the option that has a "selected" attribute in the first select
    // with that name; only the attribute's presence is checked.
    auto selected = [&](const char* name) {
        for (Node sel : d.ByName(name))
            for (Node opt : d.All(GUMBO_TAG_OPTION, sel))
                if (gumbo_get_attribute(&opt->v.element.attributes, "selected")) return Dom::Trimmed(opt);
        return std::string();
    };
    EXPECT_EQ(selected("PLACE"), sim::VenueLabel(f.M()));
    EXPECT_EQ(Num(selected("Race")), f.R().no);
    std::vector<std::string> stamps;
    for (Node t : d.ByClass(GUMBO_TAG_TABLE, "tbl_01 tbl_01_sub"))
        for (Node b : d.All(GUMBO_TAG_B, t)) stamps.push_back(Dom::Trimmed(b));
    // At minute 600 the only bold text in the sub tables is the "10:00現在" stamp.
    EXPECT_EQ(stamps, std::vector<std::string>{"10:00現在"});
    bool winOption = false;
    for (Node opt : d.All(GUMBO_TAG_OPTION))
        winOption = winOption || (Dom::Attr(opt, "value") == "1" && Contains(Dom::Text(opt), "単勝"));
    EXPECT_TRUE(winOption);
    // After post the same page shows the final odds.
    Dom after(Page(f, 1, 1, f.R().post + 1));
    EXPECT_TRUE(Contains(after.Html(), "<b>最終オッズ</b>"));
}

TEST_P(ByRunners, WinAndPlaceRowsCarryBracketNumberNameAndOdds) {
    Dom d(Page(f, 1));
    struct Row {
        std::string bracket, name, win, lo, hi;
    };
    std::map<int, Row> rows;
    for (Node table : d.ByClass(GUMBO_TAG_TABLE, "tbl_01 tbl_01_odds")) {
        int c = 0, n = 0;
        std::string bracket;
        for (Node td : d.All(GUMBO_TAG_TD, table)) {
            std::string t = Dom::Trimmed(td);
            // A bracket-colored cell resets the column to 0; each other cell counts on: 1 number,
            // 2 name, 3 win, 4 place range.
            if (StartsWith(Dom::Attr(td, "class"), "waku_color")) c = 0; else ++c;
            if (c == 0) bracket = std::to_string(static_cast<int>(Num(t)));
            if (c == 1) {
                n = static_cast<int>(Num(t));
                rows[n].bracket = bracket;
            }
            if (c == 2) rows[n].name = t;
            // A scratched or excluded horse shows a word in the win cell, read back as "-".
            if (c == 3) rows[n].win = Contains(t, "取消") || Contains(t, "除外") ? "-" : t;
            if (c == 4) {
                // The place range is split at its dash; a lone "-" means not sold for both ends.
                rows[n].lo = t == "-" ? "-" : t.substr(0, t.find('-'));
                rows[n].hi = t == "-" ? "-" : t.substr(t.find('-') + 1);
            }
            // A dash, as in a place range like "1.5-2.3", ends the row. The next row may have no
            // bracket cell of its own, so its number still lands at column 1 under the last
            // bracket read.
            if (Contains(t, "-")) c = 0;
        }
    }
    // Exactly one row per runner, keyed by horse number.
    ASSERT_EQ(static_cast<int>(rows.size()), f.R().Runners());
    for (const auto& h : f.R().horses) {
        const Row& r = rows[h.no];
        EXPECT_EQ(r.bracket, std::to_string(sim::Bracket(h.no, f.R().Runners()))) << h.no;
        EXPECT_EQ(r.name, h.name);
        EXPECT_EQ(r.win, Out(f, h.no) ? "-" : Shown(o.win[static_cast<size_t>(h.no)]));
        EXPECT_EQ(r.lo, Out(f, h.no) ? "-" : Shown(o.placeLo[static_cast<size_t>(h.no)]));
        EXPECT_EQ(r.hi, Out(f, h.no) ? "-" : Shown(o.placeHi[static_cast<size_t>(h.no)]));
    }
}

TEST_P(ByRunners, QuinellaAndWideMatricesGiveEveryPairInOrder) {
    Dom uma(Page(f, 5)), wide(Page(f, 7));
    Slots us = ReadPairMatrix(uma, "馬番連勝複式オッズ", false);
    Slots ws = ReadPairMatrix(wide, "ワイドオッズ", true);
    std::vector<Entry> wantUma, wantWide;
    // Expected order is every pair a<b, first by a and then by b, with "-" when either horse is
    // out.
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) {
            bool out = Out(f, a) || Out(f, b);
            int i = Odds::I2(a, b);
            wantUma.push_back({a, b, 0, out ? "-" : sim::OddsText(o.umaQ[i])});
            wantWide.push_back({a, b, 0, out ? "-" : sim::OddsText(o.wideLo[i]) + "/" + sim::OddsText(o.wideHi[i])});
        }
    EXPECT_EQ(EmitPairs(us, false), wantUma);
    EXPECT_EQ(EmitPairs(ws, true), wantWide);
}

TEST_P(ByRunners, ExactaMatrixGivesEveryOrderedPairFirstHorsesOneToEightFirst) {
    Dom d(Page(f, 6));
    Slots s;
    int g = 0;
    for (Node table : d.ByClass(GUMBO_TAG_TABLE, "tbl_01 tbl_01_odds")) {
        if (Contains(Dom::Text(Dom::Cells(Dom::Rows(table)[0])[0]), "馬番連勝単式オッズ")) g = 0;
        // Here a number 1 to 8 in a span-2 cell puts the group back to 0, and 9 to 16 sets it to
        // 16. Rows for first horses 9 to 16 therefore land in groups 17 to 32.
        WalkMatrix(d, table, g, 9999.9, s, [](const std::string& t, int&, int& group) {
            double v = Num(t);
            if (v >= 1 && v <= 8) group = 0;
            if (v >= 9 && v <= 16) group = 16;
        });
    }
    // Part 0 reads column a in groups 1 to 16 as first horse a; part 1 reads groups 17 to 32 as
    // first horse a+8.
    for (int part = 0; part < 2; ++part)
        for (int a = 1; a <= 8; ++a)
            for (int k = 1; k <= 16; ++k) {
                auto it = s.find({a, k + 16 * part});
                if (it != s.end() && !it->second.odds.empty())
                    got.push_back({a + 8 * part, static_cast<int>(Num(it->second.label)), 0, it->second.odds});
            }
    for (int part = 0; part < 2; ++part)
        for (int a = 1 + 8 * part; a <= std::min(n, 8 + 8 * part); ++a)
            for (int b = 1; b <= n; ++b) {
                if (a == b) continue;
                want.push_back({a, b, 0, Kept(o.umaE[Odds::I2(a, b)], Out(f, a) || Out(f, b), 9999.9)});
            }
    EXPECT_EQ(got, want);
}

TEST_P(ByRunners, TrioPagesGiveEveryTripleOncePerFirstHorse) {
    for (int a = 1; a <= n; ++a) {
        Dom d(Page(f, 8, a));
        // Each trio page lists every runner once in its chooser, whichever first horse it shows.
        ASSERT_EQ(HeadCount(d, "sanrenLink1-1"), n);
        std::string name;
        for (Node table : d.All(GUMBO_TAG_TABLE))
            for (Node link : d.All(GUMBO_TAG_A, table))
                if (std::string t = Dom::Trimmed(link); Contains(t, "号馬：")) {
                    // "：" is several bytes in UTF-8, so the cut uses its string length rather than
                    // 1.
                    name = t.substr(t.find("：") + std::string("：").size());
                    break;
                }
        EXPECT_EQ(name, f.R().horses[static_cast<size_t>(a - 1)].name);
        Slots s;
        Node table = MatrixTable(d, "三連勝複式オッズ");
        ASSERT_NE(table, nullptr);
        int g = 0;
        // On the trio page an empty span-2 cell advances the column, and so does a number above 8
        // after the second row group.
        WalkMatrix(d, table, g, 9999.9, s, [](const std::string& t, int& c, int& group) {
            if (t.empty()) ++c;
            if (Num(t) > 8 && group > 2) ++c;
        });
        // Uses the same folded layout as the pair matrix: k runs from a and stands for second
        // horse k+1, and the label gives the third horse.
        for (int k = a; k <= 16; ++k)
            for (int m = k; m <= 17; ++m) {
                std::pair<int, int> at = k < 9 ? std::make_pair(k, m - k + 1) : std::make_pair(17 - k, m + 1);
                auto it = s.find(at);
                if (it != s.end() && !it->second.odds.empty())
                    got.push_back({a, k + 1, static_cast<int>(Num(it->second.label)), it->second.odds});
            }
    }
    // Expected order is every a<b<c, with each combination appearing once on the page of its
    // lowest horse.
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            for (int c = b + 1; c <= n; ++c) {
                want.push_back({a, b, c, Kept(o.Trio(a, b, c), Out(f, a) || Out(f, b) || Out(f, c), 9999.9)});
            }
    EXPECT_EQ(got, want);
}

TEST_P(ByRunners, TrifectaPagesGiveEveryOrderedTriple) {
    for (int a = 1; a <= n; ++a) {
        Dom d(Page(f, 9, a));
        ASSERT_EQ(HeadCount(d, "santanLink1-1"), n);
        auto forms = d.ByName("Odds");
        ASSERT_FALSE(forms.empty());
        std::string link = Dom::Trimmed(d.All(GUMBO_TAG_A, forms.front()).front());
        EXPECT_EQ(link.substr(link.find("号馬：") + std::string("号馬：").size()),
                  f.R().horses[static_cast<size_t>(a - 1)].name);
        Slots s;
        int g = 0;
        for (Node table : d.ByClass(GUMBO_TAG_TABLE, "tbl_01 tbl_01_odds")) {
            if (Contains(Dom::Text(Dom::Cells(Dom::Rows(table)[0])[0]), "三連勝単式オッズ")) g = 0;
            // The trifecta reader has no span-2 rule and caps at 9999 rather than 9999.9.
            WalkMatrix(d, table, g, 9999, s, [](const std::string&, int&, int&) {});
        }
        for (int c = 1; c <= 15; ++c)
            for (int g2 = 1; g2 <= 15; ++g2) {
                auto it = s.find({c, g2});
                if (it == s.end() || it->second.odds.empty()) continue;
                // Columns skip the first horse: with a=3, column 2 is horse 2 and column 3 is
                // horse 4.
                got.push_back({a, c >= a ? c + 1 : c, static_cast<int>(Num(it->second.label)), it->second.odds});
            }
    }
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b)
            for (int c = 1; c <= n; ++c) {
                if (a == b || b == c || a == c) continue;
                want.push_back({a, b, c, Kept(o.tri[Odds::I3(a, b, c)], Out(f, a) || Out(f, b) || Out(f, c), 9999)});
            }
    EXPECT_EQ(got, want);
}

// Range's end is exclusive, so runner counts 5 to 16 are tested.
INSTANTIATE_TEST_SUITE_P(Runners, ByRunners, ::testing::Range(5, 17));

TEST(BracketPage, GivesAllThirtySixQuinellaAndSixtyFourExactaSlots) {
    for (bool scratch : {false, true}) {
        // A nine-runner race with a horse out at 10:00, and a twelve-runner race that need not
        // have one.
        Found f = RaceWith(scratch ? 9 : 12, scratch);
        Odds o = OddsOf(f);
        Dom d(Page(f, 3));
        std::map<std::pair<int, int>, Slot> q, e;
        for (auto [title, slots] : {std::pair{"枠番連勝複式オッズ", &q}, std::pair{"枠番連勝単式オッズ", &e}}) {
            Node table = MatrixTable(d, title);
            ASSERT_NE(table, nullptr);
            // Comparing the pointer tells which of the two tables is being read.
            bool quinella = slots == &q;
            int g = 0;
            WalkRows(table, g, [&](Node cell, const std::string& t, const std::string& cls, int& n, int& group) {
                if (StartsWith(cls, "waku_color0")) (*slots)[{++n, group}].label = t;
                if (StartsWith(cls, "odds_")) (*slots)[{n, group}].odds = t;
                // In the quinella table a dash counts only on a red background; in the exacta
                // table any dash does.
                if (t == "-" && (!quinella || Dom::Attr(cell, "bgcolor") == "red")) (*slots)[{n, group}].odds = "-";
            });
        }
        for (int a = 1; a <= 8; ++a) {
            // Triangle layout: bracket a's row group g holds second bracket a+g-1, giving 8+7+…+1
            // = 36 slots; the exacta grid holds 8×8 = 64.
            for (int g = 1; g <= 9 - a; ++g) {
                int b = a + g - 1;
                EXPECT_EQ((q[{a, g}].label), std::to_string(b));
                EXPECT_EQ((q[{a, g}].odds), Shown(o.BracketQ(a, b)));
            }
            for (int b = 1; b <= 8; ++b) EXPECT_EQ((e[{a, b}].odds), Shown(o.wakE[Odds::W2(a, b)]));
        }
        // With nine runners brackets 1 to 7 hold one horse: no same-bracket pair.
        if (f.R().Runners() == 9) {
            EXPECT_EQ((q[{1, 1}].odds), "-");
        }
    }
}

TEST(BracketPage, IsNotOfferedUnderNineRunners) {
    Found f = RaceWith(8);
    // Under nine runners the bracket page is empty and the win page offers no bracket option.
    EXPECT_EQ(Page(f, 3), "");
    EXPECT_FALSE(Contains(Page(f, 1), "枠複枠単"));
    EXPECT_TRUE(Contains(Page(RaceWith(9), 1), "<option value=\"3\">枠複枠単</option>"));
}

TEST(OddsFrameset, LeftFrameAddressEndsWithTheRaceNumber) {
    Found f = RaceWith(10);
    Dom d(sim::OddsFramesetPage(Ctx(f.day), f.M(), f.R()));
    auto frames = d.ByName("Left");
    ASSERT_EQ(frames.size(), 1u);
    std::string src = Dom::Attr(frames[0], "src");
    size_t cut = src.find("RACER=");
    ASSERT_NE(cut, std::string::npos);
    // 6 is the length of "RACER="; everything after it must be the race number, so nothing follows
    // it in the address.
    EXPECT_EQ(src.substr(cut + 6), std::to_string(f.R().no));
    EXPECT_TRUE(Contains(d.Html(), "<frameset"));
}

}  // namespace
