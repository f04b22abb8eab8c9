/*
 * Turns a race's payout record into a verdict per bet. Of keeps the non-empty winning combinations
 * of bet types 1 to 9 and splits the refund notes into named horses and notes it cannot read. The
 * pSei overload adds the head count and the scratched horses, and Judge looks a bet up in its
 * StoredCombo form. Judge decides in a fixed order: unknown type or incomplete picks, no payouts,
 * hit, refund, an unreadable refund note, and only then a loss.
 */
#include "navigator/accounting/race_result.h"

#include <algorithm>

#include "navigator/accounting/money.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/payouts.h"

namespace accounting {
namespace {

// These two types pick brackets, not horses, so a refund depends on whether a bracket still has
// starters.
bool bracketType(int betType) {
    return betType == race::BetType::Wakupuku || betType == race::BetType::Wakutan;
}

// The horse a refund note names ("5番 出走取消"); 0 when it names none.
int refundedHorse(const std::string& note) {
    const std::string n = 受渡::Narrow(note);
    size_t i = 0;
    int horse = 0;
    // Reading stops once the number is 100 or more, so a horse number never grows beyond three
    // digits.
    while (i < n.size() && n[i] >= '0' && n[i] <= '9' && horse < 100)
        horse = horse * 10 + (n[i++] - '0');
    // Only digits followed directly by "番" count, so "5番 出走取消" gives 5 and a note with no leading
    // digits gives 0.
    return i > 0 && n.compare(i, std::string_view("番").size(), "番") == 0 ? horse : 0;
}

}  // namespace

std::string StoredCombo(int betType, int first, int second, int third) {
    auto p = [](int n) { return records::HorseNumber2(n); };
    switch (betType) {
        case race::BetType::Tansho:
        case race::BetType::Fukusho:
            return p(first);
        case race::BetType::Wakupuku:
            // Brackets are plain digits with the smaller first, so 5 and 2 give "2-5".
            return std::to_string(std::min(first, second)) + "-" +
                   std::to_string(std::max(first, second));
        case race::BetType::Wakutan:
            return std::to_string(first) + "-" + std::to_string(second);
        case race::BetType::Umapuku:
        case race::BetType::Wide:
            return p(std::min(first, second)) + "-" + p(std::max(first, second));
        case race::BetType::Umatan:
            return p(first) + "-" + p(second);
        case race::BetType::Sanrenpuku: {
            int n[3] = {first, second, third};
            // Sorting lets any order of the three picks find the same stored combination; for
            // example 12, 1, 2 gives " 1- 2-12".
            std::stable_sort(n, n + 3);
            return p(n[0]) + "-" + p(n[1]) + "-" + p(n[2]);
        }
        case race::BetType::Sanrentan:
            return p(first) + "-" + p(second) + "-" + p(third);
        default:
            return {};
    }
}

RaceResult RaceResult::Of(const records::PayoutRecord& record) {
    RaceResult r;
    // A record without a file gives an empty, unpublished result, so Judge returns Unjudged for
    // every bet.
    if (!record.File()) return r;
    // Bet types index wins_ directly; index 0 stays empty. Empty slots are skipped, so slots left
    // blank when there are no dead heats add nothing.
    for (int type = 1; type <= 9; ++type)
        for (int s = 1; s <= record.Slots(type); ++s) {
            std::string combo = record.Combo(type, s);
            if (!combo.empty())
                r.wins_[static_cast<size_t>(type)].push_back({combo, record.Amount(type, s)});
        }
    // Published only when at least one 単勝 combination was stored.
    r.published_ = !r.wins_[race::BetType::Tansho].empty();
    for (int i = 1; i <= records::kHenkanCount; ++i) {
        std::string note = record.Henkan(i);
        if (note.empty()) continue;
        // A note naming a horse refunds that horse's bets. A note naming none goes to unread_, and
        // Judge then withholds a loss verdict.
        if (const int horse = refundedHorse(note))
            r.refunded_.insert(horse);
        else
            r.unread_.push_back(note);
        // Every non-empty note is kept for display, whichever list it joined.
        r.notes_.push_back(std::move(note));
    }
    return r;
}

RaceResult RaceResult::Of(const records::pSei& result) {
    RaceResult r = Of(static_cast<const records::PayoutRecord&>(result));
    r.TakeRunners(result);
    return r;
}

void RaceResult::TakeRunners(const records::pSei& result) {
    if (!result.File()) return;
    const double tosu = 受渡::LeadingNumber(result.Tosu());
    // A head count outside 1..99 leaves runners_ at 0, which Judge treats as unknown for bracket
    // refunds.
    runners_ = tosu > 0 && tosu <= 99 ? static_cast<int>(tosu) : 0;
    for (int row = 1; row <= records::sei::kRows; ++row) {
        const std::string ijo = result.Ijo(row);
        // Rows whose status holds 取消 or 除外 add their horse number to out_.
        if (ijo.find("取消") != std::string::npos || ijo.find("除外") != std::string::npos)
            out_.insert(static_cast<int>(受渡::LeadingNumber(result.UmaNo(row))));
    }
}

Judgement RaceResult::Judge(int betType, int first, int second, int third) const {
    Judgement j;
    const race::BetTypeInfo* info = race::BetType::Info(betType);
    if (!info) {
        j.reason = "not one of the nine bet types";
        return j;
    }
    const int picks[3] = {first, second, third};
    // Only the picks the type uses are checked, so a 単勝 bet ignores second and third.
    for (int k = 0; k < info->picks; ++k)
        if (picks[k] <= 0) {
            j.reason = "the selection is not complete";
            return j;
        }
    if (!published_) {
        j.reason = "the race has no payouts (not out yet, or the race was cancelled)";
        return j;
    }
    // Both sides are trimmed, so padding differences between StoredCombo and the file do not stop
    // a match.
    const std::string key(sjis::trim(StoredCombo(betType, first, second, third)));
    for (const Win& w : wins_[static_cast<size_t>(betType)]) {
        if (sjis::trim(w.combo) != key) continue;
        // A matching combination whose amount cannot be read is Unjudged rather than a loss.
        const std::optional<long long> per100 = YenOf(w.amount);
        if (!per100) {
            j.reason = "the payout \"" + w.amount + "\" is not an amount";
            return j;
        }
        j.outcome = Outcome::Hit;
        j.combo = w.combo;
        j.amount = w.amount;
        j.per100 = *per100;
        return j;
    }
    // For bracket types a named horse does not refund the bet by itself; the bracket must be left
    // without enough starters.
    if (bracketType(betType)) {
        if (!refunded_.empty()) {
            if (runners_ == 0) {
                j.reason =
                    "horses were scratched and the head count is unknown (no result "
                    "file), so a bracket refund cannot be told";
                return j;
            }
            // The starters of a bracket are the horses 1..runners_ in that bracket that are
            // neither in out_ nor named by a note.
            auto starters = [&](int bracket) {
                int n = 0;
                for (int h = 1; h <= runners_; ++h)
                    if (race::BracketOf(h, runners_) == bracket && !out_.count(h) &&
                        !refunded_.count(h))
                        ++n;
                return n;
            };
            // A same-bracket bet such as 3-3 needs two starters in bracket 3, and other pairs need
            // one in each bracket. With a single starter left in bracket 3, 3-3 is refunded.
            const bool refunded =
                first == second ? starters(first) < 2 : starters(first) < 1 || starters(second) < 1;
            if (refunded) {
                j.outcome = Outcome::Refunded;
                return j;
            }
        }
    } else {
        // Any pick named by a refund note refunds the whole bet.
        for (int k = 0; k < info->picks; ++k)
            if (refunded_.count(picks[k])) {
                j.outcome = Outcome::Refunded;
                return j;
            }
    }
    // This is reached only after no hit or refund was found. A note naming no horse might still
    // cover this bet, so no loss is claimed.
    if (!unread_.empty()) {
        j.reason = "the refund note \"" + unread_.front() + "\" names no horse";
        return j;
    }
    j.outcome = Outcome::Lost;
    return j;
}

}  // namespace accounting
