// Quorin's main window, offscreen: its start without settings, the sign-in
// and meeting information against the stand-in service (served in-process
// behind a fake browser host), the requests it hands the collection run
// from both tabs, the timer's per-race fetch on an injected clock, the stop
// during a run, and "Quorin.ini" on closing.
#include "collector/ui/main_window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "collector/main/startup.h"
#include "collector/main/window_rules.h"
#include "collector/run/acquisition_runner.h"
#include "collector/ui/paddock_grid.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "shared/settings/wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_fit.h"
#include "tests/webclient/sim_site.h"
#include "webclient/browser/fake_host.h"

using namespace collector;
using std::chrono::minutes;

namespace {

// Records every request and the marks Mark() makes of it at that moment.
struct FakeRunner : CollectionRunner {
    // Every request the window hands over, in order; a test's count of runs is this vector's size.
    std::vector<RunRequest> requests;
    // Marks are taken inside Run with clock_::Now(), so they reflect the injected time of that
    // run.
    std::vector<AcquisitionMarks> marks;
    // Panel 4 as it reads while the run is in progress, before the window moves on to the next due
    // race.
    std::vector<std::string> panel4AtRun;
    std::vector<Choices> afterSignIn;  // RunWindow::choices during the run
    // Called last inside Run, so a test can act while the window is busy and the run has not
    // returned.
    std::function<void(const RunWindow&)> during;
    // Set by open(); left null, no panel text is recorded.
    MainWindow* window = nullptr;

    // Returning true reports each run as successful, so the window never takes a failure path
    // here.
    bool Run(const RunRequest& request, const RunWindow& w) override {
        requests.push_back(request);
        AcquisitionMarks m;
        Mark(request.mode, request.choices, clock_::Now(), m);
        marks.push_back(m);
        if (window) panel4AtRun.push_back(window->Panel(4).toStdString());
        afterSignIn.push_back(w.choices());
        if (during) during(w);
        return true;
    }
};

// Binary mode keeps the "\r\n" line ends that the Quorin.ini comparison checks byte for byte.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

clock_::TimePoint simDay(int hour, int minute) {
    return clock_::MakeLocal(2024, 1, 2, hour, minute);  // the stand-in service's day
}

// Every test starts at 10:00 on the service's day. Dialogs are answered by recording their text,
// and the collection run is a FakeRunner unless a test installs another.
class QuorinWindow : public ::testing::Test {
  protected:
    void SetUp() override { at(simDay(10, 0)); }
    void TearDown() override {
        // The window is built on a reference to *driver, so it is destroyed first.
        window.reset();
        driver.reset();
        clock_::SetNow({});
    }

    void at(clock_::TimePoint t) {
        now = t;
        // The lambda reads `now` on each call, so later changes to `now` also move the clock.
        clock_::SetNow([this] { return now; });
    }

    std::string home() const { return temp.path().string() + "/"; }
    std::string odds() const { return home() + "Odz/"; }

    // "Tessaro.ini" as Tessaro leaves it: the odds folder and account (1).
    void writeTessaroIni(bool withAccount = true) {
        std::filesystem::create_directories(odds());
        const std::string ini = 設定::TessaroIniPath(home());
        ASSERT_TRUE(API::Ini_Write(ini, "Dir Directory", "OdzDir", odds()));
        if (withAccount) {
            ASSERT_TRUE(
                設定::Settings_StoreAccount(ini, 0, {"demo01", "12345678", "1234", "5678"}));
        }
    }

    // With a site, the driver comes from the in-process service and records its browser windows.
    // Without one, both factories make bare FakeWindows, so nothing can be signed in.
    void open(webtest::SimSite* site = nullptr) {
        if (site != nullptr) {
            driver = site->Driver(web::Program::kQuorin, &browserWindows);
        } else {
            auto factory = [] { return std::make_unique<web::FakeWindow>(); };
            driver = std::make_unique<web::PageDriver>(web::Program::kQuorin, factory, factory);
        }
        window = std::make_unique<MainWindow>(home(), *driver);
        auto r = std::make_unique<FakeRunner>();
        // The raw pointer is taken before ownership moves to the window. It stays valid only while
        // the window keeps this runner.
        runner = r.get();
        runner->window = window.get();
        window->SetRunner(std::move(r));
        // Each question is answered with `answer`, false unless a test sets it, so a "Yes" must be
        // chosen before the click.
        window->dialogs.question = [this](const QString& t) {
            questions.push_back(t.toStdString());
            return answer;
        };
        window->dialogs.error = [this](const QString& t) { errors.push_back(t.toStdString()); };
        window->dialogs.information = [this](const QString& t) {
            infos.push_back(t.toStdString());
        };
        window->show();
    }

