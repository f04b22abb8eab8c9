// The odds movement series of a race: each horse's win and place odds and a
// chosen combination's odds through the day's snapshots up to post, the
// final odds marked, checked against the stand-in service's own odds.
#include "navigator/analysis/odds_movement.h"

#include <gtest/gtest.h>

#include "shared/race/naming.h"
#include "tests/navigator/ui/race_sim_day.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"

using analysis::MovementSeries;
using analysis::OddsMovement;

namespace {

// Each test writes the day built by MakeDay(7) into a fresh odds folder.
class Movement : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(racesim::WriteDay(day, odds, temp.path().string() + "/"));
    }
    // The file stem of a race is built from the venue, the date and the race number.
    std::string stem(const sim::Meeting& m, const sim::Race& r) const {
        return race::RaceStem(odds,
                              race::RaceName(race::MeetingKey(m.venue, m.date.Yyyymmdd()), r.no));
    }
    // What a series should hold: the value of each snapshot minute that
    // has one, as the files keep it.
    template <class Text>
    void expectSeries(const MovementSeries& s, const sim::Meeting& m, const sim::Race& r,
                      Text text) {
        // Walks the snapshot minutes in order and skips those where the value reads as scratched.
        // Each remaining minute must match the next point, with final set only at post, and no
        // points may be left over.
        size_t i = 0;
        for (int minute : racesim::SnapshotMinutes(r)) {
            const std::string kept = text(racesim::OddsAt(day, m, r, minute));
            if (odds::IsScratched(kept)) continue;
            ASSERT_LT(i, s.points.size()) << s.label;
            EXPECT_EQ(s.points[i].minute, minute) << s.label;
            EXPECT_EQ(s.points[i].odds, kept) << s.label << " at " << minute;
            EXPECT_EQ(s.points[i].final, minute == r.post) << s.label;
            ++i;
        }
        EXPECT_EQ(i, s.points.size()) << s.label;
    }

    testsupport::TempFolder temp;
    const std::string odds = temp.path().string() + "/Odz/";
    // Members are initialised in declaration order, so temp exists before odds uses its path.
    const sim::Day day = racesim::MakeDay(7);
};

}  // namespace

TEST_F(Movement, WinAndPlaceOfEveryHorseUpToTheFinalOdds) {
    const sim::Meeting& m = day.meetings[0];
    const sim::Race& r = m.races[2];
    OddsMovement mv;
    ASSERT_TRUE(mv.Load(stem(m, r)));
    EXPECT_EQ(mv.PostMinute(), r.post);  // from the race card
    EXPECT_EQ(mv.Title(), m.venue + " 3R");
    EXPECT_EQ(mv.Date(), m.date.Yyyymmdd());
    EXPECT_EQ(mv.Minutes(), racesim::SnapshotMinutes(r));
    ASSERT_EQ(mv.Win().size(), r.horses.size());
    ASSERT_EQ(mv.Place().size(), r.horses.size());
    int scratched = 0;
    for (const sim::Horse& h : r.horses) {
        // Series are indexed by horse number minus one, while the odds arrays are indexed by horse
        // number, hence i + 1.
        const size_t i = static_cast<size_t>(h.no - 1);
        const MovementSeries& win = mv.Win()[i];
        EXPECT_EQ(win.horse, h.no);
        EXPECT_EQ(win.bet, race::BetType::Tansho);
        EXPECT_EQ(win.label, std::to_string(h.no) + " " + 受渡::Narrow(h.name));
        expectSeries(win, m, r, [&](const sim::Odds& o) { return racesim::Kept(o.win[i + 1]); });
        expectSeries(mv.Place()[i], m, r,
                     [&](const sim::Odds& o) { return racesim::Kept(o.placeLo[i + 1]); });
        for (const auto& p : mv.Place()[i].points) EXPECT_FALSE(p.upper.empty());
        // A horse with no final point counts as scratched, and the count of horses that ran at
        // post must match.
        if (win.Final() == nullptr) ++scratched;
    }
    // Every horse that ran has its final odds marked.
    int ran = 0;
    for (const sim::Horse& h : r.horses) ran += !h.OutAt(r.post);
    EXPECT_EQ(static_cast<int>(r.horses.size()) - scratched, ran);
}

