#pragma once
// Conversion between UTF-8 (text in memory) and CP932 (text on disk and on
// the service's pages). Every file, record and page goes through here.
#include <string>
#include <string_view>

namespace cp932 {

// UTF-8 -> CP932. A character CP932 cannot represent becomes one byte "?".
std::string fromUtf8(std::string_view utf8);

// CP932 -> UTF-8. A byte that does not start a valid CP932 character
// (a lone lead byte, a cut double-byte character, an unassigned code)
// becomes "?", so every byte of the input stays accounted for.
std::string toUtf8(std::string_view sjis);

// True when every byte of the input is a valid CP932 character sequence.
bool isValid(std::string_view sjis);

// Byte length of the CP932 character that starts with this byte (1 or 2).
inline int charLength(unsigned char lead) {
    return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
}

inline bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace cp932
