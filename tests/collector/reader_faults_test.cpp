// Pages that must not be saved: the service's error page, "not in service",
// the sign-in page of a dropped session, a page cut short, the page of
// another kind. No reader writes anything from them, and every file saved
// before stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include "collector/readers/pair_readers.h"
#include "collector/readers/race_card_reader.h"
#include "collector/readers/result_readers.h"
#include "collector/readers/triple_readers.h"
#include "collector/readers/win_readers.h"
#include "shared/race/naming.h"
#include "shared/records/record_file.h"
#include "tests/collector/sim_pages.h"
#include "tests/support/temp_folder.h"

using namespace collector;
using namespace collecttest;

namespace {

// The HTML cut in the middle of the cells of class `cls`.
std::string CutAtMiddle(const std::string& html, const std::string& cls) {
    // Collects every position of cls and cuts the page just before the middle one. For example,
    // four cells at positions p0 to p3 give html.substr(0, p2): two cells are kept and the table
    // ends unclosed. Fewer than two matches fail the expectation; with none, the page is returned
    // whole.
    std::vector<size_t> at;
    for (size_t p = html.find(cls); p != std::string::npos; p = html.find(cls, p + 1)) at.push_back(p);
    EXPECT_GE(at.size(), 2u) << cls;
    return at.empty() ? html : html.substr(0, at[at.size() / 2]);
}

struct Case {
    const char* name;
    // The page as the service shows it, and the same page cut short.
    std::function<std::string(const SimRace&)> good;
    // The marker to cut at. It must occur at least twice in the good page.
    const char* cutAt;
    // A page of another kind.
    std::function<std::string(const SimRace&)> other;
    // Reads a page; horse pages of the triple kinds come from the service.
    std::function<ReadResult(const SimRace&, const web::Document&, const std::string& folder)> read;
    // The payout list takes the races a cut page still shows in full (and
    // keeps the others as saved).
    bool takesWholeRaces = false;
};

// Every odds read in these cases uses the same target, so the bad reads aim at the file the good
// read saved.
OddsTarget Target(const SimRace& f, const std::string& folder) {
    return {folder, f.M().date.Yyyymmdd(), "19:58", true};
}

// The page 1 odds page of kind `kind`, at minute 600 unless another minute is given.
std::string Odds(const SimRace& f, int kind, int minute = 600) {
    return sim::OddsPage(Context(f.day, minute), f.M(), f.R(), kind, 1);
}

// Each reader's "another kind" page comes from a different reader's kind. For example, the win
// reader gets the kind-6 page that the exacta reader takes.
const Case kCases[] = {
    {"win", [](const SimRace& f) { return Odds(f, 1); }, "odds_fuku",
     [](const SimRace& f) { return Odds(f, 6); },
     [](const SimRace& f, const web::Document& d, const std::string& folder) {
         return GetTan().Get_Tan(d, Target(f, folder));
     }},
    {"bracket", [](const SimRace& f) { return Odds(f, 3); }, "odds_wakutan",
     [](const SimRace& f) { return Odds(f, 1); },
     [](const SimRace& f, const web::Document& d, const std::string& folder) {
         return GetWak().Get_Wak(d, Target(f, folder));
     }},
    {"quinella", [](const SimRace& f) { return Odds(f, 5); }, "odds_umaren",
     [](const SimRace& f) { return Odds(f, 7); },
     [](const SimRace& f, const web::Document& d, const std::string& folder) {
         return GetUma().Get_Uma(d, Target(f, folder));
     }},
    {"wide", [](const SimRace& f) { return Odds(f, 7); }, "odds_wide",
     [](const SimRace& f) { return Odds(f, 5); },
     [](const SimRace& f, const web::Document& d, const std::string& folder) {
         return GetWide().Get_Wide(d, Target(f, folder));
     }},
    {"exacta", [](const SimRace& f) { return Odds(f, 6); }, "odds_umatan",
     [](const SimRace& f) { return Odds(f, 1); },
     [](const SimRace& f, const web::Document& d, const std::string& folder) {
         return GetTan2().Get_Tan2(d, Target(f, folder));
     }},
    {"trio", [](const SimRace& f) { return Odds(f, 8); }, "odds_sanpuku",
     [](const SimRace& f) { return Odds(f, 9); },
     [](const SimRace& f, const web::Document& d, const std::string& folder) {
         return GetFuk3().Get_Fuk3(d, Target(f, folder), [&](int i) { return OddsPage(f, 8, i); });
     }},
    {"trifecta", [](const SimRace& f) { return Odds(f, 9); }, "odds_santan",
     [](const SimRace& f) { return Odds(f, 8); },
     [](const SimRace& f, const web::Document& d, const std::string& folder) {
         return GetTan3().Get_Tan3(d, Target(f, folder), [&](int i) { return OddsPage(f, 9, i); });
     }},
    {"race card",
     [](const SimRace& f) { return sim::RaceCardPage(Context(f.day, f.R().post - 10), f.M(), f.R()); },
     "<tr><td>", [](const SimRace& f) { return Odds(f, 1); },
     [](const SimRace&, const web::Document& d, const std::string& folder) {
         return GetDen().Get_Den(d, folder);
     }},
    {"result",
     [](const SimRace& f) { return sim::ResultPage(Context(f.day, f.R().post + 10), f.M(), f.R()); },
     "border_none", [](const SimRace& f) { return sim::RaceCardPage(Context(f.day, 600), f.M(), f.R()); },
     [](const SimRace&, const web::Document& d, const std::string& folder) {
         return GetSei().Get_Sei(d, folder);
     }},
    {"payout list",
     [](const SimRace& f) { return sim::PayoutListPage(Context(f.day, 20 * 60), f.M()); },
     "border_none", [](const SimRace& f) { return sim::ResultPage(Context(f.day, 20 * 60), f.M(), f.R()); },
     [](const SimRace&, const web::Document& d, const std::string& folder) {
         return GetPay().Get_Pay(d, folder);
     },
     true},
};

class Faults : public ::testing::TestWithParam<Case> {};

TEST_P(Faults, NothingIsWrittenAndNothingSavedIsLost) {
    const Case& c = GetParam();
    // Twelve runners, the same field for every case.
    const SimRace f = RaceWith(12, true);
    testsupport::TempFolder folder;
    const std::string odds = folder.path().string() + "/";

    // The good read comes first. Its file's bytes become the reference that every bad page must
    // leave untouched.
    const ReadResult saved = c.read(f, Parse(c.good(f)), odds);
    ASSERT_TRUE(saved.Saved()) << saved.Text();
    const std::optional<std::string> before = records::ReadWholeFile(saved.file);
    ASSERT_TRUE(before);

    const sim::PageContext ctx = Context(f.day, 600);
    const struct {
        const char* what;
        std::string html;
    } bad[] = {
        {"error page", sim::ErrorPage(ctx, "ただいまの時間は受付できません")},
        {"not in service", sim::NotInServicePage(ctx)},
        {"signed out", sim::SignInPage(ctx)},
        {"cut short", CutAtMiddle(c.good(f), c.cutAt)},
        {"another kind", c.other(f)},
        {"empty", ""},
    };
    for (const auto& b : bad) {
        const ReadResult r = c.read(f, Parse(b.html), odds);
        // Even when the payout list saves from a cut page, the check below still needs the file
        // byte for byte as before. So anything it writes must repeat what was already saved.
        const bool mayWrite = c.takesWholeRaces && std::string(b.what) == "cut short";
        EXPECT_TRUE(!r.Saved() || mayWrite) << c.name << " / " << b.what;
        // Any status but the three "not saved" ones fails, unless saving is allowed.
        EXPECT_TRUE(r.status == ReadStatus::NotThePage || r.status == ReadStatus::Incomplete ||
                    r.status == ReadStatus::NotYet || mayWrite)
            << c.name << " / " << b.what << ": " << r.Text();
        EXPECT_EQ(records::ReadWholeFile(saved.file), before) << c.name << " / " << b.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, Faults, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "race
                             // card" becomes "race_card".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// --- The triple kinds' horse pages ------------------------------------------

class HorsePages : public ::testing::Test {
  protected:
    // Saves one full trifecta walk over ten horses. It keeps the paths of the .tan3 file and of
    // the file Den3File() names, plus both files' contents, for ExpectUnchanged.
    void SetUp() override {
        f = RaceWith(10);
        target = {folder.path().string() + "/", f.M().date.Yyyymmdd(), "", true};
        ASSERT_TRUE(reader.Get_Tan3(OddsPage(f, 9, 1), target, [this](int i) { return OddsPage(f, 9, i); })
                        .Saved());
        // The .tan3 path is built the same way the reader names it.
        tan3 = race::RaceStem(target.oddsFolder,
                              race::RaceName(race::MeetingKey(f.M().venue, target.date), f.R().no)) +
               ".tan3";
        den3 = reader.Den3File();
        tan3Before = records::ReadWholeFile(tan3);
        den3Before = records::ReadWholeFile(den3);
        ASSERT_TRUE(tan3Before && den3Before);
    }
    void ExpectUnchanged() {
        EXPECT_EQ(records::ReadWholeFile(tan3), tan3Before);
        EXPECT_EQ(records::ReadWholeFile(den3), den3Before);
    }
    testsupport::TempFolder folder;
    SimRace f;
    OddsTarget target;
    GetTan3 reader;
    // The right horse pages at minute 605.
    HorsePage good = [this](int i) { return OddsPage(f, 9, i, 605); };
    std::string tan3, den3;
    std::optional<std::string> tan3Before, den3Before;
};

TEST_F(HorsePages, APageThatDoesNotLoadEndsTheWalkWithoutSaving) {
    std::vector<int> asked;
    // The first page is passed in directly, so the callback is asked for pages from 2 upward.
    const ReadResult r = reader.Get_Tan3(OddsPage(f, 9, 1, 605), target, [&](int i) {
        asked.push_back(i);
        // An empty Document for page 4 ends the walk: nothing past 4 is asked for, and PagesRead
        // stops at three.
        return i == 4 ? web::Document() : good(i);
    });
    EXPECT_EQ(r.status, ReadStatus::Incomplete) << r.Text();
    EXPECT_EQ(asked, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(reader.PagesRead(), 3);
    ExpectUnchanged();
}

TEST_F(HorsePages, APageOfAnotherHorseRaceOrKindIsNotTaken) {
    const SimRace other = RaceWith(11);
    const struct {
        const char* what;
        HorsePage pages;
    } cases[] = {
        {"horse 1 again", [&](int) { return OddsPage(f, 9, 1, 605); }},
        {"another race", [&](int i) { return OddsPage(other, 9, i, 605); }},
        {"the trio page", [&](int i) { return OddsPage(f, 8, i, 605); }},
        {"cut short", [&](int i) {
             // Only the page for 7 is swapped, for a page cut in its middle. The walk is otherwise
             // right.
             return i == 7 ? Parse(CutAtMiddle(Odds(f, 9, 605), "odds_santan")) : good(i);
         }},
    };
    // After each failed walk, both files must match the snapshots taken in SetUp.
    for (const auto& c : cases) {
        const ReadResult r = reader.Get_Tan3(OddsPage(f, 9, 1, 605), target, c.pages);
        EXPECT_FALSE(r.Saved()) << c.what;
        ExpectUnchanged();
    }
    // The same walk with the right pages is saved as the newest snapshot.
    ASSERT_TRUE(reader.Get_Tan3(OddsPage(f, 9, 1, 605), target, good).Saved());
    // Two records: SetUp's snapshot and this one. The failed walks added none.
    EXPECT_EQ(records::RecordCount(tan3, 30774), 2);
}

TEST_F(HorsePages, APageWithoutTimeStampIsNotSaved) {
    // Minute 605 is 10:05, so the page carries the stamp "10:05現在", which is blanked here.
    std::string page = Odds(f, 9, 605);
    page.replace(page.find("<b>10:05現在</b>"), std::string("<b>10:05現在</b>").size(), "<b></b>");
    // Every horse page of the walk has its stamp blanked too.
    const ReadResult r = reader.Get_Tan3(Parse(page), target, [&](int i) {
        std::string p = sim::OddsPage(Context(f.day, 605), f.M(), f.R(), 9, i);
        p.replace(p.find("<b>10:05現在</b>"), std::string("<b>10:05現在</b>").size(), "<b></b>");
        return Parse(p);
    });
    EXPECT_EQ(r.status, ReadStatus::NoTimeStamp);
    ExpectUnchanged();
}

}  // namespace
