/*
 * Defines, once each, the column sets of the staff tables and of the entry grids, and builds
 * StaffGrids from them. Each set is a function-local static made on first call and shared by every
 * grid that uses it.
 */
#include "navigator/analysis/race_lookups.h"

namespace race_window {

namespace {
using grid::Align;
constexpr Align C = Align::Center;
constexpr Align L = Align::Left;
constexpr Align R = Align::Right;
}  // namespace

const std::vector<grid::Column>& StaffGrids::JockeyColumns() {
    static const std::vector<grid::Column> columns = {{"No", 600, C}, {"騎手", 1500, L}, {"RACE", 600, C}};
    return columns;
}

const std::vector<grid::Column>& StaffGrids::TrainerColumns() {
    static const std::vector<grid::Column> columns = {
        {"No", 600, C}, {"調教師", 1500, L}, {"頭数", 600, C}};
    return columns;
}

// The 22 entry columns, shared by the jockey and horse entry grids, so code that reads entry rows
// by column index works on either grid.
const std::vector<grid::Column>& StaffGrids::EntryColumns() {
    static const std::vector<grid::Column> columns = {
        {"開催日", 1000, C}, {"馬場", 600, C},  {"発走", 500, C},   {"条件", 800, C},
        {"芝ダ", 900, C},    {"頭", 400, C},    {"枠", 400, C},     {"馬", 400, C},
        {"馬名", 1500, L},   {"人気", 500, C},  {"着", 500, C},     {"単勝", 800, R},
        {"見習", 500, C},    {"騎手", 1200, C}, {"斤量", 600, C},   {"馬体", 700, C},
        {"増減", 500, C},    {"本題", 2000, L}, {"調教師", 800, C}, {"着差", 1200, R},
        {"勝ち時計", 900, C}, {"１(２)着馬", 1500, L},
    };
    return columns;
}

StaffGrids::StaffGrids()
    : JockeyTable(JockeyColumns()),
      TrainerTable(TrainerColumns()),
      JockeyEntries(EntryColumns()),
      HorseEntries(EntryColumns()) {}

}  // namespace race_window
