#include <gtest/gtest.h>

#include <sstream>

#include "tests/navigator/accounting_fixtures.h"
#include "tests/shared/test_files.h"
#include "tools/ovat-data/commands.h"

using namespace testfiles;
using accttest::Bet;

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

template <class Command>
Outcome run(Command command, const ovatdata::Args& args) {
    std::ostringstream out, err;
    const int code = command(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST(LogCommand, ReceiptsAsJsonAndUnreadLinesWithReasons) {
    TempDir dir;
    ASSERT_TRUE(
        accounting::Log_Append(
            dir.path(), accttest::Receipt("202401051035", "12",
                                          {Bet("○", "大井", "11R", "単勝", "7", "100円")}, "100円"))
            .ok);
    const std::string path = dir / "20240105.log";
    Write(path, Read(path) + "short\r\n");
    Outcome r = run(ovatdata::Log, {path});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "{\"line\":1,\"form\":\"long\",\"Date8\":\"20240105\",\"Hour\":\"10\","
              "\"Minute\":\"35\",\"DateTime\":\"2024年 01月 05日 10時 35分\",\"No4\":\"12\","
              "\"No8\":\"\",\"PatNumber\":\"0\",\"SumMoney\":\"100\",\"Money\":\"99200\","
              "\"BetMai\":\"2998\",\"bets\":[{\"slot\":1,\"Keka\":\"○\",\"No\":\"001\","
              "\"Baba\":\"大井\",\"Race\":\"11R\",\"RaceNo\":\"11\",\"Siki\":\"単勝\","
              "\"SikiNo\":\"1\",\"Hosiki\":\"通常\",\"UmaBan\":\"7\",\"Uma1\":7,\"Uma2\":0,"
              "\"Uma3\":0,\"UmaNo\":\"7\",\"BetMoney\":\"100円\",\"Tanka\":\"1\"}]}\n");
    EXPECT_EQ(r.err,
              "20240105.log line 2: 5 bytes where a log line has 6290 (or 2250 in the earlier "
              "form), not read\n");

    Write(path, "short\r\n");
    EXPECT_EQ(run(ovatdata::Log, {path}).code, 1);
    r = run(ovatdata::Log, {dir / "missing.log"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "missing.log: the file cannot be read\n");
    EXPECT_EQ(run(ovatdata::Log, {}).code, 2);
}

TEST(PnlCommand, DayFiguresAsJson) {
    TempDir dir;
    const std::string odds = dir / "odds/";
    accttest::WritePayList(odds, "大井", "20240105",
                           {{11, accttest::Payouts({{1, {{7, 0, 0, "310"}}}})}});
    ASSERT_TRUE(accounting::Log_Append(
                    dir.path(), accttest::Receipt("202401051035", "12",
                                                  {Bet("○", "大井", "11R", "単勝", "7", "100円"),
                                                   Bet("○", "大井", "12R", "単勝", "1", "100円")},
                                                  "200円"))
                    .ok);
    const std::string log = dir / "20240105.log";
    Outcome r = run(ovatdata::Pnl, {"--log", log, "--odds-folder", dir / "odds"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"date\":\"20240105\",\"receipts\":[{\"line\":1,\"time\":\"202401051035\","
              "\"number\":\"12\",\"account\":0,\"purchase\":200,\"payout\":310,\"refund\":0,"
              "\"pl\":110,\"bets\":[{\"slot\":1,\"mark\":\"○\",\"venue\":\"大井\","
              "\"race\":\"11R\",\"type\":\"単勝\",\"selection\":\"7\",\"stake\":100,"
              "\"outcome\":\"hit\",\"per100\":\"310\",\"payout\":310},{\"slot\":2,"
              "\"mark\":\"○\",\"venue\":\"大井\",\"race\":\"12R\",\"type\":\"単勝\","
              "\"selection\":\"1\",\"stake\":100,\"outcome\":\"unjudged\",\"payout\":0,"
              "\"reason\":\"the race has no payouts (not out yet, or the race was "
              "cancelled)\"}]}],\"total\":{\"purchase\":200,\"payout\":310,\"refund\":0,"
              "\"pl\":110},\"notes\":[\"大井20240105 race 12: the race has no payouts (not out "
              "yet, or the race was cancelled): 1 bet, 100円 not judged\"]}\n");

    EXPECT_EQ(run(ovatdata::Pnl, {"--log", log}).code, 2);
    Write(dir / "day.log", Read(log));
    r = run(ovatdata::Pnl, {"--log", dir / "day.log", "--odds-folder", odds});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "ovat-data pnl: day.log: a day's log is named yyyymmdd.log\n");
    r = run(ovatdata::Pnl, {"--log", dir / "20240106.log", "--odds-folder", odds});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "20240106.log: the file cannot be read\n");
}
