#pragma once
// A race day of the stand-in service as the collector leaves it on disk:
// for every race of today's meetings the odds of every kind sold at a few
// minutes before post and at post (the final odds), the race card and the
// result with its payouts, the meetings' payout lists, and the meeting
// schedule. Made with the record writers, without a browser: for tests,
// benchmarks and sample days to replay.
#include <string>
#include <vector>

#include "shared/records/odds_format.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "sim/day.h"
#include "sim/odds.h"

namespace sim {

struct SavePlan {
    // Snapshots at these minutes before post, earliest first; then the
    // final odds at post.
    std::vector<int> before = {45, 20};
    // The meetings' payout lists (".pay") too.
    bool payLists = false;
};

// A day of `meetings` meetings of `races` races each on `date`, the first
// post at minute `start`, a race every `interval` minutes, without the
// next day's meetings.
DayPlan PlanOf(std::uint64_t seed, Date date, int meetings, int races, int start = 10 * 60 + 30,
               int interval = 15);

// The minutes of a race's snapshots.
std::vector<int> SnapshotMinutes(const Race& r, const SavePlan& plan = {});
// The odds shown at a minute (the final odds from post on).
Odds SavedOdds(const Day& day, const Meeting& m, const Race& r, int minute);
// The text the files keep for an odds value ("ﾄﾘｹｼ" for none).
std::string KeptOdds(double v);
// "10:30現在", or "最終オッズ" from post on.
std::string SavedOddsTime(const Race& r, int minute);
// The kinds of odds file a race has (.wak only where brackets are sold).
std::vector<odds::OddsKind> SavedKinds(const Race& r);
// One snapshot line of a kind.
std::string SavedOddsLine(const Meeting& m, const Race& r, const Odds& o, odds::OddsKind kind,
                          const std::string& time);
records::DenCard SavedCard(const Meeting& m, const Race& r);
records::SeiResult SavedResult(const Meeting& m, const Race& r);

// Writes the day below `oddsFolder` (with its trailing separator) and,
// when `programFolder` is not empty, the schedule "Ovatinfo.txt" there.
// False when a file could not be written.
bool SaveDay(const Day& day, const std::string& oddsFolder, const std::string& programFolder,
             const SavePlan& plan = {});
// The payout list of every meeting of the day.
bool SavePayLists(const Day& day, const std::string& oddsFolder);

}  // namespace sim
