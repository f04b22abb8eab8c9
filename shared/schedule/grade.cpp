/*
 * Reads a race's grade from its name, with one rule set per program. Both functions first narrow
 * and upper-case the name with 受渡::NarrowUpper, then test it for marker texts, with later tests
 * overwriting earlier ones. GradeTessaro first looks for a whole blank-separated word in the
 * ClassWords list and only falls back to the marker tests when no word matches.
 */
#include "shared/schedule/grade.h"

#include <algorithm>

#include "shared/race/width.h"

namespace schedule {
namespace {

bool has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

const std::vector<std::string>& ClassWords() {
    // Built on the first call only; a function-local static's initialisation runs once even with
    // several threads.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w = {
            "G1",   "G2",   "G3",     "S1",     "S2",     "S3",   "J1",     "J2",   "J3",  "JPN1",
            "JPN2", "JPN3", "BG1",    "BG2",    "BG3",    "H1",   "H2",     "H3",   "SP1", "SP2",
            "SP3",  "新馬", "未勝利", "未出走", "準重賞", "重賞", "未受賞", "ｵｰﾌﾟﾝ"};
        for (char c : std::string_view("ABCDE"))
            for (char d = '1'; d <= '5'; ++d) w.push_back(std::string{c, d});
        for (std::string_view s : {"A", "B", "C", "D", "E", "S", "SP"}) w.emplace_back(s);
        for (int m = 500; m <= 2400; m += 100) w.push_back(std::to_string(m) + "万");
        return w;
    }();
    return words;
}

std::string GradeQuorin(std::string_view raceName) {
    const std::string name = 受渡::NarrowUpper(raceName);
    std::string grade;
    if (has(name, "JPN1")) grade = "G1";
    if (has(name, "JPN2")) grade = "G2";
    if (has(name, "JPN3")) grade = "G3";
    if (has(name, "(S1)")) grade = "S1";
    if (has(name, "(S2)")) grade = "S2";
    if (has(name, "(S3)")) grade = "S3";
    return grade;
}

std::string GradeTessaro(std::string_view raceName) {
    const std::string name = 受渡::NarrowUpper(raceName);
    const auto& words = ClassWords();
    size_t from = 0;
    // Walks the words between blanks; runs of blanks give empty words, which are skipped. For "ABC
    // G2 X", the words are "ABC", "" and "G2", so the result is "G2".
    while (from < name.size()) {
        size_t blank = name.find(' ', from);
        if (blank == std::string::npos) blank = name.size();
        const std::string_view word = std::string_view(name).substr(from, blank - from);
        if (!word.empty() && std::find(words.begin(), words.end(), word) != words.end())
            return std::string(word);
        from = blank + 1;
    }
    std::string grade;
    if (has(name, "JPN1")) grade = "Jpn1";
    if (has(name, "JPN2")) grade = "Jpn2";
    if (has(name, "JPN3")) grade = "Jpn3";
    if (has(name, "(S1)")) grade = "S1";
    if (has(name, "(S2)")) grade = "S2";
    if (has(name, "(S3)")) grade = "S3";
    // This is reached only when no word matched, so "ｵｰﾌﾟﾝ" here is joined to other text. A bare
    // S1..S3 anywhere then overrides any Jpn grade, and the last test that matches wins.
    if (has(name, "ｵｰﾌﾟﾝ")) {
        if (has(name, "S1")) grade = "S1";
        if (has(name, "S2")) grade = "S2";
        if (has(name, "S3")) grade = "S3";
    }
    return grade;
}

}  // namespace schedule
