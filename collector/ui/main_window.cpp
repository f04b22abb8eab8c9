/*
 * Builds and drives the collector's main window. The constructor loads settings and the schedule
 * into data_, then wires a sign-in client, an acquisition and a timed MainLoop together through
 * callback hooks, and builds two tabs, menus and four status panels. Control changes write
 * straight into data_.settings and call syncLoop, so the loop always reads current values. Every
 * collection goes through collect, which runs the injected runner under the busy_ counter that
 * disables the run buttons and actions. The paddock table feeds the grid tab through showGrid, and
 * closeEvent stops everything and saves settings and position.
 */
#include "collector/ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "collector/main/window_rules.h"
#include "collector/ui/paddock_grid.h"
#include "desktop/help_window.h"
#include "desktop/sizing.h"
#include "shared/race/folders.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/home.h"
#include "shared/settings/version.h"
#include "webclient/driver/page_driver.h"

namespace collector {

namespace {

constexpr int kWindowWidth = 7905, kWindowHeight = 6540;
// One width per status panel. Only a panel whose width is 0 gets stretch factor 1, so it takes the
// rest of the status bar.
constexpr std::array<int, 4> kPanelWidths = {1000, 800, 0, 2000};
constexpr const char* kHelpTitle = "Quorin HELP";
// Shown in panel 3 when collect is asked to run before SetRunner has injected a runner.
constexpr const char* kNoRun = "取得処理がありません";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QComboBox* comboOf(const std::vector<std::string>& items, const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    for (const std::string& item : items) box->addItem(q(item));
    return box;
}

QPushButton* button(const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(name);
    return b;
}

// Slices the eight-digit yyyymmdd at offsets 4 and 6 to give yyyy/mm/dd for panel 1.
QString dateText(clock_::TimePoint now) {
    const std::string d = clock_::Yyyymmdd(now);
    return q(d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2));
}

}  // namespace

// The loop's hooks reach client_, timer_ and data_, which are set in the body below. They must not
// be invoked until construction has finished, which holds because the loop only calls them from
// Tick after startTimed.
MainWindow::MainWindow(const std::string& programFolder, web::PageDriver& driver, QWidget* parent)
    : QMainWindow(parent),
      driver_(driver),
      loop_(MainLoop::Host{[this](const std::string& t) { SetPanel(3, t); },
                           [this](const std::string& t) { SetPanel(4, t); },
                           [this] { timer_.stop(); }, [this](int mode) { collect(mode); },
                           [this] {
                               // Brackets the sign-in with setBusy, so commands stay disabled and
                               // the busy hook reports true while it runs.
                               setBusy(true);
                               client_->Login_Open(0, 0, account());
                               setBusy(false);
                           },
                           [this] { return busy_ > 0; },
                           [this](clock_::TimePoint now) {
                               // Tells the loop whether the schedule file in the program folder
                               // was written on the clock's current day, compared as yyyymmdd.
                               return WrittenOn(
                                   設定::ProgramFile(data_.programFolder, schedule::kOvatinfo),
                                   clock_::Yyyymmdd(now));
                           }}) {
    // Dialogs go through these members, so folder checks, archive contexts and hooks all share one
    // way of asking and reporting.
    dialogs.question = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    dialogs.error = [this](const QString& text) {
        QMessageBox::critical(this, windowTitle(), text);
    };
    dialogs.information = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };

    // Settings, schedule, venue table.
    LoadQuorin(data_, programFolder);

    ログイン::Hooks hooks;
    hooks.status = [this](int panel, const std::string& text) { SetPanel(panel, text); };
    hooks.message = [this](const std::string& text) { dialogs.information(q(text)); };
    // Reads the setting on every call, so toggling the check box affects the next sign-in without
    // rebuilding the client.
    hooks.hideBrowser = [this] { return data_.settings.WebBrowser != 0; };
    hooks.meetingsRead = [this] { afterMeetingsRead(); };
    client_ =
        std::make_unique<ログイン::Client>(driver_, data_.programFolder, data_.schedule, hooks);
    client_->settleMs = 0;
    // Computed once from the settings at construction. Later settings changes do not reach these
    // options.
    client_->Info().loadOptions = ScheduleOptions(data_.settings);
    // The run installs the steps after the meeting information (the missing
    // race cards, the title back) into the client.
    RunHooks runHooks;
    runHooks.setPanel3 = [this](const std::string& t) { SetPanel(3, t); };
    runHooks.panel3 = [this] { return Panel(3).toStdString(); };
    runHooks.setTitle = [this](const std::string& t) { setWindowTitle(q(t)); };
    runHooks.minimize = [this] { showMinimized(); };
    // Copies only the meeting ticks, race ticks and paddock table from the live controls into the
    // run's Choices. Its other fields keep whatever the run set.
    runHooks.choose = [this](Choices& c) {
        const Choices now = choices();
        c.meetings = now.meetings;
        c.races = now.races;
        c.paddock = now.paddock;
    };
    // Shares the loop's stop flag, so the stop buttons also reach an acquisition in progress.
    acquisition_ = std::make_unique<Acquisition>(driver_, *client_, data_.settings, data_.venues,
                                                 loop_.StopFlag(), std::move(runHooks));

    // Must come before loadControls, which fills the meeting chooser and grid from paddock_.
    // Passing true with the schedule count matches count chooser index 0.
    paddock_.Rebuild(data_.schedule.Count(), CheckedKinds(data_.settings), true);
    buildWindow();
    loadControls();
    // Runs after loadControls because it reads the time combo indexes that loadControls sets.
    syncLoop();
    // A second of the clock's time: shorter while a fast clock plays a day.
    timer_.setInterval(TickInterval());
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

