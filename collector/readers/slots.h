#pragma once
// The odds matrices of the bracket, pair and triple pages: cells collected
// into slots addressed by (column n, row group g) while the rows of a table
// are walked, then read out in the order of the odds file.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "webclient/document/document.h"

namespace collector {

struct Slot {
    std::string label;         // the partner (or bracket) the slot is for
    std::string odds;          // the odds text; "-" not sold
    std::string lower, upper;  // wide: the two bounds
    bool hasOdds = false;      // an odds cell (or a "-") was there
};

class SlotGrid {
  public:
    Slot& At(int n, int g) { return slots_[{n, g}]; }
    const Slot* Find(int n, int g) const {
        auto it = slots_.find({n, g});
        return it == slots_.end() ? nullptr : &it->second;
    }
    void Label(int n, int g, const std::string& text) { At(n, g).label = text; }
    void Odds(int n, int g, const std::string& text) {
        Slot& s = At(n, g);
        s.odds = text;
        s.hasOdds = true;
    }

  private:
    std::map<std::pair<int, int>, Slot> slots_;
};

// Walks the rows of a matrix table: a row aligned "right" starts the next row
// group (g + 1), the column n starts at 0 on every row, and `rule` sees every
// cell with its trimmed text and may move n and g.
using CellRule =
    std::function<void(const web::Element& cell, const std::string& text, int& n, int& g)>;
void WalkMatrix(const web::Element& table, int& g, const CellRule& rule);

}  // namespace collector
