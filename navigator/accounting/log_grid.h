#pragma once
// The race window's log grid ("勝馬投票券"): the logged bets on the race the
// window shows, with their current odds and, once the result is in, the
// payout and profit of every hit. A plain table model; the window draws it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/ninki_tables.h"
#include "navigator/bets/bet_list.h"

namespace records {
class pSei;
}

namespace accounting {

struct LogGridColumn {
    std::string_view header;
    int width;  // twips
    bets::Align align;
};
inline constexpr std::array<LogGridColumn, 7> kLogGridColumns = {{
    {"式別", 800, bets::Align::Centre},
    {"買目", 1200, bets::Align::Centre},
    {"オッズ", 1000, bets::Align::Right},
    {"金額", 1200, bets::Align::Right},
    {"払戻", 1200, bets::Align::Right},
    {"利益", 1200, bets::Align::Right},
    {"受付", 600, bets::Align::Centre},
}};
inline constexpr std::string_view kLogGridFont = "ＭＳ ゴシック";
inline constexpr double kLogGridPoints = 11.5, kLogGridHeaderPoints = 10,
                        kLogGridTypePoints = 9;  // column 0 of the rows
// Shade of the first cell of a hit: red 255, green 192, blue 192, stored
// blue * 65536 + green * 256 + red as the other grids' colours.
inline constexpr unsigned long kLogGridHitShade = 192UL * 65536 + 192UL * 256 + 255;

struct LogGridRow {
    std::array<std::string, 7> cells;
    bool shaded = false;  // a hit
};

class LogGrid {
  public:
    // Row 0 is the header row; data rows from 1.
    int Rows() const { return static_cast<int>(rows_.size()) + 1; }
    std::string_view Cell(int row, int column) const;
    bool Shaded(int row) const { return row >= 1 && rows_[static_cast<size_t>(row - 1)].shaded; }
    const std::vector<LogGridRow>& DataRows() const { return rows_; }
    // The cell the window makes current after a fill.
    int CurrentRow() const { return 0; }
    int CurrentColumn() const { return 0; }

    void Reset() { rows_.clear(); }
    void Add(LogGridRow row) { rows_.push_back(std::move(row)); }

  private:
    std::vector<LogGridRow> rows_;
};


// The race the window shows.
struct LogRace {
    std::string venue;  // venue name as the log writes it, trimmed
    int raceNo = 0;
    オッズ人気::Readers odds;               // the race's odds readers
    const records::pSei* result = nullptr;  // loaded result, or none
};

// Fills the grid with the bets of log stem + ".log" (stem: log folder +
// the race's date yyyymmdd) whose venue and race are the loaded race's.
// False, grid unchanged, when the log does not exist. Lines of the log
// that cannot be read are told in `notes`.
bool Pat_Log(const std::string& stem, const LogRace& race, LogGrid& grid,
             std::vector<std::string>* notes = nullptr);

}  // namespace accounting
