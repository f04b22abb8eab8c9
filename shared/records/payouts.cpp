/*
 * Builds and reads the fixed-width result (.sei) and payout (.pay) lines and their per-bet-type
 * payout slots. shapeOf gives one slot layout per bet type, shared by slotText when writing and by
 * PayoutRecord::Combo and Amount when reading, so a change there moves both sides together.
 * SeiLine and PayLine start from a blank line of their kind's length, place the header fields with
 * PutField and hand the payout blocks and refund fields to putPayouts. WriteSei and WritePay check
 * every length before replacing a file, while pSei and pPay read those records back,
 * pPay::Pat_PayAll keeping each record's position as its race number.
 */
#include "shared/records/payouts.h"

#include <algorithm>

#include "shared/race/cp932.h"
#include "shared/race/text.h"

namespace records {
namespace {

// Where the number fields of a combination lie inside a slot, and where its
// amount begins, by bet type.
struct ComboShape {
    // 1 for a single horse, 2 for pairs, 3 for triples; only at[0] to at[fields-1] are used.
    int fields;
    long at[3];
    long width;  // of each number field
    long amountAt;
};

// Bet types 1 and 2 hold one horse number, 3 and 5 a bracket pair, 4, 6 and 7 a horse pair, and
// every other value, out-of-range ones included, the three-horse shape.
ComboShape shapeOf(int betType) {
    switch (betType) {
        case 1:
        case 2:
            return {1, {0, 0, 0}, 2, 2};  // horse
        case 3:
        case 5:
            return {2, {1, 3, 0}, 1, 4};  // " a-b" brackets
        case 4:
        case 6:
        case 7:
            return {2, {1, 4, 0}, 2, 6};  // " aa-bb" horses
        default:
            return {3, {0, 3, 6}, 2, 8};  // "aa-bb-cc" horses
    }
}

std::string slotText(int betType, long width, const PaySlot& s) {
    const ComboShape shape = shapeOf(betType);
    // Bytes no field writes stay blank; the amount gets the last width - amountAt bytes, so for
    // bet type 4 in a 12-byte slot the numbers fill bytes 1 to 5 and the amount the last 6.
    std::string out(static_cast<size_t>(width), ' ');
    const int numbers[3] = {s.first, s.second, s.third};
    for (int f = 0; f < shape.fields; ++f) {
        // A one-byte field takes only the first character of the number's text, so bracket 8 gives
        // "8".
        const std::string n =
            shape.width == 1 ? std::to_string(numbers[f]).substr(0, 1) : HorseNumber2(numbers[f]);
        out.replace(static_cast<size_t>(shape.at[f]), n.size(), n);
        // Each later field gets a dash in the byte just before it: byte 2 for " a-b", byte 3 for "
        // aa-bb", bytes 2 and 5 for "aa-bb-cc".
        if (f > 0) out[static_cast<size_t>(shape.at[f] - 1)] = '-';
    }
    const long amountWidth = width - shape.amountAt;
    out.replace(static_cast<size_t>(shape.amountAt), static_cast<size_t>(amountWidth),
                sjis::padLeft(cp932::fromUtf8(s.amount), amountWidth));
    return out;
}

void putPayouts(std::string& line, const PayBlock* blocks, long henkanAt, const Payouts& p) {
    // Each of the 9 blocks takes the caller's slots for its bet type; slots beyond the block's
    // room are dropped and missing ones stay blank.
    for (int b = 0; b < 9; ++b) {
        const PayBlock& blk = blocks[b];
        const auto& slots = p.slots[static_cast<size_t>(blk.betType)];
        for (int s = 0; s < blk.slots && s < static_cast<int>(slots.size()); ++s)
            line.replace(static_cast<size_t>(blk.offset + s * blk.width),
                         static_cast<size_t>(blk.width),
                         slotText(blk.betType, blk.width, slots[static_cast<size_t>(s)]));
    }
    for (int i = 0; i < kHenkanCount && i < static_cast<int>(p.Henkan.size()); ++i)
        PutField(line, henkanAt + i * kHenkanLength, {"Henkan", 0, kHenkanLength},
                 p.Henkan[static_cast<size_t>(i)]);
}

}  // namespace

std::string SeiLine(const SeiResult& r) {
    using namespace sei;
    std::string line(static_cast<size_t>(kLineLength), ' ');
    PutField(line, 0, Baba, r.Baba);
    PutField(line, 0, Race, r.Race);
    PutField(line, 0, Date, r.Date);
    PutField(line, 0, Tosu, r.Tosu, true);
    PutField(line, 0, Kyori, r.Kyori, true);
    PutField(line, 0, Tenko, r.Tenko);
    PutField(line, 0, BabaJotai, r.BabaJotai);
    // Rows past kRows are dropped, and the place written is the row's index plus one, so rows must
    // come in finishing order.
    for (size_t i = 0; i < r.rows.size() && i < static_cast<size_t>(kRows); ++i) {
        const SeiRow& row = r.rows[i];
        const long base = kRowsAt + static_cast<long>(i) * kRowLength;
        PutField(line, base, Chakujun, std::to_string(i + 1), true);
        PutField(line, base, UmaNo, row.UmaNo, true);
        PutField(line, base, Bamei, row.Bamei);
        PutField(line, base, Kisi, row.Kisi);
        PutField(line, base, Time, row.Time);
        PutField(line, base, Ijo, row.Ijo);
    }
    putPayouts(line, kBlocks, kHenkanAt, r.payouts);
    return line;
}

std::string PayLine(std::string_view venue, std::string_view date, int race, const Payouts& p) {
    using namespace pay;
    std::string line(static_cast<size_t>(kLineLength), ' ');
    // The date is cut as year, month and day at bytes 0, 4 and 6; a part starting past the date's
    // end is empty, so a short date leaves the later fields blank.
    auto part = [&](size_t from, size_t n) {
        return from < date.size() ? std::string(date.substr(from, n)) : std::string();
    };
    PutField(line, 0, Baba, venue);
    PutField(line, 0, Year, part(0, 4));
    PutField(line, 0, Month, part(4, 2));
    PutField(line, 0, Day, part(6, 2));
    // A race of 0 or less leaves both the number and the 'R' at byte 16 blank.
    if (race > 0) {
        PutField(line, 0, Race, std::to_string(race), true);
        line[16] = 'R';
    }
    putPayouts(line, kBlocks, kHenkanAt, p);
    return line;
}

bool WriteSei(const std::string& stem, std::string_view line) {
    if (line.size() != static_cast<size_t>(sei::kLineLength)) return false;
    return ReplaceLines(stem + ".sei", {line});
}

bool WritePay(const std::string& meeting, const std::vector<std::string>& lines) {
    // All or nothing: exactly kRaces lines, each of the exact length, or no file is written.
    if (lines.size() != static_cast<size_t>(pay::kRaces)) return false;
    for (const auto& l : lines)
        if (l.size() != static_cast<size_t>(pay::kLineLength)) return false;
    return ReplaceLines(meeting + ".pay", {lines.begin(), lines.end()});
}

const PayBlock* PayoutRecord::block(int betType) const {
    // Bet types are searched across the 9 blocks; one in no block gives nullptr, so Slots is 0 and
    // every slot read is empty.
    for (int b = 0; b < 9; ++b)
        if (blocks_[b].betType == betType) return &blocks_[b];
    return nullptr;
}

int PayoutRecord::Slots(int betType) const {
    const PayBlock* b = block(betType);
    return b ? b->slots : 0;
}

std::string_view PayoutRecord::slotBytes(int betType, int slot) const {
    const PayBlock* b = block(betType);
    if (!b || slot < 1 || slot > b->slots) return {};
    return FieldBytes(line_, b->offset + (slot - 1) * b->width, b->width);
}

std::string PayoutRecord::Combo(int betType, int slot) const {
    const std::string_view bytes = slotBytes(betType, slot);
    if (bytes.empty()) return {};
    const ComboShape shape = shapeOf(betType);
    std::string out;
    for (int f = 0; f < shape.fields; ++f) {
        std::string_view field = FieldBytes(bytes, shape.at[f], shape.width);
        // A blank first number marks an unused slot and gives an empty text; the later number
        // fields are not checked and are copied with their padding.
        if (f == 0 && sjis::trim(field).empty()) return {};
        if (f > 0) out += '-';
        out += field;
    }
    return cp932::toUtf8(out);
}

std::string PayoutRecord::Amount(int betType, int slot) const {
    const std::string_view bytes = slotBytes(betType, slot);
    if (bytes.empty()) return {};
    const long at = shapeOf(betType).amountAt;
    // The amount runs from the shape's amountAt to the end of the slot.
    return FieldText(bytes, at, static_cast<long>(bytes.size()) - at);
}

std::string PayoutRecord::Henkan(int i) const {
    if (i < 1 || i > kHenkanCount) return {};
    return FieldText(line_, henkanAt_ + (i - 1) * kHenkanLength, kHenkanLength);
}

bool pSei::Pat_Sei(const std::string& stem) {
    return take(ReadLastRecord(stem + ".sei", sei::kLineLength));
}

std::string pSei::rowRaw(int r, const FieldAt& f) const {
    // Rows count from 1; any other row gives an empty text.
    if (r < 1 || r > sei::kRows) return {};
    return std::string(RawField(line_, sei::kRowsAt + (r - 1) * sei::kRowLength, f));
}

std::string pSei::rowText(int r, const FieldAt& f) const {
    if (r < 1 || r > sei::kRows) return {};
    return TextField(line_, sei::kRowsAt + (r - 1) * sei::kRowLength, f);
}

int pSei::NameCount() const {
    int n = 0;
    // Every row with a name is counted, so a blank row in the middle does not end the count.
    for (int r = 1; r <= sei::kRows; ++r)
        if (!Bamei(r).empty()) ++n;
    return n;
}

bool pPay::Pat_Pay(const std::string& meeting, int race) {
    // A race below 1 hands take an empty value without reading the file.
    return take(race >= 1 ? ReadRecord(meeting + ".pay", pay::kLineLength, race) : std::nullopt);
}

std::vector<pPay> pPay::Pat_PayAll(const std::string& meeting, std::vector<std::string>& skipped) {
    std::vector<pPay> races;
    const std::string path = meeting + ".pay";
    std::optional<std::string> bytes = ReadWholeFile(path);
    // A missing or unreadable file gives no races and adds nothing to skipped.
    if (!bytes) return races;
    const size_t reclen = static_cast<size_t>(pay::kLineLength) + 2;
    // With no '/' in the path find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
    // is used.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    for (size_t at = 0; at < bytes->size(); at += reclen) {
        const int race = static_cast<int>(at / reclen) + 1;
        std::string_view rec = std::string_view(*bytes).substr(at, reclen);
        pPay p;
        // A cut-short last record is reported and ends the scan without being added, so only whole
        // records appear.
        if (rec.size() < reclen) {
            skipped.push_back(name + ": record " + std::to_string(race) + " is cut short (" +
                              std::to_string(rec.size()) + " of " + std::to_string(reclen) +
                              " bytes), not read");
            break;
        }
        // A record without CR LF is reported, yet an unset pPay is still added so that each index
        // plus one stays the race number.
        if (rec.substr(reclen - 2) != kCrLf)
            skipped.push_back(name + ": record " + std::to_string(race) +
                              " does not end in CR LF, not read");
        else
            p.Set(std::string(rec.substr(0, reclen - 2)));
        races.push_back(std::move(p));
    }
    return races;
}

}  // namespace records
