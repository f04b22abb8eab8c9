#pragma once
// A day of four meetings of 12 races with results and payout lists, written
// into a temporary folder, for the benchmarks of the accounting and of the
// send tick; and the picks of bet i (some hit, most do not).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "navigator/bets/bet_list.h"
#include "shared/race/naming.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"

namespace benchday {

inline const char* const kVenues[] = {"大井", "浦和", "船橋", "川崎"};
inline const char* const kTypes[] = {"単勝",   "複勝", "枠複",   "枠単",  "馬複",
                        "ワイド", "馬単", "三連複", "三連単"};
inline constexpr const char* kDate = "20240105";

inline records::Payouts payouts() {
    records::Payouts p;
    p.slots[1] = {{3, 0, 0, "310"}};
    p.slots[2] = {{3, 0, 0, "120"}, {5, 0, 0, "150"}, {7, 0, 0, "200"}};
    p.slots[3] = {{2, 3, 0, "1,230"}};
    p.slots[4] = {{3, 5, 0, "2,340"}};
    p.slots[5] = {{2, 3, 0, "2,000"}};
    p.slots[6] = {{3, 5, 0, "5,000"}};
    p.slots[7] = {{3, 5, 0, "300"}, {3, 7, 0, "500"}, {5, 7, 0, "640"}};
    p.slots[8] = {{3, 5, 7, "2,000"}};
    p.slots[9] = {{3, 5, 7, "12,340"}};
    p.Henkan = {"12番 出走取消"};
    return p;
}

class Day {
  public:
    Day() {
        char tmpl[] = "/tmp/accounting_bench_XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        odds_ = dir_ + "/odds/";
        logs_ = dir_ + "/log/";
        std::filesystem::create_directories(odds_ + "2024");
        for (const char* venue : kVenues) {
            const std::string key = race::MeetingKey(venue, kDate);
            std::vector<std::string> lines;
            for (int r = 1; r <= 12; ++r) {
                records::SeiResult s;
                s.Baba = venue;
                s.Race = (r < 10 ? "0" : "") + std::to_string(r);
                s.Date = kDate;
                s.Tosu = "12";
                for (int h = 1; h <= 12; ++h)
                    s.rows.push_back({std::to_string(h), "ﾎｰｽ", "", "", ""});
                s.payouts = payouts();
                records::WriteSei(race::RaceStem(odds_, race::RaceName(key, r)),
                                  records::SeiLine(s));
                lines.push_back(records::PayLine(venue, kDate, r, s.payouts));
            }
            records::WritePay(race::MeetingFile(odds_, key, ""), lines);
        }
    }
    ~Day() { std::filesystem::remove_all(dir_); }

    std::string dir_, odds_, logs_;
};

// Picks of bet i: some hit, most do not.
inline std::vector<int> picks(int i) {
    const int a = i % 3 == 0 ? 3 : i % 11 + 1;
    return {a, a % 12 + 2, (a + 4) % 12 + 1};
}

// `rows` sent rows over the day's races, not in race order.
inline bets::BetList SentList(int rows) {
    bets::BetList list;
    for (int i = 0; i < rows; ++i) {
        bets::BetRow r;
        const std::string venue = kVenues[i % 4];
        const std::vector<int> p = picks(i);
        r[bets::Venue] = venue;
        r[bets::Race] = std::to_string(i / 4 % 12 + 1);
        r[bets::Type] = kTypes[i % 9];
        r[bets::First] = std::to_string(i % 9 == 2 || i % 9 == 3 ? p[0] % 8 + 1 : p[0]);
        r[bets::Second] = std::to_string(i % 9 == 2 || i % 9 == 3 ? p[1] % 8 + 1 : p[1]);
        r[bets::Third] = std::to_string(p[2]);
        r[bets::Stake] = "100";
        r[bets::Mark] = bets::kSent;
        r[bets::MeetingDate] = race::MeetingKey(venue, kDate);
        list.Add(r);
    }
    return list;
}

}  // namespace benchday
