/*
 * Runs one collection: Run signs in, marks what to collect, and Walk goes through an odds pass, a
 * result pass and a race card and payout pass over every meeting and race. Pages come through the
 * browser driver or, when QueueScope has made a PageQueue, by plain HTTP, where a page the reader
 * refuses is read again in the browser through refetch. Each reading passes through readWith and
 * settle, which write its outcome into the ledger of marks; miss gives a reason only to marks
 * still open, and Walk turns the ledger into the report's counts. active_, ledger_, queue_ and
 * lastRead_ are shared by all these methods for the length of a run, while Remainder and KindClock
 * add the time spent to the driver's totals and to each kind's account.
 */
#include "collector/run/acquisition.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <set>
#include <stdexcept>
#include <system_error>

#include "collector/readers/page_kinds.h"
#include "collector/run/kept_pages.h"
#include "shared/race/cp932.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/records/record_file.h"
#include "shared/settings/version.h"
#include "shared/settings/wait.h"
#include "webclient/pages/service_pages.h"

namespace collector {

using Steady = std::chrono::steady_clock;

namespace {

bool has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The browser's and our own share of the page work, as the driver's totals
// stand at one moment.
struct Split {
    // browser sums loading, snapshot and settling; ours sums parsing and reading.
    Steady::duration browser{}, ours{};
    static Split Of(const web::DriverStats& s) {
        return {s.loading + s.snapshot + s.settling, s.parsing + s.reading};
    }
};

// Adds the time from its making to its end to one of the driver's totals
// (`into`), less what the driver itself counted meanwhile: the reading time
// of a reader that loads pages, the waiting of a poll that reads pages.
class Remainder {
  public:
    // If 500 ms pass and the driver counts 300 ms of its own meanwhile, 200 ms are added to the
    // chosen total.
    Remainder(web::DriverStats& stats, Steady::duration web::DriverStats::*into)
        : stats_(stats), into_(into), before_(Split::Of(stats)), start_(Steady::now()) {}
    ~Remainder() {
        const Split now = Split::Of(stats_);
        const Steady::duration inner = (now.browser - before_.browser) + (now.ours - before_.ours);
        const Steady::duration wall = Steady::now() - start_;
        // Nothing is added when the driver counted as much as the wall time or more, so a total
        // never shrinks.
        if (wall > inner) stats_.*into_ += wall - inner;
    }
    Remainder(const Remainder&) = delete;
    Remainder& operator=(const Remainder&) = delete;

  private:
    web::DriverStats& stats_;
    Steady::duration web::DriverStats::*into_;
    Split before_;
    Steady::time_point start_;
};

// Adds the page work of one reader kind (its loads, waits and reading) to
// the run's account of that kind.
class KindClock {
  public:
    // report may be null (a reading outside a run); the destructor then adds nothing. kind indexes
    // report->byKind.
    KindClock(web::DriverStats& stats, RunReport* report, int kind)
        : stats_(stats), report_(report), kind_(kind), before_(Split::Of(stats)) {}
    ~KindClock() {
        if (report_ == nullptr) return;
        const Split now = Split::Of(stats_);
        KindTime& t = report_->byKind[static_cast<size_t>(kind_)];
        t.browser += now.browser - before_.browser;
        t.ours += now.ours - before_.ours;
    }
    KindClock(const KindClock&) = delete;
    KindClock& operator=(const KindClock&) = delete;

