/*
 * Runs the collector without a window. It checks the settings and the odds folder, then builds a
 * page driver, a sign-in client and a collector::Acquisition that share one stop flag owned by
 * collector::MainLoop. A single collect closure does each run: it prints the run's report, records
 * failures and unsaved marks, and adds the run into a running total. Without --until, Run calls
 * collect once; with --until, the loop's timer calls it through the loop host until the end time.
 * The file-scope limits set by SetAttemptLimit and SetOddsPageWait before Run are applied to the
 * driver and the acquisition. activeLoop lets RequestStop reach the stop flag only while Run is
 * under way.
 */
#include "tools/ovat-collect/ovat_collect.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "collector/main/main_loop.h"
#include "collector/main/startup.h"
#include "collector/run/acquisition.h"
#include "collector/schedule/paddock.h"
#include "shared/race/clock_speed.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/records/record_file.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/command_line.h"
#include "shared/settings/home.h"
#include "shared/settings/quorin_settings.h"
#include "shared/settings/settings.h"
#include "tools/ovat-web/ovat_web.h"
#include "webclient/browser/browser_windows.h"

namespace ovatcollect {
namespace {

// Unset values leave the driver's and the acquisition's own defaults in place. Once set, a value
// stays for every later Run call.
std::optional<std::chrono::milliseconds> attemptLimit, oddsPageWait;
// Set only for the span of the collection inside Run; RequestStop does nothing while it is null.
collector::MainLoop* activeLoop = nullptr;  // owns the stop flag of the collection under way

// Exit codes 0 to 3, as listed here, are the values Run returns.
constexpr const char* kUsage =
    "usage: ovat-collect [--service URL] [--mode N] [--once | --until HH:MM] [--home DIR]\n"
    "                    [--timing] [--clock HH:MM[:SS]] [--speed X]\n"
    "  --once         one collection run (the default)\n"
    "  --until HH:MM  timed collection from now until HH:MM: a run every interval\n"
    "                 (OdzTime x 5 minutes) and each race OdzStart minutes before post\n"
    "  --mode N       0 the checked kinds (default), 1 odds not yet final, 2 race cards\n"
    "                 and results, 3 the paddock table (all checked kinds), 9 the races\n"
    "                 due now; --until takes 0 or 3\n"
    "  --timing       where the time went (browser, our parsing and writing)\n"
    "  --clock HH:MM[:SS]  take today at that time as the time now, running on from\n"
    "                 there (against a stand-in service whose clock is set so)\n"
    "  --speed X      the clock runs X times as fast (0.1 to 3600; from --clock, else\n"
    "                 from now): a stand-in service's day played fast, timed runs and\n"
    "                 per-race fetches at their times of that day\n"
    "Settings come from the program folder (--home DIR, else $OVAT_HOME, else the\n"
    "folder of ovat-collect): Tessaro.ini gives the odds folder (OdzDir of\n"
    "[Dir Directory]) and account 1 (store it with scripts/set-account 1); Quorin.ini\n"
    "the kinds to collect (Tan= Wak= Uma= Tan2= Wide= Fuk3= Tan3= Den= Sei= Pay=, 0 or\n"
    "1), OdzSave, OdzTime and OdzStart.\n"
    "(Installed, $XDG_DATA_HOME/ovat-navigator/ stands for the folder of ovat-collect.)\n"
    "Exit code: 0 every mark saved, 1 a run could not sign in or failed, 2 a bad\n"
    "command line or settings, 3 marks not saved (each listed with its reason).\n";

// Filled by parse; the defaults give one run in mode 0 with the clock left as it is.
struct Options {
    std::string service;
    int mode = collector::kModeChecked;
    // For example, "18:45" gives 1125, which Run splits back into hour 18 and minute 45 for the
    // loop's end time.
    int until = -1;  // minute of the day; -1 = once
    std::string clock, speed;  // --clock, --speed as given ("" without)
    bool timing = false;
};

// "10:05:00": the time of day of the programs' clock.
std::string clockText(clock_::TimePoint t) {
    // Seconds since midnight split into fields; 36300 gives "10:05:00".
    const int s = clock_::SecondOfDayOf(t);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

// Only the exact "HH:MM" shape, with a colon at index 2, reaches MinutesOf; "9:30" gives -1 and is
// rejected as a bad --until.
int minuteOfDay(const std::string& text) {
    return text.size() == 5 && text[2] == ':' ? schedule::MinutesOf(text) : -1;
}

std::string parse(const std::vector<std::string>& args, Options& o) {
    // One run is the default anyway; once is kept only to refuse --once given together with
    // --until.
    bool once = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) { return 設定::NextValue(args, i, into); };
        std::string v;
        std::string error;
        if (ovatweb::CommonOption(args, i, o.service, o.timing, error)) {
            if (!error.empty()) return error;
        } else if (a == "--mode") {
            if (!value(v) || (v != "0" && v != "1" && v != "2" && v != "3" && v != "9"))
                return "--mode takes 0, 1, 2, 3 or 9";
            o.mode = v[0] - '0';
        } else if (a == "--once") {
            once = true;
        } else if (a == "--until") {
            if (!value(v) || (o.until = minuteOfDay(v)) < 0) return "--until takes a time HH:MM";
        } else if (a == "--clock") {
            // Unlike ovat-bet, an empty --clock or --speed value is refused here, before
            // OptionClock sees it.
            if (!value(o.clock) || o.clock.empty()) return "--clock takes a time HH:MM or HH:MM:SS";
        } else if (a == "--speed") {
            if (!value(o.speed) || o.speed.empty())
                return "--speed takes a number from 0.1 to 3600";
        } else {
            return ovatweb::UnknownOption(a, "scripts/set-account 1");
        }
    }
    // With neither flag, until stays -1, which means one run.
    if (once && o.until >= 0) return "give --once or --until, not both";
    // A timed collection runs only in mode 0 or 3, as the usage text states.
    if (o.until >= 0 && o.mode != collector::kModeChecked && o.mode != collector::kModePaddock)
        return "timed collection (--until) runs in mode 0 or 3";
    return "";
}

// Any mode not listed, including 9, falls to the default label.
const char* modeName(int mode) {
    switch (mode) {
        case collector::kModeChecked:
            return "the checked kinds";
        case collector::kModeNotFinal:
            return "odds not yet final";
        case collector::kModeCardResult:
            return "race cards and results";
        case collector::kModePaddock:
            return "the paddock table";
        default:
            return "the races due now";
    }
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string kindName(int kind) {
    // The payout kind has its own label; every other kind takes KindLabel.
    if (kind == collector::kPayoutKind) return collector::kPayoutList;
    return std::string(collector::KindLabel(kind));
}

// "大井 02R 単勝複勝", "大井 払戻一覧": one mark of a run.
std::string markName(const schedule::MeetingSchedule& meetings, int meeting, int race, int kind) {
    // Meeting numbers are one-based. An out-of-range meeting gives an empty venue, and race 0 puts
    // a space in place of the race label.
    std::string where =
        meeting >= 1 && meeting <= meetings.Count() ? meetings.At(meeting).venue : std::string();
    where += race > 0 ? collector::RaceLabel(race) : std::string(" ");
    return where + kindName(kind);
}

void printReport(std::ostream& out, const collector::RunReport& r,
                 const schedule::MeetingSchedule& meetings) {
    out << "run in mode " << r.mode << " ended: ";
    // A run that never started has only its problem to show.
    if (!r.started) {
        out << "not started: " << r.problem << "\n";
        return;
    }
    // A run that did not sign in prints its problem in place of the mark counts.
    if (!r.signedIn) out << "not signed in";
    if (!r.signedIn && !r.problem.empty()) out << " (" << r.problem << ")";
    if (r.signedIn)
        out << r.marks << " marks, " << r.saved << " files saved, " << r.notSaved << " not saved";
    if (r.signedInAgain) out << "; the session ended and was signed in again";
    if (r.byHttp) out << "; pages read by plain HTTP";
    if (!r.refetched.empty())
        out << ", " << r.refetched.size() << " refused and fetched again in the browser";
    if (r.keptPages > 0) out << "; " << r.keptPages << " refused pages kept";
    if (r.leftoversRemoved > 0)
        out << "; " << r.leftoversRemoved << " files left beside by an interrupted write removed";
    const double s = seconds(r.elapsed);
    out << "; " << r.pages << " pages in " << fixed(s, 1) << " s";
    // The rate is printed only when both seconds and pages are above zero, so it never divides by
    // zero.
    if (s > 0 && r.pages > 0) out << " (" << fixed(r.pages / s, 1) << " pages/s)";
    if (r.stopped) out << "; stopped";
    if (!r.error.empty()) out << "; " << r.error << " at " << r.lastProgress;
    out << "\n";
    // Each unsaved mark is listed with its reason under the summary line.
    if (r.unsaved.empty()) return;
    out << "not saved (" << r.unsaved.size() << "):\n";
    for (const collector::RunReport::Unsaved& u : r.unsaved)
        out << "  " << markName(meetings, u.meeting, u.race, u.kind) << ": " << u.reason << "\n";
}

// Per reader kind: page sets read, and their time in the browser and in our
// parsing, reading and writing.
void printKindTiming(std::ostream& out, const collector::RunReport& r) {
    out << "per kind (browser = loads, waits, pages handed over; ours = parsing, reading, "
           "writing):\n";
    // Kinds 1 up to the payout kind; byKind is indexed by kind number, so index 0 is not printed
    // here.
    for (int k = 1; k <= collector::kPayoutKind; ++k) {
        const collector::KindTime& t = r.byKind[static_cast<size_t>(k)];
        if (t.reads == 0) continue;
        // Milliseconds per read: seconds times 1000, divided by reads, which the check above keeps
        // above zero.
        const double browser = seconds(t.browser) * 1000 / t.reads;
        const double ours = seconds(t.ours) * 1000 / t.reads;
        // The percentage is our share of the total; browser 80 ms and ours 20 ms print "20.0%".
        out << "  " << kindName(k) << ": " << t.reads << " reads, per read browser "
            << fixed(browser, 1) << " ms, ours " << fixed(ours, 1) << " ms ("
            << fixed(browser + ours > 0 ? 100 * ours / (browser + ours) : 0, 1) << "%)\n";
    }
}

// Status panel texts, the countdown to the next run once a minute.
class StatusLines {
  public:
    explicit StatusLines(std::ostream& out) : out_(out) {}
    // Prints a panel text only when it differs from the last one kept in that panel's slot. Panel
    // 4 has slot 1, and all other panels share slot 0, with the panel number put in front of the
    // key. A text with the countdown prefix is compared only up to " 分", so updates that differ
    // after that marker print once.
    void Show(int panel, const std::string& text) {
        if (text.empty()) return;
        std::string key = std::to_string(panel) + text;
        if (text.rfind("次回取得", 0) == 0) key = key.substr(0, key.find(" 分"));
        if (key == last_[panel == 4]) return;
        last_[panel == 4] = key;
        out_ << "status panel " << panel << ": " << text << "\n";
    }

  private:
    std::ostream& out_;
    // Index 1 holds panel 4's last key and index 0 holds the others'.
    std::string last_[2];
};

}  // namespace

const char* Usage() {
    return kUsage;
}

// Must be called before Run to apply to it, since Run reads attemptLimit when it builds the
// driver.
void SetAttemptLimit(std::chrono::milliseconds limit) {
    attemptLimit = limit;
}

// Applied to the acquisition's odds-page timing when Run builds it.
void SetOddsPageWait(std::chrono::milliseconds limit) {
    oddsPageWait = limit;
}

// Stops the collection under way at its next page through the loop's stop flag; before or after
// Run it is a no-op.
void RequestStop() {
    if (activeLoop != nullptr) activeLoop->Stop();
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    Options o;
    if (std::string problem = parse(args, o); !problem.empty()) {
        err << "ovat-collect: " << problem << "\n" << kUsage;
        return 2;
    }
    // The time of day runs on from the one given, at the speed given.
    const clock_::OptionClock clock(o.clock, o.speed);
    if (!clock.Problem().empty()) {
        err << "ovat-collect: " << clock.Problem() << "\n" << kUsage;
        return 2;
    }
    // Looked up from all the arguments, because this tool has no command word.
    const std::string home = 設定::ProgramFolder(args);
    const std::string ini = 設定::TessaroIniPath(home);
    if (::access(ini.c_str(), R_OK) != 0) {
        err << "ovat-collect: no settings file " << ini
            << ": store account 1 with scripts/set-account 1 and set OdzDir in [Dir Directory] "
               "(give the folder with --home DIR or OVAT_HOME)\n";
        return 2;
    }
    // Removes leftovers from interrupted writes before the settings are loaded, and names each one
    // removed.
    for (const std::string& left : records::RemoveLeftTemporaries(home))
        out << "note: removed " << left << ", left by an interrupted write\n";
    設定::QuorinSettings settings;
    for (const std::string& note : 設定::Settings_Load(settings, home))
        out << "note: " << note << "\n";
    // No window: progress goes to the output, the browser stays hidden.
    settings.WebBrowser = 1;
    settings.WindowState = 0;
    // Only account 1 is used for collecting, and all three of its values are required.
    if (settings.InetId.empty() || settings.PatId.empty() || settings.PatNumber.empty()) {
        err << "ovat-collect: account 1 in " << ini
            << " lacks its user ID, subscriber number or PIN: store it with scripts/set-account "
               "1\n";
        return 2;
    }
    if (settings.OdzDir.empty()) {
        err << "ovat-collect: no odds folder: set OdzDir in [Dir Directory] of " << ini
            << " (フォルダを設定してください)\n";
        return 2;
    }
    // Creates the odds folder when it is missing. If it is still missing afterwards, Run ends with
    // exit code 2.
    if (!Directory作成::IsFolder(settings.OdzDir)) {
        Directory作成::MakeFolderTree(settings.OdzDir);
        if (!Directory作成::IsFolder(settings.OdzDir)) {
            err << "ovat-collect: the odds folder " << settings.OdzDir << " cannot be made\n";
            return 2;
        }
        out << "odds folder " << settings.OdzDir << " made\n";
    }
    const collector::KindSet checked = collector::CheckedKinds(settings);
    std::string kinds;
    // The payout kind is taken from settings.Kinds[9] rather than from the checked set; the other
    // kinds are taken from the checked set.
    for (int k = 1; k <= collector::kPayoutKind; ++k)
        if (k == collector::kPayoutKind ? settings.Kinds[9] == 1 : checked[static_cast<size_t>(k)])
            kinds += " " + kindName(k);
    // For timed runs only: mode 0 with no kind checked, or neither an interval nor a lead time,
    // would collect nothing, so both are refused with exit code 2.
    if (o.until >= 0) {
        if (o.mode == collector::kModeChecked && kinds.empty()) {
            err << "ovat-collect: no kind is checked in Quorin.ini "
                   "(ひとつ以上チェックしてください)\n";
            return 2;
        }
        if (settings.OdzTime <= 0 && settings.OdzStart <= 0) {
            err << "ovat-collect: Quorin.ini sets neither an interval (OdzTime) nor a lead time "
                   "before post (OdzStart): timed collection would collect nothing\n";
            return 2;
        }
    }

    std::unique_ptr<web::PageDriver> driver = web::MakePageDriver(web::Program::kQuorin);
    if (!o.service.empty()) {
        const web::AddressCheck check = driver->Service().SetEntryUrl(o.service);
        if (!check.ok) {
            err << "ovat-collect: " << check.message << "\n";
            return 2;
        }
    }
    // The limit from SetAttemptLimit replaces the driver's attempt timing only when it was set.
    if (attemptLimit) driver->Timing().attempt = *attemptLimit;
    // Each refused request is reported on err as it happens, separately from the run report.
    driver->onRefused = [&err](const std::string& text) {
        err << "ovat-collect: request refused: " << text << "\n";
    };
    out << "service " << driver->EntryUrl() << ", program folder " << home << ", odds folder "
        << settings.OdzDir << "\n";
    // The kinds listed here are the ones the kinds string gathered, which includes the payout kind
    // when it is switched on.
    out << "collecting:" << (kinds.empty() ? std::string(" nothing checked in Quorin.ini") : kinds)
        << (settings.OdzSave ? " (newest odds only)" : "") << "\n";

    std::vector<std::string> skipped;
    // Lines skipped while loading the venue table are shown as notes and do not stop the run.
    const schedule::VenueTable venues =
        schedule::VenueTable::Load(設定::ProgramFile(home, schedule::kOvatbaba), skipped);
    for (const std::string& note : skipped) out << "note: " << note << "\n";

    StatusLines status(out);
    schedule::MeetingSchedule meetings;
    ログイン::Hooks loginHooks;
    loginHooks.status = [&status](int panel, const std::string& text) { status.Show(panel, text); };
    loginHooks.hideBrowser = [] { return true; };
    ログイン::Client client(*driver, home, meetings, loginHooks);

    // The window's timer logic: it owns the stop flag that the runs test,
    // the ticks below stand in for the window's one-second timer.
    const std::string ovatinfo = 設定::ProgramFile(home, schedule::kOvatinfo);
    // A count rather than a flag, so loop.busy stays true while collect or a meeting reread is
    // under way, even when one runs inside the other.
    int busy = 0;
    std::function<void(int)> collect;
    collector::MainLoop::Host loopHost;
    loopHost.panel3 = [&status](const std::string& text) { status.Show(3, text); };
    loopHost.panel4 = [&status](const std::string& text) { status.Show(4, text); };
    // There is no window timer to stop, so this does nothing.
    loopHost.stopTimer = [] {};
    loopHost.collect = [&collect, &busy](int mode) {
        ++busy;
        collect(mode);
        --busy;
    };
    // Signs in with account 1's values to read the meetings again, then unloads the page.
    loopHost.rereadMeetings = [&] {
        ++busy;
        client.Login_Open(0, 0, {settings.InetId, settings.PatId, settings.PatNumber, ""});
        driver->Page_Unload();
        --busy;
    };
    loopHost.busy = [&busy] { return busy > 0; };
    // Compares the schedule file's write date with the date of the program clock's now.
    loopHost.scheduleWrittenToday = [&ovatinfo](clock_::TimePoint now) {
        return collector::WrittenOn(ovatinfo, clock_::Yyyymmdd(now));
    };
    collector::MainLoop loop(std::move(loopHost));
    // From here on, RequestStop reaches this loop.
    activeLoop = &loop;
    collector::PaddockTable paddock;
    collector::RunHooks hooks;
    hooks.setPanel3 = [&out](const std::string& text) {
        if (!text.empty()) out << "  " << text << "\n";
    };
    // Rebuilds the paddock table for each run, sized by the meetings loaded at that moment.
    hooks.choose = [&](collector::Choices& c) {
        paddock.Rebuild(meetings.Count(), checked, true);
        c.paddock = &paddock;
    };
    hooks.fetched = [&out, &meetings](const collector::FetchEvent& e) {
        if (e.result.Saved())
            out << "  saved " << e.result.file << "\n";
        else
            out << "  not saved (" << markName(meetings, e.meeting, e.race, e.kind)
                << "): " << e.result.Text() << "\n";
    };
    // Shares the loop's stop flag, so RequestStop also stops the single run that --until does not
    // use.
    collector::Acquisition run(*driver, client, settings, venues, loop.StopFlag(), hooks);
    if (oddsPageWait) run.Timing().oddsPage = *oddsPageWait;

    collector::RunReport total;
    bool failed = false;
    int unsaved = 0;  // marks not saved, other than those a stop left
    // Assigned after loopHost captured it by reference, so the loop's collect calls this body.
    collect = [&](int mode) {
        out << "run in mode " << mode << " (" << modeName(mode) << ") at "
            << clockText(clock_::Now()) << "\n";
        const collector::RunReport r = run.Run(mode);
        printReport(out, r, meetings);
        // A stop asked for is no failure, nor are the marks it left.
        if ((!r.signedIn && !r.stopped) || !r.error.empty()) {
            failed = true;
            if (!r.problem.empty()) err << "ovat-collect: " << r.problem << "\n";
            if (!r.error.empty()) err << "ovat-collect: " << r.error << "\n";
        }
        int lost = 0;
        // Marks marked byStop are left out, so only marks lost for other reasons count towards
        // exit code 3.
        for (const collector::RunReport::Unsaved& u : r.unsaved) lost += u.byStop ? 0 : 1;
        if (lost > 0) {
            unsaved += lost;
            err << "ovat-collect: " << lost << " of " << r.marks
                << " marks of the run were not saved (listed in the output)\n";
        }
        // The totals add up every run's counts and times, which the timed summary and --timing
        // print.
        total.pages += r.pages;
        total.marks += r.marks;
        total.saved += r.saved;
        total.notSaved += r.notSaved;
        total.elapsed += r.elapsed;
        for (size_t k = 0; k < total.byKind.size(); ++k) {
            total.byKind[k].reads += r.byKind[k].reads;
            total.byKind[k].browser += r.byKind[k].browser;
            total.byKind[k].ours += r.byKind[k].ours;
        }
    };

    // One run in the chosen mode, called directly rather than through the loop's timer.
    if (o.until < 0) {
        collect(o.mode);
    } else {
        // The schedule as the window has it at its start.
        std::vector<std::string> notes;
        // A timed collection starts from the schedule file as it is on disk; notes from the load
        // are not printed.
        meetings.Load(ovatinfo, {schedule::Program::Quorin, settings.OdzDir}, notes);
        const clock_::TimePoint now = clock_::Now();
        const std::string hhmm = clock_::Hhmm(now);
        loop.meetings = &meetings;
        loop.odzTime = settings.OdzTime;
        loop.odzStart = settings.OdzStart;
        // Hhmm gives four digits, so "0930" becomes hour 9 and minute 30 as the loop's start time.
        loop.startTime = {std::stoi(hhmm.substr(0, 2)), std::stoi(hhmm.substr(2, 2))};
        loop.endTime = {o.until / 60, o.until % 60};
        // The interval printed is five times OdzTime; for example, OdzTime 2 prints "a run every
        // 10 minutes".
        out << "timed collection until " << collector::LeadTimeText(o.until) << " in mode "
            << o.mode << ": a run every " << 5 * settings.OdzTime << " minutes"
            << (settings.OdzStart > 0
                    ? ", each race " + std::to_string(settings.OdzStart) + " minutes before post"
                    : std::string())
            << "\n";
        // RunTimer returns at the end time or after a stop.
        loop.Start(o.mode, now);
        loop.RunTimer();
    }
    // Cleared before the loop goes out of scope, so a later RequestStop cannot reach a destroyed
    // loop.
    activeLoop = nullptr;

    // Totals are printed only for a timed collection; a single run's report already holds its own.
    if (o.until >= 0) {
        out << "all runs: " << total.marks << " marks, " << total.saved << " files saved, "
            << total.notSaved << " not saved, " << total.pages << " pages in "
            << fixed(seconds(total.elapsed), 1) << " s\n";
    }
    if (o.timing) {
        printKindTiming(out, total);
        ovatweb::PrintTiming(out, std::chrono::steady_clock::now() - started, driver->Stats());
    }
    // A failed run (1) wins over unsaved marks (3).
    if (failed) return 1;
    return unsaved > 0 ? 3 : 0;
}

}  // namespace ovatcollect
