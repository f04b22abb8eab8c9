/*
 * Fetches the race cards that are not yet saved, for every meeting in schedule order, using the
 * caller's callbacks to load pages and read the shown document. GetDen reads and saves each card,
 * and the race's head count is written back into the schedule. A meeting's page is loaded only
 * when one of its cards is missing, and just before that first card. The stop callback is tested
 * before each meeting and each race, so a stop leaves later races untouched. The returned count
 * covers only the cards saved up to that point.
 */
#include "collector/main/meeting_cards.h"

#include <cstdio>
#include <filesystem>

#include "collector/readers/race_card_reader.h"
#include "collector/schedule/acquisition.h"
#include "shared/race/folders.h"

namespace collector {

int FetchMissingRaceCards(schedule::MeetingSchedule& meetings, const std::string& oddsFolder,
                          const CardPages& pages) {
    if (oddsFolder.empty() || !Directory作成::IsFolder(oddsFolder)) return 0;
    // An empty stop or progress callback means "not stopped" or "show nothing", so only load and
    // document must be set.
    auto stopped = [&pages] { return pages.stopped && pages.stopped(); };
    auto progress = [&pages](const std::string& text) {
        if (pages.progress) pages.progress(text);
    };
    int saved = 0;
    for (int m = 1; m <= meetings.Count() && !stopped(); ++m) {
        schedule::Meeting& meeting = meetings.At(m);
        if (meeting.pageUrl.empty()) continue;
        progress(meeting.venue + " 出馬表");
        bool meetingPageLoaded = false;
        for (int r = 1; r <= 12 && !stopped(); ++r) {
            schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
            if (race.cardUrl.empty()) continue;
            std::error_code ec;
            // An existing ".den" skips the race. If exists fails, ec is set and it returns false,
            // so the card is fetched again.
            if (std::filesystem::exists(RaceStemOf(oddsFolder, meeting, r) + ".den", ec)) continue;
            if (!meetingPageLoaded) {
                // The meeting page's load result is ignored. The flag is set regardless, so each
                // meeting's page is tried at most once.
                pages.load(meeting.pageUrl);
                meetingPageLoaded = true;
            }
            char no[8];
            std::snprintf(no, sizeof no, " %02dR ", r);
            progress(meeting.venue + no + "出馬表");
            // A failed card load skips only this race.
            if (!pages.load(race.cardUrl)) continue;
            GetDen den;
            if (den.Get_Den(pages.document(), oddsFolder).Saved()) {
                // The head count is stored only when the card was actually saved.
                race.headCount = std::to_string(den.Tosu());
                ++saved;
            }
        }
    }
    return saved;
}

}  // namespace collector
