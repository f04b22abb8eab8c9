/*
 * Reads the win/place page and the bracket page of a race into an odds::OddsLine each, and hands
 * that line to SaveSnapshot. Both readers first let ReadOddsPage check the page and fill header_,
 * and return its result when it fails. Get_Tan walks the odds tables cell by cell with a counter
 * that tells which column of a horse's row the cell is, then checks every number from 1 to the
 * highest one read. Get_Wak fills one SlotGrid per table and copies the slots into the line. Each
 * reader lists what is missing as the snapshot's detail text.
 */
#include "collector/readers/win_readers.h"

#include <map>

#include "collector/readers/page_text.h"
#include "collector/readers/slots.h"
#include "shared/race/width.h"

namespace collector {

using namespace page;
using odds::OddsKind;
using odds::OddsLine;

ReadResult GetTan::Get_Tan(const web::Document& page, const OddsTarget& target) {
    // Cleared first, so a page that fails the check below leaves Tosu() at 0 and not at the count
    // of the race read before.
    tosu_ = 0;
    if (auto failed = ReadOddsPage(page, OddsKind::Tan, target, header_)) return *failed;

    struct Horse {
        int wak = 0;
        std::string name, tan, fukL, fukH;
        // Counted per cell, so a row cut short (for example without its place cell, cells 2) is
        // reported as missing below.
        int cells = 0;  // of name, win and place, those the page gave
    };
    // Keyed by horse number, so rows may come in any order; a repeated number cell starts that
    // horse's entry afresh.
    std::map<int, Horse> horses;
    // The cells of a horse's row follow each other; a bracket cell only
    // starts the first row of its bracket, a place cell ("1.2-1.5" or "-")
    // ends every row.
    int c = 0, bracket = 0, n = 0;
    // c is 0 on a bracket cell and counts up from there. A row that opens a bracket goes bracket
    // (0), number (1), name (2), win (3), place (4). The "-" in the place cell resets c to 0, so
    // the next row, which has no bracket cell, starts again at 1 with its number.
    for (const web::Element& table : TablesOfClass(page, "tbl_01 tbl_01_odds"))
        for (const web::Element& td : table.ByTag("td")) {
            if (StartsWith(td.ClassName(), "waku_color"))
                c = 0;
            else
                ++c;
            const std::string t = Text(td);
            switch (c) {
                case 0:
                    bracket = Number(t);
                    break;
                case 1:
                    n = Number(t);
                    // Ends as the number of the last row read, e.g. 16 for rows 1..16; this is
                    // also the line's size.
                    tosu_ = n;
                    // The bracket is the one from the last bracket cell, so every row of a bracket
                    // shares it.
                    horses[n] = Horse{bracket, {}, {}, {}, {}, 0};
                    break;
                case 2:
                    horses[n].name = 受渡::Narrow(t);
                    ++horses[n].cells;
                    break;
                case 3:
                    // A horse shown as withdrawn in its win cell is kept with the odds::kScratched
                    // mark, not with the cell's text.
                    horses[n].tan = Contains(t, "取消") || Contains(t, "除外")
                                        ? std::string(odds::kScratched)
                                        : t;
                    ++horses[n].cells;
                    break;
                case 4:
                    // "-" marks both bounds as scratched; otherwise "1.2-1.5" is split into low
                    // "1.2" and high "1.5".
                    if (t == "-") {
                        horses[n].fukL = horses[n].fukH = std::string(odds::kScratched);
                    } else {
                        horses[n].fukL = Before(t, "-");
                        horses[n].fukH = After(t, "-");
                    }
                    ++horses[n].cells;
                    break;
                default:
                    break;
            }
            if (Contains(t, "-")) c = 0;
        }

    // Checked before the line is made, so a page with more rows than the line can take saves
    // nothing.
    if (tosu_ > odds::kMaxHorses) return TooManyHorses(target, header_, OddsKind::Tan, tosu_);
    OddsLine line(OddsKind::Tan, tosu_);
    line.SetHeader(header_.Baba, header_.Race, header_.OddsTime);
    std::string missing;
    for (int h = 1; h <= tosu_; ++h) {
        auto it = horses.find(h);
        // Every number 1..tosu_ is checked. With rows 1, 2 and 4 read, tosu_ is 4 and "3" is
        // listed; a horse with fewer than 3 cells is listed too.
        if (it == horses.end() || it->second.cells < 3) {
            missing += (missing.empty() ? "" : ",") + std::to_string(h);
            continue;
        }
        const Horse& e = it->second;
        line.SetHorse(h, e.wak, e.name, e.tan, e.fukL, e.fukH);
    }
    // The detail is empty only when no horse is listed as missing.
    return SaveSnapshot(target, header_, line,
                        missing.empty() ? std::string() : "馬番 " + missing + " がありません");
}

ReadResult GetWak::Get_Wak(const web::Document& page, const OddsTarget& target) {
    if (auto failed = ReadOddsPage(page, OddsKind::Wak, target, header_)) return *failed;

    // One grid per table; the same walk below fills whichever table the title names.
    SlotGrid quinella, exacta;
    bool quinellaTable = false, exactaTable = false;
    for (const web::Element& table : TablesOfClass(page, "tbl_01 tbl_01_odds")) {
        // Tables are told apart by their titles; a table with neither title is skipped.
        const bool isQuinella = TitleContains(table, "枠番連勝複式オッズ");
        if (!isQuinella && !TitleContains(table, "枠番連勝単式オッズ")) continue;
        (isQuinella ? quinellaTable : exactaTable) = true;
        SlotGrid& slots = isQuinella ? quinella : exacta;
        int group = 0;
        WalkMatrix(table, group, [&](const web::Element& cell, const std::string& t, int& n, int& g) {
            const std::string cls = cell.ClassName();
            // Each bracket label cell moves n on and labels slot (n, g) with its text; the odds
            // cells that follow fill the slot at the current n and g.
            if (StartsWith(cls, "waku_color0")) slots.Label(++n, g, t);
            if (StartsWith(cls, "odds_")) slots.Odds(n, g, t);
            // In the quinella table a "-" counts as a pair not sold only on a red background; in
            // the exacta table any "-" does.
            const bool dash = isQuinella ? t == "-" && Lower(cell.BgColor()) == "red" : t == "-";
            if (dash) slots.Odds(n, g, "-");
        });
    }

    // Odds as the line keeps them: "-" is the mark of a pair not sold.
    auto kept = [](const std::string& odds) {
        return odds == "-" ? std::string(odds::kScratched) : odds;
    };
    OddsLine line(OddsKind::Wak, 0);
    line.SetHeader(header_.Baba, header_.Race, header_.OddsTime);
    // given[0] holds the quinella pairs and given[1] the exacta pairs actually set, in the same
    // index order as the tables array and the layout tables below.
    std::vector<odds::Combo> given[2];
    for (int a = 1; a <= 8; ++a) {
        // Row a has 9 - a slots (8 for a = 1 down to 1 for a = 8, 36 in all); the partner bracket
        // is the slot's label, not g.
        for (int g = 1; g <= 9 - a; ++g) {
            const Slot* s = quinella.Find(a, g);
            // A slot counts only with a label, with odds and when SetOdds accepts it; the last
            // argument of SetOdds is the table index.
            if (s && !s->label.empty() && s->hasOdds &&
                line.SetOdds({a, Number(s->label), 0}, kept(s->odds), {}, 0))
                given[0].push_back({a, Number(s->label), 0});
        }
        // The exacta grid is read as a full 8 × 8 square, 64 pairs including same-bracket ones.
        for (int b = 1; b <= 8; ++b) {
            const Slot* s = exacta.Find(a, b);
            if (s && s->hasOdds && line.SetOdds({a, b, 0}, kept(s->odds), {}, 1))
                given[1].push_back({a, b, 0});
        }
    }
    // What is missing: a whole table, else the pairs without odds.
    std::string detail;
    const struct {
        bool seen;
        const char* title;
        const char* label;
    } tables[] = {{quinellaTable, "枠番連勝複式オッズ", "枠複"},
                  {exactaTable, "枠番連勝単式オッズ", "枠単"}};
    // Each table gives at most one part: its absence, else the pairs the layout's order expects
    // but given lacks. Parts are joined with "、".
    for (int t = 0; t < 2; ++t) {
        std::string part;
        if (!tables[t].seen)
            part = std::string("表「") + tables[t].title + "」がありません";
        else if (const std::string missing =
                     MissingCombos(odds::Layout(OddsKind::Wak).tables[t].order, 0, given[t]);
                 !missing.empty())
            part = std::string(tables[t].label) + " " + missing + " がありません";
        if (!part.empty()) detail += (detail.empty() ? "" : "、") + part;
    }
    return SaveSnapshot(target, header_, line, detail);
}

}  // namespace collector
