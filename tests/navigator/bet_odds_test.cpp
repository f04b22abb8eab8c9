/*
 * Checks how bet rows get odds from the odds files. BetOdds::Ninki_Odds fills odds, turns rank
 * methods such as 人気別 and 単勝別 into horse numbers, and marks rows outside the range; Odds_Fill
 * fills only rows that already name their numbers; and the settings pick the snapshot and the
 * ranges. Each test writes odds files with WriteRace into the fixture's temporary odds folder,
 * under a schedule of 大井 and 浦和 today and 大井 the next day, then runs a lookup and compares each
 * row as the one-line text that After builds. The synthetic odds are the combination's own digits,
 * so an expected odds value also shows which combination was picked.
 */
#include "navigator/bets/bet_odds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "navigator/bets/bet_edit.h"
#include "shared/race/clock.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "shared/settings/settings.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"

using namespace bets;
using odds::Combo;
using odds::kScratched;
using odds::OddsKind;
using odds::OddsLine;
namespace fs = std::filesystem;

namespace {

// Horse numbers start at 1, so 0 matches no member and WriteRace scratches nothing.
constexpr int kNone = 0;  // no scratched horse

// Win, place-low and place-high odds of one horse.
struct Horse {
    // These are written to the files as they stand, kScratched and the vote-less "0.0" included.
    std::string win, low, high;
};

// The default race: six runners, horse 4 scratched, horse 5 without votes.
// Win order 2 1 6 3, place-low order 6 1 2 3, place-high order 3 1 2 6.
const std::vector<Horse> kSix = {
    {"3.0", "1.1", "2.0"},
    {"1.5", "1.2", "2.2"},
    {"12.5", "1.3", "1.9"},
    {std::string(kScratched), std::string(kScratched), std::string(kScratched)},
    {"0.0", "0.0", "0.0"},
    {"7.0", "1.05", "3.0"},
};

// A zero third member means a pair: {1,2} gives "1.2", {2,1,3} gives "2.13", and with 16 runners
// {1,10,11} gives "1.1011".
std::string digits(Combo c) {
    std::string s = std::to_string(c.a) + "." + std::to_string(c.b);
    return c.c ? s + std::to_string(c.c) : s;
}

// Odds files of every kind for one race: combination odds are the members
// as digits ("1.2" for the pair 1-2, "2.13" for the trifecta 2-1-3; bracket
// exactas "21.0"); combinations with the scratched horse are scratched.
void WriteRace(const std::string& stem, const std::vector<Horse>& horses, int scratched,
               const std::vector<std::string>& times,
               std::vector<OddsKind> kinds = {OddsKind::Tan, OddsKind::Wak, OddsKind::Uma,
                                              OddsKind::Wide, OddsKind::Tan2, OddsKind::Fuk3,
                                              OddsKind::Tan3}) {
    fs::create_directories(fs::path(stem).parent_path());
    const int n = static_cast<int>(horses.size());
    // Any member equal to the scratched horse scratches the whole combination; with kNone none
    // does.
    auto odds = [&](Combo c) {
        return c.a == scratched || c.b == scratched || c.c == scratched ? std::string(kScratched)
                                                                        : digits(c);
    };
    // Each kind gets one file, named by the kind's extension, and each time appends a snapshot.
    // Two WriteRace calls on one stem therefore leave two snapshots, which the settings test
    // needs.
    for (OddsKind kind : kinds) {
        const std::string ext(odds::Layout(kind).ext);
        testsupport::AppendSnapshots(kind, n, stem + ext, times, [&](OddsLine& l) {
            for (int a = 1; a <= n; ++a) {
                const Horse& h = horses[static_cast<size_t>(a - 1)];
                if (kind == OddsKind::Tan)
                    l.SetHorse(a, a <= 8 ? a : 8, "ウマ", h.win, h.low, h.high);
                if (kind == OddsKind::Fuk3 || kind == OddsKind::Tan3) l.SetName(a, "ウマ");
                for (int b = 1; b <= n; ++b) {
                    // Unordered pairs (馬複, ワイド) are written for a<b only, exactas for every
                    // ordered pair, trios for a<b<c and trifectas for every ordered triple. Six
                    // runners give 15, 30, 20 and 120 combinations, and sixteen give 3360
                    // trifectas.
                    if (kind == OddsKind::Uma && a < b) l.SetOdds({a, b}, odds({a, b}));
                    if (kind == OddsKind::Wide && a < b) l.SetOdds({a, b}, odds({a, b}), "9.9");
                    if (kind == OddsKind::Tan2 && a != b) l.SetOdds({a, b}, odds({a, b}));
                    for (int c = 1; c <= n; ++c) {
                        if (kind == OddsKind::Fuk3 && a < b && b < c)
                            l.SetOdds({a, b, c}, odds({a, b, c}));
                        if (kind == OddsKind::Tan3 && a != b && b != c && a != c)
                            l.SetOdds({a, b, c}, odds({a, b, c}));
                    }
                }
            }
            // Brackets run 1 to 8 whatever the runners. Table 0 holds unordered bracket pairs as
            // digits and table 1 every ordered pair as a*10+b, so 枠複 2-1 reads 1.2 and 枠単 2-1
            // reads 21.0.
            if (kind == OddsKind::Wak)
                for (int a = 1; a <= 8; ++a)
                    for (int b = 1; b <= 8; ++b) {
                        if (a <= b) l.SetOdds({a, b}, digits({a, b}), {}, 0);
                        l.SetOdds({a, b}, std::to_string(a * 10 + b) + ".0", {}, 1);
                    }
        });
    }
}

// dir_ is declared before the other members, so the temporary folder exists when the constructor
// puts the odds folder under it.
class BetOddsTest : public ::testing::Test {
  protected:
    BetOddsTest() {
        conditions_.oddsFolder = (dir_.path() / "Odz").string() + "/";
        // 大井 and 浦和 today; 大井 again the next day (sold the day before).
        schedule_ = betstest::Schedule(dir_.path(), {{"大井", 11, "15:00"},
                                                     {"大井", 12, "15:30"},
                                                     {"浦和", 11, "15:10"},
                                                     {"大井", 11, "15:45", "2008年12月26日"}});
    }

