#pragma once
// The main window's collection run: CollectionRunner on top of the
// collection run (Acquisition) that the window builds once and keeps for
// its lifetime. The window's side of each run (RunWindow) becomes the run's
// hooks for that run; the stop flag is the one the run was built with (the
// window's).
#include "collector/main/collection_run.h"
#include "collector/run/acquisition.h"

namespace collector {

// The run's hooks that show and ask what the window's side of a run does.
// Pages handed to readers are not reported (`fetched` stays as it was).
RunHooks HooksOf(const RunWindow& window, RunHooks base = {});

class AcquisitionRunner : public CollectionRunner {
  public:
    explicit AcquisitionRunner(Acquisition& run) : run_(run) {}

    // Runs in the request's mode with the window's hooks, then puts the
    // run's own hooks back. True once signed in with the meeting
    // information read (a stopped or failed run after that too).
    bool Run(const RunRequest& request, const RunWindow& window) override;
    // What the last run did.
    const RunReport& LastReport() const { return last_; }

  private:
    Acquisition& run_;
    RunReport last_;
};

}  // namespace collector
