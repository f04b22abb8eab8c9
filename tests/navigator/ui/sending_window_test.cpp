// The automatic sending in Tessaro's window: the bulk buttons start the send
// mode and its tick enters the due rows, the reservation menu checks its
// lists, the post-time board and the race window open from the toolbar, and
// closing stops every timer.
#include "navigator/ui/sending.h"

#include "navigator/ui/race/race_window_ui.h"
#include "tests/navigator/ui/tessaro_window.h"

using namespace tessarotest;

namespace {

class SendingWindow : public TessaroWindow {
  protected:
    // Marks every row still to be sent as sent, as the service accepted it.
    void submitAll(navigator::Sending& sending) {
        sending.submit = [this](int mode) {
            submitted.push_back(mode);
            for (bets::BetRow& r : window->List().Rows())
                if (r[bets::Mark].empty()) r[bets::Mark] = bets::kSent;
        };
    }
    std::vector<int> submitted;
};

}  // namespace

TEST_F(SendingWindow, BulkSendingEntersTheDueRowsAtTheirTimes) {
    openSample();
    navigator::Sending sending(*window);
    submitAll(sending);
    now = clock_::MakeLocal(2024, 1, 2, 10, 5);  // the schedule was written today
    toolbarAction("一括投票")->trigger();
    EXPECT_TRUE(sending.TimerOn(0));
    EXPECT_FALSE(sending.TimerOn(2));
    EXPECT_EQ(panel(1), "待機中。。。");
    EXPECT_TRUE(errors.empty());

    sending.Scheduler().Send_Tick();
    EXPECT_EQ(submitted, std::vector<int>{3});
    std::vector<std::string> marks;
    for (const bets::BetRow& r : window->List().Rows()) marks.push_back(r[bets::Mark]);
    // Rows without a time go at once; the trios wait for 11R's post time.
    EXPECT_EQ(marks, (std::vector<std::string>{"○", "○", "○", "○", "△", "△", "○"}));
    EXPECT_EQ(sending.Scheduler().NextDue(), "202401021630");

    window->close();
    EXPECT_FALSE(sending.TimerOn(0));
    EXPECT_TRUE(window->Driver().SendStop());
}

TEST_F(SendingWindow, EmptyListsAndUnsetReservationsAreTold) {
    writeSchedule();
    open();
    navigator::Sending sending(*window);
    toolbarAction("一括投票")->trigger();
    EXPECT_EQ(errors, std::vector<std::string>{"買目がありません"});
    EXPECT_FALSE(sending.TimerOn(0));

    std::filesystem::create_directories(betFolder());
    writeBets(betFolder() + "in.bet", kBetLines);
    openWith("開く", betFolder() + "in.bet");
    item(menu("予約(&T)"), "一括投票")->trigger();
    EXPECT_EQ(warnings.back(), "予約設定エラー");
    EXPECT_FALSE(sending.TimerOn(1));

    child<QComboBox>("reserveDate")->setCurrentIndex(1);
    child<QComboBox>("reserveHour")->setCurrentIndex(6);  // 15 o'clock
    child<QComboBox>("reserveMinute")->setCurrentIndex(1);
    item(menu("予約(&T)"), "一括投票")->trigger();
    EXPECT_TRUE(sending.TimerOn(1));
    EXPECT_EQ(panel(1), "予約モード");
    item(menu("予約(&T)"), "予約取消")->trigger();
    EXPECT_FALSE(sending.TimerOn(1));
    EXPECT_EQ(panel(5), "投票中止");
}

TEST_F(SendingWindow, TheBoardAndTheRaceWindowOpenFromTheToolbar) {
    writeSchedule();
    open();
    navigator::Sending sending(*window);
    toolbarAction("発走時刻")->trigger();
    ASSERT_NE(sending.Board(), nullptr);
    EXPECT_TRUE(sending.Board()->isVisible());
    EXPECT_EQ(sending.Board()->Grid()->item(1, 0)->text(), "大井");

    toolbarAction("オッズビュア")->trigger();
    race_ui::frmDen* race = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<race_ui::frmDen*>(w); d && d->isVisible()) race = d;
    ASSERT_NE(race, nullptr);
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(sending.Board(), nullptr);  // closed with the main window
}
