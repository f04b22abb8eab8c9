/*
 * Writes receipts as fixed-width CP932 lines appended to a day file, and reads such files back
 * through pLog. LogLine fills a blank line of the long form's length field by field through put,
 * which cuts each text at a character boundary and pads it left or right. Log_Append chooses the
 * day file by receipt date, makes the folder, ends a cut-off last line and appends the new line
 * with CRLF. pLog::LOG_Open keeps the lines of either form's length together with their file line
 * numbers, and records a note for each other line. LOG_Read makes one line current and picks its
 * form by length; the getters then read fields of that line through line(), body() and tail(),
 * which are empty while no line is current.
 */
#include "navigator/accounting/bet_log.h"

#include <unistd.h>

#include <array>
#include <cstdio>

#include "navigator/accounting/money.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/record_file.h"

namespace accounting {
namespace {

constexpr std::string_view kYenSjis = "\x89\x7e";  // "円" in CP932

// The CP932 form of a page text made safe for a fixed-width field: control
// characters become blanks (a line end inside a field would break the
// line), blanks around it go.
std::string fieldBytes(std::string_view utf8) {
    // Stepping by charLength tests only single-byte characters, so a byte inside a double-byte
    // character is never replaced.
    std::string bytes = cp932::fromUtf8(utf8);
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const int n = cp932::charLength(c);
        if (n == 1 && (c < 0x20 || c == 0x7F)) bytes[i] = ' ';
        i += static_cast<size_t>(n);
    }
    return std::string(sjis::trim(bytes));
}

// The bytes cut to at most `width` without splitting a character.
std::string cutTo(std::string bytes, long width) {
    // With width 5 and a text of two single-byte and two double-byte characters (6 bytes), end
    // goes 0, 1, 2, 4; the next character would reach 6, so the cut is at 4 and the padding fills
    // the fifth byte.
    size_t end = 0;
    while (end < bytes.size()) {
        const size_t n =
            static_cast<size_t>(cp932::charLength(static_cast<unsigned char>(bytes[end])));
        if (end + n > static_cast<size_t>(width)) break;
        end += n;
    }
    bytes.resize(end);
    return bytes;
}

// An amount shown with "円" and separators, made to fit its field: first
// without "円", then without separators.
std::string fitAmount(std::string bytes, long width) {
    // A field of 10 holding "1,234,567円" (11 bytes) loses its "円" and fits with 9 bytes;
    // separators go only when that is not enough, and put cuts whatever still does not fit.
    if (static_cast<long>(bytes.size()) > width && bytes.ends_with(kYenSjis))
        bytes = std::string(sjis::trimRight(bytes.substr(0, bytes.size() - kYenSjis.size())));
    if (static_cast<long>(bytes.size()) > width) std::erase(bytes, ',');
    return bytes;
}

void put(std::string& line, long at, LogField f, std::string bytes, bool right) {
    bytes = cutTo(std::move(bytes), f.width);
    line.replace(static_cast<size_t>(at + f.offset), static_cast<size_t>(f.width),
                 right ? sjis::padLeft(bytes, f.width) : sjis::padRight(bytes, f.width));
}

bool digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The yyyymmdd a receipt time starts with, when it is a date.
std::string receiptDate(std::string_view time) {
    // "202401051035" gives "20240105", while a month of 13, a day of 0 or a year that compares
    // below "1900" gives "". Day 31 passes for every month.
    if (time.size() < 8 || !digits(time.substr(0, 8))) return {};
    const int month = std::stoi(std::string(time.substr(4, 2)));
    const int day = std::stoi(std::string(time.substr(6, 2)));
    if (month < 1 || month > 12 || day < 1 || day > 31 || time.substr(0, 4) < "1900") return {};
    return std::string(time.substr(0, 8));
}

// The last byte of the file; nothing for a missing or empty file.
std::optional<char> lastByte(const std::string& path) {
    // pread reads the final byte at its offset. A file that cannot be opened, an empty file or a
    // failed read all give nothing.
    long long size = 0;
    const int fd = records::OpenRegularFile(path, &size);
    if (fd < 0) return std::nullopt;
    char c = '\0';
    const bool read = size > 0 && ::pread(fd, &c, 1, static_cast<off_t>(size - 1)) == 1;
    ::close(fd);
    if (!read) return std::nullopt;
    return c;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int number(std::string_view text) {
    // Values outside 1..999 become 0, and fractions are dropped.
    const double v = 受渡::LeadingNumber(text);
    return v > 0 && v < 1000 ? static_cast<int>(v) : 0;
}

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// n right-aligned in 2 characters.
std::string p2(int n) {
    // 3 gives " 3", 12 gives "12", and 123 stays "123" uncut.
    std::string s = std::to_string(n);
    return s.size() < 2 ? " " + s : s;
}

}  // namespace

std::string LogLine(const Receipt& r) {
    using namespace logline;
    // The line starts as all blanks, so every field not written below, the reserved one included,
    // stays blank.
    std::string line(static_cast<size_t>(kLongForm.length), ' ');
    put(line, 0, Time, fieldBytes(r.time), true);
    put(line, 0, Number, fieldBytes(r.number), true);
    // The reserved field stays blank.
    if (r.account >= 0 && r.account <= 9)
        line[static_cast<size_t>(Account.offset)] = static_cast<char>('0' + r.account);
    // Bets past the long form's 120 slots are dropped here, and Log_Append notes it. Slot s starts
    // at kBodyAt + s * 52, so the second slot starts at 27 + 52 = 79.
    for (size_t s = 0; s < r.bets.size() && s < static_cast<size_t>(kLongForm.slots); ++s) {
        const LogBet& b = r.bets[s];
        const long at = kBodyAt + static_cast<long>(s) * kLongForm.slotWidth;
        put(line, at, kLongSlot[Mark], fieldBytes(b.mark), true);
        put(line, at, kLongSlot[No], fieldBytes(b.number), true);
        put(line, at, kLongSlot[Venue], fieldBytes(b.venue), false);
        put(line, at, kLongSlot[Race], fieldBytes(b.race), true);
        put(line, at, kLongSlot[Type], fieldBytes(b.type), true);
        put(line, at, kLongSlot[Method], fieldBytes(b.method), true);
        put(line, at, kLongSlot[Selection], fieldBytes(b.selection), false);
        put(line, at, kLongSlot[Stake], fitAmount(fieldBytes(b.stake), kLongSlot[Stake].width),
            true);
    }
    // The tail starts at 27 + 6240 = 6267; BetsLeft ends at 6267 + 23 = 6290, the line's length.
    const long tail = kBodyAt + kLongForm.body;
    put(line, tail, Total, fitAmount(fieldBytes(r.total), Total.width), true);
    put(line, tail, Limit, fieldBytes(r.limit), true);
    put(line, tail, BetsLeft, fieldBytes(r.betsLeft), true);
    return line;
}

std::string LogPath(std::string_view logFolder, std::string_view yyyymmdd) {
    std::string folder(logFolder);
    // A separator is added only to a folder that is not empty; an empty folder gives a bare file
    // name.
    if (!folder.empty()) Directory作成::EnsureTrailingSeparator(folder);
    return folder + std::string(yyyymmdd) + ".log";
}

AppendResult Log_Append(std::string_view logFolder, const Receipt& receipt) {
    AppendResult result;
    // The line still carries the receipt's own time field; only the file is today's.
    std::string date = receiptDate(receipt.time);
    if (date.empty()) {
        date = clock_::Yyyymmdd(clock_::Now());
        result.notes.push_back("the receipt has no date (受付日時 \"" + receipt.time +
                               "\"): it is logged in the log of today, " +
                               LogPath(logFolder, date));
    }
    result.path = LogPath(logFolder, date);
    if (receipt.bets.size() > static_cast<size_t>(kLongForm.slots))
        result.notes.push_back("the receipt has " + std::to_string(receipt.bets.size()) +
                               " bets; a log line holds " + std::to_string(kLongForm.slots) +
                               ", the others are not logged");

    // The folder is the path up to and including its last '/'. With no '/', npos + 1 is 0, the
    // folder is empty and no folder is made.
    const std::string folder = result.path.substr(0, result.path.find_last_of('/') + 1);
    if (!folder.empty()) {
        Directory作成::MakeFolderTree(folder);
        // Success is judged by IsFolder afterwards, so a folder that already exists passes.
        if (!Directory作成::IsFolder(folder)) {
            result.notes.push_back("the log folder " + folder + " cannot be created");
            return result;
        }
    }
    // A last line cut short by a crash is ended first, so it cannot run
    // into the new one.
    std::string bytes;
    // A last byte of '\r' means a CRLF cut between its two bytes, so only '\n' is added; any other
    // byte that is not '\n' gets a whole CRLF. A missing or empty file gets nothing in front.
    if (const std::optional<char> last = lastByte(result.path); last && *last != '\n')
        bytes = *last == '\r' ? "\n" : std::string(records::kCrLf);
    bytes += LogLine(receipt);
    bytes += records::kCrLf;
    result.ok = records::AppendToFile(result.path, bytes, true, records::kOwnerOnly);
    if (!result.ok) result.notes.push_back("the receipt could not be written to " + result.path);
    return result;
}

// --- pLog --------------------------------------------------------------------

void pLog::LOG_Open(const std::string& path) {
    *this = pLog();
    // When the file cannot be read, everything stays reset: File() is false and there are no
    // lines.
    const std::optional<std::string> bytes = records::ReadWholeFile(path);
    if (!bytes) return;
    file_ = true;
    const std::string name = baseName(path);
    // An empty file counts as ended, and so does one whose last byte is '\r' or '\n'.
    const bool ended = bytes->empty() || bytes->back() == '\n' || bytes->back() == '\r';
    const std::vector<std::string_view> lines = records::SplitLines(*bytes);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view l = lines[n];
        // Blank lines are passed over without a note, but n still counts them, so the reported
        // line numbers match the file.
        if (sjis::trim(l).empty()) continue;
        const long length = static_cast<long>(l.size());
        const std::string where = name + " line " + std::to_string(n + 1) + ": ";
        // Only the last line can be reported as incomplete, and only when the file has no line
        // end; a last line of full length without one is still read.
        if (n + 1 == lines.size() && !ended && length != kLongForm.length) {
            notes_.push_back(where + "incomplete (" + std::to_string(length) + " of " +
                             std::to_string(kLongForm.length) +
                             " bytes, no line end; the program was stopped while writing it), "
                             "not read");
        } else if (length != kLongForm.length && length != kShortForm.length) {
            notes_.push_back(where + std::to_string(length) + " bytes where a log line has " +
                             std::to_string(kLongForm.length) + " (or " +
                             std::to_string(kShortForm.length) + " in the earlier form), not read");
        } else {
            lines_.emplace_back(l);
            // lineNumbers_ runs parallel to lines_, which lets FileLine map a current line back to
            // its place in the file.
            lineNumbers_.push_back(static_cast<int>(n + 1));
        }
    }
}

