#pragma once
// Byte-oriented text helpers: every width and offset counts bytes of the
// CP932 form of a text, never characters.
//
// Two layers: `sjis::` works on CP932 bytes directly (record writers and
// readers use it), `受渡::` takes and returns UTF-8 text and converts at its
// edges.
#include <string>
#include <string_view>

namespace sjis {

// Trims ASCII blanks on both sides.
std::string_view trim(std::string_view s);
std::string_view trimRight(std::string_view s);

// `count` bytes from 1-based `start`; shorter or empty when out of range.
std::string mid(std::string_view bytes, long start, long count);

// Trimmed value, blank-filled to exactly `width` bytes; cut to the first
// `width` bytes when longer (a cut may split a double-byte character).
std::string padRight(std::string_view bytes, long width);
std::string padLeft(std::string_view bytes, long width);

// The value's leading number in its shortest plain decimal form,
// right-aligned in `width` bytes; 0 gives blanks.
std::string numPadLeft(std::string_view bytes, long width);
// `s` ends with `end`, ASCII letters compared without regard to case
// (file extensions: ".LOG" is ".log").
bool endsWithNoCase(std::string_view s, std::string_view end);

}  // namespace sjis

namespace 受渡 {

// The number a text starts with: leading blanks skipped, blanks between
// digits ignored, one sign and one decimal point accepted, reading stops at
// the first other character. Text without a number reads as 0.
double LeadingNumber(std::string_view text);

// Shortest plain decimal form of a number (no grouping, no exponent, up to
// 15 significant digits, "." as decimal point).
std::string NumberText(double value);

long Sjis_Len(std::string_view text);
std::string Sjis_Mid(std::string_view text, long start, long count);
std::string Sjis_PadRight(std::string_view value, long width);
std::string Sjis_PadLeft(std::string_view value, long width);
std::string Sjis_NumPadLeft(std::string_view value, long width);
std::string Sjis_NumPadLeft(double value, long width);

// Two-digit combination keys: (5, 3) -> "03-05"; (12, 1, 7) -> "01-07-12".
std::string ComboKey2(long a, long b);
std::string ComboKey3(long a, long b, long c);
std::string ComboKey3Packed(long a, long b, long c);

// The decimal digits of a whole number as full-width characters (3 → "３",
// 12 → "１２"), as the windows show counts and account numbers.
std::string FullWidthNumber(long n);

// Two-digit sort rank ("25" for 大井 ... "00" for an unknown name).
std::string VenueSortRank(std::string_view venue);
// Two-digit venue code ("33" for 大井); "" for an empty name, "99" unknown.
std::string VenueCode(std::string_view venue);

}  // namespace 受渡
