// The vote journal: written before each vote, read back after a crash,
// and giving the rows of the same list what the votes bought.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "navigator/automation/vote_journal.h"
#include "shared/race/naming.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/support/temp_folder.h"

using namespace automation;
using betstest::Row;

namespace {

// Rows are numbered from 1. Row 3's venue carries the 前日 suffix.
bets::BetList List() {
    bets::BetList list;
    list.Add(Row("大井", "5", "馬複", {"12", "3"}, "500"));
    list.Add(Row("大井", "5", "単勝", {"7"}, "200"));
    list.Add(Row("川崎（前日）", "1", "三連単", {"1", "2", "3"}, "100"));
    return list;
}

// The picks are stored in ServiceOrder, so keys compare the way the service reports bets.
VoteKey Key(const std::string& venue, int race, int type, std::array<int, 3> picks, long long stake) {
    return {venue, race, type, ServiceOrder(type, picks), stake};
}

// A vote for account 1, tied to this list's shape. Empty second and third picks become 0, and the
// bet type name is turned into its code.
JournalVote Vote(const bets::BetList& list, std::vector<int> rows) {
    JournalVote v;
    v.account = 1;
    v.shape = ListShape(list);
    v.rows = rows;
    for (int n : rows) {
        const bets::BetRow& r = list.Row(n);
        v.bets.push_back(Key(r[bets::Venue], std::stoi(r[bets::Race]), race::BetType::Code(r[bets::Type]),
                             {std::stoi(r[bets::First]), r[bets::Second].empty() ? 0 : std::stoi(r[bets::Second]),
                              r[bets::Third].empty() ? 0 : std::stoi(r[bets::Third])},
                             std::stoll(r[bets::Stake])));
    }
    return v;
}

// Empty marks show as [], so the string always has one bracket pair per row.
std::string Marks(const bets::BetList& list) {
    std::string s;
    for (const bets::BetRow& r : list.Rows()) s += "[" + r[bets::Mark] + "]";
    return s;
}

}  // namespace

TEST(VoteJournal, KeysOfReceiptsAndLogAgreeWithTheRows) {
    // Worked orders: a quinella's 12,3 is sorted to 3,12. An exacta keeps 12,3 and drops the third
    // pick, 9. A bracket quinella keeps the repeated 3,3.
    EXPECT_EQ(ServiceOrder(race::BetType::Umapuku, {12, 3, 0}), (std::array<int, 3>{3, 12, 0}));
    EXPECT_EQ(ServiceOrder(race::BetType::Umatan, {12, 3, 9}), (std::array<int, 3>{12, 3, 0}));
    EXPECT_EQ(ServiceOrder(race::BetType::Wakupuku, {3, 3, 0}), (std::array<int, 3>{3, 3, 0}));
    accounting::LogBet bet{"○", "1", "大井", "5R", "三連単", "通常", "3→12→5", "1,200円"};
    // "3→12→5" is read as the picks 3, 12 and 5, and "1,200円" as a stake of 1200.
    EXPECT_EQ(KeyOf(bet), Key("大井", 5, race::BetType::Sanrentan, {3, 12, 5}, 1200));
    EXPECT_EQ(Describe(KeyOf(bet)), "大井 5R 三連単 3→12→5 1,200円");
}

