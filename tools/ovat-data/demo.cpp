// demo DIR: a small sample race (today's 大井 race 11, nine runners) written
// as the collector would, four snapshots of win/place and quinella odds.
#include <cmath>
#include <cstdio>

#include "shared/race/clock.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "tools/ovat-data/commands.h"

namespace ovatdata {
namespace {

using odds::OddsKind;
using odds::OddsLine;

constexpr int kRunners = 9;
constexpr int kScratchedHorse = 6;
constexpr const char* kNames[kRunners] = {"ｵｵｲﾌﾞﾙｰ", "ﾐﾅﾐｶｾﾞ",   "ﾊﾔﾃｼﾝｶﾞﾝ", "ｼﾗﾕｷﾋﾒ", "ﾀﾞｲﾁｬｰﾄ",
                                          "ｱｻﾋﾉﾎﾞﾙ", "ﾅｲﾄｸﾙｰｽﾞ", "ﾍﾞｲｻｲﾄﾞ",  "ﾂｷﾉﾐﾁ"};
constexpr double kWin[kRunners] = {2.3, 5.6, 8.9, 12.4, 25.0, 0, 4.1, 33.7, 15.2};
constexpr const char* kTimes[] = {"10:30現在", "10:45現在", "11:00現在", "最終オッズ"};

std::string oneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::round(v * 10) / 10);
    return buf;
}

// Win odds of horse i (1..9) at snapshot s: they drift a little each time.
double win(int i, int s) {
    return kWin[i - 1] * (1 + 0.06 * s * ((i % 3) - 1));
}

std::string tanLine(int s) {
    OddsLine line(OddsKind::Tan, kRunners);
    line.SetHeader("大井", 11, kTimes[s]);
    for (int i = 1; i <= kRunners; ++i) {
        const int wak = i <= 7 ? i : 8;
        if (i == kScratchedHorse) {
            line.SetHorse(i, wak, kNames[i - 1], odds::kScratched, odds::kScratched,
                          odds::kScratched);
            continue;
        }
        const double low = std::max(1.0, win(i, s) / 3.2);
        line.SetHorse(i, wak, kNames[i - 1], oneDecimal(win(i, s)), oneDecimal(low),
                      oneDecimal(low * 1.6));
    }
    return line.Bytes();
}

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

}  // namespace

int Demo(const Args& args, std::ostream& out, std::ostream& err) {
    const std::string dir = Positional(args);
    if (dir.empty()) {
        err << "ovat-data demo: no folder given\n";
        return 2;
    }
    const std::string date = clock_::Yyyymmdd(clock_::Now());
    const std::string stem =
        race::RaceStem(dir, race::RaceName(race::MeetingKey("大井", date), 11));
    const std::string yearFolder = stem.substr(0, stem.find_last_of(race::kSep));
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
    for (const char* ext : {".tan", ".uma"})
        out << "wrote " << odds::OddsFilePath(stem, ext) << " (" << odds::SnapshotCount(ext, stem)
            << " snapshots)\n";
    return 0;
}

}  // namespace ovatdata
