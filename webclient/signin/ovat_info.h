#pragma once
// The meeting information reader of both programs: from the meeting
// overview shown in the browser window it walks the meeting pages of both
// sales days, writes "Ovatinfo.txt" into the program folder and reloads the
// meeting schedule. The page reading itself is in
// webclient/pages/meeting_info.h.
#include <functional>
#include <string>
#include <vector>

#include "shared/schedule/schedule.h"
#include "webclient/driver/page_driver.h"

namespace web {

// What one run did.
struct KaisaiResult {
    bool overview = false;  // the browser showed the meeting overview
    bool written = false;   // "Ovatinfo.txt" was replaced
    int meetings = 0;       // meeting pages read
    int lines = 0;          // race lines written
    // Pages that could not be loaded, rows that were not written, lines the
    // schedule passed over: one message each, for the user.
    std::vector<std::string> problems;
};

class OvatInfo {
  public:
    OvatInfo(PageDriver& driver, std::string programFolder);

    // The schedule reloaded once the file is written (none: only the file
    // is written), and how it is loaded.
    schedule::MeetingSchedule* schedule = nullptr;
    schedule::LoadOptions loadOptions;

    // The collector's next steps, run after the schedule is reloaded with
    // the browser on the last meeting page: fetching the race cards that are
    // still missing (the race card reader belongs to the collector) ...
    std::function<void(const schedule::MeetingSchedule&)> missingRaceCards;
    // ... and, once the session's base address is chosen again, restoring
    // its title and status panel.
    std::function<void()> finished;

    // Works on the page shown in the browser window; leaves the browser on
    // the last page it loaded. A page that is not the overview changes
    // nothing.
    KaisaiResult Get_KAISAI();

    std::string FilePath() const;

  private:
    PageDriver& driver_;
    std::string folder_;
};

}  // namespace web
