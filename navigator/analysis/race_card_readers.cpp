/*
 * Readers for a race's card record (.den) and for one race's line of the trifecta combination list
 * (.den3), which turn the stored fields into display texts. `pDen::Pat_Den` loads through the
 * record class, keeps the date taken from the RaceStem, and on failure calls `take(std::nullopt)`
 * so every getter gives empty texts. The number getters go through `plainNumber`, and `Class`
 * matches a keyword list first against the grade, then against the title and conditions.
 * `pDen3::Pat_Den` also rejects a line without runners, and its `Uma*` getters look up a
 * trifecta's stored label through `odds::Position`.
 */
#include "navigator/analysis/race_card_readers.h"

#include <array>
#include <optional>
#include <vector>

#include "shared/race/cp932.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/odds_format.h"

namespace analysis {
namespace {

// A number field in its shortest plain form ("0054" -> "54", "57.0" ->
// "57"); "" when blank or when it holds anything but digits and one point.
std::string plainNumber(std::string_view bytes) {
    // Rejected: any character besides digits and '.', no digit at all, or more than one point. So
    // "57.0" gives "57", while "." and "1.2.3" give "".
    const std::string_view t = sjis::trim(bytes);
    if (t.find_first_not_of("0123456789.") != std::string_view::npos ||
        t.find_first_of("0123456789") == std::string_view::npos || t.find('.') != t.rfind('.'))
        return {};
    return 受渡::NumberText(受渡::LeadingNumber(t));
}

std::string trimmed(std::string_view utf8) {
    return std::string(sjis::trim(utf8));
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// Class keywords, tried in this order: a keyword wins over every later one
// that contains it ("BG1" gives "G1", "1500万" gives "500万").
const std::vector<std::string>& classKeywords() {
    // Built once on first use. Two-character classes such as "C2" come before the single letters,
    // so "C2" is matched rather than "C"; the 万 classes run 500万..2400万 in steps of 100.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w = {"G1",   "G2",     "G3",     "S1",     "S2",   "S3",    "J1",
                                      "J2",   "J3",     "JPN1",   "JPN2",   "JPN3", "BG1",   "BG2",
                                      "BG3",  "H1",     "H2",     "H3",     "SP1",  "SP2",   "SP3",
                                      "新馬", "未勝利", "未出走", "準重賞", "重賞", "未受賞"};
        for (const char* letter : {"A", "B", "C", "D", "E"})
            for (int n = 1; n <= 5; ++n) w.push_back(letter + std::to_string(n));
        for (const char* single : {"A", "B", "C", "D", "E", "S", "SP"}) w.push_back(single);
        for (int man = 500; man <= 2400; man += 100) w.push_back(std::to_string(man) + "万");
        w.push_back("ｵｰﾌﾟﾝ");
        return w;
    }();
    return words;
}

}  // namespace

// --- pDen ---------------------------------------------------------------------

bool pDen::Pat_Den(const std::string& Yomi) {
    // Cleared before loading, so a failed load also leaves `Date8` and the date parts empty.
    date8_.clear();
    if (!Load(Yomi)) {
        take(std::nullopt);  // nothing of a card that is not loaded is shown
        return false;
    }
    date8_ = race::StemDate(Yomi);
    return true;
}

std::string pDen::stored(const records::FieldAt& f) const {
    return cp932::toUtf8(records::RawField(line_, 0, f));
}

std::string pDen::DateText() const {
    if (!file_) return {};
    // Only the ends are trimmed; a blank field inside still leaves its separating spaces.
    return trimmed(Baba() + " " + Race() + "R " + Year() + "年 " + Month() + "月 " + Day() + "日");
}

std::string pDen::JotaiText() const {
    if (!file_) return {};
    return trimmed(Kyori() + "m " + Turf() + " " + TosuText() + "頭立");
}

std::string pDen::Label() const {
    return trimmed(Sara() + " " + Hondai() + " " + Futan());
}

std::string pDen::MenuLabel() const {
    return trimmed(Hondai() + " " + Futan());
}

std::string pDen::Kyori() const {
    return plainNumber(records::RawField(line_, 0, records::den::Kyori));
}

std::string pDen::Kai() const {
    return plainNumber(records::RawField(line_, 0, records::den::Kai));
}

