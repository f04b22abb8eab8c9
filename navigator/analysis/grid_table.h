#pragma once
// What every grid of the race window shares: colours, the style, sorting
// by a column and the highlight toggles. The grids themselves are plain
// tables (`オッズ人気::Grid`: headings, widths, alignments, cell texts,
// colours and font sizes); the window only draws them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "navigator/analysis/ninki_tables.h"

namespace grid {

using analysis::Colour;
using オッズ人気::Align;
using オッズ人気::Cell;
using オッズ人気::Column;
using オッズ人気::Grid;

// A colour from its red, green and blue parts (red in the low byte).
constexpr Colour Rgb(unsigned r, unsigned g, unsigned b) {
    return static_cast<Colour>(b) * 65536 + static_cast<Colour>(g) * 256 + r;
}
constexpr unsigned Red(Colour c) { return static_cast<unsigned>(c & 0xFF); }
constexpr unsigned Green(Colour c) { return static_cast<unsigned>((c >> 8) & 0xFF); }
constexpr unsigned Blue(Colour c) { return static_cast<unsigned>((c >> 16) & 0xFF); }

inline constexpr Colour kWhite = Rgb(255, 255, 255);
inline constexpr Colour kBlackText = Rgb(0, 0, 0);
inline constexpr Colour kRedText = Rgb(255, 0, 0);
inline constexpr Colour kBlueText = Rgb(0, 0, 255);
// The betting highlight: only cells of this colour become bets.
inline constexpr Colour kHighlight = Rgb(0, 255, 255);
// The visual mark of the pair tables' columns 0 to 2.
inline constexpr Colour kMarkGreen = Rgb(0, 255, 0);

// The colour scale of popularity positions 1 to 5.
inline constexpr Colour kPink = Rgb(255, 192, 192);
inline constexpr Colour kLightCyan = Rgb(128, 255, 255);
inline constexpr Colour kLightYellow = Rgb(255, 255, 128);
inline constexpr Colour kLightGreen = Rgb(192, 255, 192);
inline constexpr Colour kGrey = Rgb(224, 224, 224);
inline constexpr std::array<Colour, 5> kScale = {kPink, kLightCyan, kLightYellow, kLightGreen,
                                                 kGrey};
// The gap ("断層") marks of the popularity analysis.
inline constexpr Colour kMagenta = Rgb(255, 128, 255);
inline constexpr Colour kLightOrange = Rgb(255, 192, 128);

// The background of position p when positions 1..upTo are coloured; none
// for any other position.
std::optional<Colour> ByPosition(int p, int upTo);

// The style of every grid of the race window.
inline constexpr std::string_view kFont = "ＭＳ ゴシック";
inline constexpr double kPoints = 11.5;
inline constexpr double kHeadingPoints = 10;
inline constexpr Colour kSelection = Rgb(0, 0, 255);

// A grid with only its heading row.
inline bool Empty(const Grid& g) { return g.Rows() <= 1; }
// The cell of data row `row` (from 1), column `column`; nullptr outside the
// data rows.
Cell* DataCell(Grid& g, int row, int column);

// Sorts the data rows by one column, as a click on the heading does: texts
// that are numbers compare by value and come before other texts, which
// compare by their bytes; equal keys keep their order. Colours move with
// their cells.
void SortByColumn(Grid& g, int column, bool descending = false);

// The cell's background is `colour`.
inline bool Is(const Cell& c, Colour colour) { return c.Back && *c.Back == colour; }
inline bool Highlighted(const Cell& c) { return Is(c, kHighlight); }
// A cell of colour `on` becomes white, any other cell takes `on`.
void Toggle(Cell& c, Colour on = kHighlight);

// Two-digit form of a number ("07").
std::string TwoDigits(int n);

}  // namespace grid
