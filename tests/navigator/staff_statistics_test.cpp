// The staff statistics and the race database over a season of saved days
// (60 days of four meetings made by the stand-in service), checked against
// counts and lines worked out here from the days themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "navigator/analysis/race_load.h"
#include "navigator/analysis/racedb_file.h"
#include "navigator/analysis/staff_lookups.h"
#include "navigator/analysis/staff_tables.h"
#include "shared/race/cp932.h"
#include "shared/race/text.h"
#include "shared/records/record_file.h"
#include "tests/navigator/staff_season.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using スタッフ::StaffTables;

// The suite writes all 60 days once in SetUpTestSuite, and every test reads those same files; day
// i is seeded 1000 + i and dated i days after 1 April.
constexpr int kDays = 60;

// Strips at most one of the marks △ ▲ ☆, and only when it is a prefix; the first mark that matches
// wins, so "▲X" becomes "X". The tables count and look up jockeys by this bare name, so every
// expected count here goes through it too.
std::string Unmarked(const std::string& jockey) {
    // Each literal becomes a std::string so that mark.size() gives its UTF-8 byte length for the
    // substr below.
    for (std::string mark : {"△", "▲", "☆"})
        if (jockey.rfind(mark, 0) == 0) return jockey.substr(mark.size());
    return jockey;
}

// Returns CP932 bytes, not UTF-8, exactly `width` bytes long. It cuts only at whole characters,
// using charLength, so a double-byte character that would cross `width` is dropped and a space
// takes its place. For example, width 3 over two double-byte characters keeps the first (next =
// 2), stops at the second (next = 4 > 3), and adds one space. `right` puts the fill in front.
std::string Pad(const std::string& utf8, size_t width, bool right = false) {
    std::string b = cp932::fromUtf8(utf8);
    size_t cut = 0;
    while (cut < b.size()) {
        const size_t next = cut + static_cast<size_t>(cp932::charLength(static_cast<unsigned char>(b[cut])));
        if (next > width) break;
        cut = next;
    }
    b.resize(cut);
    // The loop keeps cut ≤ width, so the fill length never wraps.
    const std::string fill(width - b.size(), ' ');
    return right ? fill + b : b + fill;
}

