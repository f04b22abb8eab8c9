/*
 * Drives the race odds window end to end over a simulated race day written to a temporary folder.
 * The fixture writes the day, loads its two-meeting schedule and opens the window. Its callbacks
 * collect added bet rows, and its dialog hooks collect message texts. Each test picks a meeting
 * and race through the combo boxes, then clicks cells, triggers menus and presses buttons. It
 * reads grid cells, panels, tabs and saved files. Expected values come from the same simulation
 * through racesim::OddsAt and Kept, so each cell is compared with the text the odds files keep.
 */
#include "navigator/ui/race/race_window_ui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QXYSeries>
#include <QBrush>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "navigator/analysis/matrix_grids.h"
#include "navigator/ui/charts/odds_chart.h"
#include "navigator/ui/race/odds_chart_tab.h"
#include "navigator/ui/race/race_grid_model.h"
#include "shared/race/text.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "tests/navigator/race_files.h"
#include "tests/navigator/ui/race_sim_day.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_fit.h"

using race_ui::frmDen;
using race_window::GridId;
namespace fs = std::filesystem;

namespace {

class RaceWindowUiTest : public ::testing::Test {
  protected:
    // Points every folder of the settings into the temporary home. The Money value of 200 is the
    // stake each added bet row carries. WriteDay must succeed, and the schedule must hold exactly
    // the two meetings MakeDay makes by default. open() comes last, so the window starts with the
    // loaded schedule.
    void SetUp() override {
        home_ = dir_.path().string() + "/";
        settings_.OdzDir = home_ + "Odz/";
        settings_.LzhDir = home_ + "Lzh/";
        settings_.LogDir = home_ + "Log/";
        settings_.Money = 200;
        day_ = racesim::MakeDay();
        ASSERT_TRUE(racesim::WriteDay(day_, settings_.OdzDir, home_));
        std::vector<std::string> skipped;
        // The loader lists in skipped the entries it passes over; these tests do not check that
        // list.
        schedule_.Load(home_ + "Ovatinfo.txt", {schedule::Program::Tessaro, settings_.OdzDir}, skipped);
        ASSERT_EQ(schedule_.Count(), 2);
        open();
    }
    void open() {
        // The bet callback appends every row the window hands over to added_. The last callback
        // reports how many rows are held so far.
        window_ = std::make_unique<frmDen>(
            settings_, schedule_, home_,
            [this](std::vector<bets::BetRow> rows) {
                for (auto& r : rows) added_.push_back(std::move(r));
            },
            nullptr, [this] { return static_cast<int>(added_.size()); });
        // These hooks replace the window's dialogs so that no modal box blocks an offscreen run.
        // Errors and information texts both land in errors_, and every question is answered yes.
        window_->dialogs.error = [this](const QString& t) { errors_ << t; };
        window_->dialogs.information = [this](const QString& t) { errors_ << t; };
        window_->dialogs.question = [](const QString&) { return true; };
        window_->show();
    }
    frmDen& w() { return *window_; }

