#pragma once
// The runners of saved races as the race window's staff tabs list them: one
// entry per horse built from a race's card, its last win odds and its
// result; the day's jockey table; and the rows of the two entry grids
// ("騎手" and "競走馬"). Plain tables; the window draws them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/odds_reader.h"
#include "navigator/analysis/race_card_readers.h"
#include "navigator/analysis/tan_readers.h"
#include "shared/records/payouts.h"

namespace スタッフ {

// One runner of one race; every field is text.
struct StaffEntry {
    std::string venue, date, race, runners, postTime, breed, raceName, raceClass, surface,
        distance, bracket, horseNo, horseName, bodyWeight, carried, jockey, apprentice,
        weightChange, winOdds, popularity, oddsTime, finish, margin, otherHorse, otherMargin;
    // Sort key: date + the venue's sort rank + (12 - race) as two digits.
    std::string key;
};

// What a long operation shows while it runs: the progress bar and the
// caption of the race window's "データ作成" button. The window processes its
// events in these calls; the defaults do nothing.
class Progress {
  public:
    virtual ~Progress() = default;
    virtual void Show(long /*maximum*/) {}
    virtual void Step() {}
    virtual void Hide() {}
    virtual void Caption(std::string_view /*text*/) {}
};

// The three saved files of one race, read once.
struct RaceFiles {
    analysis::pDen den;
    analysis::pTan tan;  // with popularity ranks when loaded
    records::pSei sei;

    // Reads `stem` + ".den", ".tan" (newest snapshot) and ".sei"; false
    // when the race card is missing or unreadable (odds and result may be
    // missing: their fields stay blank).
    bool Load(const std::string& stem);

    int RaceNo() const;
    // The sort key of the race's runners.
    std::string Key() const;
    // The result row (1..16) of horse `uma`, or 0 when the result does not
    // list it.
    int ResultRow(int uma) const;
    // The row of the horse an entry names as "other": the runner-up's row
    // for the winner's row, else the winner's row.
    static int OtherRow(int row) { return row == 1 ? 2 : 1; }
};

// The entries of horses 1..Tosu of a loaded race, as the day's table
// keeps them.
std::vector<StaffEntry> DayEntries(const RaceFiles& race);

// Orders entries by their key, newest first, as the selection sort of the
// sort module leaves them (equal keys in its order).
void SortByKey(std::vector<StaffEntry>& entries);
// Orders entries by jockey, descending by the jockey's Shift-JIS bytes.
void SortByJockey(std::vector<StaffEntry>& entries);

// --- The day's jockey table (tab "スタッフ") ---------------------------------

struct JockeyRow {
    std::string number;  // running number "001"
    std::string name;
    int rides = 0;
};
inline constexpr double kJockeyNamePoints = 10;  // font size of column 1

// One row per jockey of entries sorted by jockey, in that order.
std::vector<JockeyRow> JockeyTable(const std::vector<StaffEntry>& byJockey);

// --- Entry grids (tabs "騎手" and "競走馬") ------------------------------------

inline constexpr int kGridColumns = 22;
// Columns shown in font size 10.
inline constexpr std::array<int, 7> kSmallFontColumns = {1, 3, 4, 12, 13, 17, 18};
inline constexpr double kSmallFontPoints = 10;
// Shades of popularity and finish 1, 2, 3 (blue * 65536 + green * 256 + red).
inline constexpr analysis::Colour kShade1 = 192UL * 65536 + 192UL * 256 + 255;
inline constexpr analysis::Colour kShade2 = 255UL * 65536 + 255UL * 256 + 128;
inline constexpr analysis::Colour kShade3 = 128UL * 65536 + 255UL * 256 + 255;
inline constexpr analysis::Colour kRed = 255, kBlue = 255UL * 65536;

struct GridRow {
    std::array<std::string, kGridColumns> cells;
    std::optional<analysis::Colour> popularityShade;  // column 9
    std::optional<analysis::Colour> finishShade;      // column 10
    std::optional<analysis::Colour> changeText;       // column 16, text colour
};

GridRow EntryGridRow(const StaffEntry& e);
// The shade of a popularity or finish of 1, 2 or 3.
std::optional<analysis::Colour> PlaceShade(std::string_view value);
// Red for a weight change of -99 to -10, blue for 10 to 99.
std::optional<analysis::Colour> ChangeColour(std::string_view value);
// The tooltip of a grid row: venue, race "R ", class, course, race name,
// jockey and weight carried.
std::string RowTip(const GridRow& row);

// Rows of the entries whose jockey (or horse name) equals `name`, in table
// order; nothing for a blank name.
std::vector<GridRow> JockeyRows(const std::vector<StaffEntry>& entries, std::string_view name);
std::vector<GridRow> HorseRows(const std::vector<StaffEntry>& entries, std::string_view name);

}  // namespace スタッフ
