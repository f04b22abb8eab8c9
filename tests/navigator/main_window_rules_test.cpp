// The rules of Tessaro's main window without the window: the start's
// settings and what it tells the user, the texts of the lists, panels and
// tooltips, the deposit panel, the position, and the main commands on the
// bet list, the deposits and the closing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "navigator/main/main_commands.h"
#include "navigator/main/startup.h"
#include "navigator/main/window_rules.h"
#include "shared/race/cp932.h"
#include "shared/records/bank_file.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/ini.h"
#include "shared/settings/version.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"

using namespace navigator;

namespace {

// Folder path with a trailing slash, the form the file names below are appended to.
std::string home(const testsupport::TempFolder& t) {
    return t.path().string() + "/";
}

// Each line is converted to CP932 and ended with CRLF. It is written in binary mode, so line ends
// are not translated.
void writeBets(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += cp932::fromUtf8(l) + "\r\n";
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// The first load finds no settings file and writes a new one with the given version. The second
// load keeps the file and its edited values and only updates the version. A NetSpeed of 2 gives a
// 1000 ms page wait, and the negative MainTop is read as 0.
TEST(NavigatorStartup, VersionIntoAnExistingFileAndTheSkeletonOtherwise) {
    testsupport::TempFolder t;
    TessaroData fresh;
    LoadSettings(fresh, home(t), "9.8.7");
    EXPECT_TRUE(fresh.load.created);
    EXPECT_TRUE(fresh.iniReadable);
    EXPECT_EQ(API::Ini_Read(fresh.iniPath, "Tessaro", "Version"), "9.8.7");
    EXPECT_TRUE(StartupProblems(fresh).empty());

    ASSERT_TRUE(API::Ini_Write(fresh.iniPath, "Option", "NetSpeed", "2"));
    ASSERT_TRUE(API::Ini_Write(fresh.iniPath, "Preview Window", "MainTop", "-50"));
    TessaroData again;
    LoadSettings(again, home(t), "9.8.8");
    EXPECT_FALSE(again.load.created);
    EXPECT_EQ(API::Ini_Read(again.iniPath, "Tessaro", "Version"), "9.8.8");
    EXPECT_EQ(again.pageWaitMs, 1000);
    EXPECT_EQ(MainPosition(again.settings).top, 0);
}

// The settings file has a line without '=' and the schedule file a line too short to read.
// StartupProblems gives a heading and one line for each, four texts in all. With a meeting loaded,
// the no-meetings text is empty; once the schedule file is removed and reloaded, it names the
// missing file.
TEST(NavigatorStartup, WhatTheUserIsTold) {
    testsupport::TempFolder t;
    const std::string ini = home(t) + "Tessaro.ini";
    std::ofstream(ini, std::ios::binary) << "[Tessaro]\r\nno equals here\r\n";
    std::ofstream(home(t) + "Ovatinfo.txt", std::ios::binary)
        << schedule::OvatinfoLine(testsupport::RaceLine("大井", 1, "10:30"))
        << "\r\nshort line\r\n";
    TessaroData d;
    LoadSettings(d, home(t), 設定::kVersion);
    LoadSchedule(d);
    const std::vector<std::string> told = StartupProblems(d);
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[0], "Tessaro.ini の読めない行を飛ばしました（その行の設定は既定値になります）:");
    EXPECT_EQ(told[1], "  Tessaro.ini line 2: no \"=\", line skipped");
    EXPECT_EQ(told[2], "Ovatinfo.txt の読めない行を飛ばしました:");
    EXPECT_NE(told[3].find("line 2"), std::string::npos);
    EXPECT_EQ(NoMeetingsText(d), "");

    std::filesystem::remove(home(t) + "Ovatinfo.txt");
    LoadSchedule(d);
    EXPECT_EQ(d.schedule.Count(), 0);
    EXPECT_NE(NoMeetingsText(d).find("Ovatinfo.txt がありません"), std::string::npos);
}

// With an empty schedule, the date panel shows the given day. The reservation list is a heading
// followed by eight days, starting with that day.
TEST(NavigatorWindowRules, ListsAndPanels) {
    const clock_::TimePoint day = clock_::MakeLocal(2024, 1, 6, 9, 0);
    schedule::MeetingSchedule none;
    EXPECT_EQ(DatePanel(none, day), "24年1月6日(土)");
    const auto dates = ReservationDates(day);
    ASSERT_EQ(dates.size(), 9u);
    EXPECT_EQ(dates[0], "予約日");
    EXPECT_EQ(dates[1], "24/01/06");
    EXPECT_EQ(dates[8], "24/01/13");
    EXPECT_EQ(BetTimeItems()[1], "01 分前");

    testsupport::TempFolder t;
    std::vector<std::string> lines;
    // The second race's time field holds 発走 instead of a time, and the meeting falls on a
    // different day from the given one.
    auto late = testsupport::RaceLine("船橋", 2, "発走", "2023年12月31日");
    for (int r : {1, 3})
        lines.push_back(schedule::OvatinfoLine(
            testsupport::RaceLine("船橋", r, "10:3" + std::to_string(r), "2023年12月31日")));
    lines.push_back(schedule::OvatinfoLine(late));
    ASSERT_TRUE(schedule::WriteOvatinfo(home(t) + "Ovatinfo.txt", lines));
    schedule::MeetingSchedule s;
    std::vector<std::string> skipped;
    s.Load(home(t) + "Ovatinfo.txt", {}, skipped);
    // A loaded schedule's day takes precedence over the given day.
    EXPECT_EQ(DatePanel(s, day), "23年12月31日(日)");
    EXPECT_EQ(MeetingItems(s), std::vector<std::string>{"船橋 晴：良"});
    // Only races 1 and 3 are listed, each as number, runner count and start time. There is only
    // one meeting, so meeting 2 has no races.
    EXPECT_EQ(RaceItems(s, 1), (std::vector<std::string>{" 1 00頭 10:31", " 3 00頭 10:33"}));
    EXPECT_TRUE(RaceItems(s, 2).empty());
}

// Each row gives the account list text, the button caption and its tooltip for an account and bank
// index. Bank 11 is past the bank list, so its texts fall back to the account-number form used for
// bank 0.
TEST(NavigatorWindowRules, DepositRowsAndTooltips) {
    struct Case {
        int account, bank;
        DepositRow row;
    };
    const Case cases[] = {
        {0, 0, {"１投票口座", "1NB入金", "１ネットバンク入金"}},
        {1, 1, {"ＪＮＢ", "ＪＮＢ", "ＪＮＢ ネットバンク入金"}},
        {1, 4, {"埼玉りそな銀行", "埼玉銀行", "埼玉りそな銀行 ネットバンク入金"}},
        {2, 8, {"三菱東京ＵＦＪ銀行", "三菱東京", "三菱東京ＵＦＪ銀行 ネットバンク入金"}},
        {2, 11, {"３投票口座", "3NB入金", "３ネットバンク入金"}},  // beyond the list
    };
    for (const Case& c : cases) {
        const DepositRow r = DepositRowOf(c.account, c.bank);
        EXPECT_EQ(r.accountItem, c.row.accountItem) << c.bank;
        EXPECT_EQ(r.button, c.row.button) << c.bank;
        EXPECT_EQ(r.buttonTip, c.row.buttonTip) << c.bank;
    }
    bets::BetRow row;
    row[bets::Venue] = "名古屋（前日）";
    row[bets::Race] = "11";
    row[bets::Type] = "三連単";
    // The first number is right-aligned in four places, and 'R' is added to the race number.
    EXPECT_EQ(RowClickTip(12, 1234, row), "  12/1234 名古屋（前日） 11R 三連単");
    EXPECT_EQ(ListHoverTip(3, 10), " 3 / 10");
}

// MainPosition reads a negative top as 0 and drops the fraction of 300.7. KeepPosition stores
// nothing when its flag is false; otherwise it writes the pair as top, then left.
TEST(NavigatorWindowRules, PositionKeptOnlyFromANormalWindow) {
    設定::Settings s;
    s.MainTop = "-20";
    s.MainLeft = "300.7";
    EXPECT_EQ(MainPosition(s).top, 0);
    EXPECT_EQ(MainPosition(s).left, 300);
    KeepPosition(s, false, {900, 900});
    EXPECT_EQ(s.MainTop, "-20");
    KeepPosition(s, true, {900, 1200});
    EXPECT_EQ(s.MainTop, "900");
    EXPECT_EQ(s.MainLeft, "1200");
}

TEST(NavigatorWindowRules, EveryCommandHasAPlace) {
    // Each command of the window is reached from a menu or a toolbar.
    std::set<Command> reached;
    // Recurses into each submenu, so commands at any depth are counted.
    std::function<void(const std::vector<Item>&)> walk = [&](const std::vector<Item>& items) {
        for (const Item& i : items) {
            reached.insert(i.command);
            walk(i.submenu);
        }
    };
    for (const Menu& m : MainMenus()) walk(m.items);
    for (const auto& bar : Toolbars())
        for (const ToolButton& b : bar) reached.insert(b.command);
    // A set holds each command once, so the count is 1 exactly when the command was reached.
    for (int c = static_cast<int>(Command::NewList); c <= static_cast<int>(Command::Close); ++c)
        EXPECT_EQ(reached.count(static_cast<Command>(c)), 1u) << c;
    // The edit menu's positions are its indexes.
    const auto& edit = EditItems();
    ASSERT_EQ(edit.size(), 17u);
    for (size_t i = 0; i < edit.size(); ++i) {
        // Captionless entries have no argument to check; every other entry's argument must equal
        // its position.
        if (!edit[i].caption.empty()) {
            EXPECT_EQ(edit[i].argument, static_cast<int>(i));
        }
    }
}

// Each test gets settings freshly loaded in its own folder. The host keeps the last text per panel
// and counts the requests to stop sending.
class NavigatorCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadSettings(data, home(t), 設定::kVersion);
        MainCommands::Host host;
        host.status = [this](int p, const std::string& text) { panels[p] = text; };
        host.stopSending = [this] { ++stops; };
        commands = std::make_unique<MainCommands>(data, host);
    }
    testsupport::TempFolder t;
    TessaroData data;
    std::map<int, std::string> panels;
    int stops = 0;
    std::unique_ptr<MainCommands> commands;
};

