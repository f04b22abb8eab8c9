#pragma once
// What the bet panel needs from the main window that holds it: the bet list,
// the settings in use and their file, the meeting schedule, and the ways
// back into the window (refresh, status bar, message box).
#include <functional>
#include <string>

#include "navigator/bets/bet_commands.h"

namespace bets {
class BetList;
}
namespace 設定 {
struct Settings;
}
namespace schedule {
class MeetingSchedule;
}

namespace navigator {

struct PanelHost {
    // The main window's bet list; the panel adds and changes its rows.
    bets::BetList* list = nullptr;
    // The settings in use. The panel changes its fields at once and stores
    // its choices ("BetList0".."BetList3", "BetTohyo0", "BetTohyo1",
    // "MoneyPay", "Money", "MoneySum") at once in `settingsFile`.
    設定::Settings* settings = nullptr;
    std::string settingsFile;
    // The day's meetings (may hold none).
    const schedule::MeetingSchedule* schedule = nullptr;

    // Rows or cells of the list changed: refresh the view and the total of
    // status-bar panel 4 (Bet_Total).
    std::function<void()> listChanged;
    // A text for status-bar panel 1 (UTF-8).
    std::function<void(const std::string&)> status;
    // A message for the user in a message box (UTF-8).
    std::function<void(const std::string&)> message;
    // The result step of the content check (hits, payouts, profit and loss;
    // accounting::ResultsStep with the window's own status-bar callback).
    // Empty: the panel runs accounting::ResultsStep without a callback.
    bets::ListStep results;
};

}  // namespace navigator
