#pragma once
// The post-time board: every meeting of the schedule as a row of its races'
// post times, races already started shaded, and an alarm a chosen number of
// minutes before each race. This is its table and its rules; the window
// (frmStart) shows the table, and gives the alarms the tick returns.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/race/clock.h"

namespace schedule {
class MeetingSchedule;
}

namespace automation {

inline constexpr std::string_view kBoardCaption = "発走時刻情報";
inline constexpr std::string_view kBoardClosedText = "締切";
inline constexpr int kBoardRaces = 12;
// Twips of the window and its columns and status panels.
inline constexpr int kBoardWidth = 8850, kBoardHeight = 2955;
inline constexpr int kBoardVenueWidth = 900, kBoardRaceWidth = 640;
inline constexpr std::array<int, 3> kBoardPanelWidths = {800, 1440, 800};
// The alarm tick's interval, in milliseconds.
inline constexpr int kBoardTickMs = 10000;

struct Rgb {
    int r = 255, g = 255, b = 255;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kStartedShade{224, 224, 224};
inline constexpr Rgb kWhite{255, 255, 255};
// The flash colour of meeting 1, 2, 3 and of every later meeting.
Rgb FlashColour(int meeting);

// The lead of the alarms in minutes: "StartTime" 1..6 is 5 × i, else 0.
int BoardLead(int startTime);

struct BoardCell {
    std::string text;
    bool shaded = false;  // started, or its alarm has been given
};

struct BoardAlarm {
    int meeting = 0, race = 0;  // row and column of the cell
    std::string venue, post;
    std::string panel2, panel3;  // "大井 11R", the post time
};

class PostBoard {
  public:
    // Fills the table from the schedule at `now` (the "再読込" too): the
    // next race of a meeting that has one stays, others are set again.
    // `startTime` is the setting "StartTime".
    void Build(const schedule::MeetingSchedule& schedule, clock_::TimePoint now, int startTime);

    // The alarms due in the minute of `now`, given at once: their cells are
    // shaded and their meetings move on to the next race.
    std::vector<BoardAlarm> AlarmTick(clock_::TimePoint now);

    int Meetings() const { return static_cast<int>(rows_.size()); }
    // Row 1..Meetings(), column 0 (venue) or 1..12.
    const BoardCell& Cell(int meeting, int column) const;
    // 0: no race to announce; 1..12 the next race; 13 after race 12.
    int NextRace(int meeting) const;
    // The alarm timer runs (set by a build on the meetings' day with a race
    // to come; never stopped by a later build).
    bool TimerOn() const { return timerOn_; }
    int Lead() const { return lead_; }
    // Status panels 2 and 3 after the build or the last alarm.
    const std::string& Panel2() const { return panel2_; }
    const std::string& Panel3() const { return panel3_; }

  private:
    struct Row {
        std::string key;   // meeting key: the next race is kept for the same meeting
        std::string date;  // yyyymmdd
        std::array<BoardCell, kBoardRaces + 1> cells;
        int next = 0;
    };
    std::vector<Row> rows_;
    bool timerOn_ = false;
    int lead_ = 0;
    std::string panel2_, panel3_;
};

}  // namespace automation
