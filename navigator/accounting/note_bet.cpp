/*
 * Holds the state and commands of the note-bet window: a text box that edits bet files and shows
 * bet-log reports. Open fills the day list, the log year, its log files and panel 1; ChooseLog
 * fills the receipt list; ChooseReceipt writes a report into the text. Panel2 and source_ together
 * say which file the text belongs to, and each command that replaces the text resets them. Saving
 * goes through FileBytes, which converts to Shift-JIS with CR LF, and refuses text it cannot
 * convert. Writes are limited: new bet files are created without replacing anything, logs are
 * never written, and report names only take reports.
 */
#include "navigator/accounting/note_bet.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "navigator/accounting/bet_log.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/folders.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "shared/sort/sort.h"

namespace accounting {
namespace {

namespace fs = std::filesystem;

struct Ymd {
    int y = 0, m = 0, d = 0;
};

// A text shorter than eight characters gives all zeros; otherwise "20240105" gives 2024, 1, 5.
Ymd ymdOf(std::string_view yyyymmdd) {
    auto n = [&](size_t at, size_t len) {
        return static_cast<int>(受渡::LeadingNumber(yyyymmdd.substr(at, len)));
    };
    if (yyyymmdd.size() < 8) return {};
    return {n(0, 4), n(4, 2), n(6, 2)};
}

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The first character of a text that Shift-JIS has no form for; "" when
// every one has.
std::string unencodable(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The UTF-8 length is taken from the lead byte: below 0x80 one byte, from 0xF0 four, from
        // 0xE0 three, otherwise two.
        const size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string_view c = text.substr(i, len);
        // A character Shift-JIS lacks does not come back unchanged from the round trip, which is
        // what marks it.
        if (cp932::toUtf8(cp932::fromUtf8(c)) != c) return std::string(c);
        i += len;
    }
    return {};
}

// Writes a file that must not exist yet; false (nothing written) when it
// does or cannot be made.
enum class Created { Written, Exists, Failed };
Created createNew(const std::string& path, std::string_view bytes) {
    // O_EXCL makes the create fail with EEXIST when the file is already there, so an existing file
    // is never opened for writing.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? Created::Exists : Created::Failed;
    const bool ok = records::WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    // A failed write or fsync removes the partly written file, so a failure leaves no file at that
    // name.
    if (!ok) {
        ::unlink(path.c_str());
        return Created::Failed;
    }
    return Created::Written;
}

std::string notAReport(const std::string& path) {
    return "報告書ではないファイルには書き込みません: " + path;
}

}  // namespace

NoteBet::NoteBet(設定::Settings& settings, const schedule::MeetingSchedule& schedule,
                 std::string programFolder)
    : settings_(settings), schedule_(schedule), programFolder_(std::move(programFolder)) {}

std::string NoteBet::logFolder() const {
    return settings_.LogDir;
}

std::string NoteBet::OpenFolder() const {
    return settings_.BetDir;
}

ReportSources NoteBet::sources() const {
    ReportSources s;
    s.logFolder = settings_.LogDir;
    s.oddsFolder = settings_.OdzDir;
    s.programFolder = programFolder_;
    // The odds time is passed only when the odds-fetch setting is on; otherwise it stays empty.
    if (settings_.OdzGetCheck != 0) s.oddsTime = std::string(sjis::trim(settings_.OdzGetTime));
    for (size_t a = 0; a < s.accountSet.size(); ++a)
        s.accountSet[a] = a == 0 || !settings_.Accounts[a].InetId.empty();
    return s;
}

void NoteBet::Open() {
    const std::string today = clock_::Yyyymmdd(clock_::Now());
    // The first meeting of the schedule sets the working date; with an empty schedule it is today.
    WorkingDate = schedule_.Count() > 0 ? schedule_.At(1).date : today;
    Text.clear();
    Panel2.clear();
    source_ = Source::None;
    Kind = 0;

    const Ymd t = ymdOf(today);
    Days.clear();
    // Seven days, today - 3 to today + 3, at noon, each as "yyyy/mm/dd"; index 4 is delta +1, so
    // the day after today is chosen.
    for (int delta = -3; delta <= 3; ++delta) {
        const std::string d = clock_::Yyyymmdd(clock_::MakeLocal(t.y, t.m, t.d + delta, 12, 0));
        Days.push_back(d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2));
    }
    Day = 4;

    const Ymd w = ymdOf(WorkingDate);
    // The log year follows the working date only when the schedule has meetings, which is also
    // when the working date came from it.
    LogYear = schedule_.Count() > 0 ? w.y : t.y;
    static constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    const std::chrono::year_month_day ymd{std::chrono::year(w.y),
                                          std::chrono::month(static_cast<unsigned>(w.m)),
                                          std::chrono::day(static_cast<unsigned>(w.d))};
    Panel1.clear();
    if (ymd.ok()) {
        // c_encoding counts Sunday as 0, matching kWeekdays; 2024-01-05 gives 5 and panel 1
        // becomes "24年1月5日(金)". An invalid date leaves panel 1 empty.
        const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding();
        Panel1 = twoDigits(w.y % 100) + "年" + std::to_string(w.m) + "月" + std::to_string(w.d) +
                 "日(" + kWeekdays[weekday] + ")";
    }
    BuildLogList();
}

