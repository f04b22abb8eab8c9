#pragma once
// Members' money and bets: purchase limits that go down with every stake,
// payouts and refunds credited once a race's result is out, deposits and
// settlements.
#include <string>
#include <vector>

#include "sim/day.h"
#include "sim/options.h"

namespace sim {

// A bet as the vote entry page lists it.
struct BetRequest {
    int day = 1;
    std::string code;  // venue code
    int race = 0;
    int type = 0;      // bet type code 1..9
    std::vector<int> nums;  // horses, or brackets for 枠複/枠単, in the order chosen
    long units = 0;    // stake in 100 yen
};

struct Bet {
    BetRequest req;
    std::string account;  // user ID
    int receipt = 0;      // receipt number of the vote
    int line = 0;         // its number on the receipt
    bool accepted = false;
    std::string refusal;  // why it was refused
    double at = 0;        // second of the day
    bool settled = false;
    bool refunded = false;
    long payout = 0;      // yen paid back (winnings or refund)
};

struct Account {
    AccountSetup setup;
    long bank = 0;         // 銀行預金金額
    long limit = 0;        // 購入限度額
    long bought = 0;       // 当日購入金額
    long paid = 0;         // 当日払戻／返還金額
    long transferDue = 0;  // 振替予定金額
    int betsLeft = 3000;   // 購入可能件数
    int receipts = 0;      // votes so far
};

struct Receipt {
    int no = 0;
    std::string account;
    double at = 0;
    std::vector<size_t> bets;  // indexes into Ledger::bets
    long total = 0;            // accepted stakes
    long limitAfter = 0;
    int betsLeftAfter = 0;
};

class Ledger {
public:
    Ledger() = default;
    Ledger(const std::vector<AccountSetup>& accounts, long bank, long limit);

    Account* Find(std::string_view id);
    const Account* Find(std::string_view id) const;
    Account* FindBySignIn(std::string_view subscriber, std::string_view id);

    // Why the bet cannot be sold now ("" when it can), leaving the money aside.
    static std::string Check(const Day& day, const BetRequest& b, double now);
    // Votes a list for the account: every bet is accepted or refused on its
    // own; the receipt is kept and returned.
    const Receipt& Vote(const Day& day, Account& account, const std::vector<BetRequest>& bets,
                        double now);
    // Credits payouts and refunds of every race whose result is out.
    void Settle(const Day& day, double now);

    // Yen paid back per 100 yen for a bet on a finished race; 0 for a loss.
    static long PayoutPer100(const Race& race, const BetRequest& b);
    static bool Refunded(const Race& race, const BetRequest& b);

    std::vector<Account> accounts;
    std::vector<Bet> bets;
    std::vector<Receipt> receipts;
};

// The selection as the receipt shows it: "3", "3-12", "3→12→5".
std::string SelectionText(const BetRequest& b);
// "100円", "1,200円"; Grouped(1200) = "1,200".
std::string Grouped(long v);
std::string Yen(long v);

}  // namespace sim
