/*
 * Writes and reads the per-account balance record. Get_Bank turns the inquiry page's cells into
 * one fixed line through BankLineFromCells and replaces the account's file. Pat_Bank loads the
 * file's first 166 bytes back. Both leave their result in record_ and file_, the state that the
 * getters read. Each getter cuts one entry's value out of record_ using EntryOffset and the label
 * widths, then normalises it with WholeNumberText.
 */
#include "shared/records/bank_file.h"

#include <cmath>
#include <cstdio>

#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"
#include "shared/settings/home.h"

namespace records {

namespace bank {
// Sums the label and value widths of the entries before i. Entries 0..4 are 30 bytes each, so
// entry 5 starts at 150 and ends at 150 + 12 + 4 = 166, the line length. Any i from 6 up gives
// 166.
long EntryOffset(size_t i) {
    long offset = 0;
    for (size_t k = 0; k < i && k < kEntries.size(); ++k)
        offset += kEntries[k].labelWidth + kEntries[k].valueWidth;
    return offset;
}
}  // namespace bank

std::string BankFileName(int account) {
    switch (account) {
        case 0:
            return "Ovatbank.txt";
        case 1:
            return "Ovatbank1.txt";
        case 2:
            return "Ovatbank2.txt";
        default:
            return "";
    }
}

std::string BankFilePath(std::string_view programFolder, int account) {
    const std::string name = BankFileName(account);
    // An account with no file name gives an empty path, which Get_Bank and Pat_Bank treat as
    // failure before touching any file.
    return name.empty() ? "" : 設定::ProgramFile(programFolder, name);
}

namespace {

// The entry of a label text; -1 when it is none of the six.
int entryOf(std::string_view label) {
    // Exact comparison only. The note-marked cell texts are handled by BankLineFromCells, not
    // here.
    for (size_t i = 0; i < bank::kEntries.size(); ++i)
        if (bank::kEntries[i].label == label) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string BankLineFromCells(const std::vector<std::string>& cells) {
    // Each entry starts as blanks of its full width, so an entry whose label never appears keeps
    // its bytes and its place in the line.
    std::array<std::string, bank::kEntries.size()> entries;
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].assign(
            static_cast<size_t>(bank::kEntries[i].labelWidth + bank::kEntries[i].valueWidth), ' ');
    std::string pending;
    for (const std::string& cell : cells) {
        const std::string t(sjis::trim(cell));
        // pending is the label of the previous cell, and the current cell is read as its value.
        // Example: cells "購入限度額", "100,000" fill entry 4 with the label and "100,000"
        // right-aligned in 12 bytes. The commas stay in the file and are removed on reading. A
        // repeated label overwrites the earlier value.
        const int e = entryOf(pending);
        if (e >= 0) {
            const bank::Entry& entry = bank::kEntries[static_cast<size_t>(e)];
            entries[static_cast<size_t>(e)] =
                sjis::padRight(cp932::fromUtf8(entry.label), entry.labelWidth) +
                sjis::padLeft(cp932::fromUtf8(t), entry.valueWidth);
        }
        // Checked after the value is stored, so a cell can be both the value of the previous label
        // and a new label. The note-marked texts map to entries 0 and 3.
        if (t == bank::kBankWithNote)
            pending = bank::kEntries[0].label;
        else if (t == bank::kTransferWithNote)
            pending = bank::kEntries[3].label;
        else if (entryOf(t) >= 0)
            pending = t;
        else
            pending.clear();
    }
    std::string line;
    for (const std::string& e : entries) line += e;
    // Every entry keeps its place; only blanks at the end go before the
    // line is filled to its length again.
    line.resize(sjis::trimRight(line).size());
    line.resize(static_cast<size_t>(bank::kLineLength), ' ');
    return line;
}

// Example: " 1,234.5 " keeps the digits "1234.5" and rounds to "1235". "" and a lone "-" have no
// digit and come back as they are. A comma is skipped only after a digit and before the point, so
// "1,2,3" reads as 123.
std::string WholeNumberText(std::string_view text) {
    const std::string t(sjis::trim(text));
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string digits;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
        } else if (c == ',' && !point && any) {
            continue;
        } else if (c == '.' && !point) {
            point = true;
            digits += c;
        } else {
            return t;  // not a number: as it stands
        }
    }
    // More than 18 digit or point characters are returned as the trimmed text instead of being
    // rounded.
    if (!any || digits.size() > 18) return t;
    // std::round takes halves away from zero: 2.5 gives 3.
    const double v = std::round(std::strtod(digits.c_str(), nullptr));
    char buf[32];
    // The sign is applied after rounding, so "-0.4" prints "0", not "-0".
    std::snprintf(buf, sizeof buf, "%.0f", negative && v != 0 ? -v : v);
    return buf;
}

bool OvatBank::Get_Bank(int account, std::string_view programFolder, std::string_view heading,
                        const std::vector<std::string>& cells) {
    // A page without the inquiry heading is rejected before any path is built or file written, so
    // the old file and the object's state stay as they are.
    if (heading.find(bank::kInquiryHeading) == std::string_view::npos) return false;
    const std::string path = BankFilePath(programFolder, account);
    if (path.empty()) return false;
    std::string line = BankLineFromCells(cells);
    // record_ and file_ change only after the write succeeds. A failed write keeps the previous
    // record.
    if (!ReplaceFile(path, line + std::string(kCrLf), kOwnerOnly)) return false;
    record_ = std::move(line);
    file_ = true;
    return true;
}

bool OvatBank::Pat_Bank(int account, std::string_view programFolder) {
    // State is cleared first, so a missing account or unreadable file leaves File() false and the
    // record empty.
    file_ = false;
    record_.clear();
    const std::string path = BankFilePath(programFolder, account);
    if (path.empty()) return false;
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return false;
    // Bytes after the first 166, such as the CR LF, are dropped.
    record_ = bytes->substr(0, static_cast<size_t>(bank::kLineLength));
    // A short or damaged file reads as far as it goes; line ends are not
    // part of any value.
    for (char& c : record_)
        if (c == '\r' || c == '\n') c = ' ';
    record_.resize(static_cast<size_t>(bank::kLineLength), ' ');
    file_ = true;
    return true;
}

// entry must be 0..5: it indexes kEntries unchecked.
std::string OvatBank::value(size_t entry) const {
    const bank::Entry& e = bank::kEntries[entry];
    return WholeNumberText(
        FieldText(record_, bank::EntryOffset(entry) + e.labelWidth, e.valueWidth));
}

std::string OvatBank::Bank() const { return value(0); }
std::string OvatBank::Buy() const { return value(1); }
std::string OvatBank::Pay() const { return value(2); }
std::string OvatBank::Transfer() const { return value(3); }

// An empty value, such as a blank entry, gives the fixed default instead.
std::string OvatBank::Max() const {
    std::string v = value(4);
    return v.empty() ? "100000" : v;
}

std::string OvatBank::Bet() const {
    std::string v = value(5);
    return v.empty() ? "3000" : v;
}

// Both values are already whole-number text; the casts drop any fraction toward zero. Example: Pay
// "12000", Buy "15000" gives -3000.
long long OvatBank::PL() const {
    return static_cast<long long>(受渡::LeadingNumber(Pay())) -
           static_cast<long long>(受渡::LeadingNumber(Buy()));
}

}  // namespace records
