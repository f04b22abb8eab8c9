// The result and payout list readers on the stand-in service's pages and on
// hand-written results of the forms the service does not make.
#include <gtest/gtest.h>

#include "collector/readers/result_readers.h"
#include "shared/race/cp932.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/payouts.h"
#include "shared/records/record_file.h"
#include "sim/ledger.h"
#include "tests/collector/sim_expect.h"
#include "tests/collector/sim_pages.h"
#include "tests/support/temp_folder.h"

using namespace collector;
using namespace collecttest;

namespace {

class Results : public ::testing::TestWithParam<int> {};

TEST_P(Results, TheResultTheServiceShows) {
    const SimRace f = RaceWith(GetParam(), GetParam() >= 7);
    const sim::Race& race = f.R();
    testsupport::TempFolder folder;
    const std::string odds = folder.path().string() + "/";
    const std::string stem =
        race::RaceStem(odds, race::RaceName(race::MeetingKey(f.M().venue, "20240102"), race.no));

    GetSei reader;
    // Before the result is out: nothing yet.
    ReadResult r = reader.Get_Sei(Parse(sim::ResultPage(Context(f.day, race.post), f.M(), race)), odds);
    EXPECT_EQ(r.status, ReadStatus::NotYet) << r.Text();
    EXPECT_FALSE(std::filesystem::exists(stem + ".sei"));

    r = reader.Get_Sei(Parse(sim::ResultPage(Context(f.day, race.resultAt), f.M(), race)), odds);
    ASSERT_TRUE(r.Saved()) << r.Text();
    EXPECT_EQ(r.file, stem + ".sei");
    records::pSei sei;
    ASSERT_TRUE(sei.Pat_Sei(stem));
    // The whole record. The date, distance, weather and going are checked at fixed byte offsets.
    // Weather and going are 8-byte CP932 fields, trimmed and then converted to UTF-8.
    const std::string line(sei.Bytes());
    EXPECT_EQ(sei.Baba(), f.M().venue);
    EXPECT_EQ(sei.Race(), (race.no < 10 ? "0" : "") + std::to_string(race.no));
    EXPECT_EQ(line.substr(8, 8), "20240102");
    EXPECT_EQ(std::stoi(sei.Tosu()), f.N());
    EXPECT_EQ(std::stoi(line.substr(18, 4)), race.distance);
    EXPECT_EQ(cp932::toUtf8(sjis::trim(line.substr(22, 8))), f.M().weather);
    EXPECT_EQ(cp932::toUtf8(sjis::trim(line.substr(30, 8))), f.M().going);
    EXPECT_TRUE(sei.Kakutei(f.N()));

    // Finishers in order, then the horses that did not run.
    std::vector<std::pair<const sim::Horse*, std::string>> rows;
    // Finishers come in finishing order, marked "中止" when their place is not positive. They are
    // followed by horses already out at post, with their scratch kind. Together they must number
    // the whole field.
    for (const sim::Finisher& fin : race.finish)
        rows.push_back({&race.horses[static_cast<size_t>(fin.horse - 1)], fin.place > 0 ? "" : "中止"});
    for (const sim::Horse& h : race.horses)
        if (h.OutAt(race.post)) rows.push_back({&h, h.scratchKind});
    ASSERT_EQ(rows.size(), static_cast<size_t>(f.N()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        // The finishing position is checked as the row number, for horses that did not finish as
        // well.
        EXPECT_EQ(std::stoi(sei.Chakujun(row)), row);
        EXPECT_EQ(std::stoi(sei.UmaNo(row)), rows[i].first->no);
        EXPECT_EQ(sei.Bamei(row), 受渡::Narrow(rows[i].first->name));
        EXPECT_EQ(sei.Kisi(row), rows[i].first->jockey);
        EXPECT_EQ(sei.Ijo(row), rows[i].second);
        if (rows[i].second.empty()) {
            // Finishers fill the first rows, so row i and race.finish[i] name the same horse.
            EXPECT_EQ(sei.Time(row), race.finish[i].time);
        }
    }
    ExpectPayouts(sei, race);
    for (size_t i = 0; i < race.refunds.size(); ++i)
        EXPECT_EQ(sei.Henkan(static_cast<int>(i) + 1), race.refunds[i]);
}

INSTANTIATE_TEST_SUITE_P(Runners, Results, ::testing::Values(5, 8, 12, 16));

TEST(GetSei, DeadHeatTrifectaCombinationsAndLongRefundNotes) {
    // Horses 3 and 12 dead-heat for first, and the place table has an empty middle row. Horse 7's
    // refund note is longer than the field holds.
    const std::string page = R"(<html><body><div>競走成績</div>
<div class="wp_result_section2"><p><span class="race_name1">高知 9R</span></p>
<table><tr><td>2024年1月2日 ダート 1300m 天候：曇 馬場：不良</td></tr></table></div>
<div class="wp_result_section3"><table>
<tr><td>着順</td><td>馬番</td><td>馬名</td><td>騎手</td><td>タイム/着差</td></tr>
<tr><td>1</td><td>3</td><td>サンゴウ</td><td>赤岡修次</td><td>1:25.3</td></tr>
<tr><td>1</td><td>12</td><td>ジュウニ</td><td>岡部誠</td><td>同着</td></tr>
<tr><td>3</td><td>5</td><td>ゴバン</td><td>西川敏弘</td><td>クビ</td></tr>
<tr><td>取消</td><td>7</td><td>ナナ</td><td>永森大智</td><td></td></tr>
</table></div>
<div class="wp_result_section4"><table>
<tr><td>返還対象：7番 出走取消（馬場入場後の疾病による）</td></tr></table></div>
<p>単勝</p><table class="border_none"><tr><td>3</td><td>450円</td></tr><tr><td>12</td><td>1,230円</td></tr></table>
<p>複勝</p><table class="border_none"><tr><td>3</td><td>150円</td></tr><tr><td></td><td></td></tr><tr><td>5</td><td>210円</td></tr></table>
<p>枠複</p><table class="border_none"><tr><td>3-8</td><td>2,340円</td></tr></table>
<p>馬複</p><table class="border_none"><tr><td>3-12</td><td>2,800円</td></tr></table>
<p>枠単</p><table class="border_none"><tr><td>3→8</td><td>3,100円</td></tr></table>
<p>馬単</p><table class="border_none"><tr><td>12→3</td><td>5,120円</td></tr></table>
<p>ワイド</p><table class="border_none"><tr><td>3-12</td><td>900円</td></tr></table>
<p>三連複</p><table class="border_none"><tr><td>3-5-12</td><td>8,800円</td></tr></table>
<p>三連単</p><table class="border_none"><tr><td>3→12→5</td><td>123,450円</td></tr></table>
</body></html>)";
    testsupport::TempFolder folder;
    const std::string odds = folder.path().string() + "/";
    GetSei reader;
    const ReadResult r = reader.Get_Sei(Parse(page), odds);
    ASSERT_TRUE(r.Saved()) << r.Text();
    records::pSei sei;
    ASSERT_TRUE(sei.Pat_Sei(odds + "2024/高知20240102S09"));
    // Tosu reads 12 though the table has only four rows.
    EXPECT_EQ(sei.Tosu(), "12");
    // Horse numbers are right-aligned in two characters.
    EXPECT_EQ(sei.Tan(1), " 3");
    EXPECT_EQ(sei.Tan(2), "12");
    EXPECT_EQ(sei.TanPay(2), "1,230");
    EXPECT_EQ(sei.Tan(3), "");
    EXPECT_EQ(sei.Fuk(2), "");  // an empty row keeps its slot blank
    EXPECT_EQ(sei.FukPay(2), "");
    EXPECT_EQ(sei.Fuk(3), " 5");
    EXPECT_EQ(sei.Wak(1), "3-8");
    // Horse pairs pad each number, bracket pairs do not, and the exacta's arrow becomes a hyphen.
    EXPECT_EQ(sei.Uma(1), " 3-12");
    EXPECT_EQ(sei.Tan2(1), "12- 3");
    EXPECT_EQ(sei.Tan3(1), " 3-12- 5");
    EXPECT_EQ(sei.Tan3Pay(1), "123,450");
    // The trifecta combination takes 8 bytes, and its payout is right-aligned in the next 12.
    EXPECT_EQ(std::string(sei.Bytes().substr(1964, 20)), " 3-12- 5     123,450");
    EXPECT_EQ(sei.Ijo(4), "取消");
    EXPECT_EQ(sei.Time(2), "同着");
    EXPECT_FALSE(sei.Kakutei(12));  // four rows of twelve
    // The note is cut to its 30 bytes.
    EXPECT_EQ(cp932::fromUtf8(sei.Henkan(1)).size(), 30u);
    EXPECT_EQ(sei.Henkan(1).rfind("7番 出走取消（馬場入場後の", 0), 0u);
}

TEST(GetSei, AResultWithoutPayoutsIsNotYetWritten) {
    const SimRace f = RaceWith(10);
    std::string page = sim::ResultPage(Context(f.day, f.R().resultAt), f.M(), f.R());
    const std::string tan = "<p>単勝</p>\n<table class=\"border_none\">\n";
    const size_t at = page.find(tan) + tan.size();
    // Deletes everything between the win table's opening tag and its "</table>".
    page.erase(at, page.find("</table>", at) - at);  // the win table without rows
    testsupport::TempFolder folder;
    GetSei reader;
    const ReadResult r = reader.Get_Sei(Parse(page), folder.path().string() + "/");
    EXPECT_EQ(r.status, ReadStatus::NotYet) << r.Text();
    EXPECT_FALSE(std::filesystem::exists(r.file));
}

// A meeting of today with refunds in one of its later races.
SimRace MeetingWithRefunds() {
    // Tries seeds 1 to 399. It takes the first meeting whose day is 1 and which has refunds in its
    // fourth race or later, so the noon list in the test below shows no refund race.
    for (std::uint64_t seed = 1; seed < 400; ++seed) {
        SimRace f{MakeDay(seed), 0, 0};
        for (size_t m = 0; m < f.day.meetings.size(); ++m)
            for (size_t r = 3; r < f.day.meetings[m].races.size(); ++r)
                if (f.day.meetings[m].day == 1 && !f.day.meetings[m].races[r].refunds.empty()) {
                    f.meeting = static_cast<int>(m);
                    f.race = static_cast<int>(r);
                    return f;
                }
    }
    // The failure is recorded. A default race is still returned, and the caller's refund check
    // stops the test.
    ADD_FAILURE() << "no refunds";
    return SimRace{MakeDay(1), 0, 0};
}

TEST(GetPay, TheMeetingsPayoutListAndItsRefundNotes) {
    SimRace f = MeetingWithRefunds();
    const sim::Meeting& m = f.M();
    ASSERT_FALSE(f.R().refunds.empty());
    testsupport::TempFolder folder;
    const std::string odds = folder.path().string() + "/";
    const std::string meeting = race::MeetingFile(odds, race::MeetingKey(m.venue, "20240102"), "");

    // Mid-day: the races with a result so far.
    const int noon = m.races[2].resultAt;
    GetPay reader;
    ReadResult r = reader.Get_Pay(Parse(sim::PayoutListPage(Context(f.day, noon), m)), odds);
    ASSERT_TRUE(r.Saved()) << r.Text();
    EXPECT_EQ(r.file, meeting + ".pay");
    EXPECT_EQ(reader.Races(), (std::vector<int>{1, 2, 3}));
    // The file holds 12 records after only three races have been read. Race 4's record already has
    // its venue and date, but its race and payouts are blank.
    EXPECT_EQ(records::RecordCount(r.file, records::pay::kLineLength), 12);
    records::pPay late;
    ASSERT_TRUE(late.Pat_Pay(meeting, 4));
    EXPECT_EQ(late.Baba(), m.venue);
    EXPECT_EQ(late.Year() + late.Month() + late.Day(), "20240102");
    EXPECT_EQ(late.Race(), "");
    EXPECT_EQ(late.Tan(1), "");

    // The evening: every race.
    r = reader.Get_Pay(Parse(sim::PayoutListPage(Context(f.day, 23 * 60), m)), odds);
    ASSERT_TRUE(r.Saved()) << r.Text();
    EXPECT_EQ(reader.Races().size(), m.races.size());
    for (const sim::Race& race : m.races) {
        records::pPay pay;
        ASSERT_TRUE(pay.Pat_Pay(meeting, race.no));
        // The race label is right-aligned in three bytes: race 9 gives " 9R", race 11 gives "11R".
        EXPECT_EQ(std::string(pay.Bytes().substr(14, 3)),
                  (race.no < 10 ? " " : "") + std::to_string(race.no) + "R");
        ExpectPayouts(pay, race);
        // Every refund slot is checked; slots past the race's refunds must be blank.
        for (int i = 1; i <= records::kHenkanCount; ++i)
            EXPECT_EQ(pay.Henkan(i),
                      i <= static_cast<int>(race.refunds.size()) ? race.refunds[static_cast<size_t>(i - 1)] : "");
    }
    const std::optional<std::string> evening = records::ReadWholeFile(r.file);

    // A later page that lists fewer races (a page cut short, the list of a
    // session that lost its meeting) takes nothing away.
    r = reader.Get_Pay(Parse(sim::PayoutListPage(Context(f.day, noon), m)), odds);
    ASSERT_TRUE(r.Saved()) << r.Text();
    EXPECT_EQ(records::ReadWholeFile(r.file), evening);
}

}  // namespace
