/*
 * Builds the race window frmDen as a Qt front end over a race_window::RaceWindow that holds all of
 * its state. User actions go through run, which calls a command on the logic and then Refresh, and
 * Refresh copies the logic's state back into every widget with refreshing_ set, so signal handlers
 * do not write those values back. Each grid is a QTableView over a RaceGridModel keyed by GridId,
 * and fitViews sizes only the views in sight, leaving the rest queued in unfitted_ until their tab
 * is shown. Closing stores the window's place in twips. The helpers at the end expose views,
 * buttons, panels and pictures, and save screenshots of every enabled tab.
 */
#include "navigator/ui/race/race_window_ui.h"

#include <QAction>
#include <QCoreApplication>
#include <algorithm>
#include <climits>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/sizing.h"
#include "navigator/analysis/matrix_grids.h"
#include "navigator/analysis/staff_lookups.h"
#include "navigator/ui/printing/print_preview.h"
#include "navigator/ui/race/odds_chart_tab.h"
#include "navigator/ui/race/race_grid_model.h"
#include "navigator/ui/race/race_picture.h"

namespace race_ui {

using race_window::GridId;
using namespace オッズ読込;

namespace {

// The explicit length means the view need not end with a NUL character.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

std::vector<std::string> venueItems() {
    return race_window::VenueItems();
}

// Tab captions carry one leading blank.
QString caption(std::string_view name) {
    return " " + q(name);
}

// The progress bar and the caption of "データ作成" while the staff tables
// are built; the window stays drawn meanwhile.
class StaffProgress : public スタッフ::Progress {
  public:
    // The helper keeps references to the window's pointer members, not their values. It is created
    // before progress_ and makeData_ are built, so it sees the widgets once they exist, and the
    // null checks cover any call that comes earlier.
    StaffProgress(QProgressBar*& bar, QPushButton*& button) : bar_(bar), button_(button) {}
    void Show(long maximum) override {
        value_ = 0;
        if (!bar_) return;
        // QProgressBar takes an int, so the maximum is clamped to 1..INT_MAX; a maximum of 0
        // becomes 1 and the bar stays a valid range.
        bar_->setMaximum(static_cast<int>(std::clamp<long>(maximum, 1, INT_MAX)));
        bar_->setValue(0);
        bar_->setVisible(true);
        if (button_) button_->setEnabled(false);
        // Events are processed without user input so that the bar repaints while the tables are
        // built, but no click can start another command partway through.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void Step() override {
        ++value_;
        // The bar is updated only when value_ is a multiple of 64 (64, 128, ...), which keeps
        // repainting cheap over many steps.
        if (!bar_ || (value_ & 63) != 0) return;
        // This is capped at the maximum, in case more steps arrive than Show announced.
        bar_->setValue(static_cast<int>(std::min<long>(value_, bar_->maximum())));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void Hide() override {
        if (bar_) bar_->setVisible(false);
        // Hide re-enables the "データ作成" button that Show disabled.
        if (button_) button_->setEnabled(true);
    }
    void Caption(std::string_view text) override {
        if (button_) button_->setText(q(text));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

  private:
    QProgressBar*& bar_;
    QPushButton*& button_;
    long value_ = 0;
};

}  // namespace

frmDen::frmDen(設定::Settings& settings, const schedule::MeetingSchedule& schedule,
               std::string programFolder, AddBets addBets, QWidget* parent,
               std::function<int()> listCount, race_window::RaceLookups* lookups)
    : QMainWindow(parent), addBets_(std::move(addBets)), listCount_(std::move(listCount)) {
    // Every message box goes through these callbacks, with the window title as its caption. The
    // logic's Ui calls below look them up when they run, so replacing a dialogs member later
    // changes what the logic sees too.
    dialogs.question = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text) == QMessageBox::Yes;
    };
    dialogs.error = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
    dialogs.information = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };
    race_window::Ui ui;
    ui.Error = [this](const std::string& t) { dialogs.error(QString::fromStdString(t)); };
    ui.Info = [this](const std::string& t) { dialogs.information(QString::fromStdString(t)); };
    ui.Ask = [this](const std::string& t) { return dialogs.question(QString::fromStdString(t)); };
    // progress_ is null until raceFrame builds it, so calls before then are ignored. A max of 0 or
    // less hides the bar.
    ui.Progress = [this](int value, int max) {
        if (!progress_) return;
        progress_->setVisible(max > 0);
        if (max > 0) {
            progress_->setMaximum(max);
            progress_->setValue(value);
        }
    };
    // A copy is kept for preview's ini path, because programFolder is moved into the logic below.
    programFolder_ = programFolder;
    // Without lookups from the caller, the window builds its own StaffLookups. It reports progress
    // through the bar and "データ作成" button, and speaks through the same Ask, Info and Error
    // callbacks as the logic.
    if (!lookups) {
        staffProgress_ = std::make_unique<StaffProgress>(progress_, makeData_);
        race_window::StaffLookups::Talk talk;
        talk.Ask = ui.Ask;
        talk.Info = ui.Info;
        talk.Error = ui.Error;
        // The year is the first four characters of the current clock's Yyyymmdd text.
        const int year = std::stoi(clock_::Yyyymmdd(clock_::Now()).substr(0, 4));
        ownLookups_ = std::make_unique<race_window::StaffLookups>(
            programFolder, settings.OdzDir, year, *staffProgress_, std::move(talk));
        lookups = ownLookups_.get();
    }
    // The logic must exist before any widget is built, because fileFrame reads
    // logic_->View.Where() for tooltips and every handler calls into logic_.
    logic_ = std::make_unique<race_window::RaceWindow>(settings, schedule, std::move(programFolder),
                                                       std::move(ui), lookups);
    setObjectName("frmDen");
    setWindowTitle(q(race_window::kTitle));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    QWidget* files = fileFrame();
    top->addWidget(files);
    top->addWidget(raceFrame(), 1);
    layout->addLayout(top);
    auto* split = new QSplitter(Qt::Horizontal, central);
    split->addWidget(leftTabs());
    split->addWidget(rightTabs());
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);
    setCentralWidget(central);
    buildMenus();
    // The first six panels get stretch 1, and the later panels, which show the missing list and
    // the origin, get stretch 2.
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(this);
        statusBar()->addWidget(panels_[i], i < 6 ? 1 : 2);
    }

    // race_window::kMinWidth is in twips and is converted to pixels for this window's screen.
    const int minWidth = desktop::SizeToPixels(*this, static_cast<int>(race_window::kMinWidth));
    setMinimumWidth(minWidth);
    const race_window::Geometry at = logic_->OpeningPlace();
    // A kept width is where the user left the window; without one it opens
    // wide enough for both tab sets.
    const int width = at.Width > 0 ? desktop::PositionToPixels(*this, static_cast<int>(at.Width)) : 1280;
    resize(QSize(std::max(width, minWidth),
                 desktop::SizeToPixels(*this, static_cast<int>(race_window::kHeight)) + 110)
               .expandedTo(minimumSizeHint()));
    // The kept Left and Top are in twips, like the values closeEvent stores.
    move(desktop::PositionToPixels(*this, static_cast<int>(at.Left)),
         desktop::PositionToPixels(*this, static_cast<int>(at.Top)));

    // Open loads the opening state into the logic, and Refresh then puts it into the widgets.
    logic_->Open();
    Refresh();
}

