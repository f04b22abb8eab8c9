/*
 * Builds the day's profit and loss from the bet log. SonekiFile resets the object, then reads
 * every receipt line and every used slot. Each slot's venue is mapped to a meeting key, using the
 * following day for venues SplitVenue flags as previousDay, and sent bets are judged through
 * raceResult. raceResult reads a meeting's whole payout list the first time its key is asked for
 * and caches each race's result or problem in meetings_, so later bets on that meeting reuse it. A
 * receipt's purchase is the log's total, or the sum of its accepted stakes when that total is
 * unreadable; the receipts' figures add up into day_.
 */
#include "navigator/accounting/log_pnl.h"

#include <filesystem>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/money.h"
#include "navigator/bets/bet_list.h"
#include "shared/race/clock.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/payouts.h"
#include "shared/schedule/schedule.h"

namespace accounting {
namespace {

std::string trimmed(std::string_view s) {
    return std::string(sjis::trim(s));
}

// The day after yyyymmdd ("" when it is not a date).
std::string nextDay(std::string_view date) {
    // Only exactly eight ASCII digits pass, so the stoi calls below always receive digits.
    if (date.size() != 8) return {};
    for (char c : date)
        if (c < '0' || c > '9') return {};
    const int y = std::stoi(std::string(date.substr(0, 4)));
    const int m = std::stoi(std::string(date.substr(4, 2)));
    const int d = std::stoi(std::string(date.substr(6, 2)));
    return clock_::Yyyymmdd(clock_::MakeLocal(y, m, d + 1, 12, 0));
}

}  // namespace

bool BetLog::Soneki(const schedule::MeetingSchedule& schedule, std::string_view date) {
    // With no meetings the object is reset to empty figures and false is returned without reading
    // the log.
    if (schedule.Count() == 0) {
        *this = BetLog(logFolder_, oddsFolder_);
        return false;
    }
    return Soneki(date);
}

bool BetLog::Soneki(std::string_view date) {
    return SonekiFile(LogPath(logFolder_, date), date);
}

const RaceResult* BetLog::raceResult(const std::string& key, int raceNo, std::string& reason) {
    Meeting* meeting = nullptr;
    for (Meeting& m : meetings_)
        if (m.key == key) meeting = &m;
    const std::string file = race::MeetingFile(oddsFolder_, key, ".pay");
    if (!meeting) {
        meetings_.push_back({key, false, {}});
        meeting = &meetings_.back();
        std::vector<std::string> skipped;
        // Drops the four characters of ".pay" because Pat_PayAll takes the stem.
        const std::string stem = file.substr(0, file.size() - 4);
        const std::vector<records::pPay> races = records::pPay::Pat_PayAll(stem, skipped);
        std::error_code ec;
        // Whether the file exists is decided on its own, apart from how many lines were parsed;
        // the error_code form reports failure without throwing.
        meeting->found = std::filesystem::is_regular_file(file, ec);
        for (size_t r = 0; r < races.size(); ++r) {
            const records::pPay& pay = races[r];
            RaceEntry e;
            const std::string no = pay.Race();
            if (!pay.File()) {
                e.problem = "its line in " + file + " is damaged";
            } else if (!no.empty() && 受渡::LeadingNumber(no) != static_cast<double>(r + 1)) {
                e.problem = "line " + std::to_string(r + 1) + " of " + file + " is race " + no;
            } else {
                e.result = RaceResult::Of(pay);
                // The race's result file is read only when the payouts include refunds.
                if (e.result.HasRefunds()) {
                    // Bracket refunds need the head count and the scratched
                    // horses of the race's result.
                    records::pSei sei;
                    sei.Pat_Sei(
                        race::RaceStem(oddsFolder_, race::RaceName(key, static_cast<int>(r + 1))));
                    e.result.TakeRunners(sei);
                }
            }
            meeting->races.push_back(std::move(e));
        }
    }
    // This reason is cached with the meeting, so every bet on a missing list reports it.
    if (!meeting->found) {
        reason = "the payout list " + file + " is not there";
        return nullptr;
    }
    if (raceNo < 1 || raceNo > static_cast<int>(meeting->races.size())) {
        reason = "the payout list " + file + " has no line for race " + std::to_string(raceNo);
        return nullptr;
    }
    const RaceEntry& e = meeting->races[static_cast<size_t>(raceNo - 1)];
    if (!e.problem.empty()) {
        reason = e.problem;
        return nullptr;
    }
    // Points into meetings_, which a later push_back can move, so the caller uses it at once.
    return &e.result;
}

bool BetLog::SonekiFile(const std::string& logPath, std::string_view date) {
    *this = BetLog(logFolder_, oddsFolder_);
    pLog log;
    log.LOG_Open(logPath);
    // Taken before the File check so the reasons a log could not be read still reach Notes.
    logNotes_ = log.Notes();
    if (!log.File()) return false;
    const std::string day(date);
    // Computed once per log; it is empty when `date` is not eight digits.
    const std::string following = nextDay(day);

    for (int i = 1; i <= log.Count(); ++i) {
        log.LOG_Read(i);
        LoggedReceipt rec;
        rec.line = log.FileLine();
        rec.time = trimmed(log.Year() + log.Month() + log.Day() + log.Hour() + log.Minute());
        rec.number = trimmed(log.No4());
        rec.account = std::stoi(log.PatNumber());
        // Stakes of sent bets only; used as the purchase when the log's total is unreadable.
        long long accepted = 0;
        for (int s = 1; s <= log.LOG_BET_Count(); ++s) {
            if (!log.Used(s)) continue;
            const LogSlot slot = log.Slot(s);
            LoggedBet bet;
            bet.slot = s;
            bet.mark = slot.mark;
            bet.venue = slot.venue;
            bet.race = slot.race;
            bet.type = slot.type;
            bet.method = slot.method;
            bet.selection = slot.selection;
            bet.combo = slot.umaNo;
            bet.stake = slot.stake.value_or(0);
            const std::string where =
                bet.venue + " " + bet.race + " " + bet.type + " " + bet.selection;
            const bets::VenueText venue = bets::SplitVenue(bet.venue);
            const std::string key =
                race::MeetingKey(venue.name, venue.previousDay ? following : day);
            const int raceNo = slot.raceNo;
            bet.meeting = key;
            bet.raceNo = raceNo;
            // Refused bets are kept as Lost, with no note and no part in `accepted`.
            if (bet.mark == bets::kNotToSend) {
                bet.refused = true;
                bet.outcome = Outcome::Lost;
                rec.bets.push_back(std::move(bet));
                continue;
            }
            // Any other mark leaves the bet Unjudged and is noted with its log line; its stake is
            // not counted.
            if (bet.mark != bets::kSent) {
                bet.reason = "the result mark \"" + bet.mark + "\" is neither ○ nor ×";
                notes_.Add("line " + std::to_string(rec.line) + " " + where + ": " + bet.reason,
                           bet.stake);
                rec.bets.push_back(std::move(bet));
                continue;
            }
            accepted += bet.stake;
            Judgement j;
            std::string subject = key + " race " + std::to_string(raceNo);
            // The checks run in order: a race number, then a readable stake, then the result. In
            // the first two, or when raceResult fills j.reason, the outcome stays Unjudged.
            if (raceNo == 0) {
                subject = where;
                j.reason = "the race \"" + bet.race + "\" has no race number";
            } else if (!slot.stake) {
                subject = where;
                j.reason = "the stake \"" + trimmed(log.BetMoney(s)) + "\" is not an amount";
            } else if (const RaceResult* result = raceResult(key, raceNo, j.reason)) {
                j = result->Judge(slot.betType, slot.picks[0], slot.picks[1], slot.picks[2]);
                // An unknown bet type counts as Lost and is not noted.
                if (j.outcome == Outcome::Unjudged && !race::BetType::Info(slot.betType))
                    j.outcome = Outcome::Lost;  // not a bet type: never hits
            }
            bet.outcome = j.outcome;
            bet.reason = j.reason;
            switch (j.outcome) {
                case Outcome::Hit:
                    bet.amount = j.amount;
                    if (const auto yen = PayoutYen(j.per100, bet.stake)) {
                        bet.payout = *yen;
                        rec.figures.payout += *yen;
                    } else {
                        // If the payout does not fit, the hit is turned back to Unjudged and adds
                        // nothing to the payouts.
                        bet.outcome = Outcome::Unjudged;
                        bet.reason = "the payout " + j.amount + " times the stake is too large";
                    }
                    break;
                case Outcome::Refunded:
                    // A refund pays back the stake and is added to refunds, not to payouts.
                    bet.payout = bet.stake;
                    rec.figures.refund += bet.stake;
                    break;
                default:
                    break;
            }
            if (bet.outcome == Outcome::Unjudged)
                notes_.Add(subject + ": " + bet.reason, bet.stake);
            rec.bets.push_back(std::move(bet));
        }
        if (const auto total = log.SumYen()) {
            rec.figures.purchase = *total;
        } else {
            // For example, accepted stakes of 1000 and 500 under an unreadable total give a
            // purchase of 1500, with a note.
            rec.figures.purchase = accepted;
            notes_.AddLine("line " + std::to_string(rec.line) + " (受付 " + rec.number +
                           "): the total \"" + trimmed(log.SumMoney()) +
                           "\" is not an amount; its accepted stakes, " + bets::Grouped(accepted) +
                           "円, are counted instead");
        }
        day_ += rec.figures;
        receipts_.push_back(std::move(rec));
    }
    return true;
}

std::vector<std::string> BetLog::Notes() const {
    // Notes from reading the log come first, then those from judging.
    std::vector<std::string> lines = logNotes_;
    for (auto& l : notes_.Lines()) lines.push_back(std::move(l));
    return lines;
}

}  // namespace accounting
