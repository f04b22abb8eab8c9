// The seven odds readers on the stand-in service's pages: every file they
// write holds the odds the service showed, for head counts 5 to 16, with
// scratched horses, final and previous-day odds.
#include <gtest/gtest.h>

#include "collector/readers/pair_readers.h"
#include "collector/readers/triple_readers.h"
#include "collector/readers/win_readers.h"
#include "shared/race/naming.h"
#include "shared/race/width.h"
#include "shared/records/odds_store.h"
#include "shared/records/race_card.h"
#include "shared/records/record_file.h"
#include "tests/collector/sim_pages.h"
#include "tests/support/temp_folder.h"

using namespace collector;
using namespace collecttest;
using odds::Combo;
using odds::OddsRecord;
using sim::Odds;

namespace {

// Pads a race number to two characters, so 3 gives "03" and 11 stays "11", the form the header's
// race field is compared with.
std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Gives one race a temporary odds folder and the OddsTarget the readers write into. Stem and
// Meeting rebuild, from the race's venue, date and number, the paths where the readers' files and
// the meeting's list are expected.
class OddsFiles {
  public:
    explicit OddsFiles(const SimRace& f) : f_(f) {
        target.oddsFolder = folder_.path().string() + "/";
        target.date = f.M().date.Yyyymmdd();
        // The time shown for previous-day final odds; the bounds test below expects it back as "前日
        // 19:58".
        target.previousDayClose = "19:58";
    }
    // Path stem of the race's odds files; each reader appends its extension, such as ".tan".
    std::string Stem() const {
        return race::RaceStem(target.oddsFolder,
                              race::RaceName(race::MeetingKey(f_.M().venue, target.date), f_.R().no));
    }
    std::string Meeting() const {
        return race::MeetingFile(target.oddsFolder, race::MeetingKey(f_.M().venue, target.date), "");
    }
    // Reads the latest snapshot with the given extension. When the file or record is missing, it
    // records a failure and returns a record parsed from a blank line, so the caller's field
    // checks fail instead of dereferencing an empty result.
    OddsRecord Newest(const char* ext) const {
        odds::Snapshot s = odds::ReadNewest(ext, Stem());
        EXPECT_TRUE(s.File && s.Record) << Stem() << ext;
        return s.Record ? *s.Record : *OddsRecord::FromLine(odds::OddsKind::Tan, std::string(854, ' '));
    }
    // Public so a test can change keepHistory between reads.
    OddsTarget target;

  private:
    testsupport::TempFolder folder_;
    // Held by reference: the SimRace must outlive this object, and each test declares the race
    // before its OddsFiles.
    const SimRace& f_;
};

// The parameter is the head count; Range(5, 17) excludes its end, so it covers 5 to 16 runners.
class ByRunners : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // From 7 runners on the service scratches horses: take such a race.
        f = RaceWith(GetParam(), GetParam() >= 7);
        n = f.N();
        // All expectations use the odds at 600, the moment whose header reads "10:00現在". Out(h)
        // reports whether horse h is scratched then, and Kept turns an expected value into the
        // text stored for it.
        o = f.OddsAt(600);
    }
    bool Out(int h) const { return f.Out(h, 600); }
    void ExpectHeader(const OddsRecord& r) const {
        EXPECT_EQ(r.Baba(), f.M().venue);
        EXPECT_EQ(r.Race(), TwoDigits(f.R().no));
        EXPECT_EQ(r.OddsTime(), "10:00現在");
        // 0 marks odds that are not final; the final-odds test expects 1 with "最終オッズ".
        EXPECT_EQ(r.Kakutei(), 0);
    }
    SimRace f;
    int n = 0;
    Odds o;
};

TEST_P(ByRunners, WinAndPlaceFileHoldsEveryHorse) {
    OddsFiles files(f);
    GetTan reader;
    // The second argument of OddsPage picks the page each reader takes, as these tests pair them:
    // 1 win and place, 3 bracket, 5 quinella, 6 exacta, 7 wide, 8 trio, 9 trifecta.
    const ReadResult r = reader.Get_Tan(OddsPage(f, 1), files.target);
    ASSERT_TRUE(r.Saved()) << r.Text();
    EXPECT_EQ(r.file, files.Stem() + ".tan");
    const OddsRecord rec = files.Newest(".tan");
    ExpectHeader(rec);
    EXPECT_EQ(rec.Tosu(), n);
    for (const sim::Horse& h : f.R().horses) {
        // Horse numbers index the odds arrays directly, so the arrays start at index 1.
        const size_t i = static_cast<size_t>(h.no);
        EXPECT_EQ(rec.Wak(h.no), std::to_string(sim::Bracket(h.no, n))) << h.no;
        // Names are stored narrowed; the bounds test shows "ＡＢＣホース" stored as "ABCﾎｰｽ".
        EXPECT_EQ(rec.Bamei(h.no), 受渡::Narrow(h.name));
        EXPECT_EQ(rec.Tan(h.no), Kept(o.win[i], Out(h.no)));
        EXPECT_EQ(rec.FukL(h.no), Kept(o.placeLo[i], Out(h.no)));
        EXPECT_EQ(rec.FukH(h.no), Kept(o.placeHi[i], Out(h.no)));
    }
}

