/*
 * Reads win/place odds (pTan) and bracket odds (pWak) from loaded records, showing a stored zero
 * as a fixed text for each kind. It derives popularity ranks, sorted price lists and the ratio
 * between neighbouring prices. The Odds_Ninki calls fill their rank and sort arrays from the
 * getters' text, so they reflect the record loaded at that time and need calling again after a new
 * load. Bracket colours and text colours follow the bracket that BracketOf assigns to a horse
 * number for the field size.
 */
#include "navigator/analysis/tan_readers.h"

#include <cmath>
#include <cstdio>

#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"

namespace analysis {

namespace {

// What each kind shows for a stored "0.0", and the value its rankings use
// for missing odds.
constexpr std::string_view kWinZero = "1000";
constexpr double kWinMissing = 1000;
constexpr std::string_view kPlaceZero = "100";
constexpr double kPlaceMissing = 100;
constexpr std::string_view kBracketZero = "999";
constexpr double kBracketMissing = 999;

// "0.00", halves rounded away from zero.
std::string twoDecimals(double v) {
    char buf[32];
    // For example, 2.345 becomes floor(234.5 + 0.5) / 100 = 2.35, printed "2.35".
    std::snprintf(buf, sizeof buf, "%.2f", std::floor(v * 100 + 0.5) / 100);
    return buf;
}

// Bracket colours: 1 white, 2 black, 3 red, 4 blue, 5 yellow, 6 green,
// 7 orange, 8 pink (the bracket header shows 8 in a stronger pink).
constexpr Colour kWhite = 16777215;
constexpr Colour kBlack = 0;
constexpr Colour kBracketColours[9] = {12632319, 16777215, 4210752, 255,     16711680,
                                       65535,    65280,    33023,   12632319};
constexpr Colour kBracket8Header = 16744703;

Colour bracketColour(int bracket) {
    // A bracket outside 1..8 falls back to entry 0 of the table.
    return bracket >= 1 && bracket <= 8 ? kBracketColours[bracket] : kBracketColours[0];
}

Colour bracketFont(int bracket) {
    // Brackets 2, 3 and 4 get white text; every other bracket gets black.
    return bracket >= 2 && bracket <= 4 ? kWhite : kBlack;
}

}  // namespace

// --- pTan ------------------------------------------------------------------------

void pTan::loaded(std::string_view Yomi) {
    // The date is replaced only when the stem contains 'S'; otherwise the previous date stays.
    if (Yomi.find('S') != std::string_view::npos) date8_ = race::StemDate(Yomi);
}

std::string pTan::Race() const {
    const std::string r = OddsReader::Race();
    // Empty or non-numeric race text is returned as stored. Digits lose their leading zeros, so
    // "03" becomes "3".
    if (r.empty() || r.find_first_not_of("0123456789") != std::string::npos) return r;
    return std::to_string(std::stoi(r));
}

std::string pTan::entry(int Index, odds::Field f, bool trimmed) const {
    // No record, or an Index outside 1..kMaxHorses, gives empty text. The field starts at
    // horseOffset + (Index - 1) * horseWidth + the field offset.
    if (!record() || Index < 1 || Index > odds::kMaxHorses) return {};
    const long at = layout().horseOffset + (Index - 1) * layout().horseWidth + f.offset;
    return trimmed ? records::FieldText(record()->Bytes(), at, f.width) : rawField(at, f.width);
}

std::string pTan::odds(int Index, odds::Field f, std::string_view zeroText) const {
    // Odds are limited to the Tosu runners, while entry accepts any slot up to kMaxHorses.
    if (Index < 1 || Index > TosuValue()) return {};
    return Shown(entry(Index, f, true), zeroText);
}

std::string pTan::Uma(int Index) const {
    return entry(Index, odds::tan_entry::Uma, false);
}
std::string pTan::Wak(int Index) const {
    return entry(Index, odds::tan_entry::Wak, false);
}
std::string pTan::Bamei(int Index) const {
    return entry(Index, odds::tan_entry::Bamei, true);
}
std::string pTan::Tan(int Index) const {
    return odds(Index, odds::tan_entry::Tan, kWinZero);
}
std::string pTan::FukL(int Index) const {
    return odds(Index, odds::tan_entry::FukL, kPlaceZero);
}
std::string pTan::FukH(int Index) const {
    return odds(Index, odds::tan_entry::FukH, kPlaceZero);
}

void pTan::Odds_Ninki() {
    if (!File()) return;
    const int n = TosuValue();
    // Values as the getters show them; no positive number counts as 0.
    std::vector<std::array<double, 3>> v(static_cast<size_t>(n + 1));
    for (int i = 1; i <= n; ++i)
        v[static_cast<size_t>(i)] = {OddsValue(Tan(i), kWinZero, 0),
                                     OddsValue(FukL(i), kPlaceZero, 0),
                                     OddsValue(FukH(i), kPlaceZero, 0)};
    // Every slot up to kMaxHorses is reset, so horses beyond Tosu keep rank 0.
    for (auto& r : rank_) r.assign(odds::kMaxHorses + 1, 0);
    for (int i = 1; i <= n; ++i) {
        const auto& mine = v[static_cast<size_t>(i)];
        std::array<int, 3> counter = {1, 1, 1};
        // A horse without a win price is not compared at all.
        if (mine[kWin] > 0)
            for (int j = 1; j <= n; ++j) {
                if (j == i) continue;
                for (int k = 0; k < 3; ++k) {
                    const double other = v[static_cast<size_t>(j)][static_cast<size_t>(k)];
                    // Only strictly lower positive prices push a horse down, so ties share a rank:
                    // prices 2.0, 3.5, 3.5 rank 1, 2, 2.
                    if (other > 0 && other < mine[static_cast<size_t>(k)])
                        ++counter[static_cast<size_t>(k)];
                }
            }
        // A horse whose own price is 0 ranks last, as n.
        for (int k = 0; k < 3; ++k)
            rank_[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                mine[static_cast<size_t>(k)] == 0 ? n : counter[static_cast<size_t>(k)];
    }
}

void pTan::Odds_Ninki_Sort() {
    if (!File()) return;
    const int n = TosuValue();
    // Columns: win, place-low, place-high, horse, bracket. The three lists
    // come from sorting the same table in turn, so each sort starts from
    // the order the one before left; that decides the ties.
    SortGrid table(5, n);
    for (int i = 1; i <= n; ++i) {
        table(1, i) = OddsValue(Tan(i), kWinZero, kWinMissing);
        table(2, i) = OddsValue(FukL(i), kPlaceZero, kPlaceMissing);
        table(3, i) = OddsValue(FukH(i), kPlaceZero, kPlaceMissing);
        table(4, i) = static_cast<double>(i);
        table(5, i) = entry(i, odds::tan_entry::Wak, true);
    }
    for (int k = 0; k < 3; ++k) {
        auto& rows = sorted_[static_cast<size_t>(k)];
        // Sorts by column k + 1 and carries the horse and bracket columns with each row. Because
        // the table is shared, the order from the previous sort decides ties.
        rows = SortedRows(table, k + 1, {4, 5, 0});
        // The step to the next price, for real prices only.
        const double limit = k == kWin ? kWinMissing : kPlaceMissing;
        // Prices below 1, or at the missing level of 1000 or 100, are left out.
        auto real = [&](float o) { return o >= 1 && o < limit; };
        auto& s = sisu_[static_cast<size_t>(k)];
        s.assign(rows.size(), std::string());
        for (size_t j = 0; j + 1 < rows.size(); ++j)
            if (real(rows[j].Odds) && real(rows[j + 1].Odds))
                s[j] = twoDecimals(static_cast<double>(rows[j + 1].Odds) / rows[j].Odds);
    }
}

std::string pTan::sisu(int list, int Index) const {
    const auto& s = sisu_[static_cast<size_t>(list)];
    // Index is 1-based; out of range gives empty text.
    return Index >= 1 && static_cast<size_t>(Index) <= s.size() ? s[static_cast<size_t>(Index - 1)]
                                                                : std::string();
}

bool pTan::WakOdds() const {
    const int n = TosuValue();
    // Fewer than 9 runners always allow bracket odds. Exactly 9 allows them only when horse 8 or 9
    // is scratched.
    if (n < 9) return true;
    return n == 9 && (odds::IsScratched(Tan(8)) || odds::IsScratched(Tan(9)));
}

int pTan::Wakjun(int No1) const {
    return race::BracketOf(No1, TosuValue());
}

Colour pTan::Wakcolor(int No1) const {
    return bracketColour(Wakjun(No1));
}
Colour pTan::Wkcfont(int No1) const {
    return bracketFont(Wakjun(No1));
}
Colour pTan::WkRenColor(int WakBanColor) {
    // The header of bracket 8 uses its own colour instead of the table's.
    return WakBanColor == 8 ? kBracket8Header : bracketColour(WakBanColor);
}
Colour pTan::WkRenfont(int WakBanColor) {
    return bracketFont(WakBanColor);
}

// --- pWak ------------------------------------------------------------------------

std::string pWak::digit(int t, int p, int m) const {
    return labelText(t, p, m);
}

std::string pWak::label(int t, int p) const {
    if (p < 1 || p > entries(t)) return {};
    // The label has the form " a-b ", with a space on each side. A position outside 1..entries(t)
    // gives empty text.
    return " " + digit(t, p, 0) + "-" + digit(t, p, 1) + " ";
}

std::string pWak::zOddsF(int Index) const {
    return Shown(storedOdds(0, Index), kBracketZero);
}

std::string pWak::zOddsT(int Index) const {
    return Shown(storedOdds(1, Index), kBracketZero);
}

std::string pWak::TanOdds(int No1, int No2) const {
    const std::string t = storedOdds(1, pos(1, No1, No2));
    // An exacta marked scratched while the quinella of the same brackets
    // is sold has no odds rather than a scratch.
    if (odds::IsScratched(t) && !odds::IsScratched(storedOdds(0, pos(0, No1, No2)))) return {};
    return Shown(t, kBracketZero);
}

std::string pWak::RankWakTan(int Index) const {
    const int r = at(rankTan_, Index);
    // A rank of 0 or less shows as empty text.
    return r > 0 ? std::to_string(r) : std::string();
}

// Score of bracket a: the sum of the odds of (a, b) over the other
// brackets b, missing odds as 999.
void pWak::rankBrackets(std::string (pWak::*odds)(int, int) const, std::vector<int>& rankOf,
                        std::vector<int>& atRank) const {
    std::vector<double> score(odds::kBrackets + 1, 0);
    for (int a = 1; a <= odds::kBrackets; ++a)
        for (int b = 1; b <= odds::kBrackets; ++b)
            if (b != a)
                score[static_cast<size_t>(a)] +=
                    OddsValue((this->*odds)(a, b), kBracketZero, kBracketMissing);
    RankByScore(score, rankOf, atRank);
}

void pWak::Odds_Ninki_WakFuk() {
    // Without a file, the previous ranks stay as they were.
    if (File()) rankBrackets(&pWak::FukOdds, rankFuk_, atRankFuk_);
}

void pWak::Odds_Ninki_WakTan() {
    if (File()) rankBrackets(&pWak::TanOdds, rankTan_, atRankTan_);
}

std::vector<OddsRow> pWak::sortedTable(int t) const {
    const int n = entries(t);
    SortGrid table(3, n);
    for (int p = 1; p <= n; ++p) {
        // Column 1 is the price, with missing prices counted as 999. Columns 2 and 3 are the two
        // bracket numbers of the pair.
        table(1, p) = valueAt(t, p, kBracketZero, kBracketMissing);
        table(2, p) = static_cast<double>(labelNumber(t, p, 0));
        table(3, p) = static_cast<double>(labelNumber(t, p, 1));
    }
    return SortedRows(table, 1, {2, 3, 0});
}

void pWak::Odds_Ninki_Sort() {
    if (!File()) return;
    // Table 0 gives the Fuk list and table 1 the Tan list, matching zOddsF and zOddsT.
    sortedFuk_ = sortedTable(0);
    sortedTan_ = sortedTable(1);
}

}  // namespace analysis
