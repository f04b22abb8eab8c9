/*
 * Builds and runs the main window. The constructor first sets the message-box callbacks in
 * `dialogs` and loads the settings. It then creates MainCommands, the sign-in client, the bet
 * submission and the bet-list model, where each of the first three reports back through SetPanel,
 * the dialogs or the deposit fields, and buildWindow lays out menus, toolbars, lists, bet panel,
 * deposit rows and status bar. Start follows construction, does its work only on the first call,
 * reads the schedule, shows the window and gathers start-up problems into one warning. Menu and
 * toolbar actions all go through Run, and closeEvent stops sending, closes child windows and saves
 * through MainCommands.
 */
#include "navigator/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop/help_window.h"
#include "desktop/sizing.h"
#include "navigator/accounting/net_bank.h"
#include "navigator/automation/kaime_send.h"
#include "navigator/main/panel_form.h"
#include "navigator/ui/bet_list_view.h"
#include "navigator/ui/dialogs/conditions_dialog.h"
#include "navigator/ui/dialogs/settings_dialog.h"
#include "navigator/ui/file_notes_dialog.h"
#include "navigator/ui/notes/note_bet_window.h"
#include "navigator/ui/panels/bet_panel.h"
#include "navigator/ui/payouts/payout_list_window.h"
#include "navigator/ui/race/race_window_ui.h"
#include "navigator/ui/replay/replay_window.h"
#include "navigator/ui/tool_icons.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/home.h"
#include "shared/settings/version.h"
#include "webclient/driver/page_driver.h"

