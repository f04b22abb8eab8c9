#pragma once
// Pages for the collector's readers, made by the stand-in service's own
// library (no server, no browser), and what the day behind them holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sim/day.h"
#include "sim/odds.h"
#include "sim/pages.h"
#include "webclient/document/document.h"

namespace collecttest {

inline const char kBase[] = "http://127.0.0.1:8080/keiba/pc";

// A day of 2024-01-02 with four meetings today and one next day, first post
// 10:05, every five minutes.
inline sim::Day MakeDay(std::uint64_t seed) {
    sim::DayPlan plan;
    plan.seed = seed;
    plan.date = {2024, 1, 2};
    plan.meetings = 4;
    plan.nextDay = 1;
    plan.start = 10 * 60 + 5;
    plan.interval = 5;
    return sim::MakeDay(plan);
}

// One race of a day.
struct SimRace {
    sim::Day day;
    int meeting = 0, race = 0;
    const sim::Meeting& M() const { return day.meetings[static_cast<size_t>(meeting)]; }
    const sim::Race& R() const { return M().races[static_cast<size_t>(race)]; }
    int N() const { return R().Runners(); }
    bool Out(int h, int minute) const {
        return R().horses[static_cast<size_t>(h - 1)].OutAt(std::min(minute, R().post));
    }
    bool AnyOut(int minute) const {
        for (int h = 1; h <= N(); ++h)
            if (Out(h, minute)) return true;
        return false;
    }
    sim::Odds OddsAt(int minute) const {
        return sim::OddsAt(R(), day.plan.seed, sim::RaceTag(M().day, M().code, R().no),
                           std::min(minute, R().post));
    }
};

// The first race (over seeds) with `n` runners, a horse out at 10:00 when
// `scratched`, of the next day's meetings when `nextDay`.
inline SimRace RaceWith(int n, bool scratched = false, bool nextDay = false) {
    for (std::uint64_t seed = 1; seed < 400; ++seed) {
        SimRace f{MakeDay(seed), 0, 0};
        for (size_t m = 0; m < f.day.meetings.size(); ++m) {
            if ((f.day.meetings[m].day == 2) != nextDay) continue;
            for (size_t r = 0; r < f.day.meetings[m].races.size(); ++r) {
                f.meeting = static_cast<int>(m);
                f.race = static_cast<int>(r);
                if (f.N() == n && (!scratched || f.AnyOut(600))) return f;
            }
        }
    }
    ADD_FAILURE() << "no race with " << n << " runners";
    return SimRace{MakeDay(1), 0, 0};
}

inline sim::PageContext Context(const sim::Day& day, int minute) {
    sim::PageContext c;
    c.day = &day;
    c.base = kBase;
    c.now = minute * 60.0;
    return c;
}

inline web::Document Parse(const std::string& html) {
    return web::Document::Parse(html, kBase);
}

// Odds page of a bet-type code (1, 3, 5, 6, 7, 8, 9) at `minute`.
inline web::Document OddsPage(const SimRace& f, int kind, int first = 1, int minute = 600) {
    return Parse(sim::OddsPage(Context(f.day, minute), f.M(), f.R(), kind, first));
}

// The odds text the files keep for a sim value: "ﾄﾘｹｼ" for a combination not
// sold, "10000" above the kind's cap.
inline std::string Kept(double v, bool out, double cap = 1e9) {
    if (out || v <= 0) return "ﾄﾘｹｼ";
    return v > cap ? "10000" : sim::OddsText(v);
}

}  // namespace collecttest
