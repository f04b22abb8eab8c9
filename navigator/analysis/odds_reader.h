#pragma once
// What the seven odds readers share: loading one snapshot of a race's odds
// file (the newest, or the one current at a time), the header getters, the
// odds texts with their substitutes, and the sorting behind every
// popularity ranking.
//
// A reader is created empty, loaded once, asked, and thrown away. A load
// opens the file for that load only. Rankings and sorted lists are worked
// out only when their operation is called, never by a load, and keep their
// contents until that operation runs again.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/odds_store.h"
#include "shared/sort/sort.h"

namespace analysis {

// Background and text colours: 24 bits, red in the low byte
// (blue * 65536 + green * 256 + red).
using Colour = unsigned long;

// --- Odds texts ----------------------------------------------------------

// What a getter shows for a stored odds text (trimmed): the text itself, or
// `zeroText` for "0.0" (no votes yet), which each kind replaces by a value
// that ranks it last.
std::string Shown(std::string text, std::string_view zeroText);

// The value the rankings use for an odds text: the number the text starts
// with, the value of `zeroText` for "0.0", and `fallback` when there is no
// positive number (scratched "ﾄﾘｹｼ", "-", blanks, garbage).
double OddsValue(std::string_view trimmedText, std::string_view zeroText, double fallback);

// An odds value as the sorted lists keep it (single precision), written in
// its shortest decimal form: 2.5 -> "2.5", 10000 -> "10000".
std::string SingleText(float value);

// --- Sorting ---------------------------------------------------------------

// One row of an odds-sorted list: the odds and up to three member numbers
// (horses or brackets; `pTan` rows carry horse and bracket).
struct OddsRow {
    float Odds = 0;
    int No1 = 0;
    int No2 = 0;
    int No3 = 0;
};

// Sorts the work table ascending by `keyColumn` with `Sort::Sort_Min` (all
// columns move with their rows; ties fall in the selection-sort order, so
// they depend on the order the table is in) and reads it out: the key as
// the odds, the numbers in `memberColumns` (0: none) as members.
std::vector<OddsRow> SortedRows(SortGrid& table, int keyColumn, std::array<int, 3> memberColumns);

// Popularity by score: rows (score, member) for members 1..n sorted with
// `Sort_Min` on the score. `rankOf[i]` becomes the position of member i,
// `atRank[p]` the member at position p (both indexed from 1; index 0
// unused).
void RankByScore(const std::vector<double>& score, std::vector<int>& rankOf,
                 std::vector<int>& atRank);

// --- The reader ------------------------------------------------------------

class OddsReader {
  public:
    virtual ~OddsReader() = default;

    // The timed load of every kind under one name (`Pat_Tan_Time`,
    // `Pat_Wak_Time` ...): the snapshot as of time key `Manual`, the newest
    // for "".
    void Load(std::string_view Yomi, std::string_view Manual = {}) { loadAt(Yomi, Manual); }
    // Loads a snapshot already read from RaceStem `Yomi`'s file of this
    // kind (one record of `odds::ReadAllOf`), as a load would take it.
    void LoadSnapshot(odds::Snapshot snapshot, std::string_view Yomi) {
        take(std::move(snapshot), Yomi);
    }

    // True after a successful load.
    bool File() const { return file_; }
    // Venue ("大井"), trimmed.
    std::string Baba() const;
    // Race number field, trimmed ("01").
    virtual std::string Race() const;
    // Snapshot time ("10:30現在", "最終オッズ", "前日 19:58"), trimmed.
    std::string OddsTime() const;
    // Time key of the snapshot ("1030"; "2055" for final odds).
    std::string GetOdds() const;
    // "1" for final, previous-day or advance odds, else "0".
    std::string Kakutei() const;

    // Which record of the file was loaded (from 1), and how many whole
    // records the file had then; 0 when not loaded.
    long RecordNumber() const { return number_; }
    long RecordCount() const { return count_; }
    // Runner count of the snapshot (1..16); 0 when not loaded and for the
    // bracket reader, which has none.
    int TosuValue() const { return tosu_; }

  protected:
    explicit OddsReader(odds::OddsKind kind) : kind_(kind) {}

    // Plain load: the newest snapshot of RaceStem `Yomi`. A missing file
    // leaves the reader as it was.
    void loadNewest(std::string_view Yomi);
    // Timed load: the newest snapshot whose time key is not greater than
    // `Manual` (the newest one when even the first is later); "" is the
    // plain load. Not loaded when the file is missing.
    void loadAt(std::string_view Yomi, std::string_view Manual);
    // Called after every successful load.
    virtual void loaded(std::string_view /*Yomi*/) {}

    // Element i of a ranking array (0 outside it) and row `Index` (from 1)
    // of a sorted list (an empty row outside it).
    static int at(const std::vector<int>& v, int i);
    static const OddsRow& rowAt(const std::vector<OddsRow>& rows, int Index);
    // Odds of a sorted row as text; "" outside the list.
    static std::string rowOdds(const std::vector<OddsRow>& rows, int Index);

    const odds::OddsLayout& layout() const { return odds::Layout(kind_); }
    // The record of the snapshot; nullptr when not loaded.
    const odds::OddsRecord* record() const { return rec_ ? &*rec_ : nullptr; }
    // Untrimmed field of the record as UTF-8; "" when not loaded.
    std::string rawField(long offset, long width) const;
    // The head count field, trimmed.
    std::string tosuText() const;

    // Entry tables (0, and 1 for the bracket exacta). Positions run
    // 1..entries(t); every helper gives "" / 0 outside that range.
    int entries(int t) const;
    int position(int t, odds::Combo combo) const;
    // The odds text stored at a position, trimmed (UTF-8); the .wide
    // upper bound.
    std::string storedOdds(int t, int position) const;
    std::string storedUpper(int position) const;
    // Ranking value of the odds at a position, read straight from the
    // record's bytes (see `OddsValue`).
    double valueAt(int t, int position, std::string_view zeroText, double fallback) const;
    // Member m (0..2) of the entry's label as stored (right-justified, not
    // trimmed), and its number; "" / 0 for a kind without labels.
    std::string labelText(int t, int position, int m) const;
    int labelNumber(int t, int position, int m) const;

  private:
    void take(odds::Snapshot snapshot, std::string_view Yomi);
    void clear();
    long labelOffset(int t, int position, int m) const;

    odds::OddsKind kind_;
    bool file_ = false;
    int tosu_ = 0;
    long number_ = 0;
    long count_ = 0;
    std::optional<odds::OddsRecord> rec_;
};

}  // namespace analysis
