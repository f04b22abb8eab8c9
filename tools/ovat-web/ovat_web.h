#pragma once
// ovat-web: signs in to the service and reads the meeting information with
// the program folder's settings, without a window.
//
//   ovat-web signin   --service URL [--account N] [--program tessaro|quorin]
//                     [--home DIR] [--timing]
//   ovat-web meetings --service URL [--account N] [--program tessaro|quorin]
//                     [--home DIR] [--timing]
//   ovat-web read-page FILE.html ... --kind KIND [--race N]   (read_page.h)
//
// The sign-in values come only from "Tessaro.ini" of the program folder
// (stored by scripts/set-account); no option takes one.
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "webclient/driver/page_driver.h"

namespace ovatweb {

// Runs one command. Needs the application object (QApplication) made with
// the browser prepared (web::PrepareWebEngine). Returns the exit code: 0
// done, 1 the service did not do what was asked, 2 a bad command line or
// missing settings.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage text (--help).
const char* Usage();

// Options both headless tools take: --service URL, --home DIR (and
// --home=DIR; the program folder lookup reads them) and --timing. True when
// args[i] is one of them; i is moved past its value, and `error` says what
// is missing.
bool CommonOption(const std::vector<std::string>& args, size_t& i, std::string& service,
                  bool& timing, std::string& error);
// The answer to an option the tool does not know; sign-in values never come
// from the command line.
std::string UnknownOption(const std::string& option, const std::string& setAccount);

// Makes standard output flush at the end of every line also when it is a
// file or a pipe, so that the log of a run killed in the middle holds every
// progress line written before. The headless tools call it first.
void FlushEachLine();

// Where the time of a command went, `total` long, from the page driver's
// account: the browser, our parsing and reading, fixed waits and the rest.
void PrintTiming(std::ostream& out, web::DriverStats::Duration total, const web::DriverStats& s);

// Test hook: the page load deadline of each attempt (default one minute).
void SetAttemptLimit(std::chrono::milliseconds limit);
// Test hook: the fixed waits after a page arrived (default 1000 ms).
void SetSettleMs(long ms);

}  // namespace ovatweb