    // Path prefix of one race's odds files, for example key "大井20081225" and race 11; WriteRace
    // adds the extensions.
    std::string stem(const std::string& key, int race) const {
        return race::RaceStem(conditions_.oddsFolder, race::RaceName(key, race));
    }
    // Ranges are stored by settings order, which counts from 1.
    OddsConditions::Range& range(int type) {
        return conditions_.ranges[static_cast<size_t>(race::BetType::SettingsOrder(type) - 1)];
    }
    // Builds a fresh BetOdds from the fixture's schedule and conditions on every call.
    OddsLookupResult Lookup(BetList& list) const {
        return BetOdds(schedule_, conditions_).Ninki_Odds(list);
    }

    testsupport::TempFolder dir_;
    schedule::MeetingSchedule schedule_;
    OddsConditions conditions_;
};

// Every row stakes "100"; method and mark default to empty.
BetRow Row(std::string venue, std::string race, std::string type, std::vector<std::string> numbers,
           std::string odds = {}, std::string method = {}, std::string mark = {}) {
    BetRow r = betstest::Row(std::move(venue), std::move(race), std::move(type), std::move(numbers),
                             "100", std::move(odds));
    r[Method] = std::move(method);
    r[Mark] = std::move(mark);
    return r;
}

// Numbers, odds, mark, method and meeting key of a row after the lookup.
std::string After(const BetRow& r) {
    // Empty second and third numbers are left out, so a win bet reads "1" and a trifecta "2-1-3".
    std::string numbers = r[First];
    if (!r[Second].empty()) numbers += "-" + r[Second];
    if (!r[Third].empty()) numbers += "-" + r[Third];
    return numbers + " | " + r[Odds] + " | " + r[Mark] + " | " + r[Method] + " | " + r[MeetingDate];
}

TEST_F(BetOddsTest, NinkiOddsWritesOddsTranslatesRanksAndMarks) {
    WriteRace(stem("大井20081225", 11), kSix, 4, {"14:40現在"});
    // Sixteen runners with horse 1 as favourite, and only win and trifecta files, so an exacta
    // lookup on race 12 finds no file.
    std::vector<Horse> sixteen(16, {"5.0", "1.5", "2.5"});
    sixteen[0] = {"1.1", "1.0", "1.2"};
    WriteRace(stem("大井20081225", 12), sixteen, kNone, {"15:10現在"},
              {OddsKind::Tan, OddsKind::Tan3});
    // The next day's race 11: three horses, a previous-day snapshot and win odds only.
    WriteRace(stem("大井20081226", 11),
              {{"8.8", "2.0", "3.0"}, {"2.0", "1.1", "1.5"}, {"3.3", "1.2", "1.3"}}, kNone,
              {"前日 19:58"}, {OddsKind::Tan});
    // As the rows show, the win range is 3.0 to 10.0: 3.0 passes on its end, while 1.5 and 12.5
    // get "×". The 馬複 and 枠単 ranges are wide, so only missing or scratched odds fail them. 複勝 has
    // no range, so its scratched row stays unmarked.
    range(race::BetType::Tansho) = {true, {3, 0}, {10, 0}};
    range(race::BetType::Umapuku) = {true, {1, 0}, {9999999, 1}};
    range(race::BetType::Wakutan) = {true, {1, 0}, {9999999, 1}};

    const std::string K = "大井20081225";
    const struct {
        BetRow row;
        std::string after;
    } cases[] = {
        // By number: the current odds of every bet type.
        {Row("大井", "11", "単勝", {"1"}), "1 | 3.0 |  |  | " + K},  // 3.0 on the range's end
        {Row("大井", "11", "単勝", {"3"}), "3 | 12.5 | × |  | " + K},
        {Row("大井", "11", "単勝", {"2"}, "", "馬番別"), "2 | 1.5 | × | 馬番別 | " + K},
        {Row("大井", "11", "単勝", {"4"}), "4 | ﾄﾘｹｼ | × |  | " + K},
        {Row("大井", "11", "複勝", {"4"}), "4 | ﾄﾘｹｼ |  |  | " + K},  // range off
        {Row("大井", "11", "複勝", {"5"}), "5 | 100 |  |  | " + K},
        {Row("大井", "11", "枠複", {"2", "1"}), "2-1 | 1.2 |  |  | " + K},
        {Row("大井", "11", "枠単", {"2", "1"}), "2-1 | 21.0 |  |  | " + K},
        {Row("大井", "11", "馬複", {"3", "1"}), "3-1 | 1.3 |  |  | " + K},
        {Row("大井", "11", "ワイド", {"1", "3"}), "1-3 | 1.3 |  |  | " + K},
        {Row("大井", "11", "馬単", {"2", "1"}), "2-1 | 2.1 |  |  | " + K},
        {Row("大井", "11", "三連複", {"3", "1", "2"}), "3-1-2 | 1.23 |  |  | " + K},
        {Row("大井", "11", "三連単", {"2", "1", "3"}), "2-1-3 | 2.13 |  |  | " + K},
        // Numbers outside the runners: the row's own odds stay.
        {Row("大井", "11", "馬単", {"7", "1"}, "9.9"), "7-1 | 9.9 |  |  | " + K},
        // 人気別: the combination at that rank; beyond the combinations "×".
        {Row("大井", "11", "馬複", {"1"}, "", "人気別"), "1-2 | 1.2 |  | N01 | " + K},
        {Row("大井", "11", "三連単", {"2"}, "", "人気別"), "1-2-5 | 1.25 |  | N02 | " + K},
        {Row("大井", "11", "単勝", {"2"}, "", "人気別"), "1 | 3.0 |  | N02 | " + K},
        {Row("大井", "11", "三連単", {"121"}, "12.0", "人気別"), "121 | 12.0 | × | 人気別 | " + K},
        // The last rank falls on a scratched pair: no odds, out of range.
        {Row("大井", "11", "馬複", {"15"}, "", "人気別"), "4-"},
        // 単勝別 / 複勝L別 / 複勝H別: ranks of single horses.
        {Row("大井", "11", "馬単", {"1", "2"}, "", "単勝別"), "2-1 | 2.1 |  | T01-02 | " + K},
        {Row("大井", "11", "三連複", {"1", "2", "3"}, "", "複勝L別"),
         "6-1-2 | 1.26 |  | L01-02-03 | " + K},
        {Row("大井", "11", "枠複", {"1", "2"}, "", "複勝H別"), "3-1 | 1.3 |  | H01-02 | " + K},
        {Row("大井", "11", "単勝", {"3"}, "", "単勝別"), "6 | 7.0 |  | T03 | " + K},
        {Row("大井", "11", "馬単", {"1", "7"}, "", "単勝別"), "1-7 |  | × | 単勝別 | " + K},
        // 16 runners: 3360 trifectas.
        {Row("大井", "12", "三連単", {"3361"}, "", "人気別"), "3361 |  | × | 人気別 | " + K},
        {Row("大井", "12", "三連単", {"1"}, "", "人気別"), "1-10-11 | 1.1011 |  | N01 | " + K},
        // The race has no exacta file: a rank cannot be placed, numbers keep their odds.
        {Row("大井", "12", "馬単", {"1"}, "", "人気別"), "1 |  | × | 人気別 | " + K},
        {Row("大井", "12", "馬単", {"1", "2"}, "4.4"), "1-2 | 4.4 |  |  | " + K},
        // No odds files for 浦和: odds stay; no odds with the range on: "×".
        {Row("浦和", "11", "馬複", {"1", "2"}, "5.5"), "1-2 | 5.5 |  |  | 浦和20081225"},
        {Row("浦和", "11", "ワイド", {"1", "2"}), "1-2 |  |  |  | 浦和20081225"},
        {Row("浦和", "11", "枠単", {"1", "2"}), "1-2 |  | × |  | 浦和20081225"},
        // The next day's races are matched only against the other date.
        {Row("大井（前日）", "11", "単勝", {"1"}), "1 | 8.8 |  |  | 大井20081226"},
        {Row("浦和（前日）", "11", "単勝", {"1"}, "5.0"), "1 | 5.0 |  |  | "},
        // Rows not to be sent are not looked at.
        {Row("大井", "11", "馬単", {"2", "1"}, "", "", "×"), "2-1 |  | × |  | "},
        {Row("大井", "11", "馬単", {"2", "1"}, "", "", "○"), "2-1 |  | ○ |  | "},
    };
    BetList list;
    for (const auto& c : cases) list.Add(c.row);
    const OddsLookupResult r = Lookup(list);
    EXPECT_EQ(r.panel1, "");
    // Every row is looked at except the two already marked "×" or "○".
    EXPECT_EQ(r.rows, list.Count() - 2);
    for (int n = 1; n <= list.Count(); ++n) {
        const auto& c = cases[n - 1];
        // Of the 15 pairs of six runners, the 10 without horse 4 range from 1.2 to 5.6 and the 5
        // with it are scratched. Rank 15 therefore falls on one of those, and the method still
        // becomes N15.
        if (c.after == "4-") {  // which scratched pair comes last is the sort's business
            EXPECT_NE(list.Row(n)[First] + list.Row(n)[Second], "") << n;
            EXPECT_TRUE(list.Row(n)[First] == "4" || list.Row(n)[Second] == "4") << n;
            EXPECT_EQ(list.Row(n)[Odds], "ﾄﾘｹｼ") << n;
            EXPECT_EQ(list.Row(n)[Mark], "×") << n;
            EXPECT_EQ(list.Row(n)[Method], "N15") << n;
            continue;
        }
        EXPECT_EQ(After(list.Row(n)), c.after) << "row " << n << ": " << betstest::Brief(c.row);
    }

    // A second lookup finds the translated rows by their numbers and
    // changes nothing.
    const BetList first = list;
    // Translated methods such as N01 and T01-02 are found again by their numbers, and rows already
    // filled keep their odds and marks.
    Lookup(list);
    for (int n = 1; n <= list.Count(); ++n)
        EXPECT_EQ(After(list.Row(n)), After(first.Row(n))) << "row " << n;
}

TEST_F(BetOddsTest, OneLoadPerRaceAndKindWhateverTheOrder) {
    WriteRace(stem("大井20081225", 11), kSix, 4, {"14:40現在"});
    WriteRace(stem("大井20081225", 12), kSix, 4, {"15:10現在"}, {OddsKind::Tan});
    BetList list;
    for (int i = 0; i < 30; ++i) {
        list.Add(Row("大井", i % 2 ? "11" : "12", "馬複", {"1", "2"}));
        list.Add(Row("大井", "11", "三連単", {"1", "2", "3"}));
        list.Add(Row("大井", "12", "単勝", {"1"}));
    }
    // Loads count files per race and kind, not rows, so 90 rows cost five loads. Row 1 comes from
    // i = 0, so it is race 12 馬複, which has no .uma and gets empty odds; row 4 is race 11 馬複 at
    // 1.2.
    const OddsLookupResult r = Lookup(list);
    // Race 11: .tan .uma .tan3; race 12: .tan and the missing .uma.
    EXPECT_EQ(r.loads, 5);
    EXPECT_EQ(r.rows, 90);
    EXPECT_EQ(list.Row(1)[Odds], "");  // race 12 has no .uma
    EXPECT_EQ(list.Row(2)[Odds], "1.23");
    EXPECT_EQ(list.Row(4)[Odds], "1.2");

    const OddsLookupResult fill = BETオッズ::Odds_Fill(list, schedule_, conditions_);
    EXPECT_EQ(fill.loads, 4);
}

TEST_F(BetOddsTest, NewOddsHoldsRowsWhoseOddsAreOlderThanHalfAnHourBeforePost) {
    // Race 11 of 大井 is at 15:00; the limit is 14:30.
    const struct {
        std::string taken;
        std::string rowTime;
        bool newOdds;
        std::string mark;
    } cases[] = {
        {"14:00現在", "15:00", true, "△"}, {"14:29現在", "15:00", true, "△"},
        {"14:30現在", "15:00", true, ""},  {"14:55現在", "14:50", true, ""},
        {"最終オッズ", "15:00", true, ""}, {odds::PreviousDayOddsTime("19:58"), "15:00", true, ""},
        {"14:00現在", "", true, ""},  // a row sent at once
        {"14:00現在", "15:00", false, ""},
    };
    // The clock has no say: only the snapshot's time and the post time count.
    clock_::SetNow([] { return clock_::MakeLocal(2008, 12, 25, 14, 59); });
    // A snapshot taken before the 14:30 limit gets "△" while its odds are still written. The mark
    // stays empty for 14:30 itself, final odds, previous-day odds, a row with no time, and newOdds
    // switched off.
    for (const auto& c : cases) {
        // Each case starts from an empty odds folder, since WriteRace appends snapshots and the
        // previous case's one would stay.
        fs::remove_all(dir_.path() / "Odz");
        WriteRace(stem("大井20081225", 11), kSix, 4, {c.taken}, {OddsKind::Tan, OddsKind::Uma});
        conditions_.newOdds = c.newOdds;
        BetList list;
        BetRow row = Row("大井", "11", "馬複", {"1", "2"});
        row[Time] = c.rowTime;
        list.Add(row);
        Lookup(list);
        EXPECT_EQ(list.Row(1)[Mark], c.mark) << c.taken << " " << c.rowTime << " " << c.newOdds;
        EXPECT_EQ(list.Row(1)[Odds], "1.2");
    }
    // Later tests get the real clock back.
    clock_::SetNow(nullptr);
}

TEST_F(BetOddsTest, SettingsChooseTheSnapshotAndTheRanges) {
    // 14:00: pair 1-3 at 1.3; 14:40: horse 3 scratched.
    WriteRace(stem("大井20081225", 11), kSix, 4, {"14:00現在"}, {OddsKind::Tan, OddsKind::Uma});
    // The later snapshot has three horses with horse 3 scratched, so pair 1-3 has odds only in the
    // 14:00 snapshot.
    WriteRace(stem("大井20081225", 11), {kSix[0], kSix[1], kSix[2]}, 3, {"14:40現在"},
              {OddsKind::Tan, OddsKind::Uma});
    設定::Settings s;
    s.OdzDir = conditions_.oddsFolder;
    s.OdzGetTime = "1410";
    // Settings arrays are in settings order from 1, as the fixture's ranges are.
    const size_t umapuku =
        static_cast<size_t>(race::BetType::SettingsOrder(race::BetType::Umapuku) - 1);
    s.OddsSiki[umapuku] = 1;
    s.OddsMin[umapuku] = 1.3;  // 1.3 as a single-precision number is below 1.3
    s.OddsMax[umapuku] = 1.3;
    const struct {
        int check;
        std::string time, odds, mark;
    } cases[] = {
        {1, "1410", "1.3", ""},  // the 14:00 snapshot, on both ends of the range
        {0, "", "ﾄﾘｹｼ", "×"},    // the newest
    };
    // OdzGetCheck 1 with time "1410" picks the 14:00 snapshot, where 1.3 sits on both ends of the
    // range. OdzGetCheck 0 takes the newest, where the pair is scratched and marked "×".
    for (const auto& c : cases) {
        s.OdzGetCheck = c.check;
        const OddsConditions conditions = OddsConditionsOf(s);
        EXPECT_EQ(conditions.time, c.time);
        BetList list;
        list.Add(Row("大井", "11", "馬複", {"1", "3"}));
        BetOdds(schedule_, conditions).Ninki_Odds(list);
        EXPECT_EQ(list.Row(1)[Odds], c.odds) << c.check;
        EXPECT_EQ(list.Row(1)[Mark], c.mark) << c.check;
    }
}

// BoundDecimal and InRange compare decimals exactly. So 1.1 and 2.3 equal themselves at both ends,
// "12.50" equals 12.5 and 1000000 lies above 999999.9. Scratched and empty odds are never in
// range.
TEST(BetOddsRange, ExactDecimalsAtTheEnds) {
    const struct {
        std::string odds;
        double min, max;
        bool in;
    } cases[] = {
        {"3.0", 3, 10, true},
        {"10.0", 3, 10, true},
        {"10.1", 3, 10, false},
        {"2.9", 3, 10, false},
        {"2.3", 2.3, 2.3, true},
        {"1.1", 1.1, 1.1, true},
        {"12.50", 1, 12.5, true},
        {"999999.9", 1, 999999.9, true},
        {"1000000", 1, 999999.9, false},
        {"ﾄﾘｹｼ", 1, 999999.9, false},
        {"", 1, 999999.9, false},
    };
    for (const auto& c : cases) {
        const OddsConditions::Range r{true, BoundDecimal(c.min), BoundDecimal(c.max)};
        EXPECT_EQ(InRange(c.odds, r), c.in) << c.odds << " in " << c.min << ".." << c.max;
    }
}

// N takes one number of any length, as N3360 shows, but never a second. T, L and H take one to
// three two-digit parts joined by "-", so T1-2, T01- and four parts fail.
TEST(BetOddsMethods, TranslatedMethodTexts) {
    const struct {
        std::string text;
        bool translated;
    } cases[] = {
        {"N03", true},   {"N3360", true},   {"T01-02", true},        {"L01-02-03", true},
        {"H02", true},   {"N01-02", false}, {"T01-02-03-04", false}, {"T1-2", false},
        {"T01-", false}, {"X01", false},    {"馬番別", false},       {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTranslatedMethod(c.text), c.translated) << c.text;
}

// Unlike Ninki_Odds, Odds_Fill writes rows already marked "×" or "○" and rows with a translated
// method such as N02, and it leaves the meeting key empty. Rows still under a rank method keep
// their own odds, like 7.7, or none. 浦和 has no files, and a row without a venue keeps 6.6.
TEST_F(BetOddsTest, OddsFillWritesOnlyTheRowsThatNameTheirNumbers) {
    WriteRace(stem("大井20081225", 11), kSix, 4, {"14:40現在"});
    WriteRace(stem("大井20081226", 11), {{"8.8", "2.0", "3.0"}}, kNone, {"前日 19:58"},
              {OddsKind::Tan});
    BetList list;
    list.Add(Row("大井", "11", "馬単", {"2", "1"}, "", "", "×"));
    list.Add(Row("大井", "11", "馬単", {"2", "1"}, "", "", "○"));
    list.Add(Row("大井", "11", "馬複", {"1", "3"}, "", "N02"));
    list.Add(Row("大井", "11", "馬複", {"1"}, "7.7", "人気別"));
    list.Add(Row("大井", "11", "単勝", {"3"}, "", "単勝別"));
    list.Add(Row("浦和", "11", "馬複", {"1", "2"}, "5.5"));
    list.Add(Row("大井（前日）", "11", "単勝", {"1"}));
    list.Add(Row("", "11", "単勝", {"1"}, "6.6"));
    const std::vector<std::string> after = {
        "2-1 | 2.1 | × |  | ",    "2-1 | 2.1 | ○ |  | ", "1-3 | 1.3 |  | N02 | ",
        "1 | 7.7 |  | 人気別 | ", "3 |  |  | 単勝別 | ", "1-2 | 5.5 |  |  | ",
        "1 | 8.8 |  |  | ",       "1 | 6.6 |  |  | ",
    };
    BETオッズ::Odds_Fill(list, schedule_, conditions_);
    for (int n = 1; n <= list.Count(); ++n) EXPECT_EQ(After(list.Row(n)), after[n - 1]) << n;

    // Without meetings nothing is touched.
    BetList other;
    other.Add(Row("大井", "11", "馬単", {"2", "1"}));
    EXPECT_EQ(BETオッズ::Odds_Fill(other, schedule::MeetingSchedule(), conditions_).rows, 0);
    EXPECT_EQ(BetOdds(schedule::MeetingSchedule(), conditions_).Ninki_Odds(other).rows, 0);
    EXPECT_EQ(After(other.Row(1)), "2-1 |  |  |  | ");
}

TEST_F(BetOddsTest, ContentCheckRunsTheLookupFromTheSettings) {
    WriteRace(stem("大井20081225", 11), kSix, 4, {"14:40現在"});
    設定::Settings s;
    s.OdzDir = conditions_.oddsFolder;
    s.BetOdds = 1;
    BetList list;
    BetRow r = Row("大井", "11", "馬単", {"2", "1"});
    r[Rule] = "目標払戻";
    r[RuleId] = "1";
    r[Target] = "10000";
    list.Add(r);
    list.Add(Row("大井", "11", "馬複", {"1", "3"}, "", "", "×"));  // filled by Bet_Total
    // OddsCheckSteps builds the lookup from the settings with BetOdds set to 1. The stake follows
    // from the odds it writes, so the lookup runs before the stake is worked out; the marked row
    // gets its odds too.
    const BET編集::CheckResult c =
        BET編集::ContentCheck(list, schedule_, OddsCheckSteps(schedule_, s));
    EXPECT_EQ(list.Row(1)[Odds], "2.1");
    EXPECT_EQ(list.Row(1)[Stake], "4800");  // 10000 / 2.1 = 4761 -> 4800
    EXPECT_EQ(list.Row(1)[MeetingDate], "大井20081225");
    EXPECT_EQ(list.Row(2)[Odds], "1.3");
    EXPECT_EQ(c.panel1, "");
}

}  // namespace