// The race database line of horse h, from the day itself.
std::string ExpectedLine(const sim::Day& day, const sim::Meeting& m, const sim::Race& r,
                         const sim::Horse& h) {
    // Fields 0 and 2 of the conditions are used below, so the race's conditions must hold at least
    // three words, as in "サラ系 3歳以上 別定".
    const std::vector<std::string> cond = staffseason::Words(r.conditions);
    const std::string date = m.date.Yyyymmdd();
    std::string title = r.name + " " + r.conditions;
    // For a title starting with 第, the part up to and including the first 回 is kept, followed by
    // one space, then the trimmed rest in wide characters.
    if (title.rfind("第", 0) == 0) {
        const size_t rest = title.find("回") + std::string("回").size();
        title = title.substr(0, rest) + " " + 受渡::Wide(std::string(sjis::trim(title.substr(rest))));
    }
    // The fields in export order, most of them fixed width: date 8, post time 4 (e.g. "10:35"
    // minus its colon gives "1035"), venue 6, race and runners right-aligned 2 each, and so on.
    // The frame number goes in unpadded as one byte.
    std::string line = Pad(date, 8) + sim::Hhmm(r.post).erase(2, 1) + Pad(m.venue, 6) +
                       Pad(std::to_string(r.no), 2, true) +
                       Pad(std::to_string(r.Runners()), 2, true) + Pad(cond[0], 10) +
                       Pad(title, 60) + Pad(r.cls, 6) + Pad(cond[2], 8) +
                       Pad(std::to_string(r.distance), 4) +
                       Pad(r.surface, 2) + Pad(date.substr(0, 4), 6) +
                       std::to_string(h.waku) + Pad(std::to_string(h.no), 2, true) +
                       Pad(受渡::Narrow(h.name), 30) + Pad(std::to_string(h.weight), 3);
    // The weight change is narrowed first, and "±0" is written as a plain "0".
    std::string change = 受渡::Narrow(h.change);
    if (change == "±0") change = "0";
    // The bare jockey name fills 20 bytes. The mark field is the first 3 UTF-8 bytes of the raw
    // name, which is the mark itself, padded to 2 CP932 bytes; it is blank for an unmarked name.
    line += Pad(change, 4) + Pad(受渡::NumberText(h.carried), 4) + Pad(Unmarked(h.jockey), 20) +
            Pad(h.jockey == Unmarked(h.jockey) ? "" : h.jockey.substr(0, 3), 2);
    // Final win odds and the popularity among them.
    const std::vector<std::string> win = staffseason::WinOdds(day, m, r);
    // A horse whose odds text does not parse to a positive number gets a popularity equal to the
    // field size. Otherwise the rank is 1 plus the number of horses with strictly lower positive
    // odds, so ties share a rank: odds 2.5, 2.5 and 4.0 give 1, 1 and 3.
    const auto value = [&](int n) { return 受渡::LeadingNumber(win[static_cast<size_t>(n)]); };
    int rank = r.Runners();
    if (value(h.no) > 0) {
        rank = 1;
        for (int o = 1; o <= r.Runners(); ++o) rank += value(o) > 0 && value(o) < value(h.no);
    }
    line += Pad(win[static_cast<size_t>(h.no)], 6, true) + Pad(std::to_string(rank), 2, true) +
            "20551";
    // Finish, margin, and the winner (or the runner-up for the winner).
    size_t row = 0;
    while (row < r.finish.size() && r.finish[row].horse != h.no) ++row;
    // A horse missing from the finish, such as one scratched, gets 72 blanks: 2 + 20 + 30 + 20,
    // the width of the four finish fields.
    if (row == r.finish.size()) {
        line += std::string(72, ' ');
    } else {
        // For the winner (row 0) the other horse is the runner-up; for everyone else it is the
        // winner. Either way the race needs at least two finishers.
        const sim::Finisher& other = r.finish[row == 0 ? 1 : 0];
        line += Pad(std::to_string(row + 1), 2, true) + Pad(r.finish[row].time, 20) +
                Pad(受渡::Narrow(r.horses[static_cast<size_t>(other.horse - 1)].name), 30) +
                Pad(other.time, 20);
    }
    // The field widths add up to 269 bytes (8+4+6+2+2+10+60+6+8+4+2+6+1+2+30+3+4+4+20+2+6+2+5+72).
    // The trailing space makes it 270, the record length that the export test splits on.
    return line + " ";
}

// The season is built once per suite and kept in static pointers. All tests share the odds files
// and Home(), and the export tests rewrite the year file in Home().
class StaffSeasonTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps concurrent test runs apart, and remove_all clears what an earlier
        // run with the same id left behind.
        root_ = new fs::path(fs::temp_directory_path() /
                             ("ovat-staff-season-" + std::to_string(::getpid())));
        fs::remove_all(*root_);
        // Creates the year folder that WriteDay writes the records into.
        fs::create_directories(*root_ / "odds" / std::to_string(staffseason::kYear));
        fs::create_directories(*root_ / "home");
        days_ = new std::vector<sim::Day>;
        for (int i = 0; i < kDays; ++i) {
            days_->push_back(staffseason::SeasonDay(i));
            // Writes the day just pushed, using the Odds() path with its trailing separator.
            staffseason::WriteDay(days_->back(), Odds());
        }
    }
    // Removes every season file, the exported year file included, before freeing the pointers.
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
        delete days_;
    }
    // Both folders end in a separator because WriteDay and the tables build paths by appending
    // names to them.
    static std::string Odds() { return (*root_ / "odds").string() + "/"; }
    static std::string Home() { return (*root_ / "home").string() + "/"; }
    // Gives one key per meeting, in day order and then meeting order: 60 × 4 = 240 keys.
    static std::vector<std::string> MeetingKeys() {
        std::vector<std::string> keys;
        for (const sim::Day& d : *days_)
            for (const sim::Meeting& m : d.meetings)
                keys.push_back(race::MeetingKey(m.venue, m.date.Yyyymmdd()));
        return keys;
    }

    static fs::path* root_;
    static std::vector<sim::Day>* days_;
    スタッフ::Progress quiet_;
};
// These stay null until SetUpTestSuite runs.
fs::path* StaffSeasonTest::root_ = nullptr;
std::vector<sim::Day>* StaffSeasonTest::days_ = nullptr;

