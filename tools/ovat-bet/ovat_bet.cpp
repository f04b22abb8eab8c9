/*
 * Parses a command line, checks the settings file and the chosen account, then does one of five
 * commands through a sign-in client that drives a browser page. The commands are: send enters a
 * bet file's rows once; run hands the day to automation::BetRun; balance reads the balance;
 * deposit and settle order a net-bank transfer. The order of checks matters. Parsing comes first,
 * then the option clock, the settings and the account, then the bet file, and only then the page
 * driver and sign-in. So a bad command line, setting or file ends with code 2 before the service
 * is touched. A refusal or failure by the service gives code 1, and --timing appends the measured
 * times.
 */
#include "tools/ovat-bet/ovat_bet.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/log_pnl.h"
#include "navigator/accounting/net_bank.h"
#include "navigator/automation/bet_run.h"
#include "navigator/automation/kaime_send.h"
#include "navigator/automation/scheduler.h"
#include "navigator/automation/scheduler_services.h"
#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_file.h"
#include "navigator/main/main_commands.h"
#include "navigator/main/startup.h"
#include "shared/race/clock.h"
#include "shared/race/clock_speed.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/command_line.h"
#include "shared/settings/home.h"
#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "shared/settings/wait.h"
#include "tools/ovat-web/ovat_web.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/signin/login.h"