void pLog::LOG_Read(int i) {
    // Cleared first, so an index out of range leaves no line current.
    current_ = 0;
    form_ = nullptr;
    if (i < 1 || i > Count()) return;
    current_ = i;
    // Only lines of 6290 or 2250 bytes survive LOG_Open, so longer than the short form means the
    // long form.
    form_ = static_cast<long>(line().size()) > kShortForm.length ? &kLongForm : &kShortForm;
}

std::string_view pLog::line() const {
    return current_ >= 1 ? std::string_view(lines_[static_cast<size_t>(current_ - 1)])
                         : std::string_view();
}

std::string_view pLog::body() const {
    return form_ ? records::FieldBytes(line(), logline::kBodyAt, form_->body) : std::string_view();
}

std::string_view pLog::tail() const {
    // The tail starts after the body: at 6267 in the long form and at 2227 in the short form, 23
    // bytes in both.
    return form_ ? records::FieldBytes(line(), logline::kBodyAt + form_->body, kLongForm.length)
                 : std::string_view();
}

std::string pLog::lineField(LogField f) const {
    return cp932::toUtf8(records::FieldBytes(line(), f.offset, f.width));
}

std::string pLog::tailField(LogField f) const {
    return cp932::toUtf8(records::FieldBytes(tail(), f.offset, f.width));
}

