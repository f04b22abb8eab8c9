/*
 * Text helpers in two layers. The sjis functions work on CP932 bytes, cutting by byte and padding
 * with spaces. Most 受渡 wrappers convert UTF-8 to CP932 with cp932::fromUtf8, apply the byte helper
 * and convert back, so a double-byte character counts as two columns. The same namespace parses
 * and prints numbers, builds zero-padded combination keys with members in ascending order, and
 * looks venues up in a fixed table for a sort rank and a code.
 */
#include "shared/race/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "shared/race/cp932.h"

namespace sjis {

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return trimRight(s);
}

std::string mid(std::string_view bytes, long start, long count) {
    // start is 1-based. A start of 0 or past the end gives empty, and substr clips a count that
    // overruns the bytes.
    if (start < 1 || count <= 0) return {};
    auto from = static_cast<size_t>(start - 1);
    if (from >= bytes.size()) return {};
    return std::string(bytes.substr(from, static_cast<size_t>(count)));
}

namespace {

std::string pad(std::string_view bytes, long width, bool left) {
    if (width <= 0) return {};
    // The text is trimmed, then cut to its first width bytes or placed left or right in spaces.
    // padLeft of " 12" to width 5 gives "   12".
    std::string_view v = trim(bytes);
    auto w = static_cast<size_t>(width);
    if (v.size() >= w) return std::string(v.substr(0, w));
    std::string out(w, ' ');
    out.replace(left ? w - v.size() : 0, v.size(), v);
    return out;
}

}  // namespace

std::string padRight(std::string_view bytes, long width) { return pad(bytes, width, false); }
std::string padLeft(std::string_view bytes, long width) { return pad(bytes, width, true); }

std::string numPadLeft(std::string_view bytes, long width) {
    double v = 受渡::LeadingNumber(bytes);
    // Zero, including text with no number, pads to blanks rather than "0".
    return padLeft(v == 0 ? std::string() : 受渡::NumberText(v), width);
}

bool endsWithNoCase(std::string_view s, std::string_view end) {
    if (s.size() < end.size()) return false;
    const std::string_view tail = s.substr(s.size() - end.size());
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

}  // namespace sjis

namespace 受渡 {

double LeadingNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Collect digits (blanks between them ignored) and one decimal point,
    // then let strtod do the exact decimal conversion.
    std::string digits;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            digits.push_back(c);
        } else if (!blank(c)) {
            break;
        }
    }
    // No digits or a lone point reads as 0. "- 1 2.5x" reads as -12.5 because blanks between
    // digits are skipped.
    if (digits.empty() || digits == ".") return 0;
    double v = std::strtod(digits.c_str(), nullptr);
    return negative ? -v : v;
}

