#pragma once
// One collection run of the odds collector. It signs in and reads the
// meeting information, lets the acquisition marks decide what to fetch,
// then walks the marked races: the odds page of each race with every marked
// bet type, the results, the race cards and each meeting's payout list,
// handing every page to its reader, and leaves the service on its top page.
// It also fetches the race cards still missing right after the meeting
// information was read (the collector's steps of the meeting information
// reader), whether a run or the window's meeting command read it.
//
// The pages that are only read (odds, race cards, results, payout lists)
// come from the browser window, or, when the settings say so and the page
// driver has a fetcher, by plain HTTP with the browser's session (a few
// requests in flight, the pages still read in the run's order). A page the
// readers refuse by HTTP is fetched once more in the browser, and the run
// says so. Sign-in and the meeting information are always the browser's.
//
// Plain C++ on the page driver: the main window, ovat-collect and the tests
// (FakeHost or Qt WebEngine) run the same code. All waiting is the page
// driver's, which processes window events, so the window stays alive during
// a run; its stop command only sets the stop flag, which the run checks
// between pages.
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collector/main/startup.h"  // kProgramName
#include "collector/main/window_rules.h"
#include "collector/readers/read_result.h"
#include "collector/readers/triple_readers.h"  // HorsePage
#include "collector/run/page_queue.h"
#include "collector/schedule/acquisition.h"
#include "shared/schedule/schedule.h"
#include "shared/schedule/venues.h"
#include "shared/settings/quorin_settings.h"
#include "webclient/driver/page_driver.h"
#include "webclient/signin/login.h"

namespace collector {

// Texts of a run.
inline constexpr const char* kSigningIn = "OVATログイン。。。";
inline constexpr const char* kMarking = "パドック読込中。。。";
inline constexpr const char* kPayoutList = "払戻一覧";
// After a page's place in a progress text: a page the readers refused by
// plain HTTP is fetched again in the browser.
inline constexpr const char* kRefetchInBrowser = "　ブラウザで再取得";
// While status panel 3 shows kServiceStoppedPanel3 (window_rules.h),
// progress texts leave it alone.

// The main window's title: "Quorin ver 0.1.0" (MainTitle of this version).
std::string MainTitle();
// "取得時間　2 分 5 秒": the length of a run as panel 3 shows it at its end.
std::string RunTimeText(std::chrono::steady_clock::duration elapsed);
// Panel 3 at the end of a run's passes: its length, and how many marks
// were not saved ("取得時間　2 分 5 秒　未保存 84 件").
std::string RunEndText(std::chrono::steady_clock::duration elapsed, int notSaved);
// " 01R ": a race number in progress texts.
std::string RaceLabel(int race);

// One page handed to a reader, and what the reader did with it.
struct FetchEvent {
    int meeting = 0;  // 1.. in schedule order
    int race = 0;     // 1..12; 0 for the payout list
    int kind = 0;     // 1..10
    ReadResult result;
};

// Where the time of a reader kind's pages went.
struct KindTime {
    int reads = 0;                                  // reader calls (page sets)
    std::chrono::steady_clock::duration browser{};  // loads, waits, pages handed over
    std::chrono::steady_clock::duration ours{};     // parsing, reading, writing files
};

// What a run did.
struct RunReport {
    int mode = 0;
    bool started = false;   // false: another run was under way, nothing done
    bool signedIn = false;  // signed in with the meeting information read
    bool stopped = false;   // the stop flag ended it
    std::string problem;    // why it ended before the passes ("" when it did not)
    std::string error;      // "Err n text" of a run-time error ("" when none)
    std::string lastProgress;
    // What the passes set out to fetch: every marked kind of a race, and
    // each meeting's payout list while "Pay" is on. Each ends saved or not
    // saved with its reason: saved + notSaved == marks.
    int marks = 0;
    int saved = 0;
    int notSaved = 0;
    struct Unsaved {
        int meeting = 0;  // 1.. in schedule order
        int race = 0;     // 1..12; 0 for the payout list
        int kind = 0;     // 1..10
        std::string reason;
        bool byStop = false;  // the stop flag ended the run before it
    };
    std::vector<Unsaved> unsaved;  // the notSaved ones, in schedule order
    bool signedInAgain = false;    // the session ended during the passes and was renewed
    int leftoversRemoved = 0;      // files beside that a killed writer left in the odds folder
    int pages = 0;                 // page loads (in the browser and by plain HTTP)
    // The pages that are only read came by plain HTTP (the setting was on
    // and the driver had a fetcher).
    bool byHttp = false;
    // Pages the readers refused by plain HTTP, each fetched again in the
    // browser: which mark, why the reader refused it, whether the browser's
    // page was saved.
    struct Refetched {
        int meeting = 0;
        int race = 0;
        int kind = 0;
        std::string refusal;
        bool saved = false;
    };
    // (Kind 1 stands for all the race's odds pages when its odds page did
    // not come.)
    std::vector<Refetched> refetched;
    int keptPages = 0;  // refused pages kept for checking
    std::chrono::steady_clock::duration elapsed{};
    std::array<KindTime, kPayoutKind + 1> byKind{};  // index 1..10
};

// What the run shows in and asks of the main window. Every hook may be
// empty; a tool leaves out what it has no window for.
struct RunHooks {
    // Status panel 3 of the main window (progress and run state), and what
    // it shows now.
    std::function<void(const std::string& text)> setPanel3;
    std::function<std::string()> panel3;
    // The main window's title, and minimising it ("最小化").
    std::function<void(const std::string& title)> setTitle;
    std::function<void()> minimize;
    // The window's lists at the time of marking: the meeting list, the race
    // list and the paddock table (schedule, venues, folder, check boxes and
    // lead time are filled in by the run). Without it every meeting and
    // race is chosen and there is no paddock table.
    std::function<void(Choices& choices)> choose;
    // Every page handed to a reader.
    std::function<void(const FetchEvent& event)> fetched;
};

// Waits of the run; tests shorten them.
struct RunTiming {
    std::chrono::milliseconds oddsPage{60000};  // for a race's odds page to show
    long oddsPageSettleMs = 10;                 // after it showed
};

class Acquisition {
  public:
    // `client` signs in and reads the meeting information into its schedule
    // (the same one the window shows); `settings` and `venues` are the
    // window's and are read at every run; `stop` is the window's stop flag.
    // Installs the collector's steps into the client's meeting information
    // reader.
    Acquisition(web::PageDriver& driver, ログイン::Client& client,
                const 設定::QuorinSettings& settings, const schedule::VenueTable& venues,
                const bool& stop, RunHooks hooks = {});
    ~Acquisition();
    Acquisition(const Acquisition&) = delete;
    Acquisition& operator=(const Acquisition&) = delete;