// Counts come straight from the days. Rides cover every horse in r.horses under its bare name, and
// a win is credited to the jockey of finish[0]. The runner total is compared with the number of
// day entries.
TEST_F(StaffSeasonTest, JockeyRidesAndWinsEqualACountOfTheSeason) {
    std::map<std::string, int> rides, wins;
    long runners = 0;
    for (const sim::Day& d : *days_)
        for (const sim::Meeting& m : d.meetings)
            for (const sim::Race& r : m.races) {
                for (const sim::Horse& h : r.horses) ++rides[Unmarked(h.jockey)];
                runners += r.Runners();
                // Horse numbers are 1-based, so the horse's index is one less.
                ++wins[Unmarked(r.horses[static_cast<size_t>(r.finish[0].horse - 1)].jockey)];
            }

    StaffTables tables(Home(), Odds(), staffseason::kYear);
    tables.SetMeetings(MeetingKeys());
    tables.Staff_LoadMeeting(quiet_);

    EXPECT_EQ(static_cast<long>(tables.DayEntries().size()), runners);
    std::map<std::string, int> counted;
    for (const スタッフ::JockeyRow& row : tables.Jockeys()) {
        // A jockey seen both with and without a mark must still end up in a single row.
        EXPECT_EQ(counted.count(row.name), 0u) << row.name << " has two rows";
        counted[row.name] = row.rides;
    }
    EXPECT_EQ(counted, rides);
    // Rows in descending Shift-JIS order, numbered from 001.
    ASSERT_FALSE(tables.Jockeys().empty());
    EXPECT_EQ(tables.Jockeys().front().number, "001");
    // Strictly greater: the rows run in descending CP932 byte order, with no two neighbours equal.
    for (size_t i = 1; i < tables.Jockeys().size(); ++i)
        EXPECT_GT(cp932::fromUtf8(tables.Jockeys()[i - 1].name),
                  cp932::fromUtf8(tables.Jockeys()[i].name));

    for (const auto& [jockey, count] : rides) {
        const スタッフ::Lookup found = tables.Staff_Jockey(jockey, quiet_);
        ASSERT_EQ(static_cast<int>(found.rows.size()), count) << jockey;
        // In a Staff_Jockey row, cell 10 is read as the finishing place, so "1" counts as a win.
        const long won = std::count_if(found.rows.begin(), found.rows.end(),
                                       [](const スタッフ::GridRow& g) { return g.cells[10] == "1"; });
        EXPECT_EQ(won, wins[jockey]) << jockey;
    }
    // The day's entries: newest date first, within a date the venue of the
    // highest sort rank first, within a venue race 1 first.
    const auto& e = tables.DayEntries();
    // The keys must never rise from one entry to the next; the order is the one described above.
    for (size_t i = 1; i < e.size(); ++i) ASSERT_GE(e[i - 1].key, e[i].key) << i;
}

TEST_F(StaffSeasonTest, ExportWritesEveryRunnerAsItsLineNewestRaceFirst) {
    StaffTables tables(Home(), Odds(), staffseason::kYear);
    const スタッフ::MakeResult made = tables.Staff_MakeData(staffseason::kYear, quiet_);
    ASSERT_TRUE(made.written) << made.message;

    // Each key is built from date, venue, race and horse so that it matches the record fields
    // Date8, Baba, Race and Uma read back below.
    std::map<std::string, std::string> expected;  // date venue race horse -> line
    for (const sim::Day& d : *days_)
        for (const sim::Meeting& m : d.meetings)
            for (const sim::Race& r : m.races)
                for (const sim::Horse& h : r.horses)
                    expected[m.date.Yyyymmdd() + m.venue + std::to_string(r.no) + "-" +
                             std::to_string(h.no)] = ExpectedLine(d, m, r, h);

    const std::string bytes =
        *records::ReadWholeFile(スタッフ::DbFile(Home(), staffseason::kYear));
    // Each line is 272 bytes: the 270-byte record plus CR LF. The exact total catches a line that
    // is missing or extra.
    ASSERT_EQ(bytes.size(), expected.size() * 272);
    EXPECT_EQ(made.lines, static_cast<long>(expected.size()));
    std::set<std::string> seen;
    // "~" sorts above a key that starts with a date digit, so the first comparison always passes.
    std::string lastRaceKey = "~";
    スタッフ::pDB record;
    for (size_t at = 0; at < bytes.size(); at += 272) {
        ASSERT_EQ(bytes.substr(at + 270, 2), "\r\n");
        ASSERT_TRUE(record.Set(bytes.substr(at, 270)));
        const std::string key =
            record.Date8() + record.Baba() + record.Race() + "-" + record.Uma();
        ASSERT_TRUE(expected.count(key)) << key;
        // Both sides are compared as UTF-8 so that a failure prints text a person can read.
        EXPECT_EQ(cp932::toUtf8(bytes.substr(at, 270)), cp932::toUtf8(expected[key])) << key;
        EXPECT_TRUE(seen.insert(key).second) << key << " twice";
        // The race part is 12 minus the race number in two digits, so race 1 gives "11" and race
        // 12 gives "00". Newest first then means keys never rise; this holds for races numbered up
        // to 12, as SeasonDay makes.
        const std::string raceKey = record.Date8() + 受渡::VenueSortRank(record.Baba()) +
                                    staffseason::Two(12 - std::stoi(record.Race()));
        ASSERT_LE(raceKey, lastRaceKey) << key;
        lastRaceKey = raceKey;
    }
}

