// demo DIR: a small sample race (today's 大井 race 11, nine runners) written
// as the collector would, four snapshots of win/place and quinella odds;
// with --days N, days of the stand-in service to replay.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "sim/saved_day.h"
#include "tools/ovat-data/commands.h"

namespace ovatdata {
namespace {

using odds::OddsKind;
using odds::OddsLine;

// Horse 6 is the scratched one. Its 0 in kWin is never written, because tanLine and umaLine put
// kScratched in its place.
constexpr int kRunners = 9;
constexpr int kScratchedHorse = 6;
constexpr const char* kNames[kRunners] = {"ｵｵｲﾌﾞﾙｰ", "ﾐﾅﾐｶｾﾞ",   "ﾊﾔﾃｼﾝｶﾞﾝ", "ｼﾗﾕｷﾋﾒ", "ﾀﾞｲﾁｬｰﾄ",
                                          "ｱｻﾋﾉﾎﾞﾙ", "ﾅｲﾄｸﾙｰｽﾞ", "ﾍﾞｲｻｲﾄﾞ",  "ﾂｷﾉﾐﾁ"};
constexpr double kWin[kRunners] = {2.3, 5.6, 8.9, 12.4, 25.0, 0, 4.1, 33.7, 15.2};
// There is one header per snapshot, indexed by s from 0 to 3. Demo writes exactly these four.
constexpr const char* kTimes[] = {"10:30現在", "10:45現在", "11:00現在", "最終オッズ"};

// Rounds before formatting, so 2.438 becomes 24.38, then 24, then 2.4, giving "2.4".
std::string oneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::round(v * 10) / 10);
    return buf;
}

// Win odds of horse i (1..9) at snapshot s: they drift a little each time.
double win(int i, int s) {
    // The drift follows i % 3. Horses with a remainder of 1 stay fixed, a remainder of 2 rises 6%
    // per snapshot, and 0 falls 6%. For example, horse 2 at s=3 gives 5.6 * 1.18 = 6.608.
    return kWin[i - 1] * (1 + 0.06 * s * ((i % 3) - 1));
}

std::string tanLine(int s) {
    OddsLine line(OddsKind::Tan, kRunners);
    line.SetHeader("大井", 11, kTimes[s]);
    for (int i = 1; i <= kRunners; ++i) {
        // Horses 1 to 7 get frames 1 to 7, and horses 8 and 9 share frame 8.
        const int wak = i <= 7 ? i : 8;
        if (i == kScratchedHorse) {
            line.SetHorse(i, wak, kNames[i - 1], odds::kScratched, odds::kScratched,
                          odds::kScratched);
            continue;
        }
        // The place range is max(1, win/3.2) up to 1.6 times that. For horse 1 at s=0, 2.3/3.2 =
        // 0.72 is raised to 1.0, giving "1.0" to "1.6".
        const double low = std::max(1.0, win(i, s) / 3.2);
        line.SetHorse(i, wak, kNames[i - 1], oneDecimal(win(i, s)), oneDecimal(low),
                      oneDecimal(low * 1.6));
    }
    return line.Bytes();
}

// Each pair with a < b is written once, which makes 36 pairs for nine runners. For horses 1 and 2
// at s=0, 2.3 * 5.6 / 2.2 + 1 = 6.85, which gives "6.9".
std::string umaLine(int s) {
    OddsLine line(OddsKind::Uma, kRunners);
    line.SetHeader("大井", 11, kTimes[s]);
    for (int a = 1; a < kRunners; ++a)
        for (int b = a + 1; b <= kRunners; ++b) {
            const bool scratched = a == kScratchedHorse || b == kScratchedHorse;
            line.SetOdds({a, b, 0}, scratched ? std::string(odds::kScratched)
                                              : oneDecimal(win(a, s) * win(b, s) / 2.2 + 1));
        }
    return line.Bytes();
}

