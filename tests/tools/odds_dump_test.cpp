#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "shared/race/clock.h"
#include "shared/records/odds_store.h"
#include "tests/support/odds_files.h"
#include "tests/support/temp_folder.h"
#include "tools/ovat-data/commands.h"

using namespace odds;
namespace fs = std::filesystem;

namespace {

class OddsDump : public ::testing::Test {
protected:
    void TearDown() override { clock_::SetNow({}); }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // Appends lines of one kind, each made by `fill` after the header.
    std::string write(OddsKind kind, int tosu, std::vector<std::string> times,
                      const std::function<void(OddsLine&)>& fill) {
        const std::string p = file("大井20081225S11" + std::string(Layout(kind).ext));
        testsupport::AppendSnapshots(kind, tosu, p, times, fill);
        return p;
    }

    int dump(const std::string& path, const std::string& at = {}) {
        out_.str({});
        err_.str({});
        return ovatdata::DumpOdds(path, at, out_, err_);
    }

    testsupport::TempFolder temp_;
    const fs::path dir_ = temp_.path();
    std::ostringstream out_, err_;
};

const std::string kHead =
    R"({"kind":"KIND","records":1,"record":1,"Baba":"大井","Race":"11","OddsTime":"10:30現在","Kakutei":0)";

std::string head(const std::string& kind) {
    std::string h = kHead;
    return h.replace(h.find("KIND"), 4, kind);
}

}  // namespace

TEST_F(OddsDump, EveryKindAsJson) {
    struct Case {
        OddsKind kind;
        int tosu;
        std::function<void(OddsLine&)> fill;
        std::string body;
    } cases[] = {
        {OddsKind::Tan, 2,
         [](OddsLine& l) {
             l.SetHorse(1, 1, "ｱｵｲﾎｼ", "2.3", "1.1", "1.3");
             l.SetHorse(2, 2, "ｷﾀｶｾﾞ", kScratched, kScratched, kScratched);
         },
         R"(,"Tosu":2,"horses":[{"Uma":1,"Wak":1,"Bamei":"ｱｵｲﾎｼ","Tan":"2.3","FukL":"1.1","FukH":"1.3"},)"
         R"({"Uma":2,"Wak":2,"Bamei":"ｷﾀｶｾﾞ","Tan":"ﾄﾘｹｼ","FukL":"ﾄﾘｹｼ","FukH":"ﾄﾘｹｼ"}]})"},
        {OddsKind::Uma, 3,
         [](OddsLine& l) {
             l.SetOdds({1, 2}, "3.4");
             l.SetOdds({3, 1}, kScratched);
             l.SetOdds({2, 3}, "12.5");
         },
         R"(,"Tosu":3,"odds":{"1-2":"3.4","1-3":"ﾄﾘｹｼ","2-3":"12.5"}})"},
        {OddsKind::Wide, 3,
         [](OddsLine& l) {
             l.SetOdds({2, 3}, "1.4", "1.9");
         },
         R"(,"Tosu":3,"odds":{"1-2":["",""],"1-3":["",""],"2-3":["1.4","1.9"]}})"},
        {OddsKind::Tan2, 3,
         [](OddsLine& l) {
             l.SetOdds({3, 1}, "12345.6");
         },
         R"(,"Tosu":3,"odds":{"1-2":"","1-3":"","2-1":"","2-3":"","3-1":"10000","3-2":""}})"},
        {OddsKind::Fuk3, 3,
         [](OddsLine& l) {
             l.SetName(1, "大井ﾌﾞﾙｰ");
             l.SetOdds({3, 2, 1}, "45.6");
         },
         R"(,"Tosu":3,"names":["大井ﾌﾞﾙｰ","",""],"odds":{"1-2-3":"45.6"}})"},
        {OddsKind::Tan3, 3,
         [](OddsLine& l) {
             l.SetOdds({3, 1, 2}, "456.7");
         },
         R"(,"Tosu":3,"names":["","",""],"odds":{"1-2-3":"","1-3-2":"","2-1-3":"","2-3-1":"",)"
         R"("3-1-2":"456.7","3-2-1":""}})"},
    };
    for (const auto& c : cases) {
        const std::string p = write(c.kind, c.tosu, {"10:30現在"}, c.fill);
        ASSERT_EQ(dump(p), 0) << err_.str();
        EXPECT_EQ(out_.str(), head(std::string(Layout(c.kind).ext)) + c.body + "\n");
        EXPECT_EQ(err_.str(), "");
    }

    const std::string wak = write(OddsKind::Wak, 0, {"10:30現在"}, [](OddsLine& l) {
        l.SetOdds({1, 1}, "12.3", {}, 0);
        l.SetOdds({8, 7}, "99.9", {}, 1);
    });
    ASSERT_EQ(dump(wak), 0);
    const std::string w = out_.str();
    EXPECT_EQ(w.rfind(head(".wak") + R"(,"fuk":{"1-1":"12.3","1-2":"",)", 0), 0u) << w;
    EXPECT_NE(w.find(R"("7-8":"","8-8":""},"tan":{"1-1":"",)"), std::string::npos) << w;
    EXPECT_NE(w.find(R"("8-6":"","8-7":"99.9","8-8":""}})"), std::string::npos) << w;
    EXPECT_EQ(std::count(w.begin(), w.end(), ':'), 7 + 2 + 36 + 64 + 1);  // keys, and 10:30
}