TEST_F(Movement, AChosenCombinationOfEveryBetType) {
    const sim::Meeting& m = day.meetings[1];
    const sim::Race* r = nullptr;
    // Keeps the last race of the meeting that sells brackets.
    for (const sim::Race& x : m.races)
        if (x.BracketsSold()) r = &x;
    ASSERT_NE(r, nullptr);
    OddsMovement mv;
    ASSERT_TRUE(mv.Load(stem(m, *r)));
    using sim::Odds;
    // For unordered types the numbers may come in any order or separator and the label sorts them,
    // so 馬複 "2-1" becomes "1-2"; ordered types keep the order, as 馬単 "2→1" gives "2-1".
    struct Case {
        const char* bet;
        const char* numbers;
        const char* label;
        std::function<double(const Odds&)> value;
    } cases[] = {
        {"馬複", "2-1", "馬複 1-2", [](const Odds& o) { return o.Quinella(1, 2); }},
        {"ワイド", "3 1", "ワイド 1-3", [](const Odds& o) { return o.wideLo[Odds::I2(1, 3)]; }},
        {"馬単", "2→1", "馬単 2-1", [](const Odds& o) { return o.umaE[Odds::I2(2, 1)]; }},
        {"三連複", "3-2-1", "三連複 1-2-3", [](const Odds& o) { return o.Trio(1, 2, 3); }},
        {"三連単", "3-1-2", "三連単 3-1-2", [](const Odds& o) { return o.tri[Odds::I3(3, 1, 2)]; }},
        {"枠複", "2-1", "枠複 1-2", [](const Odds& o) { return o.BracketQ(1, 2); }},
        {"枠単", "2-1", "枠単 2-1", [](const Odds& o) { return o.wakE[Odds::W2(2, 1)]; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mv.ChooseCombination(c.bet, c.numbers)) << c.bet;
        const MovementSeries& s = *mv.Combination();
        EXPECT_EQ(s.label, c.label);
        EXPECT_EQ(s.horse, 0);
        expectSeries(s, m, *r, [&](const Odds& o) { return racesim::Kept(c.value(o)); });
        EXPECT_NE(s.Final(), nullptr) << c.bet;
    }
    // Not a combination of the race: no series.
    for (const auto& [bet, numbers] : std::vector<std::pair<const char*, const char*>>{
             {"馬複", "1-1"}, {"馬複", "1-2-3"}, {"三連単", "1-2-99"}, {"単勝", "1"},
             {"ばんえい", "1-2"}, {"馬単", ""}}) {
        // Each is refused: a repeated horse, too many numbers, a horse outside the field, a
        // single-horse type, an unknown type and empty numbers. A refusal also clears any earlier
        // chosen series.
        EXPECT_FALSE(mv.ChooseCombination(bet, numbers)) << bet << " " << numbers;
        EXPECT_FALSE(mv.Combination().has_value());
    }
}

// Snapshots after post and those of the day before are not of the day's
// movement; a race without win odds has no series.
TEST_F(Movement, OnlyTheDaysSnapshotsUpToPost) {
    // A hand-built file of six records: two from the day before, two before post, one at 10:31
    // after a 10:30 post, and the final odds.
    const std::string folder = temp.path().string() + "/other/2024/";
    std::filesystem::create_directories(folder);
    const std::string s = folder + "大井20240102S11";
    testsupport::AppendSnapshots(
        odds::OddsKind::Tan, 2, s + ".tan",
        {"前日 19:58", "前日オッズ", "10:00現在", "10:20現在", "10:31現在", "最終オッズ"},
        [](odds::OddsLine& l) {
            l.SetHorse(1, 1, "ｱｵｲﾎｼ", "2.5", "1.1", "1.3");
            l.SetHorse(2, 2, "ｷﾀｶｾﾞ", "0.0", "0.0", "0.0");
        });
    OddsMovement mv;
    ASSERT_TRUE(mv.Load(s, "10:30"));
    // 10:30 is 630 minutes; the 10:31 snapshot is dropped and the final record takes the post
    // minute, giving 600, 620 and 630.
    EXPECT_EQ(mv.PostMinute(), 630);
    EXPECT_EQ(mv.Minutes(), (std::vector<int>{600, 620, 630}));
    ASSERT_EQ(mv.Win().size(), 2u);
    const auto& points = mv.Win()[0].points;
    ASSERT_EQ(points.size(), 3u);
    // Record numbers count from one within the file, so 10:00 is record 3 and the final odds are
    // record 6.
    EXPECT_EQ(points[0].record, 3);
    EXPECT_EQ(points[2].record, 6);
    EXPECT_DOUBLE_EQ(points[2].value, 2.5);
    ASSERT_NE(mv.Win()[0].Final(), nullptr);
    // Horse 2 has 0.0 in every record.
    EXPECT_TRUE(mv.Win()[1].points.empty());  // no votes yet: no points

    // Without a post time every timed snapshot of the day counts.
    ASSERT_TRUE(mv.Load(s));
    // With no post time PostMinute is -1, the 10:31 snapshot is kept, and the final record adds no
    // minute.
    EXPECT_EQ(mv.PostMinute(), -1);
    EXPECT_EQ(mv.Minutes(), (std::vector<int>{600, 620, 631}));

    // A stem with no files fails, leaves no series, and refuses any combination.
    EXPECT_FALSE(mv.Load(folder + "大井20240102S12"));
    EXPECT_TRUE(mv.Win().empty());
    EXPECT_FALSE(mv.ChooseCombination("馬複", "1-2"));
}
