#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "shared/records/odds_store.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"
#include "tools/ovat-data/commands.h"

using namespace odds;
namespace fs = std::filesystem;

namespace {

class OddsRank : public ::testing::Test {
  protected:
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    // The race's file of one kind.
    std::string path(OddsKind kind) const {
        return file("大井20081225S11" + std::string(Layout(kind).ext));
    }

    int rank(const ovatdata::Args& args) {
        out_.str({});
        err_.str({});
        return ovatdata::Rank(args, out_, err_);
    }

    testsupport::TempFolder temp_;
    const fs::path dir_ = temp_.path();
    std::ostringstream out_, err_;
};

std::string head(const std::string& kind, int records, int record, const std::string& time) {
    return R"({"kind":")" + kind + R"(","records":)" + std::to_string(records) + R"(,"record":)" +
           std::to_string(record) + R"(,"Baba":"大井","Race":"11","OddsTime":")" + time +
           R"(","Kakutei":0)";
}

}  // namespace

TEST_F(OddsRank, WinAndPlaceRanksPerHorse) {
    const std::string p = path(OddsKind::Tan);
    testsupport::AppendSnapshots(OddsKind::Tan, 3, p, {"10:30現在"}, [](OddsLine& l) {
        l.SetHorse(1, 1, "ｱｵｲﾎｼ", "1.5", "1.1", "1.2");
        l.SetHorse(2, 2, "ｷﾀｶｾﾞ", "1.5", "1.0", "0.0");
        l.SetHorse(3, 3, "ﾐﾅﾐ", "3.0", kScratched, kScratched);
    });
    ASSERT_EQ(rank({p}), 0) << err_.str();
    EXPECT_EQ(
        out_.str(),
        head(".tan", 1, 1, "10:30現在") +
            R"(,"Tosu":3,"horses":[)"
            R"({"Uma":1,"Bamei":"ｱｵｲﾎｼ","Tan":"1.5","FukL":"1.1","FukH":"1.2","RankTan":1,"RankFukL":2,"RankFukH":1},)"
            R"({"Uma":2,"Bamei":"ｷﾀｶｾﾞ","Tan":"1.5","FukL":"1.0","FukH":"100","RankTan":1,"RankFukL":1,"RankFukH":2},)"
            R"({"Uma":3,"Bamei":"ﾐﾅﾐ","Tan":"3.0","FukL":"ﾄﾘｹｼ","FukH":"ﾄﾘｹｼ","RankTan":3,"RankFukL":3,"RankFukH":3}]})"
            "\n");
}