frmDen::~frmDen() {
    // Children that go with the window must not reach the logic, which
    // goes first.
    refreshing_ = true;
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // Detach clears each model's callbacks, so a view that repaints during teardown gets an empty
    // grid instead of calling GridOf on the logic.
    for (auto& [id, model] : models_) model->Detach();
}

void frmDen::SetSignIn(std::function<bool()> signIn) {
    signIn_ = std::move(signIn);
    // The "開催要項取得" item starts disabled and is enabled only while a callable sign-in is set; an
    // empty function disables it again.
    if (signInAction_) signInAction_->setEnabled(static_cast<bool>(signIn_));
}

void frmDen::SetPreview(std::function<void(const QImage&, const QString&)> preview) {
    preview_ = std::move(preview);
}

// Commands that arrive while Refresh is updating the widgets are dropped, so putting state into a
// widget can never start a command and a second Refresh inside the first.
void frmDen::run(const std::function<void()>& command) {
    if (refreshing_) return;
    command();
    Refresh();
}

// --- Building ------------------------------------------------------------------------

QTableView* frmDen::addView(GridId id, bool headingRow) {
    // The model is parented to the view and dies with it. Its callbacks ask the logic for the grid
    // and tooltip each time, so the view follows whatever grid the logic holds for this id.
    auto* view = new QTableView(this);
    auto* model = new RaceGridModel(
        [this, id] { return logic_->GridOf(id); }, headingRow,
        [this, id](int row, int column) { return logic_->Tooltip(id, row, column); }, view);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the meetings, jockey-table and trainer-table grids allow a selection; clicks on other
    // grids still reach CellClicked.
    view->setSelectionMode(id == GridId::Meetings || id == GridId::JockeyTable ||
                                   id == GridId::TrainerTable
                               ? QAbstractItemView::SingleSelection
                               : QAbstractItemView::NoSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setVisible(false);
    // The horizontal header is shown only when the grid's row 0 is the header, not a data row.
    view->horizontalHeader()->setVisible(!headingRow);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Highlight, QColor(0, 0, 255));
    view->setPalette(pal);
    connect(view, &QTableView::clicked, this, [this, id, model](const QModelIndex& i) {
        // Handlers report grid rows, not model rows, so in a grid with a header the first body row
        // arrives as row 1.
        CellClicked(id, model->GridRow(i.row()), i.column(), false);
    });
    connect(view, &QTableView::doubleClicked, this, [this, id, model](const QModelIndex& i) {
        CellDoubleClicked(id, model->GridRow(i.row()), i.column());
    });
    connect(view, &QTableView::customContextMenuRequested, this, [this, id, model, view](const QPoint& p) {
        const QModelIndex i = view->indexAt(p);
        // A right-click outside any cell opens nothing.
        if (i.isValid()) CellClicked(id, model->GridRow(i.row()), i.column(), true);
    });
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, id](int column) { CellClicked(id, 0, column, false); });
    views_[id] = view;
    models_[id] = model;
    return view;
}

