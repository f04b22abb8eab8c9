#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "shared/race/cp932.h"
#include "shared/settings/ini.h"
#include "tests/navigator/bets_fixtures.h"
#include "tests/shared/test_files.h"
#include "tests/support/odds_files.h"
#include "tools/ovat-data/commands.h"

using namespace testfiles;

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome run(const ovatdata::Args& args) {
    std::ostringstream out, err;
    const int code = ovatdata::Bets(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST(BetsCommand, RowsAsJsonAndSkippedLinesWithReasons) {
    TempDir dir;
    Write(dir / "day.bet", cp932::fromUtf8("大井 11R 馬単 1-2-3 500\r\n大阪 11R 馬単 1-2 500\r\n"));
    Outcome r = run({dir / "day.bet"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "{\"line\":1,\"馬場\":\"大井\",\"発走\":\"11\",\"式別\":\"馬単\",\"軸\":\"1\","
              "\"相1\":\"2\",\"相2\":\"\",\"オッズ\":\"\",\"金額\":\"500\",\"送出\":\"\","
              "\"投票方式\":\"\",\"投票時間\":\"\",\"成績\":\"\",\"配当\":\"\",\"結果\":\"\","
              "\"開催日\":\"\",\"発走時間\":\"\",\"自動単価\":\"\",\"単価計算\":\"\",\"ID\":\"\"}");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
    EXPECT_EQ(r.err, "day.bet line 2: unknown venue \"大阪\": 大阪 11R 馬単 1-2 500\n");

    // The reversal switch from the settings, or from the command line.
    ASSERT_TRUE(API::Ini_Write(dir / "Tessaro.ini", "Bet Option", "UraTan2", "1"));
    r = run({dir / "day.bet", "--home", dir.path()});
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6);
    r = run({"--uratan2", dir / "day.bet"});
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6);

    Write(dir / "none.csv", cp932::fromUtf8("大井,11R,馬単\r\n"));
    EXPECT_EQ(run({dir / "none.csv"}).code, 1);
    r = run({dir / "missing.bet"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "missing.bet: the file cannot be read\n");
    EXPECT_EQ(run({}).code, 2);
    EXPECT_EQ(run({dir / "day.bet", "--home"}).code, 2);
}

TEST(BetsCommand, OddsFromTheProgramFolder) {
    TempDir dir;
    Write(dir / "day.bet", cp932::fromUtf8("大井 11R 馬単 2-1 500\r\n大井 11R 単勝 1 500\r\n"));
    Outcome r = run({dir / "day.bet", "--odds"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "ovat-data bets: --odds needs --home DIR (Tessaro.ini, Ovatinfo.txt)\n");
    r = run({dir / "day.bet", "--home", dir.path(), "--odds"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--odds needs the settings"), std::string::npos) << r.err;

    // Odds folder Odz/ of the program folder; the win range 3 to 10.
    ASSERT_TRUE(API::Ini_Write(dir / "Tessaro.ini", "Bet OddsSiki", "OddsSiki1", "1"));
    ASSERT_TRUE(API::Ini_Write(dir / "Tessaro.ini", "Bet OddsMin", "OddsMin1", "3"));
    ASSERT_TRUE(API::Ini_Write(dir / "Tessaro.ini", "Bet OddsMax", "OddsMax1", "10"));
    r = run({dir / "day.bet", "--home", dir.path(), "--odds"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no meetings in"), std::string::npos) << r.err;

    betstest::Schedule(dir.path(), {{"大井", 11, "15:00"}});
    const std::string stem = dir / "Odz/2008/大井20081225S11";
    std::filesystem::create_directories(dir / "Odz/2008");
    testsupport::AppendSnapshots(odds::OddsKind::Tan, 2, stem + ".tan", {"14:40現在"},
                                 [](odds::OddsLine& l) {
                                     l.SetHorse(1, 1, "ウマ", "2.5", "1.1", "1.3");
                                     l.SetHorse(2, 2, "ウマ", "1.5", "1.0", "1.2");
                                 });
    testsupport::AppendSnapshots(odds::OddsKind::Tan2, 2, stem + ".tan2", {"14:40現在"},
                                 [](odds::OddsLine& l) {
                                     l.SetOdds({1, 2}, "3.4");
                                     l.SetOdds({2, 1}, "4.3");
                                 });
    r = run({dir / "day.bet", "--home", dir.path(), "--odds"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string exacta, win;
    std::getline(lines, exacta);
    std::getline(lines, win);
    EXPECT_NE(exacta.find("\"オッズ\":\"4.3\",\"金額\":\"500\",\"送出\":\"\""), std::string::npos)
        << exacta;
    EXPECT_NE(exacta.find("\"開催日\":\"大井20081225\",\"発走時間\":\"15:00\""), std::string::npos)
        << exacta;
    EXPECT_NE(win.find("\"オッズ\":\"2.5\",\"金額\":\"500\",\"送出\":\"×\""), std::string::npos)
        << win;
}
