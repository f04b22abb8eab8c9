/*
 * Holds the shared helpers of the odds readers and the loading, header and entry access of the
 * OddsReader base. Shown and OddsValue turn the no-votes text "0.0" into a text the caller
 * chooses. SortedRows sorts a SortGrid ascending on one column and copies the key and member
 * numbers into OddsRow values; RankByScore uses it to rank members. A reader loads through
 * loadNewest or loadAt, both ending in take, which checks the head count, keeps the record and
 * then calls loaded so the reader can build on it. Every accessor returns empty text, zero or a
 * fallback while no record is held.
 */
#include "navigator/analysis/odds_reader.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/odds_store.h"
#include "shared/records/record_file.h"

namespace analysis {

namespace {

// The stored text of an entry that has no votes.
constexpr std::string_view kNoVotes = "0.0";

int number(const SortCell& cell) {
    // A double is truncated toward zero; a string gives its leading number; any other cell gives
    // 0.
    if (const double* d = std::get_if<double>(&cell)) return static_cast<int>(*d);
    if (const std::string* s = std::get_if<std::string>(&cell))
        return static_cast<int>(受渡::LeadingNumber(*s));
    return 0;
}

double numberOf(const SortCell& cell) {
    const double* d = std::get_if<double>(&cell);
    return d ? *d : 0;
}

}  // namespace

std::string Shown(std::string text, std::string_view zeroText) {
    if (text == kNoVotes) return std::string(zeroText);
    return text;
}

double OddsValue(std::string_view trimmedText, std::string_view zeroText, double fallback) {
    // A result of 0 or below, including unreadable text, gives fallback.
    if (trimmedText == kNoVotes) trimmedText = zeroText;
    const double v = 受渡::LeadingNumber(trimmedText);
    return v > 0 ? v : fallback;
}

std::string SingleText(float value) {
    char buf[64];
    // Fixed notation with the shortest text that reads back as the same float, for example 12.4f
    // gives "12.4"; a conversion error gives "0".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

std::vector<OddsRow> SortedRows(SortGrid& table, int keyColumn, std::array<int, 3> memberColumns) {
    const auto rows = static_cast<int16_t>(table.rows());
    const auto columns = static_cast<int16_t>(table.columns());
    Sort().Sort_Min(table, rows, static_cast<int16_t>(keyColumn), columns);
    std::vector<OddsRow> out(static_cast<size_t>(rows));
    // Rows and columns of SortGrid are 1-based: sorted row r goes to out[r - 1].
    for (int r = 1; r <= rows; ++r) {
        OddsRow& row = out[static_cast<size_t>(r - 1)];
        row.Odds = static_cast<float>(numberOf(table(keyColumn, r)));
        int* members[] = {&row.No1, &row.No2, &row.No3};
        // A member column of 0 leaves that member at its default.
        for (int m = 0; m < 3; ++m)
            if (memberColumns[static_cast<size_t>(m)] > 0)
                *members[m] = number(table(memberColumns[static_cast<size_t>(m)], r));
    }
    return out;
}

void RankByScore(const std::vector<double>& score, std::vector<int>& rankOf,
                 std::vector<int>& atRank) {
    // Index 0 of score is unused; members are 1..n. Example: scores {_, 3.0, 1.5, 2.0} sort as
    // members 2, 3, 1, so rankOf[2] = 1, rankOf[3] = 2, rankOf[1] = 3, and atRank[1] = 2.
    const long n = static_cast<long>(score.size()) - 1;
    rankOf.assign(score.size(), 0);
    atRank.assign(score.size(), 0);
    if (n <= 0) return;
    SortGrid table(2, n);
    for (long i = 1; i <= n; ++i) {
        table(1, i) = score[static_cast<size_t>(i)];
        // The member number is stored as a double so it moves with its score through the sort.
        table(2, i) = static_cast<double>(i);
    }
    const std::vector<OddsRow> rows = SortedRows(table, 1, {2, 0, 0});
    for (size_t p = 0; p < rows.size(); ++p) {
        const int member = rows[p].No1;
        rankOf[static_cast<size_t>(member)] = static_cast<int>(p + 1);
        atRank[p + 1] = member;
    }
}

int OddsReader::at(const std::vector<int>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
}

const OddsRow& OddsReader::rowAt(const std::vector<OddsRow>& rows, int Index) {
    // A shared empty row lets an out-of-range index still return a valid reference.
    static const OddsRow none;
    return Index >= 1 && static_cast<size_t>(Index) <= rows.size()
               ? rows[static_cast<size_t>(Index - 1)]
               : none;
}

std::string OddsReader::rowOdds(const std::vector<OddsRow>& rows, int Index) {
    return Index >= 1 && static_cast<size_t>(Index) <= rows.size()
               ? SingleText(rows[static_cast<size_t>(Index - 1)].Odds)
               : std::string();
}

// --- Loading ---------------------------------------------------------------

void OddsReader::clear() {
    file_ = false;
    tosu_ = 0;
    number_ = 0;
    count_ = 0;
    rec_.reset();
}

void OddsReader::take(odds::Snapshot s, std::string_view Yomi) {
    // Clearing first means any rejection below leaves the reader not loaded.
    clear();
    if (!s.File || !s.Record) return;
    // A snapshot whose head count is blank or beyond 16 is damaged: nothing
    // in it can be placed, so the reader stays not loaded.
    int tosu = 0;
    // A layout with no head-count field skips the check and keeps tosu_ at 0.
    if (layout().tosuOffset >= 0) {
        tosu = s.Record->Tosu();
        if (tosu < 1 || tosu > odds::kMaxHorses) return;
    }
    rec_ = std::move(s.Record);
    tosu_ = tosu;
    number_ = s.Number;
    count_ = s.Count;
    file_ = true;
    // loaded runs only after the record and counts are in place.
    loaded(Yomi);
}

namespace {

bool exists(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns file-system errors into "does not exist" instead of throwing.
    return std::filesystem::exists(path, ec);
}

}  // namespace

void OddsReader::loadNewest(std::string_view Yomi) {
    const std::string path = odds::OddsFilePath(Yomi, layout().ext);
    if (!exists(path)) return;
    take(odds::ReadNewestOf(kind_, path), Yomi);
}

void OddsReader::loadAt(std::string_view Yomi, std::string_view Manual) {
    // An empty time means the newest snapshot.
    if (Manual.empty()) {
        loadNewest(Yomi);
        return;
    }
    // Cleared before the existence check, so a missing file leaves this reader not loaded.
    clear();
    const std::string path = odds::OddsFilePath(Yomi, layout().ext);
    if (!exists(path)) return;
    take(odds::ReadAtTimeOf(kind_, path, Manual), Yomi);
}

// --- Header ------------------------------------------------------------------

std::string OddsReader::Baba() const {
    return rec_ ? rec_->Baba() : std::string();
}
std::string OddsReader::Race() const {
    return rec_ ? rec_->Race() : std::string();
}
std::string OddsReader::OddsTime() const {
    return rec_ ? rec_->OddsTime() : std::string();
}
std::string OddsReader::GetOdds() const {
    return rec_ ? rec_->TimeKey() : std::string();
}
std::string OddsReader::Kakutei() const {
    // "1" only when the record's value is exactly 1; any other value or no record gives "0".
    return rec_ && rec_->Kakutei() == 1 ? "1" : "0";
}

std::string OddsReader::rawField(long offset, long width) const {
    if (!rec_) return {};
    // The raw CP932 bytes are converted to UTF-8.
    return cp932::toUtf8(records::FieldBytes(rec_->Bytes(), offset, width));
}

std::string OddsReader::tosuText() const {
    if (!rec_ || layout().tosuOffset < 0) return {};
    return records::FieldText(rec_->Bytes(), layout().tosuOffset, 2);
}

// --- Entries ---------------------------------------------------------------------

int OddsReader::entries(int t) const {
    return rec_ ? rec_->ComboCount(t) : 0;
}

int OddsReader::position(int t, odds::Combo combo) const {
    // A table index outside the layout gives position 0, the same as a combination that is not
    // found.
    if (!rec_ || t < 0 || t >= layout().tableCount) return 0;
    return odds::Position(layout().tables[t].order, combo, tosu_);
}

std::string OddsReader::storedOdds(int t, int p) const {
    return rec_ ? rec_->OddsAt(p, t) : std::string();
}

std::string OddsReader::storedUpper(int p) const {
    return rec_ ? rec_->UpperAt(p) : std::string();
}

double OddsReader::valueAt(int t, int p, std::string_view zeroText, double fallback) const {
    // entries returns 0 without a record, so rec_ is dereferenced below only when a record is
    // held.
    if (p < 1 || p > entries(t)) return fallback;
    const odds::EntryTable& e = layout().tables[t];
    const std::string_view bytes = records::FieldBytes(
        rec_->Bytes(), e.offset + (p - 1) * e.width + e.odds.offset, e.odds.width);
    // Odds are ASCII digits; anything else (the scratched mark in CP932,
    // garbage) has no leading number, whatever its encoding.
    return OddsValue(sjis::trim(bytes), zeroText, fallback);
}

long OddsReader::labelOffset(int t, int p, int m) const {
    if (p < 1 || p > entries(t)) return -1;
    const odds::EntryTable& e = layout().tables[t];
    const bool triple = e.order == odds::ComboOrder::Trio || e.order == odds::ComboOrder::Trifecta;
    // Members 0..1 for pairs and 0..2 for triples; a numberWidth of 0 means the entries carry no
    // number labels.
    if (e.numberWidth == 0 || m < 0 || m > (triple ? 2 : 1)) return -1;
    // A blank, then the numbers joined by "-".
    return e.offset + (p - 1) * e.width + 1 + m * (e.numberWidth + 1);
}

std::string OddsReader::labelText(int t, int p, int m) const {
    const long at = labelOffset(t, p, m);
    return at < 0 ? std::string() : rawField(at, layout().tables[t].numberWidth);
}

int OddsReader::labelNumber(int t, int p, int m) const {
    const long at = labelOffset(t, p, m);
    if (at < 0) return 0;
    // Reads the number from the raw bytes without converting them to UTF-8; a label with no
    // leading number gives 0.
    return static_cast<int>(受渡::LeadingNumber(
        records::FieldBytes(rec_->Bytes(), at, layout().tables[t].numberWidth)));
}

}  // namespace analysis
