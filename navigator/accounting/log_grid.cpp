/*
 * A table model for the race window's log grid and the code that fills it. Pat_Log reads a dated
 * log and keeps every bet slot whose trimmed venue and two-digit race number match the shown race.
 * For each one it adds a row holding the type, selection, current odds, stake and receipt mark.
 * Sent slots are judged against the loaded result when there is one. Cell maps row 0 to the column
 * headers and later rows to the stored ones.
 */
#include "navigator/accounting/log_grid.h"

#include <cstdio>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/money.h"
#include "navigator/accounting/race_result.h"
#include "navigator/analysis/bet_type_odds.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/payouts.h"

namespace accounting {
namespace {

std::string trimmed(std::string_view s) {
    return std::string(sjis::trim(s));
}

}  // namespace

std::string_view LogGrid::Cell(int row, int column) const {
    // An out-of-range column or row gives an empty view rather than failing.
    if (column < 0 || column >= static_cast<int>(kLogGridColumns.size())) return {};
    if (row == 0) return kLogGridColumns[static_cast<size_t>(column)].header;
    if (row < 0 || row >= Rows()) return {};
    return rows_[static_cast<size_t>(row - 1)].cells[static_cast<size_t>(column)];
}

bool Pat_Log(const std::string& stem, const LogRace& race, LogGrid& grid,
             std::vector<std::string>* notes) {
    pLog log;
    log.LOG_Open(stem + ".log");
    // If the log cannot be opened the function returns before Reset, so the grid and notes keep
    // their earlier contents.
    if (!log.File()) return false;
    if (notes) *notes = log.Notes();
    grid.Reset();
    // A null pointer or an unloaded record both mean no judging, with a default RaceResult.
    const bool hasResult = race.result && race.result->File();
    const RaceResult result = hasResult ? RaceResult::Of(*race.result) : RaceResult();
    char raceNo[8];
    // Zero-padded so race 5 compares as "05" with the log's race field.
    std::snprintf(raceNo, sizeof raceNo, "%02d", race.raceNo);
    for (int i = 1; i <= log.Count(); ++i) {
        log.LOG_Read(i);
        for (int s = 1; s <= log.LOG_BET_Count(); ++s) {
            if (trimmed(log.Baba(s)) != race.venue || log.RaceNo(s) != raceNo) continue;
            const LogSlot slot = log.Slot(s);
            const int type = slot.betType;
            const int a = slot.picks[0], b = slot.picks[1], c = slot.picks[2];
            const long long stake = slot.stake.value_or(0);
            LogGridRow row;
            row.cells[0] = slot.type;
            row.cells[1] = trimmed(slot.umaNo);
            row.cells[2] = analysis::BetTypeOdds(race.odds, type, a, b, c);
            row.cells[3] = std::to_string(stake);
            row.cells[6] = slot.mark;
            // Only a bet that was bought can pay.
            if (hasResult && row.cells[6] == bets::kSent) {
                const Judgement j = result.Judge(type, a, b, c);
                if (j.outcome == Outcome::Hit) {
                    // Cell 4 shows the per-100 amount text, and profit is payout minus stake: 450
                    // per 100 on a 200-yen stake pays 900, for a profit of 700. A rejected product
                    // counts as 0, giving a profit of minus the stake.
                    const long long payout = PayoutYen(j.per100, stake).value_or(0);
                    row.cells[4] = j.amount;
                    row.cells[5] = bets::Grouped(payout - stake);
                    row.shaded = true;
                } else if (j.outcome == Outcome::Refunded) {
                    row.cells[4] = kRefund;
                    // Sent rows that lost, and every unsent row, leave cells 4 and 5 empty.
                    row.cells[5] = "0";
                }
            }
            grid.Add(std::move(row));
        }
    }
    return true;
}

}  // namespace accounting
