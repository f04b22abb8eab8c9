/*
 * Works out the popularity rankings of an odds snapshot by loading one of the navigator's odds
 * readers and copying its rank and sort results into a plain Ranking. RankAt and RankOf differ
 * only in the Load callback they pass to rank: one loads by time key, the other from a snapshot
 * already read. rank chooses the reader type and the body (tan, wak, pairs or triples) from the
 * OddsKind. ranked builds and loads that reader, then fills the header and runs the body only if
 * the reader reports a file. Each body calls the reader's Odds_Ninki or sort methods before it
 * reads their results.
 */
#include "tools/ovat-data/ranking.h"

#include <functional>

#include "navigator/analysis/odds_readers.h"

namespace ovatdata {
namespace {

using namespace analysis;
using odds::OddsKind;
using Load = std::function<void(OddsReader&)>;

// Kakutei is true only when the reader's text is exactly "1".
void header(Ranking& out, const OddsReader& r) {
    out.records = r.RecordCount();
    out.record = r.RecordNumber();
    out.Baba = r.Baba();
    out.Race = r.Race();
    out.OddsTime = r.OddsTime();
    out.Kakutei = r.Kakutei() == "1";
    out.Tosu = r.TosuValue();
}

// Odds_Ninki runs first so that the rank accessors read below have values. Horses are numbered 1
// to TosuValue, and the loop index serves as the Uma number.
void tan(Ranking& out, pTan& r) {
    r.Odds_Ninki();
    for (int i = 1; i <= r.TosuValue(); ++i)
        out.horses.push_back({i, r.Bamei(i), r.Tan(i), r.FukL(i), r.FukH(i), r.RankTan(i),
                              r.RankFukL(i), r.RankFukH(i)});
}

// A sorted list read out in popularity order; `rowAt(i)` gives the
// members and the reader's odds text of row i.
template <class SrtOdds, class RowAt>
Ranking::List popularity(const char* key, SrtOdds srtOdds, RowAt rowAt) {
    // The rank and odds of each row are filled in here, which is why the rowAt callbacks leave 0
    // and {} in those fields.
    Ranking::List list{key, {}};
    std::string previous;
    int rank = 0;
    // There is no upper bound: the loop ends at the first empty odds text the reader returns.
    for (int i = 1;; ++i) {
        std::string odds = srtOdds(i);
        if (odds.empty()) break;
        // Equal odds keep the rank of the first row that had them. For example, odds "2.1", "2.1",
        // "3.0" get ranks 1, 1, 3. The first row always gets rank 1 because previous starts empty
        // and a row with empty odds has already ended the loop.
        if (odds != previous) rank = i;
        previous = odds;
        Ranking::Row row = rowAt(i);
        row.rank = rank;
        row.odds = std::move(odds);
        list.rows.push_back(std::move(row));
    }
    return list;
}

// Collects at(p) for positions 1 to count, in that order.
template <class At>
Ranking::Order order(const char* key, int count, At at) {
    Ranking::Order o{key, {}};
    for (int p = 1; p <= count; ++p) o.members.push_back(at(p));
    return o;
}

// The three preparation calls come before any rank or sort accessor is read. The "fuk" rows show
// FukOdds of the bracket pair. The "tan" rows show zOddsT at the BracketExacta position of the
// pair (a, b).
void wak(Ranking& out, pWak& r) {
    r.Odds_Ninki_WakFuk();
    r.Odds_Ninki_WakTan();
    r.Odds_Ninki_Sort();
    out.orders.push_back(
        order("bracketsFuk", odds::kBrackets, [&](int p) { return r.RankWakFukMX(p); }));
    out.orders.push_back(
        order("bracketsTan", odds::kBrackets, [&](int p) { return r.RankWakTanMX(p); }));
    out.lists.push_back(popularity(
        "fuk", [&](int i) { return r.SrtOdds(i); },
        [&](int i) {
            // Brackets fill the first two places of the combo, and the third stays 0.
            const int a = r.SrtWak1(i), b = r.SrtWak2(i);
            return Ranking::Row{0, {a, b, 0}, {}, r.FukOdds(a, b)};
        }));
    out.lists.push_back(popularity(
        "tan", [&](int i) { return r.SrtOddsTan(i); },
        [&](int i) {
            const int a = r.SrtWakTan1(i), b = r.SrtWakTan2(i);
            return Ranking::Row{
                0,
                {a, b, 0},
                {},
                r.zOddsT(odds::Position(odds::ComboOrder::BracketExacta, {a, b, 0},
                                        odds::kBrackets))};
        }));
}

// The body shared by the Uma, Wide and Tan2 readers. Odds_Ninki then Odds_Ninki_Sort must run
// before RankUma and the Srt accessors are read. The "horses" order covers TosuValue positions.
void pairs(Ranking& out, PairReader& r) {
    r.Odds_Ninki();
    r.Odds_Ninki_Sort();
    out.orders.push_back(order("horses", r.TosuValue(), [&](int p) { return r.RankUma(p); }));
    out.lists.push_back(popularity(
        "order", [&](int i) { return r.SrtOdds(i); },
        [&](int i) {
            const int a = r.SrtUma1(i), b = r.SrtUma2(i);
            return Ranking::Row{0, {a, b, 0}, {}, r.Odds(a, b)};
        }));
}

// Only the sort is run for triples, and there is no order of members, just the "order" list with
// three horses per combo.
void triples(Ranking& out, TripleReader& r) {
    r.Odds_Ninki_Sort();
    out.lists.push_back(popularity(
        "order", [&](int i) { return r.SrtOdds(i); },
        [&](int i) {
            const int a = r.SrtUma1(i), b = r.SrtUma2(i), c = r.SrtUma3(i);
            return Ranking::Row{0, {a, b, c}, {}, r.Odds(a, b, c)};
        }));
}

// Loads a reader of kind R with `load` and ranks it with `body`.
template <class R, class Body>
Ranking ranked(const Load& load, Body body) {
    // load is called once per ranking, so RankOf's snapshot is moved into the reader only once.
    R r;
    load(r);
    Ranking out;
    // An unreadable snapshot returns a Ranking left entirely at its defaults, with loaded false.
    if (!r.File()) return out;
    out.loaded = true;
    header(out, r);
    body(out, r);
    return out;
}

Ranking rank(OddsKind kind, const Load& load) {
    switch (kind) {
        case OddsKind::Tan:
            return ranked<pTan>(load, tan);
        case OddsKind::Wak:
            return ranked<pWak>(load, wak);
        case OddsKind::Uma:
            return ranked<pUma>(load, pairs);
        case OddsKind::Wide:
            return ranked<pWide>(load, pairs);
        case OddsKind::Tan2:
            return ranked<pTan2>(load, pairs);
        case OddsKind::Fuk3:
            return ranked<pFuk>(load, triples);
        case OddsKind::Tan3:
            return ranked<pTan3>(load, triples);
    }
    // A kind not covered by the switch also gives an unloaded Ranking.
    return {};
}

}  // namespace

Ranking RankAt(OddsKind kind, const std::string& stem, const std::string& at) {
    return rank(kind, [&](OddsReader& r) { r.Load(stem, at); });
}

// The snapshot is taken by value and moved into the reader inside the Load callback.
Ranking RankOf(OddsKind kind, const std::string& stem, odds::Snapshot snapshot) {
    return rank(kind, [&](OddsReader& r) { r.LoadSnapshot(std::move(snapshot), stem); });
}

}  // namespace ovatdata