    // The first race of the day with at least `runners` runners.
    std::pair<int, const sim::Race*> raceWith(int runners) {
        // Scans the meetings in order and returns the first race with at least that many runners.
        // When none has that many, it records a failure and still returns race 0 of meeting 0, so
        // the caller never gets a null pointer.
        for (size_t m = 0; m < day_.meetings.size(); ++m)
            for (const sim::Race& r : day_.meetings[m].races)
                if (r.Runners() >= runners) return {static_cast<int>(m), &r};
        ADD_FAILURE() << "no race with " << runners << " runners";
        return {0, &day_.meetings[0].races[0]};
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices. The
    // signal is emitted by hand so the window's handlers run.
    static void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // Meetings start at index 1 of the meeting chooser, so meeting 0 is chosen as index 1. A race
    // is chosen by its number as the index.
    void chooseRace(int meeting, int race) {
        choose(w().MeetingChooser(), meeting + 1);
        choose(w().RaceChooser(), race);
    }
    // The text a view shows in a cell of its grid (row 0: the headings).
    QString cell(GridId id, int row, int column) {
        // When the model has its own heading row, rows map one to one. Otherwise row 0 reads the
        // horizontal header and row n reads model row n − 1. For example, cell(id, 3, 8) then
        // reads model row 2.
        auto* model = static_cast<race_ui::RaceGridModel*>(w().View(id)->model());
        if (!model->HeadingRow() && row == 0) return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        return model->index(model->HeadingRow() ? row : row - 1, column).data().toString();
    }
    // A mouse click on a cell of a view.
    void click(GridId id, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        // The view scrolls to the cell first, so its visual rectangle lies inside the viewport. A
        // right click emits the context-menu signal at the cell centre, and any other button sends
        // a left click.
        QTableView* view = w().View(id);
        auto* model = static_cast<race_ui::RaceGridModel*>(view->model());
        const QModelIndex i = model->index(model->HeadingRow() ? row : row - 1, column);
        view->scrollTo(i);
        const QPoint at = view->visualRect(i).center();
        if (button == Qt::RightButton)
            Q_EMIT view->customContextMenuRequested(at);
        else
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    static std::string kept(double v) { return racesim::Kept(v); }

    testsupport::TempFolder dir_;
    std::string home_;
    設定::Settings settings_;
    sim::Day day_;
    schedule::MeetingSchedule schedule_;
    std::unique_ptr<frmDen> window_;
    std::vector<bets::BetRow> added_;
    QStringList errors_;
};

TEST_F(RaceWindowUiTest, ShowsTheRaceAsOfTheChosenTime) {
    // Picks a race with 12 runners. With no time chosen, the window shows the final odds. Card
    // column 8 holds the win odds, column 9 the low place odds, and popularity column 1 the win
    // odds.
    const auto [m, race] = raceWith(12);
    const sim::Race& r = *race;
    const sim::Meeting& meeting = day_.meetings[static_cast<size_t>(m)];
    chooseRace(m, r.no);
    EXPECT_TRUE(w().windowTitle().startsWith(QString::fromStdString(meeting.venue)));
    EXPECT_EQ(w().Panel(1), "単複　最終オッズ");
    EXPECT_EQ(w().Panel(8), "開催オッズ");
    EXPECT_EQ(w().LeftTabs()->currentIndex(), オッズ読込::kNinkiTab);

    const sim::Odds final = racesim::OddsAt(day_, meeting, r, r.post);
    for (int h = 1; h <= r.Runners(); ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(cell(GridId::Card, h, 8).toStdString(), kept(final.win[static_cast<size_t>(h)]));
        EXPECT_EQ(cell(GridId::Card, h, 9).toStdString(), kept(final.placeLo[static_cast<size_t>(h)]));
        EXPECT_EQ(cell(GridId::Ninki, h, 1).toStdString(), kept(final.win[static_cast<size_t>(h)]));
    }
    // The favourite ranks 1; the result shows the winner first.
    int favourite = 1;
    // The favourite is the horse with the lowest positive win odds, starting from horse 1. Zero
    // odds are passed over, and on a tie the lower number stays.
    for (int h = 1; h <= r.Runners(); ++h)
        if (final.win[static_cast<size_t>(h)] > 0 &&
            final.win[static_cast<size_t>(h)] < final.win[static_cast<size_t>(favourite)])
            favourite = h;
    EXPECT_EQ(cell(GridId::Ninki, favourite, 2), "1");
    EXPECT_EQ(cell(GridId::Finish, 1, 1).toStdString(), std::to_string(r.finish[0].horse));
    EXPECT_EQ(cell(GridId::Payout, 1, 0), "単勝");
    // Every matrix holds the odds of the files.
    EXPECT_EQ(cell(GridId::Uma, 2, 5).toStdString(), kept(final.Quinella(2, 5)));
    // In the exacta and bracket-exacta matrices the column horse comes first. Row 2, column 5
    // therefore reads umaE at I2(5, 2) and wakE at W2(5, 2), while the wide cell reads I2(2, 5).
    EXPECT_EQ(cell(GridId::Wide, 2, 5).toStdString(),
              kept(final.wideLo[static_cast<size_t>(sim::Odds::I2(2, 5))]));
    EXPECT_EQ(cell(GridId::Tan2, 2, 5).toStdString(),
              kept(final.umaE[static_cast<size_t>(sim::Odds::I2(5, 2))]));
    EXPECT_EQ(cell(GridId::WakFuk, 2, 5).toStdString(), kept(final.BracketQ(5, 2)));
    EXPECT_EQ(cell(GridId::WakTan, 2, 5).toStdString(),
              kept(final.wakE[static_cast<size_t>(sim::Odds::W2(5, 2))]));
    // The axis chooser starts on the favourite. In the trifecta and trio grids, row third and
    // column other read the axis-first combination. other and third avoid the axis: favourite 1
    // gives 2 and 3, favourite 3 gives 1 and 4.
    const int axis = w().AxisChooser(true)->currentIndex();
    EXPECT_EQ(axis, favourite);
    const int other = favourite == 1 ? 2 : 1, third = favourite == 3 ? 4 : 3;
    EXPECT_EQ(cell(GridId::Tan3, third, other).toStdString(),
              kept(final.tri[static_cast<size_t>(sim::Odds::I3(favourite, other, third))]));
    EXPECT_EQ(cell(GridId::Fuk3, third, other).toStdString(), kept(final.Trio(favourite, other, third)));

    // A time 15 minutes before post: the snapshot taken 20 minutes before.
    QTest::mouseClick(w().TimeTick(), Qt::LeftButton);
    // Hour index at/60 − 6 and minute index (at%60)/5 + 1 pick the time. For a post of 11:30 (690
    // minutes), at is 675, which gives hour index 5 and minute index 4. The race is chosen again
    // after the time is set, and the checks read what that reload shows.
    const int at = r.post - 15;
    choose(w().HourChooser(), at / 60 - 6);
    choose(w().MinuteChooser(), (at % 60) / 5 + 1);
    choose(w().RaceChooser(), r.no);
    EXPECT_EQ(w().Panel(1).toStdString(), "単複　" + sim::Hhmm(r.post - 20) + "現在");
    EXPECT_EQ(w().Panel(6).toStdString(), "三連単　" + sim::Hhmm(r.post - 20) + "現在");
    const sim::Odds earlier = racesim::OddsAt(day_, meeting, r, r.post - 20);
    for (int h = 1; h <= r.Runners(); ++h)
        EXPECT_EQ(cell(GridId::Card, h, 8).toStdString(), kept(earlier.win[static_cast<size_t>(h)])) << h;
    EXPECT_EQ(cell(GridId::Uma, 2, 5).toStdString(), kept(earlier.Quinella(2, 5)));
}

TEST_F(RaceWindowUiTest, MarksBuildTheBoxAndFormationTables) {
    // In the box table, column 7 of the popularity grid puts ◎ on horses 2, 5 and 7. Three boxed
    // horses give 3 pairs and 1 triple, "02-05-07", with two-digit numbers.
    const auto [m, race] = raceWith(10);
    chooseRace(m, race->no);
    QListWidget* tables = w().TableList();
    Q_EMIT tables->itemClicked(tables->item(オッズ人気::kBox));
    for (int h : {2, 5, 7}) click(GridId::Ninki, h, 7);
    EXPECT_EQ(cell(GridId::Ninki, 5, 7), "◎");
    EXPECT_EQ(w().RightTabs()->currentIndex(), オッズ読込::kMarkPairTab);
    EXPECT_EQ(w().View(GridId::MarkPairs)->model()->rowCount(), 3);
    EXPECT_EQ(w().View(GridId::MarkTriples)->model()->rowCount(), 1);
    EXPECT_EQ(cell(GridId::MarkTriples, 1, 2), "02-05-07");

    // In the formation table, the 3 ◎ horses times one ○ times one △ make 3 triples: 01-02-03,
    // 01-03-05 and 01-03-07. The 3 pairs are each ◎ horse with the ○ horse, 01-02 first.
    Q_EMIT tables->itemClicked(tables->item(オッズ人気::kFormation));
    click(GridId::Ninki, 1, 8);   // ○ on horse 1 (◎ 2, 5, 7)
    click(GridId::Ninki, 3, 9);   // △ on horse 3
    EXPECT_EQ(w().View(GridId::MarkPairs)->model()->rowCount(), 3);  // 2-1, 5-1, 7-1
    EXPECT_EQ(cell(GridId::MarkPairs, 1, 2), "01-02");
    EXPECT_EQ(w().View(GridId::MarkTriples)->model()->rowCount(), 3);
    EXPECT_EQ(cell(GridId::MarkTriples, 3, 2), "01-03-07");
}

TEST_F(RaceWindowUiTest, HighlightedMatrixCellsBecomeBets) {
    // Highlights one win cell, the bracket cells at row 3, column 2, and each horse matrix at row
    // q, column p, then adds them all as bets. Rows arrive in bet-type order, each with the venue,
    // the race number and the 200 stake.
    const auto [m, race] = raceWith(12);
    const sim::Race& r = *race;
    const sim::Meeting& meeting = day_.meetings[static_cast<size_t>(m)];
    chooseRace(m, r.no);
    const int axis = w().AxisChooser(false)->currentIndex();
    ASSERT_EQ(axis, w().AxisChooser(true)->currentIndex());
    // Two runners other than the axis: column horse p, row horse q.
    std::vector<int> runners;
    // Runners that are still in at post and are not the axis give the two horses p and q.
    for (const sim::Horse& h : r.horses)
        if (!h.OutAt(r.post) && h.no != axis) runners.push_back(h.no);
    ASSERT_GE(runners.size(), 2u);
    const int p = runners[0], q = runners[1];
    click(GridId::Ninki, p, 1);
    click(GridId::WakFuk, 3, 2);
    click(GridId::WakTan, 3, 2);
    for (GridId id : {GridId::Uma, GridId::Wide, GridId::Tan2, GridId::Fuk3, GridId::Tan3}) click(id, q, p);
    QTest::mouseClick(w().Button("買目の追加"), Qt::LeftButton);

    const std::string P = std::to_string(p), Q = std::to_string(q), X = std::to_string(axis);
    // The quinella, wide and trio numbers are sorted. The exacta keeps the column horse p first,
    // and the trifecta puts the axis first, then p, then q.
    const std::string lo = std::to_string(std::min(p, q)), hi = std::to_string(std::max(p, q));
    std::vector<int> trio = {axis, p, q};
    std::sort(trio.begin(), trio.end());
    const std::vector<std::vector<std::string>> expected = {
        {"単勝", P, "", ""},
        {"枠複", "2", "3", ""},
        {"枠単", "2", "3", ""},
        {"馬複", lo, hi, ""},
        {"ワイド", lo, hi, ""},
        {"馬単", P, Q, ""},
        {"三連複", std::to_string(trio[0]), std::to_string(trio[1]), std::to_string(trio[2])},
        {"三連単", X, P, Q},
    };
    ASSERT_EQ(added_.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const bets::BetRow& got = added_[i];
        EXPECT_EQ(got[bets::Venue], meeting.venue);
        EXPECT_EQ(got[bets::Race], std::to_string(r.no));
        EXPECT_EQ(got[bets::Stake], "200");
        EXPECT_EQ((std::vector<std::string>{got[bets::Type], got[bets::First], got[bets::Second],
                                            got[bets::Third]}),
                  expected[i]);
    }
    const sim::Odds final = racesim::OddsAt(day_, meeting, r, r.post);
    // The odds field is the kept odds text padded on the left to 8 by the width helper.
    EXPECT_EQ(added_[5][bets::Odds],
              受渡::Sjis_PadLeft(kept(final.umaE[static_cast<size_t>(sim::Odds::I2(p, q))]), 8));
    EXPECT_EQ(added_[7][bets::Odds],
              受渡::Sjis_PadLeft(kept(final.tri[static_cast<size_t>(sim::Odds::I3(axis, p, q))]), 8));
    // The cells are white again.
    EXPECT_EQ(w().View(GridId::Uma)->model()->index(q, p).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 255, 255));
}

TEST_F(RaceWindowUiTest, LayoutMenusReorderTheirMatrix) {
    // Layout action 1 of the quinella menu switches the right tabs to the quinella tab. It changes
    // the corner heading to "U-T", orders the columns by the logic's win order starting from
    // SrtTanUma(1), and leaves that action checked.
    const auto [m, race] = raceWith(10);
    chooseRace(m, race->no);
    QMenu* menu = w().LayoutMenu(matrix::kUma);
    ASSERT_TRUE(menu->isEnabled());
    menu->actions()[1]->trigger();  // 馬番×単勝
    EXPECT_EQ(w().RightTabs()->currentIndex(), オッズ読込::kUmaTab);
    EXPECT_EQ(cell(GridId::Uma, 0, 0), "U-T");
    EXPECT_EQ(cell(GridId::Uma, 0, 1).toInt(), w().Logic().View.Readers().Tan.SrtTanUma(1));
    EXPECT_TRUE(menu->actions()[1]->isChecked());
}

TEST_F(RaceWindowUiTest, SwitchesToAnArchiveAndBack) {
    // Packs both meetings into the archive folder, then deletes every file of the first meeting's
    // race 2 from the odds folder, so that race is only in its archive.
    ASSERT_TRUE(racefiles::PackMeetings(settings_.OdzDir, settings_.LzhDir, home_, schedule_));
    const sim::Meeting& meeting = day_.meetings[0];
    const std::string key = race::MeetingKey(meeting.venue, meeting.date.Yyyymmdd());
    // The first meeting's second race now lives only in its archive.
    const std::string stem = race::RaceStem(settings_.OdzDir, race::RaceName(key, 2));
    for (const char* ext : {".tan", ".wak", ".uma", ".wide", ".tan2", ".fuk3", ".tan3", ".den", ".sei"})
        fs::remove(stem + ext);

    // The year is set to 2024 so the archive list finds the simulated day's two meetings.
    w().Logic().Year = 2024;
    QTest::mouseClick(w().Button("圧縮データ"), Qt::LeftButton);
    EXPECT_EQ(w().LeftTabs()->currentIndex(), オッズ読込::kPastTab);
    QTreeWidget* list = w().ArchiveList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).toStdString() == meeting.venue)
            list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(w().Button("作業フォルダへ解凍"), Qt::LeftButton);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
    // After unpacking, the window reads saved odds, and race 2 of the first meeting has a card
    // again.
    EXPECT_EQ(w().Panel(8), "保存オッズ");
    ASSERT_EQ(w().MeetingChooser()->count(), 2);
    choose(w().MeetingChooser(), 1);
    choose(w().RaceChooser(), 2);
    EXPECT_EQ(w().Panel(1), "単複　最終オッズ");
    EXPECT_GT(w().View(GridId::Card)->model()->rowCount(), 0);

