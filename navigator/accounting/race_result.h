#pragma once
// What a race paid, as both profit-and-loss calculations judge a bet by it:
// the winning combinations with their payouts per 100 yen (several slots of
// one bet type for dead heats and for place and wide), and the refunds of
// the refund notes. Taken from the race's result (".sei") or from its line
// of the meeting's payout list (".pay").
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace records {
class PayoutRecord;
class pSei;
}  // namespace records

namespace accounting {

// What the result cells and the log grid show for a refunded bet.
inline constexpr std::string_view kRefund = "返還";

// A combination in the form the result files store it: horses right-aligned
// in 2 bytes, brackets as plain digits, joined by "-"; the picks of the
// unordered types (枠複, 馬複, ワイド, 三連複) in ascending order. " 7",
// "2-5", " 3-12", " 1- 2-12". "" for an unknown bet type (service code).
std::string StoredCombo(int betType, int first, int second, int third);

enum class Outcome {
    Lost,      // judged: no payout
    Hit,       // one of the winning combinations
    Refunded,  // the stake comes back (a scratched horse, an empty bracket)
    Unjudged,  // cannot be told from the files; see `reason`
};

struct Judgement {
    Outcome outcome = Outcome::Unjudged;
    std::string combo;   // Hit: the winning combination as stored
    std::string amount;  // Hit: the payout per 100 yen as shown ("12,340")
    long long per100 = 0;
    std::string reason;  // Unjudged: why
};

class RaceResult {
  public:
    // The payouts and refunds of a loaded record. `runners` and `out` (the
    // horses that did not start) are what the bracket refunds need; a
    // result file gives them itself (Runners()).
    static RaceResult Of(const records::PayoutRecord& record);
    static RaceResult Of(const records::pSei& result);
    // Head count and non-starters taken from the race's result file.
    void TakeRunners(const records::pSei& result);

    // Payouts are out: the first win slot is filled. A race without them
    // (not yet out, or the race was cancelled) judges nothing.
    bool Published() const { return published_; }
    const std::vector<std::string>& RefundNotes() const { return notes_; }
    bool HasRefunds() const { return !notes_.empty(); }

    // The bet of a bet type (service code) on these picks (0: none).
    Judgement Judge(int betType, int first, int second, int third) const;

  private:
    struct Win {
        std::string combo, amount;
    };
    std::array<std::vector<Win>, 10> wins_;
    std::vector<std::string> notes_;
    std::set<int> refunded_;           // horses named by the refund notes
    std::vector<std::string> unread_;  // refund notes that name no horse
    int runners_ = 0;
    std::set<int> out_;  // refunded horses and the scratched ones of the result
    bool published_ = false;
};

}  // namespace accounting
