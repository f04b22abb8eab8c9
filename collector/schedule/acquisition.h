#pragma once
// What a collection run fetches, race by race and kind by kind: the
// acquisition marks of a run, the kinds a race offers by its head count and
// the venue table, whether a saved file is final, and the time rule of race
// cards and results. The same rules give the collection state the paddock
// table shows ("取得状況").
//
// Information kinds k = 1 to 9: 1 ".tan" 単複, 2 ".wak" 枠連, 3 ".uma" 馬複,
// 4 ".tan2" 馬単, 5 ".wide" ワイド, 6 ".fuk3" 三連複, 7 ".tan3" 三連単,
// 8 ".den" 出馬表, 9 ".sei" 成績 (the order of the check boxes "Tan=" …
// "Sei="). Kind 0 of a race's marks stands for its odds of any bet type.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/schedule/paddock.h"
#include "shared/race/clock.h"
#include "shared/records/odds_format.h"
#include "shared/schedule/schedule.h"
#include "shared/schedule/venues.h"
#include "shared/settings/quorin_settings.h"

namespace collector {

inline constexpr int kInfoKinds = 9;
inline constexpr int kCardKind = 8, kResultKind = 9;
// Reader kinds: 1..9 the information kinds, 10 the payout list.
inline constexpr int kPayoutKind = 10;

// Index 1..9 = kind k; index 0 unused.
using KindSet = std::array<bool, 10>;

// The file extension of kind 1..9 (".tan" … ".sei"); "" otherwise.
std::string_view KindExt(int kind);
// The label of kind 1..9 in progress texts ("単勝複勝" … "成績").
std::string_view KindLabel(int kind);

// The odds file kind of kind 1..7; nothing for the others.
std::optional<odds::OddsKind> OddsKindOf(int kind);
// The code of kind 1..7 in the odds page's bet-type selector ("KINDINFOR":
// 1, 3, 5, 6, 7, 8, 9); 0 for the others.
int KindPageCode(int kind);

// The check boxes of kinds 1..9 from the settings ("Tan=" … "Sei=").
KindSet CheckedKinds(const 設定::QuorinSettings& settings);

// The kinds a race offers: none below 2 runners; 2 runners bracket, card
// and result; 3 runners win/place, quinella, exacta, card, result; 4 runners
// win/place and the kinds 3..9 switched on for the venue in the venue table;
// 5 to 8 runners all but the bracket; 9 or more all nine.
KindSet AvailableKinds(int headCount, std::string_view venue, const schedule::VenueTable& venues);

// A saved file of a kind and whether it is final: odds whose newest snapshot
// is final odds, a race card that shows horse weights, a result with a named
// row for every runner.
struct KindFile {
    bool exists = false;
    bool final = false;
};
KindFile ReadKindFile(const std::string& raceStem, int kind, int headCount);

// The stem of race r's files: the race's RaceStem below the odds folder.
std::string RaceStemOf(const std::string& oddsFolder, const schedule::Meeting& meeting, int race);
// The head count of a race in the meeting model (0 when unknown).
int HeadCount(const schedule::ScheduleRace& race);
// The post date-time of a race: the meeting date at its post time; false
// when the post time is no "hh:mm".
bool PostTimeOf(const schedule::Meeting& meeting, const schedule::ScheduleRace& race,
                clock_::TimePoint& post);

// The time rule of race cards and results. A saved card is fetched again
// only from 55 minutes before post (today's date at the post time); a
// result is first fetched once the post time has passed. Other kinds, a
// missing card and a saved result: always.
bool TimeRule(int kind, bool exists, const schedule::Meeting& meeting,
              const schedule::ScheduleRace& race, clock_::TimePoint now);

// The marks of a run: per meeting 13 × 10 texts, index r·10 + k for race r
// (0..12) and kind k (0..9); "○" = fetch. Race 0 holds the meeting-level
// marks: 0 odds, 8 race cards, 9 results.
inline constexpr std::string_view kMarked = "○";
class AcquisitionMarks {
  public:
    static constexpr int kRaces = 13, kPerRace = 10;

    // Empty marks for `meetings` meetings.
    void Reset(int meetings);
    // Forgets every mark (the end of a run).
    void Clear() { marks_.clear(); }
    int Meetings() const { return static_cast<int>(marks_.size()); }

    // Meeting 1..Meetings(), race 0..12, kind 0..9; "" out of range.
    const std::string& At(int meeting, int race, int kind) const;
    bool Marked(int meeting, int race, int kind) const { return At(meeting, race, kind) == kMarked; }
    void Mark(int meeting, int race, int kind);
    // The "○" marks of all meetings, races and kinds.
    int MarkedCount() const;

  private:
    std::vector<std::array<std::string, kRaces * kPerRace>> marks_;
};

// The run modes: 0 the checked information ("自動取得"), 1 odds not yet final
// ("未確定取得", decided as 0), 2 weights and results ("馬体重成績"), 3 the
// paddock table ("パドック手動取得"/"パドック自動取得"), 9 the races due in the
// per-race schedule of the timer.
enum RunMode { kModeChecked = 0, kModeNotFinal = 1, kModeCardResult = 2, kModePaddock = 3,
               kModeDue = 9 };

// What the main window tells the marking.
struct Choices {
    const schedule::MeetingSchedule* schedule = nullptr;
    const schedule::VenueTable* venues = nullptr;
    std::string oddsFolder;
    KindSet checked{};            // the check boxes of kinds 1..9
    std::vector<bool> meetings;   // meeting list: [0] "全馬場", [i] meeting i
    std::array<bool, 13> races{};  // race list: [0] "全Ｒ", [r] race r
    const PaddockTable* paddock = nullptr;  // mode 3
    int odzStart = 0;                       // mode 9: minutes before post
};

// Whether meeting i (1..) / race r is chosen in the lists.
bool MeetingChosen(const Choices& choices, int meeting);
bool RaceChosen(const Choices& choices, int race);

// Fills the marks of a run in `mode` at `now` (they start empty). False for
// a mode that is none of 0, 1, 2, 3, 9 (the marks stay empty).
bool Mark(int mode, const Choices& choices, clock_::TimePoint now, AcquisitionMarks& marks);

// "取得状況": the paddock table shows the state of every kind of every race
// with an odds address: "●" saved and final, "△" saved and not final, empty
// not saved, "×" not offered. A table counted by hand is first rebuilt for
// the schedule's meetings. `status` gets each meeting's chooser label while
// it is looked at, then "".
void ShowState(const Choices& choices, PaddockTable& table,
               const std::function<void(const std::string&)>& status = {});

}  // namespace collector
