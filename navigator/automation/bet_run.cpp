/*
 * Runs the same Scheduler as the window, with no window. Run fills a SchedulerHost whose callbacks
 * print through say, note which timers are running and raise the exit code, and create one
 * KaimeSend on the first submission. Then Run reads the optional bet file, starts the file watch
 * and/or the sending, and ticks the scheduler once per clock second. The loop ends on Stop, at the
 * until moment, or once the send, reservation and file timers are all off. printMarks and the
 * panel callback keep the last printed text per row and per panel, so only changes are printed.
 */
#include "navigator/automation/bet_run.h"

#include <memory>

#include "navigator/automation/kaime_send.h"
#include "navigator/automation/scheduler_services.h"
#include "navigator/main/main_commands.h"
#include "shared/settings/wait.h"
#include "webclient/driver/page_driver.h"

namespace automation {

namespace {

// Builds a line such as "row 3: venue 11R type 5-7 100円 [mark]". Second, Third, hit and payout are
// added only when they are not empty.
std::string rowText(int n, const bets::BetRow& row) {
    std::string text = "row " + std::to_string(n) + ": " + row[bets::Venue] + " " +
                       row[bets::Race] + "R " + row[bets::Type] + " " + row[bets::First];
    for (int c : {bets::Second, bets::Third})
        if (!row[c].empty()) text += "-" + row[c];
    text += " " + row[bets::Stake] + "円 [" + row[bets::Mark] + "]";
    if (!row[bets::Hit].empty()) text += " " + row[bets::Hit];
    if (!row[bets::Payout].empty()) text += " 配当 " + row[bets::Payout];
    return text;
}

}  // namespace

BetRun::BetRun(navigator::MainCommands& commands, ログイン::Client& client,
               web::PageDriver& driver, std::function<void(const std::string&)> print)
    : commands_(commands), client_(client), driver_(driver), print_(std::move(print)) {}

// stop_ ends Run's loop after the current tick. The driver's send-stop flag is what
// KaimeSend::stop polls between steps of a submission already under way.
void BetRun::Stop() {
    stop_ = true;
    driver_.SetSendStop(true);
}

// The colon goes after the first two characters of the Hhmm text, so "0930" prints as "09:30".
void BetRun::say(const std::string& text) {
    if (print_) print_(clock_::Hhmm(clock_::Now()).insert(2, ":") + " " + text);
}

// marks_ is resized to the current list on every call. Rows added since the last call start with
// an empty remembered text, so they print once.
void BetRun::printMarks() {
    const bets::BetList& list = commands_.List();
    marks_.resize(static_cast<size_t>(list.Count()));
    for (int n = 1; n <= list.Count(); ++n) {
        const bets::BetRow& row = list.Row(n);
        std::string& seen = marks_[static_cast<size_t>(n - 1)];
        // The row prints again only when its mark, hit or payout changes. On the first call no
        // row's remembered text equals "||", so every row prints.
        const std::string now = row[bets::Mark] + "|" + row[bets::Hit] + "|" + row[bets::Payout];
        if (seen == now) continue;
        seen = now;
        say(rowText(n, row));
    }
}

// exitCode stays 0 unless the error hook or a submission's problem sets 1, or the bet file or
// Send_Start fails, which sets 2 and returns at once.
BetRunResult BetRun::Run(const BetRunOptions& o) {
    BetRunResult result;
    bool sendTimer = false, reservationTimer = false, fileTimer = false;
    std::unique_ptr<KaimeSend> send;

    SchedulerHost host;
    FillServiceHost(host, commands_, client_, driver_);
    // Panels outside 1..7 are dropped. The text is stored before the countdown and empty-text
    // checks, so those updates are remembered but never printed.
    host.panel = [this](int panel, const std::string& text) {
        if (panel < 1 || panel > 7 || panels_[panel] == text) return;
        panels_[panel] = text;
        // The countdown of a reservation changes every second.
        if (text.rfind(kRemainingText, 0) == 0) return;
        if (!text.empty()) say("[" + std::to_string(panel) + "] " + text);
    };
    // An error only sets exitCode 1. The run goes on, and only the timers or Stop end it.
    host.error = [this, &result](const std::string& text) {
        result.exitCode = 1;
        say("error: " + text);
    };
    host.warning = [this](const std::string& text) { say("warning: " + text); };
    host.minimise = host.restore = [] {};
    // Captures the locals by reference. The loop reads them right after each Tick to decide
    // whether anything is still scheduled.
    host.timers = [&](bool s, bool r, bool f) {
        sendTimer = s;
        reservationTimer = r;
        fileTimer = f;
    };
    host.listChanged = [this] { printMarks(); };
    host.betSend = [&, this](int mode) {
        // The KaimeSend is built once and reused for every later submission of this run, and
        // result adds up each submission's counts.
        if (!send) {
            SendHooks hooks;
            hooks.status = [this](int panel, const std::string& text) {
                if (panel == 4 && !text.empty()) say("[4] " + text);
            };
            send = std::make_unique<KaimeSend>(client_, commands_.Settings(),
                                               commands_.Data().schedule, commands_.List(),
                                               std::move(hooks));
        }
        const SendReport r = send->Bet_Send(mode, commands_.Account());
        ++result.submissions;
        result.accepted += r.accepted;
        result.refused += r.refused;
        std::string text = "sent: " + std::to_string(r.entered) + " entered, " +
                           std::to_string(r.votes) + " votes, " + std::to_string(r.accepted) +
                           " accepted, " + std::to_string(r.refused) + " refused";
        for (const std::string& receipt : r.receipts) text += ", receipt " + receipt;
        say(text);
        if (!r.problem.empty()) {
            result.exitCode = 1;
            say("problem: " + r.problem);
        }
        printMarks();
    };

    // A bet file that yields nothing ends the run with 2 before any scheduler exists.
    if (!o.betFile.empty() && !host.readBetFile(o.betFile)) {
        say("no bets read from " + o.betFile);
        result.exitCode = 2;
        return result;
    }
    printMarks();
    Scheduler scheduler(commands_.List(), commands_.Settings(), commands_.Data().schedule, host,
                        DefaultSteps(commands_.Settings(), commands_.Data().schedule));
    if (o.watch) scheduler.StartFileWatch();
    // With watch and no file, sending waits for the watcher to read a file. In every other case
    // Send_Start must accept the mode, or the run ends with 2.
    if ((!o.watch || !o.betFile.empty()) && !scheduler.Send_Start(o.mode)) {
        result.exitCode = 2;
        return result;
    }
    while (!stop_) {
        // The until moment is checked before each tick, so no tick runs at or after it.
        if (o.until && clock_::Now() >= *o.until) {
            say("until reached");
            break;
        }
        scheduler.Tick();
        // When the send, reservation and file timers are all off, nothing is left to tick and the
        // run ends.
        if (!sendTimer && !reservationTimer && !fileTimer) break;
        if (o.nextSecond)
            o.nextSecond();
        else
            WaitMs(o.secondMs);
    }
    // Close runs on every loop exit, including Stop, and a last printMarks shows the final marks.
    scheduler.Close();
    printMarks();
    return result;
}

}  // namespace automation
