/*
 * Builds one StaffEntry per runner from a race's card, win odds and result files. It orders the
 * entries by race key or by jockey, folds jockey-sorted entries into a numbered jockey table, and
 * turns entries into grid rows with colours. RaceFiles::Load must succeed before DayEntries reads
 * the files. The odds and result readers are used only when their file is present, so their fields
 * stay blank otherwise. Both sorts run the sort module's selection sort over a two-column table of
 * key and original position, then move the entries into the new order.
 */
#include "navigator/analysis/staff_entries.h"

#include <cstdio>
#include <unordered_map>

#include "shared/race/cp932.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/sort/sort.h"

namespace スタッフ {
namespace {

// Returns an owning copy of the text with the sjis trim applied.
std::string trimmed(std::string_view s) { return std::string(sjis::trim(s)); }

std::string twoDigits(int n) {
    // A negative number prints as "00", and only the last two digits are kept: 7 gives "07" and
    // 123 gives "23".
    const int v = n < 0 ? 0 : n % 100;
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

// Truncates the leading numeric value of the text to an int.
int number(std::string_view text) { return static_cast<int>(受渡::LeadingNumber(text)); }

// Orders `entries` by the key `keyOf` gives, descending, with the sort
// module's selection sort over (key, position).
template <class KeyOf>
void sortDescending(std::vector<StaffEntry>& entries, KeyOf keyOf) {
    const long n = static_cast<long>(entries.size());
    // Fewer than two entries are already in order.
    if (n < 2) return;
    // Rows 1..n are 1-based: column 1 holds the key and column 2 the entry's zero-based position.
    SortRows table(2, n);
    for (long i = 1; i <= n; ++i) {
        table(i, 1) = keyOf(entries[static_cast<size_t>(i - 1)]);
        table(i, 2) = static_cast<double>(i - 1);
    }
    // Reorders the rows by column 1, largest first, and carries column 2 along with each row.
    Sort().Sort_Max_Preserve(table, static_cast<int32_t>(n), 1, 2);
    std::vector<StaffEntry> sorted;
    sorted.reserve(entries.size());
    // Column 2 holds each row's old position as a double, and the entry is moved out of that
    // position into the new order.
    for (long i = 1; i <= n; ++i)
        sorted.push_back(std::move(
            entries[static_cast<size_t>(std::get<double>(table(i, 2)))]));
    entries = std::move(sorted);
}

}  // namespace

bool RaceFiles::Load(const std::string& stem) {
    // Only a missing or unreadable race card fails. Odds and result files may be absent.
    if (!den.Pat_Den(stem)) return false;
    tan.Pat_Tan(stem);
    // Popularity ranks are computed only when the odds file was read, so RankTan has values to
    // return.
    if (tan.File()) tan.Odds_Ninki();
    sei.Pat_Sei(stem);
    return true;
}

int RaceFiles::RaceNo() const { return number(den.Race()); }

std::string RaceFiles::Key() const {
    // Race 1 adds "11" and race 12 adds "00". In the descending sort, each date and venue
    // therefore lists race 1 first and race 12 last.
    return den.Date8() + 受渡::VenueSortRank(den.Baba()) + twoDigits(12 - RaceNo());
}

int RaceFiles::ResultRow(int uma) const {
    // With no result file, no horse has a row.
    if (!sei.File()) return 0;
    for (int r = 1; r <= records::sei::kRows; ++r)
        if (number(sei.UmaNo(r)) == uma && uma > 0) return r;
    return 0;
}

std::vector<StaffEntry> DayEntries(const RaceFiles& race) {
    const analysis::pDen& d = race.den;
    // What every runner of the race shares, worked out once.
    StaffEntry common;
    common.venue = d.Baba();
    common.date = d.Date8();
    common.race = std::to_string(race.RaceNo());
    common.runners = std::to_string(d.Tosu());
    common.postTime = d.Hasou();
    common.breed = d.Sara();
    common.raceName = d.MenuLabel();
    common.raceClass = d.Class();
    // A class containing that half-width text keeps its stored form. Any other class is converted
    // with Wide.
    if (common.raceClass.find("ｵｰﾌﾟﾝ") == std::string::npos)
        common.raceClass = 受渡::Wide(common.raceClass);
    common.surface = d.Turf();
    common.distance = d.Kyori();
    common.key = race.Key();
    // The odds snapshot time is read once and shared by every runner.
    const std::string oddsTime = race.tan.File() ? race.tan.GetOdds() : std::string();

    std::vector<StaffEntry> entries;
    entries.reserve(static_cast<size_t>(d.Tosu()));
    for (int uma = 1; uma <= d.Tosu(); ++uma) {
        // Each entry starts as a copy of the shared race fields, and the horse's own fields are
        // then added.
        StaffEntry& e = entries.emplace_back(common);
        e.bracket = d.Wak(uma);
        e.horseNo = trimmed(d.Uma(uma));
        e.horseName = d.Bamei(uma);
        e.bodyWeight = d.Batai(uma);
        e.carried = d.Juryo(uma);
        e.jockey = d.Kisi(uma);
        e.apprentice = d.Minarai(uma);
        e.weightChange = d.Zogen(uma);
        // Without an odds file, win odds, popularity and odds time stay empty.
        if (race.tan.File()) {
            e.winOdds = trimmed(race.tan.Tan(uma));
            e.popularity = std::to_string(race.tan.RankTan(uma));
            e.oddsTime = oddsTime;
        }
        // A row of 0 means the result does not list the horse, so the finish fields stay blank.
        if (const int row = race.ResultRow(uma)) {
            // The winner's entry names the runner-up (row 1 gives 2); every other entry names the
            // winner (row 5 gives 1).
            const int other = RaceFiles::OtherRow(row);
            e.finish = std::to_string(number(race.sei.Chakujun(row)));
            e.margin = trimmed(race.sei.Chakusa(row));
            e.otherHorse = trimmed(受渡::Narrow(race.sei.Bamei(other)));
            e.otherMargin = trimmed(race.sei.Chakusa(other));
        }
    }
    return entries;
}

void SortByKey(std::vector<StaffEntry>& entries) {
    sortDescending(entries, [](const StaffEntry& e) { return e.key; });
}

void SortByJockey(std::vector<StaffEntry>& entries) {
    // Few jockeys ride many races: each name is converted once.
    std::unordered_map<std::string, std::string> bytes;
    sortDescending(entries, [&](const StaffEntry& e) {
        auto it = bytes.find(e.jockey);
        // The key is the CP932 form of the UTF-8 name, so the order follows Shift-JIS bytes. The
        // cache is keyed by the UTF-8 name.
        if (it == bytes.end()) it = bytes.emplace(e.jockey, cp932::fromUtf8(e.jockey)).first;
        return it->second;
    });
}

std::vector<JockeyRow> JockeyTable(const std::vector<StaffEntry>& byJockey) {
    std::vector<JockeyRow> rows;
    for (const StaffEntry& e : byJockey) {
        // All rides of a jockey are adjacent only when the input is sorted by jockey. Unsorted
        // input would split a jockey across several rows.
        if (!rows.empty() && rows.back().name == e.jockey) {
            ++rows.back().rides;
            continue;
        }
        char no[16];
        // Zero-padded to three digits, so the first jockey is "001". Past 999 the number simply
        // grows wider.
        std::snprintf(no, sizeof no, "%03zu", rows.size() + 1);
        rows.push_back({no, e.jockey, 1});
    }
    return rows;
}

std::optional<analysis::Colour> PlaceShade(std::string_view value) {
    const std::string t = trimmed(value);
    // The value is compared after trimming, so " 1" matches but "01" does not.
    if (t == "1") return kShade1;
    if (t == "2") return kShade2;
    if (t == "3") return kShade3;
    return std::nullopt;
}

std::optional<analysis::Colour> ChangeColour(std::string_view value) {
    const std::string t = trimmed(value);
    // Text without a digit gets no colour, so a blank or a mark is never read as 0.
    if (t.empty() || t.find_first_of("0123456789") == std::string::npos) return std::nullopt;
    const double v = 受渡::LeadingNumber(t);
    // A change of 12 is blue, -14 is red, and anything from -9 to 9 or beyond 99 gets no colour.
    if (v >= -99 && v <= -10) return kRed;
    if (v >= 10 && v <= 99) return kBlue;
    return std::nullopt;
}

GridRow EntryGridRow(const StaffEntry& e) {
    GridRow r;
    // The cell positions follow the grid columns: 9 popularity, 10 finish, 16 weight change.
    // Column 18 is always blank, and surface and distance share column 4.
    r.cells = {e.date,      e.venue,       e.race,       e.raceClass,  e.surface + e.distance,
               e.runners,   e.bracket,     e.horseNo,    e.horseName,  e.popularity,
               e.finish,    e.winOdds,     e.apprentice, e.jockey,     e.carried,
               e.bodyWeight, e.weightChange, e.raceName, std::string(), e.margin,
               e.otherMargin, e.otherHorse};
    r.popularityShade = PlaceShade(e.popularity);
    r.finishShade = PlaceShade(e.finish);
    r.changeText = ChangeColour(e.weightChange);
    return r;
}

std::string RowTip(const GridRow& row) {
    std::string tip = row.cells[1] + " " + row.cells[2] + "R " + row.cells[3];
    // Appends course, race name, jockey and weight carried. Column 18 is blank, so it leaves a
    // trailing space that the trim removes.
    for (int c : {4, 17, 13, 14, 18}) tip += " " + row.cells[static_cast<size_t>(c)];
    return trimmed(tip);
}

namespace {
template <class Field>
std::vector<GridRow> rowsWhere(const std::vector<StaffEntry>& entries, std::string_view name,
                               Field field) {
    std::vector<GridRow> rows;
    // A blank name yields no rows rather than matching entries whose field is empty.
    if (sjis::trim(name).empty()) return rows;
    for (const StaffEntry& e : entries)
        if (e.*field == name) rows.push_back(EntryGridRow(e));
    return rows;
}
}  // namespace

std::vector<GridRow> JockeyRows(const std::vector<StaffEntry>& entries, std::string_view name) {
    return rowsWhere(entries, name, &StaffEntry::jockey);
}

std::vector<GridRow> HorseRows(const std::vector<StaffEntry>& entries, std::string_view name) {
    return rowsWhere(entries, name, &StaffEntry::horseName);
}

}  // namespace スタッフ