QWidget* frmDen::fileFrame() {
    auto* box = new QGroupBox("オッズファイル選択", this);
    auto* g = new QVBoxLayout(box);
    auto* row1 = new QHBoxLayout;
    year_ = new QSpinBox(box);
    // The year spin box only accepts 1990..2100; Refresh setting a year outside that range is
    // clamped by QSpinBox.
    year_->setRange(1990, 2100);
    month_ = new QComboBox(box);
    day_ = new QComboBox(box);
    venue_ = new QComboBox(box);
    for (const auto& m : race_window::MonthItems()) month_->addItem(q(m));
    for (const auto& d : race_window::DayItems()) day_->addItem(q(d));
    for (const auto& v : venueItems()) venue_->addItem(q(v));
    row1->addWidget(year_);
    row1->addWidget(month_);
    row1->addWidget(day_);
    row1->addWidget(venue_);
    g->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    byDate_ = new QRadioButton("日付別", box);
    byVenue_ = new QRadioButton("馬場別", box);
    byDate_->setChecked(true);
    oldData_ = new QCheckBox("指定年度～本年度まで過去データ読込", box);
    row2->addWidget(byDate_);
    row2->addWidget(byVenue_);
    row2->addWidget(oldData_);
    g->addLayout(row2);
    auto* row3 = new QHBoxLayout;
    // Each button runs its command through run and is added to buttons_, so Button() can find it
    // by text or tooltip.
    auto button = [&](const QString& text, const QString& tip, std::function<void()> command) {
        auto* b = new QPushButton(text, box);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, [this, command] { run(command); });
        buttons_.push_back(b);
        row3->addWidget(b);
    };
    const auto& s = logic_;
    button("圧縮データ", QString::fromStdString(s->View.Where().Archive) + " 圧縮オッズ読込",
           [this] { logic_->ListArchives(); });
    button("日付指定", QString::fromStdString(s->View.Where().Odds) + " 保存オッズ読込",
           [this] { logic_->ListCards(); });
    button("開催情報", "開催オッズ読込", [this] { logic_->ListSchedule(); });
    g->addLayout(row3);

    // valueChanged also fires when the value is set in code, hence the refreshing_ check; Refresh
    // additionally blocks its signals.
    connect(year_, &QSpinBox::valueChanged, this, [this](int y) {
        if (!refreshing_) logic_->Year = y;
    });
    // activated fires only on a user's choice, not on setCurrentIndex, so the combo handlers need
    // no refreshing_ check. They set the index without a Refresh.
    connect(month_, &QComboBox::activated, this, [this](int i) { logic_->MonthIndex = i; });
    connect(day_, &QComboBox::activated, this, [this](int i) { logic_->DayIndex = i; });
    connect(venue_, &QComboBox::activated, this, [this](int i) { logic_->VenueIndex = i; });
    // Only the "馬場別" button is tracked. The two radio buttons share a parent and are exclusive, so
    // "日付別" being on is ByVenue being false.
    connect(byVenue_, &QRadioButton::toggled, this, [this](bool on) {
        if (!refreshing_) logic_->ByVenue = on;
    });
    connect(oldData_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) logic_->OldData = on;
    });
    return box;
}

