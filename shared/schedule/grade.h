#pragma once
// Race classes and grades read from a race name.
#include <string>
#include <string_view>
#include <vector>

namespace schedule {

// The 80 class words in their order of search: "G1" … "SP3", "新馬" …
// "ｵｰﾌﾟﾝ", "A1" … "E5", "A" … "SP", "500万" … "2400万".
const std::vector<std::string>& ClassWords();

// Quorin's grade of a race name: "JPN1".."JPN3" anywhere give "G1".."G3",
// "(S1)".."(S3)" give "S1".."S3" (later tests win); "" otherwise.
std::string GradeQuorin(std::string_view raceName);
// Tessaro's grade: the first word of the name that is a class word; else
// "Jpn1".."Jpn3" for "JPN1".."JPN3", "S1".."S3" for "(S1)".."(S3)" or for
// "S1".."S3" together with "ｵｰﾌﾟﾝ".
std::string GradeTessaro(std::string_view raceName);

}  // namespace schedule
