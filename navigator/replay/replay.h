#pragma once
// The replay of a bet file on recorded days: each day is played again from
// 10:00 to the end of the betting day with the same scheduler as the live
// automatic sending (navigator/automation/scheduler.h, in the bulk mode
// "一括投票", with the default steps: the odds conditions at the snapshot
// current at each send, the stake rules, the results, the loss and profit
// rules) on a clock that walks the day minute by minute, the files handed
// out as they were saved (DayStage) and the service stood in for by the
// recorded day (RecordedService). No service is asked and nothing of the
// program folder is written.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/replay/replay_report.h"
#include "shared/settings/settings.h"

namespace replay {

struct Options {
    std::string betFile;
    // The recorded odds folder (its year folders hold the days' files).
    std::string recorded;
    // The days yyyymmdd; empty: every day of `recorded` with race cards.
    std::vector<std::string> dates;
    // The settings the day is played with: the odds conditions, the stake
    // rules, the lead time, the loss and profit rules, the reversals. Their
    // folders are not used.
    設定::Settings settings;
    // Minutes after post at which a race's result counts as saved.
    int resultDelay = 5;
    // Where the days are staged; "" a temporary folder, removed after.
    std::string work;
};

// Every date yyyymmdd with race cards in the year folders of `recorded`,
// earliest first.
std::vector<std::string> RecordedDays(const std::string& recorded);

// The days of a text: "20240102", a range "20240101..20240131", or a list
// "20240102,20240105" (the two may be mixed). False, with the reason, on a
// text that is not one.
bool ParseDays(std::string_view text, std::vector<std::string>& dates, std::string& problem);

// The settings of a program folder as Tessaro reads them, without writing
// anything there; the defaults when it has no "Tessaro.ini". Sign-in values
// are left out.
設定::Settings SettingsOf(const std::string& programFolder);

// Plays the days; `progress` is told each day before it is played.
Report Run(const Options& options, const std::function<void(const std::string&)>& progress = {});

// One day in the stage folder `work` (for tests): the day's rows and notes.
DayReport RunDay(const Options& options, const std::string& date, const std::string& work,
                 std::string& problem);

}  // namespace replay