    template <class T>
    T* child(const char* name) {
        // EXPECT rather than ASSERT: a missing name is reported, and the caller gets a null
        // pointer.
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    // Sets the box checked rather than toggling it, so ticking twice leaves it ticked.
    void tick(const char* box) { child<QCheckBox>(box)->setChecked(true); }
    void checkItem(const char* list, int row) {
        child<QListWidget>(list)->item(row)->setCheckState(Qt::Checked);
    }
    QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    std::vector<bool> checks(QListWidget* list) {
        std::vector<bool> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->checkState() == Qt::Checked);
        return out;
    }
    void pressCell(int row, int column, Qt::MouseButton button) {
        auto* grid = child<PaddockGrid>("paddockGrid");
        // Clicks the centre of the cell's rectangle inside the viewport, where the grid takes its
        // mouse events.
        QTest::mouseClick(grid->viewport(), button, {}, grid->CellRect(row, column).center());
    }
    std::string panel(int n) { return window->Panel(n).toStdString(); }

    // Signs in and reads the day with the window's "開催要項", the check
    // boxes of `kinds` ticked before.
    void signIn(webtest::SimSite& site, std::initializer_list<const char*> kinds = {}) {
        writeTessaroIni();
        open(&site);
        for (const char* k : kinds) tick(k);
        click("meetingsButton");
        // Reading the day is expected to give one schedule entry per meeting of the service.
        ASSERT_EQ(window->Data().schedule.Count(),
                  static_cast<int>(site.service.day().meetings.size()));
    }

    // Members are destroyed in reverse order, so the temporary folder outlives the window that
    // writes into it.
    testsupport::TempFolder temp;
    clock_::TimePoint now;
    std::vector<web::FakeWindow*> browserWindows;
    std::unique_ptr<web::PageDriver> driver;
    std::unique_ptr<MainWindow> window;
    FakeRunner* runner = nullptr;
    bool answer = false;
    std::vector<std::string> questions, errors, infos;
};

}  // namespace

// No ini files and no service: the window must still come up with its default choices and refuse
// to collect.
TEST_F(QuorinWindow, StartsWithoutSettingsFiles) {
    open();
    EXPECT_EQ(window->windowTitle().toStdString(), "Quorin ver " + std::string(設定::kVersion));
    // Panel 1 shows the injected date, not the machine's.
    EXPECT_EQ(panel(1), "2024/01/02");
    EXPECT_EQ(panel(2), "ver " + std::string(設定::kVersion));
    EXPECT_EQ(child<QLabel>("browserMode")->text().toStdString(), "err");
    EXPECT_EQ(child<QComboBox>("startHour")->currentText(), "10");
    EXPECT_EQ(child<QComboBox>("startMinute")->currentText(), "30");
    EXPECT_EQ(child<QComboBox>("endHour")->currentText(), "21");
    EXPECT_EQ(child<QComboBox>("endMinute")->currentText(), "30");
    EXPECT_EQ(child<QComboBox>("interval")->currentText(), "  0 分");
    // Item 24 reads 120 and item 0 reads 0, so interval entries step by five minutes.
    EXPECT_EQ(child<QComboBox>("interval")->itemText(24), "120 分");
    // beforePost's index equals the minutes before post: item 30 is "30分前".
    EXPECT_EQ(child<QComboBox>("beforePost")->itemText(30), "30分前");
    auto* tabs = child<QTabWidget>("tabs");
    EXPECT_EQ(tabs->tabText(0), " オッズダウンロード");
    EXPECT_EQ(tabs->tabText(1), " 詳細指定ダウンロード");
    EXPECT_EQ(items(child<QListWidget>("meetingList")), QStringList{"全馬場"});
    // Row i of the race list stands for race i; row 0 is not a race.
    EXPECT_EQ(child<QListWidget>("raceList")->count(), 13);
    EXPECT_EQ(child<QComboBox>("meetingChooser")->count(), 1);
    EXPECT_EQ(window->Paddock().Meetings(), 0);
    EXPECT_EQ(window->Data().settings.OdzDir, "");

    // Nothing is collected without a kind, nor without an odds folder.
    click("autoButton");
    // The kind check comes first. Once a kind is ticked, each of the three commands fails on the
    // missing odds folder instead.
    EXPECT_EQ(errors, std::vector<std::string>{kCheckOneKind});
    tick("kind1");
    click("autoButton");
    click("notFinalButton");
    click("paddockOnceButton");
    EXPECT_EQ(errors,
              (std::vector<std::string>{kCheckOneKind, kSetFolder, kSetFolder, kSetFolder}));
    EXPECT_FALSE(window->TimerActive());
    EXPECT_TRUE(runner->requests.empty());
    EXPECT_FALSE(std::filesystem::exists(設定::TessaroIniPath(home())));  // never written by Quorin
}