// Only the second open, whose dialog the test calls replace, asks to stop sending. That dialog
// opens in the Bet folder with three filters, the last for all files.
TEST_F(NavigatorCommands, OpenReadTotalAndDeposits) {
    const MainCommands::OpenDialog append = commands->BetOpen(0, 1);
    EXPECT_EQ(stops, 0);
    const MainCommands::OpenDialog replace = commands->BetOpen(1, 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(replace.title, "ファイルを開く");
    EXPECT_EQ(replace.folder, home(t) + "Bet/");
    ASSERT_EQ(replace.filters.size(), 3u);
    EXPECT_EQ(replace.filters[2].label, "全てのﾌｧｲﾙ (*.*)");
    EXPECT_NE(append.filters[0].pattern.find(".bet"), std::string::npos);

    const std::string file = home(t) + "a.bet";
    writeBets(file, {"大井 11R 馬単 1-2-3 500", "oops"});
    const MainCommands::OpenOutcome o = commands->ReadBetFile(file, 0);
    EXPECT_TRUE(o.changed);
    EXPECT_TRUE(o.HasProblems());
    EXPECT_EQ(o.Messages().size(), 1u);
    EXPECT_EQ(panels[4], "   3枚     1,500円");
    EXPECT_EQ(panels[kFilePanel], "読込 a.bet");
    const auto rows = FileNoteRows(o);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].line, "2");
    EXPECT_EQ(rows[0].text, "oops");

    commands->List().Row(2)[bets::Mark] = "○";
    // With row 2 marked ○, account 1's deposit from the list is 1000: the 1,500 total without that
    // row's 500.
    commands->DepositFromList(1);
    EXPECT_EQ(commands->Deposit(1), "1000");
    commands->DepositFromKeypad(2, 3700);
    EXPECT_EQ(commands->Deposit(2), "3700");
    // An empty deposit text reads back as 0.
    commands->SetDeposit(0, "");
    EXPECT_EQ(commands->Deposit(0), "0");

    EXPECT_TRUE(commands->Edit(9));
    EXPECT_FALSE(commands->Edit(12)) << "the panel's items are not the list's";
    // After Edit(0), row 3 holds a 100 stake, and the panel shows two tickets for 200 yen, leaving
    // out the marked row.
    EXPECT_TRUE(commands->Edit(0));
    EXPECT_EQ(commands->List().Row(3)[bets::Stake], "100");
    EXPECT_EQ(panels[4], "   2枚       200円");
    commands->NewList();
    EXPECT_EQ(panels[4], "");
    // With no meetings loaded, OddsFill reports it on panel 1.
    commands->OddsFill();
    EXPECT_EQ(panels[1], "オッズ取込: 開催情報がありません");
}