namespace ovatbet {
namespace {

// Printed after every command-line error and for --help. It lists the modes and options each
// command accepts, so it has to change together with parse.
constexpr const char* kUsage =
    "usage: ovat-bet send FILE.bet [--service URL] [--mode 0|1|3|9] [--account N] [--home DIR]\n"
    "                              [--timing]\n"
    "         enters the rows of the bet file that are to be sent, once, on the service's\n"
    "         vote entry page; mode 3 (the default) votes them, 0 and 9 only enter them,\n"
    "         1 goes up to the confirmation; prints every row with its mark and receipt\n"
    "       ovat-bet run [FILE.bet] [--watch] [--mode 2|3|9] [--until HH:MM] [--service URL]\n"
    "                    [--account N] [--home DIR] [--clock HH:MM[:SS]] [--speed X]\n"
    "         the automatic sending: each row goes by itself its lead time (BetTime) before\n"
    "         post, results and profit and loss are worked out as races end, the loss and\n"
    "         profit rules hold or stop; prints each tick that does something. Mode 3 (the\n"
    "         default) votes each batch, 2 votes at once, 9 enters without voting. --watch\n"
    "         reads the bet folder's newest file whenever one is written. Ends at --until\n"
    "         or the end of the betting day. --clock and --speed play the day from that\n"
    "         time at that many seconds a second (a stand-in service set alike)\n"
    "       ovat-bet balance [--service URL] [--account N] [--home DIR]\n"
    "         signs in, reads the account's balance and prints it\n"
    "       ovat-bet deposit YEN [--service URL] [--account N] [--home DIR]\n"
    "         instructs a deposit of YEN (100 or more) from the net bank\n"
    "       ovat-bet settle [--service URL] [--account N] [--home DIR]\n"
    "         instructs the settlement of the purchase limit back to the net bank\n"
    "Account N is 1, 2 or 3 (default 1) of Tessaro.ini in the program folder (--home DIR,\n"
    "else $OVAT_HOME, else the folder of ovat-bet); store it with scripts/set-account N.\n"
    "(Installed, $XDG_DATA_HOME/ovat-navigator/ stands for the folder of ovat-bet.)\n"
    "A vote is written to the vote journal before it is posted: after a crash the next run\n"
    "reads the service's receipts first, so nothing is bought twice or left out of the log.\n";

// Filled by parse. Fields that belong to one command keep their defaults under the others; for
// example, watch and until are only set for run.
struct Options {
    std::string command, file, amount, service;
    // Stays at this default until --mode overrides it: send accepts 0, 1, 3 or 9, and run accepts
    // 2, 3 or 9.
    int mode = automation::kModeBulk;
    // Zero-based index into settings.Accounts: "--account 2" stores 1. Every message adds 1 back
    // before printing.
    int account = 0;  // 0..2
    bool timing = false;
    // run
    bool watch = false;
    // Seconds since midnight taken from --until; for example, "17:30" gives 63000. runDay adds it
    // to midnight of today's date.
    int until = -1;  // second of the day; -1: the end of the betting day
    // "--clock HH:MM[:SS]" and "--speed X" as given ("" when not).
    std::string clock, speed;
};

// Accepts one to nine decimal digits and nothing else, so the std::stol that follows always fits
// in a long and cannot throw. "", "1,000" and "1e3" are all rejected.
bool digits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Returns "" on success, or an error text that Run prints with the usage. The command word comes
// first, then the positional file or amount, then options in any order. An option that belongs to
// another command falls through to UnknownOption.
std::string parse(const std::vector<std::string>& args, Options& o) {
    if (args.empty()) return "no command given";
    o.command = args[0];
    if (o.command != "send" && o.command != "balance" && o.command != "deposit" &&
        o.command != "settle" && o.command != "run")
        return "unknown command \"" + o.command + "\"";
    size_t i = 1;
    // run's bet file is optional and is only taken when the next argument does not start with
    // "--". So "run --watch" leaves file empty.
    if (o.command == "run" && i < args.size() && args[i].rfind("--", 0) != 0) o.file = args[i++];
    if (o.command == "send" || o.command == "deposit") {
        if (i >= args.size() || args[i].rfind("--", 0) == 0)
            return o.command == "send" ? "send needs the bet file" : "deposit needs the amount in yen";
        (o.command == "send" ? o.file : o.amount) = args[i++];
        // "deposit 99" and "deposit 1,000" are both refused here; "deposit 100" passes.
        if (o.command == "deposit" && (!digits(o.amount) || std::stol(o.amount) < 100))
            return "a deposit is a whole number of 100 yen or more";
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reads the option's argument through 設定::NextValue; a false return is treated as a
        // missing value.
        auto value = [&](std::string& into) { return 設定::NextValue(args, i, into); };
        std::string v, error;
        // Options shared with the other tools are tried first. A true return means a[i] was
        // recognised, and a non-empty error means its value was bad.
        if (ovatweb::CommonOption(args, i, o.service, o.timing, error)) {
            if (!error.empty()) return error;
        } else if (a == "--account") {
            if (!value(v) || v.size() != 1 || v[0] < '1' || v[0] > '3')
                return "--account takes 1, 2 or 3";
            // Maps '1'..'3' to indexes 0..2; the check above has already limited v to one such
            // character.
            o.account = v[0] - '1';
        } else if (a == "--mode" && o.command == "send") {
            if (!value(v) || (v != "0" && v != "1" && v != "3" && v != "9"))
                return "--mode takes 0, 1, 3 or 9";
            // Every accepted value is one digit, so v[0] - '0' is the mode number itself.
            o.mode = v[0] - '0';
        } else if (a == "--mode" && o.command == "run") {
            if (!value(v) || (v != "2" && v != "3" && v != "9")) return "--mode takes 2, 3 or 9";
            o.mode = v[0] - '0';
        } else if (a == "--watch" && o.command == "run") {
            o.watch = true;
        } else if (a == "--until" && o.command == "run") {
            // Requires exactly five characters, so "9:30" and "09:30:00" are refused here. The
            // assignment inside the condition stores the result that is then tested against zero.
            if (!value(v) || v.size() != 5 || (o.until = clock_::SecondOfDay(v)) < 0)
                return "--until takes a time HH:MM";
        } else if (a == "--clock" && o.command == "run") {
            // --clock and --speed are kept as text; clock_::OptionClock in Run checks them and
            // reports any problem.
            if (!value(o.clock)) return "--clock takes a time HH:MM or HH:MM:SS";
        } else if (a == "--speed" && o.command == "run") {
            if (!value(o.speed)) return "--speed takes a number from 0.1 to 3600";
        } else {
            return ovatweb::UnknownOption(a, "scripts/set-account N");
        }
    }
    // With neither a file nor --watch, run would have nothing to read.
    if (o.command == "run" && o.file.empty() && !o.watch) return "run needs the bet file, or --watch";
    return "";
}

// Converts a steady-clock duration to fractional milliseconds for the timing lines.
double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One decimal place; for example, 12.345 prints as "12.3".
std::string fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// "row 3: ○ 大井 5R 馬複 3-12 500円 receipt 0001".
std::string rowLine(int n, const bets::BetRow& r, const std::string& receipt) {
    // Joins the non-empty Second and Third selections with "-". First "3", Second "12" and an
    // empty Third give "3-12".
    std::string selection = r[bets::First];
    for (int c : {bets::Second, bets::Third})
        if (!r[c].empty()) selection += "-" + r[c];
    // A row with no mark yet shows "(to send)" in place of the mark.
    const std::string mark = r[bets::Mark].empty() ? std::string("(to send)") : r[bets::Mark];
    return "row " + std::to_string(n) + ": " + mark + " " + r[bets::Venue] + " " + r[bets::Race] +
           "R " + r[bets::Type] + " " + selection + " " +
           bets::Grouped(bets::StakeOf(r[bets::Stake])) + "円" +
           (receipt.empty() ? std::string() : " receipt " + receipt);
}

// Prints per-row and per-vote averages. A part whose count is zero is skipped, which also keeps
// the division away from zero.
void printSendTiming(std::ostream& out, const automation::SendStats& s) {
    // Ours() is shown next to browser time and fixed waits, all divided by the same count.
    auto part = [&](const char* what, const automation::SendStats::Part& p, int count) {
        if (count == 0) return;
        out << "  per " << what << ": " << fixed(ms(p.total) / count) << " ms (browser "
            << fixed(ms(p.browser) / count) << " ms, fixed waits " << fixed(ms(p.waits) / count)
            << " ms, ours " << fixed(ms(p.Ours()) / count) << " ms) over " << count << "\n";
    };
    out << "submission timing:\n";
    part("entered row", s.entry, s.rowsEntered);
    part("vote", s.vote, s.votes);
}

// Written only by the SIGINT/SIGTERM handlers set in runDay and read once per clock second in
// nextSecond. volatile sig_atomic_t is the type a signal handler may write.
volatile std::sig_atomic_t stopAsked = 0;

// Loads the schedule, runs the automatic day through BetRun with this run's options, and then sums
// the day's bet log. It returns BetRun's exit code.
int runDay(const Options& o, navigator::TessaroData& data, ログイン::Client& client,
           web::PageDriver& driver, std::ostream& out) {
    navigator::LoadSchedule(data);
    // The account is set for this run in memory only; it is not written back to the settings file.
    data.settings.PatNumber = o.account;  // this run's account, not stored
    navigator::MainCommands commands(data, {});
    automation::BetRun run(commands, client, driver,
                           [&out](const std::string& line) { out << line << std::endl; });
    automation::BetRunOptions ro;
    ro.mode = o.mode;
    ro.betFile = o.file;
    ro.watch = o.watch;
    // Builds midnight of today from the Yyyymmdd text (year from characters 0-3, month from 4-5,
    // day from 6-7) and adds the --until seconds to it.
    if (o.until >= 0) {
        const std::string today = clock_::Yyyymmdd(clock_::Now());
        ro.until = clock_::MakeLocal(std::stoi(today.substr(0, 4)), std::stoi(today.substr(4, 2)),
                                     std::stoi(today.substr(6, 2)), 0, 0) +
                   std::chrono::seconds(o.until);
    }
    // A second of the programs' clock, which may run fast.
    const long secondMs = static_cast<long>(clock_::RealTime(std::chrono::seconds(1)).count());
    // BetRun's wait between ticks. It sleeps one second of the program clock, which is shorter in
    // real time when the clock runs fast. A pending signal then asks the run to stop at that tick
    // instead of ending the process.
    ro.nextSecond = [&run, secondMs] {
        WaitMs(secondMs);
        if (stopAsked) run.Stop();
    };
    // Cleared so that a stop requested during an earlier call does not end this run at its first
    // tick.
    stopAsked = 0;
    // The handlers only set the flag. The previous handlers are saved here and put back after Run,
    // so the caller's signal handling returns afterwards.
    auto previous = std::signal(SIGINT, [](int) { stopAsked = 1; });
    const auto previousTerm = std::signal(SIGTERM, [](int) { stopAsked = 1; });
    // Blocks until --until, the end of the betting day, or a stop.
    const automation::BetRunResult r = run.Run(ro);
    std::signal(SIGINT, previous);
    std::signal(SIGTERM, previousTerm);
    out << "submissions " << r.submissions << ", accepted " << r.accepted << ", refused "
        << r.refused << "\n";

    // The day's bet log against the payout lists saved so far.
    const std::string date = clock_::Yyyymmdd(clock_::Now());
    // The log of today's date, taken after the run has ended.
    const std::string log = accounting::LogPath(data.settings.LogDir, date);
    accounting::BetLog day(data.settings.LogDir, data.settings.OdzDir);
    // The access check comes first, so a missing log prints "no bet log of the day" without trying
    // to load it. A log that SonekiFile cannot read takes the same branch.
    if (::access(log.c_str(), R_OK) == 0 && day.SonekiFile(log, date)) {
        // Profit and loss is payout plus refund minus purchase. The sign is printed separately
        // from the grouped magnitude: purchase 3,000, payout 1,200 and refund 0 print "-1,800円".
        out << "day's bet log " << log << ": purchase " << bets::Grouped(day.Money()) << "円, payout "
            << bets::Grouped(day.Haito()) << "円, refund " << bets::Grouped(day.Henkan())
            << "円, profit and loss " << (day.Haito() + day.Henkan() - day.Money() < 0 ? "-" : "")
            << bets::Grouped(std::llabs(day.Haito() + day.Henkan() - day.Money())) << "円\n";
    } else {
        out << "no bet log of the day\n";
    }
    return r.exitCode;
}

}  // namespace

// Returns the same text that parse errors print.
const char* Usage() {
    return kUsage;
}

// Returns 0 when done, 1 on a service refusal or failure, and 2 on a bad command line, settings or
// bet file.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Start time of the whole command, used for the total printed under --timing.
    const auto started = std::chrono::steady_clock::now();
    Options o;
    // Every parse problem ends here with exit code 2 and the usage text.
    if (std::string problem = parse(args, o); !problem.empty()) {
        err << "ovat-bet: " << problem << "\n" << kUsage;
        return 2;
    }
    // The time of day runs on from the one given, at the speed given.
    const clock_::OptionClock clock(o.clock, o.speed);
    // The clock object lives until Run returns. Its Problem text reports a bad --clock or --speed
    // with the same exit code 2 as parse errors.
    if (!clock.Problem().empty()) {
        err << "ovat-bet: " << clock.Problem() << "\n" << kUsage;
        return 2;
    }
    // Drops the command word before the program folder is looked up from the remaining arguments.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    navigator::TessaroData data;
    data.programFolder = 設定::ProgramFolder(rest);
    // Makes a non-empty folder end in '/', which the folder shown in messages then also carries.
    if (!data.programFolder.empty() && data.programFolder.back() != '/') data.programFolder += '/';
    data.iniPath = 設定::TessaroIniPath(data.programFolder);
    // Checked before loading, so a missing settings file gives its own message and exit code 2.
    if (::access(data.iniPath.c_str(), R_OK) != 0) {
        err << "ovat-bet: no settings file " << data.iniPath
            << ": store an account with scripts/set-account N (give the folder with --home DIR "
               "or OVAT_HOME)\n";
        return 2;
    }
    設定::Settings_Load(data.settings, data.programFolder, 設定::kVersion);
    // The account selected by --account; it is the first account when the option is not given.
    const 設定::Account& values = data.settings.Accounts[static_cast<size_t>(o.account)];
    // Sign-in needs all three values, so a missing one stops the command before any page opens.
    if (values.InetId.empty() || values.PatId.empty() || values.PatNumber.empty()) {
        err << "ovat-bet: account " << o.account + 1 << " in " << data.iniPath
            << " lacks its user ID, subscriber number or PIN: store it with scripts/set-account "
            << o.account + 1 << "\n";
        return 2;
    }

