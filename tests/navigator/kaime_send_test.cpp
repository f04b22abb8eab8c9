// The submission without a browser: its sign-in and limits, and the votes
// of the journal whose answer was lost, settled from the stand-in service's
// receipt inquiry before anything is entered. (Entering needs the entry
// page's script: tests/navigator/browser/.)
#include <gtest/gtest.h>

#include <memory>

#include "navigator/automation/kaime_send.h"
#include "navigator/automation/vote_journal.h"
#include "shared/race/clock.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/navigator/vote_site.h"
#include "tests/support/temp_folder.h"
#include "webclient/signin/login.h"

using namespace automation;

namespace {

// Substring test used on request bodies and addresses, panel text, step text and the site's vote
// answer.
bool Has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Builds a journal entry from a list shape, the 1-based list rows it covers and the bets it holds.
// Members not set here keep JournalVote's defaults, including its state.
JournalVote Vote(std::string shape, std::vector<int> rows, std::vector<VoteKey> bets) {
    JournalVote v;
    v.shape = std::move(shape);
    v.rows = std::move(rows);
    v.bets = std::move(bets);
    return v;
}

// Each test calls start() first, because it builds the site, driver, sign-in client and KaimeSend.
// send is built from client, settings, schedule and list and is declared after them, so it is
// destroyed before they are.
class Submission : public ::testing::Test {
  protected:
    // extra is handed to the site as its options: a purchase limit or a fault in these tests. A
    // second call, as in the limits test, replaces site, driver, client and send. settings,
    // schedule and list are kept, so their earlier values carry over.
    void start(const std::vector<std::string>& extra = {}) {
        site = std::make_unique<votetest::VoteSite>(extra);
        driver = site->Driver(web::Program::kTessaro);
        settings.Accounts[0] = {"demo01", "12345678", "1234", "5678"};
        settings.LogDir = folder() + "log/";
        client = std::make_unique<ログイン::Client>(*driver, folder(), schedule);
        client->settleMs = 0;
        SendHooks hooks;
        // Only panel 4 is kept, holding the last text written to it; the tests compare it with
        // SendReport::problem.
        hooks.status = [this](int panel, const std::string& t) {
            if (panel == 4) panel4 = t;
        };
        // Every step is appended on a line of its own. A test can then search the whole run, or
        // replace this hook to stop on one step.
        hooks.step = [this](const std::string& t) { steps += t + "\n"; };
        send = std::make_unique<KaimeSend>(*client, settings, schedule, list, hooks);
        send->Timing().waitScale = 0;
        // The fixed clock's day matches the day string the journal and log are opened with below.
        // TearDown clears it again with an empty function.
        clock_::SetNow([] { return clock_::MakeLocal(2024, 1, 2, 10, 0); });
    }
    void TearDown() override { clock_::SetNow({}); }
    std::string folder() const { return dir.path().string() + "/"; }
    // Looks for a request naming the handler in its body or its address, from index from of the
    // site's request log onward. Passing the log size taken before a run limits the check to that
    // run's requests.
    bool requested(const std::string& handler, size_t from = 0) const {
        for (size_t i = from; i < site->log.size(); ++i) {
            const auto& r = site->log[i];
            if (Has(r.body, "HANDLERR=" + handler) || Has(r.address, "HANDLERR=" + handler)) return true;
        }
        return false;
    }

    testsupport::TempFolder dir;
    std::unique_ptr<votetest::VoteSite> site;
    std::unique_ptr<web::PageDriver> driver;
    設定::Settings settings;
    schedule::MeetingSchedule schedule;
    bets::BetList list;
    std::unique_ptr<ログイン::Client> client;
    std::unique_ptr<KaimeSend> send;
    std::string panel4, steps;
};

}  // namespace