// --days N: N days of the stand-in service saved as the collector saves
// them, ending today, and a sample bet file for them.
int demoDays(const std::string& dir, const std::string& count, std::ostream& out,
             std::ostream& err) {
    // Only one to three digits are accepted, so stoi cannot throw. "0" still fails the range check
    // below.
    const bool number = !count.empty() && count.size() <= 3 &&
                        count.find_first_not_of("0123456789") == std::string::npos;
    const int days = number ? std::stoi(count) : 0;
    if (days < 1 || days > 366) {
        err << "ovat-data demo: --days wants a number of days from 1 to 366\n";
        return 2;
    }
    // `folder` ends in '/' unless `dir` is empty.
    const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    sim::SavePlan save;
    save.before = {45, 20, 10, 5};
    save.payLists = true;
    std::set<std::string> venues;
    const clock_::TimePoint today = clock_::Now();
    // Runs from the oldest day up to today. With days=3, that is two days ago, yesterday, then
    // today.
    for (int i = days - 1; i >= 0; --i) {
        const std::string date = clock_::Yyyymmdd(today - std::chrono::hours(24 * i));
        // The seed is the date's eight digits read as a number, and year, month and day are cut
        // from the same string.
        const sim::DayPlan plan =
            sim::PlanOf(static_cast<std::uint64_t>(std::stoul(date)),
                        {std::stoi(date.substr(0, 4)), std::stoi(date.substr(4, 2)),
                         std::stoi(date.substr(6, 2))},
                        3, 12);
        const sim::Day day = sim::MakeDay(plan);
        if (!sim::SaveDay(day, folder, "", save)) {
            err << "ovat-data demo: cannot write the day " << date << " into " << folder << "\n";
            return 2;
        }
        out << "wrote " << date << ":";
        for (const sim::Meeting& m : day.meetings) {
            out << " " << m.venue << " (" << m.races.size() << " races)";
            venues.insert(m.venue);
        }
        out << "\n";
    }
    // A win and a quinella bet on every race of every venue of the days.
    const std::string bets = folder + "sample.bet";
    // Binary mode keeps the "\r\n" as written, and trunc replaces an earlier sample.bet.
    std::ofstream file(bets, std::ios::binary | std::ios::trunc);
    // Every venue gets races 1 to 12 whatever its real race count. For race 5, the win bet is on 6
    // and the quinella on 1-3. For race 12, the win bet is on 1 and the quinella on 3-5.
    for (const std::string& v : venues)
        for (int r = 1; r <= 12; ++r)
            file << cp932::fromUtf8(v + " " + std::to_string(r) + "R 単勝 " +
                                    std::to_string(r % 6 + 1) + " 100 自動\r\n" + v + " " +
                                    std::to_string(r) + "R 馬複 " + std::to_string(r % 5 + 1) +
                                    "-" + std::to_string(r % 5 + 3) + " 100 自動\r\n");
    // The stream's state is checked once, after all writes.
    if (!file) {
        err << "ovat-data demo: cannot write " << bets << "\n";
        return 2;
    }
    out << "wrote " << bets << "\n";
    return 0;
}

}  // namespace

// Without --days, writes one fixed race for today, 大井 race 11.
int Demo(const Args& args, std::ostream& out, std::ostream& err) {
    const std::string dir = Positional(args);
    if (dir.empty()) {
        err << "ovat-data demo: no folder given\n";
        return 2;
    }
    // --days takes its own path and never writes the single sample race.
    if (std::string count; Option(args, "--days", count)) return demoDays(dir, count, out, err);
    const std::string date = clock_::Yyyymmdd(clock_::Now());
    const std::string stem =
        race::RaceStem(dir, race::RaceName(race::MeetingKey("大井", date), 11));
    // The year folder is the stem up to its last separator.
    const std::string yearFolder = stem.substr(0, stem.find_last_of(race::kSep));
    // The folder is checked by looking for it afterwards, not by what MakeFolderTree returns.
    Directory作成::MakeFolderTree(yearFolder);
    if (!Directory作成::IsFolder(yearFolder)) {
        err << "ovat-data demo: cannot create the folder " << yearFolder << "\n";
        return 2;
    }
    for (int s = 0; s < 4; ++s) {
        if (!odds::AppendSnapshot(".tan", stem, tanLine(s), true) ||
            !odds::AppendSnapshot(".uma", stem, umaLine(s), true)) {
            err << "ovat-data demo: cannot write the odds files of " << stem << "\n";
            return 2;
        }
    }
    // The counts are read back from the files as they stand after the appends.
    for (const char* ext : {".tan", ".uma"})
        out << "wrote " << odds::OddsFilePath(stem, ext) << " (" << odds::SnapshotCount(ext, stem)
            << " snapshots)\n";
    return 0;
}

}  // namespace ovatdata
