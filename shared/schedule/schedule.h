#pragma once
// The meeting model: the day's meetings loaded from "Ovatinfo.txt", each
// with up to 12 races, and the values the programs derive while loading.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace schedule {

struct ScheduleRace {
    std::string number;    // "1R"
    std::string postTime;  // "hh:mm"; empty: the race does not exist
    std::string name;      // 60 bytes as stored
    std::string grade;
    std::string saleStatus;  // first 6 bytes of the sale status
    std::string column7;
    std::string headCount;  // from the race card file, "" when there is none
    std::string cardUrl, resultUrl, oddsUrl;

    bool Exists() const { return !postTime.empty(); }
    // A post time that can be scheduled by.
    bool HasTime() const { return postTime.find(':') != std::string::npos; }
};

struct Meeting {
    std::string dayGroup, serial, pageUrl, venue, venueCode;
    std::string year, month, day, timeStamp;  // "yyyy", "mm", "dd", "hhmm"
    std::string dateSlash, date;              // "yyyy/mm/dd", "yyyymmdd"
    std::string weather, going, round, dayOfMeeting;
    int lastRace = 0;
    std::array<ScheduleRace, 13> races;  // index 1..12

    std::string Key() const;  // MeetingKey: venue + date
};

enum class Program { Quorin, Tessaro };

// How to load: which program's rules, where the race cards are.
struct LoadOptions {
    Program program = Program::Tessaro;
    // The odds folder (with trailing "/"): race cards for the head counts and,
    // for Quorin, the year folder. Empty: no head counts, no year folder.
    std::string oddsFolder;
};

class MeetingSchedule {
  public:
    // Reads the file and rebuilds the model (zero meetings when it is
    // missing). Quorin also deletes race cards with fewer than 2 horses and
    // creates the year folder. What could not be used is told in `skipped`.
    bool Load(const std::string& path, const LoadOptions& options,
              std::vector<std::string>& skipped);

    int Count() const { return static_cast<int>(meetings_.size()); }
    // Meeting i, 1..Count().
    const Meeting& At(int i) const { return meetings_[static_cast<size_t>(i - 1)]; }
    Meeting& At(int i) { return meetings_[static_cast<size_t>(i - 1)]; }
    // Race r (1..12) of meeting i; nullptr out of range.
    const ScheduleRace* Race(int meeting, int race) const;

    // Quorin: the largest post time + 15 minutes among the races of the first
    // meeting's date, as an hhmm number (0 when there is none), and that
    // race's post time.
    int EndOfDay() const { return endOfDay_; }
    const std::string& LastPostTime() const { return lastPostTime_; }
    // Quorin: the latest post time − 2 minutes of the other day's races
    // ("hh:mm"), or LastPostTime() when there are none.
    const std::string& PreviousDayClose() const { return previousDayClose_; }
    // Quorin: the odds year folder (odds folder + year + "/"), "" when the
    // odds folder does not exist.
    const std::string& YearFolder() const { return yearFolder_; }

  private:
    std::vector<Meeting> meetings_;
    int endOfDay_ = 0;
    std::string lastPostTime_, previousDayClose_, yearFolder_;
};

// Minutes since midnight of an "hh:mm" text; -1 when it is not one.
int MinutesOf(std::string_view hhmm);

// The date of the schedule's date text as the service's page shows it
// ("2008年12月25日", "2008/12/25", "12月25日(木)"); false when it holds no
// date. A date without a year takes the year that puts it nearest today.
bool ParseDate(std::string_view text, int& year, int& month, int& day);
// Minutes since midnight of a time stamp ("10:30", "9時05分"); -1 when it
// holds no time.
int ParseTime(std::string_view text);

}  // namespace schedule