    // The bet file first: nothing signs in for a file that gives no rows.
    bets::BetList list;
    // balance, deposit and settle read no file. run with --watch and no file also skips this and
    // reads files while it runs.
    if ((o.command == "send" || o.command == "run") && !o.file.empty()) {
        bets::ReadOptions read;
        // The two settings switches are passed to the reader as its options.
        read.uraTan2 = data.settings.UraTan2 != 0;
        read.uraTan3 = data.settings.UraTan3 != 0;
        const bets::KaimeYomi::Outcome loaded = bets::KaimeYomi(read).Pbet_Input(list, o.file, 0);
        // The reader's messages go to err even when rows were loaded.
        for (const std::string& m : loaded.Messages(o.file)) err << m << "\n";
        // An empty list stops with exit code 2 before the driver is made, so no sign-in happens
        // for it.
        if (list.Empty()) {
            err << "ovat-bet: " << o.file << " gives no bet to send\n";
            return 2;
        }
        out << o.file << ": " << list.Count() << " rows\n";
    }

    // The page driver is created only after every local check has passed.
    std::unique_ptr<web::PageDriver> driver = web::MakePageDriver(web::Program::kTessaro);
    if (!o.service.empty()) {
        // An address that SetEntryUrl does not accept ends the command with exit code 2.
        const web::AddressCheck check = driver->Service().SetEntryUrl(o.service);
        if (!check.ok) {
            err << "ovat-bet: " << check.message << "\n";
            return 2;
        }
    }
    out << "service " << driver->EntryUrl() << ", program folder " << data.programFolder
        << ", account " << o.account + 1 << "\n";

