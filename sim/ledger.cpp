/*
 * Keeps members' accounts, every bet line and every receipt in three vectors, and moves money
 * between them as the clock advances. Vote puts each requested bet through Check and then through
 * the account's bet count and purchase limit, deducting each accepted stake from the limit.
 * Settle, called with later times, finds accepted bets whose race result is out, chooses refund or
 * payout from the race's scratches and pay tables, and credits the yen back. Receipts refer to
 * bets by index into `bets`, so that vector is only ever appended to.
 */
#include "sim/ledger.h"

#include <algorithm>
#include <cmath>

#include "shared/race/naming.h"

namespace sim {
namespace {

bool Unordered(int type) { return type == 3 || type == 4 || type == 7 || type == 8; }
bool BracketType(int type) { return type == 3 || type == 5; }

int StartersInBracket(const Race& race, int bracket, double minute) {
    int n = 0;
    for (const Horse& h : race.horses)
        if (h.waku == bracket && !h.OutAt(minute)) ++n;
    return n;
}

std::vector<int> Normalised(const BetRequest& b) {
    std::vector<int> v = b.nums;
    if (Unordered(b.type)) std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// Puts a comma before each digit that has a multiple of three digits after it: 1234567 has seven
// digits, so commas go before the 2 and the 5, giving 1,234,567. The sign is put back in front.
std::string Grouped(long v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string Yen(long v) { return Grouped(v) + "円"; }

std::string SelectionText(const BetRequest& b) {
    const race::BetTypeInfo* info = race::BetType::Info(b.type);
    std::string sep = info && info->ordered ? "→" : "-";
    std::string s;
    for (int n : Normalised(b)) {
        if (!s.empty()) s += sep;
        s += std::to_string(n);
    }
    return s;
}

Ledger::Ledger(const std::vector<AccountSetup>& setups, long bank, long limit) {
    for (const AccountSetup& s : setups) {
        Account a;
        a.setup = s;
        a.bank = s.bank >= 0 ? s.bank : bank;
        a.limit = s.limit >= 0 ? s.limit : limit;
        accounts.push_back(a);
    }
}

Account* Ledger::Find(std::string_view id) {
    for (Account& a : accounts)
        if (a.setup.id == id) return &a;
    return nullptr;
}

const Account* Ledger::Find(std::string_view id) const {
    for (const Account& a : accounts)
        if (a.setup.id == id) return &a;
    return nullptr;
}

Account* Ledger::FindBySignIn(std::string_view subscriber, std::string_view id) {
    for (Account& a : accounts)
        if (a.setup.subscriber == subscriber && a.setup.id == id) return &a;
    return nullptr;
}

std::string Ledger::Check(const Day& day, const BetRequest& b, double now) {
    const Race* race = day.FindRace(b.day, b.code, b.race);
    if (!race) return "該当するレースがありません";
    // `now` counts seconds of the day while race times are minutes, so sales close once the post
    // minute is reached.
    const double minute = now / 60.0;
    if (minute >= race->post) return "発売を締め切りました";
    const race::BetTypeInfo* info = race::BetType::Info(b.type);
    if (!info || !race->Sells(b.type)) return "この式別は発売していません";
    if (b.units < 1 || b.units > 99999) return "金額が正しくありません";
    if (static_cast<int>(b.nums.size()) != info->picks) return "組番が正しくありません";
    // Bracket numbers run 1 to 8 whatever the field size; horse numbers run 1 to the runner count,
    // which also keeps the horses index further down in range.
    const int top = BracketType(b.type) ? 8 : race->Runners();
    for (int n : b.nums)
        if (n < 1 || n > top) return "組番が正しくありません";
    // One bracket named twice needs two starters in it, two different brackets need a starter in
    // each; repeated numbers are allowed here, so bracket bets return before the duplicate and
    // scratch checks.
    if (BracketType(b.type)) {
        int a = b.nums[0], c = b.nums[1];
        if (a == c ? StartersInBracket(*race, a, minute) < 2
                   : StartersInBracket(*race, a, minute) < 1 || StartersInBracket(*race, c, minute) < 1)
            return "発売していない組番です";
        return "";
    }
    for (size_t i = 0; i < b.nums.size(); ++i)
        for (size_t j = i + 1; j < b.nums.size(); ++j)
            if (b.nums[i] == b.nums[j]) return "組番が正しくありません";
    for (int n : b.nums)
        if (race->horses[static_cast<size_t>(n - 1)].OutAt(minute)) return "取消・除外の馬が含まれています";
    return "";
}

// The returned reference points into `receipts` and stays valid only until the next Vote appends a
// receipt.
const Receipt& Ledger::Vote(const Day& day, Account& account, const std::vector<BetRequest>& list,
                            double now) {
    Receipt r;
    r.no = ++account.receipts;
    r.account = account.setup.id;
    r.at = now;
    int line = 0;
    for (const BetRequest& req : list) {
        Bet bet;
        bet.req = req;
        bet.account = account.setup.id;
        bet.receipt = r.no;
        bet.line = ++line;
        bet.at = now;
        bet.refusal = Check(day, req, now);
        long stake = req.units * 100;
        // The checks run in order: Check, then the bet count, then the limit, so a bet refused for
        // its numbers never reaches the money checks. Refused lines are still stored with their
        // reason; only accepted ones change the account or the receipt total.
        if (bet.refusal.empty() && account.betsLeft <= 0) bet.refusal = "購入可能件数を超えています";
        if (bet.refusal.empty() && stake > account.limit) bet.refusal = "購入限度額を超えています";
        if (bet.refusal.empty()) {
            bet.accepted = true;
            account.limit -= stake;
            account.bought += stake;
            account.betsLeft -= 1;
            r.total += stake;
        }
        r.bets.push_back(bets.size());
        bets.push_back(bet);
    }
    r.limitAfter = account.limit;
    r.betsLeftAfter = account.betsLeft;
    receipts.push_back(r);
    return receipts.back();
}

// Judged at the post minute, so a horse scratched at any time before post, even after the bet was
// sold, turns the bet into a refund.
bool Ledger::Refunded(const Race& race, const BetRequest& b) {
    if (BracketType(b.type)) {
        int a = b.nums[0], c = b.nums[1];
        if (a == c) return StartersInBracket(race, a, race.post) < 2;
        return StartersInBracket(race, a, race.post) < 1 || StartersInBracket(race, c, race.post) < 1;
    }
    for (int n : b.nums)
        if (race.horses[static_cast<size_t>(n - 1)].OutAt(race.post)) return true;
    return false;
}

// Normalising makes an unordered bet match the pay table in whatever order it was chosen; no match
// means a loss.
long Ledger::PayoutPer100(const Race& race, const BetRequest& b) {
    std::vector<int> nums = Normalised(b);
    for (const Payout& p : race.pay[static_cast<size_t>(b.type)])
        if (p.nums == nums) return p.yen;
    return 0;
}

// A bet is marked settled before it is credited, so each bet is paid once however often Settle
// runs. Bets whose result time has not come, or whose account is not found, stay unsettled for a
// later call. A refund returns the stake; a win pays yen per 100 times units, e.g. 450 on 3 units
// pays 1,350. Both go back into the purchase limit.
void Ledger::Settle(const Day& day, double now) {
    const double minute = now / 60.0;
    for (Bet& bet : bets) {
        if (!bet.accepted || bet.settled) continue;
        const Race* race = day.FindRace(bet.req.day, bet.req.code, bet.req.race);
        if (!race || minute < race->resultAt) continue;
        Account* account = Find(bet.account);
        if (!account) continue;
        bet.settled = true;
        if (Refunded(*race, bet.req)) {
            bet.refunded = true;
            bet.payout = bet.req.units * 100;
        } else {
            bet.payout = PayoutPer100(*race, bet.req) * bet.req.units;
        }
        account->limit += bet.payout;
        account->paid += bet.payout;
    }
}

}  // namespace sim
