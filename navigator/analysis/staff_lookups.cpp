/*
 * Connects the race window's staff and watched-horse commands to StaffTables and WatchList. Each
 * override forwards to the tables, copies the returned rows into the window's grids and returns
 * the tab to show, or -1 for none. FillEntries and FillJockeys clear a grid, rebuild it row by row
 * with its font sizes and colours, and select the first row when there is one. Messages go out
 * through the optional Talk callbacks, so an unset callback drops its message. The Progress object
 * is held by reference and passed to every long load.
 */
#include "navigator/analysis/staff_lookups.h"

#include <algorithm>
#include <filesystem>

#include "navigator/analysis/race_load.h"
#include "navigator/analysis/racedb_file.h"

namespace race_window {

namespace {

bool isSmallFont(int column) {
    const auto& small = スタッフ::kSmallFontColumns;
    // True for the columns listed in kSmallFontColumns.
    return std::find(small.begin(), small.end(), column) != small.end();
}

}  // namespace

void FillEntries(Grid& grid, const std::vector<スタッフ::GridRow>& rows) {
    grid.Clear();
    for (const スタッフ::GridRow& row : rows) {
        std::vector<grid::Cell>& cells = grid.AddRow();
        // Only columns that both the grid and the row have are written. A narrower grid drops the
        // rest, and the colour cells below are set only when they exist.
        const int n = std::min(grid.ColumnCount(), スタッフ::kGridColumns);
        for (int c = 0; c < n; ++c) {
            grid::Cell& cell = cells[static_cast<size_t>(c)];
            cell.Text = row.cells[static_cast<size_t>(c)];
            if (isSmallFont(c)) cell.Points = スタッフ::kSmallFontPoints;
        }
        // An empty shade leaves the cell without a background colour.
        if (n > 9) cells[9].Back = row.popularityShade;
        if (n > 10) cells[10].Back = row.finishShade;
        if (n > 16) cells[16].Fore = row.changeText;
    }
    // Selects row 1, column 0, and only when a row exists.
    if (!rows.empty()) grid.Select(1, 0);
}

void FillJockeys(Grid& grid, const std::vector<スタッフ::JockeyRow>& rows) {
    grid.Clear();
    for (const スタッフ::JockeyRow& row : rows) {
        std::vector<grid::Cell>& cells = grid.AddRow();
        cells[0].Text = row.number;
        cells[1].Text = row.name;
        cells[1].Points = スタッフ::kJockeyNamePoints;
        cells[2].Text = std::to_string(row.rides);
    }
    if (!rows.empty()) grid.Select(1, 0);
}

StaffLookups::StaffLookups(std::string programFolder, std::string oddsFolder, int currentYear,
                           スタッフ::Progress& progress, Talk talk)
    : tables_(std::move(programFolder), std::move(oddsFolder), currentYear),
      progress_(progress),
      talk_(std::move(talk)) {}

void StaffLookups::Staff_LoadMeeting(const std::vector<std::string>& meetings,
                                     StaffGrids& grids) {
    tables_.SetMeetings(meetings);
    tables_.Staff_LoadMeeting(progress_);
    // The jockey table grid is refilled after every meeting load.
    FillJockeys(grids.JockeyTable, tables_.Jockeys());
}

void StaffLookups::Staff_LoadPast(std::string_view fromYear, bool throughThisYear,
                                  StaffGrids& grids) {
    // The past entries stay inside the tables; no grid changes here.
    tables_.Staff_LoadPast(fromYear, throughThisYear, progress_);
    (void)grids;
}

void StaffLookups::Staff_MakeData(int year) {
    const std::string file = スタッフ::DbFile(tables_.ProgramFolder(), year);
    std::error_code ec;
    // An existing year file is rebuilt only when Ask answers yes. With no Ask callback the file is
    // kept and nothing is made.
    if (std::filesystem::exists(file, ec) &&
        !(talk_.Ask && talk_.Ask(スタッフ::OverwriteQuestion(year))))
        return;
    const スタッフ::MakeResult made = tables_.Staff_MakeData(year, progress_);
    // A written file reports through Info and a failure through Error. An empty message is not
    // shown.
    if (!made.message.empty()) {
        if (made.written) {
            if (talk_.Info) talk_.Info(made.message);
        } else if (talk_.Error) {
            talk_.Error(made.message);
        }
    }
}

int StaffLookups::show(const スタッフ::Lookup& found, StaffGrids& grids) {
    // Jockey look-ups fill the jockey entry grid and all others the horse grid. The returned tab
    // index matches the grid that was filled.
    if (found.grid == スタッフ::Grid::Jockey) {
        FillEntries(grids.JockeyEntries, found.rows);
        return オッズ読込::kJockeyTab;
    }
    FillEntries(grids.HorseEntries, found.rows);
    return オッズ読込::kHorseTab;
}

int StaffLookups::Staff_Jockey(std::string_view name, StaffGrids& grids) {
    // Records whether the day's entries existed, because Staff_Jockey builds them when they are
    // empty.
    const bool built = !tables_.DayEntries().empty();
    const スタッフ::Lookup found = tables_.Staff_Jockey(name, progress_);
    // Building the day's entries on the way also fills the jockey table.
    if (!built && !tables_.DayEntries().empty()) FillJockeys(grids.JockeyTable, tables_.Jockeys());
    return show(found, grids);
}

int StaffLookups::Staff_PastJockey(std::string_view name, std::string_view fromYear,
                                   bool throughThisYear, StaffGrids& grids) {
    return show(tables_.Staff_PastJockey(name, fromYear, throughThisYear, progress_), grids);
}

int StaffLookups::Staff_PastHorse(std::string_view name, std::string_view fromYear,
                                  bool throughThisYear, StaffGrids& grids) {
    return show(tables_.Staff_PastHorse(name, fromYear, throughThisYear, progress_), grids);
}

int StaffLookups::Watch_Op(int op, std::string_view name, std::string_view comment,
                           WatchTab& tab, StaffGrids& grids) {
    // The ticks are the window's; the list needs them before "削除".
    for (size_t i = 0; i < tab.Items.size() && i < static_cast<size_t>(watch_.Count()); ++i)
        watch_.SetTicked(static_cast<int>(i) + 1, tab.Items[i].Ticked);
    const 注目馬::OpResult r = 注目馬::Watch_Op(watch_, op, name, comment, tab.Index,
                                               注目馬::WatchFile(tables_.ProgramFolder()));
    // After a change, the tab's items are replaced from the list. An index past the new end resets
    // to 0 with its label.
    if (r.redraw) {
        tab.Items.clear();
        for (const 注目馬::WatchItem& item : watch_.Items())
            tab.Items.push_back({item.name, item.comment, item.ticked});
        if (tab.Index > watch_.Count()) {
            tab.Index = 0;
            tab.IndexLabel = 注目馬::IndexLabel(0);
        }
    }
    if (r.fillBoxes) {
        tab.NameBox = r.name;
        tab.CommentBox = r.comment;
    }
    if (!r.message.empty()) {
        if (r.saveFailed) {
            if (talk_.Error) talk_.Error(r.message);
        } else if (talk_.Info) {
            talk_.Info(r.message);
        }
    }
    // -1 tells the window not to switch tabs.
    if (!r.search) return -1;
    // The comment box shows the searching text during the search, then empty text on a match or
    // the not-running text.
    tab.CommentBox = std::string(スタッフ::kSearching);
    const スタッフ::Lookup found = tables_.Watch_Search(r.searchName, progress_);
    tab.CommentBox = std::string(スタッフ::SearchComment(found));
    const int shown = show(found, grids);
    // An empty result returns -1, although the horse grid has already been cleared.
    return found.rows.empty() ? -1 : shown;
}

}  // namespace race_window