TEST_P(ByRunners, BracketFileHoldsAllThirtySixAndSixtyFourSlots) {
    OddsFiles files(f);
    GetWak reader;
    const ReadResult r = reader.Get_Wak(OddsPage(f, 3), files.target);
    // Under nine runners the reader reports NotThePage and no bracket file is expected.
    if (n < 9) {
        // No bracket bets under nine runners: the service has no such page.
        EXPECT_EQ(r.status, ReadStatus::NotThePage);
        return;
    }
    ASSERT_TRUE(r.Saved()) << r.Text();
    const OddsRecord rec = files.Newest(".wak");
    ExpectHeader(rec);
    // Walks all 8×8 bracket pairs. Slot 0 holds the unordered bracket odds, checked only for b ≥
    // a, which is 36 pairs. Slot 1 holds the ordered odds for all 64 pairs, same brackets
    // included.
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b) {
            if (b >= a) {
                EXPECT_EQ(rec.Odds({a, b, 0}, 0), Kept(o.BracketQ(a, b), false)) << a << b;
            }
            EXPECT_EQ(rec.Odds({a, b, 0}, 1), Kept(o.wakE[Odds::W2(a, b)], false)) << a << b;
        }
}

TEST_P(ByRunners, PairFilesHoldEveryPair) {
    OddsFiles files(f);
    GetUma uma;
    GetWide wide;
    GetTan2 exacta;
    ASSERT_TRUE(uma.Get_Uma(OddsPage(f, 5), files.target).Saved());
    ASSERT_TRUE(wide.Get_Wide(OddsPage(f, 7), files.target).Saved());
    const ReadResult r = exacta.Get_Tan2(OddsPage(f, 6), files.target);
    ASSERT_TRUE(r.Saved()) << r.Text();
    const OddsRecord q = files.Newest(".uma"), w = files.Newest(".wide"), e = files.Newest(".tan2");
    for (const OddsRecord* rec : {&q, &w, &e}) {
        ExpectHeader(*rec);
        EXPECT_EQ(rec->Tosu(), n);
    }
    // Counts unscratched exacta pairs above 9999.9; with 16 runners at least one must exist, so
    // the capping in Kept is exercised.
    int capped = 0;
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b) {
            if (a == b) continue;
            const bool out = Out(a) || Out(b);
            capped += !out && o.umaE[Odds::I2(a, b)] > 9999.9;
            // The unordered pools are indexed by the smaller number first, while the exacta below
            // uses I2(a, b) in the order run.
            const int i = Odds::I2(std::min(a, b), std::max(a, b));
            if (a < b) {
                EXPECT_EQ(q.Odds({a, b, 0}), Kept(o.umaQ[i], out)) << a << "-" << b;
                EXPECT_EQ(w.Odds({a, b, 0}), Kept(o.wideLo[i], out));
                EXPECT_EQ(w.Upper({a, b, 0}), Kept(o.wideHi[i], out));
            }
            // The exacta is checked in both orders and capped at 9999.9.
            EXPECT_EQ(e.Odds({a, b, 0}), Kept(o.umaE[Odds::I2(a, b)], out, 9999.9)) << a << ">" << b;
        }
    if (n == 16) {
        EXPECT_GT(capped, 0) << "a 16-runner exacta shows odds above 9999.9";
    }
}

