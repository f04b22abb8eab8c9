// The replay window: the bet file chosen, the recorded days of the odds
// folder played with the program's settings, the report's days, rows and
// the chart of the cumulative profit and loss as the form works them out;
// wrong choices told without a report; every text whole.
#include "navigator/ui/replay/replay_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QXYSeries>
#include <fstream>

#include "navigator/ui/charts/pnl_chart.h"
#include "shared/race/cp932.h"
#include "sim/saved_day.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_fit.h"

namespace {

// Fixture that saves two recorded days into a fresh temporary folder and writes a bet file naming
// one horse in each of their races. It then opens the window with the file chooser replaced, so no
// dialog ever appears.
class ReplayWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The trailing separator lets the folder settings below be built by plain concatenation,
        // such as home + "Odz/".
        home = temp.path().string() + "/";
        settings.OdzDir = home + "Odz/";
        settings.BetDir = home + "Bet/";
        settings.BetTime = 5;
        sim::SavePlan plan;
        plan.payLists = true;
        std::vector<std::string> lines;
        // Two days are saved, with seeds 70 and 71 and dates 2024/06/01 and 2024/06/02. These are
        // the only days the odds folder holds, so the second case of
        // WrongChoicesAreToldWithoutAReport finds no race cards for 20230101.
        for (int i = 0; i < 2; ++i) {
            const sim::DayPlan p =
                sim::PlanOf(70 + static_cast<std::uint64_t>(i), {2024, 6, 1 + i}, 2, 4, 11 * 60);
            const sim::Day day = sim::MakeDay(p);
            ASSERT_TRUE(sim::SaveDay(day, settings.OdzDir, "", plan));
            for (const sim::Meeting& m : day.meetings)
                for (const sim::Race& r : m.races)
                    lines.push_back(m.venue + " " + std::to_string(r.no) + "R 単勝 " +
                                    std::to_string(r.finish[static_cast<size_t>(r.no % 3)].horse) +
                                    " 300 自動");
        }
        std::filesystem::create_directories(settings.BetDir);
        bets = settings.BetDir + "days.bet";
        std::ofstream out(bets, std::ios::binary);
        // The bet file is written in CP932 with CRLF endings, one bet per line, in the form the
        // window reads.
        for (const std::string& l : lines) out << cp932::fromUtf8(l) << "\r\n";
        // Twice the number of written lines: this is the row count the bet table is expected to
        // reach after Play.
        rows = lines.size() * 2;
        window = std::make_unique<replay_ui::ReplayWindow>(settings, home);
        // Stands in for the open-file dialog: records the start folder it was given and returns
        // the bet file as if the user picked it.
        window->openFile = [this](const QString&, const QString& folder, const QString&) {
            opened = folder;
            return QString::fromStdString(bets);
        };
        window->show();
    }

    testsupport::TempFolder temp;
    std::string home, bets;
    size_t rows = 0;
    設定::Settings settings;
    std::unique_ptr<replay_ui::ReplayWindow> window;
    QString opened;
};

// Gives an empty text for a missing item, so a short table fails the comparison instead of
// dereferencing null.
QString cell(QTableWidget* t, int r, int c) {
    return t->item(r, c) ? t->item(r, c)->text() : QString();
}

}  // namespace

TEST_F(ReplayWindowTest, PlaysTheRecordedDaysAndShowsTheReport) {
    window->ChooseBetFile();
    // The chooser must start in the configured bet folder.
    EXPECT_EQ(opened.toStdString(), settings.BetDir);
    EXPECT_EQ(window->BetFileField()->text().toStdString(), bets);
    window->Play();
    const replay::ReplayForm& form = window->Form();
    // Stops here if the form reports a problem, because the report below would then be empty.
    ASSERT_EQ(form.Problem(), "");
    EXPECT_EQ(window->Summary().toStdString(), form.Summary());
    EXPECT_TRUE(window->Summary().startsWith("2日"));

    const auto days = form.DayRows();
    // Three rows: one per played day, then the total row checked at row 2.
    ASSERT_EQ(days.size(), 3u);
    QTableWidget* d = window->DayTable();
    ASSERT_EQ(d->rowCount(), 3);
    EXPECT_EQ(cell(d, 0, 0), "2024/06/01");
    EXPECT_EQ(cell(d, 2, 0), "合計");
    // Every cell must equal the form's text, so the table adds no formatting of its own.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < d->columnCount(); ++c)
            EXPECT_EQ(cell(d, r, c).toStdString(),
                      days[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    EXPECT_EQ(static_cast<size_t>(window->BetTable()->rowCount()), rows);

    // The chart's series is the report's curve.
    const replay::Report& report = form.Result();
    QChart* chart = window->Chart()->chart();
    ASSERT_NE(chart, nullptr);
    auto* line = qobject_cast<QXYSeries*>(chart->series().at(0));
    ASSERT_EQ(line->name(), charts::kPnlSeries);
    // The series holds one more point than the curve, with a leading point at index 0. So curve[i]
    // sits at i + 1; a curve of 3 points gives 4.
    ASSERT_EQ(static_cast<size_t>(line->count()), report.curve.size() + 1);
    for (size_t i = 0; i < report.curve.size(); ++i)
        EXPECT_EQ(line->at(static_cast<int>(i + 1)).y(), static_cast<qreal>(report.curve[i].pl));
    EXPECT_EQ(report.total.bets, report.days[0].figures.bets + report.days[1].figures.bets);
    EXPECT_GT(report.total.bets, 0);

    // Only the second day.
    window->DaysField()->setText("20240602");
    window->Play();
    EXPECT_EQ(window->DayTable()->rowCount(), 2);
}

// Each case sets both fields before Play. The status message must contain the expected text, and
// nothing from a report may appear.
TEST_F(ReplayWindowTest, WrongChoicesAreToldWithoutAReport) {
    struct Case {
        QString bets, days;
        std::string problem;
    } cases[] = {
        {"", "", replay::kNoBetFile},
        {QString::fromStdString(bets), "2024060", "is not a date"},
        {QString::fromStdString(bets), "20230101", "20230101: no race cards"},
    };
    for (const Case& c : cases) {
        window->BetFileField()->setText(c.bets);
        window->DaysField()->setText(c.days);
        window->Play();
        EXPECT_NE(window->statusBar()->currentMessage().toStdString().find(c.problem),
                  std::string::npos)
            << c.problem << ": " << window->statusBar()->currentMessage().toStdString();
        EXPECT_EQ(window->DayTable()->rowCount(), 0);
        EXPECT_TRUE(window->Summary().isEmpty());
    }
}

TEST_F(ReplayWindowTest, OneWindowOfTheMainWindowAndEveryTextWhole) {
    QWidget main;
    // The second call must not add another window: the main window keeps one replay window as its
    // child.
    replay_ui::ShowReplayWindow(main, settings, home);
    replay_ui::ShowReplayWindow(main, settings, home);
    EXPECT_EQ(main.findChildren<replay_ui::ReplayWindow*>().size(), 1);

    // Sets the field directly instead of going through the chooser.
    window->BetFileField()->setText(QString::fromStdString(bets));
    window->Play();
    for (int i = 0; i < window->Tabs()->count(); ++i) {
        window->Tabs()->setCurrentIndex(i);
        // Processing events lets the newly shown tab lay out before its texts are measured. Each
        // cut text is reported with its tab's name.
        QApplication::processEvents();
        for (const std::string& cut : testsupport::TextsNotWhole(*window))
            ADD_FAILURE() << window->Tabs()->tabText(i).toStdString() << ": " << cut;
    }
}
