#pragma once
// A betting day of the stand-in service as Tessaro leaves it on disk: the
// race files of racesim (odds, cards, results, schedule), the meetings'
// payout lists, and a bet log of receipts voted through the service's own
// ledger before the first race and settled after the last. The ledger's
// figures are what the day really paid, yen by yen.
#include <array>
#include <string>
#include <vector>

#include "navigator/accounting/bet_log.h"
#include "shared/race/naming.h"
#include "shared/records/payouts.h"
#include "sim/ledger.h"
#include "tests/navigator/ui/race_sim_day.h"

namespace betday {

// The payout list of every meeting of the day.
inline bool WritePayLists(const sim::Day& day, const std::string& oddsFolder) {
    return sim::SavePayLists(day, oddsFolder);
}

// The money of a receipt as the ledger settled it.
struct Money {
    long long purchase = 0, payout = 0, refund = 0;
    long long PL() const { return payout + refund - purchase; }
};

struct VotedDay {
    sim::Ledger ledger;
    std::vector<Money> receipts;  // in vote (and log) order
    Money total;
    std::string logName;  // "20240102.log"
};

// The bets of one race: the finish as a win, place, quinella, exacta, wide,
// trio and trifecta (all hits), brackets where they are sold, a losing
// win bet, a bet on a horse scratched after the votes (refunded) and one on
// a horse out all day (refused).
inline std::vector<sim::BetRequest> RaceBets(const sim::Meeting& m, const sim::Race& r) {
    auto bet = [&](int type, std::vector<int> nums, long units) {
        sim::BetRequest b;
        b.day = m.day;
        b.code = m.code;
        b.race = r.no;
        b.type = type;
        b.nums = std::move(nums);
        b.units = units;
        return b;
    };
    const int a = r.finish[0].horse, b = r.finish[1].horse, c = r.finish[2].horse;
    const auto waku = [&](int h) { return r.horses[static_cast<size_t>(h - 1)].waku; };
    std::vector<sim::BetRequest> list = {
        bet(1, {a}, 3),    bet(2, {b}, 2),       bet(4, {b, a}, 1),    bet(6, {a, b}, 5),
        bet(7, {a, c}, 1), bet(8, {c, a, b}, 1), bet(9, {a, b, c}, 3), bet(1, {c}, 1),
    };
    if (r.BracketsSold()) {
        list.push_back(bet(3, {waku(a), waku(b)}, 2));
        list.push_back(bet(5, {waku(a), waku(b)}, 1));
    }
    for (const sim::Horse& h : r.horses) {
        if (h.LateScratch()) list.push_back(bet(h.no == a ? 2 : 1, {h.no}, 1));
        if (h.scratchAt == sim::kAllDay) list.push_back(bet(1, {h.no}, 1));
    }
    return list;
}

inline accounting::Receipt LogReceipt(const sim::Ledger& ledger, const sim::Receipt& r,
                                      const sim::Day& day, const std::string& date) {
    accounting::Receipt out;
    const int minute = static_cast<int>(r.at / 60);
    out.time = date + sim::Hhmm(minute).substr(0, 2) + sim::Hhmm(minute).substr(3, 2);
    out.number = std::to_string(r.no);
    out.account = 0;
    for (size_t i : r.bets) {
        const sim::Bet& b = ledger.bets[i];
        const sim::Meeting* m = day.Find(b.req.day, b.req.code);
        accounting::LogBet lb;
        lb.mark = b.accepted ? "○" : "×";
        lb.number = std::to_string(b.line);
        lb.venue = m ? m->venue : "";
        lb.race = std::to_string(b.req.race) + "R";
        lb.type = std::string(race::BetType::Name(b.req.type));
        lb.method = "通常";
        lb.selection = sim::SelectionText(b.req);
        lb.stake = sim::Yen(b.req.units * 100);
        out.bets.push_back(lb);
    }
    out.total = sim::Yen(r.total);
    out.limit = std::to_string(r.limitAfter);
    out.betsLeft = std::to_string(r.betsLeftAfter);
    return out;
}

// Votes one receipt per race of every meeting at 09:00 for account 0,
// settles the day after its last result and appends every receipt to the
// day's log in `logFolder`.
inline VotedDay VoteAndLog(const sim::Day& day, const std::string& logFolder) {
    VotedDay v;
    sim::AccountSetup setup;
    setup.id = "demo01";
    v.ledger = sim::Ledger({setup}, 1'000'000, 1'000'000);
    sim::Account& account = *v.ledger.Find("demo01");
    const double votedAt = 9 * 3600;
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races) v.ledger.Vote(day, account, RaceBets(m, r), votedAt);
    v.ledger.Settle(day, 48 * 3600.0);
    const std::string date = day.plan.date.Yyyymmdd();
    v.logName = date + ".log";
    for (const sim::Receipt& r : v.ledger.receipts) {
        Money money;
        money.purchase = r.total;
        for (size_t i : r.bets) {
            const sim::Bet& b = v.ledger.bets[i];
            (b.refunded ? money.refund : money.payout) += b.payout;
        }
        v.receipts.push_back(money);
        v.total.purchase += money.purchase;
        v.total.payout += money.payout;
        v.total.refund += money.refund;
        accounting::Log_Append(logFolder, LogReceipt(v.ledger, r, day, date));
    }
    return v;
}

}  // namespace betday
