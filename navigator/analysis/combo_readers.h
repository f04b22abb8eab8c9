#pragma once
// The readers of the horse combinations: pairs `pUma` (".uma", 馬複), `pWide`
// (".wide", ワイド), `pTan2` (".tan2", 馬単) and triples `pFuk` (".fuk3",
// 三連複), `pTan3` (".tan3", 三連単).
//
// Getters by horse numbers give "" when a number is outside 1..`Tosu` or
// two members are equal; the unordered kinds take their numbers in any
// order. Getters by raw position (`z...`) take the position of the entry in
// the snapshot (the collector's order).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/odds_reader.h"

namespace analysis {

class ComboReader : public OddsReader {
  public:
    std::string Tosu() const { return tosuText(); }

    // Member numbers, joined name (" 1- 3": the members as 2-character
    // fields joined by "-") and odds of the entry at raw position Index.
    int zUma1(int Index) const { return member(Index, 0); }
    int zUma2(int Index) const { return member(Index, 1); }
    std::string zUma(int Index) const;
    std::string zOdds(int Index) const;

    // Popularity position of horse Index and the horse at position Index
    // (after `Odds_Ninki`).
    int Rank(int Index) const { return at(rank_, Index); }
    int RankUma(int Index) const { return at(atRank_, Index); }

    // Entries sorted by odds, missing odds as the kind's default (after
    // `Odds_Ninki_Sort`).
    std::string SrtOdds(int Index) const { return rowOdds(sorted_, Index); }
    int SrtUma1(int Index) const { return rowAt(sorted_, Index).No1; }
    int SrtUma2(int Index) const { return rowAt(sorted_, Index).No2; }

    void Odds_Ninki_Sort();

  protected:
    // `zeroText`: what the getters show for "0.0"; `missing`: the value the
    // rankings use for odds without a positive number.
    ComboReader(odds::OddsKind kind, std::string_view zeroText, double missing)
        : OddsReader(kind), zeroText_(zeroText), missing_(missing) {}

    int pos(int a, int b, int c = 0) const { return position(0, {a, b, c}); }
    // Odds text of a combination as the getters show it.
    std::string oddsOf(int p) const { return Shown(storedOdds(0, p), zeroText_); }
    double valueOf(int p) const { return valueAt(0, p, zeroText_, missing_); }
    // Member m (0..2) of the entry at position p: as a number, as its
    // getter shows it, and the joined name of the entry.
    int member(int p, int m) const;
    std::string memberText(int p, int m) const;
    std::string joined(int p) const;
    // Fills the popularity arrays from a score per horse 1..`Tosu`.
    void rank(const std::vector<double>& score) { RankByScore(score, rank_, atRank_); }
    int members() const;

    std::string_view zeroText_;
    double missing_;
    std::vector<int> rank_, atRank_;
    std::vector<OddsRow> sorted_;
};

// --- Pairs -------------------------------------------------------------------------

class PairReader : public ComboReader {
  public:
    // The entry of two horses: its first and second horse-number fields as
    // stored (the smaller first for the unordered kinds), "Uma1-Uma2", and
    // the odds.
    std::string Uma1(int No1, int No2) const { return memberText(pos(No1, No2), 0); }
    std::string Uma2(int No1, int No2) const { return memberText(pos(No1, No2), 1); }
    std::string Uma(int No1, int No2) const { return joined(pos(No1, No2)); }
    std::string Odds(int No1, int No2) const { return oddsOf(pos(No1, No2)); }

    // Score of horse i: the sum of the odds of its pairs (i first for the
    // exacta).
    void Odds_Ninki();

  protected:
    using ComboReader::ComboReader;
};

// 馬複: "0.0" shown as "9999".
class pUma : public PairReader {
  public:
    pUma();
    void Pat_Uma(std::string_view Yomi) { loadNewest(Yomi); }
    void Pat_Uma_Time(std::string_view Yomi, std::string_view Manual) { loadAt(Yomi, Manual); }
};

// ワイド: `Odds` is the low bound; "0.0" shown as "100".
class pWide : public PairReader {
  public:
    pWide();
    void Pat_Wide(std::string_view Yomi) { loadNewest(Yomi); }
    void Pat_Wide_Time(std::string_view Yomi, std::string_view Manual) { loadAt(Yomi, Manual); }
    std::string WideL(int No1, int No2) const { return Odds(No1, No2); }
    std::string WideH(int No1, int No2) const;
};

// 馬単 (No1 first): "0.0" shown as "10000".
class pTan2 : public PairReader {
  public:
    pTan2();
    void Pat_Tan(std::string_view Yomi) { loadNewest(Yomi); }
    void Pat_Tan_Time(std::string_view Yomi, std::string_view Manual) { loadAt(Yomi, Manual); }
    // Position of the ordered pair; nothing for equal or unknown horses.
    std::optional<int> Sods(int No1, int No2) const;
};

// --- Triples -----------------------------------------------------------------------

class TripleReader : public ComboReader {
  public:
    std::string Uma1(int No1, int No2, int No3) const { return memberText(pos(No1, No2, No3), 0); }
    std::string Uma2(int No1, int No2, int No3) const { return memberText(pos(No1, No2, No3), 1); }
    std::string Uma3(int No1, int No2, int No3) const { return memberText(pos(No1, No2, No3), 2); }
    std::string Uma(int No1, int No2, int No3) const { return joined(pos(No1, No2, No3)); }
    std::string Odds(int No1, int No2, int No3) const { return oddsOf(pos(No1, No2, No3)); }

    // Name entry Index (1..16): the horse-number field as stored and the
    // name.
    std::string UmaNo(int Index) const;
    std::string Bamei(int Index) const;

    int zUma3(int Index) const { return member(Index, 2); }
    int SrtUma3(int Index) const { return rowAt(sorted_, Index).No3; }

    // Popularity around horse `Axis`: the score of horse i is the sum of
    // the odds of (Axis, i, j) over the other horses j; `Axis` itself
    // scores 0 and comes first.
    void Odds_Ninki(int Axis);

  protected:
    using ComboReader::ComboReader;
};

// 三連複: members stored smallest first; "0.0" shown as "10000", missing
// odds rank as 9999.9.
class pFuk : public TripleReader {
  public:
    pFuk();
    void Pat_Fuk(std::string_view Yomi) { loadNewest(Yomi); }
    void Pat_Fuk_Time(std::string_view Yomi, std::string_view Manual) { loadAt(Yomi, Manual); }
};

// 三連単: entries carry no numbers; members follow from the position.
// `Uma1`..`Uma3` give the plain numbers ("5"), `Uma` / `zUma` the members
// as 2-character fields joined by "-". "0.0" shown as "10000".
class pTan3 : public TripleReader {
  public:
    pTan3();
    void Pat_Tan(std::string_view Yomi) { loadNewest(Yomi); }
    void Pat_Tan_Time(std::string_view Yomi, std::string_view Manual) { loadAt(Yomi, Manual); }
    // The members of sorted row Index, each right-aligned in 2 characters
    // (0 as blanks), joined by "-".
    std::string SrtUma(int Index) const;
};

}  // namespace analysis
