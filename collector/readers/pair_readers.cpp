/*
 * Reads the quinella, wide and exacta odds pages into one odds line per reading. Each Get_ method
 * first checks the page kind and time stamp through ReadOddsPage. It collects the matrix cells
 * into a SlotGrid keyed by column and row group through WalkMatrix, then turns the slots into
 * PageEntry pairs whose second horse comes from the slot's label. SavePairs then checks the head
 * count, fills the line and appends the snapshot. The header and head count stay in the reader for
 * the caller after the call.
 */
#include "collector/readers/pair_readers.h"

#include <algorithm>
#include <vector>

#include "collector/readers/page_text.h"
#include "collector/readers/slots.h"
#include "webclient/document/document.h"

namespace collector {

using namespace page;
using odds::OddsKind;
using odds::OddsLine;

namespace {

// The folded pair matrix of the quinella and wide pages: column c holds the
// partners of horse c from the top and, below them, those of horse 17 - c.
// An empty cell spanning two columns is a position without a partner.
SlotGrid ReadFoldedPairs(const web::Document& page, std::string_view title, bool wide) {
    SlotGrid slots;
    // Every table of the exact class whose first cell holds `title` is walked, and each starts its
    // row-group count again at 0.
    for (const web::Element& table : TablesOfClass(page, "tbl_01 tbl_01_odds")) {
        if (!TitleContains(table, title)) continue;
        int group = 0;
        WalkMatrix(table, group, [&](const web::Element& cell, const std::string& t, int& n, int& g) {
            const std::string cls = cell.ClassName();
            // The two pages write the label's two class names in opposite orders, so each reader
            // accepts its own order plus the plain name.
            const bool label = wide ? cls == "kaime_color right" || cls == "kaime_color"
                                    : cls == "right kaime_color" || cls == "kaime_color";
            // A label opens the next column position and names the partner whose odds follow in
            // it.
            if (label) slots.Label(++n, g, t);
            // An empty two-column cell uses up a position without a label, keeping the later
            // columns aligned with their horses.
            if (t.empty() && cell.ColSpan() == "2") ++n;
            if (StartsWith(cls, "odds_")) {
                Slot& s = slots.At(n, g);
                s.hasOdds = true;
                if (!wide) {
                    s.odds = t;
                } else {
                    // "1.4", a line break, "-1.9": lower and upper bound.
                    for (const std::string& line : web::SplitLines(cell.InnerText())) {
                        const std::string piece = Trimmed(line);
                        if (piece.empty()) continue;
                        // A piece holding a dash is the upper bound after it; any other piece is
                        // the lower bound.
                        if (Contains(piece, "-"))
                            s.upper = After(piece, "-");
                        else
                            s.lower = piece;
                    }
                }
            }
            // This check runs after the odds_ branch, so the red dash overwrites what that branch
            // took from the "-" text, including the empty upper bound the wide split leaves.
            if (RedDash(cell)) {
                Slot& s = slots.At(n, g);
                s.hasOdds = true;
                s.odds = s.lower = s.upper = "-";
            }
        });
    }
    return slots;
}

// The slot of pair (a, partner k + 1) in the folded matrix, k = a .. 17.
std::pair<int, int> FoldedSlot(int a, int k) {
    // Horses 1 to 8 fill column a from the top, so pair 1-6 (k = 5) is slot (1, 5). Horses 9 and
    // up sit lower in column 17 - a, so pair 9-10 (k = 9) is slot (8, 10), below horse 8's
    // partners.
    return a < 9 ? std::make_pair(a, k - a + 1) : std::make_pair(17 - a, k + 1);
}

std::string Kept(const std::string& odds) {
    // The page's "-" for an unsold pair becomes the file's scratched mark; any other text is kept
    // as shown.
    return odds == "-" ? std::string(odds::kScratched) : odds;
}

// Builds and saves the line of a pair kind from the entries of its page.
ReadResult SavePairs(OddsKind kind, const OddsTarget& target, const OddsHeader& header, int tosu,
                     const std::vector<PageEntry>& entries) {
    // A head count beyond the file's room is reported before anything is filled.
    if (tosu > odds::kMaxHorses) return TooManyHorses(target, header, kind, tosu);
    OddsLine line(kind, tosu);
    line.SetHeader(header.Baba, header.Race, header.OddsTime);
    // When FillEntries refuses the entries (a partner outside the head count, or a pair given
    // twice or not at all), the result names the file the snapshot would have gone to, with the
    // kind's extension.
    if (std::string detail; !FillEntries(line, entries, detail))
        return Result(ReadStatus::Incomplete,
                      OddsStem(target, header) + std::string(odds::Layout(kind).ext), detail);
    return SaveSnapshot(target, header, line);
}

}  // namespace

ReadResult GetUma::Get_Uma(const web::Document& page, const OddsTarget& target) {
    tosu_ = 0;
    // A page of another kind or without a time stamp returns ReadOddsPage's reason unchanged.
    if (auto failed = ReadOddsPage(page, OddsKind::Uma, target, header_)) return *failed;
    SlotGrid slots = ReadFoldedPairs(page, "馬番連勝複式オッズ", false);
    std::vector<PageEntry> entries;
    for (int a = 1; a <= 15; ++a)
        for (int k = a; k <= 17; ++k) {
            const auto [n, g] = FoldedSlot(a, k);
            const Slot* s = slots.Find(n, g);
            // Positions without a slot or without odds text hold no pair and are skipped.
            if (!s || Trimmed(s->odds).empty()) continue;
            // The partner is read from the slot's label rather than from k, so the entry follows
            // what the page shows.
            const int partner = Number(s->label);
            entries.push_back({{a, partner, 0}, Kept(Trimmed(s->odds)), {}});
            // tosu_ ends as the partner of the last pair found in this order. When every pair is
            // shown, that is the last horse: 10 for 10 runners, from pair 9-10.
            if (partner != 0) tosu_ = partner;
        }
    return SavePairs(OddsKind::Uma, target, header_, tosu_, entries);
}

ReadResult GetWide::Get_Wide(const web::Document& page, const OddsTarget& target) {
    tosu_ = 0;
    if (auto failed = ReadOddsPage(page, OddsKind::Wide, target, header_)) return *failed;
    SlotGrid slots = ReadFoldedPairs(page, "ワイドオッズ", true);
    std::vector<PageEntry> entries;
    std::string detail;
    for (int a = 1; a <= 15; ++a)
        for (int k = a; k <= 17; ++k) {
            const auto [n, g] = FoldedSlot(a, k);
            const Slot* s = slots.Find(n, g);
            if (!s) continue;
            // The bounds are joined only to test them: empty means no pair, and "-" or "--" (a red
            // dash sets both bounds to "-") means a pair that is not sold.
            const std::string both = Trimmed(s->lower + s->upper);
            if (both.empty()) continue;
            const int partner = Number(s->label);
            // Here tosu_ takes every found partner in loop order, 0 included when the label reads
            // no number.
            tosu_ = partner;
            if (both == "-" || both == "--") {
                entries.push_back({{a, partner, 0}, std::string(odds::kScratched),
                                   std::string(odds::kScratched)});
            } else {
                // A wide entry holds both bounds: one of them alone is a
                // cell cut short.
                if (Trimmed(s->lower).empty() || Trimmed(s->upper).empty())
                    detail = "組番 " + std::to_string(a) + "-" + std::to_string(partner) +
                             " のオッズが片方しかありません";
                entries.push_back({{a, partner, 0}, Trimmed(s->lower), Trimmed(s->upper)});
            }
        }
    // While any pair lacks a bound the line is not saved, and only the last such pair is named.
    if (!detail.empty())
        return Result(ReadStatus::Incomplete, OddsStem(target, header_) + ".wide", detail);
    return SavePairs(OddsKind::Wide, target, header_, tosu_, entries);
}

ReadResult GetTan2::Get_Tan2(const web::Document& page, const OddsTarget& target) {
    tosu_ = 0;
    if (auto failed = ReadOddsPage(page, OddsKind::Tan2, target, header_)) return *failed;
    // Two blocks: first horses 1 to 8 in row groups from 1, first horses 9
    // to 16 in row groups from 17; a heading cell spanning two columns names
    // the first horse of its column and so the block.
    SlotGrid slots;
    // The group count is shared by all the tables and is reset only at a table with the exacta
    // title, so a following table without that title continues the count.
    int group = 0;
    for (const web::Element& table : TablesOfClass(page, "tbl_01 tbl_01_odds")) {
        if (TitleContains(table, "馬番連勝単式オッズ")) group = 0;
        WalkMatrix(table, group, [&](const web::Element& cell, const std::string& t, int& n, int& g) {
            // A heading number 1 to 8 sends the following rows to the first block and 9 to 16 to
            // the second, so the two blocks never share slots.
            if (cell.ColSpan() == "2") {
                const int first = Number(t);
                if (first >= 1 && first <= 8) g = 0;
                if (first >= 9 && first <= 16) g = 16;
            }
            const std::string cls = cell.ClassName();
            if (cls == "kaime_color right") slots.Label(++n, g, t);
            if (StartsWith(cls, "odds_")) slots.Odds(n, g, t);
            if (RedDash(cell)) slots.Odds(n, g, "-");
        });
    }
    std::vector<PageEntry> entries;
    for (int part = 0; part < 2; ++part)
        for (int a = 1; a <= 8; ++a)
            for (int k = 1; k <= 16; ++k) {
                // Block `part` shifts the groups by 16 and the first horse by 8: part 1, a = 3, k
                // = 5 is slot (3, 21), first horse 11; the second horse still comes from the
                // label.
                const Slot* s = slots.Find(a, k + 16 * part);
                if (!s || Trimmed(s->odds).empty()) continue;
                const int partner = Number(s->label);
                entries.push_back({{a + 8 * part, partner, 0}, Kept(Trimmed(s->odds)), {}});
                // The head count is the highest second horse seen, because in an exacta every
                // horse is the second of some pair.
                tosu_ = std::max(tosu_, partner);
            }
    return SavePairs(OddsKind::Tan2, target, header_, tosu_, entries);
}

}  // namespace collector
