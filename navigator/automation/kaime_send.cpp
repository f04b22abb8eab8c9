/*
 * KaimeSend submits the bet list through the service's vote entry frameset. Bet_Send signs in and
 * sets the count and amount limits. settlePending then uses reconcile against the service's
 * receipt inquiry to settle votes in the day's journal whose answer was lost. After that the entry
 * page is opened and Kaime_Entry walks the unmarked rows: readRow turns a row into a RowBet, and
 * enterRow chooses venue, race and type, ticks the numbers and adds the stake to a batch.
 * closeBatch votes the batch through Kaime_Vote or Kaime_Confirm, and each vote is written to the
 * journal before it is posted. afterVote marks the rows from the receipt or from the service's
 * record, while Phase and Timer split the elapsed time into the SendStats parts.
 */
#include "navigator/automation/kaime_send.h"

#include <algorithm>
#include <map>
#include <set>

#include "navigator/accounting/bet_log.h"
#include "navigator/automation/kaime_info.h"
#include "navigator/automation/vote_pages.h"
#include "shared/race/clock.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/bank_file.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"
#include "shared/settings/wait.h"
#include "webclient/driver/page_driver.h"
#include "webclient/pages/service_pages.h"
#include "webclient/signin/login.h"

namespace automation {

using Steady = std::chrono::steady_clock;
using web::Document;
using web::Target;

namespace {

// A batch closes at 120 entered bets. kCountLimit and kAmountLimit are the limits used when
// Bet_Send does not take them from the account's balance.
constexpr int kBatchBets = 120;
constexpr long long kCountLimit = 3000;
constexpr long long kAmountLimit = 999900;

bool has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// These types are ticked in the single checkbox group c1. Every other type uses the radio groups
// r1, r2 and r3 (see tick).
bool unordered(int type) {
    return type == race::BetType::Wakupuku || type == race::BetType::Umapuku ||
           type == race::BetType::Wide || type == race::BetType::Sanrenpuku;
}

// For these types tick needs the horse counts of each bracket, so enterRow calls countBrackets
// first.
bool bracketType(int type) {
    return type == race::BetType::Wakupuku || type == race::BetType::Wakutan;
}

// Any value outside the open range 0..100000 gives 0, which callers treat as no number. A fraction
// is cut off, so 99999.9 gives 99999.
int whole(std::string_view text) {
    const double v = 受渡::LeadingNumber(text);
    return v > 0 && v < 100000 ? static_cast<int>(v) : 0;
}

// Adds the time from its making to its end to a duration.
class Timer {
  public:
    // With a null total the Timer measures nothing, so callers pass null when no Phase is active.
    explicit Timer(SendStats::Duration* total) : total_(total), start_(Steady::now()) {}
    ~Timer() {
        if (total_) *total_ += Steady::now() - start_;
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

  private:
    SendStats::Duration* total_;
    Steady::time_point start_;
};

}  // namespace

// A row as the entry page takes it.
struct KaimeSend::RowBet {
    std::string venue;      // the row's venue text
    std::string pageVenue;  // the option text of "PLACE"
    std::string race;       // "#0"
    std::string typeName;
    int type = 0;
    int a = 0, b = 0, c = 0;
    bool sameBracket = false;
    long long stake = 0;  // yen
    bool stakeOk = false;
    bool late = false;
    // The picks go through ServiceOrder because afterVote compares these keys with KeyOf of the
    // receipt's bets, and reconcile compares them with the logged bets. Both sides must be in the
    // same form to be equal.
    VoteKey Key() const {
        VoteKey k;
        k.venue = venue;
        k.race = whole(race);
        k.type = type;
        k.picks = ServiceOrder(type, {a, b, c});
        k.stake = stake;
        return k;
    }
};

// Entering or voting: the time goes to that part of the statistics, the
// page driver's loads and waits to its browser time, the sign-in's settling
// waits to its fixed waits. A vote inside the entering counts as voting only.
class KaimeSend::Phase {
  public:
    // Phases nest. The outer phase is flushed when an inner one starts and is re-marked when the
    // inner one ends, so a vote inside the entering counts as voting only and is not counted
    // twice.
    Phase(KaimeSend& s, SendStats::Part& part) : s_(s), part_(part), outer_(s.phase_) {
        if (outer_) outer_->flush();
        s_.phase_ = this;
        mark();
    }
    ~Phase() {
        flush();
        s_.phase_ = outer_;
        if (outer_) outer_->mark();
    }
    Phase(const Phase&) = delete;
    Phase& operator=(const Phase&) = delete;

    SendStats::Part& Part() { return part_; }

  private:
    // The driver's counters only ever grow. mark stores baselines, and flush adds just the growth
    // since then.
    SendStats::Duration driverTime() const {
        const web::DriverStats& st = s_.client_.Driver().Stats();
        return st.loading + st.snapshot;
    }
    SendStats::Duration settling() const { return s_.client_.Driver().Stats().settling; }
    void mark() {
        since_ = Steady::now();
        driverSince_ = driverTime();
        settlingSince_ = settling();
    }
    // flush re-marks after adding, so it can run any number of times without counting an interval
    // twice.
    void flush() {
        part_.total += Steady::now() - since_;
        part_.browser += driverTime() - driverSince_;
        part_.waits += settling() - settlingSince_;
        mark();
    }

