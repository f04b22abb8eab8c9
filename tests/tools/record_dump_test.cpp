#include <gtest/gtest.h>

#include <sstream>

#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/venues.h"
#include "tests/shared/test_files.h"
#include "tests/support/record_samples.h"
#include "tools/ovat-data/commands.h"

using namespace testfiles;

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome dump(const ovatdata::Args& args) {
    std::ostringstream out, err;
    const int code = ovatdata::Dump(args, out, err);
    return {code, out.str(), err.str()};
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(DumpRecords, RaceCardAndResult) {
    TempDir dir;
    records::DenCard card;
    card.Baba = "大井";
    card.Race = "11";
    card.Tosu = "2";
    card.Hondai = "東京大賞典";
    card.entries = {{"1", "1", "ﾎｰｽA", "57", "▲騎手", "480", "+4", "", "牡4"},
                    {"2", "2", "ﾎｰｽB", "57", "騎手B", "", "", "", "牝5"}};
    ASSERT_TRUE(records::WriteDen(dir / "大井20081225S11", records::DenLine(card)));
    Outcome r = dump({dir / "大井20081225S11.den"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part :
         {"\"kind\":\".den\"", "\"File\":true", "\"Baba\":\"大井\"", "\"Race\":\"11\"",
          "\"Hondai\":\"東京大賞典\"", "\"Kakutei\":true",
          "{\"Wak\":\"1\",\"Uma\":\"1\",\"Bamei\":\"ﾎｰｽA\",\"Juryo\":\"57\",\"Kisi\":\"▲騎手\","
          "\"Batai\":\"480\",\"Zogen\":\"+4\",\"Column7\":\"\",\"Age\":\"牡4\",\"Minarai\":\"▲\"}",
          "\"Uma\":\"2\""})
        EXPECT_TRUE(has(r.out, part)) << part << "\n" << r.out;

    ASSERT_TRUE(
        records::WriteSei(dir / "大井20081225S11", records::SeiLine(testsupport::SampleResult())));
    r = dump({dir / "大井20081225S11.sei"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part :
         {"\"kind\":\".sei\"", "\"rows\":[{\"Chakujun\":\"1\",\"UmaNo\":\"2\",\"Bamei\":\"ﾎｰｽB\"",
          "\"Tan3\":[\"2- 1- 3\"],\"Tan3Pay\":[\"12,340\"]", "\"Tan\":[],\"TanPay\":[]",
          "\"Henkan\":[\"返還 3番\"]"})
        EXPECT_TRUE(has(r.out, part)) << part << "\n" << r.out;

    r = dump({dir / "none.den"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(has(r.err, "none.den: no whole record to read"));
}

TEST(DumpRecords, PayoutListByRaceAndTrifectaList) {
    TempDir dir;
    std::vector<std::string> lines;
    for (int race = 1; race <= 12; ++race) {
        records::Payouts p;
        p.slots[1] = {{race, 0, 0, std::to_string(race * 100)}};
        lines.push_back(records::PayLine("大井", "20081225", race, p));
    }
    ASSERT_TRUE(records::WritePay(dir / "大井20081225", lines));
    Outcome r = dump({dir / "大井20081225.pay", "--race", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.out,
                    "\"race\":{\"record\":7,\"Baba\":\"大井\",\"Year\":\"2008\",\"Month\":"
                    "\"12\",\"Day\":\"25\",\"Race\":\"7\",\"Tan\":[\"7\"],\"TanPay\":[\"700\"]"))
        << r.out;
    r = dump({dir / "大井20081225.pay"});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(has(r.out, "\"record\":12,"));
    EXPECT_TRUE(has(r.out, "\"skipped\":[]"));
    for (const char* bad : {"0", "13", "x"}) {
        r = dump({dir / "大井20081225.pay", "--race", bad});
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_TRUE(has(r.err, "--race wants a race number from 1 to 12")) << r.err;
    }
    // A truncated payout list: the whole records and a note of the rest.
    Write(dir / "cut.pay", Read(dir / "大井20081225.pay").substr(0, 2 * 1173 + 10));
    r = dump({dir / "cut.pay"});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(has(r.out, "\"record\":2,"));
    EXPECT_TRUE(has(r.out, "cut.pay: record 3 is cut short (10 of 1173 bytes), not read"));
    r = dump({dir / "cut.pay", "--race", "3"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(has(r.err, "no whole record for race 3"));

    std::vector<records::Triple> labels = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3},
                                           {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
    ASSERT_TRUE(
        records::RenewDen3(dir / "大井20081225", 4,
                           records::Den3Line("大井", 4, "最終オッズ", {"A", "B", "C"}, labels)));
    r = dump({dir / "大井20081225.den3", "--race", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part :
         {"\"Race\":\"04\"", "\"OddsTime\":\"最終オッズ\"", "\"Tosu\":\"3\"",
          "{\"UmaNo\":\"3\",\"Bamei\":\"C\"}",
          "\"labels\":[\"1- 2- 3\",\"1- 3- 2\",\"2- 1- 3\",\"2- 3- 1\",\"3- 1- 2\",\"3- 2- 1\"]"})
        EXPECT_TRUE(has(r.out, part)) << part << "\n" << r.out;
    r = dump({dir / "大井20081225.den3"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(has(r.err, "give the race with --race N"));
}

TEST(DumpRecords, ScheduleAndVenueTable) {
    TempDir dir;
    schedule::InfoLine l;
    l.dayGroup = "1";
    l.serial = "1";
    l.date = "2008年12月25日";
    l.timeStamp = "10:30";
    l.venue = "大井";
    l.race = "1R";
    l.postTime = "14:50";
    l.weather = "晴／良";
    std::string file = schedule::OvatinfoLine(l) + "\r\n";
    file += "short line\r\n";
    Write(dir / "Ovatinfo.txt", file);
    Outcome r = dump({dir / "Ovatinfo.txt"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part :
         {"\"kind\":\"Ovatinfo.txt\"", "{\"line\":1,\"dayGroup\":\"1\",\"serial\":\"1\",",
          "\"date\":\"2008年12月25日\",\"timeStamp\":\"10:30\",\"venue\":\"大井\"",
          "\"race\":\"1R\",\"postTime\":\"14:50\"", "\"weather\":\"晴／良\"", "\"meetings\":1",
          "\"skipped\":[\"Ovatinfo.txt line 2: 10 bytes instead of 500, skipped\"]"})
        EXPECT_TRUE(has(r.out, part)) << part << "\n" << r.out;

    std::string table;
    for (const auto& line : schedule::VenueTableLines(schedule::VenueTable::Default()))
        table += line + "\r\n";
    Write(dir / "Ovatbaba.txt", table);
    r = dump({dir / "Ovatbaba.txt"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.out,
                    "{\"index\":12,\"code\":\"33\",\"name\":\"大井\",\"fetch\":[true,true,"
                    "true,true,true,true,true,true,true]}"))
        << r.out;
    r = dump({dir / "missing/Ovatbaba.txt"});
    EXPECT_EQ(r.code, 2);
}
