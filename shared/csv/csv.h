#pragma once
// Tables written for other programs (spreadsheets, analysis tools): CSV of
// UTF-8 text, one header row, fields quoted only when they must be (a comma,
// a double quote, a line break or a leading or trailing blank), quotes
// doubled inside, each row ended by LF.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

// One field as it goes into a row.
std::string Field(std::string_view text);

// Writes one row of fields.
void Row(std::ostream& out, const std::vector<std::string>& fields);

// Splits one row (without its LF) back into fields; for tests and for
// reading our own tables.
std::vector<std::string> Split(std::string_view row);

}  // namespace csv