TEST_F(QuorinWindow, SignsInAndReadsTheDayFromTheService) {
    // Sign-in goes through the service's own pages; "--consent" is one of its start options.
    webtest::SimSite site({"--consent"});
    writeTessaroIni();
    open(&site);
    tick("kind1");
    click("meetingsButton");

    const schedule::MeetingSchedule& s = window->Data().schedule;
    const sim::Day& day = site.service.day();
    ASSERT_EQ(s.Count(), static_cast<int>(day.meetings.size()));
    EXPECT_TRUE(std::filesystem::exists(home() + "Ovatinfo.txt"));
    EXPECT_FALSE(driver->Page_IsOpen());  // "開催要項" closes the browser window
    EXPECT_EQ(window->windowTitle().toStdString(), "Quorin ver " + std::string(設定::kVersion));
    EXPECT_EQ(panel(3), "");

    QStringList meetings{"全馬場"}, chooser{"開催馬場"};
    for (int i = 1; i <= s.Count(); ++i) {
        // List rows are built from the schedule as venue plus meeting day plus "日". The chooser's
        // first entry is the "開催馬場" heading.
        meetings << QString::fromStdString(s.At(i).venue + s.At(i).dayOfMeeting + "日");
        chooser << QString::fromStdString(MeetingChooserLabel(s.At(i)));
    }
    EXPECT_EQ(items(child<QListWidget>("meetingList")), meetings);
    auto* meetingChooser = child<QComboBox>("meetingChooser");
    QStringList shown;
    for (int i = 0; i < meetingChooser->count(); ++i) shown << meetingChooser->itemText(i);
    EXPECT_EQ(shown, chooser);

    // The race cards that were missing were read: every race knows its head
    // count, and the paddock grid shows it in its tooltips.
    const sim::Meeting& first = day.meetings[0];
    for (const sim::Race& r : first.races) {
        // The schedule's races are indexed by race number, and head counts are kept as text, e.g.
        // 12 runners is "12".
        EXPECT_EQ(s.At(1).races[static_cast<size_t>(r.no)].headCount, std::to_string(r.Runners()))
            << "race " << r.no;
        EXPECT_TRUE(std::filesystem::exists(RaceStemOf(odds(), s.At(1), r.no) + ".den"));
    }
    EXPECT_EQ(window->Paddock().Meetings(), s.Count());
    // Cell takes meeting, race and kind. Kind 1 is ticked, so each race starts marked for it and
    // not for kind 2.
    EXPECT_EQ(window->Paddock().Cell(1, 1, 1), "○");  // "単複" is ticked
    EXPECT_EQ(window->Paddock().Cell(1, 1, 2), "");
    meetingChooser->setCurrentIndex(1);
    auto* grid = child<PaddockGrid>("paddockGrid");
    // The grid's row is the kind and its column the race, so item(1, 1) mirrors Cell(1, 1, 1).
    EXPECT_EQ(grid->item(1, 1)->text(), "○");
    EXPECT_EQ(grid->item(3, 2)->toolTip().toStdString(), PaddockTip(s.At(1), 3, 2));
    EXPECT_NE(grid->item(3, 2)->toolTip().indexOf(QString::number(first.races[1].Runners()) +
                                                  "頭 馬複 発走"),
              -1);

    // A refused sign-in leaves the day as it was and says so in panel 3.
    site.Control("/_sim/fault", "add=not-in-service");
    click("meetingsButton");
    EXPECT_EQ(panel(3), kServiceStoppedPanel3);
    EXPECT_EQ(s.Count(), static_cast<int>(day.meetings.size()));
    EXPECT_FALSE(driver->Page_IsOpen());
}