namespace navigator {

namespace {

// Converts through fromStdString, which reads the bytes as UTF-8.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Passes the size explicitly, so the view need not end in a null character.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Builds an unparented combo box holding the items in their order; it gets a parent when a toolbar
// adds it. The object name is read as Latin-1, so it should be plain ASCII.
QComboBox* comboOf(const std::vector<std::string>& items, const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (const std::string& item : items) box->addItem(q(item));
    return box;
}

// Left and Right are also centred vertically; Right, and any value outside the enum, reaches the
// return after the switch and gives right alignment.
Qt::Alignment alignmentOf(PanelAlign a) {
    switch (a) {
        case PanelAlign::Left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case PanelAlign::Centre:
            return Qt::AlignCenter;
        case PanelAlign::Right:
            break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

// The filters of the open dialog as Qt writes them: each label already
// ends in its pattern in brackets.
QString filterText(const std::vector<BET読込::OpenFilter>& filters) {
    // Joined with ";;", the separator QFileDialog expects between filters; an empty vector gives
    // an empty string.
    QStringList out;
    for (const auto& f : filters) out << q(f.label);
    return out.join(QStringLiteral(";;"));
}

}  // namespace

// Order matters: the dialog callbacks come first so the hooks can use them, the settings are
// loaded into data_ before MainCommands reads them, commands_ exists before send_ and model_ take
// its list, and buildWindow comes last because it reads all of these.
MainWindow::MainWindow(const std::string& programFolder, web::PageDriver& driver, QWidget* parent)
    : QMainWindow(parent), driver_(driver) {
    setObjectName(QStringLiteral("frmMain"));
    // Each box is parented on this window with the window title as caption; question is true only
    // when the user presses Yes.
    dialogs.question = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    dialogs.error = [this](const QString& text) {
        QMessageBox::critical(this, windowTitle(), text);
    };
    dialogs.warning = [this](const QString& text) {
        QMessageBox::warning(this, windowTitle(), text);
    };
    dialogs.information = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };
    // Gives an empty string when the user cancels, which OpenBets treats as "nothing to read".
    dialogs.openFile = [this](const QString& title, const QString& folder, const QString& filters) {
        return QFileDialog::getOpenFileName(this, title, folder, filters);
    };
    dialogs.fileNotes = [this](const std::string& summary, const std::vector<FileNoteRow>& rows) {
        FileNotesDialog box(summary, rows, this);
        box.exec();
    };
    // Runs the dialog modally and ignores its result code.
    dialogs.run = [](QDialog& dialog) { dialog.exec(); };

    // Steps 2 and 3: version, settings, folders, page wait.
    LoadSettings(data_, programFolder, 設定::kVersion);
    // MainCommands writes to the status panels and can stop sending on the page driver only
    // through this host.
    MainCommands::Host host;
    host.status = [this](int panel, const std::string& text) { SetPanel(panel, text); };
    host.stopSending = [this] { driver_.SetSendStop(true); };
    commands_ = std::make_unique<MainCommands>(data_, host);

    // The sign-in client writes status through SetPanel, shows messages as information boxes, asks
    // the window to refill the meeting lists, and reads and writes deposit amounts through
    // MainCommands.
    ログイン::Hooks hooks;
    hooks.status = [this](int panel, const std::string& text) { SetPanel(panel, text); };
    hooks.message = [this](const std::string& text) { dialogs.information(q(text)); };
    hooks.refillMeetingLists = [this] {
        afterMeetingsRead();
        return std::string();
    };
    // Read at each call, so a bulk send that Run starts with argument 1 is seen here.
    hooks.runMinimized = [this] { return commands_->runMinimised; };
    hooks.depositAmount = [this](int account) { return commands_->Deposit(account); };
    hooks.setDepositAmount = [this](int account, const std::string& amount) {
        commands_->SetDeposit(account, amount);
        // The deposit fields are redrawn so a written amount shows at once.
        showDeposits();
    };
    client_ =
        std::make_unique<ログイン::Client>(driver_, data_.programFolder, data_.schedule, hooks);
    // The schedule load options follow the settings; settingsDialog sets them again after the
    // record changes.
    client_->Info().loadOptions = ScheduleOptions(data_.settings);
    automation::SendHooks sendHooks;
    sendHooks.status = [this](int panel, const std::string& text) { SetPanel(panel, text); };
    // Any marked row refreshes the whole list model; the row index is not used.
    sendHooks.rowMarked = [this](int) { refreshList(); };
    send_ = std::make_unique<automation::KaimeSend>(*client_, data_.settings, data_.schedule,
                                                     commands_->List(), sendHooks);

    // The model shows the same list that MainCommands owns, so each change made elsewhere needs
    // refreshList before it is seen.
    model_ = std::make_unique<BetListModel>(commands_->List());
    // Steps 4 to 9: status bar, position and size, lists, bet list, tooltips.
    buildWindow();
}

// Defaulted here so the unique_ptr members are destroyed where their types are complete.
MainWindow::~MainWindow() = default;

// ----- Building -----

void MainWindow::buildStatusBar() {
    // Walks the seven slots of panels_ and takes each layout from kPanels at the same index, so
    // kPanels needs at least seven entries.
    for (size_t i = 0; i < panels_.size(); ++i) {
        const PanelLayout& layout = kPanels[i];
        auto* label = new desktop::StatusPanel(layout.width);
        label->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        label->setAlignment(alignmentOf(layout.align));
        label->setFrameStyle(QFrame::Panel | (layout.raised ? QFrame::Raised : QFrame::Sunken));
        // A panel of width 0 gets stretch 1 and takes the spare width of the bar; the others keep
        // stretch 0.
        statusBar()->addWidget(label, layout.width == 0 ? 1 : 0);
        panels_[i] = label;
    }
    // Panel numbers start at 1, so these write the first and third labels.
    SetPanel(1, kSendModePanel);
    SetPanel(3, VersionPanel(設定::kVersion));
}

void MainWindow::placeWindow() {
    // The saved position is converted to pixels for this window; the minimum width is set before
    // sizing so the window cannot be made narrower.
    const Position at = MainPosition(data_.settings);
    setMinimumWidth(desktop::SizeToPixels(*this, kMinimumWidth));
    // The window of the stated size, or larger when its controls need more.
    desktop::SizeWindow(*this, std::max(kWindowWidth, kMinimumWidth), kWindowHeight);
    move(desktop::PositionToPixels(*this, at.left), desktop::PositionToPixels(*this, at.top));
}

void MainWindow::buildToolbars() {
    // The toolbar index picks the icon set in ToolIcon, and each button's command and argument are
    // copied into its lambda so the action runs Run with them later.
    const auto& bars = Toolbars();
    for (size_t b = 0; b < bars.size(); ++b) {
        QToolBar* bar = addToolBar(QStringLiteral("toolbar%1").arg(b + 1));
        bar->setObjectName(QStringLiteral("toolbar%1").arg(b + 1));
        bar->setIconSize(QSize(24, 24));
        for (const ToolButton& button : bars[b]) {
            QAction* a =
                bar->addAction(ToolIcon(static_cast<int>(b), q(button.glyph)), q(button.tip));
            a->setToolTip(q(button.tip));
            const Command command = button.command;
            const int argument = button.argument;
            connect(a, &QAction::triggered, this,
                    [this, command, argument] { Run(command, argument); });
        }
    }
    // The reservation date, hour and minute, and the lead time, on a row of
    // their own so that every button stays in sight.
    addToolBarBreak();
    QToolBar* lists = addToolBar(QStringLiteral("reservation"));
    lists->setObjectName(QStringLiteral("reservationBar"));
    // The date list is computed once here, from the clock at construction.
    reserveDate_ = comboOf(ReservationDates(clock_::Now()), "reserveDate");
    reserveHour_ = comboOf(PanelHourItems(), "reserveHour");
    reserveMinute_ = comboOf(PanelMinuteItems(), "reserveMinute");
    leadTime_ = comboOf(BetTimeItems(), "leadTime");
    leadTime_->setToolTip(QString::fromUtf8(kLeadTimeTip));
    for (QComboBox* box : {reserveDate_, reserveHour_, reserveMinute_, leadTime_})
        lists->addWidget(box);
}

// Recursive: an item with an empty caption becomes a separator even if it has a submenu or
// command, an item with a submenu becomes a nested menu filled the same way, and only the
// remaining items become actions.
void MainWindow::fillMenu(QMenu* menu, const std::vector<Item>& items) {
    for (const Item& item : items) {
        if (item.caption.empty()) {
            menu->addSeparator();
            continue;
        }
        if (!item.submenu.empty()) {
            fillMenu(menu->addMenu(q(item.caption)), item.submenu);
            continue;
        }
        actionFor(item, menu);
    }
}

// The command and argument are captured by value, so the Item need not outlive the menu.
QAction* MainWindow::actionFor(const Item& item, QMenu* menu) {
    QAction* a = menu->addAction(q(item.caption));
    const Command command = item.command;
    const int argument = item.argument;
    connect(a, &QAction::triggered, this, [this, command, argument] { Run(command, argument); });
    return a;
}

// A top-level entry without items becomes a bare menu-bar action that closes the window, whatever
// its caption.
void MainWindow::buildMenus() {
    for (const Menu& m : MainMenus()) {
        if (m.items.empty()) {
            QAction* bare = menuBar()->addAction(q(m.caption));
            connect(bare, &QAction::triggered, this, [this] { Run(Command::Close, 0); });
            continue;
        }
        QMenu* menu = menuBar()->addMenu(q(m.caption));
        fillMenu(menu, m.items);
        // editMenu_ is the menu the bet list's popup request shows, so this caption must match the
        // one MainMenus gives exactly.
        if (m.caption == std::string_view("編集(&E)")) editMenu_ = menu;
    }
}

QWidget* MainWindow::buildMeetingLists() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    meetingList_ = new QListWidget;
    meetingList_->setObjectName(QStringLiteral("meetingList"));
    raceList_ = new QListWidget;
    raceList_->setObjectName(QStringLiteral("raceList"));
    noMeetings_ = new QLabel;
    noMeetings_->setObjectName(QStringLiteral("noMeetings"));
    noMeetings_->setWordWrap(true);
    // The label's text colour is set by a style sheet so the no-meetings text stands out.
    noMeetings_->setStyleSheet(QStringLiteral("color: #a04000;"));
    layout->addWidget(meetingList_, 1);
    layout->addWidget(noMeetings_);
    layout->addWidget(raceList_, 2);
    // List rows start at 0 while fillRaceList takes a meeting number starting at 1, so row 0 asks
    // for meeting 1; with no current row Qt passes -1, giving meeting 0.
    connect(meetingList_, &QListWidget::currentRowChanged, this,
            [this](int row) { fillRaceList(row + 1); });
    box->setMaximumWidth(200);
    return box;
}

QWidget* MainWindow::buildPanel() {
    // The bet panel shares the list, the settings record and the schedule with the window; it
    // reports list edits through ListChanged and writes its status to panel 1.
    PanelHost host;
    host.list = &commands_->List();
    host.settings = &data_.settings;
    host.settingsFile = data_.iniPath;
    host.schedule = &data_.schedule;
    host.listChanged = [this] { ListChanged(); };
    host.status = [this](const std::string& text) { SetPanel(1, text); };
    host.message = [this](const std::string& text) { dialogs.information(q(text)); };
    panel_ = new BetPanel(host);
    panel_->setObjectName(QStringLiteral("betPanel"));
    // The deposit half of "単価配分設定およびネットバンク入金".
    panel_->DepositArea()->addWidget(buildDepositPanel());
    return panel_;
}

QWidget* MainWindow::buildDepositPanel() {
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("depositPanel"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    accountList_ = new QListWidget;
    accountList_->setObjectName(QStringLiteral("accountList"));
    accountList_->setToolTip(QString::fromUtf8(kAccountListTip));
    auto* rows = new QVBoxLayout;
    // One row per account index a from 0 to kAccounts - 1, kept at index a in the three arrays so
    // showDepositRows and showDeposits can update them.
    for (int a = 0; a < kAccounts; ++a) {
        auto* row = new QHBoxLayout;
        auto* deposit = new QPushButton;
        deposit->setObjectName(QStringLiteral("deposit%1").arg(a));
        auto* fromList = new QPushButton(QString::fromUtf8(kListButton));
        fromList->setObjectName(QStringLiteral("depositFromList%1").arg(a));
        fromList->setToolTip(QString::fromUtf8(kListButtonTip));
        fromList->setMaximumWidth(32);
        auto* amount = new QLineEdit;
        amount->setObjectName(QStringLiteral("depositAmount%1").arg(a));
        amount->setAlignment(Qt::AlignRight);
        // Up to nine digits and no sign: "12000" passes, "-5" and "1,000" cannot be typed, and an
        // empty field is allowed.
        amount->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,9}")), amount));
        amount->setMaximumWidth(90);
        // textEdited fires only on user edits, not on setText, so showDeposits writing the field
        // does not call SetDeposit back.
        connect(amount, &QLineEdit::textEdited, this,
                [this, a](const QString& text) { commands_->SetDeposit(a, text.toStdString()); });
        // Takes the amount from the bet panel's keypad, then redraws every amount field from
        // MainCommands.
        connect(deposit, &QPushButton::clicked, this, [this, a] {
            commands_->DepositFromKeypad(a, panel_->KeypadYen());
            showDeposits();
        });
        connect(fromList, &QPushButton::clicked, this, [this, a] {
            commands_->DepositFromList(a);
            showDeposits();
        });
        row->addWidget(deposit);
        row->addWidget(fromList);
        row->addWidget(amount);
        rows->addLayout(row);
        depositButtons_[static_cast<size_t>(a)] = deposit;
        listButtons_[static_cast<size_t>(a)] = fromList;
        amounts_[static_cast<size_t>(a)] = amount;
    }
    layout->addWidget(accountList_);
    layout->addLayout(rows);
    return frame;
}

// SetPanel writes through panels_, which holds null pointers until buildStatusBar fills it, so
// nothing here may write a panel before that step.
void MainWindow::buildWindow() {
    setWindowTitle(q(MainTitle(設定::kVersion)));
    buildMenus();
    buildToolbars();

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    top->addWidget(buildMeetingLists());
    top->addWidget(buildPanel(), 1);
    layout->addLayout(top);

    view_ = new BetListView(*model_);
    view_->setObjectName(QStringLiteral("betList"));
    layout->addWidget(view_, 1);
    setCentralWidget(central);
    connect(view_, &BetListView::popupRequested, this,
            [this](const QPoint& at) { editMenu_->popup(at); });

    buildStatusBar();
    placeWindow();

    // Step 7: the lists of the toolbar and the deposit panel.
    leadTime_->setCurrentIndex(std::clamp(data_.settings.BetTime, 0, leadTime_->count() - 1));
    commands_->SetLeadTime(leadTime_->currentIndex());
    connect(leadTime_, &QComboBox::currentIndexChanged, this,
            [this](int i) { commands_->SetLeadTime(i); });
    // showDepositRows blocks the account list's signals while it fills, and the connection is made
    // only afterwards, so selecting the saved account does not call ChooseAccount.
    showDepositRows();
    connect(accountList_, &QListWidget::currentRowChanged, this,
            [this](int row) { commands_->ChooseAccount(row); });
    showDeposits();
}

// ----- Start -----

void MainWindow::Start() {
    // Repeated calls return at once.
    if (started_) return;
    started_ = true;
    // Step 10: the meeting lists, the window, the bet-file watcher.
    LoadSchedule(data_);
    afterMeetingsRead();
    show();
    // Start-up problems are gathered here and shown together in one warning at the end.
    std::vector<std::string> notes = StartupProblems(data_);
    // A non-zero BetFile setting asks for the watcher, given the current time; without a watcher
    // hook a not-yet note is added instead.
    if (data_.settings.BetFile != 0) {
        if (later.startBetFileWatcher)
            later.startBetFileWatcher(clock_::Now());
        else
            notes.push_back(NotYetText("BETファイルの自動読込"));
    }
    // Step 11: odds files still in the root of the odds folder.
    data_.settings.OdzFolder =
        オッズ保存::Archive_StartupCheck(archiveContext(), data_.settings.OdzFolder, data_.iniPath);
    // Step 12: the post-time board.
    if (data_.settings.Start != 0 && data_.schedule.Count() > 0) {
        // Shown only when the setting asks for it and the schedule has at least one meeting.
        if (later.postTimeBoard)
            later.postTimeBoard(true);
        else
            notes.push_back(NotYetText("発走時刻（開始時の表示）"));
    }
    // A non-empty return from OpenWithDesktop is a problem text and joins the notes.
    if (!data_.load.notesFile.empty())
        if (const QString problem = desktop::OpenWithDesktop(q(data_.load.notesFile));
            !problem.isEmpty())
            notes.push_back(problem.toStdString());
    if (!notes.empty()) {
        std::string text;
        // Each note is followed by a newline, e.g. notes "a" and "b" give "a\nb\n".
        for (const std::string& line : notes) text += line + "\n";
        dialogs.warning(q(text));
    }
}

void MainWindow::raceWindow() {
    // Made once and reused; with WA_DeleteOnClose the window is deleted when closed and the
    // QPointer becomes null, so the next call builds a new one.
    if (!raceWindow_) {
        // Rows from the race window are moved into the bet list, and the total and view are
        // refreshed once after all are added.
        auto addBets = [this](std::vector<bets::BetRow> rows) {
            for (bets::BetRow& row : rows) List().Add(std::move(row));
            ListChanged();
        };
        raceWindow_ = new race_ui::frmDen(data_.settings, data_.schedule, data_.programFolder,
                                          addBets, nullptr, [this] { return List().Count(); });
        raceWindow_->setAttribute(Qt::WA_DeleteOnClose);
        // The race window's sign-in reads the meetings and reports success only when the schedule
        // then holds at least one meeting.
        raceWindow_->SetSignIn([this] {
            readMeetings();
            return data_.schedule.Count() > 0;
        });
    }
    // showNormal restores a minimised window before raise brings it to the front.
    raceWindow_->showNormal();
    raceWindow_->raise();
}

MainWindow::ReservationTexts MainWindow::Reservation() const {
    // The first entry of each list ("予約日", "時", "分") is unset.
    auto chosen = [](const QComboBox* box) {
        // Index 0 gives an empty string; any later index gives the shown text.
        return box->currentIndex() > 0 ? box->currentText().toStdString() : std::string();
    };
    return {chosen(reserveDate_), chosen(reserveHour_), chosen(reserveMinute_)};
}

void MainWindow::ShowMeetings() {
    afterMeetingsRead();
}

// Writes the date to panel 2, refills the meeting list, and shows the label only when
// NoMeetingsText is non-empty.
void MainWindow::afterMeetingsRead() {
    SetPanel(2, DatePanel(data_.schedule, clock_::Now()));
    fillMeetingList();
    const std::string none = NoMeetingsText(data_);
    noMeetings_->setText(q(none));
    noMeetings_->setVisible(!none.empty());
}

void MainWindow::fillMeetingList() {
    // Signals are blocked so clearing and refilling do not call fillRaceList; the race list is
    // cleared here instead and stays empty until a meeting row is chosen.
    const QSignalBlocker block(meetingList_);
    meetingList_->clear();
    for (const std::string& item : MeetingItems(data_.schedule)) meetingList_->addItem(q(item));
    raceList_->clear();
}

void MainWindow::fillRaceList(int meeting) {
    raceList_->clear();
    for (const std::string& item : RaceItems(data_.schedule, meeting)) raceList_->addItem(q(item));
}

// ----- Panels -----

QString MainWindow::Panel(int number) const {
    // Panel numbers run from 1 to 7; anything outside, e.g. 0 or 8, gives an empty string.
    if (number < 1 || number > static_cast<int>(panels_.size())) return {};
    return panels_[static_cast<size_t>(number - 1)]->text();
}

void MainWindow::SetPanel(int number, const std::string& text) {
    // Numbers outside 1 to 7 are ignored.
    if (number < 1 || number > static_cast<int>(panels_.size())) return;
    panels_[static_cast<size_t>(number - 1)]->setText(q(text));
}

void MainWindow::showDepositRows() {
    // Signals are blocked so clearing the list and setting its current row do not reach
    // ChooseAccount.
    const QSignalBlocker block(accountList_);
    accountList_->clear();
    for (int a = 0; a < kAccounts; ++a) {
        const DepositRow row = commands_->DepositRowFor(a);
        accountList_->addItem(q(row.accountItem));
        depositButtons_[static_cast<size_t>(a)]->setText(q(row.button));
        depositButtons_[static_cast<size_t>(a)]->setToolTip(q(row.buttonTip));
    }
    accountList_->setCurrentRow(commands_->Account());
    // Sized to show every account without scrolling: row height times kAccounts, both frame edges
    // and 2 pixels; rows of 18 with a frame of 1 and three accounts give 18 * 3 + 2 + 2 = 58.
    accountList_->setFixedHeight(accountList_->sizeHintForRow(0) * kAccounts +
                                 2 * accountList_->frameWidth() + 2);
}

// setText does not fire textEdited, so redrawing writes nothing back to MainCommands.
void MainWindow::showDeposits() {
    for (int a = 0; a < kAccounts; ++a)
        amounts_[static_cast<size_t>(a)]->setText(q(commands_->Deposit(a)));
}

void MainWindow::refreshList() {
    model_->Refresh();
}

void MainWindow::ListChanged() {
    // Total is called for its effect on the list; its return value is not used here.
    commands_->Total();
    refreshList();
}

// ----- Commands -----

void MainWindow::Run(Command command, int argument) {
    using C = Command;
    // Each case returns on its own; commands that change the list refresh the model themselves,
    // and most optional `later` hooks fall back to a not-yet message when unset.
    switch (command) {
        case C::None:
            return;
        case C::NewList:
            commands_->NewList();
            refreshList();
            return;
        // Kind 0 is used for the bet-file open and kind 1 for the CSV open, each with the argument
        // as mode.
        case C::OpenBet:
            OpenBets(0, argument);
            return;
        case C::OpenCsv:
            OpenBets(1, argument);
            return;
        case C::SaveBet:
            SaveBets();
            return;
        case C::EditItem:
            editItem(argument);
            return;
        case C::OddsFill:
            commands_->OddsFill();
            refreshList();
            return;
        case C::DeleteFiles:
        case C::ToYearFolders:
        case C::SaveYearOdds:
        case C::SaveMeetingOdds:
            archive(command, argument);
            return;
        case C::ServicePage:
            // The service page and the login form both take the account values from MainCommands.
            倶楽部::IE_Menu(*client_, argument, commands_->AccountValues());
            return;
        case C::ReadMeetings:
            readMeetings();
            return;
        case C::LoginSettings:
            client_->Login_Form(commands_->AccountValues());
            return;
        case C::Site:
            driver_.IE_Link(argument);
            return;
        case C::Hokkaido:
            // A browser that cannot be opened is reported together with the address.
            if (!desktop::OpenAddress(QUrl(QString::fromLatin1(kHokkaidoPage))))
                dialogs.error(QStringLiteral("ブラウザを開けません: ") +
                              QString::fromLatin1(kHokkaidoPage));
            return;
        case C::Reserve:
            if (later.reserve)
                later.reserve(argument);
            else
                notYet("予約投票");
            return;
        case C::CancelReserve:
            // Without a reservation hook, cancelling still stops sending on the page driver and
            // writes the stop text to panel 5.
            if (later.cancelReserve) {
                later.cancelReserve();
            } else {
                driver_.SetSendStop(true);
                SetPanel(5, "投票中止");
            }
            return;
        case C::Send:
            if (later.send)
                later.send(argument);
            else
                notYet("自動投票（送出）");
            return;
        case C::BulkSend:
            // Argument 1 asks for a minimised run; both the bulk and the account send pass mode 3
            // to the hook.
            commands_->runMinimised = argument == 1;
            if (later.send)
                later.send(3);
            else
                notYet("一括投票");
            return;
        case C::AccountSend:
            // The account send never runs minimised.
            commands_->runMinimised = false;
            if (later.send)
                later.send(3);
            else
                notYet("指定口座投票");
            return;
        case C::RaceWindow:
            raceWindow();
            return;
        case C::PayoutList:
            // Made once and reused, like the race window; WA_DeleteOnClose nulls the QPointer on
            // close.
            if (!payoutWindow_) {
                payoutWindow_ =
                    new payouts_ui::PayoutListWindow(data_.settings, data_.programFolder);
                payoutWindow_->setAttribute(Qt::WA_DeleteOnClose);
            }
            payoutWindow_->showNormal();
            payoutWindow_->raise();
            return;
        case C::NoteBet:
            if (!noteWindow_) {
                noteWindow_ = new notes_ui::NoteBetWindow(data_.settings, data_.schedule,
                                                          data_.programFolder);
                noteWindow_->setAttribute(Qt::WA_DeleteOnClose);
            }
            noteWindow_->showNormal();
            noteWindow_->raise();
            return;
        case C::PostTimeBoard:
            if (later.postTimeBoard)
                later.postTimeBoard(false);
            else
                notYet("発走時刻");
            return;
        case C::Replay:
            replay_ui::ShowReplayWindow(*this, data_.settings, data_.programFolder);
            return;
        case C::NetBankDeposit:
            netBank(JNB入出金::kDeposit);
            return;
        case C::NetBankSettlement:
            netBank(JNB入出金::kSettlement);
            return;
        case C::Conditions:
            conditions();
            return;
        case C::SettingsDialog:
            settingsDialog();
            return;
        case C::SettingsFile:
            openSettingsFile();
            return;
        case C::Information:
            information();
            return;
        case C::Help:
            help();
            return;
        case C::Notes:
            openNotes(argument);
            return;
        case C::Close:
            close();
            return;
    }
}

void MainWindow::notYet(const std::string& what) {
    dialogs.information(q(NotYetText(what)));
}

void MainWindow::editItem(int item) {
    // MainCommands handles the edit items it knows and returns true; the rest fall to the window.
    // Items 12 and 13 need a chosen bet-list row and row 0 counts as none, 12 calls LoadRow and 13
    // ReplaceRow on that row, 15 and 16 act on the panel alone, and other items do nothing.
    if (commands_->Edit(item)) {
        refreshList();
        return;
    }
    const int row = view_->CurrentRow();
    switch (item) {
        case 12:
        case 13:
            if (row == 0) {
                dialogs.information(QStringLiteral("買目リストの行を選んでください"));
                return;
            }
            item == 12 ? panel_->LoadRow(row) : panel_->ReplaceRow(row);
            return;
        case 15:
            panel_->EqualSplit();
            return;
        case 16:
            panel_->EqualPayout();
            return;
        default:
            return;
    }
}

void MainWindow::conditions() {
    ConditionsDialog dialog(data_.settings, data_.iniPath, this);
    // Run through dialogs.run, so a test can replace the modal run.
    dialogs.run(dialog);
}

void MainWindow::settingsDialog() {
    SettingsDialog dialog(data_.settings, data_.iniPath, this);
    dialogs.run(dialog);
    // What depends on the record: the page wait, the folders (the odds
    // folder gives the head counts of the schedule), the banks' names.
    data_.pageWaitMs = 設定::PollWaitMs(data_.settings.NetSpeed);
    // The load options follow the new record before the schedule is reloaded, and the meeting
    // lists, deposit rows and panel amounts are redrawn afterwards so they show the reloaded data.
    client_->Info().loadOptions = ScheduleOptions(data_.settings);
    LoadSchedule(data_);
    afterMeetingsRead();
    showDepositRows();
    panel_->RefreshAmounts();
}

void MainWindow::OpenBets(int kind, int mode) {
    // MainCommands gives the dialog's title, folder and filters for this kind and mode; an empty
    // path from a cancelled dialog returns with the list untouched.
    const MainCommands::OpenDialog d = commands_->BetOpen(kind, mode);
    const QString path = dialogs.openFile(q(d.title), q(d.folder), filterText(d.filters));
    if (path.isEmpty()) return;
    const MainCommands::OpenOutcome o = commands_->ReadBetFile(path.toStdString(), mode);
    // The list is refreshed after every read; only a changed list brings the window forward,
    // restoring it first if minimised.
    refreshList();
    if (o.changed) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    }
    // Problems found in the file are shown as a summary and rows in the file-notes dialog.
    if (o.HasProblems()) dialogs.fileNotes(FileNoteSummary(o), FileNoteRows(o));
}