MainWindow::~MainWindow() = default;

// ----- Building -----

QWidget* MainWindow::buildTimes() {
    // Builds the top row of the window: start and end time combos, interval and before-post lists,
    // and the stop and close buttons.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Creates the combos through reference parameters, so startHour_, startMinute_, endHour_ and
    // endMinute_ exist only after these calls.
    auto timeFrame = [&](const char* caption, QComboBox*& hour, QComboBox*& minute,
                         const char* hourName, const char* minuteName) {
        auto* box = new QGroupBox(QString::fromUtf8(caption));
        auto* l = new QHBoxLayout(box);
        hour = comboOf(HourItems(), hourName);
        minute = comboOf(MinuteItems(), minuteName);
        l->addWidget(hour);
        l->addWidget(new QLabel(QStringLiteral(":")));
        l->addWidget(minute);
        layout->addWidget(box);
    };
    timeFrame("開始時間", startHour_, startMinute_, "startHour", "startMinute");
    timeFrame("終了時間", endHour_, endMinute_, "endHour", "endMinute");

    auto listFrame = [&](const char* caption, QComboBox*& list,
                         const std::vector<std::string>& items, const char* name) {
        auto* box = new QGroupBox(QString::fromUtf8(caption));
        auto* l = new QHBoxLayout(box);
        list = comboOf(items, name);
        l->addWidget(list);
        layout->addWidget(box);
    };
    listFrame("取得間隔", interval_, IntervalItems(), "interval");
    listFrame("発走前取得", beforePost_, BeforePostItems(), "beforePost");

    layout->addStretch(1);
    // Stop and close are never added to runButtons_, so they stay enabled while a run is busy.
    QPushButton* stopTop = button("取得\n中止", "stopButton");
    QPushButton* closeTop = button("閉じる", "closeButton");
    connect(stopTop, &QPushButton::clicked, this, [this] { stop(); });
    connect(closeTop, &QPushButton::clicked, this, [this] { close(); });
    layout->addWidget(stopTop);
    layout->addWidget(closeTop);
    return row;
}

