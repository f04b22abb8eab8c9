#pragma once
// What the main window hands a collection run, and what a run may ask of the
// window. The run itself (sign-in, the marks, the odds, result, card and
// payout passes) lives behind CollectionRunner; the window only builds the
// request from its choices and shows what the run reports.
#include <functional>
#include <string>

#include "collector/schedule/acquisition.h"
#include "shared/settings/quorin_settings.h"

namespace collector {

// One run as the window asks for it.
struct RunRequest {
    // 0 the checked information ("自動取得"), 1 odds not yet final ("未確定取得"),
    // 2 weights and results ("馬体重成績"), 3 the paddock table ("パドック手動取得",
    // "パドック自動取得"), 9 the races due in the per-race schedule of the timer.
    int mode = kModeChecked;
    // The window's choices at the moment the run starts: the schedule and
    // venue table (live objects, reloaded in place when the run reads the
    // meeting information), the odds folder, the check boxes of kinds 1..9,
    // the meeting and race lists, the paddock table (live) and "OdzStart".
    // RunWindow::choices gives them afresh once the run has signed in.
    Choices choices;
    // The settings in use (live): "OdzSave", "WebBrowser", "WindowState",
    // "Pay", account (1) and the line speed.
    const 設定::QuorinSettings* settings = nullptr;
};

// The main window's side of a run. Every member is set by the window.
struct RunWindow {
    // The stop flag: set by the stop buttons and on closing. A run tests it
    // between pages and ends its passes when it is set.
    std::function<bool()> stopped;
    // The window's choices as they stand now: what the run hands Mark()
    // after its sign-in, which reads the meeting information again and may
    // change the meeting list.
    std::function<Choices()> choices;
    // Progress(text): to the main window's title ("WebBrowser" on) or the
    // browser window's title and progress panel, and to status panel 3;
    // nothing while panel 3 shows "OVAT4 サービス停止".
    std::function<void(const std::string& text)> progress;
    // Status panel 3 as it stands at the end of a run ("取得時間　…", "Err …"),
    // and what it shows now.
    std::function<void(const std::string& text)> panel3;
    std::function<std::string()> panel3Text;
    // The main window's title (progress while the browser window is hidden).
    std::function<void(const std::string& text)> title;
    // The main window's title back to "Quorin ver x.y.z".
    std::function<void()> resetTitle;
    // "最小化": the main window goes to the task bar for the run.
    std::function<void()> minimize;
};

class CollectionRunner {
  public:
    virtual ~CollectionRunner() = default;
    // Runs one collection and returns when it is done or stopped. False
    // when it could not run (no sign-in, the service stopped); a stopped run
    // that got under way is true. The window's event loop keeps running
    // during the run (through WaitMs), so the stop buttons and the timer's
    // ticks reach the window meanwhile.
    virtual bool Run(const RunRequest& request, const RunWindow& window) = 0;
};

}  // namespace collector
