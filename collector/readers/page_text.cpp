/*
 * Implements the small text and element queries shared by the page readers. The text helpers work
 * on bytes, and trimming, splitting and number checks look only at ASCII characters. The element
 * helpers find the first selection list of a name and its shown option, tables by their exact
 * class, a table's title cell and the red dash that marks an unsold combination. The date and race
 * helpers give the fixed-width forms used in file names and cards.
 */
#include "collector/readers/page_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "shared/race/text.h"
#include "shared/schedule/schedule.h"

namespace collector::page {

namespace {
// Only these four ASCII bytes count as blanks, so a full-width space in Japanese text is kept.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::string Trimmed(std::string_view t) {
    size_t a = 0, b = t.size();
    while (a < b && blank(t[a])) ++a;
    while (b > a && blank(t[b - 1])) --b;
    return std::string(t.substr(a, b - a));
}

std::string Text(const web::Element& e) {
    return Trimmed(e.InnerText());
}

std::string Lower(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool StartsWith(std::string_view text, std::string_view head) {
    // substr stops at the text's end, so a text shorter than `head` simply compares unequal.
    return text.substr(0, head.size()) == head;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string Before(std::string_view text, std::string_view sep) {
    const size_t p = text.find(sep);
    return std::string(p == std::string_view::npos ? text : text.substr(0, p));
}

std::string After(std::string_view text, std::string_view sep) {
    const size_t p = text.find(sep);
    return p == std::string_view::npos ? std::string() : std::string(text.substr(p + sep.size()));
}

std::vector<std::string> SplitBlanks(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Each single blank ends a part: "a  b" gives "a", "", "b", a trailing blank gives a trailing
    // empty part, and "" gives one empty part.
    for (;;) {
        const size_t p = text.find(' ', start);
        parts.emplace_back(text.substr(start, p == std::string_view::npos ? p : p - start));
        if (p == std::string_view::npos) return parts;
        start = p + 1;
    }
}

int Number(std::string_view text) {
    const double v = 受渡::LeadingNumber(text);
    // Infinite or NaN values and magnitudes of 1e9 or more give 0; the cast drops the fraction
    // toward zero, so 12.7 gives 12 and -3.5 gives -3.
    return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : 0;
}

bool IsNumber(std::string_view text, double& value) {
    const std::string t = Trimmed(text);
    // One leading sign, then only digits and at most one point: "+12", "1.5" and ".5" pass, while
    // "+", ".", "1.2.3" and "12R" fail. `value` is written only on success.
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) {
            digits = true;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    value = 受渡::LeadingNumber(t);
    return true;
}

namespace {
// Other elements sharing the name, such as hidden inputs, are passed over; without a SELECT a
// default element is returned.
web::Element firstSelect(const web::Document& page, std::string_view name) {
    for (const web::Element& e : page.ByName(name))
        if (e.Is("select")) return e;
    return {};
}

// The pointer points into `options`, so each caller uses it while that vector is still alive.
const web::Option* selectedOption(const std::vector<web::Option>& options) {
    for (const web::Option& o : options)
        if (o.selected) return &o;
    return options.empty() ? nullptr : &options.front();
}
}  // namespace

std::string SelectedText(const web::Document& page, std::string_view name) {
    const std::vector<web::Option> options = firstSelect(page, name).Options();
    const web::Option* o = selectedOption(options);
    return o ? Trimmed(o->text) : std::string();
}

std::string SelectedValue(const web::Document& page, std::string_view name) {
    const std::vector<web::Option> options = firstSelect(page, name).Options();
    const web::Option* o = selectedOption(options);
    return o ? o->value : std::string();
}

web::Elements TablesOfClass(const web::Document& page, std::string_view className) {
    web::Elements out;
    // The class must equal the whole attribute, so classes written in another order or with other
    // spacing do not match.
    for (const web::Element& t : page.ByTag("table"))
        if (t.ClassName() == className) out.push_back(t);
    return out;
}

bool TitleContains(const web::Element& table, std::string_view title) {
    const web::Elements rows = table.Rows();
    if (rows.empty()) return false;
    const web::Elements cells = rows.front().Cells();
    // The untrimmed inner text is searched, so blanks around the title do not matter.
    return !cells.empty() && Contains(cells.front().InnerText(), title);
}

bool RedDash(const web::Element& cell) {
    const web::Element font = cell.First("font");
    // The cell needs both a FONT and a trimmed text of exactly "-". The colour is lowered, so
    // "RED" and "#FF0000" also match, while other spellings of red do not.
    if (!font || Text(cell) != "-") return false;
    const std::string color = Lower(font.Color());
    return color == "red" || color == "#ff0000";
}

std::string Yyyymmdd(std::string_view dateText) {
    int y = 0, m = 0, d = 0;
    if (!schedule::ParseDate(dateText, y, m, d)) return {};
    char buf[16];
    // Zero-padded to four, two and two digits, so 2024, 1, 2 gives "20240102".
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

std::string RaceText(int race) {
    // 7 gives "07"; negatives and 100 and above also give "".
    if (race <= 0 || race > 99) return {};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", race);
    return buf;
}

}  // namespace collector::page