std::string NumberText(double value) {
    // Zero, infinity and NaN all print as "0".
    if (value == 0 || !std::isfinite(value)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string s(buf);
    if (s.find('e') == std::string::npos) return s;
    // Large or tiny magnitudes: write the 15 significant digits out in full.
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // The decimals are chosen so 15 significant digits show. 1e20 has exponent 20, giving 0
    // decimals and 100000000000000000000. 1.5e-7 has exponent -7, giving 21 decimals, which are
    // trimmed to 0.00000015.
    int decimals = std::max(0, 14 - exponent);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// Gives the length in CP932 bytes, so 大井 counts as 4.
long Sjis_Len(std::string_view text) { return static_cast<long>(cp932::fromUtf8(text).size()); }

// Cuts by CP932 byte positions. A byte left from a cut double-byte character comes back from
// toUtf8 as "?".
std::string Sjis_Mid(std::string_view text, long start, long count) {
    return cp932::toUtf8(sjis::mid(cp932::fromUtf8(text), start, count));
}

std::string Sjis_PadRight(std::string_view value, long width) {
    return cp932::toUtf8(sjis::padRight(cp932::fromUtf8(value), width));
}

std::string Sjis_PadLeft(std::string_view value, long width) {
    return cp932::toUtf8(sjis::padLeft(cp932::fromUtf8(value), width));
}

std::string Sjis_NumPadLeft(std::string_view value, long width) {
    // Returns CP932 bytes rather than converting back. The result is only digits, a point, a sign
    // and spaces, which read the same in both encodings.
    return sjis::numPadLeft(cp932::fromUtf8(value), width);
}

std::string Sjis_NumPadLeft(double value, long width) {
    // Uses the same blank-for-zero rule as numPadLeft, without parsing any text.
    return sjis::padLeft(value == 0 ? std::string() : NumberText(value), width);
}

namespace {

std::string twoDigits(long n) {
    char buf[24];
    // %02ld pads to at least two characters: 5 gives 05, and 100 stays 100.
    std::snprintf(buf, sizeof buf, "%02ld", n);
    return buf;
}

// The three numbers in ascending order by the fixed chain of strict tests;
// ties keep the given order.
std::array<long, 3> order3(long a, long b, long c) {
    // Each test matches one strict ordering, so (5,3,7) hits the fourth and gives 3,5,7.
    if (c < b && b < a) return {c, b, a};
    if (a < c && c < b) return {a, c, b};
    if (c < a && a < b) return {c, a, b};
    if (b < a && a < c) return {b, a, c};
    if (b < c && c < a) return {b, c, a};
    return {a, b, c};
}

struct VenueEntry {
    std::string_view name;
    std::string_view rank;
    std::string_view code;
};

// findVenue matches the exact UTF-8 name. Rank and code are two-character texts that are returned
// as they stand.
constexpr VenueEntry kVenues[] = {
    {"大井", "25", "33"},   {"浦和", "24", "31"},   {"船橋", "23", "32"},
    {"川崎", "22", "34"},   {"北見", "21", "01"},   {"岩見沢", "20", "02"},
    {"帯広", "19", "03"},   {"札幌", "18", "04"},   {"旭川", "17", "05"},
    {"門別", "16", "06"},   {"盛岡", "15", "11"},   {"水沢", "14", "12"},
    {"上山", "13", "13"},   {"宇都宮", "12", "22"}, {"高崎", "11", "23"},
    {"金沢", "10", "41"},   {"笠松", "09", "42"},   {"名古屋", "08", "43"},
    {"中京", "07", "44"},   {"園田", "06", "51"},   {"姫路", "05", "52"},
    {"福山", "04", "54"},   {"高知", "03", "55"},   {"佐賀", "02", "61"},
    {"荒尾", "01", "63"},   {"新潟", "00", "14"},   {"三条", "00", "15"},
    {"足利", "00", "21"},   {"中津", "00", "62"},
};

const VenueEntry* findVenue(std::string_view name) {
    for (const auto& v : kVenues)
        if (v.name == name) return &v;
    return nullptr;
}

}  // namespace

std::string ComboKey2(long a, long b) {
    // Putting the smaller number first makes both orders of a pair one key: (7,3) gives 03-07.
    if (b < a) std::swap(a, b);
    return twoDigits(a) + "-" + twoDigits(b);
}

std::string ComboKey3(long a, long b, long c) {
    auto o = order3(a, b, c);
    return twoDigits(o[0]) + "-" + twoDigits(o[1]) + "-" + twoDigits(o[2]);
}

std::string ComboKey3Packed(long a, long b, long c) {
    // Uses the same order without dashes: (12,3,5) gives 030512.
    auto o = order3(a, b, c);
    return twoDigits(o[0]) + twoDigits(o[1]) + twoDigits(o[2]);
}

std::string FullWidthNumber(long n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (char c : digits) {
        // The sign becomes a full-width minus, and each digit becomes three UTF-8 bytes, so 42
        // gives six bytes.
        if (c == '-') {
            out += "－";
            continue;
        }
        // U+FF10 + digit, in UTF-8: EF BC 90..99
        out += "\xEF\xBC";
        out += static_cast<char>(0x90 + (c - '0'));
    }
    return out;
}

std::string VenueSortRank(std::string_view venue) {
    const VenueEntry* v = findVenue(venue);
    // An unknown venue sorts with rank 00, the same as the table's own 00 entries.
    return std::string(v ? v->rank : "00");
}

std::string VenueCode(std::string_view venue) {
    // An empty name gives an empty code, while an unknown name gives 99.
    if (venue.empty()) return {};
    const VenueEntry* v = findVenue(venue);
    return std::string(v ? v->code : "99");
}

}  // namespace 受渡
