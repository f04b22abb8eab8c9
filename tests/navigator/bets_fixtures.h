#pragma once
// Small helpers of the bet list tests: rows in one short line each, and a
// meeting schedule written into a test folder.
#include <string>
#include <vector>

#include "navigator/bets/bet_list.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/schedule.h"

namespace betstest {

// "大井 11 馬単 1-2 500", then odds, method and time when given.
inline std::string Brief(const bets::BetRow& r) {
    using namespace bets;
    std::string s = r[Venue] + " " + r[Race] + " " + r[Type] + " " + r[First];
    if (!r[Second].empty()) s += "-" + r[Second];
    if (!r[Third].empty()) s += "-" + r[Third];
    s += " " + r[Stake];
    for (int c : {Odds, Method, Time})
        if (!r[c].empty()) s += " " + r[c];
    return s;
}

inline std::vector<std::string> Brief(const bets::BetList& list) {
    std::vector<std::string> out;
    for (const auto& r : list.Rows()) out.push_back(Brief(r));
    return out;
}

// A row from its main cells.
inline bets::BetRow Row(std::string venue, std::string race, std::string type,
                        std::vector<std::string> numbers, std::string stake,
                        std::string odds = {}) {
    bets::BetRow r;
    r[bets::Venue] = std::move(venue);
    r[bets::Race] = std::move(race);
    r[bets::Type] = std::move(type);
    for (size_t i = 0; i < numbers.size() && i < 3; ++i)
        r[bets::First + static_cast<int>(i)] = numbers[i];
    r[bets::Stake] = std::move(stake);
    r[bets::Odds] = std::move(odds);
    return r;
}

struct RaceAt {
    std::string venue;
    int race;
    std::string post;  // "hh:mm"
    std::string date = "2008年12月25日";
};

// A schedule of these races, loaded from an "Ovatinfo.txt" in `folder`.
inline schedule::MeetingSchedule Schedule(const std::string& folder,
                                          const std::vector<RaceAt>& races) {
    std::vector<std::string> lines;
    for (const auto& r : races) {
        schedule::InfoLine l;
        l.dayGroup = "1";
        l.serial = "1";
        l.date = r.date;
        l.timeStamp = "10:30";
        l.venue = r.venue;
        l.venueCode = "33";
        l.round = "15";
        l.dayOfMeeting = "04";
        l.race = std::to_string(r.race) + "R";
        l.postTime = r.post;
        l.raceName = "Ｃ２";
        lines.push_back(schedule::OvatinfoLine(l));
    }
    const std::string path = folder + "/Ovatinfo.txt";
    schedule::WriteOvatinfo(path, lines);
    schedule::MeetingSchedule s;
    std::vector<std::string> skipped;
    s.Load(path, {}, skipped);
    return s;
}

}  // namespace betstest
