#pragma once
// The race day the stand-in service plays: meetings, races, runners,
// scratches, results and payouts, all made up from a seed.
//
// Times are minutes counted from midnight of the first sale day; the races of
// the next day (sold today as previous-day sales) lie beyond 1440.
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

inline constexpr int kDayMinutes = 1440;
inline constexpr int kNever = INT_MAX;      // a horse that runs
inline constexpr int kAllDay = INT_MIN / 2; // scratched before sales began

struct Date {
    int y = 2000, m = 1, d = 1;
    std::string Yyyymmdd() const;   // 20240102
    std::string Japanese() const;   // 2024年1月2日
    std::string Slashed() const;    // 2024/01/02
    std::string Tab() const;        // 1月2日(火)
    std::string Paren() const;      // (01/02)
    Date Next() const;
    int Weekday() const;  // 0 = Sunday
};

// "hh:mm" of a minute of the day (the day part is dropped).
std::string Hhmm(int minute);

struct Horse {
    int no = 0;
    int waku = 0;
    std::string name, sexAge, jockey, trainer;
    double carried = 0;  // weight carried, kg
    int weight = 0;      // horse weight, kg
    std::string change;  // weight change as shown ("＋4", "-2", "±0", "初")
    double strength = 1;
    int scratchAt = kNever;
    std::string scratchKind;  // "取消" or "除外"

    bool OutAt(double minute) const { return minute >= scratchAt; }
    bool LateScratch() const { return scratchAt != kNever && scratchAt != kAllDay; }
};

// One winning combination of a bet type, as the pages show it.
struct Payout {
    std::string combo;  // "3", "3-12", "3→12→5"
    long yen = 0;       // per 100 yen
    std::vector<int> nums;  // the numbers (brackets for bracket types)
};

struct Finisher {
    int horse = 0;
    int place = 0;      // 1, 2, ...; dead heats share a place; 0 = did not finish
    std::string time;   // winner's time or the margin
};

struct Race {
    int no = 0;
    int post = 0;  // minute
    std::string name, cls, conditions, surface;
    int distance = 0;
    std::vector<Horse> horses;  // horse n at index n - 1
    int resultAt = 0;
    std::vector<Finisher> finish;              // finishers, then non-finishers
    std::array<std::vector<Payout>, 10> pay;   // by bet type code 1..9
    std::vector<std::string> refunds;          // refund notes ("5番 出走取消")

    int Runners() const { return static_cast<int>(horses.size()); }
    int StartersAt(double minute) const;
    bool BracketsSold() const { return Runners() >= 9; }
    // Whether the bet type (code 1..9) is sold for this race.
    bool Sells(int code) const { return BracketsSold() || (code != 3 && code != 5); }
    // Places paid by 複勝.
    int PlacesPaid() const;
};

struct Meeting {
    int day = 1;  // 1 = today's meetings, 2 = next day's, sold today
    std::string venue, code;
    Date date;
    int round = 1, dayNo = 1;
    std::string weather, going;
    std::vector<Race> races;
};

struct DayPlan {
    std::uint64_t seed = 1;
    Date date;
    int meetings = 2;     // 1..4 today
    int nextDay = 1;      // 0..2 meetings of the next day
    int races = 0;        // races per meeting, 0 = 10 to 12 by the seed
    int start = 600;      // first post time, minute of the day
    int interval = 5;     // minutes between a meeting's races
    int resultDelay = 2;  // minutes from post to the result
};

struct Day {
    DayPlan plan;
    std::vector<Meeting> meetings;  // today's first, then the next day's

    const Meeting* Find(int day, std::string_view code) const;
    const Race* FindRace(int day, std::string_view code, int race) const;
};

Day MakeDay(const DayPlan& plan);

// Bracket of horse h among n runners.
int Bracket(int h, int n);

// Identifies a race in hashes.
inline std::uint64_t RaceTag(int day, std::string_view code, int race) {
    std::uint64_t c = 0;
    for (char ch : code) c = c * 131 + static_cast<unsigned char>(ch);
    return (static_cast<std::uint64_t>(day) << 40) ^ (c << 8) ^ static_cast<std::uint64_t>(race);
}

}  // namespace sim