TEST_F(QuorinWindow, OneOffCollectionFromTheFirstTabAsksForTheChosenRaces) {
    webtest::SimSite site;
    signIn(site, {"kind1", "kind3", "kind9"});
    // Row 0 is "全馬場", so row 2 is the second meeting.
    checkItem("meetingList", 2);  // the second meeting only
    checkItem("raceList", 5);     // race 5 only
    EXPECT_EQ(checks(child<QListWidget>("meetingList"))[0], false);
    EXPECT_EQ(checks(child<QListWidget>("raceList"))[0], false);
    // Index 7 is seven minutes before post; it arrives as odzStart 7.
    child<QComboBox>("beforePost")->setCurrentIndex(7);
    click("notFinalButton");

    ASSERT_EQ(runner->requests.size(), 1u);
    const RunRequest& r = runner->requests[0];
    EXPECT_EQ(r.mode, kModeNotFinal);
    EXPECT_EQ(r.settings, &window->Data().settings);
    EXPECT_EQ(r.choices.schedule, &window->Data().schedule);
    EXPECT_EQ(r.choices.venues, &window->Data().venues);
    EXPECT_EQ(r.choices.paddock, &window->Paddock());
    EXPECT_EQ(r.choices.oddsFolder, odds());
    EXPECT_EQ(r.choices.odzStart, 7);
    // One flag per meeting plus index 0, which stands for no meeting; only index 2 is set.
    std::vector<bool> meetings(static_cast<size_t>(window->Data().schedule.Count()) + 1, false);
    meetings[2] = true;
    EXPECT_EQ(r.choices.meetings, meetings);
    // Thirteen race flags indexed by race number; only 5 is set.
    std::array<bool, 13> races{};
    races[5] = true;
    EXPECT_EQ(r.choices.races, races);
    KindSet kinds{};
    kinds[1] = kinds[3] = kinds[9] = true;
    EXPECT_EQ(r.choices.checked, kinds);
    // The run sees the same choices again after its sign-in; reading the
    // same day again keeps the ticks.
    ASSERT_EQ(runner->afterSignIn.size(), 1u);
    EXPECT_EQ(runner->afterSignIn[0].meetings, meetings);
    EXPECT_EQ(runner->afterSignIn[0].races, races);
    click("meetingsButton");
    EXPECT_EQ(checks(child<QListWidget>("meetingList")), meetings);
    // What the run will mark from it at 10:00: win/place and quinella of
    // race 5 of meeting 2 (no result before post).
    const AcquisitionMarks& m = runner->marks[0];
    EXPECT_TRUE(m.Marked(2, 5, 1));
    EXPECT_TRUE(m.Marked(2, 5, 3));
    // Two kind marks, 1 and 3, plus two odds marks make 4. Kind 9 adds none at 10:00.
    EXPECT_EQ(m.MarkedCount(), 4);  // and the race's and the meeting's odds marks

    // An odds folder that is not there: asked before, created on "Yes".
    window->Data().settings.OdzDir = home() + "new odds/";
    click("cardsResultsButton");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], CreateFolderQuestion(home() + "new odds/"));
    EXPECT_EQ(runner->requests.size(), 1u);
    answer = true;
    click("cardsResultsButton");
    EXPECT_TRUE(std::filesystem::is_directory(home() + "new odds/"));
    ASSERT_EQ(runner->requests.size(), 2u);
    EXPECT_EQ(runner->requests[1].mode, kModeCardResult);
}