    // Back on live odds, the unpacked files are not in the odds folder: race 2 has an empty card
    // and its panel reports the missing win odds, while race 1 is still there.
    QTest::mouseClick(w().Button("開催オッズ読込"), Qt::LeftButton);
    EXPECT_EQ(w().Panel(8), "開催オッズ");
    chooseRace(0, 2);
    EXPECT_EQ(w().View(GridId::Card)->model()->rowCount(), 0);  // gone from the odds folder
    EXPECT_NE(w().Panel(7).indexOf("単複 なし"), -1);
    chooseRace(0, 1);
    EXPECT_GT(w().View(GridId::Card)->model()->rowCount(), 0);
}

TEST_F(RaceWindowUiTest, BadRacesShowWhatIsThereAndTellWhatIsMissing) {
    using racefiles::RacePlan;
    // Five races of one date are written, each with one defect. Race 1 has only two odds kinds,
    // race 3 has no result, race 4 has five runners and race 5 has scratched horses. Race 2's
    // trifecta file is then overwritten with text that cannot be read.
    std::vector<RacePlan> plans(5);
    for (size_t i = 0; i < plans.size(); ++i) {
        plans[i].Date = "20081225";
        plans[i].Race = static_cast<int>(i) + 1;
    }
    plans[0].Kinds = {odds::OddsKind::Tan, odds::OddsKind::Uma};  // only some kinds
    plans[2].Result = false;                                      // a card without a result
    plans[3].Runners = 5;                                         // five runners
    plans[4].Scratched = {3, 8};                                  // scratched horses
    for (const RacePlan& p : plans) ASSERT_TRUE(racefiles::WriteRace(settings_.OdzDir, p));
    // A damaged odds file.
    std::ofstream(racefiles::Stem(settings_.OdzDir, plans[1]) + ".tan3", std::ios::binary | std::ios::trunc)
        << "garbage";

    w().Logic().Year = 2008;
    QTest::mouseClick(w().Button("日付指定"), Qt::LeftButton);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
    ASSERT_EQ(w().MeetingChooser()->count(), 2);
    choose(w().MeetingChooser(), 1);
    struct Expect {
        int race;
        QString missing;
        int cardRows;
    };
    // For each race, panel 7 lists what is missing or unreadable, empty when all is there. The
    // card has 16 rows, except for the five-runner race.
    for (const Expect& e : {Expect{1, "枠 なし　ワイド なし　馬単 なし　三連複 なし　三連単 なし", 16},
                            Expect{2, "三連単 読めません", 16}, Expect{3, "成績 なし", 16},
                            Expect{4, "", 5}, Expect{5, "", 16}}) {
        SCOPED_TRACE(e.race);
        choose(w().RaceChooser(), e.race);
        EXPECT_EQ(w().Panel(7), e.missing);
        EXPECT_EQ(w().View(GridId::Card)->model()->rowCount(), e.cardRows);
        // A matrix without odds has its tab and its layout menu disabled.
        for (int kind = matrix::kWakFuk; kind < matrix::kKinds; ++kind)
            EXPECT_EQ(w().LayoutMenu(kind) ? w().LayoutMenu(kind)->isEnabled() : true,
                      w().LayoutMenu(kind) ? w().RightTabs()->isTabEnabled(オッズ読込::MatrixTab(kind)) : true);
    }
    // Five runners: no bracket bets; scratched horses show their mark.
    choose(w().RaceChooser(), 4);
    // Races with few runners have no bracket bets, so the bracket tab is disabled for race 4.
    EXPECT_FALSE(w().RightTabs()->isTabEnabled(オッズ読込::kWakTab));
    choose(w().RaceChooser(), 5);
    EXPECT_EQ(cell(GridId::Card, 3, 8), "ﾄﾘｹｼ");
    EXPECT_EQ(cell(GridId::Uma, 3, 8), "ﾄﾘｹｼ");
    // A race that is not there at all.
    choose(w().RaceChooser(), 9);
    EXPECT_EQ(w().View(GridId::Card)->model()->rowCount(), 0);
    EXPECT_NE(w().Panel(7).indexOf("単複 なし"), -1);
}