  private:
    web::DriverStats& stats_;
    RunReport* report_;
    int kind_;
    Split before_;
};

// The page shows a race's odds: its bet-type selector offers win and place
// as "1".
bool IsOddsPage(const web::Document& page) {
    // Any option whose value is "1" and whose text holds "単勝" marks the odds page.
    for (const web::Element& option : page.ByTag("option"))
        if (option.Value() == "1" && has(option.InnerText(), "単勝")) return true;
    return false;
}

// True when a bet-type selector offers the page of kind `k` (2..7).
bool Offers(const std::vector<web::Option>& offered, int k) {
    // The selector's values are compared with KindPageCode(k) written as decimal text.
    const std::string code = std::to_string(KindPageCode(k));
    for (const web::Option& option : offered)
        if (option.value == code) return true;
    return false;
}

// The odds page of a race's odds frameset: the address of its left frame
// ("" none); `kindBase` becomes that address up to "RACER=", which leads to
// every bet type's page ("" without it).
std::string LeftFrame(const web::Document& frameset, std::string& kindBase) {
    std::string src;
    for (const web::Element& frame : frameset.ByTag("frame"))
        if (frame.Name() == "Left") {
            // Only the first frame named "Left" is used.
            src = web::TrimText(frame.Src());
            break;
        }
    const size_t at = src.find("RACER=");
    // at + 6 keeps "RACER=" itself, so kindBase ends right where a race number is appended in
    // betTypes and httpOddsRace.
    kindBase = at == std::string::npos ? std::string() : src.substr(0, at + 6);
    return src;
}

// A complete page that will not turn into the odds page: an error or
// not-in-service page, or the sign-in page of a session that has ended.
bool DeadEnd(const std::string& html, const web::Document& page) {
    // The three listed verdicts always end the wait; any other verdict ends it only on a sign-in
    // page.
    switch (web::ClassifyPage(web::UpperAscii(html))) {
        case web::PageVerdict::kCannotDisplay:
        case web::PageVerdict::kNotInService:
        case web::PageVerdict::kError:
            return true;
        default:
            return web::IsSignInPage(page);
    }
}

// A page the reader did not take for what it is (not for what the race
// is at the time, no result yet, nor for the disk).
bool Refused(const ReadResult& result) {
    // Not saved and neither NotYet nor WriteFailed: only such results lead to keeping the page and
    // reading it again in the browser.
    return !result.Saved() && result.status != ReadStatus::NotYet &&
           result.status != ReadStatus::WriteFailed;
}

}  // namespace

std::string MainTitle() {
    return MainTitle(設定::kVersion);
}

std::string RunTimeText(Steady::duration elapsed) {
    // Whole seconds split into minutes and seconds: 125 s gives "2 分 5 秒".
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    return "取得時間　" + std::to_string(seconds / 60) + " 分 " + std::to_string(seconds % 60) +
           " 秒";
}

std::string RunEndText(Steady::duration elapsed, int notSaved) {
    std::string text = RunTimeText(elapsed);
    if (notSaved > 0) text += "　未保存 " + std::to_string(notSaved) + " 件";
    return text;
}

std::string RaceLabel(int race) {
    // Two-digit race with a space on each side: 3 gives " 03R ", 12 gives " 12R ".
    return std::string(" ") + (race < 10 ? "0" : "") + std::to_string(race) + "R ";
}

std::string ErrorText(const std::exception& e) {
    // 5 unless the exception's type gives another: a system_error's own code value, 7 for
    // bad_alloc, 9 for out_of_range or length_error.
    int number = 5;
    if (const auto* s = dynamic_cast<const std::system_error*>(&e))
        number = s->code().value();
    else if (dynamic_cast<const std::bad_alloc*>(&e))
        number = 7;
    else if (dynamic_cast<const std::out_of_range*>(&e) ||
             dynamic_cast<const std::length_error*>(&e))
        number = 9;
    return "Err " + std::to_string(number) + " " + e.what();
}

Acquisition::Acquisition(web::PageDriver& driver, ログイン::Client& client,
                         const 設定::QuorinSettings& settings, const schedule::VenueTable& venues,
                         const bool& stop, RunHooks hooks)
    : driver_(driver),
      client_(client),
      settings_(settings),
      venues_(venues),
      stop_(stop),
      hooks_(std::move(hooks)) {
    web::OvatInfo& info = client_.Info();
    info.loadOptions.oddsFolder = settings_.OdzDir;
    // The client calls back into this object; the destructor clears both hooks so that no call
    // reaches a destroyed Acquisition.
    info.missingRaceCards = [this](const schedule::MeetingSchedule&) { MissingRaceCards(); };
    info.finished = [this] {
        if (hooks_.setTitle) hooks_.setTitle(MainTitle());
        setPanel3("");
    };
}

Acquisition::~Acquisition() {
    client_.Info().missingRaceCards = nullptr;
    client_.Info().finished = nullptr;
}

schedule::MeetingSchedule* Acquisition::meetings() {
    return client_.Info().schedule;
}

void Acquisition::setPanel3(const std::string& text) {
    if (hooks_.setPanel3) hooks_.setPanel3(text);
}

void Acquisition::Progress(const std::string& text) {
    // While panel 3 shows the service-stopped text nothing is shown, and lastProgress_ is not
    // updated either.
    if (hooks_.panel3 && hooks_.panel3() == kServiceStoppedPanel3) return;
    lastProgress_ = text;
    // With WebBrowser set the main window's title shows the text, otherwise the browser window's
    // title and progress panel; panel 3 shows it in both cases.
    if (settings_.WebBrowser != 0) {
        if (hooks_.setTitle) hooks_.setTitle(text);
    } else if (web::BrowserWindow* w = driver_.Window()) {
        w->SetTitle(text);
        w->SetProgress(text);
    }
    setPanel3(text);
}

// The meeting information reader's progress: the main window's title and
// panel 3 with the browser hidden, else the browser window's title and
// progress panel.
void Acquisition::infoProgress(const std::string& text) {
    if (settings_.WebBrowser != 0) {
        if (hooks_.setTitle) hooks_.setTitle(text);
        setPanel3(text);
    } else if (web::BrowserWindow* w = driver_.Window()) {
        w->SetTitle(text);
        w->SetProgress(text);
    }
}

bool Acquisition::load(const std::string& address) {
    return driver_.Page_Load(address, "");
}

Choices Acquisition::choices() {
    Choices c;
    // Defaults the hook may change; the fields set after the hook replace anything it set there.
    c.meetings = {true};
    c.races[0] = true;
    if (hooks_.choose) hooks_.choose(c);
    c.schedule = meetings();
    c.venues = &venues_;
    c.oddsFolder = settings_.OdzDir;
    c.checked = CheckedKinds(settings_);
    c.odzStart = settings_.OdzStart;
    return c;
}

RunReport Acquisition::Run(int mode) {
    RunReport report;
    report.mode = mode;
    // A second Run during a run returns at once with started left false.
    if (running_) {
        report.problem = "a collection run is under way";
        return report;
    }
    report.started = true;
    // A run without an odds folder counts as started but signs in to nothing.
    if (settings_.OdzDir.empty()) {
        report.problem = "no odds folder is set (OdzDir of Tessaro.ini)";
        setPanel3("フォルダを設定してください");
        return report;
    }
    running_ = true;
    active_ = &report;
    lastProgress_.clear();
    // What an earlier run killed in the middle of a rewrite left beside it.
    report.leftoversRemoved =
        static_cast<int>(records::RemoveLeftTemporaries(settings_.OdzDir).size());
    const Steady::time_point started = Steady::now();
    // Taken so that report.pages counts only this run's loads.
    const int loadsBefore = driver_.Stats().loads;
    // Set only once marking has been done, so the end text with the run time is shown only for
    // runs that reached the passes.
    bool passes = false;

    try {
        const bool minimize = settings_.WindowState == 1;
        if (minimize && settings_.WebBrowser == 0) driver_.Page_Open().Minimize();
        if (minimize && hooks_.minimize) hooks_.minimize();

        Progress(kSigningIn);
        client_.Info().loadOptions.oddsFolder = settings_.OdzDir;
        const ログイン::Values values{settings_.InetId, settings_.PatId, settings_.PatNumber, ""};
        const bool open = client_.Login_Open(0, 0, values);
        web::BrowserWindow* w = driver_.Window();
        if (w != nullptr && minimize && settings_.WebBrowser == 0) w->Minimize();
        const std::string location = w != nullptr ? w->Host().LocationName() : "";
        if (w != nullptr) Progress(location);

        // Signing in counts only when the browser ends up at a location holding kVotingLocation.
        if (stopped() || !open || !has(location, web::kVotingLocation)) {
            if (stopped()) {
                report.problem = "stopped before the passes";
            } else {
                report.problem = client_.LastReport().problem.empty()
                                     ? "the browser does not show the service's pages"
                                     : client_.LastReport().problem;
                setPanel3(ログイン::kSignInFailed);
            }
        } else {
            report.signedIn = true;
            Progress(kMarking);
            AcquisitionMarks marks;
            Mark(mode, choices(), clock_::Now(), marks);
            passes = true;
            Walk(marks, report);
        }
    } catch (const std::exception& e) {
        report.error = ErrorText(e);
        setPanel3(report.error);
    } catch (...) {
        report.error = "Err 5 unknown error";
        setPanel3(report.error);
    }

    // Reached after both catches, so the run state is reset and the page unloaded whether the
    // passes ended normally or by an exception.
    report.elapsed = Steady::now() - started;
    report.lastProgress = lastProgress_;
    if (!report.error.empty())
        setPanel3(report.error + "　" + lastProgress_);
    else if (passes)
        setPanel3(RunEndText(report.elapsed, report.notSaved));
    if (hooks_.setTitle) hooks_.setTitle(MainTitle());
    driver_.Page_Unload();
    report.stopped = stopped();
    report.pages = driver_.Stats().loads - loadsBefore;
    active_ = nullptr;
    running_ = false;
    return report;
}

void Acquisition::Walk(const AcquisitionMarks& marks, RunReport& report) {
    // Every mark gets its ledger entry before any page is read; miss and settle ignore keys the
    // ledger lacks, so only marked items are tallied.
    Ledger ledger;
    struct Active {
        RunReport*& active;
        RunReport* outer;
        Ledger*& ledger;
        Ledger* outerLedger;
        // Puts back the outer active_ and ledger_ on every way out of Walk, including an exception
        // that Run catches.
        ~Active() {
            active = outer;
            ledger = outerLedger;
        }
    } restore{active_, active_, ledger_, ledger_};
    active_ = &report;
    ledger_ = &ledger;
    for (int m = 1; m <= marks.Meetings(); ++m)
        for (int r = 1; r <= 12; ++r)
            for (int k = 1; k <= kInfoKinds; ++k)
                if (marks.Marked(m, r, k)) ledger[{m, r, k}];
    // Payout has one entry per meeting, under race 0, and only when its kind is switched on in the
    // settings.
    if (settings_.Kinds[static_cast<size_t>(kPayoutKind - 1)] == 1 && meetings() != nullptr)
        for (int m = 1; m <= meetings()->Count(); ++m) ledger[{m, 0, kPayoutKind}];

    driver_.Service().ChooseBase(driver_.Page_Html());
    // Any queue it makes lives until Walk returns; without HTTP fetching queue_ stays null and
    // every pass uses the browser.
    QueueScope scope(*this);
    report.byHttp = queue_ != nullptr;
    oddsPass(marks);
    resultPass(marks);
    cardAndPayoutPass(marks);
    // Back to the service's top page.
    if (has(driver_.Page_Html(), "P001S")) {
        const std::string base = driver_.Service().ChooseBase(driver_.Page_Html());
        load(base + "?HANDLERR=P001S");
    }

    for (auto& [key, outcome] : ledger) {
        ++report.marks;
        if (outcome.saved) {
            ++report.saved;
            continue;
        }
        // An entry with neither a save nor a reason is put down to the stop when the run was
        // stopped, else to the run never reaching it.
        const bool byStop = outcome.byStop || (outcome.reason.empty() && stopped());
        if (outcome.reason.empty())
            outcome.reason =
                byStop ? "the run was stopped before it (中止)" : "the run did not come to it";
        ++report.notSaved;
        report.unsaved.push_back({key[0], key[1], key[2], outcome.reason, byStop});
    }
}

void Acquisition::miss(int m, int r, int k, const std::string& reason) {
    if (ledger_ == nullptr) return;
    auto it = ledger_->find({m, r, k});
    // Only the first reason sticks: saved entries and entries that already have a reason are left
    // as they are.
    if (it == ledger_->end() || it->second.saved || !it->second.reason.empty()) return;
    // A page the stop cut short is the stop's (told at the end of the walk).
    if (reason.empty() && stopped()) return;
    // An empty reason asks the browser's current page what went wrong.
    it->second.reason = reason.empty() ? pageProblem() : reason;
}

std::string Acquisition::pageProblem() {
    const std::string problem = serviceProblem();
    return problem.empty() ? "the page did not arrive in time" : problem;
}

std::string Acquisition::serviceProblem() {
    if (!driver_.Page_IsOpen()) return "the browser window was closed";
    return ProblemOf(driver_.Page_Html(), [this] { return driver_.Page_Document(); });
}

std::string Acquisition::ProblemOf(const std::string& html,
                                   const std::function<web::Document()>& page) {
    return ServicePageProblem(html, page);
}

bool Acquisition::byHttp() const {
    return queue_ != nullptr;
}

bool Acquisition::renewSession() {
    // At most once per run (signedInAgain), and only while the browser shows the sign-in page.
    if (stopped() || active_ == nullptr || active_->signedInAgain || !driver_.Page_IsOpen() ||
        !web::IsSignInPage(driver_.Page_Document()))
        return false;
    active_->signedInAgain = true;
    Progress(kSigningIn);
    const ログイン::Values values{settings_.InetId, settings_.PatId, settings_.PatNumber, ""};
    if (!client_.Login_Auto(0, values)) return false;
    driver_.Service().ChooseBase(driver_.Page_Html());
    return true;
}

void Acquisition::loadAndRead(int kind, int m, int r, const std::string& address,
                              const std::string& before) {
    // The second attempt is made only after renewSession succeeds, so a page that is read but not
    // saved is tried again only when the session had ended. before, when given, is loaded first so
    // the page has its referrer.
    for (int attempt = 0; attempt < 2 && !stopped(); ++attempt) {
        if (attempt == 1) {
            if (!renewSession()) return;
            if (!before.empty()) load(before);
        }
        if (!load(address)) {
            // The last word on the mark is this page's.
            if (ledger_ != nullptr)
                if (auto it = ledger_->find({m, r, kind}); it != ledger_->end())
                    it->second = {false, stopped() ? "" : pageProblem(), false};
            continue;
        }
        // A saved read ends the attempts; otherwise the loop tries once more.
        if (fetch(kind, m, r, address).Saved()) return;
    }
}

void Acquisition::oddsPass(const AcquisitionMarks& marks) {
    schedule::MeetingSchedule* s = meetings();
    if (s == nullptr) return;
    // Ends the odds kinds of a race without their files.
    auto missOdds = [this](int m, int r, const std::string& reason) {
        for (int k = 1; k <= 7; ++k) miss(m, r, k, reason);
    };
    for (int m = 1; m <= s->Count() && !stopped(); ++m) {
        const schedule::Meeting& meeting = s->At(m);
        // Shown for every meeting, marked or not, before the mark is checked.
        Progress(meeting.venue + "　" + meeting.round + "回 " + meeting.dayOfMeeting + "日");
        if (!marks.Marked(m, 0, 0)) continue;
        for (int r = 1; r <= 12 && !stopped(); ++r) {
            const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
            // A race without a number ends the meeting: it and every later race up to 12 are
            // missed.
            if (race.number.empty()) {
                for (int rest = r; rest <= 12; ++rest)
                    missOdds(m, rest, "the race is not in the meeting information");
                break;
            }
            if (!marks.Marked(m, r, 0)) continue;
            if (race.oddsUrl.empty()) {
                missOdds(m, r, "the race has no odds address");
                continue;
            }
            if (!byHttp()) {
                browserOddsRace(marks, m, r);
                continue;
            }
            std::string refusal;
            if (!httpOddsRace(marks, m, r, refusal))
                refetch(1, m, r, refusal, [&] { browserOddsRace(marks, m, r); });
        }
    }
}

bool Acquisition::showOdds(const schedule::ScheduleRace& race, std::string& kindBase) {
    // The race's odds frameset; its left frame is the odds page, whose
    // address up to "RACER=" leads to every bet type's page.
    kindBase.clear();
    // Loads the frameset, then its left frame, then waits for the odds page; any failed step
    // returns false.
    if (!load(web::RebaseAddress(race.oddsUrl, driver_.Service().Base()))) return false;
    const std::string src = LeftFrame(driver_.Page_Document(), kindBase);
    return !src.empty() && load(src) && WaitOddsPage();
}

void Acquisition::browserOddsRace(const AcquisitionMarks& marks, int m, int r) {
    const schedule::Meeting& meeting = meetings()->At(m);
    const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
    std::string kindBase;
    bool shown = false;
    {
        // The clock for kind 1 covers showing the odds page as well as reading it.
        KindClock clock(driver_.Stats(), active_, 1);
        shown = showOdds(race, kindBase);
        if (!shown && renewSession()) shown = showOdds(race, kindBase);
        if (shown && marks.Marked(m, r, 1)) fetch(1, m, r, "");
    }
    if (!shown) {
        // An empty reason lets miss ask the page shown, or leave the entry to the stop.
        for (int k = 1; k <= 7; ++k) miss(m, r, k, "");
        return;
    }

    betTypes(
        marks, m, r, kindBase, [this] { return driver_.Page_Document(); },
        [this, m, r](int k, const std::string& address) { loadAndRead(k, m, r, address); });
}

void Acquisition::betTypes(const AcquisitionMarks& marks, int m, int r, const std::string& kindBase,
                           const std::function<web::Document()>& page,
                           const std::function<void(int k, const std::string& address)>& read) {
    const schedule::Meeting& meeting = meetings()->At(m);
    for (int k = 2; k <= 7 && !stopped(); ++k) {
        if (!marks.Marked(m, r, k)) continue;
        KindClock clock(driver_.Stats(), active_, k);
        Progress(meeting.venue + RaceLabel(r) + std::string(KindLabel(k)));
        if (kindBase.empty()) {
            miss(m, r, k, "the odds page gives no address of the other bet types");
            continue;
        }
        // page() is called for each kind; in the browser it gives whatever page is shown then,
        // which after a read is that bet type's page.
        const std::vector<web::Option> offered = page().Form("link").Field("SHIKILINK").Options();
        if (offered.empty()) {
            miss(m, r, k);  // the page shown is no odds page
            continue;
        }
        if (!Offers(offered, k)) {
            miss(m, r, k, "the race's odds page does not offer this bet type");
            continue;
        }
        // The race number r follows "RACER=", then the kind's page code.
        read(k, kindBase + std::to_string(r) + "&KINDINFOR=" + std::to_string(KindPageCode(k)));
        // Gives a reason only when the read never reached settle; a settled mark is left as it is.
        miss(m, r, k);
    }
}

bool Acquisition::httpOddsRace(const AcquisitionMarks& marks, int m, int r, std::string& refusal) {
    const schedule::Meeting& meeting = meetings()->At(m);
    const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
    PageQueue& queue = *queue_;
    web::FetchedPage left;
    web::Document odds;
    std::string kindBase;
    {
        KindClock clock(driver_.Stats(), active_, 1);
        // The frameset is asked for with the meeting page as referrer, the left frame with the
        // frameset's address.
        const web::FetchedPage frameset =
            queue.Take(web::RebaseAddress(race.oddsUrl, driver_.Service().Base()), meeting.pageUrl);
        std::string src;
        {
            web::AddTime t(driver_.Stats().parsing);
            src = LeftFrame(frameset.Read(), kindBase);
        }
        if (!src.empty()) {
            left = queue.Take(src, frameset.url);
            web::AddTime t(driver_.Stats().parsing);
            odds = left.Read();
        }
        if (!IsOddsPage(odds)) {
            // The browser shows the race (signing in again when the
            // session has ended) and reads it.
            const web::FetchedPage& shown = src.empty() ? frameset : left;
            refusal =
                shown.Ok() ? ProblemOf(shown.Html(), [&] { return shown.Read(); }) : shown.problem;
            if (refusal.empty()) refusal = "no odds page came";
            // Returning false makes oddsPass read the whole race again in the browser.
            if (shown.Ok()) keepRefused(1, m, r, shown.bytes);
            return false;
        }
    }

    // The bet types' pages the odds page offers come next, in the order
    // they are read.
    const std::vector<web::Option> offered = odds.Form("link").Field("SHIKILINK").Options();
    // Planned in reading order so the queue fetches ahead; nothing is planned when the odds page
    // gives no kindBase.
    for (int k = 2; k <= 7 && !kindBase.empty(); ++k)
        if (marks.Marked(m, r, k) && Offers(offered, k))
            queue.Plan(
                kindBase + std::to_string(r) + "&KINDINFOR=" + std::to_string(KindPageCode(k)),
                left.url);

    if (marks.Marked(m, r, 1)) {
        KindClock clock(driver_.Stats(), active_, 1);
        // The fallback shows the odds page in the browser, signing in again once if needed, and
        // reads kind 1 there.
        readFetched(1, m, r, left, odds, [&] {
            std::string base;
            if (showOdds(race, base) || (renewSession() && showOdds(race, base)))
                fetch(1, m, r, "");
        });
        miss(m, r, 1, "");
    }
    betTypes(
        marks, m, r, kindBase, [&odds] { return odds; },
        [&](int k, const std::string& address) {
            httpLoadAndRead(k, m, r, address, left.url, [&] { loadAndRead(k, m, r, address); });
        });
    // Planned pages left unread do not carry over into the next race.
    queue.Clear();
    return true;
}

void Acquisition::httpLoadAndRead(int kind, int m, int r, const std::string& address,
                                  const std::string& referrer,
                                  const std::function<void()>& inBrowser) {
    if (stopped()) return;
    const web::FetchedPage page = queue_->Take(address, referrer);
    web::Document document;
    {
        web::AddTime t(driver_.Stats().parsing);
        document = page.Read();
    }
    // The first-horse pages a trio or trifecta page links to come next.
    if (kind == 6 || kind == 7) {
        std::set<std::string> links;
        for (const web::Element& a : document.ByTag("a")) links.insert(a.Href());
        std::vector<std::pair<std::string, std::string>> horses;
        // Counts up from 2 while the page links to that horse's address: with links for 2..14, 13
        // pages are planned, and a gap stops the count.
        for (int h = 2; links.count(HorsePageAddress(address, h)) != 0; ++h)
            horses.emplace_back(HorsePageAddress(address, h), address);
        queue_->PlanNext(horses);
    }
    readFetched(kind, m, r, page, document, inBrowser);
}

void Acquisition::readFetched(int kind, int m, int r, const web::FetchedPage& page,
                              const web::Document& document,
                              const std::function<void()>& inBrowser) {
    // The pages handed to the reader, in order: the page, then the horse
    // pages of a trio or trifecta set (first horses 2 ..).
    std::vector<web::FetchedPage> handed{page};
    // Each call takes the horse page whose address is made from the first page's, with the first
    // page as referrer; a stopped run gets an unloaded document, which ends the reading.
    const HorsePage horses = [this, &handed](int horse) -> web::Document {
        if (stopped()) return {};
        handed.push_back(
            queue_->Take(HorsePageAddress(handed.front().address, horse), handed.front().address));
        web::AddTime t(driver_.Stats().parsing);
        return handed.back().Read();
    };
    // Asks the last page handed over: its fetch problem when it did not come, else what service
    // page it is.
    const auto problem = [this, &handed] {
        const web::FetchedPage& last = handed.back();
        if (!last.Ok()) return last.problem;
        web::AddTime t(driver_.Stats().parsing);
        return ProblemOf(last.Html(), [&last] { return last.Read(); });
    };
    const ReadResult result = settle(kind, m, r, readWith(kind, m, r, document, horses), problem);
    // A refused page goes to the browser once.
    if (!Refused(result) || stopped()) return;
    // Every page handed over is kept: numbered 1 for the first page and onward for horse pages in
    // a trio or trifecta set, unnumbered for other kinds.
    for (size_t i = 0; i < handed.size(); ++i)
        keepRefused(kind, m, r, handed[i].bytes,
                    kind == 6 || kind == 7 ? static_cast<int>(i) + 1 : 0);
    const std::string stoodIn = problem();
    refetch(kind, m, r, stoodIn.empty() ? result.Text() : stoodIn, inBrowser);
}

void Acquisition::refetch(int kind, int m, int r, const std::string& refusal,
                          const std::function<void()>& inBrowser) {
    const schedule::Meeting& meeting = meetings()->At(m);
    // Payout is labelled "払戻"; a meeting-wide page (r 0) has no race label.
    const std::string label = kind == kPayoutKind ? "払戻" : std::string(KindLabel(kind));
    Progress(meeting.venue + (r > 0 ? RaceLabel(r) : std::string(" ")) + label + kRefetchInBrowser);
    // Cleared so that lastRead_ afterwards tells only about a read made in the browser.
    lastRead_.reset();
    inBrowser();
    bool saved = lastRead_ && lastRead_->Saved();
    if (ledger_ != nullptr)
        if (auto it = ledger_->find({m, r, kind}); it != ledger_->end()) saved = it->second.saved;
    if (active_ != nullptr) active_->refetched.push_back({m, r, kind, refusal, saved});
}

void Acquisition::resultPass(const AcquisitionMarks& marks) {
    schedule::MeetingSchedule* s = meetings();
    if (s == nullptr) return;
    for (int m = 1; m <= s->Count() && !stopped(); ++m) {
        if (!marks.Marked(m, 0, kResultKind)) continue;
        // A meeting without a page address misses the result of every race.
        if (s->At(m).pageUrl.empty()) {
            for (int r = 1; r <= 12; ++r)
                miss(m, r, kResultKind, "the meeting has no page address");
            continue;
        }
        racePages(marks, m, kResultKind, &schedule::ScheduleRace::resultUrl, " 成績",
                  "the race has no result address");
    }
}

void Acquisition::racePages(const AcquisitionMarks& marks, int m, int kind,
                            std::string schedule::ScheduleRace::*address, const char* label,
                            const char* noAddress) {
    const schedule::Meeting& meeting = meetings()->At(m);
    KindClock clock(driver_.Stats(), active_, kind);
    // By plain HTTP the meeting page is only the pages' referrer.
    if (byHttp()) {
        // By HTTP every marked race's page is planned up front; in the browser the meeting page is
        // loaded once before the races.
        for (int r = 1; r <= 12; ++r) {
            const std::string& page = meeting.races[static_cast<size_t>(r)].*address;
            if (marks.Marked(m, r, kind) && !page.empty()) queue_->Plan(page, meeting.pageUrl);
        }
    } else {
        load(meeting.pageUrl);
    }
    for (int r = 1; r <= 12 && !stopped(); ++r) {
        const std::string& page = meeting.races[static_cast<size_t>(r)].*address;
        if (!marks.Marked(m, r, kind)) continue;
        if (page.empty()) {
            miss(m, r, kind, noAddress);
            continue;
        }
        Progress(meeting.venue + RaceLabel(r) + label);
        if (byHttp()) {
            httpLoadAndRead(kind, m, r, page, meeting.pageUrl,
                            [&] { loadAndRead(kind, m, r, page, meeting.pageUrl); });
        } else {
            loadAndRead(kind, m, r, page, meeting.pageUrl);
        }
        // Fills a reason only for a mark the read left open.
        miss(m, r, kind);
    }
    if (queue_) queue_->Clear();
}

void Acquisition::cardAndPayoutPass(const AcquisitionMarks& marks) {
    schedule::MeetingSchedule* s = meetings();
    if (s == nullptr) return;
    for (int m = 1; m <= s->Count() && !stopped(); ++m) {
        const schedule::Meeting& meeting = s->At(m);
        if (marks.Marked(m, 0, kCardKind) && meeting.pageUrl.empty()) {
            for (int r = 1; r <= 12; ++r) miss(m, r, kCardKind, "the meeting has no page address");
        } else if (marks.Marked(m, 0, kCardKind)) {
            racePages(marks, m, kCardKind, &schedule::ScheduleRace::cardUrl, " 出馬表",
                      "the race has no race card address");
        }
        // Payout is read per meeting after its race cards, and only when its kind is switched on.
        if (settings_.Kinds[static_cast<size_t>(kPayoutKind - 1)] != 1 || stopped()) continue;
        KindClock clock(driver_.Stats(), active_, kPayoutKind);
        Progress(kPayoutList);
        if (meeting.pageUrl.empty()) {
            miss(m, 0, kPayoutKind, "the meeting has no page address");
            continue;
        }
        Progress(meeting.venue + " 払戻");
        // The payout list shows the meeting whose page was shown last: its
        // request goes only once the meeting page has come.
        if (byHttp()) {
            const std::string base = driver_.Service().Base();
            // The meeting page that is taken is not read; it only has to arrive before the payout
            // request.
            queue_->Take(meeting.pageUrl, "");
            httpLoadAndRead(kPayoutKind, m, 0, base + "?HANDLERR=P150S", meeting.pageUrl, [&] {
                load(meeting.pageUrl);
                loadAndRead(kPayoutKind, m, 0, base + "?HANDLERR=P150S", meeting.pageUrl);
            });
        } else {
            // The base is taken from the page shown before the meeting page is loaded.
            const std::string base = driver_.Service().ChooseBase(driver_.Page_Html());
            load(meeting.pageUrl);
            loadAndRead(kPayoutKind, m, 0, base + "?HANDLERR=P150S", meeting.pageUrl);
        }
        miss(m, 0, kPayoutKind);
    }
}

bool Acquisition::WaitOddsPage() {
    web::DriverStats& stats = driver_.Stats();
    // The polls count as the browser's loading time.
    Remainder waiting(stats, &web::DriverStats::loading);
    // Polls about once a millisecond until the deadline; a busy host is skipped without reading
    // its page.
    const Steady::time_point deadline = Steady::now() + timing_.oddsPage;
    while (Steady::now() < deadline) {
        WaitMs(1);
        web::BrowserWindow* w = driver_.Window();
        if (w == nullptr) return false;
        web::BrowserHost& host = w->Host();
        if (host.Busy()) continue;
        // Leaving the service's location, or a page that will not turn into the odds page, ends
        // the wait at once with false.
        if (!has(host.LocationName(), web::kVotingLocation)) return false;
        std::string html;
        {
            web::AddTime t(stats.snapshot);
            html = host.Html();
        }
        web::Document page;
        {
            web::AddTime t(stats.parsing);
            page = web::Document::Parse(html, host.LocationUrl());
        }
        if (IsOddsPage(page)) {
            // The odds page gets oddsPageSettleMs more before it is read.
            WaitMs(timing_.oddsPageSettleMs);
            return true;
        }
        if (DeadEnd(html, page)) return false;
    }
    return false;
}

ReadResult Acquisition::fetch(int kind, int m, int r, const std::string& kindPage) {
    const auto problem = [this] { return serviceProblem(); };
    ReadResult result;
    // Card kinds and later wait for the page to complete; a page that does not is settled as
    // NotThePage without reading.
    if (kind >= kCardKind && !driver_.Page_Wait()) {
        result = settle(kind, m, r, Result(ReadStatus::NotThePage, {}, "the page did not complete"),
                        problem);
    } else {
        const HorsePage horses = [this, &kindPage](int horse) -> web::Document {
            // In the browser the horse pages are loaded one by one; a stop or a failed load gives
            // an unloaded document.
            if (stopped() || !load(HorsePageAddress(kindPage, horse))) return {};
            return driver_.Page_Document();
        };
        result = settle(kind, m, r, readWith(kind, m, r, driver_.Page_Document(), horses), problem);
    }
    if (Refused(result) && !stopped() && settings_.KeepRefused == 1 && driver_.Page_IsOpen())
        keepRefused(kind, m, r, cp932::fromUtf8(driver_.Page_Html()));
    return result;
}

ReadResult Acquisition::readWith(int kind, int m, int r, const web::Document& page,
                                 const HorsePage& horses) {
    schedule::MeetingSchedule& s = *meetings();
    const schedule::Meeting& meeting = s.At(m);
    // The last field is true when OdzSave is 0.
    const OddsTarget target{settings_.OdzDir, meeting.date, s.PreviousDayClose(),
                            settings_.OdzSave == 0};
    const collector::Progress progress = [this](const std::string& text) { this->Progress(text); };
    // Counts as reading time only what the driver did not count itself, such as horse pages loaded
    // meanwhile.
    Remainder t(driver_.Stats(), &web::DriverStats::reading);
    const KindReading read = ReadKind(kind, page, target, horses, progress);
    // The head count decides which kinds a race offers.
    if (kind == kCardKind && read.tosu > 0 && r >= 1 && r <= 12)
        s.At(m).races[static_cast<size_t>(r)].headCount = std::to_string(read.tosu);
    return read.result;
}

ReadResult Acquisition::settle(int kind, int m, int r, ReadResult result,
                               const std::function<std::string()>& problem) {
    // Every reading is counted under its kind, saved or not.
    if (active_ != nullptr) active_->byKind[static_cast<size_t>(kind)].reads += 1;
    if (ledger_ != nullptr)
        if (auto it = ledger_->find({m, r, kind}); it != ledger_->end()) {
            // Each reading overwrites its entry, so the last reading of a mark decides it; it is
            // put down to the stop only when unsaved in a stopped run.
            it->second = {result.Saved(), "", !result.Saved() && stopped()};
            if (it->second.byStop) {
                it->second.reason = result.Text() + " (中止)";
            } else if (!result.Saved()) {
                // A service page in place of the one asked for says more
                // than the reader can.
                const std::string stoodIn = problem();
                it->second.reason = stoodIn.empty() ? result.Text() : stoodIn;
            }
        }
    // Kept for refetch, which looks at it when the mark has no ledger entry.
    lastRead_ = result;
    if (hooks_.fetched) hooks_.fetched(FetchEvent{m, r, kind, result});
    return result;
}

void Acquisition::keepRefused(int kind, int m, int r, std::string_view bytes, int horse) {
    // Nothing is kept without the setting, without bytes, or without a folder.
    if (settings_.KeepRefused != 1 || bytes.empty() || settings_.KeptPagesDir.empty()) return;
    const schedule::Meeting& meeting = meetings()->At(m);
    const std::string name = r > 0 ? race::RaceName(meeting.Key(), r) : meeting.Key();
    std::string ext = kind == kPayoutKind ? ".pay" : std::string(KindExt(kind));
    // Horse pages get a two-digit suffix: 3 gives "-03", 12 gives "-12".
    if (horse > 0) ext += (horse < 10 ? "-0" : "-") + std::to_string(horse);
    const std::string path = KeepPage(settings_.KeptPagesDir, settings_.KeepRefusedBytes,
                                      KeptPageName(name, ext, clock_::Now()), bytes);
    // Counted only when KeepPage gives back a path.
    if (!path.empty() && active_ != nullptr) ++active_->keptPages;
}

void Acquisition::MissingRaceCards() {
    schedule::MeetingSchedule* s = meetings();
    // Runs only with the schedule read and the odds folder present.
    if (s == nullptr || !Directory作成::IsFolder(settings_.OdzDir)) return;
    QueueScope scope(*this);
    for (int m = 1; m <= s->Count() && !stopped(); ++m) {
        schedule::Meeting& meeting = s->At(m);
        if (meeting.pageUrl.empty()) continue;
        infoProgress(meeting.venue + " 出馬表");
        std::vector<int> missing;
        for (int r = 1; r <= 12; ++r) {
            schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
            if (race.cardUrl.empty()) continue;
            std::error_code ec;
            const std::string card = RaceStemOf(settings_.OdzDir, meeting, r) + ".den";
            // Races whose ".den" file is already there are skipped; an error while checking counts
            // as not there, so that card is read.
            if (std::filesystem::exists(card, ec)) continue;
            missing.push_back(r);
            if (queue_) queue_->Plan(race.cardUrl, meeting.pageUrl);
        }
        bool meetingShown = false;
        for (int r : missing) {
            if (stopped()) break;
            const schedule::ScheduleRace& race = meeting.races[static_cast<size_t>(r)];
            // Outside a run active_ is null and the clock adds nothing.
            KindClock clock(driver_.Stats(), active_, kCardKind);
            auto inBrowser = [&] {
                // The meeting page is loaded in the browser at most once per meeting, before its
                // first card read there.
                if (!meetingShown) {
                    load(meeting.pageUrl);
                    meetingShown = true;
                }
                infoProgress(meeting.venue + RaceLabel(r) + "出馬表");
                if (load(race.cardUrl)) fetch(kCardKind, m, r, "");
            };
            if (!queue_) {
                inBrowser();
                continue;
            }
            infoProgress(meeting.venue + RaceLabel(r) + "出馬表");
            httpLoadAndRead(kCardKind, m, r, race.cardUrl, meeting.pageUrl, inBrowser);
        }
        if (queue_) queue_->Clear();
    }
}

Acquisition::QueueScope::QueueScope(Acquisition& run) : run_(run) {
    web::PageFetcher* fetcher = run_.driver_.Fetcher();
    // Makes a queue only when none exists yet, the driver has a fetcher and the settings ask for
    // HTTP; a scope nested in another's leaves the outer queue alone.
    if (run_.queue_ || fetcher == nullptr ||
        run_.settings_.PageFetch != 設定::QuorinSettings::kFetchByHttp)
        return;
    fetcher->SetInFlight(run_.settings_.PageFetchInFlight);
    run_.queue_ =
        std::make_unique<PageQueue>(*fetcher, run_.driver_.Stats(), run_.driver_.Timing().attempt);
    // Only the scope that made the queue removes it.
    made_ = true;
}

Acquisition::QueueScope::~QueueScope() {
    if (made_) run_.queue_.reset();
}

}  // namespace collector
