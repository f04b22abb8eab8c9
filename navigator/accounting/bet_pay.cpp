/*
 * Judges each bet-list row against its race's result, rewrites the row's result cells and mark,
 * and totals the money of the sent rows. Seiseki clears all per-run state and then runs judgeRows,
 * which writes the Hit cells; applyStopRule reads those cells and the marks to close venues. Only
 * after that are decided rows counted and FiguresOf summed over sent rows, so marks set by the
 * stop rule are counted too. Results are read once per race name for each run. ResultsStep wraps
 * the whole pass as a list step that builds a fresh BetPay on every call.
 */
#include "navigator/accounting/bet_pay.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "navigator/accounting/money.h"
#include "navigator/accounting/race_result.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/payouts.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"

namespace accounting {
namespace {

// The leading number of a cell cut to an int, accepted only from 1 to 999. Anything else gives 0,
// which callers treat as no value: a leading 12.7 gives 12, while 0.5 or 1000 give 0.
int cellNumber(std::string_view cell) {
    const double v = 受渡::LeadingNumber(cell);
    return v >= 1 && v < 1000 ? static_cast<int>(v) : 0;
}

// Nearest whole yen, with halves rounded away from zero by llround (-2.5 gives -3). NaN, infinity
// and magnitudes of 1e15 or more give 0, so the conversion cannot overflow long long.
long long wholeYen(double v) {
    return std::isfinite(v) && std::fabs(v) < 1e15 ? std::llround(v) : 0;
}

std::string trimmed(std::string_view s) {
    return std::string(sjis::trim(s));
}

}  // namespace

PayOptions PayOptions::From(const 設定::Settings& s) {
    PayOptions o;
    o.oddsFolder = s.OdzDir;
    o.minCheck = s.MinCheck != 0;
    o.maxCheck = s.MaxCheck != 0;
    o.babaStop = s.BabaStop != 0;
    // The loss limit is made zero or negative whatever sign the setting has: MoneyMin 5000 and
    // -5000 both give -5000, which applyStopRule compares with `lossLimit >= total`.
    o.lossLimit = -std::llabs(wholeYen(s.MoneyMin));
    o.profitTarget = wholeYen(s.MoneyMax);
    return o;
}

PnlFigures FiguresOf(const bets::BetRow& row) {
    PnlFigures f;
    f.purchase = bets::StakeOf(row[bets::Stake]);
    // A refund returns the stake. An unreadable payout cell, or a product PayoutYen rejects,
    // leaves the payout at 0. For example, stake 300 with payout "1,250" gives 1250 * 300 / 100 =
    // 3750.
    if (row[bets::Result] == kRefund) {
        f.refund = f.purchase;
    } else if (const auto per100 = YenOf(row[bets::Payout])) {
        f.payout = PayoutYen(*per100, f.purchase).value_or(0);
    }
    return f;
}

void BetPay::Seiseki(bets::BetList& list) {
    // Everything is reset so a reused BetPay never carries the counts of an earlier list.
    figures_ = {};
    decided_ = 0;
    panel1_.clear();
    notes_ = NoteTally("row");
    judgeRows(list);
    applyStopRule(list);
    // Runs after the stop rule so rows it closed count as decided; only sent rows add money.
    for (const bets::BetRow& row : list.Rows()) {
        const std::string& mark = row[bets::Mark];
        if (mark == kClosed || mark == bets::kNotToSend || mark == bets::kSent) ++decided_;
        if (mark != bets::kSent) continue;
        figures_ += FiguresOf(row);
    }
}

void BetPay::judgeRows(bets::BetList& list) {
    // The results read in this run by race name (a list need not be in
    // race order); nothing for a race without a result file.
    std::map<std::string, std::optional<RaceResult>> races;
    for (int n = 1; n <= list.Count(); ++n) {
        bets::BetRow& row = list.Row(n);
        const int raceNo = cellNumber(row[bets::Race]);
        const std::string key = trimmed(row[bets::MeetingDate]);
        // Rows with no meeting date or a race number outside 1 to 12 are skipped without a note.
        if (key.empty() || raceNo < 1 || raceNo > 12) continue;  // no race to look up
        const std::string name = race::RaceName(key, raceNo);
        auto it = races.find(name);
        if (it == races.end()) {
            records::pSei sei;
            sei.Pat_Sei(race::RaceStem(options_.oddsFolder, name));
            it = races.emplace(name, sei.File() ? std::optional(RaceResult::Of(sei)) : std::nullopt)
                     .first;
        }
        if (!it->second) continue;  // not run yet: the row stays as it is
        const RaceResult& result = *it->second;
        const int type = race::BetType::Code(trimmed(row[bets::Type]));
        const int a = cellNumber(row[bets::First]), b = cellNumber(row[bets::Second]),
                  c = cellNumber(row[bets::Third]);
        Judgement j;
        if (result.Published()) {
            // Once payouts are out, an empty mark becomes sent. A not-to-send row still gets its
            // result and payout cells, but its Hit cell stays kNoHit.
            if (row[bets::Mark].empty()) row[bets::Mark] = bets::kSent;
            j = result.Judge(type, a, b, c);
            // Cells are cleared first so a result written by an earlier run does not linger when
            // the row is judged again.
            row[bets::Result].clear();
            row[bets::Payout].clear();
            row[bets::Hit] = kNoHit;
            if (j.outcome == Outcome::Hit) {
                row[bets::Result] = j.combo;
                row[bets::Payout] = j.amount;
                if (trimmed(row[bets::Mark]) == bets::kSent) row[bets::Hit] = kHit;
            } else if (j.outcome == Outcome::Refunded) {
                row[bets::Result] = kRefund;
            }
            // A type that is none of the nine simply never hits.
            if (j.outcome != Outcome::Unjudged || !race::BetType::Info(type)) continue;
        } else {
            // A result file without payouts leaves the row untouched, and the row falls through to
            // the notes.
            j.reason =
                "the result has no payouts (not out yet, or the race was cancelled); "
                "the row is left as it is";
        }
        if (row[bets::Mark] == bets::kNotToSend) continue;  // never counts: nothing to tell
        notes_.Add(name + ": " + j.reason, bets::StakeOf(row[bets::Stake]));
        // Only the first unjudged row reaches panel 1; n is its 1-based position in the list.
        if (panel1_.empty())
            panel1_ = "Bet_Pay " + std::to_string(n) + " " + row[bets::Venue] + " " +
                      row[bets::Race] + " " + row[bets::Type] + " " + row[bets::First] + "-" +
                      row[bets::Second] + "-" + row[bets::Third] + " " + name + " " + j.reason;
    }
}

void BetPay::applyStopRule(bets::BetList& list) {
    // Applies only when the venue rule is on and at least one of the two checks is enabled.
    if (!(options_.minCheck || options_.maxCheck) || !options_.babaStop) return;
    std::set<std::string> venues;
    // Only venues with at least one hit row are considered; a row is marked kHit only when it was
    // sent.
    for (const bets::BetRow& row : list.Rows())
        if (row[bets::Hit] == kHit) venues.insert(row[bets::Venue]);
    for (const std::string& venue : venues) {
        // The sum of PL over the venue's sent rows. With three 1000-yen rows and one hit paying
        // 2500, the total is -500, so a loss limit of -500 stops the venue.
        long long total = 0;
        for (const bets::BetRow& row : list.Rows())
            if (row[bets::Venue] == venue && row[bets::Mark] == bets::kSent)
                total += FiguresOf(row).PL();
        const bool stop = (options_.minCheck && options_.lossLimit >= total) ||
                          (options_.maxCheck && total >= options_.profitTarget);
        if (!stop) continue;
        // Only rows still unmarked or waiting are closed; sent, not-to-send and already-closed
        // rows keep their marks.
        for (bets::BetRow& row : list.Rows())
            if (row[bets::Venue] == venue &&
                (row[bets::Mark].empty() || row[bets::Mark] == bets::kWaiting))
                row[bets::Mark] = kClosed;
    }
}

bets::ListStep ResultsStep(PayOptions options, const schedule::MeetingSchedule& schedule,
                           std::function<void(const BetPay&)> done) {
    return [options = std::move(options), &schedule, done = std::move(done)](bets::BetList& list) {
        // With no meetings or an empty list, the list is left unchanged and `done` is not called.
        if (schedule.Count() == 0 || list.Empty()) return;
        BetPay pay(options);
        pay.Seiseki(list);
        // `done` runs synchronously with a BetPay that is destroyed on return, so it must copy
        // whatever it needs.
        if (done) done(pay);
    };
}

}  // namespace accounting
