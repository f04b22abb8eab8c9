#pragma once
// What a calculation could not judge, for the caller to show: one line per
// reason, with how many bets and how much stake it concerns, in the order
// the reasons first came up.
#include <string>
#include <vector>

namespace accounting {

class NoteTally {
  public:
    // `unit` names what is counted: "bet" or "row".
    explicit NoteTally(std::string unit) : unit_(std::move(unit)) {}
    // One bet (row) not judged for `reason`.
    void Add(const std::string& reason, long long stake);
    // A note that concerns no bet in particular.
    void AddLine(const std::string& line);
    bool Empty() const { return entries_.empty(); }
    // "大井20240105S11: the race has no payouts (...): 2 bets, 1,500円 not judged"
    std::vector<std::string> Lines() const;

  private:
    struct Entry {
        std::string reason;
        bool counted = false;
        int count = 0;
        long long stake = 0;
    };
    std::string unit_;
    std::vector<Entry> entries_;
};

}  // namespace accounting