TEST_F(NavigatorCommands, ClosingStoresTheChoicesAndClearsTheExtracts) {
    // The account is written to the settings file at once. The later choice of 3 is not taken, and
    // the account stays 2.
    commands->ChooseAccount(2);
    EXPECT_EQ(API::Ini_Read(data.iniPath, "Option", "PatNumber"), "2") << "stored at once";
    commands->ChooseAccount(3);
    EXPECT_EQ(commands->Account(), 2);
    data.settings.Money = 700;
    data.settings.MoneySum = 25000;
    data.settings.BetTohyo = {1, 2};
    commands->SetLeadTime(12);
    // The Tmp folder under LzhDir gets two files with race extract names, which must go on close,
    // and one that must stay.
    const std::string tmp = data.settings.LzhDir + "Tmp/";
    std::filesystem::create_directories(tmp);
    for (const char* f : {"大井20240102S01.tan", "大井20240102S01.den", "keep.txt"})
        std::ofstream(tmp + f).put('x');

    // Close with false writes no window position; with true it writes the position and the money,
    // bet and account choices.
    EXPECT_TRUE(commands->Close(false, {100, 200}));
    EXPECT_EQ(API::Ini_Read(data.iniPath, "Preview Window", "MainTop"), "");
    EXPECT_TRUE(commands->Close(true, {100, 200}));
    const std::pair<const char*, const char*> stored[] = {
        {"MainTop", "100"}, {"MainLeft", "200"}, {"Money", "700"},  {"MoneySum", "25000"},
        {"BetTohyo1", "2"}, {"BetTime", "12"},   {"PatNumber", "2"}};
    // Each key is looked for in the four sections in turn, and the first non-empty value is
    // compared. BetTohyo1 is element 1 of {1, 2}.
    for (const auto& [key, value] : stored) {
        std::string got;
        for (const char* section : {"Preview Window", "Bet Money", "Bet Option", "Option"})
            if (got.empty()) got = API::Ini_Read(data.iniPath, section, key);
        EXPECT_EQ(got, value) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp + "大井20240102S01.tan"));
    EXPECT_FALSE(std::filesystem::exists(tmp + "大井20240102S01.den"));
    EXPECT_TRUE(std::filesystem::exists(tmp + "keep.txt"));
}