    ログイン::Hooks hooks;
    hooks.status = [&out](int panel, const std::string& text) {
        if (!text.empty()) out << "status panel " << panel << ": " << text << "\n";
    };
    // Always answers true, so the browser stays hidden during sign-in.
    hooks.hideBrowser = [] { return true; };
    ログイン::Client client(*driver, data.programFolder, data.schedule, hooks);
    // The schedule's load options come from the settings file.
    client.Info().loadOptions = navigator::ScheduleOptions(data.settings);
    auto printSteps = [&out](const std::vector<std::string>& steps) {
        for (const std::string& s : steps) out << "  " << s << "\n";
    };

    int code = 0;
    // The sign-in steps are printed whether or not sign-in succeeds; a failure gives exit code 1.
    if (o.command == "balance") {
        const bool ok = client.Login_Auto(o.account, values);
        printSteps(client.LastReport().steps);
        if (!ok) {
            err << "ovat-bet: sign-in failed: " << client.LastReport().problem << "\n";
            return 1;
        }
        // Read from the program folder after sign-in. An empty text means the balance could not be
        // read, which gives exit code 1.
        const std::string lines = navigator::BalanceText(data.programFolder, o.account);
        if (lines.empty()) {
            err << "ovat-bet: the balance of account " << o.account + 1 << " could not be read\n";
            return 1;
        }
        out << "balance of account " << o.account + 1 << ":" << lines << "\n";
    } else if (o.command == "deposit" || o.command == "settle") {
        const bool deposit = o.command == "deposit";
        // Settlement passes "0" as the amount; only deposit sends the --amount value.
        const JNB入出金::Outcome r = JNB入出金::NetBank_Order(
            client, values, deposit ? o.amount : "0", deposit ? JNB入出金::kDeposit : JNB入出金::kSettlement);
        printSteps(r.steps);
        if (!r.confirmed) {
            err << "ovat-bet: " << (deposit ? "deposit" : "settlement") << " not confirmed: " << r.problem
                << "\n";
            // An unconfirmed order sets code 1 but does not return, so --timing is still printed.
            code = 1;
        } else {
            out << (deposit ? "deposit of " + o.amount + " yen instructed" : std::string("settlement instructed"))
                << "\n";
        }
    } else if (o.command == "run") {
        // The day's exit code becomes the command's exit code.
        code = runDay(o, data, client, *driver, out);
    } else {
        // As the send tick: the meetings of today (read from the service when
        // the file is not today's), the rows' times, odds and stakes.
        navigator::LoadSchedule(data);
        // The meetings are read from the service when the schedule is empty, when the file's write
        // time is unknown, or when the file was written on a day other than today.
        const auto written = automation::WrittenAt(設定::ProgramFile(data.programFolder, schedule::kOvatinfo));
        if (data.schedule.Count() == 0 || !written ||
            clock_::Yyyymmdd(*written) != clock_::Yyyymmdd(clock_::Now())) {
            out << "reading the meetings of today\n";
            // This sign-in serves to read the meetings; its steps are printed, but its result is
            // not checked before the rows go on.
            client.Login_Open(0, o.account, values);
            printSteps(client.LastReport().steps);
        }
        // The order is fixed: times come from the schedule first, then odds are looked up, and
        // stakes are worked out last.
        開催::Bet_Times(list, data.schedule);
        const automation::SchedulerSteps steps = automation::DefaultSteps(data.settings, data.schedule);
        steps.oddsLookup(list);
        // A stakes problem is printed on out and does not stop the send.
        if (const std::string problem = steps.stakes(list); !problem.empty()) out << problem << "\n";

        automation::SendHooks sendHooks;
        sendHooks.status = [&out](int panel, const std::string& text) {
            if (!text.empty()) out << "status panel " << panel << ": " << text << "\n";
        };
        sendHooks.step = [&out](const std::string& text) { out << "  " << text << "\n"; };
        automation::KaimeSend send(client, data.settings, data.schedule, list, sendHooks);
        // Enters the rows once in the chosen mode; there is no retry here.
        const automation::SendReport r = send.Bet_Send(o.mode, o.account);
        // Rows are numbered from 1, while RowReceipts is zero-based, hence the n - 1.
        for (int n = 1; n <= list.Count(); ++n)
            out << rowLine(n, list.Row(n), send.RowReceipts()[static_cast<size_t>(n - 1)]) << "\n";
        out << "entered " << r.entered << ", votes " << r.votes << ", accepted " << r.accepted
            << ", refused " << r.refused;
        if (!r.receipts.empty()) {
            out << ", receipts";
            for (const std::string& no : r.receipts) out << " " << no;
        }
        out << "\n";
        // A problem reported by the send sets code 1 only after every row and all counts have been
        // printed.
        if (!r.problem.empty()) {
            err << "ovat-bet: " << r.problem << "\n";
            code = 1;
        }
        if (o.timing) printSendTiming(out, send.Stats());
    }
    // Reached by every command that did not return early, so each of them prints the overall
    // timing.
    if (o.timing) ovatweb::PrintTiming(out, std::chrono::steady_clock::now() - started, driver->Stats());
    return code;
}

}  // namespace ovatbet
