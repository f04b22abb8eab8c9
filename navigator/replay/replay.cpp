/*
 * Plays a bet file over recorded days with the live scheduler. Run picks the dates and calls
 * RunDay for each one in a fresh subfolder, which it removes afterwards. RunDay reads the bet file
 * once and stages only the odds kinds and venues its rows need. It points every settings folder
 * into the stage and pins the program clock to a local variable. It then wires the scheduler's
 * host callbacks to the stage and to RecordedService. The day is walked minute by minute, with
 * files released before each tick. At the end RunDay releases the rest, settles the list and
 * builds one report row per bet row from the log.
 */
#include "navigator/replay/replay.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include "navigator/accounting/bet_pay.h"
#include "navigator/accounting/log_pnl.h"
#include "navigator/automation/scheduler.h"
#include "navigator/bets/bet_file.h"
#include "navigator/replay/day_stage.h"
#include "navigator/replay/recorded_service.h"
#include "shared/race/clock.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/settings/home.h"

namespace replay {
namespace {

namespace fs = std::filesystem;

// The walk covers minutes 600 to 1261, that is 10:00 through 21:01 inclusive.
constexpr int kFirstMinute = 10 * 60, kLastMinute = 21 * 60 + 1;

// Accepts eight digits with a month from 1 to 12 and a day from 1 to 31.
bool isDate(std::string_view d) {
    if (d.size() != 8 || d.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const int m = std::stoi(std::string(d.substr(4, 2))),
              day = std::stoi(std::string(d.substr(6, 2)));
    return m >= 1 && m <= 12 && day >= 1 && day <= 31;
}

// Minute 870 of "20240102" gives 14:30 local time on that day.
clock_::TimePoint at(const std::string& date, int minute) {
    return clock_::MakeLocal(std::stoi(date.substr(0, 4)), std::stoi(date.substr(4, 2)),
                             std::stoi(date.substr(6, 2)), minute / 60, minute % 60);
}

// A fingerprint of every cell and mark of the list.
std::uint64_t fingerprint(const bets::BetList& list) {
    // Each byte is XORed in and the hash is multiplied. A fixed value is mixed in after every
    // cell, so moving a character between neighbouring cells, or changing a mark, changes the
    // result.
    std::uint64_t h = 1469598103934665603ull;
    for (const bets::BetRow& row : list.Rows())
        for (const std::string& cell : row.cells) {
            for (unsigned char c : cell) h = (h ^ c) * 1099511628211ull;
            h = (h ^ 0x1F) * 1099511628211ull;
        }
    return h;
}

// Builds one report row from the settled bet row. When the row was voted, the time, odds, stake
// and reason come from its Sent record. A row that was never voted is NotSent when marked
// not-to-send or closed, and Held when waiting. Otherwise it keeps the state that RowReport starts
// with.
RowReport rowReport(const bets::BetRow& row, int n, const Sent* sent, const DayStage& stage) {
    RowReport r;
    r.row = n;
    r.venue = std::string(sjis::trim(row[bets::Venue]));
    r.race = std::string(sjis::trim(row[bets::Race]));
    r.type = std::string(sjis::trim(row[bets::Type]));
    const race::BetTypeInfo* info = race::BetType::Info(race::BetType::Code(r.type));
    // An unknown type shows up to three number cells, and empty cells are skipped.
    const int picks = info ? info->picks : 3;
    for (int c = bets::First; c < bets::First + picks; ++c)
        if (!row[c].empty()) r.numbers += (r.numbers.empty() ? "" : "-") + row[c];
    r.method = row[bets::Method];
    r.mark = row[bets::Mark];
    r.stake = bets::StakeOf(row[bets::Stake]);
    r.post = stage.PostMinute(bets::SplitVenue(r.venue).name,
                              static_cast<int>(受渡::LeadingNumber(r.race)));
    if (sent) {
        r.time = sent->time;
        r.odds = sent->odds;
        r.stake = sent->stake;
        r.reason = sent->reason;
        // Accepted means Bought. A Sent without a receipt number was not entered because its race
        // had started. Otherwise the service refused it.
        r.state = sent->accepted          ? RowState::Bought
                  : sent->receipt.empty() ? RowState::NotEntered
                                          : RowState::Refused;
    } else if (r.mark == bets::kNotToSend || r.mark == accounting::kClosed) {
        r.state = RowState::NotSent;
        r.reason = r.mark == accounting::kClosed ? "馬場別の停止" : "オッズ条件または投票時間";
    } else if (r.mark == bets::kWaiting) {
        r.state = RowState::Held;
    }
    if (r.state == RowState::Bought) {
        // Only bought rows get an outcome. A hit mark wins first, then a refund result. An empty
        // hit cell leaves the outcome blank, and any other hit cell counts as a miss. The paid
        // amount is copied only for hits.
        r.outcome = row[bets::Hit] == accounting::kHit         ? std::string(accounting::kHit)
                    : row[bets::Result] == accounting::kRefund ? std::string(accounting::kRefund)
                    : row[bets::Hit].empty()                   ? std::string()
                                                               : std::string(accounting::kNoHit);
        if (r.outcome == accounting::kHit) r.amount = row[bets::Payout];
        r.money = accounting::FiguresOf(row);
    }
    return r;
}

// A folder removed with the object: in memory where the system has a
// memory file system (the days' files and bet logs are thrown away, and
// the bet log waits for the disk on every receipt), else the temporary
// folder.
struct TempFolder {
    // Stays empty when mkdtemp fails, and Run reports that as no folder to play in.
    std::string path;
    TempFolder() {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "ovat-replay-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer with a unique name and creates that
        // folder.
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

}  // namespace

// Looks one level down, at files ending in .den in each year folder. The set removes dates found
// in more than one folder and keeps yyyymmdd strings in order, earliest first. An error ends the
// walk of that folder without failing.
std::vector<std::string> RecordedDays(const std::string& recorded) {
    std::set<std::string> days;
    std::error_code ec;
    for (fs::directory_iterator y(recorded, ec), end; !ec && y != end; y.increment(ec)) {
        if (!y->is_directory(ec)) continue;
        std::error_code ec2;
        for (fs::directory_iterator f(y->path(), ec2), e2; !ec2 && f != e2; f.increment(ec2)) {
            if (f->path().extension() != ".den") continue;
            const std::string date = race::StemDate(f->path().stem().string());
            if (isDate(date)) days.insert(date);
        }
    }
    return {days.begin(), days.end()};
}

// Splits the text on commas. Each part is one date or a range first..last, and dates are appended
// in order without removing repeats. An empty text, or a trailing comma such as "20240102,",
// leaves an empty part, which is rejected.
bool ParseDays(std::string_view text, std::vector<std::string>& dates, std::string& problem) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view part = text.substr(start, comma - start);
        const size_t dots = part.find("..");
        const std::string first(dots == std::string_view::npos ? part : part.substr(0, dots));
        const std::string last(dots == std::string_view::npos ? part : part.substr(dots + 2));
        // String order matches date order for yyyymmdd, so "20240105..20240101" is refused.
        if (!isDate(first) || !isDate(last) || last < first) {
            problem = "\"" + std::string(part) +
                      "\" is not a date yyyymmdd or a range yyyymmdd..yyyymmdd";
            return false;
        }
        // Day by day, at noon so that no change of clock skips one.
        for (clock_::TimePoint t = at(first, 12 * 60); clock_::Yyyymmdd(t) <= last;
             t += std::chrono::hours(24)) {
            dates.push_back(clock_::Yyyymmdd(t));
            // The cap counts every part together, so 3,661 days in any mix is refused.
            if (dates.size() > 3660) {
                problem = "more than ten years of days";
                return false;
            }
        }
        // For the last part, comma equals the text size, so start passes the end and the loop
        // stops.
        start = comma + 1;
    }
    return true;
}

設定::Settings SettingsOf(const std::string& programFolder) {
    設定::Settings s;
    std::error_code ec;
    if (!programFolder.empty() && fs::is_regular_file(設定::TessaroIniPath(programFolder), ec))
        設定::Settings_Load(s, programFolder, {});
    // Accounts are cleared even after a load, so sign-in values never leave this function.
    s.Accounts = {};
    return s;
}

DayReport RunDay(const Options& options, const std::string& date, const std::string& work,
                 std::string& problem) {
    DayReport report;
    report.date = date;
    // Adds a trailing slash so that "Log/" and "Bet/" join correctly. An empty work folder stays
    // empty.
    const std::string folder = work.empty() || work.back() == '/' ? work : work + "/";

    // The rows as the bet file gives them, for the kinds and venues to stage.
    bets::ReadOptions read;
    read.uraTan2 = options.settings.UraTan2 != 0;
    read.uraTan3 = options.settings.UraTan3 != 0;
    bets::BetList list;
    // This one list is voted, marked and settled for the whole day.
    const bets::KaimeYomi::Outcome o = bets::KaimeYomi(read).Pbet_Input(list, options.betFile, 0);
    if (list.Empty()) {
        problem = options.betFile + ": no rows" + (o.read.error.empty() ? "" : ": " + o.read.error);
        return report;
    }
    StageOptions stageOptions;
    stageOptions.resultDelay = options.resultDelay;
    // Win odds are always staged because refusal loads them for every bet, to check runners and
    // scratches.
    stageOptions.kinds.insert(odds::OddsKind::Tan);
    for (const bets::BetRow& row : list.Rows()) {
        odds::OddsKind kind;
        int table = 0;
        if (odds::OddsOfBetType(race::BetType::Code(sjis::trim(row[bets::Type])), kind, table))
            stageOptions.kinds.insert(kind);
        // Every row adds its venue name, even when its type maps to no odds kind.
        stageOptions.venues.insert(bets::SplitVenue(row[bets::Venue]).name);
    }
    DayStage stage;
    if (!stage.Prepare(options.recorded, date, folder, stageOptions, problem)) return report;

    設定::Settings settings = options.settings;
    // Every folder the scheduler and accounting use points into the stage, so the program folder
    // is not written.
    settings.OdzDir = stage.OddsFolder();
    settings.LogDir = folder + "Log/";
    settings.BetDir = folder + "Bet/";
    settings.BetFile = 0;
    const schedule::MeetingSchedule& meetings = stage.Schedule();
    RecordedService service(stage, settings.LogDir);

    clock_::TimePoint now = at(date, kFirstMinute);
    // While `clock` lives, clock_::Now returns `now`, which the walk and host.wait move forward.
    const clock_::ScopedNow clock([&now] { return now; });
    int minute = kFirstMinute;
    auto hhmm = [&] {
        const std::string t = clock_::Hhmm(now);
        return t.substr(0, 2) + ":" + t.substr(2);
    };

    bool stop = false;
    automation::SchedulerHost host;
    // Keeps only the loss-stop and profit-stop texts of panel 4, stamped with the played time.
    host.panel = [&](int panel, const std::string& text) {
        if (panel == 4 &&
            (text == automation::kLossStopText || text == automation::kProfitStopText))
            report.notes.push_back(hhmm() + " " + text);
    };
    host.error = [&](const std::string& text) { report.notes.push_back(hhmm() + " " + text); };
    host.warning = host.error;
    host.minimise = host.restore = [] {};
    host.timers = [](bool, bool, bool) {};
    host.sendStop = [&stop] { return stop; };
    host.setSendStop = [&stop](bool on) { stop = on; };
    host.deposits = [] { return false; };
    host.signIn = [](int) {};
    host.reloadSchedule = [] {};
    // The schedule was read at the start of the betting day.
    host.scheduleWritten = [&date] { return std::optional(at(date, kFirstMinute)); };
    // The account's own figures are those of the day's bets bought so far.
    host.loginCheck = [](int account) { return account == 0; };
    // Rebuilds the profit and loss from the bet log on each call, so it counts only the receipts
    // logged so far.
    host.balancePL = [&](int) {
        accounting::BetLog log(settings.LogDir, settings.OdzDir);
        log.Soneki(meetings, date);
        return log.PL();
    };
    host.closeBrowser = [] {};
    // A send votes the whole list at the current minute. The service skips rows that already carry
    // a mark.
    host.betSend = [&](int) { service.Vote(list); };
    // Waits move the played clock forward instead of sleeping. The walk resets `now` to the next
    // whole minute anyway.
    host.wait = [&now](int ms) { now += std::chrono::milliseconds(ms); };
    host.readBetFile = [](const std::string&) { return false; };

    automation::SchedulerSteps steps = automation::DefaultSteps(settings, meetings);
    // The results of a list and files that have not changed since the last
    // run are those of that run: only the walk's idle minutes are spared.
    struct Memo {
        bool valid = false;
        std::uint64_t list = 0;
        size_t released = 0;
        automation::SchedulerSteps::Results results;
    };
    // Shared, so every copy of the wrapping lambda sees the same cache after the steps are moved
    // into the scheduler.
    auto memo = std::make_shared<Memo>();
    steps.results = [base = steps.results, memo, &stage](bets::BetList& l) {
        // A cache hit needs identical cells and marks and no newly released file. Any release or
        // any edit recomputes the results.
        if (memo->valid && memo->list == fingerprint(l) && memo->released == stage.Released())
            return memo->results;
        memo->results = base(l);
        memo->list = fingerprint(l);
        memo->released = stage.Released();
        memo->valid = true;
        return memo->results;
    };

    // Files due by 10:00, such as the cards and the day before's odds, are out before Send_Start
    // reads anything.
    stage.ReleaseUpTo(minute);
    automation::Scheduler scheduler(list, settings, meetings, std::move(host), std::move(steps));
    if (scheduler.Send_Start(automation::kModeBulk)) {
        // Each minute sets the clock, releases that minute's files, then ticks, so the scheduler
        // sees only what was saved by then. The walk stops early once the scheduler is no longer
        // sending.
        for (; minute <= kLastMinute; ++minute) {
            now = at(date, minute);
            stage.ReleaseUpTo(minute);
            scheduler.Tick();
            if (scheduler.state() != automation::State::Sending) break;
        }
    }

    // The day's results, all out by now.
    stage.ReleaseUpTo(24 * 60);
    // Settles only when the cards gave at least one meeting.
    if (meetings.Count() > 0) {
        accounting::BetPay pay(accounting::PayOptions::From(settings));
        pay.Seiseki(list);
    }
    accounting::BetLog log(settings.LogDir, settings.OdzDir);
    log.Soneki(meetings, date);
    report.logged = log.Figures();
    for (const std::string& n : log.Notes()) report.notes.push_back(n);
    for (const std::string& n : stage.Notes()) report.notes.push_back(n);
    for (const std::string& n : service.Problems()) report.notes.push_back(n);

    // Indexed by row number from 1, so index 0 stays empty. Rows without a Sent get nullptr.
    std::vector<const Sent*> sentOf(static_cast<size_t>(list.Count()) + 1, nullptr);
    for (const Sent& s : service.AllSent()) sentOf[static_cast<size_t>(s.row)] = &s;
    for (int n = 1; n <= list.Count(); ++n)
        report.rows.push_back(rowReport(list.Row(n), n, sentOf[static_cast<size_t>(n)], stage));
    return report;
}

Report Run(const Options& options, const std::function<void(const std::string&)>& progress) {
    Report report;
    std::vector<std::string> dates = options.dates;
    // Without given dates, every recorded day is played. With none found, the problem is noted,
    // the loop runs nothing, and Summarise still runs.
    if (dates.empty()) dates = RecordedDays(options.recorded);
    if (dates.empty()) report.problems.push_back("no recorded days in " + options.recorded);
    // Made even when options.work is given, and removed when Run returns.
    TempFolder temp;
    const std::string work = options.work.empty() ? temp.path : options.work;
    if (work.empty()) {
        report.problems.push_back("cannot make a folder to play the days in");
        return report;
    }
    for (const std::string& date : dates) {
        if (progress) progress(date);
        std::string problem;
        const std::string folder = work + "/" + date;
        std::error_code ec;
        // Clearing before and after keeps leftovers of earlier runs out, and leaves nothing of the
        // day in the work folder.
        fs::remove_all(folder, ec);
        DayReport day = RunDay(options, date, folder, problem);
        fs::remove_all(folder, ec);
        // A failed day is left out of `days`, so Summarise totals only the days that were played.
        if (!problem.empty()) {
            report.problems.push_back(date + ": " + problem);
            continue;
        }
        report.days.push_back(std::move(day));
    }
    Summarise(report);
    return report;
}

}  // namespace replay