// Combinations in popularity order: equal odds share a rank; missing odds
// come with the value they are ranked by and the text the page showed.
TEST_F(OddsRank, CombinationsInPopularityOrder) {
    int tag = 0;
    const std::string uma = path(OddsKind::Uma);
    testsupport::AppendSnapshots(OddsKind::Uma, 3, uma, {"09:30現在", "10:30現在"},
                                 [&](OddsLine& l) {
                                     l.SetOdds({1, 2}, ++tag == 1 ? "2.0" : "3.5");
                                     l.SetOdds({1, 3}, kScratched);
                                     l.SetOdds({2, 3}, "3.5");
                                 });
    ASSERT_EQ(rank({uma}), 0) << err_.str();
    EXPECT_EQ(out_.str(), head(".uma", 2, 2, "10:30現在") +
                              R"(,"Tosu":3,"horses":[2,1,3],"order":[)"
                              R"({"rank":1,"combo":"1-2","odds":"3.5","text":"3.5"},)"
                              R"({"rank":1,"combo":"2-3","odds":"3.5","text":"3.5"},)"
                              R"({"rank":3,"combo":"1-3","odds":"9999","text":"ﾄﾘｹｼ"}]})"
                              "\n");
    ASSERT_EQ(rank({uma, "--at", "09:45"}), 0) << err_.str();
    EXPECT_NE(out_.str().find(R"("record":1,)"), std::string::npos);
    EXPECT_NE(out_.str().find(R"({"rank":1,"combo":"1-2","odds":"2","text":"2.0"})"),
              std::string::npos);

    const std::vector<std::string> odds = {"60.0", "50.0", "40.0", "30.0", "0.0", "10.0"};
    const std::string tan3 = path(OddsKind::Tan3);
    testsupport::AppendSnapshots(OddsKind::Tan3, 3, tan3, {"10:30現在"}, [&](OddsLine& l) {
        for (int p = 1; p <= 6; ++p)
            l.SetOdds(ComboAt(ComboOrder::Trifecta, p, 3), odds[static_cast<size_t>(p - 1)]);
    });
    ASSERT_EQ(rank({tan3}), 0) << err_.str();
    EXPECT_EQ(out_.str(), head(".tan3", 1, 1, "10:30現在") +
                              R"(,"Tosu":3,"order":[)"
                              R"({"rank":1,"combo":"3-2-1","odds":"10","text":"10.0"},)"
                              R"({"rank":2,"combo":"2-3-1","odds":"30","text":"30.0"},)"
                              R"({"rank":3,"combo":"2-1-3","odds":"40","text":"40.0"},)"
                              R"({"rank":4,"combo":"1-3-2","odds":"50","text":"50.0"},)"
                              R"({"rank":5,"combo":"1-2-3","odds":"60","text":"60.0"},)"
                              R"({"rank":6,"combo":"3-1-2","odds":"10000","text":"10000"}]})"
                              "\n");

    const std::string wak = path(OddsKind::Wak);
    testsupport::AppendSnapshots(OddsKind::Wak, 0, wak, {"10:30現在"}, [](OddsLine& l) {
        for (int p = 1; p <= 36; ++p)
            l.SetOdds(ComboAt(ComboOrder::BracketQuinella, p, 8), p == 2 ? "1.0" : "5.0", {}, 0);
        for (int p = 1; p <= 64; ++p)
            l.SetOdds(ComboAt(ComboOrder::BracketExacta, p, 8), p == 57 ? "2.0" : "7.0", {}, 1);
    });
    ASSERT_EQ(rank({wak}), 0) << err_.str();
    const std::string w = out_.str();
    EXPECT_EQ(w.rfind(head(".wak", 1, 1, "10:30現在") +
                          R"(,"bracketsFuk":[1,2,3,4,5,6,7,8],"bracketsTan":[8,2,3,4,5,6,7,1],)"
                          R"("fuk":[{"rank":1,"combo":"1-2","odds":"1","text":"1.0"},)"
                          R"({"rank":2,"combo":"1-1","odds":"5","text":"5.0"},)",
                      0),
              0u)
        << w;
    EXPECT_NE(w.find(R"("tan":[{"rank":1,"combo":"8-1","odds":"2","text":"2.0"},)"
                     R"({"rank":2,"combo":"1-2","odds":"7","text":"7.0"},)"),
              std::string::npos)
        << w;
    EXPECT_EQ(std::count(w.begin(), w.end(), '{'), 1 + 36 + 64);
}

TEST_F(OddsRank, ProblemsGiveOneLineAndExitCode2) {
    std::string line = OddsLine(OddsKind::Uma, 2).Bytes();
    line.replace(1460, 2, "17");
    std::ofstream(file("x.uma"), std::ios::binary) << line << "\r\n";
    std::ofstream(file("x.den"), std::ios::binary) << "whatever\r\n";
    struct Case {
        ovatdata::Args args;
        const char* message;
    } cases[] = {
        {{}, "no file given"},
        {{file("missing.tan3")}, "no such file"},
        {{file("x.den")}, "not an odds file"},
        {{file("x.uma")}, "no readable snapshot"},
        {{file("x.uma"), "--at"}, "--at needs a time"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rank(c.args), 2) << c.message;
        EXPECT_EQ(out_.str(), "") << c.message;
        const std::string e = err_.str();
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
}
