#pragma once
// A recorded day played again: the race files the collector saved on that
// day are handed out into a folder of their own as the day's clock passes
// the moments they were saved, so that everything the navigator reads sees
// the day as it stood at that moment and nothing of its future.
//
// - race cards: from the start of the day (the collector reads them in the
//   morning); the meeting schedule ("Ovatinfo.txt") is made from them,
//   every race with its post time;
// - odds snapshots: at the minute of their time ("10:30現在" from 10:30 on),
//   the final odds at the post time, the day before's from the start; each
//   file grows in its recorded order;
// - results (".sei") and the races' lines of the payout lists (".pay"):
//   `resultDelay` minutes after post; the other lines of a payout list
//   stay blank until then.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shared/records/odds_format.h"
#include "shared/schedule/schedule.h"

namespace replay {

struct StageOptions {
    int resultDelay = 5;  // minutes after post
    // Only these odds kinds and venues are handed out (empty: all); the
    // race cards of every venue always are.
    std::set<odds::OddsKind> kinds;
    std::set<std::string> venues;
};

class DayStage {
  public:
    // Reads the day yyyymmdd of the recorded odds folder `recorded` (with
    // its year folders) and makes the stage in `work` (a fresh folder: its
    // "Odz/" is the odds folder, itself the program folder). False, with
    // the reason in `problem`, when the day has no race cards or the stage
    // cannot be written.
    bool Prepare(const std::string& recorded, const std::string& date, const std::string& work,
                 const StageOptions& options, std::string& problem);

    // Hands out everything saved up to and including the minute of the day.
    void ReleaseUpTo(int minute);
    // The minutes at which something is still to be handed out, earliest
    // first, and how much has been handed out so far.
    std::vector<int> ReleaseMinutes() const;
    size_t Released() const { return released_; }

    const std::string& Date() const { return date_; }
    const std::string& OddsFolder() const { return odds_; }
    const std::string& ProgramFolder() const { return work_; }
    // The day's meetings as the schedule file made from the cards gives them.
    const schedule::MeetingSchedule& Schedule() const { return schedule_; }
    // Post minute of a race (-1 when its card has none).
    int PostMinute(const std::string& venue, int race) const;
    // What could not be read (damaged files), one line each.
    const std::vector<std::string>& Notes() const { return notes_; }

  private:
    struct Pending {
        int minute;
        std::string path;   // the staged file
        std::string bytes;  // a record with its CR LF, or a whole file
        bool append;
    };
    void stagePays(const std::string& recorded);

    std::string date_, work_, odds_;
    schedule::MeetingSchedule schedule_;
    std::map<std::pair<std::string, int>, int> posts_;
    std::vector<Pending> pending_;  // by minute, in recorded order within one
    size_t released_ = 0;
    std::vector<std::string> notes_;
};

}  // namespace replay
