#pragma once
// The odds movement of a race (the race window's chart tab and `ovat-data
// chart`): each horse's win and place odds and one chosen combination's
// odds through the snapshots of the day up to post, the final odds marked.
// Plain series; the charts draw them as they are.
//
// A snapshot counts at the minute of its time ("10:30現在" is 10:30); the
// final odds ("最終オッズ") count at the post time and are the marked last
// point. Snapshots taken after post, and those of the day before
// ("前日 19:58", "前日オッズ", "前売オッズ"), are not of the day's movement.
// An entry without odds (scratched, not sold, no votes yet) leaves a gap.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/records/odds_format.h"

namespace analysis {

struct MovementPoint {
    int minute = 0;     // minute of the day
    long record = 0;    // the snapshot's record number in its file
    std::string odds;   // as saved ("12.4"); place: the lower end
    std::string upper;  // place and wide odds: the upper end
    double value = 0;   // the odds as a number, for drawing
    bool final = false;
};

struct MovementSeries {
    int bet = 0;    // service code of the bet type (1 単勝, 2 複勝, ...)
    int horse = 0;  // 単勝 and 複勝: the horse; 0 for a combination
    odds::Combo combo;
    std::string label;  // "3 ｼﾗﾕｷﾋﾒ", "馬複 1-2"
    std::vector<MovementPoint> points;
    // The final odds' point; nullptr when the race has none yet.
    const MovementPoint* Final() const;
};

class OddsMovement {
  public:
    // Reads the win and place odds of RaceStem `stem`; the post time comes
    // from its race card unless given ("hh:mm"). False when the race has no
    // readable win odds (the series are then empty).
    bool Load(const std::string& stem, std::string_view postTime = {});

    // The combination to follow: a bet type name of a combination (枠複 枠単
    // 馬複 ワイド 馬単 三連複 三連単) and its numbers ("1-2", "3-1-2"). False,
    // with no combination series, when the numbers are not one of the
    // race's combinations or its odds were not saved.
    bool ChooseCombination(std::string_view betType, std::string_view numbers);
    void ClearCombination() { combination_.reset(); }

    bool Loaded() const { return loaded_; }
    const std::string& Stem() const { return stem_; }
    // "大井 11R" of the saved odds.
    const std::string& Title() const { return title_; }
    // The race's date yyyymmdd from the stem ("" without one).
    const std::string& Date() const { return date_; }
    // Post time as a minute of the day; -1 when unknown (then every timed
    // snapshot of the day counts).
    int PostMinute() const { return post_; }
    // Horses 1..n in number order; a horse without any odds has no points.
    const std::vector<MovementSeries>& Win() const { return win_; }
    const std::vector<MovementSeries>& Place() const { return place_; }
    const std::optional<MovementSeries>& Combination() const { return combination_; }
    // The minutes of the snapshots taken into the series, earliest first.
    const std::vector<int>& Minutes() const { return minutes_; }

    // The minute a snapshot time counts at for a race with post minute
    // `post`; -1 when the snapshot is not of the day's movement.
    static int MinuteOf(std::string_view oddsTime, int post);

  private:
    std::string stem_, title_, date_;
    bool loaded_ = false;
    int post_ = -1;
    std::vector<MovementSeries> win_, place_;
    std::optional<MovementSeries> combination_;
    std::vector<int> minutes_;
};

}  // namespace analysis
