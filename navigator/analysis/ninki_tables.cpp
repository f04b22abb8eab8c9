/*
 * Builds the odds popularity tables. Grid holds a heading row plus data rows, and Marks holds
 * three rows of per-horse marks with a count in slot 0. NinkiTables fills four grids: pairs_ and
 * triples_ from the marks or from one horse, and allPairs_ and allTriples_ from every combination,
 * ordered by odds. Readers that are absent are replaced at construction by empty static ones, so
 * the row builders call them without null checks. pairRow and tripleRow must yield texts in the
 * order of PairColumns and TripleColumns.
 */
#include "navigator/analysis/ninki_tables.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "shared/race/text.h"

namespace オッズ人気 {

namespace {

using analysis::pFuk;
using analysis::pTan;
using analysis::pTan2;
using analysis::pTan3;
using analysis::pUma;
using analysis::pWak;
using analysis::pWide;

constexpr Align C = Align::Center;
constexpr Align R = Align::Right;

// Readers that are not there answer like readers that are not loaded.
template <class T>
const T& orEmpty(const T* reader) {
    // One empty reader per type, shared by every table.
    static const T none;
    return reader ? *reader : none;
}

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Key for ordering a table by an odds column: the number, texts without
// one ("ﾄﾘｹｼ", blanks) after every number.
double sortKey(const std::string& text) {
    const double v = 受渡::LeadingNumber(text);
    // Texts whose leading number is zero or less sort as infinity, after every number; the stable
    // sort keeps their order among themselves.
    return v > 0 ? v : std::numeric_limits<double>::infinity();
}

// Orders the rows by the odds in `column` (equal odds keep their order) and
// numbers them 1.. in column 0.
void orderByOdds(Grid& g, int column) {
    auto& rows = g.Body();
    std::stable_sort(rows.begin(), rows.end(), [column](const auto& x, const auto& y) {
        return sortKey(x[static_cast<size_t>(column)].Text) <
               sortKey(y[static_cast<size_t>(column)].Text);
    });
    // Column 0 is renumbered after sorting, so it shows the place by odds rather than the list
    // position.
    for (size_t r = 0; r < rows.size(); ++r) rows[r][0].Text = std::to_string(r + 1);
    g.Select(0, 0);
}

}  // namespace

// --- Grid ----------------------------------------------------------------------------

Grid::Grid(std::vector<Column> columns) : columns_(std::move(columns)) {
    // The heading row takes each column's heading text with no colours.
    for (const Column& c : columns_) heading_.push_back({std::string(c.Heading), {}, {}});
}

const Cell& Grid::At(int row, int column) const {
    static const Cell none;
    // Row 0 is the heading and rows 1.. are the body; anything out of range reads as a shared
    // empty cell.
    if (column < 0 || column >= ColumnCount() || row < 0 || row >= Rows()) return none;
    if (row == 0) return heading_[static_cast<size_t>(column)];
    const auto& cells = rows_[static_cast<size_t>(row - 1)];
    // Cells missing from a short row read as empty.
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : none;
}

void Grid::Clear() {
    rows_.clear();
    // Columns and heading stay; only the data rows and the selection go.
    selection_.reset();
}

std::vector<Cell>& Grid::AddRow() {
    // Each new row starts with one empty cell per column.
    rows_.emplace_back(columns_.size());
    return rows_.back();
}

// --- Marks ---------------------------------------------------------------------------

int16_t Marks::operator()(int m, int h) const {
    // Three mark rows, m 0..2: slot 0 holds the row's count and slots 1..16 the horses. Anything
    // out of range reads 0.
    if (m < 0 || m > 2 || h < 0 || h > 16) return 0;
    return mark_[static_cast<size_t>(m)][static_cast<size_t>(h)];
}

void Marks::Set(int m, int h, bool on) {
    if (m < 0 || m > 2 || h < 1 || h > 16) return;
    auto& row = mark_[static_cast<size_t>(m)];
    // Setting a horse to the state it already has returns here, so row[0] keeps counting set
    // horses: Set(0, 3, true) twice leaves the count at 1.
    if ((row[static_cast<size_t>(h)] == 1) == on) return;
    row[static_cast<size_t>(h)] = on ? 1 : 0;
    row[0] = static_cast<int16_t>(row[0] + (on ? 1 : -1));
}

// --- Texts ---------------------------------------------------------------------------

std::string RankPair(int a, int b) {
    // RankPair(3, 12) gives "( 03-12 )".
    return "( " + twoDigits(a) + "-" + twoDigits(b) + " )";
}

std::string RankTriple(int a, int b, int c) {
    // RankTriple(1, 2, 10) gives "(01-02-10)".
    return "(" + twoDigits(a) + "-" + twoDigits(b) + "-" + twoDigits(c) + ")";
}

const std::vector<Column>& NinkiTables::PairColumns() {
    // 17 columns. Texts 3..8 are odds, 9..14 their popularity, and the exacta appears in both
    // orders.
    static const std::vector<Column> columns = {
        {"馬", 400, C},         {"単勝人気", 1400, C}, {"馬番連勝", 900, C}, {"馬複", 900, R},
        {"ワイド", 900, R},     {"馬単", 900, R},      {"馬単", 900, R},     {"枠複", 900, R},
        {"枠単", 900, R},       {"馬複", 800, C},      {"ワイド", 800, C},   {"馬単", 800, C},
        {"馬単", 800, C},       {"枠複", 800, C},      {"枠単", 800, C},     {"複勝L人気", 1000, C},
        {"複勝H人気", 1000, C},
    };
    return columns;
}

const std::vector<Column>& NinkiTables::TripleColumns() {
    static const std::vector<Column> columns = {
        {"馬", 600, C},      {"単勝人気", 1400, C}, {"馬番連勝", 1200, C}, {"三連複", 1200, R},
        {"ＡＢＣ", 1200, R}, {"ＡＣＢ", 1200, R},   {"ＢＡＣ", 1200, R},   {"ＢＣＡ", 1200, R},
        {"ＣＡＢ", 1200, R}, {"ＣＢＡ", 1200, R},   {"三連複", 1200, C},   {"ＡＢＣ", 1200, C},
        {"ＡＣＢ", 1200, C}, {"ＢＡＣ", 1200, C},   {"ＢＣＡ", 1200, C},   {"ＣＡＢ", 1200, C},
        {"ＣＢＡ", 1200, C},
    };
    return columns;
}

// --- Tables ----------------------------------------------------------------------------

NinkiTables::NinkiTables(const Readers& r)
    : tan_(orEmpty(r.Tan)),
      wak_(orEmpty(r.Wak)),
      uma_(orEmpty(r.Uma)),
      wide_(orEmpty(r.Wide)),
      tan2_(orEmpty(r.Tan2)),
      fuk_(orEmpty(r.Fuk)),
      tan3_(orEmpty(r.Tan3)),
      pairs_(PairColumns()),
      triples_(TripleColumns()),
      allPairs_(PairColumns()),
      allTriples_(TripleColumns()) {}

std::vector<Cell> NinkiTables::pairRow(std::string number, int a, int b) const {
    // Without the win/place snapshot neither the brackets of the horses nor
    // their popularity is known.
    const bool ranked = tan_.File();
    // The brackets stay 0 when unranked, and the bracket readers are then asked about brackets 0
    // and 0.
    const int A = ranked ? tan_.Wakjun(a) : 0;
    const int B = ranked ? tan_.Wakjun(b) : 0;
    // A pointer to a pTan member chooses which ranking is shown, so one lambda serves the win,
    // place-low and place-high columns.
    auto ranks = [&](int (pTan::*rank)(int) const) {
        return ranked ? RankPair((tan_.*rank)(a), (tan_.*rank)(b)) : std::string();
    };
    std::vector<std::string> texts = {
        std::move(number),      ranks(&pTan::RankTan),  受渡::ComboKey2(a, b),
        uma_.Odds(a, b),        wide_.WideL(a, b),      tan2_.Odds(a, b),
        tan2_.Odds(b, a),       wak_.FukOdds(A, B),     wak_.TanOdds(A, B),
        uma_.Uma(a, b),         wide_.Uma(a, b),        tan2_.Uma(a, b),
        tan2_.Uma(b, a),        wak_.Fuk(A, B),         wak_.Tan(A, B),
        ranks(&pTan::RankFukL), ranks(&pTan::RankFukH),
    };
    std::vector<Cell> row(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) row[i].Text = std::move(texts[i]);
    return row;
}

std::vector<Cell> NinkiTables::tripleRow(std::string number, int a, int b, int c,
                                         RankOrder order) const {
    std::string ranks;
    if (tan_.File()) {
        const int ra = tan_.RankTan(a), rb = tan_.RankTan(b), rc = tan_.RankTan(c);
        // Members shows the ranks as a-b-c; ThirdFirst puts c's rank first: c-a-b.
        ranks = order == RankOrder::Members ? RankTriple(ra, rb, rc) : RankTriple(rc, ra, rb);
    }
    // The six trifecta orders of the members taken as A, B, C.
    const std::array<std::array<int, 3>, 6> orders = {
        {{a, b, c}, {a, c, b}, {b, a, c}, {b, c, a}, {c, a, b}, {c, b, a}}};
    std::vector<std::string> texts = {std::move(number), std::move(ranks), 受渡::ComboKey3(a, b, c),
                                      fuk_.Odds(a, b, c)};
    // Six trifecta odds follow the trio odds, then the trio popularity and the six trifecta
    // popularities, matching TripleColumns.
    for (const auto& o : orders) texts.push_back(tan3_.Odds(o[0], o[1], o[2]));
    texts.push_back(fuk_.Uma(a, b, c));
    for (const auto& o : orders) texts.push_back(tan3_.Uma(o[0], o[1], o[2]));
    std::vector<Cell> row(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) row[i].Text = std::move(texts[i]);
    return row;
}

// Kind 0 lists the quinella pairs (from the quinella snapshot, or in its
// order from the runner count when there is none) by quinella odds, else
// by bracket-quinella odds; kind 1 the exacta pairs by wide odds.
bool NinkiTables::allPairs(int kind) {
    std::vector<std::pair<int, int>> members;
    int orderColumn = 0;
    if (kind == kFukNinki) {
        if (uma_.File()) {
            for (int k = 1; k <= odds::ComboCount(odds::ComboOrder::Pair, uma_.TosuValue()); ++k)
                members.emplace_back(uma_.zUma1(k), uma_.zUma2(k));
            // Column 3 is the quinella odds; without a quinella snapshot the order falls back to
            // column 7, the bracket-quinella odds.
            orderColumn = 3;
        } else if (tan_.File()) {
            const int n = tan_.TosuValue();
            for (int k = 1; k <= odds::ComboCount(odds::ComboOrder::Pair, n); ++k) {
                const odds::Combo p = odds::ComboAt(odds::ComboOrder::Pair, k, n);
                members.emplace_back(p.a, p.b);
            }
            orderColumn = 7;
        } else {
            return false;
        }
    } else {
        // The exacta list needs the win reader as well, since pairRow takes brackets and ranks
        // from it.
        if (!tan_.File() || !tan2_.File()) return false;
        for (int k = 1; k <= odds::ComboCount(odds::ComboOrder::Exacta, tan2_.TosuValue()); ++k)
            members.emplace_back(tan2_.zUma1(k), tan2_.zUma2(k));
        // Column 4 is the wide odds.
        orderColumn = 4;
    }
    allPairs_.Clear();
    for (size_t k = 0; k < members.size(); ++k)
        allPairs_.AddRow() = pairRow(std::to_string(k + 1), members[k].first, members[k].second);
    orderByOdds(allPairs_, orderColumn);
    return true;
}

// Kind 0 lists the trios by trio odds, kind 1 the trifectas by the first
// trifecta column.
bool NinkiTables::allTriples(int kind) {
    const analysis::TripleReader& source =
        kind == kFukNinki ? static_cast<const analysis::TripleReader&>(fuk_) : tan3_;
    if (!source.File()) return false;
    const odds::ComboOrder order =
        kind == kFukNinki ? odds::ComboOrder::Trio : odds::ComboOrder::Trifecta;
    allTriples_.Clear();
    for (int k = 1; k <= odds::ComboCount(order, source.TosuValue()); ++k)
        allTriples_.AddRow() = tripleRow(std::to_string(k), source.zUma1(k), source.zUma2(k),
                                         source.zUma3(k), RankOrder::Members);
    // Column 3 is the trio odds and column 4 the trifecta odds in A B C order.
    orderByOdds(allTriples_, kind == kFukNinki ? 3 : 4);
    return true;
}

void NinkiTables::markPairs(int kind, const Marks& marks) {
    // Both mark tables are rebuilt from scratch, and every pair or triple starts from a horse
    // marked kHonmei.
    pairs_.Clear();
    triples_.Clear();
    int pairNo = 0, tripleNo = 0;
    auto pair = [&](int a, int b) { pairs_.AddRow() = pairRow(std::to_string(++pairNo), a, b); };
    auto triple = [&](int a, int b, int c) {
        triples_.AddRow() = tripleRow(std::to_string(++tripleNo), a, b, c, RankOrder::ThirdFirst);
    };
    const int n = tan_.TosuValue();
    auto has = [&](int m, int h) { return marks.Has(m, h); };
    for (int a = 1; a <= n; ++a) {
        if (!has(Marks::kHonmei, a)) continue;
        switch (kind) {
            // Pairs of kHonmei horses with a < b, and triples only when more than two are marked.
            // With horses 2, 5 and 7 marked, the pairs are 2-5, 2-7 and 5-7, and the only triple
            // is 2-5-7.
            case kBox:
                for (int b = a + 1; b <= n; ++b) {
                    if (!has(Marks::kHonmei, b)) continue;
                    pair(a, b);
                    if (marks(Marks::kHonmei, 0) > 2)
                        for (int c = b + 1; c <= n; ++c)
                            if (has(Marks::kHonmei, c)) triple(a, b, c);
                }
                break;
            // kHonmei a with each other kTaikou b, and when any kOsae mark is set, each kOsae c
            // other than a and b.
            case kFormation:
                for (int b = 1; b <= n; ++b) {
                    if (b == a || !has(Marks::kTaikou, b)) continue;
                    pair(a, b);
                    if (marks(Marks::kOsae, 0) > 0)
                        for (int c = 1; c <= n; ++c)
                            if (c != a && c != b && has(Marks::kOsae, c)) triple(a, b, c);
                }
                break;
            case kAxis2:
            case kAxis1:
                // kHonmei a with every other horse b. kAxis1 adds a triple with each later horse
                // c; kAxis2 does so only for a kTaikou b. Taking c > b lists each trio containing
                // a once per a.
                for (int b = 1; b <= n; ++b) {
                    if (b == a) continue;
                    pair(a, b);
                    if (kind == kAxis1 || has(Marks::kTaikou, b))
                        for (int c = b + 1; c <= n; ++c)
                            if (c != a) triple(a, b, c);
                }
                break;
        }
    }
}

Outcome NinkiTables::Ninki_Table(int kind, const Marks& marks, int frontTab) {
    Outcome out;
    switch (kind) {
        case kFukNinki:
        case kTanNinki: {
            const bool pairs = allPairs(kind);
            const bool triples = allTriples(kind);
            out.Filled = pairs || triples;
            return out;
        }
        case kBox:
        case kAxis2:
        case kAxis1:
            // Box and both axis kinds need at least one kHonmei mark.
            if (marks(Marks::kHonmei, 0) == 0) return out;
            break;
        case kFormation:
            // Formation goes on when either the kHonmei or the kTaikou count is non-zero.
            if (marks(Marks::kHonmei, 0) == 0 && marks(Marks::kTaikou, 0) == 0) return out;
            break;
        default:
            return out;
    }
    markPairs(kind, marks);
    out.Filled = true;
    // A valid front tab is kept; anything else becomes the pair tab.
    out.FrontTab = frontTab == kPairTab || frontTab == kTripleTab ? frontTab : kPairTab;
    return out;
}

Outcome NinkiTables::Ninki_Horse(int h, const std::vector<int>& horseOrder) {
    Outcome out;
    if (!tan_.File()) return out;
    // A horse of 0 is read as horse 1.
    if (h == 0) h = 1;
    const int n = tan_.TosuValue();
    std::vector<int> order = horseOrder;
    // An empty order means number order 1..n.
    if (order.empty())
        for (int b = 1; b <= n; ++b) order.push_back(b);
    pairs_.Clear();
    triples_.Clear();
    int tripleNo = 0;
    for (const int b : order) {
        std::vector<Cell>& row = pairs_.AddRow();
        // Horse h's own row keeps empty cells. Every row then gets column 0 set to horse b's
        // number with tan_'s Wakcolor and Wkcfont for b.
        if (b != h) row = pairRow(std::string(), h, b);
        row[0] = {std::to_string(b), tan_.Wakcolor(b), tan_.Wkcfont(b)};
        if (b == h) continue;
        // Only c > b is taken, so each pair of partners of h gives one triple even when the rows
        // follow a popularity order.
        for (int c = b + 1; c <= n; ++c)
            if (c != h)
                triples_.AddRow() =
                    tripleRow(std::to_string(++tripleNo), h, b, c, RankOrder::ThirdFirst);
    }
    out.Filled = true;
    out.FrontTab = kPairTab;
    return out;
}

}  // namespace オッズ人気