TEST_P(ByRunners, TrioFileFromOnePagePerFirstHorse) {
    OddsFiles files(f);
    GetFuk3 reader;
    std::vector<int> asked;
    std::vector<std::string> progress;
    // Takes the first page directly and a callback that fetches the page for first horse i, plus a
    // callback for progress text.
    const ReadResult r = reader.Get_Fuk3(
        OddsPage(f, 8, 1), files.target,
        [&](int i) {
            asked.push_back(i);
            return OddsPage(f, 8, i);
        },
        [&](const std::string& text) { progress.push_back(text); });
    ASSERT_TRUE(r.Saved()) << r.Text();
    // n pages in all: the one passed in and n−1 through the callback. Progress is reported once
    // per page, and the last text names the head count.
    EXPECT_EQ(reader.PagesRead(), n);
    EXPECT_EQ(asked.size(), static_cast<size_t>(n - 1));
    ASSERT_EQ(progress.size(), static_cast<size_t>(n));
    EXPECT_NE(progress.back().find("R 三連複 " + std::to_string(n)), std::string::npos) << progress.back();
    const OddsRecord rec = files.Newest(".fuk3");
    ExpectHeader(rec);
    EXPECT_EQ(rec.Tosu(), n);
    for (const sim::Horse& h : f.R().horses) EXPECT_EQ(rec.Bamei(h.no), h.name);
    int capped = 0;
    // a < b < c visits each unordered trio once, e.g. 560 trios for 16 runners.
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            for (int c = b + 1; c <= n; ++c) {
                const bool out = Out(a) || Out(b) || Out(c);
                capped += !out && o.Trio(a, b, c) > 9999.9;
                EXPECT_EQ(rec.Odds({a, b, c}), Kept(o.Trio(a, b, c), out, 9999.9)) << a << "-" << b << "-" << c;
            }
    if (n == 16) {
        EXPECT_GT(capped, 0) << "a 16-runner trio shows odds above 9999.9";
    }
}

