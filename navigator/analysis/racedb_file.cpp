/*
 * Builds and reads the yearly race database files. Staff_MakeData takes the year's race card stems
 * from YearRaceStems and loads each race. It turns every runner into one fixed-width CP932 line
 * through DbLine and put, orders the lines by race key and replaces the year file. pDB opens a
 * year file and reads one record by number, while Staff_LoadPast reads each year file whole and
 * converts every record through pDB::Entry. Both sides rely on the field offsets of the header's
 * db table.
 */
#include "navigator/analysis/racedb_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "shared/race/cp932.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/record_file.h"

namespace スタッフ {
namespace {

namespace fs = std::filesystem;

std::string trimmed(std::string_view s) { return std::string(sjis::trim(s)); }

// Trims ASCII and ideographic blanks.
std::string trimWide(std::string_view s) {
    static constexpr std::string_view kWideBlank = "\u3000";
    for (;;) {
        const std::string_view t = sjis::trim(s);
        if (t.substr(0, kWideBlank.size()) == kWideBlank) {
            s = t.substr(kWideBlank.size());
        } else if (t.size() >= kWideBlank.size() &&
                   t.substr(t.size() - kWideBlank.size()) == kWideBlank) {
            s = t.substr(0, t.size() - kWideBlank.size());
        } else {
            return std::string(t);
        }
    }
}

// The value's CP932 bytes, trimmed and cut to at most `width` bytes on a
// character boundary, blank-filled on the other side.
void put(std::string& line, const records::FieldAt& f, std::string_view value,
         bool right = false) {
    const std::string bytes = cp932::fromUtf8(sjis::trim(value));
    // cut moves forward one whole character at a time and stops before any character that would
    // cross the field width. For example, in a 4-byte field, three 2-byte characters give cut 0,
    // 2, 4; the next step would reach 6, so 4 bytes are kept.
    size_t cut = 0;
    while (cut < bytes.size()) {
        const size_t next = cut + static_cast<size_t>(cp932::charLength(
                                      static_cast<unsigned char>(bytes[cut])));
        if (next > static_cast<size_t>(f.width)) break;
        cut = next;
    }
    const std::string fitted = bytes.substr(0, cut);
    // With `right` the blanks go in front, so numbers sit against the field's right edge.
    const std::string padded = right ? sjis::padLeft(fitted, f.width) : sjis::padRight(fitted, f.width);
    // Exactly `width` bytes at the field's offset are replaced, so neighbouring fields are never
    // touched.
    line.replace(static_cast<size_t>(f.offset), static_cast<size_t>(f.width), padded);
}

int number(std::string_view text) { return static_cast<int>(受渡::LeadingNumber(text)); }

}  // namespace

std::string DataFolder(std::string_view programFolder) {
    std::string folder(programFolder);
    Directory作成::EnsureTrailingSeparator(folder);
    return folder + "DATA" + race::kSep;
}

std::string DbFile(std::string_view programFolder, int year) {
    return DataFolder(programFolder) + "NAR" + std::to_string(year) + ".txt";
}

std::string OverwriteQuestion(int year) {
    return "NAR" + std::to_string(year) + ".txt に上書きしますか";
}

std::string DbLine(const RaceFiles& race, int uma) {
    const analysis::pDen& d = race.den;
    // The line starts as 270 blanks, so any field that is not written below stays blank.
    std::string line(static_cast<size_t>(db::kLineLength), ' ');
    const std::string date = d.Date8();
    // These two literal spans cover the Year/Month/Day fields and the Hour/Minute fields in a
    // single write each.
    put(line, {"Date", 0, 8}, date);
    put(line, {"Hasou", 8, 4}, d.Hasou(), true);
    put(line, db::Baba, d.Baba());
    put(line, db::Race, std::to_string(race.RaceNo()), true);
    put(line, db::Tosu, std::to_string(d.Tosu()), true);
    put(line, db::Sara, d.Sara());
    put(line, db::Hondai, d.Hondai());
    put(line, db::Joken, d.Class());
    put(line, db::FutanRA, d.Futan());
    put(line, db::Kyori, d.Kyori());
    put(line, db::Turf, d.Turf());
    put(line, db::RightLeft, d.RightLeft());
    put(line, db::Wak, d.Wak(uma), true);
    put(line, db::Uma, trimmed(d.Uma(uma)), true);
    put(line, db::Bamei, d.Bamei(uma));
    put(line, db::Batai, d.Batai(uma));
    put(line, db::Zogen, d.Zogen(uma));
    put(line, db::Futan, d.Juryo(uma));
    put(line, db::Kisi, d.Kisi(uma));
    put(line, db::Minarai, d.Minarai(uma));
    // The odds fields are filled only when the race's win-odds file exists; otherwise they stay
    // blank.
    if (race.tan.File()) {
        put(line, db::Tan, trimmed(race.tan.Tan(uma)), true);
        put(line, db::Ninki, std::to_string(race.tan.RankTan(uma)), true);
        put(line, db::GetOdds, race.tan.GetOdds(), true);
        put(line, db::Kakutei, race.tan.Kakutei(), true);
    }
    // A zero ResultRow means the horse has no result row, and then all four result fields stay
    // blank. Only the leading number of the finish text is written.
    if (const int row = race.ResultRow(uma)) {
        const int other = RaceFiles::OtherRow(row);
        put(line, db::Chakujun, std::to_string(number(race.sei.Chakujun(row))), true);
        put(line, db::Chakusa, race.sei.Chakusa(row));
        put(line, db::Chaku01, 受渡::Narrow(race.sei.Bamei(other)));
        put(line, db::ChakuTime, race.sei.Chakusa(other));
    }
    return line;
}

std::vector<std::string> YearRaceStems(const std::string& oddsFolder, int year) {
    std::string folder = oddsFolder;
    Directory作成::EnsureTrailingSeparator(folder);
    folder += std::to_string(year);
    const std::string y = std::to_string(year);
    std::vector<std::string> names;
    std::error_code ec;
    // With an error_code, a missing year folder gives an empty list instead of throwing, and an
    // error partway through ends the scan.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // name = anything + year + mmdd + "S" + two characters + ".den"
        if (file.size() < 4 + 4 + 4 + 3 + 4 || file.substr(file.size() - 4) != ".den") continue;
        const std::string name = file.substr(0, file.size() - 4);
        // The last 11 characters of the stem are year, mmdd, 'S' and two characters. For example,
        // "ABCD20240105S01" has at = 4, "2024" at 4..7 and 'S' at 12.
        const size_t at = name.size() - 11;
        if (name.compare(at, 4, y) != 0 || name[at + 8] != 'S') continue;
        if (!it->is_regular_file(ec)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> stems;
    stems.reserve(names.size());
    // Each stem is the year folder plus the file name without ".den", sorted by name.
    for (const std::string& n : names) stems.push_back(folder + race::kSep + n);
    return stems;
}

MakeResult Staff_MakeData(const std::string& programFolder, const std::string& oddsFolder,
                          int year, Progress& progress) {
    MakeResult result;
    const std::string data = DataFolder(programFolder);
    // If the DATA folder can't be made, the function returns with only a message and written still
    // false.
    if (!Directory作成::IsFolder(data) && !Directory作成::MakeFolderTree(data)) {
        result.message = data + " を作成できません";
        return result;
    }
    progress.Caption("読込中。。。");
    const std::vector<std::string> stems = YearRaceStems(oddsFolder, year);
    // With no race card the existing year file is not touched.
    if (stems.empty()) {
        progress.Hide();
        progress.Caption("データ作成");
        result.message = std::to_string(year) + "年の出馬表がありません";
        return result;
    }
    progress.Show(static_cast<long>(stems.size()) * 36);
    std::vector<std::string> lines;
    std::vector<std::string> keys;
    for (const std::string& stem : stems) {
        RaceFiles race;
        // A race that fails to load is skipped and not counted in `races`.
        if (!race.Load(stem)) continue;
        ++result.races;
        const std::string key = race.Key();
        for (int h = 1; h <= race.den.Tosu(); ++h) {
            lines.push_back(DbLine(race, h));
            keys.push_back(key);
            progress.Step();
        }
    }
    progress.Caption("ソート中。。。");
    const long n = static_cast<long>(lines.size());
    // Rows are 1-based. Column 1 holds the race key and column 2 the line's original index, so
    // after sorting on column 1, column 2 tells which line goes at each place.
    SortRows table(2, n);
    for (long i = 1; i <= n; ++i) {
        table(i, 1) = keys[static_cast<size_t>(i - 1)];
        table(i, 2) = static_cast<double>(i - 1);
    }
    Sort().Sort_Max_Preserve(table, static_cast<int32_t>(n), 1, 2);
    progress.Caption("出力中。。。");
    std::string bytes;
    bytes.reserve(static_cast<size_t>(n) * (db::kLineLength + 2));
    for (long i = 1; i <= n; ++i) {
        bytes += lines[static_cast<size_t>(std::get<double>(table(i, 2)))];
        bytes += "\r\n";
    }
    result.written = records::ReplaceFile(DbFile(programFolder, year), bytes);
    if (!result.written) result.message = DbFile(programFolder, year) + " に書き込めません";
    // lines stays 0 whenever the file could not be replaced.
    result.lines = result.written ? n : 0;
    progress.Hide();
    progress.Caption("データ作成");
    return result;
}

// --- pDB ---------------------------------------------------------------------

bool pDB::Pat_Open(const std::string& stem) {
    // Closing first clears any previous path and count, even when the new file is missing.
    Pat_Close();
    path_ = stem + ".txt";
    count_ = records::RecordCount(path_, db::kLineLength);
    opened_ = fs::is_regular_file(path_);
    return opened_;
}

bool pDB::Pat_Read(long n) {
    // Outside 1..Count(), or when not opened, take is given an empty record instead of leaving the
    // previous line in place.
    if (!opened_ || n < 1 || n > count_) {
        take(std::nullopt);
        return false;
    }
    return take(records::ReadRecord(path_, db::kLineLength, n));
}

void pDB::Pat_Close() {
    opened_ = false;
    count_ = 0;
    path_.clear();
}

std::string pDB::stored(const records::FieldAt& f) const {
    return cp932::toUtf8(records::RawField(line_, 0, f));
}

std::string pDB::text(const records::FieldAt& f) const { return records::TextField(line_, 0, f); }

std::string StoredTitle(std::string_view title) {
    const std::string s = trimmed(title);
    const size_t kai = s.find("回");
    if (s.rfind("第", 0) == 0 && kai != std::string::npos) {
        const size_t rest = kai + std::string_view("回").size();
        // A title such as "第12回 …" keeps its "第…回" part as it is and adds one space. The rest is
        // trimmed of ASCII and ideographic blanks both before and after widening.
        return s.substr(0, rest) + " " + trimWide(受渡::Wide(trimWide(s.substr(rest))));
    }
    return 受渡::Wide(s);
}

std::string pDB::Hondai() const { return StoredTitle(text(db::Hondai)); }

std::string pDB::Joken() const {
    const std::string j = text(db::Joken);
    // Only a class text that contains 'G' or 'J' is widened; any other class text is returned as
    // stored.
    return j.find_first_of("GJ") != std::string::npos ? 受渡::Wide(j) : j;
}

// The stored name is narrowed, as DbLine wrote it, and then trimmed.
std::string pDB::Chaku01() const { return trimmed(受渡::Narrow(text(db::Chaku01))); }

StaffEntry pDB::Entry() const {
    StaffEntry e;
    e.venue = Baba();
    e.date = Date8();
    e.race = Race();
    e.runners = Tosu();
    e.postTime = Hasou();
    e.breed = Sara();
    e.raceName = Hondai();
    e.raceClass = Joken();
    e.surface = Turf();
    e.distance = Kyori();
    e.bracket = Wak();
    e.horseNo = Uma();
    e.horseName = Bamei();
    e.bodyWeight = Batai();
    e.carried = Futan();
    e.jockey = Kisi();
    e.apprentice = Minarai();
    e.weightChange = Zogen();
    e.winOdds = Tan();
    e.popularity = Ninki();
    e.oddsTime = GetOdds();
    e.finish = Chakujun();
    e.margin = Chakusa();
    e.otherHorse = Chaku01();
    e.otherMargin = ChakuTime();
    return e;
}

YearRange PastYears(std::string_view fromText, bool through, int currentYear) {
    YearRange r;
    // For example, "2019" with through and current year 2024 gives {2019, 2024}, and "" gives
    // {2024, 2024}. When `from` is later than the current year and `through` is set, last < from
    // and the loaders read no year.
    r.from = number(fromText);
    if (r.from == 0) r.from = currentYear;
    r.last = through ? currentYear : r.from;
    return r;
}

std::vector<StaffEntry> Staff_LoadPast(const std::string& programFolder, YearRange years,
                                       Progress& progress) {
    std::vector<StaffEntry> entries;
    const std::string data = DataFolder(programFolder);
    // The folder is only created here; whether creation succeeded is not checked.
    if (!Directory作成::IsFolder(data)) Directory作成::MakeFolderTree(data);
    long total = 0;
    // This first pass only counts whole records, to size the progress bar and the entry vector.
    for (int y = years.last; y >= years.from; --y)
        total += records::RecordCount(DbFile(programFolder, y), db::kLineLength);
    progress.Show(total);
    entries.reserve(static_cast<size_t>(total));
    for (int y = years.last; y >= years.from; --y) {
        // One reading of the whole file; its records in order.
        const std::optional<std::string> bytes = records::ReadWholeFile(DbFile(programFolder, y));
        if (!bytes) continue;
        // Each record takes 272 bytes, the 270-byte line plus CR LF. A trailing piece shorter than
        // that is not read.
        const size_t length = static_cast<size_t>(db::kLineLength) + 2;
        pDB record;
        for (size_t at = 0; at + length <= bytes->size(); at += length) {
            record.Set(bytes->substr(at, static_cast<size_t>(db::kLineLength)));
            entries.push_back(record.Entry());
            progress.Step();
        }
    }
    progress.Hide();
    return entries;
}

}  // namespace スタッフ
