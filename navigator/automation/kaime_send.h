#pragma once
// KaimeSend: the submission of the bet list. The rows whose mark is empty
// are entered on the service's vote entry frameset in the signed-in browser
// window (venue, race and bet type chosen, the numbers ticked, the amount
// typed, each bet added to the service's list), and in modes 2 and 3 every
// batch of up to 120 bets is posted, confirmed with the PIN and voted once.
// The receipt marks the rows ("○" accepted, "×" refused) and goes to the
// day's bet log.
//
// A vote is posted once. Before it goes out it is written to the vote
// journal (vote_journal.h); when its answer is lost, the service's receipt
// inquiry decides what was bought, and nothing is entered while a vote of
// the journal is still undecided. A row is marked "○" in modes 2 and 3 only
// when the service's receipt accepted it; in modes 0, 1 and 9 (entered for
// the user, who votes by hand or not at all) "○" means entered on the page.
//
// The main window's sending and `ovat-bet send` run this same object.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "navigator/automation/send_modes.h"
#include "navigator/automation/vote_journal.h"
#include "navigator/bets/bet_list.h"
#include "webclient/browser/browser_host.h"

namespace schedule {
class MeetingSchedule;
}
namespace 設定 {
struct Settings;
struct Account;
}  // namespace 設定
namespace ログイン {
class Client;
}

namespace automation {

// Status texts of the submission (panel 4 of the main window).
inline constexpr std::string_view kLimitText = "購入限度額/購入可能件数を超えました。";
inline constexpr std::string_view kVoteFailedText = "投票に失敗";
inline constexpr std::string_view kValidText = "有効　";

struct SendHooks {
    // A status-bar panel of the main window (the submission writes panel 4).
    std::function<void(int panel, const std::string& text)> status;
    // The mark of row n (from 1) changed.
    std::function<void(int row)> rowMarked;
    // What the submission does, one line a step (optional).
    std::function<void(const std::string& text)> step;
};

// The fixed waits between the page steps follow the service's page script
// ("NetSpeed" and the waits of the entry page); `waitScale` scales all of
// them (the tests' pages need none).
struct SendTiming {
    double waitScale = 1.0;
    std::chrono::milliseconds centerWait{60000};  // the "Center" frame's numbers
    int resultPolls = 300;                        // 100 ms each, the clicked vote's result
};

// Where the time of the submission went: entering rows and voting, each in
// the browser (page actions, loads, waiting for pages), in fixed waits, and
// the rest in our own work (reading pages, deciding, logging).
struct SendStats {
    using Duration = std::chrono::steady_clock::duration;
    struct Part {
        Duration total{}, browser{}, waits{};
        Duration Ours() const { return total - browser - waits; }
    };
    Part entry, vote;
    int rowsEntered = 0;  // rows added to the service's list
    int votes = 0;        // votes posted
};

struct SendReport {
    int entered = 0;   // rows added to the service's list
    int votes = 0;     // votes posted
    int accepted = 0;  // bets the receipts accepted
    int refused = 0;   // bets the receipts or the entry page refused
    std::vector<std::string> receipts;  // receipt numbers of this run
    std::string problem;  // what went wrong, for the user; "" when nothing did
    bool stopped = false;  // the stop flag ended the run
};

class KaimeSend {
  public:
    // The client's page driver and browser window, the settings, the
    // schedule and the list belong to the caller and outlive the object.
    KaimeSend(ログイン::Client& client, const 設定::Settings& settings,
              const schedule::MeetingSchedule& schedule, bets::BetList& list,
              SendHooks hooks = {});

    SendTiming& Timing() { return timing_; }
    const SendStats& Stats() const { return stats_; }
    SendHooks& Hooks() { return hooks_; }
    // The receipt number of each row (index row − 1), from this object's
    // votes and the day's journal; "" for a row without one.
    const std::vector<std::string>& RowReceipts() const { return rowReceipts_; }
    bool Running() const { return running_; }

    // Enters (and in modes 2 and 3 votes) the rows whose mark is empty, with
    // account 0..2. Panel 4 tells the result: "有効　n枚 sum円", or what went
    // wrong.
    SendReport Bet_Send(int mode, int account);

  private:
    struct RowBet;
    struct Batch;
    class Phase;

    // The steps.
    bool signIn();
    bool settlePending();
    bool reconcile(int account);
    bool openEntry();
    void Kaime_Entry();
    bool enterRow(int n, RowBet& bet);
    bool selectVenue(const RowBet& bet);
    bool selectRace(const RowBet& bet);
    bool selectType(const RowBet& bet);
    bool countBrackets();
    void tick(const RowBet& bet, int flags[3]);
    bool addToList(int n, const RowBet& bet);
    bool closeBatch(bool& goOn);
    bool Kaime_Vote();
    bool Kaime_Confirm();
    bool Kaime_Wait(const std::string& text);
    bool vote(const std::function<bool()>& post);
    bool afterVote(const std::string& voteId);
    void markBatch(const JournalVote& vote);

    // Helpers.
    RowBet readRow(const bets::BetRow& row) const;
    web::BrowserHost* host();
    std::string frameHtml(const std::string& name);
    web::Document frame(const std::string& name);
    SendStats::Duration* browserTime();
    void wait(long ms);
    bool pageWait();
    bool stop();
    void setMark(int n, std::string_view mark);
    void step(const std::string& text);
    void fail(const std::string& text);
    const 設定::Account& values() const;

    ログイン::Client& client_;
    const 設定::Settings& settings_;
    const schedule::MeetingSchedule& schedule_;
    bets::BetList& list_;
    SendHooks hooks_;
    SendTiming timing_;
    SendStats stats_;
    std::vector<std::string> rowReceipts_;
    bool running_ = false;

    // One run.
    int mode_ = kModeBulk;
    int account_ = 0;
    long optionWait_ = 10;
    long long countLeft_ = 0, amountLeft_ = 0;
    SendReport report_;
    VoteJournal journal_{"", ""};
    std::string shape_;
    Phase* phase_ = nullptr;
    // The page's choices within a batch.
    std::string venue_, race_, type_;
    bool venueSet_ = false, raceSet_ = false, typeSet_ = false;
    bool bracketsKnown_ = false;
    int brackets_[9] = {};
    std::vector<web::Target> ticked_;
    // The batch.
    std::vector<int> batchRows_;
    std::vector<VoteKey> batchKeys_;
    long long batchTotal_ = 0;
    int deferred_ = 0;  // the first row that did not fit the batch
};

}  // namespace automation
