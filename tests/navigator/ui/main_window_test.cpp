// Tessaro's main window, offscreen, through the real window and its model:
// the start without settings, a second instance, bet files opened, appended,
// saved and read back, the edit menu, the choices and the position kept over
// a restart, and the deposit panel's labels.
#include <sys/stat.h>
#include <sys/wait.h>

#include <QStatusBar>
#include <QTest>

#include "tests/navigator/ui/tessaro_window.h"

using namespace navigator;
using namespace tessarotest;

// Tests the main window offscreen through the TessaroWindow fixture's helpers together with the
// window's own model and view. Answers to prompts come from fixture fields such as chosen and
// answer, so those are set before the action that raises the prompt. What the window would have
// shown collects in fixture lists such as openCalls, errors, questions and warnings. Covers a
// first start that writes the settings skeleton, meeting lists from a schedule, a refused second
// process, opening, appending, saving and reopening bet files, and the edit menu. Also covers
// settings and position kept over a restart, deposit captions and amounts, and moving loose odds
// files.
TEST_F(TessaroWindow, StartsWithoutSettingsFileWritingTheSkeleton) {
    open();
    struct stat st {};
    ASSERT_EQ(::stat(ini().c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits, so this checks that only the owner may read and
    // write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = readFile(ini());
    // The search start carries forward, so the sections must appear in kSections order, not merely
    // exist. Once one is missing, at becomes npos and every later find also fails.
    size_t at = 0;
    for (std::string_view section : 設定::kSections) {
        at = text.find("[" + std::string(section) + "]", at);
        EXPECT_NE(at, std::string::npos) << section;
    }
    EXPECT_EQ(iniValue("Tessaro", "Version"), 設定::kVersion);

    EXPECT_EQ(window->windowTitle().toStdString(), "Tessaro ver " + std::string(設定::kVersion));
    EXPECT_EQ(panel(1), "送出モード");
    // The date here matches the first reserve date "24/01/02" and the "240102" in the bet file
    // names and filters below.
    EXPECT_EQ(panel(2), "24年1月2日(火)");
    EXPECT_EQ(panel(3), "ver " + std::string(設定::kVersion));
    EXPECT_EQ(panel(4), "");
    // The status bar carries seven labels; panel(n) reads them by number.
    EXPECT_EQ(window->findChild<QStatusBar*>()->findChildren<QLabel*>().size(), 7);
    EXPECT_EQ(child<QComboBox>("leadTime")->currentText(), "発走前");
    // Item index equals minutes before the start: item 30 is "30 分前", and the restart test relies
    // on index 5 being "05 分前".
    EXPECT_EQ(child<QComboBox>("leadTime")->itemText(30), "30 分前");
    EXPECT_EQ(child<QComboBox>("leadTime")->toolTip(), "発走時間○分前投票");
    EXPECT_EQ(child<QComboBox>("reserveDate")->itemText(0), "予約日");
    EXPECT_EQ(child<QComboBox>("reserveDate")->itemText(1), "24/01/02");
    // Nine items: the "予約日" heading plus eight dates.
    EXPECT_EQ(child<QComboBox>("reserveDate")->count(), 9);
    EXPECT_EQ(child<QComboBox>("reserveHour")->itemText(12), "21");
    EXPECT_EQ(child<QComboBox>("reserveMinute")->itemText(12), "55");
    EXPECT_EQ(items(child<QListWidget>("accountList")),
              (QStringList{"１投票口座", "２投票口座", "３投票口座"}));
    EXPECT_EQ(child<QListWidget>("accountList")->currentRow(), 0);
    EXPECT_EQ(child<QLineEdit>("depositAmount0")->text(), "0");
    EXPECT_EQ(window->Data().settings.OdzDir, home() + "Odz/");
    EXPECT_EQ(window->Data().settings.Money, 100);
    EXPECT_EQ(window->Data().settings.MoneySum, 10000);

    // No meeting schedule: the window says so and how to get one.
    EXPECT_EQ(child<QListWidget>("meetingList")->count(), 0);
    EXPECT_TRUE(child<QLabel>("noMeetings")->isVisible());
    EXPECT_NE(child<QLabel>("noMeetings")->text().indexOf("開催情報取得"), -1);
    // The message is streamed only when the expectation fails, which is exactly when warnings has
    // an entry for front() to return.
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    // The bet list: 19 columns with their headings, check boxes, several rows.
    BetListView& view = window->View();
    // Columns run from "馬場" at 0 to "ID" at 18.
    EXPECT_EQ(view.model()->columnCount(), 19);
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "馬場");
    EXPECT_EQ(view.model()->headerData(18, Qt::Horizontal).toString(), "ID");
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(view.font().pointSize(), 10);
}

TEST_F(TessaroWindow, MeetingListsFromTheSchedule) {
    writeSchedule();
    open();
    EXPECT_EQ(items(child<QListWidget>("meetingList")),
              (QStringList{"大井 晴：良", "川崎 晴：良"}));
    EXPECT_FALSE(child<QLabel>("noMeetings")->isVisible());
    // Choosing the second meeting fills the race list with number, head count and start time per
    // race.
    child<QListWidget>("meetingList")->setCurrentRow(1);
    EXPECT_EQ(items(child<QListWidget>("raceList")),
              (QStringList{" 10 00頭 15:30", " 11 00頭 16:30", " 12 00頭 17:30"}));
}

// The program itself refuses a second instance on the same folder.
TEST_F(TessaroWindow, ProgramRefusesASecondInstance) {
    // Runs the built program as a separate process while this test holds the instance lock on the
    // same home folder.
    const std::string program = std::string(OVAT_BUILD_DIR) + "/navigator/Tessaro";
    InstanceLock lock;
    ASSERT_TRUE(lock.Acquire(home()));
    // 2>&1 sends the error text into the pipe so it can be searched; the screenshot folder is
    // later checked to prove the refused start created nothing.
    const std::string cmd = "QT_QPA_PLATFORM=offscreen '" + program + "' --home '" + home() +
                            "' --screenshots '" + home() + "shots' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    // pclose returns a wait status, decoded with WIFEXITED and WEXITSTATUS; the refused start must
    // exit normally with code 1.
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find(kAlreadyRunning), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(home() + "shots"));
    // Unlike a normal first start, which writes the skeleton, a refused start leaves no settings
    // file.
    EXPECT_FALSE(std::filesystem::exists(ini())) << "a refused start touches no file";
}

