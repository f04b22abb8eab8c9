// log FILE.log: the receipts of a bet log as Tessaro reads them, one JSON
// object a line: the receipt's fields and its bets, by the names the log
// reader gives them. Lines that cannot be read go to stderr with the reason.
#include "navigator/accounting/bet_log.h"
#include "shared/race/text.h"
#include "tools/ovat-data/commands.h"
#include "shared/json/json.h"

namespace ovatdata {

// Opens the log and reads receipts 1 to Count in turn, writing each receipt as one JSON line with
// its fields and used bet slots. The reader's notes go to stderr after all receipts. Returns 2 for
// an unreadable file, 1 when it holds no receipts, otherwise 0.
int Log(const Args& args, std::ostream& out, std::ostream& err) {
    const std::string path = Positional(args);
    if (path.empty()) {
        err << "ovat-data log: no file given\n";
        return 2;
    }
    accounting::pLog log;
    log.LOG_Open(path);
    // With no slash, npos + 1 wraps to 0, so the whole path is used.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (!log.File()) {
        err << name << ": the file cannot be read\n";
        return 2;
    }
    // Text fields are trimmed with sjis::trim; numeric getters are written as they come.
    auto text = [](const std::string& s) { return std::string(sjis::trim(s)); };
    for (int i = 1; i <= log.Count(); ++i) {
        // LOG_Read loads receipt i, and every getter below reads that loaded receipt, so the read
        // must come first.
        log.LOG_Read(i);
        Json j(out);
        j.beginObject().key("line").value(log.FileLine());
        j.key("form").value(log.LongForm() ? "long" : "short");
        j.key("Date8").value(text(log.Date8())).key("Hour").value(text(log.Hour()));
        j.key("Minute").value(text(log.Minute())).key("DateTime").value(log.DateTime());
        j.key("No4").value(text(log.No4())).key("No8").value(log.No8());
        j.key("PatNumber").value(log.PatNumber()).key("SumMoney").value(text(log.SumMoney()));
        j.key("Money").value(text(log.Money())).key("BetMai").value(text(log.BetMai()));
        j.key("bets").beginArray();
        for (int s = 1; s <= log.LOG_BET_Count(); ++s) {
            // Unused slots are left out. The slot number is written so that any gaps stay visible.
            if (!log.Used(s)) continue;
            j.beginObject().key("slot").value(s);
            j.key("Keka").value(text(log.Keka(s))).key("No").value(log.No(s));
            j.key("Baba").value(text(log.Baba(s))).key("Race").value(text(log.Race(s)));
            j.key("RaceNo").value(log.RaceNo(s)).key("Siki").value(text(log.Siki(s)));
            j.key("SikiNo").value(log.SikiNo(s)).key("Hosiki").value(text(log.Hosiki(s)));
            j.key("UmaBan").value(text(log.UmaBan(s))).key("Uma1").value(log.Uma1(s));
            j.key("Uma2").value(log.Uma2(s)).key("Uma3").value(log.Uma3(s));
            j.key("UmaNo").value(text(log.UmaNo(s))).key("BetMoney").value(text(log.BetMoney(s)));
            j.key("Tanka").value(log.Tanka(s)).endObject();
        }
        j.endArray().endObject();
        out << "\n";
    }
    for (const auto& n : log.Notes()) err << n << "\n";
    return log.Count() > 0 ? 0 : 1;
}

}  // namespace ovatdata
