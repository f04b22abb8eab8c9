#pragma once
// What the seven odds readers share: the header of every odds page (venue,
// race, time stamp), the check that the page is the kind the reader reads,
// and where the snapshot goes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/readers/read_result.h"
#include "shared/records/odds_format.h"
#include "webclient/document/document.h"

namespace collector {

// Where and how the odds readers save: the same for every race of a meeting.
struct OddsTarget {
    std::string oddsFolder;        // the odds folder, with its separator
    std::string date;              // the meeting date yyyymmdd
    std::string previousDayClose;  // "hh:mm": the meeting model's closing time
                                   // of previous-day sales
    bool keepHistory = true;       // false with "最新オッズのみ保存"
};

// The header of an odds page.
struct OddsHeader {
    std::string Baba;          // venue, trimmed (cut to its 6 bytes)
    int Race = 0;              // race number
    bool PreviousDay = false;  // a previous-day page ("（前日）" or "(mm/dd)")
    std::string OddsTime;      // the snapshot's time stamp, "" when none shown
};

// Venue and race from the selected options of "PLACE" and "Race"; false
// when either is missing or empty.
bool ReadOddsHeader(const web::Document& page, OddsHeader& header);
// Why ReadOddsHeader found no venue or race on the page: which selection
// list is missing or shows nothing usable.
std::string OddsHeaderProblem(const web::Document& page, const OddsHeader& header);
// The time stamp of one page: the last B of the "tbl_01 tbl_01_sub" tables
// that reads "最終オッズ" or "…現在"; previous-day pages get "前日 " and the
// time ("最終オッズ": the closing time of previous-day sales). "" when none.
std::string OddsTimeOf(const web::Document& page, bool previousDay,
                       std::string_view previousDayClose);
// Why a page has no time stamp: no time table, or none of its B elements
// reads "…現在" or "最終オッズ".
std::string OddsTimeProblem(const web::Document& page);
// The page's bet-type selector "SHIKILINK" shows another kind than `pageCode`
// (1 win/place, 3 bracket, 5 quinella, 6 exacta, 7 wide, 8 trio, 9 trifecta).
// A page without the selector is not taken for another kind.
bool ShowsOtherKind(const web::Document& page, int pageCode);

// The service's page code of an odds kind (the "KINDINFOR" value).
int PageCode(odds::OddsKind kind);

// Reads the header of an odds page of `kind` with its time stamp. On a page
// that cannot be saved (not the page, no time stamp) the result says why.
std::optional<ReadResult> ReadOddsPage(const web::Document& page, odds::OddsKind kind,
                                       const OddsTarget& target, OddsHeader& header);

// The race stem of an odds page: odds folder, year, venue + date + "S" + race.
std::string OddsStem(const OddsTarget& target, const OddsHeader& header);
// Appends the line as the race's newest snapshot, provided it is whole
// (`OddsLine::Complete`); `detail` tells what is missing otherwise.
ReadResult SaveSnapshot(const OddsTarget& target, const OddsHeader& header,
                        const odds::OddsLine& line, std::string detail = {});

// One combination as a matrix page gives it, in the page's order.
struct PageEntry {
    odds::Combo combo;
    std::string odds;   // as shown; odds::kScratched for one not sold
    std::string upper;  // wide: the upper bound
};
// Puts the entries into entry table `table` of the line. False, with
// `detail`, when an entry is not a combination of the line's head count or
// the page did not give each combination exactly once.
bool FillEntries(odds::OddsLine& line, const std::vector<PageEntry>& entries, std::string& detail,
                 int table = 0);
// The combinations of `order` among `tosu` horses that `given` lacks, as a
// short text ("4-5 4-6 4-7 4-8 4-9 ほか 29 組"); "" when none is missing.
std::string MissingCombos(odds::ComboOrder order, int tosu, const std::vector<odds::Combo>& given);

// A page with a horse number beyond 16: no odds file has room for it.
ReadResult TooManyHorses(const OddsTarget& target, const OddsHeader& header, odds::OddsKind kind,
                         int horses);

// The year folder of a stem exists (created below an existing odds folder).
bool EnsureYearFolder(const std::string& oddsFolder, const std::string& stem);

}  // namespace collector
