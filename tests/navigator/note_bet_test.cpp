// The note-bet window's rules without the window: opening, the open
// dialog's filters, bet files opened, saved over and saved as new, the log
// files of a year, receipt entries and report names, saving a report, and
// the window's place.
#include <gtest/gtest.h>

#include <filesystem>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/note_bet.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "tests/navigator/accounting_fixtures.h"
#include "tests/shared/test_files.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"

using namespace accounting;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary home with Bet and Log folders, a pinned clock and a skeleton
// ini file, so every date, file name and folder the window derives is predictable.
class NoteBetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every expected working date, day list, log year and file name below follows from this
        // pinned moment of 2024-01-02 10:00 local time.
        clock_::SetNow([] { return clock_::MakeLocal(2024, 1, 2, 10, 0); });
        // The trailing slash matters because every folder and file below is built by plain string
        // concatenation, such as home_ + "Bet/".
        home_ = dir_.path().string() + "/";
        settings_.BetDir = home_ + "Bet/";
        settings_.LogDir = home_ + "Log/";
        settings_.OdzDir = home_ + "Odz/";
        fs::create_directories(settings_.BetDir);
        fs::create_directories(settings_.LogDir);
        // The ini file must exist before the window is closed, because
        // KeepsItsPlaceWhenClosedInNormalState reads NoteTop and NoteLeft back from it; the ASSERT
        // stops the test at once if writing fails.
        ASSERT_TRUE(設定::Settings_WriteSkeleton(設定::TessaroIniPath(home_), "1.0"));
    }
    // Hands SetNow an empty function after each test, undoing the pinned clock set in SetUp.
    void TearDown() override { clock_::SetNow({}); }

    // A schedule whose first meeting is on `date` (as the page writes it).
    void meetingsOn(const std::string& date) {
        // The schedule file is written into the home folder and loaded back, and exactly one
        // meeting must result, so a format mismatch fails here rather than later as a wrong
        // working date.
        const std::string path = home_ + "Ovatinfo.txt";
        ASSERT_TRUE(schedule::WriteOvatinfo(
            path, {schedule::OvatinfoLine(testsupport::RaceLine("大井", 1, "15:00", date))}));
        // Load's list of skipped lines is not examined; only the meeting count is checked.
        std::vector<std::string> skipped;
        schedule_.Load(path, {}, skipped);
        ASSERT_EQ(schedule_.Count(), 1);
    }

    // Each call builds a new NoteBet from the current settings and schedule and replaces any
    // earlier one, so a test can load a schedule and reopen; the returned reference lasts until
    // the next call.
    NoteBet& open() {
        note_ = std::make_unique<NoteBet>(settings_, schedule_, home_);
        note_->Open();
        return *note_;
    }

    // Appends one receipt holding a single 100-yen win bet, with the given yyyymmddhhmm time and
    // receipt number; later tests expect "202401021000" to land in 20240102.log.
    void log(const std::string& time, const std::string& number) {
        ASSERT_TRUE(Log_Append(settings_.LogDir,
                               accttest::Receipt(time, number,
                                                 {accttest::Bet("○", "大井", "1R", "単勝", "3",
                                                                "100円")},
                                                 "100円"))
                        .ok);
    }

    // Expected file contents go through the same UTF-8 to CP932 conversion, so comparisons with
    // what the window writes are byte for byte.
    static std::string sjis(const std::string& utf8) { return cp932::fromUtf8(utf8); }

    // Declared first, so it is destroyed after every other member, including the window in note_.
    testsupport::TempFolder dir_;
    std::string home_;
    設定::Settings settings_;
    schedule::MeetingSchedule schedule_;
    // Holds the window under test; open() replaces it.
    std::unique_ptr<NoteBet> note_;
};

}  // namespace