TEST_F(QuorinWindow, TheProgramsRunnerCollectsTheChosenRacesFromTheWindow) {
    // Two meetings, no next day and two races keep the real run short; the service clock is set so
    // the pages are of 10:00.
    webtest::SimSite site({"--meetings", "2", "--next-day", "0", "--races", "2"});
    site.Control("/_sim/clock", "set=10:00");
    signIn(site, {"kind1"});
    window->Collection().Timing().oddsPage = std::chrono::milliseconds(300);
    // The window's own runner replaces the FakeRunner here, so files are written by a real
    // collection.
    window->SetRunner(std::make_unique<AcquisitionRunner>(window->Collection()));
    checkItem("meetingList", 2);  // the second meeting only
    click("notFinalButton");

    const schedule::MeetingSchedule& s = window->Data().schedule;
    // Only the chosen second meeting gets ".tan" files; the first meeting's stems must not exist.
    for (const sim::Race& race : site.service.day().meetings[1].races) {
        EXPECT_TRUE(std::filesystem::exists(RaceStemOf(odds(), s.At(2), race.no) + ".tan"))
            << race.no;
        EXPECT_FALSE(std::filesystem::exists(RaceStemOf(odds(), s.At(1), race.no) + ".tan"));
    }
    // rfind with position 0 tests that panel 3 starts with "取得時間".
    EXPECT_EQ(panel(3).rfind("取得時間", 0), 0u) << panel(3);
    EXPECT_EQ(window->windowTitle().toStdString(), "Quorin ver " + std::string(設定::kVersion));
    EXPECT_FALSE(window->Busy());
}

TEST_F(QuorinWindow, PaddockCollectionFromTheSecondTabAsksForTheMarkedCells) {
    webtest::SimSite site;
    signIn(site, {"kind1"});  // the paddock table gets "○" for 単複
    child<QTabWidget>("tabs")->setCurrentIndex(1);
    // Index 1 is the first meeting; index 0 is the heading.
    child<QComboBox>("meetingChooser")->setCurrentIndex(1);
    const PaddockTable& t = window->Paddock();
    ASSERT_EQ(t.Cell(1, 4, 1), "○");

    pressCell(3, 4, Qt::LeftButton);   // 馬複 of race 4: collect
    pressCell(1, 4, Qt::LeftButton);   // 単複 of race 4: no longer
    // A right click on row 0 clears the whole column of race 2, including its kind-1 mark.
    pressCell(0, 2, Qt::RightButton);  // race 2: nothing
    // A left click in column 0 sets that row's kind for every race of the meeting.
    pressCell(8, 0, Qt::LeftButton);   // 出馬表 of every race, race 2 too
    EXPECT_EQ(t.Cell(1, 4, 3), "○");
    EXPECT_EQ(t.Cell(1, 4, 1), "");
    EXPECT_EQ(t.Cell(1, 2, 1), "");
    EXPECT_EQ(t.Cell(1, 2, 8), "○");
    EXPECT_EQ(t.Cell(1, 7, 8), "○");
    EXPECT_EQ(child<PaddockGrid>("paddockGrid")->item(3, 4)->text(), "○");
    click("paddockOnceButton");

    ASSERT_EQ(runner->requests.size(), 1u);
    const RunRequest& r = runner->requests[0];
    EXPECT_EQ(r.mode, kModePaddock);
    EXPECT_EQ(r.choices.paddock, &window->Paddock());
    const AcquisitionMarks& m = runner->marks[0];
    EXPECT_TRUE(m.Marked(1, 4, 3));
    EXPECT_FALSE(m.Marked(1, 4, 1));
    EXPECT_FALSE(m.Marked(1, 2, 1));
    EXPECT_TRUE(m.Marked(1, 2, 8));
    EXPECT_TRUE(m.Marked(1, 1, 1));
    EXPECT_TRUE(m.Marked(1, 7, 8));
    // The clicks changed only the chosen meeting; meeting 2 keeps its default kind-1 mark.
    EXPECT_TRUE(m.Marked(2, 1, 1));  // the other meeting keeps its "○"

    // "全て解除" clears every meeting; the run then has nothing to fetch.
    click("clearAllButton");
    click("paddockOnceButton");
    // Cleared marks mean the run is still requested but has no marks.
    EXPECT_EQ(runner->marks[1].MarkedCount(), 0);
}

