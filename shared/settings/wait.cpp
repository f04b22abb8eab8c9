#include "shared/settings/wait.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {
std::function<void()>& pump() {
    static std::function<void()> p;
    return p;
}
}  // namespace

void SetEventPump(std::function<void()> p) {
    pump() = std::move(p);
}

void WaitMs(long milliseconds) {
    if (pump()) pump()();
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (pump()) pump()();
}
