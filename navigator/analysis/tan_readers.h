#pragma once
// The win/place reader `pTan` (".tan") and the bracket reader `pWak`
// (".wak"): getters by horse or bracket number, popularity ranks, the
// odds-sorted lists and the bracket rules of a race.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/analysis/odds_reader.h"

namespace analysis {

// 単勝 and 複勝. Horses are numbered 1..16; the odds getters give "" for a
// horse outside 1..`Tosu`.
class pTan : public OddsReader {
  public:
    pTan() : OddsReader(odds::OddsKind::Tan) {}

    void Pat_Tan(std::string_view Yomi) { loadNewest(Yomi); }
    void Pat_Tan_Time(std::string_view Yomi, std::string_view Manual) { loadAt(Yomi, Manual); }

    // Race number without its leading zero ("01" -> "1").
    std::string Race() const override;
    std::string Tosu() const { return tosuText(); }

    // The horse-number field as stored (2 characters, right-aligned), the
    // bracket digit and the name of entry `Index` (1..16).
    std::string Uma(int Index) const;
    std::string Wak(int Index) const;
    std::string Bamei(int Index) const;
    // Win odds, "0.0" shown as "1000"; place odds, "0.0" shown as "100".
    std::string Tan(int Index) const;
    std::string FukL(int Index) const;
    std::string FukH(int Index) const;

    // Popularity ranks of horse `Index` (after `Odds_Ninki`): equal odds
    // share a rank (1, 1, 3), a horse without odds ranks `Tosu`.
    int RankTan(int Index) const { return at(rank_[kWin], Index); }
    int RankFukL(int Index) const { return at(rank_[kLow], Index); }
    int RankFukH(int Index) const { return at(rank_[kHigh], Index); }

    // Row `Index` of the lists sorted by win, place-low and place-high odds
    // (after `Odds_Ninki_Sort`): the odds (missing odds as 1000 or 100),
    // horse, bracket, and the ratio of the next row's odds to this row's
    // ("0.00", or "" when either is not a real price).
    std::string SrtTan(int Index) const { return srtOdds(kWin, Index); }
    std::string SrtFukL(int Index) const { return srtOdds(kLow, Index); }
    std::string SrtFukH(int Index) const { return srtOdds(kHigh, Index); }
    int SrtTanUma(int Index) const { return row(kWin, Index).No1; }
    int SrtFukLUma(int Index) const { return row(kLow, Index).No1; }
    int SrtFukHUma(int Index) const { return row(kHigh, Index).No1; }
    int SrtTanWak(int Index) const { return row(kWin, Index).No2; }
    int SrtFukLWak(int Index) const { return row(kLow, Index).No2; }
    int SrtFukHWak(int Index) const { return row(kHigh, Index).No2; }
    std::string SrtTanSisu(int Index) const { return sisu(kWin, Index); }
    std::string SrtFukLSisu(int Index) const { return sisu(kLow, Index); }
    std::string SrtFukHSisu(int Index) const { return sisu(kHigh, Index); }

    // True when bracket bets are not sold: fewer than 9 runners, or 9 with
    // horse 8 or 9 scratched (every bracket then holds one horse).
    bool WakOdds() const;
    // yyyymmdd of the race, from the RaceStem of the last load.
    const std::string& Date8() const { return date8_; }
    // Bracket of horse No1 for the runner count.
    int Wakjun(int No1) const;
    // Background and text colour of horse No1's bracket.
    Colour Wakcolor(int No1) const;
    Colour Wkcfont(int No1) const;
    // Background and text colour of bracket number WakBanColor.
    static Colour WkRenColor(int WakBanColor);
    static Colour WkRenfont(int WakBanColor);

    void Odds_Ninki();
    void Odds_Ninki_Sort();

  private:
    enum List { kWin, kLow, kHigh };
    const OddsRow& row(int list, int Index) const { return rowAt(sorted_[list], Index); }
    std::string srtOdds(int list, int Index) const { return rowOdds(sorted_[list], Index); }
    std::string sisu(int list, int Index) const;
    std::string entry(int Index, odds::Field f, bool trimmed) const;
    std::string odds(int Index, odds::Field f, std::string_view zeroText) const;
    void loaded(std::string_view Yomi) override;

