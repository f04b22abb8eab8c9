#pragma once
// A whole race written as the collector writes it: odds files of the
// chosen kinds with one snapshot per time, the race card and the result.
// Every odds text follows from a formula, so a test knows what each grid
// must show at each time. No test framework here: the benchmarks use it too.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "shared/archive/archive.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"

namespace racefiles {

using odds::Combo;
using odds::OddsKind;

inline constexpr OddsKind kAllKinds[] = {OddsKind::Tan,  OddsKind::Wak,  OddsKind::Uma,
                                         OddsKind::Wide, OddsKind::Tan2, OddsKind::Fuk3,
                                         OddsKind::Tan3};

struct RacePlan {
    std::string Venue = "大井";
    std::string Date = "20081225";
    int Race = 11;
    int Runners = 16;
    std::vector<std::string> Times = {"10:30現在", "10:45現在", "最終オッズ"};
    std::set<int> Scratched;
    std::vector<OddsKind> Kinds{std::begin(kAllKinds), std::end(kAllKinds)};
    bool Card = true;
    bool Result = true;
};

inline std::string OneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Win odds of horse h at snapshot s: every horse its own price (horse 11 is
// the favourite among 11 or more, horse 3 among fewer), all drifting up by
// 0.1 a snapshot.
inline double WinValue(int h, int s) {
    return 1.5 + ((h * 37) % 101) / 10.0 + s * 0.1;
}
inline std::string WinOdds(int h, int s) {
    return OneDecimal(WinValue(h, s));
}
inline std::string PlaceLow(int h, int s) {
    return OneDecimal(std::max(1.0, WinValue(h, s) / 3));
}
inline std::string PlaceHigh(int h, int s) {
    return OneDecimal(std::max(1.0, WinValue(h, s) / 3) * 1.5);
}
// Combination odds by formula: pair a-b of kind tag t at snapshot s is
// "<10 + (131a + 71b) % 997>.<(s+t)%10>", a triple likewise with 29c added
// (the numbers in the entry's order), so no popularity follows the horse
// numbers.
inline std::string PairOdds(int a, int b, int s, int t) {
    return std::to_string(10 + (a * 131 + b * 71) % 997) + "." + std::to_string((s + t) % 10);
}
inline std::string TripleOdds(int a, int b, int c, int s, int t) {
    return std::to_string(10 + (a * 131 + b * 71 + c * 29) % 997) + "." +
           std::to_string((s + t) % 10);
}
// Kind tags.
inline constexpr int kUmaTag = 1, kWideTag = 2, kWideHighTag = 3, kTan2Tag = 4, kWakFukTag = 5,
                     kWakTanTag = 6, kFukTag = 7, kTan3Tag = 8;

inline std::string HorseName(int h) {
    return "ｳﾏ" + std::string(h < 10 ? "0" : "") + std::to_string(h);
}

inline std::string YearFolder(const std::string& oddsFolder, const RacePlan& p) {
    return oddsFolder + p.Date.substr(0, 4) + "/";
}
inline std::string Name(const RacePlan& p) {
    return race::RaceName(race::MeetingKey(p.Venue, p.Date), p.Race);
}
inline std::string Stem(const std::string& oddsFolder, const RacePlan& p) {
    return YearFolder(oddsFolder, p) + Name(p);
}

// The line of one odds kind at snapshot s.
inline std::string OddsLineOf(const RacePlan& p, OddsKind kind, int s) {
    const int n = p.Runners;
    auto out = [&](int h) { return p.Scratched.count(h) > 0; };
    odds::OddsLine l(kind, n);
    l.SetHeader(p.Venue, p.Race, p.Times[static_cast<size_t>(s)]);
    const std::string x(odds::kScratched);
    const auto& layout = odds::Layout(kind);
    switch (kind) {
        case OddsKind::Tan:
            for (int h = 1; h <= n; ++h)
                l.SetHorse(h, race::BracketOf(h, n), HorseName(h), out(h) ? x : WinOdds(h, s),
                           out(h) ? x : PlaceLow(h, s), out(h) ? x : PlaceHigh(h, s));
            break;
        case OddsKind::Wak:
            for (int t = 0; t < 2; ++t)
                for (int k = 1; k <= odds::ComboCount(layout.tables[t].order, 8); ++k) {
                    const Combo c = odds::ComboAt(layout.tables[t].order, k, 8);
                    l.SetOdds(c, PairOdds(c.a, c.b, s, t == 0 ? kWakFukTag : kWakTanTag), {}, t);
                }
            break;
        default: {
            const auto order = layout.tables[0].order;
            for (int k = 1; k <= odds::ComboCount(order, n); ++k) {
                const Combo c = odds::ComboAt(order, k, n);
                const bool gone = out(c.a) || out(c.b) || (c.c && out(c.c));
                std::string text, upper;
                switch (kind) {
                    case OddsKind::Uma: text = PairOdds(c.a, c.b, s, kUmaTag); break;
                    case OddsKind::Wide:
                        text = PairOdds(c.a, c.b, s, kWideTag);
                        upper = PairOdds(c.a, c.b, s, kWideHighTag);
                        break;
                    case OddsKind::Tan2: text = PairOdds(c.a, c.b, s, kTan2Tag); break;
                    case OddsKind::Fuk3: text = TripleOdds(c.a, c.b, c.c, s, kFukTag); break;
                    default: text = TripleOdds(c.a, c.b, c.c, s, kTan3Tag); break;
                }
                if (gone) text = upper = x;
                l.SetOdds(c, text, upper);
            }
            if (kind == OddsKind::Fuk3 || kind == OddsKind::Tan3)
                for (int h = 1; h <= n; ++h) l.SetName(h, HorseName(h));
            break;
        }
    }
    return l.Bytes();
}

inline records::DenCard CardOf(const RacePlan& p) {
    records::DenCard c;
    c.Baba = p.Venue;
    c.Race = (p.Race < 10 ? "0" : "") + std::to_string(p.Race);
    c.Tosu = std::to_string(p.Runners);
    c.Turf = "ダ";
    c.Kyori = "1600";
    c.Date = p.Date;
    c.Start = "15:30";
    c.Sara = "サラ系";
    c.Futan = "別定";
    c.Kai = "";
    c.Grade = "A1";
    c.Hondai = "テスト特別";
    c.Joken = "A1";
    for (int h = 1; h <= p.Runners; ++h) {
        records::DenEntry e;
        e.Wak = std::to_string(race::BracketOf(h, p.Runners));
        e.Uma = std::to_string(h);
        e.Bamei = HorseName(h);
        e.Juryo = "56.0";
        e.Kisi = (h == 4 ? "▲" : "") + std::string("騎手") + std::to_string(h);
        e.Batai = p.Scratched.count(h) ? "" : std::to_string(440 + h);
        // Horse 1 lost 12 kg, horse 2 gained 10, horse 3 lost 9.
        e.Zogen = h == 1 ? "-12" : h == 2 ? "+10" : h == 3 ? "-9" : "+2";
        e.Age = "牡4";
        c.entries.push_back(e);
    }
    return c;
}

// The finishing order: by win odds of the last snapshot, scratched horses
// last.
inline std::vector<int> Finish(const RacePlan& p) {
    std::vector<int> order;
    for (int h = 1; h <= p.Runners; ++h)
        if (!p.Scratched.count(h)) order.push_back(h);
    const int s = static_cast<int>(p.Times.size()) - 1;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return WinValue(a, s) < WinValue(b, s); });
    return order;
}

