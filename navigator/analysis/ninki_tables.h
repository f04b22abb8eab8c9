#pragma once
// Module オッズ人気: the pair table and the triple table of the race window.
//
// A pair row puts the odds of the same two horses in every pair bet type
// side by side (馬複, ワイド, both 馬単 orders, and 枠複 / 枠単 of their
// brackets), with the horses' win and place popularity; a triple row the
// 三連複 odds and all six 三連単 orders of three horses. Which rows are
// listed is chosen by the user: every combination ordered by odds, the
// combinations of the horses marked ◎ ○ △ on the race card, or every
// combination with one horse.
//
// The tables are plain data (headings, widths, alignment, cell texts and
// colours); the race window shows them in its grids. They are rebuilt from
// the race's readers on every call and hold nothing else.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "navigator/analysis/odds_readers.h"

namespace オッズ人気 {

using analysis::Colour;

enum class Align { Center, Right, Left };

struct Column {
    std::string_view Heading;
    int Width;  // twips
    Align Alignment;
};

struct Cell {
    std::string Text;
    std::optional<Colour> Back;  // background; none: the grid's own
    std::optional<Colour> Fore;  // text colour
    std::optional<double> Points{};  // font size; none: the grid's own
};

// One table: row 0 is the heading row, rows 1.. the data.
class Grid {
  public:
    explicit Grid(std::vector<Column> columns);

    const std::vector<Column>& Columns() const { return columns_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    // Rows including the heading row.
    int Rows() const { return static_cast<int>(rows_.size()) + 1; }
    // Row 0 gives the headings; anything outside the table an empty cell.
    const Cell& At(int row, int column) const;
    const std::string& Text(int row, int column) const { return At(row, column).Text; }
    // The cell to select after filling (row, column), if any.
    const std::optional<std::pair<int, int>>& Selection() const { return selection_; }

    // Building.
    void Clear();
    std::vector<Cell>& AddRow();
    std::vector<std::vector<Cell>>& Body() { return rows_; }
    // The heading row's cells (texts and colours of row 0).
    std::vector<Cell>& Heading() { return heading_; }
    void Select(int row, int column) { selection_ = {row, column}; }

  private:
    std::vector<Column> columns_;
    std::vector<Cell> heading_;
    std::vector<std::vector<Cell>> rows_;
    std::optional<std::pair<int, int>> selection_;
};

// The items of the race window's table list, in order.
enum TableKind {
    kFukNinki = 0,   // "複人気": every pair / triple by quinella / trio odds
    kTanNinki = 1,   // "単人気": every ordered pair / triple by wide / trifecta odds
    kBox = 2,        // "ボックス": the ◎ horses among themselves
    kFormation = 3,  // "フォーメーション": ◎ with ○ (and △)
    kAxis2 = 4,      // "軸２頭ながし": ◎ with every horse, ○ as second axis of triples
    kAxis1 = 5,      // "軸１頭ながし": ◎ with every horse
};
inline constexpr std::array<std::string_view, 6> kTableKindNames = {
    "複人気", "単人気", "ボックス", "フォーメーション", "軸２頭ながし", "軸１頭ながし"};

// The marks of the race card: mark(m, h) is 1 when horse h (1..16) carries
// mark m (0 ◎, 1 ○, 2 △); mark(m, 0) is the number of horses carrying it.
class Marks {
  public:
    static constexpr int kHonmei = 0, kTaikou = 1, kOsae = 2;  // ◎ ○ △

    int16_t operator()(int m, int h) const;
    bool Has(int m, int h) const { return h >= 1 && (*this)(m, h) == 1; }
    // Sets or clears one mark and keeps the count.
    void Set(int m, int h, bool on);

  private:
    std::array<std::array<int16_t, 17>, 3> mark_{};
};

// The race's readers, loaded and ranked by the race loading (`pTan`:
// `Odds_Ninki` has run). A missing reader counts as not loaded.
struct Readers {
    const analysis::pTan* Tan = nullptr;
    const analysis::pWak* Wak = nullptr;
    const analysis::pUma* Uma = nullptr;
    const analysis::pWide* Wide = nullptr;
    const analysis::pTan2* Tan2 = nullptr;
    const analysis::pFuk* Fuk = nullptr;
    const analysis::pTan3* Tan3 = nullptr;
};

// Tabs of the race window's right-hand tab set that show the tables of the
// mark-based kinds and of the single-horse list.
inline constexpr int kPairTab = 1;    // "枠馬ワ"
inline constexpr int kTripleTab = 2;  // "三連単複"

struct Outcome {
    bool Filled = false;  // some table was rebuilt
    int FrontTab = -1;    // the tab to bring to the front; -1: leave as is
};

// "( 01-12 )" and "(01-12-03)".
std::string RankPair(int a, int b);
std::string RankTriple(int a, int b, int c);

// Keeps references to the readers, which must outlive it: a race load that
// creates new readers creates new tables too.
class NinkiTables {
  public:
    explicit NinkiTables(const Readers& readers);

    // Fills the tables of one kind (`TableKind`). `frontTab` is the tab now
    // in front of the right-hand tab set.
    Outcome Ninki_Table(int kind, const Marks& marks, int frontTab);
    // Every pair and triple with horse `h` (0 is taken as 1). `horseOrder`
    // is the horse of each row of the popularity-analysis grid in its
    // current order; empty: 1..Tosu.
    Outcome Ninki_Horse(int h, const std::vector<int>& horseOrder = {});

    // The mark-based kinds and the single-horse list.
    const Grid& PairGrid() const { return pairs_; }
    const Grid& TripleGrid() const { return triples_; }
    // Kinds 0 and 1.
    const Grid& AllPairGrid() const { return allPairs_; }
    const Grid& AllTripleGrid() const { return allTriples_; }
    // The same for the window's highlighting and sorting.
    Grid& PairGrid() { return pairs_; }
    Grid& TripleGrid() { return triples_; }
    Grid& AllPairGrid() { return allPairs_; }
    Grid& AllTripleGrid() { return allTriples_; }

    static const std::vector<Column>& PairColumns();
    static const std::vector<Column>& TripleColumns();

  private:
    enum class RankOrder { Members, ThirdFirst };

    std::vector<Cell> pairRow(std::string number, int a, int b) const;
    std::vector<Cell> tripleRow(std::string number, int a, int b, int c, RankOrder order) const;
    bool allPairs(int kind);
    bool allTriples(int kind);
    void markPairs(int kind, const Marks& marks);

    const analysis::pTan& tan_;
    const analysis::pWak& wak_;
    const analysis::pUma& uma_;
    const analysis::pWide& wide_;
    const analysis::pTan2& tan2_;
    const analysis::pFuk& fuk_;
    const analysis::pTan3& tan3_;
    Grid pairs_, triples_, allPairs_, allTriples_;
};

}  // namespace オッズ人気
