/*
 * Builds the odds matrices as plain Grids: bracket matrices from a pWak reader, horse matrices
 * from the win reader and the reader of the chosen kind. It also supplies the layout menu texts,
 * clamps stored layouts and recovers the bet a cell stands for. Each builder picks the row and
 * column order from the layout and writes the members into row 0 and column 0. It then fills each
 * body cell with the reader's odds for that row and column. BetOf reads those headings back, so it
 * expects a grid built here.
 */
#include "navigator/analysis/matrix_grids.h"

#include "shared/race/text.h"

namespace matrix {

namespace {

using analysis::pTan;
using analysis::pWak;
using grid::Align;
using grid::Cell;
using grid::Column;

// Font size of the corner cell (0, 0), which names the layout.
constexpr double kCornerPoints = 10;

// The name a horse matrix's menu gives its own bet type.
std::string_view ownName(int kind) {
    switch (kind) {
        case kWide: return "ワイド";
        case kTan2: return "馬単";
        case kFuk3: return "三連複";
        case kTan3: return "三連単";
        default: return "馬連";
    }
}

const analysis::ComboReader* own(const オッズ人気::Readers& r, int kind) {
    switch (kind) {
        case kUma: return r.Uma;
        case kWide: return r.Wide;
        case kTan2: return r.Tan2;
        case kFuk3: return r.Fuk;
        case kTan3: return r.Tan3;
        // The bracket kinds have no reader here; Uma_Matrix treats the nullptr as not loaded and
        // returns an empty matrix.
        default: return nullptr;
    }
}

Grid withColumns(int count, int headWidth, int width) {
    std::vector<Column> columns = {{"", headWidth, Align::Center}};
    // The count includes column 0, which holds the row headings and is centred; the odds columns
    // are right-aligned.
    for (int c = 1; c < count; ++c) columns.push_back({"", width, Align::Right});
    return Grid(std::move(columns));
}

}  // namespace

std::vector<std::string> MenuItems(int kind) {
    // Bracket kinds get two items and horse kinds seven, item i being layout i, in step with
    // kBracketLayouts and kHorseLayouts.
    if (kind == kWakFuk || kind == kWakTan) return {"標準", "枠番×人気"};
    const std::string o(ownName(kind));
    // The quinella menu names its own type both ways, as the service does.
    const std::string fuk = kind == kUma ? "馬複" : o;
    return {"標準",          "馬番×単勝", "馬番×" + o,    "単勝×" + o,
            fuk + "×単勝", "単勝×単勝", fuk + "×" + fuk};
}

int ValidLayout(int kind, int layout) {
    const int count = kind == kWakFuk || kind == kWakTan ? kBracketLayouts : kHorseLayouts;
    // For example, layout 7 of kUma or layout 2 of kWakTan reads as 0.
    return layout >= 0 && layout < count ? layout : 0;
}

Grid EmptyMatrix() {
    return withColumns(1, 500, 1000);
}

Grid Wak_Matrix(const pWak& wak, int layout, int kind) {
    if (!wak.File() || (kind != kWakFuk && kind != kWakTan)) return EmptyMatrix();
    layout = ValidLayout(kind, layout);
    Grid m = withColumns(9, 500, 800);
    auto& head = m.Heading();
    head[0] = {std::string(kBracketCorners[static_cast<size_t>(layout)]), {}, {}, kCornerPoints};
    // b[c] is the bracket shown in column c, and b[0] is unused. In layout 0 it is c itself;
    // otherwise it is the bracket ranked c. A rank of 0 leaves that heading blank.
    std::array<int, 9> b{};
    for (int c = 1; c <= 8; ++c) {
        b[static_cast<size_t>(c)] =
            layout == 0 ? c : kind == kWakFuk ? wak.RankWakFukMX(c) : wak.RankWakTanMX(c);
        const int k = b[static_cast<size_t>(c)];
        head[static_cast<size_t>(c)] = {k ? std::to_string(k) : std::string(),
                                        pTan::WkRenColor(k), pTan::WkRenfont(k), {}};
    }
    for (int r = 1; r <= 8; ++r) {
        std::vector<Cell>& row = m.AddRow();
        row[0] = {std::to_string(r), pTan::WkRenColor(r), pTan::WkRenfont(r), {}};
        for (int c = 1; c <= 8; ++c) {
            const int k = b[static_cast<size_t>(c)];
            // The column's bracket goes first and the row's second. The rows stay in bracket
            // number order in both layouts.
            row[static_cast<size_t>(c)].Text = kind == kWakFuk ? wak.FukOdds(k, r) : wak.TanOdds(k, r);
        }
    }
    return m;
}

Grid Uma_Matrix(const オッズ人気::Readers& r, int layout, int kind, int axis) {
    const analysis::ComboReader* reader = own(r, kind);
    if (!r.Tan || !r.Tan->File() || !reader || !reader->File()) return EmptyMatrix();
    const bool triple = kind == kFuk3 || kind == kTan3;
    const pTan& tan = *r.Tan;
    const int n = tan.TosuValue();
    // Trio and trifecta need an axis among the runners 1..n.
    if (triple && (axis < 1 || axis > n)) return EmptyMatrix();
    layout = ValidLayout(kind, layout);

    // Rows and columns: by number, by win popularity or by the kind's own.
    enum Order { Number, Win, Own };
    // Indexed by layout. For instance, layout 3 orders rows by win popularity and columns by the
    // kind's own ranking.
    static constexpr Order kRows[7] = {Number, Number, Number, Win, Own, Win, Own};
    static constexpr Order kCols[7] = {Number, Win, Own, Own, Win, Win, Own};
    auto horse = [&](Order o, int k) {
        switch (o) {
            case Win: return tan.SrtTanUma(k);
            case Own: return reader->RankUma(k);
            default: return k;
        }
    };
    // Slot 0 is unused; R[k] and C[k] are the horses shown in row k and column k.
    std::vector<int> R(static_cast<size_t>(n) + 1), C(static_cast<size_t>(n) + 1);
    for (int k = 1; k <= n; ++k) {
        R[static_cast<size_t>(k)] = horse(kRows[layout], k);
        C[static_cast<size_t>(k)] = horse(kCols[layout], k);
    }

    Grid m = withColumns(n + 1, 500, 1000);
    auto& head = m.Heading();
    head[0] = {std::string(kCorners[static_cast<size_t>(layout)]), {}, {}, kCornerPoints};
    auto headCell = [&](int h) {
        // A horse of 0 gives a blank heading text.
        return Cell{h ? std::to_string(h) : std::string(), tan.Wakcolor(h), tan.Wkcfont(h), {}};
    };
    for (int j = 1; j <= n; ++j) head[static_cast<size_t>(j)] = headCell(C[static_cast<size_t>(j)]);
    for (int i = 1; i <= n; ++i) {
        const int rh = R[static_cast<size_t>(i)];
        std::vector<Cell>& row = m.AddRow();
        row[0] = headCell(rh);
        for (int j = 1; j <= n; ++j) {
            const int ch = C[static_cast<size_t>(j)];
            // The diagonal stays blank, and for trio and trifecta so do the axis's row and column.
            if (rh == ch || (triple && (rh == axis || ch == axis))) continue;
            std::string& text = row[static_cast<size_t>(j)].Text;
            switch (kind) {
                case kUma: text = r.Uma->Odds(rh, ch); break;
                case kWide: text = r.Wide->WideL(rh, ch); break;
                // Exacta, trio and trifecta pass the column's horse before the row's, the same
                // order in which BetOf reads the headings back.
                case kTan2: text = r.Tan2->Odds(ch, rh); break;
                case kFuk3: text = r.Fuk->Odds(axis, ch, rh); break;
                case kTan3: text = r.Tan3->Odds(axis, ch, rh); break;
            }
        }
    }
    return m;
}

CellBet BetOf(const Grid& m, int kind, int axis, int row, int column) {
    CellBet bet;
    // An unknown kind gives an empty type and empty members.
    if (kind < 0 || kind >= kKinds) return bet;
    bet.Type = kBetTypes[static_cast<size_t>(kind)];
    // The members are the heading texts, so a blank heading gives a blank member.
    const std::string& colHead = m.Text(0, column);
    const std::string& rowHead = m.Text(row, 0);
    if (kind == kFuk3 || kind == kTan3) {
        bet.First = std::to_string(axis);
        bet.Second = colHead;
        bet.Third = rowHead;
    } else {
        bet.First = colHead;
        bet.Second = rowHead;
    }
    return bet;
}

}  // namespace matrix
