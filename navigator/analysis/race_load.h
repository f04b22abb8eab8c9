#pragma once
// Module オッズ読込: one race of the race window, loaded as of a time.
//
// `RaceView` owns the race's readers (created afresh for every load) and
// every grid that shows the race: the race card, the popularity analysis,
// the result and payouts, the pair and triple tables, the seven odds
// matrices and the day's logged bets on the race, with the window's
// caption, the enabled tabs, the axis choosers and the status texts. It is
// plain data; the window draws it.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/accounting/log_grid.h"
#include "navigator/analysis/grid_table.h"
#include "navigator/analysis/matrix_grids.h"
#include "navigator/analysis/ninki_tables.h"
#include "navigator/analysis/odds_readers.h"
#include "navigator/analysis/race_card_readers.h"
#include "shared/records/payouts.h"

namespace オッズ読込 {

using grid::Grid;
using オッズ人気::Marks;

// The right-hand tab set of the race window.
enum RightTab : int {
    kCardTab = 0,        // 出馬表
    kMarkPairTab = 1,    // 枠馬ワ
    kMarkTripleTab = 2,  // 三連単複
    kAllPairTab = 3,     // 人気
    kAllTripleTab = 4,   // 人気３
    kResultTab = 5,      // 成績
    kJockeyTab = 6,      // 騎手
    kHorseTab = 7,       // 競走馬
    kWakTab = 8,         // 枠複 (both bracket matrices)
    kUmaTab = 9,         // 馬複
    kWideTab = 10,       // ワイド
    kTan2Tab = 11,       // 馬単
    kFuk3Tab = 12,       // 三連複
    kTan3Tab = 13,       // 三連単
    kChartTab = 14,      // オッズ推移: the odds movement chart
};
inline constexpr std::array<std::string_view, 15> kRightTabs = {
    "出馬表", "枠馬ワ", "三連単複", "人気",   "人気３", "成績",   "騎手",      "競走馬",
    "枠複",   "馬複",   "ワイド",   "馬単",   "三連複", "三連単", "オッズ推移"};

// The left-hand tab set.
enum LeftTab : int {
    kPastTab = 0,     // 過去: the archive list
    kMeetingTab = 1,  // 開催: the meeting list
    kNinkiTab = 2,    // 人気: the popularity analysis
    kStaffTab = 3,    // スタッフ
    kWatchTab = 4,    // 注目馬
    kLogTab = 5,      // 勝馬投票券
};
inline constexpr std::array<std::string_view, 6> kLeftTabs = {"過去",     "開催",   "人気",
                                                              "スタッフ", "注目馬", "勝馬投票券"};

// The tab of a matrix kind (0..6).
int MatrixTab(int kind);

// The readers of the race shown.
struct RaceReaders {
    analysis::pTan Tan;
    analysis::pWak Wak;
    analysis::pUma Uma;
    analysis::pTan2 Tan2;
    analysis::pWide Wide;
    analysis::pFuk Fuk;
    analysis::pTan3 Tan3;
    analysis::pDen Den;
    records::pSei Sei;

    オッズ人気::Readers Odds() const { return {&Tan, &Wak, &Uma, &Wide, &Tan2, &Fuk, &Tan3}; }
    // The timed loads of the seven odds kinds of RaceStem `stem` ("" for
    // the newest snapshots).
    void LoadOdds(const std::string& stem, std::string_view timeKey);
};

// A chooser of the trio or trifecta axis: item 0 is its title, item i
// horse i.
struct AxisChooser {
    std::vector<std::string> Items;
    int Index = 0;
    bool Enabled = false;
};

// Where the race files are. Folders end in "/".
struct Folders {
    std::string Odds;     // the odds folder
    std::string Archive;  // the archive folder; its "Tmp/" is the viewing folder
    std::string Log;      // the bet logs
    // The year of the schedule's first meeting, for race names without one.
    std::string FallbackYear;
};

// The status bar panels 1 to 6: the snapshot time each odds kind loaded.
inline constexpr std::array<std::string_view, 6> kStatusHeads = {"単複　",   "馬連　",   "ワイド　",
                                                                 "馬単　", "三連複　", "三連単　"};

class RaceView {
  public:
    explicit RaceView(Folders folders = {});
    RaceView(const RaceView&) = delete;
    RaceView& operator=(const RaceView&) = delete;

    void SetFolders(Folders folders) { folders_ = std::move(folders); }
    const Folders& Where() const { return folders_; }

    // Replaces the readers by new, empty ones (the tables with them).
    void Readers_New();

    // Loads race `name` (a RaceName) as of `timeKey` ("" for the newest
    // snapshots), from the viewing folder in archive-view mode. The grids
    // are filled only when the win/place snapshot is there and its race
    // number is `chosenRace` (the race chooser's).
    void Race_Load(std::string_view name, std::string_view timeKey, bool archiveView, int chosenRace,
                   const Marks& marks);

    // The grids of the loaded race (Race_Load calls them).
    void Card_Grid();
    void Ninki_Grid(const Marks& marks);
    void Result_Grid();

    // Empties everything shown: caption, tabs, axis choosers and grids (the
    // window's opening and every meeting choice).
    void Clear();

    // The matrices: `Layouts[kind]` is the layout of each kind (0 and 1
    // share Layouts[0]); the trio and trifecta matrices are drawn around
    // their axis (0: none).
    void FillMatrix(int kind);
    // A layout chosen from a layout menu: stored and the matrix refilled.
    void SetLayout(int kind, int layout);
    // An axis chosen in the trio (`trifecta` false) or trifecta chooser.
    void ChooseAxis(bool trifecta, int index);

    // A mark column of the popularity analysis now shows the marks.
    void ShowMarks(const Marks& marks);

    RaceReaders& Readers() { return *readers_; }
    const RaceReaders& Readers() const { return *readers_; }
    オッズ人気::NinkiTables& Tables() { return *tables_; }
    const オッズ人気::NinkiTables& Tables() const { return *tables_; }

    // The race is shown (its grids filled).
    bool Shown() const { return shown_; }
    int Runners() const { return runners_; }
    const std::string& Stem() const { return stem_; }
    const std::string& Name() const { return name_; }

    // What is shown.
    std::string Caption;
    std::array<bool, kRightTabs.size()> TabEnabled{};
    std::array<std::string, 6> Status;
    // What of the race is missing or could not be read, one text each.
    std::vector<std::string> Missing;
    AxisChooser Trio, Trifecta;
    int TrioAxis = 0, TrifectaAxis = 0;
    int RightTab = kCardTab;
    int LeftTab = kMeetingTab;
    std::array<int, 7> Layouts{};

    Grid Card, Ninki, Finish, Payout;
    std::array<Grid, 7> Matrix;  // by kind
    accounting::LogGrid Log;
    std::vector<std::string> LogNotes;

    static const std::vector<grid::Column>& CardColumns();
    static const std::vector<grid::Column>& NinkiColumns();
    static const std::vector<grid::Column>& FinishColumns();
    static const std::vector<grid::Column>& PayoutColumns();

  private:
    void emptyGrids();
    void axisChooser(AxisChooser& chooser, std::string_view title, bool loaded);
    void keepRightTab();
    void noteMissing();

    Folders folders_;
    std::unique_ptr<RaceReaders> readers_;
    std::unique_ptr<オッズ人気::NinkiTables> tables_;
    std::string name_, stem_;
    bool shown_ = false;
    int runners_ = 0;
};

}  // namespace オッズ読込
