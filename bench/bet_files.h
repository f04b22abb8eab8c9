#pragma once
// A full bet file for the benchmarks: 1750 bets of every bet type over the
// 48 races of four meetings (大井, 浦和, 船橋, 川崎), written the way people
// and the save command write them, in a folder of its own.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shared/race/cp932.h"

namespace benchbets {

inline constexpr int kRows = 1750;
inline constexpr const char* kVenues[] = {"大井", "浦和", "船橋", "川崎"};

// One line per bet: venue, race, type, numbers, odds, stake, and now and
// then a time. Consecutive lines name different races; every race gets
// bets of every type. With `rankEvery` > 0 every such line names
// popularity ranks instead of numbers, by "人気別", "単勝別", "複勝L別" or
// "複勝H別".
inline std::string BetText(bool csv, int rankEvery = 0) {
    const char* types[] = {"単勝",   "複勝", "枠複",   "枠単",  "馬複",
                           "ワイド", "馬単", "三連複", "三連単"};
    const char* methods[] = {"人気別", "単勝別", "複勝L別", "複勝H別"};
    std::string text;
    const std::string sep = csv ? "," : " ";
    for (int i = 0; i < kRows; ++i) {
        const int type = i / 48 % 9;
        const int a = i % 14 + 1, b = a + 1, c = a + 2;
        std::string numbers = std::to_string(a);
        if (type >= 2) numbers += "-" + std::to_string(type <= 3 ? (b - 1) % 8 + 1 : b);
        if (type >= 7) numbers += "-" + std::to_string(c);
        if (type == 2 || type == 3)
            numbers = std::to_string(a % 8 + 1) + "-" + std::to_string((a + 3) % 8 + 1);
        text += std::string(kVenues[i % 4]) + sep + std::to_string(i / 4 % 12 + 1) + "R" + sep +
                types[type] + sep;
        if (!csv && rankEvery > 0 && i % rankEvery == 0) {
            const int m = i / 432 % 4;  // every race and type meets every method
            text += std::string(methods[m]) + sep;
            if (m == 0) numbers = std::to_string(i % 12 + 1);
        }
        if (!csv && i % 5 == 0) text += "15:30" + sep;
        if (!csv && i % 7 == 0) text += "AUTO" + sep;
        text += numbers + sep + std::to_string(i % 90 + 1) + ".5" + sep +
                std::to_string((i % 10 + 1) * 100) + "\r\n";
    }
    return cp932::fromUtf8(text);
}

// A fresh folder under /tmp, removed with the object.
class BenchFolder {
  public:
    BenchFolder() {
        char tmpl[] = "/tmp/ovat_bench_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        path_ = made ? made : "/tmp";
    }
    ~BenchFolder() {
        if (path_ != "/tmp") std::filesystem::remove_all(path_);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The bet file in a folder of its own.
class BetFile {
  public:
    explicit BetFile(bool csv, int rankEvery = 0) {
        path_ = dir_.path() + (csv ? "/081225.csv" : "/08122501.bet");
        std::ofstream(path_, std::ios::binary) << BetText(csv, rankEvery);
    }
    const std::string& path() const { return path_; }

  private:
    BenchFolder dir_;
    std::string path_;
};

}  // namespace benchbets
