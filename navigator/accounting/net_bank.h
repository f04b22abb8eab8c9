#pragma once
// Module JNB入出金: the net-bank instructions of the main window's option
// menu. A deposit moves an amount from the bank account behind a betting
// account to the betting account's purchase limit; a settlement moves the
// purchase limit back. Each signs in and walks the service's instruction
// pages in an outside browser window of its own, which is then left to the
// user on the last page.
//
// The sign-in values come from the settings; none is ever put into the
// outcome's steps or problem.
#include <string>
#include <vector>

#include "shared/settings/settings.h"

namespace ログイン {
class Client;
}

namespace JNB入出金 {

inline constexpr int kDeposit = 1;
inline constexpr int kSettlement = 2;

// Page texts of the instructions.
inline constexpr const char* kDepositResult = "入金指示結果";
inline constexpr const char* kSettlementResult = "精算指示結果";

struct Outcome {
    // The instruction's result as the menu takes it: a deposit confirmed by
    // the service; for a settlement, whether the sign-in page loaded.
    bool result = false;
    // The service showed the result page of the instruction
    // ("入金指示結果" or "精算指示結果").
    bool confirmed = false;
    bool started = false;  // the values and the amount allowed it to start
    std::vector<std::string> steps;
    std::string problem;  // why it did not start or was not confirmed
};

// NetBank_Order(values, amount, kind): nothing happens without the
// subscriber number or the net-bank password, nor for a deposit under 100
// yen. The amount is whole yen ("1000"); a settlement takes "0".
Outcome NetBank_Order(ログイン::Client& client, const 設定::Account& values,
                      const std::string& amount, int kind);

// What the main window's status bar (panel 4) says of an instruction: its
// result page, or why it did not start or was not confirmed.
std::string StatusText(const Outcome& outcome, int kind);

}  // namespace JNB入出金
