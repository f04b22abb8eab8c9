#pragma once
// The rules of the race window "オッズビュア": its choosers and lists, the
// race and time chosen, the navigation between races, the marks, the
// highlighting, the pop-up menus, adding the highlighted bets, and what is
// kept on closing. The window (navigator/ui/race/) draws this state and
// forwards the user's commands; every rule here runs without it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/race_bets.h"
#include "navigator/analysis/race_lists.h"
#include "navigator/analysis/race_load.h"
#include "navigator/analysis/race_lookups.h"
#include "shared/settings/settings.h"

namespace schedule {
class MeetingSchedule;
}

namespace race_window {

using オッズ人気::Marks;
using オッズ読込::RaceView;

inline constexpr std::string_view kTitle = "オッズビュア";
inline constexpr std::string_view kFromMeetings = "開催オッズ";  // status panel 8
inline constexpr std::string_view kFromSaved = "保存オッズ";
inline constexpr std::string_view kAskOverwrite = "オッズフォルダへ上書き解凍しますか";
// The time key when no time is chosen: after every snapshot of the day.
inline constexpr std::string_view kNoTime = "2100";

// Every grid of the window.
enum class GridId {
    Meetings,
    Ninki,
    Card,
    Finish,
    Payout,
    MarkPairs,
    MarkTriples,
    AllPairs,
    AllTriples,
    WakFuk,
    WakTan,
    Uma,
    Wide,
    Tan2,
    Fuk3,
    Tan3,
    Log,
    JockeyTable,
    TrainerTable,
    JockeyEntries,
    HorseEntries,
};
inline constexpr int kGridCount = 21;
GridId MatrixGrid(int kind);
// The matrix kind of a grid; -1 for the other grids.
int MatrixKind(GridId id);

// The pop-up menus: "レース(&R)" (item "過去データ") and "注目馬(&C)"
// ("開催データ", "過去データ", "注目馬に追加").
enum class Popup { None, Race, Watch };
// Whose name a pop-up concerns.
enum class Context { Jockey = 0, Trainer = 1, Horse = 2 };

// The items of the choosers, title first.
const std::vector<std::string>& MonthItems();   // "月", "01".."12"
const std::vector<std::string>& DayItems();     // "日", "01".."31"
const std::vector<std::string>& RaceItems();    // "Ｒ", "01".."12"
const std::vector<std::string>& HourItems();    // "時", "07".."16"
const std::vector<std::string>& MinuteItems();  // "分", "00".."55"

// How the rules talk to the user. Unset members do nothing; an unset `Ask`
// answers No.
struct Ui {
    std::function<void(const std::string&)> Error;
    std::function<void(const std::string&)> Info;
    std::function<bool(const std::string&)> Ask;
    // The progress bar: value of maximum; (0, 0) hides it.
    std::function<void(int, int)> Progress;
};

// The window's place on closing (twips).
struct Geometry {
    long Top = 0, Left = 0, Width = 0;
    bool Normal = true;  // neither minimised nor maximised
};
// The smallest width (twips) and the height of the window.
inline constexpr long kMinWidth = 12000, kHeight = 8850;

class RaceWindow {
  public:
    // `settings` is the program's record: the window reads its folders,
    // unit stake, layouts and positions, and writes back what it keeps on
    // closing (also into the settings file of `programFolder`).
    RaceWindow(設定::Settings& settings, const schedule::MeetingSchedule& schedule,
               std::string programFolder, Ui ui = {}, RaceLookups* lookups = nullptr);

    // Opening: every chooser on its first item, the meeting list from the
    // schedule, the day's entries and the watched-horse list loaded.
    void Open();

    // --- File selection ---------------------------------------------------------
    int Year = 0;
    int MonthIndex = 0, DayIndex = 0, VenueIndex = 0;
    bool ByVenue = false;  // "馬場別"; else "日付別"
    bool OldData = false;  // "指定年度～本年度まで過去データ読込"
    void YearUp() { ++Year; }
    void YearDown() { --Year; }
    CardQuery Query(const std::string& folder) const;

    // "開催情報": the meeting list from the schedule.
    void ListSchedule();
    // "日付指定": the meeting list from the saved race cards.
    void ListCards();
    // "圧縮データ" and "すべての圧縮ファイル読込": the archive list.
    void ListArchives();
    void ListAllArchives();
    void CheckArchives(bool on);
    void ToggleArchive(int index);  // a double-click on an item (from 0)
    void SortArchiveList(int column);
    // "作業フォルダへ解凍" and "オッズフォルダへ解凍".
    void ExtractToViewing();
    void ExtractToOdds();