TEST_F(RaceWindowUiTest, ScreenshotsShowEveryTab) {
    const auto [m, race] = raceWith(10);
    chooseRace(m, race->no);
    // OVAT_RACE_SCREENSHOTS names a folder to keep the pictures in (for
    // people to look at); otherwise they go with the test's folder.
    const char* keep = std::getenv("OVAT_RACE_SCREENSHOTS");
    // When the environment variable is unset or empty, the pictures go into a shots folder under
    // the temporary home.
    const QString folder = QString::fromStdString(keep && *keep ? std::string(keep) : home_ + "shots");
    const QStringList files = w().Screenshots(folder);
    // Screenshots returns one file per tab of both tab widgets, each file over 1000 bytes. The
    // card picture must be taller than 20 pixels per runner.
    EXPECT_EQ(files.size(), w().RightTabs()->count() + w().LeftTabs()->count());
    for (const QString& f : files) EXPECT_GT(QFileInfo(f).size(), 1000) << f.toStdString();
    const QImage card = w().Picture(GridId::Card);
    EXPECT_GT(card.height(), 20 * race->Runners());
}

// The chart tab draws the race's odds movement series as they are: each
// horse's win and place odds, the chosen combination, the final odds marked.
TEST_F(RaceWindowUiTest, TheChartTabDrawsTheOddsMovement) {
    const auto [m, race] = raceWith(10);
    chooseRace(m, race->no);
    ASSERT_TRUE(w().RightTabs()->isTabEnabled(オッズ読込::kChartTab));
    w().RightTabs()->setCurrentIndex(オッズ読込::kChartTab);
    QApplication::processEvents();
    race_ui::OddsChartTab& tab = *w().ChartTab();
    // setText does not emit editingFinished, so the signal is sent by hand to make the tab load
    // the trifecta 3-1-2.
    tab.BetChooser()->setCurrentText("三連単");
    tab.Numbers()->setText("3-1-2");
    Q_EMIT tab.Numbers()->editingFinished();

    const analysis::OddsMovement& mv = tab.Movement();
    ASSERT_TRUE(mv.Loaded());
    EXPECT_EQ(mv.PostMinute(), race->post);
    ASSERT_TRUE(mv.Combination().has_value());
    std::map<QString, const analysis::MovementSeries*> expected;
    size_t finals = 0;
    // Records each non-empty series under the name the chart gives it, with the place series
    // carrying the place suffix. It counts every series that has a final point.
    auto expect = [&](const analysis::MovementSeries& s, const QString& name) {
        if (s.points.empty()) return;
        expected[name] = &s;
        finals += s.Final() != nullptr;
    };
    for (size_t i = 0; i < mv.Win().size(); ++i) {
        expect(mv.Win()[i], QString::fromStdString(mv.Win()[i].label));
        expect(mv.Place()[i], QString::fromStdString(mv.Place()[i].label) + charts::kPlaceSuffix);
    }
    expect(*mv.Combination(), "三連単 3-1-2");
    QChart* chart = tab.ChartView()->chart();
    ASSERT_NE(chart, nullptr);
    size_t lines = 0;
    // Every chart series must be an XY series. The final-odds series holds one point per counted
    // final. Each other series must match an expected name, with each point at x = TimeValue(date,
    // minute) and y = the series value. Counting lines checks that no expected series is missing
    // from the chart.
    for (QAbstractSeries* a : chart->series()) {
        auto* xy = qobject_cast<QXYSeries*>(a);
        ASSERT_NE(xy, nullptr);
        if (a->name() == charts::kFinalOddsSeries) {
            EXPECT_EQ(static_cast<size_t>(xy->count()), finals);
            continue;
        }
        ASSERT_EQ(expected.count(a->name()), 1u) << a->name().toStdString();
        const analysis::MovementSeries& s = *expected[a->name()];
        ASSERT_EQ(static_cast<size_t>(xy->count()), s.points.size());
        for (int i = 0; i < xy->count(); ++i) {
            EXPECT_EQ(xy->at(i).x(), charts::TimeValue(mv.Date(), s.points[static_cast<size_t>(i)].minute));
            EXPECT_EQ(xy->at(i).y(), s.points[static_cast<size_t>(i)].value);
        }
        ++lines;
    }
    EXPECT_EQ(lines, expected.size());
    EXPECT_GT(finals, static_cast<size_t>(race->Runners()));

    // Another race in sight: its chart.
    const std::string before = mv.Stem();
    // Choosing another race of the same meeting, race 2 or else race 1, reloads the chart with a
    // different file stem.
    chooseRace(m, race->no == 1 ? 2 : 1);
    QApplication::processEvents();
    EXPECT_TRUE(tab.Movement().Loaded());
    EXPECT_NE(tab.Movement().Stem(), before);
}