QWidget* MainWindow::buildMainTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    auto* kinds = new QGroupBox(QStringLiteral("自動取得する情報"));
    auto* grid = new QGridLayout(kinds);
    // Places five boxes per row: box i goes to row i/5, column i%5, so i=7 lands in row 1, column
    // 2. Object names kind1.. are 1-based.
    for (size_t i = 0; i < kKindBoxes.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kKindBoxes[i]));
        box->setObjectName(QStringLiteral("kind%1").arg(i + 1));
        // Box i later maps to settings.Kinds[i] in loadControls, both when loading and on toggle.
        kindBoxes_[i] = box;
        grid->addWidget(box, static_cast<int>(i / 5), static_cast<int>(i % 5));
    }
    layout->addWidget(kinds);

    auto* options = new QHBoxLayout;
    latestOnly_ = new QCheckBox(QStringLiteral("最新オッズのみ保存"));
    latestOnly_->setObjectName("latestOnly");
    hideBrowser_ = new QCheckBox(QStringLiteral("ＩＥを表示しない"));
    hideBrowser_->setObjectName("hideBrowser");
    minimize_ = new QCheckBox(QStringLiteral("最小化"));
    minimize_->setObjectName("minimize");
    options->addWidget(latestOnly_);
    options->addWidget(hideBrowser_);
    options->addWidget(minimize_);
    options->addStretch(1);
    QPushButton* ie7 = button("ＩＥ ７ モード", "ie7Button");
    QPushButton* ie11 = button("ＩＥ 11 モード", "ie11Button");
    browserMode_ = new QLabel;
    browserMode_->setObjectName("browserMode");
    connect(ie7, &QPushButton::clicked, this, [this] { setBrowserMode(kIe7Mode); });
    connect(ie11, &QPushButton::clicked, this, [this] { setBrowserMode(kIe11Mode); });
    options->addWidget(ie7);
    options->addWidget(ie11);
    options->addWidget(browserMode_);
    layout->addLayout(options);

    auto* races = new QGroupBox(QStringLiteral("レース指定"));
    auto* lists = new QHBoxLayout(races);
    meetingList_ = new QListWidget;
    meetingList_->setObjectName("meetingList");
    raceList_ = new QListWidget;
    raceList_->setObjectName("raceList");
    raceList_->setFlow(QListView::LeftToRight);
    raceList_->setWrapping(true);
    raceList_->setResizeMode(QListView::Adjust);
    // Every item gets the same cell, sized from the text "00R" plus 40 pixels by the font height
    // plus 8, so wrapped race items line up in columns.
    raceList_->setGridSize(
        QSize(raceList_->fontMetrics().horizontalAdvance(QStringLiteral("00R")) + 40,
              raceList_->fontMetrics().height() + 8));
    lists->addWidget(meetingList_, 1);
    lists->addWidget(raceList_, 2);
    layout->addWidget(races, 1);

    auto* buttons = new QHBoxLayout;
    QPushButton* meetings = button("開催要項", "meetingsButton");
    QPushButton* cards = button("馬体重成績", "cardsResultsButton");
    QPushButton* notFinal = button("未確定取得", "notFinalButton");
    QPushButton* automatic = button("自動取得", "autoButton");
    QPushButton* stopButton = button("取得中止", "stopButton2");
    QPushButton* closeButton = button("閉じる", "closeButton2");
    connect(meetings, &QPushButton::clicked, this, [this] { readMeetings(); });
    connect(cards, &QPushButton::clicked, this, [this] { oneOff(kModeCardResult); });
    connect(notFinal, &QPushButton::clicked, this, [this] { oneOff(kModeNotFinal); });
    connect(automatic, &QPushButton::clicked, this, [this] { startTimed(kModeChecked); });
    connect(stopButton, &QPushButton::clicked, this, [this] { stop(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    for (QPushButton* b : {meetings, cards, notFinal, automatic, stopButton, closeButton})
        buttons->addWidget(b);
    // Only these commands are disabled while busy.
    runButtons_.insert(runButtons_.end(), {meetings, cards, notFinal, automatic});
    layout->addLayout(buttons);
    return tab;
}

QWidget* MainWindow::buildPaddockTab() {
    auto* tab = new QWidget;
    auto* outer = new QVBoxLayout(tab);
    auto* frame = new QGroupBox(QString::fromUtf8(kPaddockFrameCaption));
    auto* layout = new QVBoxLayout(frame);

    auto* choosers = new QHBoxLayout;
    meetingChooser_ = new QComboBox;
    meetingChooser_->setObjectName("meetingChooser");
    countChooser_ = comboOf(CountChooserItems(), "countChooser");
    choosers->addWidget(meetingChooser_, 2);
    choosers->addWidget(countChooser_, 1);
    QPushButton* selectAll = button("全て選択", "selectAllButton");
    QPushButton* clearAll = button("全て解除", "clearAllButton");
    QPushButton* select = button("選択", "selectButton");
    QPushButton* clear = button("解除", "clearButton");
    // The first argument picks every meeting versus only the chosen one; the second selects or
    // clears.
    connect(selectAll, &QPushButton::clicked, this, [this] { paddockAll(true, true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { paddockAll(true, false); });
    connect(select, &QPushButton::clicked, this, [this] { paddockAll(false, true); });
    connect(clear, &QPushButton::clicked, this, [this] { paddockAll(false, false); });
    for (QPushButton* b : {selectAll, clearAll, select, clear}) choosers->addWidget(b);
    layout->addLayout(choosers);

    grid_ = new PaddockGrid;
    grid_->setObjectName("paddockGrid");
    // Grid presses arrive with row, column and whether the left button was used.
    connect(grid_, &PaddockGrid::pressed, this,
            [this](int row, int column, bool left) { onGridPressed(row, column, left); });
    layout->addWidget(grid_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    QPushButton* meetings = button("開催要項", "paddockMeetingsButton");
    QPushButton* once = button("パドック手動取得", "paddockOnceButton");
    QPushButton* automatic = button("パドック自動取得", "paddockAutoButton");
    QPushButton* state = button("取得状況", "stateButton");
    connect(meetings, &QPushButton::clicked, this, [this] { readMeetings(); });
    connect(once, &QPushButton::clicked, this, [this] { oneOff(kModePaddock); });
    connect(automatic, &QPushButton::clicked, this, [this] { startTimed(kModePaddock); });
    connect(state, &QPushButton::clicked, this, [this] { showState(); });
    for (QPushButton* b : {meetings, once, automatic, state}) buttons->addWidget(b);
    // The state button is included, so showing the state is blocked while busy, and showState
    // checks this again itself.
    runButtons_.insert(runButtons_.end(), {meetings, once, automatic, state});
    layout->addLayout(buttons);
    outer->addWidget(frame);

    // comboOf has already filled the count chooser, so filling it does not trigger a Rebuild.
    // Later index changes rebuild the paddock table.
    connect(countChooser_, &QComboBox::currentIndexChanged, this,
            [this](int index) { onCountChosen(index); });
    connect(meetingChooser_, &QComboBox::currentIndexChanged, this, [this] { showGrid(); });
    return tab;
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    // Each archive item starts disabled and is bound to a pointer to a member of ArchiveCommands.
    // refreshCommands enables it only when that command is set, and the trigger re-checks both
    // that the command is set and that nothing is busy.
    auto archiveItem = [&](const char* caption, std::function<void()> ArchiveCommands::*entry) {
        QAction* a = file->addAction(QString::fromUtf8(caption));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, entry] {
            if (archive_.*entry && busy_ == 0) (archive_.*entry)();
        });
        archiveActions_.emplace_back(a, entry);
    };
    archiveItem("開催オッズ保存", &ArchiveCommands::saveMeetings);
    archiveItem("本年オッズ保存", &ArchiveCommands::saveYear);
    archiveItem("開催オッズ解凍", &ArchiveCommands::extractMeetings);
    archiveItem("オッズ削除", &ArchiveCommands::deleteOdds);
    const std::string scheduleFile = 設定::ProgramFile(data_.programFolder, schedule::kOvatinfo);
    // Adds two hidden, disabled items captioned by DeleteCardsCaption, one per value of the today
    // flag. Nothing is connected to them here.
    for (bool today : {false, true}) {
        QAction* hidden =
            file->addAction(q(DeleteCardsCaption(today, scheduleFile, clock_::Now())));
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    archiveItem("年度別フォルダ移動", &ArchiveCommands::toYearFolders);

    QMenu* login = menuBar()->addMenu(QStringLiteral("ログイン(&L)"));
    const std::pair<const char*, int> pages[] = {
        {"開催要領", 倶楽部::kMeetingGuide}, {"投票入力", 倶楽部::kVoteEntry},
        {"照会", 倶楽部::kInquiry},          {"口座振替", 倶楽部::kTransfer},
        {"入金指示", 倶楽部::kDeposit},      {"精算指示", 倶楽部::kSettlement},
        {"Myページ", 倶楽部::kMyPage},       {"変更情報一覧", 倶楽部::kChangeList},
        {"ログアウト", 倶楽部::kSignOut}};
    for (const auto& [caption, item] : pages) {
        // Copied to a plain int so the lambda captures the page number by value.
        const int page = item;
        connect(login->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
                [this, page] { 倶楽部::IE_Menu(*client_, page, account()); });
    }

    QMenu* options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
    const char* sites[] = {"レース中継", "OVAT4公式サイト", "出馬表（前５走）", "録画放送",
                           "NAR サイト"};
    // Five site items, in menu order. The index n is passed to driver_.IE_Link.
    for (int n = 0; n < 5; ++n)
        connect(options->addAction(QString::fromUtf8(sites[n])), &QAction::triggered, this,
                [this, n] { driver_.IE_Link(n); });
    QAction* meetings = options->addAction(QStringLiteral("開催要項取得"));
    connect(meetings, &QAction::triggered, this, [this] { readMeetings(); });
    // Joins runActions_, so reading the schedule from the menu is disabled while busy, like the
    // buttons.
    runActions_.push_back(meetings);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    connect(help->addAction(QStringLiteral("開く")), &QAction::triggered, this,
            [this] { openHelp(); });
    connect(help->addAction(QStringLiteral("閉じる")), &QAction::triggered, this,
            [this] { closeHelp(); });
    connect(help->addAction(QStringLiteral("OVATログイン設定")), &QAction::triggered, this,
            [this] { client_->Login_Form(account()); });
    connect(help->addAction(QStringLiteral("バージョン")), &QAction::triggered, this,
            [this] { showVersion(); });

    // Sits directly on the menu bar rather than inside a menu.
    QAction* quit = menuBar()->addAction(QStringLiteral("閉じる(&X)"));
    connect(quit, &QAction::triggered, this, [this] { close(); });
}

void MainWindow::buildWindow() {
    setWindowTitle(q(MainTitle(設定::kVersion)));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildTimes());
    tabs_ = new QTabWidget;
    tabs_->setObjectName("tabs");
    tabs_->addTab(buildMainTab(), QString::fromUtf8(kMainTabCaption));
    tabs_->addTab(buildPaddockTab(), QString::fromUtf8(kPaddockTabCaption));
    layout->addWidget(tabs_, 1);
    setCentralWidget(central);
    buildMenus();

    // Panels are numbered 1..4 by SetPanel and Panel and held at 0..3 here. Index 1 (panel 2, the
    // version) gets the raised frame.
    for (size_t i = 0; i < panels_.size(); ++i) {
        auto* label = new desktop::StatusPanel(kPanelWidths[i]);
        label->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        if (i == 1) label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        statusBar()->addWidget(label, kPanelWidths[i] == 0 ? 1 : 0);
        panels_[i] = label;
    }
    SetPanel(1, dateText(clock_::Now()).toStdString());
    SetPanel(2, "ver " + std::string(設定::kVersion));

    desktop::SizeWindow(*this, kWindowWidth, kWindowHeight);
    // The stored position is converted with PositionToPixels; closeEvent converts it back with
    // PositionToTwips.
    move(desktop::PositionToPixels(*this, data_.settings.frmMainLeft),
         desktop::PositionToPixels(*this, data_.settings.frmMainTop));
}

void MainWindow::loadControls() {
    const 設定::QuorinSettings& s = data_.settings;
    // The start and end times are not read from the settings. They always open at 10:30 and 21:30,
    // as the index is the hour minus kFirstHour and the minute divided by 5 (30/5 = 6). syncLoop
    // reverses this mapping.
    startHour_->setCurrentIndex(10 - kFirstHour);
    startMinute_->setCurrentIndex(30 / 5);
    endHour_->setCurrentIndex(21 - kFirstHour);
    endMinute_->setCurrentIndex(30 / 5);
    // A saved index is clamped into the list, then written back so the settings hold the index
    // actually shown, e.g. a saved 99 with 6 items becomes 5.
    interval_->setCurrentIndex(std::clamp(s.OdzTime, 0, interval_->count() - 1));
    beforePost_->setCurrentIndex(std::clamp(s.OdzStart, 0, beforePost_->count() - 1));
    data_.settings.OdzTime = interval_->currentIndex();
    data_.settings.OdzStart = beforePost_->currentIndex();
    for (size_t i = 0; i < kindBoxes_.size(); ++i) kindBoxes_[i]->setChecked(s.Kinds[i] != 0);
    latestOnly_->setChecked(s.OdzSave != 0);
    hideBrowser_->setChecked(s.WebBrowser != 0);
    minimize_->setChecked(s.WindowState != 0);
    browserMode_->setText(q(BrowserModeLabel(s.BrowserMode)));

    raceFlags_.assign(13, false);
    raceFlags_[0] = true;
    fillMeetingList();
    raceList_->clear();
    for (const std::string& item : RaceListItems()) {
        auto* it = new QListWidgetItem(q(item), raceList_);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // count()-1 is the row of the item just created, since constructing it with raceList_
        // appends it.
        it->setCheckState(raceFlags_[static_cast<size_t>(raceList_->count() - 1)] ? Qt::Checked
                                                                                  : Qt::Unchecked);
    }
    // Passing false selects index 0, the entry chosenMeeting treats as no meeting.
    fillMeetingChooser(false);
    showGrid();

    // The controls store their values in the settings at once.
    for (size_t i = 0; i < kindBoxes_.size(); ++i)
        connect(kindBoxes_[i], &QCheckBox::toggled, this,
                [this, i](bool on) { data_.settings.Kinds[i] = on ? 1 : 0; });
    // These connections are made after the values are loaded, so loading does not write back into
    // the settings or trigger syncLoop.
    connect(latestOnly_, &QCheckBox::toggled, this,
            [this](bool on) { data_.settings.OdzSave = on ? 1 : 0; });
    connect(hideBrowser_, &QCheckBox::toggled, this,
            [this](bool on) { data_.settings.WebBrowser = on ? 1 : 0; });
    connect(minimize_, &QCheckBox::toggled, this,
            [this](bool on) { data_.settings.WindowState = on ? 1 : 0; });
    connect(interval_, &QComboBox::currentIndexChanged, this, [this](int i) {
        data_.settings.OdzTime = i;
        syncLoop();
    });
    connect(beforePost_, &QComboBox::currentIndexChanged, this, [this](int i) {
        data_.settings.OdzStart = i;
        syncLoop();
    });
    for (QComboBox* box : {startHour_, startMinute_, endHour_, endMinute_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { syncLoop(); });
    // Both lists share onListChanged, which keeps the ticks and their flag vectors in step.
    connect(meetingList_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { onListChanged(meetingList_, meetingFlags_, item); });
    connect(raceList_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { onListChanged(raceList_, raceFlags_, item); });
}

void MainWindow::fillMeetingList() {
    // Blocks itemChanged while items are rebuilt, so rebuilding does not feed back into
    // onListChanged.
    const QSignalBlocker block(meetingList_);
    const std::vector<std::string> items = MeetingListItems(data_.schedule);
    // Ticks stay with their meetings: a list of other meetings starts on "全馬場".
    bool same = static_cast<size_t>(meetingList_->count()) == items.size();
    for (size_t i = 0; same && i < items.size(); ++i)
        same = meetingList_->item(static_cast<int>(i))->text().toStdString() == items[i];
    // Keeps meetingFlags_ when the same texts come back in the same order. Otherwise every tick is
    // reset and only row 0 is ticked.
    if (!same) {
        meetingFlags_.assign(items.size(), false);
        meetingFlags_[0] = true;
    }
    meetingList_->clear();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* it = new QListWidgetItem(q(items[i]), meetingList_);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(meetingFlags_[i] ? Qt::Checked : Qt::Unchecked);
    }
}

void MainWindow::fillMeetingChooser(bool keepSelection) {
    const QSignalBlocker block(meetingChooser_);
    // With keepSelection, the previous entry is found again by its text. If it is gone, or
    // keepSelection is false, index 0 is selected.
    const QString current = meetingChooser_->currentText();
    meetingChooser_->clear();
    for (const std::string& item :
         MeetingChooserItems(data_.schedule, paddock_.Meetings(), paddock_.BySchedule()))
        meetingChooser_->addItem(q(item));
    const int keep = keepSelection ? meetingChooser_->findText(current) : -1;
    meetingChooser_->setCurrentIndex(keep >= 0 ? keep : 0);
}

int MainWindow::chosenMeeting() const {
    // Index 0 and an empty chooser (-1) both give 0, meaning no meeting. Other indexes are the
    // 1-based meeting slots that PaddockTable expects.
    return meetingChooser_->currentIndex() > 0 ? meetingChooser_->currentIndex() : 0;
}

void MainWindow::showGrid() {
    grid_->ShowMeeting(paddock_, chosenMeeting(), data_.schedule);
}

// Copies the schedule, settings and time combos into loop_ on every control change and every Tick,
// so the loop never runs on stale values. For example, a minute index of 6 becomes minute 30.
void MainWindow::syncLoop() {
    loop_.meetings = &data_.schedule;
    loop_.odzTime = data_.settings.OdzTime;
    loop_.odzStart = data_.settings.OdzStart;
    loop_.startTime = {kFirstHour + startHour_->currentIndex(), 5 * startMinute_->currentIndex()};
    loop_.endTime = {kFirstHour + endHour_->currentIndex(), 5 * endMinute_->currentIndex()};
}

void MainWindow::setBusy(bool busy) {
    // busy_ is a counter, so nested runs keep commands disabled until the outermost
    // setBusy(false). Every setBusy(true) needs a matching setBusy(false).
    busy_ += busy ? 1 : -1;
    refreshCommands();
}

void MainWindow::refreshCommands() {
    const bool enabled = busy_ == 0;
    for (QPushButton* b : runButtons_) b->setEnabled(enabled);
    for (QAction* a : runActions_) a->setEnabled(enabled);
    // An archive action needs both an idle window and a command set by SetArchive.
    for (const auto& [action, entry] : archiveActions_)
        action->setEnabled(enabled && static_cast<bool>(archive_.*entry));
}

// ----- Panels and progress -----

QString MainWindow::Panel(int number) const {
    // Numbers outside 1..4 read as empty here and are ignored by SetPanel.
    if (number < 1 || number > 4) return {};
    return panels_[static_cast<size_t>(number - 1)]->text();
}

void MainWindow::SetPanel(int number, const std::string& text) {
    if (number < 1 || number > 4) return;
    panels_[static_cast<size_t>(number - 1)]->setText(q(text));
}

void MainWindow::Progress(const std::string& text) {
    acquisition_->Progress(text);
}

// ----- Injected parts -----

void MainWindow::SetRunner(std::unique_ptr<CollectionRunner> runner) {
    runner_ = std::move(runner);
}

void MainWindow::SetArchive(ArchiveCommands commands) {
    archive_ = std::move(commands);
    refreshCommands();
    // refreshCommands runs before startupCheck, so the menu already reflects the new commands when
    // the check runs.
    if (archive_.startupCheck) archive_.startupCheck();
}

// Builds a fresh context on every call, so archive commands see the current folders. Its callbacks
// capture this, so the context must not outlive the window.
オッズ保存::Context MainWindow::ArchiveContext() {
    オッズ保存::Context c;
    c.program = オッズ保存::Program::Quorin;
    c.oddsFolder = data_.settings.OdzDir;
    c.archiveFolder = data_.settings.LzhDir;
    c.programFolder = data_.programFolder;
    c.workFolder = オッズ保存::WorkFolder(kProgramName, data_.programFolder);
    c.schedule = &data_.schedule;
    c.ui.status = [this](const std::string& t) { SetPanel(3, t); };
    c.ui.ask = [this](const std::string& t) { return dialogs.question(q(t)); };
    c.ui.info = [this](const std::string& t) { dialogs.information(q(t)); };
    c.ui.error = [this](const std::string& t) { dialogs.error(q(t)); };
    return c;
}

// ----- Commands -----

ログイン::Values MainWindow::account() const {
    ログイン::Values v;
    v.InetId = data_.settings.InetId;
    v.PatId = data_.settings.PatId;
    v.PatNumber = data_.settings.PatNumber;
    return v;
}

Choices MainWindow::choices() const {
    Choices c;
    c.schedule = &data_.schedule;
    c.venues = &data_.venues;
    c.oddsFolder = data_.settings.OdzDir;
    c.checked = CheckedKinds(data_.settings);
    c.meetings = meetingFlags_;
    // Copies only as many race flags as both containers hold, so a size mismatch truncates rather
    // than overruns.
    for (size_t r = 0; r < c.races.size() && r < raceFlags_.size(); ++r) c.races[r] = raceFlags_[r];
    c.paddock = &paddock_;
    c.odzStart = data_.settings.OdzStart;
    return c;
}

// Gives the runner live access during a run: the stop flag, current choices, panel 3 and the
// title, all through callbacks on this window.
RunWindow MainWindow::runWindow() {
    RunWindow w;
    w.stopped = [this] { return loop_.Stopped(); };
    w.choices = [this] { return choices(); };
    w.progress = [this](const std::string& t) { Progress(t); };
    w.panel3 = [this](const std::string& t) { SetPanel(3, t); };
    w.panel3Text = [this] { return Panel(3).toStdString(); };
    w.title = [this](const std::string& t) { setWindowTitle(q(t)); };
    w.resetTitle = [this] { setWindowTitle(q(MainTitle(設定::kVersion))); };
    w.minimize = [this] { showMinimized(); };
    return w;
}

// Returns false without running when busy or when no runner is set. Afterwards showGrid repaints,
// because the runner received paddock_ through choices and may have changed marks.
bool MainWindow::collect(int mode) {
    if (busy_ > 0) return false;
    if (!runner_) {
        SetPanel(3, kNoRun);
        return false;
    }
    RunRequest request;
    request.mode = mode;
    request.choices = choices();
    request.settings = &data_.settings;
    setBusy(true);
    const bool ran = runner_->Run(request, runWindow());
    setBusy(false);
    showGrid();
    return ran;
}

bool MainWindow::oddsFolderReady(bool askToCreate) {
    const std::string& folder = data_.settings.OdzDir;
    // Present succeeds at once. NotSet always reports an error. Missing falls through and can only
    // succeed when askToCreate is true.
    switch (OddsFolderState(folder)) {
        case FolderState::Present:
            return true;
        case FolderState::NotSet:
            dialogs.error(QString::fromUtf8(kSetFolder));
            return false;
        case FolderState::Missing:
            break;
    }
    if (!askToCreate) {
        dialogs.error(QString::fromUtf8(kSetFolder));
        return false;
    }
    if (!dialogs.question(q(CreateFolderQuestion(folder)))) return false;
    // Success is judged by checking the folder afterwards, not by the result of MakeFolderTree.
    Directory作成::MakeFolderTree(folder);
    if (!Directory作成::IsFolder(folder)) {
        dialogs.error(q(folder + "\n" + kFolderNotFound));
        return false;
    }
    ReloadSchedule(data_);  // the year folder is made below the new folder
    return true;
}

void MainWindow::readMeetings() {
    if (busy_ > 0) return;
    // Clears any earlier stop first, so a previous stop press does not cut this sign-in short.
    loop_.ClearStop();
    setBusy(true);
    const bool signedIn = client_->Login_Open(1, 0, account());
    setBusy(false);
    if (!signedIn) {
        const std::string& problem = client_->LastReport().problem;
        // Panel 3 shows the service-stopped text only when the report contains that marker, and
        // the general failure text otherwise. The full problem goes into the panel's tooltip,
        // which is cleared again after a successful sign-in.
        SetPanel(3, problem.find("サービス停止") != std::string::npos ? kServiceStoppedPanel3
                                                                      : ログイン::kSignInFailed);
        panels_[2]->setToolTip(q(problem));
    } else {
        panels_[2]->setToolTip({});
    }
}

void MainWindow::oneOff(int mode) {
    if (busy_ > 0) return;
    // Paddock runs never offer to create a missing odds folder; the other modes ask first.
    if (!oddsFolderReady(mode != kModePaddock)) return;
    loop_.ClearStop();
    collect(mode);
}

void MainWindow::startTimed(int mode) {
    if (busy_ > 0) return;
    // Timed collection of the checked kinds refuses to start unless at least one of the first
    // kInfoKinds kinds is on.
    if (mode == kModeChecked) {
        bool any = false;
        for (int k = 0; k < kInfoKinds; ++k)
            any = any || data_.settings.Kinds[static_cast<size_t>(k)];
        if (!any) {
            dialogs.error(QString::fromUtf8(kCheckOneKind));
            return;
        }
    }
    if (!oddsFolderReady(mode != kModePaddock)) return;
    // The loop gets current values before Start and before the first timer tick.
    syncLoop();
    loop_.Start(mode, clock_::Now());
    timer_.start();
}

void MainWindow::Tick() {
    const clock_::TimePoint now = clock_::Now();
    // Panel 1's date follows the same clock that drives the loop, including a fast --clock.
    SetPanel(1, dateText(now).toStdString());
    syncLoop();
    loop_.Tick(now);
}

void MainWindow::stop() {
    loop_.Stop();
}

void MainWindow::showState() {
    if (busy_ > 0) return;
    // This change is not blocked, so it fires onCountChosen and rebuilds the paddock table by the
    // schedule count before ShowState fills it in.
    if (countChooser_->currentIndex() != 0) countChooser_->setCurrentIndex(0);
    const int current = meetingChooser_->currentIndex();
    ShowState(choices(), paddock_, [this](const std::string& t) { SetPanel(3, t); });
    fillMeetingChooser(true);
    // Returns to the meeting shown before, or to the first meeting (index 1) when none was chosen
    // and one exists. The blocker makes showGrid run only once.
    const int again = current > 0 ? current : (meetingChooser_->count() > 1 ? 1 : 0);
    const QSignalBlocker block(meetingChooser_);
    meetingChooser_->setCurrentIndex(again);
    showGrid();
}

void MainWindow::setBrowserMode(const char* value) {
    // Compares the stored string with the new value, and only a changed mode updates the label.
    if (data_.settings.BrowserMode == value) return;
    data_.settings.BrowserMode = value;
    browserMode_->setText(q(BrowserModeLabel(data_.settings.BrowserMode)));
}

void MainWindow::onListChanged(QListWidget* list, std::vector<bool>& flags, QListWidgetItem* item) {
    const int row = list->row(item);
    if (row < 0) return;
    // CheckListItem may change flags other than the clicked row. Every item is then redrawn from
    // the flags with signals blocked, so setCheckState does not call this again.
    CheckListItem(flags, static_cast<size_t>(row), item->checkState() == Qt::Checked);
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count() && static_cast<size_t>(i) < flags.size(); ++i)
        list->item(i)->setCheckState(flags[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
}

void MainWindow::onCountChosen(int index) {
    // Index 0 sizes the table by the schedule; index n gives n slots chosen by hand, e.g. index 3
    // makes three slots. Either way every existing mark is replaced.
    const bool bySchedule = index <= 0;
    paddock_.Rebuild(bySchedule ? data_.schedule.Count() : index, CheckedKinds(data_.settings),
                     bySchedule);
    fillMeetingChooser(false);
    showGrid();
}

void MainWindow::onGridPressed(int row, int column, bool left) {
    // Repaints only when PaddockPress reports that a mark changed.
    if (PaddockPress(paddock_, chosenMeeting(), row, column, left)) showGrid();
}

void MainWindow::paddockAll(bool everyMeeting, bool select) {
    const int meeting = everyMeeting ? 0 : chosenMeeting();
    // Meeting 0 means every meeting to PaddockSetAll. A single-meeting command with no meeting
    // chosen does nothing.
    if (!everyMeeting && meeting == 0) return;
    PaddockSetAll(paddock_, meeting, select);
    showGrid();
}

void MainWindow::afterMeetingsRead() {
    // Refreshes the table for the new meeting count. The count chooser is reset with signals
    // blocked, so onCountChosen does not rebuild and wipe the refreshed marks.
    RefreshPaddock(paddock_, data_.schedule.Count(), CheckedKinds(data_.settings));
    {
        const QSignalBlocker block(countChooser_);
        countChooser_->setCurrentIndex(0);
    }
    fillMeetingChooser(true);
    fillMeetingList();
    showGrid();
}

std::string MainWindow::programFile(const char* name) const {
    return 設定::ProgramFile(data_.programFolder, name);
}

void MainWindow::openHelp() {
    if (const QString problem = desktop::ShowHelp(desktop::HelpBook::Quorin); !problem.isEmpty())
        dialogs.error(problem);
}

void MainWindow::closeHelp() {
    // Closes every top-level window whose title exactly matches the help title.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QLatin1String(kHelpTitle)) w->close();
}

void MainWindow::showVersion() {
    dialogs.information(
        q(VersionText(設定::kVersion, QCoreApplication::applicationFilePath().toStdString(),
                      data_.settings.OdzDir, data_.settings.LzhDir, data_.schedule)));
}

// ----- Closing -----

void MainWindow::closeEvent(QCloseEvent* event) {
    // Stores the position only in the normal state, so a minimized or maximized position is never
    // saved.
    if (windowState() == Qt::WindowNoState) {
        data_.settings.frmMainTop = desktop::PositionToTwips(*this, y());
        data_.settings.frmMainLeft = desktop::PositionToTwips(*this, x());
    }
    // Stops the loop and timer before saving, so no tick runs while the window is closing.
    loop_.Stop();
    closeHelp();
    timer_.stop();
    if (!設定::Settings_Save(data_.settings, data_.programFolder, 設定::kVersion))
        dialogs.error(
            q(programFile(std::string(設定::kQuorinIni).c_str()) + " を保存できませんでした"));
    driver_.Page_Unload();
    event->accept();
    // main connects this signal to quitting the application.
    Q_EMIT closed();
}

}  // namespace collector
