#pragma once
// The one source of "now" for both programs. Tests and the demo set the time
// of day through here; nothing else reads the system clock.
#include <chrono>
#include <functional>
#include <string>

namespace clock_ {

using TimePoint = std::chrono::system_clock::time_point;

// The current local time as the programs see it.
TimePoint Now();
// Replaces the clock (tests, the demo); an empty function restores the
// system clock.
void SetNow(std::function<TimePoint()> now);

// Sets the clock to today at the second of the day `secondOfDay`, running
// on from there at `speed` seconds a real second (a stand-in service's day
// played at its clock and speed).
void RunFrom(int secondOfDay, double speed = 1.0);
// "HH:MM" or "HH:MM:SS" as the second of the day; -1 when it is neither.
int SecondOfDay(const std::string& text);

// Sets the clock for its lifetime and then gives back the one it replaced
// (a replay walks past days without disturbing a clock set by the demo).
class ScopedNow {
  public:
    explicit ScopedNow(std::function<TimePoint()> now);
    ~ScopedNow();
    ScopedNow(const ScopedNow&) = delete;
    ScopedNow& operator=(const ScopedNow&) = delete;

  private:
    std::function<TimePoint()> previous_;
};

// Local time texts of a time point.
std::string Yyyymmdd(TimePoint t);
std::string Hhmm(TimePoint t);          // "0930"
std::string YyyymmddHhmm(TimePoint t);  // "200812250930"
// A local time point from its parts (month 1..12).
TimePoint MakeLocal(int year, int month, int day, int hour, int minute, int second = 0);

}  // namespace clock_