TEST_F(StaffSeasonTest, PastLookUpsReadTheExportBack) {
    StaffTables tables(Home(), Odds(), staffseason::kYear);
    // The past look-ups read the exported year file, so the export has to be made first.
    ASSERT_TRUE(tables.Staff_MakeData(staffseason::kYear, quiet_).written);
    // Picks day 8, meeting 3, race 4, horse 2; at() throws if the season is shorter.
    const sim::Meeting& m = days_->at(7).meetings.at(2);
    const sim::Race& r = m.races.at(3);
    const sim::Horse& h = r.horses.at(1);

    const スタッフ::Lookup horse =
        tables.Staff_PastHorse(受渡::Narrow(h.name), "0", false, quiet_);
    EXPECT_EQ(horse.grid, スタッフ::Grid::Horse);
    const auto run = std::find_if(horse.rows.begin(), horse.rows.end(), [&](const auto& g) {
        return g.cells[0] == m.date.Yyyymmdd() && g.cells[1] == m.venue &&
               g.cells[2] == std::to_string(r.no);
    });
    ASSERT_NE(run, horse.rows.end());
    EXPECT_EQ(run->cells[7], std::to_string(h.no));
    EXPECT_EQ(run->cells[13], Unmarked(h.jockey));
    EXPECT_EQ(run->cells[4], r.surface + std::to_string(r.distance));

    // Counts every ride of this horse's jockey across the season, which should match the rows of
    // the 2024 look-up.
    long rides = 0;
    for (const sim::Day& d : *days_)
        for (const sim::Meeting& mm : d.meetings)
            for (const sim::Race& rr : mm.races)
                for (const sim::Horse& hh : rr.horses) rides += Unmarked(hh.jockey) == Unmarked(h.jockey);
    EXPECT_EQ(static_cast<long>(
                  tables.Staff_PastJockey(Unmarked(h.jockey), "2024", true, quiet_).rows.size()),
              rides);
    // A year without a file gives nothing, and the table is read again.
    EXPECT_TRUE(tables.Staff_PastJockey(Unmarked(h.jockey), "2023", false, quiet_).rows.empty());
}

}  // namespace