std::string pLog::DateTime() const {
    // Each part must be all digits, so a blank time gives "".
    const std::string parts[] = {Year(), Month(), Day(), Hour(), Minute()};
    for (const auto& p : parts)
        if (!digits(p)) return {};
    return parts[0] + "年 " + parts[1] + "月 " + parts[2] + "日 " + parts[3] + "時 " + parts[4] +
           "分";
}

std::string pLog::No8() const {
    // LogLine writes this reserved field blank, so lines it wrote give blanks here.
    return records::FieldText(line(), logline::Reserved.offset, logline::Reserved.width);
}

std::string pLog::PatNumber() const {
    // A blank account digit gives "0".
    return std::to_string(number(records::FieldBytes(line(), logline::Account.offset, 1)));
}

std::string pLog::SumMoney() const {
    std::string_view total =
        records::FieldBytes(tail(), logline::Total.offset, logline::Total.width);
    // Only a trailing "円" is removed; leading blanks are kept.
    if (total.ends_with(kYenSjis)) total.remove_suffix(kYenSjis.size());
    return cp932::toUtf8(total);
}

std::optional<long long> pLog::SumYen() const {
    return YenOf(records::FieldBytes(tail(), logline::Total.offset, logline::Total.width));
}

std::string_view pLog::slotBytes(int i, logline::SlotField f) const {
    // Slots count from 1 and lie (i - 1) * slotWidth into the body. The field layout follows the
    // form: in the short form the venue is 6 bytes, in the long form 14.
    if (!form_ || i < 1 || i > form_->slots) return {};
    const std::string_view slot =
        records::FieldBytes(body(), (i - 1) * form_->slotWidth, form_->slotWidth);
    const LogField field = LongForm() ? logline::kLongSlot[f] : logline::kShortSlot[f];
    return records::FieldBytes(slot, field.offset, field.width);
}

