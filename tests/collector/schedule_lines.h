#pragma once
// Lines of a meeting schedule ("Ovatinfo.txt") for tests.
#include <string>

#include "shared/schedule/ovatinfo.h"

namespace collecttest {

// Race `race` of a meeting at `venue` (大井 or another) on 2024-01-02 with
// post time `post` and every address.
inline schedule::InfoLine RaceLine(const std::string& venue, int race, const std::string& post) {
    schedule::InfoLine l;
    l.dayGroup = "1";
    l.serial = "1";
    l.date = "2024年1月2日";
    l.timeStamp = "10:00";
    l.venue = venue;
    l.venueCode = venue == "大井" ? "33" : "34";
    l.round = "05";
    l.dayOfMeeting = "03";
    l.race = std::to_string(race) + "R";
    l.postTime = post;
    l.raceName = "一般 C3";
    l.cardUrl = "/den";
    l.weather = "晴／良";
    l.oddsUrl = "/odds";
    l.saleStatus = "発売中";
    l.resultUrl = "/sei";
    l.meetingUrl = "/meeting";
    return l;
}

}  // namespace collecttest