// Every case runs against a site whose limit is 0. NetBankCheck 0 in bulk or force mode stops
// after the balance with kLimitText and enters nothing. NetBankCheck 1 in bulk mode, and
// kModeSend, both go on to the entry request.
TEST_F(Submission, LimitsComeFromTheBalanceJustReadOrAreFixed) {
    struct Case {
        int netBankCheck, mode;
        bool entered;
    } cases[] = {{0, kModeBulk, false}, {0, kModeForce, false}, {1, kModeBulk, true}, {0, kModeSend, true}};
    for (const Case& c : cases) {
        // An account whose purchase limit is used up.
        start({"--limit", "0"});
        list.Add(betstest::Row("大井", "5", "単勝", {"1"}, "100"));
        settings.NetBankCheck = c.netBankCheck;
        const SendReport r = send->Bet_Send(c.mode, 0);
        SCOPED_TRACE(std::to_string(c.netBankCheck) + "/" + std::to_string(c.mode));
        EXPECT_TRUE(requested("P302S"));  // signed in and read the balance first
        EXPECT_EQ(requested("P200S"), c.entered);
        if (!c.entered) {
            EXPECT_EQ(panel4, kLimitText);
            EXPECT_EQ(r.problem, kLimitText);
        }
        // list is not rebuilt by start(), so it is emptied here; otherwise the next case would
        // submit two rows.
        list.Clear();
    }
}

TEST_F(Submission, AFailedSignInIsToldAndNothingIsEntered) {
    start();
    // Changed after start(), so the sign-in sends an id the site rejects.
    settings.Accounts[0].PatId = "99999999";  // the service does not know it
    list.Add(betstest::Row("大井", "5", "単勝", {"1"}, "100"));
    const SendReport r = send->Bet_Send(kModeBulk, 0);
    EXPECT_TRUE(Has(panel4, ログイン::kSignInFailed)) << panel4;
    EXPECT_EQ(panel4, r.problem);
    EXPECT_FALSE(requested("P200S"));
    // The account's third field is searched for in everything the panel and the steps received.
    EXPECT_FALSE(Has(panel4 + steps, "1234")) << "the PIN is never told";
}

