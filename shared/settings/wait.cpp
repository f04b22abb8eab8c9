/*
 * Holds two optional callbacks in function-local statics that SetEventPump and SetEventWait
 * replace. WaitMs pumps, waits through the event wait or a plain sleep, then pumps again.
 */
#include "shared/settings/wait.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {
std::function<void()>& pump() {
    static std::function<void()> p;
    return p;
}
std::function<void(long)>& eventWait() {
    static std::function<void(long)> w;
    return w;
}
}  // namespace

void SetEventPump(std::function<void()> p) { pump() = std::move(p); }
void SetEventWait(std::function<void(long)> w) { eventWait() = std::move(w); }

void WaitMs(long milliseconds) {
    if (pump()) pump()();
    // Zero or negative skips the wait, leaving the two pumps.
    if (milliseconds > 0) {
        if (eventWait())
            eventWait()(milliseconds);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    if (pump()) pump()();
}