TEST_F(OddsDump, AtPicksTheSnapshotOfThatTime) {
    int tag = 0;
    const std::string p =
        write(OddsKind::Uma, 2, {"09:30現在", "10:12現在", "最終オッズ"}, [&](OddsLine& l) {
            l.SetOdds({1, 2}, std::to_string(++tag) + ".0");
        });
    struct Case {
        const char* at;
        const char* expected;
    } cases[] = {
        {"",
         R"("records":3,"record":3,"Baba":"大井","Race":"11","OddsTime":"最終オッズ","Kakutei":1,"Tosu":2,"odds":{"1-2":"3.0"}})"},
        {"1000",
         R"("records":3,"record":1,"Baba":"大井","Race":"11","OddsTime":"09:30現在","Kakutei":0,"Tosu":2,"odds":{"1-2":"1.0"}})"},
        {"2054",
         R"("records":3,"record":2,"Baba":"大井","Race":"11","OddsTime":"10:12現在","Kakutei":0,"Tosu":2,"odds":{"1-2":"2.0"}})"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(dump(p, c.at), 0);
        EXPECT_EQ(out_.str(), std::string(R"({"kind":".uma",)") + c.expected + "\n") << c.at;
    }
    // Through the command line parsing.
    out_.str({});
    EXPECT_EQ(ovatdata::Dump({p, "--at", "10:12"}, out_, err_), 0);
    EXPECT_NE(out_.str().find("10:12現在"), std::string::npos);
    EXPECT_EQ(ovatdata::Dump({p, "--at"}, out_, err_), 2);
}

// --record takes a record by its number, whatever its time; a record that
// is not there, or not whole, is never replaced by another.
TEST_F(OddsDump, RecordPicksASnapshotByItsNumber) {
    int tag = 0;
    const std::string p = write(OddsKind::Uma, 2, {"前日オッズ", "09:30現在", "10:12現在"},
                                [&](OddsLine& l) { l.SetOdds({1, 2}, std::to_string(++tag) + ".0"); });
    out_.str({});
    ASSERT_EQ(ovatdata::Dump({p, "--record", "1", "--at", "0930"}, out_, err_), 0);
    EXPECT_NE(out_.str().find(R"("record":1,"Baba":"大井","Race":"11","OddsTime":"前日オッズ")"),
              std::string::npos)
        << out_.str();
    std::ofstream(p, std::ios::app | std::ios::binary) << "part of a fourth";
    for (const char* bad : {"4", "0", "x", ""}) {
        out_.str({});
        err_.str({});
        EXPECT_EQ(ovatdata::Dump({p, "--record", bad}, out_, err_), 2) << bad;
        EXPECT_EQ(out_.str(), "");
        EXPECT_FALSE(err_.str().empty());
    }
    EXPECT_NE(err_.str().find("--record wants a record number"), std::string::npos);
}

TEST_F(OddsDump, InvalidFilesGiveOneLineAndExitCode2) {
    const std::string good = write(OddsKind::Uma, 2, {"10:30現在"}, [](OddsLine&) {});
    std::string line = OddsLine(OddsKind::Uma, 2).Bytes();
    std::string tosu17 = line;
    tosu17.replace(1460, 2, "17");
    struct Case {
        const char* name;
        std::string bytes;  // written to x.uma unless it is a folder
        const char* message;
    } cases[] = {
        {"empty", "", "empty file"},
        {"a .tan line in a .uma file", OddsLine(OddsKind::Tan, 2).Bytes() + "\r\n",
         "lines of 854 bytes"},
        {"part of a record", line.substr(0, 900), "no line end"},
        {"no line end anywhere", std::string(5000, ' '), "no line end"},
        {"more than 16 runners", tosu17 + "\r\n", "head count 17"},
        {"the first line is damaged", line + "xx" + line + "\r\n", "no line end"},
    };
    for (const auto& c : cases) {
        std::ofstream(file("x.uma"), std::ios::binary) << c.bytes;
        EXPECT_EQ(dump(file("x.uma")), 2) << c.name;
        EXPECT_EQ(out_.str(), "") << c.name;
        const std::string e = err_.str();
        EXPECT_NE(e.find(c.message), std::string::npos) << c.name << ": " << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
    EXPECT_EQ(dump(file("missing.uma")), 2);
    EXPECT_NE(err_.str().find("no such file"), std::string::npos);
    fs::create_directory(file("folder.tan"));
    EXPECT_EQ(dump(file("folder.tan")), 2);
    EXPECT_NE(err_.str().find("not a regular file"), std::string::npos);

    // A record still being written at the end is left out with a warning.
    std::ofstream(good, std::ios::binary | std::ios::app) << line.substr(0, 100);
    EXPECT_EQ(dump(good), 0);
    EXPECT_NE(out_.str().find(R"("records":1,"record":1)"), std::string::npos);
    EXPECT_NE(err_.str().find("last 100 bytes"), std::string::npos);
}

TEST_F(OddsDump, DemoWritesASampleRaceThatDumps) {
    clock_::SetNow([] { return clock_::MakeLocal(2008, 12, 25, 9, 0); });
    std::ostringstream out, err;
    ASSERT_EQ(ovatdata::Demo({dir_.string()}, out, err), 0) << err.str();
    const std::string stem = (dir_ / "2008" / "大井20081225S11").string();
    EXPECT_EQ(SnapshotCount(".tan", stem), 4);
    EXPECT_EQ(SnapshotCount(".uma", stem), 4);
    EXPECT_NE(out.str().find(stem + ".tan (4 snapshots)"), std::string::npos) << out.str();
    ASSERT_EQ(dump(stem + ".uma", "1040"), 0);
    EXPECT_NE(out_.str().find(R"("OddsTime":"10:30現在","Kakutei":0,"Tosu":9,"odds":{"1-2":")"),
              std::string::npos)
        << out_.str();
    // Running it again replaces the snapshots of the same times.
    ASSERT_EQ(ovatdata::Demo({dir_.string()}, out, err), 0);
    EXPECT_EQ(SnapshotCount(".tan", stem), 4);
    EXPECT_EQ(ovatdata::Demo({}, out, err), 2);
}
