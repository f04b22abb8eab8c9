/*
 * Drives the headless sign-in and meeting reading. Run parses the command line, finds the program
 * folder and its settings file, and takes the account's sign-in values from the Tessaro or
 * collector settings. It then builds the program's page driver and a sign-in client, and signs in.
 * For meetings it reuses the meeting information the sign-in wrote, else reads it from the top
 * menu, then prints the schedule. The two test hooks store overrides in file-level optionals, and
 * Run applies them to the driver and the client only when they are set.
 */
#include "tools/ovat-web/ovat_web.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "shared/race/text.h"
#include "shared/records/bank_file.h"
#include "shared/records/record_file.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/command_line.h"
#include "shared/settings/home.h"
#include "shared/settings/quorin_settings.h"
#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "tools/ovat-web/read_page.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/signin/login.h"

namespace ovatweb {
namespace {

// Set only by SetAttemptLimit; while it is empty, Run leaves the driver's own attempt deadline
// alone.
std::optional<std::chrono::milliseconds> attemptLimit;
// Set only by SetSettleMs; while it is empty, the client keeps its own settle time.
std::optional<long> settleMs;

constexpr const char* kUsageCommands =
    "usage: ovat-web signin   --service URL [--account N] [--program tessaro|quorin]\n"
    "                         [--home DIR] [--timing]\n"
    "         signs in with account N (1-3, default 1) of Tessaro.ini in the program\n"
    "         folder; the navigator's sign-in also writes Ovatinfo.txt and the\n"
    "         account's balance file\n"
    "       ovat-web meetings --service URL [--account N] [--program tessaro|quorin]\n"
    "                         [--home DIR] [--timing]\n"
    "         signs in, reads the meeting information into Ovatinfo.txt and prints\n"
    "         the meetings and races\n";
constexpr const char* kUsageFolder =
    "The program folder is --home DIR, else $OVAT_HOME, else the folder of ovat-web.\n"
    "(Installed, $XDG_DATA_HOME/ovat-navigator/ stands for the folder of ovat-web.)\n"
    "Store an account there first: scripts/set-account N (values from standard input).\n";

// account is zero-based: --account 2 stores 1, and every printed message adds one back.
struct Options {
    std::string command, service;
    int account = 0;  // 0..2
    web::Program program = web::Program::kTessaro;
    bool timing = false;
};

// Parses the options; "" or what is wrong.
std::string parse(const std::vector<std::string>& args, Options& o) {
    // args[0] is the command word; the options follow it.
    if (args.empty()) return "no command given";
    o.command = args[0];
    if (o.command != "signin" && o.command != "meetings")
        return "unknown command \"" + o.command + "\"";
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) { return 設定::NextValue(args, i, into); };
        std::string v;
        std::string error;
        // Common options are tried first. They can set error while still returning true, so a
        // missing value stops parsing right here.
        if (CommonOption(args, i, o.service, o.timing, error)) {
            if (!error.empty()) return error;
        } else if (a == "--account") {
            // Exactly one digit from 1 to 3 is taken: "3" gives account index 2, while "03" or "4"
            // are refused.
            if (!value(v) || v.size() != 1 || v[0] < '1' || v[0] > '3')
                return "--account takes 1, 2 or 3";
            o.account = v[0] - '1';
        } else if (a == "--program") {
            if (!value(v) || (v != "tessaro" && v != "quorin"))
                return "--program takes tessaro or quorin";
            o.program = v == "quorin" ? web::Program::kQuorin : web::Program::kTessaro;
        } else {
            return UnknownOption(a, "scripts/set-account");
        }
    }
    // Checked after the loop, so the order of --program and --account on the command line does not
    // matter.
    if (o.program == web::Program::kQuorin && o.account != 0)
        return "the collector signs in with account 1 only";
    return "";
}

void printSchedule(std::ostream& out, const schedule::MeetingSchedule& s) {
    // Meetings are numbered from 1, so the loop runs from 1 to Count().
    if (s.Count() == 0) out << "no meetings\n";
    for (int i = 1; i <= s.Count(); ++i) {
        const schedule::Meeting& m = s.At(i);
        int races = 0;
        // Race slots are indexed 1 to 12 and slot 0 is never read; only slots whose race exists
        // are counted.
        for (int r = 1; r <= 12; ++r) races += m.races[static_cast<size_t>(r)].Exists() ? 1 : 0;
        out << "meeting " << m.serial << ": " << m.venue << " " << m.dateSlash << " (day group "
            << m.dayGroup << ", round " << m.round << " day " << m.dayOfMeeting << ", as of "
            << m.timeStamp << "), " << races << " races\n";
        for (int r = 1; r <= 12; ++r) {
            const schedule::ScheduleRace& race = m.races[static_cast<size_t>(r)];
            if (!race.Exists()) continue;
            // Race numbers are padded to width 3 so the columns line up.
            out << "  " << sjis::padLeft(race.number, 3) << " " << race.postTime << " "
                << std::string(sjis::trim(race.name)) << " [" << race.saleStatus << "]\n";
        }
    }
}

