// ovat-replay: recorded days replayed from the command line, the report
// written as text, CSV tables and the chart of the cumulative profit and
// loss, whose series is the report's; bad command lines change nothing.
#include <gtest/gtest.h>

#include <QChart>
#include <QImage>
#include <QXYSeries>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "navigator/replay/replay.h"
#include "navigator/ui/charts/odds_chart.h"
#include "navigator/ui/charts/pnl_chart.h"
#include "shared/csv/csv.h"
#include "shared/race/cp932.h"
#include "sim/saved_day.h"
#include "tests/support/temp_folder.h"
#include "tools/ovat-replay/ovat_replay.h"

namespace fs = std::filesystem;

namespace {

class ReplayCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::SavePlan plan;
        plan.payLists = true;
        for (int i = 0; i < 2; ++i) {
            const sim::DayPlan p =
                sim::PlanOf(40 + static_cast<std::uint64_t>(i), {2024, 5, 10 + i}, 2, 6);
            const sim::Day day = sim::MakeDay(p);
            ASSERT_TRUE(sim::SaveDay(day, odds, "", plan));
            for (const sim::Meeting& m : day.meetings)
                for (const sim::Race& r : m.races)
                    lines.push_back(m.venue + " " + std::to_string(r.no) + "R 単勝 " +
                                    std::to_string(r.finish[r.no % 2].horse) + " 200 自動");
        }
        std::ofstream out(bets, std::ios::binary);
        for (const std::string& l : lines) out << cp932::fromUtf8(l) << "\r\n";
        fs::create_directories(home);
        std::ofstream(home + "/Tessaro.ini", std::ios::binary)
            << "[Dir Directory]\r\nOdzDir=" << odds << "\r\n[Bet Option]\r\nBetTime=5\r\n";
    }
    int run(const std::vector<std::string>& args) {
        out.str({});
        err.str({});
        return ovatreplay::Run(args, out, err);
    }

    testsupport::TempFolder temp;
    const std::string root = temp.path().string();
    const std::string odds = root + "/Odz/", home = root + "/home", bets = root + "/days.bet";
    std::vector<std::string> lines;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(ReplayCommand, WritesTheReportTablesAndChart) {
    const std::string dir = root + "/report";
    ASSERT_EQ(run({"--bets", bets, "--days", "20240510..20240511", "--home", home, "--out", dir}),
              0)
        << err.str();
    EXPECT_NE(out.str().find("replay of 2 days"), std::string::npos) << out.str();
    for (const char* f : {ovatreplay::kTextFile, ovatreplay::kRowsFile, ovatreplay::kDaysFile,
                          ovatreplay::kChartFile})
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + f)) << f;

    // The rows of both days, and the days adding up to the total.
    std::ifstream rows(dir + "/" + ovatreplay::kRowsFile);
    int rowCount = -1, bought = 0;
    for (std::string l; std::getline(rows, l); ++rowCount) bought += csv::Split(l)[7] == "購入";
    EXPECT_EQ(rowCount, 2 * static_cast<int>(lines.size()));
    EXPECT_GT(bought, 0);
    std::ifstream days(dir + "/" + ovatreplay::kDaysFile);
    std::vector<std::vector<std::string>> t;
    for (std::string l; std::getline(days, l);) t.push_back(csv::Split(l));
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3][0], "total");
    for (size_t c = 1; c <= 4; ++c)
        EXPECT_EQ(std::stoll(t[1][c]) + std::stoll(t[2][c]), std::stoll(t[3][c])) << t[0][c];
    EXPECT_EQ(std::stoll(t[3][5]), bought);
    EXPECT_EQ(QImage(QString::fromStdString(dir + "/" + ovatreplay::kChartFile)).size(),
              charts::kPngSize);

    // The same days named by their folder give the same report.
    const std::string text = out.str();
    ASSERT_EQ(run({"--bets", bets, "--days", odds, "--home", home}), 0) << err.str();
    EXPECT_EQ(out.str(), text);
}

TEST_F(ReplayCommand, TheChartIsTheReportsCurve) {
    replay::Options o;
    o.betFile = bets;
    o.recorded = odds;
    o.settings.BetTime = 5;
    const replay::Report report = replay::Run(o);
    ASSERT_EQ(report.days.size(), 2u);
    ASSERT_FALSE(report.curve.empty());
    charts::EnsureApplication();
    const std::unique_ptr<QChart> chart(charts::PnlChart(report));
    auto* line = qobject_cast<QXYSeries*>(chart->series().at(0));
    auto* ends = qobject_cast<QXYSeries*>(chart->series().at(1));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->name(), charts::kPnlSeries);
    ASSERT_EQ(static_cast<size_t>(line->count()), report.curve.size() + 1);
    EXPECT_EQ(line->at(0), QPointF(0, 0));
    for (size_t i = 0; i < report.curve.size(); ++i)
        EXPECT_EQ(line->at(static_cast<int>(i + 1)).y(), static_cast<qreal>(report.curve[i].pl));
    ASSERT_EQ(ends->count(), 2);
    EXPECT_EQ(ends->at(1).y(), static_cast<qreal>(report.total.money.PL()));
    EXPECT_EQ(report.curve.back().pl, report.total.money.PL());
}

TEST_F(ReplayCommand, BadCommandLinesAndDaysWithoutRecords) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"--days", odds}, 2, "--bets FILE.bet"},
        {{"--bets", bets}, 2, "--days DIR"},
        {{"--bets", root + "/none.bet", "--days", odds}, 2, "no such bet file"},
        {{"--bets", bets, "--days", "2024051"}, 2, "not a date"},
        {{"--bets", bets, "--days", odds, "--result-delay", "x"}, 2, "--result-delay"},
        {{"--bets", bets, "--days", odds, "--account", "1"}, 2, "unknown option"},
        {{"--bets", bets, "--days", home}, 1, "no recorded days"},
        {{"--bets", bets, "--days", "20240101", "--home", home}, 1, "20240101: no race cards"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.message;
        EXPECT_NE((err.str() + out.str()).find(c.message), std::string::npos)
            << c.message << ": " << err.str() << out.str();
    }
    EXPECT_FALSE(fs::exists(home + "/Log"));
}
