#pragma once
// The automatic sending without a window (`ovat-bet run`): the same
// scheduler as the main window, its timers ticking once a second of the
// programs' clock (which may run fast), the same submission, and one printed
// line for each tick that does something (a status text that changed, a row
// whose mark changed, a submission's report).
#include <functional>
#include <optional>
#include <string>

#include "navigator/automation/scheduler.h"
#include "shared/race/clock.h"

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

struct BetRunOptions {
    int mode = kModeBulk;  // kModeForce, kModeBulk or kModeTest
    // Read into the list at the start. Empty: the list is sent as it is,
    // or with `watch` the bet folder's newest file is read when it is
    // written.
    std::string betFile;
    bool watch = false;
    // The run ends at this moment of the programs' clock at the latest;
    // without it at the end of the betting day.
    std::optional<clock_::TimePoint> until;
    // Real milliseconds one second of the programs' clock lasts (1000 for
    // the real clock; less when the clock runs fast).
    long secondMs = 1000;
    // Waits for the next second of the programs' clock; unset, waits
    // `secondMs` (processing events). Tests move their clock here.
    std::function<void()> nextSecond;
};

struct BetRunResult {
    int exitCode = 0;  // 0 done, 1 something went wrong, 2 nothing to send
    int submissions = 0;
    int accepted = 0, refused = 0;
};

class BetRun {
  public:
    // Everything belongs to the caller and outlives the run; `print` takes
    // each line (no line ending).
    BetRun(navigator::MainCommands& commands, ログイン::Client& client, web::PageDriver& driver,
           std::function<void(const std::string&)> print);

    BetRunResult Run(const BetRunOptions& options);
    // Asks the run to stop (a signal): the submission stops at its next
    // step and the run ends after the tick.
    void Stop();

  private:
    void say(const std::string& text);
    void printMarks();

    navigator::MainCommands& commands_;
    ログイン::Client& client_;
    web::PageDriver& driver_;
    std::function<void(const std::string&)> print_;
    std::vector<std::string> marks_;
    std::string panels_[8];
    bool stop_ = false;
};

}  // namespace automation