// With no schedule the working date is the pinned today, and Days lists seven dates from three
// days before today to three after. A schedule meeting on 2023-12-29 moves the working date and
// log year, but not the day list.
TEST_F(NoteBetTest, OpensOnTheScheduleDayOrToday) {
    NoteBet& today = open();
    EXPECT_EQ(today.WorkingDate, "20240102");
    EXPECT_EQ(today.Panel1, "24年1月2日(火)");
    EXPECT_EQ(today.LogYear, 2024);
    EXPECT_EQ(today.Days, (std::vector<std::string>{"2023/12/30", "2023/12/31", "2024/01/01",
                                                    "2024/01/02", "2024/01/03", "2024/01/04",
                                                    "2024/01/05"}));
    // Index 3 of Days is today, 2024/01/02, so index 4 selects 2024/01/03.
    EXPECT_EQ(today.Day, 4);  // the day after today
    EXPECT_EQ(today.Kind, 0);
    EXPECT_TRUE(today.Text.empty());

    meetingsOn("2023年12月29日");
    NoteBet& scheduled = open();
    EXPECT_EQ(scheduled.WorkingDate, "20231229");
    EXPECT_EQ(scheduled.Panel1, "23年12月29日(金)");
    EXPECT_EQ(scheduled.LogYear, 2023);
    // Only the working date, the panel and the log year follow the schedule.
    EXPECT_EQ(scheduled.Days.front(), "2023/12/30");  // the days stay around today
}

// The day filter uses the working date as yymmdd (240105), the month filter as yymm (2401), and
// the chosen kind sets the extension.
TEST_F(NoteBetTest, FiltersFollowTheWorkingDateAndTheKind) {
    meetingsOn("2024年1月5日");
    NoteBet& n = open();
    auto labels = [&] {
        std::vector<std::string> out;
        for (const auto& f : n.Filters()) out.push_back(f.label + " | " + f.pattern);
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{
                            "当日ﾌｧｲﾙ (240105*.bet) | 240105*.bet",
                            "当月ﾌｧｲﾙ (2401*.bet) | 2401*.bet",
                            "全日ﾌｧｲﾙ (*.bet) | *.bet",
                            "全てのﾌｧｲﾙ (*.*) | *.*",
                        }));
    // Kind 1 switches every pattern from .bet to .csv, while the dialog still opens in BetDir.
    n.ChooseKind(1);
    EXPECT_EQ(labels()[0], "当日ﾌｧｲﾙ (240105*.csv) | 240105*.csv");
    EXPECT_EQ(labels()[2], "全日ﾌｧｲﾙ (*.csv) | *.csv");
    EXPECT_EQ(n.OpenTitle(), "ファイルを開く");
    EXPECT_EQ(n.OpenFolder(), settings_.BetDir);
}

TEST_F(NoteBetTest, SavesAsTheFirstFreeNumberOfTheChosenDay) {
    NoteBet& n = open();
    // Text is kept with LF line ends; the saved file gets CRLF, as the expected bytes below show.
    n.Text = "大井 11R 単勝 3 100\n川崎 1R 馬連 1-2 200\n";
    struct Case {
        std::vector<std::string> existing;
        int kind;
        std::string expected;
    };
    // The chosen day is 2024/01/03.
    const std::vector<Case> cases = {
        {{}, 0, "24010301.bet"},
        {{"24010301.bet", "24010302.bet"}, 0, "24010303.bet"},
        {{"24010302.bet"}, 0, "24010301.bet"},
        {{"24010301.bet"}, 1, "24010301.csv"},  // the other kind's numbers are apart
    };
    // In each case the folder is emptied first, so a file saved by the previous case does not
    // count as taken.
    for (const Case& c : cases) {
        fs::remove_all(settings_.BetDir);
        fs::create_directories(settings_.BetDir);
        for (const auto& e : c.existing) testfiles::Write(settings_.BetDir + e, "old\r\n");
        n.ChooseKind(c.kind);
        // An empty result means success; the expected name is printed only if this check fails.
        EXPECT_EQ(n.SaveAsNew(), "") << c.expected;
        EXPECT_EQ(n.Panel2, settings_.BetDir + c.expected);
        EXPECT_EQ(testfiles::Read(settings_.BetDir + c.expected),
                  sjis("大井 11R 単勝 3 100\r\n川崎 1R 馬連 1-2 200\r\n"));
        // Files that already exist must keep their bytes: SaveAsNew only ever writes a new number.
        for (const auto& e : c.existing) EXPECT_EQ(testfiles::Read(settings_.BetDir + e), "old\r\n");
    }
}

