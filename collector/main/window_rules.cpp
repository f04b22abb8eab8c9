/*
 * Builds the texts and applies the rules that the main window displays: list items, captions, the
 * check rule of the "all" lists, presses on the paddock grid, tooltips, and rebuilding the paddock
 * table. Paddock cells are addressed as (meeting, race, kind), with meetings counted from 1, races
 * 1..kRaces and kinds 1..kKinds. On the grid, a column is a race and a row is a kind. Every
 * function here works on what it is given and keeps no state of its own.
 */
#include "collector/main/window_rules.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "shared/race/folders.h"
#include "shared/settings/browser_mode.h"
#include "shared/race/text.h"
#include "shared/race/width.h"

namespace collector {

namespace {

std::string two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Checks that a cell lies inside table t, so that RefreshPaddock never reads past the old table's
// meeting count.
bool validCell(int meeting, int race, int kind, const PaddockTable& t) {
    return meeting >= 1 && meeting <= t.Meetings() && race >= 1 && race <= PaddockTable::kRaces &&
           kind >= 1 && kind <= PaddockTable::kKinds;
}

// A local date-time of a file's last write; false when there is no file.
bool fileTime(const std::string& path, std::tm& tm) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const time_t t = st.st_mtim.tv_sec;
    return ::localtime_r(&t, &tm) != nullptr;
}

}  // namespace

std::vector<std::string> IntervalItems() {
    std::vector<std::string> items;
    // i runs from 0 to 24, giving 0 to 120 minutes in steps of 5. For example, i = 1 gives "5"
    // padded on the left to 3 bytes, then " 分".
    for (int i = 0; i <= 24; ++i)
        items.push_back(受渡::Sjis_PadLeft(std::to_string(5 * i), 3) + " 分");
    return items;
}

std::vector<std::string> BeforePostItems() {
    std::vector<std::string> items;
    for (int i = 0; i <= 30; ++i)
        items.push_back(受渡::Sjis_PadLeft(std::to_string(i), 2) + "分前");
    return items;
}

std::vector<std::string> HourItems() {
    std::vector<std::string> items;
    // Hours run from kFirstHour (10) to 21 inclusive, which is 12 items.
    for (int h = kFirstHour; h <= 21; ++h) items.push_back(two(h));
    return items;
}

std::vector<std::string> MinuteItems() {
    std::vector<std::string> items;
    // Minutes run 00, 05 … 55, which is 12 items.
    for (int m = 0; m <= 55; m += 5) items.push_back(two(m));
    return items;
}

std::vector<std::string> MeetingListItems(const schedule::MeetingSchedule& meetings) {
    std::vector<std::string> items = {kAllMeetings};
    // The "all" item sits at index 0, so list index i is meeting i of the schedule.
    for (int i = 1; i <= meetings.Count(); ++i)
        items.push_back(meetings.At(i).venue + meetings.At(i).dayOfMeeting + "日");
    return items;
}

std::vector<std::string> RaceListItems() {
    std::vector<std::string> items = {kAllRaces};
    for (int r = 1; r <= 12; ++r) items.push_back(two(r) + "R");
    return items;
}

std::vector<std::string> CountChooserItems() {
    std::vector<std::string> items = {kCountChooserHead};
    for (int i = 1; i <= 8; ++i) items.push_back("開催 (" + 受渡::Wide(std::to_string(i)) + ")");
    return items;
}

std::vector<std::string> MeetingChooserItems(const schedule::MeetingSchedule& meetings, int slots,
                                             bool bySchedule) {
    std::vector<std::string> items = {kMeetingChooserHead};
    for (int i = 1; i <= slots; ++i) {
        if (bySchedule && i <= meetings.Count())
            items.push_back(MeetingChooserLabel(meetings.At(i)));
        else
            items.push_back("開催  (" + 受渡::Wide(std::to_string(i)) + ")");
    }
    return items;
}

void CheckListItem(std::vector<bool>& checks, size_t index, bool checked) {
    // An index outside the list is ignored.
    if (index >= checks.size()) return;
    checks[index] = checked;
    // Unchecking only clears that one item; the other items keep their state.
    if (!checked) return;
    if (index == 0) {
        for (size_t i = 1; i < checks.size(); ++i) checks[i] = false;
    } else {
        checks[0] = false;
    }
}

// A column is a race and a row is a kind, so a cell is addressed as (meeting, column, row). Column
// 0 holds the kind names and row 0 holds the race numbers.
bool PaddockPress(PaddockTable& t, int meeting, int row, int column, bool left) {
    if (meeting < 1 || meeting > t.Meetings()) return false;
    if (row < 0 || row > PaddockTable::kKinds || column < 0 || column > PaddockTable::kRaces)
        return false;
    if (row == 0 && column == 0) return false;
    // mark is "○" for the left button and empty for the right. Header presses therefore fill cells
    // or empty them.
    const std::string mark = left ? std::string(kCollect) : std::string();
    bool changed = false;
    auto set = [&](int race, int kind) {
        const std::string& cell = t.Cell(meeting, race, kind);
        // "×" cells and cells that already hold the mark are skipped, so changed becomes true only
        // when a cell really differs.
        if (cell == kNotOffered || cell == mark) return;
        t.SetCell(meeting, race, kind, mark);
        changed = true;
    };
    if (row == 0) {
        for (int k = 1; k <= PaddockTable::kKinds; ++k) set(column, k);
    } else if (column == 0) {
        for (int r = 1; r <= PaddockTable::kRaces; ++r) set(r, row);
    } else if (left) {
        const std::string& cell = t.Cell(meeting, column, row);
        if (cell == kCollect) {
            t.SetCell(meeting, column, row, "");
            changed = true;
        } else if (cell.empty() || cell == kNotFinal) {
            t.SetCell(meeting, column, row, kCollect);
            changed = true;
        }
    }
    return changed;
}

