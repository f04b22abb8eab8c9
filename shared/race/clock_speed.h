#pragma once
// How fast the programs' clock runs: a stand-in service's day played at
// `clock_::RunFrom(secondOfDay, speed)` runs its simulated seconds this many
// times a real second, and the waits that stand for simulated time (a
// window's one-second timer) shorten with it.
#include <chrono>
#include <string>

namespace clock_ {

// Simulated seconds a real second: the speed of the last RunFrom; 1 for the
// system clock and for a clock set by SetNow.
double Speed();

// The real time that `simulated` of the clock's time takes at its speed,
// and never less than `least`.
std::chrono::milliseconds RealTime(std::chrono::milliseconds simulated,
                                   std::chrono::milliseconds least = std::chrono::milliseconds(1));

// The second of the day of `t` in local time (RunFrom's start).
int SecondOfDayOf(std::chrono::system_clock::time_point t);

// The value of a "--speed X" option: a number from 0.1 to 3600 into
// `speed`; false when `text` is none.
bool ParseSpeed(const std::string& text, double& speed);

// The programs' clock of a program's options "--clock HH:MM[:SS]" and
// "--speed X" (each "" when not given), for as long as it lives: when either
// is given the clock runs from that time of today (else from now) at that
// speed, and is the system clock again at the end. Problem() says what is
// wrong with the options ("" when nothing), the clock then left alone.
class OptionClock {
  public:
    OptionClock(const std::string& clock, const std::string& speed);
    ~OptionClock();
    OptionClock(const OptionClock&) = delete;
    OptionClock& operator=(const OptionClock&) = delete;

    const std::string& Problem() const { return problem_; }

  private:
    bool set_ = false;
    std::string problem_;
};

}  // namespace clock_