TEST_F(QuorinWindow, TimerStartsThePerRaceFetchAtPostTimeLessOdzStart) {
    webtest::SimSite site;
    signIn(site, {"kind1"});
    child<QComboBox>("startMinute")->setCurrentIndex(0);  // from 10:00
    child<QComboBox>("beforePost")->setCurrentIndex(10);  // 10 minutes before post

    // The first race whose fetch time is 10:30 or later.
    const std::vector<DueRow> rows = BuildDueRows(window->Data().schedule, 10, simDay(0, 0));
    auto due = std::find_if(rows.begin(), rows.end(),
                            [](const DueRow& r) { return r.start >= simDay(10, 30); });
    ASSERT_NE(due, rows.end());
    const DueRow target = *due;
    // The test relies on the schedule having at least one row after the target.
    const DueRow next = *(due + 1);

    // One minute before the target's fetch time, so earlier rows are already due at the first
    // tick.
    at(target.start - minutes(1));
    click("autoButton");
    EXPECT_TRUE(window->TimerActive());
    EXPECT_EQ(panel(3), kWaitingText);
    // Races due earlier are fetched one per tick; then nothing until the
    // target's fetch time.
    size_t runs = 0;
    // Each tick fetches at most one overdue row. Ticking until a tick adds nothing drains them; 40
    // ticks bounds the loop.
    for (int i = 0; i < 40; ++i) {
        window->Tick();
        if (runner->requests.size() == runs) break;
        runs = runner->requests.size();
    }
    const size_t before = runner->requests.size();
    window->Tick();
    EXPECT_EQ(runner->requests.size(), before);

    at(target.start);
    window->Tick();
    ASSERT_EQ(runner->requests.size(), before + 1);
    EXPECT_EQ(runner->requests.back().mode, kModeDue);
    EXPECT_EQ(runner->requests.back().choices.odzStart, 10);
    // During the run panel 4 names the race being fetched. Afterwards it names the next row.
    EXPECT_EQ(runner->panel4AtRun.back(), target.label);
    EXPECT_EQ(panel(4), next.label);
    // The run marks that race's win/place odds: it is within 10 minutes of post.
    const AcquisitionMarks& m = runner->marks.back();
    bool targetMarked = false;
    const schedule::MeetingSchedule& s = window->Data().schedule;
    for (int i = 1; i <= s.Count(); ++i)
        for (int race = 1; race <= 12; ++race)
            if (m.Marked(i, race, 1)) {
                char label[64];
                // Builds the "venue NNR " prefix, e.g. race 3 becomes "03R", to match a marked
                // race against the target's label.
                std::snprintf(label, sizeof label, "%s %02dR ", s.At(i).venue.c_str(), race);
                targetMarked = targetMarked || target.label.rfind(label, 0) == 0;
            }
    EXPECT_TRUE(targetMarked);
    // One row per tick: the next one only once its own fetch time has come.
    window->Tick();
    // A second run follows only when the next row shares the target's fetch time or is earlier.
    EXPECT_EQ(runner->requests.size(), before + 1 + (next.start <= target.start ? 1 : 0));

    // Past the end time the timer stops.
    at(simDay(21, 31));
    // 21:31 is past the default 21:30 end.
    window->Tick();
    EXPECT_EQ(panel(3), kCollectionEnded);
    EXPECT_FALSE(window->TimerActive());
}