TEST_F(NoteBetTest, SavingAsNewRefusesWithoutADayOrANumberLeft) {
    NoteBet& n = open();
    n.Text = "大井 11R 単勝 3 100\n";
    // Day -1 means no entry of the day list is chosen, so SaveAsNew refuses with a message instead
    // of saving.
    n.Day = -1;
    EXPECT_EQ(n.SaveAsNew(), "ファイル名リストを設定してください");

    n.Day = 4;
    // Fills numbers 01 to 99 for 2024/01/03; the numbers have two digits, so 99 is the last one
    // and nothing is left.
    for (int i = 1; i <= 99; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "240103%02d.bet", i);
        testfiles::Write(settings_.BetDir + name, "x");
    }
    EXPECT_EQ(n.SaveAsNew(), "24010301.bet から 24010399.bet まで全て使われています");
    // The last taken file keeps its bytes, and Panel2 stays empty because nothing was saved.
    EXPECT_EQ(testfiles::Read(settings_.BetDir + "24010399.bet"), "x");
    EXPECT_TRUE(n.Panel2.empty());
}

TEST_F(NoteBetTest, OpensAFileAndWritesItBack) {
    NoteBet& n = open();
    const std::string file = settings_.BetDir + "24010201.bet";
    // The second line has no trailing CRLF, yet the loaded Text ends in "\n", and each CRLF
    // becomes LF.
    testfiles::Write(file, sjis("大井 11R 単勝 3 100\r\n12R 枠複 1-2 300"));
    // An empty path is treated as a cancelled dialog, so Text and Panel2 are left as they are.
    EXPECT_EQ(n.OpenFile(""), "");  // cancelled: nothing happens
    EXPECT_TRUE(n.Text.empty());
    ASSERT_EQ(n.OpenFile(file), "");
    EXPECT_EQ(n.Text, "大井 11R 単勝 3 100\n12R 枠複 1-2 300\n");
    EXPECT_EQ(n.Panel2, file);

    n.Text += "川崎 1R 単勝 1 100\n";
    // Overwrite writes back to the path in Panel2, turning each LF into CRLF.
    ASSERT_EQ(n.Overwrite(), "");
    EXPECT_EQ(testfiles::Read(file),
              sjis("大井 11R 単勝 3 100\r\n12R 枠複 1-2 300\r\n川崎 1R 単勝 1 100\r\n"));

    // A further file replaces the text.
    const std::string other = settings_.BetDir + "24010202.bet";
    testfiles::Write(other, sjis("船橋 2R 単勝 5 100\r\n"));
    ASSERT_EQ(n.OpenFile(other), "");
    EXPECT_EQ(n.Text, "船橋 2R 単勝 5 100\n");
    // A missing file gives an error that names the path, and Panel2 still points at the file
    // opened before.
    EXPECT_EQ(n.OpenFile(settings_.BetDir + "gone.bet"),
              "ファイルを開けません: " + settings_.BetDir + "gone.bet");
    EXPECT_EQ(n.Panel2, other);

    // Clear empties both the text and the path, so Overwrite has no file to write and refuses.
    n.Clear();
    EXPECT_TRUE(n.Text.empty());
    EXPECT_TRUE(n.Panel2.empty());
    EXPECT_EQ(n.Overwrite(), "ファイルが見つかりません");
}