QWidget* frmDen::raceFrame() {
    auto* box = new QGroupBox("オッズビュア　レース選択", this);
    auto* g = new QHBoxLayout(box);
    tableList_ = new QListWidget(box);
    // Each item's row is the table kind passed to ChooseTable, so the list keeps the order of
    // kTableKindNames.
    for (const auto& name : オッズ人気::kTableKindNames) tableList_->addItem(q(name));
    // Every item in sight, whatever the font.
    tableList_->setFixedSize(
        std::max(desktop::SizeToPixels(*tableList_, 2250),
                 tableList_->sizeHintForColumn(0) + 2 * tableList_->frameWidth() + 8),
        tableList_->sizeHintForRow(0) * tableList_->count() + 2 * tableList_->frameWidth());
    connect(tableList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int kind = tableList_->row(item);
        run([this, kind] { logic_->ChooseTable(kind); });
    });
    g->addWidget(tableList_);

    auto* column = new QVBoxLayout;
    auto* row1 = new QHBoxLayout;
    meeting_ = new QComboBox(box);
    meeting_->setMinimumWidth(170);
    race_ = new QComboBox(box);
    race_->setMinimumWidth(64);
    for (const auto& r : race_window::RaceItems()) race_->addItem(q(r));
    row1->addWidget(meeting_);
    row1->addWidget(race_);
    // Meetings, races and axes go through run, since choosing one changes what every grid shows.
    connect(meeting_, &QComboBox::activated, this,
            [this](int i) { run([this, i] { logic_->ChooseMeeting(i); }); });
    connect(race_, &QComboBox::activated, this,
            [this](int i) { run([this, i] { logic_->ChooseRace(i); }); });
    struct B {
        const char* text;
        const char* tip;
        std::function<void()> command;
    };
    const std::vector<B> bs = {
        {"1R", "１Ｒへ", [this] { logic_->FirstRace(); }},
        {"◀", "前のレース", [this] { logic_->PreviousRace(); }},
        {"▶", "次のレース", [this] { logic_->NextRace(); }},
        {"12R", "１２Ｒへ", [this] { logic_->LastRace(); }},
        {"開催", "開催スタッフデータ読込", [this] { logic_->LoadMeetingStaff(); }},
        {"過去", "過去スタッフデータ読込", [this] { logic_->LoadPastStaff(); }},
        {"買目", "買目の追加", [this] { addBets(); }},
        {"再読込", "オッズ再読込", [this] { logic_->Reload(); }},
    };
    for (const B& b : bs) {
        auto* button = new QPushButton(b.text, box);
        button->setToolTip(b.tip);
        // The command is copied into the handler, because bs goes away when raceFrame returns.
        const auto command = b.command;
        connect(button, &QPushButton::clicked, this, [this, command] { run(command); });
        buttons_.push_back(button);
        row1->addWidget(button);
    }
    row1->addStretch(1);
    column->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    fukAxis_ = new QComboBox(box);
    tan3Axis_ = new QComboBox(box);
    fukAxis_->setMinimumWidth(190);
    tan3Axis_->setMinimumWidth(190);
    // The first axis chooser passes false and the second true to ChooseAxis; Refresh fills them
    // from View.Trio and View.Trifecta.
    connect(fukAxis_, &QComboBox::activated, this,
            [this](int i) { run([this, i] { logic_->ChooseAxis(false, i); }); });
    connect(tan3Axis_, &QComboBox::activated, this,
            [this](int i) { run([this, i] { logic_->ChooseAxis(true, i); }); });
    hour_ = new QComboBox(box);
    minute_ = new QComboBox(box);
    for (const auto& h : race_window::HourItems()) hour_->addItem(q(h));
    for (const auto& m : race_window::MinuteItems()) minute_->addItem(q(m));
    connect(hour_, &QComboBox::activated, this, [this](int i) { logic_->HourIndex = i; });
    connect(minute_, &QComboBox::activated, this, [this](int i) { logic_->MinuteIndex = i; });
    timeTick_ = new QCheckBox("時間指定", box);
    // clicked, unlike toggled, is not emitted by setChecked, so Refresh can set the box without
    // running ClickTimeTick.
    connect(timeTick_, &QCheckBox::clicked, this,
            [this](bool on) { run([this, on] { logic_->ClickTimeTick(on); }); });
    row2->addWidget(fukAxis_);
    row2->addWidget(tan3Axis_);
    row2->addWidget(hour_);
    row2->addWidget(minute_);
    row2->addWidget(timeTick_);
    row2->addStretch(1);
    column->addLayout(row2);
    progress_ = new QProgressBar(box);
    progress_->setVisible(false);
    column->addWidget(progress_);
    g->addLayout(column, 1);
    return box;
}

