/*
 * Turns a replay Report's rows into figures for each day and for all days, and writes the report
 * as text and as two CSV tables. Summarise sorts the days by date and takes each day's bought rows
 * in post-minute order. It feeds each row to two Walk accumulators: one for the day's figures, and
 * one for the totals that also extends the profit-and-loss curve. The money columns of the figures
 * come from each day's logged money, not from the rows, and a note records any day where the two
 * disagree. The writers read a report that has already been summarised, and use Percent and
 * StateText for their cells.
 */
#include "navigator/replay/replay_report.h"

#include <algorithm>
#include <numeric>

#include "navigator/accounting/bet_pay.h"
#include "navigator/bets/bet_list.h"
#include "shared/csv/csv.h"

namespace replay {
namespace {

// Rounds half up by adding half of the whole before dividing. For example, 7 of 8 gives
// (14000+8)/16 = 875, and 1 of 3 gives (2000+3)/6 = 333. A whole of zero or less gives -1, which
// Percent shows as "-".
long perMille(long long part, long long whole) {
    if (whole <= 0) return -1;
    return static_cast<long>((part * 2000 + whole) / (2 * whole));
}

// The sign goes outside the grouping, so -1234 is written as "-" followed by Grouped(1234).
std::string yen(long long v) {
    return (v < 0 ? "-" : "") + bets::Grouped(v < 0 ? -v : v);
}

// Walks bought rows in settlement order, adding to the figures and the curve.
struct Walk {
    // The figures this walk counts into; curve is null for a single day's walk and set only for
    // the totals walk.
    Figures& f;
    std::vector<CurvePoint>* curve;
    // pl is the cumulative profit and loss, and high is the highest value it has reached, starting
    // at 0. A first bet losing 100 yen therefore already gives a drawdown of 100.
    long long pl = 0, high = 0;
    // The current streak of lost bets; only a hit resets it, so refunds and unjudged rows leave it
    // unchanged.
    int run = 0;

