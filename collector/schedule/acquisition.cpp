/*
 * Maps information kinds 1..9 to a file extension, a label, an odds kind and a page code. It also
 * decides which kinds a race offers and whether a saved file is final. Mark resets the marks and
 * walks the chosen meetings and the races that have an odds address. For each offered kind it
 * applies the rule of the mode, then rolls the race marks up into meeting-level marks. ShowState
 * reads availability and finality the same way to fill the paddock table.
 */
#include "collector/schedule/acquisition.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "collector/readers/odds_page.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/odds_store.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"

namespace collector {

namespace {

// Both tables are indexed by kind, with an empty entry at 0, and are read only after validKind
// passes.
constexpr std::string_view kExts[] = {"",      ".tan",  ".wak",  ".uma", ".tan2",
                                      ".wide", ".fuk3", ".tan3", ".den", ".sei"};
constexpr std::string_view kLabels[] = {"",       "単勝複勝", "枠複枠単", "馬複",   "馬単",
                                        "ワイド", "三連複",   "三連単",   "出馬表", "成績"};

bool validKind(int kind) {
    return kind >= 1 && kind <= kInfoKinds;
}

int number(const std::string& text) {
    // Text that is not numeric gives 0.
    return std::atoi(text.c_str());
}

}  // namespace

std::string_view KindExt(int kind) {
    return validKind(kind) ? kExts[kind] : std::string_view();
}

std::string_view KindLabel(int kind) {
    return validKind(kind) ? kLabels[kind] : std::string_view();
}

std::optional<odds::OddsKind> OddsKindOf(int kind) {
    using odds::OddsKind;
    // The table is read at kind − 1, so kind 1 gives Tan and kind 7 gives Tan3; race cards and
    // results have no odds kind.
    constexpr OddsKind kinds[] = {OddsKind::Tan,  OddsKind::Wak,  OddsKind::Uma, OddsKind::Tan2,
                                  OddsKind::Wide, OddsKind::Fuk3, OddsKind::Tan3};
    if (kind < 1 || kind > 7) return std::nullopt;
    return kinds[kind - 1];
}

int KindPageCode(int kind) {
    const std::optional<odds::OddsKind> k = OddsKindOf(kind);
    return k ? PageCode(*k) : 0;
}

KindSet CheckedKinds(const 設定::QuorinSettings& settings) {
    KindSet k{};
    // The settings' Kinds array starts at 0 and KindSet at 1, so Kinds[0] sets k[1], and k[0]
    // stays false.
    for (int i = 1; i <= kInfoKinds; ++i) k[static_cast<size_t>(i)] = settings.Kinds[static_cast<size_t>(i - 1)] != 0;
    return k;
}

KindSet AvailableKinds(int n, std::string_view venue, const schedule::VenueTable& venues) {
    KindSet k{};
    auto on = [&](std::initializer_list<int> kinds) {
        for (int i : kinds) k[static_cast<size_t>(i)] = true;
    };
    // A head count below 2, including 0 for an unknown count, matches no branch and offers
    // nothing.
    if (n == 2) {
        on({2, 8, 9});
    } else if (n == 3) {
        on({1, 3, 4, 8, 9});
    } else if (n == 4) {
        // With 4 runners, win/place is always offered, and kinds 3..9 only where the venue table's
        // Fetch allows them for that venue.
        on({1});
        for (int i = 3; i <= kInfoKinds; ++i)
            if (venues.Fetch(venue, i)) on({i});
    } else if (n >= 5 && n <= 8) {
        on({1, 3, 4, 5, 6, 7, 8, 9});
    } else if (n >= 9) {
        on({1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    return k;
}

KindFile ReadKindFile(const std::string& stem, int kind, int headCount) {
    KindFile f;
    if (!validKind(kind)) return f;
    std::error_code ec;
    // The file is the stem plus the kind's extension, such as stem + ".den"; a filesystem error
    // counts as not existing.
    f.exists = std::filesystem::is_regular_file(stem + std::string(KindExt(kind)), ec);
    if (!f.exists) return f;
    if (kind == kCardKind) {
        records::DenRecord card;
        f.final = card.Load(stem) && card.Kakutei();
    } else if (kind == kResultKind) {
        records::pSei result;
        f.final = result.Pat_Sei(stem) && result.Kakutei(headCount);
    } else {
        const odds::Snapshot s = odds::ReadNewest(KindExt(kind), stem);
        // Odds are final only when the newest snapshot has both a file and a record, and that
        // record's Kakutei() returns 1.
        f.final = s.File && s.Record && s.Record->Kakutei() == 1;
    }
    return f;
}

std::string RaceStemOf(const std::string& oddsFolder, const schedule::Meeting& meeting, int race) {
    return race::RaceStem(oddsFolder, race::RaceName(meeting.Key(), race));
}

int HeadCount(const schedule::ScheduleRace& race) {
    return static_cast<int>(受渡::LeadingNumber(race.headCount));
}

bool PostTimeOf(const schedule::Meeting& meeting, const schedule::ScheduleRace& race,
                clock_::TimePoint& post) {
    // A negative value means the post time could not be read.
    const int minutes = schedule::MinutesOf(race.postTime);
    if (minutes < 0) return false;
    // The meeting's year, month and day texts are read with atoi: a post time of 930 minutes gives
    // 15:30 on that date.
    post = clock_::MakeLocal(number(meeting.year), number(meeting.month), number(meeting.day),
                             minutes / 60, minutes % 60);
    return true;
}

bool TimeRule(int kind, bool exists, const schedule::Meeting& meeting,
              const schedule::ScheduleRace& race, clock_::TimePoint now) {
    using std::chrono::minutes;
    // Both rules compare fixed-width "yyyymmddhhmm" texts with a strict >, so they first hold one
    // minute after the boundary minute.
    const std::string nowText = clock_::YyyymmddHhmm(now);
    if (kind == kCardKind && exists) {
        // From 55 minutes before post, the post time taken on today's date.
        const int post = schedule::MinutesOf(race.postTime);
        if (!race.HasTime() || post < 0) return false;
        const std::string today = clock_::Yyyymmdd(now);
        // The card rule uses today's date rather than the meeting date: for post 15:30 the window
        // opens after 14:35, so at 14:36 the card is fetched.
        const clock_::TimePoint from =
            clock_::MakeLocal(number(today.substr(0, 4)), number(today.substr(4, 2)),
                              number(today.substr(6, 2)), post / 60, post % 60) -
            minutes(55);
        return nowText > clock_::YyyymmddHhmm(from);
    }
    if (kind == kResultKind && !exists) {
        clock_::TimePoint post;
        if (!race.HasTime() || !PostTimeOf(meeting, race, post)) return false;
        // A missing result is first fetched in the minute after the post time on the meeting's
        // date.
        return nowText > clock_::YyyymmddHhmm(post);
    }
    return true;
}

// --- Marks -----------------------------------------------------------------

namespace {
// A static empty string lets At return a reference when its arguments are out of range.
const std::string kEmpty;
}

void AcquisitionMarks::Reset(int meetings) {
    // A negative count gives no meetings; each meeting gets 130 empty texts.
    marks_.assign(static_cast<size_t>(meetings > 0 ? meetings : 0), {});
}

const std::string& AcquisitionMarks::At(int meeting, int race, int kind) const {
    if (meeting < 1 || meeting > Meetings() || race < 0 || race >= kRaces || kind < 0 ||
        kind >= kPerRace)
        return kEmpty;
    // The flat index is race × 10 + kind: race 3, kind 7 is slot 37.
    return marks_[static_cast<size_t>(meeting - 1)][static_cast<size_t>(race * kPerRace + kind)];
}

void AcquisitionMarks::Mark(int meeting, int race, int kind) {
    if (meeting < 1 || meeting > Meetings() || race < 0 || race >= kRaces || kind < 0 ||
        kind >= kPerRace)
        return;
    // Out-of-range arguments are ignored without a mark.
    marks_[static_cast<size_t>(meeting - 1)][static_cast<size_t>(race * kPerRace + kind)] =
        std::string(kMarked);
}

int AcquisitionMarks::MarkedCount() const {
    int n = 0;
    for (const auto& m : marks_)
        for (const std::string& t : m) n += t == kMarked ? 1 : 0;
    return n;
}

bool MeetingChosen(const Choices& c, int meeting) {
    // Entry 0 chooses every meeting; a meeting beyond the vector's end counts as not chosen.
    auto flag = [&](size_t i) { return i < c.meetings.size() && c.meetings[i]; };
    return flag(0) || flag(static_cast<size_t>(meeting));
}

bool RaceChosen(const Choices& c, int race) {
    // Entry 0 chooses every race; a race outside 1..12 is chosen only through it.
    return c.races[0] || (race >= 1 && race <= 12 && c.races[static_cast<size_t>(race)]);
}

namespace {

// One race as the marking sees it.
struct RaceView {
    const schedule::Meeting* meeting;
    const schedule::ScheduleRace* race;
    std::string stem;
    int headCount;
    KindSet available;
};

bool Checked(const Choices& c, int kind) {
    return c.checked[static_cast<size_t>(kind)];
}

// Modes 0 and 1: a checked kind that is not saved yet, or saved but not
// final, by the time rule.
bool MarkChecked(const Choices& c, const RaceView& r, int k, clock_::TimePoint now) {
    if (!Checked(c, k)) return false;
    const KindFile f = ReadKindFile(r.stem, k, r.headCount);
    // A saved final file is never fetched again; otherwise the time rule decides.
    if (f.exists && f.final) return false;
    return TimeRule(k, f.exists, *r.meeting, *r.race, now);
}

// Mode 2 (and cards and results of mode 9): a saved card or result that is
// not final, by the time rule; a missing one only when its box is checked.
// `anyBox`: the paddock's "△" asks for the missing one whatever the box.
bool MarkNotFinal(const Choices& c, const RaceView& r, int k, clock_::TimePoint now,
                    bool anyBox) {
    const KindFile f = ReadKindFile(r.stem, k, r.headCount);
    // A saved file is refetched only while it is not final; a missing one is fetched only when its
    // box is checked, or when anyBox is set.
    if (f.exists) return !f.final && TimeRule(k, true, *r.meeting, *r.race, now);
    return (anyBox || Checked(c, k)) && TimeRule(k, false, *r.meeting, *r.race, now);
}

}  // namespace

bool Mark(int mode, const Choices& c, clock_::TimePoint now, AcquisitionMarks& marks) {
    const int meetings = c.schedule ? c.schedule->Count() : 0;
    // The marks are reset before the mode is checked, so even a refused mode leaves them empty.
    marks.Reset(meetings);
    if (mode != kModeChecked && mode != kModeNotFinal && mode != kModeCardResult &&
        mode != kModePaddock && mode != kModeDue)
        return false;
    // With no schedule or venue table, the call succeeds with empty marks.
    if (!c.schedule || !c.venues) return true;
    const schedule::VenueTable& venues = *c.venues;

    int last = meetings;
    // Paddock mode covers no more meetings than the paddock table holds; with no table it covers
    // none.
    if (mode == kModePaddock) last = std::min(meetings, c.paddock ? c.paddock->Meetings() : 0);
    for (int m = 1; m <= last; ++m) {
        const schedule::Meeting& meeting = c.schedule->At(m);
        // The meeting choice limits modes 0, 1 and 9 only; the race choice below limits only modes
        // 0 and 1.
        if ((mode == kModeChecked || mode == kModeNotFinal || mode == kModeDue) &&
            !MeetingChosen(c, m))
            continue;
        for (int r = 1; r <= 12; ++r) {
            const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
            // A race without an odds address is never marked.
            if (race.oddsUrl.empty()) continue;
            if ((mode == kModeChecked || mode == kModeNotFinal) && !RaceChosen(c, r)) continue;
            RaceView v{&meeting, &race, RaceStemOf(c.oddsFolder, meeting, r), HeadCount(race), {}};
            v.available = AvailableKinds(v.headCount, meeting.venue, venues);

            bool due = false;
            if (mode == kModeDue) {
                clock_::TimePoint post;
                if (race.HasTime() && PostTimeOf(meeting, race, post)) {
                    const clock_::TimePoint start = post - std::chrono::minutes(c.odzStart);
                    // A race is due in [post − odzStart, post): with post 15:30 and odzStart 10,
                    // from 15:20 up to 15:29.
                    due = now >= start && now < post;
                }
            }
            for (int k = 1; k <= kInfoKinds; ++k) {
                if (!v.available[static_cast<size_t>(k)]) continue;
                bool fetch = false;
                switch (mode) {
                    case kModeChecked:
                    case kModeNotFinal:
                        fetch = MarkChecked(c, v, k, now);
                        break;
                    case kModeCardResult:
                        // Mode 2 looks only at race cards and results, never at odds.
                        fetch = k >= kCardKind && MarkNotFinal(c, v, k, now, false);
                        break;
                    case kModePaddock: {
                        const std::string& cell = c.paddock->Cell(m, r, k);
                        // A cell equal to kCollect is always fetched; a cell equal to kNotFinal
                        // goes through MarkNotFinal with anyBox set; any other cell is not
                        // fetched.
                        if (cell == kCollect)
                            fetch = true;
                        else if (cell == kNotFinal)
                            fetch = MarkNotFinal(c, v, k, now, true);
                        break;
                    }
                    case kModeDue:
                        // In mode 9, race cards and results follow the mode-2 rule whether or not
                        // the race is due; odds kinds need a due race and a checked box, skip the
                        // time rule, and are fetched unless saved and final.
                        if (k >= kCardKind) {
                            fetch = MarkNotFinal(c, v, k, now, false);
                        } else if (due && Checked(c, k)) {
                            const KindFile f = ReadKindFile(v.stem, k, v.headCount);
                            fetch = !(f.exists && f.final);
                        }
                        break;
                    default:
                        break;
                }
                if (fetch) marks.Mark(m, r, k);
            }
        }
    }

    // Meeting-level marks: odds of any bet type, race cards, results.
    for (int m = 1; m <= meetings; ++m) {
        if (!marks.At(m, 0, 0).empty()) continue;
        for (int r = 1; r <= 12; ++r) {
            // Any odds kind 1..7 marked on race r also marks kind 0 of race r and of the meeting:
            // kind 3 on race 5 marks (m, 5, 0) and (m, 0, 0).
            for (int k = 1; k <= 7; ++k)
                if (marks.Marked(m, r, k)) {
                    marks.Mark(m, r, 0);
                    marks.Mark(m, 0, 0);
                }
            // Race cards and results roll up to kinds 8 and 9 of race 0.
            if (marks.Marked(m, r, kCardKind)) marks.Mark(m, 0, kCardKind);
            if (marks.Marked(m, r, kResultKind)) marks.Mark(m, 0, kResultKind);
        }
    }
    return true;
}

void ShowState(const Choices& c, PaddockTable& table,
               const std::function<void(const std::string&)>& status) {
    if (!c.schedule || !c.venues) return;
    // A table not built from the schedule is first rebuilt for the schedule's meeting count and
    // the checked kinds.
    if (!table.BySchedule()) table.Rebuild(c.schedule->Count(), c.checked, true);
    // Only meetings present in both the schedule and the table are filled.
    for (int m = 1; m <= c.schedule->Count() && m <= table.Meetings(); ++m) {
        const schedule::Meeting& meeting = c.schedule->At(m);
        if (status) status(MeetingChooserLabel(meeting));
        for (int r = 1; r <= 12; ++r) {
            const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
            if (race.oddsUrl.empty()) continue;
            const std::string stem = RaceStemOf(c.oddsFolder, meeting, r);
            const int n = HeadCount(race);
            const KindSet available = AvailableKinds(n, meeting.venue, *c.venues);
            for (int k = 1; k <= kInfoKinds; ++k) {
                if (!available[static_cast<size_t>(k)]) {
                    table.SetCell(m, r, k, kNotOffered);
                    continue;
                }
                const KindFile f = ReadKindFile(stem, k, n);
                // Missing files leave the cell empty; saved files show kFinal or kNotFinal
                // according to ReadKindFile.
                table.SetCell(m, r, k, !f.exists ? std::string_view() : f.final ? kFinal : kNotFinal);
            }
        }
    }
    // A final empty text follows the last meeting's label.
    if (status) status("");
}

}  // namespace collector