QWidget* frmDen::leftTabs() {
    left_ = new QTabWidget(this);
    left_->setMinimumWidth(250);

    // 過去: the archive list.
    auto* past = new QWidget(left_);
    auto* pl = new QVBoxLayout(past);
    archives_ = new QTreeWidget(past);
    archives_->setRootIsDecorated(false);
    archives_->setColumnCount(4);
    QStringList heads;
    for (size_t c = 0; c < 4; ++c) heads << q(race_window::kArchiveHeads[c]);
    archives_->setHeaderLabels(heads);
    // The column widths come from kArchiveWidths in twips.
    for (int c = 0; c < 4; ++c) archives_->setColumnWidth(c, desktop::SizeToPixels(*archives_, static_cast<int>(race_window::kArchiveWidths[c])));
    archives_->header()->setSectionsClickable(true);
    connect(archives_->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { run([this, c] { logic_->SortArchiveList(c); }); });
    // A double click toggles an archive through the logic and then redraws the whole window.
    connect(archives_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const int i = archives_->indexOfTopLevelItem(item);
        run([this, i] { logic_->ToggleArchive(i); });
    });
    // A tick in the list is written straight into the logic's Archives without a Refresh, so the
    // list is not rebuilt while it is being clicked.
    connect(archives_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // itemChanged also fires while refreshArchives creates items and sets their check states;
        // the refreshing_ check drops those echoes.
        if (refreshing_) return;
        const int i = archives_->indexOfTopLevelItem(item);
        if (i >= 0 && i < static_cast<int>(logic_->Archives.size()))
            logic_->Archives[static_cast<size_t>(i)].Checked = item->checkState(0) == Qt::Checked;
    });
    pl->addWidget(archives_, 1);
    auto* pb = new QHBoxLayout;
    auto pastButton = [&](const QString& text, std::function<void()> command) {
        auto* b = new QPushButton(text, past);
        connect(b, &QPushButton::clicked, this, [this, command] { run(command); });
        buttons_.push_back(b);
        pb->addWidget(b);
    };
    pastButton("オフ", [this] { logic_->CheckArchives(false); });
    pastButton("オン", [this] { logic_->CheckArchives(true); });
    pastButton("作業フォルダへ解凍", [this] { logic_->ExtractToViewing(); });
    pastButton("オッズフォルダへ解凍", [this] { logic_->ExtractToOdds(); });
    pastButton("すべての圧縮ファイル読込", [this] { logic_->ListAllArchives(); });
    pl->addLayout(pb);
    left_->addTab(past, caption(kLeftTabs[kPastTab]));

    left_->addTab(addView(GridId::Meetings), caption(kLeftTabs[kMeetingTab]));
    left_->addTab(addView(GridId::Ninki), caption(kLeftTabs[kNinkiTab]));

    // スタッフ: the jockey and trainer tables and the year's race database.
    auto* staff = new QWidget(left_);
    auto* sl = new QVBoxLayout(staff);
    auto* tables = new QHBoxLayout;
    tables->addWidget(addView(GridId::JockeyTable));
    tables->addWidget(addView(GridId::TrainerTable));
    sl->addLayout(tables, 1);
    auto* yearBox = new QGroupBox("年度別データ", staff);
    auto* yl = new QHBoxLayout(yearBox);
    // The data year starts at the current year. ▲ and ▼ change only the label's number, which
    // "データ作成" reads when clicked.
    dataYear_ = new QLabel(QString::number(QDate::currentDate().year()), yearBox);
    auto* up = new QPushButton("▲", yearBox);
    auto* down = new QPushButton("▼", yearBox);
    auto* make = new QPushButton("データ作成", yearBox);
    makeData_ = make;
    connect(up, &QPushButton::clicked, this,
            [this] { dataYear_->setText(QString::number(dataYear_->text().toInt() + 1)); });
    connect(down, &QPushButton::clicked, this,
            [this] { dataYear_->setText(QString::number(dataYear_->text().toInt() - 1)); });
    connect(make, &QPushButton::clicked, this,
            [this] { run([this] { logic_->MakeData(dataYear_->text().toInt()); }); });
    buttons_.push_back(make);
    yl->addWidget(dataYear_);
    yl->addWidget(up);
    yl->addWidget(down);
    yl->addWidget(make);
    sl->addWidget(yearBox);
    left_->addTab(staff, caption(kLeftTabs[kStaffTab]));

    // 注目馬: the watched horses.
    auto* watch = new QWidget(left_);
    auto* wl = new QVBoxLayout(watch);
    watch_ = new QTreeWidget(watch);
    watch_->setRootIsDecorated(false);
    watch_->setHeaderLabels({QString(10, ' ') + "馬　　名", QString(10, ' ') + "コメント"});
    watch_->setColumnWidth(0, desktop::SizeToPixels(*watch_, 3000));
    watch_->setColumnWidth(1, desktop::SizeToPixels(*watch_, 4000));
    connect(watch_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // The watch click commands take a row number starting at 1, while the tick handler below
        // indexes Items from 0.
        const int i = watch_->indexOfTopLevelItem(item) + 1;
        run([this, i] { logic_->WatchClick(i); });
    });
    connect(watch_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const int i = watch_->indexOfTopLevelItem(item) + 1;
        run([this, i] { logic_->WatchDoubleClick(i); });
    });
    connect(watch_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (refreshing_) return;
        const int i = watch_->indexOfTopLevelItem(item);
        if (i >= 0 && i < static_cast<int>(logic_->Watch.Items.size()))
            logic_->Watch.Items[static_cast<size_t>(i)].Ticked = item->checkState(0) == Qt::Checked;
    });
    wl->addWidget(watch_, 1);
    auto* boxes = new QHBoxLayout;
    watchIndex_ = new QLabel("0000", watch);
    // The index label's text is replaced by refreshWatch with the logic's IndexLabel.
    watchIndex_->setStyleSheet("background: black; color: #00ff00; padding: 2px;");
    auto* nameBox = new QGroupBox("馬名", watch);
    auto* commentBox = new QGroupBox("コメント", watch);
    watchName_ = new QLineEdit(nameBox);
    watchComment_ = new QLineEdit(commentBox);
    (new QVBoxLayout(nameBox))->addWidget(watchName_);
    (new QVBoxLayout(commentBox))->addWidget(watchComment_);
    boxes->addWidget(watchIndex_);
    boxes->addWidget(nameBox, 1);
    boxes->addWidget(commentBox, 2);
    wl->addLayout(boxes);
    auto* wb = new QHBoxLayout;
    // There is one tooltip per watch button, in kWatchButtons order. The empty entries leave those
    // buttons without a tooltip.
    static constexpr const char* tips[] = {"リストのチェックしている馬名を削除します", "馬名テキストを追加します",
                                           "リストのセレクトしている馬名と置換します",
                                           "セレクトしているリストを編集します", "", "", "出走レースを検索します"};
    // The name and comment fields are not tracked as they are typed; each watch command first
    // copies them into the logic, and refreshWatch writes the logic's values back afterwards.
    auto takeBoxes = [this] {
        logic_->Watch.NameBox = watchName_->text().toStdString();
        logic_->Watch.CommentBox = watchComment_->text().toStdString();
    };
    // op, 0..6, indexes both kWatchButtons and tips, and is the code WatchButton receives.
    for (int op = 0; op < 7; ++op) {
        auto* b = new QPushButton(q(race_window::kWatchButtons[op]), watch);
        if (*tips[op]) b->setToolTip(tips[op]);
        connect(b, &QPushButton::clicked, this, [this, op, takeBoxes] {
            run([this, op, takeBoxes] {
                takeBoxes();
                logic_->WatchButton(op);
            });
        });
        buttons_.push_back(b);
        wb->addWidget(b);
    }
    auto* pastSearch = new QPushButton("過去検索", watch);
    connect(pastSearch, &QPushButton::clicked, this, [this, takeBoxes] {
        run([this, takeBoxes] {
            takeBoxes();
            logic_->WatchPastSearch();
        });
    });
    buttons_.push_back(pastSearch);
    wb->addWidget(pastSearch);
    wl->addLayout(wb);
    left_->addTab(watch, caption(kLeftTabs[kWatchTab]));

    left_->addTab(addView(GridId::Log), caption(kLeftTabs[kLogTab]));
    connect(left_, &QTabWidget::currentChanged, this, [this](int i) {
        // A tab change made by Refresh is not written back. Either way fitViews sizes any grid
        // that just came into sight.
        if (!refreshing_) logic_->View.LeftTab = i;
        fitViews();
    });
    return left_;
}