TEST_F(TessaroWindow, OpensBetFilesReplacingAndAppending) {
    writeSchedule();
    open();
    std::filesystem::create_directories(betFolder());
    // Bet file names carry the date 240102 followed by a two-digit serial; the open filters offer
    // that day, that month, or everything.
    writeBets(betFolder() + "24010201.bet", kBetLines);

    openWith("開く", betFolder() + "24010201.bet");
    ASSERT_EQ(openCalls.size(), 1u);
    EXPECT_EQ(openCalls[0].title, "ファイルを開く");
    EXPECT_EQ(openCalls[0].folder, betFolder());
    EXPECT_EQ(openCalls[0].filters,
              "当日ﾌｧｲﾙ (240102*.bet);;当月ﾌｧｲﾙ (2401*.bet);;全てのﾌｧｲﾙ (*.*)");
    // Replacing the list by "開く" leaves SendStop set.
    EXPECT_TRUE(driver->SendStop()) << "a new list stops any sending";
    QAbstractItemModel& model = window->Model();
    ASSERT_EQ(model.rowCount(), kBetRows);
    // Reads the display text of a model cell by row and column.
    auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
    EXPECT_EQ(cell(0, 0), "大井");
    EXPECT_EQ(cell(0, 2), "馬単");
    EXPECT_EQ(cell(0, 3), "1");
    EXPECT_EQ(cell(0, 4), "2");
    EXPECT_EQ(cell(0, 7), "500");
    EXPECT_EQ(cell(3, 1), "12");
    EXPECT_EQ(cell(3, 2), "枠複");
    EXPECT_EQ(cell(4, 10), "自動");
    EXPECT_EQ(cell(6, 6), "12.5");
    EXPECT_EQ(cell(6, 7), "200");
    // Rows come in unchecked; the tooltip counts the row's number out of the total.
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.index(6, 0).data(Qt::ToolTipRole).toString(), "   7/   7 大井 10R 単勝");
    // Panel 4 shows the row count and the stake total: 7 rows and 4,000 yen here, doubled to 14
    // and 8,000 after the append.
    EXPECT_EQ(panel(4), "   7枚     4,000円");
    EXPECT_TRUE(noteSummaries.empty());

    // "追加" appends; "開く" on a ".csv" through the file menu replaces.
    driver->SetSendStop(false);
    openWith("追加", betFolder() + "24010201.bet");
    EXPECT_EQ(model.rowCount(), 2 * kBetRows);
    EXPECT_FALSE(driver->SendStop()) << "appending leaves the sending alone";
    EXPECT_EQ(panel(4), "  14枚     8,000円");
    writeBets(betFolder() + "24010201.csv", {"大井,11R,馬単,1-2,500"});
    // Set before the menu action so the fixture's file dialog returns this path; the filter
    // follows the menu's format and shows ".csv".
    chosen = betFolder() + "24010201.csv";
    item(menu("ファイル(&F)"), "CSV形式")->trigger();
    EXPECT_EQ(openCalls.back().filters,
              "当日ﾌｧｲﾙ (240102*.csv);;当月ﾌｧｲﾙ (2401*.csv);;全てのﾌｧｲﾙ (*.*)");
    // The CSV open replaced the 14 rows with its single line.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(cell(0, 4), "2");

    // Cancelling the dialog changes nothing.
    chosen.clear();
    // An empty chosen path stands for a cancelled dialog, and the list keeps its one row.
    openWith("開く", "");
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(TessaroWindow, SavedListReadsBackIdentical) {
    // Cell texts of the sample list as loaded, for comparison after the round trip.
    const auto before = openSample();
    ASSERT_EQ(before.size(), static_cast<size_t>(kBetRows));

    // Saving writes the first serial of the day, 24010201.bet, into the bet folder.
    toolbarAction("保存")->trigger();
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(std::filesystem::exists(betFolder() + "24010201.bet"));
    // "新規" empties both the model and the totals panel.
    toolbarAction("新規")->trigger();
    EXPECT_EQ(window->Model().rowCount(), 0);
    EXPECT_EQ(panel(4), "");

    openWith("開く", betFolder() + "24010201.bet");
    // Reopening the saved file yields the same cells as before saving, with no notes raised.
    EXPECT_EQ(cellsOf(window->List()), before);
    EXPECT_TRUE(noteSummaries.empty());
    // A second save never overwrites the first.
    toolbarAction("保存")->trigger();
    // The serial moves from 01 to 02.
    EXPECT_TRUE(std::filesystem::exists(betFolder() + "24010202.bet"));
}

