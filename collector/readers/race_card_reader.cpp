/*
 * Reads a race card page into a DenCard and writes it as the race's .den file. Get_Den reads the
 * header cells by position and turns venue, race and date into the keys that name the file. It
 * parses the course, conditions and race name for surface, distance, start time, breed, weight
 * rule, meeting number, class and grade. It then walks the entry table cell by cell from each
 * horse-number cell. Brackets are not taken from the page but set by DenBracket from the head
 * count, which Tosu reports only after a successful write.
 */
#include "collector/readers/race_card_reader.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "collector/readers/odds_page.h"
#include "collector/readers/page_text.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/schedule/grade.h"

namespace collector {

using namespace page;

// With a = n / 8, the n % 8 top brackets hold a + 1 horses and the others a each. For n = 10, a =
// 1: horses 1 to 6 get brackets 1 to 6, horses 7 and 8 get 8 - (10 - h) / 2 = 7, and horses 9 and
// 10 get 8. Up to 8 runners the bracket is the horse number.
int DenBracket(int h, int n) {
    if (n <= 8) return h;
    const int a = n / 8;
    if ((8 - n % 8) * a < h) return 8 - (n - h) / (a + 1);
    return (h - 1) / a + 1;
}

namespace {

std::string digits(int value, int width) {
    char buf[16];
    // digits(12, 3) gives "012", and digits(1400, 4) gives "1400".
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// The non-empty parts of a text joined by single blanks.
std::string Normalised(const std::vector<std::string>& parts) {
    // Drops the empty parts that SplitBlanks keeps, so a double blank becomes a single one.
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

// The header cells of the card: venue, date, race, name, conditions,
// course, runners (positions 0, 1, 4, 5, 7, 8, 9). Cells holding a
// selection list are not counted.
struct CardHeader {
    std::string venue, date, race, name, conditions, course, runners;
};

CardHeader ReadHeader(const web::Document& page) {
    CardHeader h;
    bool done = false;
    for (const web::Element& table : TablesOfClass(page, "tbl_01 tbl_01_sub")) {
        // `done` stops the search once position 9 is read. Because j restarts at 0 in each table,
        // a table that ends earlier lets the next table's cells fill the positions again from the
        // venue on.
        if (done) break;
        int j = 0;
        for (const web::Element& td : table.ByTag("td")) {
            // A cell holding a selection list, found by a lower-case check of its HTML, takes no
            // position.
            if (Contains(Lower(td.InnerHtml()), "<option value=")) continue;
            const std::string t = Text(td);
            switch (j) {
                case 0: h.venue = t; break;
                case 1: h.date = t; break;
                case 4: h.race = t; break;
                case 5: h.name = t; break;
                case 7: h.conditions = t; break;
                case 8: h.course = t; break;
                case 9: h.runners = t; break;
                default: break;
            }
            if (j == 9) {
                done = true;
                break;
            }
            ++j;
        }
    }
    return h;
}

const std::vector<std::string>& GradeWords() {
    // Searched in this order on the upper-cased half-width name; the first word found anywhere in
    // it becomes the grade.
    static const std::vector<std::string> words = {
        "G1", "G2", "G3", "S1",   "S2",   "S3",   "J1",  "J2",  "J3",  "JPN1", "JPN2",
        "JPN3", "BG1", "BG2", "BG3", "H1", "H2", "H3", "SP1", "SP2", "SP3", "重賞"};
    return words;
}

}  // namespace

ReadResult GetDen::Get_Den(const web::Document& page, const std::string& oddsFolder) {
    // The card is cleared first, so a failed read keeps nothing from an earlier page.
    card_ = records::DenCard{};
    const CardHeader head = ReadHeader(page);
    records::DenCard& c = card_;
    c.Baba = Trimmed(受渡::Sjis_PadRight(head.venue, 6));
    // "5R" gives 5 and then "05"; a race of 0 or above 99, like an empty venue or a date that does
    // not parse, makes the page count as no race card.
    c.Race = RaceText(Number(head.race));
    c.Date = Yyyymmdd(head.date);
    if (c.Baba.empty() || c.Race.empty() || c.Date.empty()) {
        // Without the header table the page is plainly not a card; otherwise the message lists the
        // empty fields joined by "・", for example "場名・日付".
        if (TablesOfClass(page, "tbl_01 tbl_01_sub").empty())
            return Result(ReadStatus::NotThePage, {},
                          "出馬表の見出しの表 tbl_01 tbl_01_sub がありません");
        std::string missing;
        for (const auto& [empty, what] :
             {std::pair{c.Baba.empty(), "場名"}, std::pair{c.Date.empty(), "日付"},
              std::pair{c.Race.empty(), "レース"}})
            if (empty) missing += (missing.empty() ? "" : "・") + std::string(what);
        return Result(ReadStatus::NotThePage, {}, "出馬表の見出しに" + missing + "がありません");
    }
    // The file is named from the meeting key of venue and date plus the race number, below the
    // odds folder.
    const std::string stem =
        race::RaceStem(oddsFolder, race::RaceName(race::MeetingKey(c.Baba, c.Date), Number(c.Race)));
    const std::string file = stem + ".den";

    // Course: "ダ1400m 右 発走時刻 10:30" in half-width characters.
    c.Turf = "ダ";
    std::string courseText, lastLabel;
    for (const std::string& part : SplitBlanks(受渡::Narrow(head.course))) {
        // The time check runs before lastLabel is updated, so the label part itself is never taken
        // as a time. A later "締切時刻" label also stops the parts after it from being read as the
        // start time.
        if (Contains(lastLabel, "発走時刻") && Contains(part, ":"))
            c.Start = 受渡::Sjis_PadRight(part, 5);
        if (Contains(part, "発走時刻") || Contains(part, "締切時刻")) lastLabel = part;
        // Dirt is set above as the default, and any part holding "芝" turns it to turf.
        if (Contains(part, "芝")) c.Turf = "芝";
        // Any part with "m" is read as the distance, and the last one wins. "ダ1400m" is cut after
        // the surface letter and before "m", giving Kyori "1400".
        if (Contains(part, "m")) {
            // The digits between the surface letter and "m".
            std::string d = part;
            for (std::string_view surface : {"芝", "ﾀﾞ", "ダ"})
                if (Contains(d, surface)) {
                    d = After(d, surface);
                    break;
                }
            c.Kyori = digits(Number(Before(d, "m")), 4);
            courseText = part;
        }
    }

    // Conditions: "サラ系 3歳以上 別定".
    const std::vector<std::string> conditionParts = SplitBlanks(head.conditions);
    // For breed and weight rule, the last part that holds one of the words wins.
    for (const std::string& part : conditionParts) {
        for (std::string_view breed : {"サラ系", "アラ系"})
            if (Contains(part, breed)) c.Sara = breed;
        for (std::string_view rule : {"ハンデ", "別定", "定量", "馬齢"})
            if (Contains(part, rule)) c.Futan = rule;
    }
    const std::string conditions = Normalised(conditionParts);

    // Race name: "第12回 東京記念 (S2)".
    const std::vector<std::string> nameParts = SplitBlanks(head.name);
    // "第12回" gives Kai "012".
    for (const std::string& part : nameParts)
        if (Contains(part, "第") && Contains(part, "回"))
            c.Kai = digits(Number(Before(After(part, "第"), "回")), 3);
    const std::string name = Normalised(nameParts);

    std::string title = name;
    // The title takes the conditions and then the course text, each only while the result's
    // Sjis_Len stays at most 100; the course may be added even when the conditions did not fit.
    if (!conditions.empty() && 受渡::Sjis_Len(name + " " + conditions) < 101)
        title = name + " " + conditions;
    if (!courseText.empty() && 受渡::Sjis_Len(title + " " + courseText) <= 100)
        title += " " + courseText;
    c.Hondai = title;

    const std::string upper = 受渡::NarrowUpper(head.name);
    const std::vector<std::string>& classes = schedule::ClassWords();
    // Joken is the first blank-separated part of the upper-cased half-width name that equals a
    // whole class word from the schedule.
    for (const std::string& part : SplitBlanks(upper))
        if (std::find(classes.begin(), classes.end(), part) != classes.end()) {
            c.Joken = part;
            break;
        }
    for (const std::string& g : GradeWords())
        if (Contains(upper, g)) {
            c.Grade = g;
            break;
        }

    // Entries: the last table titled "出 走 表". A cell holding nothing but
    // a horse number starts that horse's row.
    web::Element entryTable;
    // The loop keeps overwriting, so the last table with this title is the one read.
    for (const web::Element& table : page.ByTag("table"))
        if (TitleContains(table, "出 走 表")) entryTable = table;
    std::map<int, records::DenEntry> entries;
    int h = 0, counter = 0, n = 0;
    for (const web::Element& row : entryTable.Rows())
        for (const web::Element& cell : row.Cells()) {
            const std::string html = cell.InnerHtml();
            double v = 0;
            // A cell starts a horse only when its trimmed HTML is a whole number from 1 to 16 with
            // no full-width "＋". The counter reset makes that cell Uma and the next seven cells
            // the other columns.
            if (!Contains(html, "＋") && IsNumber(html, v) && v >= 1 && v <= 16 &&
                v == static_cast<int>(v)) {
                h = static_cast<int>(v);
                counter = 0;
            }
            // Cells before the first horse number belong to no horse.
            if (h == 0) continue;
            const std::string t = Text(cell);
            records::DenEntry& e = entries[h];
            switch (counter) {
                case 0: e.Uma = t; break;
                case 1: e.Bamei = 受渡::Narrow(t); break;
                case 2: e.Age = t; break;
                case 3: e.Juryo = t; break;
                case 4: e.Kisi = t; break;
                case 5: e.Batai = t; break;
                case 6: e.Zogen = t; break;
                case 7: e.Column7 = t; break;
                default: break;
            }
            ++counter;
            // n is the last horse number met, not the largest.
            n = h;
        }
    // A default element tests false, which tells a missing table apart from a table without horse
    // rows.
    if (n == 0)
        return Result(
            ReadStatus::Incomplete, file,
            entryTable ? "表「出 走 表」に馬番の行がありません" : "表「出 走 表」がありません");
    // The header counts the runners: a table that ends before them is a
    // page cut short.
    if (const int runners = Number(head.runners); Contains(head.runners, "頭") && runners > n)
        return Result(ReadStatus::Incomplete, file,
                      std::to_string(runners) + "頭のうち " + std::to_string(n) + "頭まで");
    // At this point a header count such as "12頭" is not larger than n; with only 10 horses read it
    // has already returned "12頭のうち 10頭まで".
    c.Tosu = std::to_string(n);
    for (int i = 1; i <= n; ++i) {
        // Horse numbers the table skipped get an empty entry, so the card has exactly n entries,
        // each with its bracket from DenBracket.
        records::DenEntry e = entries.count(i) ? entries[i] : records::DenEntry{};
        e.Wak = std::to_string(DenBracket(i, n));
        c.entries.push_back(e);
    }
    // WriteDen is not tried when the year folder cannot be made; either failure reports
    // WriteFailed with the file name.
    if (!EnsureYearFolder(oddsFolder, stem) || !records::WriteDen(stem, records::DenLine(c)))
        return Result(ReadStatus::WriteFailed, file);
    // The head count is kept only after a successful write.
    tosu_ = n;
    return Result(ReadStatus::Saved, file);
}

}  // namespace collector