TEST_P(ByRunners, TrifectaFileAndTheMeetingsCombinationList) {
    OddsFiles files(f);
    GetTan3 reader;
    const ReadResult r =
        reader.Get_Tan3(OddsPage(f, 9, 1), files.target, [&](int i) { return OddsPage(f, 9, i); });
    ASSERT_TRUE(r.Saved()) << r.Text();
    const OddsRecord rec = files.Newest(".tan3");
    ExpectHeader(rec);
    EXPECT_EQ(rec.Tosu(), n);
    for (const sim::Horse& h : f.R().horses) EXPECT_EQ(rec.Bamei(h.no), h.name);
    int capped = 0;
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b)
            for (int c = 1; c <= n; ++c) {
                if (a == b || b == c || a == c) continue;
                const double v = o.tri[Odds::I3(a, b, c)];
                capped += v > 9999 && !(Out(a) || Out(b) || Out(c));
                // The trifecta cap is 9999, not the 9999.9 used for the exacta and trio.
                EXPECT_EQ(rec.Odds({a, b, c}), Kept(v, Out(a) || Out(b) || Out(c), 9999))
                    << a << "-" << b << "-" << c;
            }
    if (n == 16) {
        EXPECT_GT(capped, 0) << "a 16-runner trifecta shows odds above 9999";
    }

    // The meeting's list: 12 lines, this race's line naming the horses and
    // the combinations in the order of the .tan3 entries.
    EXPECT_EQ(reader.Den3File(), files.Meeting() + ".den3");
    // The meeting's list always holds 12 records, one per race number; the other races' records
    // are checked below to be blank, with a head count of 0.
    EXPECT_EQ(records::RecordCount(reader.Den3File(), records::den3::kLineLength), 12);
    records::Den3Record den3;
    ASSERT_TRUE(den3.Load(files.Meeting(), f.R().no));
    EXPECT_EQ(den3.Tosu(), n);
    EXPECT_EQ(den3.Text(records::den3::OddsTime), "10:00現在");
    EXPECT_EQ(den3.Name(n, records::den3::Bamei), f.R().horses.back().name);
    // Number of trifecta combinations, e.g. 16·15·14 = 3360 for 16 runners.
    const int count = n * (n - 1) * (n - 2);
    // Checks every label up to one past the last combination, capped at kLabels. That extra label
    // must have three blank fields, which ends the loop.
    for (long p = 1; p <= std::min<long>(count + 1, records::den3::kLabels); ++p) {
        const auto label = den3.Label(p);
        ASSERT_TRUE(label);
        if (p > count) {
            EXPECT_EQ((*label)[0] + (*label)[1] + (*label)[2], "      ");
            break;
        }
        // The p-th combination (1-based) in trifecta order must match the p-th label, so the
        // labels follow the order of the .tan3 entries.
        const Combo k = odds::ComboAt(odds::ComboOrder::Trifecta, static_cast<int>(p), n);
        EXPECT_EQ(std::stoi((*label)[0]), k.a);
        EXPECT_EQ(std::stoi((*label)[1]), k.b);
        EXPECT_EQ(std::stoi((*label)[2]), k.c);
    }
    for (int other = 1; other <= 12; ++other) {
        if (other == f.R().no) continue;
        records::Den3Record blank;
        ASSERT_TRUE(blank.Load(files.Meeting(), other));
        EXPECT_EQ(blank.Tosu(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Runners, ByRunners, ::testing::Range(5, 17));

TEST(OddsReaders, FinalOddsFromPostTimeOn) {
    SimRace f = RaceWith(12);
    OddsFiles files(f);
    GetTan reader;
    ASSERT_TRUE(reader.Get_Tan(OddsPage(f, 1, 1, 600), files.target).Saved());
    // A page after the post time yields final odds. Both snapshots stay while keepHistory is true,
    // so the count is 2.
    ASSERT_TRUE(reader.Get_Tan(OddsPage(f, 1, 1, f.R().post + 3), files.target).Saved());
    odds::Snapshot s = odds::ReadNewest(".tan", files.Stem());
    ASSERT_TRUE(s.Record);
    EXPECT_EQ(s.Count, 2);
    EXPECT_EQ(s.Record->OddsTime(), "最終オッズ");
    EXPECT_EQ(s.Record->Kakutei(), 1);
    // Final win odds are expected to match the odds at the post time itself.
    EXPECT_EQ(s.Record->Tan(1), Kept(f.OddsAt(f.R().post).win[1], f.Out(1, f.R().post)));
    // "最新オッズのみ保存": only the newest snapshot stays.
    files.target.keepHistory = false;
    ASSERT_TRUE(reader.Get_Tan(OddsPage(f, 1, 1, 610), files.target).Saved());
    EXPECT_EQ(odds::SnapshotCount(".tan", files.Stem()), 1);
}

TEST(OddsReaders, NextDayPagesArePreviousDaySnapshotsOfTheirOwnDate) {
    // A race of the next day: its target date is 20240103, and a 10:15 page is stored as "前日
    // 10:15" with Kakutei 0.
    SimRace f = RaceWith(10, false, true);
    OddsFiles files(f);
    EXPECT_EQ(files.target.date, "20240103");
    GetUma reader;
    const ReadResult r = reader.Get_Uma(OddsPage(f, 5, 1, 615), files.target);
    ASSERT_TRUE(r.Saved()) << r.Text();
    EXPECT_TRUE(reader.Header().PreviousDay);
    EXPECT_EQ(reader.Header().Baba, f.M().venue);
    EXPECT_EQ(files.Newest(".uma").OddsTime(), "前日 10:15");
    EXPECT_EQ(files.Newest(".uma").Kakutei(), 0);
}

// --- Pages the service does not make ------------------------------------

std::string Head(const std::string& place, const std::string& stamp, int kind) {
    // Page head: a venue select with the given place selected, a race select with 11R selected,
    // the time stamp in bold, and a SHIKILINK select whose selected value is the page kind. Race
    // 11 is why the expected files end in "S11".
    return "<html><body><table class=\"tbl_01 tbl_01_sub\"><tr><td><select name=\"PLACE\">"
           "<option>川崎</option><option selected>" + place +
           "</option></select></td><td><select name=\"Race\"><option>1R</option>"
           "<option selected>11R</option></select></td><td><b>" + stamp +
           "</b></td></tr></table><form name=\"link\"><select name=\"SHIKILINK\">"
           "<option value=\"" + std::to_string(kind) + "\" selected>x</option></select></form>";
}

TEST(OddsReaders, PreviousDayFinalOddsScratchedWinAndPlaceBounds) {
    // The venue marked "（前日）", final odds: the previous-day closing time;
    // a win cell "取消" with place odds still shown.
    const std::string page = Head("大井（前日）", "最終オッズ", 1) +
                             R"(<table class="tbl_01 tbl_01_odds">
<tr><th>枠</th><th>馬番</th><th>馬名</th><th>単勝</th><th>複勝</th></tr>
<tr><td class="waku_color01">1</td><td>1</td><td>ＡＢＣホース</td><td>2.1</td><td>1.2-1.5</td></tr>
<tr><td class="waku_color02">2</td><td>2</td><td>ニバン</td><td>取消</td><td>3.0-4.5</td></tr>
<tr><td class="waku_color03">3</td><td>3</td><td>サンバン</td><td>除外</td><td>-</td></tr>
</table></body></html>)";
    testsupport::TempFolder folder;
    // Fields in order: folder, date, previous-day closing time, keepHistory.
    OddsTarget target{folder.path().string() + "/", "20240103", "19:58", true};
    GetTan reader;
    const ReadResult r = reader.Get_Tan(Parse(page), target);
    ASSERT_TRUE(r.Saved()) << r.Text();
    // The venue is stored without its "（前日）" marker, in a year subfolder.
    odds::Snapshot s = odds::ReadNewest(".tan", folder.path().string() + "/2024/大井20240103S11");
    ASSERT_TRUE(s.Record);
    const OddsRecord& rec = *s.Record;
    // On a previous-day page, final odds get "前日" plus the closing time rather than "最終オッズ".
    EXPECT_EQ(rec.OddsTime(), "前日 19:58");
    EXPECT_EQ(rec.Bamei(1), "ABCﾎｰｽ");
    EXPECT_EQ(rec.FukL(1), "1.2");
    EXPECT_EQ(rec.FukH(1), "1.5");
    EXPECT_EQ(std::string(rec.Bytes().substr(22 + 40, 12)), "   1.2   1.5");
    // "取消" and "除外" are both stored as "ﾄﾘｹｼ". Horse 2 keeps its shown place odds, while horse 3's
    // "-" place cell also becomes "ﾄﾘｹｼ".
    EXPECT_EQ(rec.Tan(2), "ﾄﾘｹｼ");
    EXPECT_EQ(rec.FukL(2), "3.0");
    EXPECT_EQ(rec.FukH(2), "4.5");
    EXPECT_EQ(rec.Tan(3), "ﾄﾘｹｼ");
    EXPECT_EQ(rec.FukH(3), "ﾄﾘｹｼ");
    // Past the three horses' entries, the record is blank to its end.
    EXPECT_EQ(std::string(rec.Bytes().substr(22 + 52 * 3)), std::string(854 - 22 - 52 * 3, ' '));
}

TEST(OddsReaders, ExactaOddsAboveTheFieldAreStoredAsTenThousand) {
    // Three runners; 2>3 at 12345.6, 3>2 not sold.
    std::string page = Head("船橋", "10:30現在", 6) +
                       "<table class=\"tbl_01 tbl_01_odds\"><tr><td colspan=\"16\">馬番連勝単式オッズ</td></tr>"
                       "<tr><td colspan=\"2\">1</td><td colspan=\"2\">2</td><td colspan=\"2\">3</td></tr>";
    // Each cell holds {second horse, odds} under the column of first horse 1, 2 or 3. Column 1
    // gives 1>2 at 5.5 and 1>3 at 9.9, column 2 gives 2>1 at 7.0 and 2>3 at 12345.6, and column 3
    // gives 3>1 at 30.2 and 3>2 unsold.
    const char* rows[2][3][2] = {{{"2", "5.5"}, {"1", "7.0"}, {"1", "30.2"}},
                                 {{"3", "9.9"}, {"3", "12345.6"}, {"2", "-"}}};
    for (auto& row : rows) {
        page += "<tr align=\"right\">";
        for (auto& cell : row)
            page += std::string("<td class=\"kaime_color right\">") + cell[0] + "</td>" +
                    (std::string(cell[1]) == "-" ? "<td><font color=\"#FF0000\">-</font></td>"
                                                 : std::string("<td class=\"odds_umatan\">") + cell[1] + "</td>");
        page += "</tr>";
    }
    page += "</table></body></html>";
    testsupport::TempFolder folder;
    OddsTarget target{folder.path().string() + "/", "20240102", "", true};
    GetTan2 reader;
    const ReadResult r = reader.Get_Tan2(Parse(page), target);
    ASSERT_TRUE(r.Saved()) << r.Text();
    EXPECT_EQ(reader.Tosu(), 3);
    odds::Snapshot s = odds::ReadNewest(".tan2", folder.path().string() + "/2024/船橋20240102S11");
    ASSERT_TRUE(s.Record);
    // 12345.6 is wider than the field and is stored as "10000".
    EXPECT_EQ(s.Record->Odds({2, 3, 0}), "10000");
    EXPECT_EQ(s.Record->Odds({3, 2, 0}), "ﾄﾘｹｼ");
    EXPECT_EQ(s.Record->Odds({1, 3, 0}), "9.9");
    EXPECT_EQ(s.Record->Odds({3, 1, 0}), "30.2");
}

}  // namespace
