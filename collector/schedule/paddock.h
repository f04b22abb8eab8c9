#pragma once
// The paddock table: per meeting slot a mark for every race 1..12 and
// information kind 1..9 — "○" collect, empty do not, "×" not offered,
// "△" saved but not final, "●" saved and final. The grid of the second tab
// shows one meeting of it; a paddock run fetches the "○" and "△" cells.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/schedule/schedule.h"

namespace collector {

inline constexpr std::string_view kCollect = "○";
inline constexpr std::string_view kNotOffered = "×";
inline constexpr std::string_view kNotFinal = "△";
inline constexpr std::string_view kFinal = "●";

class PaddockTable {
  public:
    static constexpr int kRaces = 12, kKinds = 9;

    // `meetings` slots, every cell "○" where the check box of its kind
    // (index 1..9) is on and empty elsewhere. `bySchedule`: the count is the
    // schedule's ("開催数"), not one chosen by hand.
    void Rebuild(int meetings, const std::array<bool, 10>& checked, bool bySchedule);

    int Meetings() const { return static_cast<int>(cells_.size()); }
    bool BySchedule() const { return bySchedule_; }

    // Meeting 1..Meetings(), race 1..12, kind 1..9; "" out of range.
    const std::string& Cell(int meeting, int race, int kind) const;
    void SetCell(int meeting, int race, int kind, std::string_view mark);

  private:
    std::vector<std::array<std::string, kRaces * kKinds>> cells_;
    bool bySchedule_ = false;
};

// The meeting chooser's label of a meeting of the schedule: the venue and
// the date "yyyy/mm/dd".
std::string MeetingChooserLabel(const schedule::Meeting& meeting);

}  // namespace collector
