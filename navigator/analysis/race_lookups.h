#pragma once
// What the race window asks of the staff statistics, the race database and
// the watched-horse list: the jockey and trainer tables, the two entry
// grids and the watched-horse list it shows, and the operations that fill
// them. The window holds the grids and the list; an implementation of
// `RaceLookups` fills them. `NoLookups` answers every question with nothing.
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/grid_table.h"

namespace race_window {

using grid::Grid;

// The staff tables (left tab "スタッフ") and the entry grids (right tabs
// "騎手" and "競走馬"), with their columns.
struct StaffGrids {
    StaffGrids();
    Grid JockeyTable;    // "No", "騎手", "RACE"
    Grid TrainerTable;   // "No", "調教師", "頭数"
    Grid JockeyEntries;  // 22 columns of one entry each
    Grid HorseEntries;

    static const std::vector<grid::Column>& JockeyColumns();
    static const std::vector<grid::Column>& TrainerColumns();
    static const std::vector<grid::Column>& EntryColumns();
};

// One horse of the watched-horse list.
struct WatchItem {
    std::string Name, Comment;
    bool Ticked = false;
};

// The watched-horse tab: the list, the remembered item and the boxes.
struct WatchTab {
    std::vector<WatchItem> Items;
    // The item last clicked (index from 1; 0: none).
    std::string Name, Comment;
    int Index = 0;
    std::string IndexLabel = "0000";
    std::string NameBox, CommentBox;
};

// The watched-horse buttons, in order: `Watch_Op` 0..6.
inline constexpr std::string_view kWatchButtons[7] = {"削除", "追加", "置換", "編集",
                                                      "読込", "保存", "検索"};
inline constexpr int kWatchSearch = 6, kWatchLoad = 4, kWatchSave = 5;

// Each operation answers the right-hand tab to bring to the front (-1:
// none). Years are the window's year box text and its tick "指定年度～本年度
// まで過去データ読込".
class RaceLookups {
  public:
    virtual ~RaceLookups() = default;

    // The day's entries of the meetings (MeetingKeys) listed in the window,
    // with the jockey table.
    virtual void Staff_LoadMeeting(const std::vector<std::string>& /*meetings*/, StaffGrids&) {}
    virtual void Staff_LoadPast(std::string_view /*fromYear*/, bool /*throughThisYear*/,
                                StaffGrids&) {}
    // "データ作成": the race database of a year.
    virtual void Staff_MakeData(int /*year*/) {}
    virtual int Staff_Jockey(std::string_view /*name*/, StaffGrids&) { return -1; }
    virtual int Staff_PastJockey(std::string_view /*name*/, std::string_view /*fromYear*/,
                                 bool /*throughThisYear*/, StaffGrids&) {
        return -1;
    }
    virtual int Staff_PastHorse(std::string_view /*name*/, std::string_view /*fromYear*/,
                                bool /*throughThisYear*/, StaffGrids&) {
        return -1;
    }
    // The watched-horse operations 0..6 on the list with the remembered
    // name and comment (6 searches the name among the day's entries).
    virtual int Watch_Op(int /*op*/, std::string_view /*name*/, std::string_view /*comment*/,
                         WatchTab&, StaffGrids&) {
        return -1;
    }
};

// Does nothing.
class NoLookups : public RaceLookups {};

}  // namespace race_window
