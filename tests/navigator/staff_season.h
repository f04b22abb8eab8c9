#pragma once
// A season of saved race days for the staff statistics: days made by the
// stand-in service's library from a seed, written as the collector saves
// them (race card, final win odds, result) with the record writers. Used by
// the tests and the benchmark (no test framework here).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "shared/race/naming.h"
#include "shared/race/width.h"
#include "shared/records/odds_format.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "sim/day.h"
#include "sim/odds.h"

namespace staffseason {

inline constexpr int kYear = 2024;

// Day i (0-based) of the season: four meetings of up to 12 races, from
// 1 April on, one seed a day.
inline sim::Day SeasonDay(int i) {
    sim::DayPlan plan;
    plan.seed = 1000 + static_cast<std::uint64_t>(i);
    plan.date = {kYear, 4, 1};
    for (int d = 0; d < i; ++d) plan.date = plan.date.Next();
    plan.meetings = 4;
    plan.nextDay = 0;
    plan.start = 10 * 60;
    return sim::MakeDay(plan);
}

inline std::string Two(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// The words of the race conditions "サラ系 3歳以上 別定".
inline std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> w;
    size_t at = 0;
    while (at < text.size()) {
        size_t blank = text.find(' ', at);
        if (blank == std::string::npos) blank = text.size();
        if (blank > at) w.push_back(text.substr(at, blank - at));
        at = blank + 1;
    }
    return w;
}

inline std::string Carried(double kg) {
    char b[16];
    std::snprintf(b, sizeof b, "%.1f", kg);
    return b;
}

// The final win odds of a race: per horse, the text (scratched "ﾄﾘｹｼ").
inline std::vector<std::string> WinOdds(const sim::Day& day, const sim::Meeting& m,
                                        const sim::Race& r) {
    const sim::Odds o = sim::OddsAt(r, day.plan.seed, sim::RaceTag(m.day, m.code, r.no), r.post);
    std::vector<std::string> texts(static_cast<size_t>(r.Runners()) + 1);
    for (int h = 1; h <= r.Runners(); ++h) {
        const double v = o.win[static_cast<size_t>(h)];
        texts[static_cast<size_t>(h)] = v > 0 ? sim::OddsText(v) : std::string(odds::kScratched);
    }
    return texts;
}

inline records::DenCard Card(const sim::Meeting& m, const sim::Race& r) {
    records::DenCard c;
    const std::vector<std::string> cond = Words(r.conditions);
    c.Baba = m.venue;
    c.Race = Two(r.no);
    c.Tosu = std::to_string(r.Runners());
    c.Turf = r.surface;
    char kyori[16];
    std::snprintf(kyori, sizeof kyori, "%04d", r.distance);
    c.Kyori = kyori;
    c.Date = m.date.Yyyymmdd();
    c.Start = sim::Hhmm(r.post);
    c.Sara = cond.size() > 0 ? cond[0] : "";
    c.Futan = cond.size() > 2 ? cond[2] : "";
    c.Hondai = r.name + " " + r.conditions;
    c.Joken = r.cls;
    for (const sim::Horse& h : r.horses) {
        records::DenEntry e;
        e.Wak = std::to_string(h.waku);
        e.Uma = std::to_string(h.no);
        e.Bamei = 受渡::Narrow(h.name);
        e.Juryo = Carried(h.carried);
        e.Kisi = h.jockey;
        e.Batai = std::to_string(h.weight);
        e.Zogen = h.change;
        e.Age = h.sexAge;
        c.entries.push_back(e);
    }
    return c;
}

inline records::SeiResult Result(const sim::Meeting& m, const sim::Race& r) {
    records::SeiResult s;
    s.Baba = m.venue;
    s.Race = Two(r.no);
    s.Date = m.date.Yyyymmdd();
    s.Tosu = std::to_string(r.Runners());
    s.Kyori = std::to_string(r.distance);
    for (const sim::Finisher& f : r.finish) {
        const sim::Horse& h = r.horses[static_cast<size_t>(f.horse - 1)];
        s.rows.push_back({std::to_string(h.no), 受渡::Narrow(h.name), h.jockey, f.time,
                          f.place == 0 ? "中止" : ""});
    }
    return s;
}

// Writes one record file (the line and CR LF) without waiting for the
// disk: a season is thousands of files.
inline void Put(const std::string& path, const std::string& line) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << line << "\r\n";
}

// Writes the day's race cards, final win odds and results into the year
// folder of `oddsFolder` (with trailing separator). Races whose number is
// a multiple of `noOddsEvery` get no odds file, of `noResultEvery` no
// result (0: every race has both).
inline void WriteDay(const sim::Day& day, const std::string& oddsFolder, int noOddsEvery = 0,
                     int noResultEvery = 0) {
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races) {
            const std::string stem = race::RaceStem(
                oddsFolder, race::RaceName(race::MeetingKey(m.venue, m.date.Yyyymmdd()), r.no));
            Put(stem + ".den", records::DenLine(Card(m, r)));
            if (noOddsEvery == 0 || r.no % noOddsEvery != 0) {
                odds::OddsLine line(odds::OddsKind::Tan, r.Runners());
                line.SetHeader(m.venue, r.no, "最終オッズ");
                const std::vector<std::string> win = WinOdds(day, m, r);
                for (const sim::Horse& h : r.horses)
                    line.SetHorse(h.no, h.waku, 受渡::Narrow(h.name),
                                  win[static_cast<size_t>(h.no)], "1.0", "1.5");
                Put(stem + ".tan", line.Bytes());
            }
            if (noResultEvery == 0 || r.no % noResultEvery != 0)
                Put(stem + ".sei", records::SeiLine(Result(m, r)));
        }
}

}  // namespace staffseason
