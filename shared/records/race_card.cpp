/*
 * Builds and reads two fixed-width CP932 line formats: the one-line race card (".den") and the
 * meeting's twelve-line trifecta combination list (".den3"). DenLine and Den3Line fill blank lines
 * field by field. WriteDen and RenewDen3 check line lengths before handing whole files to
 * ReplaceLines. RenewDen3 first reads the old file so the other races keep their lines. DenRecord
 * and Den3Record take a stored line; DenRecord then clears its file flag unless the head count is
 * usable, and every accessor reads from that line.
 */
#include "shared/records/race_card.h"

#include <algorithm>
#include <cstdio>

#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/odds_format.h"

namespace records {
namespace {

constexpr std::string_view kMarks[] = {"△", "▲", "☆"};

// The head count in a 2-byte field: a plain number up to 16 (the most a
// card or a list has room for); 0 for blanks or anything else a damaged
// file may hold there.
int headCount(std::string_view field) {
    const std::string_view t = sjis::trim(field);
    // Digits only after trimming: " 9" gives 9, while "-1" or "1a" give 0 because a non-digit
    // remains.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    const int n = static_cast<int>(受渡::LeadingNumber(t));
    // "17" passes the digit test but still reads as 0, so callers can loop 1..Tosu() without
    // leaving the 16 entry slots.
    return n <= 16 ? n : 0;
}

}  // namespace

std::string DenLine(const DenCard& c) {
    using namespace den;
    // Starting from all blanks keeps the line at exactly kLineLength and leaves any unset field
    // blank.
    std::string line(static_cast<size_t>(kLineLength), ' ');
    PutField(line, 0, Baba, c.Baba);
    PutField(line, 0, Race, c.Race);
    PutField(line, 0, Tosu, c.Tosu, true);
    PutField(line, 0, Turf, c.Turf);
    PutField(line, 0, Kyori, c.Kyori);
    // The date is split in two: "20240512" puts "2024" in RightLeft and "0512" in Jump. A date of
    // four bytes or fewer leaves Jump empty.
    PutField(line, 0, RightLeft, c.Date.substr(0, std::min<size_t>(4, c.Date.size())));
    PutField(line, 0, Jump, c.Date.size() > 4 ? c.Date.substr(4) : std::string());
    PutField(line, 0, Start, c.Start);
    PutField(line, 0, Sara, c.Sara);
    PutField(line, 0, Futan, c.Futan);
    PutField(line, 0, Kai, c.Kai);
    PutField(line, 0, Grade, c.Grade);
    PutField(line, 0, Hondai, c.Hondai);
    PutField(line, 0, Joken, c.Joken);
    // Entries past the sixteenth are dropped. Entry i goes to horse i + 1, whose fields start at
    // 170 + i * 106; for example, i = 2 starts at 382.
    for (size_t i = 0; i < c.entries.size() && i < static_cast<size_t>(kEntries); ++i) {
        const DenEntry& e = c.entries[i];
        const long base = EntryBase(static_cast<int>(i) + 1);
        PutField(line, base, Wak, e.Wak);
        PutField(line, base, Uma, e.Uma, true);
        PutField(line, base, Bamei, e.Bamei);
        PutField(line, base, Juryo, e.Juryo, true);
        PutField(line, base, Kisi, e.Kisi);
        PutField(line, base, Batai, e.Batai, true);
        PutField(line, base, Zogen, e.Zogen);
        PutField(line, base, Column7, e.Column7);
        PutField(line, base, Age, e.Age);
    }
    return line;
}

std::string Den3Line(std::string_view venue, int race, std::string_view oddsTime,
                     const std::vector<std::string>& names, const std::vector<Triple>& labels) {
    using namespace den3;
    // Header and name entries are those of a trifecta odds line; the
    // entries carry the labels instead of odds.
    const long n = std::min<long>(static_cast<long>(names.size()), kNames);
    odds::OddsLine head(odds::OddsKind::Tan3, static_cast<int>(n));
    head.SetHeader(venue, race, oddsTime);
    for (long i = 1; i <= n; ++i)
        head.SetName(static_cast<int>(i), names[static_cast<size_t>(i - 1)]);
    std::string line = head.Bytes();
    for (size_t p = 0; p < labels.size() && p < static_cast<size_t>(kLabels); ++p) {
        const Triple& t = labels[p];
        // Each label is meant to fill one 9-byte slot so that Uma1, Uma2 and Uma3 land at offsets
        // 1, 4 and 7.
        const std::string label =
            " " + HorseNumber2(t.a) + "-" + HorseNumber2(t.b) + "-" + HorseNumber2(t.c);
        // Slot p (zero-based) holds combination p + 1. Only the first 3360 labels are written;
        // combination 3360 ends at byte 30774, the line's end.
        line.replace(static_cast<size_t>(kLabelsAt) + p * kLabelLength, label.size(), label);
    }
    return line;
}

bool WriteDen(const std::string& stem, std::string_view line) {
    // A line of the wrong length is refused before the file is touched.
    if (line.size() != static_cast<size_t>(den::kLineLength)) return false;
    return ReplaceLines(stem + ".den", {line});
}

bool RenewDen3(const std::string& meeting, int race, std::string_view line) {
    using namespace den3;
    const std::string path = meeting + ".den3";
    const size_t length = static_cast<size_t>(kLineLength);
    std::array<std::string, kRaces> kept;
    // A missing or unreadable file leaves every race blank.
    if (std::optional<std::string> bytes = ReadWholeFile(path)) {
        int read = 0;
        for (std::string_view l : SplitLines(*bytes)) {
            // Blank lines are skipped and not counted toward the limit of 12.
            if (sjis::trim(l).empty()) continue;
            if (++read > kRaces) break;
            const int r =
                static_cast<int>(受渡::LeadingNumber(FieldBytes(l, Race.offset, Race.width)));
            // A line is kept only if it has the exact length and a race number 1..12. A later line
            // with the same number replaces an earlier one.
            if (l.size() == length && r >= 1 && r <= kRaces) kept[static_cast<size_t>(r - 1)] = l;
        }
    }
    // When `race` is out of range, the file is still rewritten with the kept lines. A wrong-length
    // `line` clears that race's line.
    if (race >= 1 && race <= kRaces)
        kept[static_cast<size_t>(race - 1)] =
            line.size() == length ? std::string(line) : std::string();
    const std::string blank(length, ' ');
    std::vector<std::string_view> lines;
    // Empty slots become full-length blank lines, so the file always has 12 lines in race order.
    for (const auto& k : kept) lines.push_back(k.empty() ? std::string_view(blank) : k);
    return ReplaceLines(path, lines);
}

bool DenRecord::headCountRead() {
    // The file flag survives only when the head count reads as 1..16.
    file_ = file_ && Tosu() != 0;
    return file_;
}

bool DenRecord::Set(std::string line) {
    take(std::move(line));
    return headCountRead();
}

bool DenRecord::Load(const std::string& stem) {
    take(ReadLastRecord(stem + ".den", den::kLineLength));
    return headCountRead();
}

int DenRecord::Tosu() const {
    return headCount(RawField(line_, 0, den::Tosu));
}

std::string_view DenRecord::EntryBytes(int i, const FieldAt& f) const {
    // An out-of-range index gives an empty view, so Entry and Kisi return "".
    if (i < 1 || i > den::kEntries) return {};
    return RawField(line_, den::EntryBase(i), f);
}

std::string DenRecord::Entry(int i, const FieldAt& f) const {
    return cp932::toUtf8(sjis::trim(EntryBytes(i, f)));
}

bool DenRecord::Kakutei() const {
    // With a head count of 0 the loop never runs, and the card counts as not final.
    for (int i = 1; i <= Tosu(); ++i)
        if (!sjis::trim(EntryBytes(i, den::Batai)).empty()) return true;
    return false;
}

std::string DenRecord::Minarai(int i) const {
    // Each mark is one double-byte CP932 character, so the first two bytes of the jockey field are
    // enough to match it.
    const std::string head = cp932::toUtf8(EntryBytes(i, den::Kisi).substr(0, 2));
    for (std::string_view m : kMarks)
        if (head == m) return head;
    return {};
}

std::string DenRecord::Kisi(int i) const {
    std::string text = cp932::toUtf8(EntryBytes(i, den::Kisi));
    const std::string mark = Minarai(i);
    // Everything up to and including the mark is dropped, leaving the name that follows it.
    if (!mark.empty()) text = text.substr(text.find(mark) + mark.size());
    return 受渡::Narrow(sjis::trim(text));
}

std::string DenRecord::Zogen(int i) const {
    std::string z = 受渡::Narrow(Entry(i, den::Zogen));
    return z == "±0" ? "0" : z;
}

bool Den3Record::Load(const std::string& meeting, int race) {
    // Race numbers below 1 are refused without opening the file.
    return take(race >= 1 ? ReadRecord(meeting + ".den3", den3::kLineLength, race) : std::nullopt);
}

int Den3Record::Tosu() const {
    return headCount(RawField(line_, 0, den3::Tosu));
}

std::string Den3Record::Name(int i, const FieldAt& f) const {
    if (i < 1 || i > den3::kNames) return {};
    // Name entry i starts at 22 + (i - 1) * 32; for example, i = 3 starts at 86.
    return TextField(line_, den3::kNamesAt + (i - 1) * den3::kNameLength, f);
}

std::optional<std::array<std::string, 3>> Den3Record::Label(long p) const {
    // An unread record yields nothing even for a valid p.
    if (!file_ || p < 1 || p > den3::kLabels) return std::nullopt;
    const long base = den3::kLabelsAt + (p - 1) * den3::kLabelLength;
    return std::array<std::string, 3>{std::string(RawField(line_, base, den3::Uma1)),
                                      std::string(RawField(line_, base, den3::Uma2)),
                                      std::string(RawField(line_, base, den3::Uma3))};
}

}  // namespace records