    KaimeSend& s_;
    SendStats::Part& part_;
    Phase* outer_;
    Steady::time_point since_;
    SendStats::Duration driverSince_{}, settlingSince_{};
};

KaimeSend::KaimeSend(ログイン::Client& client, const 設定::Settings& settings,
                     const schedule::MeetingSchedule& schedule, bets::BetList& list,
                     SendHooks hooks)
    : client_(client),
      settings_(settings),
      schedule_(schedule),
      list_(list),
      hooks_(std::move(hooks)) {}

// ----- Helpers -----

const 設定::Account& KaimeSend::values() const {
    // account_ is clamped to 0..2 in Bet_Send before this index is used.
    return settings_.Accounts[static_cast<size_t>(account_)];
}

// Null when no browser window is open. Every caller treats null as a failure of its step.
web::BrowserHost* KaimeSend::host() {
    web::BrowserWindow* w = client_.Driver().Window();
    return w ? &w->Host() : nullptr;
}

// Outside any Phase this is null, and direct browser calls are then not counted.
SendStats::Duration* KaimeSend::browserTime() {
    return phase_ ? &phase_->Part().browser : nullptr;
}

// Without a window the HTML is empty, so frame parses an empty document and the marker and item
// searches find nothing.
std::string KaimeSend::frameHtml(const std::string& name) {
    Timer t(browserTime());
    web::BrowserHost* h = host();
    return h ? h->Html(name) : std::string();
}

Document KaimeSend::frame(const std::string& name) {
    return Document::Parse(frameHtml(name));
}

// The requested time is multiplied by timing_.waitScale, so 100 ms at a scale of 0.5 waits 50 ms.
// It is counted as waiting time of the current phase.
void KaimeSend::wait(long ms) {
    const long scaled = static_cast<long>(static_cast<double>(ms) * timing_.waitScale);
    Timer t(phase_ ? &phase_->Part().waits : nullptr);
    WaitMs(scaled);
}

bool KaimeSend::pageWait() {
    return client_.Driver().Page_Wait();
}

// Once the driver's stop flag has been seen, report_.stopped stays true for the rest of this
// Bet_Send, even if the flag is cleared later.
bool KaimeSend::stop() {
    if (client_.Driver().SendStop()) report_.stopped = true;
    return report_.stopped;
}

// rowMarked fires only when the mark actually changes.
void KaimeSend::setMark(int n, std::string_view mark) {
    bets::BetRow& row = list_.Row(n);
    if (row[bets::Mark] == mark) return;
    row[bets::Mark] = std::string(mark);
    if (hooks_.rowMarked) hooks_.rowMarked(n);
}

void KaimeSend::step(const std::string& text) {
    if (hooks_.step) hooks_.step(text);
}

// Only the first problem is kept in the report. Later ones still go out as steps.
void KaimeSend::fail(const std::string& text) {
    if (report_.problem.empty()) report_.problem = text;
    step(text);
}

KaimeSend::RowBet KaimeSend::readRow(const bets::BetRow& row) const {
    RowBet r;
    r.venue = web::TrimText(row[bets::Venue]);
    r.pageVenue = r.venue;
    r.race = std::to_string(whole(row[bets::Race]));
    r.typeName = web::TrimText(row[bets::Type]);
    r.type = race::BetType::Code(r.typeName);
    r.a = whole(row[bets::First]);
    r.b = whole(row[bets::Second]);
    r.c = whole(row[bets::Third]);
    r.stake = bets::StakeOf(row[bets::Stake]);
    // Only whole hundreds can be entered: anything else would buy another
    // amount than the row says.
    r.stakeOk = r.stake > 0 && r.stake % 100 == 0 && r.stake / 100 <= 99999;

    // Late: the race of a meeting of this venue has started.
    const std::string now = clock_::YyyymmddHhmm(clock_::Now());
    // The post moment is the meeting date followed by the post time without colons, so "15:40"
    // becomes "…1540". That string is compared with now as text of equal-width digits, and any
    // meeting of the same venue whose race has passed makes the row late.
    for (int i = 1; i <= schedule_.Count(); ++i) {
        const schedule::Meeting& m = schedule_.At(i);
        if (m.venue != r.venue) continue;
        const schedule::ScheduleRace* sr = schedule_.Race(i, whole(r.race));
        if (!sr || !sr->HasTime()) continue;
        std::string post = m.date + sr->postTime;
        std::erase(post, ':');
        if (post < now) r.late = true;
    }
    // The next day's races: the venue with the meeting's month and day.
    if (has(r.venue, "前日")) {
        // The name is the text before the full-width "（", or the whole venue text when there is
        // none. If several meetings of that name have day group "2", the last one sets pageVenue.
        const std::string name = r.venue.substr(0, r.venue.find("（"));
        for (int i = 1; i <= schedule_.Count(); ++i) {
            const schedule::Meeting& m = schedule_.At(i);
            if (m.venue == name && m.dayGroup == "2")
                r.pageVenue = m.venue + "(" + m.month + "/" + m.day + ")";
        }
    }
    // Numbers: a same-bracket pair is one bracket twice; the other types
    // cannot take a number twice.
    if (bracketType(r.type)) {
        // A same-bracket pair needs a positive bracket. For example 3-3 sets sameBracket, and tick
        // then needs two live horses in bracket 3.
        r.sameBracket = r.a == r.b && r.a > 0;
    } else if (r.type != race::BetType::Tansho && r.type != race::BetType::Fukusho) {
        // A repeated number is set to 0, so tick finds no item for it. Its flag stays 0 and
        // enterRow refuses the row as "a number is scratched or missing".
        if (r.a == r.b) r.a = r.b = 0;
        if (r.type == race::BetType::Sanrenpuku || r.type == race::BetType::Sanrentan)
            if (r.c == r.a || r.c == r.b) r.c = 0;
    }
    return r;
}

// ----- Bet_Send -----

SendReport KaimeSend::Bet_Send(int mode, int account) {
    // A second call during a run returns a busy report without touching the running state.
    if (running_) {
        SendReport busy;
        busy.problem = "投票の送信中です";
        return busy;
    }
    // Running clears running_ on every return path. Its initialiser both sets running_ to true and
    // binds to it.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{running_ = true};
    mode_ = mode;
    account_ = std::clamp(account, 0, 2);
    report_ = {};
    rowReceipts_.assign(static_cast<size_t>(list_.Count()), std::string());
    ticked_.clear();

    // 1. The wait after each choice on the entry page.
    switch (settings_.NetSpeed) {
        // NetSpeed 0 waits 10 ms, 1 waits 100 ms, 2 waits 200 ms and any other value 300 ms after
        // each choice on the entry page.
        case 0: optionWait_ = 10; break;
        case 1: optionWait_ = 100; break;
        case 2: optionWait_ = 200; break;
        default: optionWait_ = 300; break;
    }

    // 2. Sign in; the limits.
    const bool fixedLimits = settings_.NetBankCheck != 0 || mode_ == kModeSend ||
                             mode_ == kModeConfirm || mode_ == kModeTest;
    // A failed sign-in puts the problem on status panel 4 and returns before any limits or journal
    // work.
    if (!signIn()) {
        if (hooks_.status) hooks_.status(4, report_.problem);
        return report_;
    }
    // The fixed limits apply when the bank check setting is on, or in the send, confirm and test
    // modes. Only the remaining case reads the balance file the sign-in just wrote.
    if (fixedLimits) {
        countLeft_ = kCountLimit;
        amountLeft_ = kAmountLimit;
    } else {
        // The account's balance just read by the sign-in.
        records::OvatBank bank;
        bank.Pat_Bank(account_, client_.ProgramFolder());
        countLeft_ = static_cast<long long>(受渡::LeadingNumber(bank.Bet()));
        amountLeft_ = static_cast<long long>(受渡::LeadingNumber(bank.Max()));
        step("limits from the balance: " + std::to_string(amountLeft_) + " yen, " +
             std::to_string(countLeft_) + " bets");
    }

    // What earlier votes of the day bought, before anything is entered.
    shape_ = ListShape(list_);
    // Nothing is entered while an earlier vote's outcome is unknown, so rows a lost vote may have
    // bought are not bought twice.
    if (!settlePending()) {
        if (hooks_.status) hooks_.status(4, report_.problem);
        return report_;
    }

    // 3. No limit, nothing to send.
    if (countLeft_ <= 0 || amountLeft_ <= 0) {
        // With no count or amount left, the run stops before opening the entry page.
        fail(std::string(kLimitText));
        if (hooks_.status) hooks_.status(4, std::string(kLimitText));
        return report_;
    }

    // 4., 5. The vote entry page.
    if (openEntry() && !stop()) Kaime_Entry();

    // 7. Modes 2 and 3 sign out and close the browser window.
    web::PageDriver& d = client_.Driver();
    // The sign-out body is posted only if a page is open, but the window is unloaded in either
    // case.
    if (mode_ == kModeForce || mode_ == kModeBulk) {
        if (d.Page_IsOpen()) d.Page_Load(d.EntryUrl(), std::string(kSignOutBody));
        d.Page_Unload();
    }

    // 8. What was sent: the rows marked "○".
    int count = 0;
    // The summary counts every ○ row of the list, including rows sent by earlier runs or settled
    // from the journal. Panel 4 shows the first problem instead when there was one.
    long long sum = 0;
    for (const bets::BetRow& row : list_.Rows())
        if (row[bets::Mark] == bets::kSent) {
            ++count;
            sum += bets::StakeOf(row[bets::Stake]);
        }
    const std::string valid =
        std::string(kValidText) + std::to_string(count) + "枚 " + bets::Grouped(sum) + "円";
    if (hooks_.status) hooks_.status(4, report_.problem.empty() ? valid : report_.problem);
    step(valid);
    return report_;
}

// The sign-in's own steps are passed on, and its problem text is added to the failure after a
// colon.
bool KaimeSend::signIn() {
    const bool ok = client_.Login_Open(0, account_, values());
    for (const std::string& s : client_.LastReport().steps) step(s);
    if (!ok) {
        const std::string why = client_.LastReport().problem;
        fail(std::string(ログイン::kSignInFailed) + (why.empty() ? "" : ": " + why));
    }
    return ok;
}

// ----- The service's record of earlier votes -----

bool KaimeSend::settlePending() {
    // The journal is rebuilt for today's date on each Bet_Send, so only the day's votes are
    // considered.
    journal_ = VoteJournal(client_.ProgramFolder(), clock_::Yyyymmdd(clock_::Now()));
    journal_.Load();
    for (const std::string& note : journal_.Notes()) step(note);
    // Each account with a pending vote is reconciled. Another account is signed in first, and if
    // that fails its votes stay pending, which makes the check below fail. Afterwards the run's
    // own account is signed in again.
    if (journal_.AnyPending()) {
        step("votes of the journal whose answer was lost: reading the service's receipts");
        std::set<int> accounts;
        for (const JournalVote& v : journal_.Votes())
            if (v.state == JournalVote::State::Pending) accounts.insert(v.account);
        bool other = false;
        for (int a : accounts) {
            if (a != account_) {
                other = true;
                if (!client_.Login_Auto(a, settings_.Accounts[static_cast<size_t>(std::clamp(a, 0, 2))]))
                    continue;
            }
            reconcile(a);
        }
        if (other) client_.Login_Auto(account_, values());
    }
    std::vector<std::string> receipts;
    // Apply marks rows from the journal's settled votes. Their receipt numbers fill rowReceipts_
    // only where a number is given and the row exists in both lists.
    const int changed = journal_.Apply(list_, &receipts);
    for (size_t i = 0; i < receipts.size() && i < rowReceipts_.size(); ++i)
        if (!receipts[i].empty()) rowReceipts_[i] = receipts[i];
    if (changed > 0) {
        step(std::to_string(changed) + " rows marked from the day's votes");
        if (hooks_.rowMarked)
            for (int n = 1; n <= list_.Count(); ++n) hooks_.rowMarked(n);
    }
    // Any vote still pending, for example when an account's receipts could not be read, stops the
    // whole submission.
    if (journal_.AnyPending()) {
        fail(std::string(kVoteFailedText) +
             ": 前回の投票が受け付けられたかをまだ確かめられません (the service's receipts could "
             "not be read); nothing is sent until they are");
        return false;
    }
    return true;
}

namespace {

// The receipts of an account in the day's bet log: number → bets and marks.
struct Logged {
    std::vector<VoteKey> bets;
    std::vector<std::string> marks;
};
// Only log entries of this account, given as its decimal text, with a non-empty receipt number are
// kept. Only used slots count, and a later entry with the same number replaces an earlier one.
std::map<std::string, Logged> loggedReceipts(const std::string& logFolder, int account) {
    std::map<std::string, Logged> out;
    accounting::pLog log;
    log.LOG_Open(accounting::LogPath(logFolder, clock_::Yyyymmdd(clock_::Now())));
    for (int i = 1; i <= log.Count(); ++i) {
        log.LOG_Read(i);
        if (log.PatNumber() != std::to_string(account)) continue;
        const std::string no = web::TrimText(log.No4());
        if (no.empty()) continue;
        Logged l;
        for (int s = 1; s <= log.LOG_BET_Count(); ++s) {
            if (!log.Used(s)) continue;
            const accounting::LogSlot slot = log.Slot(s);
            l.bets.push_back(KeyOf(slot));
            l.marks.push_back(slot.mark);
        }
        out[no] = l;
    }
    return out;
}

}  // namespace

// Returns false when the inquiry cannot be read or the journal or log cannot be written. The
// pending votes then stay pending.
bool KaimeSend::reconcile(int account) {
    web::PageDriver& d = client_.Driver();
    // The balance and receipt inquiry; a session that ended signs in again.
    client_.Login_Bank(account);
    // A page that shows neither receipts nor the inquiry heading is taken as an ended session. The
    // account signs in again and the inquiry is opened a second time.
    Document page = d.Page_Document();
    if (ReadReceiptList(page).empty() &&
        web::PageHeading(page).find(kInquiryHeading) == std::string::npos) {
        if (!client_.Login_Auto(account, settings_.Accounts[static_cast<size_t>(account)])) {
            step("the service's receipts cannot be read: signing in failed");
            return false;
        }
        client_.Login_Bank(account);
        page = d.Page_Document();
    }
    // Even after the retry the heading must be there, or nothing is decided.
    if (web::PageHeading(page).find(kInquiryHeading) == std::string::npos) {
        step("the service's receipt inquiry did not open");
        return false;
    }
    // Receipts missing from the bet log are logged first, so the matching below sees every bet the
    // service recorded.
    const std::vector<ListedReceipt> listed = ReadReceiptList(page);
    std::map<std::string, Logged> logged = loggedReceipts(settings_.LogDir, account);
    // Every receipt of the service not yet in the bet log is logged now.
    for (const ListedReceipt& r : listed) {
        // Each inquiry page must show a receipt with the same number and must be written to the
        // log. Any failure stops the reconcile.
        if (logged.count(r.number)) continue;
        if (!d.Page_Load(d.EntryUrl(), ReceiptInquiryBody(r.number))) {
            step("the receipt " + r.number + " did not open");
            return false;
        }
        const InfoOutcome o = LogReceipt(d.Page_Document(), account, settings_.LogDir);
        if (!o.shown || web::TrimText(o.receipt.number) != r.number) {
            step("the receipt " + r.number + " could not be read");
            return false;
        }
        if (!o.log.ok) {
            step("the receipt " + r.number + " could not be written to the bet log " +
                 o.log.path);
            return false;
        }
        step("receipt " + r.number + " of the service's record written to the bet log");
        Logged l;
        for (const accounting::LogBet& b : o.receipt.bets) {
            l.bets.push_back(KeyOf(b));
            l.marks.push_back(b.mark);
        }
        logged[r.number] = l;
    }
    // Each vote still pending is one of the receipts, or was never taken.
    std::set<std::string> claimed;
    // Receipts already credited to a settled vote of this account are claimed, so one receipt can
    // never settle two votes.
    for (const JournalVote& v : journal_.Votes())
        if (v.account == account && v.state == JournalVote::State::Bought) claimed.insert(v.receipt);
    // Iterates over a copy because Bought and NotBought change the journal's votes during the
    // loop.
    for (const JournalVote& v : std::vector<JournalVote>(journal_.Votes())) {
        if (v.account != account || v.state != JournalVote::State::Pending) continue;
        std::string found;
        for (const ListedReceipt& r : listed) {
            if (claimed.count(r.number)) continue;
            auto it = logged.find(r.number);
            // A receipt matches only when its logged bets equal the vote's keys in the same order,
            // and the first unclaimed match wins.
            if (it != logged.end() && it->second.bets == v.bets) {
                found = r.number;
                break;
            }
        }
        // A found receipt marks the vote bought with the receipt's marks. When no receipt matches,
        // the vote is marked not bought and its rows are entered again.
        if (!found.empty()) {
            claimed.insert(found);
            if (!journal_.Bought(v.id, found, logged[found].marks)) return false;
            step("the vote whose answer was lost was taken: receipt " + found);
            report_.receipts.push_back(found);
        } else {
            if (!journal_.NotBought(v.id)) return false;
            step("the vote whose answer was lost was not taken: its rows are still to be sent");
        }
    }
    return true;
}

// ----- The entry page -----

bool KaimeSend::openEntry() {
    // Returns false with the reason recorded. True means the entry frameset is loaded.
    web::PageDriver& d = client_.Driver();
    web::BrowserHost* h = host();
    if (!h) {
        fail("投票画面を開けません: the browser window is not open");
        return false;
    }
    // On the service's voting location the page must offer the entry handler, and the entry body
    // is posted to reach the frameset. Any other location is checked as it stands.
    if (has(h->LocationName(), web::kVotingLocation)) {
        if (!has(d.Page_Html(), kEntryHandler)) {
            fail("投票画面を開けません: the service's page offers no vote entry (P200S)");
            return false;
        }
        d.Page_Load(d.EntryUrl(), std::string(kEntryBody));
    }
    const Document top = d.Page_Document();
    if (top.FrameNames().empty() || !has(web::UpperAscii(d.Page_Html()), "FRAMESET")) {
        fail("投票画面を開けません: the vote entry page did not come");
        return false;
    }
    return true;
}

// Polls every 10 ms until timing_.centerWait runs out. A display or service error ends the wait at
// once with false.
bool KaimeSend::Kaime_Wait(const std::string& text) {
    const auto deadline = Steady::now() + timing_.centerWait;
    Timer t(phase_ ? &phase_->Part().browser : nullptr);
    while (Steady::now() < deadline) {
        WaitMs(10);
        web::BrowserHost* h = host();
        if (!h) return false;
        if (h->State() != web::ReadyState::kComplete) continue;
        const std::string top = web::UpperAscii(h->Html());
        if (has(top, web::kCannotDisplay) || has(top, web::kNotInService) ||
            has(top, web::kErrorMarker))
            return false;
        if (!has(top, "FRAMESET")) continue;
        // The Center frame is upper-cased before the search, so text matches only if it holds no
        // lower-case ASCII letters.
        if (has(web::UpperAscii(h->Html("Center")), text)) return true;
    }
    return false;
}

// The whole loop, including the row checks, counts as entering time. Votes of closed batches count
// as voting.
void KaimeSend::Kaime_Entry() {
    Phase phase(*this, stats_.entry);
    if (!has(frameHtml("Left"), kEntryMarker)) {
        fail("投票画面を開けません: the entry frame lacks its marker");
        return;
    }
    // Nothing is assumed about the page's choices at the start, so the first row selects venue,
    // race and type.
    venueSet_ = raceSet_ = typeSet_ = bracketsKnown_ = false;
    batchRows_.clear();
    batchKeys_.clear();
    batchTotal_ = 0;
    deferred_ = 0;
    for (int n = 1; n <= list_.Count(); ++n) {
        bool goOn = true;
        // Rows that already have a mark, or that belong to a pending journal vote, are not
        // entered. The batch-closing check below still runs for them, so a skipped last row still
        // closes the batch.
        if (list_.Row(n)[bets::Mark].empty() && !journal_.PendingRow(shape_, n)) {
            WaitMs(0);
            if (stop()) return;
            RowBet bet = readRow(list_.Row(n));
            if (stop()) return;
            if (!enterRow(n, bet)) return;
            if (stop()) return;
        }
        // B. The batch closes at the list's end, at 120 bets, at the count
        // limit, or when the amount limit is used up.
        const long long count = static_cast<long long>(batchRows_.size());
        // For example, with countLeft_ 50 the batch closes at its 50th entered bet. With
        // amountLeft_ 10000 it closes once 10000 yen are in it.
        if (n == list_.Count() || count == kBatchBets || count >= countLeft_ ||
            amountLeft_ - batchTotal_ < 1) {
            // A failed or final close ends the loop. When rows were deferred, n is set so that the
            // loop's increment resumes at the first deferred row, and rows entered after it
            // already carry marks and are skipped.
            if (!closeBatch(goOn) || !goOn) break;
            // The rows that did not fit the last batch go into this one.
            if (deferred_ > 0) n = deferred_ - 1;
            deferred_ = 0;
        }
    }
    // Rows left for want of purchase limit or bets left.
    if (deferred_ > 0 && !report_.stopped) fail(std::string(kLimitText));
}

// Step A.7 and A.8 for one row; false ends the run.
bool KaimeSend::enterRow(int n, RowBet& bet) {
    // A late row is refused before the page is touched, but it does not end the run.
    const std::string what = bet.venue + " " + bet.race + "R " + bet.typeName;
    if (bet.late) {
        setMark(n, bets::kNotToSend);
        ++report_.refused;
        step("row " + std::to_string(n) + " ×: " + what + ": the race has started");
        return true;
    }
    // 7.1 to 7.3: venue, race, bet type.
    if (!venueSet_ || venue_ != bet.pageVenue) {
        // The venue is chosen only when it differs from the page's, and a failed choice without a
        // stop falls through. The row is then refused below with "the venue is not on sale".
        if (!pageWait()) return false;
        if (!selectVenue(bet)) {
            if (stop()) return false;
        }
    }
    // Each choice depends on the one above it. A reselected venue clears raceSet_ and typeSet_, so
    // race and type are chosen again.
    if (venueSet_) {
        if (!pageWait() || stop()) return false;
        if (!raceSet_ || race_ != bet.race) selectRace(bet);
    }
    if (raceSet_) {
        if (!pageWait() || stop()) return false;
        {
            Timer t(browserTime());
            if (web::BrowserHost* h = host()) h->Focus(Target("shiki").InFrame("Left"));
        }
        wait(optionWait_);
        // For bracket types the horses per bracket are read once per race. countBrackets leaves
        // the win type selected, so the row's own type is chosen right after.
        if (!bracketsKnown_ && bracketType(bet.type)) countBrackets();
        if (!typeSet_ || type_ != bet.typeName) selectType(bet);
    }
    // tick sets flags[0..2] for the three places. Types with fewer numbers set the unused places
    // along with their last number.
    int flags[3] = {0, 0, 0};
    if (typeSet_ && type_ == bet.typeName) {
        tick(bet, flags);
        wait(100);
        if (stop()) return false;
    }
    // Each flag must be set, so a type or race that changed under the row counts as incomplete.
    const bool complete = venueSet_ && raceSet_ && typeSet_ && type_ == bet.typeName &&
                          flags[0] && flags[1] && flags[2];
    if (!complete) {
        setMark(n, bets::kNotToSend);
        ++report_.refused;
        step("row " + std::to_string(n) + " ×: " + what + ": " +
             (!venueSet_ ? "the venue is not on sale"
              : !raceSet_ ? "the race is not on sale"
              : !typeSet_ || type_ != bet.typeName ? "the bet type is not on sale"
                                                    : "a number is scratched or missing"));
        return true;
    }
    // The stake is checked only after the numbers were ticked. Those ticks stay in ticked_ and are
    // cleared by the next row's tick.
    if (!bet.stakeOk) {
        setMark(n, bets::kNotToSend);
        ++report_.refused;
        step("row " + std::to_string(n) + " ×: " + what + ": the stake " +
             list_.Row(n)[bets::Stake] + " is not a whole number of hundreds of yen");
        return true;
    }
    // addToList returns false only when the page stops answering or the run is stopped.
    return addToList(n, bet);
}

// Choosing a venue invalidates race, type, bracket counts and ticks. The venue must appear among
// PLACE's options by its page text, which for the next day's races includes the date.
bool KaimeSend::selectVenue(const RowBet& bet) {
    web::BrowserHost* h = host();
    if (!h) return false;
    {
        Timer t(browserTime());
        h->Focus(Target("PLACE").InFrame("Left"));
    }
    wait(10);
    raceSet_ = typeSet_ = bracketsKnown_ = false;
    venueSet_ = false;
    ticked_.clear();
    const int position = OptionPosition(frame("Left"), "PLACE", bet.pageVenue);
    if (position > 0) {
        Timer t(browserTime());
        venueSet_ = h->SelectOption(Target("PLACE").InFrame("Left"), position);
    }
    wait(optionWait_);
    venue_ = venueSet_ ? bet.pageVenue : std::string();
    return venueSet_;
}

// The race option is looked up by the number without leading zeros that readRow made. Choosing it
// clears type, bracket counts and ticks.
bool KaimeSend::selectRace(const RowBet& bet) {
    web::BrowserHost* h = host();
    if (!h) return false;
    {
        Timer t(browserTime());
        h->Focus(Target("Race").InFrame("Left"));
    }
    wait(100);
    typeSet_ = bracketsKnown_ = false;
    raceSet_ = false;
    ticked_.clear();
    const int position = OptionPosition(frame("Left"), "Race", bet.race);
    if (position > 0) {
        Timer t(browserTime());
        raceSet_ = h->SelectOption(Target("Race").InFrame("Left"), position);
    }
    race_ = raceSet_ ? bet.race : std::string();
    return raceSet_;
}

// The type counts as chosen only when the option was selected and the Center frame then shows the
// type's name.
bool KaimeSend::selectType(const RowBet& bet) {
    web::BrowserHost* h = host();
    if (!h) return false;
    typeSet_ = false;
    ticked_.clear();
    const int position = OptionPosition(frame("Left"), "shiki", bet.typeName);
    bool selected = false;
    if (position > 0) {
        Timer t(browserTime());
        selected = h->SelectOption(Target("shiki").InFrame("Left"), position);
    }
    typeSet_ = selected && Kaime_Wait(bet.typeName);
    type_ = typeSet_ ? bet.typeName : std::string();
    return typeSet_;
}

// The horses of each bracket, from the win page's numbers.
bool KaimeSend::countBrackets() {
    // Returns false without a window, or when the win page does not come. bracketsKnown_ then
    // stays false and tick skips the bracket check.
    web::BrowserHost* h = host();
    if (!h) return false;
    const std::string win(race::BetType::Name(race::BetType::Tansho));
    bool shown = false;
    {
        Timer t(browserTime());
        // Option 1 of shiki is taken to be the win type, whose r1 group lists every runner.
        shown = h->SelectOption(Target("shiki").InFrame("Left"), 1);
    }
    type_.clear();
    typeSet_ = false;
    ticked_.clear();
    if (!shown || !Kaime_Wait(win)) return false;
    typeSet_ = true;
    type_ = win;
    std::fill(std::begin(brackets_), std::end(brackets_), 0);
    std::vector<CenterItem> items = CenterItems(frame("Center"));
    std::erase_if(items, [](const CenterItem& i) { return i.name != "r1"; });
    // The runner count includes disabled horses, because the bracket of a number depends on the
    // full field. A scratched horse is left out of its bracket's count, so a bracket with only
    // scratched horses counts 0.
    const int runners = static_cast<int>(items.size());
    for (const CenterItem& i : items)
        if (!i.disabled && i.number >= 1 && i.number <= runners) {
            const int w = race::BracketOf(i.number, runners);
            if (w >= 1 && w <= 8) ++brackets_[w];
        }
    bracketsKnown_ = true;
    return true;
}

// Ticks the row's numbers in the "Center" frame; flags tell which of the
// three places are set.
void KaimeSend::tick(const RowBet& bet, int flags[3]) {
    // Without a window nothing is ticked and every flag stays 0, so the row is refused.
    web::BrowserHost* h = host();
    if (!h) return;
    // Every ticked target is recorded, so the next call can untick what this row left.
    auto check = [&](const std::string& name, int number, bool on) {
        const Target t = Target(name).InFrame("Center").WithValue(std::to_string(number));
        Timer timer(browserTime());
        h->SetChecked(t, on);
        if (on) ticked_.push_back(t);
    };
    // What an earlier row left ticked goes first.
    for (const Target& t : ticked_) {
        // The previous row's ticks are cleared first. Otherwise they would add extra numbers to
        // this row's bet.
        Timer timer(browserTime());
        h->SetChecked(t, false);
    }
    ticked_.clear();
    // The items are read once, after the unticking, and are used for the enabled checks below.
    const std::vector<CenterItem> items = CenterItems(frame("Center"));
    auto item = [&](const std::string& name, int number) -> const CenterItem* {
        for (const CenterItem& i : items)
            if (i.name == name && i.number == number) return &i;
        return nullptr;
    };
    const int a = bet.a, b = bet.b, c = bet.c;
    if (bracketType(bet.type) && bracketsKnown_) {
        auto count = [&](int w) { return w >= 1 && w <= 8 ? brackets_[w] : 0; };
        // A same-bracket pair needs two live horses in its bracket, and any other bracket pair
        // needs at least one in each. Returning here leaves all flags 0.
        if (bet.sameBracket ? count(a) < 2 : count(a) < 1 || count(b) < 1) return;
    }
    if (unordered(bet.type)) {
        // The c1 items are visited in page order, and each of a, b and c is handled when its item
        // comes up. A disabled later number unticks the ones ticked before it and clears its own
        // flag.
        for (const CenterItem& i : items) {
            if (i.name != "c1") continue;
            wait(30);
            if (i.number == a) {
                if (i.disabled) {
                    flags[0] = 0;
                } else {
                    check("c1", a, true);
                    flags[0] = 1;
                    // A same-bracket pair is the one bracket ticked once, and that alone completes
                    // all three places.
                    if (bet.sameBracket) flags[1] = flags[2] = 1;
                }
            } else if (!bet.sameBracket && i.number == b) {
                if (i.disabled) {
                    check("c1", a, false);
                    flags[1] = 0;
                } else {
                    check("c1", b, true);
                    flags[1] = 1;
                    // A pair type is complete with its second number. Only the trio type still
                    // needs the third.
                    if (bet.type != race::BetType::Sanrenpuku) flags[2] = 1;
                }
            } else if (bet.type == race::BetType::Sanrenpuku && i.number == c) {
                wait(50);
                if (i.disabled) {
                    check("c1", a, false);
                    check("c1", b, false);
                    flags[2] = 0;
                } else {
                    check("c1", c, true);
                    flags[2] = 1;
                }
            }
        }
        return;
    }
    // Single and ordered types: radio groups r1, r2, r3.
    wait(30);
    // A missing or disabled first horse leaves flags[0] at 0, and the later groups are still
    // tried.
    const CenterItem* first = item("r1", a);
    if (first && !first->disabled) {
        check("r1", a, true);
        flags[0] = 1;
        if (bet.type == race::BetType::Tansho || bet.type == race::BetType::Fukusho)
            flags[1] = flags[2] = 1;
    }
    // Ordered pair and trio types need r2. When the second pick cannot be ticked, the first is
    // unticked so nothing partial stays on the page.
    if (bet.type == race::BetType::Wakutan || bet.type == race::BetType::Umatan ||
        bet.type == race::BetType::Sanrentan) {
        wait(30);
        const CenterItem* second = item("r2", b);
        if (!second || second->disabled) {
            check("r1", a, false);
            flags[1] = 0;
        } else {
            check("r2", b, true);
            flags[1] = 1;
            if (bet.type != race::BetType::Sanrentan) flags[2] = 1;
        }
    }
    // For the ordered trio a third pick that is missing or disabled unticks both earlier picks.
    if (bet.type == race::BetType::Sanrentan) {
        wait(30);
        wait(50);
        const CenterItem* third = item("r3", c);
        if (!third || third->disabled) {
            check("r1", a, false);
            check("r2", b, false);
            flags[2] = 0;
        } else {
            check("r3", c, true);
            flags[2] = 1;
        }
    }
}

// Step A.7.5: the amount and the service's list.
bool KaimeSend::addToList(int n, const RowBet& bet) {
    // Returns false only without a window, when the page stops answering, or on a stop. Every
    // refused or deferred row returns true.
    web::BrowserHost* h = host();
    if (!h) return false;
    const std::string what = bet.venue + " " + bet.race + "R " + bet.typeName;
    {
        Timer t(browserTime());
        h->Focus(Target("KINGAKU").InFrame("Left"));
        // The amount field takes units of 100 yen, so 1500 yen is entered as "15".
        h->SetValue(Target("KINGAKU").InFrame("Left"), std::to_string(bet.stake / 100));
    }
    if (!pageWait() || stop()) return false;
    const long long count = static_cast<long long>(batchRows_.size());
    // A row that would pass the count or amount left is not added, and the first such row is
    // remembered in deferred_. Later rows that still fit go on into this batch.
    if (count + 1 > countLeft_ || amountLeft_ - batchTotal_ - bet.stake < 0) {
        // It does not fit this batch: it stays to be sent, in the next one.
        step("row " + std::to_string(n) + ": " + what + " does not fit the limits of this vote");
        if (deferred_ == 0) deferred_ = n;
        return true;
    }
    wait(200);
    {
        Timer t(browserTime());
        h->Focus(Target("DETERMINATION").InFrame("Left"));
        h->Click(Target("DETERMINATION").InFrame("Left"));
    }
    if (!pageWait()) return false;
    // Did the service's list take it?
    if (ListedBets(frame("Right")) != static_cast<int>(count) + 1) {
        // The Right frame's list must have grown by exactly one. Otherwise the row is refused with
        // the entry page's message, if it shows one.
        const Document left = frame("Left");
        const std::string message = web::TrimText(left.ById("msg").InnerText());
        setMark(n, bets::kNotToSend);
        ++report_.refused;
        step("row " + std::to_string(n) + " ×: " + what + ": the entry page did not take it" +
             (message.empty() ? std::string() : " (" + message + ")"));
        return true;
    }
    // The page clears its ticks once a bet is added, so the targets are forgotten without being
    // unticked.
    ticked_.clear();  // the page cleared its ticks
    batchRows_.push_back(n);
    batchKeys_.push_back(bet.Key());
    batchTotal_ += bet.stake;
    ++report_.entered;
    ++stats_.rowsEntered;
    // Entered only, in the modes where the user votes or nothing is voted.
    if (mode_ == kModeSend || mode_ == kModeConfirm || mode_ == kModeTest) setMark(n, bets::kSent);
    step("row " + std::to_string(n) + " entered: " + Describe(bet.Key()));
    return true;
}

// ----- Batches and votes -----

bool KaimeSend::closeBatch(bool& goOn) {
    // goOn tells Kaime_Entry whether to continue with a new batch, and it is set only at the very
    // end.
    goOn = false;
    const long long count = static_cast<long long>(batchRows_.size());
    // The send and test modes never vote, and an empty batch has nothing to vote. In both cases
    // entering ends at the first close.
    if (mode_ == kModeSend || mode_ == kModeTest || count == 0) return false;
    bool voted = false;
    {
        Phase phase(*this, stats_.vote);
        // A non-zero SendMsg setting votes through the confirmation page in the browser window.
        // Otherwise the list and the vote are posted directly.
        voted = settings_.SendMsg != 0 ? Kaime_Confirm() : Kaime_Vote();
    }
    if (!voted) {
        if (hooks_.status) hooks_.status(4, std::string(kVoteFailedText));
        fail(std::string(kVoteFailedText));
        return false;
    }
    // In the confirm mode the page is left to the user, so no further batch is entered.
    if (mode_ == kModeConfirm) return false;  // the user votes on the page shown
    // When the limits are used up, the run ends here. Rows still unmarked report the limit as the
    // problem.
    if (countLeft_ <= 0 || amountLeft_ < 1) {
        if (std::any_of(list_.Rows().begin(), list_.Rows().end(),
                        [](const bets::BetRow& r) { return r[bets::Mark].empty(); }))
            fail(std::string(kLimitText));
        return false;
    }
    // A new batch on the entry page again.
    batchRows_.clear();
    // A fresh batch needs the entry page reopened, and every cached choice is cleared because the
    // page starts over.
    batchKeys_.clear();
    batchTotal_ = 0;
    venueSet_ = raceSet_ = typeSet_ = bracketsKnown_ = false;
    ticked_.clear();
    if (stop() || !openEntry()) return false;
    if (!has(frameHtml("Left"), kEntryMarker)) return false;
    goOn = true;
    return true;
}

bool KaimeSend::Kaime_Vote() {
    web::PageDriver& d = client_.Driver();
    if (stop()) return false;
    // The list post.
    const std::string list = ListPostBody(frame("Right"));
    // Posting the Right frame's list should bring the service's confirmation page, which the
    // lambda checks before filling anything.
    if (!d.Page_Load(d.EntryUrl(), list)) {
        fail(std::string(kVoteFailedText) + ": the confirmation page did not come");
        return false;
    }
    // The lambda fills the PIN and total into the BET_CHECK form. In the confirm mode it stops
    // there, and otherwise it posts the vote body once.
    return vote([this, &d] {
        Document confirm = d.Page_Document();
        web::BrowserHost* h = host();
        // The PIN goes only into the service's confirmation form.
        if (!h || NotConfirmation(confirm, h->LocationName()) || !confirm.Form("BET_CHECK"))
            return false;
        wait(100);
        {
            Timer t(browserTime());
            // The total is the batch's summed stakes in yen, matching what the service's list
            // holds.
            h->SetValue(Target("MEMBERPASSR").InForm("BET_CHECK"), values().PatNumber);
            h->Focus(Target("TOTALMONEYR").InForm("BET_CHECK"));
            h->SetValue(Target("TOTALMONEYR").InForm("BET_CHECK"), std::to_string(batchTotal_));
        }
        if (mode_ == kModeConfirm) return true;
        if (!d.Page_IsOpen()) return false;
        // Posted once; whatever comes back, the receipt or the service's
        // record decides what was bought.
        d.Page_PostOnce(d.EntryUrl(), VoteBody(confirm, values().PatNumber, batchTotal_));
        // It returns true once posted, whatever the answer, so vote goes on to afterVote.
        return true;
    });
}

bool KaimeSend::Kaime_Confirm() {
    web::PageDriver& d = client_.Driver();
    web::BrowserHost* h = host();
    if (!h) return false;
    // The window is shown so the confirm button can be clicked in it.
    if (web::BrowserWindow* w = d.Window()) w->Show();
    wait(100);
    {
        Timer t(browserTime());
        h->Click(Target().InFrame("Right").WithValue(std::string(kToConfirmButton)));
    }
    // After the click the code waits 1 s, then polls up to 50 times 100 ms for the confirmation
    // heading. If it never comes, the lambda's page check fails.
    wait(1000);
    if (stop()) return false;
    // Up to five seconds for the confirmation page, looked at as it comes.
    for (int i = 0; i < 50 && !has(d.Page_Html(), kConfirmHeading); ++i) {
        Timer t(browserTime());
        WaitMs(100);
    }
    return vote([this, &d] {
        web::BrowserHost* h = host();
        const Document confirm = d.Page_Document();
        if (!h || NotConfirmation(confirm, h->LocationName()) || !confirm.Form("BET_CHECK"))
            return false;
        // The PIN and total are set only if the page has those inputs, with a 100 ms wait before
        // each input.
        for (const web::Element& input : confirm.ByTag("input")) {
            wait(100);
            Timer t(browserTime());
            if (input.Name() == "MEMBERPASSR")
                h->SetValue(Target("MEMBERPASSR"), values().PatNumber);
            else if (input.Name() == "TOTALMONEYR")
                h->SetValue(Target("TOTALMONEYR"), std::to_string(batchTotal_));
        }
        if (mode_ == kModeConfirm) return true;
        if (web::BrowserWindow* w = d.Window()) w->Show();
        {
            Timer t(browserTime());
            h->Focus(Target().WithValue(std::string(kVoteButton)));
            h->Click(Target().WithValue(std::string(kVoteButton)));
        }
        // After the vote click it polls up to timing_.resultPolls times 100 ms for the done or
        // error text. It returns true either way, and afterVote reads the outcome.
        wait(1000);
        Timer t(browserTime());
        for (int i = 0; i < timing_.resultPolls; ++i) {
            const std::string html = d.Page_Html();
            if (has(html, kVoteDone) || has(html, kVoteError)) break;
            WaitMs(100);
        }
        return true;
    });
}

// The vote of the batch: written to the journal, then `post` (which fills
// the confirmation page and, outside mode 1, posts the vote once), then the
// receipt. False when the vote failed.
bool KaimeSend::vote(const std::function<bool()>& post) {
    // The vote is journaled as posting before anything is sent. If its answer is lost,
    // settlePending on a later run can find it and reconcile it.
    if (stop()) return false;
    JournalVote v;
    v.account = account_;
    v.shape = shape_;
    v.rows = batchRows_;
    v.bets = batchKeys_;
    // The confirm mode writes no journal entry, because the user votes on the page and nothing
    // here posts.
    if (mode_ != kModeConfirm && !journal_.Posting(v)) {
        fail(std::string(kVoteFailedText) + ": the vote journal " + journal_.Path() +
             " cannot be written; nothing was voted");
        return false;
    }
    if (mode_ != kModeConfirm) step("vote " + v.id + " written to the journal; posting it");
    if (mode_ == kModeConfirm) {
        if (!post()) {
            fail(std::string(kVoteFailedText) + ": the confirmation page did not come");
            return false;
        }
        step("the confirmation page is shown: the vote is the user's");
        return true;
    }
    // A false result means the confirmation page was never filled, so nothing was posted. The
    // journal entry is closed as not bought, and its rows stay unmarked.
    if (!post()) {
        // Nothing went out: the confirmation page was not there.
        journal_.NotBought(v.id);
        fail(std::string(kVoteFailedText) + ": the confirmation page did not come");
        return false;
    }
    ++report_.votes;
    ++stats_.votes;
    step("vote posted: " + std::to_string(v.bets.size()) + " bets, " +
         bets::Grouped(batchTotal_) + " yen");
    // From here afterVote alone decides the rows' marks and the remaining limits.
    return afterVote(v.id);
}

// The rows and the journal's marks pair up by position. A row with no mark gets ×, and rows
// outside the list are skipped.
void KaimeSend::markBatch(const JournalVote& v) {
    for (size_t i = 0; i < v.rows.size(); ++i) {
        const int n = v.rows[i];
        if (n < 1 || n > list_.Count()) continue;
        const std::string mark = i < v.marks.size() ? v.marks[i] : std::string(bets::kNotToSend);
        setMark(n, mark);
        if (static_cast<size_t>(n - 1) < rowReceipts_.size())
            rowReceipts_[static_cast<size_t>(n - 1)] = v.receipt;
        if (mark == bets::kSent)
            ++report_.accepted;
        else
            ++report_.refused;
        step("row " + std::to_string(n) + " " + mark + ": " + Describe(v.bets[i]) + " receipt " +
             v.receipt);
    }
}

bool KaimeSend::afterVote(const std::string& voteId) {
    web::PageDriver& d = client_.Driver();
    const Document page = d.Page_Document();
    // The answer page is logged at once. When it shows a receipt, the receipt decides the outcome.
    const InfoOutcome info = LogReceipt(page, account_, settings_.LogDir);
    auto find = [this, &voteId]() -> const JournalVote* {
        for (const JournalVote& v : journal_.Votes())
            if (v.id == voteId) return &v;
        return nullptr;
    };
    // When the receipt's bets differ from the entered keys, the step says so, but the marks are
    // still applied position by position.
    if (info.shown && !info.receipt.number.empty()) {
        const std::string no = web::TrimText(info.receipt.number);
        if (!info.log.ok)
            fail("the receipt " + no + " could not be written to the bet log " + info.log.path);
        for (const std::string& note : info.log.notes) step(note);
        // The marks of the receipt, slot by slot in the order of the list.
        std::vector<std::string> marks;
        for (const accounting::LogBet& b : info.receipt.bets) marks.push_back(b.mark);
        std::vector<VoteKey> shown;
        for (const accounting::LogBet& b : info.receipt.bets) shown.push_back(KeyOf(b));
        if (shown != batchKeys_)
            step("the receipt " + no + " does not list the bets as entered; its marks are taken "
                 "in order");
        // The marks are sized to the batch: for example, with three bets entered and two listed on
        // the receipt, the third row gets ×. Extra marks are dropped.
        marks.resize(batchKeys_.size(), std::string(bets::kNotToSend));
        journal_.Bought(voteId, no, marks);
        report_.receipts.push_back(no);
        if (const JournalVote* v = find()) markBatch(*v);
        // The receipt tells what the account has left.
        if (!info.receipt.limit.empty())
            amountLeft_ = static_cast<long long>(受渡::LeadingNumber(info.receipt.limit));
        else
            amountLeft_ -= batchTotal_;
        // With no figures on the receipt, the batch is subtracted locally. For example, 50 bets
        // left minus a batch of 20 leaves 30.
        if (!info.receipt.betsLeft.empty())
            countLeft_ = static_cast<long long>(受渡::LeadingNumber(info.receipt.betsLeft));
        else
            countLeft_ -= static_cast<long long>(batchRows_.size());
        return true;
    }
    // No receipt in the answer: the service's own record decides.
    const Document answer = page;
    // The error marker is read before reconciling, so it can decide whether a vote found not
    // bought was refused outright.
    const bool refused = has(answer.OuterHtml(), kVoteError);
    const std::string said = web::TrimText(answer.First("p").InnerText());
    const std::string heading = web::PageHeading(answer);
    step(std::string("the answer to the vote shows no receipt (") +
         (heading.empty() ? std::string("no page") : heading) +
         (said.empty() ? std::string() : ": " + said) + "): reading the service's receipts");
    // reconcile's result is not checked here. The vote's journal state afterwards is what decides.
    reconcile(account_);
    const JournalVote* v = find();
    if (v && v->state == JournalVote::State::Bought) {
        markBatch(*v);
        return true;
    }
    // A vote the service refused marks its rows ×. Otherwise they stay unmarked and are entered
    // again on a later run.
    if (v && v->state == JournalVote::State::NotBought) {
        if (refused) {
            // The service refused the whole vote: its rows are not sent again.
            for (int n : v->rows) setMark(n, bets::kNotToSend);
            report_.refused += static_cast<int>(v->rows.size());
        }
        fail(std::string(kVoteFailedText) + ": the service did not take the vote" +
             (said.empty() ? std::string() : " (" + said + ")"));
        return false;
    }
    // When the service's record still cannot tell, the rows are marked △. settlePending on a later
    // run resolves them before anything else is sent.
    for (int n : batchRows_) setMark(n, bets::kWaiting);
    fail(std::string(kVoteFailedText) +
         ": whether the service took the vote cannot be read now; its rows wait (△) until the "
         "service's receipts tell");
    return false;
}

}  // namespace automation
