// pnl --log FILE.log --odds-folder DIR: the day's purchase, payouts, refunds
// and profit and loss from a bet log and the meetings' payout lists, per
// receipt and bet and in total, as one JSON object; with the bets that could
// not be judged and why under "notes".
#include "navigator/accounting/log_pnl.h"
#include "tools/ovat-data/commands.h"
#include "shared/json/json.h"

namespace ovatdata {
namespace {

// A refused bet is checked before its outcome, so it is reported as "refused" whatever its outcome
// holds, and any outcome other than Hit, Lost or Refunded comes out as "unjudged".
const char* outcomeName(const accounting::LoggedBet& b) {
    if (b.refused) return "refused";
    switch (b.outcome) {
        case accounting::Outcome::Hit:
            return "hit";
        case accounting::Outcome::Lost:
            return "lost";
        case accounting::Outcome::Refunded:
            return "refunded";
        default:
            return "unjudged";
    }
}

// Writes four keys into the object the caller has already opened. The profit and loss is taken
// from PL() rather than worked out here, and every value is cast to long so that Json gets one
// integer type.
void figures(Json& j, const accounting::PnlFigures& f) {
    j.key("purchase").value(static_cast<long>(f.purchase));
    j.key("payout").value(static_cast<long>(f.payout));
    j.key("refund").value(static_cast<long>(f.refund));
    j.key("pl").value(static_cast<long>(f.PL()));
}

}  // namespace

// Returns 2, with a message on err, when either option is missing or empty, when the log's name is
// not a date, or when the log cannot be read, and returns 0 once the JSON is written.
int Pnl(const Args& args, std::ostream& out, std::ostream& err) {
    std::string path, folder;
    if (!Option(args, "--log", path) || path.empty() || !Option(args, "--odds-folder", folder) ||
        folder.empty()) {
        err << "ovat-data pnl: give --log FILE.log and --odds-folder DIR\n";
        return 2;
    }
    // Everything after the last '/' is kept; with no slash, npos + 1 wraps to 0 and the whole path
    // is kept. The date is the part before the first dot, so "logs/20240102.log" gives "20240102".
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string date = name.substr(0, name.find('.'));
    // Exactly eight digits are required, so "2024012.log" or "2024-01-02.log" is rejected before
    // anything is read.
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) {
        err << "ovat-data pnl: " << name << ": a day's log is named yyyymmdd.log\n";
        return 2;
    }
    // The odds folder is always handed on ending in '/'.
    if (folder.back() != '/') folder += '/';
    accounting::BetLog day("", folder);
    // A failed read returns before a Json is made, so nothing reaches out in that case.
    if (!day.SonekiFile(path, date)) {
        err << name << ": the file cannot be read\n";
        return 2;
    }
    Json j(out);
    // Keys come out in the order date, receipts, total and notes, with one object per receipt and
    // one object per bet nested inside it.
    j.beginObject().key("date").value(date).key("receipts").beginArray();
    for (const accounting::LoggedReceipt& r : day.Receipts()) {
        j.beginObject().key("line").value(r.line).key("time").value(r.time);
        j.key("number").value(r.number).key("account").value(r.account);
        figures(j, r.figures);
        j.key("bets").beginArray();
        for (const accounting::LoggedBet& b : r.bets) {
            j.beginObject().key("slot").value(b.slot).key("mark").value(b.mark);
            j.key("venue").value(b.venue).key("race").value(b.race).key("type").value(b.type);
            j.key("selection").value(b.selection).key("stake").value(static_cast<long>(b.stake));
            j.key("outcome").value(outcomeName(b));
            // per100 appears only on hits, and reason only when the bet has one, so readers must
            // treat both keys as optional.
            if (b.outcome == accounting::Outcome::Hit) j.key("per100").value(b.amount);
            j.key("payout").value(static_cast<long>(b.payout));
            if (!b.reason.empty()) j.key("reason").value(b.reason);
            j.endObject();
        }
        j.endArray().endObject();
    }
    j.endArray().key("total").beginObject();
    figures(j, day.Figures());
    j.endObject().key("notes").beginArray();
    for (const auto& n : day.Notes()) j.value(n);
    j.endArray().endObject();
    // The newline closes the single JSON object.
    out << "\n";
    return 0;
}

}  // namespace ovatdata
