#pragma once
// Half-width (narrow) and full-width (wide) forms of text, as the service's
// pages and the users type them. Narrow: full-width Latin letters, digits,
// symbols and the ideographic blank become ASCII, full-width katakana become
// half-width katakana (a voiced kana becomes two characters). Wide is the
// reverse. Everything else, such as kanji and hiragana, is kept.
#include <string>
#include <string_view>

namespace 受渡 {

// UTF-8 in, UTF-8 out.
std::string Narrow(std::string_view text);

// Narrow() followed by upper-casing the ASCII letters.
std::string NarrowUpper(std::string_view text);

// Full-width form: ASCII letters, digits and symbols become their full-width
// forms ("\\" the yen sign, as on a Japanese system), the blank the
// ideographic blank, half-width katakana full-width katakana (a kana and its
// voiced mark become one voiced kana where there is one: "ｶﾞ" -> "ガ").
// Narrow(Wide(t)) gives t back for ASCII and half-width katakana.
std::string Wide(std::string_view text);

}  // namespace 受渡
