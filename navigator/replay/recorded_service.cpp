/*
 * Decides and logs the bets of one vote on a recorded day. Vote reads the pinned clock once, skips
 * rows that already carry a mark, and does not enter rows whose race is past post. It passes every
 * other row through refusal, which checks the race, the closing minute, the stake, the bet type
 * and the numbers against the win odds the stage has handed out by that minute. Each entered row
 * becomes a receipt line through ReceiptBet. Receipts close at 120 lines or at the end of the list
 * and are appended to the bet log. The receipt counter and the list of sent rows carry over
 * between calls.
 */
#include "navigator/replay/recorded_service.h"

#include <algorithm>
#include <array>

#include "navigator/analysis/tan_readers.h"
#include "navigator/replay/day_stage.h"
#include "shared/race/clock.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/odds_store.h"

namespace replay {
namespace {

// Reads the leading number of a cell and gives -1 when that number has a fraction, such as 3.5.
// The range checks in refusal then reject it.
int whole(const std::string& text) {
    const double v = 受渡::LeadingNumber(text);
    return v == static_cast<int>(v) ? static_cast<int>(v) : -1;
}

bool bracketType(int type) {
    return type == race::BetType::Wakupuku || type == race::BetType::Wakutan;
}

// Always three numbers, whatever the type. Callers use only the first `picks` of them.
std::array<int, 3> numbersOf(const bets::BetRow& row) {
    return {whole(row[bets::First]), whole(row[bets::Second]), whole(row[bets::Third])};
}

std::string yen(long long amount) {
    return bets::Grouped(amount) + "円";
}

}  // namespace

// An unknown type gives picks 0, so the selection stays empty and `info` is never dereferenced in
// the join loop. For an unordered type with picks 3 and cells 7, 2, 5, the exchange pass sorts the
// numbers to 2, 5, 7.
accounting::LogBet ReceiptBet(const bets::BetRow& row, int line, bool accepted) {
    const int type = race::BetType::Code(sjis::trim(row[bets::Type]));
    const race::BetTypeInfo* info = race::BetType::Info(type);
    const int picks = info ? info->picks : 0;
    std::array<int, 3> n = numbersOf(row);
    // The service lists the unordered types' numbers ascending.
    if (info && !info->ordered)
        for (int i = 0; i < picks; ++i)
            for (int j = i + 1; j < picks; ++j)
                if (n[static_cast<size_t>(j)] < n[static_cast<size_t>(i)])
                    std::swap(n[static_cast<size_t>(i)], n[static_cast<size_t>(j)]);
    // Ordered types join with an arrow and unordered types with a dash, so the example above reads
    // 2-5-7.
    std::string selection;
    for (int i = 0; i < picks; ++i) {
        if (i > 0) selection += info->ordered ? "→" : "-";
        selection += std::to_string(n[static_cast<size_t>(i)]);
    }
    accounting::LogBet b;
    b.mark = accepted ? "○" : "×";
    b.number = std::to_string(line);
    b.venue = std::string(sjis::trim(row[bets::Venue]));
    b.race = std::to_string(whole(row[bets::Race])) + "R";
    b.type = std::string(race::BetType::Name(type));
    b.method = "通常";
    b.selection = selection;
    b.stake = yen(bets::StakeOf(row[bets::Stake]));
    return b;
}

// Gives the refusal text for a row at the given minute, or an empty string when the row would be
// accepted. The checks run in a fixed order, so the reason shown is the first check that fails.
std::string RecordedService::refusal(const bets::BetRow& row, int minute) const {
    const std::string venue(sjis::trim(row[bets::Venue]));
    const int raceNo = whole(row[bets::Race]);
    const int post = stage_.PostMinute(venue, raceNo);
    if (post < 0) return "該当するレースがありません";
    // Sales close at the post minute itself. With post 15:25 (minute 925), a vote at minute 925 is
    // refused.
    if (minute >= post) return "発売を締め切りました";
    const long long stake = bets::StakeOf(row[bets::Stake]);
    // 150 fails the hundreds rule, 10,000,000 is over the top, and 9,999,900 passes.
    if (stake < 100 || stake % 100 != 0 || stake > 9'999'900) return "金額が正しくありません";
    const int type = race::BetType::Code(sjis::trim(row[bets::Type]));
    const race::BetTypeInfo* info = race::BetType::Info(type);
    if (!info) return "この式別は発売していません";

    // The race as the odds current at this moment show it.
    const std::string stem = race::RaceStem(
        stage_.OddsFolder(), race::RaceName(race::MeetingKey(venue, stage_.Date()), raceNo));
    // Loads the win odds as staged so far. A race whose odds file has not been handed out yet has
    // none, so every bet on it is refused.
    analysis::pTan tan;
    tan.Load(stem);
    if (!tan.File()) return "オッズが記録されていません";
    const int runners = tan.TosuValue();
    // A horse counts as out when its current win odds mark it as scratched.
    auto out = [&](int horse) { return odds::IsScratched(tan.Tan(horse)); };
    const std::array<int, 3> n = numbersOf(row);
    // Bracket numbers range over the fixed bracket count, and horse numbers over the race's
    // runners.
    const int top = bracketType(type) ? odds::kBrackets : runners;
    for (int i = 0; i < info->picks; ++i)
        if (n[static_cast<size_t>(i)] < 1 || n[static_cast<size_t>(i)] > top)
            return "組番が正しくありません";
    if (bracketType(type)) {
        // A nonzero WakOdds refuses every bracket bet of the race.
        if (tan.WakOdds()) return "この式別は発売していません";
        // Counts the horses of one bracket that are not out, using the bracket that the runner
        // count assigns to each horse.
        auto starters = [&](int bracket) {
            int count = 0;
            for (int h = 1; h <= runners; ++h)
                count += race::BracketOf(h, runners) == bracket && !out(h);
            return count;
        };
        const int a = n[0], b = n[1];
        // A same-bracket pair such as 3-3 needs two runners left in bracket 3. A pair like 2-5
        // needs at least one in each bracket.
        if (a == b ? starters(a) < 2 : starters(a) < 1 || starters(b) < 1)
            return "発売していない組番です";
        // Bracket bets skip the duplicate and scratch checks below, because equal brackets are
        // allowed.
        return {};
    }
    for (int i = 0; i < info->picks; ++i)
        for (int j = i + 1; j < info->picks; ++j)
            if (n[static_cast<size_t>(i)] == n[static_cast<size_t>(j)])
                return "組番が正しくありません";
    for (int i = 0; i < info->picks; ++i)
        if (out(n[static_cast<size_t>(i)])) return "取消・除外の馬が含まれています";
    return {};
}

// Every row of the call is judged at the one minute read on entry.
std::vector<Sent> RecordedService::Vote(bets::BetList& list) {
    const clock_::TimePoint now = clock_::Now();
    const std::string hhmm = clock_::Hhmm(now);
    // Converts "1430" to minute 870.
    const int minute = std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(2));
    const std::string time = hhmm.substr(0, 2) + ":" + hhmm.substr(2);
    std::vector<Sent> sent;
    accounting::Receipt receipt;
    long long total = 0;
    // Appends the open receipt, if it has lines, under the next number. Its total counts only
    // accepted stakes. Resetting the receipt and the total starts the next receipt empty.
    auto close = [&] {
        if (receipt.bets.empty()) return;
        receipt.time = clock_::YyyymmddHhmm(now);
        receipt.number = std::to_string(++receipts_);
        receipt.total = yen(total);
        const accounting::AppendResult r = accounting::Log_Append(logFolder_, receipt);
        if (!r.ok) problems_.insert(problems_.end(), r.notes.begin(), r.notes.end());
        receipt = {};
        total = 0;
    };
    for (int n = 1; n <= list.Count(); ++n) {
        bets::BetRow& row = list.Row(n);
        // A marked row was handled by an earlier call, so repeated votes handle each row once.
        if (!row[bets::Mark].empty()) continue;
        Sent s{n, time, row[bets::Odds], bets::StakeOf(row[bets::Stake]), false, {}, {}};
        const std::string venue(sjis::trim(row[bets::Venue]));
        const int post = stage_.PostMinute(venue, whole(row[bets::Race]));
        // The check is strictly after post. At the post minute the row is still entered and then
        // refused as closed. A race with no post minute (-1) is entered and refused as not found.
        if (post >= 0 && post < minute) {
            // Not entered: the race has started.
            s.reason = "発走済みのレースです";
            row[bets::Mark] = std::string(bets::kNotToSend);
        } else {
            s.reason = refusal(row, minute);
            s.accepted = s.reason.empty();
            // This is the number that close will give, because receipts_ only grows there.
            s.receipt = std::to_string(receipts_ + 1);
            receipt.bets.push_back(
                ReceiptBet(row, static_cast<int>(receipt.bets.size()) + 1, s.accepted));
            if (s.accepted) total += s.stake;
            row[bets::Mark] = std::string(s.accepted ? bets::kSent : bets::kNotToSend);
            // A receipt holds 120 bets: the rest go on the next.
            if (receipt.bets.size() == 120) close();
        }
        sent.push_back(s);
    }
    close();
    sent_.insert(sent_.end(), sent.begin(), sent.end());
    return sent;
}

}  // namespace replay