void MainWindow::SaveBets() {
    const BET読込::SaveResult r = commands_->Save();
    // A failed save with an empty message is not reported.
    if (!r.ok && !r.message.empty()) dialogs.error(q(r.message));
}

void MainWindow::readMeetings() {
    // Signs in with mode 1 on the current account, then redraws the deposit fields from
    // MainCommands.
    client_->Login_Open(1, commands_->Account(), commands_->AccountValues());
    showDeposits();
}

// The archive functions reach the user through this Ui: status text to panel 3, questions, notices
// and errors through `dialogs`; MainCommands adds the rest of the context.
オッズ保存::Context MainWindow::archiveContext() {
    オッズ保存::Ui ui;
    ui.status = [this](const std::string& t) { SetPanel(3, t); };
    ui.ask = [this](const std::string& t) { return dialogs.question(q(t)); };
    ui.info = [this](const std::string& t) { dialogs.information(q(t)); };
    ui.error = [this](const std::string& t) { dialogs.error(q(t)); };
    return commands_->ArchiveContext(ui);
}

// DeleteFiles passes its argument on; SaveYearOdds saves with 1 and SaveMeetingOdds with 0; any
// other command returns before a report exists.
void MainWindow::archive(Command command, int argument) {
    const オッズ保存::Context ctx = archiveContext();
    オッズ保存::Report report;
    switch (command) {
        case Command::DeleteFiles:
            report = オッズ保存::Archive_Delete(ctx, argument);
            break;
        case Command::ToYearFolders:
            report = オッズ保存::Archive_ToYearFolders(ctx);
            break;
        case Command::SaveYearOdds:
            report = オッズ保存::Archive_Save(ctx, 1);
            break;
        case Command::SaveMeetingOdds:
            report = オッズ保存::Archive_Save(ctx, 0);
            break;
        default:
            return;
    }
    const std::string text = オッズ保存::ReportText(report);
    // An empty report text is replaced by a fixed message on panel 3.
    SetPanel(3, text.empty() ? "対象のファイルがありません" : text);
}

