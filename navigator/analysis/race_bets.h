#pragma once
// Adding the highlighted cells of the race window as bets: every cell of
// the betting highlight in the popularity analysis, the race card, the pair
// and triple tables and the seven odds matrices becomes one row of the main
// window's bet list, and the cell turns white.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/grid_table.h"
#include "navigator/bets/bet_list.h"
#include "shared/race/clock.h"

namespace schedule {
class MeetingSchedule;
}

namespace race_window {

using grid::Grid;

// Rows the bet list takes from the race window at most.
inline constexpr int kMaxRows = bets::kMatrixRows;
inline constexpr std::string_view kTooMany = "最高 3000件です。";

// The date (yyyymmdd) of the meeting chosen in the meeting chooser:
// meeting `index` of the schedule when the chooser was built from it,
// else the date in the chosen name (venue + yyyymmdd). "" when neither
// gives one.
std::string ChosenMeetingDate(const schedule::MeetingSchedule& schedule, bool listFromSchedule,
                              int index, std::string_view meetingName);

// The venue text of the bets: the venue, followed by "（前日）" while a
// meeting later than the schedule's first meeting is sold the day before
// (until 16:00 when the first meeting's first race posts before 12:00,
// else until 20:00).
std::string BetLabel(std::string_view venue, std::string_view meetingDate,
                     const schedule::MeetingSchedule& schedule, clock_::TimePoint now);

// Collects the rows of one adding. `listCount` is how many rows the bet
// list already holds.
class BetAdder {
  public:
    BetAdder(std::string label, std::string race, std::string stake, int listCount)
        : label_(std::move(label)), race_(std::move(race)), stake_(std::move(stake)),
          count_(listCount) {}

    // One bet of `type` on the members (texts, read by their leading
    // number) at the odds text. Nothing for a scratched combination, a race
    // "0", members the type does not allow, or an unknown type; refused
    // once the list is full.
    void Bet_Add(std::string_view type, std::string_view first, std::string_view second,
                 std::string_view third, std::string_view odds);

    std::vector<bets::BetRow>& Rows() { return rows_; }
    // Bets refused because the list was full.
    int Refused() const { return refused_; }

  private:
    std::string label_, race_, stake_;
    int count_;
    int refused_ = 0;
    std::vector<bets::BetRow> rows_;
};

// The grids that hold highlighted cells, in the order they are scanned.
// Absent grids are passed over.
struct BetGrids {
    Grid* Ninki = nullptr;
    Grid* Card = nullptr;
    std::array<Grid*, 2> PairTables{};    // mark-based, then all combinations
    std::array<Grid*, 2> TripleTables{};  // likewise
    std::array<Grid*, 7> Matrices{};      // by matrix kind
    int TrioAxis = 0, TrifectaAxis = 0;
};

// Turns every highlighted cell into a bet (column by column, rows top to
// bottom) and whitens it.
void Bets_Add(BetGrids& grids, BetAdder& adder);

}  // namespace race_window
