// The JSON control endpoint (only with --control): what the day holds, what
// was bought, the clock and the fault switches.
#include <cmath>
#include <sstream>

#include "shared/race/naming.h"
#include "sim/odds.h"
#include "sim/service.h"
#include "shared/json/json.h"

namespace sim {
namespace {

// Truncates to whole seconds and does not wrap hours at 24, so 90061 seconds prints as 25:01:01;
// times past midnight keep counting hours.
std::string ClockText(double seconds) {
    int s = static_cast<int>(seconds);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

// Writes one key per bet type 1 to 9, named by race::BetType::Name, each holding the combo text
// and yen of every payout in that slot. Slot 0 of r.pay is never read, and a type with no payouts
// still appears with an empty array.
void Payouts(json::Json& j, const Race& r) {
    j.beginObject();
    for (int t = 1; t <= 9; ++t) {
        j.key(race::BetType::Name(t)).beginArray();
        for (const Payout& p : r.pay[static_cast<size_t>(t)])
            j.beginObject().key("combo").value(p.combo).key("yen").value(p.yen).endObject();
        j.endArray();
    }
    j.endObject();
}

// Each boundary belongs to the later state: with post 600 and resultAt 610, minute 599 is still on
// sale, minutes 600 to 609 are closed and 610 onward is confirmed.
std::string Status(const Race& r, int minute) {
    if (minute < r.post) return "発売中";
    if (minute < r.resultAt) return "締切";
    return "確定";
}

}  // namespace

// Matches the path exactly and answers any unknown path with a 404 JSON error. State and odds are
// answered for any method, while clock and fault change things only on POST and otherwise just
// report.
Response Service::Control(const Request& req, std::string_view path, const Params& p) {
    // Every error body is a one-key object {"error": text} sent with the given status.
    auto error = [&](int status, const std::string& text) {
        std::ostringstream out;
        json::Json(out).beginObject().key("error").value(text).endObject();
        return Json(out.str() + "\n", status);
    };
    // A missing parameter and one given empty both come back as the empty string, and every check
    // below treats both as not given.
    auto param = [&](const char* key) {
        auto it = p.find(key);
        return it == p.end() ? std::string() : it->second;
    };
    if (path == "/_sim/state") return Json(StateJson());
    if (path == "/_sim/odds") return Json(OddsJson(p));
    if (path == "/_sim/clock") {
        // Parameters apply in the order speed, set, advance, so set=10:00&advance=5 ends at 10:05.
        // A bad value returns 400 at once, and any earlier parameter of the same request stays
        // applied.
        if (req.method == "POST") {
            if (!param("speed").empty()) {
                char* end = nullptr;
                double v = std::strtod(param("speed").c_str(), &end);
                // strtod leaves end on the first unparsed character, so trailing text such as "2x"
                // fails the *end test; only values from 0 to 3600 reach the clock.
                if (!end || *end || v < 0 || v > 3600) return error(400, "speed takes 0 to 3600");
                clock_.SetSpeed(v);
            }
            if (!param("set").empty()) {
                int t = ParseTimeOfDay(param("set"));
                if (t < 0) return error(400, "set takes HH:MM or HH:MM:SS");
                clock_.Set(t);
            }
            if (!param("advance").empty()) {
                char* end = nullptr;
                double v = std::strtod(param("advance").c_str(), &end);
                if (!end || *end) return error(400, "advance takes minutes");
                // advance is in minutes and may be negative; 1.5 moves the clock by 90 seconds.
                clock_.Set(clock_.Now() + v * 60.0);
            }
            // Every POST, even one without parameters, settles the ledger against the clock time
            // just reached.
            ledger_.Settle(day_, clock_.Now());
        }
        std::ostringstream out;
        json::Json(out)
            .beginObject()
            .key("clock").value(ClockText(clock_.Now()))
            .key("seconds").value(clock_.Now())
            .key("speed").value(clock_.Speed())
            .endObject();
        return Json(out.str() + "\n");
    }
    if (path == "/_sim/fault") {
        if (req.method == "POST") {
            // clear runs before add, so clear=all with an add replaces the whole list with the one
            // new fault; any other clear value removes the faults whose text begins with it.
            std::string clear = param("clear");
            if (!clear.empty()) {
                std::erase_if(faults_, [&](const ActiveFault& a) {
                    // rfind from position 0 can only match at the start, which makes this a prefix
                    // test.
                    return clear == "all" || a.sw.text.rfind(clear, 0) == 0;
                });
            }
            if (!param("add").empty()) {
                FaultSwitch f;
                std::string text;
                // On failure ParseFault fills text with the reason, and that reason becomes the
                // 400 message.
                if (!ParseFault(param("add"), f, text)) return error(400, text);
                // A fault parsed without a start time starts at the current clock second, and each
                // new entry begins with a use count of 0.
                if (f.from < 0) f.from = static_cast<int>(clock_.Now());
                faults_.push_back({f, 0});
            }
        }
        std::ostringstream out;
        json::Json j(out);
        // Reports each fault with whether Active holds for it at the current clock time and how
        // many times it has been used.
        j.beginObject().key("faults").beginArray();
        for (const ActiveFault& a : faults_)
            j.beginObject()
                .key("fault").value(a.sw.text)
                .key("active").value(Active(a.sw, clock_.Now()))
                .key("used").value(a.used)
                .endObject();
        j.endArray().endObject();
        return Json(out.str() + "\n");
    }
    return error(404, "unknown control address; try /_sim/state, /_sim/odds, /_sim/clock, /_sim/fault");
}

// Builds one snapshot of the whole day from a single clock reading, so every race's status, odds
// and result flag agree on the same minute; minute is the clock truncated to whole minutes.
std::string Service::StateJson() {
    const double now = clock_.Now();
    const int minute = static_cast<int>(now / 60);
    std::ostringstream out;
    json::Json j(out);
    j.beginObject();
    j.key("date").value(day_.plan.date.Slashed());
    j.key("clock").value(ClockText(now));
    j.key("seconds").value(now);
    j.key("speed").value(clock_.Speed());
    j.key("seed").value(static_cast<long>(day_.plan.seed));
    j.key("entry").value(base_);
    j.key("meetings").beginArray();
    for (const Meeting& m : day_.meetings) {
        j.beginObject();
        j.key("day").value(m.day).key("venue").value(m.venue).key("code").value(m.code);
        j.key("date").value(m.date.Yyyymmdd()).key("round").value(m.round).key("dayNo").value(m.dayNo);
        j.key("weather").value(m.weather).key("going").value(m.going);
        j.key("races").beginArray();
        for (const Race& r : m.races) {
            // Odds are taken at the current minute but never later than post, so after the off
            // they stay frozen at their values at post.
            Odds o = OddsAt(r, day_.plan.seed, RaceTag(m.day, m.code, r.no), std::min(minute, r.post));
            j.beginObject();
            j.key("no").value(r.no).key("post").value(Hhmm(r.post)).key("name").value(r.name);
            j.key("runners").value(r.Runners()).key("status").value(Status(r, minute));
            j.key("brackets").value(r.BracketsSold());
            j.key("horses").beginArray();
            for (const Horse& h : r.horses) {
                j.beginObject().key("no").value(h.no).key("waku").value(h.waku).key("name").value(h.name);
                j.key("jockey").value(h.jockey);
                // Only scratched horses get this key: all-day scratches say so, late ones give
                // their scratch time, and other horses omit it.
                if (h.scratchAt == kAllDay)
                    j.key("scratched").value(h.scratchKind + " all day");
                else if (h.LateScratch())
                    j.key("scratched").value(h.scratchKind + " at " + Hhmm(h.scratchAt));
                // A horse already out at that minute shows 0 for win and both place values instead
                // of its table entry.
                bool out = h.OutAt(std::min(minute, r.post));
                j.key("win").value(out ? 0.0 : o.win[static_cast<size_t>(h.no)]);
                j.key("placeLo").value(out ? 0.0 : o.placeLo[static_cast<size_t>(h.no)]);
                j.key("placeHi").value(out ? 0.0 : o.placeHi[static_cast<size_t>(h.no)]);
                j.endObject();
            }
            j.endArray();
            j.key("result").beginObject();
            // published compares the minute with resultAt, but the order, payouts and refunds
            // below are written in every case, because MakeDay works them out before the day
            // starts.
            j.key("published").value(minute >= r.resultAt).key("at").value(Hhmm(r.resultAt));
            j.key("order").beginArray();
            for (const Finisher& f : r.finish)
                j.beginObject().key("no").value(f.horse).key("place").value(f.place).key("time").value(f.time).endObject();
            j.endArray();
            j.key("payouts");
            Payouts(j, r);
            j.key("refunds").beginArray();
            for (const std::string& n : r.refunds) j.value(n);
            j.endArray();
            j.endObject();
            j.endObject();
        }
        j.endArray();
        j.endObject();
    }
    j.endArray();
    j.key("accounts").beginArray();
    for (const Account& a : ledger_.accounts)
        j.beginObject()
            .key("id").value(a.setup.id)
            .key("bank").value(a.bank)
            .key("limit").value(a.limit)
            .key("bought").value(a.bought)
            .key("paid").value(a.paid)
            .key("transferDue").value(a.transferDue)
            .key("betsLeft").value(a.betsLeft)
            .endObject();
    j.endArray();
    j.key("bets").beginArray();
    for (const Bet& b : ledger_.bets) {
        // A bet whose meeting is not in the day falls back to showing its venue code in place of
        // the venue name.
        const Meeting* m = day_.Find(b.req.day, b.req.code);
        j.beginObject();
        j.key("account").value(b.account).key("receipt").value(b.receipt).key("line").value(b.line);
        j.key("time").value(ClockText(b.at)).key("day").value(b.req.day);
        j.key("venue").value(m ? m->venue : b.req.code).key("race").value(b.req.race);
        j.key("type").value(race::BetType::Name(b.req.type)).key("selection").value(SelectionText(b.req));
        // The stake is units times 100 yen.
        j.key("stake").value(b.req.units * 100).key("accepted").value(b.accepted).key("refusal").value(b.refusal);
        j.key("settled").value(b.settled).key("refunded").value(b.refunded).key("payout").value(b.payout);
        j.endObject();
    }
    j.endArray();
    j.key("faults").beginArray();
    for (const ActiveFault& a : faults_)
        j.beginObject().key("fault").value(a.sw.text).key("active").value(Active(a.sw, now)).endObject();
    j.endArray();
    // Only the number of sessions is reported, not their contents.
    j.key("sessions").value(static_cast<long>(sessions_.size()));
    j.endObject();
    return out.str() + "\n";
}

// Looks the race up from day, jyo and race. A missing or non-numeric day reads as 0 through atoi
// and is treated as day 1, and an unknown race gives an error object instead of odds.
std::string Service::OddsJson(const Params& p) {
    auto param = [&](const char* key) {
        auto it = p.find(key);
        return it == p.end() ? std::string() : it->second;
    };
    int day = std::atoi(param("day").c_str());
    int race = std::atoi(param("race").c_str());
    const Race* r = day_.FindRace(day == 0 ? 1 : day, param("jyo"), race);
    std::ostringstream out;
    json::Json j(out);
    if (!r) {
        j.beginObject().key("error").value("give day, jyo (venue code) and race").endObject();
        return out.str() + "\n";
    }
    // As in the state view, odds are taken at the current minute capped at post.
    const int minute = std::min(static_cast<int>(clock_.Now() / 60), r->post);
    Odds o = OddsAt(*r, day_.plan.seed, RaceTag(day == 0 ? 1 : day, param("jyo"), race), minute);
    const int n = r->Runners();
    // Writes one pool of pairs from a flat table indexed a*stride+b: stride 9 serves brackets 1 to
    // 8 and stride 17 serves horse numbers, so horses 2 and 5 read index 39. Unordered pools walk
    // b from a, and only the horse tables skip a==b, so a bracket pair such as 3-3 can appear.
    // When hi is given, each key holds a [lo, hi] pair.
    auto pairs = [&](const char* name, const std::vector<double>& v, bool ordered, int top, int stride,
                     const std::vector<double>* hi = nullptr) {
        j.key(name).beginObject();
        for (int a = 1; a <= top; ++a)
            for (int b = ordered ? 1 : a; b <= top; ++b) {
                if (!ordered && stride == 17 && a == b) continue;
                double x = v[static_cast<size_t>(a * stride + b)];
                if (x <= 0) continue;
                std::string key = std::to_string(a) + (ordered ? "→" : "-") + std::to_string(b);
                if (hi)
                    j.key(key).beginArray().value(x).value((*hi)[static_cast<size_t>(a * stride + b)]).endArray();
                else
                    j.key(key).value(x);
            }
        j.endObject();
    };
    j.beginObject();
    j.key("final").value(o.final);
    j.key("win").beginObject();
    for (int h = 1; h <= n; ++h)
        if (o.win[static_cast<size_t>(h)] > 0) j.key(std::to_string(h)).value(o.win[static_cast<size_t>(h)]);
    j.endObject();
    j.key("place").beginObject();
    for (int h = 1; h <= n; ++h)
        if (o.placeLo[static_cast<size_t>(h)] > 0)
            j.key(std::to_string(h)).beginArray().value(o.placeLo[static_cast<size_t>(h)]).value(o.placeHi[static_cast<size_t>(h)]).endArray();
    j.endObject();
    // Bracket pools are written only when the race sells them.
    if (r->BracketsSold()) {
        pairs("bracketQuinella", o.wakQ, false, 8, 9);
        pairs("bracketExacta", o.wakE, true, 8, 9);
    }
    pairs("quinella", o.umaQ, false, n, 17);
    pairs("exacta", o.umaE, true, n, 17);
    pairs("wide", o.wideLo, false, n, 17, &o.wideHi);
    // Trio keys list numbers ascending (a<b<c), while trifecta walks every ordered triple and
    // relies on the positive-value test to drop the ones with no odds.
    j.key("trio").beginObject();
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            for (int c = b + 1; c <= n; ++c)
                if (double x = o.trio[Odds::I3(a, b, c)]; x > 0)
                    j.key(std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c)).value(x);
    j.endObject();
    j.key("trifecta").beginObject();
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b)
            for (int c = 1; c <= n; ++c)
                if (double x = o.tri[Odds::I3(a, b, c)]; x > 0)
                    j.key(std::to_string(a) + "→" + std::to_string(b) + "→" + std::to_string(c)).value(x);
    j.endObject();
    j.endObject();
    return out.str() + "\n";
}

}  // namespace sim
