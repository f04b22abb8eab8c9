/*
 * Keeps the day's entries of the listed meetings and the past entries of the race database, and
 * answers look-ups from them. Day look-ups build the day's table on first use. Past look-ups
 * reload only when the requested year range differs from the cached one. Clear drops every cached
 * table and the remembered years.
 */
#include "navigator/analysis/staff_tables.h"

#include "shared/race/naming.h"
#include "shared/race/text.h"

namespace スタッフ {

void StaffTables::Staff_LoadMeeting(Progress& progress) {
    if (meetings_.empty()) return;
    std::vector<StaffEntry> entries;
    // The bar's maximum grows with the number of meetings, and Step runs once per runner loaded.
    progress.Show(static_cast<long>(meetings_.size()) * 648);
    for (const std::string& key : meetings_)
        for (int r = 1; r <= 12; ++r) {
            RaceFiles race;
            if (!race.Load(race::RaceStem(odds_, race::RaceName(key, r)))) continue;
            for (StaffEntry& e : スタッフ::DayEntries(race)) {
                entries.push_back(std::move(e));
                progress.Step();
            }
        }
    // The jockey sort must come before JockeyTable, which merges adjacent names. The entries are
    // then re-sorted by key for the grids.
    SortByJockey(entries);
    jockeys_ = JockeyTable(entries);
    SortByKey(entries);
    day_ = std::move(entries);
    progress.Hide();
}

Lookup StaffTables::Staff_Jockey(std::string_view name, Progress& progress) {
    Lookup found{Grid::Jockey, {}};
    // A blank name returns before any loading happens.
    if (sjis::trim(name).empty()) return found;
    if (day_.empty()) Staff_LoadMeeting(progress);
    found.rows = JockeyRows(day_, name);
    return found;
}

void StaffTables::ensurePast(std::string_view fromText, bool through, Progress& progress) {
    const YearRange years = PastYears(fromText, through, year_);
    // The first call always loads because no years are remembered yet. Asking again for the same
    // range reuses past_.
    if (pastYears_ && *pastYears_ == years) return;
    past_ = スタッフ::Staff_LoadPast(program_, years, progress);
    pastYears_ = years;
}

Lookup StaffTables::Staff_PastJockey(std::string_view name, std::string_view fromText,
                                     bool through, Progress& progress) {
    Lookup found{Grid::Jockey, {}};
    if (sjis::trim(name).empty()) return found;
    ensurePast(fromText, through, progress);
    found.rows = JockeyRows(past_, name);
    return found;
}

Lookup StaffTables::Staff_PastHorse(std::string_view name, std::string_view fromText,
                                    bool through, Progress& progress) {
    Lookup found{Grid::Horse, {}};
    if (sjis::trim(name).empty()) return found;
    ensurePast(fromText, through, progress);
    found.rows = HorseRows(past_, name);
    return found;
}

Lookup StaffTables::Watch_Search(std::string_view horseName, Progress& progress) {
    Lookup found{Grid::Horse, {}};
    if (sjis::trim(horseName).empty()) return found;
    if (day_.empty()) Staff_LoadMeeting(progress);
    found.rows = HorseRows(day_, horseName);
    return found;
}

void StaffTables::Clear() {
    day_.clear();
    past_.clear();
    jockeys_.clear();
    pastYears_.reset();
}

}  // namespace スタッフ
