#pragma once
// The payout list window "OVAT 払戻" without its widgets: the year's payout
// files (".pay", one per meeting) in a list ordered by date or by venue,
// and the chosen file as a table of three rows per race with the winning
// combinations and payouts of every bet type and the refund notes, shaded
// on even races. The table is plain data; the window draws and prints it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/grid_table.h"

namespace 設定 {
struct Settings;
}

namespace accounting {

inline constexpr std::string_view kPayCaption = "OVAT 払戻";
inline constexpr std::string_view kPayFrame = "払い戻しファイル";
inline constexpr std::string_view kPayFirstItem = "払戻一覧";
inline constexpr std::string_view kPayByDate = "日付別";
inline constexpr std::string_view kPayByVenue = "馬場別";
inline constexpr double kPayPoints = 10.5;
inline constexpr double kPayHeadingPoints = 10;
inline constexpr grid::Colour kPayShade = grid::Rgb(192, 255, 255);
inline constexpr grid::Colour kPaySelection = grid::Rgb(0, 0, 255);
// Races of a file and rows of each.
inline constexpr int kPayRaces = 12, kPayRowsPerRace = 3;

// The 24 columns: heading, width (twips), alignment.
const std::vector<grid::Column>& PayColumns();

class PayoutList {
  public:
    // `settings` is the program's record (its odds folder; the window's
    // place is stored in it and in the settings file of `programFolder`).
    PayoutList(設定::Settings& settings, std::string programFolder);

    // Opening: this year, "日付別", the heading row alone, the file list.
    void Open();

    // Where the window opens and, when it closes in normal state, where it
    // is kept ("PayTop", "PayLeft"), twips.
    struct Place {
        long top = 0, left = 0;
    };
    Place OpeningPlace() const;
    void Close(const Place& where, bool normal);
    // The window's size for a screen of the given size, twips.
    static std::array<int, 2> WindowSize(int screenWidth, int screenHeight);

    // --- State shown -----------------------------------------------------------
    int Year = 0;
    bool ByVenue = false;  // the ordering of the next list
    // kPayFirstItem, then the year's files without ".pay".
    std::vector<std::string> Items;
    int Item = 0;
    grid::Grid Table{PayColumns()};
    // What of the file shown could not be read, one line each.
    std::vector<std::string> Notes;

    // --- Commands ---------------------------------------------------------------
    void YearStep(int delta);
    void BuildFileList();
    // Shows file item `item` (1..); false, table unchanged, for the first
    // item or a file that is gone.
    bool Show(int item);
    // The title the preview prints: the entry chosen ("" for none).
    std::string PrintTitle() const;

  private:
    std::string yearFolder() const;

    設定::Settings& settings_;
    std::string programFolder_;
};

}  // namespace accounting