QWidget* frmDen::rightTabs() {
    right_ = new QTabWidget(this);
    right_->addTab(addView(GridId::Card), caption(kRightTabs[kCardTab]));
    right_->addTab(addView(GridId::MarkPairs), caption(kRightTabs[kMarkPairTab]));
    right_->addTab(addView(GridId::MarkTriples), caption(kRightTabs[kMarkTripleTab]));
    right_->addTab(addView(GridId::AllPairs), caption(kRightTabs[kAllPairTab]));
    right_->addTab(addView(GridId::AllTriples), caption(kRightTabs[kAllTripleTab]));
    auto* result = new QWidget(right_);
    auto* rl = new QHBoxLayout(result);
    rl->addWidget(addView(GridId::Finish), 3);
    rl->addWidget(addView(GridId::Payout), 2);
    right_->addTab(result, caption(kRightTabs[kResultTab]));
    right_->addTab(addView(GridId::JockeyEntries), caption(kRightTabs[kJockeyTab]));
    right_->addTab(addView(GridId::HorseEntries), caption(kRightTabs[kHorseTab]));
    auto* brackets = new QWidget(right_);
    auto* bl = new QHBoxLayout(brackets);
    bl->addWidget(addView(GridId::WakFuk, true));
    bl->addWidget(addView(GridId::WakTan, true));
    right_->addTab(brackets, caption(kRightTabs[kWakTab]));
    // Each matrix kind from kUma to kTan3 gets its own tab. These grids show their heading row as
    // data, because those headings carry colours.
    for (int kind = matrix::kUma; kind <= matrix::kTan3; ++kind)
        right_->addTab(addView(race_window::MatrixGrid(kind), true),
                       caption(kRightTabs[static_cast<size_t>(MatrixTab(kind))]));
    // The chart tab is added last. Refresh passes it the race stem, and it draws only when in
    // sight.
    chart_ = new OddsChartTab(right_);
    right_->addTab(chart_, caption(kRightTabs[kChartTab]));
    connect(right_, &QTabWidget::currentChanged, this, [this](int i) {
        if (!refreshing_) logic_->View.RightTab = i;
        fitViews();
    });
    return right_;
}

void frmDen::buildMenus() {
    QMenu* file = menuBar()->addMenu("ファイル(&F)");
    file->addAction("オッズ再読込", this, [this] { run([this] { logic_->Reload(); }); });
    file->addSeparator();
    // These menu items pass true to the staff loads, while the "開催" and "過去" buttons call them
    // without an argument.
    file->addAction("開催データ読込", this, [this] { run([this] { logic_->LoadMeetingStaff(true); }); });
    file->addAction("過去データ読込", this, [this] { run([this] { logic_->LoadPastStaff(true); }); });
    QMenu* info = menuBar()->addMenu("開催要項(&I)");
    signInAction_ = info->addAction("開催要項取得", this, [this] {
        run([this] {
            // The schedule is listed only when a sign-in callback is set and returns true.
            if (signIn_ && signIn_()) logic_->ListSchedule();
        });
    });
    signInAction_->setEnabled(false);
    // Every layout item is checkable. Refresh checks the item whose position equals the logic's
    // layout for that kind, and unchecks the others.
    for (const matrix::LayoutMenu& m : matrix::kMenus) {
        QMenu* menu = menuBar()->addMenu(q(m.Title));
        const std::vector<std::string> items = matrix::MenuItems(m.Kind);
        for (size_t k = 0; k < items.size(); ++k) {
            QAction* a = menu->addAction(q(items[k]));
            a->setCheckable(true);
            const int kind = m.Kind, layout = static_cast<int>(k);
            connect(a, &QAction::triggered, this,
                    [this, kind, layout] { run([this, kind, layout] { logic_->ChooseLayout(kind, layout); }); });
        }
        // Menus are stored by kind for Refresh and LayoutMenu; kinds without a menu stay null, and
        // Refresh skips them.
        layoutMenus_[static_cast<size_t>(m.Kind)] = menu;
    }
    QMenu* print = menuBar()->addMenu("印刷(&P)");
    print->addAction("プレビュー", this, [this] { preview(); });
    menuBar()->addAction("閉じる(&X)", this, [this] { close(); });

    // The two pop-up menus are not in the menu bar; popup() shows them at the cursor when Click
    // asks for one.
    racePopup_ = new QMenu("レース(&R)", this);
    racePopup_->addAction("過去データ", this, [this] { run([this] { logic_->PopupPastData(); }); });
    watchPopup_ = new QMenu("注目馬(&C)", this);
    watchPopup_->addAction("開催データ", this, [this] { run([this] { logic_->PopupMeetingData(); }); });
    watchPopup_->addAction("過去データ", this, [this] { run([this] { logic_->PopupHorsePast(); }); });
    watchPopup_->addSeparator();
    watchPopup_->addAction("注目馬に追加", this, [this] { run([this] { logic_->PopupAddWatched(); }); });
}