TEST_F(NoteBetTest, OverwriteNeverTouchesALogOrLosesACharacter) {
    NoteBet& n = open();
    // Creates 20240102.log holding one receipt.
    log("202401021000", "1");
    const std::string logFile = settings_.LogDir + "20240102.log";
    const std::string before = testfiles::Read(logFile);
    // A log can be opened to read, but Overwrite refuses to write to it, and its bytes stay as
    // they were.
    ASSERT_EQ(n.OpenFile(logFile), "");
    n.Text = "nothing of a log\n";
    EXPECT_EQ(n.Overwrite(), "ベットログには書き込みません: " + logFile);
    EXPECT_EQ(testfiles::Read(logFile), before);

    const std::string file = settings_.BetDir + "a.bet";
    testfiles::Write(file, "old\r\n");
    ASSERT_EQ(n.OpenFile(file), "");
    // The horse emoji has no Shift-JIS form, so both save paths refuse and name the character, and
    // the opened file keeps its old bytes.
    n.Text = "大井 11R 単勝 3 100 🐎\n";
    EXPECT_EQ(n.Overwrite(), "Shift-JIS で書けない文字があります: 「🐎」");
    EXPECT_EQ(n.SaveAsNew(), "Shift-JIS で書けない文字があります: 「🐎」");
    EXPECT_EQ(testfiles::Read(file), "old\r\n");

    // A path that is gone since it was opened.
    fs::remove(file);
    // The file was deleted after it was opened; Overwrite reports it missing instead of creating
    // it again.
    n.Text = "x\n";
    EXPECT_EQ(n.Overwrite(), "ファイルが見つかりません");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(NoteBetTest, ListsTheLogsOfTheYearNewestFirst) {
    // Only yyyymmdd names with a .log extension from the log year are listed; an upper-case .LOG
    // counts, while the LG report, the .txt file and the 2023 log are left out.
    for (const char* name : {"20240103.log", "20240105.log", "20231231.log", "20240104.LOG",
                             "LG20240105.txt", "20240102.txt"})
        testfiles::Write(settings_.LogDir + name, "");
    NoteBet& n = open();
    // Listed newest date first.
    EXPECT_EQ(n.LogFiles,
              (std::vector<std::string>{"20240105.log", "20240104.LOG", "20240103.log"}));
    // YearStep moves the log year by the given amount and lists again; 2022 has no logs, so the
    // list is empty.
    n.YearStep(-1);
    EXPECT_EQ(n.LogYear, 2023);
    EXPECT_EQ(n.LogFiles, (std::vector<std::string>{"20231231.log"}));
    n.YearStep(-1);
    EXPECT_TRUE(n.LogFiles.empty());
}

TEST_F(NoteBetTest, ReceiptEntriesAndReportNames) {
    log("202401051035", "1");
    log("202401051102", "2");
    log("202401051230", "3");
    testfiles::Write(settings_.LogDir + "20240105.log",
                     testfiles::Read(settings_.LogDir + "20240105.log") + "a damaged line\r\n");
    NoteBet& n = open();
    // Index 0 of LogFiles is 20240105.log, the only log of the year.
    n.ChooseLog(0);
    // Entry 0 stands for the whole log, and entries 1 to n are the receipts, labelled with their
    // mm/dd hh:mm.
    EXPECT_EQ(n.Receipts,
              (std::vector<std::string>{"全投票内容", "受付01/05 10:35", "受付01/05 11:02",
                                        "受付01/05 12:30"}));
    ASSERT_EQ(n.Notes.size(), 1u);  // the damaged line, told
    EXPECT_NE(n.Notes[0].find("line 4"), std::string::npos) << n.Notes[0];

    // Receipt 3 alone makes a report named LG + date + the three-digit receipt index; entry 0
    // gives the whole-day name, with no index.
    n.ChooseReceipt(3);
    EXPECT_EQ(n.Panel2, settings_.LogDir + "LG20240105003.txt");
    EXPECT_NE(n.Text.find(" 受付番号    3 () PAT 1"), std::string::npos) << n.Text;
    EXPECT_EQ(n.Text.find(" 受付番号    1 () PAT 1"), std::string::npos);
    n.ChooseReceipt(0);
    EXPECT_EQ(n.Panel2, settings_.LogDir + "LG20240105.txt");
    EXPECT_NE(n.Text.find(" 受付番号    1 () PAT 1"), std::string::npos);
    // The index is padded to three digits, so 12 becomes 012.
    EXPECT_EQ(ReportName("20240105.log", 12), "LG20240105012.txt");
}

TEST_F(NoteBetTest, SavesReportsButNeverAFileThatIsNotOne) {
    log("202401051035", "1");
    NoteBet& n = open();
    bool saved = false;
    // With no log chosen there is no report, so SaveReport returns empty and sets saved to false.
    EXPECT_EQ(n.SaveReport(&saved), "");  // no log chosen: nothing
    EXPECT_FALSE(saved);
    n.ChooseLog(0);
    n.ChooseReceipt(1);
    const std::string report = settings_.LogDir + "LG20240105001.txt";
    ASSERT_EQ(n.Panel2, report);

    // Someone else's file at the report's name stays as it is.
    testfiles::Write(report, "my own notes\r\n");
    EXPECT_EQ(n.SaveReport(&saved), "報告書ではないファイルには書き込みません: " + report);
    EXPECT_EQ(n.Overwrite(), "報告書ではないファイルには書き込みません: " + report);
    EXPECT_EQ(testfiles::Read(report), "my own notes\r\n");
    EXPECT_FALSE(saved);

    fs::remove(report);
    // Once that file is removed, the saved bytes equal FileBytes of the text and carry no trailing
    // CRLF.
    ASSERT_EQ(n.SaveReport(&saved), "");
    EXPECT_TRUE(saved);
    std::string error;
    EXPECT_EQ(testfiles::Read(report), NoteBet::FileBytes(n.Text, error));
    EXPECT_TRUE(IsReportFile(testfiles::Read(report)));
    EXPECT_FALSE(testfiles::Read(report).ends_with("\r\n"));

    // Our own report is replaced; "上書保存" writes the edited text to it.
    n.Text += "\n追記";
    // Because the file is now a report, Overwrite may replace it with the edited text, and
    // SaveReport still accepts it afterwards.
    ASSERT_EQ(n.Overwrite(), "");
    EXPECT_TRUE(testfiles::Read(report).ends_with(sjis("\r\n追記")));
    ASSERT_EQ(n.SaveReport(&saved), "");
    EXPECT_TRUE(saved);

    // A text without the day's total is no report: nothing is saved.
    n.Text = "edited away";
    // The text no longer holds the day's total line, so SaveReport returns no error but sets saved
    // to false.
    EXPECT_EQ(n.SaveReport(&saved), "");
    EXPECT_FALSE(saved);
    // Nor is an opened file, whatever it holds.
    const std::string file = settings_.BetDir + "a.bet";
    testfiles::Write(file, sjis(" 累計購入額\r\n"));
    // After OpenFile, SaveReport saves nothing even though the file holds the total line, and the
    // file keeps its bytes.
    ASSERT_EQ(n.OpenFile(file), "");
    EXPECT_EQ(n.SaveReport(&saved), "");
    EXPECT_FALSE(saved);
    EXPECT_EQ(testfiles::Read(file), sjis(" 累計購入額\r\n"));
}

// Choosing a log drops the opened file: Text empties and Overwrite has no path, so the .bet file
// is not touched. Printable turns true only once a receipt entry is chosen.
TEST_F(NoteBetTest, ChoosingALogEmptiesTheTextAndItsFile) {
    log("202401051035", "1");
    const std::string file = settings_.BetDir + "a.bet";
    testfiles::Write(file, "keep\r\n");
    NoteBet& n = open();
    ASSERT_EQ(n.OpenFile(file), "");
    n.ChooseLog(0);
    EXPECT_TRUE(n.Text.empty());
    EXPECT_EQ(n.Overwrite(), "ファイルが見つかりません");
    EXPECT_EQ(testfiles::Read(file), "keep\r\n");
    EXPECT_FALSE(n.Printable());
    n.ChooseReceipt(0);
    EXPECT_TRUE(n.Printable());
}

TEST_F(NoteBetTest, KeepsItsPlaceWhenClosedInNormalState) {
    // The stored top of -300 becomes 0 on opening, while a left of 1200 is kept.
    settings_.NoteTop = "-300";
    settings_.NoteLeft = "1200";
    NoteBet& n = open();
    EXPECT_EQ(n.OpeningPlace().top, 0);
    EXPECT_EQ(n.OpeningPlace().left, 1200);
    // The second argument marks the normal window state; on closing, top 450 is stored as it is
    // and left -15 is stored as 0.
    n.Close({450, -15}, true);
    const std::string ini = 設定::TessaroIniPath(home_);
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "NoteTop"), "450");
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "NoteLeft"), "0");
    n.Close({900, 900}, false);  // minimised or maximised: kept as it was
    EXPECT_EQ(API::Ini_Read(ini, "Preview Window", "NoteTop"), "450");
}