// The journal gets two postings: rows 1 and 2 as one vote of two bets, and row 3 alone. Only the
// first is placed on the site directly. The site's receipt inquiry therefore shows it as taken,
// with receipt 0001, and knows nothing of the second.
TEST_F(Submission, VotesWhoseAnswerWasLostAreSettledFromTheServicesReceipts) {
    start();
    const sim::Meeting* m = nullptr;
    const sim::Race& race = site->OpenRace(m);
    list.Add(betstest::Row(m->venue, std::to_string(race.no), "馬複", {"5", "2"}, "300"));
    list.Add(betstest::Row(m->venue, std::to_string(race.no), "単勝", {"4"}, "100"));
    list.Add(betstest::Row(m->venue, std::to_string(race.no), "ワイド", {"1", "2"}, "200"));

    // A crash lost the answer to the first vote, which the service took;
    // the second was written down but never went out.
    VoteJournal journal(folder(), "20240102");
    // The journal and the site list the pair as 2, 5 while the row has 5 then 2; row 1 is still
    // marked below.
    JournalVote taken = Vote(ListShape(list), {1, 2},
                             {{m->venue, race.no, 4, {2, 5, 0}, 300}, {m->venue, race.no, 1, {4, 0, 0}, 100}});
    JournalVote never = Vote(ListShape(list), {3}, {{m->venue, race.no, 7, {1, 2, 0}, 200}});
    ASSERT_TRUE(journal.Posting(taken));
    ASSERT_TRUE(journal.Posting(never));
    ASSERT_TRUE(site->SignIn());
    const std::string result = site->Vote({{1, m->code, race.no, 4, {2, 5}, 3}, {1, m->code, race.no, 1, {4}, 1}});
    ASSERT_TRUE(Has(result, "投票完了"));

    // Stop once the journal has told the rows: nothing is to be entered here.
    send->Hooks().step = [this](const std::string& t) {
        steps += t + "\n";
        if (Has(t, "rows marked from the day's votes")) driver->SetSendStop(true);
    };
    // Requests made before the run, including the direct sign-in and vote above, are left out of
    // the P220S check.
    const size_t before = site->log.size();
    const SendReport r = send->Bet_Send(kModeBulk, 0);
    EXPECT_EQ(list.Row(1)[bets::Mark], "○");
    EXPECT_EQ(list.Row(2)[bets::Mark], "○");
    EXPECT_EQ(list.Row(3)[bets::Mark], "");
    EXPECT_EQ(send->RowReceipts()[0], "0001");
    EXPECT_EQ(r.receipts, std::vector<std::string>{"0001"});
    EXPECT_FALSE(requested("P220S", before));

    // A second journal object reading the same folder shows the outcome reached the disk: the
    // taken vote is Bought with its receipt, and the other is NotBought.
    VoteJournal read(folder(), "20240102");
    read.Load();
    ASSERT_EQ(read.Votes().size(), 2u);
    EXPECT_EQ(read.Votes()[0].state, JournalVote::State::Bought);
    EXPECT_EQ(read.Votes()[0].receipt, "0001");
    EXPECT_EQ(read.Votes()[1].state, JournalVote::State::NotBought);

    // The receipt the service took is in the bet log, once.
    accounting::pLog log;
    log.LOG_Open(accounting::LogPath(settings.LogDir, "20240102"));
    ASSERT_EQ(log.Count(), 1);
    log.LOG_Read(1);
    EXPECT_EQ(log.No4(), "0001");
    EXPECT_EQ(log.Keka(1) + log.Keka(2), "○○");

    // A second run finds nothing pending and logs nothing again.
    driver->SetSendStop(false);
    steps.clear();
    send->Hooks().step = [this](const std::string& t) {
        steps += t + "\n";
        if (Has(t, "rows marked from the day's votes") || Has(t, "limits")) driver->SetSendStop(true);
    };
    // Rows are copied out, the list is emptied and then refilled with marks cleared. The loop
    // takes each row by value, so fresh keeps its marks.
    bets::BetList fresh;
    for (const bets::BetRow& row : list.Rows()) fresh.Add(row);
    list.Clear();
    for (bets::BetRow row : fresh.Rows()) {
        row[bets::Mark].clear();
        list.Add(row);
    }
    driver->SetSendStop(true);
    send->Bet_Send(kModeBulk, 0);
    // Two ○ marks come back across the three rows, and the log still has one line. The journal's
    // Bought vote marks its rows again without a second log line.
    EXPECT_EQ(list.Row(1)[bets::Mark] + list.Row(2)[bets::Mark] + list.Row(3)[bets::Mark], "○○");
    log.LOG_Open(accounting::LogPath(settings.LogDir, "20240102"));
    EXPECT_EQ(log.Count(), 1);
}

// The fault makes the P302S page, where the first test reads the balance, return an error, so the
// pending vote for row 1 cannot be confirmed. The run stops with kVoteFailedText and marks row 1
// △. Row 2 is untouched, nothing is entered, and the reloaded journal still holds a pending vote.
TEST_F(Submission, APendingVoteTheServiceCannotConfirmStopsTheRun) {
    start({"--fault", "error-page=P302S"});
    const sim::Meeting* m = nullptr;
    const sim::Race& race = site->OpenRace(m);
    list.Add(betstest::Row(m->venue, std::to_string(race.no), "単勝", {"4"}, "100"));
    list.Add(betstest::Row(m->venue, std::to_string(race.no), "単勝", {"5"}, "100"));
    VoteJournal journal(folder(), "20240102");
    JournalVote lost = Vote(ListShape(list), {1}, {{m->venue, race.no, 1, {4, 0, 0}, 100}});
    ASSERT_TRUE(journal.Posting(lost));

    const SendReport r = send->Bet_Send(kModeBulk, 0);
    EXPECT_TRUE(Has(r.problem, std::string(kVoteFailedText))) << r.problem;
    EXPECT_EQ(panel4, r.problem);
    EXPECT_EQ(list.Row(1)[bets::Mark], "△");
    EXPECT_EQ(list.Row(2)[bets::Mark], "");
    EXPECT_FALSE(requested("P200S"));
    VoteJournal read(folder(), "20240102");
    read.Load();
    EXPECT_TRUE(read.AnyPending());
}