    std::string date8_;
    std::array<std::vector<int>, 3> rank_;
    std::array<std::vector<OddsRow>, 3> sorted_;
    std::array<std::vector<std::string>, 3> sisu_;
};

// 枠複 and 枠単. Brackets 1..8; equal brackets are allowed; every getter
// gives "" for a bracket outside 1..8.
class pWak : public OddsReader {
  public:
    pWak() : OddsReader(odds::OddsKind::Wak) {}

    void Pat_Wak(std::string_view Yomi) { loadNewest(Yomi); }
    void Pat_Wak_Time(std::string_view Yomi, std::string_view Manual) { loadAt(Yomi, Manual); }

    // Bracket quinella entry of two brackets: its two digits, the label
    // " a-b " and the odds ("0.0" shown as "999").
    std::string Fuk1(int No1, int No2) const { return digit(0, pos(0, No1, No2), 0); }
    std::string Fuk2(int No1, int No2) const { return digit(0, pos(0, No1, No2), 1); }
    std::string Fuk(int No1, int No2) const { return label(0, pos(0, No1, No2)); }
    std::string FukOdds(int No1, int No2) const { return zOddsF(pos(0, No1, No2)); }
    // Bracket exacta entry (No1 first). `TanOdds` gives "" when the exacta
    // is marked scratched but the quinella of the same brackets is not.
    std::string Tan1(int No1, int No2) const { return digit(1, pos(1, No1, No2), 0); }
    std::string Tan2(int No1, int No2) const { return digit(1, pos(1, No1, No2), 1); }
    std::string Tan(int No1, int No2) const { return label(1, pos(1, No1, No2)); }
    std::string TanOdds(int No1, int No2) const;

    // The same by raw position: 1..36 (quinella), 1..64 (exacta).
    std::string zFuk1(int Index) const { return digit(0, Index, 0); }
    std::string zFuk2(int Index) const { return digit(0, Index, 1); }
    std::string zFuk(int Index) const { return label(0, Index); }
    std::string zOddsF(int Index) const;
    std::string zTan1(int Index) const { return digit(1, Index, 0); }
    std::string zTan2(int Index) const { return digit(1, Index, 1); }
    std::string zTan(int Index) const { return label(1, Index); }
    std::string zOddsT(int Index) const;

    // Popularity of bracket Index by quinella / exacta odds, and the
    // bracket at a popularity position (after the `Odds_Ninki_` calls).
    int RankWak(int Index) const { return at(rankFuk_, Index); }
    std::string RankWakTan(int Index) const;
    int RankWakFukMX(int Index) const { return at(atRankFuk_, Index); }
    int RankWakTanMX(int Index) const { return at(atRankTan_, Index); }

    // Entries sorted by odds (after `Odds_Ninki_Sort`).
    std::string SrtOdds(int Index) const { return rowOdds(sortedFuk_, Index); }
    int SrtWak1(int Index) const { return rowAt(sortedFuk_, Index).No1; }
    int SrtWak2(int Index) const { return rowAt(sortedFuk_, Index).No2; }
    std::string SrtOddsTan(int Index) const { return rowOdds(sortedTan_, Index); }
    int SrtWakTan1(int Index) const { return rowAt(sortedTan_, Index).No1; }
    int SrtWakTan2(int Index) const { return rowAt(sortedTan_, Index).No2; }

    void Odds_Ninki_WakFuk();
    void Odds_Ninki_WakTan();
    void Odds_Ninki_Sort();

  private:
    int pos(int t, int No1, int No2) const { return position(t, {No1, No2, 0}); }
    std::string digit(int t, int p, int m) const;
    std::string label(int t, int p) const;
    std::vector<OddsRow> sortedTable(int t) const;
    void rankBrackets(std::string (pWak::*odds)(int, int) const, std::vector<int>& rankOf,
                      std::vector<int>& atRank) const;

    std::vector<int> rankFuk_, atRankFuk_, rankTan_, atRankTan_;
    std::vector<OddsRow> sortedFuk_, sortedTan_;
};

}  // namespace analysis