    void add(const std::string& date, const RowReport& r) {
        ++f.bets;
        if (r.outcome == accounting::kHit) {
            ++f.hits;
            run = 0;
        } else if (r.outcome == accounting::kRefund) {
            ++f.refunds;
        } else if (r.outcome == accounting::kNoHit) {
            ++f.lost;
            // The increment comes before the max, so three losses in a row give 3.
            f.longestLosingRun = std::max(f.longestLosingRun, ++run);
        } else {
            ++f.unjudged;
        }
        // Every bought row moves pl, whatever its outcome, so refunds and unjudged rows can also
        // raise the high or deepen the drawdown.
        pl += r.money.PL();
        high = std::max(high, pl);
        f.drawdown = std::max(f.drawdown, high - pl);
        // One curve point for each bought row, carrying its post minute and the cumulative pl
        // after it.
        if (curve) curve->push_back({date, r.post, pl});
    }
};

// Returns pointers into d.rows, which stay usable only while d.rows is not changed. The stable
// sort keeps bet-file order among races with the same post minute, and rows left at post -1 sort
// first.
std::vector<const RowReport*> settlementOrder(const DayReport& d) {
    std::vector<const RowReport*> bought;
    for (const RowReport& r : d.rows)
        if (r.state == RowState::Bought) bought.push_back(&r);
    std::stable_sort(bought.begin(), bought.end(),
                     [](const RowReport* a, const RowReport* b) { return a->post < b->post; });
    return bought;
}

}  // namespace

long Figures::HitRate() const {
    // Refunds and unjudged rows are left out of the base, so 3 hits and 5 losses give 375.
    return perMille(hits, hits + lost);
}

long Figures::ReturnRate() const {
    return perMille(money.payout + money.refund, money.purchase);
}

// A value of 875 becomes "87" + "." + "5" + "%".
std::string Percent(long pm) {
    if (pm < 0) return "-";
    return std::to_string(pm / 10) + "." + std::to_string(pm % 10) + "%";
}

std::string StateText(RowState state) {
    switch (state) {
        case RowState::Bought:
            return "購入";
        case RowState::Refused:
            return "不成立";
        case RowState::NotEntered:
            return "発走後";
        case RowState::NotSent:
            return "送出せず";
        case RowState::Held:
            return "保留";
        case RowState::Left:
            return "未送出";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

void Summarise(Report& report) {
    std::sort(report.days.begin(), report.days.end(),
              [](const DayReport& a, const DayReport& b) { return a.date < b.date; });
    // The totals and the curve are reset, so summarising again rebuilds them instead of adding to
    // them.
    report.total = {};
    report.curve.clear();
    // A single totals walk runs over all the days, so its losing run and drawdown carry on from
    // one day into the next.
    Walk total{report.total, &report.curve};
    for (DayReport& d : report.days) {
        d.figures = {};
        Walk day{d.figures, nullptr};
        accounting::PnlFigures rows;
        for (const RowReport* r : settlementOrder(d)) {
            day.add(d.date, *r);
            total.add(d.date, *r);
            rows += r->money;
        }
        // Walk never touches money, so a day's money comes only from its log; the sum of its rows
        // is used only for the check below.
        d.figures.money = d.logged;
        if (rows.purchase != d.logged.purchase || rows.PL() != d.logged.PL())
            d.notes.push_back("the bought rows come to " + yen(rows.PL()) +
                              " yen, the bet log to " + yen(d.logged.PL()) + " yen");
        // The overall money is the sum of the logged money of every day.
        report.total.money += d.logged;
    }
}

void WriteText(const Report& report, std::ostream& out) {
    auto figures = [&](const Figures& f) {
        out << "  purchase " << yen(f.money.purchase) << ", payouts " << yen(f.money.payout)
            << ", refunds " << yen(f.money.refund) << ", profit and loss " << yen(f.money.PL())
            << " yen\n  bets " << f.bets << ", hits " << f.hits << ", refunds " << f.refunds
            << ", hit rate " << Percent(f.HitRate()) << ", return rate " << Percent(f.ReturnRate())
            << ", longest losing run " << f.longestLosingRun << ", largest drawdown "
            << yen(f.drawdown) << " yen\n";
    };
    out << "replay of " << report.days.size() << " days\n";
    figures(report.total);
    for (const std::string& p : report.problems) out << "  not replayed: " << p << "\n";
    for (const DayReport& d : report.days) {
        out << "\n" << d.date << "\n";
        figures(d.figures);
        for (const std::string& n : d.notes) out << "  note: " << n << "\n";
        for (const RowReport& r : d.rows) {
            out << "  " << r.row << ": " << r.venue << " " << r.race << "R " << r.type << " "
                << r.numbers << " " << yen(r.stake) << " yen: " << StateText(r.state);
            // Time and odds are shown only for rows that have a send time.
            if (!r.time.empty())
                out << " at " << r.time << " odds " << (r.odds.empty() ? "-" : r.odds);
            // "back" is the payout plus the refund of a bought row.
            if (r.state == RowState::Bought)
                out << ", " << (r.outcome.empty() ? "not judged" : r.outcome)
                    << (r.amount.empty() ? "" : " " + r.amount) << ", back "
                    << yen(r.money.payout + r.money.refund) << " yen";
            if (!r.reason.empty()) out << " (" << r.reason << ")";
            out << "\n";
        }
    }
}

// One line for each row of each day, in stored day order. The payout, refund and pl cells are
// empty unless the row was bought.
void WriteRowsCsv(const Report& report, std::ostream& out) {
    csv::Row(out,
             {"date", "row", "venue", "race", "bet", "numbers", "method", "state", "time", "odds",
              "stake", "outcome", "payout_per_100", "payout", "refund", "pl", "reason"});
    for (const DayReport& d : report.days)
        for (const RowReport& r : d.rows) {
            const bool bought = r.state == RowState::Bought;
            csv::Row(out, {d.date, std::to_string(r.row), r.venue, r.race, r.type, r.numbers,
                           r.method, StateText(r.state), r.time, r.odds, std::to_string(r.stake),
                           r.outcome, r.amount, bought ? std::to_string(r.money.payout) : "",
                           bought ? std::to_string(r.money.refund) : "",
                           bought ? std::to_string(r.money.PL()) : "", r.reason});
        }
}

// One line for each day in stored order, then a "total" line; the rates are Percent strings, so a
// missing base shows as "-".
void WriteDaysCsv(const Report& report, std::ostream& out) {
    csv::Row(out, {"date", "purchase", "payout", "refund", "pl", "bets", "hits", "refunds",
                   "hit_rate", "return_rate", "longest_losing_run", "drawdown"});
    auto row = [&](const std::string& date, const Figures& f) {
        csv::Row(out, {date, std::to_string(f.money.purchase), std::to_string(f.money.payout),
                       std::to_string(f.money.refund), std::to_string(f.money.PL()),
                       std::to_string(f.bets), std::to_string(f.hits), std::to_string(f.refunds),
                       Percent(f.HitRate()), Percent(f.ReturnRate()),
                       std::to_string(f.longestLosingRun), std::to_string(f.drawdown)});
    };
    for (const DayReport& d : report.days) row(d.date, d.figures);
    row("total", report.total);
}

}  // namespace replay
