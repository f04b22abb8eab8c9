#pragma once
// The race window's look-ups over the staff tables and the watched-horse
// list: fills the window's staff grids and watched-horse tab from
// `スタッフ::StaffTables` and `注目馬::WatchList`, asks before a year file is
// replaced and tells what was passed over or could not be written.
#include <functional>
#include <string>

#include "navigator/analysis/myhouse_list.h"
#include "navigator/analysis/race_lookups.h"
#include "navigator/analysis/staff_tables.h"

namespace race_window {

class StaffLookups : public RaceLookups {
  public:
    // How the look-ups talk to the user; unset members do nothing and an
    // unset `Ask` answers No.
    struct Talk {
        std::function<bool(const std::string&)> Ask;
        std::function<void(const std::string&)> Info;
        std::function<void(const std::string&)> Error;
    };

    // `progress` shows the long operations (it outlives this object).
    StaffLookups(std::string programFolder, std::string oddsFolder, int currentYear,
                 スタッフ::Progress& progress, Talk talk);

    void Staff_LoadMeeting(const std::vector<std::string>& meetings, StaffGrids& grids) override;
    void Staff_LoadPast(std::string_view fromYear, bool throughThisYear,
                        StaffGrids& grids) override;
    void Staff_MakeData(int year) override;
    int Staff_Jockey(std::string_view name, StaffGrids& grids) override;
    int Staff_PastJockey(std::string_view name, std::string_view fromYear, bool throughThisYear,
                         StaffGrids& grids) override;
    int Staff_PastHorse(std::string_view name, std::string_view fromYear, bool throughThisYear,
                        StaffGrids& grids) override;
    int Watch_Op(int op, std::string_view name, std::string_view comment, WatchTab& tab,
                 StaffGrids& grids) override;

    const スタッフ::StaffTables& Tables() const { return tables_; }
    const 注目馬::WatchList& Watched() const { return watch_; }

  private:
    int show(const スタッフ::Lookup& found, StaffGrids& grids);

    スタッフ::StaffTables tables_;
    注目馬::WatchList watch_;
    スタッフ::Progress& progress_;
    Talk talk_;
};

// The grid rows of a look-up, as the entry grids show them (colours and
// font sizes included).
void FillEntries(Grid& grid, const std::vector<スタッフ::GridRow>& rows);
// The jockey table of the day.
void FillJockeys(Grid& grid, const std::vector<スタッフ::JockeyRow>& rows);

}  // namespace race_window
