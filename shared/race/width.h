#pragma once
// Half-width (narrow) forms of full-width text, as the service's pages and
// the users type them: full-width Latin letters, digits, symbols and the
// ideographic blank become ASCII, full-width katakana become half-width
// katakana (a voiced kana becomes two characters). Everything else, such as
// kanji and hiragana, is kept.
#include <string>
#include <string_view>

namespace 受渡 {

// UTF-8 in, UTF-8 out.
std::string Narrow(std::string_view text);

// Narrow() followed by upper-casing the ASCII letters.
std::string NarrowUpper(std::string_view text);

}  // namespace 受渡