    RunHooks& Hooks() { return hooks_; }
    RunTiming& Timing() { return timing_; }
    bool Running() const { return running_; }

    // A whole collection run in mode 0, 1, 2, 3 or 9 (see RunMode). A call
    // while a run is under way (from a window event during its waits) does
    // nothing.
    RunReport Run(int mode);

    // The passes over races whose marks are given, on a signed-in browser
    // window: odds, results, race cards and payout lists, then back to the
    // top page. Run() calls it with the marks of its mode.
    void Walk(const AcquisitionMarks& marks, RunReport& report);

    // A progress text: to the main window's title (browser hidden) or the
    // browser window's title and progress panel, and to status panel 3;
    // nothing while panel 3 shows "OVAT4 サービス停止".
    void Progress(const std::string& text);

    // True when the browser window shows a race's odds page (the win/place
    // choice of its bet-type selector) within the wait.
    bool WaitOddsPage();

    // The race cards of the schedule that have no file yet: each one's page
    // is loaded and read, and its head count goes into the schedule. Runs by
    // itself after the meeting information was read.
    void MissingRaceCards();

  private:
    // The marks of the walk under way and how each ended: meeting, race,
    // kind -> outcome (saved, else why not; "" not ended yet).
    struct Outcome {
        bool saved = false;
        std::string reason;
        bool byStop = false;  // the stop came in the middle of it
    };
    using Ledger = std::map<std::array<int, 3>, Outcome>;

