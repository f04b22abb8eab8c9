// rank: the popularity ranking of one odds snapshot as the navigator works
// it out, so that it can be checked against the service's page.
#include <string>

#include "navigator/analysis/odds_readers.h"
#include "shared/records/odds_format.h"
#include "tools/ovat-data/commands.h"
#include "shared/json/json.h"

namespace ovatdata {
namespace {

using namespace analysis;
using odds::OddsKind;

void header(Json& j, const OddsReader& r, const odds::OddsLayout& l) {
    j.key("kind").value(l.ext).key("records").value(r.RecordCount());
    j.key("record").value(r.RecordNumber());
    j.key("Baba").value(r.Baba()).key("Race").value(r.Race()).key("OddsTime").value(r.OddsTime());
    j.key("Kakutei").value(r.Kakutei() == "1" ? 1 : 0);
    if (l.tosuOffset >= 0) j.key("Tosu").value(r.TosuValue());
}

void tan(Json& j, pTan& r) {
    r.Odds_Ninki();
    j.key("horses").beginArray();
    for (int i = 1; i <= r.TosuValue(); ++i) {
        j.beginObject().key("Uma").value(i).key("Bamei").value(r.Bamei(i));
        j.key("Tan").value(r.Tan(i)).key("FukL").value(r.FukL(i)).key("FukH").value(r.FukH(i));
        j.key("RankTan").value(r.RankTan(i)).key("RankFukL").value(r.RankFukL(i));
        j.key("RankFukH").value(r.RankFukH(i)).endObject();
    }
    j.endArray();
}

// A sorted list in popularity order: equal odds share the rank of the first
// of them (1, 1, 3). `row(i)` gives the members and the reader's odds text
// of row i.
struct Row {
    odds::Combo combo;
    std::string text;
};
template <class SrtOdds, class RowAt>
void popularity(Json& j, const char* key, SrtOdds srtOdds, RowAt rowAt) {
    j.key(key).beginArray();
    std::string previous;
    int rank = 0;
    for (int i = 1;; ++i) {
        const std::string odds = srtOdds(i);
        if (odds.empty()) break;
        if (odds != previous) rank = i;
        previous = odds;
        const Row row = rowAt(i);
        j.beginObject().key("rank").value(rank).key("combo").value(odds::ComboText(row.combo));
        j.key("odds").value(odds).key("text").value(row.text).endObject();
    }
    j.endArray();
}

// Members by popularity position 1..count.
template <class At>
void order(Json& j, const char* key, int count, At at) {
    j.key(key).beginArray();
    for (int p = 1; p <= count; ++p) j.value(at(p));
    j.endArray();
}

void wak(Json& j, pWak& r) {
    r.Odds_Ninki_WakFuk();
    r.Odds_Ninki_WakTan();
    r.Odds_Ninki_Sort();
    order(j, "bracketsFuk", odds::kBrackets, [&](int p) { return r.RankWakFukMX(p); });
    order(j, "bracketsTan", odds::kBrackets, [&](int p) { return r.RankWakTanMX(p); });
    popularity(
        j, "fuk", [&](int i) { return r.SrtOdds(i); },
        [&](int i) {
            const int a = r.SrtWak1(i), b = r.SrtWak2(i);
            return Row{{a, b, 0}, r.FukOdds(a, b)};
        });
    popularity(
        j, "tan", [&](int i) { return r.SrtOddsTan(i); },
        [&](int i) {
            const int a = r.SrtWakTan1(i), b = r.SrtWakTan2(i);
            return Row{{a, b, 0},
                       r.zOddsT(odds::Position(odds::ComboOrder::BracketExacta, {a, b, 0},
                                               odds::kBrackets))};
        });
}

void pairs(Json& j, PairReader& r) {
    r.Odds_Ninki();
    r.Odds_Ninki_Sort();
    order(j, "horses", r.TosuValue(), [&](int p) { return r.RankUma(p); });
    popularity(
        j, "order", [&](int i) { return r.SrtOdds(i); },
        [&](int i) {
            const int a = r.SrtUma1(i), b = r.SrtUma2(i);
            return Row{{a, b, 0}, r.Odds(a, b)};
        });
}

void triples(Json& j, TripleReader& r) {
    r.Odds_Ninki_Sort();
    popularity(
        j, "order", [&](int i) { return r.SrtOdds(i); },
        [&](int i) {
            const int a = r.SrtUma1(i), b = r.SrtUma2(i), c = r.SrtUma3(i);
            return Row{{a, b, c}, r.Odds(a, b, c)};
        });
}

// Loads the snapshot into a reader of kind R and writes its ranking with
// `body`; false when the reader could not be loaded.
template <class R, class Body>
bool ranked(Json& j, const odds::OddsLayout& l, const std::string& stem, const std::string& at,
            Body body) {
    R r;
    r.Load(stem, at);
    if (!r.File()) return false;
    j.beginObject();
    header(j, r, l);
    body(j, r);
    j.endObject();
    return true;
}

}  // namespace

int Rank(const Args& args, std::ostream& out, std::ostream& err) {
    const std::string path = Positional(args);
    if (path.empty()) {
        err << "ovat-data rank: no file given\n";
        return 2;
    }
    std::string at;
    if (!TimeOption(args, "rank", at, err)) return 2;
    const std::string where = "ovat-data rank: " + path + ": ";
    const odds::OddsLayout* l = CheckedOddsFile(path, where, err);
    if (!l) return 2;
    const std::string stem = path.substr(0, path.size() - l->ext.size());
    Json j(out);
    bool ok = false;
    switch (l->kind) {
        case OddsKind::Tan:
            ok = ranked<pTan>(j, *l, stem, at, tan);
            break;
        case OddsKind::Wak:
            ok = ranked<pWak>(j, *l, stem, at, wak);
            break;
        case OddsKind::Uma:
            ok = ranked<pUma>(j, *l, stem, at, pairs);
            break;
        case OddsKind::Wide:
            ok = ranked<pWide>(j, *l, stem, at, pairs);
            break;
        case OddsKind::Tan2:
            ok = ranked<pTan2>(j, *l, stem, at, pairs);
            break;
        case OddsKind::Fuk3:
            ok = ranked<pFuk>(j, *l, stem, at, triples);
            break;
        case OddsKind::Tan3:
            ok = ranked<pTan3>(j, *l, stem, at, triples);
            break;
    }
    if (!ok) {
        err << where << "no readable snapshot (a damaged record, or a head count outside 1.."
            << odds::kMaxHorses << ")\n";
        return 2;
    }
    out << "\n";
    return 0;
}

}  // namespace ovatdata
