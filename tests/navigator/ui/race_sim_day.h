#pragma once
// A race day of the stand-in service as the collector leaves it on disk:
// the meeting schedule, and for every race of today's meetings the odds of
// every kind sold at a few minutes before post and at post (final odds),
// the race card and, once run, the result with its payouts. Made with the
// service's own day model and the record writers, without a browser.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/width.h"
#include "shared/records/odds_store.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "shared/schedule/ovatinfo.h"
#include "sim/day.h"
#include "sim/ledger.h"
#include "sim/odds.h"

namespace racesim {

using odds::Combo;
using odds::OddsKind;

// Two meetings of 2024-01-02 (or as many as asked), six races each (or as
// many), the first post at 10:30, every ten minutes.
inline sim::Day MakeDay(std::uint64_t seed = 11, int meetings = 2, int races = 6) {
    sim::DayPlan plan;
    plan.seed = seed;
    plan.date = {2024, 1, 2};
    plan.meetings = meetings;
    plan.nextDay = 0;
    plan.races = races;
    plan.start = 10 * 60 + 30;
    plan.interval = 10;
    return sim::MakeDay(plan);
}

// The minutes of the odds snapshots of a race: 45 and 20 minutes before
// post, and the final odds at post.
inline std::vector<int> SnapshotMinutes(const sim::Race& r) {
    return {r.post - 45, r.post - 20, r.post};
}

inline sim::Odds OddsAt(const sim::Day& day, const sim::Meeting& m, const sim::Race& r, int minute) {
    return sim::OddsAt(r, day.plan.seed, sim::RaceTag(m.day, m.code, r.no), std::min(minute, r.post));
}

// The text the files keep for an odds value.
inline std::string Kept(double v) {
    return v <= 0 ? std::string(odds::kScratched) : sim::OddsText(v);
}

inline std::string OddsTime(const sim::Race& r, int minute) {
    return minute >= r.post ? std::string(odds::kFinalOdds) : sim::Hhmm(minute) + "現在";
}

inline std::string OddsLine(const sim::Meeting& m, const sim::Race& r, const sim::Odds& o,
                            OddsKind kind, const std::string& time) {
    using sim::Odds;
    const int n = r.Runners();
    odds::OddsLine l(kind, n);
    l.SetHeader(m.venue, r.no, time);
    const auto& layout = odds::Layout(kind);
    if (kind == OddsKind::Tan) {
        for (const sim::Horse& h : r.horses)
            l.SetHorse(h.no, h.waku, 受渡::Narrow(h.name), Kept(o.win[static_cast<size_t>(h.no)]),
                       Kept(o.placeLo[static_cast<size_t>(h.no)]),
                       Kept(o.placeHi[static_cast<size_t>(h.no)]));
        return l.Bytes();
    }
    for (int t = 0; t < layout.tableCount; ++t) {
        const auto order = layout.tables[t].order;
        const int count = odds::ComboCount(order, kind == OddsKind::Wak ? 8 : n);
        for (int k = 1; k <= count; ++k) {
            const Combo c = odds::ComboAt(order, k, kind == OddsKind::Wak ? 8 : n);
            switch (kind) {
                case OddsKind::Wak:
                    l.SetOdds(c, Kept(t == 0 ? o.BracketQ(c.a, c.b) : o.wakE[static_cast<size_t>(Odds::W2(c.a, c.b))]),
                              {}, t);
                    break;
                case OddsKind::Uma: l.SetOdds(c, Kept(o.Quinella(c.a, c.b))); break;
                case OddsKind::Wide: {
                    const size_t i = static_cast<size_t>(Odds::I2(std::min(c.a, c.b), std::max(c.a, c.b)));
                    l.SetOdds(c, Kept(o.wideLo[i]), Kept(o.wideHi[i]));
                    break;
                }
                case OddsKind::Tan2: l.SetOdds(c, Kept(o.umaE[static_cast<size_t>(Odds::I2(c.a, c.b))])); break;
                case OddsKind::Fuk3: l.SetOdds(c, Kept(o.Trio(c.a, c.b, c.c))); break;
                default: l.SetOdds(c, Kept(o.tri[static_cast<size_t>(Odds::I3(c.a, c.b, c.c))])); break;
            }
        }
    }
    if (kind == OddsKind::Fuk3 || kind == OddsKind::Tan3)
        for (const sim::Horse& h : r.horses) l.SetName(h.no, 受渡::Narrow(h.name));
    return l.Bytes();
}

inline records::DenCard Card(const sim::Meeting& m, const sim::Race& r) {
    records::DenCard c;
    c.Baba = m.venue;
    c.Race = (r.no < 10 ? "0" : "") + std::to_string(r.no);
    c.Tosu = std::to_string(r.Runners());
    c.Turf = r.surface;
    c.Kyori = std::to_string(r.distance);
    c.Date = m.date.Yyyymmdd();
    c.Start = sim::Hhmm(r.post);
    c.Sara = "サラ系";
    c.Futan = "別定";
    c.Grade = r.cls;
    c.Hondai = r.name;
    c.Joken = r.conditions;
    for (const sim::Horse& h : r.horses) {
        records::DenEntry e;
        e.Wak = std::to_string(h.waku);
        e.Uma = std::to_string(h.no);
        e.Bamei = 受渡::Narrow(h.name);
        char kg[16];
        std::snprintf(kg, sizeof kg, "%.1f", h.carried);
        e.Juryo = kg;
        e.Kisi = h.jockey;
        if (!h.OutAt(r.post)) e.Batai = std::to_string(h.weight);
        e.Zogen = h.change;
        e.Age = h.sexAge;
        c.entries.push_back(e);
    }
    return c;
}

inline records::SeiResult Result(const sim::Meeting& m, const sim::Race& r) {
    records::SeiResult s;
    s.Baba = m.venue;
    s.Race = (r.no < 10 ? "0" : "") + std::to_string(r.no);
    s.Date = m.date.Yyyymmdd();
    s.Tosu = std::to_string(r.Runners());
    s.Kyori = std::to_string(r.distance);
    s.Tenko = m.weather;
    s.BabaJotai = m.going;
    for (const sim::Finisher& f : r.finish) {
        const sim::Horse& h = r.horses[static_cast<size_t>(f.horse - 1)];
        s.rows.push_back({std::to_string(h.no), 受渡::Narrow(h.name), h.jockey, f.time, ""});
    }
    for (const sim::Horse& h : r.horses)
        if (h.OutAt(r.post)) s.rows.push_back({std::to_string(h.no), 受渡::Narrow(h.name), h.jockey, "", h.scratchKind});
    for (int code = 1; code <= 9; ++code)
        for (const sim::Payout& p : r.pay[static_cast<size_t>(code)]) {
            records::PaySlot slot;
            slot.first = p.nums.size() > 0 ? p.nums[0] : 0;
            slot.second = p.nums.size() > 1 ? p.nums[1] : 0;
            slot.third = p.nums.size() > 2 ? p.nums[2] : 0;
            slot.amount = sim::Grouped(p.yen);
            s.payouts.slots[static_cast<size_t>(code)].push_back(slot);
        }
    s.payouts.Henkan = r.refunds;
    return s;
}

// The kinds of odds file a race has.
inline std::vector<OddsKind> Kinds(const sim::Race& r) {
    std::vector<OddsKind> k = {OddsKind::Tan, OddsKind::Uma, OddsKind::Wide, OddsKind::Tan2,
                               OddsKind::Fuk3, OddsKind::Tan3};
    if (r.BracketsSold()) k.insert(k.begin() + 1, OddsKind::Wak);
    return k;
}

// Writes the day below `oddsFolder` and its schedule into `programFolder`.
// False when a file could not be written.
inline bool WriteDay(const sim::Day& day, const std::string& oddsFolder,
                     const std::string& programFolder) {
    std::vector<std::string> lines;
    for (const sim::Meeting& m : day.meetings) {
        const std::string key = race::MeetingKey(m.venue, m.date.Yyyymmdd());
        Directory作成::MakeFolderTree(oddsFolder + std::to_string(m.date.y));
        for (const sim::Race& r : m.races) {
            const std::string stem = race::RaceStem(oddsFolder, race::RaceName(key, r.no));
            for (int minute : SnapshotMinutes(r)) {
                const sim::Odds o = OddsAt(day, m, r, minute);
                for (OddsKind kind : Kinds(r))
                    if (!odds::AppendSnapshot(odds::Layout(kind).ext, stem,
                                              OddsLine(m, r, o, kind, OddsTime(r, minute)), true))
                        return false;
            }
            if (!records::WriteDen(stem, records::DenLine(Card(m, r)))) return false;
            if (!records::WriteSei(stem, records::SeiLine(Result(m, r)))) return false;
            schedule::InfoLine l;
            l.dayGroup = "1";
            l.serial = "1";
            l.date = m.date.Japanese();
            l.timeStamp = "10:00";
            l.venue = m.venue;
            l.venueCode = m.code;
            l.round = "01";
            l.dayOfMeeting = "01";
            l.race = std::to_string(r.no) + "R";
            l.postTime = sim::Hhmm(r.post);
            l.raceName = r.name;
            l.saleStatus = "発売中";
            l.oddsUrl = "/odds";
            lines.push_back(schedule::OvatinfoLine(l));
        }
    }
    return schedule::WriteOvatinfo(programFolder + std::string(schedule::kOvatinfo), lines);
}

}  // namespace racesim