TEST_F(TessaroWindow, SaveWithoutMeetingsSaysWhy) {
    // No schedule was written, so saving is refused with a message asking for meeting information.
    open();
    std::filesystem::create_directories(betFolder());
    writeBets(betFolder() + "in.bet", kBetLines);
    openWith("開く", betFolder() + "in.bet");
    item(menu("ファイル(&F)"), "保存（BET形式）")->trigger();
    EXPECT_EQ(errors, std::vector<std::string>{"開催情報を取得してください"});
    EXPECT_EQ(window->Model().rowCount(), kBetRows) << "the list stays";
}

TEST_F(TessaroWindow, EditMenuStakesChecksAndDeletes) {
    openSample();
    QAbstractItemModel& model = window->Model();
    QMenu* edit = menu("編集(&E)");
    QStringList captions;
    // Separators become "-" so the comparison also checks how the menu is grouped.
    for (QAction* a : edit->actions()) captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions, (QStringList{"100", "200", "300", "400", "500", "-", "行取消", "全取消",
                                     "-", "全選択", "全解除", "-", "リストへ", "差し替え", "-",
                                     "平均投資計算", "平均払戻計算"}));

    // A tick in the view and a selected row both take the stake.
    model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // Row 0 is ticked through the model and row 2 is selected; "300" reaches both, row 1 keeps
    // 500, the tick is cleared and the selection stays.
    window->View().selectRow(2);
    item(edit, "300")->trigger();
    EXPECT_EQ(model.index(0, 7).data().toString(), "300");
    EXPECT_EQ(model.index(1, 7).data().toString(), "500");
    EXPECT_EQ(model.index(2, 7).data().toString(), "300");
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(window->View().selectionModel()->isRowSelected(2)) << "the selection stays";

    // A double click toggles the current row's check mark.
    window->View().setCurrentIndex(model.index(3, 2));
    // The current index is set first because the double click toggles the current row; the click
    // lands at the centre of that cell.
    const QRect cell = window->View().visualRect(model.index(3, 2));
    QTest::mouseDClick(window->View().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(model.index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Removes a single row here.
    item(edit, "行取消")->trigger();
    EXPECT_EQ(model.rowCount(), kBetRows - 1);
    item(edit, "全選択")->trigger();
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_EQ(model.index(r, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    item(edit, "全解除")->trigger();
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    item(edit, "全取消")->trigger();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(panel(4), "");

    // The mouse over the list: the selected row's number and the count.
    QTest::mouseMove(window->View().viewport(), QPoint(5, 5));
    // The list is empty by now, so both the row number and the count read 0.
    EXPECT_EQ(window->View().toolTip(), " 0 / 0");
    EXPECT_EQ(window->View().contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(TessaroWindow, RestartKeepsThePositionAndTheChoices) {
    open();
    window->move(180, 90);
    QCoreApplication::processEvents();
    // 1440 twips per inch divided by the dpi gives twips per pixel. At 96 dpi that is 15, so a y
    // of 90 is stored as 1350; the cast truncates.
    const double twips = 1440.0 / window->logicalDpiX();
    const int top = static_cast<int>(window->y() * twips);
    const int left = static_cast<int>(window->x() * twips);
    // Choices changed before closing and expected in the ini: account row 2 as PatNumber, lead
    // time 5 as BetTime, and the last BetList entry as BetList3.
    child<QListWidget>("accountList")->setCurrentRow(2);
    child<QComboBox>("leadTime")->setCurrentIndex(5);
    window->Data().settings.Money = 300;
    window->Data().settings.BetList = {1, 2, 3, 4};
    bool closed = false, timers = false;
    QObject::connect(window.get(), &MainWindow::closed, [&] { closed = true; });
    // Replaces the stopTimers hook to observe that closing calls it.
    window->later.stopTimers = [&] { timers = true; };
    toolbarAction("閉じる")->trigger();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(timers);
    EXPECT_TRUE(driver->SendStop());
    EXPECT_EQ(iniValue("Preview Window", "MainTop"), std::to_string(top));
    EXPECT_EQ(iniValue("Preview Window", "MainLeft"), std::to_string(left));
    EXPECT_EQ(iniValue("Option", "PatNumber"), "2");
    EXPECT_EQ(iniValue("Bet Option", "BetTime"), "5");
    EXPECT_EQ(iniValue("Bet Money", "Money"), "300");
    EXPECT_EQ(iniValue("Bet Option", "BetList3"), "4");

    // The old window is destroyed before the new start reads the file.
    window.reset();
    open();
    // Within one pixel, since the twip conversion truncates on the way out.
    EXPECT_NEAR(window->x(), 180, 1);
    EXPECT_NEAR(window->y(), 90, 1);
    EXPECT_EQ(child<QListWidget>("accountList")->currentRow(), 2);
    EXPECT_EQ(child<QComboBox>("leadTime")->currentText(), "05 分前");
    EXPECT_EQ(window->Data().settings.Money, 300);
}

TEST_F(TessaroWindow, MinimisedCloseKeepsTheStoredPosition) {
    // The skeleton is written first so the stored position sits in a complete file before the
    // window opens.
    ASSERT_TRUE(設定::Settings_WriteSkeleton(ini(), 設定::kVersion));
    ASSERT_TRUE(API::Ini_Write(ini(), "Preview Window", "MainTop", "1500"));
    ASSERT_TRUE(API::Ini_Write(ini(), "Preview Window", "MainLeft", "-300"));
    open();
    // The stored left of -300 is shown at x 0, but the file keeps the value.
    EXPECT_EQ(window->x(), 0) << "a negative position reads as 0";
    window->move(300, 300);
    window->showMinimized();
    QCoreApplication::processEvents();
    // Closing while minimised leaves both stored values untouched, even though the window was
    // moved.
    window->close();
    EXPECT_EQ(iniValue("Preview Window", "MainTop"), "1500");
    EXPECT_EQ(iniValue("Preview Window", "MainLeft"), "-300");
}

TEST_F(TessaroWindow, DepositPanelNamesTheBanks) {
    ASSERT_TRUE(設定::Settings_WriteSkeleton(ini(), 設定::kVersion));
    // A BankName of "0" keeps the default caption "２投票口座", while the other two values give bank
    // names in the list and on the buttons.
    ASSERT_TRUE(API::Ini_Write(ini(), "Option", "BankName0", "5"));
    ASSERT_TRUE(API::Ini_Write(ini(), "Option", "BankName1", "0"));
    ASSERT_TRUE(API::Ini_Write(ini(), "Option", "BankName2", "10"));
    open();
    EXPECT_EQ(items(child<QListWidget>("accountList")),
              (QStringList{"横浜銀行", "２投票口座", "イーバンク"}));
    EXPECT_EQ(child<QPushButton>("deposit0")->text(), "横浜銀行");
    EXPECT_EQ(child<QPushButton>("deposit0")->toolTip(), "横浜銀行 ネットバンク入金");
    EXPECT_EQ(child<QPushButton>("deposit1")->text(), "2NB入金");
    EXPECT_EQ(child<QPushButton>("deposit1")->toolTip(), "２ネットバンク入金");
    EXPECT_EQ(child<QPushButton>("deposit2")->text(), "イーバンク");
    EXPECT_EQ(child<QPushButton>("depositFromList1")->text(), "Ａ");
    EXPECT_EQ(child<QPushButton>("depositFromList1")->toolTip(), "買目リストより読込");
    EXPECT_EQ(child<QListWidget>("accountList")->toolTip(), "投票口座の指定");

    // "Ａ" takes the stakes of the rows still to be sent.
    writeSchedule();
    std::filesystem::create_directories(betFolder());
    writeBets(betFolder() + "in.bet", kBetLines);
    openWith("開く", betFolder() + "in.bet");
    // Row 1 is the first row, with a stake of 500; marking it "×" leaves 4,000 minus 500, which is
    // 3500, for "Ａ" to read.
    window->List().Row(1)[bets::Mark] = "×";
    child<QPushButton>("depositFromList1")->click();
    EXPECT_EQ(child<QLineEdit>("depositAmount1")->text(), "3500");
    EXPECT_EQ(window->Commands().Deposit(1), "3500");
    // The deposit button takes the keypad's amount.
    child<QPushButton>("key２")->click();
    // The keypad counts in hundreds: keys 2 and 5 give 2500 yen for the deposit button.
    child<QPushButton>("key５")->click();
    child<QPushButton>("deposit1")->click();
    EXPECT_EQ(child<QLineEdit>("depositAmount1")->text(), "2500");
    // After "C" the keypad is empty, so the deposit button sets 0.
    child<QPushButton>("keyC")->click();
    child<QPushButton>("deposit0")->click();
    EXPECT_EQ(child<QLineEdit>("depositAmount0")->text(), "0");
}

// Odds files left in the root of the odds folder: the start asks once to
// move them into their year folders and never again.
TEST_F(TessaroWindow, StartMovesOddsFilesIntoYearFoldersOnYes) {
    std::filesystem::create_directories(home() + "Odz");
    // An odds file in the root of Odz; the year in its name decides the folder it moves to.
    writeFile(home() + "Odz/大井20240102S01.tan", "x");
    // The answer is set before open() because the question is asked during the start.
    answer = true;
    open();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "年度別フォルダにオッズファイルを移動する必要があります数分から数十分かかります実行し"
              "ますか");
    EXPECT_TRUE(std::filesystem::exists(home() + "Odz/2024/大井20240102S01.tan"));
    // OdzFolder "1" records that the move was done, so the restart below asks nothing more.
    EXPECT_EQ(iniValue("Option", "OdzFolder"), "1");
    restart();
    EXPECT_EQ(questions.size(), 1u);
}
