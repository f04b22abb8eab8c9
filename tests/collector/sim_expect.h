#pragma once
// What the collector's files must hold by the stand-in service's day model:
// the odds of every kind at a minute, the race card, the result and the
// payouts of a race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/race/width.h"
#include "shared/records/odds_format.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "sim/ledger.h"
#include "tests/collector/sim_pages.h"

namespace collecttest {

// The numbers of a stored combination (" 3-12- 5" -> 3, 12, 5).
inline std::vector<int> Numbers(const std::string& combo) {
    std::vector<int> v;
    size_t start = 0;
    for (;;) {
        const size_t dash = combo.find('-', start);
        v.push_back(
            std::stoi(combo.substr(start, dash == std::string::npos ? dash : dash - start)));
        if (dash == std::string::npos) return v;
        start = dash + 1;
    }
}

// The payouts of a race as a record holds them, against the service's.
inline void ExpectPayouts(const records::PayoutRecord& rec, const sim::Race& race) {
    for (int t = 1; t <= 9; ++t) {
        const auto& pay = race.pay[static_cast<size_t>(t)];
        for (int s = 1; s <= rec.Slots(t); ++s) {
            if (s > static_cast<int>(pay.size())) {
                EXPECT_EQ(rec.Combo(t, s), "") << t << "/" << s;
                EXPECT_EQ(rec.Amount(t, s), "");
                continue;
            }
            const sim::Payout& p = pay[static_cast<size_t>(s - 1)];
            EXPECT_EQ(Numbers(rec.Combo(t, s)), p.nums) << t << "/" << s << " " << rec.Combo(t, s);
            EXPECT_EQ(rec.Amount(t, s), sim::Grouped(p.yen));
        }
    }
}

// The odds text a record keeps for combination `k` of entry table `table`
// (and the upper bound of a wide pair), by the service's odds.
inline std::string ExpectedOdds(odds::OddsKind kind, const sim::Odds& o, odds::Combo k, int table,
                                bool upper = false) {
    using odds::OddsKind;
    using sim::Odds;
    switch (kind) {
        case OddsKind::Wak:
            return Kept(table == 0 ? o.BracketQ(k.a, k.b) : o.wakE[Odds::W2(k.a, k.b)], false);
        case OddsKind::Uma:
            return Kept(o.Quinella(k.a, k.b), false);
        case OddsKind::Wide: {
            const int i = Odds::I2(std::min(k.a, k.b), std::max(k.a, k.b));
            return Kept(upper ? o.wideHi[i] : o.wideLo[i], false);
        }
        case OddsKind::Tan2:
            return Kept(o.umaE[Odds::I2(k.a, k.b)], false, 9999.9);
        case OddsKind::Fuk3:
            return Kept(o.Trio(k.a, k.b, k.c), false, 9999.9);
        case OddsKind::Tan3:
            return Kept(o.tri[Odds::I3(k.a, k.b, k.c)], false, 9999);
        case OddsKind::Tan:
            break;
    }
    return "?";
}

// A snapshot holds every odds of the race as the service showed them at
// `minute` (final odds from the post time on).
inline void ExpectOdds(const odds::OddsRecord& rec, const SimRace& f, int minute) {
    const sim::Odds o = f.OddsAt(minute);
    const int n = f.N();
    const bool final = minute >= f.R().post;
    const std::string where = f.M().venue + " " + std::to_string(f.R().no) + "R " +
                              std::string(odds::Layout(rec.kind()).ext);
    EXPECT_EQ(rec.Baba(), f.M().venue) << where;
    EXPECT_EQ(std::stoi(rec.Race()), f.R().no) << where;
    EXPECT_EQ(rec.OddsTime(), final ? std::string(odds::kFinalOdds) : sim::Hhmm(minute) + "現在")
        << where;
    EXPECT_EQ(rec.Kakutei(), final ? 1 : 0) << where;
    if (rec.kind() == odds::OddsKind::Tan) {
        EXPECT_EQ(rec.Tosu(), n) << where;
        for (int h = 1; h <= n; ++h) {
            const size_t i = static_cast<size_t>(h);
            EXPECT_EQ(rec.Bamei(h), 受渡::Narrow(f.R().horses[i - 1].name)) << where;
            EXPECT_EQ(rec.Tan(h), Kept(o.win[i], false)) << where << " " << h;
            EXPECT_EQ(rec.FukL(h), Kept(o.placeLo[i], false)) << where << " " << h;
            EXPECT_EQ(rec.FukH(h), Kept(o.placeHi[i], false)) << where << " " << h;
        }
        return;
    }
    const odds::OddsLayout& layout = rec.layout();
    for (int t = 0; t < layout.tableCount; ++t) {
        const int count = rec.ComboCount(t);
        EXPECT_EQ(count, odds::ComboCount(layout.tables[t].order, n)) << where;
        for (int p = 1; p <= count; ++p) {
            const odds::Combo k = odds::ComboAt(layout.tables[t].order, p, n);
            ASSERT_EQ(rec.OddsAt(p, t), ExpectedOdds(rec.kind(), o, k, t))
                << where << " " << odds::ComboText(k) << " table " << t;
            if (rec.kind() == odds::OddsKind::Wide) {
                ASSERT_EQ(rec.UpperAt(p), ExpectedOdds(rec.kind(), o, k, t, true))
                    << where << " " << odds::ComboText(k);
            }
        }
    }
}

// The race card as the service showed it at `minute` (horse weights from
// 30 minutes before post).
inline void ExpectCard(const records::DenRecord& card, const SimRace& f, int minute) {
    const bool weights = minute >= f.R().post - 30;
    const std::string where = f.M().venue + " " + std::to_string(f.R().no) + "R .den";
    EXPECT_EQ(card.Text(records::den::Baba), f.M().venue) << where;
    EXPECT_EQ(card.Tosu(), f.N()) << where;
    EXPECT_EQ(card.Kakutei(), weights) << where;
    for (const sim::Horse& h : f.R().horses) {
        const bool out = h.OutAt(minute);
        EXPECT_EQ(card.Entry(h.no, records::den::Bamei), 受渡::Narrow(h.name)) << where;
        EXPECT_EQ(card.Entry(h.no, records::den::Kisi), h.jockey) << where;
        EXPECT_EQ(card.Entry(h.no, records::den::Batai),
                  weights && !out ? std::to_string(h.weight) : "")
            << where << " " << h.no;
    }
}

// The result: finishers in order, then the horses that did not run, and the
// payouts.
inline void ExpectResult(const records::pSei& sei, const SimRace& f) {
    const sim::Race& race = f.R();
    const std::string where = f.M().venue + " " + std::to_string(race.no) + "R .sei";
    EXPECT_EQ(sei.Baba(), f.M().venue) << where;
    EXPECT_EQ(std::stoi(sei.Tosu()), f.N()) << where;
    std::vector<int> horses;
    for (const sim::Finisher& fin : race.finish) horses.push_back(fin.horse);
    for (const sim::Horse& h : race.horses)
        if (h.OutAt(race.post)) horses.push_back(h.no);
    for (size_t i = 0; i < horses.size(); ++i)
        EXPECT_EQ(std::stoi(sei.UmaNo(static_cast<int>(i) + 1)), horses[i])
            << where << " row " << i + 1;
    ExpectPayouts(sei, race);
}

}  // namespace collecttest
