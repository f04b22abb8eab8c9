#pragma once
// The one wait of both programs: process pending window events, sleep,
// process them again. Page loops, collection runs and submissions wait only
// through here, so the windows stay alive on the single UI thread.
#include <functional>

// Processes pending events; the programs point it at Qt's event loop. Unset
// (tests without a window), waiting only sleeps.
void SetEventPump(std::function<void()> pump);
void WaitMs(long milliseconds);