std::string pDen::Hasou() const {
    // Example: "9:05 " trims to "9:05", joins to "905" and is padded to "0905"; "15:30" gives
    // "1530".
    const std::string start = trimmed(Start());
    const size_t colon = start.find(':');
    if (colon == std::string::npos) return {};
    const std::string hhmm = start.substr(0, colon) + start.substr(colon + 1);
    if (hhmm.find_first_not_of("0123456789") != std::string::npos) return {};  // damaged
    if (hhmm.size() == 3) return "0" + hhmm;
    // A join of any other length, such as "1:5", gives "0000" rather than "".
    return hhmm.size() == 4 ? hhmm : "0000";
}

std::string pDen::Futan() const {
    return 受渡::Wide(Text(records::den::Futan));
}

std::string pDen::Hondai() const {
    const std::string s = Text(records::den::Hondai);
    constexpr std::string_view dai = "第", kai = "回";
    const size_t k = s.find(kai);
    // Only the part after "回" is widened: "第54回東京大賞典" gives "第54回 " followed by the full-width
    // title.
    if (s.starts_with(dai) && k != std::string::npos) {
        const size_t rest = k + kai.size();
        return trimmed(s.substr(0, rest) + " " + 受渡::Wide(trimmed(s.substr(rest))));
    }
    // A title holding a half-width space is returned as stored; any other title is widened whole.
    return contains(s, " ") ? s : 受渡::Wide(s);
}

std::string pDen::Class() const {
    // The title as stored: its full-width form could never hold the
    // half-width keywords.
    const std::string grade = Grade(), title = Text(records::den::Hondai), joken = Joken();
    // Every keyword is tried on the grade before any is tried on the title or conditions, so a
    // keyword in the grade wins over an earlier keyword elsewhere.
    for (const std::string& w : classKeywords())
        if (contains(grade, w)) return w;
    for (const std::string& w : classKeywords())
        if (contains(title, w) || contains(joken, w)) return w;
    return {};
}

std::string pDen::Wak(int i) const {
    return cp932::toUtf8(EntryBytes(i, records::den::Wak));
}

std::string pDen::Juryo(int i) const {
    return plainNumber(EntryBytes(i, records::den::Juryo));
}

// --- pDen3 --------------------------------------------------------------------

bool pDen3::Pat_Den(const std::string& Yomi, int RaceNo) {
    // A load that succeeds but has no runners is still treated as no list and cleared.
    if (Load(Yomi, RaceNo) && Tosu() >= 1) return true;
    take(std::nullopt);
    return false;
}

std::string pDen3::Kakutei() const {
    // `odds::Kakutei` classifies the snapshot time text; its number is returned as text.
    return file_ ? std::to_string(odds::Kakutei(OddsTime())) : std::string();
}

std::string pDen3::UmaNo(int i) const {
    // Name entries follow one another, each `kNameLength` bytes long and starting at `kNamesAt`;
    // entry 3, for example, starts at `kNamesAt + 2 * kNameLength`.
    if (i < 1 || i > records::den3::kNames) return {};
    return cp932::toUtf8(
        records::RawField(line_, records::den3::kNamesAt + (i - 1) * records::den3::kNameLength,
                          records::den3::UmaNo));
}

std::string pDen3::member(int first, int second, int third, int which) const {
    // The position of the ordered triple among `Tosu()` runners; 0 stands for an invalid triple.
    const int p = odds::Position(odds::ComboOrder::Trifecta, {first, second, third}, Tosu());
    const std::optional<std::array<std::string, 3>> label = Label(p);
    if (p == 0 || !label) return {};
    std::array<std::string, 3> l;
    for (size_t k = 0; k < l.size(); ++k) l[k] = cp932::toUtf8((*label)[k]);
    // `which` 0 joins all three labels with "-"; 1..3 picks a single label.
    return which == 0 ? l[0] + "-" + l[1] + "-" + l[2] : l[static_cast<size_t>(which - 1)];
}

std::string pDen3::Uma1(int first, int second, int third) const {
    return member(first, second, third, 1);
}
std::string pDen3::Uma2(int first, int second, int third) const {
    return member(first, second, third, 2);
}
std::string pDen3::Uma3(int first, int second, int third) const {
    return member(first, second, third, 3);
}
std::string pDen3::Uma(int first, int second, int third) const {
    return member(first, second, third, 0);
}

}  // namespace analysis