std::string pLog::slotField(int i, logline::SlotField f) const {
    return cp932::toUtf8(slotBytes(i, f));
}

bool pLog::Used(int i) const {
    return !sjis::trim(slotBytes(i, logline::Venue)).empty();
}

std::string pLog::No(int i) const {
    char buf[16];
    // Zero-padded to three digits; a number field that cannot be read gives "000".
    std::snprintf(buf, sizeof buf, "%03d", number(slotBytes(i, logline::No)));
    return buf;
}

std::string pLog::Maeuri(int i) const {
    // The long form returns "" here; in the short form a number field starting with '1' marks a
    // bet sold the day before.
    if (LongForm()) return {};
    const std::string_view no = slotBytes(i, logline::No);
    return !no.empty() && no[0] == '1' ? "（前日）" : "";
}

std::string pLog::Baba(int i) const {
    return slotField(i, logline::Venue) + Maeuri(i);
}

std::string pLog::RaceNo(int i) const {
    const std::string_view race = slotBytes(i, logline::Race);
    // " 11R" gives "11". Without an 'R', or with a number outside 1..999, the result is "00".
    const size_t r = race.find('R');
    if (r == std::string_view::npos) return "00";
    return twoDigits(number(sjis::trim(race.substr(0, r))));
}

std::string pLog::SikiNo(int i) const {
    return std::to_string(betType(i));
}

std::string pLog::UmaBan(int i) const {
    return 受渡::Narrow(slotField(i, logline::Selection));
}

