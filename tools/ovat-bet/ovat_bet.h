#pragma once
// ovat-bet: the submission of a bet file, the account's balance and the
// net-bank instructions, without a window. The same code as Tessaro's
// window, with the settings of the program folder:
//
//   ovat-bet send FILE.bet [--service URL] [--mode 0|1|3|9] [--account N]
//                          [--home DIR] [--timing]
//   ovat-bet run [FILE.bet] [--watch] [--mode 2|3|9] [--until HH:MM] [--service URL]
//                [--account N] [--home DIR] [--clock HH:MM[:SS]] [--speed X]
//   ovat-bet balance       [--service URL] [--account N] [--home DIR]
//   ovat-bet deposit YEN   [--service URL] [--account N] [--home DIR]
//   ovat-bet settle        [--service URL] [--account N] [--home DIR]
//
// The sign-in values of account N come from "Tessaro.ini" (stored by
// scripts/set-account N), never from the command line.
#include <ostream>
#include <string>
#include <vector>

namespace ovatbet {

// Runs the command. Needs the application object (QApplication) made with
// the browser prepared (web::PrepareWebEngine). Returns the exit code: 0
// done, 1 the service refused or failed (the reason on stderr), 2 a bad
// command line, bet file or settings.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage text (--help).
const char* Usage();

}  // namespace ovatbet
