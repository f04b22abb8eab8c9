#pragma once
// Compares the meeting schedule read back from "Ovatinfo.txt" with the day
// the stand-in service made up.
#include <gtest/gtest.h>

#include <string>

#include "shared/race/text.h"
#include "shared/schedule/schedule.h"
#include "sim/day.h"
#include "webclient/pages/meeting_info.h"

namespace webtest {

inline void ExpectScheduleIsDay(const schedule::MeetingSchedule& s, const sim::Day& day,
                                const std::string& entry, const std::string& saleStatus) {
    ASSERT_EQ(s.Count(), static_cast<int>(day.meetings.size()));
    for (int i = 1; i <= s.Count(); ++i) {
        const schedule::Meeting& got = s.At(i);
        const sim::Meeting& want = day.meetings[static_cast<size_t>(i - 1)];
        SCOPED_TRACE("meeting " + std::to_string(i) + " " + want.venue);
        EXPECT_EQ(got.serial, std::to_string(i));
        EXPECT_EQ(got.dayGroup, std::to_string(want.day));
        EXPECT_EQ(got.venue, want.venue);
        EXPECT_EQ(got.venueCode, 受渡::NumberText(受渡::LeadingNumber(want.code)));
        EXPECT_EQ(got.date, want.date.Yyyymmdd());
        char two[8];
        std::snprintf(two, sizeof two, "%02d", want.round);
        EXPECT_EQ(got.round, two);
        std::snprintf(two, sizeof two, "%02d", want.dayNo);
        EXPECT_EQ(got.dayOfMeeting, two);
        EXPECT_EQ(got.weather, want.weather);
        EXPECT_EQ(got.going, want.going);
        const std::string meeting =
            "HANDLERR=P110S&DAY=" + std::to_string(want.day) + "&JYO=" + want.code;
        EXPECT_EQ(got.pageUrl, entry + "?" + meeting);
        EXPECT_EQ(got.lastRace, static_cast<int>(want.races.size()));
        for (const sim::Race& r : want.races) {
            const schedule::ScheduleRace& race = got.races[static_cast<size_t>(r.no)];
            SCOPED_TRACE("race " + std::to_string(r.no));
            char key[8];
            std::snprintf(key, sizeof key, "%d%s%02d", want.day, want.code.c_str(), r.no);
            EXPECT_EQ(race.number, std::to_string(r.no) + "R");
            EXPECT_EQ(race.postTime, sim::Hhmm(r.post));
            EXPECT_EQ(std::string(sjis::trim(race.name)), web::RaceNameForFile(r.name));
            EXPECT_EQ(race.saleStatus, saleStatus);
            EXPECT_EQ(race.cardUrl, entry + "?HANDLERR=P160S&RK=" + key);
            EXPECT_EQ(race.oddsUrl, entry + "?HANDLERR=P120S&RK=" + key);
            EXPECT_EQ(race.resultUrl, "");
        }
    }
}

}  // namespace webtest
