#pragma once
// Odds conditions on bets: the current odds of every row from the odds files
// the collector saves, popularity ranks turned into concrete numbers, rows
// outside their bet type's odds range marked not to be sent ("×"), and rows
// whose odds are older than 30 minutes before post held back ("△").
//
// `BetOdds::Ninki_Odds` is the full lookup (the content check and the
// scheduler run it before sending); `BETオッズ::Odds_Fill` only writes the
// current odds into the rows that name their numbers (the options menu
// "オッズ取込", and `Bet_Total` with "BetOdds" on).
//
// One pass over the list loads each odds file of a race at most once,
// however the rows are ordered; the readers live for that pass only, so
// the next pass sees what the collector has appended since.
#include <array>
#include <string>
#include <string_view>

#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_edit.h"
#include "navigator/bets/bet_list.h"
#include "navigator/bets/decimal.h"

namespace schedule {
class MeetingSchedule;
}
namespace 設定 {
struct Settings;
}

namespace bets {

// The conditions of the lookup, as the settings hold them.
struct OddsConditions {
    std::string oddsFolder;  // "OdzDir", with its trailing separator
    // Time key ("hhmm") of the snapshot to use: "OdzGetTime" when
    // "OdzGetCheck" is on; "" for the newest snapshot.
    std::string time;
    // "NewOdds": odds taken earlier than 30 minutes before post hold the
    // row back ("△").
    bool newOdds = false;
    // Odds range of each bet type, settings order 1..9 at index 0..8
    // ("OddsSiki", "OddsMin", "OddsMax"); both ends belong to the range.
    struct Range {
        bool on = false;
        Decimal min{1, 0};
        Decimal max{9999999, 1};
    };
    std::array<Range, 9> ranges{};
};

// The conditions of the settings record.
OddsConditions OddsConditionsOf(const 設定::Settings& settings);

// An odds bound held by the settings as a number, as the exact decimal
// it was written as (2.3 stays 2.3, not the nearest binary fraction).
Decimal BoundDecimal(double bound);

// Whether odds text `odds` lies in the range (both ends included); exact
// decimal comparison, so odds 3.0 and a bound 3 are equal. A text without
// a number (scratched "ﾄﾘｹｼ") reads as 0 and lies below every range.
bool InRange(std::string_view odds, const OddsConditions::Range& range);

// A method text left by an earlier lookup that turned ranks into numbers:
// "N03", "T01-02", "L01", "H02-05-07".
bool IsTranslatedMethod(std::string_view method);

// The meeting (1..Count) of a row's venue text, 0 when there is none. A
// meeting of the first meeting's date matches its plain venue name; a
// meeting of another date (the next day's races sold the day before)
// matches the venue name followed by "（前日）". The last match wins.
int MeetingOfVenue(const schedule::MeetingSchedule& schedule, std::string_view venueText);

struct OddsLookupResult {
    int rows = 0;   // rows looked at
    int loads = 0;  // odds files loaded (at most one per race and kind)
    // Status-bar panel 1 when the lookup stopped on an unexpected error
    // ("Betodds " with the row); "" otherwise.
    std::string panel1;
};

class BetOdds {
  public:
    // The schedule must outlive the object.
    BetOdds(const schedule::MeetingSchedule& schedule, OddsConditions conditions);

    // The full lookup over the rows whose send mark is empty, in list
    // order. Nothing without meetings or rows. Per row:
    // - column 14 gets the meeting key of the row's meeting;
    // - a row that names its numbers (method empty, "馬番別", or already
    //   translated) gets the current odds of its combination in column 6
    //   when the race's odds were found and its numbers lie within the
    //   runners; otherwise its odds stay;
    // - "人気別": the combination at that popularity rank of the bet type
    //   replaces the rank, with its odds, and the method becomes "N" and the
    //   rank ("N03"); a rank beyond the combinations, or missing odds: "×";
    // - "単勝別", "複勝L別", "複勝H別": each rank becomes the horse (bracket
    //   for 枠複 and 枠単) at that rank of the win, place-low or place-high
    //   order, the odds those of the resulting combination, the method "T",
    //   "L" or "H" and the ranks ("T01-02"); a rank beyond the runners: "×";
    // - then the odds range of the bet type: odds outside it, or no odds
    //   with the range on, give "×";
    // - then, with "NewOdds" on, a row with a time (column 10) whose
    //   snapshot was taken earlier than its race's post time − 30 minutes
    //   gets "△".
    // A row marked "×" by this lookup keeps that mark.
    OddsLookupResult Ninki_Odds(BetList& list) const;

  private:
    const schedule::MeetingSchedule& schedule_;
    OddsConditions conditions_;
};

// What the content check takes from here: the full lookup as `oddsLookup`,
// "BetOdds" and the plain fill as `oddsFill` (for Bet_Total). The schedule
// must outlive the steps; `results` is left to the caller.
BET編集::CheckSteps OddsCheckSteps(const schedule::MeetingSchedule& schedule,
                                   const 設定::Settings& settings);

// The two lookups as list steps (for CheckSteps and Bet_Total). The
// schedule must outlive them. `panel1`, when given, receives the lookup's
// status-bar text.
ListStep NinkiOddsStep(const schedule::MeetingSchedule& schedule, OddsConditions conditions,
                       std::string* panel1 = nullptr);
ListStep OddsFillStep(const schedule::MeetingSchedule& schedule, OddsConditions conditions);

}  // namespace bets

namespace BETオッズ {

// Writes the current odds of their combination into column 6 of every row
// with a venue whose method is empty, "馬番別" or already translated,
// whatever its send mark; rows whose race's odds file is missing keep
// their odds. No mark changes. Nothing without meetings or rows.
bets::OddsLookupResult Odds_Fill(bets::BetList& list, const schedule::MeetingSchedule& schedule,
                                 const bets::OddsConditions& conditions);

}  // namespace BETオッズ