void printBalance(std::ostream& out, const std::string& home, int account) {
    records::OvatBank bank;
    // Nothing is printed when the account's balance file cannot be read.
    if (!bank.Pat_Bank(account, home)) return;
    out << "balance of account " << account + 1 << " (" << records::BankFileName(account)
        << "): bank deposit " << bank.Bank() << ", bought today " << bank.Buy()
        << ", paid back today " << bank.Pay() << ", purchase limit " << bank.Max()
        << ", bets left " << bank.Bet() << "\n";
}

}  // namespace

namespace {

// Converts a driver duration to fractional milliseconds, so parts below a millisecond are kept.
double ms(web::DriverStats::Duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Formats with one decimal place, as every figure of the timing report uses.
std::string fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

void PrintTiming(std::ostream& out, web::DriverStats::Duration total,
                 const web::DriverStats& s) {
    // Page loads and snapshot reads count as browser time, document parsing and page readers as
    // ours, and settle waits as fixed waits.
    const double browser = ms(s.loading) + ms(s.snapshot);
    const double ours = ms(s.parsing) + ms(s.reading);
    const double waits = ms(s.settling);
    const double all = ms(total);
    // The remainder of the total: a total of 5000 ms with 2000 browser, 600 ours and 1000 waits
    // leaves 1400 ms other, shown as 28.0%.
    const double other = all - browser - ours - waits;
    // A zero total shows every share as "-" instead of dividing by zero.
    auto share = [&](double part) { return all > 0 ? fixed1(100.0 * part / all) + "%" : "-"; };
    out << "timing: total " << fixed1(all) << " ms\n"
        << "  browser      " << fixed1(browser) << " ms (" << share(browser) << "): page loads "
        << fixed1(ms(s.loading)) << " ms in " << s.loads << " loads, handing pages over "
        << fixed1(ms(s.snapshot)) << " ms in " << s.snapshots << " reads\n"
        << "  our parsing  " << fixed1(ours) << " ms (" << share(ours) << "): documents "
        << fixed1(ms(s.parsing)) << " ms, page readers " << fixed1(ms(s.reading)) << " ms\n"
        << "  fixed waits  " << fixed1(waits) << " ms (" << share(waits)
        << ") after pages arrived\n"
        << "  other        " << fixed1(other) << " ms (" << share(other)
        << "): browser start, windows, files\n";
}

void SetAttemptLimit(std::chrono::milliseconds limit) {
    attemptLimit = limit;
}

void SetSettleMs(long ms) {
    settleMs = ms;
}

const char* Usage() {
    static const std::string usage = std::string(kUsageCommands) + kReadPageUsage + kUsageFolder;
    return usage.c_str();
}

// Exit code 2 means a bad command line, a missing settings file, missing sign-in values or a
// refused entry address. Exit code 1 means a failed sign-in or meeting information that was not
// read. Otherwise the code is 0.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // read-page is handed over before parse, because parse knows only signin and meetings.
    if (!args.empty() && args[0] == "read-page")
        return ReadPage({args.begin() + 1, args.end()}, out, err);
    // Taken before parsing so that the --timing total covers the whole command.
    const auto started = std::chrono::steady_clock::now();
    Options o;
    if (std::string problem = parse(args, o); !problem.empty()) {
        err << "ovat-web: " << problem << "\n" << Usage();
        return 2;
    }
    // The program folder lookup gets the options without the command word and reads --home from
    // them.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string home = 設定::ProgramFolder(rest);
    const std::string ini = 設定::TessaroIniPath(home);
    // The settings file must exist and be readable before anything else is done.
    if (::access(ini.c_str(), R_OK) != 0) {
        err << "ovat-web: no settings file " << ini
            << ": store an account with scripts/set-account N (give the folder with --home DIR "
               "or OVAT_HOME)\n";
        return 2;
    }

    // Files left by interrupted writes are removed, and each one reported, before the sign-in can
    // write into the folder.
    for (const std::string& left : records::RemoveLeftTemporaries(home))
        out << "note: removed " << left << ", left by an interrupted write\n";
    // Kept as a local for the rest of Run; any text it hands over is printed as a note.
    const records::ScopedModeNotice tightened(
        [&out](const std::string& text) { out << "note: " << text << "\n"; });
    ログイン::Values values;
    std::string oddsFolder;
    if (o.program == web::Program::kTessaro) {
        設定::Settings s;
        設定::Settings_Load(s, home, 設定::kVersion);
        // parse keeps account within 0..2, so the index stays inside the stored accounts.
        values = s.Accounts[static_cast<size_t>(o.account)];
        oddsFolder = s.OdzDir;
    } else {
        // The collector's settings carry a single set of sign-in values, which matches parse
        // allowing only account 1 with quorin.
        設定::QuorinSettings q;
        設定::Settings_Load(q, home);
        values.InetId = q.InetId;
        values.PatId = q.PatId;
        values.PatNumber = q.PatNumber;
        oddsFolder = q.OdzDir;
    }
    // If any of the three values is missing, Run stops here with exit code 2 before a browser page
    // is loaded.
    if (values.InetId.empty() || values.PatId.empty() || values.PatNumber.empty()) {
        err << "ovat-web: account " << o.account + 1 << " in " << ini
            << " lacks its user ID, subscriber number or PIN: store it with scripts/set-account "
            << o.account + 1 << "\n";
        return 2;
    }

    std::unique_ptr<web::PageDriver> driver = web::MakePageDriver(o.program);
    // Without --service the driver keeps its own entry address. A given address is checked, and a
    // refused one ends the run with exit code 2.
    if (!o.service.empty()) {
        web::AddressCheck check = driver->Service().SetEntryUrl(o.service);
        if (!check.ok) {
            err << "ovat-web: " << check.message << "\n";
            return 2;
        }
    }
    if (attemptLimit) driver->Timing().attempt = *attemptLimit;
    // Refusals the service reports go to the error stream but do not by themselves end the run.
    driver->onRefused = [&err](const std::string& text) {
        err << "ovat-web: request refused: " << text << "\n";
    };
    out << "service " << driver->EntryUrl() << ", program folder " << home << "\n";

    schedule::MeetingSchedule meetings;
    ログイン::Hooks hooks;
    // Empty status texts are skipped.
    hooks.status = [&out](int panel, const std::string& text) {
        if (!text.empty()) out << "status panel " << panel << ": " << text << "\n";
    };
    // Always answers true, so the client keeps its browser hidden.
    hooks.hideBrowser = [] { return true; };
    // meetings is handed to the client here, and printSchedule prints it later.
    ログイン::Client client(*driver, home, meetings, hooks);
    if (settleMs) client.settleMs = *settleMs;
    // The client's meeting information loader gets the odds folder from the settings just read.
    client.Info().loadOptions.oddsFolder = oddsFolder;

    auto printReport = [&](const ログイン::Report& r) {
        for (const std::string& step : r.steps) out << "  " << step << "\n";
    };

    // The Tessaro program signs in with Login_Auto; the collector signs in with Login_Open,
    // passing 0 as its first argument.
    const bool signedIn = o.program == web::Program::kTessaro
                              ? client.Login_Auto(o.account, values)
                              : client.Login_Open(0, o.account, values);
    out << "sign-in with account " << o.account + 1 << ":\n";
    // The report's steps are printed whether or not the sign-in succeeded, followed by any meeting
    // information notes.
    printReport(client.LastReport());
    for (const std::string& p : client.LastMeetingInfo().problems) out << "  note: " << p << "\n";
    if (!signedIn) {
        err << "ovat-web: sign-in failed: " << client.LastReport().problem << "\n";
        // Timing is printed on failure too, so a slow failed sign-in can still be measured.
        if (o.timing)
            PrintTiming(out, std::chrono::steady_clock::now() - started, driver->Stats());
        return 1;
    }
    out << "signed in\n";

    int code = 0;
    // Only the Tessaro program keeps a balance file for each account.
    if (o.program == web::Program::kTessaro) printBalance(out, home, o.account);
    if (o.command == "meetings") {
        web::KaisaiResult info = client.LastMeetingInfo();
        // The meeting information is read again only when the sign-in did not already write it.
        if (!info.written) {
            // The top menu is the meeting overview: read it from there.
            info = client.Info().Get_KAISAI();
            for (const std::string& p : info.problems) out << "  note: " << p << "\n";
        }
        // If it is still unwritten after the second reading, the exit code is 1 and the first
        // problem is given as the reason.
        if (!info.written) {
            err << "ovat-web: the meeting information was not read"
                << (info.problems.empty() ? "" : ": " + info.problems.front()) << "\n";
            code = 1;
        } else {
            out << info.meetings << " meetings, " << info.lines << " races written to "
                << client.Info().FilePath() << "\n";
            printSchedule(out, meetings);
        }
    }
    if (o.timing) PrintTiming(out, std::chrono::steady_clock::now() - started, driver->Stats());
    return code;
}

void FlushEachLine() {
    // std::cout writes through C's stdout (synchronised with stdio).
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

bool CommonOption(const std::vector<std::string>& args, size_t& i, std::string& service,
                  bool& timing, std::string& error) {
    // Returns true for a recognised option even when its value is missing; error then carries the
    // message and i is not moved.
    const std::string& a = args[i];
    auto value = [&](std::string& into, const char* missing) {
        if (i + 1 >= args.size()) {
            error = missing;
            return;
        }
        into = args[++i];
    };
    // The --home value is taken only so that i moves past it; the program folder lookup reads the
    // folder itself.
    std::string folder;
    if (a == "--service") {
        value(service, "--service needs the entry address");
    } else if (a == "--home") {
        value(folder, "--home needs a folder");
    } else if (a == "--timing") {
        timing = true;
    } else if (a.rfind("--home=", 0) != 0) {
        return false;
    }
    return true;
}

std::string UnknownOption(const std::string& option, const std::string& setAccount) {
    return "unknown option \"" + option +
           "\" (sign-in values are never given on the command line: store them with " +
           setAccount + ")";
}

}  // namespace ovatweb
