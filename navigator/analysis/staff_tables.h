#pragma once
// The tables behind the race window's staff tabs: the day's entries of the
// meetings it lists (with the jockey table) and the past entries of the
// race database, built on demand, and the look-ups that fill its two entry
// grids. The race window holds one and shows what the calls return.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/racedb_file.h"
#include "navigator/analysis/staff_entries.h"

namespace スタッフ {

// Which entry grid a look-up fills and which tab to show afterwards.
enum class Grid { Jockey, Horse };  // tab "騎手", tab "競走馬"

struct Lookup {
    Grid grid = Grid::Jockey;
    std::vector<GridRow> rows;
};

class StaffTables {
  public:
    // `programFolder` holds "DATA/"; `oddsFolder` the year folders;
    // `currentYear` is the year of today (past look-ups).
    StaffTables(std::string programFolder, std::string oddsFolder, int currentYear)
        : program_(std::move(programFolder)), odds_(std::move(oddsFolder)), year_(currentYear) {}

    // The meetings of the race window's meeting chooser (MeetingKeys,
    // without its title item).
    void SetMeetings(std::vector<std::string> meetingKeys) { meetings_ = std::move(meetingKeys); }
    const std::vector<std::string>& Meetings() const { return meetings_; }

    // "開催スタッフデータ読込": rebuilds the day's entries and the jockey
    // table from the listed meetings; does nothing without a meeting.
    void Staff_LoadMeeting(Progress& progress);
    const std::vector<StaffEntry>& DayEntries() const { return day_; }
    const std::vector<JockeyRow>& Jockeys() const { return jockeys_; }

    // The day's rides of a jockey (tab "騎手"); builds the day's entries
    // first when there are none. Nothing for a blank name.
    Lookup Staff_Jockey(std::string_view name, Progress& progress);
    // Past rides of a jockey / past races of a horse, from the year files
    // `fromText` and `through` name (see PastYears). The past entries are
    // kept and reused while the same years are asked for.
    Lookup Staff_PastJockey(std::string_view name, std::string_view fromText, bool through,
                            Progress& progress);
    Lookup Staff_PastHorse(std::string_view name, std::string_view fromText, bool through,
                           Progress& progress);
    const std::vector<StaffEntry>& PastEntries() const { return past_; }
    // "過去スタッフデータ読込": reads the past entries of those years (kept
    // while the same years are asked for).
    void Staff_LoadPast(std::string_view fromText, bool through, Progress& progress) {
        ensurePast(fromText, through, progress);
    }

    // The horse among the day's entries (tab "競走馬").
    Lookup Watch_Search(std::string_view horseName, Progress& progress);

    // "データ作成" for a year (ask OverwriteQuestion first when
    // `DbFile(programFolder, year)` exists).
    MakeResult Staff_MakeData(int year, Progress& progress) const {
        return スタッフ::Staff_MakeData(program_, odds_, year, progress);
    }
    const std::string& ProgramFolder() const { return program_; }

    // Forgets both tables (the race window closes).
    void Clear();

  private:
    void ensurePast(std::string_view fromText, bool through, Progress& progress);

    std::string program_, odds_;
    int year_;
    std::vector<std::string> meetings_;
    std::vector<StaffEntry> day_, past_;
    std::vector<JockeyRow> jockeys_;
    std::optional<YearRange> pastYears_;
};

// What the comment box shows after a search of the day's entries: "" when
// something matched, "出走していません。" otherwise; and while searching.
inline constexpr std::string_view kSearching = "検索中。。。";
inline constexpr std::string_view kNotRunning = "出走していません。";
inline std::string_view SearchComment(const Lookup& found) {
    return found.rows.empty() ? kNotRunning : std::string_view();
}

}  // namespace スタッフ
