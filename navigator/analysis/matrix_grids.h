#pragma once
// The seven odds matrices of the race window: the odds of every combination
// of one bet type as a square table whose rows and columns are ordered by
// horse (bracket) number or by popularity, as the matrix's layout says.
//
// Row 0 and column 0 are the matrix's headings: cell (0, j) names the
// horse (bracket) of column j, cell (i, 0) that of row i, cell (0, 0) the
// layout. A matrix is plain data; the window draws it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/grid_table.h"

namespace matrix {

using grid::Grid;

enum Kind : int {
    kWakFuk = 0,  // 枠複
    kWakTan = 1,  // 枠単
    kUma = 2,     // 馬複
    kWide = 3,    // ワイド
    kTan2 = 4,    // 馬単
    kFuk3 = 5,    // 三連複
    kTan3 = 6,    // 三連単
};
inline constexpr int kKinds = 7;
// The bet type of each kind's cells.
inline constexpr std::array<std::string_view, kKinds> kBetTypes = {
    "枠複", "枠単", "馬複", "ワイド", "馬単", "三連複", "三連単"};

// Layouts of the horse matrices (0..6) and of the bracket matrices (0..1):
// the corner labels and which order the rows and columns follow.
inline constexpr std::array<std::string_view, 7> kCorners = {"標準", "U-T", "U-O", "O-T",
                                                             "T-O",  "T-T", "O-O"};
inline constexpr std::array<std::string_view, 2> kBracketCorners = {"標準", "人気"};
inline constexpr int kHorseLayouts = 7, kBracketLayouts = 2;

// The layout menus of the window, in menu-bar order: title and the kind it
// sets (the bracket menu sets both bracket matrices through kWakFuk).
struct LayoutMenu {
    std::string_view Title;
    int Kind;
};
inline constexpr std::array<LayoutMenu, 6> kMenus = {{{"枠連(&Z)", kWakFuk},
                                                      {"馬複(&U)", kUma},
                                                      {"ワイド(&W)", kWide},
                                                      {"馬単(&S)", kTan2},
                                                      {"３連複(&Y)", kFuk3},
                                                      {"３連単(&T)", kTan3}}};
// The items of a kind's layout menu ("標準", "馬番×単勝", ...).
std::vector<std::string> MenuItems(int kind);
// A stored layout made valid for its kind (anything else reads as 0).
int ValidLayout(int kind, int layout);

// The layout slot of a kind in the program-wide layout array (the two
// bracket kinds share slot 0).
inline int LayoutSlot(int kind) { return kind == kWakTan ? 0 : kind; }

// A matrix with no data: only its corner.
Grid EmptyMatrix();

// Bracket matrix of `kind` (kWakFuk, kWakTan); empty when the reader is not
// loaded. Layout 1 needs the bracket rankings (`Odds_Ninki_WakFuk`,
// `Odds_Ninki_WakTan`).
Grid Wak_Matrix(const analysis::pWak& wak, int layout, int kind);

// Horse matrix of `kind` (kUma .. kTan3) for the race's readers; empty
// unless the win/place reader and the kind's reader are loaded (and, for
// the trio and trifecta, an axis is given). The popularity layouts need the
// win list (`pTan.Odds_Ninki_Sort`) and the kind's ranking
// (`Odds_Ninki`; trio and trifecta ranked around `axis`).
Grid Uma_Matrix(const オッズ人気::Readers& readers, int layout, int kind, int axis);

// What a highlighted matrix cell bets on: the bet type and its members
// (the axis first for trio and trifecta, then the column's and the row's
// horse or bracket).
struct CellBet {
    std::string_view Type;
    std::string First, Second, Third;
};
CellBet BetOf(const Grid& m, int kind, int axis, int row, int column);

}  // namespace matrix
