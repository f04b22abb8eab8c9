// ovat-data export: the odds of a saved day as one tidy table whose every
// value is what `dump` shows of the same snapshot, the race cards with
// their results, and files that cannot be read left out with a message.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "shared/csv/csv.h"
#include "shared/race/naming.h"
#include "shared/records/odds_store.h"
#include "tests/navigator/ui/race_sim_day.h"
#include "tests/support/temp_folder.h"
#include "tools/ovat-data/commands.h"

namespace fs = std::filesystem;

namespace {

using Table = std::vector<std::vector<std::string>>;

Table readTable(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Table t;
    for (std::string line; std::getline(in, line);) t.push_back(csv::Split(line));
    return t;
}

QJsonObject parsed(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

std::string str(const QJsonValue& v) {
    return v.isString() ? v.toString().toStdString() : std::to_string(v.toInt());
}

class Export : public ::testing::Test {
  protected:
    int run(const ovatdata::Args& args) {
        out.str({});
        err.str({});
        return ovatdata::Export(args, out, err);
    }
    // `dump` of one record of a file, parsed.
    QJsonObject dump(const std::string& path, long record) {
        std::ostringstream o, e;
        EXPECT_EQ(ovatdata::DumpOdds(path, "", o, e, record), 0) << e.str();
        return parsed(o.str());
    }

    testsupport::TempFolder temp;
    const std::string odds = temp.path().string() + "/Odz/";
    std::ostringstream out, err;
};

}  // namespace

TEST_F(Export, EveryValueIsWhatDumpShowsOfTheSameSnapshot) {
    const sim::Day day = racesim::MakeDay();
    ASSERT_TRUE(racesim::WriteDay(day, odds, temp.path().string() + "/"));
    const fs::path table = temp.path() / "odds.csv";
    ASSERT_EQ(run({odds, "--out", table.string()}), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    const Table t = readTable(table);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], (std::vector<std::string>{"date", "venue", "race", "kind", "bet", "record",
                                              "time", "final", "combination", "odds", "upper",
                                              "scratched", "rank"}));
    // The rows of each snapshot, by file and record.
    std::map<std::pair<std::string, long>, std::vector<const std::vector<std::string>*>> groups;
    for (size_t i = 1; i < t.size(); ++i) {
        const auto& r = t[i];
        ASSERT_EQ(r.size(), 13u) << i;
        const std::string stem =
            race::RaceStem(odds, race::RaceName(race::MeetingKey(r[1], r[0]), std::stoi(r[2])));
        groups[{stem + r[3], std::stol(r[5])}].push_back(&r);
    }
    size_t snapshots = 0;
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races) snapshots += 3 * racesim::Kinds(r).size();
    EXPECT_EQ(groups.size(), snapshots);

    int scratched = 0;
    for (const auto& [at, rows] : groups) {
        const QJsonObject d = dump(at.first, at.second);
        const std::string kind = d["kind"].toString().toStdString();
        size_t values = 0;
        for (const auto* row : rows) {
            const auto& r = *row;
            EXPECT_EQ(r[1], str(d["Baba"]));
            EXPECT_EQ(std::stoi(r[2]), std::stoi(str(d["Race"])));
            EXPECT_EQ(r[3], kind);
            EXPECT_EQ(r[6], str(d["OddsTime"]));
            EXPECT_EQ(r[7], str(d["Kakutei"]));
            // The dump's odds text and upper bound of this row.
            std::string odds, upper;
            if (kind == ".tan") {
                const QJsonObject h = d["horses"].toArray()[std::stoi(r[8]) - 1].toObject();
                ASSERT_EQ(str(h["Uma"]), r[8]);
                odds = str(h[r[4] == "単勝" ? "Tan" : "FukL"]);
                if (r[4] == "複勝") upper = str(h["FukH"]);
            } else {
                const char* table = kind != ".wak" ? "odds" : r[4] == "枠複" ? "fuk" : "tan";
                const QJsonValue v = d[table].toObject()[QString::fromStdString(r[8])];
                ASSERT_FALSE(v.isUndefined()) << at.first << " " << r[8];
                odds = kind == ".wide" ? str(v.toArray()[0]) : str(v);
                if (kind == ".wide") upper = str(v.toArray()[1]);
            }
            const bool out = odds::IsScratched(odds);
            scratched += out;
            EXPECT_EQ(r[9], out ? "" : odds) << at.first << " " << r[8];
            EXPECT_EQ(r[10], odds::IsScratched(upper) ? "" : upper);
            EXPECT_EQ(r[11], out ? "1" : "0");
            EXPECT_EQ(r[12].empty(), out || odds.empty()) << at.first << " " << r[8];
            ++values;
        }
        // Every value of the snapshot has its row.
        size_t expected = 0;
        if (kind == ".tan")
            expected = 2 * d["horses"].toArray().size();
        else if (kind == ".wak")
            expected = d["fuk"].toObject().size() + d["tan"].toObject().size();
        else
            expected = d["odds"].toObject().size();
        EXPECT_EQ(values, expected) << at.first;
    }
    EXPECT_GT(scratched, 0) << "the day has scratched horses";
}