// Balance cells for accounts 0 and 1 are saved as label and value pairs. Account 0's text groups
// digits and adds yen and BET units; account 1's shows plain digits. Account 2 has nothing saved,
// so it gives only the two closing lines.
TEST(NavigatorInformation, BalanceLinesOfEachAccount) {
    testsupport::TempFolder t;
    records::OvatBank bank;
    const std::vector<std::string> cells = {"銀行預金金額 *1",    "50,000", "当日購入金額", "3000",
                                            "当日払戻／返還金額", "4500",   "購入限度額",   "80000",
                                            "購入可能件数",       ""};
    ASSERT_TRUE(bank.Get_Bank(0, home(t), "残高／受付番号照会", cells));
    ASSERT_TRUE(bank.Get_Bank(1, home(t), "残高／受付番号照会", cells));
    EXPECT_EQ(InformationText(home(t), 0, "Tessaro ver 1.2.3", "2024/01/02 10:00:00"),
              "\n銀行預金金額\t50,000円\n当日購入金額\t3,000円\n当日払戻／返還金額\t4,500円"
              "\n購入限度額\t80,000円\n購入可能件数\t3000BET\n\nTessaro ver 1.2.3\n"
              "2024/01/02 10:00:00\n");
    EXPECT_EQ(InformationText(home(t), 1, "T", "d"),
              "\n銀行預金金額\t50000\n当日購入金額\t3000\n当日払戻／返還金額\t4500"
              "\n購入限度額\t80000\n購入可能件数\t3000\n\nT\nd\n");
    EXPECT_EQ(InformationText(home(t), 2, "T", "d"), "\n\nT\nd\n");
}
