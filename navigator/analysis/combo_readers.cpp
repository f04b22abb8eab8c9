/*
 * Implements the combination odds readers on top of OddsReader. ComboReader finds an entry's
 * members either from number labels stored in the entry or, when the layout has none, from the
 * entry's position through ComboAt and the head count. From the members it builds the joined names
 * and the sorted rows. The pair and triple readers score each horse by summing the odds of its
 * combinations and pass the scores to the shared ranking. Ranking and sorting read the loaded
 * snapshot and return without change when no file is loaded.
 */
#include "navigator/analysis/combo_readers.h"

#include "shared/race/text.h"

namespace analysis {

namespace {

using odds::OddsKind;

int comboMember(const odds::Combo& k, int m) {
    return m == 0 ? k.a : m == 1 ? k.b : k.c;
}

std::string twoWide(int n) {
    return 受渡::Sjis_PadLeft(std::to_string(n), 2);
}

}  // namespace

// --- ComboReader -----------------------------------------------------------------

int ComboReader::members() const {
    // Only the trio and trifecta orders of table 0 have three members; every other order is
    // treated as a pair.
    const odds::ComboOrder o = layout().tables[0].order;
    return o == odds::ComboOrder::Trio || o == odds::ComboOrder::Trifecta ? 3 : 2;
}

int ComboReader::member(int p, int m) const {
    // A positive numberWidth means the entries store their own numbers, which are used in place of
    // the position.
    if (layout().tables[0].numberWidth > 0) return labelNumber(0, p, m);
    // A position outside 1..entries(0), or a member index outside the kind's count, gives 0.
    if (p < 1 || p > entries(0) || m < 0 || m >= members()) return 0;
    return comboMember(odds::ComboAt(layout().tables[0].order, p, TosuValue()), m);
}

std::string ComboReader::memberText(int p, int m) const {
    if (layout().tables[0].numberWidth > 0) return labelText(0, p, m);
    const int n = member(p, m);
    // Member 0 shows as "" rather than "0".
    return n > 0 ? std::to_string(n) : std::string();
}

std::string ComboReader::joined(int p) const {
    if (p < 1 || p > entries(0)) return {};
    const bool labelled = layout().tables[0].numberWidth > 0;
    std::string s;
    for (int m = 0; m < members(); ++m) {
        if (m > 0) s += "-";
        // Unlabelled members are padded to two characters, so 1 and 3 join as " 1- 3".
        s += labelled ? labelText(0, p, m) : twoWide(member(p, m));
    }
    return s;
}

std::string ComboReader::zUma(int Index) const {
    return joined(Index);
}

std::string ComboReader::zOdds(int Index) const {
    return oddsOf(Index);
}

void ComboReader::Odds_Ninki_Sort() {
    if (!File()) return;
    const int n = entries(0);
    const int k = members();
    // One row per entry in snapshot order: the odds, then the members.
    SortGrid table(1 + k, n);
    for (int p = 1; p <= n; ++p) {
        table(1, p) = valueOf(p);
        // Pairs pass 0 for a third member column, since their table has only columns 1 to 3.
        for (int m = 0; m < k; ++m) table(2 + m, p) = static_cast<double>(member(p, m));
    }
    sorted_ = SortedRows(table, 1, {2, 3, k == 3 ? 4 : 0});
}

// --- Pairs -------------------------------------------------------------------------

void PairReader::Odds_Ninki() {
    if (!File()) return;
    const int n = TosuValue();
    // Index 0 of score is unused; horses are 1..n.
    std::vector<double> score(static_cast<size_t>(n + 1), 0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (j != i) score[static_cast<size_t>(i)] += valueOf(pos(i, j));
    rank(score);
}

pUma::pUma() : PairReader(OddsKind::Uma, "9999", 9999) {}

pWide::pWide() : PairReader(OddsKind::Wide, "100", 100) {}

std::string pWide::WideH(int No1, int No2) const {
    // The upper bound uses the same zero text as the lower bound, so "0.0" shows as "100".
    return Shown(storedUpper(pos(No1, No2)), zeroText_);
}

pTan2::pTan2() : PairReader(OddsKind::Tan2, "10000", 10000) {}

std::optional<int> pTan2::Sods(int No1, int No2) const {
    const int p = pos(No1, No2);
    // A position of 0 means equal or unknown horses, which becomes nullopt.
    if (p == 0) return std::nullopt;
    return p;
}

// --- Triples -----------------------------------------------------------------------

std::string TripleReader::UmaNo(int Index) const {
    // The number field is read straight from the record at entry Index's offset. An Index outside
    // 1..kMaxHorses, or no record, gives "".
    if (!record() || Index < 1 || Index > odds::kMaxHorses) return {};
    return rawField(
        layout().horseOffset + (Index - 1) * layout().horseWidth + odds::name_entry::UmaNo.offset,
        odds::name_entry::UmaNo.width);
}

std::string TripleReader::Bamei(int Index) const {
    return record() ? record()->Bamei(Index) : std::string();
}

void TripleReader::Odds_Ninki(int Axis) {
    if (!File()) return;
    const int n = TosuValue();
    std::vector<double> score(static_cast<size_t>(n + 1), 0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (Axis != i && Axis != j && i != j)
                score[static_cast<size_t>(i)] += valueOf(pos(Axis, i, j));
    rank(score);
}

pFuk::pFuk() : TripleReader(OddsKind::Fuk3, "10000", 9999.9) {}

pTan3::pTan3() : TripleReader(OddsKind::Tan3, "10000", 10000) {}

std::string pTan3::SrtUma(int Index) const {
    // Index is 1-based over sorted_, which is filled only by Odds_Ninki_Sort, so every index gives
    // "" before that runs.
    if (Index < 1 || static_cast<size_t>(Index) > sorted_.size()) return {};
    const OddsRow& r = rowAt(sorted_, Index);
    return 受渡::Sjis_NumPadLeft(r.No1, 2) + "-" + 受渡::Sjis_NumPadLeft(r.No2, 2) + "-" +
           受渡::Sjis_NumPadLeft(r.No3, 2);
}

}  // namespace analysis