// The race window's look-ups over the same season: the tables and grids it
// shows, the watched-horse list kept in "MyHouse.txt", and the question
// before a year file is replaced.
TEST_F(StaffSeasonTest, WindowLookUpsFillTheGridsAndKeepTheWatchList) {
    // A home of its own keeps the watch list and this test's year file apart from the suite's
    // Home().
    const testsupport::TempFolder folder;
    const std::string home = folder.path().string() + "/";
    std::vector<std::string> asked;
    bool answer = false;
    race_window::StaffLookups::Talk talk;
    // Records each question and returns `answer`, which starts false, so the first replacement
    // asked about is declined.
    talk.Ask = [&](const std::string& q) {
        asked.push_back(q);
        return answer;
    };
    race_window::StaffLookups lookups(home, Odds(), staffseason::kYear, quiet_, talk);
    race_window::StaffGrids grids;

    lookups.Staff_LoadMeeting(MeetingKeys(), grids);
    const auto& jockeys = lookups.Tables().Jockeys();
    // One row per jockey, plus the heading row.
    ASSERT_EQ(grids.JockeyTable.Rows(), static_cast<int>(jockeys.size()) + 1);
    EXPECT_EQ(grids.JockeyTable.Text(1, 0), "001");
    EXPECT_EQ(grids.JockeyTable.Text(1, 1), jockeys.front().name);
    EXPECT_EQ(grids.JockeyTable.Text(1, 2), std::to_string(jockeys.front().rides));

    // Returns the tab the window should switch to.
    EXPECT_EQ(lookups.Staff_Jockey(jockeys.front().name, grids), オッズ読込::kJockeyTab);
    ASSERT_EQ(grids.JockeyEntries.Rows(), jockeys.front().rides + 1);
    for (int r = 1; r < grids.JockeyEntries.Rows(); ++r) {
        const grid::Cell& popularity = grids.JockeyEntries.At(r, 9);
        // The popularity cell's background follows PlaceShade of its own text.
        EXPECT_EQ(popularity.Back, スタッフ::PlaceShade(popularity.Text)) << r;
        EXPECT_EQ(grids.JockeyEntries.At(r, 1).Points, スタッフ::kSmallFontPoints);
    }

    // Watched horses: two added and saved, read back by a new window, one
    // ticked and removed; a search finds a runner of the day or says it
    // does not run.
    const std::string runner(sjis::trim(lookups.Tables().DayEntries().front().horseName));
    race_window::WatchTab tab;
    // Operation codes as used here: 1 adds, 5 saves, 4 shows the saved list, 6 searches, and 0
    // removes the ticked items.
    lookups.Watch_Op(1, runner, "逃げ", tab, grids);
    lookups.Watch_Op(1, "ミナイウマ", "", tab, grids);
    lookups.Watch_Op(5, "", "", tab, grids);
    // A second window over the same home reads back the list saved by the first.
    race_window::StaffLookups reopened(home, Odds(), staffseason::kYear, quiet_, talk);
    reopened.Staff_LoadMeeting(MeetingKeys(), grids);
    race_window::WatchTab shown;
    reopened.Watch_Op(4, "", "", shown, grids);
    ASSERT_EQ(shown.Items.size(), 2u);
    EXPECT_EQ(shown.Items[0].Comment, "逃げ");

    // A horse found returns the horse tab and clears the comment box. A horse not running returns
    // -1 and puts kNotRunning in the box.
    EXPECT_EQ(reopened.Watch_Op(6, 受渡::Narrow(shown.Items[0].Name), "", shown, grids),
              オッズ読込::kHorseTab);
    EXPECT_EQ(shown.CommentBox, "");
    EXPECT_GT(grids.HorseEntries.Rows(), 1);
    EXPECT_EQ(reopened.Watch_Op(6, 受渡::Narrow(shown.Items[1].Name), "", shown, grids), -1);
    EXPECT_EQ(shown.CommentBox, std::string(スタッフ::kNotRunning));

    shown.Items[0].Ticked = true;
    // Only the first item is ticked, so the second is left, and it matches the window's own list.
    reopened.Watch_Op(0, "", "", shown, grids);
    ASSERT_EQ(shown.Items.size(), 1u);
    EXPECT_EQ(shown.Items[0].Name, reopened.Watched().Items()[0].name);

    // A year file is replaced only after a Yes.
    lookups.Staff_MakeData(staffseason::kYear);
    const std::string db = スタッフ::DbFile(home, staffseason::kYear);
    ASSERT_TRUE(fs::exists(db));
    EXPECT_TRUE(asked.empty());
    // The file now exists, so the next make asks first. The answer is No, so the 10-byte file is
    // left as it is.
    fs::resize_file(db, 10);
    lookups.Staff_MakeData(staffseason::kYear);
    EXPECT_EQ(asked, std::vector<std::string>{スタッフ::OverwriteQuestion(staffseason::kYear)});
    EXPECT_EQ(fs::file_size(db), 10u);
    answer = true;
    // After Yes the year file is written in full.
    lookups.Staff_MakeData(staffseason::kYear);
    EXPECT_GT(fs::file_size(db), 10u);
}
