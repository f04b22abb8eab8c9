/*
 * Reads a race's result page and a meeting's payout list and writes each file whole. Both readers
 * share PayTables: each payout table of class "border_none" bumps a counter that serves as the bet
 * type for the rows that follow, each such row becomes one slot, and whether the row held anything
 * is kept so BlankEmptySlots can clear the slots the line writer filled. GetSei saves only once
 * the result rows, the venue, race and date, and all nine payout tables are there. GetPay writes
 * every race line of the meeting and keeps a saved line for any race the page does not give in
 * full.
 */
#include "collector/readers/result_readers.h"

#include <array>
#include <map>

#include "collector/readers/odds_page.h"
#include "collector/readers/page_text.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/record_file.h"

namespace collector {

using namespace page;
using records::Payouts;
using records::PaySlot;

namespace {

// Payout tables per race; table numbers 1 to 9 double as the bet type t and as the index into
// PayTables::filled.
constexpr int kBetTypes = 9;

// One payout row: the horse number or combination in one cell, the amount
// ("1,230円") in another. Combinations read by bet type t: brackets and
// pairs "3-12", triples "3-5-12" or "3→12→5".
bool ReadPayRow(const web::Element& row, int t, PaySlot& slot) {
    // The row counts as filled if any cell gave a number, a combination or an amount; a row of
    // blank cells still becomes a slot, so slot positions follow row order.
    bool any = false;
    const web::Elements cells = row.Cells();
    for (size_t j = 0; j < cells.size(); ++j) {
        const std::string text = Text(cells[j]);
        // In the first two tables the horse or bracket number is the first cell; that cell is
        // never split as a combination, but it is still checked for an amount.
        if (t <= 2 && j == 0) {
            slot.first = Number(text);
            any = any || slot.first != 0;
        } else if (Contains(text, "-") || Contains(text, "→")) {
            // A cell with "→" splits on it even if it also holds "-". Example with t = 9 and
            // "3→12→5": first 3, rest "12→5", second 12, third 5.
            const std::string sep = Contains(text, "→") ? "→" : "-";
            // Tables 8 and 9 hold three numbers; tables 3 to 7 hold pairs, so "3-12" gives first 3
            // and second 12.
            if (t >= 8) {
                const std::string rest = After(text, sep);
                slot.first = Number(Before(text, sep));
                slot.second = Number(Before(rest, sep));
                slot.third = Number(After(rest, sep));
            } else {
                slot.first = Number(Before(text, sep));
                slot.second = Number(After(text, sep));
            }
            any = true;
        }
        if (EndsWith(text, "円")) {
            // Only the "円" suffix is cut: "1,230円" is stored as "1,230", with its comma.
            slot.amount = text.substr(0, text.size() - std::string("円").size());
            any = true;
        }
    }
    return any;
}

// The slots of each bet type as the tables gave them; a row with nothing
// in it is an empty slot.
struct PayTables {
    Payouts payouts;
    // Indexed by table number 1 to 9; element 0 is never used.
    std::array<std::vector<bool>, 10> filled;
    int tables = 0;  // payout tables seen (all nine make a whole list)

