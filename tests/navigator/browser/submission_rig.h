#pragma once
// The submission against ovat-sim in this process, in Qt WebEngine: a
// program folder with account 1 and a log folder, the page driver with its
// real browser window, the sign-in client, the bet list and KaimeSend; the
// day's races to bet on; and what the service bought, the bet log and the
// rows, each as a list of bets to compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "navigator/accounting/bet_log.h"
#include "navigator/automation/kaime_send.h"
#include "navigator/automation/vote_journal.h"
#include "shared/race/clock.h"
#include "shared/race/naming.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"
#include "sim/day.h"
#include "sim/ledger.h"
#include "tests/support/temp_folder.h"
#include "tests/webclient/live_sim.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/signin/login.h"

namespace subtest {

using automation::VoteKey;

inline bool Has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// "10:22" of the sim's day as the programs' clock.
inline void SetProgramClock(int minute) {
    clock_::SetNow([minute] { return clock_::MakeLocal(2024, 1, 2, minute / 60, minute % 60); });
}

inline std::string Hhmm(int minute) {
    return sim::Hhmm(minute);
}

// A row of the list.
inline bets::BetRow Row(const std::string& venue, int race, int type, std::vector<int> numbers,
                        long long stake) {
    bets::BetRow r;
    r[bets::Venue] = venue;
    r[bets::Race] = std::to_string(race);
    r[bets::Type] = std::string(race::BetType::Name(type));
    for (size_t i = 0; i < numbers.size() && i < 3; ++i)
        r[bets::First + static_cast<int>(i)] = std::to_string(numbers[i]);
    r[bets::Stake] = std::to_string(stake);
    return r;
}

inline VoteKey KeyOfRow(const bets::BetRow& r) {
    auto n = [&](int c) { return r[c].empty() ? 0 : std::stoi(r[c]); };
    const int type = race::BetType::Code(r[bets::Type]);
    return {r[bets::Venue], std::stoi(r[bets::Race]), type,
            automation::ServiceOrder(type, {n(bets::First), n(bets::Second), n(bets::Third)}),
            std::stoll(r[bets::Stake])};
}

inline std::string Text(std::vector<VoteKey> keys) {
    std::vector<std::string> lines;
    for (const VoteKey& k : keys) lines.push_back(automation::Describe(k));
    std::sort(lines.begin(), lines.end());
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

class Rig {
  public:
    // A fresh service (its day from `extra`, clock stopped at `minute`) and
    // a fresh program folder.
    explicit Rig(const std::vector<std::string>& extra, int minute = 10 * 60)
        : sim(extra) {
        EXPECT_TRUE(sim.bound);
        SetTime(minute);
        driver = web::MakePageDriver(web::Program::kTessaro);
        driver->Service().SetEntryUrl(sim.Entry());
        driver->Timing().attempt = std::chrono::seconds(10);
        driver->Timing().navigatorWait = std::chrono::seconds(10);
        settings.Accounts[0] = {"demo01", "12345678", "1234", "5678"};
        settings.Accounts[1] = {"demo02", "87654321", "4321", "8765"};
        settings.LogDir = Folder() + "log/";
        client = std::make_unique<ログイン::Client>(*driver, Folder(), schedule);
        client->settleMs = 0;
        automation::SendHooks hooks;
        hooks.status = [this](int panel, const std::string& t) {
            if (panel == 4) panel4 = t;
        };
        hooks.step = [this](const std::string& t) {
            steps += t + "\n";
            if (onStep) onStep(t);
        };
        send = std::make_unique<automation::KaimeSend>(*client, settings, schedule, list, hooks);
        send->Timing().waitScale = 0;
    }
    ~Rig() {
        send.reset();
        client.reset();
        driver.reset();
        clock_::SetNow({});
    }

    std::string Folder() const { return dir.path().string() + "/"; }
    const sim::Day& Day() const { return sim.service.day(); }
    void SetTime(int minute) {
        sim.Control("/_sim/clock", "set=" + Hhmm(minute));
        SetProgramClock(minute);
    }

    // What the service bought: every accepted bet of the account.
    std::vector<VoteKey> Bought(const std::string& account = "demo01") const {
        std::vector<VoteKey> out;
        const sim::Ledger l = sim.service.LedgerNow();
        for (const sim::Bet& b : l.bets) {
            if (!b.accepted || b.account != account) continue;
            const sim::Meeting* m = Day().Find(b.req.day, b.req.code);
            std::array<int, 3> picks{};
            for (size_t i = 0; i < b.req.nums.size() && i < 3; ++i) picks[i] = b.req.nums[i];
            out.push_back({m->day == 2 ? m->venue + "（前日）" : m->venue, b.req.race, b.req.type,
                           automation::ServiceOrder(b.req.type, picks), b.req.units * 100});
        }
        return out;
    }
    // The rows marked "○".
    std::vector<VoteKey> Sent() const {
        std::vector<VoteKey> out;
        for (const bets::BetRow& r : list.Rows())
            if (r[bets::Mark] == bets::kSent) out.push_back(KeyOfRow(r));
        return out;
    }
    // The accepted bets of the day's bet log, and its receipt numbers.
    std::vector<VoteKey> Logged(std::vector<std::string>* numbers = nullptr) const {
        std::vector<VoteKey> out;
        accounting::pLog log;
        log.LOG_Open(accounting::LogPath(settings.LogDir, "20240102"));
        for (int i = 1; i <= log.Count(); ++i) {
            log.LOG_Read(i);
            if (numbers) numbers->push_back(log.No4());
            for (int s = 1; s <= log.LOG_BET_Count(); ++s)
                if (log.Used(s) && log.Keka(s) == "○") out.push_back(automation::KeyOf(log.Slot(s)));
        }
        return out;
    }
    std::string Marks() const {
        std::string s;
        for (const bets::BetRow& r : list.Rows()) s += "[" + r[bets::Mark] + "]";
        return s;
    }

    testsupport::TempFolder dir;
    webtest::LiveSim sim;
    std::unique_ptr<web::PageDriver> driver;
    設定::Settings settings;
    schedule::MeetingSchedule schedule;
    bets::BetList list;
    std::unique_ptr<ログイン::Client> client;
    std::unique_ptr<automation::KaimeSend> send;
    std::string panel4, steps;
    std::function<void(const std::string&)> onStep;
};

// Races of a day to bet on.
struct Pick {
    const sim::Meeting* meeting = nullptr;
    const sim::Race* race = nullptr;
    explicit operator bool() const { return race != nullptr; }
};

// The first race of today's meetings for which `fits` holds.
template <class F>
Pick FindRace(const sim::Day& day, F fits) {
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races)
            if (m.day == 1 && fits(r)) return {&m, &r};
    return {};
}

inline bool Clean(const sim::Race& r) {
    return std::all_of(r.horses.begin(), r.horses.end(),
                       [](const sim::Horse& h) { return h.scratchAt == sim::kNever; });
}

}  // namespace subtest
