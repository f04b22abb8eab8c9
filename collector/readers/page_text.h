#pragma once
// Small queries on the service's pages that every page reader shares: the
// trimmed text of an element, class names, selections, the red "-" of a
// combination that is not sold, numbers and dates as the pages show them.
#include <string>
#include <string_view>
#include <vector>

#include "webclient/document/document.h"

namespace collector::page {

// ASCII blanks, tabs and line breaks cut from both ends.
std::string Trimmed(std::string_view text);
// The trimmed inner text of an element.
std::string Text(const web::Element& e);

// ASCII letters in lower case (attribute values such as colours).
std::string Lower(std::string_view text);

bool Contains(std::string_view text, std::string_view part);
bool StartsWith(std::string_view text, std::string_view head);
bool EndsWith(std::string_view text, std::string_view tail);
// The text before / after the first `sep`; the whole text / "" without it.
std::string Before(std::string_view text, std::string_view sep);
std::string After(std::string_view text, std::string_view sep);
// Parts between single blanks, empty parts kept (as the pages' texts are
// split everywhere in the system).
std::vector<std::string> SplitBlanks(std::string_view text);

// The whole part of the number a text starts with (0 without one).
int Number(std::string_view text);
// A text that is nothing but a number (sign, digits, one decimal point),
// as a cell holding only a horse number.
bool IsNumber(std::string_view text, double& value);

// The trimmed text of the selected option of the first selection list named
// `name`; a list without a selected option shows its first, as a browser
// does. "" when the page has no such list.
std::string SelectedText(const web::Document& page, std::string_view name);
// The value of that option.
std::string SelectedValue(const web::Document& page, std::string_view name);

// Tables whose class attribute is exactly `className`.
web::Elements TablesOfClass(const web::Document& page, std::string_view className);
// The inner text of a table's first row's first cell contains `title`.
bool TitleContains(const web::Element& table, std::string_view title);
// A cell whose first FONT is red ("red" or "#ff0000") and whose text is "-":
// a combination that is not sold.
bool RedDash(const web::Element& cell);

// "2024年1月2日" (or any date form the meeting model reads) as yyyymmdd; ""
// when the text holds no date.
std::string Yyyymmdd(std::string_view dateText);

// Two digits of a race number ("01"); "" for 0.
std::string RaceText(int race);

}  // namespace collector::page
