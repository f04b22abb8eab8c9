/*
 * Writes a generated race day to disk with the record writers, the way the collector would leave
 * it. SaveDay drives the whole process: for each meeting and race it takes the snapshot minutes
 * from SnapshotMinutes and computes the odds once per minute with SavedOdds. SavedKinds and
 * SavedOddsLine turn those odds into one line per kind, and SavedCard and SavedResult fill the
 * card and result records. One schedule line per race is collected and written last. The first
 * write that fails stops everything and returns false, and the files already written stay on disk.
 */
#include "sim/saved_day.h"

#include <algorithm>
#include <cstdio>

#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/width.h"
#include "shared/records/odds_store.h"
#include "shared/schedule/ovatinfo.h"
#include "sim/ledger.h"

namespace sim {

using odds::Combo;
using odds::OddsKind;

// nextDay is fixed at 0 and every other field is copied as given. With the defaults start=630 and
// interval=15, the first post is at minute 630 (10:30) and a race follows every 15 minutes.
DayPlan PlanOf(std::uint64_t seed, Date date, int meetings, int races, int start, int interval) {
    DayPlan p;
    p.seed = seed;
    p.date = date;
    p.meetings = meetings;
    p.nextDay = 0;
    p.races = races;
    p.start = start;
    p.interval = interval;
    return p;
}

// Example: a race with post 630 and the default before {45, 20} gives {585, 610, 630}. The post
// minute is always appended last, so the final-odds snapshot follows the earlier ones.
std::vector<int> SnapshotMinutes(const Race& r, const SavePlan& plan) {
    std::vector<int> minutes;
    for (int before : plan.before) minutes.push_back(r.post - before);
    minutes.push_back(r.post);
    return minutes;
}

// Clamping to post means any later minute returns the post (final) odds. The tag built from the
// meeting's day, code and race number keeps each race's odds distinct and repeatable for a given
// seed.
Odds SavedOdds(const Day& day, const Meeting& m, const Race& r, int minute) {
    return OddsAt(r, day.plan.seed, RaceTag(m.day, m.code, r.no), std::min(minute, r.post));
}

// Any value of zero or below is written as the scratched marker, so an empty slot in an odds array
// reads as scratched.
std::string KeptOdds(double v) {
    return v <= 0 ? std::string(odds::kScratched) : OddsText(v);
}

// Example: minute 610 before a 630 post gives "10:10現在"; minute 630 or later gives the final-odds
// label.
std::string SavedOddsTime(const Race& r, int minute) {
    return minute >= r.post ? std::string(odds::kFinalOdds) : Hhmm(minute) + "現在";
}

// Six kinds are always present. The bracket kind is inserted at index 1, right after win odds,
// only when the race sells brackets.
std::vector<OddsKind> SavedKinds(const Race& r) {
    std::vector<OddsKind> k = {OddsKind::Tan,  OddsKind::Uma,  OddsKind::Wide,
                               OddsKind::Tan2, OddsKind::Fuk3, OddsKind::Tan3};
    if (r.BracketsSold()) k.insert(k.begin() + 1, OddsKind::Wak);
    return k;
}

// Win odds are one row per horse (win, place low, place high) and return early. Every other kind
// walks each table of the kind's layout and enumerates combinations 1..ComboCount in that table's
// order.
std::string SavedOddsLine(const Meeting& m, const Race& r, const Odds& o, OddsKind kind,
                          const std::string& time) {
    const int n = r.Runners();
    odds::OddsLine l(kind, n);
    l.SetHeader(m.venue, r.no, time);
    const auto& layout = odds::Layout(kind);
    if (kind == OddsKind::Tan) {
        for (const Horse& h : r.horses)
            l.SetHorse(h.no, h.waku, 受渡::Narrow(h.name),
                       KeptOdds(o.win[static_cast<size_t>(h.no)]),
                       KeptOdds(o.placeLo[static_cast<size_t>(h.no)]),
                       KeptOdds(o.placeHi[static_cast<size_t>(h.no)]));
        return l.Bytes();
    }
    for (int t = 0; t < layout.tableCount; ++t) {
        const auto order = layout.tables[t].order;
        // Bracket combinations range over 8 brackets whatever the field size; all other kinds
        // range over the runners.
        const int count = odds::ComboCount(order, kind == OddsKind::Wak ? 8 : n);
        for (int k = 1; k <= count; ++k) {
            const Combo c = odds::ComboAt(order, k, kind == OddsKind::Wak ? 8 : n);
            switch (kind) {
                case OddsKind::Wak:
                    // The first table of the bracket kind shows bracket quinella odds. Any later
                    // table reads the ordered bracket array through W2.
                    l.SetOdds(c,
                              KeptOdds(t == 0 ? o.BracketQ(c.a, c.b)
                                              : o.wakE[static_cast<size_t>(Odds::W2(c.a, c.b))]),
                              {}, t);
                    break;
                case OddsKind::Uma:
                    l.SetOdds(c, KeptOdds(o.Quinella(c.a, c.b)));
                    break;
                // The pair is sorted before indexing, so (5,2) and (2,5) read the same wide slot,
                // with its low and high odds.
                case OddsKind::Wide: {
                    const size_t i =
                        static_cast<size_t>(Odds::I2(std::min(c.a, c.b), std::max(c.a, c.b)));
                    l.SetOdds(c, KeptOdds(o.wideLo[i]), KeptOdds(o.wideHi[i]));
                    break;
                }
                // Here the pair is indexed as given, unsorted, so order matters.
                case OddsKind::Tan2:
                    l.SetOdds(c, KeptOdds(o.umaE[static_cast<size_t>(Odds::I2(c.a, c.b))]));
                    break;
                case OddsKind::Fuk3:
                    l.SetOdds(c, KeptOdds(o.Trio(c.a, c.b, c.c)));
                    break;
                // After the early return for win odds, only the trifecta kind reaches this branch,
                // read through the ordered I3 index.
                default:
                    l.SetOdds(c, KeptOdds(o.tri[static_cast<size_t>(Odds::I3(c.a, c.b, c.c))]));
                    break;
            }
        }
    }
    // Trio and trifecta lines also carry the horse names, set after the odds.
    if (kind == OddsKind::Fuk3 || kind == OddsKind::Tan3)
        for (const Horse& h : r.horses) l.SetName(h.no, 受渡::Narrow(h.name));
    return l.Bytes();
}

// The race number is zero-padded to two digits: 5 gives "05", 12 gives "12". Carried weight uses
// one decimal, so 57 gives "57.0". A horse out at post keeps an empty body weight.
records::DenCard SavedCard(const Meeting& m, const Race& r) {
    records::DenCard c;
    c.Baba = m.venue;
    c.Race = (r.no < 10 ? "0" : "") + std::to_string(r.no);
    c.Tosu = std::to_string(r.Runners());
    c.Turf = r.surface;
    c.Kyori = std::to_string(r.distance);
    c.Date = m.date.Yyyymmdd();
    c.Start = Hhmm(r.post);
    c.Sara = "サラ系";
    c.Futan = "別定";
    c.Grade = r.cls;
    c.Hondai = r.name;
    c.Joken = r.conditions;
    for (const Horse& h : r.horses) {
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

// Finishers come first, in finishing order, and f.horse is used as a 1-based index into horses.
// Horses out at post follow, with an empty time and their scratch kind.
records::SeiResult SavedResult(const Meeting& m, const Race& r) {
    records::SeiResult s;
    s.Baba = m.venue;
    s.Race = (r.no < 10 ? "0" : "") + std::to_string(r.no);
    s.Date = m.date.Yyyymmdd();
    s.Tosu = std::to_string(r.Runners());
    s.Kyori = std::to_string(r.distance);
    s.Tenko = m.weather;
    s.BabaJotai = m.going;
    for (const Finisher& f : r.finish) {
        const Horse& h = r.horses[static_cast<size_t>(f.horse - 1)];
        s.rows.push_back({std::to_string(h.no), 受渡::Narrow(h.name), h.jockey, f.time, ""});
    }
    for (const Horse& h : r.horses)
        if (h.OutAt(r.post))
            s.rows.push_back(
                {std::to_string(h.no), 受渡::Narrow(h.name), h.jockey, "", h.scratchKind});
    // Payout codes 1..9 are copied in order, and missing numbers become 0. Example: nums {3,7}
    // gives first 3, second 7, third 0.
    for (int code = 1; code <= 9; ++code)
        for (const Payout& p : r.pay[static_cast<size_t>(code)]) {
            records::PaySlot slot;
            slot.first = p.nums.size() > 0 ? p.nums[0] : 0;
            slot.second = p.nums.size() > 1 ? p.nums[1] : 0;
            slot.third = p.nums.size() > 2 ? p.nums[2] : 0;
            slot.amount = Grouped(p.yen);
            s.payouts.slots[static_cast<size_t>(code)].push_back(slot);
        }
    s.payouts.Henkan = r.refunds;
    return s;
}

bool SaveDay(const Day& day, const std::string& oddsFolder, const std::string& programFolder,
             const SavePlan& plan) {
    // Collects one schedule line per race across all meetings; they are written together at the
    // end.
    std::vector<std::string> lines;
    for (const Meeting& m : day.meetings) {
        const std::string key = race::MeetingKey(m.venue, m.date.Yyyymmdd());
        Directory作成::MakeFolderTree(oddsFolder + std::to_string(m.date.y));
        for (const Race& r : m.races) {
            const std::string stem = race::RaceStem(oddsFolder, race::RaceName(key, r.no));
            for (int minute : SnapshotMinutes(r, plan)) {
                // Computed once per minute and shared by every kind's line for that minute.
                const Odds o = SavedOdds(day, m, r, minute);
                for (OddsKind kind : SavedKinds(r))
                    if (!odds::AppendSnapshot(
                            odds::Layout(kind).ext, stem,
                            SavedOddsLine(m, r, o, kind, SavedOddsTime(r, minute)), true))
                        return false;
            }
            if (!records::WriteDen(stem, records::DenLine(SavedCard(m, r)))) return false;
            if (!records::WriteSei(stem, records::SeiLine(SavedResult(m, r)))) return false;
            // Apart from the date, venue, code, race, post time and name, the fields are fixed, so
            // every race is listed as on sale with the same group, serial, round and time stamp.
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
            l.postTime = Hhmm(r.post);
            l.raceName = r.name;
            l.saleStatus = "発売中";
            l.oddsUrl = "/odds";
            lines.push_back(schedule::OvatinfoLine(l));
        }
    }
    // The payout lists are written after all race files and before the schedule, so a failure here
    // leaves no schedule file.
    if (plan.payLists && !SavePayLists(day, oddsFolder)) return false;
    // An empty programFolder skips the schedule and counts as success.
    return programFolder.empty() ||
           schedule::WriteOvatinfo(programFolder + std::string(schedule::kOvatinfo), lines);
}

// Always writes 12 lines per meeting. Race r is taken from index r-1, and slots past the meeting's
// race count get race 0 with empty payouts. Example: a 10-race meeting ends with two such lines.
// Payouts are rebuilt through SavedResult for each race.
bool SavePayLists(const Day& day, const std::string& oddsFolder) {
    for (const Meeting& m : day.meetings) {
        const std::string date = m.date.Yyyymmdd();
        std::vector<std::string> lines;
        for (int r = 1; r <= 12; ++r) {
            const Race* race = r <= static_cast<int>(m.races.size())
                                   ? &m.races[static_cast<size_t>(r - 1)]
                                   : nullptr;
            lines.push_back(race ? records::PayLine(m.venue, date, r, SavedResult(m, *race).payouts)
                                 : records::PayLine(m.venue, date, 0, {}));
        }
        if (!records::WritePay(race::MeetingFile(oddsFolder, race::MeetingKey(m.venue, date), ""),
                               lines))
            return false;
    }
    return true;
}

}  // namespace sim
