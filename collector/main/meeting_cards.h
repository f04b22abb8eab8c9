#pragma once
// The collector's step after the meeting information is read: the race
// cards that are not saved yet are fetched, meeting by meeting, so that the
// schedule knows every race's head count.
#include <functional>
#include <string>

#include "shared/schedule/schedule.h"
#include "webclient/document/document.h"

namespace collector {

// How the step reaches the browser window and the main window.
struct CardPages {
    std::function<bool(const std::string& address)> load;   // Page_Load with an empty body
    std::function<web::Document()> document;                // the page now shown
    std::function<void(const std::string& text)> progress;  // Progress(text)
    std::function<bool()> stopped;                          // the stop flag
};

// For every meeting with a meeting page: "venue 出馬表"; for every race with
// a race card address whose ".den" is missing below `oddsFolder`: the
// meeting page first (once per meeting), then the card, read and saved, its
// head count stored in the race. Nothing without an odds folder. Returns the
// number of cards saved.
int FetchMissingRaceCards(schedule::MeetingSchedule& meetings, const std::string& oddsFolder,
                          const CardPages& pages);

}  // namespace collector