// --- Commands ------------------------------------------------------------------------

void frmDen::CellClicked(GridId id, int row, int column, bool right) {
    // CellClicked does not go through run, because it needs the popup that Click returns. It
    // redraws before showing the menu, so the menu acts on the state the click produced.
    if (refreshing_) return;
    const race_window::Popup which = logic_->Click(id, row, column, right);
    Refresh();
    popup(which);
}

void frmDen::CellDoubleClicked(GridId id, int row, int column) {
    run([this, id, row, column] { logic_->DoubleClick(id, row, column); });
}

void frmDen::popup(race_window::Popup which) {
    QMenu* menu = which == race_window::Popup::Race    ? racePopup_
                  : which == race_window::Popup::Watch ? watchPopup_
                                                       : nullptr;
    // Any other Popup value shows no menu.
    if (menu) menu->popup(QCursor::pos());
}

void frmDen::addBets() {
    // Without a listCount_ callback the count is 0. The rows are passed on only when there are
    // some and an addBets_ callback is set.
    std::vector<bets::BetRow> rows = logic_->AddBets(listCount_ ? listCount_() : 0, clock_::Now());
    if (!rows.empty() && addBets_) addBets_(std::move(rows));
}

void frmDen::preview() {
    const race_window::RaceWindow::Preview p = logic_->PreviewOfTab();
    // A tab with no printable table does nothing.
    if (!p.Table) return;
    const QImage image = RenderGrid(*p.Table);
    const QString title = QString::fromStdString(p.Title);
    // A preview callback, when set, takes the picture and title instead of opening a window.
    if (preview_) {
        preview_(image, title);
        return;
    }
    auto* window = new 印刷::PrintPreviewWindow(設定::TessaroIniPath(programFolder_));
    // The window deletes itself when closed; nothing else holds it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetImage(image);
    window->SetTitle(title);
    window->show();
}

void frmDen::closeEvent(QCloseEvent* event) {
    race_window::Geometry g;
    // The place is stored in twips, the unit OpeningPlace gives back. Normal is false when the
    // window is minimized or maximized.
    g.Top = desktop::PositionToTwips(*this, y());
    g.Left = desktop::PositionToTwips(*this, x());
    g.Width = desktop::PositionToTwips(*this, width());
    g.Normal = !isMinimized() && !isMaximized();
    logic_->Close(g);
    event->accept();
}

// --- Drawing ---------------------------------------------------------------------------

void frmDen::refreshChooser(QComboBox* box, const std::vector<std::string>& items, int index,
                            bool enabled) {
    // The items are rebuilt only when their count or texts differ, so an unchanged list keeps its
    // items. The index and enabled state are set every time.
    bool same = box->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < box->count(); ++i)
        same = box->itemText(i) == QString::fromStdString(items[static_cast<size_t>(i)]);
    if (!same) {
        box->clear();
        for (const auto& item : items) box->addItem(QString::fromStdString(item));
    }
    box->setCurrentIndex(index);
    box->setEnabled(enabled);
}

