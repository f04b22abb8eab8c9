#pragma once
// Helpers of the bet log and profit-and-loss tests: receipts in one line
// each, and results and payout lists written through the collector's
// writers into a test odds folder.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "navigator/accounting/bet_log.h"
#include "shared/race/naming.h"
#include "shared/records/payouts.h"

namespace accttest {

inline accounting::LogBet Bet(std::string mark, std::string venue, std::string race,
                              std::string type, std::string selection, std::string stake) {
    accounting::LogBet b;
    b.mark = std::move(mark);
    b.venue = std::move(venue);
    b.race = std::move(race);
    b.type = std::move(type);
    b.method = "通常";
    b.selection = std::move(selection);
    b.stake = std::move(stake);
    return b;
}

inline accounting::Receipt Receipt(std::string time, std::string number,
                                   std::vector<accounting::LogBet> bets, std::string total) {
    accounting::Receipt r;
    r.time = std::move(time);
    r.number = std::move(number);
    r.bets = std::move(bets);
    for (size_t i = 0; i < r.bets.size(); ++i) r.bets[i].number = std::to_string(i + 1);
    r.total = std::move(total);
    r.limit = "99200";
    r.betsLeft = "2998";
    return r;
}

// Payouts: by bet type (service code) the slots {first, second, third,
// amount}, and the refund notes.
using Slots = std::map<int, std::vector<records::PaySlot>>;
inline records::Payouts Payouts(const Slots& slots, std::vector<std::string> henkan = {}) {
    records::Payouts p;
    for (const auto& [type, s] : slots) p.slots[static_cast<size_t>(type)] = s;
    p.Henkan = std::move(henkan);
    return p;
}

// The result of race `race` of venue on date, with `runners` horses (the
// horses in `scratched` marked "取消").
inline void WriteResult(const std::string& oddsFolder, const std::string& venue,
                        const std::string& date, int race, const records::Payouts& p,
                        int runners = 12, const std::vector<int>& scratched = {}) {
    records::SeiResult r;
    r.Baba = venue;
    r.Race = (race < 10 ? "0" : "") + std::to_string(race);
    r.Date = date;
    r.Tosu = std::to_string(runners);
    for (int h = 1; h <= runners; ++h) {
        records::SeiRow row;
        row.UmaNo = std::to_string(h);
        row.Bamei = "ﾎｰｽ" + std::to_string(h);
        for (int s : scratched)
            if (s == h) row.Ijo = "取消";
        r.rows.push_back(row);
    }
    r.payouts = p;
    const std::string stem =
        race::RaceStem(oddsFolder, race::RaceName(race::MeetingKey(venue, date), race));
    std::filesystem::create_directories(stem.substr(0, stem.find_last_of('/')));
    records::WriteSei(stem, records::SeiLine(r));
}

// The payout list of a meeting: the races given, the others without payouts.
inline void WritePayList(const std::string& oddsFolder, const std::string& venue,
                         const std::string& date, const std::map<int, records::Payouts>& races) {
    std::vector<std::string> lines;
    for (int r = 1; r <= 12; ++r) {
        const auto it = races.find(r);
        lines.push_back(it == races.end() ? records::PayLine(venue, date, 0, {})
                                          : records::PayLine(venue, date, r, it->second));
    }
    const std::string meeting = race::MeetingFile(oddsFolder, race::MeetingKey(venue, date), "");
    std::filesystem::create_directories(meeting.substr(0, meeting.find_last_of('/')));
    records::WritePay(meeting, lines);
}

}  // namespace accttest
