/*
 * Keeps one replaceable time source and a speed in function-local statics, and formats and builds
 * local times through localtime_r and mktime. Now() calls the installed function when there is one
 * and the system clock otherwise. SetNow, RunFrom and ScopedNow swap that function, and RunFrom
 * also records the speed that RealTime divides by. OptionClock checks the --clock and --speed
 * texts and calls RunFrom only when both are valid and at least one is given; its destructor then
 * restores the system clock.
 */
#include "shared/race/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "shared/race/clock_speed.h"

namespace clock_ {
namespace {

std::function<TimePoint()>& source() {
    static std::function<TimePoint()> s;
    return s;
}

// Holds the speed of the last RunFrom. SetNow resets it to 1, and ScopedNow leaves it unchanged.
double& rate() {
    static double s = 1.0;
    return s;
}

std::tm local(TimePoint t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}

std::string format(TimePoint t, const char* fmt) {
    std::tm tm = local(t);
    char buf[32];
    std::strftime(buf, sizeof buf, fmt, &tm);
    return buf;
}

}  // namespace

TimePoint Now() { return source() ? source()() : std::chrono::system_clock::now(); }

void SetNow(std::function<TimePoint()> now) {
    source() = std::move(now);
    rate() = 1.0;
}

void RunFrom(int secondOfDay, double speed) {
    // Today's date comes from the system clock rather than Now(), so a clock already set to
    // another day does not move the start.
    const std::string today = Yyyymmdd(std::chrono::system_clock::now());
    // Gives local midnight today plus the offset. For example, secondOfDay 34200 on 20081225 gives
    // 09:30:00 that day.
    const TimePoint from = MakeLocal(std::stoi(today.substr(0, 4)), std::stoi(today.substr(4, 2)),
                                     std::stoi(today.substr(6, 2)), 0, 0) +
                           std::chrono::seconds(secondOfDay);
    // The real start is captured once; each later Now() call scales the real time elapsed since
    // then.
    const auto real = std::chrono::system_clock::now();
    SetNow([from, real, speed] {
        const auto passed = std::chrono::system_clock::now() - real;
        // At speed 60, ten real seconds after the start Now() returns from plus 600 seconds.
        return from + std::chrono::duration_cast<TimePoint::duration>(passed * speed);
    });
    // Only the rate that RealTime divides by falls back to 1, so a non-positive speed never
    // becomes the divisor.
    rate() = speed > 0 ? speed : 1.0;
}

double Speed() {
    return rate();
}

OptionClock::OptionClock(const std::string& clock, const std::string& speed) {
    // -1 stands both for no --clock and for a rejected one; the two cases are told apart by
    // whether clock is empty.
    const int from = clock.empty() ? -1 : SecondOfDay(clock);
    double pace = 1;
    if (!clock.empty() && from < 0) {
        problem_ = "--clock takes a time HH:MM or HH:MM:SS";
    } else if (!speed.empty() && !ParseSpeed(speed, pace)) {
        problem_ = "--speed takes a number from 0.1 to 3600";
    } else if (!clock.empty() || !speed.empty()) {
        // With only --speed given, the run starts from the current time of day, so the clock
        // speeds up without jumping.
        RunFrom(from >= 0 ? from : SecondOfDayOf(Now()), pace);
        set_ = true;
    }
}

OptionClock::~OptionClock() {
    // The clock is restored only when this object installed one, so a rejected or empty option set
    // leaves any other clock in place.
    if (set_) SetNow({});
}

int SecondOfDayOf(TimePoint t) {
    const std::tm tm = local(t);
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

bool ParseSpeed(const std::string& text, double& speed) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod must consume the whole text, and the negated range test also rejects NaN: "60"
    // passes, while "60x" and "0.05" fail.
    if (text.empty() || *end != '\0' || !(v >= 0.1 && v <= 3600)) return false;
    speed = v;
    return true;
}

std::chrono::milliseconds RealTime(std::chrono::milliseconds simulated,
                                   std::chrono::milliseconds least) {
    // Dividing by the speed turns 1000 ms simulated at speed 60 into 16 ms real (truncated).
    // Flooring at least keeps a wait from collapsing to zero.
    const auto real = std::chrono::milliseconds(
        static_cast<long long>(static_cast<double>(simulated.count()) / rate()));
    return std::max(real, least);
}

int SecondOfDay(const std::string& text) {
    auto two = [&text](size_t at) {
        if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
            text[at + 1] > '9')
            return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    // Only the lengths of HH:MM and HH:MM:SS pass, which also guarantees that text[2] and text[5]
    // exist before they are read.
    if (text.size() != 5 && text.size() != 8) return -1;
    const int h = two(0), m = two(3), s = text.size() == 8 ? two(6) : 0;
    if (text[2] != ':' || (text.size() == 8 && text[5] != ':')) return -1;
    // two() returns -1 for non-digits, which these tests catch. "09:30:15" gives 9*3600 + 30*60 +
    // 15 = 34215.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
    return h * 3600 + m * 60 + s;
}

// The current function is moved out so the destructor can put it back. Nested objects restore
// correctly only when destroyed in reverse order, and the rate is not touched.
ScopedNow::ScopedNow(std::function<TimePoint()> now) : previous_(std::move(source())) {
    source() = std::move(now);
}

ScopedNow::~ScopedNow() { source() = std::move(previous_); }

std::string Yyyymmdd(TimePoint t) { return format(t, "%Y%m%d"); }
std::string Hhmm(TimePoint t) { return format(t, "%H%M"); }
std::string YyyymmddHhmm(TimePoint t) { return format(t, "%Y%m%d%H%M"); }

TimePoint MakeLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

}  // namespace clock_