TEST_F(QuorinWindow, StopDuringARunIsSeenByTheRunAndEndsTimedCollection) {
    // No account and no service: the FakeRunner never signs in, so only the window's stop handling
    // is tested.
    writeTessaroIni(false);
    open();
    tick("kind1");
    child<QComboBox>("interval")->setCurrentIndex(1);  // every 5 minutes
    // Inside the 10:30–21:30 window, so the first tick starts an interval run.
    at(simDay(10, 40));

    bool stoppedSeen = false, buttonsOff = false;
    runner->during = [&](const RunWindow& w) {
        // The run buttons are expected to be disabled while the run is in progress.
        buttonsOff = !child<QPushButton>("autoButton")->isEnabled() && window->Busy();
        // The stop is clicked by a Qt timer 20 ms later. It fires only while events are pumped,
        // which WaitMs does through the pump set in main.
        QTimer::singleShot(20, child<QPushButton>("stopButton"), &QPushButton::click);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits until the run window reports the stop, or at most five seconds, so a missing stop
        // fails rather than hangs.
        while (!w.stopped() && std::chrono::steady_clock::now() < deadline) {
            WaitMs(5);
            window->Tick();  // a tick during the run starts nothing
        }
        stoppedSeen = w.stopped();
    };
    click("autoButton");
    window->Tick();

    EXPECT_TRUE(stoppedSeen);
    EXPECT_TRUE(buttonsOff);
    EXPECT_EQ(runner->requests.size(), 1u);
    EXPECT_EQ(runner->requests[0].mode, kModeChecked);
    EXPECT_EQ(panel(3), kCollectionStopped);
    EXPECT_FALSE(window->TimerActive());
    EXPECT_TRUE(child<QPushButton>("autoButton")->isEnabled());

    // A one-off command afterwards runs afresh.
    runner->during = [&](const RunWindow& w) { stoppedSeen = w.stopped(); };
    click("notFinalButton");
    EXPECT_EQ(runner->requests.size(), 2u);
    EXPECT_FALSE(stoppedSeen);
}

TEST_F(QuorinWindow, ClosingWritesQuorinIniInItsExactLineOrder) {
    writeTessaroIni(false);
    open();
    // Index 3 is written as OdzTime=3 and beforePost index 12 as OdzStart=12.
    child<QComboBox>("interval")->setCurrentIndex(3);
    child<QComboBox>("beforePost")->setCurrentIndex(12);
    tick("kind1");
    tick("kind2");
    tick("kind10");
    tick("latestOnly");
    tick("hideBrowser");
    // Switching to IE11 is written as WebBrowser=1 and as 11000 under FEATURE_BROWSER_EMULATION.
    click("ie11Button");
    EXPECT_EQ(child<QLabel>("browserMode")->text(), "現在：ＩＥ１１");
    window->move(150, 75);
    QCoreApplication::processEvents();
    // Twips are 1440 per inch, so at 96 dpi one pixel is 15 twips and x = 150 is written as 2250.
    // The values come from the actual position, since placement may differ.
    const double twips = 1440.0 / window->logicalDpiX();
    const int top = static_cast<int>(window->y() * twips);
    const int left = static_cast<int>(window->x() * twips);
    bool closed = false;
    QObject::connect(window.get(), &MainWindow::closed, [&] { closed = true; });
    click("closeButton");

    EXPECT_TRUE(closed);
    EXPECT_TRUE(window->Loop().Stopped());
    // Kinds 1, 2 and 10 appear as Tan, Wak and Pay, the first, second and tenth kind keys; every
    // line ends in CRLF.
    EXPECT_EQ(readFile(home() + "Quorin.ini"),
              "[Quorin]\r\nVersion=" + std::string(設定::kVersion) +
                  "\r\n[Dir Directory]\r\nTessaro.ini File Input\r\n[Option]\r\n"
                  "OdzTime=3\r\nOdzStart=12\r\nOdzSave=1\r\nWebBrowser=1\r\nWindowState=0\r\n"
                  "Tan=1\r\nWak=1\r\nUma=0\r\nTan2=0\r\nWide=0\r\nFuk3=0\r\nTan3=0\r\nDen=0\r\n"
                  "Sei=0\r\nPay=1\r\n[Preview Window]\r\nfrmMainTop=" +
                  std::to_string(top) + "\r\nfrmMainLeft=" + std::to_string(left) +
                  "\r\n[FEATURE_BROWSER_EMULATION]\r\nQuorin.exe=11000\r\n");

    // The next start shows them again.
    window.reset();
    // A new window on the same home reads the Quorin.ini just written.
    open();
    EXPECT_EQ(child<QComboBox>("interval")->currentIndex(), 3);
    EXPECT_EQ(child<QComboBox>("beforePost")->currentIndex(), 12);
    EXPECT_TRUE(child<QCheckBox>("kind10")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("kind3")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("hideBrowser")->isChecked());
    EXPECT_EQ(child<QLabel>("browserMode")->text(), "現在：ＩＥ１１");
}