void MainWindow::help() {
    // A non-empty return from ShowHelp is an error text shown to the user.
    const QString problem = desktop::ShowHelp(desktop::HelpBook::Tessaro);
    if (!problem.isEmpty()) dialogs.error(problem);
}

void MainWindow::openNotes(int which) {
    // Which 0 opens the notes file named in 設定, any other value the second fixed name; both are
    // resolved inside the program folder.
    const std::string name = which == 0 ? std::string(設定::kTessaroNotes) : "Quorin補足.txt";
    const QString problem =
        desktop::OpenWithDesktop(q(設定::ProgramFile(data_.programFolder, name)));
    if (!problem.isEmpty()) dialogs.error(problem);
}

void MainWindow::openSettingsFile() {
    const QString problem = desktop::OpenWithDesktop(q(data_.iniPath));
    if (!problem.isEmpty()) dialogs.error(problem);
}

std::string MainWindow::programFileTime() const {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // The modification time of the running executable in local time, formatted as yyyy/MM/dd
    // HH:mm:ss.
    return program.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toStdString();
}

void MainWindow::netBank(int kind) {
    // A deposit sends the current account's amount and a settlement sends "0"; once a deposit has
    // started, that account's amount is set to "0" and the fields redrawn.
    const int account = commands_->Account();
    const bool deposit = kind == JNB入出金::kDeposit;
    const JNB入出金::Outcome o = JNB入出金::NetBank_Order(
        *client_, commands_->AccountValues(), deposit ? commands_->Deposit(account) : "0", kind);
    if (deposit && o.started) {
        commands_->SetDeposit(account, "0");
        showDeposits();
    }
    // Panel 4 receives the outcome text for this kind whether or not the order started.
    SetPanel(4, JNB入出金::StatusText(o, kind));
}

void MainWindow::information() {
    dialogs.information(q(commands_->Information(programFileTime())));
}

// ----- Closing -----

void MainWindow::closeEvent(QCloseEvent* event) {
    // True only when the window is neither minimised, maximised nor full screen; MainCommands
    // receives it with the position.
    const bool normal =
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
    // Both coordinates are converted from pixels to twips, the reverse of placeWindow.
    const Position now{desktop::PositionToTwips(*this, y()), desktop::PositionToTwips(*this, x())};
    // Step 2: no sending from here on, the scheduler's timers stopped.
    driver_.SetSendStop(true);
    if (later.stopTimers) later.stopTimers();
    // The windows opened from here go with it.
    if (raceWindow_) raceWindow_->close();
    if (noteWindow_) noteWindow_->close();
    if (payoutWindow_) payoutWindow_->close();
    // Step 3: the help window.
    desktop::CloseHelp(desktop::HelpBook::Tessaro);
    // Steps 1, 4 and 5.
    if (!commands_->Close(normal, now) && data_.iniReadable)
        dialogs.error(q(data_.iniPath + " に設定を保存できませんでした"));
    event->accept();
    Q_EMIT closed();
}

}  // namespace navigator
