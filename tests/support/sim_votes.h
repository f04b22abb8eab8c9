#pragma once
// The list post of the vote entry page ("Right" frame) for bets of the
// stand-in service's day, as the submission posts it: ten fields a bet,
// then the total and the handlers. For tests that vote without a browser.
#include <cstdio>
#include <string>
#include <vector>

#include "sim/day.h"
#include "sim/ledger.h"

namespace testsupport {

inline std::string ListBody(const sim::Day& day, const std::vector<sim::BetRequest>& bets) {
    std::string body;
    long total = 0;
    for (size_t i = 0; i < bets.size(); ++i) {
        const sim::BetRequest& b = bets[i];
        std::string n = std::to_string(i), combo;
        for (int x : b.nums) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%s%02d", combo.empty() ? "" : "-", x);
            combo += buf;
        }
        body += "PLACE_" + n + "=" + b.code + "&RACEDAY_" + n + "=" + day.Find(b.day, b.code)->date.Yyyymmdd() +
                "&JOCD_" + n + "=" + std::to_string(b.day) + "&RACE_" + n + "=" + std::to_string(b.race) +
                "&SHIKI_" + n + "=" + std::to_string(b.type) + "&MULTIFLG_" + n + "=0&HOUSHIKI_" + n +
                "=0&UMAKUMISTR_" + n + "=" + combo + "&MONEY_" + n + "=" + std::to_string(b.units) +
                "&SUMMONEY_" + n + "=" + std::to_string(b.units * 100) + "&";
        total += b.units * 100;
    }
    return body + "TOTALBETMONEY=" + std::to_string(total) + "&HANDLERR=P210S&RETURNHDLR=P200S";
}

}  // namespace testsupport