TEST(VoteJournal, AVoteWrittenBeforeItsPostIsPendingAfterARestart) {
    testsupport::TempFolder dir;
    const bets::BetList list = List();
    JournalVote v = Vote(list, {1, 3});
    {
        VoteJournal j(dir.path().string(), "20240102");
        ASSERT_TRUE(j.Posting(v));
        EXPECT_FALSE(v.id.empty());
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "VoteJournal" / "20240102.txt").c_str(), &st), 0);
    // The journal file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    VoteJournal again(dir.path().string(), "20240102");
    again.Load();
    ASSERT_EQ(again.Votes().size(), 1u);
    EXPECT_TRUE(again.AnyPending());
    EXPECT_EQ(again.Votes()[0].bets, v.bets);
    EXPECT_EQ(again.Votes()[0].rows, v.rows);

    // The same list waits on the pending rows; another list is not touched.
    bets::BetList same = List();
    // Rows 1 and 3 of the matching shape are marked △, so Apply returns 2. The list with a fourth
    // row has a different shape, so Apply returns 0 for it.
    EXPECT_EQ(again.Apply(same), 2);
    EXPECT_EQ(Marks(same), "[△][][△]");
    EXPECT_TRUE(again.PendingRow(ListShape(same), 3));
    EXPECT_FALSE(again.PendingRow(ListShape(same), 2));
    bets::BetList other = List();
    other.Add(Row("大井", "6", "単勝", {"1"}, "100"));
    EXPECT_EQ(again.Apply(other), 0);
    EXPECT_FALSE(again.PendingRow(ListShape(other), 1));
}

TEST(VoteJournal, BoughtVotesMarkTheRowsAsTheReceiptDidAndNotBoughtOnesLeaveThem) {
    testsupport::TempFolder dir;
    const bets::BetList list = List();
    VoteJournal j(dir.path().string(), "20240102");
    JournalVote bought = Vote(list, {1, 2}), lost = Vote(list, {3});
    ASSERT_TRUE(j.Posting(bought));
    ASSERT_TRUE(j.Posting(lost));
    // Receipt "0007" gives its marks in bet order: ○ for row 1 and × for row 2.
    ASSERT_TRUE(j.Bought(bought.id, "0007", {"○", "×"}));
    ASSERT_TRUE(j.NotBought(lost.id));

    VoteJournal read(dir.path().string(), "20240102");
    read.Load();
    EXPECT_FALSE(read.AnyPending());
    bets::BetList again = List();
    // Numbers and stake as the receipt bought them, whatever the list now says.
    again.Row(1)[bets::Stake] = "900";
    std::vector<std::string> receipts;
    EXPECT_EQ(read.Apply(again, &receipts), 2);
    EXPECT_EQ(Marks(again), "[○][×][]");
    EXPECT_EQ(again.Row(1)[bets::First] + "-" + again.Row(1)[bets::Second], "3-12");
    EXPECT_EQ(again.Row(1)[bets::Stake], "500");
    // The receipt goes to each row of the bought vote. Row 3, from the vote that was not bought,
    // gets "".
    EXPECT_EQ(receipts, (std::vector<std::string>{"0007", "0007", ""}));
    // Applied again, nothing changes.
    EXPECT_EQ(read.Apply(again), 0);
}

TEST(VoteJournal, ALineCutOffByACrashIsPassedOverAndTold) {
    testsupport::TempFolder dir;
    const bets::BetList list = List();
    VoteJournal j(dir.path().string(), "20240102");
    JournalVote v = Vote(list, {2});
    ASSERT_TRUE(j.Posting(v));
    {
        std::ofstream cut(j.Path(), std::ios::app | std::ios::binary);
        // A record with no line end imitates a write cut short.
        cut << "vote\tX\t0\t" << ListShape(list) << "\t1\t1,大井,5";
    }
    VoteJournal read(dir.path().string(), "20240102");
    read.Load();
    ASSERT_EQ(read.Votes().size(), 1u);
    EXPECT_EQ(read.Votes()[0].id, v.id);
    ASSERT_EQ(read.Notes().size(), 1u);
    EXPECT_NE(read.Notes()[0].find("cut off"), std::string::npos);
}

TEST(VoteJournal, AJournalThatCannotBeWrittenRefusesTheVote) {
    testsupport::TempFolder dir;
    // A file where the journal's folder would be.
    std::ofstream(dir.path() / "VoteJournal") << "x";
    VoteJournal j(dir.path().string(), "20240102");
    JournalVote v = Vote(List(), {1});
    EXPECT_FALSE(j.Posting(v));
    EXPECT_TRUE(j.Votes().empty());
}