    void Row(const web::Element& row) {
        // Rows before the first payout table and after the ninth are dropped.
        if (tables < 1 || tables > kBetTypes) return;
        PaySlot slot;
        const bool any = ReadPayRow(row, tables, slot);
        payouts.slots[static_cast<size_t>(tables)].push_back(slot);
        filled[static_cast<size_t>(tables)].push_back(any);
    }
};

// Blanks the slots that hold nothing (a line writer fills every slot it is
// given).
void BlankEmptySlots(std::string& line, const records::PayBlock* blocks, const PayTables& p) {
    // Each block names its bet type, so blocks need not be in table order. Example with offset 100
    // and width 12: an empty slot 2 overwrites bytes 124 to 135 with spaces.
    for (int b = 0; b < kBetTypes; ++b) {
        const records::PayBlock& blk = blocks[b];
        const auto& filled = p.filled[static_cast<size_t>(blk.betType)];
        // Only slots the tables gave are checked; slots past the last row stay as the line writer
        // made them.
        for (int s = 0; s < blk.slots && s < static_cast<int>(filled.size()); ++s)
            if (!filled[static_cast<size_t>(s)])
                line.replace(static_cast<size_t>(blk.offset + s * blk.width),
                             static_cast<size_t>(blk.width), std::string(blk.width, ' '));
    }
}

// True when the first payout table has a first row and that row held something; GetSei treats
// anything else as payouts not yet out.
bool FirstTanFilled(const PayTables& p) {
    return !p.filled[1].empty() && p.filled[1][0];
}

}  // namespace

ReadResult GetSei::Get_Sei(const web::Document& page, const std::string& oddsFolder) {
    // Reset first so Sei() shows this page even when the call returns early.
    sei_ = records::SeiResult{};
    const web::Elements divs = page.ByTag("div");
    // The heading must appear somewhere on the page and, when the page has divs, in the first one.
    if (!Contains(page.OuterText(), "競走成績") ||
        (!divs.empty() && !Contains(divs.front().InnerText(), "競走成績")))
        return Result(ReadStatus::NotThePage, {}, "競走成績のページではありません");

    std::string label, conditions;
    int tosu = 0;
    for (const web::Element& div : divs) {
        const std::string cls = div.ClassName();
        if (cls == "wp_result_section2") {
            // Both searches cover the whole page, not only this div; the last matching span or
            // cell wins.
            for (const web::Element& span : page.ByTag("span"))
                if (span.ClassName() == "race_name1") label = Text(span);
            for (const web::Element& td : page.ByTag("td"))
                if (const std::string t = Text(td); Contains(t, "天候")) conditions = t;
        } else if (cls == "wp_result_section3") {
            // Rows are read only after the header row holding "タイム/着差"; the flag is set after the
            // row is handled, so the header row itself is never read as a result.
            bool rows = false;
            for (const web::Element& tr : div.ByTag("tr")) {
                if (rows) {
                    const web::Elements cells = tr.Cells();
                    records::SeiRow r;
                    // Only the first five cells count; a row with fewer leaves the other fields
                    // empty.
                    for (size_t j = 0; j < cells.size() && j < 5; ++j) {
                        const std::string t = Text(cells[j]);
                        switch (j) {
                            case 0:
                                // The first cell is kept only when it marks a scratch, exclusion
                                // or stop; placings are not stored.
                                if (Contains(t, "取消") || Contains(t, "除外") || Contains(t, "中止"))
                                    r.Ijo = t;
                                break;
                            case 1:
                                // A cell that gives no number leaves UmaNo empty; the head count
                                // is the highest number seen, including rows past the row cap.
                                r.UmaNo = std::to_string(Number(t));
                                if (Number(t) == 0) r.UmaNo.clear();
                                tosu = std::max(tosu, Number(t));
                                break;
                            case 2: r.Bamei = 受渡::Narrow(t); break;
                            case 3: r.Kisi = t; break;
                            case 4: r.Time = t; break;
                        }
                    }
                    // Rows beyond kRows are dropped.
                    if (sei_.rows.size() < static_cast<size_t>(records::sei::kRows))
                        sei_.rows.push_back(r);
                }
                for (const web::Element& cell : tr.Cells())
                    if (Text(cell) == "タイム/着差") rows = true;
            }
        } else if (cls == "wp_result_section4") {
            // Each refund note keeps the text after the full-width colon, up to kHenkanCount
            // notes.
            for (const web::Element& td : div.ByTag("td"))
                if (const std::string t = Text(td);
                    StartsWith(t, "返還対象") && Contains(t, "返還対象：") &&
                    sei_.payouts.Henkan.size() < static_cast<size_t>(records::kHenkanCount))
                    sei_.payouts.Henkan.push_back(After(t, "："));
        }
    }

    PayTables pay;
    for (const web::Element& table : page.ByTag("table")) {
        // The counter rises before the table's rows are read, so rows of the n-th "border_none"
        // table go to bet type n; rows of any other table go to the latest count.
        if (table.ClassName() == "border_none") ++pay.tables;
        for (const web::Element& row : table.Rows()) pay.Row(row);
    }
    // The refund notes are copied into the new payouts first, since the next line replaces the
    // whole payouts.
    pay.payouts.Henkan = sei_.payouts.Henkan;
    sei_.payouts = pay.payouts;

    for (const std::string& part : SplitBlanks(conditions)) {
        if (Contains(part, "年") && Contains(part, "月") && Contains(part, "日"))
            sei_.Date = Yyyymmdd(part);
        // Full-width "ｍ" is preferred: "1600ｍ" gives "1600".
        if (Contains(part, "ｍ") || Contains(part, "m"))
            sei_.Kyori = Contains(part, "ｍ") ? Before(part, "ｍ") : Before(part, "m");
        if (StartsWith(part, "天候：")) sei_.Tenko = After(part, "：");
        if (StartsWith(part, "馬場：")) sei_.BabaJotai = After(part, "：");
    }
    // The label is the venue, a space and "<n>R"; the venue is padded to 6 Shift-JIS bytes with
    // the space and then trimmed, and the number after the space becomes the race.
    if (EndsWith(label, "R") && Contains(label, " ")) {
        sei_.Baba = Trimmed(受渡::Sjis_PadRight(Before(label, " ") + " ", 6));
        sei_.Race = RaceText(Number(After(label, " ")));
    }
    // No numbered runner leaves Tosu empty rather than "0".
    sei_.Tosu = tosu > 0 ? std::to_string(tosu) : std::string();
    std::string stem;
    if (!sei_.Baba.empty() && !sei_.Race.empty() && !sei_.Date.empty())
        stem = race::RaceStem(oddsFolder, race::RaceName(race::MeetingKey(sei_.Baba, sei_.Date),
                                                         Number(sei_.Race)));
    // The file name is left empty when venue, race or date is missing, so the results below carry
    // no file.
    const std::string file = stem.empty() ? std::string() : stem + ".sei";

    // A result page before the result is out shows its heading only.
    if (sei_.rows.empty() || sei_.rows.front().UmaNo.empty())
        return Result(ReadStatus::NotYet, file, "着順がまだありません");
    // Reached only with result rows present, so a page that shows results but lacks venue, race or
    // date is reported with what is missing, joined by "、".
    if (stem.empty()) {
        std::string missing;
        if (sei_.Baba.empty() || sei_.Race.empty()) missing = "場名・レース（race_name1）";
        if (sei_.Date.empty())
            missing += (missing.empty() ? "" : "、") + std::string("日付（天候の欄）");
        return Result(ReadStatus::NotThePage, {}, "成績の" + missing + "がありません");
    }
    // Payouts count as out only when some payout table was seen and its first row held something;
    // fewer than nine tables is a partial list.
    if (pay.tables == 0 || !FirstTanFilled(pay))
        return Result(ReadStatus::NotYet, file, "払戻がまだありません");
    if (pay.tables < kBetTypes)
        return Result(ReadStatus::Incomplete, file,
                      "払戻の表が " + std::to_string(pay.tables) + " / 9");

    std::string line = records::SeiLine(sei_);
    // Rows that held nothing are blanked after the line is built, since the line writer fills
    // every slot.
    BlankEmptySlots(line, records::sei::kBlocks, pay);
    // The write is not tried when the year folder cannot be made.
    if (!EnsureYearFolder(oddsFolder, stem) || !records::WriteSei(stem, line))
        return Result(ReadStatus::WriteFailed, file);
    return Result(ReadStatus::Saved, file);
}

ReadResult GetPay::Get_Pay(const web::Document& page, const std::string& oddsFolder) {
    // Cleared first so Races() reflects only this page, even on an early return.
    races_.clear();
    std::string venue, date;
    bool heading = false;
    for (const web::Element& div : page.ByTag("div"))
        if (div.ClassName() == "table-01 wp_payout_section1") {
            heading = true;
            const std::string t = Text(div.First("p"));
            venue = Before(t, " ");
            if (Contains(t, "年") && Contains(t, "月") && Contains(t, "日"))
                date = Yyyymmdd(Trimmed(After(t, " ")));
            break;
        }
    // Padded to 6 Shift-JIS bytes and trimmed, as the venue is for the result page.
    venue = Trimmed(受渡::Sjis_PadRight(venue, 6));
    // The first problem found is named: no heading, then no venue, then no date.
    if (venue.empty() || date.empty())
        return Result(ReadStatus::NotThePage, {},
                      !heading
                          ? std::string("払戻一覧の見出し table-01 wp_payout_section1 がありません")
                      : venue.empty() ? std::string("払戻一覧の見出しに場名がありません")
                                      : std::string("払戻一覧の見出しに日付がありません"));
    const std::string meeting = race::MeetingFile(oddsFolder, race::MeetingKey(venue, date), "");
    const std::string file = meeting + ".pay";

    std::map<int, PayTables> races;
    int race = 0;
    for (const web::Element& tr : page.ByTag("tr")) {
        // A row with a "th" sets the race from the header's number; rows without one carry the
        // last race on.
        if (const web::Elements th = tr.ByTag("th"); !th.empty()) race = Number(Text(th.front()));
        // An out-of-range number skips every row until the next valid header.
        if (race < 1 || race > records::pay::kRaces) continue;
        PayTables& p = races[race];
        // A header row starts the race afresh, so a race listed twice keeps only its last listing.
        if (!tr.ByTag("th").empty()) p = PayTables{};
        for (const web::Element& table : tr.ByTag("table")) {
            const bool payTable = table.ClassName() == "border_none";
            if (payTable) ++p.tables;
            const web::Elements rows = table.Rows();
            for (size_t r = 0; r < rows.size(); ++r) {
                if (payTable) p.Row(rows[r]);
                for (const web::Element& cell : rows[r].Cells())
                    if (cell.ClassName() == "henkan" && r < static_cast<size_t>(records::kHenkanCount)) {
                        auto& notes = p.payouts.Henkan;
                        if (notes.size() <= r) notes.resize(r + 1);
                        notes[r] = Text(cell);
                    }
            }
        }
    }

    std::vector<std::string> lines;
    std::string cut;
    for (int r = 1; r <= records::pay::kRaces; ++r) {
        auto it = races.find(r);
        // Races the page showed without exactly nine payout tables are named in the detail.
        if (it != races.end() && it->second.tables != kBetTypes)
            cut += " " + std::to_string(r) + "R";
        if (it != races.end() && it->second.tables == kBetTypes) {
            std::string line = records::PayLine(venue, date, r, it->second.payouts);
            BlankEmptySlots(line, records::pay::kBlocks, it->second);
            lines.push_back(line);
            races_.push_back(r);
            continue;
        }
        // Not listed in full: what was saved before stays.
        std::optional<std::string> saved =
            records::ReadRecord(file, records::pay::kLineLength, r);
        if (saved && saved->size() == static_cast<size_t>(records::pay::kLineLength) &&
            Number(records::FieldBytes(*saved, records::pay::Race.offset,
                                       records::pay::Race.width)) == r)
            lines.push_back(*saved);
        else
            lines.push_back(records::PayLine(venue, date, 0, Payouts{}));
    }
    // All kRaces lines are written at once, so the file is replaced whole.
    if (!EnsureYearFolder(oddsFolder, meeting) || !records::WritePay(meeting, lines))
        return Result(ReadStatus::WriteFailed, file);
    return Result(ReadStatus::Saved, file,
                  std::to_string(races_.size()) + "レース" +
                      (cut.empty() ? std::string() : "（払戻の欠けたレース" + cut + " は前のまま）"));
}

}  // namespace collector
