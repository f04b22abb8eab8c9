/*
 * Builds the race window's meeting list and the archive lists. Meeting rows come either from the
 * schedule, improved by each race's card when an odds folder is given, or from the .den files in a
 * folder that match a venue/year/month/day query. In that second case, a row is made only for a
 * race whose .tan file exists and whose card loads. `filesMatching` lists a folder in name order,
 * `takeApart` splits names into venue and date, and `sortKey` orders rows by venue rank and then
 * date, or by date and then venue rank. Archive items are listed from .lzh names, sorted by a
 * column, and the checked ones are extracted by `Archive_ExtractChecked`, which unchecks them.
 */
#include "navigator/analysis/race_lists.h"

#include <fnmatch.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "navigator/analysis/race_card_readers.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/schedule/schedule.h"

namespace race_window {

namespace {

namespace fs = std::filesystem;
using grid::Align;
using grid::Cell;
using grid::Column;

// Font size in points for the meeting-list columns that use the small font.
constexpr double kSmall = 10;

std::string trimmed(std::string_view s) {
    return std::string(sjis::trim(s));
}

// Characters (not bytes) of a UTF-8 text.
size_t characters(std::string_view s) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so "未勝利" counts 3.
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A class shown in the list: full-width when it is short.
std::string shortWide(const std::string& cls) {
    // Example: "C2" (2 characters) is widened; "ｵｰﾌﾟﾝ" (5) is kept as it is.
    return characters(cls) < 4 ? 受渡::Wide(cls) : cls;
}

// The names of the files in a folder that match a pattern ("*", "?").
std::vector<std::string> filesMatching(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    // Any error, including a missing folder, ends the listing quietly with the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) names.push_back(name);
    }
    // Sorted by byte value, so the order does not depend on the order of the folder entries.
    std::sort(names.begin(), names.end());
    return names;
}

std::string twoDigits(int n) {
    return grid::TwoDigits(n);
}

// A file name taken apart: venue, date part (from the year to the "S"
// after it) and the name; false when the name does not hold the year
// after its first character.
struct Dated {
    std::string venue, date, name;
};
bool takeApart(const std::string& name, const std::string& year, Dated& d) {
    // The year is searched from the second character, so the venue is never empty. Example:
    // "大井20081225S11.den" with "2008" gives venue "大井" and date "20081225".
    const size_t at = name.find(year, 1);
    if (year.empty() || at == std::string::npos) return false;
    // Without an "S" after the year, the date runs to the end of the name.
    const size_t s = name.find('S', at);
    d.venue = name.substr(0, at);
    d.date = name.substr(at, s == std::string::npos ? std::string::npos : s - at);
    d.name = name;
    return true;
}

std::string sortKey(const Dated& d, bool byVenue) {
    const std::string rank = 受渡::VenueSortRank(d.venue);
    return byVenue ? rank + d.date : d.date + rank;
}

// The file pattern of venue + year (+ month (+ day)).
std::string datePattern(const CardQuery& q) {
    // An empty venue matches every venue; the day is added only when a month is given. Example:
    // 大井, 2008, month 12, day 0 gives "大井200812".
    std::string p = (q.Venue.empty() ? "*" : q.Venue) + std::to_string(q.Year);
    if (q.Month > 0) {
        p += twoDigits(q.Month);
        if (q.Day > 0) p += twoDigits(q.Day);
    }
    return p;
}

std::string slashed(const std::string& yyyymmdd) {
    // A text that is not 8 characters long is returned unchanged.
    if (yyyymmdd.size() != 8) return yyyymmdd;
    return yyyymmdd.substr(0, 4) + "/" + yyyymmdd.substr(4, 2) + "/" + yyyymmdd.substr(6, 2);
}

// "(木)" for a date yyyymmdd; "" when it is not one.
std::string weekdayText(const std::string& yyyymmdd) {
    static constexpr std::string_view names[7] = {"日", "月", "火", "水", "木", "金", "土"};
    // Anything but eight digits, or an impossible date such as 20080230 (rejected by `ok()`),
    // gives "".
    if (yyyymmdd.size() != 8 ||
        !std::all_of(yyyymmdd.begin(), yyyymmdd.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    using namespace std::chrono;
    const year_month_day ymd{year{std::stoi(yyyymmdd.substr(0, 4))},
                             month{static_cast<unsigned>(std::stoi(yyyymmdd.substr(4, 2)))},
                             day{static_cast<unsigned>(std::stoi(yyyymmdd.substr(6, 2)))}};
    if (!ymd.ok()) return {};
    // `c_encoding` numbers Sunday 0 through Saturday 6, matching the order of `names`.
    return "(" + std::string(names[std::chrono::weekday{sys_days{ymd}}.c_encoding()]) + ")";
}

template <class T>
void sortByKey(std::vector<std::pair<std::string, T>>& rows, bool descending) {
    // Stable, so rows with equal keys keep the name order of `filesMatching`.
    std::stable_sort(rows.begin(), rows.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
}

}  // namespace

const std::vector<std::string>& VenueItems() {
    static const std::vector<std::string> items = {
        "全場", "浦和", "船橋", "大井", "川崎", "宇都宮", "高崎", "北見", "岩見沢",
        "帯広", "札幌", "旭川", "門別", "盛岡", "水沢",   "上山", "金沢", "笠松",
        "名古屋", "中京", "園田", "姫路", "福山", "高知", "佐賀", "荒尾", ""};
    return items;
}

const std::vector<Column>& MeetingColumns() {
    static const std::vector<Column> columns = {
        {"馬場", 800, Align::Center}, {"Ｒ", 400, Align::Center},     {"ｸﾗｽ", 800, Align::Center},
        {"特別名", 2780, Align::Left}, {"距離", 600, Align::Center},  {"頭数", 500, Align::Center},
        {"負担", 700, Align::Center}, {"発走", 620, Align::Center},   {"締切", 800, Align::Center},
        {"開催日", 1200, Align::Center},
    };
    return columns;
}

namespace {

// A meeting-list row with the small font where the list uses it.
std::vector<Cell>& addMeetingRow(Grid& list, std::array<std::string, 10> texts) {
    std::vector<Cell>& row = list.AddRow();
    for (size_t c = 0; c < texts.size(); ++c) {
        row[c].Text = std::move(texts[c]);
        // The venue, class, name, weight, post and status columns take the small font; race,
        // distance, runners and date keep the grid's own.
        if (c == kMlVenue || c == kMlClass || c == kMlName || c == kMlWeight || c == kMlPost ||
            c == kMlStatus)
            row[c].Points = kSmall;
    }
    return row;
}

}  // namespace

std::vector<std::string> ListFromSchedule(const schedule::MeetingSchedule& schedule,
                                          const std::string& oddsFolder, Grid& list) {
    // The meeting titles start with `kMeetingTitle`, and every schedule meeting is added even when
    // none of its races makes a row.
    list.Clear();
    std::vector<std::string> meetings = {std::string(kMeetingTitle)};
    for (int i = 1; i <= schedule.Count(); ++i) {
        const schedule::Meeting& m = schedule.At(i);
        meetings.push_back(m.Key());
        for (int r = 1; r <= 12; ++r) {
            const schedule::ScheduleRace* sr = schedule.Race(i, r);
            // A race missing from the schedule, or with a blank venue or race number, gets no row.
            if (!sr || trimmed(m.venue).empty() || trimmed(sr->number).empty()) continue;
            std::array<std::string, 10> t;
            t[kMlVenue] = trimmed(m.venue);
            t[kMlRace] = std::to_string(r);
            const std::string grade = trimmed(sr->grade);
            t[kMlClass] = shortWide(grade);
            t[kMlName] = trimmed(sr->name);
            t[kMlPost] = sr->postTime;
            t[kMlStatus] = trimmed(sr->saleStatus);
            t[kMlDate] = m.dateSlash;
            // When a card loads, its name, distance, runners and weight replace or fill the
            // schedule texts; its class is used only when the schedule's grade is blank.
            if (!oddsFolder.empty()) {
                analysis::pDen den;
                if (den.Pat_Den(race::RaceStem(oddsFolder, race::RaceName(m.Key(), r)))) {
                    t[kMlName] = den.MenuLabel();
                    t[kMlDistance] = den.Kyori();
                    t[kMlRunners] = trimmed(den.TosuText());
                    t[kMlWeight] = den.Futan();
                    if (grade.empty()) t[kMlClass] = shortWide(den.Class());
                }
            }
            addMeetingRow(list, std::move(t));
        }
    }
    return meetings;
}

CardListing ListFromCards(const CardQuery& q, Grid& list, clock_::TimePoint now,
                          const std::function<void(int, int)>& progress) {
    CardListing out;
    out.Meetings = {std::string(kMeetingTitle)};
    const std::string year = std::to_string(q.Year);
    std::vector<std::pair<std::string, Dated>> rows;
    for (const std::string& name : filesMatching(q.Folder, datePattern(q) + "*.den")) {
        Dated d;
        if (!takeApart(name, year, d)) continue;
        // The 4 bytes of ".den" are dropped, so `name` is the stem the other files of the race
        // share.
        d.name = name.substr(0, name.size() - 4);
        rows.emplace_back(sortKey(d, q.ByVenue), d);
    }
    // With no matching card the list is not cleared and `Found` stays false, so the previous rows
    // remain.
    if (rows.empty()) return out;
    out.Found = true;
    sortByKey(rows, false);
    list.Clear();
    const std::string nowText = clock_::YyyymmddHhmm(now);
    int done = 0;
    for (const auto& [key, d] : rows) {
        // Progress counts every matched file, including those skipped below.
        if (progress) progress(++done, static_cast<int>(rows.size()));
        const std::string stem = q.Folder + d.name;
        std::error_code ec;
        // A race without a .tan file is skipped before its meeting is recorded, so a meeting is
        // listed only once one of its races has one.
        if (!fs::exists(stem + ".tan", ec)) continue;
        // The meeting is the name up to the "S" after the venue: "大井20081225S11" gives
        // "大井20081225".
        const std::string meeting = d.name.substr(0, d.name.find('S', d.venue.size()));
        if (std::find(out.Meetings.begin(), out.Meetings.end(), meeting) == out.Meetings.end())
            out.Meetings.push_back(meeting);
        analysis::pDen den;
        if (!den.Pat_Den(stem)) continue;
        std::array<std::string, 10> t;
        t[kMlVenue] = den.Baba();
        t[kMlRace] = 受渡::NumberText(受渡::LeadingNumber(den.Race()));
        const std::string cls = den.Class();
        // "ｵｰﾌﾟﾝ" stays half-width; every other class is widened.
        t[kMlClass] = cls.find("ｵｰﾌﾟﾝ") != std::string::npos ? cls : 受渡::Wide(cls);
        t[kMlName] = den.MenuLabel();
        t[kMlDistance] = den.Kyori();
        t[kMlRunners] = trimmed(den.TosuText());
        t[kMlWeight] = den.Futan();
        t[kMlPost] = den.Start();
        const std::string post = den.Date8() + den.Hasou();
        // yyyymmdd + hhmm compared as text with the current yyyymmddhhmm: a post time already past
        // gives "締切". A card without a post time always shows "発売".
        t[kMlStatus] = !den.Hasou().empty() && post < nowText ? "締切" : "発売";
        t[kMlDate] = den.NarDate();
        addMeetingRow(list, std::move(t));
    }
    return out;
}

std::string MeetingTooltip(const Grid& list, int row) {
    // Row 0 holds the headings; it and rows past the end give "".
    if (row < 1 || row >= list.Rows()) return {};
    return list.Text(row, kMlVenue) + " " + list.Text(row, kMlRace) + "R " +
           list.Text(row, kMlDate) + " " + list.Text(row, kMlStatus) + " 発走" +
           list.Text(row, kMlPost);
}

std::vector<ArchiveItem> ListArchives(const std::string& archiveFolder, const CardQuery& q) {
    std::string pattern = (q.Venue.empty() ? "*" : q.Venue) + std::to_string(q.Year);
    // A day counts only with a month; a full date matches one archive name exactly, otherwise the
    // rest is a wildcard.
    if (q.Month > 0 && q.Day > 0)
        pattern += twoDigits(q.Month) + twoDigits(q.Day) + "S.lzh";
    else if (q.Month > 0)
        pattern += twoDigits(q.Month) + "*S.lzh";
    else
        pattern += "*S.lzh";
    std::vector<std::pair<std::string, ArchiveItem>> rows;
    for (const std::string& name : filesMatching(archiveFolder, pattern)) {
        Dated d;
        if (!takeApart(name, std::to_string(q.Year), d)) continue;
        rows.emplace_back(sortKey(d, q.ByVenue),
                          ArchiveItem{d.venue, slashed(d.date), weekdayText(d.date), name, false});
    }
    // Descending, so the latest keys come first.
    sortByKey(rows, true);
    std::vector<ArchiveItem> items;
    for (auto& r : rows) items.push_back(std::move(r.second));
    return items;
}

std::vector<ArchiveItem> ListAllArchives(const std::string& archiveFolder) {
    std::vector<std::pair<std::string, ArchiveItem>> rows;
    for (const std::string& name : filesMatching(archiveFolder, "*S.lzh")) {
        // The "S" is searched from the second character; the key runs up to and including it, and
        // the venue is the text before its first digit ("" when it has no digit).
        const size_t s = name.find('S', 1);
        if (s == std::string::npos) continue;
        const std::string key = name.substr(0, s + 1);
        const size_t digits = key.find_first_of("0123456789");
        rows.emplace_back(key, ArchiveItem{key.substr(0, digits == std::string::npos ? 0 : digits),
                                           key, "", name, false});
    }
    sortByKey(rows, true);
    std::vector<ArchiveItem> items;
    for (auto& r : rows) items.push_back(std::move(r.second));
    return items;
}

void SortArchives(std::vector<ArchiveItem>& items, int column) {
    // Column 0 sorts by venue, 1 by date, 2 by weekday, and any other by file name; the sort is
    // stable.
    auto field = [column](const ArchiveItem& i) -> const std::string& {
        switch (column) {
            case 0: return i.Venue;
            case 1: return i.Date;
            case 2: return i.Weekday;
            default: return i.File;
        }
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const ArchiveItem& a, const ArchiveItem& b) { return field(a) < field(b); });
}

オッズ保存::Report Archive_ExtractChecked(const オッズ保存::Context& ctx,
                                         std::vector<ArchiveItem>& items, int destination,
                                         const std::function<void(int, int)>& progress) {
    オッズ保存::Report rep;
    rep.ok = true;
    // When preparation fails nothing is extracted and the report carries only the error.
    if (!オッズ保存::Archive_Prepare(ctx)) {
        rep.ok = false;
        rep.errors.push_back("圧縮保存の準備ができません");
        return rep;
    }
    // An empty list returns a successful report before the temporary folder is touched.
    if (items.empty()) return rep;
    // Destination 0 clears the temporary folder before the first extraction.
    if (destination == 0) オッズ保存::Archive_ClearTmp(ctx);
    int done = 0;
    for (ArchiveItem& item : items) {
        // Progress counts unchecked items too, so it runs to the full list size.
        if (progress) progress(++done, static_cast<int>(items.size()));
        if (!item.Checked) continue;
        const オッズ保存::Report one = オッズ保存::Archive_Extract(ctx, item.File, destination);
        rep.done.insert(rep.done.end(), one.done.begin(), one.done.end());
        rep.kept.insert(rep.kept.end(), one.kept.begin(), one.kept.end());
        // Each error is prefixed with its archive's file name so the combined report shows its
        // source.
        for (const std::string& e : one.errors) rep.errors.push_back(item.File + ": " + e);
        // Unchecked after the attempt even when the extraction reported errors.
        item.Checked = false;
    }
    // Success only when no item reported an error.
    rep.ok = rep.errors.empty();
    return rep;
}

bool HoldsOdds(const std::string& folder) {
    // True as soon as the folder holds at least one .tan file.
    return !filesMatching(folder, "*.tan").empty();
}

}  // namespace race_window
