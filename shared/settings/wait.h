#pragma once
// The one wait of both programs: process pending window events, sleep,
// process them again. Page loops, collection runs and submissions wait only
// through here, so the windows stay alive on the single UI thread.
#include <functional>

// Processes pending events; the programs point it at Qt's event loop. Unset
// (tests without a window), waiting only sleeps.
void SetEventPump(std::function<void()> pump);
// Replaces the sleep between the two pumps by a wait that goes on
// processing events for the given time. The programs point it at Qt's event
// loop: the browser engine runs its own work on the window thread, and a
// plain sleep there would hold up every page load by the length of the poll.
// Unset, WaitMs sleeps.
void SetEventWait(std::function<void(long milliseconds)> wait);
void WaitMs(long milliseconds);
