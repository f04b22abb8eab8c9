#pragma once
// Small meeting schedules for tests: "Ovatinfo.txt" lines of made-up races.
#include <string>

#include "shared/schedule/ovatinfo.h"

namespace testsupport {

// A race line of a meeting at 大井 (code 33) or another venue (code 34),
// round 05, day 03, on the given date, with card, odds, result and meeting
// addresses.
inline schedule::InfoLine RaceLine(const std::string& venue, int race, const std::string& post,
                                   const std::string& date = "2024年1月2日") {
    schedule::InfoLine l;
    l.dayGroup = "1";
    l.serial = "1";
    l.date = date;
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

}  // namespace testsupport
