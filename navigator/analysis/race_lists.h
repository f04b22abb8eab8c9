#pragma once
// The race window's lists: the meeting list (the day's races from the
// meeting schedule, or the races of saved race cards), the meeting chooser
// built with it, and the archive list of packed meetings.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/grid_table.h"
#include "shared/archive/archive.h"
#include "shared/race/clock.h"

namespace schedule {
class MeetingSchedule;
}

namespace race_window {

using grid::Grid;

// The title item of the meeting chooser.
inline constexpr std::string_view kMeetingTitle = "開催馬場";
inline constexpr std::string_view kNotFound = "指定ファイルが見つかりません";

// The venue chooser: "全場", the venues, and an empty item.
const std::vector<std::string>& VenueItems();

// The meeting list ("開催"): 10 columns.
enum MeetingColumn : int {
    kMlVenue = 0, kMlRace, kMlClass, kMlName, kMlDistance, kMlRunners, kMlWeight, kMlPost,
    kMlStatus, kMlDate
};
const std::vector<grid::Column>& MeetingColumns();

// Rebuilds the meeting list from the schedule and returns the meeting
// chooser's items (title first, then every meeting's MeetingKey). A race
// whose race card is saved in the odds folder shows the card's title,
// distance, runners and weight rule.
std::vector<std::string> ListFromSchedule(const schedule::MeetingSchedule& schedule,
                                          const std::string& oddsFolder, Grid& list);

// Which saved race cards to list.
struct CardQuery {
    std::string Folder;  // where the race files lie (with "/")
    int Year = 0;
    int Month = 0;       // 0: any
    int Day = 0;         // 0: any (also when no month is given)
    std::string Venue;   // "": every venue
    bool ByVenue = false;  // order by venue, then date ("馬場別"); else date, then venue
};

struct CardListing {
    bool Found = false;                  // some race card matched
    std::vector<std::string> Meetings;   // chooser items, title first
    std::string Error;                   // a failure while listing
};

// Lists the race cards of a folder whose odds (".tan") are there too, in
// the query's order. The list is rebuilt only when a card matched.
CardListing ListFromCards(const CardQuery& query, Grid& list, clock_::TimePoint now,
                          const std::function<void(int, int)>& progress = {});

// The tooltip of a meeting-list row: "大井 11R 2008/12/25 発売 発走20:10".
std::string MeetingTooltip(const Grid& list, int row);

// One archive of the archive list ("過去").
struct ArchiveItem {
    std::string Venue, Date, Weekday, File;
    bool Checked = false;
};
inline constexpr std::string_view kArchiveHeads[4] = {"馬場", "開催日", "曜日", "ファイル"};
inline constexpr int kArchiveWidths[4] = {1000, 1500, 600, 2000};

// The archives of the archive folder for a year (and month, and day when
// both are given) at a venue ("" every venue), newest first in the order.
std::vector<ArchiveItem> ListArchives(const std::string& archiveFolder, const CardQuery& query);
// Every archive of the folder, by venue, newest first within a venue.
std::vector<ArchiveItem> ListAllArchives(const std::string& archiveFolder);
// Sorts the list by column 0..3, ascending.
void SortArchives(std::vector<ArchiveItem>& items, int column);

// Unpacks every ticked archive (destination 0 the viewing folder, which is
// emptied first; 1 the odds folder) and unticks it.
オッズ保存::Report Archive_ExtractChecked(const オッズ保存::Context& ctx,
                                         std::vector<ArchiveItem>& items, int destination,
                                         const std::function<void(int, int)>& progress = {});

// True when the folder holds an odds file of win/place (".tan").
bool HoldsOdds(const std::string& folder);

}  // namespace race_window
