#pragma once
// The vote journal: what the submission is about to vote, written to disk
// before the vote is posted, and what came of it. It is how the navigator
// knows, after a crash or a lost answer, that nothing is bought twice and
// nothing bought is forgotten:
//
//   1. before a vote is posted, its bets (with the rows of the list they
//      come from) are appended to the day's journal and synced to disk; no
//      journal line, no post;
//   2. when the answer shows the receipt, the receipt goes to the bet log
//      and the journal notes the vote as bought with the marks of its bets;
//   3. a vote whose answer was lost (an error page, a dropped session, a
//      crash) stays pending. Before anything is entered again the service's
//      own record is read (the receipt inquiry): every receipt of the day
//      not yet in the bet log is logged, and the pending vote is either one
//      of them (bought) or, when the service has no such receipt, was never
//      taken (not bought, its rows may be sent again).
//
// The rows of a vote are found again in a list of the same shape (the same
// venues, races and bet types in the same order, as a list read again from
// its bet file after a restart): the bought ones get their marks, the
// pending ones wait ("△") until the service's record decides.
//
// One text file a day in the folder "VoteJournal" of the program folder,
// readable by its owner only, appended to and never rewritten. It holds
// no sign-in value.
#include <array>
#include <string>
#include <vector>

#include "navigator/accounting/bet_log.h"
#include "navigator/bets/bet_list.h"

namespace automation {

// A bet as the service lists it: venue text ("大井", "大井（前日）"), race,
// bet type (service code), the numbers in the service's order (unordered
// types ascending, a same-bracket pair twice), the stake in yen.
struct VoteKey {
    std::string venue;
    int race = 0;
    int type = 0;
    std::array<int, 3> picks{};
    long long stake = 0;
    bool operator==(const VoteKey&) const = default;
};
// The bet of a receipt page's slot, and of a bet log slot.
VoteKey KeyOf(const accounting::LogBet& bet);
VoteKey KeyOf(const accounting::LogSlot& slot);
// The numbers in the service's order for a bet type (unordered types
// ascending; a same-bracket pair stays a, a).
std::array<int, 3> ServiceOrder(int type, std::array<int, 3> picks);
// "大井 5R 馬複 3-12 500円", for reports.
std::string Describe(const VoteKey& key);

// The shape of a list: its rows' venues, races and bet types in order.
std::string ListShape(const bets::BetList& list);

struct JournalVote {
    enum class State { Pending, Bought, NotBought };
    std::string id;
    int account = 0;
    std::string shape;              // ListShape of the list it came from
    std::vector<int> rows;          // the list's rows (from 1), in the service's order
    std::vector<VoteKey> bets;      // the same order
    State state = State::Pending;
    std::string receipt;            // the receipt number, when bought
    std::vector<std::string> marks; // "○" or "×" per bet, when bought
};

class VoteJournal {
  public:
    // The journal of the day yyyymmdd in the program folder.
    VoteJournal(std::string programFolder, std::string yyyymmdd);

    const std::string& Path() const { return path_; }
    // Reads the day's journal (nothing when it does not exist); lines cut
    // off by a crash are passed over and told in Notes().
    void Load();
    const std::vector<JournalVote>& Votes() const { return votes_; }
    const std::vector<std::string>& Notes() const { return notes_; }
    bool AnyPending() const;

    // Appends a vote about to be posted (its id is set here) and syncs it
    // to disk. False when it could not be written: then the vote must not
    // be posted.
    bool Posting(JournalVote& vote);
    // The vote was bought with this receipt; the marks per bet.
    bool Bought(const std::string& id, const std::string& receipt,
                const std::vector<std::string>& marks);
    // The service has no receipt of the vote: nothing was bought.
    bool NotBought(const std::string& id);

    // Gives the rows of `list` what the journal knows of them, when the list
    // has the shape of the vote: bought rows "○" or "×" with their numbers
    // and stake as voted, rows of pending votes "△". `receipts`, when given,
    // gets the receipt number of each row (index row − 1). Returns the rows
    // changed.
    int Apply(bets::BetList& list, std::vector<std::string>* receipts = nullptr) const;
    // Whether row n (from 1) of a list of this shape belongs to a vote still
    // pending.
    bool PendingRow(const std::string& shape, int row) const;

  private:
    bool append(const std::string& line);
    void apply(const std::string& line);
    JournalVote* find(const std::string& id);

    std::string folder_, path_;
    std::vector<JournalVote> votes_;
    std::vector<std::string> notes_;
    int serial_ = 0;
};

}  // namespace automation
