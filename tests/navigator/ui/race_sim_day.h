#pragma once
// A race day of the stand-in service as the collector leaves it on disk:
// the meeting schedule, and for every race of today's meetings the odds of
// every kind sold at a few minutes before post and at post (final odds),
// the race card and, once run, the result with its payouts. Made with the
// service's own day model and the record writers, without a browser
// (sim/saved_day.h; these are its names of the tests).
#include <string>
#include <vector>

#include "shared/race/naming.h"
#include "shared/race/width.h"
#include "shared/records/odds_store.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "shared/schedule/ovatinfo.h"
#include "sim/day.h"
#include "sim/ledger.h"
#include "sim/odds.h"
#include "sim/saved_day.h"

namespace racesim {

using odds::Combo;
using odds::OddsKind;

// Two meetings of 2024-01-02 (or as many as asked), six races each (or as
// many), the first post at 10:30, every ten minutes.
inline sim::Day MakeDay(std::uint64_t seed = 11, int meetings = 2, int races = 6) {
    sim::DayPlan plan;
    plan.seed = seed;
    plan.date = {2024, 1, 2};
    plan.meetings = meetings;
    plan.nextDay = 0;
    plan.races = races;
    plan.start = 10 * 60 + 30;
    plan.interval = 10;
    return sim::MakeDay(plan);
}

// The minutes of the odds snapshots of a race: 45 and 20 minutes before
// post, and the final odds at post.
inline std::vector<int> SnapshotMinutes(const sim::Race& r) {
    return sim::SnapshotMinutes(r);
}

inline sim::Odds OddsAt(const sim::Day& day, const sim::Meeting& m, const sim::Race& r, int minute) {
    return sim::SavedOdds(day, m, r, minute);
}

// The text the files keep for an odds value.
inline std::string Kept(double v) {
    return sim::KeptOdds(v);
}

inline std::string OddsTime(const sim::Race& r, int minute) {
    return sim::SavedOddsTime(r, minute);
}

inline std::string OddsLine(const sim::Meeting& m, const sim::Race& r, const sim::Odds& o,
                            OddsKind kind, const std::string& time) {
    return sim::SavedOddsLine(m, r, o, kind, time);
}

inline records::DenCard Card(const sim::Meeting& m, const sim::Race& r) {
    return sim::SavedCard(m, r);
}

inline records::SeiResult Result(const sim::Meeting& m, const sim::Race& r) {
    return sim::SavedResult(m, r);
}

// The kinds of odds file a race has.
inline std::vector<OddsKind> Kinds(const sim::Race& r) {
    return sim::SavedKinds(r);
}

// Writes the day below `oddsFolder` and its schedule into `programFolder`.
// False when a file could not be written.
inline bool WriteDay(const sim::Day& day, const std::string& oddsFolder,
                     const std::string& programFolder) {
    return sim::SaveDay(day, oddsFolder, programFolder);
}

}  // namespace racesim