// The program itself refuses to start beside no Tessaro, and a second time.
TEST_F(QuorinWindow, ProgramRefusesWithoutTessaroAndAsASecondInstance) {
    // Runs the built program itself in a child process. Its stdout and stderr are merged so the
    // messages can be searched.
    const std::string program = std::string(OVAT_BUILD_DIR) + "/collector/Quorin";
    auto run = [&](std::string& err) {
        const std::string cmd = "QT_QPA_PLATFORM=offscreen '" + program + "' --home '" + home() +
                                "' --screenshots '" + home() + "shots' 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[512];
        err.clear();
        while (p != nullptr && std::fgets(buf, sizeof buf, p) != nullptr) err += buf;
        const int status = p != nullptr ? ::pclose(p) : -1;
        // Gives the exit code, or -1 when popen failed or the child did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    // No "Tessaro" in the home folder: the program must exit with code 1 and name the missing
    // program.
    EXPECT_EQ(run(out), 1);
    EXPECT_NE(out.find(kTessaroMissing), std::string::npos) << out;

    std::ofstream(home() + "Tessaro").put('\n');
    // Holding the instance lock on the same home makes the second run find another instance.
    InstanceLock lock;
    ASSERT_TRUE(lock.Acquire(home()));
    EXPECT_EQ(run(out), 1);
    EXPECT_NE(out.find(kAlreadyRunning), std::string::npos) << out;
}

TEST_F(QuorinWindow, MenusAndTheArchiveEntries) {
    open();
    QStringList menus;
    for (QAction* a : window->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"ファイル(&F)", "ログイン(&L)", "オプション(&O)", "ヘルプ(&H)",
                                  "閉じる(&X)"}));
    auto item = [&](const QString& text) -> QAction* {
        for (QAction* a : window->menuBar()->actions()[0]->menu()->actions())
            if (a->text() == text) return a;
        return nullptr;
    };
    ASSERT_NE(item("開催オッズ保存"), nullptr);
    // The archive entries stay disabled, and the card-deletion entry hidden, until archive
    // commands are set.
    EXPECT_FALSE(item("開催オッズ保存")->isEnabled());  // no archive yet
    ASSERT_NE(item("出馬表の削除（本日24/01/02）"), nullptr);
    EXPECT_FALSE(item("出馬表の削除（本日24/01/02）")->isVisible());

    int checks = 0, saves = 0;
    ArchiveCommands archive;
    archive.startupCheck = [&] { ++checks; };
    archive.saveMeetings = [&] { ++saves; };
    window->SetArchive(archive);
    // SetArchive runs the startup check once, at once.
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(item("開催オッズ保存")->isEnabled());
    // Only the meeting save is set, so the yearly save stays disabled.
    EXPECT_FALSE(item("本年オッズ保存")->isEnabled());
    item("開催オッズ保存")->trigger();
    EXPECT_EQ(saves, 1);

    // Without a collection run the run commands say so.
    window->SetRunner(nullptr);
    writeTessaroIni(false);
    window->Data().settings.OdzDir = odds();
    click("notFinalButton");
    EXPECT_EQ(panel(3), "取得処理がありません");
}

// Every label, status panel, button, tab and paddock cell shows its text
// whole with the fonts of the platform it runs on (the test runs offscreen
// and on a display server, at screen scales 1 and 2).
TEST_F(QuorinWindow, ShowsEveryTextWhole) {
    webtest::SimSite site;
    signIn(site, {"kind1", "kind2", "kind3", "kind8", "kind9", "kind10"});
    // The longest panel-4 text, with three-digit counts, is set to test the widest case.
    window->SetPanel(4, "取得マーク 108 件、保存 24 件、未保存 84 件");
    child<QComboBox>("meetingChooser")->setCurrentIndex(1);
    auto* tabs = child<QTabWidget>("tabs");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        // TextsNotWhole returns one description per widget whose text does not fit; the failure
        // message prints them one per line.
        const std::vector<std::string> cut = testsupport::TextsNotWhole(*window);
        EXPECT_TRUE(cut.empty()) << "tab " << tab << ":\n"
                                 << [&] {
                                        std::string all;
                                        for (const std::string& c : cut) all += c + "\n";
                                        return all;
                                    }();
    }
}
