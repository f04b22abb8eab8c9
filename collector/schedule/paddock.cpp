/*
 * Keeps one flat array of race-by-kind mark strings per meeting slot. Rebuild sizes the table and
 * fills it from the kind check boxes. Cell and SetCell check their 1-based coordinates first:
 * out-of-range reads return a shared empty string, and out-of-range writes do nothing.
 */
#include "collector/schedule/paddock.h"

namespace collector {

namespace {
// Out-of-range reads return this by reference, so it has static lifetime.
const std::string kNone;

bool inRange(int meeting, int race, int kind, int meetings) {
    return meeting >= 1 && meeting <= meetings && race >= 1 && race <= PaddockTable::kRaces &&
           kind >= 1 && kind <= PaddockTable::kKinds;
}
// Flattening is row-major by race, e.g. race 2, kind 3 gives (1*9)+2 = 11. It is only called after
// inRange passes.
size_t index(int race, int kind) {
    return static_cast<size_t>((race - 1) * PaddockTable::kKinds + (kind - 1));
}
}  // namespace

void PaddockTable::Rebuild(int meetings, const std::array<bool, 10>& checked, bool bySchedule) {
    // A negative count becomes zero slots, and every existing mark is discarded.
    cells_.assign(static_cast<size_t>(meetings > 0 ? meetings : 0), {});
    bySchedule_ = bySchedule;
    for (auto& m : cells_)
        for (int r = 1; r <= kRaces; ++r)
            for (int k = 1; k <= kKinds; ++k)
                m[index(r, k)] = checked[static_cast<size_t>(k)] ? std::string(kCollect) : "";
}

const std::string& PaddockTable::Cell(int meeting, int race, int kind) const {
    if (!inRange(meeting, race, kind, Meetings())) return kNone;
    return cells_[static_cast<size_t>(meeting - 1)][index(race, kind)];
}

void PaddockTable::SetCell(int meeting, int race, int kind, std::string_view mark) {
    if (inRange(meeting, race, kind, Meetings()))
        cells_[static_cast<size_t>(meeting - 1)][index(race, kind)] = std::string(mark);
}

std::string MeetingChooserLabel(const schedule::Meeting& meeting) {
    return meeting.venue + " " + meeting.dateSlash;
}

}  // namespace collector
