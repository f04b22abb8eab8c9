#pragma once
// ovat-collect: the collector's collection runs without a window, so that
// odds can be collected on a machine without a desktop (a server, a
// scheduled job). The same run code as the collector's window, with the
// settings of the program folder:
//
//   ovat-collect [--service URL] [--mode N] [--once | --until HH:MM]
//                [--home DIR] [--timing] [--clock HH:MM[:SS]] [--speed X]
//
// "Tessaro.ini" gives the odds folder ("OdzDir" of [Dir Directory]) and the
// sign-in values of account 1 (stored by scripts/set-account, never taken
// from the command line); "Quorin.ini" the kinds to collect ("Tan=" …
// "Pay="), "OdzSave", and for --until the interval ("OdzTime") and the lead
// time before post ("OdzStart").
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace ovatcollect {

// Runs the command. Needs the application object (QApplication) made with
// the browser prepared (web::PrepareWebEngine). Returns the exit code: 0
// done, every mark saved (or left by a stop asked for); 1 a run could not
// sign in or failed; 2 a bad command line or settings; 3 the runs went
// through but marks were not saved (each listed with its reason).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage text (--help).
const char* Usage();

// Sets the stop flag of the collection under way, as the window's stop
// button does: the run ends at its next page and closes. The program calls
// it on SIGINT and SIGTERM.
void RequestStop();

// Test hooks: the page load deadline of each attempt (one minute) and the
// wait for a race's odds page (one minute).
void SetAttemptLimit(std::chrono::milliseconds limit);
void SetOddsPageWait(std::chrono::milliseconds limit);

}  // namespace ovatcollect
