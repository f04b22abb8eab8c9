/*
 * Lists a year's ".pay" files from the year subfolder of the settings' odds folder and fills a
 * fixed grid of twelve races by three rows from the chosen file. Open sets the year from the clock
 * and builds the list, YearStep and BuildFileList rebuild it, and Show reads one file through
 * Pat_PayAll into Table and Notes. Items and Item are shared by the list, Show and PrintTitle, and
 * item 0 is always the kPayFirstItem entry. The window's place is read from the settings record
 * and written to both it and the program's ini file.
 */
#include "navigator/accounting/payout_list.h"

#include <algorithm>
#include <filesystem>

#include "shared/race/clock.h"
#include "shared/race/text.h"
#include "shared/records/payouts.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "shared/sort/sort.h"

namespace accounting {
namespace {

namespace fs = std::filesystem;
using grid::Align;

// One pair of columns of the table: a bet type's combination and payout of
// slot i + `offset` in row i of a race; `rows` of the three rows show one.
struct PairColumn {
    int column;  // of the combination; the payout is the next one
    int betType;
    // Added to the row number (1..3) to give the payout slot, so an offset of 3 makes rows 1 and 2
    // read slots 4 and 5.
    int offset;
    // Rows past this count stay empty for the pair, so the {5, 2, 3, 2} entry fills only rows 1
    // and 2.
    int rows;
};
// The entries at columns 5 and 17 repeat the bet types of columns 3 and 15 with offset 3. The
// second 複勝 column therefore shows slots 4 and 5 of the race, and the second ワイド column shows
// slots 4 to 6.
constexpr PairColumn kPairs[] = {
    {1, 1, 0, 3},  {3, 2, 0, 3},  {5, 2, 3, 2},  {7, 3, 0, 3},  {9, 4, 0, 3},
    {11, 5, 0, 3}, {13, 6, 0, 3}, {15, 7, 0, 3}, {17, 7, 3, 3}, {19, 8, 0, 3},
    {21, 9, 0, 3},
};
// The eleven pairs take columns 1 to 22, so the refund note goes in the last column.
constexpr int kRefundColumn = 23;

}  // namespace

// The indexes here match kPairs: column 0 holds the race number, each pair is a combination column
// followed by its payout, and 23 holds the refund.
const std::vector<grid::Column>& PayColumns() {
    static const std::vector<grid::Column> columns = {
        {"発走", 500, Align::Center},   {"単勝", 600, Align::Center},
        {"配当", 800, Align::Right},    {"複勝", 600, Align::Center},
        {"配当", 800, Align::Right},    {"複勝", 600, Align::Center},
        {"配当", 800, Align::Right},    {"枠連", 800, Align::Center},
        {"配当", 900, Align::Right},    {"馬連", 800, Align::Center},
        {"配当", 900, Align::Right},    {"枠単", 800, Align::Center},
        {"配当", 1200, Align::Right},   {"馬単", 800, Align::Center},
        {"配当", 1200, Align::Right},   {"ワイド", 800, Align::Center},
        {"配当", 900, Align::Right},    {"ワイド", 800, Align::Center},
        {"配当", 900, Align::Right},    {"三連複", 1000, Align::Center},
        {"配当", 1200, Align::Right},   {"三連単", 1000, Align::Center},
        {"配当", 1200, Align::Right},   {"返還", 1500, Align::Left},
    };
    return columns;
}

PayoutList::PayoutList(設定::Settings& settings, std::string programFolder)
    : settings_(settings), programFolder_(std::move(programFolder)) {}

void PayoutList::Open() {
    // Year is the first four characters of today's yyyymmdd date. ByVenue is reset before
    // BuildFileList, so the list always opens ordered by the date-first key.
    Year = std::stoi(clock_::Yyyymmdd(clock_::Now()).substr(0, 4));
    ByVenue = false;
    Table.Clear();
    Notes.clear();
    BuildFileList();
}

PayoutList::Place PayoutList::OpeningPlace() const {
    // A negative stored value opens at 0.
    return {std::max(0L, static_cast<long>(受渡::LeadingNumber(settings_.PayTop))),
            std::max(0L, static_cast<long>(受渡::LeadingNumber(settings_.PayLeft)))};
}

void PayoutList::Close(const Place& where, bool normal) {
    // The place taken over last: this one when the window is in normal
    // state, else the one it opened at.
    if (normal) {
        settings_.PayTop = std::to_string(std::max(0L, where.top));
        settings_.PayLeft = std::to_string(std::max(0L, where.left));
    }
    // This is read back after the optional update, so the ini gets the settings' current place:
    // the new one in normal state, otherwise the place the window opened at, floored at 0 again.
    const Place kept = OpeningPlace();
    const std::string ini = 設定::TessaroIniPath(programFolder_);
    API::Ini_Write(ini, "Preview Window", "PayTop", std::to_string(kept.top));
    API::Ini_Write(ini, "Preview Window", "PayLeft", std::to_string(kept.left));
}

std::array<int, 2> PayoutList::WindowSize(int screenWidth, int screenHeight) {
    // A screen narrower than 12000 twips gets a window 9600 wide, otherwise 12000. A screen
    // shorter than 9000 gets one 6000 tall, otherwise 7000.
    return {screenWidth < 12000 ? 9600 : 12000, screenHeight < 9000 ? 6000 : 7000};
}

std::string PayoutList::yearFolder() const {
    return settings_.OdzDir + std::to_string(Year) + "/";
}

void PayoutList::YearStep(int delta) {
    Year += delta;
    BuildFileList();
}

void PayoutList::BuildFileList() {
    const std::string year = std::to_string(Year);
    std::vector<std::string> entries, keys;
    std::error_code ec;
    // With the error_code overload, a missing year folder gives an empty list instead of throwing.
    for (const auto& e : fs::directory_iterator(yearFolder(), ec)) {
        const std::string name = e.path().filename().string();
        if (!sjis::endsWithNoCase(name, ".pay") || !e.is_regular_file(ec)) continue;
        // The first occurrence of the year splits the name. For "大井20240105.pay" in 2024, the
        // venue is "大井" and the date is "20240105".
        const size_t p = name.find(year);
        // A name must have a venue before its year.
        if (p == std::string::npos || p == 0) continue;
        const std::string venue = name.substr(0, p);
        const std::string date = name.substr(p, name.size() - 4 - p);
        const std::string rank = 受渡::VenueSortRank(venue);
        // Whether the date or the venue rank comes first in the key decides the ordering. entries
        // stays parallel to keys by index.
        keys.push_back(ByVenue ? rank + date : date + rank);
        entries.push_back(name.substr(0, name.size() - 4));
    }
    // Item 0 is always the heading entry, so real files start at 1 and Show rejects 0.
    Items.assign(1, std::string(kPayFirstItem));
    // Sort_Max_Order returns indexes into keys, and each index picks the stem at the same place in
    // entries.
    for (size_t i : Sort_Max_Order(keys)) Items.push_back(entries[i]);
    Item = 0;
}

bool PayoutList::Show(int item) {
    // Item 0, an out-of-range item, or a file deleted since the list was built returns false
    // before Item, Notes or Table change.
    if (item < 1 || item >= static_cast<int>(Items.size())) return false;
    const std::string stem = yearFolder() + Items[static_cast<size_t>(item)];
    std::error_code ec;
    if (!fs::is_regular_file(stem + ".pay", ec)) return false;
    Item = item;
    // Notes is cleared here so that it holds only this file's problems. Pat_PayAll appends its own
    // lines to it.
    Notes.clear();
    const std::vector<records::pPay> races = records::pPay::Pat_PayAll(stem, Notes);
    // Only the first kPayRaces races fit the grid; the rest are dropped, with one note saying how
    // many records there were.
    if (races.size() > static_cast<size_t>(kPayRaces))
        Notes.push_back(Items[static_cast<size_t>(item)] + ".pay: " +
                        std::to_string(races.size()) + " records, races after " +
                        std::to_string(kPayRaces) + " not shown");
    Table.Clear();
    // All 36 rows are always built, every cell at kPayPoints, so a file with fewer races still
    // fills the grid with blank rows.
    for (int row = 0; row < kPayRaces * kPayRowsPerRace; ++row) {
        std::vector<grid::Cell>& cells = Table.AddRow();
        for (grid::Cell& c : cells) c.Points = kPayPoints;
    }
    const int count = std::min(static_cast<int>(races.size()), kPayRaces);
    for (int r = 1; r <= count; ++r) {
        const records::pPay& pay = races[static_cast<size_t>(r - 1)];
        // For example, race 2 covers data rows 4 to 6.
        const int first = kPayRowsPerRace * (r - 1) + 1;  // data row of the race's first row
        grid::DataCell(Table, first, 0)->Text = std::to_string(r);
        for (int i = 1; i <= kPayRowsPerRace; ++i) {
            const int row = first + i - 1;
            // Even races shade every column of their three rows, including the race-number column.
            if (r % 2 == 0)
                for (int c = 0; c < Table.ColumnCount(); ++c)
                    grid::DataCell(Table, row, c)->Back = kPayShade;
            // A damaged record (told in the notes) leaves its rows empty.
            if (!pay.File()) continue;
            for (const PairColumn& p : kPairs) {
                if (i > p.rows) continue;
                // Row i reads slot i + offset, so row 2 of the {17, 7, 3, 3} pair shows slot 5.
                grid::DataCell(Table, row, p.column)->Text = pay.Combo(p.betType, i + p.offset);
                grid::DataCell(Table, row, p.column + 1)->Text =
                    pay.Amount(p.betType, i + p.offset);
            }
            // Each row shows the refund note of its own number, so only notes 1 to 3 appear.
            grid::DataCell(Table, row, kRefundColumn)->Text = pay.Henkan(i);
        }
    }
    Table.Select(0, 0);
    return true;
}

std::string PayoutList::PrintTitle() const {
    // Item 0 or an index outside Items gives "".
    return Item >= 1 && Item < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(Item)]
                                                               : std::string();
}

}  // namespace accounting
