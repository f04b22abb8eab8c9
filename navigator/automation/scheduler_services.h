#pragma once
// The service side of the automatic sending, the same in the main window and
// in `ovat-bet run`: the stop flag and the browser window of the page
// driver, the deposits of the three accounts, sign-in and the balance files
// through the sign-in client, the meeting schedule file's time, bet files
// read into the list. The window or the tool sets the rest of the host (the
// status bar, messages, the window, the timers, the submission).
#include "navigator/automation/scheduler.h"

namespace web {
class PageDriver;
}
namespace ログイン {
class Client;
}

namespace navigator {
class MainCommands;
}

namespace automation {

void FillServiceHost(SchedulerHost& host, navigator::MainCommands& commands,
                     ログイン::Client& client, web::PageDriver& driver);

// When a file was last written, on the programs' clock: the file system's
// time moved by as much as the programs' clock is set away from the system's
// (none for the real clock), so that a day played at another time of day
// still sees its own files as written "now". Nothing when it does not exist.
std::optional<clock_::TimePoint> WrittenAt(const std::string& path);

}  // namespace automation
