/*
 * Reads an odds page in a fixed order: first the venue and race from the selection lists, then a
 * check that the page shows the expected kind, then the time stamp. ReadOddsPage returns nullopt
 * only when all three pass, leaving the header filled. After that, FillEntries places the parsed
 * entries into an OddsLine and checks their count. SaveSnapshot appends the line below the odds
 * folder, creating the year folder first. Every failure result carries the target file name when
 * it is known, plus a problem text for display.
 */
#include "collector/readers/odds_page.h"

#include "collector/readers/page_text.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/odds_store.h"

namespace collector {

using namespace page;

bool ReadOddsHeader(const web::Document& page, OddsHeader& h) {
    // The header is reset first, so a failed read never leaves values from an earlier page.
    h = OddsHeader{};
    std::string venue = SelectedText(page, "PLACE");
    // A "（前日）" suffix, or a "(" together with "/", marks a previous-day page. Everything from that
    // mark on is dropped from the venue name.
    if (Contains(venue, "（前日）")) {
        venue = Before(venue, "（前日）");
        h.PreviousDay = true;
    } else if (Contains(venue, "(") && Contains(venue, "/")) {
        venue = Before(venue, "(");
        h.PreviousDay = true;
    }
    h.Baba = Trimmed(受渡::Sjis_PadRight(venue, 6));
    h.Race = Number(SelectedText(page, "Race"));
    // The header is valid only with a non-empty venue and a positive race number.
    return !h.Baba.empty() && h.Race > 0;
}

std::string OddsHeaderProblem(const web::Document& page, const OddsHeader& header) {
    std::string problem;
    auto add = [&problem](const std::string& text) {
        // Problems are joined with "、", so both a venue problem and a race problem can be reported
        // together.
        problem += (problem.empty() ? "" : "、") + text;
    };
    auto list = [&page](const char* name) { return !page.ByName(name).empty(); };
    // The message tells apart a missing list from a list with nothing selected.
    if (header.Baba.empty())
        add(list("PLACE") ? "場名の選択 PLACE が空です" : "場名の選択 PLACE がありません");
    if (header.Race <= 0)
        add(!list("Race")
                ? std::string("レースの選択 Race がありません")
                : "レースの選択 Race「" + SelectedText(page, "Race") + "」が番号ではありません");
    return problem;
}

std::string OddsTimeProblem(const web::Document& page) {
    // This is called only after OddsTimeOf found no stamp. When the tables exist, the second
    // message applies.
    if (TablesOfClass(page, "tbl_01 tbl_01_sub").empty())
        return "時刻の表 tbl_01 tbl_01_sub がありません";
    return "時刻の表に「…現在」も「最終オッズ」もありません";
}

std::string OddsTimeOf(const web::Document& page, bool previousDay,
                       std::string_view previousDayClose) {
    std::string stamp;
    for (const web::Element& table : TablesOfClass(page, "tbl_01 tbl_01_sub"))
        for (const web::Element& b : table.ByTag("b")) {
            const std::string t = Text(b);
            // Every bold element is examined and the last match wins. Within one element, a
            // final-odds match is checked before "現在".
            if (Contains(t, odds::kFinalOdds))
                stamp = previousDay ? odds::PreviousDayOddsTime(previousDayClose)
                                    : std::string(odds::kFinalOdds);
            else if (Contains(t, "現在"))
                stamp = previousDay ? odds::PreviousDayOddsTime(Before(t, "現在")) : t;
        }
    return stamp;
}

bool ShowsOtherKind(const web::Document& page, int pageCode) {
    const web::Element form = page.Form("link");
    // Without the link form or its SHIKILINK field, the page is taken as the expected kind.
    if (!form || !form.Field("SHIKILINK")) return false;
    return Number(SelectedValue(page, "SHIKILINK")) != pageCode;
}

int PageCode(odds::OddsKind kind) {
    switch (kind) {
        case odds::OddsKind::Tan: return 1;
        case odds::OddsKind::Wak: return 3;
        case odds::OddsKind::Uma: return 5;
        case odds::OddsKind::Tan2: return 6;
        case odds::OddsKind::Wide: return 7;
        case odds::OddsKind::Fuk3: return 8;
        case odds::OddsKind::Tan3: return 9;
    }
    // A kind not listed here gives code 0.
    return 0;
}

std::optional<ReadResult> ReadOddsPage(const web::Document& page, odds::OddsKind kind,
                                       const OddsTarget& target, OddsHeader& header) {
    if (!ReadOddsHeader(page, header))
        return Result(ReadStatus::NotThePage, {}, OddsHeaderProblem(page, header));
    const std::string file =
        OddsStem(target, header) + std::string(odds::Layout(kind).ext);
    if (ShowsOtherKind(page, PageCode(kind)))
        return Result(ReadStatus::NotThePage, file,
                      "式別 " + SelectedText(page, "SHIKILINK") + " のページです");
    header.OddsTime = OddsTimeOf(page, header.PreviousDay, target.previousDayClose);
    if (header.OddsTime.empty())
        return Result(ReadStatus::NoTimeStamp, file, OddsTimeProblem(page));
    return std::nullopt;
}

std::string OddsStem(const OddsTarget& target, const OddsHeader& header) {
    return race::RaceStem(target.oddsFolder,
                          race::RaceName(race::MeetingKey(header.Baba, target.date), header.Race));
}

bool FillEntries(odds::OddsLine& line, const std::vector<PageEntry>& entries, std::string& detail,
                 int table) {
    const odds::OddsLayout& layout = odds::Layout(line.kind());
    // The expected count depends on the table's order and the horse count; every combination must
    // appear exactly once.
    const long expected = odds::ComboCount(layout.tables[table].order, line.tosu());
    for (const PageEntry& e : entries)
        if (!line.SetOdds(e.combo, e.odds, e.upper, table)) {
            detail = "組番 " + odds::ComboText(e.combo) + " は " + std::to_string(line.tosu()) +
                     "頭のレースにありません";
            return false;
        }
    if (static_cast<long>(entries.size()) != expected) {
        std::vector<odds::Combo> given;
        for (const PageEntry& e : entries) given.push_back(e.combo);
        const std::string missing = MissingCombos(layout.tables[table].order, line.tosu(), given);
        detail = "組番 " + std::to_string(entries.size()) + " / " + std::to_string(expected) +
                 (missing.empty() ? "（重複があります）" : "（" + missing + " がありません）");
        return false;
    }
    return true;
}

std::string MissingCombos(odds::ComboOrder order, int tosu, const std::vector<odds::Combo>& given) {
    const int count = odds::ComboCount(order, tosu);
    // Positions run from 1 to count, so slot 0 stays unused. Combinations whose position is 0 or
    // less are ignored.
    std::vector<bool> seen(static_cast<size_t>(count) + 1, false);
    for (const odds::Combo& c : given)
        if (const int p = odds::Position(order, c, tosu); p > 0)
            seen[static_cast<size_t>(p)] = true;
    constexpr int kShown = 5;
    std::string text;
    int missing = 0;
    for (int p = 1; p <= count; ++p) {
        if (seen[static_cast<size_t>(p)]) continue;
        if (++missing <= kShown)
            text += (text.empty() ? "" : " ") + odds::ComboText(odds::ComboAt(order, p, tosu));
    }
    // Only the first five gaps are listed. For example, 8 missing gives five combinations followed
    // by " ほか 3 組".
    if (missing > kShown) text += " ほか " + std::to_string(missing - kShown) + " 組";
    return text;
}

ReadResult TooManyHorses(const OddsTarget& target, const OddsHeader& header, odds::OddsKind kind,
                         int horses) {
    return Result(ReadStatus::NotThePage,
                  OddsStem(target, header) + std::string(odds::Layout(kind).ext),
                  "馬番 " + std::to_string(horses) + " は記録できません");
}

bool EnsureYearFolder(const std::string& oddsFolder, const std::string& stem) {
    const size_t sep = stem.rfind(race::kSep);
    // A stem without a separator needs no folder.
    if (sep == std::string::npos) return true;
    const std::string folder = stem.substr(0, sep + 1);
    if (Directory作成::IsFolder(folder)) return true;
    // The year folder is created only while the odds folder itself exists, so a missing odds
    // folder is never recreated here.
    return Directory作成::IsFolder(oddsFolder) && Directory作成::MakeFolderTree(folder);
}

ReadResult SaveSnapshot(const OddsTarget& target, const OddsHeader& header,
                        const odds::OddsLine& line, std::string detail) {
    const std::string stem = OddsStem(target, header);
    const std::string_view ext = odds::Layout(line.kind()).ext;
    const std::string file = stem + std::string(ext);
    if (!line.Complete())
        return Result(ReadStatus::Incomplete, file,
                      !detail.empty() ? std::move(detail)
                      : line.tosu() == 0 && line.kind() != odds::OddsKind::Wak
                          ? "オッズの表 tbl_01 tbl_01_odds に馬番がありません"
                          : "オッズの欠けた組番があります");
    if (!EnsureYearFolder(target.oddsFolder, stem) ||
        !odds::AppendSnapshot(ext, stem, line.Bytes(), target.keepHistory))
        return Result(ReadStatus::WriteFailed, file);
    return Result(ReadStatus::Saved, file);
}

}  // namespace collector
