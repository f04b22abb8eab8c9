/*
 * Collects what a calculation could not judge. Add merges counted entries by reason, summing their
 * bets and stake, and AddLine keeps each plain line once. Lines renders both kinds in the order
 * each first arrived.
 */
#include "navigator/accounting/notes.h"

#include "navigator/bets/bet_list.h"

namespace accounting {

void NoteTally::Add(const std::string& reason, long long stake) {
    for (Entry& e : entries_)
        if (e.counted && e.reason == reason) {
            ++e.count;
            e.stake += stake;
            return;
        }
    // A counted entry and a plain line with the same text stay separate, because only entries with
    // counted set are merged here.
    entries_.push_back({reason, true, 1, stake});
}

void NoteTally::AddLine(const std::string& line) {
    for (const Entry& e : entries_)
        if (!e.counted && e.reason == line) return;
    entries_.push_back({line, false, 0, 0});
}

std::vector<std::string> NoteTally::Lines() const {
    std::vector<std::string> lines;
    for (const Entry& e : entries_) {
        if (!e.counted) {
            lines.push_back(e.reason);
            continue;
        }
        // Two bets of 1500 yen give ": 2 bets, 1,500円 not judged", and a count of one drops the
        // "s".
        lines.push_back(e.reason + ": " + std::to_string(e.count) + " " + unit_ +
                        (e.count == 1 ? "" : "s") + ", " + bets::Grouped(e.stake) +
                        "円 not judged");
    }
    return lines;
}

}  // namespace accounting