NoteBet::Place NoteBet::OpeningPlace() const {
    // The stored place is read as a number, and a negative or unreadable value becomes 0.
    return {std::max(0L, static_cast<long>(受渡::LeadingNumber(settings_.NoteTop))),
            std::max(0L, static_cast<long>(受渡::LeadingNumber(settings_.NoteLeft)))};
}

void NoteBet::Close(const Place& where, bool normal) {
    // The place is kept only when the window closed in normal state; both coordinates are stored
    // no lower than 0.
    if (!normal) return;
    settings_.NoteTop = std::to_string(std::max(0L, where.top));
    settings_.NoteLeft = std::to_string(std::max(0L, where.left));
    const std::string ini = 設定::TessaroIniPath(programFolder_);
    API::Ini_Write(ini, "Preview Window", "NoteTop", settings_.NoteTop);
    API::Ini_Write(ini, "Preview Window", "NoteLeft", settings_.NoteLeft);
}

std::vector<BET読込::OpenFilter> NoteBet::Filters() const {
    // "20240105" becomes "240105" for the day filter and "2401" for the month filter; the
    // extension follows Kind, "csv" for 1 and "bet" otherwise.
    const std::string d = WorkingDate.size() == 8 ? WorkingDate.substr(2) : WorkingDate;
    const std::string m = d.substr(0, 4);
    const std::string x = Kind == 1 ? "csv" : "bet";
    return {
        {"当日ﾌｧｲﾙ (" + d + "*." + x + ")", d + "*." + x},
        {"当月ﾌｧｲﾙ (" + m + "*." + x + ")", m + "*." + x},
        {"全日ﾌｧｲﾙ (*." + x + ")", "*." + x},
        {"全てのﾌｧｲﾙ (*.*)", "*.*"},
    };
}

std::string NoteBet::OpenFile(const std::string& path) {
    if (path.empty()) return {};
    const std::optional<std::string> bytes = records::ReadWholeFile(path);
    if (!bytes) return "ファイルを開けません: " + path;
    // A further file replaces the text: the text always belongs to the one
    // file panel 2 names, the file "上書保存" writes.
    Text.clear();
    // Lines are converted from Shift-JIS to UTF-8 and each ends with "\n", the form the text box
    // holds.
    for (std::string_view line : records::SplitLines(*bytes)) Text += cp932::toUtf8(line) + "\n";
    Panel2 = path;
    source_ = Source::File;
    // Notes belong to the last report or log, so a file opened by hand clears them.
    Notes.clear();
    return {};
}

void NoteBet::Clear() {
    Text.clear();
    Panel2.clear();
    source_ = Source::None;
    Notes.clear();
}

std::string NoteBet::FileBytes(std::string_view text, std::string& error) {
    error.clear();
    if (const std::string c = unencodable(text); !c.empty()) {
        error = "Shift-JIS で書けない文字があります: 「" + c + "」";
        return {};
    }
    std::string crlf;
    size_t start = 0;
    // "a\nb\n" becomes "a\r\nb\r\n": the segment after the last "\n" is empty and adds nothing, so
    // a final newline is neither lost nor doubled. A "\r" already before a "\n" is dropped so it
    // is not written twice.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        crlf += line;
        if (last) break;
        crlf += records::kCrLf;
        start = end + 1;
    }
    return cp932::fromUtf8(crlf);
}

std::string NoteBet::writeOver(const std::string& path) {
    std::string error;
    const std::string bytes = FileBytes(Text, error);
    if (!error.empty()) return error;
    if (!records::ReplaceFile(path, bytes)) return "ファイルを保存できません: " + path;
    return {};
}

std::string NoteBet::SaveAsNew() {
    if (Day < 0 || Day >= static_cast<int>(Days.size())) return std::string(kNoDayChosen);
    const std::string& day = Days[static_cast<size_t>(Day)];  // yyyy/mm/dd
    // "2024/01/05" gives "240105"; with Kind 0 the candidates run from "24010501.bet" to
    // "24010599.bet" in the bet folder.
    const std::string d = day.substr(2, 2) + day.substr(5, 2) + day.substr(8, 2);
    const std::string ext = Kind == 1 ? ".csv" : ".bet";
    std::string folder = settings_.BetDir;
    if (!Directory作成::IsFolder(folder)) Directory作成::MakeFolderTree(folder);
    std::string error;
    const std::string bytes = FileBytes(Text, error);
    if (!error.empty()) return error;
    // The first free number of the day; a file that appears meanwhile is
    // never written over.
    for (int n = 1; n <= 99; ++n) {
        const std::string path = folder + d + twoDigits(n) + ext;
        std::error_code ec;
        // A file already there is skipped; createNew's Exists result covers a file that appears
        // between this check and the create.
        if (fs::exists(path, ec)) continue;
        switch (createNew(path, bytes)) {
            case Created::Written:
                Panel2 = path;
                source_ = Source::File;
                return {};
            case Created::Exists:
                continue;
            case Created::Failed:
                return "ファイルを保存できません: " + path;
        }
    }
    return d + "01" + ext + " から " + d + "99" + ext + " まで全て使われています";
}