    void oddsPass(const AcquisitionMarks& marks);
    // The odds pages of race `r` of meeting `m` in the browser window.
    void browserOddsRace(const AcquisitionMarks& marks, int m, int r);
    // The bet types 2..7 of race `r` that are marked, each read by `read`
    // from its address unless the odds page (`page`, asked for at each
    // kind) does not offer it.
    void betTypes(const AcquisitionMarks& marks, int m, int r, const std::string& kindBase,
                  const std::function<web::Document()>& page,
                  const std::function<void(int k, const std::string& address)>& read);
    // Shows the race's odds page in the browser window; `kindBase` becomes
    // the address of its bet types' pages up to "RACER=".
    bool showOdds(const schedule::ScheduleRace& race, std::string& kindBase);
    // The odds pages of a race by plain HTTP; false (nothing read) when its
    // odds page did not come so (`refusal` says why): the browser then
    // reads the race.
    bool httpOddsRace(const AcquisitionMarks& marks, int m, int r, std::string& refusal);
    // Fetches `address` by plain HTTP and reads it with the reader of
    // `kind`; a refused page is fetched again in the browser by `inBrowser`.
    void httpLoadAndRead(int kind, int m, int r, const std::string& address,
                         const std::string& referrer, const std::function<void()>& inBrowser);
    // Reads a page fetched by plain HTTP; kinds 6 and 7 walk their horse
    // pages from the same fetcher. A refused page is kept (when set) and
    // fetched again in the browser by `inBrowser`.
    void readFetched(int kind, int m, int r, const web::FetchedPage& page,
                     const web::Document& document, const std::function<void()>& inBrowser);
    // Fetches a mark again in the browser by `inBrowser` and notes it in
    // the run's report and progress.
    void refetch(int kind, int m, int r, const std::string& refusal,
                 const std::function<void()>& inBrowser);
    void resultPass(const AcquisitionMarks& marks);
    void cardAndPayoutPass(const AcquisitionMarks& marks);
    // The pages of one kind (results, race cards) of meeting `m`'s marked
    // races at their address `address`, `label` after the race in progress
    // texts; a race without one ends with `noAddress`.
    void racePages(const AcquisitionMarks& marks, int m, int kind,
                   std::string schedule::ScheduleRace::*address, const char* label,
                   const char* noAddress);
    // Reads the page now shown with the reader of `kind` (1..10) for race
    // `race` of meeting `meeting`; kinds 6 and 7 walk their horse pages from
    // `kindPage`. A race card's head count goes into the schedule.
    ReadResult fetch(int kind, int meeting, int race, const std::string& kindPage);
    // Hands `page` to the reader of `kind` (horse pages from `horses`).
    ReadResult readWith(int kind, int meeting, int race, const web::Document& page,
                        const HorsePage& horses);
    // Ends the mark of a reader's call with its result (`problem` tells
    // what service page stood in for the one asked for, "" none) and tells
    // the hooks.
    ReadResult settle(int kind, int meeting, int race, ReadResult result,
                      const std::function<std::string()>& problem);
    // Keeps a page the reader of `kind` refused (when the settings say so);
    // the pages of a trio or trifecta set carry their first horse.
    void keepRefused(int kind, int meeting, int race, std::string_view bytes, int horse = 0);
    bool stopped() const { return stop_; }
    bool load(const std::string& address);
    // Ends a mark of the walk without its file ("" reason: what the page
    // shown says); a mark already ended or not in the walk is left alone.
    void miss(int meeting, int race, int kind, const std::string& reason = "");
    // Why the page now shown is not the one asked for.
    std::string pageProblem();
    // The service's page shown in its place (an error, not-in-service or
    // sign-in page, none at all); "" for any other page.
    std::string serviceProblem();
    // The same of a page's HTML and (asked for only when needed) document.
    static std::string ProblemOf(const std::string& html,
                                 const std::function<web::Document()>& page);
    // True when the pages that are only read come by plain HTTP (a walk
    // or the missing race cards under way with the setting on).
    bool byHttp() const;
    // After a step that failed: true when the session had ended (the
    // sign-in page came back) and it was signed in again, which a run does
    // once; the step is then tried again.
    bool renewSession();
    // Loads `address` and reads it with the reader of `kind`; when that
    // fails because the session had ended, signs in again, loads `before`
    // (when given) and tries once more.
    void loadAndRead(int kind, int meeting, int race, const std::string& address,
                     const std::string& before = "");
    schedule::MeetingSchedule* meetings();
    // Makes the queue of the HTTP way for its lifetime when the settings
    // ask for it and none is there yet.
    class QueueScope {
      public:
        explicit QueueScope(Acquisition& run);
        ~QueueScope();
        QueueScope(const QueueScope&) = delete;
        QueueScope& operator=(const QueueScope&) = delete;

      private:
        Acquisition& run_;
        bool made_ = false;
    };
    void infoProgress(const std::string& text);
    void setPanel3(const std::string& text);
    Choices choices();

    web::PageDriver& driver_;
    ログイン::Client& client_;
    const 設定::QuorinSettings& settings_;
    const schedule::VenueTable& venues_;
    const bool& stop_;
    RunHooks hooks_;
    RunTiming timing_;
    bool running_ = false;
    RunReport* active_ = nullptr;  // the report of the run under way
    Ledger* ledger_ = nullptr;     // the marks of the walk under way
    std::string lastProgress_;
    std::unique_ptr<PageQueue> queue_;    // the HTTP way's pages, while a walk is under way
    std::optional<ReadResult> lastRead_;  // what the last reader call did
};

// The number and text of a run-time error as panel 3 shows them
// ("Err 9 ..."): errno of a system error, 7 out of memory, 9 out of range,
// 5 anything else.
std::string ErrorText(const std::exception& e);

}  // namespace collector