    // --- Race selection -----------------------------------------------------------
    std::vector<std::string> Meetings;  // the meeting chooser's items
    int MeetingIndex = 0, RaceIndex = 0, HourIndex = 0, MinuteIndex = 0;
    bool TimeTick = false;
    int TableIndex = 0;  // the table list's current item

    void ChooseMeeting(int index);
    void ChooseRace(int index);
    // A double-click on a row of the meeting list.
    void ChooseListedRace(int row);
    void FirstRace() { ChooseRace(1); }
    void LastRace() { ChooseRace(static_cast<int>(RaceItems().size()) - 1); }
    void PreviousRace();
    void NextRace();
    // "時間指定" clicked: choosers on their title items go to their first time.
    void ClickTimeTick(bool on);
    // "オッズ再読込".
    void Reload();
    void ChooseTable(int kind);
    void ChooseAxis(bool trifecta, int index);
    void ChooseLayout(int kind, int layout);
    // "開催スタッフデータ読込" / "過去スタッフデータ読込" (the menus show
    // the staff tab afterwards: `showTab`).
    void LoadMeetingStaff(bool showTab = false);
    void LoadPastStaff(bool showTab = false);
    void MakeData(int year);

    // "買目の追加": the highlighted cells as bet rows, for a bet list that
    // holds `listCount` rows. The limit's message is shown once.
    std::vector<bets::BetRow> AddBets(int listCount, clock_::TimePoint now);

    // --- Mouse ---------------------------------------------------------------------
    // A click on (row, column) of a grid; row 0 is the heading row. Returns
    // the pop-up to open.
    Popup Click(GridId id, int row, int column, bool right = false);
    void DoubleClick(GridId id, int row, int column);
    std::string Tooltip(GridId id, int row, int column) const;
    // The pop-up menus' items.
    void PopupPastData();      // "レース(&R)" "過去データ"
    void PopupMeetingData();   // "注目馬(&C)" "開催データ"
    void PopupHorsePast();     // "注目馬(&C)" "過去データ"
    void PopupAddWatched();    // "注目馬(&C)" "注目馬に追加"

    // The watched-horse tab.
    void WatchClick(int index);        // item index from 1
    void WatchDoubleClick(int index);
    void WatchButton(int op);          // 0..6
    void WatchPastSearch();            // "過去検索"

    // Closing: position, layouts, watched horses and the tick are kept.
    void Close(const Geometry& where);

    // --- What the window shows ---------------------------------------------------
    RaceView View;
    Grid MeetingList;
    std::vector<ArchiveItem> Archives;
    StaffGrids Staff;
    WatchTab Watch;
    Marks CurrentMarks;
    std::string Origin{kFromMeetings};  // status panel 8
    bool ArchiveView = false;
    std::string TimeKey{kNoTime};
    int ChosenRace = 0;
    // Remembered names and the pop-up's context.
    std::string Jockey, Trainer, Horse;
    Context PopupContext = Context::Horse;

    // The window's caption.
    std::string Caption() const;
    // The current race name (meeting + "S" + race), "" without both.
    std::string RaceName() const;
    Grid* GridOf(GridId id);
    const Grid* GridOf(GridId id) const;
    // A grid that holds only its heading row takes no clicks.
    bool Clickable(GridId id, int row) const;
    // The grid and title of the print preview for the right tab in front;
    // no grid for the tabs that have none.
    struct Preview {
        const Grid* Table = nullptr;
        std::string Title;
    };
    Preview PreviewOfTab() const;
    // Where the window opens (twips; negatives read as 0).
    Geometry OpeningPlace() const;

  private:
    void load(const std::string& name, const std::string& timeKey);
    void computeTimeKey();
    void clearChoices();
    void afterListing();
    void fillLogTable();
    void showTable(const オッズ人気::Outcome& outcome);
    void toggleMark(int row, int column);
    Popup byHeading(const Grid& g, int row, int column, bool right);
    void doubleByHeading(const Grid& g, int row, int column);
    void lookupTab(int tab);
    std::string horseName(int horse) const;
    オッズ保存::Context archiveContext() const;
    void error(const std::string& text) const;
    void progress(int value, int max) const;

    設定::Settings& settings_;
    const schedule::MeetingSchedule& schedule_;
    std::string programFolder_;
    Ui ui_;
    NoLookups none_;
    RaceLookups* lookups_;
    bool listFromSchedule_ = true;
    std::string lastName_;
    Grid logTable_;
};

}  // namespace race_window
