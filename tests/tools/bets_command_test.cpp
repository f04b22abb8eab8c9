#include <gtest/gtest.h>

#include <sstream>

#include "shared/race/cp932.h"
#include "shared/settings/ini.h"
#include "tests/shared/test_files.h"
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