void frmDen::refreshArchives() {
    const auto& items = logic_->Archives;
    // The archive list is rebuilt from the logic on every Refresh, with each tick taken from
    // Checked.
    archives_->clear();
    for (const auto& a : items) {
        auto* item = new QTreeWidgetItem(archives_, {QString::fromStdString(a.Venue), QString::fromStdString(a.Date),
                                                     QString::fromStdString(a.Weekday), QString::fromStdString(a.File)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, a.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

void frmDen::refreshWatch() {
    const race_window::WatchTab& w = logic_->Watch;
    watch_->clear();
    for (const auto& h : w.Items) {
        auto* item = new QTreeWidgetItem(watch_, {QString::fromStdString(h.Name), QString::fromStdString(h.Comment)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, h.Ticked ? Qt::Checked : Qt::Unchecked);
    }
    watchIndex_->setText(QString::fromStdString(w.IndexLabel));
    watchName_->setText(QString::fromStdString(w.NameBox));
    watchComment_->setText(QString::fromStdString(w.CommentBox));
}

void frmDen::fitViews() {
    // Grids out of sight are sized when their tab comes to the front.
    for (auto it = unfitted_.begin(); it != unfitted_.end();) {
        QTableView* view = views_[*it];
        if (!view->isVisibleTo(this)) {
            ++it;
            continue;
        }
        std::vector<int> widths;
        // A missing grid gives an empty width list to FitColumns.
        if (const grid::Grid* g = logic_->GridOf(*it))
            for (const grid::Column& c : g->Columns()) widths.push_back(static_cast<int>(c.Width));
        desktop::FitColumns(*view, widths);
        it = unfitted_.erase(it);
    }
}

void frmDen::Refresh() {
    // refreshing_ stays set until every widget is updated, so the guarded handlers and run ignore
    // the signals this causes.
    refreshing_ = true;
    race_window::RaceWindow& w = *logic_;
    setWindowTitle(QString::fromStdString(w.Caption()));
    for (auto& [id, model] : models_) {
        // Every model shows its grid's new contents and is queued for sizing, since the column
        // widths may have changed.
        model->Refresh();
        unfitted_.insert(id);
    }
    {
        // setValue and setChecked would emit valueChanged and toggled, and those handlers would
        // write the values back into the logic; the blockers stop that for this block.
        const QSignalBlocker b1(year_), b2(month_), b3(day_), b4(venue_), b5(oldData_), b6(byVenue_);
        year_->setValue(w.Year);
        month_->setCurrentIndex(w.MonthIndex);
        day_->setCurrentIndex(w.DayIndex);
        venue_->setCurrentIndex(w.VenueIndex);
        oldData_->setChecked(w.OldData);
        byVenue_->setChecked(w.ByVenue);
        byDate_->setChecked(!w.ByVenue);
    }
    refreshChooser(meeting_, w.Meetings, w.MeetingIndex);
    race_->setCurrentIndex(w.RaceIndex);
    hour_->setCurrentIndex(w.HourIndex);
    minute_->setCurrentIndex(w.MinuteIndex);
    timeTick_->setChecked(w.TimeTick);
    refreshChooser(fukAxis_, w.View.Trio.Items, w.View.Trio.Index, w.View.Trio.Enabled);
    refreshChooser(tan3Axis_, w.View.Trifecta.Items, w.View.Trifecta.Index, w.View.Trifecta.Enabled);
    tableList_->setCurrentRow(w.TableIndex);
    // TabEnabled is indexed by right-hand tab position.
    for (int t = 0; t < right_->count(); ++t) right_->setTabEnabled(t, w.View.TabEnabled[static_cast<size_t>(t)]);
    right_->setCurrentIndex(w.View.RightTab);
    // An empty stem clears the chart when no race is shown; the chart itself reloads only when the
    // stem changes or it was stale.
    chart_->SetRace(w.View.Shown() ? w.View.Stem() : std::string());
    left_->setCurrentIndex(w.View.LeftTab);
    for (int kind = 0; kind < matrix::kKinds; ++kind) {
        QMenu* menu = layoutMenus_[static_cast<size_t>(kind)];
        if (!menu) continue;
        menu->setEnabled(w.View.TabEnabled[static_cast<size_t>(MatrixTab(kind))]);
        const int layout = w.View.Layouts[static_cast<size_t>(matrix::LayoutSlot(kind))];
        const auto actions = menu->actions();
        // Only the action whose position equals the stored layout is checked; a layout out of
        // range leaves every item unchecked.
        for (int a = 0; a < actions.size(); ++a) actions[a]->setChecked(a == layout);
    }
    for (size_t p = 0; p < 6; ++p) panels_[p]->setText(QString::fromStdString(w.View.Status[p]));
    std::string missing;
    // The missing entries are joined with a full-width space, with none before the first.
    for (const auto& m : w.View.Missing) missing += (missing.empty() ? "" : "　") + m;
    panels_[6]->setText(QString::fromStdString(missing));
    panels_[7]->setText(QString::fromStdString(w.Origin));
    refreshArchives();
    refreshWatch();
    // refreshing_ is cleared before fitViews, which sizes the views visible after the tabs were
    // set above.
    refreshing_ = false;
    fitViews();
}

// --- For tests and the screenshots -------------------------------------------------------------

QTableView* frmDen::View(GridId id) const {
    const auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second;
}

QPushButton* frmDen::Button(const QString& tooltipOrText) const {
    for (QPushButton* b : buttons_)
        if (b->toolTip() == tooltipOrText || b->text() == tooltipOrText) return b;
    return nullptr;
}

QMenu* frmDen::LayoutMenu(int kind) const {
    return kind >= 0 && kind < matrix::kKinds ? layoutMenus_[static_cast<size_t>(kind)] : nullptr;
}

QString frmDen::Panel(int number) const {
    // Panels are numbered from 1, so Panel(7) is the missing list and Panel(8) the origin; any
    // other number gives an empty string.
    return number >= 1 && number <= 8 ? panels_[static_cast<size_t>(number - 1)]->text() : QString();
}

QImage frmDen::Picture(GridId id) const {
    const grid::Grid* g = logic_->GridOf(id);
    // The picture is drawn from the logic's current grid; with no grid it is a null QImage.
    return g ? RenderGrid(*g) : QImage();
}

// For each enabled tab, the logic's tab is set and the window redrawn and grabbed, so each image
// shows that tab in front. The saved file paths are returned. Both sides' tabs are restored
// afterwards with a last Refresh.
QStringList frmDen::Screenshots(const QString& folder) {
    QDir().mkpath(folder);
    QStringList files;
    auto shoot = [&](QTabWidget* tabs, const QString& side, bool left) {
        for (int t = 0; t < tabs->count(); ++t) {
            if (!tabs->isTabEnabled(t)) continue;
            (left ? logic_->View.LeftTab : logic_->View.RightTab) = t;
            Refresh();
            // The tab number is padded to two digits, for example folder/race-right-03.png for
            // right-hand tab 3.
            const QString path = QString("%1/race-%2-%3.png").arg(folder, side).arg(t, 2, 10, QChar('0'));
            // A file that fails to save is left out of the returned list.
            if (grab().save(path)) files << path;
        }
    };
    const int leftTab = logic_->View.LeftTab, rightTab = logic_->View.RightTab;
    shoot(right_, "right", false);
    shoot(left_, "left", true);
    logic_->View.LeftTab = leftTab;
    logic_->View.RightTab = rightTab;
    Refresh();
    return files;
}

}  // namespace race_ui
