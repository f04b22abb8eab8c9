// rank: the popularity ranking of one odds snapshot as the navigator works
// it out, so that it can be checked against the service's page.
#include <string>

#include "shared/json/json.h"
#include "shared/records/odds_format.h"
#include "tools/ovat-data/commands.h"
#include "tools/ovat-data/ranking.h"

namespace ovatdata {
namespace {

// Writes one object. Tosu appears only for layouts whose tosuOffset is not negative, and the
// horses array only for the Tan kind. After that, each order and each list goes under its own key
// in the order the Ranking holds them, with each combination turned into text by ComboText.
void write(Json& j, const Ranking& r, const odds::OddsLayout& l) {
    j.beginObject();
    j.key("kind").value(l.ext).key("records").value(r.records).key("record").value(r.record);
    j.key("Baba").value(r.Baba).key("Race").value(r.Race).key("OddsTime").value(r.OddsTime);
    // Kakutei is written as the number 1 or 0, not as a JSON boolean.
    j.key("Kakutei").value(r.Kakutei ? 1 : 0);
    if (l.tosuOffset >= 0) j.key("Tosu").value(r.Tosu);
    if (l.kind == odds::OddsKind::Tan) {
        j.key("horses").beginArray();
        for (const Ranking::Horse& h : r.horses) {
            j.beginObject().key("Uma").value(h.Uma).key("Bamei").value(h.Bamei);
            j.key("Tan").value(h.Tan).key("FukL").value(h.FukL).key("FukH").value(h.FukH);
            j.key("RankTan").value(h.RankTan).key("RankFukL").value(h.RankFukL);
            j.key("RankFukH").value(h.RankFukH).endObject();
        }
        j.endArray();
    }
    for (const Ranking::Order& o : r.orders) {
        j.key(o.key).beginArray();
        for (int m : o.members) j.value(m);
        j.endArray();
    }
    for (const Ranking::List& list : r.lists) {
        j.key(list.key).beginArray();
        for (const Ranking::Row& row : list.rows) {
            j.beginObject().key("rank").value(row.rank).key("combo").value(
                odds::ComboText(row.combo));
            j.key("odds").value(row.odds).key("text").value(row.text).endObject();
        }
        j.endArray();
    }
    j.endObject();
}

}  // namespace

// Every failure returns 2 after a message: no file, a bad time option, a file that CheckedOddsFile
// does not accept, or a snapshot that is not loaded. Only success writes to out.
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
    // The layout's extension is cut from the end of the path to give the stem the readers load.
    // For example, "odds/0102.tan" with ".tan" gives "odds/0102".
    const std::string stem = path.substr(0, path.size() - l->ext.size());
    const Ranking r = RankAt(l->kind, stem, at);
    // RankAt leaves loaded false when the reader's File() is false, and the message names both
    // causes that lead there.
    if (!r.loaded) {
        err << where << "no readable snapshot (a damaged record, or a head count outside 1.."
            << odds::kMaxHorses << ")\n";
        return 2;
    }
    Json j(out);
    write(j, r, *l);
    out << "\n";
    return 0;
}

}  // namespace ovatdata