TEST_F(RaceWindowUiTest, ClosingKeepsThePlaceAndLayouts) {
    const auto [m, race] = raceWith(10);
    chooseRace(m, race->no);
    // Action 5 of the wide menu picks a layout. Closing stores that choice in the ini file under
    // the key shown and in the settings in memory, and also stores the card width of the preview
    // section.
    w().LayoutMenu(matrix::kWide)->actions()[5]->trigger();
    w().move(300, 150);
    w().close();
    const std::string ini = 設定::TessaroIniPath(home_);
    EXPECT_EQ(API::Ini_Read(ini, "Odds Viewer", "UmaTan"), "5");
    EXPECT_EQ(settings_.ViewerLayout[matrix::kWide], 5);
    EXPECT_FALSE(API::Ini_Read(ini, "Preview Window", "DenWidth").empty());
    // Opened again, the window uses the kept layout.
    open();
    chooseRace(m, race->no);
    EXPECT_EQ(cell(GridId::Wide, 0, 0), "T-T");
}

}  // namespace

// Every text of every tab is shown whole with the fonts of the display the
// test runs on (the grids grow to their texts; run under several displays
// and scales by the text-fit tests).
TEST_F(RaceWindowUiTest, TextsWholeOnEveryTab) {
    const auto [m, race] = raceWith(10);
    chooseRace(m, race->no);
    // Each tab is made current and events are processed so its layout is done before measuring.
    // Every text TextsNotWhole reports as cut is a failure named with its tab.
    for (QTabWidget* tabs : {w().LeftTabs(), w().RightTabs()})
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            for (const std::string& cut : testsupport::TextsNotWhole(w()))
                ADD_FAILURE() << tabs->tabText(i).toStdString() << ": " << cut;
        }
}
