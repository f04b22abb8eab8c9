#include "shared/race/clock.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace clock_ {
namespace {

std::function<TimePoint()>& source() {
    static std::function<TimePoint()> s;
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

void SetNow(std::function<TimePoint()> now) { source() = std::move(now); }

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
