/*
 * Defines the byte layout of each odds record kind, chosen by file extension, and how combinations
 * are numbered inside their entry tables. Position and ComboAt map a combination to its 1-based
 * entry and back, and every reader and writer finds an entry through them. OddsLine builds a
 * record by writing fields into a blank line and marks in set_ each entry that was given, so
 * Complete can tell whether the page filled the record. OddsRecord reads the fields back from a
 * line of exactly the layout's length, taking the head count from the line itself.
 */
#include "shared/records/odds_format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "shared/race/cp932.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"

namespace odds {
namespace {

// Width 0 marks a table that has no such field.
constexpr Field kNoField{0, 0};

// Entry tables of the combination kinds. Labelled entries are a blank, the
// numbers (right-justified to 1 byte for brackets, 2 for horses) joined by
// "-", then the odds.
constexpr EntryTable kBracketQuinella{ComboOrder::BracketQuinella, 20, 10, 36, {4, 6}, kNoField, 1};
constexpr EntryTable kBracketExacta{ComboOrder::BracketExacta, 380, 10, 64, {4, 6}, kNoField, 1};
constexpr EntryTable kUmaPairs{ComboOrder::Pair, 20, 12, 120, {6, 6}, kNoField, 2};
// Wide pairs add a second 6-byte value at offset 12 of each 18-byte entry; only this table has
// one.
constexpr EntryTable kWidePairs{ComboOrder::Pair, 20, 18, 120, {6, 6}, {12, 6}, 2};
constexpr EntryTable kExactas{ComboOrder::Exacta, 20, 12, 240, {6, 6}, kNoField, 2};
constexpr EntryTable kTrios{ComboOrder::Trio, 534, 15, 560, {9, 6}, kNoField, 2};
// Trifecta entries have no label (number width 0): the odds take 8 bytes at offset 1 of each
// 9-byte entry.
constexpr EntryTable kTrifectas{ComboOrder::Trifecta, 534, 9, 3360, {1, 8}, kNoField, 0};
// Fills an unused second table slot; tableCount keeps it from being read.
constexpr EntryTable kNoTable{ComboOrder::Pair, 0, 0, 0, kNoField, kNoField, 0};

// The numbers fit end to end. In .uma, 120 entries of 12 bytes from byte 20 end at 1460, where the
// 2-byte head count sits, giving 1462. In .tan, 16 horse entries of 52 bytes from byte 22 end at
// 854. In .tan3, 534 + 3360 × 9 = 30774.
constexpr std::array<OddsLayout, kKindCount> kLayouts = {{
    {OddsKind::Tan, ".tan", 854, 20, 22, 52, 0, {kNoTable, kNoTable}},
    {OddsKind::Wak, ".wak", 1020, -1, -1, 0, 2, {kBracketQuinella, kBracketExacta}},
    {OddsKind::Uma, ".uma", 1462, 1460, -1, 0, 1, {kUmaPairs, kNoTable}},
    {OddsKind::Wide, ".wide", 2182, 2180, -1, 0, 1, {kWidePairs, kNoTable}},
    {OddsKind::Tan2, ".tan2", 2902, 2900, -1, 0, 1, {kExactas, kNoTable}},
    {OddsKind::Fuk3, ".fuk3", 8934, 20, 22, 32, 1, {kTrios, kNoTable}},
    {OddsKind::Tan3, ".tan3", 30774, 20, 22, 32, 1, {kTrifectas, kNoTable}},
}};

bool isTriple(ComboOrder o) {
    return o == ComboOrder::Trio || o == ComboOrder::Trifecta;
}
bool isBracket(ComboOrder o) {
    return o == ComboOrder::BracketQuinella || o == ComboOrder::BracketExacta;
}
bool inRange(int v, int n) {
    return v >= 1 && v <= n;
}

// Pairs a < b are listed by a, then b. The pairs before row a number (a-1)(2n-a)/2. Example: n =
// 5, (2,4) gives 1 × 8 / 2 + 2 = 6, after 1-2, 1-3, 1-4, 1-5 and 2-3.
int pairPosition(int a, int b, int n) {
    return (a - 1) * (2 * n - a) / 2 + (b - a);
}

// Trios that come before the first trio whose smallest horse is a.
int trioBlockStart(int a, int n) {
    // Each smaller first horse i contributes (n-i)(n-i-1)/2 trios. Example: n = 5, a = 2 gives 6.
    int p = 0;
    for (int i = 1; i < a; ++i) p += (n - i) * (n - i - 1) / 2;
    return p;
}

// The inverse of pairPosition: it subtracts row lengths until p falls in a row. Example: n = 5, p
// = 6 leaves 2 in row a = 2, giving (2,4).
Combo pairAt(int p, int n) {
    for (int a = 1; a < n; ++a) {
        if (p <= n - a) return {a, a + p, 0};
        p -= n - a;
    }
    return {};
}

std::string twoDigits(int n) {
    char buf[16];
    // Zero-padded: 7 gives "07".
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

int ComboCount(ComboOrder order, int n) {
    switch (order) {
        // Bracket counts are fixed and ignore n: 8 × 9 / 2 = 36 with same-bracket pairs, and 8 × 8
        // = 64.
        case ComboOrder::BracketQuinella:
            return 36;
        case ComboOrder::BracketExacta:
            return 64;
        default:
            break;
    }
    const int least = isTriple(order) ? 3 : 2;
    // Head counts below the kind's minimum or above kMaxHorses give 0, which makes Position and
    // ComboAt reject every combination.
    if (n < least || n > kMaxHorses) return 0;
    switch (order) {
        case ComboOrder::Pair:
            return n * (n - 1) / 2;
        case ComboOrder::Exacta:
            return n * (n - 1);
        case ComboOrder::Trio:
            return n * (n - 1) * (n - 2) / 6;
        default:
            return n * (n - 1) * (n - 2);
    }
}

int Position(ComboOrder order, Combo k, int n) {
    if (isBracket(order)) n = kBrackets;
    if (ComboCount(order, n) == 0) return 0;
    int a = k.a, b = k.b, c = k.c;
    if (!inRange(a, n) || !inRange(b, n)) return 0;
    // Pair kinds need c == 0, and trio kinds need all three numbers in range.
    if (isTriple(order) ? !inRange(c, n) : c != 0) return 0;
    switch (order) {
        case ComboOrder::BracketQuinella:
            if (b < a) std::swap(a, b);
            // Rows of the bracket triangle include a == b. Example: (2,3) gives 16 - 1 - 6 + 1 =
            // 10, after row 1's eight entries and 2-2.
            return 8 * a - a * (a - 1) / 2 - (8 - a) + (b - a);
        case ComboOrder::BracketExacta:
            return (a - 1) * 8 + b;
        case ComboOrder::Pair:
            if (a == b) return 0;
            if (b < a) std::swap(a, b);
            return pairPosition(a, b, n);
        case ComboOrder::Exacta:
            if (a == b) return 0;
            // The second horse skips the first. Example: n = 5, (3,2) gives 2 × 4 + 2 = 10.
            return (a - 1) * (n - 1) + (b < a ? b : b - 1);
        case ComboOrder::Trio: {
            if (a == b || b == c || a == c) return 0;
            std::array<int, 3> s{a, b, c};
            std::sort(s.begin(), s.end());
            // Order does not matter, so the numbers are sorted. Within the block of the smallest
            // horse the other two are numbered as a pair among the n - s[0] horses above it.
            // Example: n = 5, {5,2,3} gives 6 + pairPosition(1,3,3) = 6 + 2 = 8.
            return trioBlockStart(s[0], n) + pairPosition(s[1] - s[0], s[2] - s[0], n - s[0]);
        }
        case ComboOrder::Trifecta: {
            if (a == b || b == c || a == c) return 0;
            const int b1 = b > a ? b - 1 : b;
            const int c1 = c > a ? c - 1 : c;
            // b and c are renumbered without a, and c is also renumbered without b. Example: n =
            // 5, (2,1,3) gives b1 = 1, c1 = 2, so 1 × 12 + 0 + 1 = 13.
            return (a - 1) * (n - 1) * (n - 2) + (b1 - 1) * (n - 2) + (c1 < b1 ? c1 : c1 - 1);
        }
    }
    return 0;
}

Combo ComboAt(ComboOrder order, int p, int n) {
    if (isBracket(order)) n = kBrackets;
    if (p < 1 || p > ComboCount(order, n)) return {};
    switch (order) {
        case ComboOrder::BracketQuinella:
            for (int a = 1; a <= 8; ++a) {
                // Row a holds 9 - a entries. Example: p = 10 leaves 2 in row 2, giving (2,3).
                if (p <= 9 - a) return {a, a + p - 1, 0};
                p -= 9 - a;
            }
            return {};
        case ComboOrder::BracketExacta:
            return {(p - 1) / 8 + 1, (p - 1) % 8 + 1, 0};
        case ComboOrder::Pair:
            return pairAt(p, n);
        case ComboOrder::Exacta: {
            // Example: n = 5, p = 10 gives a = 3, r = 2, and 2 < 3 keeps 2, so (3,2).
            const int a = (p - 1) / (n - 1) + 1;
            const int r = (p - 1) % (n - 1) + 1;
            return {a, r < a ? r : r + 1, 0};
        }
        case ComboOrder::Trio:
            for (int a = 1; a <= n - 2; ++a) {
                const int block = (n - a) * (n - a - 1) / 2;
                if (p <= block) {
                    // pairAt gives offsets from a among the n - a higher horses, which are added
                    // back to a.
                    Combo rest = pairAt(p, n - a);
                    return {a, a + rest.a, a + rest.b};
                }
                p -= block;
            }
            return {};
        case ComboOrder::Trifecta: {
            const int per = (n - 1) * (n - 2);
            const int a = (p - 1) / per + 1;
            const int r = (p - 1) % per;
            const int b1 = r / (n - 2) + 1;
            const int k = r % (n - 2) + 1;
            const int c1 = k < b1 ? k : k + 1;
            // Example: n = 5, p = 13 gives per = 12, a = 2, r = 0, b1 = 1, c1 = 2, then (2,1,3)
            // once a is skipped.
            return {a, b1 < a ? b1 : b1 + 1, c1 < a ? c1 : c1 + 1};
        }
    }
    return {};
}

std::string ComboText(Combo k) {
    // Plain numbers, not padded: "3-5" or "1-7-12".
    std::string s = std::to_string(k.a) + "-" + std::to_string(k.b);
    if (k.c != 0) s += "-" + std::to_string(k.c);
    return s;
}

const OddsLayout& Layout(OddsKind kind) {
    // kLayouts is listed in OddsKind order, so the enum value is the index.
    return kLayouts[static_cast<size_t>(kind)];
}

// An exact comparison, including the dot and letter case.
const OddsLayout* LayoutOfExt(std::string_view ext) {
    for (const auto& l : kLayouts)
        if (l.ext == ext) return &l;
    return nullptr;
}

bool OddsOfBetType(int betType, OddsKind& kind, int& table) {
    const race::BetTypeInfo* info = race::BetType::Info(betType);
    const OddsLayout* l = info ? LayoutOfExt(info->oddsExt) : nullptr;
    if (!l) return false;
    kind = l->kind;
    // The bet types of one kind take its tables in the order of their codes.
    table = 0;
    for (int code = 1; code < betType; ++code)
        if (const race::BetTypeInfo* other = race::BetType::Info(code);
            other && other->oddsExt == info->oddsExt)
            ++table;
    return true;
}

int BetTypeOfOdds(OddsKind kind, int table) {
    // Only codes 1..9 are searched; 0 means no bet type has that kind and table.
    for (int code = 1; code <= 9; ++code) {
        OddsKind k;
        int t = 0;
        if (OddsOfBetType(code, k, t) && k == kind && t == table) return code;
    }
    return 0;
}

bool IsScratched(std::string_view trimmedOdds) {
    return trimmedOdds == kScratched;
}

std::string CapOdds(OddsKind kind, std::string_view oddsText) {
    double limit = 0;
    if (kind == OddsKind::Tan2 || kind == OddsKind::Fuk3) limit = 9999.9;
    if (kind == OddsKind::Tan3) limit = 9999;
    // Text that does not start with a number reads as 0 and is kept.
    if (limit > 0 && 受渡::LeadingNumber(oddsText) > limit) return std::string(kCappedOdds);
    return std::string(oddsText);
}

std::string PreviousDayOddsTime(std::string_view time) {
    // The time is right-aligned in 5 bytes after the "前日 " prefix.
    return "前日 " + 受渡::Sjis_PadLeft(time, 5);
}

namespace {

std::string_view trimmed(std::string_view s) {
    return sjis::trim(s);
}

bool isFinalMarker(std::string_view t) {
    return t == kFinalOdds || t == kPreviousDayFinal || t == kAdvanceFinal;
}

// Byte length of the UTF-8 character starting with this byte.
size_t utf8Length(unsigned char lead) {
    // The lead byte alone sets the length, with no checks; a stray continuation byte counts as 1.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

int Kakutei(std::string_view oddsTime) {
    return isFinalMarker(trimmed(oddsTime)) ? 1 : 0;
}

// Example: "10:25" gives "1025", and "9:05" gives "905". At most two characters after the colon
// are kept, counted as UTF-8 characters. Text without a colon comes back trimmed, and a final
// marker gives kFinalTimeKey.
std::string TimeKey(std::string_view oddsTime) {
    const std::string_view t = trimmed(oddsTime);
    if (isFinalMarker(t)) return std::string(kFinalTimeKey);
    const size_t colon = t.find(':');
    if (colon == std::string_view::npos) return std::string(t);
    size_t end = colon + 1;
    for (int i = 0; i < 2 && end < t.size(); ++i)
        end += utf8Length(static_cast<unsigned char>(t[end]));
    // A multibyte lead byte near the end can step past the text, so end is clamped.
    end = std::min(end, t.size());
    return std::string(t.substr(0, colon)) + std::string(t.substr(colon + 1, end - colon - 1));
}

// --- OddsLine ------------------------------------------------------------------

OddsLine::OddsLine(OddsKind kind, int tosu)
    : layout_(&Layout(kind)),
      tosu_(kind == OddsKind::Wak ? 0 : std::clamp(tosu, 0, kMaxHorses)),
      bytes_(static_cast<size_t>(layout_->lineLength), ' ') {
    bytes_.replace(static_cast<size_t>(kRaceMark.offset), kRaceMarkText.size(), kRaceMarkText);
    // A head count of 0 leaves the field blank. .wak, which has no head-count field, gets no head
    // count.
    if (layout_->tosuOffset >= 0)
        put(layout_->tosuOffset, 2, tosu_ > 0 ? std::to_string(tosu_) : std::string(), true);
    // One flag per entry that the head count allows; the .wak tables get 36 and 64 whatever the
    // head count.
    for (int t = 0; t < layout_->tableCount; ++t) {
        const EntryTable& e = layout_->tables[t];
        set_.emplace_back(static_cast<size_t>(ComboCount(e.order, tosu_)), false);
    }
    // .tan: the horse entries the page must give.
    set_.emplace_back(static_cast<size_t>(kind == OddsKind::Tan ? tosu_ : 0), false);
    // Name entries carry their horse number even when the page gives no name.
    if (kind == OddsKind::Fuk3 || kind == OddsKind::Tan3)
        for (int i = 1; i <= tosu_; ++i)
            put(layout_->horseOffset + (i - 1) * layout_->horseWidth + name_entry::UmaNo.offset,
                name_entry::UmaNo.width, std::to_string(i), true);
}

// The field is exactly width bytes, so the line keeps its length as long as callers keep offset +
// width inside it.
void OddsLine::put(long offset, long width, const std::string& cp932Bytes, bool right) {
    const std::string f =
        right ? sjis::padLeft(cp932Bytes, width) : sjis::padRight(cp932Bytes, width);
    bytes_.replace(static_cast<size_t>(offset), f.size(), f);
}

void OddsLine::SetHeader(std::string_view baba, int race, std::string_view oddsTime) {
    put(kBaba.offset, kBaba.width, cp932::fromUtf8(baba), false);
    // The race is clamped to 0..99 and zero-padded ("07"). A race of 0 still writes "00" but
    // leaves header_ false.
    put(kRace.offset, kRace.width, twoDigits(std::clamp(race, 0, 99)), true);
    put(kOddsTime.offset, kOddsTime.width, cp932::fromUtf8(oddsTime), false);
    header_ = !sjis::trim(cp932::fromUtf8(baba)).empty() && race > 0 &&
              !sjis::trim(cp932::fromUtf8(oddsTime)).empty();
}

bool OddsLine::SetHorse(int uma, int wak, std::string_view bamei, std::string_view tan,
                        std::string_view fukL, std::string_view fukH) {
    if (kind() != OddsKind::Tan || !inRange(uma, tosu_)) return false;
    const long at = layout_->horseOffset + (uma - 1) * layout_->horseWidth;
    using namespace tan_entry;
    // A bracket of 0 or less leaves its field blank.
    put(at + Wak.offset, Wak.width, wak > 0 ? std::to_string(wak) : std::string(), true);
    put(at + Uma.offset, Uma.width, std::to_string(uma), true);
    put(at + Bamei.offset, Bamei.width, cp932::fromUtf8(bamei), false);
    put(at + Tan.offset, Tan.width, cp932::fromUtf8(tan), true);
    put(at + FukL.offset, FukL.width, cp932::fromUtf8(fukL), true);
    put(at + FukH.offset, FukH.width, cp932::fromUtf8(fukH), true);
    // The last flag vector belongs to the .tan horse entries.
    set_.back()[static_cast<size_t>(uma - 1)] = true;
    return true;
}

bool OddsLine::SetName(int uma, std::string_view bamei) {
    if ((kind() != OddsKind::Fuk3 && kind() != OddsKind::Tan3) || !inRange(uma, tosu_))
        return false;
    const long at = layout_->horseOffset + (uma - 1) * layout_->horseWidth;
    put(at + name_entry::Bamei.offset, name_entry::Bamei.width, cp932::fromUtf8(bamei), false);
    return true;
}

bool OddsLine::SetOdds(Combo combo, std::string_view odds, std::string_view upper, int table) {
    if (table < 0 || table >= layout_->tableCount) return false;
    const EntryTable& e = layout_->tables[table];
    const int p = Position(e.order, combo, tosu_);
    // Position gives 0 for numbers out of range, repeated horses or the wrong number of horses,
    // and nothing is written.
    if (p == 0) return false;
    // Example: .uma with 16 horses, (3,5) gives p = 29 + 2 = 31, so the entry starts at 20 + 30 ×
    // 12 = 380.
    const long at = e.offset + (p - 1) * e.width;
    if (e.numberWidth > 0) {
        // The label shows the numbers in the table's order (unordered kinds
        // ascending).
        const Combo k = ComboAt(e.order, p, tosu_);
        std::string label = " " + sjis::padLeft(std::to_string(k.a), e.numberWidth) + "-" +
                            sjis::padLeft(std::to_string(k.b), e.numberWidth);
        if (k.c != 0) label += "-" + sjis::padLeft(std::to_string(k.c), e.numberWidth);
        bytes_.replace(static_cast<size_t>(at), label.size(), label);
    }
    put(at + e.odds.offset, e.odds.width, cp932::fromUtf8(CapOdds(kind(), odds)), true);
    if (e.upper.width > 0) put(at + e.upper.offset, e.upper.width, cp932::fromUtf8(upper), true);
    // Setting the same entry again overwrites its bytes and leaves the flag set.
    set_[static_cast<size_t>(table)][static_cast<size_t>(p - 1)] = true;
    return true;
}

bool OddsLine::Complete() const {
    if (!header_) return false;
    if (kind() != OddsKind::Wak && tosu_ == 0) return false;
    for (const auto& s : set_)
        if (std::find(s.begin(), s.end(), false) != s.end()) return false;
    // A table that the head count leaves empty (one horse in a pair kind)
    // cannot be a page of that kind.
    for (int t = 0; t < layout_->tableCount; ++t)
        if (set_[static_cast<size_t>(t)].empty()) return false;
    return true;
}

// --- OddsRecord ------------------------------------------------------------------

std::optional<OddsRecord> OddsRecord::FromLine(OddsKind kind, std::string line) {
    const OddsLayout& l = Layout(kind);
    // Any other length is refused, so every field offset of the layout lies within the line.
    if (static_cast<long>(line.size()) != l.lineLength) return std::nullopt;
    return OddsRecord(&l, std::move(line));
}

std::string OddsRecord::text(long offset, long width) const {
    return records::FieldText(bytes_, offset, width);
}

std::string OddsRecord::Baba() const {
    return text(kBaba.offset, kBaba.width);
}
std::string OddsRecord::Race() const {
    return text(kRace.offset, kRace.width);
}
std::string OddsRecord::OddsTime() const {
    return text(kOddsTime.offset, kOddsTime.width);
}
int OddsRecord::Kakutei() const {
    return odds::Kakutei(OddsTime());
}
std::string OddsRecord::TimeKey() const {
    return odds::TimeKey(OddsTime());
}

int OddsRecord::Tosu() const {
    if (layout_->tosuOffset < 0) return 0;
    // Reads the 2-byte head-count field; a fraction is dropped by the cast, and a value outside
    // 0..99 gives 0.
    const double n = 受渡::LeadingNumber(records::FieldBytes(bytes_, layout_->tosuOffset, 2));
    return n >= 0 && n <= 99 ? static_cast<int>(n) : 0;
}

std::string OddsRecord::horseField(int uma, Field f) const {
    // Checked against kMaxHorses, not the record's head count. Layouts without horse entries give
    // "".
    if (layout_->horseOffset < 0 || !inRange(uma, kMaxHorses)) return {};
    return text(layout_->horseOffset + (uma - 1) * layout_->horseWidth + f.offset, f.width);
}

std::string OddsRecord::Wak(int uma) const {
    return kind() == OddsKind::Tan ? horseField(uma, tan_entry::Wak) : std::string();
}
std::string OddsRecord::Tan(int uma) const {
    return kind() == OddsKind::Tan ? horseField(uma, tan_entry::Tan) : std::string();
}
std::string OddsRecord::FukL(int uma) const {
    return kind() == OddsKind::Tan ? horseField(uma, tan_entry::FukL) : std::string();
}
std::string OddsRecord::FukH(int uma) const {
    return kind() == OddsKind::Tan ? horseField(uma, tan_entry::FukH) : std::string();
}
std::string OddsRecord::Bamei(int uma) const {
    // .tan names lie in its horse entries, .fuk3 and .tan3 names in their name entries; other
    // kinds have no horse entries and give "".
    return horseField(uma, kind() == OddsKind::Tan ? tan_entry::Bamei : name_entry::Bamei);
}

int OddsRecord::table(int t) const {
    return t >= 0 && t < layout_->tableCount ? t : -1;
}

int OddsRecord::ComboCount(int t) const {
    if (table(t) < 0) return 0;
    // Uses the head count read from the line, so a table is read only as far as that count fills
    // it.
    return odds::ComboCount(layout_->tables[t].order, Tosu());
}

std::string OddsRecord::OddsAt(int position, int t) const {
    if (position < 1 || position > ComboCount(t)) return {};
    const EntryTable& e = layout_->tables[t];
    return text(e.offset + (position - 1) * e.width + e.odds.offset, e.odds.width);
}

std::string OddsRecord::UpperAt(int position) const {
    // Only table 0 can hold the second value, and only the .wide layout has one.
    if (position < 1 || position > ComboCount(0)) return {};
    const EntryTable& e = layout_->tables[0];
    if (e.upper.width == 0) return {};
    return text(e.offset + (position - 1) * e.width + e.upper.offset, e.upper.width);
}

std::string OddsRecord::Odds(Combo combo, int t) const {
    if (table(t) < 0) return {};
    // A combination that Position rejects gives 0, which OddsAt answers with "".
    return OddsAt(Position(layout_->tables[t].order, combo, Tosu()), t);
}

std::string OddsRecord::Upper(Combo combo) const {
    if (table(0) < 0) return {};
    return UpperAt(Position(layout_->tables[0].order, combo, Tosu()));
}

}  // namespace odds