// The ranks are those of `ovat-data rank` for the same snapshot.
TEST_F(Export, RanksAreTheNavigatorsPopularity) {
    const sim::Day day = racesim::MakeDay(5);
    ASSERT_TRUE(racesim::WriteDay(day, odds, temp.path().string() + "/"));
    const fs::path table = temp.path() / "odds.csv";
    ASSERT_EQ(run({odds, "--out", table.string()}), 0) << err.str();
    const Table t = readTable(table);

    const sim::Meeting& m = day.meetings[0];
    const std::string stem = race::RaceStem(
        odds, race::RaceName(race::MeetingKey(m.venue, m.date.Yyyymmdd()), 1));
    for (const char* ext : {".tan", ".uma", ".tan3"}) {
        std::ostringstream o, e;
        // The first snapshot of the day: 45 minutes before post.
        const std::string time = racesim::OddsTime(m.races[0], m.races[0].post - 45);
        ASSERT_EQ(ovatdata::Rank({stem + ext, "--at", time.substr(0, 5)}, o, e), 0) << e.str();
        const QJsonObject r = parsed(o.str());
        ASSERT_EQ(r["record"].toInt(), 1);
        std::map<std::string, std::string> ranks;  // "bet combination" -> rank
        if (std::string(ext) == ".tan") {
            for (const QJsonValue h : r["horses"].toArray()) {
                const std::string uma = str(h.toObject()["Uma"]);
                ranks["単勝 " + uma] = str(h.toObject()["RankTan"]);
                ranks["複勝 " + uma] = str(h.toObject()["RankFukL"]);
            }
        } else {
            for (const QJsonValue row : r["order"].toArray())
                ranks[str(row.toObject()["combo"])] = str(row.toObject()["rank"]);
        }
        int compared = 0;
        for (const auto& row : t) {
            if (row[0] != m.date.Yyyymmdd() || row[1] != m.venue || row[2] != "1" ||
                row[3] != ext || row[5] != "1" || row[12].empty())
                continue;
            const std::string k = std::string(ext) == ".tan" ? row[4] + " " + row[8] : row[8];
            EXPECT_EQ(row[12], ranks[k]) << ext << " " << k;
            ++compared;
        }
        EXPECT_GT(compared, 5) << ext;
    }
}