void PaddockSetAll(PaddockTable& t, int meeting, bool select) {
    for (int m = 1; m <= t.Meetings(); ++m) {
        // Meeting 0 means every meeting. Any other number limits the change to that one meeting.
        if (meeting != 0 && m != meeting) continue;
        for (int r = 1; r <= PaddockTable::kRaces; ++r)
            for (int k = 1; k <= PaddockTable::kKinds; ++k)
                if (t.Cell(m, r, k) != kNotOffered)
                    t.SetCell(m, r, k, select ? kCollect : std::string_view());
    }
}

std::string PaddockTip(const schedule::Meeting& meeting, int row, int column) {
    if (row < 1 || row > PaddockTable::kKinds || column < 1 || column > PaddockTable::kRaces)
        return "";
    // The column indexes races directly, from 1 to 12.
    const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(column)];
    if (!race.Exists()) return "";
    // The row (1..9) selects the kind name through kPaddockRows[row − 1].
    return meeting.venue + " " + 受渡::Wide(std::to_string(column)) + "Ｒ " + race.headCount +
           "頭 " + kPaddockRows[static_cast<size_t>(row - 1)] + " 発走" + 受渡::Wide(race.postTime);
}

void RefreshPaddock(PaddockTable& table, int meetings, const std::array<bool, 10>& checked) {
    PaddockTable next;
    // A fresh table is built and then filled cell by cell. Only the cells written below carry
    // content over from the old table.
    next.Rebuild(meetings, {}, true);
    for (int m = 1; m <= meetings; ++m)
        for (int r = 1; r <= PaddockTable::kRaces; ++r)
            for (int k = 1; k <= PaddockTable::kKinds; ++k) {
                const std::string cell =
                    validCell(m, r, k, table) ? table.Cell(m, r, k) : std::string(kCollect);
                // A cell survives when the flag at its kind's index is on, or when it is "×". Any
                // other cell is emptied.
                const bool keep = checked[static_cast<size_t>(k)] || cell == kNotOffered;
                next.SetCell(m, r, k, keep ? cell : std::string());
            }
    table = std::move(next);
}

std::string BrowserModeLabel(const std::optional<std::string>& stored) {
    return 設定::BrowserModeLabel(stored);
}

FolderState OddsFolderState(const std::string& folder) {
    if (folder.empty()) return FolderState::NotSet;
    // An empty path is NotSet even though it is not a folder.
    return Directory作成::IsFolder(folder) ? FolderState::Present : FolderState::Missing;
}

std::string CreateFolderQuestion(const std::string& folder) {
    return std::string(kCreateFolder) + "\n" + folder + "\n" + kFolderNotFound;
}

std::string VersionText(std::string_view version, const std::string& programFile,
                        const std::string& oddsFolder, const std::string& archiveFolder,
                        const schedule::MeetingSchedule& meetings) {
    std::string fileDate;
    std::tm tm{};
    // When the program file is missing, the date after "FileDate" stays empty.
    if (fileTime(programFile, tm)) {
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
        fileDate = buf;
    }
    std::string text = "ver " + std::string(version) + " FileDate " + fileDate + "\n\n" +
                       "オッズ保存先　" + oddsFolder + "\n" + "圧縮保存先　  " + archiveFolder +
                       "\n";
    for (int i = 1; i <= meetings.Count(); ++i) {
        const schedule::Meeting& m = meetings.At(i);
        text += "\n" + m.venue + " " + m.round + "回 " + m.dayOfMeeting + "日 " + m.dateSlash;
    }
    return text;
}

std::string DeleteCardsCaption(bool today, const std::string& scheduleFile, clock_::TimePoint now) {
    std::string date;
    if (today) {
        const std::string d = clock_::Yyyymmdd(now);
        // The eight-digit date is cut to its last six digits and split with slashes, giving
        // yy/mm/dd.
        date = d.substr(2, 2) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2);
    } else {
        std::tm tm{};
        // When the schedule file is missing, the caption carries no date.
        if (fileTime(scheduleFile, tm))
            date = two(tm.tm_year % 100) + "/" + two(tm.tm_mon + 1) + "/" + two(tm.tm_mday);
    }
    return std::string("出馬表の削除（") + (today ? "本日" : "開催") + date + "）";
}

std::string MainTitle(std::string_view version) {
    return std::string("Quorin ver ") + std::string(version);
}

}  // namespace collector