inline records::SeiResult ResultOf(const RacePlan& p) {
    records::SeiResult r;
    r.Baba = p.Venue;
    r.Race = (p.Race < 10 ? "0" : "") + std::to_string(p.Race);
    r.Date = p.Date;
    r.Tosu = std::to_string(p.Runners);
    r.Kyori = "1600";
    r.Tenko = "晴";
    r.BabaJotai = "良";
    const std::vector<int> f = Finish(p);
    for (size_t i = 0; i < f.size(); ++i)
        r.rows.push_back({std::to_string(f[i]), HorseName(f[i]), "騎手" + std::to_string(f[i]),
                          i == 0 ? "1:40.2" : "1/2", ""});
    for (int h : p.Scratched) r.rows.push_back({std::to_string(h), HorseName(h), "", "", "取消"});
    auto pay = [&](int code, records::PaySlot slot) {
        r.payouts.slots[static_cast<size_t>(code)].push_back(std::move(slot));
    };
    pay(1, {f[0], 0, 0, "250"});
    for (size_t i = 0; i < 3 && i < f.size(); ++i) pay(2, {f[i], 0, 0, std::to_string(120 + i * 50)});
    pay(4, {std::min(f[0], f[1]), std::max(f[0], f[1]), 0, "1,230"});
    pay(6, {f[0], f[1], 0, "2,460"});
    pay(9, {f[0], f[1], f[2], "45,670"});
    return r;
}

// Writes the race's files below `oddsFolder`; false when one could not be
// written.
inline bool WriteRace(const std::string& oddsFolder, const RacePlan& p) {
    Directory作成::MakeFolderTree(YearFolder(oddsFolder, p));
    const std::string stem = Stem(oddsFolder, p);
    for (OddsKind kind : p.Kinds) {
        // Bracket bets are not sold with fewer than nine runners.
        if (kind == OddsKind::Wak && p.Runners < 9) continue;
        for (int s = 0; s < static_cast<int>(p.Times.size()); ++s)
            if (!odds::AppendSnapshot(odds::Layout(kind).ext, stem, OddsLineOf(p, kind, s), true))
                return false;
    }
    if (p.Card && !records::WriteDen(stem, records::DenLine(CardOf(p)))) return false;
    if (p.Result && !records::WriteSei(stem, records::SeiLine(ResultOf(p)))) return false;
    return true;
}

// Packs the schedule's meetings into archives of the archive folder, as
// Tessaro's archive command does; false when it could not.
inline bool PackMeetings(const std::string& oddsFolder, const std::string& archiveFolder,
                         const std::string& programFolder,
                         const schedule::MeetingSchedule& schedule) {
    オッズ保存::Context ctx;
    ctx.oddsFolder = oddsFolder;
    ctx.archiveFolder = archiveFolder;
    ctx.workFolder = オッズ保存::WorkFolder("Tessaro", programFolder);
    ctx.programFolder = programFolder;
    ctx.schedule = &schedule;
    return オッズ保存::Archive_Prepare(ctx) && オッズ保存::Archive_Save(ctx, 0).ok;
}

}  // namespace racefiles