namespace {

// The numbers of a selection (half-width), 0 for those it does not give:
// a two-pick type needs its separator once, a three-pick type twice.
std::array<int, 3> selectionNumbers(int betType, std::string_view s) {
    // An unknown bet type, or a separator missing as often as the picks need it, gives all zeros.
    // With separator "-", a two-pick "3-12" gives {3, 12, 0}.
    const race::BetTypeInfo* info = race::BetType::Info(betType);
    if (!info) return {};
    const std::string_view sep = info->separator;
    if (info->picks == 1) return {number(s), 0, 0};
    const size_t first = s.find(sep);
    if (first == std::string::npos) return {};
    const std::string_view rest = s.substr(first + sep.size());
    if (info->picks == 2) return {number(s.substr(0, first)), number(rest), 0};
    const size_t second = rest.find(sep);
    if (second == std::string_view::npos) return {};
    return {number(s.substr(0, first)), number(rest.substr(0, second)),
            number(rest.substr(second + sep.size()))};
}

// The 8-character display form of a selection.
std::string displayForm(int betType, const std::array<int, 3>& p) {
    // Sanrentan {3, 12, 5} gives " 3-12- 5", exactly 8 characters; Wakutan {1, 2} gives " 1-2"
    // padded with blanks to 8. The resize also cuts a longer text to 8, and an unknown type gives
    // "".
    std::string s;
    switch (betType) {
        case race::BetType::Tansho:
        case race::BetType::Fukusho:
            s = p2(p[0]);
            break;
        case race::BetType::Wakupuku:
        case race::BetType::Wakutan:
            s = p2(p[0]) + "-" + std::to_string(p[1]);
            break;
        case race::BetType::Umapuku:
        case race::BetType::Wide:
        case race::BetType::Umatan:
            s = p2(p[0]) + "-" + p2(p[1]);
            break;
        case race::BetType::Sanrenpuku:
        case race::BetType::Sanrentan:
            s = p2(p[0]) + "-" + p2(p[1]) + "-" + p2(p[2]);
            break;
        default:
            return {};
    }
    s.resize(8, ' ');
    return s;
}

}  // namespace

int pLog::betType(int i) const {
    // The type text is trimmed and converted to UTF-8 before it is looked up.
    return race::BetType::Code(cp932::toUtf8(sjis::trim(slotBytes(i, logline::Type))));
}

std::array<int, 3> pLog::picks(int i) const {
    return selectionNumbers(betType(i), UmaBan(i));
}

std::string pLog::UmaNo(int i) const {
    return displayForm(betType(i), picks(i));
}

LogSlot pLog::Slot(int i) const {
    LogSlot s;
    auto text = [&](logline::SlotField f) { return cp932::toUtf8(sjis::trim(slotBytes(i, f))); };
    s.mark = text(logline::Mark);
    s.venue = std::string(sjis::trim(Baba(i)));
    s.race = text(logline::Race);
    // RaceNo always returns two digits, so stoi always gets a number here.
    s.raceNo = std::stoi(RaceNo(i));
    s.type = text(logline::Type);
    s.betType = race::BetType::Code(s.type);
    s.method = text(logline::Method);
    s.selection = UmaBan(i);
    // The picks are taken from the selection before it is trimmed for display.
    s.picks = selectionNumbers(s.betType, s.selection);
    s.selection = std::string(sjis::trim(s.selection));
    s.umaNo = displayForm(s.betType, s.picks);
    s.stake = StakeYen(i);
    return s;
}

std::string pLog::BetMoney(int i) const {
    const std::string_view stake = slotBytes(i, logline::Stake);
    // With "円", the amount is written again without separators, right-aligned in 8 and followed by
    // "円": "1,000円" gives "    1000円", and an amount that cannot be read gives 0. Without "円", the
    // field is returned as it is.
    const size_t yen = stake.find(kYenSjis);
    if (yen == std::string_view::npos) return cp932::toUtf8(stake);
    const std::string n = std::to_string(YenOf(stake.substr(0, yen)).value_or(0));
    return sjis::padLeft(n, 8) + "円";
}

std::string pLog::Tanka(int i) const {
    const std::string_view stake = slotBytes(i, logline::Stake);
    const size_t yen = stake.find(kYenSjis);
    if (yen == std::string_view::npos) return "0";
    const long long n = YenOf(stake.substr(0, yen)).value_or(0);
    // The result is in units of 100 yen: 1000 gives "10", 150 gives "1.50" and then "1.5", 125
    // gives "1.25". Without "円" the result is "0".
    std::string units = std::to_string(n / 100);
    if (n % 100 != 0) {
        char frac[8];
        std::snprintf(frac, sizeof frac, ".%02lld", n % 100);
        units += frac;
        if (units.back() == '0') units.pop_back();
    }
    return units;
}

std::optional<long long> pLog::StakeYen(int i) const {
    // Unlike BetMoney and Tanka, this reads the whole field, whether or not it has "円".
    return YenOf(slotBytes(i, logline::Stake));
}

}  // namespace accounting
