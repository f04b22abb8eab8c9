/*
 * Converts UTF-8 text between full-width and half-width forms. Narrow decodes one code point at a
 * time and maps the full-width ASCII block by a fixed offset, the ideographic blank and the yen
 * sign one by one, and katakana by binary search in kKana. Wide does the reverse and, for
 * half-width katakana, takes the longest table entry the text starts with, so a kana and its
 * voiced mark become one character. Bytes that are malformed or match no rule are copied through
 * unchanged.
 */
#include "shared/race/width.h"

#include <algorithm>
#include <iterator>

namespace 受渡 {
namespace {

// One full-width katakana or punctuation code point and its half-width UTF-8 form, which is one
// character or two (a kana plus its voiced or semi-voiced mark).
struct KanaPair {
    char32_t wide;
    const char* narrow;
};

// Sorted by code point.
constexpr KanaPair kKana[] = {
    {0x3001, "､"},  {0x3002, "｡"},  {0x300C, "｢"},  {0x300D, "｣"},  {0x309B, "ﾞ"},  {0x309C, "ﾟ"},
    {0x30A1, "ｧ"},  {0x30A2, "ｱ"},  {0x30A3, "ｨ"},  {0x30A4, "ｲ"},  {0x30A5, "ｩ"},  {0x30A6, "ｳ"},
    {0x30A7, "ｪ"},  {0x30A8, "ｴ"},  {0x30A9, "ｫ"},  {0x30AA, "ｵ"},  {0x30AB, "ｶ"},  {0x30AC, "ｶﾞ"},
    {0x30AD, "ｷ"},  {0x30AE, "ｷﾞ"}, {0x30AF, "ｸ"},  {0x30B0, "ｸﾞ"}, {0x30B1, "ｹ"},  {0x30B2, "ｹﾞ"},
    {0x30B3, "ｺ"},  {0x30B4, "ｺﾞ"}, {0x30B5, "ｻ"},  {0x30B6, "ｻﾞ"}, {0x30B7, "ｼ"},  {0x30B8, "ｼﾞ"},
    {0x30B9, "ｽ"},  {0x30BA, "ｽﾞ"}, {0x30BB, "ｾ"},  {0x30BC, "ｾﾞ"}, {0x30BD, "ｿ"},  {0x30BE, "ｿﾞ"},
    {0x30BF, "ﾀ"},  {0x30C0, "ﾀﾞ"}, {0x30C1, "ﾁ"},  {0x30C2, "ﾁﾞ"}, {0x30C3, "ｯ"},  {0x30C4, "ﾂ"},
    {0x30C5, "ﾂﾞ"}, {0x30C6, "ﾃ"},  {0x30C7, "ﾃﾞ"}, {0x30C8, "ﾄ"},  {0x30C9, "ﾄﾞ"}, {0x30CA, "ﾅ"},
    {0x30CB, "ﾆ"},  {0x30CC, "ﾇ"},  {0x30CD, "ﾈ"},  {0x30CE, "ﾉ"},  {0x30CF, "ﾊ"},  {0x30D0, "ﾊﾞ"},
    {0x30D1, "ﾊﾟ"}, {0x30D2, "ﾋ"},  {0x30D3, "ﾋﾞ"}, {0x30D4, "ﾋﾟ"}, {0x30D5, "ﾌ"},  {0x30D6, "ﾌﾞ"},
    {0x30D7, "ﾌﾟ"}, {0x30D8, "ﾍ"},  {0x30D9, "ﾍﾞ"}, {0x30DA, "ﾍﾟ"}, {0x30DB, "ﾎ"},  {0x30DC, "ﾎﾞ"},
    {0x30DD, "ﾎﾟ"}, {0x30DE, "ﾏ"},  {0x30DF, "ﾐ"},  {0x30E0, "ﾑ"},  {0x30E1, "ﾒ"},  {0x30E2, "ﾓ"},
    {0x30E3, "ｬ"},  {0x30E4, "ﾔ"},  {0x30E5, "ｭ"},  {0x30E6, "ﾕ"},  {0x30E7, "ｮ"},  {0x30E8, "ﾖ"},
    {0x30E9, "ﾗ"},  {0x30EA, "ﾘ"},  {0x30EB, "ﾙ"},  {0x30EC, "ﾚ"},  {0x30ED, "ﾛ"},  {0x30EF, "ﾜ"},
    {0x30F2, "ｦ"},  {0x30F3, "ﾝ"},  {0x30F4, "ｳﾞ"}, {0x30F7, "ﾜﾞ"}, {0x30FA, "ｦﾞ"}, {0x30FB, "･"},
    {0x30FC, "ｰ"},
};

// Decodes one UTF-8 sequence at `i`; a malformed byte decodes as itself
// (passed through unchanged by the caller).
char32_t decode(std::string_view s, size_t i, size_t& len) {
    // Reads the byte k places after i; the length check below keeps every call within the view.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
    // 11110xxx is 4. A continuation byte or 0xF8 and above gives 0. Example: 0xE3 >> 4 is 14, so 3
    // bytes.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A bad lead byte or a sequence cut off by the end of the text returns 0xFFFFFFFF with length
    // 1. That value falls in no range or table entry, so the caller copies the single byte and
    // goes on with the next one.
    if (n == 0 || i + n > s.size()) {
        len = 1;
        return 0xFFFFFFFF;
    }
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) {
            len = 1;
            return 0xFFFFFFFF;
        }
        // Example: "ア" is E3 82 A2. The lead byte gives 0x3, then (0x3 << 6) | 0x02 = 0xC2, then
        // (0xC2 << 6) | 0x22 = 0x30A2.
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    len = n;
    return cp;
}

// Writes only 1- to 3-byte forms. Every code point that Wide passes in (0x3000, 0xFFE5,
// 0xFF01..0xFF5E and the table's values up to 0x30FC) is below 0x10000.
void encode(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The full-width kana whose half-width form `text` begins with, preferring
// the voiced kana of a kana followed by its mark; `len` gets the bytes used.
const KanaPair* wideKana(std::string_view text, size_t& len) {
    const KanaPair* found = nullptr;
    for (const KanaPair& p : kKana) {
        const std::string_view n = p.narrow;
        // Scans the whole table and keeps the longest narrow form that is a prefix. For "ｶﾞ" both
        // "ｶ" (3 bytes) and "ｶﾞ" (6 bytes) match, and the 6-byte one wins, giving U+30AC. With no
        // match, len keeps the caller's value.
        if (text.substr(0, n.size()) == n && (!found || n.size() > len)) {
            found = &p;
            len = n.size();
        }
    }
    return found;
}

}  // namespace

std::string Narrow(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        char32_t cp = decode(text, i, len);
        // U+FF01..U+FF5E are the full-width forms of ASCII '!'..'~' in the same order. Example:
        // 'Ａ' U+FF21 - 0xFF01 + 0x21 = 0x41 'A'.
        if (cp >= 0xFF01 && cp <= 0xFF5E) {
            out.push_back(static_cast<char>(cp - 0xFF01 + 0x21));
        } else if (cp == 0x3000) {
            out.push_back(' ');
        } else if (cp == 0xFFE5) {
            out.push_back('\\');
        } else {
            // The binary search needs kKana sorted by code point. A voiced kana such as U+30AC
            // appends two half-width characters.
            auto it = std::lower_bound(std::begin(kKana), std::end(kKana), cp,
                                       [](const KanaPair& p, char32_t v) { return p.wide < v; });
            if (it != std::end(kKana) && it->wide == cp)
                out += it->narrow;
            else
                out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

// Upper-casing runs after narrowing, so full-width lowercase letters also come out as uppercase
// ASCII. Half-width kana bytes are all at or above 0x80 and are never changed.
std::string NarrowUpper(std::string_view text) {
    std::string out = Narrow(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Wide(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        const char32_t cp = decode(text, i, len);
        // The blank and the backslash are tested before the 0x21..0x7E range because backslash
        // (0x5C) lies inside it and would otherwise become U+FF3C instead of the yen sign.
        if (cp == ' ') {
            encode(out, 0x3000);
        } else if (cp == '\\') {
            encode(out, 0xFFE5);
        } else if (cp >= 0x21 && cp <= 0x7E) {
            encode(out, cp - 0x21 + 0xFF01);
        } else if (const KanaPair* k =
                       cp >= 0xFF61 && cp <= 0xFF9F ? wideKana(text.substr(i), len) : nullptr) {
            encode(out, k->wide);
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

}  // namespace 受渡