std::string NoteBet::Overwrite() {
    const std::string path = Panel2;
    std::error_code ec;
    // An absolute path of an existing file (":" of a drive letter where
    // paths have one).
    if (path.empty() || !fs::path(path).is_absolute() || !fs::is_regular_file(path, ec))
        return std::string(kFileNotFound);
    // A path ending in ".log", in any case, is refused as a bet log.
    if (sjis::endsWithNoCase(path, ".log")) return "ベットログには書き込みません: " + path;
    // When the text came from a report, the file on disk must itself still be a report before it
    // is written over.
    if (source_ == Source::Report) {
        const std::optional<std::string> old = records::ReadWholeFile(path);
        if (!old || !IsReportFile(*old)) return notAReport(path);
    }
    return writeOver(path);
}

void NoteBet::YearStep(int delta) {
    LogYear += delta;
    BuildLogList();
}

void NoteBet::BuildLogList() {
    LogFiles.clear();
    LogFile = -1;
    const std::string year = std::to_string(LogYear);
    std::vector<std::string> names;
    std::error_code ec;
    // Only regular files whose names start with the log year and end in ".log" (in any case) are
    // listed; an unreadable folder leaves the list empty.
    for (const auto& e : fs::directory_iterator(logFolder(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(year) && sjis::endsWithNoCase(name, ".log") && e.is_regular_file(ec))
            names.push_back(name);
    }
    // The list takes the order of the indices that Sort_Max_Order returns for the names.
    for (size_t i : Sort_Max_Order(names)) LogFiles.push_back(names[i]);
}

void NoteBet::ChooseLog(int index) {
    if (index < 0 || index >= static_cast<int>(LogFiles.size())) return;
    LogFile = index;
    // The text box is emptied: it no longer belongs to a file, so nothing
    // can write the empty text over one.
    Text.clear();
    Panel2.clear();
    source_ = Source::None;
    Receipts.clear();
    Receipt = -1;
    // Receipts index 0 is the whole log, and index i is log record i, so a receipt choice passes
    // its index straight to Bet_Report.
    chosenLog_ = LogFiles[static_cast<size_t>(index)];
    pLog log;
    log.LOG_Open(logFolder() + chosenLog_);
    Notes = log.Notes();
    // A log that did not open still gives its notes but no receipt list.
    if (!log.File()) return;
    Receipts.push_back(std::string(kAllReceipts));
    for (int i = 1; i <= log.Count(); ++i) {
        log.LOG_Read(i);
        Receipts.push_back("受付" + log.Month() + "/" + log.Day() + " " + log.Hour() + ":" +
                           log.Minute());
    }
}

void NoteBet::ChooseReceipt(int k) {
    if (chosenLog_.empty() || k < 0 || k >= static_cast<int>(Receipts.size())) return;
    Receipt = k;
    const BetReport report = Bet_Report(sources(), chosenLog_, k);
    Text = report.text;
    Notes = report.notes;
    // The report's file sits beside the logs: log "20240105..." gives "LG20240105.txt" for the
    // whole log and "LG20240105003.txt" for receipt 3.
    Panel2 = logFolder() + ReportName(chosenLog_, k);
    source_ = Source::Report;
}

std::string NoteBet::SaveReport(bool* saved) {
    if (saved) *saved = false;
    // Without a chosen log, or when the report mark is not in the text, nothing is saved and no
    // error is returned.
    if (chosenLog_.empty() || Text.find(kReportMark) == std::string::npos) return {};
    // Only a report shown from a receipt choice, into its own name.
    if (source_ != Source::Report) return {};
    const std::string path = Panel2;
    std::error_code ec;
    // A file that already exists at the report's name is replaced only when its bytes read as a
    // report; a new name is written freely.
    if (fs::exists(path, ec)) {
        const std::optional<std::string> old = records::ReadWholeFile(path);
        if (!old || !IsReportFile(*old)) return notAReport(path);
    }
    const std::string error = writeOver(path);
    if (error.empty() && saved) *saved = true;
    return error;
}

bool NoteBet::Printable() const {
    // Text holding nothing but spaces, tabs and line ends counts as empty.
    return Text.find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace accounting