TEST_F(Export, CardsWithResultsAsTheSecondTable) {
    const sim::Day day = racesim::MakeDay();
    ASSERT_TRUE(racesim::WriteDay(day, odds, temp.path().string() + "/"));
    const fs::path table = temp.path() / "odds.csv", cards = temp.path() / "cards.csv";
    ASSERT_EQ(run({odds, "--out", table.string(), "--cards", cards.string()}), 0) << err.str();
    const Table t = readTable(cards);
    ASSERT_GT(t.size(), 1u);
    EXPECT_EQ(t[0][0], "date");
    EXPECT_EQ(t[0].back(), "place_pay");

    size_t horses = 0;
    for (const sim::Meeting& m : day.meetings)
        for (const sim::Race& r : m.races) horses += r.horses.size();
    EXPECT_EQ(t.size() - 1, horses);

    // The first race's winner as the card, the result and the payouts say.
    const sim::Meeting& m = day.meetings[0];
    const sim::Race& r = m.races[0];
    const sim::Horse& winner = r.horses[static_cast<size_t>(r.finish[0].horse - 1)];
    const auto row = std::find_if(t.begin(), t.end(), [&](const auto& v) {
        return v[1] == m.venue && v[2] == "1" && v[11] == std::to_string(winner.no);
    });
    ASSERT_NE(row, t.end());
    const auto& v = *row;
    EXPECT_EQ(v[0], m.date.Yyyymmdd());
    EXPECT_EQ(v[3], sim::Hhmm(r.post));
    EXPECT_EQ(v[12], 受渡::Narrow(winner.name));
    EXPECT_EQ(v[14], winner.jockey);
    EXPECT_EQ(v[18], "1");
    EXPECT_EQ(v[21], sim::Grouped(r.pay[1][0].yen));
    EXPECT_FALSE(v[22].empty());
    // A horse scratched before post has no finish but its status.
    for (const sim::Horse& h : r.horses) {
        if (!h.OutAt(r.post)) continue;
        const auto out = std::find_if(t.begin(), t.end(), [&](const auto& x) {
            return x[1] == m.venue && x[2] == "1" && x[11] == std::to_string(h.no);
        });
        ASSERT_NE(out, t.end());
        EXPECT_EQ((*out)[20], h.scratchKind);
    }
}

TEST_F(Export, FilesThatCannotBeReadAreLeftOutAndTold) {
    const std::string year = odds + "2024/";
    fs::create_directories(year);
    // A good file of two snapshots with a half record at its end.
    odds::OddsLine line(odds::OddsKind::Uma, 3);
    line.SetHeader("大井", 1, "10:30現在");
    line.SetOdds({1, 2}, "3.4");
    line.SetOdds({1, 3}, "5.6");
    line.SetOdds({2, 3}, "7.8");
    ASSERT_TRUE(odds::AppendSnapshot(".uma", year + "大井20240102S01", line.Bytes(), true));
    std::ofstream(year + "大井20240102S01.uma", std::ios::app | std::ios::binary) << "broken";
    // A file of another kind's line length, and an empty one.
    std::ofstream(year + "大井20240102S02.uma", std::ios::binary) << "short line\r\n";
    std::ofstream(year + "大井20240102S03.tan", std::ios::binary);

    const fs::path table = temp.path() / "odds.csv";
    ASSERT_EQ(run({odds, "--out", table.string()}), 0);
    EXPECT_EQ(readTable(table).size(), 1u + 3u);
    const std::string e = err.str();
    EXPECT_NE(e.find("大井20240102S02.uma left out: lines of 10 bytes"), std::string::npos) << e;
    EXPECT_NE(e.find("大井20240102S03.tan left out: empty file"), std::string::npos) << e;
    EXPECT_NE(out.str().find("3 rows of 1 snapshots in 1 odds files"), std::string::npos);

    // Bad command lines change nothing.
    for (const ovatdata::Args& args :
         {ovatdata::Args{odds}, ovatdata::Args{"--out", table.string()},
          ovatdata::Args{temp.path().string() + "/none", "--out", table.string()},
          ovatdata::Args{odds, "--out", table.string(), "--cards", table.string()},
          ovatdata::Args{odds, "--out", temp.path().string() + "/no/such/folder/x.csv"}}) {
        EXPECT_EQ(run(args), 2) << args.size();
        EXPECT_FALSE(err.str().empty());
    }
    EXPECT_EQ(readTable(table).size(), 1u + 3u);
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"大井", "大井"},         {"", ""},
        {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {" lead", "\" lead\""},   {"two\nlines", "\"two\nlines\""},
    };
    std::vector<std::string> fields;
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(csv::Field(text), written);
        if (text.find('\n') == std::string::npos) fields.push_back(text);
    }
    std::ostringstream row;
    csv::Row(row, fields);
    std::string line = row.str();
    ASSERT_EQ(line.back(), '\n');
    line.pop_back();
    EXPECT_EQ(csv::Split(line), fields);
}
