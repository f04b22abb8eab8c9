/*
 * Reads the odds pages of the two triple bet types, one page for each first horse. WalkPages
 * checks the first page's header and kind, loads pages 2 to n through the `pages` callback, checks
 * each is of the same race and kind, and passes each to a per-kind reader that maps matrix cells
 * to (first, second, third) entries. BuildLine then fills an OddsLine with header, names and
 * entries, and SaveSnapshot writes it. Get_Tan3 also renews the meeting's ".den3" line, but only
 * once the trifecta line is complete.
 */
#include "collector/readers/triple_readers.h"

#include <optional>

#include "collector/readers/page_text.h"
#include "collector/readers/slots.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/odds_store.h"
#include "shared/records/race_card.h"

namespace collector {

using namespace page;
using odds::OddsKind;
using odds::OddsLine;

std::string HorsePageAddress(std::string_view betTypePage, int horse) {
    // Example: horse 7 gives the bet-type page address followed by "&UMANUM=7".
    return std::string(betTypePage) + "&UMANUM=" + std::to_string(horse);
}

namespace {

// "3号馬：スターボーイ": the name after the colon (half- or full-width).
bool IsHorseLink(std::string_view text) {
    // Either a half- or a full-width colon after "号馬" makes a horse link.
    return Contains(text, "号馬:") || Contains(text, "号馬：");
}
std::string NameOfLink(std::string_view text) {
    // The half-width colon is tried first.
    return Trimmed(Contains(text, "号馬:") ? After(text, ":") : After(text, "："));
}

// One horse page read: the text of its horse link ("" when it has none)
// and the entries of its matrix.
using ReadHorsePage = std::function<std::string(const web::Document&, int horse,
                                                std::vector<PageEntry>& entries)>;

struct Walk {
    OddsKind kind;
    const char* chooser;  // the name of the first-horse chooser's elements
    const char* label;    // of the progress text
};

struct Walked {
    // tosu comes from the chooser count, pages counts the pages read, stamp is the last non-empty
    // odds time, names holds horse i at i - 1, and entries gathers every page's entries.
    int tosu = 0;
    int pages = 0;
    std::string stamp;
    std::vector<std::string> names;
    std::vector<PageEntry> entries;
};

// Walks the pages of first horses 1 .. n (n: the chooser's elements less
// one). Every page must be one of the same race and bet type and, when it
// names its horse, of the horse asked for.
std::optional<ReadResult> WalkPages(const Walk& w, const web::Document& first,
                                    const OddsTarget& target, const HorsePage& pages,
                                    const Progress& progress, const ReadHorsePage& read,
                                    OddsHeader& header, Walked& out) {
    // The first page's header fixes the venue and race every later page is checked against.
    if (!ReadOddsHeader(first, header))
        return Result(ReadStatus::NotThePage, {}, OddsHeaderProblem(first, header));
    // The odds file name is carried by every result below, so the panel can show it even on
    // failure.
    const std::string file = OddsStem(target, header) + std::string(odds::Layout(w.kind).ext);
    const int code = PageCode(w.kind);
    if (ShowsOtherKind(first, code))
        return Result(ReadStatus::NotThePage, file,
                      "式別 " + SelectedText(first, "SHIKILINK") + " のページです");
    // The chooser has one more element than there are horses: 17 elements give a head count of 16.
    out.tosu = static_cast<int>(first.ByName(w.chooser).size()) - 1;
    if (out.tosu < 1) return Result(ReadStatus::NotThePage, file, "軸馬の選択がありません");
    if (out.tosu > odds::kMaxHorses) return TooManyHorses(target, header, w.kind, out.tosu);
    // Names start empty, so a page without a horse link leaves its horse unnamed.
    out.names.assign(static_cast<size_t>(out.tosu), std::string());

    const std::string venue6 = 受渡::Sjis_PadRight(header.Baba, 6);
    for (int i = 1; i <= out.tosu; ++i) {
        if (progress)
            progress(venue6 + " " + RaceText(header.Race) + "R " + w.label + " " +
                     std::to_string(i));
        web::Document loaded;
        if (i > 1) {
            // Without a `pages` callback the document stays unloaded, and the walk stops as
            // incomplete.
            loaded = pages ? pages(i) : web::Document();
            if (!loaded.Loaded())
                return Result(ReadStatus::Incomplete, file,
                              std::to_string(i) + "番の頁を読めませんでした");
        }
        const web::Document& doc = i == 1 ? first : loaded;
        OddsHeader h;
        // Later pages must give a header with the same venue and race as the first and must not
        // show another kind.
        if (i > 1 && (!ReadOddsHeader(doc, h) || h.Baba != header.Baba || h.Race != header.Race ||
                      ShowsOtherKind(doc, code)))
            return Result(ReadStatus::NotThePage, file,
                          std::to_string(i) + "番の頁が別のレース・式別です");
        // The reader appends to the shared entries and returns the page's horse link text, or an
        // empty string when it has none.
        const std::string link = read(doc, i, out.entries);
        if (!link.empty()) {
            // A link whose number is not the horse asked for means the page served is another
            // horse's.
            if (Number(link) != i)
                return Result(ReadStatus::NotThePage, file,
                              std::to_string(i) + "番の頁が " + Before(link, "号馬") +
                                  "番の頁です");
            out.names[static_cast<size_t>(i - 1)] = NameOfLink(link);
        }
        // The last page that gives an odds time wins; pages without one leave the stamp as it was.
        if (std::string t = OddsTimeOf(doc, header.PreviousDay, target.previousDayClose);
            !t.empty())
            out.stamp = t;
        ++out.pages;
    }
    // The stamp is stored even when empty, so the header reflects this walk either way.
    header.OddsTime = out.stamp;
    if (out.stamp.empty()) return Result(ReadStatus::NoTimeStamp, file, OddsTimeProblem(first));
    // No result means every page was read and the caller goes on to build the line.
    return std::nullopt;
}

// The line of a triple kind with header, names and entries; false with
// `detail` when the entries are not those of the head count.
bool BuildLine(OddsLine& line, const OddsHeader& header, const Walked& w, std::string& detail) {
    line.SetHeader(header.Baba, header.Race, header.OddsTime);
    for (int j = 1; j <= w.tosu; ++j) line.SetName(j, w.names[static_cast<size_t>(j - 1)]);
    // The header and names are set before the entries; an entries mismatch reports through
    // `detail`.
    return FillEntries(line, w.entries, detail);
}

std::string Kept(const std::string& odds) {
    // An unsold "-" is stored as the scratched mark; any other odds text is unchanged.
    return odds == "-" ? std::string(odds::kScratched) : odds;
}

}  // namespace

ReadResult GetFuk3::Get_Fuk3(const web::Document& firstPage, const OddsTarget& target,
                             const HorsePage& pages, const Progress& progress) {
    // Column k holds second horse k + 1 from the top; second horses from 10
    // on are folded below into column 18 - b, behind a heading cell.
    auto read = [](const web::Document& doc, int a, std::vector<PageEntry>& entries) {
        std::string link;
        for (const web::Element& table : doc.ByTag("table"))
            for (const web::Element& anchor : table.ByTag("a"))
                if (const std::string t = Text(anchor); IsHorseLink(t)) {
                    link = t;
                    break;
                }
        SlotGrid slots;
        for (const web::Element& table : TablesOfClass(doc, "tbl_01 tbl_01_odds")) {
            if (!TitleContains(table, "三連勝複式オッズ")) continue;
            int group = 0;
            WalkMatrix(table, group,
                       [&](const web::Element& cell, const std::string& t, int& c, int& g) {
                           // A label cell opens the next column and names its third horse; a
                           // two-column cell that is empty, or numbered above 8 in a group past 2,
                           // skips one column more.
                           const std::string cls = cell.ClassName();
                           if (cls == "kaime_color right") slots.Label(++c, g, t);
                           if (cell.ColSpan() == "2") {
                               if (t.empty()) ++c;
                               if (Number(t) > 8 && g > 2) ++c;
                           }
                           if (StartsWith(cls, "odds_")) slots.Odds(c, g, t);
                           if (RedDash(cell)) slots.Odds(c, g, "-");
                       });
        }
        // Example with first horse 1: k = 3, m = 5 reads slot (3, 3) as second horse 4; k = 10, m
        // = 12 reads the folded slot (7, 13) as second horse 11. Missing or blank slots give no
        // entry.
        for (int k = a; k <= 16; ++k)
            for (int m = k; m <= 17; ++m) {
                const Slot* s = k < 9 ? slots.Find(k, m - k + 1) : slots.Find(17 - k, m + 1);
                if (!s || Trimmed(s->odds).empty()) continue;
                entries.push_back({{a, k + 1, Number(s->label)}, Kept(Trimmed(s->odds)), {}});
            }
        return link;
    };
    Walked w;
    const auto failed = WalkPages({OddsKind::Fuk3, "sanrenLink1-1", "三連複"}, firstPage, target,
                                  pages, progress, read, header_, w);
    // Head count and pages read are kept even when the walk failed, so the panel can show how far
    // it got.
    tosu_ = w.tosu;
    pagesRead_ = w.pages;
    if (failed) return *failed;
    OddsLine line(OddsKind::Fuk3, tosu_);
    std::string detail;
    // A line whose entries do not match the head count is not saved.
    if (!BuildLine(line, header_, w, detail))
        return Result(ReadStatus::Incomplete, OddsStem(target, header_) + ".fuk3", detail);
    return SaveSnapshot(target, header_, line);
}

ReadResult GetTan3::Get_Tan3(const web::Document& firstPage, const OddsTarget& target,
                             const HorsePage& pages, const Progress& progress) {
    // Column c is second horse c (c + 1 from the first horse on), row g the
    // g-th third horse; the label cell names it.
    auto read = [](const web::Document& doc, int a, std::vector<PageEntry>& entries) {
        std::string link;
        // The horse link is the first anchor of the first element named "Odds".
        if (const web::Elements forms = doc.ByName("Odds"); !forms.empty())
            if (const web::Element anchor = forms.front().First("a"))
                if (const std::string t = Text(anchor); IsHorseLink(t)) link = t;
        SlotGrid slots;
        int group = 0;
        for (const web::Element& table : doc.ByTag("table")) {
            // A table titled as the trifecta matrix restarts the row count; the matrix tables
            // after it continue it.
            if (TitleContains(table, "三連勝単式オッズ")) group = 0;
            if (table.ClassName() != "tbl_01 tbl_01_odds") continue;
            WalkMatrix(table, group,
                       [&](const web::Element& cell, const std::string& t, int& c, int& g) {
                           const std::string cls = cell.ClassName();
                           if (cls == "kaime_color right") slots.Label(++c, g, t);
                           if (StartsWith(cls, "odds_")) slots.Odds(c, g, t);
                           if (RedDash(cell)) slots.Odds(c, g, "-");
                       });
        }
        // Second horses skip the first horse: with first horse 3, column 2 is horse 2 and column 3
        // is horse 4; the label of each slot gives the third horse.
        for (int c = 1; c <= 15; ++c)
            for (int g = 1; g <= 15; ++g) {
                const Slot* s = slots.Find(c, g);
                if (!s || Trimmed(s->odds).empty()) continue;
                entries.push_back(
                    {{a, c >= a ? c + 1 : c, Number(s->label)}, Kept(Trimmed(s->odds)), {}});
            }
        return link;
    };
    Walked w;
    // Cleared first, then set from the venue even if the walk fails, so the name shown matches
    // this page.
    den3_.clear();
    const auto failed = WalkPages({OddsKind::Tan3, "santanLink1-1", "三連勝単"}, firstPage, target,
                                  pages, progress, read, header_, w);
    tosu_ = w.tosu;
    pagesRead_ = w.pages;
    const std::string meeting =
        race::MeetingFile(target.oddsFolder, race::MeetingKey(header_.Baba, target.date), "");
    if (!header_.Baba.empty()) den3_ = meeting + ".den3";
    if (failed) return *failed;
    OddsLine line(OddsKind::Tan3, tosu_);
    std::string detail;
    if (!BuildLine(line, header_, w, detail))
        return Result(ReadStatus::Incomplete, OddsStem(target, header_) + ".tan3", detail);
    // An incomplete line is still saved as a snapshot, but the meeting's ".den3" is left alone.
    if (!line.Complete()) return SaveSnapshot(target, header_, line);

    // The race's line of the meeting's combination list, in the order of the
    // entries just built.
    std::vector<records::Triple> labels;
    // The combinations are listed in Trifecta order, position 1 to the count for this head count,
    // so the ".den3" line matches the order of the odds line.
    const int count = odds::ComboCount(odds::ComboOrder::Trifecta, tosu_);
    for (int p = 1; p <= count; ++p) {
        const odds::Combo k = odds::ComboAt(odds::ComboOrder::Trifecta, p, tosu_);
        labels.push_back({k.a, k.b, k.c});
    }
    const std::string den3Line =
        records::Den3Line(header_.Baba, header_.Race, header_.OddsTime, w.names, labels);
    const std::string stem = OddsStem(target, header_);
    const bool folder = EnsureYearFolder(target.oddsFolder, stem);
    // The ".den3" line is renewed only when the year folder exists.
    const bool den3 =
        folder && records::RenewDen3(meeting, header_.Race, den3Line);
    ReadResult r = SaveSnapshot(target, header_, line);
    // A saved snapshot with a failed ".den3" write reports the ".den3" file; a failed snapshot
    // returns its own result.
    if (r.Saved() && !den3) return Result(ReadStatus::WriteFailed, den3_);
    return r;
}

}  // namespace collector
